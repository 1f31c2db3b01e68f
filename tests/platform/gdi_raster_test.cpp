// Drawing on window images: the classic pixel rules, raster ops, pens
// under mappings, objects and the call recorder.
#include "gdi_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include <functional>

using namespace win;
using gditest::Extent;
using gditest::ImageTest;
using gditest::InkCount;
using gditest::InkExtent;

namespace {

// Each test gets a fresh white 64 x 64 image at scale 1 with its own DC from the fixture, so
// nothing selected in one test reaches the next.
class GdiRaster : public ImageTest {};

TEST_F(GdiRaster, LineToLeavesItsEndPointUndrawn) {
    MoveTo(dc, 2, 5);
    LineTo(dc, 12, 5);
    // Extent is inclusive: a line from 2 to 12 inks pixels 2 to 11.
    EXPECT_EQ(InkExtent(image), (Extent{2, 5, 11, 5}));
    EXPECT_EQ(GetPixel(dc, 12, 5), RGB(255, 255, 255));
    // The end becomes the current position: the next line starts there.
    LineTo(dc, 12, 9);
    EXPECT_EQ(GetPixel(dc, 12, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 12, 9), RGB(255, 255, 255));
    // MoveTo returns the position it replaces, x in the low word and y in the high one. It is the
    // end of the last line, even though that pixel was not drawn.
    EXPECT_EQ(MoveTo(dc, 0, 0), MAKELONG(12, 9));
}

// Wiping a line by drawing it back in white removes exactly its pixels
// (only the end points differ: each call leaves its own end undrawn).
// With DCB_ONLY a context keeps the bounds of what it would draw and draws
// nothing; the bounds are those the drawing itself gives, and hold its ink,
// as do the boxes the window is told to show anew.
TEST_F(GdiRaster, BoundsOnlyDrawNothingAndAreTheDrawingsBoundsWhichTheScreenIsToldOf) {
    // Each figure is drawn twice on the same DC, so it must set whatever it depends on, such as
    // its starting point. Brushes may stay selected, because Reset makes a new DC for the next
    // figure.
    const std::pair<const char*, std::function<void(HDC)>> figures[] = {
        {"thin line", [](HDC d) { MoveTo(d, 10, 10); LineTo(d, 60, 35); }},
        {"wide line", [](HDC d) {
             HGDIOBJ old = SelectObject(d, CreatePen(PS_SOLID, 5, RGB(0, 0, 0)));
             MoveTo(d, 100, 20);
             LineTo(d, 130, 90);
             // The inner call puts the old pen back and returns the wide one, which is then free
             // to be deleted.
             DeleteObject(SelectObject(d, old));
         }},
        {"polygon", [](HDC d) {
             const POINT pts[] = {{20, 100}, {90, 120}, {40, 180}};
             SelectObject(d, GetStockObject(BLACK_BRUSH));
             Polygon(d, pts, 3);
         }},
        {"ellipse", [](HDC d) { Ellipse(d, 120, 120, 170, 150); }},
        {"frame", [](HDC d) {
             SelectObject(d, GetStockObject(HOLLOW_BRUSH));
             Rectangle(d, 30, 30, 180, 170);
         }},
        {"fill", [](HDC d) {
             RECT r{150, 10, 190, 30};
             FillRect(d, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         }},
        {"pixel", [](HDC d) { SetPixel(d, 5, 190, RGB(0, 0, 0)); }},
    };
    for (double scale : {1.0, 1.5, 2.0}) {
        for (const auto& [name, draw] : figures) {
            SCOPED_TRACE(std::string(name) + " at scale " + std::to_string(scale));
            Reset(200, 200, scale);
            // DCB_RESET empties the bounds and DCB_ENABLE starts collecting. The draw that follows
            // is the dry run.
            SetBoundsRect(dc, nullptr, DCB_RESET | DCB_ENABLE | DCB_ONLY);
            draw(dc);
            RECT only, drawn;
            // Reading with DCB_RESET also clears the bounds, so the second run does not merely add
            // to those of the first.
            ASSERT_EQ(GetBoundsRect(dc, &only, DCB_RESET), DCB_SET);
            EXPECT_EQ(InkCount(image), 0) << "drew with DCB_ONLY";
            // Switching off and on again without DCB_ONLY ends the dry mode; the next draw must
            // leave ink.
            SetBoundsRect(dc, nullptr, DCB_DISABLE);
            SetBoundsRect(dc, nullptr, DCB_ENABLE);
            draw(dc);
            ASSERT_EQ(GetBoundsRect(dc, &drawn, 0), DCB_SET);
            EXPECT_TRUE(only.left == drawn.left && only.top == drawn.top && only.right == drawn.right &&
                        only.bottom == drawn.bottom)
                << only.left << "," << only.top << "," << only.right << "," << only.bottom << " against " << drawn.left
                << "," << drawn.top << "," << drawn.right << "," << drawn.bottom;
            Extent ink = InkExtent(image);
            // Without any ink all four edges are -1, and comparing them with the bounds would say
            // nothing.
            ASSERT_GE(ink.left, 0);
            // The bounds are in window units and the ink in image pixels, so the bounds are
            // multiplied by the scale. Their right and bottom are exclusive while Extent is
            // inclusive, hence the strict comparison: at 1.5 a right edge of 190 allows ink up to
            // pixel 284.
            EXPECT_TRUE(ink.left >= drawn.left * scale && ink.top >= drawn.top * scale &&
                        ink.right < drawn.right * scale && ink.bottom < drawn.bottom * scale)
                << "ink outside the bounds";
            // What the window is told to show anew holds every inked pixel
            // (a frame's as its four sides).
            std::vector<RECT> shown = ImageDamage(dc);
            int unshown = 0;
            for (int y = 0; y < image.height(); y++)
                for (int x = 0; x < image.width(); x++) {
                    if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
                    // Back from image pixel to window unit: at scale 1.5 pixel 4 gives 2.67 and
                    // belongs to unit 2.
                    int wx = int(std::floor(x / scale)), wy = int(std::floor(y / scale));
                    bool in = false;
                    // One box is enough to cover a pixel, so the results are joined with or; the
                    // boxes may overlap.
                    for (const RECT& r : shown) in |= wx >= r.left && wx < r.right && wy >= r.top && wy < r.bottom;
                    unshown += !in;
                }
            EXPECT_EQ(unshown, 0) << "inked pixels the window would not show anew";
        }
    }
}

TEST_F(GdiRaster, ALineDrawnBackwardsCoversTheSamePixels) {
    // Slopes like 1:2 and 3:4 are where a walk from either end would differ.
    const POINT ends[][2] = {{{3, 4}, {4, 6}}, {{10, 10}, {13, 14}}, {{50, 2}, {7, 33}}, {{5, 60}, {60, 5}}};
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    for (auto& e : ends) {
        // Cleared for each pair, so pixels left over from one slope are not counted against the
        // next.
        image.fill(Qt::white);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        MoveTo(dc, e[0].x, e[0].y);
        LineTo(dc, e[1].x, e[1].y);
        // LineTo leaves its end undrawn, so the last pixel is set by hand, here in black and after
        // the way back in white. What remains is then due to the two walks taking different
        // pixels.
        SetPixel(dc, e[1].x, e[1].y, RGB(0, 0, 0));
        SelectObject(dc, white);
        MoveTo(dc, e[1].x, e[1].y);
        LineTo(dc, e[0].x, e[0].y);
        SetPixel(dc, e[0].x, e[0].y, RGB(255, 255, 255));
        EXPECT_EQ(gditest::InkCount(image), 0) << e[0].x << "," << e[0].y;
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(white);
}

// The expected extent is inclusive, in image pixels at scale 1. The id becomes part of the test
// name, so it must be unique and hold only letters, digits and underscores.
struct ShapeCase {
    const char* id;
    std::function<void(HDC)> draw;
    Extent extent;
};

// GoogleTest finds this by argument lookup and prints the id in place of the raw bytes of the
// structure.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.id; }

class ShapeExtent : public ImageTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeExtent, CoversWhatTheClassicCallCovers) {
    // The figures are filled in gray, so a fill that spilled over its outline would widen the
    // extent just as a wrong outline would.
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    GetParam().draw(dc);
    EXPECT_EQ(InkExtent(image), GetParam().extent) << GetParam().id;
}

// Boxes leave out their right and bottom edges, whichever corner comes first: Rectangle 2,3 to
// 12,10 inks 2 to 11 and 3 to 9. An ellipse whose corners coincide still marks one pixel.
INSTANTIATE_TEST_SUITE_P(
    Gdi, ShapeExtent,
    ::testing::Values(
        ShapeCase{"rectangle", [](HDC d) { Rectangle(d, 2, 3, 12, 10); }, {2, 3, 11, 9}},
        ShapeCase{"rectangle_reversed", [](HDC d) { Rectangle(d, 12, 10, 2, 3); }, {2, 3, 11, 9}},
        ShapeCase{"ellipse", [](HDC d) { Ellipse(d, 0, 0, 10, 10); }, {0, 0, 9, 9}},
        ShapeCase{"ellipse_wide", [](HDC d) { Ellipse(d, 5, 5, 25, 15); }, {5, 5, 24, 14}},
        ShapeCase{"ellipse_point", [](HDC d) { Ellipse(d, 7, 7, 7, 7); }, {7, 7, 7, 7}},
        ShapeCase{"roundrect", [](HDC d) { RoundRect(d, 2, 2, 20, 12, 6, 6); }, {2, 2, 19, 11}},
        ShapeCase{"arc_full", [](HDC d) { Arc(d, 0, 0, 20, 20, 20, 10, 20, 10); }, {0, 0, 19, 19}},
        // Counter-clockwise from the right-hand radial to the left: the upper half.
        ShapeCase{"arc_upper", [](HDC d) { Arc(d, 0, 0, 20, 20, 20, 10, 0, 10); }, {0, 0, 19, 9}},
        ShapeCase{"arc_lower", [](HDC d) { Arc(d, 0, 0, 20, 20, 0, 10, 20, 10); }, {0, 10, 19, 19}},
        ShapeCase{"arc_quarter", [](HDC d) { Arc(d, 0, 0, 20, 20, 10, 0, 0, 10); }, {0, 0, 9, 9}},
        ShapeCase{"polygon", [](HDC d) {
                      // A closed outline draws every corner, so the lower tip at 10,15 counts and
                      // the bottom is 15, not 14.
                      POINT p[] = {{5, 5}, {15, 5}, {10, 15}};
                      Polygon(d, p, 3);
                  }, {5, 5, 15, 15}},
        ShapeCase{"polyline", [](HDC d) {
                      // An open line leaves its last point undrawn, as LineTo does. Column 15 is
                      // reached by the corner at 15,5, but row 15 is not, so the bottom is 14.
                      POINT p[] = {{5, 5}, {15, 5}, {15, 15}};
                      Polyline(d, p, 3);
                  }, {5, 5, 15, 14}},
        ShapeCase{"fillrect", [](HDC d) {
                      RECT r{3, 4, 8, 9};
                      FillRect(d, &r, GetStockObject(BLACK_BRUSH));
                  }, {3, 4, 7, 8}},
        ShapeCase{"null_pen_rectangle", [](HDC d) {
                      // Without an outline the fill takes the whole area the bordered figure would
                      // cover, 2 to 5 in both directions.
                      SelectObject(d, GetStockObject(NULL_PEN));
                      Rectangle(d, 2, 2, 6, 6);
                  }, {2, 2, 5, 5}}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_F(GdiRaster, FiguresFillInsideTheirOutline) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, red);
    Rectangle(dc, 0, 0, 10, 10);
    // The one-pixel outline lies inside the box at 0 and 9, and the fill takes exactly what is
    // left, 1 to 8. Two colours make it visible which of them owns a pixel.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 9, 9), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 0, 0));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

struct XorCase {
    const char* id;
    double scale;
    std::function<void(HDC)> draw;
};

void PrintTo(const XorCase& c, std::ostream* os) { *os << c.id; }

class NotXorTwice : public ImageTest, public ::testing::WithParamInterface<XorCase> {};

// Drawing a figure twice with R2_NOTXORPEN leaves every pixel as it was,
// over any background.
TEST_P(NotXorTwice, RestoresEveryPixel) {
    // Replaces the DC the fixture made at scale 1, so this must come before anything is selected.
    Reset(64, 64, GetParam().scale);
    // The colours change from pixel to pixel, so a pixel restored from a neighbour or to one fixed
    // colour would be seen.
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            image.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 53) & 0xFF, ((x + y) * 11) & 0xFF));
    // copy() makes a separate image, so the drawing that follows cannot change what it is compared
    // with.
    const QImage before = image.copy();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    // The mode stores the inverse of screen xor pen. With a pen channel of 0x00, a screen value of
    // 0x0F becomes 0xF0 and then 0x0F again. The value returned is the previous mode, R2_COPYPEN
    // on a fresh DC.
    EXPECT_EQ(SetROP2(dc, R2_NOTXORPEN), R2_COPYPEN);
    GetParam().draw(dc);
    // A draw call that did nothing would also leave the image unchanged after two rounds, so the
    // first round must alter something.
    EXPECT_NE(image, before) << "the figure must show";
    GetParam().draw(dc);
    EXPECT_EQ(image, before);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

// The dash pattern must start at the same place on every call. If it ran on from the previous
// frame, the second pass would hit other pixels and the first would not be undone.
static void DashedFrame(HDC d) {
    HPEN dash = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(d, dash);
    HGDIOBJ oldBrush = SelectObject(d, GetStockObject(NULL_BRUSH));
    Rectangle(d, 3, 3, 50, 40);
    SelectObject(d, oldBrush);
    SelectObject(d, old);
    DeleteObject(dash);
}

static void WideLines(HDC d) {
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(d, wide);
    MoveTo(d, 5, 5);
    LineTo(d, 40, 30);
    // The second stroke begins where the first ends, so their round ends overlap around 40,30.
    // Pixels there are combined once by each stroke and must still come back after the second
    // pass.
    LineTo(d, 10, 50);
    SelectObject(d, old);
    DeleteObject(wide);
}

INSTANTIATE_TEST_SUITE_P(
    Gdi, NotXorTwice,
    ::testing::Values(
        XorCase{"lines", 1, [](HDC d) { MoveTo(d, 1, 1); LineTo(d, 50, 20); LineTo(d, 3, 60); LineTo(d, 1, 1); }},
        XorCase{"lines_hidpi", 2, [](HDC d) { MoveTo(d, 1, 1); LineTo(d, 30, 20); LineTo(d, 3, 31); }},
        XorCase{"lines_fractional", 1.5, [](HDC d) { MoveTo(d, 1, 1); LineTo(d, 37, 20); LineTo(d, 3, 40); }},
        XorCase{"wide_lines", 1, WideLines},
        XorCase{"dashed_frame", 1, DashedFrame},
        XorCase{"rectangle", 1, [](HDC d) { Rectangle(d, 5, 5, 40, 30); }},
        XorCase{"ellipse", 1, [](HDC d) { Ellipse(d, 4, 6, 50, 33); }},
        XorCase{"ellipse_hidpi", 1.5, [](HDC d) { Ellipse(d, 4, 6, 30, 33); }},
        XorCase{"roundrect", 2, [](HDC d) { RoundRect(d, 2, 2, 30, 25, 8, 8); }},
        XorCase{"polygon", 1, [](HDC d) {
                    // The corner at 40,20 lies inside the triangle of the other three, so the
                    // shape is concave and some rows are filled in two separate pieces.
                    POINT p[] = {{5, 5}, {60, 10}, {20, 60}, {40, 20}};
                    Polygon(d, p, 4);
                }},
        XorCase{"arc", 1, [](HDC d) { Arc(d, 5, 5, 55, 45, 55, 25, 5, 40); }},
        XorCase{"mark_circle", 1, [](HDC d) {
                    // The null brush replaces the one the test selected, so only the ring is
                    // combined with the background.
                    SelectObject(d, GetStockObject(NULL_BRUSH));
                    Ellipse(d, 17, 17, 23, 23);
                }},
        XorCase{"full_page_mapping", 1, [](HDC d) {
                    // The page of 612 x 792 units shrinks to 48 x 62 pixels starting at x 4, so it
                    // fits the 64 pixel image. The draw runs twice on one DC; the mapping calls
                    // set absolute values and give the same result again.
                    SetMapMode(d, MM_ANISOTROPIC);
                    SetWindowExt(d, 612, 792);
                    SetViewportExt(d, 48, 62);
                    SetViewportOrg(d, 4, 0);
                    Rectangle(d, 0, 0, 612, 792);
                    MoveTo(d, 10, 10);
                    LineTo(d, 600, 700);
                }}),
    [](const auto& info) { return std::string(info.param.id); });

// Thin pens stay one pixel whatever the mapping; wider ones scale with it.
TEST_F(GdiRaster, PenWidthsUnderAReducingMapping) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 1000, 1000);
    SetViewportExt(dc, 100, 100);
    // The mapping divides by 10: y 100 lands on row 10, and x from 0 to 600 inks 0 to 59, the end
    // being left out. The default thin pen would be a tenth of a pixel if it were scaled.
    MoveTo(dc, 0, 100);
    LineTo(dc, 600, 100);
    EXPECT_EQ(InkExtent(image), (Extent{0, 10, 59, 10}));

    image.fill(Qt::white);
    HPEN wide = CreatePen(PS_SOLID, 40, RGB(0, 0, 0));
    SelectObject(dc, wide);
    MoveTo(dc, 100, 300);
    LineTo(dc, 500, 300);
    Extent e = InkExtent(image);
    // 40 logical units are 4 pixels here. Just the height is checked, because the round ends make
    // a wide line reach beyond its end points sideways.
    EXPECT_EQ(e.bottom - e.top + 1, 4);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
}

