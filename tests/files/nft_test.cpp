// nft_test.cpp — the .NFT reader and writers against files made from the
// byte layout (tests/fixtures/make-fixtures.py).
#include "files/files_fixture.h"
#include "files/nft.h"

#include "platform/services/services_test.h"

#include <cstring>

// A file that must read without complaint, with the full store report it must give.
struct GoodFile {
    const char* fixture;
    const char* report;
};

class NftGood : public FilesTest, public ::testing::WithParamInterface<GoodFile> {};

TEST_P(NftGood, ReadsAsTheLayoutSays) {
    Place(std::string("nft/") + GetParam().fixture, "g.nft");
    // A pointer no structure can have, so the check below shows that NewReadFile sets last even
    // when the file holds no structures.
    Struc* last = reinterpret_cast<Struc*>(1);
    EXPECT_EQ(NewReadFile(0, &last), 1);
    EXPECT_EQ(last, CountStrucs() ? &StrucTab[0] : nullptr);
    // Reading puts the name in capitals: g.nft was placed, G.NFT remains.
    EXPECT_STREQ(FileName, "G.NFT");
    EXPECT_EQ(StrucReport(), GetParam().report);
    EXPECT_TRUE(StoreSound());
}

// Boxes are at least 40 by 20: points reaching 16 across from (10, 10) still end at (50, 30). From
// (32760, 32750) that would be (32800, 32770), past 32767, the largest 16-bit value, so both
// corners stop there. Used and free atoms add up to 50 in each report, and so do the bonds.
INSTANTIATE_TEST_SUITE_P(
    Files, NftGood,
    ::testing::Values(
        // Version 0: the packed style byte 0x19 is Thick 103, hide 1.
        GoodFile{"v0-packed.nft",
                 "Struc#0: 2 Atoms, 1 Bonds [10,10]-[50,30], Z=1.00\n"
                 "ATOM[0]: info=0, PtType=86X, [X,Y]= 0.0,  0.0\n"
                 "ATOM[1]: info=1, PtType=86X, [X,Y]=16.0,  0.0 Pt=\"OH\"\n"
                 " BOND[0]: A0-A1, Thick=103, hide=1, type=111, ep[-99]-[-99]\n"
                 "48 Free Atoms\n49 Free Bonds\n"},
        // Version 1: the same drawing after a 256-byte block.
        GoodFile{"v1-block.nft",
                 "Struc#0: 2 Atoms, 1 Bonds [10,10]-[50,30], Z=1.00\n"
                 "ATOM[0]: info=0, PtType=86X, [X,Y]= 0.0,  0.0\n"
                 "ATOM[1]: info=1, PtType=86X, [X,Y]=16.0,  0.0 Pt=\"OH\"\n"
                 " BOND[0]: A0-A1, Thick=103, hide=1, type=111, ep[-99]-[-99]\n"
                 "48 Free Atoms\n49 Free Bonds\n"},
        // ep 7 and -5 of five atoms are null; types 99 and 144 become Single.
        GoodFile{"ep-and-type.nft",
                 "Struc#0: 5 Atoms, 4 Bonds [0,0]-[40,20], Z=1.00\n"
                 "ATOM[0]: info=0, PtType=86X, [X,Y]= 0.0,  0.0\n"
                 "ATOM[1]: info=1, PtType=86X, [X,Y]=10.0,  0.0\n"
                 "ATOM[2]: info=2, PtType=86X, [X,Y]=20.0,  0.0\n"
                 "ATOM[3]: info=3, PtType=86X, [X,Y]=30.0,  0.0\n"
                 "ATOM[4]: info=4, PtType=86X, [X,Y]=40.0,  0.0\n"
                 " BOND[0]: A0-A1, Thick=101, hide=0, type=107, ep[-99]-[4]\n"
                 " BOND[1]: A1-A2, Thick=101, hide=0, type=107, ep[-99]-[-99]\n"
                 " BOND[2]: A2-A3, Thick=101, hide=0, type=143, ep[-99]-[-99]\n"
                 " BOND[3]: A3-A4, Thick=101, hide=0, type=100, ep[-99]-[-99]\n"
                 "45 Free Atoms\n46 Free Bonds\n"},
        // nbonds - 1 = -1: an empty bond list; a lone label survives the trim.
        GoodFile{"no-bonds.nft",
                 "Struc#0: 1 Atoms, 0 Bonds [5,5]-[45,25], Z=1.00\n"
                 "ATOM[0]: info=0, PtType=80X, [X,Y]= 0.0,  0.0 Pt=\"Title\"\n"
                 "49 Free Atoms\n50 Free Bonds\n"},
        // At the page's edge the smallest box stops there instead of wrapping.
        GoodFile{"edge-box.nft",
                 "Struc#0: 2 Atoms, 1 Bonds [32760,32750]-[32767,32767], Z=1.00\n"
                 "ATOM[0]: info=0, PtType=86X, [X,Y]= 0.0,  0.0\n"
                 "ATOM[1]: info=1, PtType=86X, [X,Y]= 5.0,  0.0\n"
                 " BOND[0]: A0-A1, Thick=101, hide=0, type=107, ep[-99]-[-99]\n"
                 "48 Free Atoms\n49 Free Bonds\n"},
        GoodFile{"count0.nft", "No Strucs\n50 Free Atoms\n50 Free Bonds\n"}));

