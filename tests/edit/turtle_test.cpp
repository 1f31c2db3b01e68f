// The turtle strings of the bond types and the templates: what each one
// builds on a base bond, snapping, shared bonds, the end of the pools and
// malformed strings.
#include "edit_fixture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "base/ids.h"

using namespace edittest;
using namespace win;

namespace {

bool Near(const Atom* a, float x, float y, float tol = 0.05f) {
    return std::fabs(a->X - x) <= tol && std::fabs(a->Y - y) <= tol;
}

bool Joins(const Bond* b, const Atom* p, const Atom* q) {
    return (b->a0 == p && b->a1 == q) || (b->a0 == q && b->a1 == p);
}

struct Row {
    int id;
    int newAtoms;   // points made besides the two base atoms
    int bonds;
};

// The counts say where the upper-case moves snapped: a closing move that
// missed its atom would make one point more.
const Row Table[] = {
    {BondExoDouble, 4, 2},  {BondTriple, 4, 3},      {BondShortWedge, 2, 3}, {BondWedge, 2, 3},
    {Bond3Hatched, 6, 3},   {Bond5Hatched, 10, 5},   {BondWiggly, 6, 7},     {BondQuad, 8, 4},
    {BondThickOld, 4, 4},   {BondEndoDouble, 2, 2},  {BondRxnArrow, 3, 5},   {BondResonance, 6, 9},
    {Tpl3Ring, 1, 3},       {Tpl4Ring, 2, 4},        {Tpl5Ring, 3, 5},       {TplFlat5Ring, 3, 5},
    {Tpl6Ring, 4, 6},       {Tpl7Ring, 5, 7},        {Tpl8Ring, 6, 8},       {Tpl9Ring, 7, 9},
    {TplPhenylCircle, 6, 7}, {TplPhenylBonds, 12, 10}, {TplC6H6Circle, 5, 6}, {TplC6H6Bonds, 11, 9},
    {TplThinPh, 4, 6},      {TplThinFatPh, 8, 11},   {TplC5H5Cp, 7, 7},      {TplC5H5FlatCp, 7, 7},
    {TplBoyChair1, 4, 6},   {TplBoyChair2, 4, 6},    {TplGirlChair1, 4, 6},  {TplGirlChair2, 4, 6},
    {TplBoatView1, 4, 6},   {TplBoatView2, 4, 6},    {TplTwistBoat, 6, 7},
};

}  // namespace

TEST(Turtle, EveryStringBuildsItsPointsBondsTypesAndBaseAtoms) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // The standard bond length, and a slanting longer one.
    for (auto [w, hgt] : {std::pair{16.0f, 0.0f}, std::pair{30.0f, -25.0f}}) {
        for (const Row& row : Table) {
            SCOPED_TRACE(testing::Message() << "id " << row.id << " base " << w << "," << hgt);
            ResetStore();
            Base b = TwoAtoms(300, 300, w, hgt);
            {
                WindowDC dc;
                if (IsMacroBond(row.id))
                    EXPECT_NE(DoMacro(b.s, b.a1, b.a2, row.id, dc), nullptr);
                else
                    DoTemplate(b.s, b.a1, b.a2, row.id, dc);
            }
            EXPECT_EQ(ListLength(b.s->alist) - 2, row.newAtoms);
            ASSERT_EQ(ListLength(b.s->blist), row.bonds);
            int type = IsMacroBond(row.id) ? row.id
                       : row.id == TplC6H6Circle || row.id == TplC6H6Bonds ? BondRing
                                                                          : BondSingle;
            Atom* ep = IsMacroBond(row.id) ? b.a1 : nullptr;
            for (Bond* bond : Bonds(b.s)) {
                EXPECT_EQ(bond->type, type);
                EXPECT_EQ(bond->ep0, ep);
                EXPECT_EQ(bond->ep1, IsMacroBond(row.id) ? b.a2 : nullptr);
                EXPECT_NE(bond->a0, bond->a1);
            }
            // The base line is drawn by the "L" strings only.
            bool based = false;
            for (Bond* bond : Bonds(b.s)) based |= Joins(bond, b.a1, b.a2);
            char text[200];
            LoadString(hInst, UINT(row.id), text, sizeof text);
            EXPECT_EQ(based, text[0] == 'L');
            EXPECT_EQ(PickLimit, 36.0f);
            EXPECT_EQ(BType, BondSingle);
        }
    }
    EXPECT_TRUE(StoreSound());
}

