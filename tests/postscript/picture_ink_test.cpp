// Every picture of a drawing inks what its EPS inks, and only that: the
// gallery sheets (every bond kind, fill style and point kind, boxes with
// shadows) as SVG, PDF and PNG from Export Picture, from korv-convert and
// from the clipboard, read by rsvg-convert, pdftoppm and the PNG itself,
// against Ghostscript's rendering of the same drawing's EPS. Labels are
// left out: their fonts differ by design between the EPS and the pictures.
#include "eps_fixture.h"
#include "ink.h"
#include "files/nft.h"
#include "platform/services/services_test.h"
#include "sheets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace win;

namespace {

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class PictureInk : public Eps, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int Dpi = 144;
    void SetUp() override
    {
        Eps::SetUp();
        EpsFor = 0;   // the box at the origin, as the pictures crop it
        PictureDpi = Dpi;
        PictureTransparent = 0;
        PictureMargin = 0;
        ASSERT_EQ(BuildGallerySheet(GetParam()), 1);
        LeaveOutLabels();
    }
    // A file rendered at dpi by the tool its users read it with.
    QImage Render(const std::string& file, int dpi)
    {
        std::string png = file + ".render.png", d = std::to_string(dpi), cmd;
        std::string ext = file.substr(file.size() - 3);
        if (ext == "svg")
            cmd = "rsvg-convert --dpi-x " + d + " --dpi-y " + d + " -b white -o '" + png + "' '" + file + "'";
        else if (ext == "pdf")
            cmd = "pdftoppm -r " + d + " -png -singlefile '" + file + "' '" + file + ".render'";
        else if (ext == "eps" || ext == "EPS")
            cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r" + d + " -o '" + png + "' '" + file +
                  "'";
        else
            return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(std::system((cmd + " 2>&1").c_str()), 0) << cmd;
        QImage img(QString::fromStdString(png));
        img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        return img.convertToFormat(QImage::Format_ARGB32);
    }
    QImage Eps(int dpi)
    {
        Export("OUT.EPS");
        return Render(h->Path("OUT.EPS"), dpi);
    }
    static QImage AtDpi(QImage img, int dpi)
    {
        img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        return img;
    }
};

TEST_P(PictureInk, ExportedPicturesInkAsTheEps)
{
    QImage eps = Eps(Dpi);
    for (const char* name : {"P.svg", "P.pdf", "P.png"}) {
        ASSERT_EQ(WritePicture(h->Path(name).c_str(), PictureKind(PictureKindOf(name))), 1);
        ExpectSameInk(eps, AtDpi(Render(h->Path(name), Dpi), Dpi), name);
    }
}

TEST_P(PictureInk, ClipboardPicturesInkAsTheEps)
{
    ASSERT_TRUE(CopyToClipboard().written());
    WriteText(h->Path("C.svg"), test::ClipboardSvg());
    ExpectSameInk(Eps(Dpi), AtDpi(Render(h->Path("C.svg"), Dpi), Dpi), "clipboard SVG");
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    EXPECT_EQ(int(std::lround(pict.dotsPerMeterX() * 0.0254)), ClipboardPngDpi);
    ExpectSameInk(Eps(ClipboardPngDpi), AtDpi(pict.convertToFormat(QImage::Format_ARGB32), ClipboardPngDpi),
                  "clipboard PNG");
}

// korv-convert paints with the editor's pens and brushes too.
TEST_P(PictureInk, ConvertedPicturesInkAsTheEps)
{
    std::string dir = h->Dir(), nft = h->Path("SHEET.NFT");
    ASSERT_EQ(NewWriteAllStr(nft.c_str()), 1);
    auto convert = [&](const std::string& args) {
        std::string cmd = "cd '" + dir + "' && KORV_PROFILE='" + dir + "/convert.ini' QT_QPA_PLATFORM=offscreen '" +
                          KORV_CONVERT + "' --force " + args + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(convert("--eps-for wordproc SHEET.NFT K.eps"), 0);
    QImage eps = Render(h->Path("K.eps"), Dpi);
    for (const char* name : {"K.svg", "K.pdf", "K.png"}) {
        ASSERT_EQ(convert("--dpi " + std::to_string(Dpi) + " SHEET.NFT " + name), 0) << name;
        ExpectSameInk(eps, AtDpi(Render(h->Path(name), Dpi), Dpi), std::string("korv-convert ") + name);
    }
}

// A dotted bond stays dotted in every picture, as on the EPS: along its
// middle, about as much paper as ink (a solid line would ink it all).
class PictureLines : public Eps {};

double InkedShareAlong(const QImage& img, double x0, double x1, double y, int dpi)
{
    double k = dpi / 72.0;
    int row = int(std::lround(y * k)), inked = 0, n = 0;
    for (int x = int(x0 * k); x <= int(x1 * k); x++, n++) {
        QRgb c = img.pixel(x, row);
        inked += qAlpha(c) > 128 && qGray(c) < 224;
    }
    return n ? double(inked) / n : 0;
}

TEST_F(PictureLines, DottedBondsStayDotted)
{
    EpsFor = 0;
    PictureMargin = 0;
    Make({{100, 100}, {400, 100}}, {{0, 1, BondSingle, ThickDotted}});
    int x0, y0, x1, y1;
    EpsScreenExtent(&x0, &y0, &x1, &y1);
    auto expectDotted = [&](const QImage& img, int dpi, const std::string& what) {
        ASSERT_FALSE(img.isNull()) << what;
        double share = InkedShareAlong(img, 120 - x0, 380 - x0, 100 - y0, dpi);
        EXPECT_GT(share, 0.3) << what;
        EXPECT_LT(share, 0.8) << what;
    };
    Export("OUT.EPS");
    std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r144 -o '" + h->Path("E.png") + "' '" +
                     h->Path("OUT.EPS") + "'";
    ASSERT_EQ(std::system(gs.c_str()), 0);
    expectDotted(QImage(QString::fromStdString(h->Path("E.png"))), 144, "EPS");
    for (int dpi : {72, 144, 300}) {
        PictureDpi = dpi;
        ASSERT_EQ(WritePicture(h->Path("L.png").c_str(), PicturePng), 1);
        expectDotted(QImage(QString::fromStdString(h->Path("L.png"))), dpi, "PNG at " + std::to_string(dpi));
    }
    ASSERT_EQ(WritePicture(h->Path("L.svg").c_str(), PictureSvg), 1);
    std::string rsvg = "rsvg-convert --dpi-x 144 --dpi-y 144 -o '" + h->Path("S.png") + "' '" + h->Path("L.svg") + "'";
    ASSERT_EQ(std::system(rsvg.c_str()), 0);
    expectDotted(QImage(QString::fromStdString(h->Path("S.png"))), 144, "SVG");
    ASSERT_TRUE(CopyToClipboard().written());
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    expectDotted(pict, ClipboardPngDpi, "clipboard PNG");
}

INSTANTIATE_TEST_SUITE_P(Sheets, PictureInk, ::testing::Range(0, GallerySheetCount),
                         [](const auto& info) { return std::string(GallerySheetNames[info.param]); });

}  // namespace