// The file holds two structures, and NewReadStr returns the last one read. The first carries
// labels and bond styles, the second the shapes and a zoom of 2.
TEST_F(FilesTest, EveryKindOfPointReadsBack) {
    Place("nft/ketone.nft", "k.nft");
    ASSERT_EQ(NewReadStr(0), &StrucTab[1]);
    ASSERT_EQ(CountStrucs(), 2);
    Struc& ketone = StrucTab[0];
    Struc& shapes = StrucTab[1];
    EXPECT_EQ(ketone.x0, 40);
    EXPECT_EQ(ketone.y1, 60 + 30);
    EXPECT_EQ(shapes.Z, 2.0f);
    EXPECT_EQ(Label(ketone.alist), "CH3");
    EXPECT_EQ(Label(ndx2LPA(6, ketone.alist)), "Fig. \"1\"");
    // Follows the links to the third bond. Its ends must point at the atoms themselves, found by
    // index, not merely hold matching numbers.
    Bond* dbl = ketone.blist->blink->blink;
    EXPECT_EQ(dbl->type, BondExoDouble);
    EXPECT_EQ(dbl->ep0, ndx2LPA(1, ketone.alist));
    EXPECT_EQ(dbl->ep1, ndx2LPA(3, ketone.alist));
    EXPECT_EQ(dbl->blink->hide, 1);
    // Fill and style follow the floats: byte 4 after a circle's one, byte 8 after an oval's two,
    // byte 12 after an arc's three.
    unsigned char circle[PayloadBufSize] = {}, arc[PayloadBufSize] = {}, oval[PayloadBufSize] = {};
    GetPayload(shapes.alist, circle);
    GetPayload(shapes.alist->alink, arc);
    GetPayload(shapes.alist->alink->alink, oval);
    float v[3];
    std::memcpy(v, circle, 4);
    EXPECT_EQ(v[0], 12.5f);
    EXPECT_EQ(circle[4], 2);
    EXPECT_EQ(circle[5], 0) << "the fill code's high byte";
    std::memcpy(v, arc, 12);
    EXPECT_EQ(v[2], 3.25f);
    EXPECT_EQ(arc[12], 15);
    EXPECT_EQ(oval[8], 3);
    EXPECT_EQ(ndx2LPA(3, shapes.alist)->PtType, PtDot);
    EXPECT_EQ(shapes.blist->Thick, ThickDotted);
    // hide is kept as a number, not reduced to 0 or 1.
    EXPECT_EQ(shapes.blist->blink->hide, 5);
}

// Read and written again, a file made from the layout comes out the same.
TEST_F(FilesTest, RoundTripIsByteIdentical) {
    Place("nft/ketone.nft", "k.nft");
    ASSERT_NE(NewReadStr(0), nullptr);
    // The extension given is replaced, so the result is OUT.NFT.
    ASSERT_EQ(NewWriteAllStr("OUT.TXT"), 1);
    EXPECT_TRUE(ReadBytes(h->Path("OUT.NFT")) == ReadBytes(FixturePath("nft/ketone.nft")));
    // The same in memory, through the unit libraries and the trash share.
    Bytes first;
    KFile out = MemoryWriter(first);
    // A null structure means the whole drawing; passing one writes just that one.
    NftWrite(out, nullptr);
    // Without the reset the second image would hold the old structures as well as those read back,
    // and could not match the first.
    ResetStore();
    KFile in = MemoryReader(first.data(), first.size());
    Struc* last;
    ASSERT_EQ(NftRead(in, 0, "memory", &last), 1);
    Bytes second;
    KFile again = MemoryWriter(second);
    NftWrite(again, nullptr);
    EXPECT_TRUE(first == second);
}

