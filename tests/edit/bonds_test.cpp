// Bond making: single bonds at the end of the list, the take-back ring,
// fill bonds and boxes with their style dialogs.
#include "edit_fixture.h"

#include "base/ids.h"

using namespace edittest;
using namespace win;

TEST(MakeBond, SingleBondsGoToTheEndOfTheListInTheCurrentStyle) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    Atom* c = FindOrAddAtom(b.s, 300, 340, 0);
    WindowDC dc;
    Bond* first = MakeBond(b.s, b.a1, b.a2, BondSingle, dc);
    // The style globals change between the two calls, so the second bond shows that they are read
    // when a bond is made.
    BThick = Thick3;
    HideFlg = 1;
    Bond* second = MakeBond(b.s, b.a2, c, BondSingle, dc);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(b.s->blist, first);
    EXPECT_EQ(first->blink, second);
    EXPECT_EQ(second->a0, b.a2);
    EXPECT_EQ(second->a1, c);
    EXPECT_EQ(second->Thick, Thick3);
    EXPECT_EQ(second->hide, 1);
    EXPECT_EQ(second->type, BondSingle);
    // A single bond belongs to no group, so it has no base atoms.
    EXPECT_EQ(second->ep0, nullptr);
    EXPECT_EQ(LastBond, second);
}

// The ring fills to BondRingSize, and the next bond goes to slot 0 with the count back at 1
// instead of being refused. The test makes BondRingSize + 3 bonds in all, so a larger ring also
// needs a store that can supply them. Repeating the same two atoms is fine: each call still makes
// a new bond.
TEST(MakeBond, TheFortyFirstBondStartsTheTakeBackRingAgain) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    WindowDC dc;
    std::vector<Bond*> made;
    for (int i = 0; i < BondRingSize; ++i) made.push_back(MakeBond(b.s, b.a1, b.a2, BondSingle, dc));
    EXPECT_EQ(nBondRing, BondRingSize);
    EXPECT_EQ(BondRingTab[BondRingSize - 1], made.back());
    Bond* last = MakeBond(b.s, b.a1, b.a2, BondSingle, dc);
    EXPECT_EQ(nBondRing, 1);
    EXPECT_EQ(BondRingTab[0], last);
    EXPECT_EQ(LastBond, last);
    // Cleared (a drawing mode entered), the next bond starts it too.
    MakeBond(b.s, b.a1, b.a2, BondSingle, dc);
    // The count must be past 1 here, or the 1 after ClearLastBond would prove nothing.
    EXPECT_EQ(nBondRing, 2);
    ClearLastBond();
    Bond* fresh = MakeBond(b.s, b.a1, b.a2, BondSingle, dc);
    EXPECT_EQ(nBondRing, 1);
    EXPECT_EQ(BondRingTab[0], fresh);
}

TEST(MakeBond, AFillBondTakesTheStyleChosenAndSingleComesBack) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    // Set to the fill type first, so that the return to BondSingle below is a visible change.
    BType = BondOrbital;
    h.ExpectDialog(280).Press(3);
    Bond* bond;
    {
        WindowDC dc;
        bond = MakeBond(b.s, b.a1, b.a2, BondOrbital, dc);
    }
    h.Pump();
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(bond->type, BondOrbital);
    // The hide field holds the fill style for this type, here the number of the button pressed.
    EXPECT_EQ(bond->hide, 3);
    EXPECT_EQ(bond->a0, b.a1);
    EXPECT_EQ(LastBond, bond);
    EXPECT_EQ(BType, BondSingle);
    EXPECT_TRUE(shelltest::Checked(BondSingle));
}

