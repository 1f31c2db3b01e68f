// Edit Bonds: the pick, the selection of bonds and groups, erasing, the
// dialogs 340 and 350, Transform and the break at a crossing, driven as the
// user does it in mode Edit Bonds where that is how it is reached.
#include "edit_fixture.h"

#include "base/ids.h"

#include <cmath>

using namespace edittest;
using namespace win;

namespace {

// A structure at (x0, y0) with atoms at the given offsets and bonds between
// them (indices), made as the store hands records out.
struct Drawing {
    Struc* s;
    std::vector<Atom*> atoms;
    std::vector<Bond*> bonds;
};
Drawing Make(int x0, int y0, std::vector<std::pair<float, float>> at, std::vector<std::pair<int, int>> join) {
    Drawing d;
    d.s = GetStruc(int(at.size()), int(join.size()));
    d.s->x0 = std::int16_t(x0);
    d.s->y0 = std::int16_t(y0);
    Atom* a = d.s->alist;
    for (auto [x, y] : at) {
        a->X = x;
        a->Y = y;
        d.atoms.push_back(a);
        a = a->alink;
    }
    Bond* b = d.s->blist;
    for (auto [i, j] : join) {
        b->a0 = d.atoms[size_t(i)];
        b->a1 = d.atoms[size_t(j)];
        SetStyle(b, StyleType, BondSingle);
        SetStyle(b, StyleThick, Thick1);
        d.bonds.push_back(b);
        b = b->blink;
    }
    Normalize(d.s, -1, -1);
    CalcExtent();
    return d;
}

// Into Edit Bonds with s as the object to edit, as after selecting it in
// Arrange mode.
void EnterBondEdit(harness::Harness& h, Struc* s) {
    PushSelection(s);
    ASSERT_TRUE(h.Command(hWndMain, ModeEditBonds));
    ASSERT_EQ(OpMode, ModeEditBonds);
    ASSERT_EQ(Dob, s);
}

POINT Client(harness::Harness& h, int x, int y) {
    WindowDC dc;
    return h.LogicalToClient(dc, x, y);
}
void Click(harness::Harness& h, int x, int y, WPARAM keys = 0) {
    POINT p = Client(h, x, y);
    h.Click(hWndMain, p.x, p.y, keys);
}
void DoubleClick(harness::Harness& h, int x, int y) {
    POINT p = Client(h, x, y);
    h.DoubleClick(hWndMain, p.x, p.y);
}

std::vector<Bond*> Selection() { return std::vector<Bond*>(SelBd, SelBd + nSelBd); }

}  // namespace

TEST(FindBond, PicksWithinFiveUnitsBetweenTheEndsAndTheEarlierOnATie) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Two parallel bonds 10 apart, from x 0 to 40 at y 0 and y 10.
    Drawing d = Make(200, 200, {{0, 0}, {40, 0}, {0, 10}, {40, 10}}, {{0, 1}, {2, 3}});
    Dob = d.s;
    struct Case {
        int x, y;
        int bond;                         // index, -1 none
    } cases[] = {
        {220, 199, 0},  {220, 204, 0},    // 4 units off the first
        {220, 195, -1},                   // exactly 5: not picked
        {220, 205, -1},                   // midway: both at 5, neither picked
        {220, 206, 1},  {241, 200, -1},   // beyond an end: the foot is outside
        {240, 200, 0},  {200, 210, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(FindBond(c.x, c.y), c.bond < 0 ? nullptr : d.bonds[size_t(c.bond)]);
    }
    // Two bonds on top of each other: the first in the list wins.
    Drawing twin = Make(400, 200, {{0, 0}, {40, 0}, {0, 0.5f}, {40, 0.5f}}, {{0, 1}, {2, 3}});
    Dob = twin.s;
    EXPECT_EQ(FindBond(420, 200), twin.bonds[0]);
    Dob = nullptr;
    EXPECT_EQ(FindBond(420, 200), nullptr);
}

