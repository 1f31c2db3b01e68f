// paint_tests.cpp — the structure painters: what the pixels show where a
// rule is exact, and the order of the GDI calls where the order is the rule.
#include "gallery.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace win;

namespace {

// Paints small structures through PaintAll, PaintStruc and the window's paint message and checks
// them in two ways: pixels read back from the window where a rule fixes them, and lines of the GDI
// log where order or number counts. A log test calls Record right before painting, because Log
// returns the calls made since then. Drawings stay on the window and structures stay in the store,
// so a test that paints several cases in turn wipes or releases what would disturb the next one.
std::string At(const char* op, int x, int y)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %d %d", op, x, y);
    return buf;
}

}  // namespace

TEST_F(Gallery, BondLineStopsShortOfItsEndPoint)
{
    Make({{10, 10}, {30, 10}}, {{0, 1}});
    PaintAll(dc);
    for (int x = 10; x < 30; x++) EXPECT_TRUE(Black(x, 10)) << "x=" << x;
    // The end point is left out, as LineTo does: a line from 10 to 30 covers 10 to 29.
    EXPECT_TRUE(White(30, 10));
    EXPECT_TRUE(White(9, 10));
}

TEST_F(Gallery, InFrontBondGapsItsOwnStructureButNotLaterOnes)
{
    // The in-front bond comes first in the list, yet it is drawn last.
    Make({{100, 50}, {100, 150}, {50, 100}, {150, 100}}, {{2, 3, BondSingle, Thick1, 1}, {0, 1}});
    Make({{120, 60}, {120, 140}}, {{0, 1}});
    PaintAll(dc);
    EXPECT_TRUE(Black(100, 100));          // the in-front bond itself
    EXPECT_TRUE(White(100, 99));           // its halo cut the crossing bond
    EXPECT_TRUE(White(100, 101));
    EXPECT_TRUE(Black(100, 95));           // away from the halo the bond is whole
    EXPECT_TRUE(Black(120, 99));           // a later structure paints over the halo
    EXPECT_TRUE(Black(60, 100));
}

TEST_F(Gallery, BoxShadowFollowsTheDirectionOfDrawing)
{
    // The shadow is set off by a tenth of the box, 10 for the width of 100 and 6 for the height of
    // 60. The probe (92, 164) lies 8 left of the box and 4 below it, within that offset; (205, 96)
    // lies 5 to the right and 4 above. Each row expects ink at one of them and none at the other.
    struct Row {
        const char* id;
        GPoint from, to;
        int shadowX, shadowY, clearX, clearY;
    } rows[] = {
        // upper left to lower right: dx = 10, dy = 6, shadow to the lower left
        {"down-right", {100, 100}, {200, 160}, 92, 164, 205, 96},
        // lower right to upper left: the shadow falls to the upper right
        {"up-left", {200, 160}, {100, 100}, 205, 96, 92, 164},
    };
    for (const Row& r : rows) {
        Struc* s = Make({r.from, r.to}, {{0, 1, BondShadedBox, Thick1, 2}});
        RECT all = {0, 0, 400, 400};
        // Both rows draw a box in the same place, so the shadow of the first has to be wiped
        // before the second is judged.
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        PaintAll(dc);
        EXPECT_TRUE(Black(r.shadowX, r.shadowY)) << r.id;
        EXPECT_TRUE(White(r.clearX, r.clearY)) << r.id;
        EXPECT_TRUE(Black(150, 100)) << r.id;   // the box outline
        // Otherwise the next PaintAll would draw this box and its shadow again.
        ReleaseStruc(s);
    }
}

TEST_F(Gallery, OpaqueBoxHidesWhatLiesUnderIt)
{
    Make({{50, 130}, {250, 130}}, {{0, 1}});
    // For a shaded box the last number is the fill, not the hiding: 4 covers the ground in white.
    // The box is the later structure, so it is painted over the line; (150, 130) is inside it and
    // (60, 130) is outside.
    Make({{100, 100}, {200, 160}}, {{0, 1, BondShadedBox, Thick1, 4}});
    PaintAll(dc);
    EXPECT_TRUE(White(150, 130));
    EXPECT_TRUE(Black(60, 130));
}

