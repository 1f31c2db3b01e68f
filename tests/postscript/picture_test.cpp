// Pictures for papers and slides: the SVG, PDF and PNG of a drawing, read
// back by the tools their users have (rsvg-convert, pdftoppm, Ghostscript,
// ImageMagick), with bonds and labels where the screen paints them; the
// nothing-to-save and cannot-write cases; korv-convert's picture options.
#include "eps_fixture.h"
#include "platform/services/services_test.h"

#include <QColor>

#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <filesystem>

using namespace win;

namespace {

// Two pixel probes, one for ink at a point and one for the centre of the ink in a rectangle, carry
// the image comparisons. The first fixture works inside the test process: it paints a small
// drawing in the main window, has WritePicture save the same drawing, and compares the two at 72
// dpi, where a pixel is a point and the corner from EpsScreenExtent is the whole offset between
// them. The second fixture runs korv-convert as a separate process in a scratch directory and
// judges its exit status, files and error text. An expected message box has to be announced
// through h->ExpectBox before the call that raises it.
bool Dark(const QImage& img, int x, int y)
{
    // Callers probe squares that may hang over an edge of the picture, so a point outside counts
    // as paper instead of reaching QImage::pixel with an invalid position.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    QRgb c = img.pixel(x, y);
    // Both tests are needed: a fully transparent pixel may hold black as its colour, with grey
    // value 0, yet shows no ink.
    return qAlpha(c) > 128 && qGray(c) < 128;
}

// Searches the square of side 2 * reach + 1 round the nearest pixel, so reach 1 looks at 9 pixels
// and reach 3 at 49. The slack absorbs rounding and smoothed edges.
bool DarkNear(const QImage& img, double x, double y, int reach)
{
    for (int dy = -reach; dy <= reach; dy++)
        for (int dx = -reach; dx <= reach; dx++)
            if (Dark(img, int(std::lround(x)) + dx, int(std::lround(y)) + dy)) return true;
    return false;
}

// The centre of the dark pixels in the rectangle, shifted by (dx, dy) into img.
bool InkCentre(const QImage& img, int l, int t, int r, int b, int dx, int dy, double* cx, double* cy)
{
    // The box starts inside out, so the first dark pixel sets all four sides. The result is the
    // middle of the ink's bounding box, not its centre of mass.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    for (int y = t; y <= b; y++)
        for (int x = l; x <= r; x++)
            if (Dark(img, x + dx, y + dy)) {
                // The box is kept in the rectangle's own coordinates and the shift is used only
                // for the probe, so centres taken from two images with different offsets compare
                // directly.
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    *cx = (left + right) / 2.0;
    *cy = (top + bottom) / 2.0;
    // With no dark pixel right is still -1 and the centre just written means nothing, so callers
    // must check the result first.
    return right >= 0;
}

class ExportedPictures : public Eps {
protected:
    // The picture settings are globals that outlive a test, so they are set here each time, and
    // tests that change them need not put them back.
    void SetUp() override
    {
        Eps::SetUp();
        PictureDpi = 300;
        PictureTransparent = 0;
        PictureMargin = 0;
    }
    // Single bonds, a thick one, a wedge and labels of three kinds, apart.
    void MakeDrawing()
    {
        // Bonds name their atoms by index in the list before them. All bonds end at y 150 or above
        // and the labels sit at y 220, 120 or more apart, so a window of 40 by 15 either way round
        // a label holds no other ink.
        Make({{100, 100}, {160, 100}, {190, 150}, {250, 150}}, {{0, 1}, {1, 2, BondSingle, Thick3}, {2, 3}});
        Make({{300, 94}, {360, 100}, {300, 106}}, {{0, 1, BondWedge}, {1, 2}});
        LabelAt(120, 220, PtPoint, "CH3");
        LabelAt(260, 220, PtLeftAlkyl, "H3C");
        LabelAt(380, 220, PtCaption, "Fig");
    }
    QImage Screen()
    {
        RECT r{0, 0, ClientX, ClientY};
        // The client area is whitened first, or ink left by an earlier paint would count as part
        // of this one.
        FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
        PaintAll(dc);
        return h->Image(hWndMain);
    }
    // A rendering at 72 dpi (one pixel a point) by the named tool.
    QImage Render(const std::string& file, const std::string& tool)
    {
        // The tool's name is part of the output name, so the two readers of OUT.pdf do not
        // overwrite each other's rendering.
        std::string png = file + "." + tool + ".png";
        std::string cmd;
        if (tool == "rsvg") cmd = "rsvg-convert --dpi-x 72 --dpi-y 72 -o '" + png + "' '" + file + "'";
        // With -singlefile pdftoppm adds .png to the name it is given, so it gets the name without
        // the ending and the result lands on the path in png.
        if (tool == "pdftoppm") cmd = "pdftoppm -r 72 -png -singlefile '" + file + "' '" + file + ".pdftoppm'";
        if (tool == "gs") cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -o '" + png + "' '" + file + "'";
        // No resolution is passed here: the PNG keeps its own pixels, so only one written at 72
        // dpi has a pixel for each point.
        if (tool == "magick") cmd = "convert '" + file + "' -background white -flatten '" + png + "'";
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void. A failed tool therefore still returns a null image, which the caller
        // checks.
        EXPECT_EQ(std::system((cmd + " 2>&1").c_str()), 0) << cmd;
        QImage img(QString::fromStdString(png));
        EXPECT_FALSE(img.isNull()) << cmd;
        return img.convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(ExportedPictures, EveryTypeRendersWhereTheScreenPaints)
{
    MakeDrawing();
    QImage screen = Screen();
    int x0, y0, x1, y1;
    // (x0, y0) is the screen position of the picture's top left corner: subtracting it turns a
    // screen point into a picture pixel.
    EpsScreenExtent(&x0, &y0, &x1, &y1);
    struct Case {
        const char* file;
        PictureKind kind;
        int dpi;
        const char* tool;
    } cases[] = {
        {"OUT.svg", PictureSvg, 300, "rsvg"},
        {"OUT.pdf", PicturePdf, 300, "pdftoppm"},
        {"OUT.pdf", PicturePdf, 300, "gs"},
        {"OUT72.png", PicturePng, 72, "magick"},
    };
    // PictureDpi is 72 only for the PNG, whose pixels are compared as written. The vector files
    // are rendered at 72 dpi by their tools, so all four cases must come out x1 - x0 pixels wide.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " by " + c.tool);
        PictureDpi = c.dpi;
        ASSERT_EQ(WritePicture(h->Path(c.file).c_str(), c.kind), 1);
        QImage pic = Render(h->Path(c.file), c.tool);
        ASSERT_FALSE(pic.isNull());
        // Cropped to the EPS box, at true size.
        EXPECT_EQ(pic.width(), x1 - x0);
        EXPECT_EQ(pic.height(), y1 - y0);
        // Setting KORV_KEEP_PICTURES to a directory keeps both images there, to look at after a
        // failure.
        if (getenv("KORV_KEEP_PICTURES")) {
            screen.save(QString(getenv("KORV_KEEP_PICTURES")) + "/screen.png");
            pic.save(QString(getenv("KORV_KEEP_PICTURES")) + "/" + c.file + "." + c.tool + ".png");
        }
        // Bonds: ends and middles within a point of the screen's pixels.
        for (int i = 0; i < MaxStrucs; i++) {
            Struc* s = &StrucTab[i];
            if (!s->busy) continue;
            for (Bond* b = s->blist; b; b = b->blink)
                for (double t : {0.05, 0.25, 0.5, 0.75, 0.95}) {
                    // Atom positions are relative to their structure's origin, s->x0 and s->y0,
                    // which are not the local x0 and y0 of the box. On a 60-point bond t = 0.05
                    // lies 3 points inside the end.
                    double x = s->x0 + b->a0->X + t * (b->a1->X - b->a0->X);
                    double y = s->y0 + b->a0->Y + t * (b->a1->Y - b->a0->Y);
                    // The screen is checked at the same point, so a mistake in the computed
                    // position shows here and is not blamed on the picture.
                    EXPECT_TRUE(DarkNear(screen, x, y, 1)) << "screen at " << x << ", " << y;
                    EXPECT_TRUE(DarkNear(pic, x - x0, y - y0, 1)) << "picture at " << x << ", " << y;
                }
        }
        // Empty paper between the bonds stays empty.
        EXPECT_FALSE(DarkNear(pic, 130 - x0, 125 - y0, 3));
        // Labels: the same fonts at the same size, so the ink centres agree.
        for (POINT p : {POINT{120, 220}, POINT{260, 220}, POINT{380, 220}}) {
            SCOPED_TRACE("label at " + std::to_string(p.x));
            double ax, ay, bx, by;
            ASSERT_TRUE(InkCentre(screen, p.x - 40, p.y - 15, p.x + 40, p.y + 15, 0, 0, &ax, &ay));
            // The same rectangle as on the screen, shifted by the box's corner for the probe
            // alone, so the two centres should agree without further correction.
            ASSERT_TRUE(InkCentre(pic, p.x - 40, p.y - 15, p.x + 40, p.y + 15, -x0, -y0, &bx, &by));
            EXPECT_NEAR(ax, bx, 1.5);
            EXPECT_NEAR(ay, by, 1.5);
        }
    }
}

TEST_F(ExportedPictures, TextStaysTextAndThePngIsSmoothAndSized)
{
    MakeDrawing();
    int x0, y0, x1, y1;
    EpsScreenExtent(&x0, &y0, &x1, &y1);
    ASSERT_EQ(WritePicture(h->Path("T.svg").c_str(), PictureSvg), 1);
    std::string svg = ReadFile(h->Path("T.svg"));
    EXPECT_NE(svg.find("width=\"" + std::to_string(x1 - x0) + "pt\""), std::string::npos);
    EXPECT_NE(svg.find(">C</text>"), std::string::npos);
    EXPECT_NE(svg.find("font-family=\"Helvetica\""), std::string::npos);

    ASSERT_EQ(WritePicture(h->Path("T.pdf").c_str(), PicturePdf), 1);
    std::string fonts = Shell("pdffonts '" + h->Path("T.pdf") + "'");
    // Finding the font by name, and "Fig" through pdftotext below, shows that the labels are
    // stored as characters and not as outlines.
    EXPECT_NE(fonts.find("NimbusSans-Regular"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;   // embedded
    std::string text = Shell("pdftotext '" + h->Path("T.pdf") + "' -");
    EXPECT_NE(text.find("Fig"), std::string::npos) << text;

    // 300 dpi by default, said in the file; grey edges; white or transparent behind.
    ASSERT_EQ(WritePicture(h->Path("T.png").c_str(), PicturePng), 1);
    std::string id = Shell("identify -units PixelsPerInch -format '%w %h %x' '" + h->Path("T.png") + "'");
    // Points become pixels at 300 / 72, rounded to the nearest: 72 points make 300 pixels.
    EXPECT_EQ(id, std::to_string(int(std::lround((x1 - x0) * 300 / 72.0))) + " " +
                      std::to_string(int(std::lround((y1 - y0) * 300 / 72.0))) + " 300");
    QImage png(QString::fromStdString(h->Path("T.png")));
    int grey = 0;
    for (int y = 0; y < png.height(); y++)
        for (int x = 0; x < png.width(); x++) {
            int g = qGray(png.pixel(x, y));
            // Only grey values from 41 to 214 count. A picture with hard edges would have just
            // black and white and give none.
            grey += g > 40 && g < 215;
        }
    EXPECT_GT(grey, 100);
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 255);
    PictureTransparent = 1;
    ASSERT_EQ(WritePicture(h->Path("C.png").c_str(), PicturePng), 1);
    EXPECT_EQ(qAlpha(QImage(QString::fromStdString(h->Path("C.png"))).pixel(0, 0)), 0);
    // More pixels than a picture should hold: fewer dots per inch, said.
    PictureTransparent = 0;
    // At 2400 dpi a square point takes about 1111 pixels, so 64 million pixels are reached at
    // 57,600 square points. The result must stay under that, close to it, and keep its
    // proportions.
    PictureDpi = 2400;
    h->ExpectBox("WritePicture()", "");
    ASSERT_EQ(WritePicture(h->Path("L.png").c_str(), PicturePng), 1);
    // The zeros make the lower bound below fail if identify prints nothing that can be read.
    double w = 0, ht = 0;
    std::sscanf(Shell("identify -format '%w %h' '" + h->Path("L.png") + "'").c_str(), "%lf %lf", &w, &ht);
    EXPECT_LE(w * ht, 64e6);
    EXPECT_GT(w * ht, 60e6);
    EXPECT_NEAR(w / ht, (x1 - x0) / double(y1 - y0), 0.01);
    // A margin widens every side by its points.
    PictureMargin = 10;
    ASSERT_EQ(WritePicture(h->Path("M.svg").c_str(), PictureSvg), 1);
    // 10 points on the left and 10 on the right: 20 more in width.
    EXPECT_NE(ReadFile(h->Path("M.svg")).find("width=\"" + std::to_string(x1 - x0 + 20) + "pt\""), std::string::npos);
}

TEST_F(ExportedPictures, NothingDrawnOrNowhereToWriteLeavesNoFile)
{
    h->ExpectBox("No Structure Exists !", "");
    // Runs before MakeDrawing, while there is still no structure. The later cases need a drawing,
    // so that their failures come from the file and not from this check.
    EXPECT_EQ(WritePicture(h->Path("E.svg").c_str(), PictureSvg), 0);
    EXPECT_FALSE(std::filesystem::exists(h->Path("E.svg")));

    MakeDrawing();
    std::string bad = h->Path("no such dir/P.pdf");
    h->ExpectBox("WritePicture()", "Can't open \"" + bad + "\"");
    EXPECT_EQ(WritePicture(bad.c_str(), PicturePdf), 0);
    // A directory in the way: refused, and nothing else left beside it.
    std::filesystem::create_directory(h->Path("D.png"));
    h->ExpectBox("WritePicture()", "");
    EXPECT_EQ(WritePicture(h->Path("D.png").c_str(), PicturePng), 0);
    EXPECT_TRUE(std::filesystem::is_directory(h->Path("D.png")));
    // The directory D.png itself has no dot after its name and does not match; a leftover such as
    // D.png.something would.
    for (const auto& e : std::filesystem::directory_iterator(h->Dir()))
        EXPECT_EQ(e.path().filename().string().find("D.png."), std::string::npos) << e.path();
    // A full disk is no "Can't open": the old file stays.
    std::ofstream(h->Path("F.svg")) << "the old picture";
    win::test::SetDiskSpace(10);
    h->ExpectBox("WritePicture()", "Can't write \"" + h->Path("F.svg") + "\".\nThe disk may be full; no file was changed.");
    EXPECT_EQ(WritePicture(h->Path("F.svg").c_str(), PictureSvg), 0);
    // The checks above are EXPECTs, so this line is reached even when they fail and the small disk
    // does not carry over into later tests.
    win::test::SetDiskSpace(-1);
    EXPECT_EQ(ReadFile(h->Path("F.svg")), "the old picture");
}

class ConvertPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the Xs, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/korv-pictures.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { Shell("rm -rf '" + dir + "'"); }
    int Run(const std::string& args)
    {
        // Changing directory lets the tests use bare file names, and a profile inside the scratch
        // directory keeps the runs apart from the user's own settings. Output goes to files there;
        // err.txt is read back by the tests.
        std::string cmd = "cd '" + dir + "' && KORV_PROFILE='" + dir + "/korv.ini' QT_QPA_PLATFORM=offscreen '" +
                          KORV_CONVERT + "' " + args + " >out.txt 2>err.txt";
        int status = std::system(cmd.c_str());
        // A process that ended by a signal gives -1, which matches none of the statuses 0, 1 and 2
        // the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The path comes back already in shell quotes, ready to be joined into the arguments of Run.
    static std::string Fx(const char* name) { return std::string("'") + KORV_FIXTURES + "/nft/" + name + "'"; }
    std::string dir;
};

TEST_F(ConvertPictures, OneDrawingOrManyToEachType)
{
    ASSERT_EQ(Run(Fx("ketone.nft") + " k.svg"), 0) << ReadFile(dir + "/err.txt");
    ASSERT_EQ(Run("--margin 5 " + Fx("ketone.nft") + " k.pdf"), 0);
    ASSERT_EQ(Run("--dpi 144 --transparent " + Fx("ketone.nft") + " k.png"), 0);
    std::string cd = "cd '" + dir + "' && ";
    // The three sizes belong together: 326 by 133 points plain, 336 by 143 with 5 points of margin
    // on every side, and 652 by 266 pixels at 144 dpi, twice the 72 dpi size.
    EXPECT_EQ(Shell(cd + "rsvg-convert --dpi-x 72 --dpi-y 72 k.svg | identify -format '%w %h' -"), "326 133");
    EXPECT_NE(Shell(cd + "pdfinfo k.pdf").find("336 x 143 pts"), std::string::npos);
    EXPECT_EQ(Shell(cd + "identify -format '%w %h %A' k.png"), "652 266 True");
    // An existing file is kept without --force; a whole folder with --to.
    EXPECT_EQ(Run(Fx("ketone.nft") + " k.svg"), 1);
    std::filesystem::create_directory(dir + "/out");
    // With --to the last argument is the target directory, and each file takes its drawing's name
    // with the new ending.
    ASSERT_EQ(Run("--to png " + Fx("ketone.nft") + " " + Fx("no-bonds.nft") + " out"), 0) << ReadFile(dir + "/err.txt");
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/ketone.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/no-bonds.png"));
}

TEST_F(ConvertPictures, BadValuesAndEmptyDrawings)
{
    // Zero, too large, not a number and negative: all are refused with status 2, while a drawing
    // that cannot be converted gives 1.
    for (const char* args : {"--dpi 0", "--dpi 3000", "--dpi x", "--margin -1"})
        EXPECT_EQ(Run(std::string(args) + " " + Fx("ketone.nft") + " k.png"), 2) << args;
    EXPECT_EQ(Run(Fx("count0.nft") + " e.svg"), 1);
    EXPECT_NE(ReadFile(dir + "/err.txt").find("count0.nft: not a drawing: it holds no structure"), std::string::npos)
        << ReadFile(dir + "/err.txt");
    EXPECT_FALSE(std::filesystem::exists(dir + "/e.svg"));
}

}  // namespace
