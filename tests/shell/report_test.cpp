// The diagnostic report, See Resources and Quit.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

// Checks the report written to the file "db", the resource counts with their garbage collection,
// and the question asked before quitting. Each test boots its own editor, builds structures with
// MakeBondStruc and queues the message boxes with their answers before the command that shows
// them. The quit tests reach the same question by menu command, by WM_CLOSE and by a direct call.
static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches would count too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Report, TheFirstReportHasTheHeaderAndLaterOnesAreAppended) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(100, 50, 30, 0);
    s->alist->PtType = PtPoint;
    // The label is set so that the report has a Pt="CH3" entry to print.
    SetPayload(s->alist, "CH3");
    SendMessage(hWndMain, WM_COMMAND, CmdReport, 0);   // no menu item
    std::string first = ReadFile(h.Path("db"));
    // A result of 0 from rfind with start 0 means the file begins with this text.
    EXPECT_EQ(first.rfind("\n******************  FONTS ********************\nPrinter Fonts\n", 0), 0u);
    // Letter paper at 300 dots per inch: 8.5 * 300 = 2550 and 11 * 300 = 3300.
    EXPECT_NE(first.find("PrX=2550\nPrY=3300\n"), std::string::npos);
    EXPECT_NE(first.find("PflDev=\"Korv PDF\", PflDrv=\"PDF\", PflPort=\"page.pdf\"\n"), std::string::npos);
    EXPECT_NE(first.find("OpMode=900, OpMode1=0\n"), std::string::npos);
    EXPECT_NE(first.find("Dob=-99, LPt=-99\n\n"), std::string::npos);
    EXPECT_NE(first.find("Struc#0: 2 Atoms, 1 Bonds"), std::string::npos);
    EXPECT_NE(first.find(" Pt=\"CH3\"\n"), std::string::npos);
    EXPECT_NE(first.find("ep[-99]-[-99]\n"), std::string::npos);
    EXPECT_NE(first.find("CalcBB x0="), std::string::npos);

    Report();
    std::string both = ReadFile(h.Path("db"));
    // The earlier report must still stand at the front, byte for byte.
    EXPECT_EQ(both.rfind(first, 0), 0u);
    // The font header is written once, while the one structure gives a CalcBB line in each of the
    // two reports.
    EXPECT_EQ(Count(both, "FONTS"), 1);
    EXPECT_EQ(Count(both, "CalcBB x0="), 2);
}

TEST(Report, AReportThatCannotBeWrittenSaysSo) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // A directory that has the report's name makes opening the file fail.
    std::filesystem::create_directory(h.Path("db"));
    h.ExpectBox("Report()", "Cant open db.");
    Report();
}

// The counts are kept apart from the question that follows them, which the test appends.
static const char FreshCounts[] =
    "0 Structures defined.\n0 Points in use.\n0 Bonds in use.\n50 Free points on AVAIL list.\n50 Free "
    "bonds on AVAIL list.";

TEST(Report, SeeResourcesAfterStartUpCountsAnEmptyStore) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectBox("KORV 9000 Resource Usage", std::string(FreshCounts) + "\n\nWould you like me to collect garbage?",
                IDNO);
    h.Command(hWndMain, CmdSeeResources);
}

TEST(Report, CollectingGarbageShowsTheCountsAgain) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(100, 50, 30, 0);
    // The structure still holds its two atoms, so 50 - 2 = 48 stay free, while the bond belongs to
    // neither the structure nor the free list until the collection returns it and makes 50 again.
    s->blist = nullptr;   // an unlinked bond: only a collection gets it back
    h.ExpectBox("KORV 9000 Resource Usage", "", IDYES);
    h.ExpectBox("Garbage Collection", "48 Atoms, 50 Bonds Available.");
    // A single SeeResources call shows all three boxes: counts, collection result, new counts.
    h.ExpectBox("KORV 9000 Resource Usage",
                "1 Structures defined.\n2 Points in use.\n0 Bonds in use.\n48 Free points on AVAIL list.\n50 "
                "Free bonds on AVAIL list.");
    SeeResources();
}

TEST(Report, QuitAsksWhileStructuresExist) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    MakeBondStruc(300, 50, 30, 0);
    // This file shows whether quitting cleans up: it must survive a No and be gone after a Yes.
    std::ofstream(h.Path("GARBAGE.KRV")) << "x";
    h.ExpectBox("QUIT ?", "2 structures exist,\nOh Great Korvster.\nQuit anyway ?", IDNO);
    h.Command(hWndMain, CmdQuit);
    EXPECT_FALSE(h.Quit());
    EXPECT_TRUE(std::filesystem::exists(h.Path("GARBAGE.KRV")));
    h.ExpectBox("QUIT ?", "", IDYES);
    h.Command(hWndMain, CmdQuit);
    EXPECT_TRUE(h.Quit());
    EXPECT_FALSE(std::filesystem::exists(h.Path("GARBAGE.KRV")));
}

TEST(Report, ClosingTheWindowAsksAsQuitDoes) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    h.ExpectBox("QUIT ?", "One structure exists,\nOh Great Korvster.\nQuit anyway ?", IDNO);
    SendMessage(hWndMain, WM_CLOSE, 0, 0);
    // Pending messages are run first, so that a quit already on its way would be seen by the next
    // check.
    h.Pump();
    EXPECT_FALSE(h.Quit());
    EXPECT_TRUE(IsWindow(hWndMain));
    h.ExpectBox("QUIT ?", "", IDYES);
    SendMessage(hWndMain, WM_CLOSE, 0, 0);
    h.Pump();
    EXPECT_TRUE(h.Quit());
}

TEST(Report, QuitWithOneStructureSaysSoAndAnEmptyDrawingQuitsAtOnce) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(100, 50, 30, 0);
    h.ExpectBox("QUIT ?", "One structure exists,\nOh Great Korvster.\nQuit anyway ?", IDNO);
    QuitCommand();
    // With the last structure released the count is zero, so the second call quits with no box
    // expected.
    ReleaseStruc(s);
    QuitCommand();
    h.Pump();
    EXPECT_TRUE(h.Quit());
}

TEST(Report, ShiftF1ReportsForTheSuperUserOnly) {
    // The key has to be in the profile before the boot, since SuperUser is read at start-up.
    harness::Harness h(Booting("SuperUser=1\n"));
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    h.KeyDown(VK_SHIFT);
    h.Key(VK_F1);   // the report, not Start Fresh
    h.KeyUp(VK_SHIFT);
    EXPECT_NE(ReadFile(h.Path("db")).find("Struc#0"), std::string::npos);
}
