// kfile_test.cpp — the byte source and sink the readers, libraries and
// trash share: buffered platform files with seeks both ways, memory, and
// the little-endian fields.
#include "files/files_fixture.h"

using win::BYTE;

// Checks the one interface that serves memory and platform files alike: little-endian fields,
// reads that stop at the end of the data, and seeks that count in logical positions whatever is
// buffered. Memory serves for the field layout and short reads, a real file for buffering and
// seeks. The last test covers how writers derive a file name from the name given.
TEST_F(FilesTest, FieldsAreLittleEndianAndNeverReadPastTheData) {
    Bytes data;
    KFile out = MemoryWriter(data);
    WriteWord(out, -2);
    WriteFloat(out, 1.0f);
    WriteByte(out, 0x86);
    EXPECT_TRUE(data == (Bytes{0xfe, 0xff, 0x00, 0x00, 0x80, 0x3f, 0x86}));
    KFile in = MemoryReader(data.data(), data.size());
    std::int16_t w;
    float f;
    BYTE b;
    ASSERT_TRUE(ReadWord(in, &w) && ReadFloat(in, &f) && ReadByte(in, &b));
    EXPECT_EQ(w, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(b, 0x86);
    EXPECT_TRUE(KAtEnd(in));
    EXPECT_FALSE(ReadByte(in, &b));
    KFile shortWord = MemoryReader(data.data(), 1);
    EXPECT_FALSE(ReadWord(shortWord, &w));
    EXPECT_EQ(KGetc(shortWord), -1) << "a short field consumes what there was";
}

// The trash writes a record, goes back to its start for the length, and
// reads records by seeking from one to the next.
TEST_F(FilesTest, BufferedFilesSeekBothWays) {
    win::HFILE h1 = win::_lcreat("k.bin", 0);
    ASSERT_NE(h1, win::HFILE_ERROR);
    KFile w = FileOf(h1);
    Bytes body(1500);
    // Each byte follows from its position, so a seek that lands in the wrong place shows up in the
    // value read.
    for (size_t i = 0; i < body.size(); ++i) body[i] = BYTE(i * 7);
    KWrite(w, body.data(), unsigned(body.size()));
    // The last argument is the origin: 0 start, 1 current position, 2 end. Moving by 0 from the
    // current position only asks where it is.
    EXPECT_EQ(KSeek(w, 0, 1), 1500);
    EXPECT_EQ(KSeek(w, 4, 0), 4);
    WriteWord(w, 0x1234);
    EXPECT_EQ(KSeek(w, 0, 2), 1500);
    WriteByte(w, 0xAA);
    // Written bytes may still sit in the buffer, so the flush has to come before the handle is
    // closed.
    EXPECT_TRUE(KFlush(w));
    win::_lclose(h1);
    Bytes file = ReadBytes(h->Path("k.bin"));
    ASSERT_EQ(file.size(), 1501u);
    EXPECT_EQ(file[4], 0x34);
    EXPECT_EQ(file[5], 0x12);
    EXPECT_EQ(file[700], BYTE(700 * 7));
    EXPECT_EQ(file[1500], 0xAA);

    win::HFILE h2 = win::_lopen("k.bin", win::OF_READ);
    KFile r = FileOf(h2);
    BYTE three[3];
    ASSERT_EQ(KRead(r, three, 3), 3u);
    EXPECT_EQ(KSeek(r, 0, 1), 3) << "the read-ahead is not counted";
    // Counted from logical position 3: 3 + 600 = 603.
    EXPECT_EQ(KSeek(r, 600, 1), 603);
    EXPECT_EQ(KGetc(r), BYTE(603 * 7));
    EXPECT_EQ(KSeek(r, -1, 2), 1500);
    EXPECT_EQ(KPeek(r), 0xAA);
    EXPECT_EQ(KGetc(r), 0xAA);
    EXPECT_TRUE(KAtEnd(r));
    EXPECT_EQ(KRead(r, three, 3), 0u);
    win::_lclose(h2);
}

TEST_F(FilesTest, WriterNames) {
    struct Row {
        const char* name;
        const char* ext;
        const char* file;
    } rows[] = {
        {"RING", ".NFT", "RING.NFT"},
        {"RING.FTR", ".NFT", "RING.NFT"},
        {"ring.txt.old", ".ftr", "ring.ftr"},
        {"C:\\DRAW.V2\\RING", ".NFT", "C:\\DRAW.V2\\RING.NFT"},
        {"./out/ring.nft", ".ftr", "./out/ring.ftr"},
    };
    // The extension begins at the first dot of the last path part, so ring.txt.old becomes
    // ring.ftr, while the dot in the folder DRAW.V2 stays.
    for (const Row& r : rows) {
        char file[FileNameSize];
        WriterFileName(file, sizeof file, r.name, r.ext);
        EXPECT_STREQ(file, r.file) << r.name;
    }
}