TEST_F(Gallery, BracketsHaveTicksOfATenthOfTheWidth)
{
    Make({{100, 100}, {200, 160}}, {{0, 1, BondBrackets}});
    PaintAll(dc);
    EXPECT_TRUE(Black(100, 130));
    EXPECT_TRUE(Black(200, 130));
    // The width is 100, so a tick runs 10 inwards from each corner: 105 and 195 are on one, 111 is
    // just past the end.
    EXPECT_TRUE(Black(105, 100));
    EXPECT_TRUE(Black(105, 160));
    EXPECT_TRUE(Black(195, 100));
    EXPECT_TRUE(White(111, 100));          // ticks are 10 units long
    EXPECT_TRUE(White(150, 100));
    EXPECT_TRUE(White(150, 130));
}

TEST_F(Gallery, StereoDotRadiusIsThreeUnitsTimesZoom)
{
    Struc* one = Make({{100, 100, PtDot}}, {});
    Struc* two = Make({{200, 100, PtDot}}, {});
    two->Z = 2.0f;
    (void)one;
    PaintAll(dc);
    EXPECT_TRUE(Black(100, 100));
    // With r = 3 the dot ends at 97 and 103, so 98 is inside and 96 and 104 are outside. At Z = 2
    // the radius is 6, which puts 195 inside and 193 and 207 outside.
    EXPECT_TRUE(Black(98, 100));
    EXPECT_TRUE(Black(100, 98));
    EXPECT_TRUE(White(104, 100));
    EXPECT_TRUE(White(96, 100));
    EXPECT_TRUE(White(100, 104));
    EXPECT_TRUE(Black(195, 100));
    EXPECT_TRUE(White(207, 100));
    EXPECT_TRUE(White(193, 100));
}

TEST_F(Gallery, DegenerateShapesCollapseToTheirPoint)
{
    Struc* s = Make({{100, 100, PtCircle}, {200, 100, PtOval}}, {});
    BYTE circle[CirclePayload] = {};       // radius 0, clear
    BYTE oval[OvalPayload] = {};           // size 0
    SetPayload(AtomOf(s, 0), circle);
    SetPayload(AtomOf(s, 1), oval);
    Record();
    PaintAll(dc);
    std::vector<std::string> log = Log();
    EXPECT_GE(Find(log, "Ellipse 100 100 100 100"), 0);
    int p = Find(log, "Polygon 48:");
    ASSERT_GE(p, 0);
    // Skips "Polygon 48:" and the space after it, 12 characters, to leave the list of points.
    std::string pts = log[std::size_t(p)].substr(12);
    std::string only;
    // The outline keeps its 48 corners even at size 0, each of them at the centre.
    for (int i = 0; i < 48; i++) only += (i ? " " : "") + std::string("200,100");
    EXPECT_EQ(pts, only);
}

TEST_F(Gallery, CircleAndArcUseTheirPayloads)
{
    Struc* s = Make({{100, 100, PtCircle}, {300, 100, PtArc}}, {});
    SetCircle(AtomOf(s, 0), {20, 2});
    // Radius 30 gives the box 270 to 330 by 70 to 130. The angle 0 points to (330, 100), and a
    // quarter turn to (300, 130), since y grows downwards.
    SetArc(AtomOf(s, 1), {30, 0, float(3.14159265 / 2), ArcDotted});
    Record();
    PaintAll(dc);
    std::vector<std::string> log = Log();
    EXPECT_GE(Find(log, "Ellipse 80 80 120 120"), 0);
    EXPECT_GE(Find(log, "Arc 270 70 330 130 330 100 300 130"), 0);
    EXPECT_GE(Find(log, "SelectObject pen dot"), 0);
    EXPECT_TRUE(Black(100, 100));                      // filled black
}