TEST(BondEdit, AClickSelectsTheWholeGroupAndAMissEmptiesIt) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // An Exo Double drawn from atom 0 to atom 1: two lines of type 108
    // carrying the pair (0, 1), and a plain bond beside them.
    Drawing d = Make(300, 300, {{0, 0}, {40, 0}, {0, -4}, {40, -4}, {0, 4}, {40, 4}, {40, 40}},
                     {{2, 3}, {1, 6}, {4, 5}});
    for (int i : {0, 2}) {
        Bond* b = d.bonds[size_t(i)];
        b->type = BondExoDouble;
        b->ep0 = d.atoms[0];
        b->ep1 = d.atoms[1];
    }
    EnterBondEdit(h, d.s);
    Click(h, 320, 304);
    EXPECT_EQ(Selection(), (std::vector<Bond*>{d.bonds[2], d.bonds[0]}));   // the clicked one first
    EXPECT_EQ(OpMode1, SubIdle);
    // The marks are red lines over the bonds.
    EXPECT_EQ(h.Pixel(hWndMain, Client(h, 320, 296).x, Client(h, 320, 296).y), RGB(255, 0, 0));
    // A click on a selected bond only beeps.
    size_t beeps = h.Beeps().size();
    Click(h, 320, 296);
    EXPECT_EQ(h.Beeps().size(), beeps + 1);
    EXPECT_EQ(nSelBd, 2);
    // The plain bond alone.
    Click(h, 340, 320);
    EXPECT_EQ(Selection(), std::vector<Bond*>{d.bonds[1]});
    // Nothing there: a beep and no selection; the right button empties it too.
    Click(h, 330, 360);
    EXPECT_EQ(nSelBd, 0);
    EXPECT_EQ(h.Beeps().size(), beeps + 2);
    Click(h, 340, 320);
    POINT p = Client(h, 340, 320);
    h.Click(hWndMain, p.x, p.y, 0, harness::Button::Right);
    EXPECT_EQ(nSelBd, 0);
    // Backspace erases the whole group, the atoms stay.
    Click(h, 320, 304);
    h.Key(VK_BACK, '\b');
    EXPECT_EQ(Bonds(d.s), std::vector<Bond*>{d.bonds[1]});
    EXPECT_EQ(ListLength(d.s->alist), 7);
    EXPECT_EQ(nSelBd, 0);
    EXPECT_TRUE(StoreSound());
}

TEST(BondEdit, AClickWithoutAnObjectSaysSo) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ASSERT_TRUE(h.Command(hWndMain, ModeEditBonds));
    ASSERT_EQ(Dob, nullptr);
    h.ExpectBox("Say What?", "No object selected");
    Click(h, 300, 300);
    // The first click of a double click looks for a bond too.
    h.ExpectBox("Say What?", "No object selected");
    h.ExpectBox("Edit Bond", "No Bond Selected");
    DoubleClick(h, 300, 300);
}

TEST(BondEdit, AGroupOfMoreThanTwentyKeepsTheFirstTwenty) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // 22 short bonds of one group along a line.
    std::vector<std::pair<float, float>> at{{0, 0}, {44, 0}};
    std::vector<std::pair<int, int>> join;
    for (int i = 0; i < 22; ++i) {
        at.push_back({float(2 * i), 10});
        at.push_back({float(2 * i + 2), 10});
        join.push_back({2 + 2 * i, 3 + 2 * i});
    }
    Drawing d = Make(100, 300, at, join);
    for (Bond* b : d.bonds) {
        b->ep0 = d.atoms[0];
        b->ep1 = d.atoms[1];
        b->type = BondWiggly;
    }
    EnterBondEdit(h, d.s);
    h.ExpectBox("web", "nSelBd too big");
    h.ExpectBox("web", "nSelBd too big");
    Click(h, 101, 310);
    EXPECT_EQ(nSelBd, MaxSelBonds);
    EXPECT_EQ(SelBd[0], d.bonds[0]);
    EXPECT_EQ(SelBd[19], d.bonds[19]);
}

