// Libraries: the file layout as the editor writes it, the Library Boss and
// its dialogs, damaged files read up to the damage, the drive checks, "Read
// to Point", and edits that fail at any write leaving a library that reads.
#include "collections_fixture.h"

#include "platform/services/services_test.h"

#include <filesystem>
#include <set>

using namespace colltest;
using namespace win;
namespace fs = std::filesystem;

namespace {

// Sets LibPath directly, so the library command opens dialog 370 at once, without the name dialog
// 375 that comes up when no library is set.
void UseLibrary(harness::Harness& h, const std::string& bytes) {
    WriteBytes(h.Path("LIB.K11"), bytes);
    std::snprintf(LibPath, LibPathSize, "LIB.K11");
}

// Labels "A" and "B" tell the entries apart after reading, when Labels() shows which one reached
// the drawing.
std::string TwoEntries() {
    return Lib().Entry("first", Record(40, 40, "A"), 1).Entry("second", Record(80, 40, "B"), 1).End();
}

// Scans bytes in memory with the program's own ScanLib, so it needs neither LibPath nor a dialog.
// On a damaged file it gives the names found before the damage.
std::vector<std::string> Names(const std::string& bytes) {
    std::vector<LibEntry> entries;
    long end;
    ScanLib(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &entries, &end);
    std::vector<std::string> names;
    for (const LibEntry& e : entries) names.push_back(e.name);
    return names;
}

// The file names of a directory as a set, so that two listings can be compared whatever order the
// system returns them in.
std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

TEST(Library, ANewLibraryIsItsHeaderAndEndMarkAndAnEntryIsItsRecords) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Dialogs are announced before the key or command that opens them, because that call runs
    // through them before it returns. The typed "lib" becomes LIB.K11.
    h.ExpectDialog(375).SetText(10, "lib").Press(1);
    h.ExpectDialog(370).Do([](HWND dlg) { EXPECT_EQ(SendDlgItemMessage(dlg, 20, LB_GETCOUNT, 0, 0), 0); }).Press(2);
    h.KeyDown(VK_F5);
    EXPECT_EQ(std::string(LibPath), "LIB.K11");
    // 14 bytes: the 10 of the header and a zero length of 4 bytes as the end mark. The count is
    // passed explicitly because the literal holds zero bytes, at which it would otherwise end.
    EXPECT_EQ(ReadFile(h.Path("LIB.K11")), std::string("KORVLIB\0\1\0\0\0\0\0", 14));

    Struc* s = MakeBondStruc(50, 60, 30, 20);
    SetPayload(s->alist, "CH3");
    h.ExpectDialog(370).Press(110);
    h.ExpectDialog(380)
        .Do([](HWND dlg) {
            char text[80];
            GetDlgItemText(dlg, 10, text, sizeof text);
            EXPECT_STREQ(text, "Library: LIB.K11");
        })
        .SetText(20, "methyl")
        .Press(1);
    h.Command(hWndMain, CmdOpenLibrary);
    std::string file = ReadFile(h.Path("LIB.K11"));
    std::string record = RecordOf(s);
    // 10 bytes of header, 38 of entry head (4 length, 32 name, 2 count), the record, and 4 of end
    // mark. A wrong size stops the test, since the offsets below rest on this layout.
    ASSERT_EQ(file.size(), 10 + 38 + record.size() + 4);
    // The length counts itself and the rest of the entry head, not just the record, so adding it
    // to an entry's offset gives the next entry.
    EXPECT_EQ(Get32(file, 10), 38 + record.size());
    // The name field is always 32 bytes: "methyl" takes 6 and zeros fill the other 26.
    EXPECT_EQ(file.substr(14, 32), std::string("methyl") + std::string(26, '\0'));
    // The count of structures, 1, low byte first.
    EXPECT_EQ(file.substr(46, 2), std::string("\1\0", 2));
    EXPECT_EQ(file.substr(48, record.size()), record);
    EXPECT_EQ(file.substr(file.size() - 4), std::string(4, '\0'));

