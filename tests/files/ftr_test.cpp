// ftr_test.cpp — the .FTR reader and writers, the point-text conversions
// and the overwrite question.
#include "files/files_fixture.h"
#include "files/ftr.h"
#include "platform/services/services_test.h"

#include <cstring>
#include <sstream>

// Splits at CR LF and drops the two bytes: "a\r\nb\r\n" gives "a" and "b". Text after the last CR
// LF is not returned but fails the check below, so a missing line end cannot go unnoticed.
static std::vector<std::string> Lines(const Bytes& data) {
    std::vector<std::string> lines;
    std::string text(data.begin(), data.end());
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every line ends in CR LF";
    return lines;
}

// Lays out a shape's payload: the floats from byte 0, then one byte for fill or style. Two floats
// put the tail at byte 8, three at byte 12. The buffer starts zeroed, and floats plus tail must
// fit in PayloadBufSize.
static void SetFloats(Atom* a, std::vector<float> v, int tail) {
    unsigned char data[PayloadBufSize] = {};
    std::memcpy(data, v.data(), v.size() * 4);
    data[v.size() * 4] = (unsigned char)tail;
    SetPayload(a, data);
}

// Pins the whole file byte for byte. X goes out multiplied by 2.4 and with the structure's origin
// added, so (10 + 16) * 2.4 gives 62.40, while Y stays 20. The name passed ends in .nft, yet the
// file is one.ftr: the writer replaces the extension.
TEST_F(FilesTest, FtrFileIsExactlyTheLayout) {
    Make(10, 20, {{0, 0, PtPoint, "CH3"}, {16, 0}}, {{0, 1}});
    ASSERT_EQ(WriteStr("one.nft"), 1);
    // The head holds the last index of each list, not the count: two atoms and one bond give
    // "1,0". Bond lines name atoms from 0, and the closing line holds the dotted flags.
    std::string text = "1,0\r\n24.00,20.00,\"CH3\"\r\n62.40,20.00,\"\"\r\n0,1,0.00E+00,2.00E+01\r\n 0 \r\n";
    EXPECT_TRUE(ReadBytes(h->Path("one.ftr")) == Bytes(text.begin(), text.end()));
}