// The file holds X divided by X2Y and the reader multiplies it back, so a drawing keeps its shape
// on a screen with another aspect. X2Y must be the same for the write and the read here for the
// values to return.
TEST_F(FilesTest, XIsStoredWithoutTheScreenAspect) {
    Struc* s = Make(3, 4, {{0, 0}, {10.1f, 3}, {47.3f, 9}}, {{0, 1}, {1, 2}});
    float xs[] = {0.0f, 10.1f, 47.3f};
    X2Y = 1.3f;
    Bytes data;
    KFile out = MemoryWriter(data);
    NftWrite(out, s);
    float filed;
    // The first 3 bytes are the version byte and the 16-bit count; 22 more lead to offset 25.
    // memcpy is used because a float there need not be aligned.
    std::memcpy(&filed, data.data() + 3 + 12 + 10, 4);   // the second atom's X
    EXPECT_EQ(filed, 10.1f / 1.3f);
    ResetStore();
    KFile in = MemoryReader(data.data(), data.size());
    Struc* last;
    ASSERT_EQ(NftRead(in, 0, "memory", &last), 1);
    int i = 0;
    // The expected value goes through the same division and multiplication in float, because
    // rounding may keep the result from equalling the original X exactly.
    for (Atom* a = last->alist; a; a = a->alink, ++i) EXPECT_EQ(a->X, (xs[i] / 1.3f) * 1.3f) << i;
}

// An argument of 1 paints once for each of the two structures read. With 0 nothing is painted, so
// the count stays at 2 although the file is read again.
TEST_F(FilesTest, ReadingPaintsAndNamesTheWindow) {
    StandInMainWindow();
    Place("nft/ketone.nft", "k.nft");
    NewReadStr(1);
    EXPECT_EQ(MainLog.paints, 2);
    EXPECT_EQ(WindowText(hWndMain), "Korv 9000 (K.NFT)");
    NewReadStr(0);
    EXPECT_EQ(MainLog.paints, 2);
}

TEST_F(FilesTest, WritersNameAndRefuse) {
    Struc* s = Make(0, 0, {{0, 0}, {10, 0}}, {{0, 1}});
    Struc* t = Make(50, 0, {{0, 0}, {10, 0, PtPoint, "Br"}}, {{0, 1}});
    ASSERT_EQ(NewWriteAllStr("ring.ftr"), 1);
    EXPECT_TRUE(Exists("ring.NFT"));
    ASSERT_EQ(NewWriteSelStr("one", t), 1);
    Bytes one = ReadBytes(h->Path("one.NFT"));
    ASSERT_GE(one.size(), 3u);
    // The file opens with version 2, then the count with its low byte first. << binds tighter than
    // |, so the high byte is shifted before the two are joined.
    EXPECT_EQ(one[0], 2);
    EXPECT_EQ(one[1] | one[2] << 8, 1) << "count 1";
    // Clearing busy takes the structure out of the drawing. NewWriteSelStr then refuses it as it
    // does a null pointer, with 0 and before a file is made.
    t->busy = 0;
    EXPECT_EQ(NewWriteSelStr("gone", t), 0);
    EXPECT_EQ(NewWriteSelStr("gone", nullptr), 0);
    EXPECT_FALSE(Exists("gone.NFT"));
    h->ExpectBox("Bad open (NewWriteAllStr())", "nodir/x.NFT");
    EXPECT_EQ(NewWriteAllStr("nodir/x"), 0);
    // NewWriteSelStr reports the name as it was given, while NewWriteAllStr above reports it with
    // .NFT added.
    h->ExpectBox("Bad open (NewWriteSelStr())", "nodir/x");
    EXPECT_EQ(NewWriteSelStr("nodir/x", s), 0);
    // A write that fails is no save.
    win::test::FailNextWrite(0);
    h->ExpectBox("Bad write (NewWriteAllStr())", "full.NFT");
    EXPECT_EQ(NewWriteAllStr("full"), 0);
    // t was released earlier, so this leaves the drawing empty, and the whole-drawing writer
    // refuses with a box of its own.
    s->busy = 0;
    h->ExpectBox("No Structure Exists !", "");
    EXPECT_EQ(NewWriteAllStr("none"), 0);
    EXPECT_FALSE(Exists("none.NFT"));
}