TEST(BondEdit, TheEraserErasesTheBondClickedOnlyAndStaysArmed) {
    harness::Harness h(Booting("PowerUser=1\n"));
    ASSERT_TRUE(h.Booted());
    Drawing d = Make(300, 300, {{0, 0}, {40, 0}, {0, 4}, {40, 4}, {0, 40}}, {{0, 1}, {2, 3}, {0, 4}});
    for (int i : {0, 1}) {
        d.bonds[size_t(i)]->ep0 = d.atoms[0];
        d.bonds[size_t(i)]->ep1 = d.atoms[1];
    }
    EnterBondEdit(h, d.s);
    ASSERT_TRUE(h.Command(hWndMain, CmdEraser));
    ASSERT_EQ(OpMode1, SubEraser);
    Click(h, 320, 300);
    EXPECT_EQ(Bonds(d.s), (std::vector<Bond*>{d.bonds[1], d.bonds[2]}));
    EXPECT_EQ(OpMode1, SubEraser);
    size_t beeps = h.Beeps().size();
    Click(h, 380, 380);
    EXPECT_EQ(h.Beeps().size(), beeps + 1);
    Click(h, 300, 320);
    EXPECT_EQ(Bonds(d.s), std::vector<Bond*>{d.bonds[1]});
    EXPECT_EQ(OpMode1, SubEraser);
    EXPECT_TRUE(StoreSound());
}

TEST(BondEdit, MoveToBackAndFrontChangeThePaintingOrder) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Drawing d = Make(300, 300, {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{0, 1}, {1, 2}, {2, 3}});
    EnterBondEdit(h, d.s);
    struct Case {
        int x, y;                         // the bond double-clicked
        int answer;
        std::vector<int> order;           // the bond list afterwards
    } cases[] = {
        {340, 320, 10, {1, 0, 2}},
        {340, 320, 10, {1, 0, 2}},        // already the head: nothing
        {340, 320, 11, {0, 2, 1}},
        {340, 320, 11, {0, 2, 1}},        // already the last: nothing
        {320, 340, 2, {0, 2, 1}},         // Cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        h.ExpectDialog(340).Press(c.answer);
        DoubleClick(h, c.x, c.y);
        std::vector<Bond*> order;
        for (int i : c.order) order.push_back(d.bonds[size_t(i)]);
        EXPECT_EQ(Bonds(d.s), order);
    }
    // Erase Bond from the dialog takes the whole group.
    for (Bond* b : {d.bonds[0], d.bonds[2]}) {
        b->ep0 = d.atoms[0];
        b->ep1 = d.atoms[3];
    }
    Click(h, 380, 380);
    h.ExpectDialog(340).Press(13);
    DoubleClick(h, 320, 300);
    EXPECT_EQ(Bonds(d.s), std::vector<Bond*>{d.bonds[1]});
    EXPECT_EQ(nSelBd, 0);
    EXPECT_TRUE(StoreSound());
}

TEST(BondEdit, ChangeStyleSetsThicknessAndHide) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Drawing d = Make(300, 300, {{0, 0}, {40, 0}, {0, 40}, {40, 80}}, {{0, 1}, {2, 3}});
    SetStyle(d.bonds[0], StyleThick, Thick2);
    d.bonds[1]->type = BondShadedBox;
    d.bonds[1]->hide = 3;                 // round, shadowed, clear
    EnterBondEdit(h, d.s);
    h.ExpectDialog(340).Press(12);
    h.ExpectDialog(350)
        .Do([](HWND dlg) {
            EXPECT_TRUE(IsDlgButtonChecked(dlg, Thick2));
            EXPECT_FALSE(IsDlgButtonChecked(dlg, 106));
        })
        .Check(ThickDotted)
        .Check(106)
        .Press(IDOK);
    DoubleClick(h, 320, 300);
    EXPECT_EQ(d.bonds[0]->Thick, ThickDotted);
    EXPECT_EQ(d.bonds[0]->hide, 1);
    EXPECT_EQ(nSelBd, 0);
    // Cancel keeps it.
    h.ExpectDialog(340).Press(12);
    h.ExpectDialog(350).Check(Thick4).Uncheck(106).Press(IDCANCEL);
    DoubleClick(h, 320, 300);
    EXPECT_EQ(d.bonds[0]->Thick, ThickDotted);
    EXPECT_EQ(d.bonds[0]->hide, 1);
    // A shaded box opens the Rectangle dialog on its own style.
    h.ExpectDialog(340).Press(12);
    h.ExpectDialog(330)
        .Do([](HWND dlg) {
            EXPECT_TRUE(IsDlgButtonChecked(dlg, RectRound));
            EXPECT_TRUE(IsDlgButtonChecked(dlg, RectClear));
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 30));
        })
        .Check(RectOpaque)
        .Check(RectSquare)
        .Press(IDOK);
    DoubleClick(h, 320, 360);
    EXPECT_EQ(d.bonds[1]->hide, 6);
}