TEST_F(Gallery, OvalIsAnEllipseAlongItsAngle)
{
    Struc* s = Make({{200, 200, PtOval}}, {});
    // The axis across is half the one given: 40 along the angle 0 reaches x = 160 to 240, and 20
    // across reaches y = 180 to 220. The probes stand 3 or 4 units inside and outside those ends.
    SetOval(AtomOf(s, 0), {40, 0, 2});
    PaintAll(dc);
    EXPECT_EQ(Pixel(200, 200), RGB(255, 0, 0));   // the point mark lies over the oval
    EXPECT_TRUE(Black(205, 200));
    EXPECT_TRUE(Black(236, 200));          // semi-axis 40 along the angle
    EXPECT_TRUE(White(243, 200));
    EXPECT_TRUE(Black(200, 217));          // semi-axis 20 across it
    EXPECT_TRUE(White(200, 224));
}

TEST_F(Gallery, StructuresOutsideTheWindowAreCulledOnlyOnTheScreen)
{
    // Starts at x = 1000, beyond the 800 pixel window, so whether it was painted can be told from
    // the log but not from pixels.
    Make({{1000, 100}, {1100, 100}}, {{0, 1}});
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    struct Row {
        const char* id;
        int view, output;
        bool painted;
    } rows[] = {{"normal view", 0, 0, false}, {"full page", 1, 0, true}, {"printing", 0, 1, true}};
    for (const Row& r : rows) {
        ViewMode = std::int16_t(r.view);
        OutputMode = BYTE(r.output);
        // The mapping depends on the mode just set, so it is renewed for each row.
        SetViewMapping(hWndMain, dc);
        Record();
        PaintAll(dc);
        std::vector<std::string> log = Log();
        EXPECT_EQ(Find(log, "LineTo 1100 100") >= 0, r.painted) << r.id;
        EXPECT_GE(Find(log, "LineTo 150 100"), 0) << r.id;
    }
    OutputMode = 0;
}

TEST_F(Gallery, AllBondsArePaintedBeforeAnyPoint)
{
    Make({{50, 50, PtPoint, "CH3"}, {100, 50}}, {{0, 1}});
    Make({{50, 150, PtPoint, "OH"}, {100, 150}}, {{0, 1}});
    Record();
    PaintAll(dc);
    std::vector<std::string> log = Log();
    // Takes the last LineTo, as Find gives the first one; if even that comes before the first
    // TextOut, no bond follows a label.
    int lastLine = -1;
    for (int i = 0; i < int(log.size()); i++)
        if (log[std::size_t(i)].rfind("LineTo", 0) == 0) lastLine = i;
    int firstText = Find(log, "TextOut");
    ASSERT_GE(lastLine, 0);
    ASSERT_GE(firstText, 0);
    EXPECT_LT(lastLine, firstText);
    // One call per character: three for CH3 and two for OH.
    EXPECT_EQ(Count(log, "TextOut"), 5);
}

TEST_F(Gallery, InFrontBondsComeLastAndThe41stIsDrawnAtOnce)
{
    // A chain of 41 in-front bonds: 40 are put aside, the 41st cannot be.
    std::vector<GPoint> pts;
    std::vector<GBond> bonds;
    // 41 bonds in a chain need 42 points, at x = 10, 20 and so on up to 420.
    for (int i = 0; i <= 41; i++) pts.push_back({float(10 + 10 * i), 300});
    for (int i = 0; i < 41; i++) bonds.push_back({i, i + 1, BondSingle, Thick1, 1});
    Make(pts, bonds);
    Record();
    PaintAll(dc);
    std::vector<std::string> log = Log();
    int first = Find(log, "LineTo");
    ASSERT_GE(first, 0);
    // Each in-front bond is its halo line, then the bond line.
    EXPECT_EQ(log[std::size_t(Find(log, "LineTo", first + 1))], At("LineTo", 420, 300));
    // Steps over the two lines of the 41st bond to the halo of the next one drawn; the line after
    // that ends at 20, so the bonds put aside come out from the first on.
    int then = Find(log, "LineTo", Find(log, "LineTo", first + 1) + 1);
    EXPECT_EQ(log[std::size_t(Find(log, "LineTo", then + 1))], At("LineTo", 20, 300));
    // Two lines for each of the 41 bonds, so none is lost or drawn twice.
    EXPECT_EQ(Count(log, "LineTo"), 82);
    // Running out of room is told to the user by a single beep.
    EXPECT_EQ(win::headless::Beeps(), std::vector<UINT>{0});
}