TEST(Turtle, DoubleBondsLieBesideTheAxis) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    WindowDC dc;
    // Exo: two lines a tenth of the length either side, no middle line.
    DoMacro(b.s, b.a1, b.a2, BondExoDouble, dc);
    std::vector<Bond*> bonds = Bonds(b.s);
    ASSERT_EQ(bonds.size(), 2u);
    EXPECT_TRUE(Near(bonds[0]->a0, 40, 4) && Near(bonds[0]->a1, 0, 4));
    EXPECT_TRUE(Near(bonds[1]->a0, 0, -4) && Near(bonds[1]->a1, 40, -4));
    // Endo: the base line and one line 0.2 of the length to its clockwise side.
    Base e = TwoAtoms(300, 400, 40, 0);
    DoMacro(e.s, e.a1, e.a2, BondEndoDouble, dc);
    bonds = Bonds(e.s);
    ASSERT_EQ(bonds.size(), 2u);
    EXPECT_TRUE(Joins(bonds[0], e.a1, e.a2));
    EXPECT_TRUE(Near(bonds[1]->a0, 40, 8) && Near(bonds[1]->a1, 0, 8));
}

TEST(Turtle, AWedgeIsAFilledTriangleWideAtTheSecondAtomAndLeavesSingleCurrent) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectBox("A KORV NAG !", "");   // choosing the type outside draw mode
    h.Command(hWndMain, BondWedge);
    ASSERT_EQ(BType, BondWedge);
    Base b = TwoAtoms(300, 300, 40, 0);
    {
        WindowDC dc;
        Bond* last = MakeBond(b.s, b.a1, b.a2, BType, dc);
        ASSERT_NE(last, nullptr);
    }
    h.Pump();
    std::vector<Bond*> bonds = Bonds(b.s);
    ASSERT_EQ(bonds.size(), 3u);
    Atom* w1 = bonds[0]->a1;
    Atom* w2 = bonds[1]->a1;
    EXPECT_EQ(bonds[0]->a0, b.a1);
    EXPECT_EQ(bonds[1]->a0, w1);
    EXPECT_EQ(bonds[2]->a0, w2);
    EXPECT_EQ(bonds[2]->a1, b.a1);
    EXPECT_TRUE(Near(w1, 39.8f, -3.98f) && Near(w2, 39.8f, 4.02f));
    EXPECT_EQ(bonds.back(), b.s->blist->blink->blink);
    // Solid near the wide end, white beyond it.
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    POINT inside = {335, 300}, outside = {345, 300};
    LPtoDP(dc, &inside, 1);
    LPtoDP(dc, &outside, 1);
    ReleaseDC(hWndMain, dc);
    EXPECT_EQ(h.Pixel(hWndMain, inside.x, inside.y), RGB(0, 0, 0));
    EXPECT_EQ(h.Pixel(hWndMain, outside.x, outside.y), RGB(255, 255, 255));
    // Back to Single, as Start Fresh does it: check mark moved, no nag.
    EXPECT_EQ(BType, BondSingle);
    EXPECT_TRUE(shelltest::Checked(BondSingle));
    EXPECT_FALSE(shelltest::Checked(BondWedge));
}