TEST(BondEdit, TransformRebuildsTheGroupInTheCurrentType) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // A group (base atoms 0 and 1) of two lines.
    Drawing d = Make(300, 300, {{0, 0}, {40, 0}, {0, 4}, {40, 4}, {0, -4}, {40, -4}}, {{2, 3}, {4, 5}});
    for (Bond* b : d.bonds) {
        b->type = BondExoDouble;
        b->ep0 = d.atoms[0];
        b->ep1 = d.atoms[1];
    }
    EnterBondEdit(h, d.s);
    ASSERT_TRUE(h.Command(hWndMain, BondSingle));
    Click(h, 320, 304);
    // Shift-click on the selected bond: Transform.
    Click(h, 320, 304, MK_SHIFT);
    std::vector<Bond*> now = Bonds(d.s);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->a0, d.atoms[0]);
    EXPECT_EQ(now[0]->a1, d.atoms[1]);
    EXPECT_EQ(now[0]->type, BondSingle);
    EXPECT_EQ(nSelBd, 0);
    EXPECT_TRUE(StoreSound());
}

TEST(BondEdit, TransformToAWedgeAsksTheDirection) {
    struct Case {
        const char* what;
        std::vector<int> answers;         // dialog 200, in turn
        int bonds;                        // bonds afterwards
        bool flipped;
    } cases[] = {
        {"ok", {IDOK}, 3, false},
        {"flip, then ok", {OrientFlip, IDOK}, 3, true},
        {"cancel", {IDCANCEL}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        Drawing d = Make(300, 300, {{0, 0}, {40, 0}}, {{0, 1}});
        EnterBondEdit(h, d.s);
        ASSERT_TRUE(h.Command(hWndMain, BondWedge));
        Click(h, 320, 300);
        h.ExpectDialog(340).Press(14);
        for (int answer : c.answers) h.ExpectDialog(200).Press(answer);
        DoubleClick(h, 320, 300);
        std::vector<Bond*> now = Bonds(d.s);
        ASSERT_EQ(int(now.size()), c.bonds);
        if (c.bonds == 1) {
            EXPECT_EQ(now[0], d.bonds[0]);
            continue;
        }
        // The wedge's point is at its first base atom.
        EXPECT_EQ(now[0]->type, BondWedge);
        EXPECT_EQ(now[0]->ep0, c.flipped ? d.atoms[1] : d.atoms[0]);
        EXPECT_EQ(now[0]->ep1, c.flipped ? d.atoms[0] : d.atoms[1]);
        EXPECT_TRUE(StoreSound());
    }
}

TEST(BreakBond, HalvesStopFourUnitsShortOfTheCrossing) {
    struct Case {
        const char* what;
        float crossAt;                    // x of the crossing bond along B (0..40)
        float end0, end1;                 // x of the two new ends
    } cases[] = {
        {"10 from an end", 10, 6, 14},
        {"4 from an end", 4, 2, 8},
        {"in the middle", 20, 16, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        // B from (0, 20) to (40, 20); K crosses it at 45 degrees at x = crossAt.
        Drawing d = Make(300, 300, {{0, 20}, {40, 20}, {c.crossAt - 10, 10}, {c.crossAt + 10, 30}}, {{0, 1}, {2, 3}});
        Atom* oldHead = d.s->alist;
        EnterBondEdit(h, d.s);
        Click(h, 330, 320);
        ASSERT_EQ(Selection(), std::vector<Bond*>{d.bonds[0]});
        h.Type("|");
        h.Pump();
        std::vector<Bond*> now = Bonds(d.s);
        ASSERT_EQ(now.size(), 3u);
        EXPECT_EQ(now[2], d.bonds[1]);     // the crossing bond stays as it was
        // Two new Single bonds at the head, two new points at the head.
        Bond* fromA1 = now[0];
        Bond* fromA0 = now[1];
        EXPECT_EQ(fromA0->a0, d.atoms[0]);
        EXPECT_EQ(fromA1->a0, d.atoms[1]);
        for (Bond* b : {fromA0, fromA1}) {
            EXPECT_EQ(b->type, BondSingle);
            EXPECT_EQ(b->Thick, Thick1);
            EXPECT_EQ(b->ep0, nullptr);
        }
        EXPECT_EQ(d.s->alist, fromA1->a1);
        EXPECT_EQ(d.s->alist->alink, fromA0->a1);
        EXPECT_EQ(d.s->alist->alink->alink, oldHead);
        float x0 = d.atoms[0]->X;         // the drawing was normalised
        EXPECT_NEAR(fromA0->a1->X - x0, c.end0, 1e-4);
        EXPECT_NEAR(fromA1->a1->X - x0, c.end1, 1e-4);
        EXPECT_FLOAT_EQ(fromA0->a1->Y, d.atoms[0]->Y);
        EXPECT_EQ(nSelBd, 0);
        EXPECT_TRUE(StoreSound());
    }
}

TEST(BreakBond, TheNearestOfTheCrossingsIsCut) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Drawing d = Make(300, 300, {{0, 20}, {40, 20}, {10, 0}, {10, 40}, {30, 0}, {30, 40}}, {{0, 1}, {2, 3}, {4, 5}});
    EnterBondEdit(h, d.s);
    Click(h, 336, 320);
    h.ExpectDialog(340).Press(15);
    DoubleClick(h, 336, 320);             // nearer the crossing at x 30
    std::vector<Bond*> now = Bonds(d.s);
    ASSERT_EQ(now.size(), 4u);
    // Upright bonds get a steep finite slope: the crossing lies within a
    // hundredth of a unit.
    EXPECT_NEAR(now[1]->a1->X, 26, 0.01);
    EXPECT_NEAR(now[0]->a1->X, 34, 0.01);
}

TEST(BreakBond, WithoutACrossingNothingChanges) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // The second bond only touches B at a shared atom; the third is parallel.
    Drawing d = Make(300, 300, {{0, 20}, {40, 20}, {20, 0}, {0, 24}, {40, 24}}, {{0, 1}, {1, 2}, {3, 4}});
    EnterBondEdit(h, d.s);
    Click(h, 320, 320);
    h.ExpectBox("BreakBond", "No Crossing Bonds");
    h.Type("|");
    EXPECT_EQ(Bonds(d.s), d.bonds);
    EXPECT_EQ(ListLength(d.s->alist), 5);
    // Nothing selected: "|" does nothing.
    h.Type("|");
    EXPECT_TRUE(StoreSound());
}

