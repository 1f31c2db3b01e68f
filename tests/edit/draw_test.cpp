// Draw and Letter at its limits, in the booted editor on the headless front
// end: every structure slot in use, more bonds on one atom than draw mode
// gathers, the store running out while drawing, and the blink of a
// structure's box on its own timer.
#include "edit_fixture.h"

#include "base/ids.h"

#include <cmath>
#include <vector>

using namespace win;

namespace {

// The booted editor in "Draw and Letter", with the store's soundness check.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<harness::Harness>(edittest::Booting());
        ASSERT_TRUE(h->Booted());
        ASSERT_TRUE(h->Command(hWndMain, ModeDraw));
    }
    void TearDown() override { h.reset(); }

    std::unique_ptr<harness::Harness> h;

    POINT Client(int x, int y) { return h->LogicalToClient(edittest::WindowDC(), x, y); }
    void Click(int x, int y) {
        POINT p = Client(x, y);
        h->Click(hWndMain, p.x, p.y);
    }
    bool Black(int x, int y) {
        POINT p = Client(x, y);
        return h->Pixel(hWndMain, p.x, p.y) == RGB(0, 0, 0);
    }
};

TEST_F(DrawTest, ClickWithEveryStructureInUseGetsTheStoresMessage) {
    h->ExpectBox("GetStruc()", "Too many structures");   // the loop's last try
    while (GetStruc(0, 0)) {
    }
    h->ExpectBox("No Object to Edit", "Make new Object?", IDOK);
    h->ExpectBox("GetStruc()", "Too many structures");
    h->ExpectBox("", "Cant NewMol()");
    Click(300, 300);
    EXPECT_EQ(Dob, nullptr);
    EXPECT_EQ(LPt, nullptr);
    EXPECT_EQ(CountStrucs(), MaxStrucs);
    // and the next click asks again, as a first click does
    h->ExpectBox("No Object to Edit", "Make new Object?", IDCANCEL);
    Click(300, 300);
    EXPECT_TRUE(StoreSound());
}

// A star of 60 bonds around one atom. The pools hold 50 bonds, so the star
// is built from records of its own, linked into a structure slot.
class StarTest : public DrawTest {
protected:
    static constexpr int Spokes = 60;
    Atom atoms[Spokes + 1] = {};
    Bond bonds[Spokes] = {};
    Struc* s = nullptr;

    void SetUp() override {
        DrawTest::SetUp();
        s = GetStruc(0, 0);
        ASSERT_NE(s, nullptr);
        s->x0 = s->y0 = 300;
        s->x1 = s->y1 = 500;
        for (int k = 0; k <= Spokes; ++k) {
            atoms[k].PtType = PtPoint;
            atoms[k].alink = k < Spokes ? &atoms[k + 1] : nullptr;
        }
        atoms[0].X = atoms[0].Y = 100;   // the hub
        for (int k = 0; k < Spokes; ++k) {
            // even offsets, so that every spoke passes through its midpoint's pixel
            double t = k * 6.0 * 3.14159265358979 / 180.0;
            atoms[k + 1].X = float(100 + 2 * std::lround(45 * std::cos(t)));
            atoms[k + 1].Y = float(100 + 2 * std::lround(45 * std::sin(t)));
            bonds[k] = Bond{};
            bonds[k].a0 = &atoms[0];
            bonds[k].a1 = &atoms[k + 1];
            bonds[k].blink = k + 1 < Spokes ? &bonds[k + 1] : nullptr;
            SetStyle(&bonds[k], StyleType, BondSingle);
            SetStyle(&bonds[k], StyleThick, Thick1);
        }
        s->alist = &atoms[0];
        s->blist = &bonds[0];
        Dob = s;
        InvalidateRect(hWndMain, nullptr, TRUE);
        h->Pump();
    }
    void TearDown() override {
        // The records are the test's: out of the store before it goes.
        LPt = nullptr;
        Dob = nullptr;
        s->alist = nullptr;
        s->blist = nullptr;
        s->busy = 0;
        DrawTest::TearDown();
    }
    // The midpoint of spoke k with the hub at (hx, hy), in drawing units.
    POINT Mid(int k, int hx, int hy) {
        const Atom& o = atoms[k + 1];
        return {s->x0 + (hx + int(o.X)) / 2, s->y0 + (hy + int(o.Y)) / 2};
    }
};

TEST_F(StarTest, DraggingTheHubMovesFiftyBondsAndTheReleaseRepaintsAll) {
    // the click that puts the pen on the hub gathers its bonds: 50 of them
    h->ExpectBox("OOF!", "Too many attached bonds");
    Click(400, 400);
    ASSERT_EQ(LPt, &atoms[0]);

    POINT from = Client(400, 400), to = Client(400, 340);
    h->Press(hWndMain, from.x, from.y);
    h->ExpectBox("OOF!", "Cant drag that many neighbors");
    h->MoveTo(hWndMain, from.x, from.y - 20, MK_LBUTTON);   // the drag starts, nothing moves yet
    EXPECT_EQ(atoms[0].Y, 100);
    h->MoveTo(hWndMain, to.x, to.y, MK_LBUTTON);
    EXPECT_EQ(atoms[0].X, 100);
    EXPECT_EQ(atoms[0].Y, 40);
    for (int k : {0, 10, 49}) {
        POINT m = Mid(k, 100, 40);
        EXPECT_TRUE(Black(m.x, m.y)) << "spoke " << k << " follows the hub";
    }
    for (int k : {50, 55, 59}) {
        POINT m = Mid(k, 100, 40);
        EXPECT_FALSE(Black(m.x, m.y)) << "spoke " << k << " is not redrawn during the drag";
    }
    h->Release(hWndMain, to.x, to.y);
    EXPECT_EQ(OpMode1, SubIdle);
    for (int k : {10, 55, 59}) {
        POINT m = Mid(k, 100, 40);
        EXPECT_TRUE(Black(m.x, m.y)) << "spoke " << k << " after the release";
    }
    EXPECT_EQ(ListLength(s->blist), Spokes);
}