TEST_F(Gallery, NormalBondsBeforeInFrontOnesOfTheSameStructure)
{
    Make({{10, 10}, {90, 10}, {10, 50}, {90, 50}}, {{0, 1, BondSingle, Thick1, 1}, {2, 3}});
    Record();
    PaintAll(dc);
    std::vector<std::string> log = Log();
    // The end points tell the bonds apart: 90 50 is the plain one, 90 10 the one in front, which
    // is first in the list and still drawn later.
    int normal = Find(log, "LineTo 90 50");
    int front = Find(log, "LineTo 90 10");
    ASSERT_GE(normal, 0);
    EXPECT_GT(front, normal);
    EXPECT_LT(Find(log, "SelectObject pen solid 5 #ffffff"), front);
}

TEST_F(Gallery, ThinTrianglesAreFilledAndEquilateralOnesAreNot)
{
    // b and b.next long and equal, the base a fifth of them: filled.
    // An equilateral triangle follows in the same list: left open.
    Make({{100, 100}, {200, 110}, {100, 120}, {300, 100}, {400, 100}, {350, 186.6f}},
         {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}});
    PaintAll(dc);
    // Both probes lie inside a triangle and off its lines: at x = 150 the thin one spans y = 105
    // to 115, at x = 350 the other spans 100 to 186.6.
    EXPECT_TRUE(Black(150, 110));
    EXPECT_TRUE(White(350, 130));
}

