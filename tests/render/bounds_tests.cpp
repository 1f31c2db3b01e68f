// bounds_tests.cpp — the extent of the drawing and its outline on the screen.
#include "gallery.h"

#include <cstring>
#include <vector>

using namespace win;

namespace {

// Checks the extent CalcBB reports for points, shapes and labels, and that the outline
// DrawBoundingBoxes puts on the screen can be taken off again. Box gathers the four results into
// one BB, so a test compares the whole extent at once and a mismatch prints all four sides. The
// expected numbers are a point's position plus its size plus a margin.
struct BB {
    int x0, y0, x1, y1;
    bool operator==(const BB& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};
std::ostream& operator<<(std::ostream& os, const BB& b)
{
    return os << "(" << b.x0 << ", " << b.y0 << ", " << b.x1 << ", " << b.y1 << ")";
}

BB Box()
{
    BB b;
    CalcBB(b.x0, b.y0, b.x1, b.y1);
    return b;
}

}  // namespace

TEST_F(Gallery, CalcBBOfPlainPointsAddsAMarginPerStructure)
{
    EXPECT_EQ(Box(), (BB{0, 0, 0, 0}));
    Make({{100, 50, PtInvisible}}, {});
    EXPECT_EQ(Box(), (BB{90, 40, 110, 60}));
    // The first structure's side gets the margins of both.
    Make({{300, 50, PtInvisible}}, {});
    // The margins add up: 100 - 20 = 80 and 50 -/+ 20 give 30 and 70, while the second point
    // carries its own 10 and ends at 310.
    EXPECT_EQ(Box(), (BB{80, 30, 310, 70}));
}

TEST_F(Gallery, CalcBBCountsShapesAndLabelWidths)
{
    Struc* dot = Make({{100, 100, PtDot}}, {});
    dot->Z = 2.0f;                                    // r = 6, margin 20
    EXPECT_EQ(Box(), (BB{74, 74, 126, 126}));
    // Must go before the next case, or its extent and margin would join the circle's.
    ReleaseStruc(dot);

    Struc* c = Make({{100, 100, PtCircle}}, {});
    SetCircle(AtomOf(c, 0), {24.6f, 0});
    // The radius 24.6 counts as 25: 100 - 25 - 10 = 65 and 100 + 25 + 10 = 135.
    EXPECT_EQ(Box(), (BB{65, 65, 135, 135}));
    ReleaseStruc(c);

    Make({{100, 100, PtPoint, "CH3"}}, {});
    SelectPointFont(dc, 1.0f, KindLabels);
    int w = LabelWidth(dc, "CH3");
    ASSERT_GT(w, 0);
    // Only the width counts, less one cell; the height does not.
    EXPECT_EQ(Box(), (BB{90, 90, 110 + w, 110}));
}

TEST_F(Gallery, CalcBBPlacesLeftAndCentredLabelsAroundThePoint)
{
    SelectPointFont(dc, 1.0f, KindLabels);
    int w = LabelWidth(dc, "H3C");
    Struc* left = Make({{200, 100, PtLeftAlkyl, "H3C"}}, {});
    EXPECT_EQ(Box(), (BB{190 - w, 90, 210, 110}));
    ReleaseStruc(left);
    Make({{200, 100, PtCenteredAlkyl, "H3C"}}, {});
    EXPECT_EQ(Box(), (BB{190 - w / 2, 90, 210 + w / 2, 110}));
}

TEST_F(Gallery, ShowBoundsOutlineVanishesWhenDrawnAgain)
{
    Make({{100, 50, PtInvisible}}, {});
    auto edge = [&] {
        std::vector<COLORREF> px;
        // Walks the whole left side of the box (90, 40, 110, 60), since a dashed line leaves some
        // of its pixels unchanged.
        for (int y = 40; y < 60; y++) px.push_back(Pixel(90, y));
        return px;
    };
    std::vector<COLORREF> before = edge();
    DrawBoundingBoxes();
    EXPECT_NE(edge(), before);                         // the dashed left edge
    DrawBoundingBoxes();
    EXPECT_EQ(edge(), before);
    OutputMode = 1;                                   // never on paper
    Record();
    DrawBoundingBoxes();
    EXPECT_EQ(Count(Log(), "Rectangle"), 0);
    OutputMode = 0;
}
