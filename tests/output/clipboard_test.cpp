// The clipboard picture: Export Picture's box and size (one unit a point),
// its content as the screen paints it, text laid out with the screen's
// fonts, and a PNG that stays within bounds for a huge drawing.
#include "output_fixture.h"

#include "platform/services/services_test.h"

#include <regex>

using namespace win;

namespace {

// The width and height the picture's SVG gives, in millimetres.
std::pair<double, double> SvgSize(const std::string& svg)
{
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex(R"(<svg width="([0-9.e+-]+)mm" height="([0-9.e+-]+)mm")")))
        return {-1, -1};
    return {std::stod(m[1]), std::stod(m[2])};
}

// The same drawing gave 187 mm on the clipboard and 167 mm exported.
TEST_F(Output, PictureHasTheExportedPicturesSize)
{
    MakeDrawing();
    Make({{100, 400}, {200, 400}}, {{0, 1, BondOrbital, Thick1, 2}});
    for (int margin : {0, 12}) {
        PictureMargin = margin;
        ASSERT_EQ(WritePicture(h->Path("P.svg").c_str(), PictureSvg), 1);
        std::smatch m;
        std::string exported = harness::ReadFile(h->Path("P.svg"));
        ASSERT_TRUE(std::regex_search(exported, m, std::regex(R"(<svg width="([0-9]+)pt" height="([0-9]+)pt")")));
        EXPECT_TRUE(CopyToClipboard().written());
        auto [w, h_] = SvgSize(test::ClipboardSvg());
        EXPECT_NEAR(w, std::stod(m[1]) * 25.4 / 72, 0.006) << margin;
        EXPECT_NEAR(h_, std::stod(m[2]) * 25.4 / 72, 0.006) << margin;
    }
    PictureMargin = 0;
    EXPECT_EQ(OutputMode, 0);
}