TEST_F(GdiRaster, DisplayScaleMultipliesPixels) {
    Reset(32, 32, 2.0);
    Rectangle(dc, 2, 2, 10, 10);
    // Window units 2 to 9 are covered, and each is two image pixels wide: from 2 x 2 = 4 to 9 x 2
    // + 1 = 19.
    EXPECT_EQ(InkExtent(image), (Extent{4, 4, 19, 19}));
    // A thin pen is one window pixel: two image pixels here.
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0u);
    // Image pixel 6,6 is window pixel 3,3, the first one inside the outline, and shows the white
    // brush.
    EXPECT_EQ(image.pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);
    SetPixel(dc, 20, 20, RGB(255, 0, 0));
    // Window pixel 20 covers image pixels 40 and 41. The far one is checked to show that the whole
    // block was set.
    EXPECT_EQ(image.pixel(41, 41) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 0, 0));
}

TEST_F(GdiRaster, PixelsAndOutsideTheImage) {
    EXPECT_EQ(SetPixel(dc, 3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(1, 2, 3));
    // Outside the image there is no colour to return, so the answer is 0xFFFFFFFF, which no RGB
    // value equals.
    EXPECT_EQ(GetPixel(dc, 500, 4), COLORREF(0xFFFFFFFF));
    MoveTo(dc, -100, -100);
    LineTo(dc, 1000, 1000);          // clipped, no crash
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 0));
}