// A structure the reader would refuse (a point of no valid kind, a point
// off the page) is not saved: the old file stays.
TEST_F(FilesTest, AStructureTheReaderWouldRefuseIsNotWritten) {
    Struc* s = Make(0, 0, {{0, 0}, {10, 0, PtPoint, "Cl"}}, {{0, 1}});
    ASSERT_EQ(NewWriteAllStr("keep"), 1);
    Bytes before = ReadBytes(h->Path("keep.NFT"));
    // Each case spoils one field of a valid structure. A lambda without captures converts to the
    // plain function pointer used here.
    struct Case {
        const char* text;
        void (*spoil)(Struc*);
    } cases[] = {
        {"42 PtType Unrec", [](Struc* t) { t->alist->PtType = 0x42; }},
        {"A point lies off the page", [](Struc* t) { t->alist->alink->Y = 40000; }},
    };
    for (const Case& c : cases) {
        // Both fields are put right before each spoiling; otherwise the bad kind from the first
        // case would still be there in the second and give the wrong message.
        s->alist->PtType = PtPoint;
        s->alist->alink->Y = 0;
        // 40000 is beyond 32767, the last position on the page.
        c.spoil(s);
        h->ExpectBox("FWriteAtoms()", c.text);
        h->ExpectBox("Bad write (NewWriteAllStr())", "keep.NFT");
        EXPECT_EQ(NewWriteAllStr("keep"), 0) << c.text;
        // The refused save must leave the earlier file byte for byte as it was, so the writer may
        // not empty it before it knows the structure can be written.
        EXPECT_EQ(ReadBytes(h->Path("keep.NFT")), before) << c.text;
    }
}

// A label longer than the program keeps (250 bytes, from elsewhere) is cut
// to its first MaxLabel bytes and the points after it read as they are: the
// rest of the text is no point entry ("43 PtType unrec" before).
TEST_F(FilesTest, ALabelTooLongIsCutAndTheNextPointReads) {
    // The file has two points and one bond. Finding all of them shows that the reader skipped the
    // rest of the long text and was in step again at the next entry.
    Place("nft/label250.nft", "f.nft");
    Struc* last = nullptr;
    ASSERT_EQ(NewReadFile(0, &last), 1);
    ASSERT_EQ(CountStrucs(), 1);
    Struc* s = &StrucTab[0];
    ASSERT_EQ(ListLength(s->alist), 2);
    ASSERT_EQ(ListLength(s->blist), 1);
    char text[PayloadBufSize];
    GetPayload(s->alist, text);
    // The label is a run of 'C', which is 0x43. Were the surplus left unread, the next point would
    // take that byte as its kind.
    EXPECT_EQ(std::string(text), std::string(MaxLabel, 'C'));
    EXPECT_EQ(s->alist->alink->PtType, PtPoint);
    EXPECT_TRUE(StoreSound());
}

// A file that must be refused, with its boxes in order. kept is above 0 when good structures come
// before the bad one in the same file.
struct BadFile {
    const char* fixture;
    BoxList boxes;
    int kept;   // structures left in the drawing
};

class NftBad : public FilesTest, public ::testing::WithParamInterface<BadFile> {};

// Each gives its messages, keeps what came before and leaves the store sound.
TEST_P(NftBad, IsRefusedWithItsMessages) {
    // A failed read must set last to null even when kept is 1, so a caller cannot take an earlier
    // structure for the result.
    const BadFile& p = GetParam();
    Place(std::string("nft/") + p.fixture, "f.nft");
    Expect(p.boxes);
    Struc* last = reinterpret_cast<Struc*>(1);
    EXPECT_EQ(NewReadFile(0, &last), 0);
    EXPECT_EQ(last, nullptr);
    EXPECT_TRUE(Shown(p.boxes));
    EXPECT_EQ(CountStrucs(), p.kept);
    EXPECT_TRUE(StoreSound());
    // Collecting after the failure checks that nothing of the abandoned structure is still linked
    // in a way that would upset the free lists.
    h->ExpectBox("Garbage Collection", "");
    CollectGarbage();
    EXPECT_TRUE(StoreSound(true));
}

// Structures count from 1 in this message, and the name is in capitals although the file was
// placed as f.nft.
static const char* const CantRead1 = "Can't read Str# 1 (F.NFT)";