// Writes one atom of each listed kind, checks its line, then reads the text back to show what the
// format loses. Atom i sits at X = i * 10, so its line starts with i * 24.
TEST_F(FilesTest, EveryPointKindHasItsText) {
    struct Row {
        win::BYTE type;
        const char* label;
        std::vector<float> floats;
        int tail;
        // Some literals are split after a hex escape because C++ takes as many hex digits as
        // follow: "\x0a5" would be one escape, not byte 0x0a and then '5'.
        std::string line;
    } rows[] = {
        {PtCaption, "T\"x", {}, 0, "0.00,0.00,\"\x0cT\x80x\""},
        {PtCircle, nullptr, {5.5f}, 2, "24.00,0.00,\"\x0a" "5.50\""},
        {PtArc, nullptr, {1, 2, 3.125f}, 15, "48.00,0.00,\"\x11" "1.00,2.00,3.12\""},
        {PtOval, nullptr, {4, 0.5f}, 1, "72.00,0.00,\"\x10" "4.00,0.50\""},
        {PtDot, "", {}, 0, "96.00,0.00,\"\x0e\""},
        {PtInvisible, "", {}, 0, "120.00,0.00,\"inv\""},
        {PtText, "hi", {}, 0, "144.00,0.00,\"hi\""},
        {PtCenteredAlkyl, "NH", {}, 0, "168.00,0.00,\"NH\""},
        {PtLeftAlkyl, "HO", {}, 0, "192.00,0.00,\"\x0bHO\""},
        {PtPoint, "Me", {}, 0, "216.00,0.00,\"Me\""},
    };
    std::vector<AtomSpec> atoms;
    for (size_t i = 0; i < std::size(rows); ++i) atoms.push_back({float(i * 10), 0, rows[i].type, ""});
    // The one bond joins atoms 4 and 5 and is both a wedge and dotted, so the read below can show
    // which of the two survives.
    Struc* s = Make(0, 0, atoms, {{4, 5, BondWedge, ThickDotted}});
    Atom* a = s->alist;
    // Walks the atom list beside the rows, relying on Make keeping the order of the specs. A null
    // label marks a shape, whose payload is floats and a tail instead of text.
    for (const Row& r : rows) {
        if (r.label) SetPayload(a, r.label);
        else SetFloats(a, r.floats, r.tail);
        a = a->alink;
    }
    Bytes data;
    KFile out = MemoryWriter(data);
    FtrWrite(out, -1);
    std::vector<std::string> lines = Lines(data);
    ASSERT_EQ(lines.size(), std::size(rows) + 3);
    EXPECT_EQ(lines[0], "9,0");
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(lines[i + 1], rows[i].line) << i;
    EXPECT_EQ(lines[11], "4,5,0.00E+00,0.00E+00");
    EXPECT_EQ(lines[12], " 1 ");

    // Back in: shapes keep their sizes but not their fill or style, labels
    // their quotes, bonds only "dotted"; the first atom goes to the end.
    ResetStore();
    KFile in = MemoryReader(data.data(), data.size());
    Struc* r = FtrRead(in);
    ASSERT_NE(r, nullptr);
    // The reader puts the structure at (10, 10) wherever it was drawn; this one was made at (0,
    // 0).
    EXPECT_EQ(r->x0, 10);
    EXPECT_EQ(r->y0, 10);
    ASSERT_EQ(ListLength(r->alist), 10);
    // In list order after the read, with the caption, written first, now last. PtText and
    // PtCenteredAlkyl were written without a code byte, so "hi" and "NH" can come back only as
    // PtPoint.
    win::BYTE kinds[] = {PtCircle, PtArc, PtOval, PtDot, PtInvisible, PtPoint, PtPoint, PtLeftAlkyl, PtPoint, PtCaption};
    const char* labels[] = {nullptr, nullptr, nullptr, "", "", "hi", "NH", "HO", "Me", "T\"x"};
    int i = 0;
    for (Atom* p = r->alist; p; p = p->alink, ++i) {
        EXPECT_EQ(p->PtType, kinds[i]) << i;
        if (labels[i]) {
            EXPECT_EQ(Label(p), labels[i]) << i;
        }
    }
    // Index 8 is "Me", which was atom 9 before the first one moved to the end. Its 216.00 in the
    // file divided by 2.4 is 90 again.
    EXPECT_FLOAT_EQ(ndx2LPA(8, r->alist)->X, 90.0f);
    unsigned char circle[PayloadBufSize] = {}, arc[PayloadBufSize] = {};
    GetPayload(r->alist, circle);
    GetPayload(r->alist->alink, arc);
    float v[3];
    std::memcpy(v, circle, 4);
    EXPECT_EQ(v[0], 5.5f);
    EXPECT_EQ(circle[4], 0) << "fill comes back 0";
    std::memcpy(v, arc, 12);
    // 3.125 was written with two decimals as 3.12, so the third decimal is gone for good.
    EXPECT_EQ(v[2], 3.12f);
    EXPECT_EQ(arc[12], 14) << "arcs come back solid";
    EXPECT_EQ(r->blist->type, BondSingle);
    EXPECT_EQ(r->blist->Thick, ThickDotted);
}