    // What was saved reads back where it was.
    ResetStore();
    // Reads into an emptied store, so the label, the origin of 50 and the entry's name below all
    // come from the file.
    EXPECT_EQ(ReadLibObj(0, 1), 0);
    EXPECT_EQ(Labels(), "CH3");
    EXPECT_EQ(StrucTab[0].x0, 50);
    EXPECT_STREQ(LibName, "methyl");
}

// A library name too long for the program is refused, not cut: the dialog
// stays open.
TEST(Library, ANameThatDoesNotFitIsRefused) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectBox("Say What?", "That name is too long.\nAt most 78 characters fit.");
    // The first press is refused with the box and the same dialog is still there for the second,
    // which cancels. LibPath must stay empty rather than hold the first 78 letters.
    h.ExpectDialog(375).SetText(10, std::string(100, 'L')).Press(1).Press(2);
    h.Command(hWndMain, CmdOpenLibrary);
    EXPECT_STREQ(LibPath, "");
}

TEST(Library, SaveReplaceLeavesTheNewVersionLastUnderTheOldName) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    UseLibrary(h, TwoEntries());
    Struc* s = MakeBondStruc(50, 60, 30, 20);
    SetPayload(s->alist, "N");
    // Button 100 saves the drawing in place of the selected entry. The new version is appended and
    // the old one then taken out, so entry 0 ends up last and "second" moves from 1 to 0.
    h.ExpectDialog(370).Select(20, 0).Press(100);
    h.Command(hWndMain, CmdOpenLibrary);
    std::string file = ReadFile(h.Path("LIB.K11"));
    EXPECT_EQ(Names(file), (std::vector<std::string>{"second", "first"}));
    ResetStore();
    ReadLibObj(0, 0);
    ReadLibObj(1, 0);
    // "N" is the drawing's label; an "A" here would mean that the old content had survived under
    // the kept name.
    EXPECT_EQ(Labels(), "B N");
}

TEST(Library, ReadingTakesASelectionOrADoubleClick) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    UseLibrary(h, TwoEntries());
    // "Read" without a selection leaves the dialog open.
    h.ExpectDialog(370)
        .Do([](HWND dlg) {
            // The list shows each entry as its number, a colon and its name.
            char line[64] = {};
            SendDlgItemMessage(dlg, 20, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ(line, "1:second");
        })
        .Press(50)
        .DoubleClick(20, 1);
    h.Command(hWndMain, CmdOpenLibrary);
    // The double click alone reads the entry and closes the dialog, and LibSel remembers the row
    // for the next opening.
    EXPECT_EQ(Labels(), "B");
    EXPECT_EQ(LibSel, 1);
    // The selection comes back with the dialog.
    h.ExpectDialog(370).Do([](HWND dlg) { EXPECT_EQ(SendDlgItemMessage(dlg, 20, LB_GETCURSEL, 0, 0), 1); }).Press(2);
    h.Command(hWndMain, CmdOpenLibrary);

    h.ExpectBox("ReadLibObj", "At End of Lib");
    // With two entries, 2 is one past the last and -1 lies before the first; neither may read
    // anything.
    EXPECT_EQ(ReadLibObj(2, 1), -1);
    EXPECT_EQ(ReadLibObj(-1, 1), -1);
}