// Figures far larger than the window are cut to it, quickly.
TEST_F(GdiRaster, HugeFiguresAreClipped) {
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int i = 0; i < 20; i++) {
        Ellipse(dc, -30000, -30000, 30000, 30000);
        // Equal radials ask for the whole ellipse, so the arc has as much outline to clip as the
        // figure before it.
        Arc(dc, -30000, -20000, 30000, 30000, 0, 0, 0, 0);
        Rectangle(dc, -30000, 5, 30000, 30000);
    }
    // The rectangle's top edge at row 5 is the one piece of these figures that crosses the window;
    // its sides and the curves lie thousands of pixels away. Row 20 stays white because the brush
    // is null.
    EXPECT_EQ(GetPixel(dc, 10, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(255, 255, 255));
}

// A window not sized yet has an empty image: drawing on it does nothing.
TEST_F(GdiRaster, EmptyImageTakesEveryCall) {
    // A QImage of 0 x 0 is a null image, and Qt prints a warning when a painter is started on one.
    // The captured stderr must stay empty, so the calls have to return before that point.
    Reset(0, 0, 1.0);
    testing::internal::CaptureStderr();
    Rectangle(dc, 0, 0, 10, 10);
    TextOut(dc, 0, 0, "CH3", 3);
    DrawImageDC(dc, 0, 0, QImage(4, 4, QImage::Format_ARGB32));
    RECT r{0, 0, 5, 5};
    FillRect(dc, &r, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetPixel(dc, 0, 0), COLORREF(0xFFFFFFFF));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(GdiRaster, ClipRectangleLimitsDrawing) {
    RECT clip{10, 10, 20, 20};
    SetDCClipRect(dc, &clip);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 64, 64);
    // The clip's right and bottom are exclusive like those of other rectangles, so 10 to 20 lets
    // pixels 10 to 19 through.
    EXPECT_EQ(InkExtent(image), (Extent{10, 10, 19, 19}));
    // A null rectangle lifts the limit. The pixel at 0,0 was held back a moment ago and can now be
    // set.
    SetDCClipRect(dc, nullptr);
    SetPixel(dc, 0, 0, RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
}

TEST_F(GdiRaster, SelectObjectReturnsThePreviousOfTheSameKind) {
    HPEN a = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HPEN b = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
    HBRUSH br = CreateSolidBrush(RGB(0, 255, 0));
    LOGFONT lf{};
    lf.lfHeight = 12;
    std::strcpy(lf.lfFaceName, "Helv");
    HFONT font = CreateFontIndirect(&lf);
    // A fresh DC holds the black pen, the white brush and the system font. Each kind has its own
    // place, so the brush selected in between does not change which pen comes back next.
    EXPECT_EQ(SelectObject(dc, a), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, br), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, b), a);
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), br);
    EXPECT_EQ(SelectObject(dc, a), b);
    // Deleting the selected pen is harmless: it keeps drawing until replaced.
    EXPECT_TRUE(DeleteObject(a));
    MoveTo(dc, 0, 30);
    LineTo(dc, 20, 30);
    EXPECT_EQ(GetPixel(dc, 5, 30), RGB(255, 0, 0));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // The current position is still 20,30 from the red line, so this one covers 20 to 39 and the
    // pixel read at 25 belongs to it.
    LineTo(dc, 40, 30);
    EXPECT_EQ(GetPixel(dc, 25, 30), RGB(0, 0, 0));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(b);
    DeleteObject(br);
    DeleteObject(font);
    // Stale handles are refused, not touched.
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ(SelectObject(dc, b), nullptr);
    // The refused call must not have disturbed the DC: the pen selected before it is still the
    // black one.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
}