TEST(BreakBond, NoAtomLeftStopsWithoutABondToAMissingPoint) {
    struct Case {
        int atomsLeft, bondsLeft;
        int halves;
        std::vector<std::pair<std::string, std::string>> boxes;
    } cases[] = {
        {0, 5, 0, {{"Garbage Collection", ""}, {"GetAtomList()", "Out of atoms!"}, {"", "Out of Atoms"}}},
        {1, 5, 1, {{"Garbage Collection", ""}, {"GetAtomList()", "Out of atoms!"}, {"", "Out of Atoms"}}},
        // The bond cut is garbage by then: the collection gives it back for
        // the first half.
        {5, 0, 1, {{"Garbage Collection", ""}, {"Garbage Collection", ""}, {"GetBondList()", "Out of bonds"},
                   {"", "Out of bonds"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.atomsLeft) + " atoms, " + std::to_string(c.bondsLeft) + " bonds");
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        Drawing d = Make(300, 300, {{0, 20}, {40, 20}, {10, 0}, {10, 40}}, {{0, 1}, {2, 3}});
        UseUpStore(c.atomsLeft, c.bondsLeft);
        Dob = d.s;
        for (auto& [caption, text] : c.boxes) h.ExpectBox(caption, text);
        BreakBond(d.s, d.bonds[0], 310, 320);
        h.Pump();
        std::vector<Bond*> now = Bonds(d.s);
        EXPECT_EQ(int(now.size()), 1 + c.halves);
        EXPECT_EQ(now.back(), d.bonds[1]);
        EXPECT_TRUE(StoreSound());
    }
}

TEST(UnBond, TakesBackNewestFirstThenSaysSo) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    Dob = b.s;
    Atom* c = FindOrAddAtom(b.s, 300, 340, MK_CONTROL);
    WindowDC dc;
    Bond* first = MakeBond(b.s, b.a1, b.a2, BondSingle, dc);
    MakeBond(b.s, b.a2, c, BondSingle, dc);
    UnBond(dc);
    EXPECT_EQ(Bonds(b.s), std::vector<Bond*>{first});
    UnBond(dc);
    EXPECT_EQ(b.s->blist, nullptr);
    h.ExpectBox("", "Nuttin' to unbond.");
    UnBond(dc);
    h.Pump();
    EXPECT_EQ(LastBond, nullptr);
    EXPECT_EQ(nBondRing, 0);
    EXPECT_EQ(ListLength(b.s->alist), 3);
    EXPECT_TRUE(StoreSound());
}

