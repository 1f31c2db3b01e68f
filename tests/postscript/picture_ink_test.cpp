// Every picture of a drawing inks what its EPS inks, and only that: the
// gallery sheets (every bond kind, fill style and point kind, boxes with
// shadows) as SVG, PDF and PNG from Export Picture, from korv-convert and
// from the clipboard, read by rsvg-convert, pdftoppm and the PNG itself,
// against Ghostscript's rendering of the same drawing's EPS. Labels are
// left out: their fonts differ by design between the EPS and the pictures.
#include "eps_fixture.h"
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

// Pixels that ink at a level: grey below `below` on white (transparent is paper).
std::vector<bool> InkMask(const QImage& img, int below)
{
    std::vector<bool> mask(size_t(img.width()) * img.height());
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            QRgb c = img.pixel(x, y);
            // Composite on white first.
            int a = qAlpha(c), g = (qGray(c) * a + 255 * (255 - a)) / 255;
            mask[size_t(y) * img.width() + x] = g < below;
        }
    return mask;
}

// The mask grown by reach pixels every way (a square).
std::vector<bool> Grown(const std::vector<bool>& m, int w, int h, int reach)
{
    std::vector<bool> across(m.size()), out(m.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (m[size_t(y) * w + x])
                for (int k = std::max(0, x - reach); k <= std::min(w - 1, x + reach); k++) across[size_t(y) * w + k] = true;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++)
            if (across[size_t(y) * w + x])
                for (int k = std::max(0, y - reach); k <= std::min(h - 1, y + reach); k++) out[size_t(k) * w + x] = true;
    return out;
}

// How far two renderings of one drawing agree at one ink level: the share
// of each one's ink that has no ink of the other within reach.
struct InkAgreement {
    long refInk = 0, picInk = 0;
    double missing = 1, extra = 1;   // of the reference's ink, of the picture's
};

InkAgreement CompareInk(const QImage& ref, const QImage& pic, int below, int reach)
{
    int w = std::min(ref.width(), pic.width()), h = std::min(ref.height(), pic.height());
    QImage a = ref.copy(0, 0, w, h), b = pic.copy(0, 0, w, h);
    std::vector<bool> ia = InkMask(a, below), ib = InkMask(b, below);
    std::vector<bool> ga = Grown(ia, w, h, reach), gb = Grown(ib, w, h, reach);
    InkAgreement r;
    long miss = 0, extra = 0;
    for (size_t i = 0; i < ia.size(); i++) {
        r.refInk += ia[i];
        r.picInk += ib[i];
        miss += ia[i] && !gb[i];
        extra += ib[i] && !ga[i];
    }
    r.missing = r.refInk ? double(miss) / r.refInk : (r.picInk ? 1 : 0);
    r.extra = r.picInk ? double(extra) / r.picInk : (r.refInk ? 1 : 0);
    return r;
}

// Grey and black ink (everything not paper), and black alone, so that a grey
// fill drawn black or a black one drawn grey shows.
void ExpectSameInk(const QImage& ref, const QImage& pic, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(ref.isNull());
    ASSERT_FALSE(pic.isNull());
    EXPECT_NEAR(pic.width(), ref.width(), 1);
    EXPECT_NEAR(pic.height(), ref.height(), 1);
    // A point of slack for anti-aliasing and the few design differences of
    // line widths, stereo dots and rounded corners.
    int reach = std::max(1, int(std::lround(ref.dotsPerMeterX() * 0.0254 / 72.0)));
    for (int below : {224, 80}) {
        InkAgreement r = CompareInk(ref, pic, below, reach);
        EXPECT_GT(r.refInk, 0) << "level " << below;
        EXPECT_LT(r.missing, 0.01) << "level " << below << ": inked on the EPS only, of " << r.refInk;
        EXPECT_LT(r.extra, 0.01) << "level " << below << ": inked on the picture only, of " << r.picInk;
    }
}

// Labels, captions and text blocks become invisible points; every other
// point and bond stays.
void LeaveOutLabels()
{
    for (int i = 0; i < MaxStrucs; i++) {
        if (!StrucTab[i].busy) continue;
        for (Atom* a = StrucTab[i].alist; a; a = a->alink)
            if (a->PtType == PtCaption || a->PtType == PtLeftAlkyl || a->PtType == PtPoint ||
                a->PtType == PtCenteredAlkyl || a->PtType == PtText)
                a->PtType = PtInvisible;
    }
}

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
    ASSERT_EQ(CopyToClipboard(), 1);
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

INSTANTIATE_TEST_SUITE_P(Sheets, PictureInk, ::testing::Range(0, GallerySheetCount),
                         [](const auto& info) { return std::string(GallerySheetNames[info.param]); });

}  // namespace