TEST(Turtle, RingsCloseOnTheFirstAtomAndShareBondsThatExist) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 16, 0);
    WindowDC dc;
    DoTemplate(b.s, b.a1, b.a2, Tpl6Ring, dc);
    std::vector<Bond*> ring = Bonds(b.s);
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_TRUE(Joins(ring[0], b.a1, b.a2));
    EXPECT_EQ(ring[5]->a1, b.a1);
    // Clockwise on the screen: the ring hangs below a bond drawn to the right.
    for (Bond* bond : ring) EXPECT_GE(bond->a1->Y, -0.01f);
    // The same ring again: every point snaps, every bond is shared.
    DoTemplate(b.s, b.a1, b.a2, Tpl6Ring, dc);
    EXPECT_EQ(ListLength(b.s->blist), 6);
    EXPECT_EQ(ListLength(b.s->alist), 6);
    // On the other side of the base bond: only that edge is shared.
    DoTemplate(b.s, b.a2, b.a1, Tpl6Ring, dc);
    EXPECT_EQ(ListLength(b.s->blist), 11);
    EXPECT_EQ(ListLength(b.s->alist), 10);
    EXPECT_TRUE(StoreSound());
}

TEST(Turtle, UpperCaseMovesSnapOnlyWithinTheRootOfAFifthOfTheLength) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // A 3-ring on a 40-unit bond aims its apex at (20, 34.64); PickLimit
    // is then 8, a radius of 2.83.
    for (auto [dx, snaps] : {std::pair{2.7f, true}, std::pair{2.9f, false}}) {
        SCOPED_TRACE(dx);
        ResetStore();
        Base b = TwoAtoms(300, 300, 40, 0);
        Atom* near = FindOrAddAtom(b.s, 300 + 20 + dx, 300 + 34.641f, MK_CONTROL);
        WindowDC dc;
        DoTemplate(b.s, b.a1, b.a2, Tpl3Ring, dc);
        EXPECT_EQ(ListLength(b.s->alist), snaps ? 3 : 4);
        EXPECT_EQ(Bonds(b.s)[1]->a1 == near, snaps);
    }
    // Lower-case moves never snap: the exo double's points are new even
    // where atoms lie already.
    ResetStore();
    Base b = TwoAtoms(300, 300, 40, 0);
    Atom* there = FindOrAddAtom(b.s, 340, 304, MK_CONTROL);
    WindowDC dc;
    DoMacro(b.s, b.a1, b.a2, BondExoDouble, dc);
    EXPECT_EQ(ListLength(b.s->alist), 7);
    for (Bond* bond : Bonds(b.s)) EXPECT_TRUE(bond->a0 != there && bond->a1 != there);
}

TEST(Turtle, TheScreenAspectIsTakenOutAndPutBack) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    X2Y = 1.25f;
    Base b = TwoAtoms(300, 300, 0, -20);   // straight up
    WindowDC dc;
    DoTemplate(b.s, b.a1, b.a2, Tpl6Ring, dc);
    std::vector<Bond*> ring = Bonds(b.s);
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_EQ(ring[5]->a1, b.a1);
    for (Bond* bond : ring) EXPECT_NEAR(BondLength(bond), 20.0, 0.01);
    // Clockwise from "up" is to the right, stretched by the aspect.
    EXPECT_NEAR(ring[1]->a1->X, 20 * 0.866 * 1.25, 0.02);
}

TEST(Turtle, CircleTemplatesMakeACentrePointAndNoBondToIt) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 40, 0);
    WindowDC dc;
    DoTemplate(b.s, b.a1, b.a2, TplC6H6Circle, dc);
    Atom* centre = b.s->alist;
    ASSERT_EQ(centre->PtType, PtCircle);
    EXPECT_TRUE(Near(centre, 20, 34.64f));
    CircleParams circle = GetCircle(centre);
    EXPECT_NEAR(circle.radius, 24.0, 0.001);
    EXPECT_EQ(circle.fill, 0);
    for (Bond* bond : Bonds(b.s)) EXPECT_TRUE(bond->a0 != centre && bond->a1 != centre);
    // Phenyl: the base bond, then the ring hanging from a2.
    Base p = TwoAtoms(300, 500, 40, 0);
    DoTemplate(p.s, p.a1, p.a2, TplPhenylCircle, dc);
    std::vector<Bond*> bonds = Bonds(p.s);
    EXPECT_TRUE(Joins(bonds[0], p.a1, p.a2));
    for (size_t i = 1; i < bonds.size(); ++i) EXPECT_NE(bonds[i]->a0, p.a1);
    EXPECT_TRUE(Near(p.s->alist, 80, 0));
    EXPECT_EQ(p.s->alist->PtType, PtCircle);
}

