// The clipboard picture: its physical size from the drawing's extent, its
// content as the screen paints it, text laid out with the screen's fonts.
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

TEST_F(Output, PictureHasTheDrawingsExtentInMillimetres)
{
    MakeDrawing();
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    CopyToClipboard();
    auto [w, h_] = SvgSize(test::ClipboardSvg());
    // 1280 pixels are 330 mm on the harness's screen, 1024 are 264 mm.
    EXPECT_NEAR(w, nint((x1 - x0) * 330.0 * 100 / 1280) / 100.0, 1e-6);
    EXPECT_NEAR(h_, nint((y1 - y0) * 264.0 * 100 / 1024) / 100.0, 1e-6);
    EXPECT_EQ(OutputMode, 0);
}

TEST_F(Output, PictureShowsWhatTheScreenShows)
{
    MakeDrawing();
    QImage screen = Screen();
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    CopyToClipboard();
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    // Two picture pixels per window pixel, from the drawing's corner.
    double scale = double(pict.width()) / (x1 - x0);
    EXPECT_NEAR(scale, 2.0, 0.05);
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
    // The metafile's own calls come first, then the replays into SVG and PNG.
    std::vector<GText> meta = Texts();
    ASSERT_GE(meta.size(), screen.size());
    for (size_t i = 0; i < screen.size(); i++) {
        EXPECT_EQ(meta[i].x, screen[i].x) << i;
        EXPECT_EQ(meta[i].y, screen[i].y) << i;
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

TEST_F(Output, DrawingFarFromTheOriginFillsItsPicture)
{
    Make({{600, 500}, {700, 500}}, {{0, 1}});
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    CopyToClipboard();
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    double scale = double(pict.width()) / (x1 - x0);
    EXPECT_TRUE(DarkNear(pict, (650 - x0) * scale, (500 - y0) * scale, 2));
}

// An orbital's lobe reaches 0.38 bond lengths past its second atom, more
// than the extent's margin: the picture takes it in.
TEST_F(Output, PictureHoldsTheOutlinesOfFillBonds)
{
    Make({{100, 100}, {200, 100}}, {{0, 1, BondOrbital, Thick1, 2}});
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    ASSERT_EQ(x1, 210);
    CopyToClipboard();
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    // Two picture pixels per unit from the extent's left and the lobe's
    // top (100 - 38.23, rounded down); the lobe is black out to x = 238.
    double scale = 2.0;
    int top = 61;
    EXPECT_NEAR(pict.width(), (240 - x0) * scale, 2);
    EXPECT_NEAR(pict.height(), (140 - top) * scale, 2);
    for (double x : {215.0, 230.0, 236.0}) EXPECT_TRUE(DarkNear(pict, (x - x0) * scale, (100 - top) * scale, 1)) << x;
    EXPECT_TRUE(DarkNear(pict, (200 - x0) * scale, (100 - 36 - top) * scale, 2)) << "top of the lobe";
}

TEST_F(Output, EmptyDrawingGivesAnEmptyPicture)
{
    CopyToClipboard();
    EXPECT_EQ(SvgSize(test::ClipboardSvg()), std::make_pair(0.0, 0.0));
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
