// Arrange Objects as the window shows it, in the booted editor on the
// headless front end: the XOR highlight and its zoom handle, a chop that
// needs no repaint (and one that does), and copies of groups whose base
// atoms lie inside or outside the box.
#include "edit_fixture.h"

#include "base/ids.h"
#include "shapes/shapes.h"

using namespace win;

namespace {

using harness::Button;

class ArrangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<harness::Harness>(edittest::Booting());
        ASSERT_TRUE(h->Booted());
        ASSERT_EQ(OpMode, ModeArrange);
    }
    void TearDown() override { h.reset(); }

    std::unique_ptr<harness::Harness> h;

    POINT Client(int x, int y) { return h->LogicalToClient(edittest::WindowDC(), x, y); }
    void Click(int x, int y, Button b = Button::Left) {
        POINT p = Client(x, y);
        h->Click(hWndMain, p.x, p.y, 0, b);
    }
    void Drag(int x0, int y0, int x1, int y1) { h->Drag(hWndMain, Client(x0, y0), Client(x1, y1)); }
    COLORREF At(int x, int y) {
        POINT p = Client(x, y);
        return h->Pixel(hWndMain, p.x, p.y);
    }
    // A mark of our own on the window: only a repaint takes it away.
    void Mark(int x, int y) {
        edittest::WindowDC dc;
        SetPixel(dc, x, y, RGB(0, 0, 255));
    }

};

// A square ring of side 20 at (x, y), and a loose bond 60 to the right of
// its first atom, in one structure.
Struc* RingAndBond(int x, int y) {
    Struc* s = GetStruc(6, 5);
    static const float at[6][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {60, 0}, {60, 20}};
    Atom* a[6];
    int i = 0;
    for (Atom* p = s->alist; p; p = p->alink, ++i) {
        a[i] = p;
        p->X = at[i][0];
        p->Y = at[i][1];
    }
    static const int ends[5][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}};
    i = 0;
    for (Bond* b = s->blist; b; b = b->blink, ++i) {
        b->a0 = a[ends[i][0]];
        b->a1 = a[ends[i][1]];
        SetStyle(b, StyleHide, 0);
        SetStyle(b, StyleThick, Thick1);
        SetStyle(b, StyleType, BondSingle);
    }
    Normalize(s, x, y);
    CalcExtent();
    InvalidateRect(hWndMain, nullptr, TRUE);
    return s;
}

// A drop repaints where the structure was and where it is, not the whole
// window, and leaves what a full repaint shows: its caption reaching far
// beyond its box, its fill bond and circle, the neighbour it overlapped, its
// frame and handle, and the other selection's.
TEST_F(ArrangeTest, ADropRepaintsWhereTheStructureWasAndIsAsAFullRepaintWould) {
    ASSERT_EQ(ReadPoly(), NumPolys);
    Struc* moved = RingAndBond(200, 200);
    Atom* a = moved->alist;
    a->PtType = PtCaption;
    SetPayload(a, "CH3 and a caption far beyond the box");
    Atom* c = a->alink->alink;
    c->PtType = PtCircle;
    SetShapeSize(c, 12);
    SetStyle(moved->blist->blink->blink->blink->blink, StyleType, BondOrbital);
    Struc* neighbour = RingAndBond(250, 212);
    RingAndBond(500, 400);
    CalcExtent();
    InvalidateRect(hWndMain, nullptr, TRUE);
    h->Pump();
    Click(295, 222);
    ASSERT_EQ(SSt, neighbour);
    Click(240, 210);
    ASSERT_EQ(SSt, moved);
    Mark(700, 600);
    Drag(240, 210, 277, 233);
    ASSERT_GT(moved->x0, 220) << "the structure did not move";
    EXPECT_EQ(At(700, 600), RGB(0, 0, 255)) << "the drop repainted the whole window";
    QImage dropped = h->Image(hWndMain);
    POINT far = Client(700, 600);
    dropped.setPixelColor(far.x, far.y, Qt::white);
    InvalidateRect(hWndMain, nullptr, TRUE);
    h->Pump();
    EXPECT_TRUE(dropped == h->Image(hWndMain)) << "the window after the drop differs from a full repaint";
}

TEST_F(ArrangeTest, HighlightIsTheBoxOutlineAndTheZoomHandleAndGoesAgain) {
    Struc* s = RingAndBond(200, 200);   // box 200..260 by 200..220
    h->Pump();
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    ASSERT_EQ(At(210, 200), black);     // the ring's top bond: not a point of the frame
    ASSERT_EQ(At(240, 210), white);
    Click(240, 210);
    EXPECT_EQ(SSt, s);
    EXPECT_EQ(At(240, 219), black);     // bottom edge of the outline
    EXPECT_EQ(At(259, 210), black);     // right edge
    EXPECT_EQ(At(255, 215), black);     // inside the handle
    EXPECT_EQ(At(249, 215), white);     // left of the handle
    EXPECT_EQ(At(210, 200), white);     // the outline inverts the bond under it
    // a repaint draws the same marks
    InvalidateRect(hWndMain, nullptr, TRUE);
    h->Pump();
    EXPECT_EQ(At(255, 215), black);
    EXPECT_EQ(At(210, 200), white);
    // a right click drops it: the picture is as before
    Click(240, 210, Button::Right);
    EXPECT_EQ(SSt, nullptr);
    EXPECT_EQ(At(255, 215), white);
    EXPECT_EQ(At(240, 219), white);
    EXPECT_EQ(At(210, 200), black);
}

