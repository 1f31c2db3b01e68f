// The template preview: blinking every half second on timer 96 while it
// runs, drawn by inversion so that it leaves the window as it found it.
#include "edit_fixture.h"

#include "base/ids.h"

using namespace edittest;
using namespace win;

TEST(Preview, ATemplateBlinksEveryHalfSecondAndGoesAwayWhenStopped) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    h.Pump();
    QImage before = h.Image(hWndMain);
    {
        WindowDC dc;
        PreviewTemplate(b.s, b.a1, b.a2, Tpl6Ring, dc);
    }
    EXPECT_EQ(h.Image(hWndMain), before);   // shown at the first tick
    h.Advance(500);
    QImage shown = h.Image(hWndMain);
    EXPECT_NE(shown, before);
    h.Advance(500);
    EXPECT_EQ(h.Image(hWndMain), before);
    h.Advance(500);
    EXPECT_EQ(h.Image(hWndMain), shown);
    // Stopped while visible: removed at once, and the timer is gone.
    {
        WindowDC dc;
        PreviewTemplate(b.s, b.a1, b.a2, Tpl6Ring, dc);
    }
    EXPECT_EQ(h.Image(hWndMain), before);
    h.Advance(2000);
    EXPECT_EQ(h.Image(hWndMain), before);
    // Nothing is stored by a preview.
    EXPECT_EQ(ListLength(b.s->alist), 2);
    EXPECT_EQ(b.s->blist, nullptr);
}

TEST(Preview, TheRingIsDrawnOnTheClockwiseSideOfTheBaseBond) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    h.Pump();
    QImage before = h.Image(hWndMain);
    {
        WindowDC dc;
        PreviewTemplate(b.s, b.a1, b.a2, Tpl4Ring, dc);
    }
    h.Advance(500);
    // The square's far side runs 40 units below the base bond, none above.
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    POINT below = {320, 340}, above = {320, 260};
    LPtoDP(dc, &below, 1);
    LPtoDP(dc, &above, 1);
    ReleaseDC(hWndMain, dc);
    EXPECT_EQ(h.Pixel(hWndMain, below.x, below.y), RGB(0, 0, 0));
    EXPECT_EQ(h.Pixel(hWndMain, above.x, above.y), RGB(255, 255, 255));
    {
        WindowDC wdc;
        PreviewTemplate(b.s, b.a1, b.a2, Tpl4Ring, wdc);
    }
    EXPECT_EQ(h.Image(hWndMain), before);
}

TEST(Preview, AFillBondOutlineIsDrawnOnceAndRemovedByTheSecondCall) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 60, 0);
    h.Pump();
    QImage before = h.Image(hWndMain);
    WindowDC dc;
    PreviewTemplate(b.s, b.a1, b.a2, BondOrbital, dc);
    EXPECT_NE(h.Image(hWndMain), before);
    h.Advance(1000);   // no timer: it stays
    QImage shown = h.Image(hWndMain);
    EXPECT_NE(shown, before);
    PreviewTemplate(b.s, b.a1, b.a2, BondOrbital, dc);
    EXPECT_EQ(h.Image(hWndMain), before);
}
