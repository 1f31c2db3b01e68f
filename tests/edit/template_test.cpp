// Template mode as the user meets it: two clicks, the blinking preview
// under the orientation dialog, OK, Flip and Cancel.
#include "edit_fixture.h"

#include "base/ids.h"

using namespace edittest;
using namespace win;

namespace {

void ClickAt(harness::Harness& h, int x, int y, WPARAM keys = 0) {
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    POINT p = h.LogicalToClient(dc, x, y);
    ReleaseDC(hWndMain, dc);
    h.Click(hWndMain, p.x, p.y, keys);
}

// Template mode with template id chosen.
void Templates(harness::Harness& h, int id) {
    h.Command(hWndMain, ModeTemplates);
    h.Command(hWndMain, UINT(id));
    ASSERT_EQ(OpMode, ModeTemplates);
    ASSERT_EQ(TemplateSel, id);
}

int BondsBelow(const Struc* s, float y) {
    int n = 0;
    for (Bond* b : Bonds(s)) n += AtomScreenY(s, b->a0) > y + 1 || AtomScreenY(s, b->a1) > y + 1;
    return n;
}

}  // namespace

TEST(TemplateMode, TwoClicksPlaceTheRingAfterTheUserSawItBlink) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Templates(h, Tpl6Ring);
    ClickAt(h, 200, 200);
    ASSERT_NE(Dob, nullptr);
    ASSERT_NE(LPt, nullptr);
    EXPECT_EQ(Dob->blist, nullptr);
    // The preview first shows half a second after the dialog opens.
    QImage before, shown;
    h.ExpectDialog(200)
        .Do([&](HWND) { before = h.Image(hWndMain); })
        .Wait(500)
        .Do([&](HWND) {
            shown = h.Image(hWndMain);
            EXPECT_NE(shown, before);
        })
        .Wait(500)
        .Do([&](HWND) { EXPECT_EQ(h.Image(hWndMain), before); })
        .Wait(500)
        .Do([&](HWND) { EXPECT_EQ(h.Image(hWndMain), shown); })
        .Press(IDOK);
    ClickAt(h, 216, 200);
    ASSERT_EQ(ListLength(Dob->blist), 6);
    EXPECT_EQ(BondsBelow(Dob, 200), 5);   // clockwise from left to right: below
    EXPECT_EQ(LPt, nullptr);
    EXPECT_EQ(ListLength(Dob->alist), 6);
}

TEST(TemplateMode, FlipPutsTheRingOnTheOtherSideAndCancelMakesNothing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Templates(h, Tpl5Ring);
    ClickAt(h, 200, 200);
    h.ExpectDialog(200).Press(3);
    h.ExpectDialog(200).Press(IDOK);
    ClickAt(h, 216, 200);
    ASSERT_EQ(ListLength(Dob->blist), 5);
    EXPECT_EQ(BondsBelow(Dob, 200), 0);
    // Cancel: nothing more, and the pen is lifted.
    ClickAt(h, 300, 300);
    h.ExpectDialog(200).Press(IDCANCEL);
    ClickAt(h, 316, 300);
    EXPECT_EQ(ListLength(Dob->blist), 5);
    EXPECT_EQ(LPt, nullptr);
    EXPECT_EQ(OpMode1, SubIdle);
}

// A click that came in before the orientation question opened (a busy
// program takes the window system's input in one go) is not taken while
// the question is open, as one made then is not: it placed a template of
// its own inside the first and lifted the pen the first then drew from.
TEST(TemplateMode, AClickQueuedBehindTheQuestionIsNotTakenWhileItIsOpen) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Templates(h, Tpl6Ring);
    ClickAt(h, 200, 200);
    ASSERT_NE(LPt, nullptr);
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    POINT first = h.LogicalToClient(dc, 216, 200), second = h.LogicalToClient(dc, 300, 300);
    ReleaseDC(hWndMain, dc);
    for (POINT p : {first, second}) {
        for (int hop = 4; hop >= 0; --hop) PostMouse(hWndMain, WM_MOUSEMOVE, p.x - hop, p.y, 0);
        PostMouse(hWndMain, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        PostMouse(hWndMain, WM_LBUTTONUP, p.x, p.y, 0);
    }
    h.ExpectDialog(200).Wait(10).Press(IDOK);
    h.Pump();
    EXPECT_EQ(LPt, nullptr);
    EXPECT_EQ(ListLength(Dob->blist), 6);   // the ring on the pen's bond to 216 200, alone
    EXPECT_EQ(ListLength(Dob->alist), 6);
    EXPECT_TRUE(StoreSound());
}

TEST(TemplateMode, ARingOnAnExistingBondSharesIt) {
    harness::Harness h(Booting("PowerUser=1\n"));
    ASSERT_TRUE(h.Booted());
    Templates(h, Tpl6Ring);
    ClickAt(h, 200, 200);
    ClickAt(h, 216, 200);   // no dialog for a power user
    ASSERT_EQ(ListLength(Dob->blist), 6);
    // The same edge the other way round: the second ring goes above.
    ClickAt(h, 216, 200);
    ClickAt(h, 200, 200);
    EXPECT_EQ(ListLength(Dob->blist), 11);
    EXPECT_EQ(ListLength(Dob->alist), 10);
    EXPECT_TRUE(StoreSound());
}

TEST(TemplateMode, ThePenAtomAgainBeepsAndNoTemplateIsSaid) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, ModeTemplates);
    ClickAt(h, 200, 200);
    size_t beeps = h.Beeps().size();
    ClickAt(h, 201, 201);   // the pen atom, picked again
    EXPECT_EQ(h.Beeps().size(), beeps + 1);
    h.ExpectBox("???", "No Template selected.");
    ClickAt(h, 216, 200);
    EXPECT_EQ(Dob->blist, nullptr);
}

TEST(TemplateMode, ATemplateMakesSingleCurrentAgainWithoutANag) {
    harness::Harness h(Booting("PowerUser=0\n"));
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, ModeDraw);
    h.Command(hWndMain, BondWedge);   // in draw mode: no nag
    ASSERT_EQ(BType, BondWedge);
    Templates(h, Tpl3Ring);
    ClickAt(h, 200, 200);
    h.ExpectDialog(200).Press(IDOK);
    ClickAt(h, 216, 200);
    EXPECT_EQ(ListLength(Dob->blist), 3);
    EXPECT_EQ(BType, BondSingle);
    EXPECT_TRUE(shelltest::Checked(BondSingle));
    EXPECT_FALSE(shelltest::Checked(BondWedge));
}
