// The pictures look like the printed page: every gallery sheet (labels left
// out, the page has the printer's fonts) exported as PDF and put on the
// clipboard inks what the hard copy inks where it prints the picture's box,
// and only that.
#include "output_fixture.h"

#include "ink.h"
#include "files/dialogs.h"
#include "platform/services/services_test.h"
#include "sheets.h"
#include "store/store.h"

#include <cstdlib>
#include <cstring>

using namespace win;

namespace {

class PageInk : public Output, public ::testing::WithParamInterface<int> {};

QImage Rendered(const std::string& pdf, int dpi)
{
    std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + pdf + ".r'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    QImage img(QString::fromStdString(pdf + ".r.png"));
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    return img.convertToFormat(QImage::Format_ARGB32);
}

TEST_P(PageInk, PicturesInkAsThePrintedPage)
{
    constexpr int Dpi = 144;
    ASSERT_EQ(BuildGallerySheet(GetParam()), 1);
    LeaveOutLabels();
    PictureMargin = 0;
    std::strcpy(FileName, "RING.NFT");
    ASSERT_TRUE(HardCopy().written());
    // The page draws a unit a point from the view origin, 2 IconX printer
    // dots in: the picture's box there, at dpi.
    int x0, y0, x1, y1;
    EpsScreenExtent(&x0, &y0, &x1, &y1);
    auto boxOnPage = [&](int dpi) {
        QImage page = Rendered(h->Path("PRINTER.PDF"), dpi);
        double k = dpi / 72.0, left = x0 + 2.0 * IconX * PrXpts / PrX;
        QImage box = page.copy(int(std::lround(left * k)), int(std::lround(y0 * k)), int(std::lround((x1 - x0) * k)),
                               int(std::lround((y1 - y0) * k)));
        box.setDotsPerMeterX(page.dotsPerMeterX());
        return box;
    };

    ASSERT_EQ(WritePicture(h->Path("P.pdf").c_str(), PicturePdf), 1);
    ExpectSameInk(boxOnPage(Dpi), Rendered(h->Path("P.pdf"), Dpi), "exported PDF");
    ASSERT_TRUE(CopyToClipboard().written());
    std::vector<BYTE> png = test::ClipboardPng();
    QImage pict;
    ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
    ExpectSameInk(boxOnPage(ClipboardPngDpi), pict.convertToFormat(QImage::Format_ARGB32), "clipboard PNG");
}

INSTANTIATE_TEST_SUITE_P(Sheets, PageInk, ::testing::Range(0, GallerySheetCount),
                         [](const auto& info) { return std::string(GallerySheetNames[info.param]); });

}  // namespace