TEST_F(GdiRaster, DottedAndNullPens) {
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(dc, dot);
    MoveTo(dc, 0, 5);
    LineTo(dc, 40, 5);
    int on = 0;
    // Of 40 pixels between 11 and 29 must be black. This rules out a solid and an empty line
    // without fixing the exact dot pattern.
    for (int x = 0; x < 40; x++) on += GetPixel(dc, x, 5) == RGB(0, 0, 0);
    EXPECT_GT(on, 10);
    EXPECT_LT(on, 30);
    SelectObject(dc, GetStockObject(NULL_PEN));
    MoveTo(dc, 0, 20);
    LineTo(dc, 40, 20);
    EXPECT_EQ(GetPixel(dc, 3, 20), RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
}

TEST_F(GdiRaster, RecorderListsTheCallsInOrder) {
    // CreatePen names no DC and leaves no entry; the pen is described when it is selected. The
    // number after SetROP2 is the value of R2_NOTXORPEN, 10.
    SetGdiRecording(true);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, red);
    MoveTo(dc, 10, 20);
    LineTo(dc, 30, 40);
    POINT p[] = {{1, 2}, {3, 4}, {5, 6}};
    Polygon(dc, p, 3);
    SetROP2(dc, R2_NOTXORPEN);
    TextOut(dc, 5, 5, "CH3", 3);
    std::vector<std::string> expected = {"SelectObject pen solid 1 #ff0000", "MoveTo 10 20", "LineTo 30 40",
                                         "Polygon 3: 1,2 3,4 5,6", "SetROP2 10", "TextOut 5 5 CH3"};
    EXPECT_EQ(GdiCalls(dc), expected);
    // GdiCalls lists one DC and GdiLog the recording as a whole. They agree here because a single
    // DC was in use.
    EXPECT_EQ(GdiLog(), expected);
    SetGdiRecording(false);
    MoveTo(dc, 0, 0);
    // Switching recording off stops new entries but keeps the old ones readable, so the size stays
    // the same after another MoveTo.
    EXPECT_EQ(GdiLog().size(), expected.size());
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

}  // namespace