TEST(EraseBond, ABondNotInTheListIsReported) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Drawing d = Make(300, 300, {{0, 0}, {40, 0}, {0, 40}}, {{0, 1}, {0, 2}});
    Drawing other = Make(100, 100, {{0, 0}, {40, 0}}, {{0, 1}});
    h.ExpectBox("EraseBond()", "Bond not found");
    EraseBond(d.s, other.bonds[0], nullptr);
    h.Pump();
    EXPECT_EQ(Bonds(d.s), d.bonds);
    EXPECT_EQ(Bonds(other.s), other.bonds);
    EXPECT_TRUE(StoreSound());
}

// What Transform draws (its preview, the old bond wiped, the new one and
// the repaint of the structure) leaves the window as a repaint of the whole
// drawing would: a neighbouring arrow, of this structure or another, keeps
// all its pixels.
TEST(BondEdit, ATransformLeavesTheNeighboursAsARedrawShowsThem) {
    const int types[] = {BondRArrow4, BondRxnArrow, BondWedge};
    for (int type : types) {
        SCOPED_TRACE(type);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        // The bond to transform, a neighbour crossing it and an arrow of
        // its own just beside it.
        Drawing d = Make(300, 300, {{0, 0}, {40, 0}, {4, -12}, {12, 12}}, {{0, 1}, {2, 3}});
        SetStyle(d.bonds[0], StyleThick, Thick4);
        Drawing arrow = Make(300, 318, {{0, 0}, {50, 0}}, {{0, 1}});
        SetStyle(arrow.bonds[0], StyleType, BondRxnArrow);
        EnterBondEdit(h, d.s);
        ASSERT_TRUE(h.Command(hWndMain, type));
        Click(h, 330, 300);
        h.ExpectDialog(340).Press(14);
        h.ExpectDialog(200).Wait(1200).Press(IDOK);
        if (IsFillBond(type)) h.ExpectDialog(280).Press(IDOK);
        DoubleClick(h, 330, 300);
        h.Pump();
        QImage shown = h.Image(hWndMain);
        InvalidateRect(hWndMain, nullptr, TRUE);
        h.Pump();
        QImage redrawn = h.Image(hWndMain);
        int differ = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != redrawn.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}
