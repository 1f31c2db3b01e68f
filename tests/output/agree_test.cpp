// The screen, the printed page and the clipboard picture paint every gallery
// sheet with the same drawing calls in the same order: one bond dispatch and
// one point dispatch serve all three, so a kind that paints in front on the
// screen is in front on paper too.
#include "output_fixture.h"

#include "files/dialogs.h"
#include "files/nft.h"
#include "platform/services/services_test.h"
#include "sheets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
    EXPECT_TRUE(HardCopy().written());
    std::vector<Op> paper = Ops(GdiLog(), double(PrX) / PrXpts);
    ExpectSame(screen, paper, "paper");

    Record();
    CopyToClipboard();
    ExpectSame(screen, Ops(GdiLog(), PictureUnits), "picture");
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

namespace {

// The closed runs of the turtle strings on a gallery sheet: each wedge's
// three bonds (strings 110, 111: long, short, long) and each arrow head's
// four (118, 119: long, short, short, long, after the shaft), as the first
// points of their bonds in drawing units.
std::vector<std::vector<POINT>> TurtleRuns()
{
    std::vector<std::vector<POINT>> runs;
    for (int i = 0; i < MaxStrucs; i++) {
        Struc* s = &StrucTab[i];
        if (!s->busy || !s->blist) continue;
        int type = GetStyle(s->blist, StyleType);
        bool wedge = type == BondWedge || type == BondShortWedge;
        if (!wedge && type != BondRxnArrow && type != BondResonance) continue;
        std::vector<Bond*> bonds;
        for (Bond* b = wedge ? s->blist : s->blist->blink; b; b = b->blink) bonds.push_back(b);
        size_t n = wedge ? 3 : 4;
        for (size_t k = 0; k + n <= bonds.size(); k += n) {
            std::vector<POINT> run;
            for (size_t j = k; j < k + n; j++) run.push_back({AtomScreenX(s, bonds[j]->a0), AtomScreenY(s, bonds[j]->a0)});
            runs.push_back(run);
        }
    }
    return runs;
}

std::string PolygonLine(const std::vector<POINT>& run)
{
    std::string line = "Polygon " + std::to_string(run.size()) + ":";
    for (POINT p : run) line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    return line;
}

// Inside the run, off its outline: the middle of the first point and the
// middle of the others (the arrow head's notch lies on the shaft, so its
// centre is taken from the first three points).
QPointF Inside(const std::vector<POINT>& run)
{
    double x = 0, y = 0;
    for (size_t i = 0; i < 3; i++) x += run[i].x, y += run[i].y;
    return {x / 3, y / 3};
}

bool HasLine(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// A Polygon of the log through the run's points scaled by units, each
// within a unit of the drawing.
bool HasPolygonNear(const std::vector<std::string>& log, const std::vector<POINT>& run, int units)
{
    std::string head = "Polygon " + std::to_string(run.size()) + ":";
    for (const std::string& line : log) {
        if (line.rfind(head, 0) != 0) continue;
        std::istringstream in(line.substr(head.size()));
        bool near = true;
        for (POINT p : run) {
            int x, y;
            char comma;
            if (!(in >> x >> comma >> y) || std::abs(x - p.x * units) > units || std::abs(y - p.y * units) > units)
                near = false;
        }
        if (near) return true;
    }
    return false;
}

// A wedge and an arrow head drawn as their turtle strings draw them are
// filled on a repaint, after the drawing was saved and read again, on the
// printed page and in the clipboard picture.
TEST_F(Output, TurtleWedgesAndArrowHeadsStayFilled)
{
    for (int sheet : {2, 3}) {   // GALLERY3: wedges 110, 111; GALLERY4: arrows 118, 119
        SCOPED_TRACE(GallerySheetNames[sheet]);
        ResetStore();
        ASSERT_EQ(BuildGallerySheet(sheet), 1);
        std::vector<std::vector<POINT>> runs = TurtleRuns();
        ASSERT_EQ(runs.size(), sheet == 2 ? 2u : 3u);

        Record();
        QImage screen = Screen();
        for (const auto& run : runs) {
            EXPECT_TRUE(HasLine(GdiCalls(dc), PolygonLine(run))) << PolygonLine(run);
            EXPECT_TRUE(Dark(screen, int(Inside(run).x()), int(Inside(run).y()))) << PolygonLine(run);
        }

        // Saved and read again.
        ASSERT_EQ(NewWriteAllStr("RUNS"), 1);
        ResetStore();
        std::strcpy(FileName, "RUNS.NFT");
        ASSERT_NE(NewReadStr(0), nullptr);
        ASSERT_EQ(TurtleRuns().size(), runs.size());
        Record();
        Screen();
        for (const auto& run : runs) EXPECT_TRUE(HasLine(GdiCalls(dc), PolygonLine(run))) << "reopened";

        // The page's calls are the screen's (ScreenPaperAndPictureMakeTheSameCalls).
        EXPECT_TRUE(HardCopy().written());
        QImage page = PrintedPage();
        for (const auto& run : runs) EXPECT_TRUE(Dark(page, int(Inside(run).x()), int(Inside(run).y()))) << "paper";

        int x0, y0, x1, y1;
        EpsScreenExtent(&x0, &y0, &x1, &y1);
        Record();
        CopyToClipboard();
        std::vector<BYTE> png = test::ClipboardPng();
        QImage pict;
        ASSERT_TRUE(pict.loadFromData(png.data(), int(png.size()), "PNG"));
        double k = double(pict.width()) / (x1 - x0);
        for (const auto& run : runs) {
            EXPECT_TRUE(HasPolygonNear(GdiLog(), run, PictureUnits)) << "picture " << PolygonLine(run);
            QPointF c = Inside(run);
            EXPECT_TRUE(Dark(pict, int((c.x() - x0) * k), int((c.y() - y0) * k))) << "picture";
        }
    }
}

}  // namespace