TEST(Turtle, RunningOutOfAtomsStopsTheRunAndLeavesTheListsSound) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 16, 0);
    UseUpStore(2, FreeBondCount());
    h.ExpectBox("Garbage Collection", "0 Atoms, 47 Bonds Available.");
    h.ExpectBox("GetAtomList()", "Out of atoms!");
    h.ExpectBox("No Free Atoms", "Bail Out NOW!!!");
    {
        WindowDC dc;
        DoTemplate(b.s, b.a1, b.a2, Tpl6Ring, dc);
    }
    h.Pump();
    EXPECT_EQ(ListLength(b.s->alist), 4);
    EXPECT_EQ(ListLength(b.s->blist), 3);
    EXPECT_EQ(PickLimit, 36.0f);
    EXPECT_TRUE(StoreSound(true));
}

TEST(Turtle, RunningOutOfBondsStopsTheRunWithTheInterpretersMessage) {
    struct Case {
        int id;
        const char* caption;
        int bondsMade;
    };
    for (Case c : {Case{BondWedge, "DoMacro", 2}, Case{Tpl6Ring, "DoTemplate", 2}}) {
        SCOPED_TRACE(c.caption);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        Base b = TwoAtoms(300, 300, 16, 0);
        UseUpStore(FreeAtomCount(), 2);
        h.ExpectBox("Garbage Collection", "");
        h.ExpectBox("GetBondList()", "Out of bonds");
        h.ExpectBox("MakeBond", "Out of bonds");
        h.ExpectBox(c.caption, "Out of bonds");
        {
            WindowDC dc;
            if (IsMacroBond(c.id))
                DoMacro(b.s, b.a1, b.a2, c.id, dc);
            else
                DoTemplate(b.s, b.a1, b.a2, c.id, dc);
        }
        h.Pump();
        EXPECT_EQ(ListLength(b.s->blist), c.bondsMade);
        EXPECT_EQ(PickLimit, 36.0f);
        EXPECT_TRUE(StoreSound(true));
    }
}

