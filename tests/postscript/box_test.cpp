// The %%BoundingBox holds what the document draws: Ghostscript renders every
// gallery sheet on a page larger than any drawing, in printer and in
// word-processor placement, portrait and landscape, and no inked pixel
// falls outside the declared box.
#include "eps_fixture.h"

#include "sheets.h"

#include <regex>

using namespace win;

namespace {

struct Declared {
    int x0, y0, x1, y1;
};

Declared BoxOf(const std::string& doc)
{
    std::smatch m;
    Declared d{0, 0, -1, -1};
    if (std::regex_search(doc, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+)\n)")))
        d = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
    return d;
}

class SheetBox : public Eps, public ::testing::WithParamInterface<int> {};

TEST_P(SheetBox, NoInkFallsOutsideTheBoundingBox)
{
    ASSERT_EQ(BuildGallerySheet(GetParam()), 1);
    constexpr int PageW = 1000, PageH = 1000;   // points, at 72 dpi one pixel each
    struct Row {
        const char* id;
        int forPrinter, landscape;
    } rows[] = {{"printer", 1, 0}, {"word processor", 0, 0}, {"printer, landscape", 1, 1},
                {"word processor, landscape", 0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EpsFor = BYTE(r.forPrinter);
        Landscape = BYTE(r.landscape);
        EpsPageHeight = r.landscape ? 570 : 760;
        EpsPageWidth = r.landscape ? 760 : 570;
        Declared box = BoxOf(Export());
        ASSERT_LT(box.x0, box.x1);
        ASSERT_LT(box.y0, box.y1);
        // The whole page, not cropped; a word-processor document has no
        // showpage of its own.
        std::string png = h->Path("page.png");
        std::remove(png.c_str());
        int status = -1;
        std::string out = Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" +
                                    std::to_string(PageW) + " -dDEVICEHEIGHTPOINTS=" + std::to_string(PageH) +
                                    " -sstdout=%stderr -sOutputFile='" + png + "' '" + h->Path("OUT.EPS") + "'" +
                                    (r.forPrinter ? "" : " -c showpage"),
                                Errors::Included, &status);
        ASSERT_EQ(status, 0) << out;
        QImage page(QString::fromStdString(png));
        ASSERT_EQ(page.width(), PageW);
        int inked = 0, outside = 0;
        std::string first;
        for (int py = 0; py < page.height(); py++)
            for (int px = 0; px < page.width(); px++) {
                if (qGray(page.pixel(px, py)) >= 250) continue;
                inked++;
                // Pixel (px, py) covers the points px..px+1 across and
                // PageH-py-1..PageH-py up.
                int x = px, y = PageH - py - 1;
                if (x >= box.x0 && x + 1 <= box.x1 && y >= box.y0 && y + 1 <= box.y1) continue;
                if (!outside++) first = std::to_string(x) + ", " + std::to_string(y);
            }
        EXPECT_GT(inked, 100);
        EXPECT_EQ(outside, 0) << "first at " << first << "; box " << box.x0 << " " << box.y0 << " " << box.x1 << " "
                              << box.y1;
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetBox, ::testing::Range(0, GallerySheetCount),
                         [](const auto& info) { return std::string(GallerySheetNames[info.param]); });

}  // namespace