// Two structures of 3 and 4 atoms become one of 7, at (10, 10).
TEST_F(FilesTest, FtrMergesTheDrawing) {
    // Seven atoms and seven bonds in all. The second structure's indexes are raised by the three
    // atoms before it: its bond 0-1 is written as "3,4," and its closing bond 3-0 as "6,3,".
    Make(30, 40, {{0, 0}, {16, 0}, {8, 12}}, {{0, 1}, {1, 2}, {2, 0}});
    Make(100, 40, {{0, 0}, {16, 0}, {16, 16}, {0, 16, PtPoint, "OH"}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    ASSERT_EQ(WriteStr("two"), 1);
    std::vector<std::string> lines = Lines(ReadBytes(h->Path("two.ftr")));
    ASSERT_EQ(lines.size(), 1u + 7 + 7 + 1);
    EXPECT_EQ(lines[0], "6,6");
    EXPECT_EQ(lines[8], "0,1,0.00E+00,4.00E+01");
    EXPECT_EQ(lines[11].substr(0, 4), "3,4,");
    EXPECT_EQ(lines[14].substr(0, 4), "6,3,");
    // Structure numbers count from 0, so 1 picks the square, and its four atoms and four bonds
    // give "3,3".
    ASSERT_EQ(WriteOneStr(1, "second"), 1);
    EXPECT_EQ(Lines(ReadBytes(h->Path("second.ftr")))[0], "3,3");
    ResetStore();
    std::snprintf(FileName, sizeof FileName, "%s", "two.ftr");
    Struc* s = ReadStr();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CountStrucs(), 1);
    EXPECT_EQ(ListLength(s->alist), 7);
    EXPECT_EQ(ListLength(s->blist), 7);
    EXPECT_EQ(s->x0, 10);
    EXPECT_EQ(s->y0, 10);
    // "OH" is atom 6 in the file (3 + 3) but 5 in the list, since the first atom went to the end.
    EXPECT_EQ(Label(ndx2LPA(5, s->alist)), "OH");
    EXPECT_TRUE(StoreSound());
}

// Compares the full store report, so a change in order, kind, label or bond style shows up. The
// first atom of the file is ATOM[6] here, which is why BOND[0] starts at A6. The box ends at (132,
// 126): the origin (10, 10) plus the largest offsets, 122 and 116.
TEST_F(FilesTest, FtrReadsAHandMadeFile) {
    // The window must exist before the read, because ReadStr sets its title.
    StandInMainWindow();
    Place("ftr/two.ftr", "t.ftr");
    Struc* s = ReadStr();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(WindowText(hWndMain), "Korv 9000 (t.ftr)");
    EXPECT_EQ(StrucReport(),
              "Struc#0: 7 Atoms, 6 Bonds [10,10]-[132,126], Z=1.00\n"
              "ATOM[0]: info=0, PtType=86X, [X,Y]=16.0,  0.0\n"
              "ATOM[1]: info=0, PtType=81X, [X,Y]=32.0,  0.0 Pt=\"HO\"\n"
              "ATOM[2]: info=0, PtType=87X, [X,Y]=90.0, 76.0\n"
              "ATOM[3]: info=0, PtType=86X, [X,Y]=106.0, 76.0 Pt=\"a \"quoted\" label\"\n"
              "ATOM[4]: info=0, PtType=83X, [X,Y]=122.0, 96.0\n"
              "ATOM[5]: info=0, PtType=84X, [X,Y]=106.0, 116.0\n"
              "ATOM[6]: info=0, PtType=86X, [X,Y]= 0.0,  0.0 Pt=\"CH3\"\n"
              " BOND[0]: A6-A0, Thick=101, hide=0, type=107, ep[-99]-[-99]\n"
              " BOND[1]: A0-A1, Thick=105, hide=0, type=107, ep[-99]-[-99]\n"
              " BOND[2]: A2-A3, Thick=101, hide=0, type=107, ep[-99]-[-99]\n"
              " BOND[3]: A3-A4, Thick=101, hide=0, type=107, ep[-99]-[-99]\n"
              " BOND[4]: A4-A5, Thick=105, hide=0, type=107, ep[-99]-[-99]\n"
              " BOND[5]: A5-A3, Thick=101, hide=0, type=107, ep[-99]-[-99]\n"
              "43 Free Atoms\n44 Free Bonds\n");
}

// The first file must give a bond of Thick1, the second a dotted one. The store is reset in
// between so that the second read starts from an empty drawing.
TEST_F(FilesTest, FtrDottedFlagsAndCtrlZ) {
    Place("ftr/no-flags.ftr", "a.ftr");
    Struc* s = ReadStr();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->blist->Thick, Thick1);
    ResetStore();
    Place("ftr/ctrl-z.ftr", "b.ftr");
    s = ReadStr();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->blist->Thick, ThickDotted);
    EXPECT_EQ(Label(ndx2LPA(1, s->alist)), "A");
}

TEST_F(FilesTest, FtrNakedAtomsAreReportedUnlessPowerUser) {
    Place("ftr/naked.ftr", "n.ftr");
    h->ExpectBox("ReadStr()", "1 naked atom(s) removed.");
    Struc* s = ReadStr();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ListLength(s->alist), 2);
    ResetStore();
    // FileName still names n.ftr, so the same file is read again. The box list at the end must
    // hold just the one from the first read, which shows that PowerUser silences the message.
    PowerUser = 1;
    EXPECT_NE(ReadStr(), nullptr);
    EXPECT_TRUE(Shown({{"ReadStr()", "1 naked atom(s) removed."}}));
}

// One refused file: its name under ftr/ and the boxes it must raise, in that order.
struct BadFtr {
    const char* fixture;
    BoxList boxes;
};

class FtrBad : public FilesTest, public ::testing::WithParamInterface<BadFtr> {};

