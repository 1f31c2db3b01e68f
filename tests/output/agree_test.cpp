// The screen, the printed page and the clipboard picture paint every gallery
// sheet with the same drawing calls in the same order: one bond dispatch and
// one point dispatch serve all three, so a kind that paints in front on the
// screen is in front on paper too.
#include "output_fixture.h"

#include "sheets.h"

#include <cmath>
#include <regex>
#include <sstream>

using namespace win;

namespace {

// A drawing call of the log with its numbers, and its text for TextOut.
struct Op {
    std::string name;
    std::vector<double> v;
    std::string text;
};

// The shape and text calls the painters make (not pens, brushes or fonts,
// which differ by device), up to the picture's replays.
std::vector<Op> Ops(const std::vector<std::string>& log, double scale)
{
    static const std::regex number(R"(-?[0-9]+)");
    std::vector<Op> ops;
    bool markPen = false;
    for (const std::string& line : log) {
        std::string name = line.substr(0, line.find(' '));
        if (name == "PlayMetaFile") break;   // the picture's replays follow
        if (line.rfind("SelectObject pen", 0) == 0) markPen = line.find("#ff0000") != std::string::npos;
        if (name == "Ellipse" && markPen) continue;   // point marks: the screen's own
        if (name != "LineTo" && name != "MoveTo" && name != "Polygon" && name != "Ellipse" && name != "Rectangle" &&
            name != "RoundRect" && name != "Arc" && name != "TextOut")
            continue;
        Op op{name, {}, ""};
        std::string rest = line.substr(name.size());
        if (name == "TextOut") {
            std::istringstream in(rest);
            double x, y;
            in >> x >> y;
            op.v = {x / scale, y / scale};
            std::getline(in, op.text);
        } else {
            for (std::sregex_iterator i(rest.begin(), rest.end(), number), e; i != e; ++i)
                op.v.push_back(std::stod(i->str()) / scale);
            if (name == "Polygon") op.v.erase(op.v.begin());   // the point count
        }
        ops.push_back(op);
    }
    return ops;
}

void ExpectSame(const std::vector<Op>& a, const std::vector<Op>& b, const char* what)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); i++) {
        ASSERT_EQ(a[i].name, b[i].name) << what << " call " << i;
        EXPECT_EQ(a[i].text, b[i].text) << what << " call " << i;
        ASSERT_EQ(a[i].v.size(), b[i].v.size()) << what << " call " << i << " " << a[i].name;
        // The printer draws at 300 dpi with fonts made for it: a few units of
        // rounding, never another place.
        for (size_t k = 0; k < a[i].v.size(); k++)
            EXPECT_NEAR(a[i].v[k], b[i].v[k], a[i].name == "TextOut" ? 3.0 : 1.5)
                << what << " call " << i << " " << a[i].name << " value " << k;
    }
    ASSERT_EQ(a.size(), b.size()) << what;
}

class Agree : public Output, public ::testing::WithParamInterface<int> {};

TEST_P(Agree, ScreenPaperAndPictureMakeTheSameCalls)
{
    ASSERT_EQ(BuildGallerySheet(GetParam()), 1);
    // Nothing is culled on the screen either; and the printer's own lift of
    // a symbol face's characters is left out of the comparison.
    ClientX = ClientY = 4000;
    PrFontSymbol[Font0[KindSpecial].fontno] = 0;
    Record();
    PaintAll(dc);
    std::vector<Op> screen = Ops(GdiCalls(dc), 1.0);
    ASSERT_GT(screen.size(), 10u);

    Record();
    EXPECT_EQ(HardCopy(), 1);
    std::vector<Op> paper = Ops(GdiLog(), double(PrX) / PrXpts);
    ExpectSame(screen, paper, "paper");

    Record();
    CopyToClipboard();
    ExpectSame(screen, Ops(GdiLog(), 1.0), "picture");
}

INSTANTIATE_TEST_SUITE_P(Sheets, Agree, ::testing::Range(0, GallerySheetCount),
                         [](const auto& info) { return std::string(GallerySheetNames[info.param]); });

// The drift this guards against: a template ring bond (130) drawn in front
// went in front on the screen and in list order on paper.
TEST_F(Output, InFrontRingBondIsDrawnLastEverywhere)
{
    Make({{100, 100}, {200, 200}, {100, 200}, {200, 100}},
         {{0, 1, BondRing, Thick1, 1}, {2, 3, BondSingle, Thick1, 0}});
    Record();
    PaintAll(dc);
    std::vector<Op> screen = Ops(GdiCalls(dc), 1.0);
    ASSERT_EQ(screen.size(), 6u);   // the plain bond, then the gap and the ring bond
    EXPECT_EQ(screen[1].v, (std::vector<double>{200, 100}));
    EXPECT_EQ(screen.back().v, (std::vector<double>{200, 200}));
    Record();
    HardCopy();
    ExpectSame(screen, Ops(GdiLog(), double(PrX) / PrXpts), "paper");
}

}  // namespace