TEST_F(Output, PictureShowsWhatTheScreenShows)
{
    MakeDrawing();
    QImage screen = Screen();
    int x0, y0, x1, y1;
    EpsScreenExtent(&x0, &y0, &x1, &y1);
    CopyToClipboard();
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    // ClipboardPngDpi, from the box's corner.
    double scale = double(pict.width()) / (x1 - x0);
    EXPECT_NEAR(scale, ClipboardPngDpi / 72.0, 0.01);
    for (POINT p : {POINT{100, 100}, POINT{150, 100}, POINT{225, 140}, POINT{340, 100}}) {
        EXPECT_TRUE(DarkNear(screen, p.x, p.y, 1));
        EXPECT_TRUE(DarkNear(pict, (p.x - x0) * scale, (p.y - y0) * scale, 2)) << p.x << ", " << p.y;
    }
    EXPECT_FALSE(DarkNear(pict, (150 - x0) * scale, (140 - y0) * scale, 4));
    // Labels are there too.
    EXPECT_TRUE(DarkNear(pict, (100 - x0) * scale, (250 - y0) * scale, 8));

    // The SVG, as another program reads it, shows the same bonds.
    std::string svgFile = h->Path("pict.svg"), pngFile = h->Path("pict.png");
    FILE* f = std::fopen(svgFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string svg = test::ClipboardSvg();
    std::fwrite(svg.data(), 1, svg.size(), f);
    std::fclose(f);
    Shell("rsvg-convert -b white -o '" + pngFile + "' '" + svgFile + "'");
    QImage drawn(QString::fromStdString(pngFile));
    ASSERT_FALSE(drawn.isNull());
    // One unit a point, at rsvg-convert's 96 dpi.
    EXPECT_NEAR(drawn.width(), (x1 - x0) * 96 / 72.0, 1);
    double sx = double(drawn.width()) / (x1 - x0), sy = double(drawn.height()) / (y1 - y0);
    for (POINT p : {POINT{100, 100}, POINT{150, 100}, POINT{225, 140}, POINT{340, 100}})
        EXPECT_TRUE(DarkNear(drawn, (p.x - x0) * sx, (p.y - y0) * sy, 2)) << p.x << ", " << p.y;
    EXPECT_FALSE(DarkNear(drawn, (150 - x0) * sx, (140 - y0) * sy, 3));
}

TEST_F(Output, PictureTextIsLaidOutAsTheScreenDoes)
{
    MakeDrawing();
    Make({{500, 400, PtLeftAlkyl, "H3C"}}, {});
    Make({{300, 400, PtCenteredAlkyl, "N%aH2"}}, {});
    Record();
    Screen();
    std::vector<GText> screen = Texts();
    ASSERT_FALSE(screen.empty());
    Record();
    CopyToClipboard();
    // The metafile's own calls come first, then the replays into SVG and
    // PNG; the picture is drawn PictureUnits finer, with fonts made for it,
    // so its characters sit within a few units of the screen's.
    std::vector<GText> meta = Texts();
    ASSERT_GE(meta.size(), screen.size());
    for (size_t i = 0; i < screen.size(); i++) {
        EXPECT_NEAR(meta[i].x / double(PictureUnits), screen[i].x, 3) << i;
        EXPECT_NEAR(meta[i].y / double(PictureUnits), screen[i].y, 1.5) << i;
        EXPECT_EQ(meta[i].s, screen[i].s) << i;
    }
    // The full-page view shows blocks, the picture keeps the text.
    ViewMode = 1;
    Record();
    CopyToClipboard();
    ViewMode = 0;
    meta = Texts();
    ASSERT_GE(meta.size(), screen.size());
    EXPECT_EQ(meta[0].s, screen[0].s);
}

// Far off, the picture is recorded at fewer units a drawing unit (16-bit
// origins), and still shows the bond and its stereo dot where they are.
TEST_F(Output, DrawingFarFromTheOriginFillsItsPicture)
{
    for (float x : {600.0f, 12000.0f, 20000.0f}) {
        SCOPED_TRACE(x);
        ResetStore();
        Struc* s = Make({{x, 500, PtDot}, {x + 100, 500}}, {{0, 1}});
        float ax = s->x0 + AtomOf(s, 1)->X, az = s->Z;
        int x0, y0, x1, y1;
        EpsScreenExtent(&x0, &y0, &x1, &y1);
        ASSERT_TRUE(CopyToClipboard().written());
        std::vector<BYTE> png = test::ClipboardPng();
        QImage pict;
        ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
        double scale = double(pict.width()) / (x1 - x0);
        EXPECT_TRUE(DarkNear(pict, (x + 50 - x0) * scale, (500 - y0) * scale, 2));
        EXPECT_TRUE(DarkNear(pict, (x + 2 - x0) * scale, (500 - y0) * scale, 1)) << "the dot";
        EXPECT_FALSE(DarkNear(pict, (x + 50 - x0) * scale, (510 - y0) * scale, 2));
        EXPECT_EQ(s->x0 + AtomOf(s, 1)->X, ax) << "the drawing stays where it was";
        EXPECT_EQ(s->Z, az);
    }
}

// An orbital's lobe reaches 0.38 bond lengths past its second atom, more
// than the extent's margin: the picture takes it in, filled.
TEST_F(Output, PictureHoldsTheOutlinesOfFillBonds)
{
    Make({{100, 100}, {200, 100}}, {{0, 1, BondOrbital, Thick1, 2}});
    int x0, y0, x1, y1;
    EpsScreenExtent(&x0, &y0, &x1, &y1);
    ASSERT_GE(x1, 238);
    CopyToClipboard();
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    double scale = ClipboardPngDpi / 72.0;
    EXPECT_NEAR(pict.width(), (x1 - x0) * scale, 1);
    for (double x : {215.0, 230.0, 236.0}) EXPECT_TRUE(DarkNear(pict, (x - x0) * scale, (100 - y0) * scale, 1)) << x;
    EXPECT_TRUE(DarkNear(pict, (200 - x0) * scale, (100 - 36 - y0) * scale, 2)) << "top of the lobe";
}

TEST_F(Output, EmptyDrawingGivesAnEmptyPicture)
{
    CopyToClipboard();
    EXPECT_EQ(SvgSize(test::ClipboardSvg()), std::make_pair(0.0, 0.0));
}

// One bond 10,000 units across took 16 s and 1.6 GB: the PNG keeps within
// the export's bounds, and the status line says it has fewer dots.
TEST_F(Output, HugeDrawingGivesABoundedPng)
{
    Make({{100, 100}, {10100, 10100}}, {{0, 1}});
    OutputStatus copied = CopyToClipboard();
    EXPECT_TRUE(copied.written());
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    EXPECT_LE(double(pict.width()) * pict.height(), MaxClipboardPixels);
    EXPECT_GT(double(pict.width()) * pict.height(), 0.9 * MaxClipboardPixels);
    int dpi = int(std::lround(pict.dotsPerMeterX() * 0.0254));
    EXPECT_LT(dpi, ClipboardPngDpi);
    EXPECT_EQ(copied.note, ", its PNG at " + std::to_string(dpi) + " dots per inch (too large for " +
                                                std::to_string(ClipboardPngDpi) + ")");
    // The SVG keeps the full size.
    auto [w, h_] = SvgSize(test::ClipboardSvg());
    EXPECT_GT(w, 10000 * 25.4 / 72);
    // A drawing of a usual size says nothing more.
    ResetStore();
    MakeDrawing();
    EXPECT_EQ(CopyToClipboard().note, "");
}

TEST_F(Output, BusyClipboardIsReportedAndLeftAlone)
{
    MakeDrawing();
    HWND other = CreateWindow("RenderTest", "other", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    h->ExpectBox("Oh Dear", "ClibBoard busy!");
    CopyToClipboard();
    CloseClipboard();
    EXPECT_TRUE(test::ClipboardSvg().empty());
}

}  // namespace
