// The atom editor: the shape parameters the mouse gives circles, arcs and
// ovals (the payload bytes), the editor without a pen atom, and the point
// copy and the Transform when the store has nothing left.
#include "edit_fixture.h"

#include "base/ids.h"

#include <cmath>
#include <cstring>

using namespace edittest;
using namespace win;

namespace {

using Busy = harness::Harness::BusyInput;

POINT Client(harness::Harness& h, int x, int y) {
    WindowDC dc;
    return h.LogicalToClient(dc, x, y);
}

// Packs one drawing-unit position into the input the harness replays. A release carries no button
// flag, while every other message carries MK_LBUTTON, even a move that comes before the press.
Busy At(harness::Harness& h, UINT msg, int x, int y) {
    POINT p = Client(h, x, y);
    return Busy{hWndMain, msg, int(p.x), int(p.y), msg == WM_LBUTTONUP ? 0 : WPARAM(MK_LBUTTON)};
}

// One point at (200, 200) of a new object in Draw and Letter, the pen on it.
Atom* PenPoint(harness::Harness& h) {
    // The mode command comes first because the click only makes a point in Draw and Letter. With
    // no object yet, that click raises the question box, so the answer must be queued before it.
    // IDOK makes the object and leaves the pen on its first point.
    EXPECT_TRUE(h.Command(hWndMain, ModeDraw));
    h.ExpectBox("No Object to Edit", "Make new Object?", IDOK);
    POINT p = Client(h, 200, 200);
    h.Click(hWndMain, p.x, p.y);
    EXPECT_TRUE(Dob && LPt);
    return LPt;
}

// Copies the bytes out because a float inside the payload need not be aligned for a direct read.
float Float(const BYTE* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

// Each case picks a shape in dialog 180 and replays mouse input around the point at (200, 200).
// The circle takes only the horizontal distance at the release: 188 against 200 gives 12, whatever
// the earlier move to 215 or the 60 units downwards. A release straight above therefore gives
// radius 0.
TEST(Shaping, TheMouseGivesTheShapeItsParameters) {
    constexpr float Pi = 3.14159265f;
    struct Case {
        const char* what;
        int button;                       // dialog 180
        // Message, x and y in drawing units, replayed in this order.
        std::vector<std::tuple<UINT, int, int>> mouse;
        int fillDialog, fillButton;       // 0: none
        int arcAnswer;                    // 0: no question
        BYTE type;
        // Expected floats from the start of the payload. The oval released at (170, 160) is 30
        // left and 40 up, so its length is 50 and its angle atan2(-40, -30). The dotted arc takes
        // radius 30 and start angle Pi/2 from the release at (200, 230), as y grows downwards. Its
        // end angle Pi comes from the last move, to (180, 200), and not from the closing press at
        // (230, 200), which would give 0.
        std::vector<float> floats;
        int last;                         // fill code or arc style
    } cases[] = {
        {"circle: the horizontal distance", 6,
         {{WM_MOUSEMOVE, 150, 150}, {WM_LBUTTONDOWN, 200, 200}, {WM_MOUSEMOVE, 215, 100}, {WM_LBUTTONUP, 188, 260}},
         250, 11, 0, PtCircle, {12}, 1},
        {"circle dragged straight up", 6, {{WM_LBUTTONDOWN, 200, 200}, {WM_LBUTTONUP, 200, 170}}, 250, 10, 0,
         PtCircle, {0}, 0},
        {"oval towards the release", 8, {{WM_LBUTTONDOWN, 200, 200}, {WM_MOUSEMOVE, 230, 200}, {WM_LBUTTONUP, 170, 160}},
         240, 12, 0, PtOval, {50, std::atan2(-40.0f, -30.0f)}, 2},
        {"arc, dotted", 7,
         {{WM_LBUTTONDOWN, 200, 200}, {WM_LBUTTONUP, 200, 230}, {WM_MOUSEMOVE, 180, 200}, {WM_LBUTTONDOWN, 230, 200}},
         0, 0, IDYES, PtArc, {30, Pi / 2, Pi}, 15},
        {"arc, solid", 7, {{WM_LBUTTONDOWN, 200, 200}, {WM_LBUTTONUP, 240, 200}, {WM_MOUSEMOVE, 200, 160},
                           {WM_MOUSEMOVE, 200, 240}, {WM_LBUTTONDOWN, 200, 240}},
         0, 0, IDNO, PtArc, {40, 0, Pi / 2}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        Atom* a = PenPoint(h);
        h.ExpectDialog(180).Check(c.button).Press(IDOK);
        std::vector<Busy> input;
        for (auto [msg, x, y] : c.mouse) input.push_back(At(h, msg, x, y));
        // The input has to be queued before the double click, because the shaping reads it while
        // that click is still being handled. The fill dialog and the arc question are scripted up
        // front for the same reason.
        h.FeedWhileBusy(input);
        if (c.fillDialog) h.ExpectDialog(c.fillDialog).Check(c.fillButton).Press(IDOK);
        if (c.arcAnswer) h.ExpectBox("Arc-Poop", "Dotted Arc ?", c.arcAnswer);
        POINT p = Client(h, 200, 200);
        h.DoubleClick(hWndMain, p.x, p.y);
        // Nothing left over shows that the shaping ran through the whole sequence and did not end
        // early.
        EXPECT_EQ(h.BusyLeft(), 0u);
        h.StopFeeding();
        ASSERT_EQ(a->PtType, c.type);
        BYTE pay[PayloadBufSize] = {};
        GetPayload(a, pay);
        for (size_t i = 0; i < c.floats.size(); ++i) EXPECT_NEAR(Float(pay + 4 * i), c.floats[i], 1e-5) << i;
        // The circle keeps its fill code in two bytes, low byte first, behind its single float.
        // The others keep one byte right after their floats: offset 8 for the oval, 12 for the
        // arc.
        int last = c.type == PtCircle ? pay[4] | pay[5] << 8 : pay[4 * c.floats.size()];
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(LPt, nullptr);          // the marker went with the shaping
        EXPECT_EQ(LButtonDown, 0);
    }
}

TEST(EditAtom, WithoutAPenAtomTheDialogEndsAtOnce) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    Dob = b.s;
    // An object is being edited but no atom is under the pen. No dialog is scripted, and the atom
    // must stay a plain point without a beep.
    LPt = nullptr;
    {
        WindowDC dc;
        EditAtom(dc);
    }
    h.Pump();
    EXPECT_EQ(b.a1->PtType, PtPoint);
    EXPECT_TRUE(h.Beeps().empty());
}

TEST(EditAtom, ACopyWithNoAtomLeftLiftsThePen) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Atom* a = PenPoint(h);
    // The store is emptied after PenPoint, which needs an atom itself. Bonds remain, so the copy
    // fails for want of an atom alone.
    UseUpStore(0, 5);
    h.ExpectDialog(180).Press(21);
    h.ExpectBox("Garbage Collection", "");
    h.ExpectBox("GetAtomList()", "Out of atoms!");
    POINT p = Client(h, 200, 200);
    h.DoubleClick(hWndMain, p.x, p.y);
    EXPECT_EQ(LPt, nullptr);
    // The original point survives as the object's only atom; just the pen is lost.
    EXPECT_EQ(Dob->alist, a);
    EXPECT_EQ(ListLength(Dob->alist), 1);
    EXPECT_TRUE(StoreSound());
}

// The wedge runs out of atoms half-way: the click is given back whole,
// the bond and its selection as they were.
TEST(BondEdit, ATransformThatRunsOutOfAtomsIsGivenBack) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    {
        WindowDC dc;
        MakeBond(b.s, b.a1, b.a2, BondSingle, dc);
    }
    // Comes after MakeBond, which still needs a bond from the store.
    UseUpStore(0, 0);
    PushSelection(b.s);
    ASSERT_TRUE(h.Command(hWndMain, ModeEditBonds));
    ASSERT_TRUE(h.Command(hWndMain, BondWedge));
    // The middle of the bond, which runs from x 300 to 340 at y 300.
    POINT p = Client(h, 320, 300);
    h.Click(hWndMain, p.x, p.y);
    ASSERT_EQ(nSelBd, 1);
    h.ExpectDialog(200).Press(IDOK);
    h.ExpectBox("Garbage Collection", "");
    h.ExpectBox("GetAtomList()", "Out of atoms!");
    h.ExpectBox("No Free Atoms", "Bail Out NOW!!!");
    // The plain click before only selected the bond; this one, with Shift, starts the Transform.
    h.Click(hWndMain, p.x, p.y, MK_SHIFT);
    EXPECT_EQ(ListLength(b.s->alist), 2);
    ASSERT_EQ(ListLength(b.s->blist), 1);
    EXPECT_EQ(b.s->blist->type, BondSingle);
    EXPECT_EQ(nSelBd, 1);
    EXPECT_TRUE(StoreSound());
}

