// Scrolling moves the drawing; the two views; Home all and Center all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

// Drives the main window with scroll, command and key messages and reads back structure positions,
// thumbs and menu states. Scroll packs its arguments as Windows does, code in the low word and
// thumb position in the high word. Line and page codes are only counted until SB_ENDSCROLL
// arrives, so the caller has to send that before it looks for a move.
static void Scroll(UINT msg, WORD code, int pos = 0) {
    SendMessage(hWndMain, msg, MAKEWPARAM(code, pos), 0);
}

TEST(Views, ScrollStepsMoveTheDrawingOnceWhenScrollingEnds) {
    // A line is 10 units and a vertical page 50. Horizontal pages are added up before rounding:
    // one gives 67 but two give 133, not 134.
    struct {
        UINT msg;
        WORD code;
        int steps;
        int dx, dy;
    } rows[] = {
        {WM_HSCROLL, SB_LINEDOWN, 3, 30, 0},   {WM_HSCROLL, SB_LINEUP, 2, -20, 0},
        {WM_HSCROLL, SB_PAGEDOWN, 2, 133, 0},  {WM_HSCROLL, SB_PAGEUP, 1, -67, 0},
        {WM_VSCROLL, SB_LINEDOWN, 1, 0, 10},   {WM_VSCROLL, SB_PAGEDOWN, 3, 0, 150},
        {WM_VSCROLL, SB_PAGEUP, 1, 0, -50},
    };
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(400, 300, 50, 0);
    for (auto& row : rows) {
        // All rows move the same structure, so each one measures from where the row before left
        // it.
        int x0 = s->x0, y0 = s->y0;
        for (int i = 0; i < row.steps; ++i) Scroll(row.msg, row.code);
        EXPECT_EQ(s->x0, x0);
        Scroll(row.msg, SB_ENDSCROLL);
        EXPECT_EQ(s->x0 - x0, row.dx) << row.code << " x" << row.steps;
        EXPECT_EQ(s->y0 - y0, row.dy) << row.code << " x" << row.steps;
        EXPECT_EQ(s->x1 - s->x0, 50);
        EXPECT_EQ(DrawExtent.xmin, s->x0);
        Scroll(row.msg, SB_ENDSCROLL);   // nothing counted: nothing moves
        EXPECT_EQ(s->x0 - x0, row.dx);
    }
}

TEST(Views, TheThumbMovesTwiceItsShareOfTheExtent) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(100, 50, 200, 0);
    ASSERT_EQ(DrawExtent.xmax - DrawExtent.xmin, 200);
    // Half of the 200 wide extent is 100, and twice that takes x0 from 100 to 300.
    Scroll(WM_HSCROLL, SB_THUMBPOSITION, 50);
    EXPECT_EQ(s->x0, 300);
    EXPECT_EQ(GetScrollPos(hWndMain, SB_HORZ), 50);
    // Only the change from the last position counts: 50 to 100 moves another 200, to 500.
    Scroll(WM_HSCROLL, SB_THUMBPOSITION, 150);   // limited to 100
    EXPECT_EQ(s->x0, 500);
    EXPECT_EQ(GetScrollPos(hWndMain, SB_HORZ), 100);
    Scroll(WM_VSCROLL, SB_THUMBPOSITION, 10);    // box height 20: 10% of it, twice
    EXPECT_EQ(s->y0, 54);
}

TEST(Views, FullPageGraysHardCopyAndNormalGivesItBack) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Hard copy must start enabled, or the graying below would prove nothing.
    ASSERT_FALSE(Grayed(CmdHardCopy));
    h.Command(hWndMain, CmdFullPageView);
    EXPECT_EQ(ViewMode, 1);
    EXPECT_TRUE(Grayed(CmdHardCopy));
    EXPECT_TRUE(Checked(CmdFullPageView));
    EXPECT_FALSE(Checked(CmdNormalView));
    h.Command(hWndMain, CmdNormalView);
    EXPECT_EQ(ViewMode, 0);
    EXPECT_FALSE(Grayed(CmdHardCopy));
    EXPECT_TRUE(Checked(CmdNormalView));
}

TEST(Views, HomeAllBringsTheTopLeftCornerToFiveFive) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // The common corner mixes both structures, x 120 from b and y 200 from a. Everything shifts by
    // -115 and -195, so a ends at x 300 - 115 = 185.
    Struc* a = MakeBondStruc(300, 200, 40, 0);
    Struc* b = MakeBondStruc(120, 400, 40, 0);
    SetScrollPos(hWndMain, SB_HORZ, 40, TRUE);
    h.Command(hWndMain, CmdHomeAll);
    EXPECT_EQ(b->x0, 5);
    EXPECT_EQ(a->y0, 5);
    EXPECT_EQ(a->x0, 185);
    EXPECT_EQ(GetScrollPos(hWndMain, SB_HORZ), 0);
}

TEST(Views, HomeAllOnAnEmptyDrawingOnlyResetsTheThumbs) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    SetScrollPos(hWndMain, SB_VERT, 30, TRUE);
    h.Command(hWndMain, CmdHomeAll);
    EXPECT_EQ(GetScrollPos(hWndMain, SB_VERT), 0);
    EXPECT_EQ(CountStrucs(), 0);
    EXPECT_EQ(DrawExtent.xmin, 9999);
}

TEST(Views, CenterAllCentresTheDrawingOnThePage) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(30, 40, 100, 60);
    h.Command(hWndMain, CmdCenterAll);
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    // The sum of two opposite edges is twice the centre, so it is compared with the full page
    // size; the 1 allows for rounding.
    EXPECT_LE(std::abs((x0 + x1) - nint(PrXpts * double(X2Y))), 1);
    EXPECT_LE(std::abs((y0 + y1) - PrYpts), 1);
}

TEST(Views, ArrowKeysInArrangeModeMoveEverything) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(400, 400, 40, 0);
    // An arrow key moves by 150: x from 400 to 550, then y from 400 to 250.
    h.Key(VK_RIGHT);
    EXPECT_EQ(s->x0, 550);
    h.Key(VK_UP);
    EXPECT_EQ(s->y0, 250);
    h.Key(VK_END);   // the bottom of the drawing comes to y = 100
    EXPECT_EQ(s->y1, 100);
}