TEST_F(ArrangeTest, ChopOfARingWithNoBondLeavingTheBoxNeedsNoRepaint) {
    Struc* s = RingAndBond(200, 200);
    h->Pump();
    Mark(400, 400);
    h->ExpectDialog(160).Press(4);
    Drag(190, 190, 230, 230);
    EXPECT_EQ(At(400, 400), RGB(0, 0, 255)) << "the window was painted again";
    ASSERT_EQ(CountStrucs(), 2);
    EXPECT_EQ(ListLength(s->alist), 2);   // the loose bond stays
    EXPECT_EQ(ListLength(SSt->alist), 4); // the ring's copy, selected
    EXPECT_EQ(ListLength(SSt->blist), 4);
    EXPECT_EQ(SSt->x0, 200);
    EXPECT_EQ(SSt->y0, 200);
    EXPECT_EQ(OpMode, ModeArrange);
    EXPECT_TRUE(StoreSound());
}

TEST_F(ArrangeTest, ChopThroughABondRepaints) {
    Struc* s = RingAndBond(200, 200);
    h->Pump();
    Mark(400, 400);
    // the band takes the ring's left half: two bonds cross its edge
    h->ExpectDialog(160).Press(4);
    Drag(190, 190, 210, 230);
    EXPECT_NE(At(400, 400), RGB(0, 0, 255));
    EXPECT_EQ(ListLength(SSt->alist), 2);
    EXPECT_EQ(ListLength(SSt->blist), 1);
    EXPECT_EQ(ListLength(s->blist), 2);   // the ring's right side and the loose bond
    EXPECT_TRUE(StoreSound());
}

// A power user's Backspace wipes the erased structure's box (10 more on
// every side) instead of repainting the window; the other selection stays.
TEST_F(ArrangeTest, PowerUserBackspaceWipesOnlyTheBox) {
    Struc* a = RingAndBond(200, 200);
    Struc* b = RingAndBond(200, 300);
    h->Pump();
    Click(240, 210);
    Click(240, 310);
    ASSERT_EQ(SSt, b);
    ASSERT_EQ(SSt1, a);
    PowerUser = 1;
    Mark(400, 400);
    Mark(205, 293);   // inside the wiped margin above the box
    h->Key(VK_BACK, '\b');
    EXPECT_FALSE(b->busy);
    EXPECT_EQ(SSt, a);
    EXPECT_EQ(SSt1, nullptr);
    EXPECT_EQ(At(400, 400), RGB(0, 0, 255)) << "the window was painted again";
    EXPECT_EQ(At(205, 293), RGB(255, 255, 255));
    EXPECT_EQ(At(210, 300), RGB(255, 255, 255));   // the erased ring's top bond
    EXPECT_EQ(At(255, 215), RGB(0, 0, 0));         // the other one keeps its handle
    EXPECT_TRUE(StoreSound());
}

// The parts of a double bond carry its two base atoms: a copy keeps them
// when both are boxed, and makes plain bonds of the parts otherwise.
TEST_F(ArrangeTest, CopiedGroupsKeepTheirBaseAtomsOnlyWhenBoxed) {
    Struc* s = GetStruc(4, 2);
    Atom* a[4];
    int i = 0;
    for (Atom* p = s->alist; p; p = p->alink, ++i) {
        a[i] = p;
        p->X = float(i % 2) * 20;
        p->Y = float(i / 2) * 4;
    }
    Bond* b0 = s->blist;
    Bond* b1 = b0->blink;
    for (Bond* b : {b0, b1}) {
        SetStyle(b, StyleType, BondExoDouble);
        b->ep0 = a[0];
        b->ep1 = a[1];
    }
    b0->a0 = a[0], b0->a1 = a[1];
    b1->a0 = a[2], b1->a1 = a[3];
    Normalize(s, 100, 100);
    for (Atom* p = s->alist; p; p = p->alink) p->info = 1;
    Struc* whole = CopyBox(s);
    ASSERT_NE(whole, nullptr);
    for (Bond* b = whole->blist; b; b = b->blink) {
        EXPECT_EQ(b->ep0, whole->alist) << "base atoms are the copy's";
        EXPECT_EQ(b->ep1, whole->alist->alink);
    }
    // only the second line boxed: its base atoms stay behind
    for (Atom* p = s->alist; p; p = p->alink) p->info = p == a[2] || p == a[3];
    Struc* part = CopyBox(s);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(ListLength(part->blist), 1);
    EXPECT_EQ(part->blist->ep0, nullptr);
    EXPECT_EQ(part->blist->ep1, nullptr);
    EXPECT_EQ(GetStyle(part->blist, StyleType), BondExoDouble);
    EXPECT_TRUE(StoreSound());
    // nothing boxed
    for (Atom* p = s->alist; p; p = p->alink) p->info = 0;
    h->ExpectBox("CopyBox()", "Zero na");
    EXPECT_EQ(CopyBox(s), nullptr);
    EXPECT_TRUE(StoreSound());
}

}  // namespace