TEST(Library, DeletingAnEntryMovesTheRestDown) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Three entries, so that the one deleted has a neighbour on each side.
    UseLibrary(h, Lib().Entry("a", Record(1, 1, "A"), 1).Entry("b", Record(2, 2, "B"), 1)
                      .Entry("c", Record(3, 3, "C"), 1).End());
    // The dialog comes up again after a deletion, so a second one has to be announced and closed.
    h.ExpectDialog(370).Select(20, 1).Press(60);
    h.ExpectBox("oooooooh Mr Bill!", "Delete Library Object?", IDOK);
    h.ExpectDialog(370).Press(2);
    h.Command(hWndMain, CmdOpenLibrary);
    // Compared with a library built from "a" and "c" alone: no gap is left and no byte of "b"
    // remains.
    EXPECT_EQ(ReadFile(h.Path("LIB.K11")),
              Lib().Entry("a", Record(1, 1, "A"), 1).Entry("c", Record(3, 3, "C"), 1).End());
    // A power user is not asked; deleting the library always is.
    PowerUser = 1;
    // No confirmation box is announced between this deletion and the next dialog, while deleting
    // the library still brings one.
    h.ExpectDialog(370).Select(20, 0).Press(60);
    h.ExpectDialog(370).Press(90);
    h.ExpectBox("HEY WOOOOO!", "Delete KORV 9000 Library?\nThat's permanent like death.", IDCANCEL);
    h.Command(hWndMain, CmdOpenLibrary);
    // The entry is gone, but the cancelled box has kept the library itself.
    EXPECT_EQ(Names(ReadFile(h.Path("LIB.K11"))), std::vector<std::string>{"c"});
    h.ExpectDialog(370).Press(90);
    h.ExpectBox("HEY WOOOOO!", "Delete KORV 9000 Library?\nThat's permanent like death.", IDOK);
    h.ExpectDialog(375).Press(2);   // the Boss reopens on no library
    h.Command(hWndMain, CmdOpenLibrary);
    EXPECT_FALSE(fs::exists(h.Path("LIB.K11")));
    EXPECT_STREQ(LibPath, "");
}

TEST(Library, RenameAndEmpty) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    UseLibrary(h, TwoEntries());
    // Row 1 is renamed to 32 letters, the full width of the name field, to show that the longest
    // name is taken whole.
    h.ExpectDialog(370).Select(20, 1).Press(70);
    // The name offered is the selected line without its number.
    h.ExpectDialog(385)
        .Do([](HWND dlg) {
            char text[40];
            GetDlgItemText(dlg, 10, text, sizeof text);
            EXPECT_STREQ(text, "second");
        })
        .SetText(10, std::string(32, 'R'))
        .Press(1);
    h.ExpectDialog(370)
        .Do([](HWND dlg) {
            char line[64] = {};
            SendDlgItemMessage(dlg, 20, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
            EXPECT_EQ(std::string(line), "1:" + std::string(32, 'R'));
        })
        .Press(40);
    h.Command(hWndMain, CmdOpenLibrary);
    // Emptying asks nothing here and leaves the same bytes as a new library: header and end mark.
    EXPECT_EQ(ReadFile(h.Path("LIB.K11")), Lib().End());
}

TEST(Library, AFullLengthNameHasNoTerminatorAndReadsWhole) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // 32 letters fill the field, so the count follows directly. A reader that looked for a
    // terminating zero would take the count's low byte, 1, for a 33rd character.
    std::string name(32, 'N');
    UseLibrary(h, Lib().Entry(name, Record(1, 1, "A"), 1).End());
    EXPECT_EQ(ReadLibObj(0, 0), 0);
    EXPECT_EQ(std::string(LibName), name);
    EXPECT_EQ(Names(ReadFile(h.Path("LIB.K11"))), std::vector<std::string>{name});
}

