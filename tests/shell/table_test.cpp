// table_test.cpp — the command table and the mode records as the installed
// program has them: every menu item reaches a handler, rows replace rows,
// the focus comes back, and the records get the marks and the slide steps.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

// Boots the whole program in each test and works on its live command table and mode records, by
// looking entries up, sending commands and posting messages. The handlers registered here are
// plain functions that can hold no state of their own, so they report through file-level counters,
// which a test zeroes before it sends anything.
TEST(CommandTable, EveryMenuItemAndEveryModeIsServed) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    std::string menu = ReadFile(std::string(KORV_SOURCE_DIR) + "/resources/menus/MainMenu.menu");
    std::regex item(R"(ITEM (\d+) )");
    int items = 0;
    for (auto m = std::sregex_iterator(menu.begin(), menu.end(), item); m != std::sregex_iterator(); ++m, ++items)
        EXPECT_NE(FindCommand(std::stoi((*m)[1])), nullptr) << "menu item " << (*m)[1] << " has no row";
    // An empty or unmatched menu text would run the loop zero times and pass, so the count has to
    // be checked too.
    EXPECT_GT(items, 90) << "the menu was read";
    for (int id : {int(CmdSplotFill), int(CmdReport), int(CmdIconClickReport), int(CmdF6), int(CmdModePanel),
                   int(CmdBondPanel), int(CmdTemplatePanel)})
        EXPECT_NE(FindCommand(id), nullptr) << "command " << id << " has no row";
    for (int mode : {ModeArrange, ModeDraw, ModeEditBonds, ModeTemplates, ModeText, ModeSlideShow})
        EXPECT_NE(ModeFor(mode), nullptr) << "mode " << mode << " has no record";
    // The pointers are compared, so both modes must share one record, not two equal ones.
    EXPECT_EQ(ModeFor(ModeBox), ModeFor(ModeArrange)) << "Arrange serves its box operations";
    EXPECT_EQ(ModeFor(ModeNone), nullptr);
}

static int ran, ranId;
static void Count(HWND, int id, int, LPARAM) {
    ++ran;
    ranId = id;
}

TEST(CommandTable, ARowReplacesTheOneBeforeAndGivesTheFocusBack) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ran = 0;
    CommandRow row{CmdRedraw, Count, true};
    AddCommands(&row, 1);
    // The focus starts on another window and Count never touches it, so finding it on hWndMain
    // afterwards is the work of the command path.
    SetFocus(hWndModes);
    h.Command(hWndMain, CmdRedraw);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ranId, CmdRedraw);
    EXPECT_EQ(GetFocus(), hWndMain);
    EXPECT_EQ(RunCommand(hWndMain, 999, 0, 0), 0) << "no row: nothing happens";
    EXPECT_EQ(ran, 1);
}

static int marks, steps;
static void CountMarks(HDC) { ++marks; }
static void CountStep() { ++steps; }

TEST(ModeRecords, MarksComeOverEachRepaintAndStepsOnlyInTheirMode) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // The live record is copied and one field changed, which keeps the mode's other handlers when
    // it is registered again.
    ModeRecord arrange = *ModeFor(ModeArrange);
    arrange.marks = CountMarks;
    RegisterMode(ModeArrange, arrange);
    ModeRecord show = *ModeFor(ModeSlideShow);
    show.step = CountStep;
    RegisterMode(ModeSlideShow, show);
    marks = steps = 0;
    h.Command(hWndMain, CmdRedraw);
    EXPECT_EQ(marks, 1);
    PostMessage(hWndMain, WM_NEXTSLIDE, 0, 0);   // late, after the show
    h.Pump();
    EXPECT_EQ(steps, 0);
    // Setting the mode directly makes the next message count without running the command that
    // starts a show.
    OpMode = ModeSlideShow;
    PostMessage(hWndMain, WM_NEXTSLIDE, 0, 0);
    h.Pump();
    EXPECT_EQ(steps, 1);
    OpMode = ModeArrange;
}