// Messages run from the innermost routine outwards. The box captions differ by case, "FreadStruc"
// for atoms and "FReadStruc" for bonds, and are compared exactly. With too many bonds 48 atoms are
// free, not 50, because the atoms are taken before the bonds are asked for.
INSTANTIATE_TEST_SUITE_P(
    Files, NftBad,
    ::testing::Values(
        BadFile{"empty.nft", {{"NewReadStr()", CantRead1}}, 0},
        BadFile{"version-only.nft", {{"NewReadStr()", CantRead1}}, 0},
        BadFile{"short-record.nft", {{"NewReadStr()", CantRead1}}, 0},
        BadFile{"bad-pttype.nft",
                {{"FReadAtoms", "50 PtType unrec"},
                 {"FreadStruc", "Bad FReadAtoms()"},
                 {"NewReadStr()", "Can't read Str# 2 (F.NFT)"}},
                1},
        BadFile{"eof-pttype.nft",
                {{"FReadAtoms", "FF PtType unrec"}, {"FreadStruc", "Bad FReadAtoms()"}, {"NewReadStr()", CantRead1}},
                0},
        BadFile{"unterminated-label.nft", {{"FreadStruc", "Bad FReadAtoms()"}, {"NewReadStr()", CantRead1}}, 0},
        BadFile{"eof-circle.nft", {{"FreadStruc", "Bad FReadAtoms()"}, {"NewReadStr()", CantRead1}}, 0},
        BadFile{"bad-bond-index.nft", {{"FReadStruc", "Bad FReadBonds"}, {"NewReadStr()", CantRead1}}, 0},
        BadFile{"negative-bond-index.nft", {{"FReadStruc", "Bad FReadBonds"}, {"NewReadStr()", CantRead1}}, 0},
        BadFile{"eof-bonds.nft", {{"FReadStruc", "Bad FReadBonds"}, {"NewReadStr()", CantRead1}}, 0},
        // Numbers the painters and exports cannot place.
        BadFile{"far-point.nft", {{"FreadStruc", "Bad FReadAtoms()"}, {"NewReadStr()", "Can't read Str# 2 (F.NFT)"}},
                1},
        BadFile{"edge-round.nft", {{"FreadStruc", "Bad FReadAtoms()"}, {"NewReadStr()", "Can't read Str# 2 (F.NFT)"}},
                1},
        BadFile{"huge-circle.nft", {{"FreadStruc", "Bad FReadAtoms()"}, {"NewReadStr()", CantRead1}}, 0},
        BadFile{"infinite-zoom.nft", {{"FreadStruc", "Bad FReadAtoms()"}, {"NewReadStr()", CantRead1}}, 0},
        BadFile{"too-many-atoms.nft",
                {{"Garbage Collection", "50 Atoms, 50 Bonds Available."},
                 {"GetAtomList()", "Out of atoms!"},
                 {"GetStruc()", "Cant get atoms"},
                 {"NewReadStr()", CantRead1}},
                0},
        BadFile{"too-many-bonds.nft",
                {{"Garbage Collection", "48 Atoms, 50 Bonds Available."},
                 {"GetBondList()", "Out of bonds"},
                 {"GetStruc()", "Cant get bonds"},
                 {"NewReadStr()", CantRead1}},
                0}));

// The name is set directly because there is no fixture to place. It appears in the message as
// typed, not in capitals.
TEST_F(FilesTest, AMissingFileIsReported) {
    std::snprintf(FileName, sizeof FileName, "%s", "nofile.nft");
    h->ExpectBox("NewReadStr()", "Can't open nofile.nft");
    EXPECT_EQ(NewReadStr(0), nullptr);
}

TEST_F(FilesTest, ATableThatCannotBeHadFailsTheBonds) {
    Bytes data = ReadBytes(FixturePath("nft/v0-packed.nft"));
    KFile in = MemoryReader(data.data(), data.size());
    win::BYTE version;
    std::int16_t count;
    // FReadStruc starts at a structure's record, so the version and count in front must be read
    // first; the version is also passed on to it.
    ASSERT_TRUE(ReadByte(in, &version) && ReadWord(in, &count));
    // The two payload blocks succeed, the index table fails.
    win::FailAllocationsAfter(1);
    Expect({{"GetLocalVec()", "Out of local memory"}, {"FReadStruc", "Bad FReadBonds"}});
    EXPECT_EQ(FReadStruc(in, version), -1);
    // Allocation is put back to normal before the checks, so that the forced failure cannot reach
    // them or a later test.
    win::FailAllocationsAfter(-1);
    // The structure was partly built when the table failed, so it must be taken out of the drawing
    // again.
    EXPECT_EQ(CountStrucs(), 0);
    EXPECT_TRUE(StoreSound());
}