TEST_F(DrawTest, StoreRunningOutWhileDrawingLeavesEveryListSound) {
    h->ExpectBox("No Object to Edit", "Make new Object?", IDOK);
    Click(100, 100);
    // a zigzag of 50 points: every atom of the pool, 49 bonds
    for (int i = 1; i < PoolRecords; ++i) Click(100 + 10 * i, i % 2 ? 120 : 100);
    ASSERT_EQ(ListLength(Dob->alist), PoolRecords);
    h->ExpectBox("Garbage Collection", "0 Atoms, 1 Bonds Available.");
    h->ExpectBox("GetAtomList()", "Out of atoms!");
    h->ExpectBox("No Free Atoms", "Bail Out NOW!!!");
    Click(100, 300);
    EXPECT_TRUE(StoreSound());
    Click(100, 100);   // the last bond
    h->ExpectBox("Garbage Collection", "0 Atoms, 0 Bonds Available.");
    h->ExpectBox("GetBondList()", "Out of bonds");
    h->ExpectBox("MakeBond", "Out of bonds");
    h->ExpectBox("DoDrawLClick", "No Bonds");
    Click(120, 100);
    EXPECT_EQ(ListLength(Dob->blist), PoolRecords);
    EXPECT_TRUE(StoreSound(true));
    // erasing gives records back to the next collection
    h->ExpectBox("A KORV NAG !", "");
    ASSERT_TRUE(h->Command(hWndMain, CmdEraser));
    Click(300, 100);
    ASSERT_TRUE(h->Command(hWndMain, CmdEraser));
    EXPECT_EQ(ListLength(Dob->alist), PoolRecords - 1);
    h->ExpectBox("Garbage Collection", "1 Atoms, 2 Bonds Available.");
    Click(100, 300);
    EXPECT_TRUE(StoreSound());
}

TEST_F(DrawTest, BlinkFlashesTheBoxOnItsOwnTimerAndLeavesTheScreenAsItWas) {
    Struc* s = shelltest::MakeBondStruc(200, 200, 60, 0);
    InvalidateRect(hWndMain, nullptr, TRUE);
    h->Pump();
    QImage before = h->Image(hWndMain);
    DWORD start = GetTickCount();
    BlinkObject(s);
    // eight times drawn and removed, one 50 ms tick after each
    EXPECT_EQ(GetTickCount() - start, 16u * 50u);
    EXPECT_FALSE(KillTimer(hWndMain, 999)) << "the timer is stopped";
    EXPECT_EQ(h->Image(hWndMain), before);
}

}  // namespace

namespace {

// One cursor-key step from a click, on a screen whose pixels are not
// square: every grid but Plain Vanilla stretches x by the aspect factor.
struct StepCase {
    const char* id;
    int grid;
    int vk;
    bool shift;
    float dx, dy;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.id; }

class StepTest : public DrawTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsAlongTheGrid) {
    const StepCase& c = GetParam();
    h->ExpectBox("No Object to Edit", "Make new Object?", IDOK);
    Click(300, 300);
    X2Y = 1.25f;
    h->ExpectDialog(150).Check(c.grid).Press(IDOK);
    ASSERT_TRUE(h->Command(hWndMain, CmdChangeGrid));
    float x = PenX, y = PenY;
    if (c.shift) h->KeyDown(VK_SHIFT);
    h->Key(c.vk);
    if (c.shift) h->KeyUp(VK_SHIFT);
    EXPECT_NEAR(PenX - x, c.dx, 1e-3);
    EXPECT_NEAR(PenY - y, c.dy, 1e-3);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, nint(PenX));
    EXPECT_EQ(p.y, nint(PenY));
}

INSTANTIATE_TEST_SUITE_P(
    Grids, StepTest,
    ::testing::Values(StepCase{"hex_page_up", GridHex, VK_PRIOR, true, 0.866f * 1.25f * 16, -8},
                      StepCase{"hex_end_one_unit", GridHex, VK_END, false, -0.866f * 1.25f, 0.5f},
                      StepCase{"square_home", GridSquare, VK_HOME, true, -0.7071f * 1.25f * 16, -0.7071f * 16},
                      StepCase{"plain_page_down_no_aspect", GridPlain, VK_NEXT, true, 16, 16},
                      StepCase{"plain_left_no_aspect", GridPlain, VK_LEFT, true, -16, 0},
                      StepCase{"square_up", GridSquare, VK_UP, true, 0, -16},
                      StepCase{"hex_right", GridHex, VK_RIGHT, true, 1.25f * 16, 0}),
    [](const auto& info) { return std::string(info.param.id); });

}  // namespace

namespace {

// Leaving Arrange mode flashes the structure taken along on timer 999,
// eight times; a power user is spared the wait.
TEST(LeaveArrange, FlashesTheHeldStructureUnlessPowerUser) {
    for (int power : {0, 1}) {
        harness::Harness h(edittest::Booting());
        ASSERT_TRUE(h.Booted());
        PowerUser = BYTE(power);
        Struc* s = shelltest::MakeBondStruc(200, 200, 60, 0);
        PushSelection(s);
        DWORD start = GetTickCount();
        ASSERT_TRUE(h.Command(hWndMain, ModeDraw));
        EXPECT_EQ(Dob, s);
        EXPECT_EQ(GetTickCount() - start, power ? 0u : 16u * 50u) << "power user " << power;
    }
}

}  // namespace