TEST(MakeBond, TheRectangleDialogGivesTheBoxStyle) {
    struct Case {
        const char* what;
        std::vector<int> checks, unchecks;
        int press;
        // For a box, hide adds up the choices: 1 for round, 2 for shadowed, 4 for opaque. The
        // presets give 1 + 2 + 4 = 7, and square without shadow leaves 4. Clear leaves only 1,
        // since it takes the shadow away although button 30 is never unchecked. Cancel still makes
        // a bond, but a plain single one with hide 0.
        int type, hide;
    };
    const Case cases[] = {
        {"presets", {}, {}, IDOK, BondShadedBox, 7},
        {"square, no shadow", {10}, {30}, IDOK, BondShadedBox, 4},
        {"clear drops the shadow", {20}, {}, IDOK, BondShadedBox, 1},
        {"cancel", {10, 20}, {}, IDCANCEL, BondSingle, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        Base b = TwoAtoms(300, 300, 40, 30);
        // The script is built up step by step and runs in that order, so the presets are looked at
        // before the case changes them.
        harness::DialogScript& d = h.ExpectDialog(330);
        // Every run starts from Round, Opaque, Shadowed.
        d.Do([](HWND dlg) {
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 11));
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 21));
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 30));
            EXPECT_FALSE(IsDlgButtonChecked(dlg, 10));
        });
        for (int id : c.checks) d.Check(id);
        for (int id : c.unchecks) d.Uncheck(id);
        d.Press(c.press);
        Bond* bond;
        {
            WindowDC dc;
            bond = MakeBond(b.s, b.a1, b.a2, BondShadedBox, dc);
        }
        h.Pump();
        ASSERT_NE(bond, nullptr);
        EXPECT_EQ(bond->type, c.type);
        EXPECT_EQ(bond->hide, c.hide);
        EXPECT_EQ(ListLength(b.s->blist), 1);
    }
}

// No dialog is scripted, unlike for the shaded box: the bond is made at once with its own type.
TEST(MakeBond, BracketsAskNothing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 30);
    WindowDC dc;
    Bond* bond = MakeBond(b.s, b.a1, b.a2, BondBrackets, dc);
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(bond->type, BondBrackets);
    EXPECT_EQ(BType, BondSingle);
}

TEST(MakeBond, AFillBondOrABoxWithNoBondLeftGivesNone) {
    // No style dialog is scripted for the fill bond or the box, so the lack of a bond has to show
    // before any style is asked for.
    for (int type : {int(BondOrbital), int(BondShadedBox), int(BondSingle)}) {
        SCOPED_TRACE(type);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        Base b = TwoAtoms(300, 300, 40, 30);
        // The two atoms are made first, as nothing can be taken from the store afterwards.
        UseUpStore(0, 0);
        h.ExpectBox("Garbage Collection", "0 Atoms, 0 Bonds Available.");
        h.ExpectBox("GetBondList()", "Out of bonds");
        h.ExpectBox("MakeBond", "Out of bonds");
        {
            WindowDC dc;
            EXPECT_EQ(MakeBond(b.s, b.a1, b.a2, type, dc), nullptr);
        }
        h.Pump();
        EXPECT_EQ(b.s->blist, nullptr);
        EXPECT_TRUE(StoreSound(true));
    }
}

// A button's number is the style it gives. Escape and Enter also count as choices, so
// ChoosePolyStyle returns true for them too.
TEST(FillStyle, DialogButtonsAndKeysGiveTheFillStyle) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    struct Row {
        const char* id;
        std::function<void(harness::DialogScript&)> act;
        int style;
    } rows[] = {
        {"Gray", [](harness::DialogScript& d) { d.Press(3); }, 3},
        {"Clear", [](harness::DialogScript& d) { d.Press(0); }, 0},
        {"Escape is Black", [](harness::DialogScript& d) { d.Escape(); }, 2},
        {"Enter is White", [](harness::DialogScript& d) { d.Enter(); }, 1},
    };
    Base base = TwoAtoms(300, 300, 100, 0);
    // One bond serves all rows. Each row expects another style than the row before (3, 0, 2, 1),
    // so a value left standing would be noticed.
    Bond* b = NewBond(base.s, base.a1, base.a2, BondSynthon1);
    for (const Row& r : rows) {
        // The answer is queued before the call, which does not return until its dialog is closed.
        r.act(h.ExpectDialog(280));
        EXPECT_TRUE(ChoosePolyStyle(b)) << r.id;
        EXPECT_EQ(GetStyle(b, StyleHide), r.style) << r.id;
    }
}