// A string whose terminator is the last byte before an unreadable page:
// reading one character too far ends the test.
class GuardedText {
public:
    explicit GuardedText(const char* text) {
        long page = sysconf(_SC_PAGESIZE);
        base_ = static_cast<char*>(mmap(nullptr, size_t(2 * page), PROT_READ | PROT_WRITE,
                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + page, size_t(page), PROT_NONE);
        size_t n = std::strlen(text) + 1;
        text_ = base_ + page - long(n);
        std::memcpy(text_, text, n);
        size_ = size_t(2 * page);
    }
    ~GuardedText() { munmap(base_, size_); }
    const char* get() const { return text_; }

private:
    char* base_;
    char* text_;
    size_t size_;
};

TEST(Turtle, MalformedStringsNeverReadPastTheirEnd) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    struct Case {
        const char* text;
        const char* caption;   // the box it brings, or null
        const char* box;
    };
    std::string longText = "L";
    for (int i = 0; i < 60; ++i) longText += "U0,0,";
    const Case cases[] = {
        {"", "DoMacro", "Empty Mac"},
        {"QD60,1,", "Bad Macro Phase 1", "D60,1,"},
        {"LD60", nullptr, nullptr},          // no length, no comma
        {"LD60,1", nullptr, nullptr},        // no closing comma
        {"LD", nullptr, nullptr},
        {"Lc", nullptr, nullptr},
        {"Mr", nullptr, nullptr},
        {"LD-,.,", nullptr, nullptr},
        {"LDnan,inf,D1e999,1,", nullptr, nullptr},
        {longText.c_str(), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (int macro = 0; macro < 2; ++macro) {
            ResetStore();
            Base b = TwoAtoms(300, 300, 16, 0);
            GuardedText text(c.text);
            if (c.caption)
                h.ExpectBox(macro || std::strcmp(c.caption, "DoMacro") ? c.caption : "DoTemplate", c.box);
            {
                WindowDC dc;
                if (macro)
                    DoMacroText(b.s, b.a1, b.a2, BondExoDouble, text.get(), dc);
                else
                    DoTemplateText(b.s, b.a1, b.a2, Tpl6Ring, text.get(), dc);
            }
            h.Pump();
            for (Atom* a = b.s->alist; a; a = a->alink) EXPECT_TRUE(std::isfinite(a->X) && std::isfinite(a->Y));
            EXPECT_EQ(PickLimit, 36.0f);
            EXPECT_TRUE(StoreSound());
        }
    }
}

TEST(Turtle, AMissingStringIsReported) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(300, 300, 16, 0);
    WindowDC dc;
    h.ExpectBox("DoMacro()", "Macro #130 not read");
    EXPECT_EQ(MakeBond(b.s, b.a1, b.a2, BondRing, dc), nullptr);
    h.ExpectBox("DoTemplate()", "Macro #299 not read");
    DoTemplate(b.s, b.a1, b.a2, 299, dc);
    h.Pump();
    EXPECT_EQ(ListLength(b.s->blist), 0);
}

TEST(Turtle, AnArcCommandMakesTheCurrentAtomAnArcInBondTypesAndMovesInTemplates) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    WindowDC dc;
    // Heading straight down (pi/2): the arc starts a quarter turn further
    // and ends half a turn back; the turtle stays where it is.
    Base b = TwoAtoms(300, 300, 0, 40);
    DoMacroText(b.s, b.a1, b.a2, BondExoDouble, "Mr90,.5,", dc);
    ASSERT_EQ(b.a2->PtType, PtArc);
    ArcParams arc = GetArc(b.a2);
    EXPECT_NEAR(arc.radius, 20, 1e-4);
    EXPECT_NEAR(arc.start, 3.14159, 1e-3);
    EXPECT_NEAR(arc.end, 1.5708 - 3.14159, 1e-3);
    EXPECT_NE(arc.style, ArcDotted);
    EXPECT_EQ(ListLength(b.s->alist), 2);
    // A template takes it as a move that makes a point and no bond.
    Base t = TwoAtoms(300, 500, 40, 0);
    DoTemplateText(t.s, t.a1, t.a2, Tpl3Ring, "Mr90,.5,", dc);
    EXPECT_EQ(t.a2->PtType, PtPoint);
    EXPECT_EQ(ListLength(t.s->alist), 3);
    EXPECT_TRUE(Near(t.s->alist, 40, 20));
    EXPECT_EQ(t.s->blist, nullptr);
}

// A ring on a very long base bond near the edge of the drawing space would
// put points beyond what the 16-bit origins can carry: the run stops at the
// first such point with a beep, and every point made is on the page. (The
// random user found it: an 8-ring on a 14,700-unit base bond.)
TEST(Turtle, ARunStopsAtTheEdgeOfTheDrawingSpace) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Base b = TwoAtoms(-9923, -9187, 11078, 9760);
    size_t beeps = h.Beeps().size();
    {
        WindowDC dc;
        DoTemplate(b.s, b.a1, b.a2, Tpl8Ring, dc);
    }
    EXPECT_GT(h.Beeps().size(), beeps);
    EXPECT_TRUE(StoreSound());
    for (Atom* a = b.s->alist; a; a = a->alink) {
        EXPECT_LE(std::fabs(b.s->x0 + a->X), 32767.0f);
        EXPECT_LE(std::fabs(b.s->y0 + a->Y), 32767.0f);
    }
}