TEST(EditAtom, AnInvisiblePointOpensWithNoKindAndOkChangesNothing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Atom* a = PenPoint(h);
    a->PtType = PtInvisible;
    h.ExpectDialog(180)
        .Do([](HWND dlg) {
            for (int id = 3; id <= 12; ++id)   // the kind buttons
                EXPECT_FALSE(IsDlgButtonChecked(dlg, id)) << id;
        })
        .Press(IDOK);
    // Counted here because the clicks in PenPoint may have beeped already.
    size_t beeps = h.Beeps().size();
    POINT p = Client(h, 200, 200);
    h.DoubleClick(hWndMain, p.x, p.y);
    EXPECT_EQ(a->PtType, PtInvisible);
    EXPECT_EQ(h.Beeps().size(), beeps + 1);   // the double click's first click, on the pen
    EXPECT_EQ(LPt, a);
}

// The pen atom takes over the mate's place in bond ends and in base atoms alike. The second bond
// does not end at m and knows it only through ep0, so changing the ends alone would leave that
// pointer on an atom that is gone.
TEST(FuseAtom, BondsAndGroupsOfTheMateMoveToThePen) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // A group of two lines with the base atoms m (the mate) and z; the pen
    // atom p lies 3 units from m.
    Struc* s = GetStruc(6, 2);
    s->x0 = s->y0 = 300;
    Atom* at[6];
    Atom* a = s->alist;
    // The pen at (3, 0) is 3 from m; the next nearest atom, (0, 4), is 5 away, so m is the one to
    // fuse with.
    const float xy[6][2] = {{0, 0}, {3, 0}, {40, 0}, {0, 4}, {40, 4}, {0, 40}};
    for (int i = 0; i < 6; ++i, a = a->alink) {
        at[i] = a;
        a->X = xy[i][0];
        a->Y = xy[i][1];
    }
    Atom *m = at[0], *p = at[1], *z = at[2];
    Bond* b = s->blist;
    b->a0 = m, b->a1 = z, b->ep0 = m, b->ep1 = z;
    b->blink->a0 = at[3], b->blink->a1 = at[4], b->blink->ep0 = m, b->blink->ep1 = z;
    Dob = s;
    // FuseAtom takes no arguments: it works on the object in Dob and the pen in LPt.
    LPt = p;
    FuseAtom();
    h.Pump();
    EXPECT_EQ(s->blist->a0, p);
    EXPECT_EQ(s->blist->ep0, p);
    EXPECT_EQ(s->blist->blink->ep0, p);
    EXPECT_EQ(ListLength(s->alist), 5);
    EXPECT_TRUE(StoreSound());
}

TEST(EditAtom, ALabelLongerThanTheBufferIsCut) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Atom* a = PenPoint(h);
    h.ExpectDialog(180).SetText(20, std::string(250, 'x')).Press(IDOK);
    POINT p = Client(h, 200, 200);
    h.DoubleClick(hWndMain, p.x, p.y);
    // Zeroed so that the text read back ends even if the payload brings no terminator.
    char text[PayloadBufSize] = {};
    GetPayload(a, text);
    // 250 characters go in and MaxLabel - 1 come back.
    EXPECT_EQ(std::string(text), std::string(MaxLabel - 1, 'x'));
    EXPECT_TRUE(StoreSound());
}