// The splot tests on closed runs as the turtle strings lay them out: the
// wedges run long, short, long; the arrow head long, short, short, long.
TEST_F(Gallery, SplotTestsTakeTheRunsTheTurtleStringsMake)
{
    struct Row {
        const char* id;
        std::vector<GPoint> pts;
        std::vector<GBond> bonds;
        bool triangle;
        // Expected from SplotQuad, which is also called on the triangles and must answer SplotNone
        // for them.
        int quad;
    };
    const float L = 100, W = 10;   // long side, short side of a wedge
    // A wedge here has sides of about 100.1 and a base of 10; with a base of 50 against sides of
    // about 103 it is refused. The arrow head goes by the ratio of long to short side: 40 to 15.8
    // in string 118 is about 2.53, and so is 25.316 to 10, which is why that parallelogram passes
    // as one. The last row has 44.7 to 28.3, about 1.58, and fails.
    const Row rows[] = {
        {"wedge, short side last", {{L, -W / 2}, {0, 0}, {L, W / 2}}, {{0, 1}, {1, 2}, {2, 0}}, true, SplotNone},
        {"wedge, short side in the middle (string 111)", {{0, 0}, {L, -W / 2}, {L, W / 2}},
         {{0, 1}, {1, 2}, {2, 0}}, true, SplotNone},
        {"wedge, short side first", {{L, -W / 2}, {L, W / 2}, {0, 0}}, {{0, 1}, {1, 2}, {2, 0}}, true, SplotNone},
        {"base a half of the sides", {{0, 0}, {L, -L / 4}, {L, L / 4}}, {{0, 1}, {1, 2}, {2, 0}}, false, SplotNone},
        {"sides unequal", {{0, 0}, {L, -W / 2}, {L + 5, W / 2}}, {{0, 1}, {1, 2}, {2, 0}}, false, SplotNone},
        {"open run", {{0, 0}, {L, -W / 2}, {L, W / 2}, {1, 1}}, {{0, 1}, {1, 2}, {2, 3}}, false, SplotNone},
        {"bonds not head to tail", {{0, 0}, {L, -W / 2}, {L, W / 2}}, {{1, 0}, {1, 2}, {2, 0}}, false, SplotNone},
        {"old thick bond", {{0, 0}, {L, 0}, {L, W}, {0, W}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, false, SplotFatBond},
        {"arrow head as string 118 makes it", {{0, 0}, {-37.59f, 13.68f}, {-29.69f, 0}, {-37.59f, -13.68f}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, false, SplotArrowHead},
        {"parallelogram of the arrow ratio", {{0, 0}, {25.316f, 0}, {25.316f, 10}, {0, 10}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, false, SplotArrowHead},
        {"adjacent equal sides of another ratio", {{0, 0}, {-40, 20}, {-20, 0}, {-40, -20}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, false, SplotNone},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        std::vector<GPoint> pts = r.pts;
        // Moves the run by 200 both ways, as some rows use negative positions; the side lengths,
        // on which the tests rest, stay the same.
        for (GPoint& p : pts) p = {p.x + 200, p.y + 200};
        Struc* s = Make(pts, r.bonds);
        ASSERT_NE(s, nullptr);
        // The test is handed the first bond of the run and follows the list from there, so the
        // order of the bonds is part of each case.
        EXPECT_EQ(SplotTriangle(s->blist), r.triangle);
        EXPECT_EQ(SplotQuad(s->blist), r.quad);
        ReleaseStruc(s);
    }
}

TEST_F(Gallery, SplotFillOffLeavesThinTrianglesOpenInPaintAll)
{
    Make({{100, 100}, {200, 110}, {100, 120}}, {{0, 1}, {1, 2}, {2, 0}});
    SplotFill = 0;
    PaintAll(dc);
    // The middle of the wedge, off its three lines, so ink here could only come from the fill.
    EXPECT_TRUE(White(150, 110));
    SplotFill = 1;
}

TEST_F(Gallery, PointMarksOnlyOnTheScreenAndTheToggleUndoesItself)
{
    Make({{100, 100, PtInvisible}}, {});
    ShowSplots = 1;
    Record();
    PaintAll(dc);
    // The mark is a circle of radius 1 around the point, 99 to 101 both ways.
    EXPECT_GE(Find(Log(), "Ellipse 99 99 101 101"), 0);
    OutputMode = 1;
    Record();
    PaintAll(dc);
    EXPECT_LT(Find(Log(), "Ellipse"), 0);
    OutputMode = 0;
    ShowSplots = 0;

    // An earlier PaintAll has left marks on the window, so the first toggle may take one off
    // rather than add it; the test asks only that the pixel changes and then comes back.
    COLORREF before = Pixel(99, 99);
    TogglePointMarks(dc, MarkPen);
    EXPECT_NE(Pixel(99, 99), before);
    TogglePointMarks(dc, MarkPen);
    EXPECT_EQ(Pixel(99, 99), before);
}

TEST_F(Gallery, BadPointTypeShowsItsText)
{
    Struc* s = Make({{100, 100, PtInvisible}}, {});
    // Set after Make, straight into the point, as a type the painter does not know.
    AtomOf(s, 0)->PtType = 140;
    Record();
    PaintAll(dc);
    std::vector<GText> t = Texts();
    std::string all;
    // Joins the pieces in drawing order, since the message may be spread over several TextOut
    // calls.
    for (const GText& g : t) all += g.s;
    EXPECT_EQ(all, "Bad Object Type");
}

TEST_F(Gallery, FullPageViewFramesThePage)
{
    ViewMode = 1;
    SetViewMapping(hWndMain, dc);
    Record();
    PaintAll(dc);
    std::vector<std::string> log = Log();
    // The frame has the page size that SetUp puts into PrXpts and PrYpts.
    EXPECT_GE(Find(log, "Rectangle 0 0 612 792"), 0);
    EXPECT_GE(Find(log, "SelectObject pen solid 7 #000000"), 0);
    EXPECT_GE(Find(log, "LineTo 0 792"), 0);
}

TEST_F(Gallery, PaintStrucFillsSplotsWhateverTheToggleSays)
{
    Struc* s = Make({{100, 100}, {200, 110}, {100, 120}}, {{0, 1}, {1, 2}, {2, 0}});
    // PaintAll obeys this switch; PaintStruc has to fill the wedge in spite of it.
    SplotFill = 0;
    PaintStruc(s, 1);
    EXPECT_TRUE(Black(150, 110));
    SplotFill = 1;
    // Without its own context it paints on the kept one, else on the window's.
    RECT all = {0, 0, 400, 400};
    // Clears the first painting, so that black at the same place proves the second call painted
    // too.
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    PaintStruc(s, 0);
    EXPECT_TRUE(Black(150, 110));
    CurDC = dc;
    Record();
    PaintStruc(s, 0);
    // Counts the calls on dc alone, which shows that the kept context was used and not a new one
    // for the window.
    EXPECT_EQ(Count(GdiCalls(dc), "Polygon 3:"), 1);
    // SetUp does not reset CurDC, and TearDown releases dc, so a later test would otherwise paint
    // on a dead context.
    CurDC = nullptr;
}

TEST_F(Gallery, FillBondsArePlacedPolygonsWithTheirFillStyle)
{
    // Fill bonds take their shapes from the table ReadPoly loads, so it has to be read before
    // painting.
    ASSERT_EQ(ReadPoly(), NumPolys);
    // Synthon 1, black, on a bond pointing right: a broad arrow 0.18 wide.
    Make({{100, 100}, {200, 100}}, {{0, 1, BondSynthon1, Thick1, 2}});
    // Right Hooks: drawn rightwards the band bulges up, leftwards down.
    Make({{300, 100}, {400, 100}}, {{0, 1, BondRightHook, Thick1, 2}});
    Make({{400, 250}, {300, 250}}, {{0, 1, BondRightHook, Thick1, 2}});
    // Clear fill: only the outline.
    Make({{500, 100}, {600, 100}}, {{0, 1, BondSynthon1, Thick1, 0}});
    PaintAll(dc);
    // The shapes are scaled by the bond's length: 0.18 of 100 is 18, or 9 to each side, so the
    // body covers y = 91 to 109. Hence 108 is black and 112 is white, while the head, 18 to each
    // side, still covers 114.
    EXPECT_TRUE(Black(150, 100));
    EXPECT_TRUE(Black(150, 108));
    EXPECT_TRUE(White(150, 112));
    EXPECT_TRUE(Black(176, 114));          // the head is twice as broad
    EXPECT_TRUE(Black(342, 60));           // 0.42, -0.40 of the rightward hook
    EXPECT_TRUE(White(342, 140));
    // The hook starts at (400, 250) and points left: 400 - 42 = 358 and 250 + 40 = 290, so the
    // bulge is now below the bond.
    EXPECT_TRUE(Black(358, 290));          // turned by 180 degrees
    EXPECT_TRUE(White(358, 210));
    EXPECT_TRUE(White(550, 100));
    // With a clear fill the edge remains, at 100 + 9 = 109.
    EXPECT_TRUE(Black(550, 109));
}

TEST_F(Gallery, SeeSplotsShowsTheBondUnderAFillBondOnTheScreenOnly)
{
    ASSERT_EQ(ReadPoly(), NumPolys);
    Make({{100, 100}, {200, 100}}, {{0, 1, BondOrbital, Thick1, 1}});
    ShowSplots = 1;
    Record();
    PaintAll(dc);
    std::vector<std::string> log = Log();
    int red = Find(log, "SelectObject pen dot 1 #ff0000");
    ASSERT_GE(red, 0);
    // The first line after the red dotted pen is chosen ends at the bond's second point, so it is
    // the bond itself that is shown.
    EXPECT_EQ(log[std::size_t(Find(log, "LineTo", red))], "LineTo 200 100");
    // Off the screen the red line goes and the polygon stays. The mode is left set here, as SetUp
    // resets it for the next test.
    OutputMode = 2;
    Record();
    PaintAll(dc);
    EXPECT_LT(Find(Log(), "SelectObject pen dot 1 #ff0000"), 0);
    EXPECT_GE(Find(Log(), "Polygon 22:"), 0);
}

TEST_F(Gallery, FillBondWithoutItsPolygonIsSkippedSilently)
{
    // ReadPoly is not called here and TearDown frees the table after each test, so the painter
    // finds no shape for this bond.
    Make({{100, 100}, {200, 100}}, {{0, 1, BondSynthon2, Thick1, 2}});
    Record();
    PaintAll(dc);
    EXPECT_LT(Find(Log(), "Polygon"), 0);
    // Skipping must not bring up a message box either.
    EXPECT_TRUE(h->Boxes().empty());
}

TEST_F(Gallery, NarrowPixelsWidenRoundShapes)
{
    X2Y = 2.0f;
    Make({{100, 100, PtDot}}, {});
    Record();
    PaintAll(dc);
    // Only the horizontal radius is multiplied by X2Y: 3 * 2 = 6 gives x = 94 to 106, while y
    // stays at 97 to 103.
    EXPECT_GE(Find(Log(), "Ellipse 94 97 106 103"), 0);
}

TEST_F(Gallery, PaintMessageSkipsTheTrashIconAndTheTemplateColumn)
{
    // Handles the paint message still waiting from the window's creation, so that it does not end
    // up in the first row's log.
    h->Pump();
    IconX = 32;                            // the drawing starts two icon widths in
    // These globals place the two areas the rows invalidate: the icon is IconX square at the left
    // edge from TrashY down, the column is the last MWindWidth pixels at the right.
    TrashY = 500;
    MWindWidth = 100;
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    struct Row {
        const char* id;
        RECT update;
        int powerUser;
        bool painted;
    } rows[] = {
        {"trash icon", {0, 500, 32, 532}, 0, false},
        {"template column, power user", {ClientX - 100, 0, ClientX, 300}, 1, false},
        {"template column", {ClientX - 100, 0, ClientX, 300}, 0, true},
        {"whole window", {0, 0, ClientX, ClientY}, 0, true},
    };
    for (const Row& r : rows) {
        // The same column is repainted or left out depending on this flag alone.
        PowerUser = BYTE(r.powerUser);
        Record();
        InvalidateRect(hWndMain, &r.update, TRUE);
        h->Pump();
        EXPECT_EQ(Find(Log(), "LineTo 150 100") >= 0, r.painted) << r.id;
    }
    PowerUser = 0;
    // dc keeps the mapping from SetUp, made with IconX = 0, so Pixel reads plain window pixels and
    // the shift shows: 100 + 64 = 164.
    EXPECT_TRUE(Black(164, 100));          // 100 + 2 * IconX, through the view mapping
}

TEST_F(Gallery, PaintingAdvancesARunningSlideShow)
{
    h->Pump();
    Struc* s = Make({{100, 100}, {150, 100}}, {{0, 1}});
    OpMode = ModeSlideShow;
    MSG msg;
    PaintStruc(s, 1);
    // Looks for this one message and takes it off the queue, so the next check cannot find it
    // again.
    EXPECT_TRUE(PeekMessage(&msg, hWndMain, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    InvalidateRect(hWndMain, nullptr, TRUE);
    // Sends the paint message directly; a Pump would also dispatch the posted message before it
    // could be looked for.
    UpdateWindow(hWndMain);
    EXPECT_TRUE(PeekMessage(&msg, hWndMain, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    OpMode = ModeArrange;
    PaintStruc(s, 1);
    // In another mode the same painting must post nothing.
    EXPECT_FALSE(PeekMessage(&msg, hWndMain, WM_USER + 1, WM_USER + 1, PM_REMOVE));
}

TEST_F(Gallery, FillCodesOutsideTheTablePaintClear)
{
    // Damaged files can carry any byte; such shapes are drawn as outlines.
    ASSERT_EQ(ReadPoly(), NumPolys);
    Struc* s = Make({{100, 100, PtCircle}, {300, 100}, {400, 100}}, {{1, 2, BondSynthon1, Thick1, 200}});
    SetCircle(AtomOf(s, 0), {20, 77});
    PaintAll(dc);
    // Ten units from the centre is inside the radius of 20 but clear of the point's own mark, so
    // white means no fill; the outline is found at 100 - 20 = 80.
    EXPECT_TRUE(White(110, 100));
    EXPECT_TRUE(Black(80, 100));
    EXPECT_TRUE(White(350, 100));
    // The lower edge of the arrow's body, 9 below the bond, is drawn even though code 200 gives no
    // fill.
    EXPECT_TRUE(Black(350, 109));
}