// A refused read must return null, show exactly the listed boxes and leave the earlier structure
// alone.
TEST_P(FtrBad, IsRefusedWithItsMessage) {
    Make(0, 0, {{0, 0}, {10, 0}}, {{0, 1}});   // already in the drawing; must stay
    Place(std::string("ftr/") + GetParam().fixture, "f.ftr");
    Expect(GetParam().boxes);
    EXPECT_EQ(ReadStr(), nullptr);
    EXPECT_TRUE(Shown(GetParam().boxes));
    EXPECT_EQ(CountStrucs(), 1);
    EXPECT_TRUE(StoreSound());
    // The store holds 50 atoms and 50 bonds, and the structure made above uses two and one. 48 and
    // 49 available therefore mean that the failed read gave back what it had taken. This comes
    // after Shown because collecting raises a box of its own.
    h->ExpectBox("Garbage Collection", "48 Atoms, 49 Bonds Available.");
    CollectGarbage();
    EXPECT_TRUE(StoreSound(true));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FtrBad,
    ::testing::Values(BadFtr{"empty.ftr", {{"ReadStr()", "Line 1: unexpected end of file"}}},
                      BadFtr{"counts-not-numbers.ftr", {{"ReadStr()", "Line 1: not numbers"}}},
                      BadFtr{"atom-not-numbers.ftr", {{"ReadStr()", "Line 3: not numbers"}}},
                      BadFtr{"bond-not-numbers.ftr", {{"ReadStr()", "Line 4: not numbers"}}},
                      BadFtr{"bond-range.ftr", {{"ReadStr()", "Line 4: atom number out of range"}}},
                      BadFtr{"far-point.ftr", {{"ReadStr()", "A point lies outside the drawing space."}}},
                      BadFtr{"wide.ftr", {{"ReadStr()", "A point lies outside the drawing space."}}},
                      BadFtr{"missing-atoms.ftr", {{"ReadStr()", "Line 4: unexpected end of file"}}},
                      BadFtr{"missing-bonds.ftr", {{"ReadStr()", "Line 5: unexpected end of file"}}},
                      BadFtr{"null.ftr", {{"CleanupSt()", "1 self-bond(s) deleted"}, {"Foiled!", "Null structure read."}}},
                      BadFtr{"too-many.ftr",
                             {{"Garbage Collection", "48 Atoms, 49 Bonds Available."},
                              {"GetAtomList()", "Out of atoms!"},
                              {"GetStruc()", "Cant get atoms"}}}));

TEST_F(FilesTest, FtrMissingFile) {
    std::snprintf(FileName, sizeof FileName, "%s", "nofile.ftr");
    h->ExpectBox("ReadStr()", "Can't open nofile.ftr");
    EXPECT_EQ(ReadStr(), nullptr);
}

// Goes through the refusals in turn: an empty drawing, a structure number past the end, a negative
// one, a directory that does not exist and a write that fails after the file was opened. Each
// returns 0 with its own box.
TEST_F(FilesTest, FtrWritersRefuse) {
    h->ExpectBox("No Structure Exists !", "");
    EXPECT_EQ(WriteStr("x"), 0);
    Make(0, 0, {{0, 0}, {10, 0}}, {{0, 1}});
    h->ExpectBox("WriteStr()", "Structure undefd");
    EXPECT_EQ(WriteOneStr(1, "x"), 0);
    h->ExpectBox("WriteStr()", "Structure undefd");
    EXPECT_EQ(WriteOneStr(-1, "x"), 0);
    EXPECT_FALSE(Exists("x.ftr"));
    h->ExpectBox("Bad open (WriteStr())", "nodir/x.ftr");
    EXPECT_EQ(WriteStr("nodir/x"), 0);
    win::test::FailNextWrite(0);
    h->ExpectBox("Bad write (WriteStr())", "full.ftr");
    EXPECT_EQ(WriteStr("full"), 0);
}

// Hands each message to DefWindowProc; the test below needs a window only for its class cursor.
static win::LRESULT Plain(win::HWND w, win::UINT m, win::WPARAM wp, win::LPARAM lp) {
    return win::DefWindowProc(w, m, wp, lp);
}