// A wide line covers the image pixels whose centres lie within half its
// width of the segment between its end pixels' centres (round ends), each
// once: checked against that rule pixel by pixel for lines in every
// direction, at several display scales, with a raster op that would show a
// pixel written twice.
TEST_F(GdiRaster, WideLinesCoverTheirBandOnce) {
    // A fixed seed repeats the same lines on every run with the same C library, so a failure can
    // be reproduced.
    std::srand(7);
    for (double scale : {1.0, 1.5, 2.0, 3.0}) {
        for (int width = 2; width <= 7; width++) {
            for (int n = 0; n < 12; n++) {
                Reset(48, 48, scale);
                // Coordinates run from -6 to 53 in a window of 48, so some lines start or end
                // outside and the clipping is tested along with the shape.
                POINT a{std::rand() % 60 - 6, std::rand() % 60 - 6}, b{std::rand() % 60 - 6, std::rand() % 60 - 6};
                if (n == 0) b = a;                     // a dot
                if (n == 1) b = POINT{a.x + 17, a.y};  // level
                if (n == 2) b = POINT{a.x, a.y + 1};   // nearly a dot, upright
                HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
                SelectObject(dc, pen);
                // On white, a black pen in this mode gives black the first time and white the
                // second. A pixel written twice therefore looks like a missing one.
                SetROP2(dc, R2_NOTXORPEN);
                MoveTo(dc, a.x, a.y);
                LineTo(dc, b.x, b.y);
                SelectObject(dc, GetStockObject(BLACK_PEN));
                DeleteObject(pen);

                // Half the width in image pixels, kept as a fraction: width 3 at scale 1.5 gives
                // 2.25.
                double r = width * scale / 2;
                // The rounded width decides where the line's axis lies: through pixel centres when
                // odd, along pixel borders when even. Width 3 at scale 1.5 is 4.5, which lround
                // makes 5, so odd; unit 2 then has its centre at floor(3.75) + 0.5 = 3.5.
                bool odd = int(std::lround(width * scale)) % 2 == 1;
                auto centre = [&](int v) { return std::floor((v + 0.5) * scale) + (odd ? 0.5 : 0.0); };
                double ax = centre(a.x), ay = centre(a.y), vx = centre(b.x) - ax, vy = centre(b.y) - ay;
                double len2 = vx * vx + vy * vy;
                int wrong = 0;
                for (int y = 0; y < image.height(); y++)
                    for (int x = 0; x < image.width(); x++) {
                        double px = x + 0.5 - ax, py = y + 0.5 - ay;
                        // The pixel's centre is projected on the segment and held between its
                        // ends, which is what makes the ends round. A dot has length 0, so the
                        // division is skipped and the distance to its single point is used.
                        double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
                        double qx = px - t * vx, qy = py - t * vy;
                        // Squares are compared, so no root is needed; a centre exactly at half the
                        // width counts as covered.
                        bool band = qx * qx + qy * qy <= r * r;
                        bool ink = (image.pixel(x, y) & 0xFFFFFF) == 0;
                        // Counts errors both ways: ink outside the band and pixels of the band
                        // without ink.
                        wrong += band != ink;
                    }
                EXPECT_EQ(wrong, 0) << "scale " << scale << " width " << width << " from " << a.x << "," << a.y
                                    << " to " << b.x << "," << b.y;
            }
        }
    }
}