// Each damaged file gives the entries before the damage and its messages;
// nothing is read past an entry.
TEST(Library, DamagedFilesReadUpToTheDamage) {
    // One damaged file and all that is expected of it. boxes holds caption and text of the
    // messages ReadLibObj shows, in order; those of CountLibObj are counted separately.
    struct Case {
        const char* id;
        std::string bytes;
        int entries;                                      // CountLibObj
        int read;                                         // entry tried
        int result;                                       // ReadLibObj
        std::vector<std::pair<std::string, std::string>> boxes;
        std::string labels;                               // in the drawing afterwards
    };
    std::string bad = Record(5, 5, "X");
    // 12 is the record's fixed head (four 16-bit values and a 4-byte float) and 8 the atom's two
    // coordinates, so the kind is byte 20. The message prints the bad value in hex, as 20.
    bad[12 + 8] = char(0x20);   // the first atom's kind
    // An entry is at least 38 bytes long, so 4 is too short, and 0xFFFFFFF0 is -16 as a signed
    // 32-bit number. Structures read before a failure stay in the drawing: a bad second record
    // still leaves "A". A count of 3 over one record must stop at the entry's end, so "B" of the
    // next entry must not appear.
    const std::vector<Case> cases = {
        {"length-past-the-file", Lib().Entry("a", Record(1, 1, "A"), 1).Entry("b", Record(2, 2, "B"), 1, 1000).End(),
         1, 1, -1, {{"ReadLibObj", "At End of Lib"}}, ""},
        {"length-too-short", Lib().Entry("a", Record(1, 1, "A"), 1).Entry("b", Record(2, 2, "B"), 1, 4).End(), 1, 0,
         0, {}, "A"},
        {"length-negative", Lib().Entry("a", Record(1, 1, "A"), 1, 0xFFFFFFF0).End(), 0, 0, -1,
         {{"ReadLibObj", "At End of Lib"}}, ""},
        {"no-end-mark", Lib().Entry("a", Record(1, 1, "A"), 1).bytes, 1, 0, 0, {}, "A"},
        {"second-record-fails", Lib().Entry("a", Record(1, 1, "A") + bad, 2).End(), 1, 0, -1,
         {{"FReadAtoms", "20 PtType unrec"}, {"FreadStruc", "Bad FReadAtoms()"}, {"", "BAD READ"}}, "A"},
        {"count-past-the-entry", Lib().Entry("a", Record(1, 1, "A"), 3).Entry("b", Record(2, 2, "B"), 1).End(), 2, 0,
         -1, {{"", "BAD READ"}}, "A"},
        {"negative-count", Lib().Entry("a", Record(1, 1, "A"), -1).End(), 1, 0, -1, {{"", "BAD READ"}}, ""},
        {"not-a-library", "KORVLIX" + std::string("\0\1\0\0\0\0\0", 7), 0, 0, -1,
         {{"Open Library", "\"LIB.K11\" not a library!"}, {"", "Cant open"}}, ""},
        {"flag-zero", std::string("KORVLIB\0\0\0\0\0\0\0", 14), 0, 0, -1,
         {{"Open Library", "\"LIB.K11\" not a library!"}, {"", "Cant open"}}, ""},
        {"header-cut", std::string("KORV", 4), 0, 0, -1,
         {{"Open Library", "\"LIB.K11\" not a library!"}, {"", "Cant open"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        harness::Options o = Booting();
        // Declared ahead of the harness, so it outlives the callback that refers to it. The
        // callback collects what the harness would report as failures, since the boxes are not
        // announced here but compared from h.Boxes() below.
        std::vector<std::string> seen;
        o.fail = [&](const std::string& what) { seen.push_back(what); };
        harness::Harness h(o);
        ASSERT_TRUE(h.Booted());
        UseLibrary(h, c.bytes);
        size_t before = h.Boxes().size();
        EXPECT_EQ(CountLibObj(), c.entries);
        // Splits the messages in two: those up to here come from counting, those after it from
        // reading.
        size_t counted = h.Boxes().size();
        EXPECT_EQ(ReadLibObj(c.read, 0), c.result);
        std::vector<std::pair<std::string, std::string>> boxes;
        for (size_t i = counted; i < h.Boxes().size(); ++i) boxes.push_back({h.Boxes()[i].caption, h.Boxes()[i].text});
        EXPECT_EQ(boxes, c.boxes);
        // Counting brings up a box only if the header is wrong; damage further on just ends the
        // count.
        bool notLibrary = !c.boxes.empty() && c.boxes[0].first == "Open Library";
        EXPECT_EQ(counted - before, notLibrary ? 1u : 0u);
        EXPECT_EQ(Labels(), c.labels);
    }
}

TEST(Library, ADamagedLibraryIsListedWithAWordAndNotWritten) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // "b" claims 999 bytes that the file does not have, so the list shows "a" alone.
    std::string bytes = Lib().Entry("a", Record(1, 1, "A"), 1).Entry("b", Record(2, 2, "B"), 1, 999).End();
    UseLibrary(h, bytes);
    MakeBondStruc(50, 60, 30, 20);
    h.ExpectBox("Open Library", "\"LIB.K11\" is damaged after entry 0.");
    h.ExpectDialog(370).Do([](HWND dlg) { EXPECT_EQ(SendDlgItemMessage(dlg, 20, LB_GETCOUNT, 0, 0), 1); }).Press(110);
    h.ExpectDialog(380).SetText(20, "new").Press(1);
    // The save dialog still opens and takes a name; the refusal comes when the library is about to
    // be written.
    h.ExpectBox("Open Library", "\"LIB.K11\" is damaged after entry 0.\nI won't write to it.");
    h.Command(hWndMain, CmdOpenLibrary);
    // Byte for byte, the damaged tail included: a rewrite from the readable entries would have
    // lost it.
    EXPECT_EQ(ReadFile(h.Path("LIB.K11")), bytes);
}

// The drive of the library must be A..E and have room. A name without a
// drive is on the current drive, which is always one of A..E.
TEST(Library, WritingNeedsAGoodDriveWithRoom) {
    // space is the room the drive reports during the command, and -1 sets no limit. written says
    // whether the entry must be in the library afterwards.
    struct Case {
        const char* id;
        const char* path;
        const char* currentDrive;   // [drives] letter mapped to the working directory
        long long space;
        std::vector<std::pair<std::string, int>> boxes;   // captions and answers
        bool written;
    };
    // 11999 and 29999 lie one below the two limits. Under 12000 the save is refused outright;
    // under 30000 the user decides, so the same room appears once with Cancel and once with OK.
    const std::vector<Case> cases = {
        {"room", "LIB.K11", nullptr, -1, {}, true},
        {"drive-f", "F:LIB.K11", "F", -1, {{"BAD Drive", IDOK}, {"NO WAY write to Library", IDOK}}, false},
        {"current-drive-d", "LIB.K11", "D", -1, {}, true},
        {"drive-c", "C:LIB.K11", "C", -1, {}, true},
        {"under-12000", "LIB.K11", nullptr, 11999, {{"NO WAY write to Library", IDOK}}, false},
        {"under-30000-cancel", "LIB.K11", nullptr, 29999, {{"KINDA FULL write to Library", IDCANCEL}}, false},
        {"under-30000-ok", "LIB.K11", nullptr, 29999, {{"KINDA FULL write to Library", IDOK}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        // Maps the letter to the harness's directory, so that "F:LIB.K11" and the file checked at
        // the end are the same one.
        if (c.currentDrive) WriteProfileString("drives", c.currentDrive, h.Dir().c_str());
        WriteBytes(h.Path("LIB.K11"), Lib().End());
        std::snprintf(LibPath, LibPathSize, "%s", c.path);
        MakeBondStruc(50, 60, 30, 20);
        h.ExpectDialog(370).Press(110);
        h.ExpectDialog(380).SetText(20, "x").Press(1);
        for (const auto& [caption, answer] : c.boxes) h.ExpectBox(caption, "", answer);
        // Set only now, with the library already written, so that the limit meets nothing but the
        // command. It outlasts the harness and is therefore lifted right after.
        test::SetDiskSpace(c.space);
        h.Command(hWndMain, CmdOpenLibrary);
        test::SetDiskSpace(-1);
        EXPECT_EQ(Names(ReadFile(h.Path("LIB.K11"))).size(), c.written ? 1u : 0u);
    }
}

TEST(Library, ReadToPointPlacesTheLastAtomUnderTheClick) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // An entry of two structures with their origins 90 apart. The drawing waits in FetchStruc
    // until a click gives it its place.
    UseLibrary(h, Lib().Entry("two", Record(10, 10, "A") + Record(100, 100, "B", 20), 2).End());
    h.ExpectDialog(370).Select(20, 0).Press(115);
    h.Command(hWndMain, CmdOpenLibrary);
    EXPECT_EQ(OpMode1, SubPlaceLibObj);
    ASSERT_NE(FetchStruc, nullptr);
    EXPECT_EQ(GetClassWord(hWndMain, GCW_HCURSOR), reinterpret_cast<std::uintptr_t>(Cursors[CurFetch]));
    // Kept in a variable because placing clears FetchStruc.
    Struc* s = FetchStruc;
    // The next click in Arrange mode places it.
    h.Click(hWndMain, 300 + ViewOrgX, 200);
    // Record writes two atoms, so the one after the first is the last.
    Atom* last = s->alist->alink;
    // An atom's place is its structure's origin plus its own offset. The sum is a float, hence the
    // rounding before the comparison.
    EXPECT_EQ(nint(s->x0 + last->X), 300);
    EXPECT_EQ(nint(s->y0 + last->Y), 200);
    EXPECT_EQ(SSt, s);
    EXPECT_EQ(OpMode1, SubIdle);
    EXPECT_EQ(FetchStruc, nullptr);
    EXPECT_EQ(GetClassWord(hWndMain, GCW_HCURSOR), reinterpret_cast<std::uintptr_t>(Cursors[CurArrow]));
    PlaceLibObj(0, 0);   // nothing remembered: nothing happens
    EXPECT_EQ(nint(s->x0 + last->X), 300);

    // Read to a point but never placed: leaving Arrange mode shows it where
    // it was read.
    h.ExpectDialog(370).Select(20, 0).Press(115);
    h.Command(hWndMain, CmdOpenLibrary);
    ASSERT_NE(FetchStruc, nullptr);
    // A change of mode ends the wait, so that no later click can move the structure.
    h.Command(hWndMain, ModeDraw);
    EXPECT_EQ(FetchStruc, nullptr);
}

TEST(Library, ChangeLibraryPicksAFileOfADirectory) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    fs::create_directory(h.Path("libs"));
    // The second file in the directory is there to be left out: the list must hold only the
    // library, a count of 1.
    WriteBytes(h.Path("libs/rings.k11"), Lib().Entry("benzene", Record(1, 1, "A"), 1).End());
    WriteBytes(h.Path("libs/other.nft"), "x");
    UseLibrary(h, Lib().End());
    h.ExpectDialog(370).Press(80);
    // Typing a directory does not choose a library. The dialog comes up anew with that directory
    // listed and its name, in capitals with a backslash, in the edit field.
    h.ExpectDialog(390).SetText(10, "libs").Press(1);   // a new directory: listed again
    h.ExpectDialog(390)
        .Do([](HWND dlg) {
            EXPECT_EQ(SendDlgItemMessage(dlg, 20, LB_GETCOUNT, 0, 0), 1);
            char text[80];
            GetDlgItemText(dlg, 10, text, sizeof text);
            EXPECT_STREQ(text, "LIBS\\");
        })
        .Select(20, 0)
        .Press(1);
    // Back in the first dialog, the path joins directory and file. It is shown in capitals
    // although the file on disk is rings.k11, and the double click must still find it.
    h.ExpectDialog(370)
        .Do([](HWND dlg) {
            char text[80];
            GetDlgItemText(dlg, 10, text, sizeof text);
            EXPECT_STREQ(text, "LIBS\\RINGS.K11");
        })
        .DoubleClick(20, 0);
    h.Command(hWndMain, CmdOpenLibrary);
    EXPECT_EQ(Labels(), "A");
    // A name typed that is not there is offered for creation.
    h.ExpectDialog(370).Press(80);
    // The same directory and nothing selected: nothing happens.
    h.ExpectDialog(390).Press(1).SetText(10, "libs\\").Select(20, 0).Press(2);
    h.Command(hWndMain, CmdOpenLibrary);
    // The cancel after a selection leaves the library as it was.
    EXPECT_STREQ(LibPath, "LIBS\\RINGS.K11");
}

namespace {

// One way to change a library. expect is a function because the announced dialogs are used up by a
// run and have to be announced again for the next one.
struct Edit {
    const char* id;
    std::function<void(harness::Harness&)> expect;   // the dialogs of one run
    bool replace;                                    // two writes: the old entries survive either way
};

}  // namespace

// Every edit is made to fail at each of its writes in turn: the library
// then holds what it held (a replace that got half way holds both versions)
// and no temporary file is left.
TEST(Library, AnEditThatFailsAtAnyWriteLeavesALibraryThatReads) {
    // Each edit uses the buttons of the tests above. With PowerUser set below, deleting asks no
    // question, so a new box can only mean a failed write.
    const std::vector<Edit> edits = {
        {"add", [](harness::Harness& h) {
             h.ExpectDialog(370).Press(110);
             h.ExpectDialog(380).SetText(20, "new").Press(1);
         }, false},
        {"replace", [](harness::Harness& h) { h.ExpectDialog(370).Select(20, 0).Press(100); }, true},
        {"delete", [](harness::Harness& h) {
             h.ExpectDialog(370).Select(20, 0).Press(60);
             h.ExpectDialog(370).Press(2);
         }, false},
        {"rename", [](harness::Harness& h) {
             h.ExpectDialog(370).Select(20, 1).Press(70);
             h.ExpectDialog(385).SetText(10, "renamed").Press(1);
             h.ExpectDialog(370).Press(2);
         }, false},
        {"empty", [](harness::Harness& h) { h.ExpectDialog(370).Press(40); }, false},
    };
    // Entries big enough to take several blocks of the file.
    std::string big;
    // 40 records with labels from "C0" to "C39".
    for (int i = 0; i < 40; ++i) big += Record(i, i, "C" + std::to_string(i));
    // A padding entry of no structures makes the file bigger than the room
    // the drive checks ask for, so that a disk that fills up cuts it short.
    const std::string old = Lib()
                                .Entry("first", big, 40)
                                .Entry("second", Record(2, 2, "B"), 1)
                                .Entry("pad", std::string(32000, '\0'), 0)
                                .End();
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.id);
        harness::Options o = Booting("PowerUser=1\n");
        // Which write will fail, and so when a box comes, is not known beforehand. The boxes are
        // left unannounced and the harness's complaints dropped; h.Boxes() is examined instead.
        o.fail = [](const std::string&) {};
        harness::Harness h(o);
        ASSERT_TRUE(h.Booted());
        Struc* s = MakeBondStruc(50, 60, 30, 20);
        SetPayload(s->alist, "N");
        UseLibrary(h, old);
        // Taken with the library in place: any name beyond these later on is a temporary file left
        // behind.
        std::set<std::string> listing = Listing(h.Dir());
        int n = 0;
        // Fails write 0, then 1, and so on, until n is past the edit's last write. An edit of
        // three writes fails for n = 0, 1 and 2 and gets through at 3.
        for (;; ++n) {
            // Ends the test if the edit never gets through, which would otherwise loop forever.
            ASSERT_LT(n, 200);
            e.expect(h);
            size_t boxes = h.Boxes().size();
            // Switched on directly before the command and off directly after it, so that only the
            // edit's own writes are counted and the test's files are written normally.
            test::FailNextWrite(n);
            h.Command(hWndMain, CmdOpenLibrary);
            test::FailNextWrite(-1);
            std::string now = ReadFile(h.Path("LIB.K11"));
            EXPECT_EQ(Listing(h.Dir()), listing) << "write " << n;
            // No new box means that no write failed: the edit is complete and n is the number of
            // its writes.
            if (h.Boxes().size() == boxes) break;   // it got through
            EXPECT_EQ(h.Boxes().back().caption, "Write Library") << "write " << n;
            if (e.replace && now != old) {
                // The new version went in, the old one could not be taken out.
                EXPECT_EQ(Names(now), (std::vector<std::string>{"first", "second", "pad", "first"})) << "write " << n;
                // Puts the old library back, so that the next round does not start with both
                // versions in it.
                WriteBytes(h.Path("LIB.K11"), old);
            } else {
                EXPECT_EQ(now, old) << "write " << n;
            }
        }
        // At least two writes must have been made to fail, or the loop has proved little; the next
        // line makes sure the edit did change the file in the end.
        EXPECT_GE(n, 2);
        EXPECT_NE(ReadFile(h.Path("LIB.K11")), old);
        // A disk that fills up fails the same way.
        UseLibrary(h, old);
        e.expect(h);
        // 31000 is above the 30000 at which the drive check asks, so the edit starts, but below
        // the 32000 bytes of the padding entry alone, so a copy of the library cannot be finished.
        test::SetDiskSpace(31000);
        h.Command(hWndMain, CmdOpenLibrary);
        test::SetDiskSpace(-1);
        // Emptying writes just the 14 bytes of a new library, which fit, so it succeeds and the
        // old content is rightly gone.
        if (std::string(e.id) != "empty") {
            EXPECT_EQ(ReadFile(h.Path("LIB.K11")), old);
        }
        EXPECT_EQ(Listing(h.Dir()), listing);
    }
}