// The busy cursors of reading and writing never outlive the command.
TEST_F(FilesTest, FtrRestoresTheClassCursor) {
    win::WNDCLASS wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "FtrTest";
    wc.hCursor = win::LoadCursor(nullptr, win::IDC_ARROW);
    ASSERT_TRUE(win::RegisterClass(&wc));
    hWndMain = win::CreateWindow("FtrTest", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // The cursor is compared after each way out: a good write, a failed open, a good read and a
    // read refused halfway. An early return that skipped the restore would show in one of them.
    std::uintptr_t before = win::GetClassWord(hWndMain, win::GCW_HCURSOR);
    Make(0, 0, {{0, 0}, {10, 0}}, {{0, 1}});
    EXPECT_EQ(WriteStr("c"), 1);
    EXPECT_EQ(win::GetClassWord(hWndMain, win::GCW_HCURSOR), before);
    h->ExpectBox("Bad open (WriteStr())", "nodir/c.ftr");
    EXPECT_EQ(WriteStr("nodir/c"), 0);
    EXPECT_EQ(win::GetClassWord(hWndMain, win::GCW_HCURSOR), before);
    // Reads the file that the first write left behind.
    std::snprintf(FileName, sizeof FileName, "%s", "c.ftr");
    EXPECT_NE(ReadStr(), nullptr);
    EXPECT_EQ(win::GetClassWord(hWndMain, win::GCW_HCURSOR), before);
    Place("ftr/bond-range.ftr", "f.ftr");
    h->ExpectBox("ReadStr()", "");
    EXPECT_EQ(ReadStr(), nullptr);
    EXPECT_EQ(win::GetClassWord(hWndMain, win::GCW_HCURSOR), before);
    // hWndMain is a global, so it is cleared with the window; a later test would otherwise find a
    // dead handle in it.
    win::DestroyWindow(hWndMain);
    hWndMain = nullptr;
}

// A name not yet in use needs no question. For an existing file the answer decides, No giving 0
// and Yes 1, and a power user gets 1 unasked. The final count of two boxes proves that the first
// and last calls showed none.
TEST_F(FilesTest, ConfirmOverwrite) {
    EXPECT_EQ(ConfirmOverwrite("new.nft"), 1);
    WriteBytes(h->Path("old.nft"), {1, 2, 3});
    // The file was written as old.nft and is asked for in capitals, so the lookup must ignore
    // case.
    h->ExpectBox("FILE EXISTS", "File \"OLD.NFT\" exists.\nShall I write over it?", win::IDNO);
    EXPECT_EQ(ConfirmOverwrite("OLD.NFT"), 0);
    h->ExpectBox("FILE EXISTS", "", win::IDYES);
    EXPECT_EQ(ConfirmOverwrite("old.nft"), 1);
    PowerUser = 1;
    EXPECT_EQ(ConfirmOverwrite("old.nft"), 1);
    EXPECT_EQ(h->Boxes().size(), 2u);
}

// written is indexed by distance from PtCaption. The kinds after PtPoint share its code, so they
// cannot be told apart on reading and the way back is checked only up to PtPoint.
TEST(FtrCodes, TypeCodesBothWays) {
    int written[] = {12, 11, 14, 10, 17, 16, PtPoint, PtPoint, PtPoint, PtPoint};
    for (int t = PtCaption; t <= PtCenteredAlkyl; ++t) {
        EXPECT_EQ(FtrTypeCode(t, FtrWriting), written[t - PtCaption]) << t;
        if (t <= PtPoint) {
            EXPECT_EQ(FtrTypeCode(written[t - PtCaption], FtrReading), t) << t;
        }
    }
    // Values that are no shape code read as an ordinary point. This covers plain labels, whose
    // first character, such as the 'C' of "CH3", stands where a code would.
    EXPECT_EQ(FtrTypeCode(0, FtrReading), PtPoint);
    EXPECT_EQ(FtrTypeCode('C', FtrReading), PtPoint);
    EXPECT_EQ(FtrTypeCode(13, FtrReading), PtPoint);
}

// One atom is used throughout, so each call must also replace the kind and payload left by the one
// before.
TEST_F(FilesTest, TextToPayloadByKind) {
    Atom* a = GetAtomList(1);
    TextToPayload(a, "inv", PtPoint);
    EXPECT_EQ(a->PtType, PtInvisible);
    EXPECT_EQ(a->payload, nullptr);
    TextToPayload(a, "inv", PtCaption);
    EXPECT_EQ(Label(a), "inv") << "only ordinary points become invisible";
    // Byte 0x80 stands for a quote inside the text, since a real one would end the quoted field;
    // the writer makes the opposite change.
    TextToPayload(a, "say \x80hi\x80", PtText);
    EXPECT_EQ(Label(a), "say \"hi\"");
    TextToPayload(a, "2.5,1.25", PtOval);
    unsigned char oval[PayloadBufSize] = {};
    GetPayload(a, oval);
    float v[2];
    std::memcpy(v, oval, 8);
    EXPECT_EQ(v[0], 2.5f);
    EXPECT_EQ(v[1], 1.25f);
    EXPECT_EQ(oval[8], 0);
    TextToPayload(a, "junk", PtCircle);
    // Byte 0 starts as 1 so that a GetPayload that copied nothing would fail the check.
    unsigned char circle[PayloadBufSize] = {1};
    GetPayload(a, circle);
    EXPECT_EQ(circle[0], 0) << "no number reads as 0";
    // An unknown kind is kept as given but gets no payload, and its text is then empty, not left
    // unset.
    TextToPayload(a, "text", 99);
    EXPECT_EQ(a->PtType, 99);
    EXPECT_EQ(a->payload, nullptr);
    char text[PayloadBufSize];
    PayloadToText(a, text);
    EXPECT_STREQ(text, "");
}
