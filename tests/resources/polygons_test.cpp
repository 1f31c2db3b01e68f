// Checks the POLYGONS text resource the way the start-up reader takes it:
// lines cut at CR (the LF skipped unread), at Ctrl-Z (which then repeats as
// empty lines) or after 50 characters; per polygon a title, "%d,%d" and
// "%f,%f" point lines. Beyond parsing, the outlines must keep the shapes
// the fill bonds are known by: closed, within their extents, the mirrored
// variants exact mirrors, the thin arrows' way back hugging the way out.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

namespace {

// Coordinates are in bond lengths, with the first atom at (0, 0) and the second at or very near
// (1, 0).
struct Pt {
    double x, y;
};

// One polygon as parsed. The raw lines are kept beside the numbers because parsing loses the
// number of decimals, the trailing comma and the spelling of a negative zero, which some tests
// compare.
struct Block {
    std::string title;
    int id = 0, count = 0;
    std::vector<std::string> lines;  // the point lines as read
    std::vector<Pt> pts;
};

// Binary mode leaves CR, LF and Ctrl-Z in the text for ReadPolyLine to interpret. A file that
// can't be opened gives an empty string, which SetUp turns into a failure.
std::string ReadResource() {
    std::ifstream f(KORV_SOURCE_DIR "/resources/custom/POLY/POLYGONS", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// One line as the reader gets it: up to CR (position then two past it), up
// to Ctrl-Z (position stays on it) or 50 characters.
std::string ReadPolyLine(const std::string& text, size_t& pos) {
    std::string line;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == '\r') {
            // From "ab\r\ncd" the first call returns "ab" and leaves pos at 4, on the c. If the CR
            // is the last byte, pos ends one past the size, which the loop condition still copes
            // with.
            pos += 2;
            return line;
        }
        // pos is not advanced, so the next call meets the same Ctrl-Z and returns an empty line.
        if (c == 0x1a) return line;
        // This comes after the CR and Ctrl-Z tests, so a terminator right behind 50 characters is
        // still handled as one. Any other 51st character stays unread and begins the next line.
        if (line.size() == 50) return line;
        line += c;
        ++pos;
    }
    // The text ran out without a terminator: what was gathered is returned, or an empty line if
    // nothing was left.
    return line;
}

// Rows stand in file order with ids running from 120 without a gap. SetUp reads the blocks in step
// with them, and both Of and the tests that pair blocks[i] with kTable[i] rely on that order.
const struct {
    int id, count;
    const char* name;
    double xmin, xmax, ymin, ymax;
} kTable[] = {
    {120, 22, "BS_PORB", 0, 1.3827, -0.3823, 0.3823},
    {121, 36, "BS_RFISH", -0.0947, 1.0, -0.4437, 0.0590},
    {122, 36, "BS_LFISH", 0, 1.0947, -0.4465, 0.0562},
    {123, 9, "BS_RLOOP", 0, 1.0, -0.1818, 0.1818},
    {124, 11, "BS_LLOOP", 0, 1.0, -0.1250, 0.1250},
    {125, 38, "BS_RARROW4", 0, 1.0, -0.2219, 0.0518},
    {126, 38, "BS_LARROW4", 0, 1.0, -0.0518, 0.2219},
    {127, 50, "BS_RARROW2", -0.0013, 1.0929, -0.5399, 0.1026},
    {128, 50, "BS_LARROW2", -0.0013, 1.0929, -0.1026, 0.5399},
};

class Polygons : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests may index blocks and
    // points without checking that they exist.
    void SetUp() override {
        text = ReadResource();
        ASSERT_FALSE(text.empty()) << "resources/custom/POLY/POLYGONS missing";
        size_t pos = 0;
        for (auto& row : kTable) {
            Block b;
            b.title = ReadPolyLine(text, pos);
            std::string header = ReadPolyLine(text, pos);
            // sscanf returns the number of values converted, so "120,22" gives 2, and text after
            // the second number is ignored.
            ASSERT_EQ(std::sscanf(header.c_str(), "%d,%d", &b.id, &b.count), 2)
                << "header of " << row.name << ": '" << header << "'";
            ASSERT_EQ(b.id, row.id) << row.name;
            // The count is checked before it drives the loop below. A wrong one would make the
            // reader take a title for a point, or the reverse, and put each later block out of
            // step.
            ASSERT_EQ(b.count, row.count) << row.name;
            for (int i = 0; i < b.count; ++i) {
                b.lines.push_back(ReadPolyLine(text, pos));
                // "%f" needs float targets. The rounding this brings is far smaller than the
                // 0.00005 tolerance used for the coordinates.
                float x = 0, y = 0;
                ASSERT_EQ(std::sscanf(b.lines.back().c_str(), "%f,%f", &x, &y), 2)
                    << row.name << " point " << i << ": '" << b.lines.back() << "'";
                b.pts.push_back({x, y});
            }
            blocks.push_back(b);
        }
        // Position just behind the last point line of the ninth block, where the test of the
        // trailing lines takes over.
        end = pos;
    }

    // Valid for ids 120 to 128: 120 is blocks[0] and 128 is blocks[8]. The index is not checked.
    const Block& Of(int id) const { return blocks[id - 120]; }

    std::string text;
    std::vector<Block> blocks;
    size_t end = 0;
};

// The default tolerance is half a unit of the fourth decimal, so a value passes if it rounds to
// the expected one. Each axis is judged by itself.
bool Near(Pt p, double x, double y, double tol = 0.00005) {
    return std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol;
}

double SegmentDistance(Pt p, Pt a, Pt b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    // t is the place of p's foot on the line, 0 at a and 1 at b. For a = (0, 0), b = (2, 0) and p
    // = (5, 4) it is 10 / 4 = 2.5.
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    // Clamping keeps the foot on the segment: 2.5 becomes 1, and the distance is that from (5, 4)
    // to b, 5. If a equals b, t is NaN; fmin then yields 1 and the result is the distance to that
    // single point.
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Distance from p to the polyline through pts[from..to].
double EdgeDistance(Pt p, const std::vector<Pt>& pts, int from, int to) {
    // The start value exceeds any real distance here. It is also what comes back when from equals
    // to, as there is no segment then.
    double best = 1e9;
    for (int i = from; i < to; ++i) best = std::fmin(best, SegmentDistance(p, pts[i], pts[i + 1]));
    return best;
}

TEST_F(Polygons, LinesAreCrLfShortAndEndWithCtrlZ) {
    EXPECT_EQ(text.back(), '\x1a') << "the text must end with Ctrl-Z";
    // The first Ctrl-Z found must be the last byte, which also rules out a second one earlier in
    // the text.
    EXPECT_EQ(text.find('\x1a'), text.size() - 1) << "nothing may follow the Ctrl-Z";
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            EXPECT_EQ(text[i + 1], '\n') << "bare CR at byte " << i;
        }
        if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r') << "bare LF at byte " << i;
        }
        // Bytes from 0x80 up fail whether char is signed or not: they are either negative, and so
        // below 0x20, or not below 0x7f.
        EXPECT_TRUE(text[i] == '\r' || text[i] == '\n' || text[i] == 0x1a ||
                    (text[i] >= 0x20 && text[i] < 0x7f))
            << "not plain ASCII at byte " << i;
    }
    // A line of 50 characters would already be cut, its CR then read as an
    // empty line of its own, so every line stays below that.
    size_t start = 0;
    // Steps over CR and LF together, as the reader does, so cr - start is the line's length
    // without its ending.
    for (size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 2)
        EXPECT_LT(cr - start, 50u) << "line at byte " << start;
}

TEST_F(Polygons, AfterTheNinthBlockOnlyEmptyLinesComeBack) {
    // At most one empty line may follow before the Ctrl-Z; from there on the
    // reader keeps getting empty lines.
    size_t pos = end;
    // Whether or not there is an empty line, pos must now stand on the Ctrl-Z. With two empty
    // lines it would stand on the second CR, and the next check would fail.
    std::string rest = ReadPolyLine(text, pos);
    EXPECT_EQ(rest, "");
    EXPECT_EQ(text[pos], '\x1a');
    EXPECT_EQ(ReadPolyLine(text, pos), "");
    EXPECT_EQ(text[pos], '\x1a');
}

TEST_F(Polygons, TitlesNameTheShapeAndPointsHaveFourDecimals) {
    // regex_match has to cover the whole line, so the comma at the end is required and nothing may
    // follow it.
    const std::regex point(R"(-?\d+\.\d{4},-?\d+\.\d{4},)");
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        // The expected title for the first row is "BS_PORB: 22 points".
        EXPECT_EQ(b.title, std::string(kTable[i].name) + ": " + std::to_string(b.count) + " points");
        for (size_t k = 0; k < b.lines.size(); ++k)
            EXPECT_TRUE(std::regex_match(b.lines[k], point))
                << kTable[i].name << " point " << k << ": '" << b.lines[k] << "'";
    }
}

TEST_F(Polygons, ClosedAndWithinTheirExtents) {
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& pts = blocks[i].pts;
        const auto& row = kTable[i];
        // The lines are compared as text, which is stricter than comparing numbers: 0.0000 and
        // -0.0000 would count as different.
        EXPECT_EQ(blocks[i].lines.front(), blocks[i].lines.back()) << row.name << " is not closed";
        double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
        for (Pt p : pts) {
            xmin = std::fmin(xmin, p.x), xmax = std::fmax(xmax, p.x);
            ymin = std::fmin(ymin, p.y), ymax = std::fmax(ymax, p.y);
        }
        EXPECT_NEAR(xmin, row.xmin, 0.00005) << row.name;
        EXPECT_NEAR(xmax, row.xmax, 0.00005) << row.name;
        EXPECT_NEAR(ymin, row.ymin, 0.00005) << row.name;
        EXPECT_NEAR(ymax, row.ymax, 0.00005) << row.name;
    }
}

TEST_F(Polygons, LeftVariantsAreExactMirrorsOfTheRightOnes) {
    // 122 is 121 end for end (1 - x, y - 0.0028); 126 and 128 are 125 and
    // 127 reflected in y. Compared in the written four decimals.
    auto units = [](double v) { return std::lround(v * 10000.0); };
    for (int k = 0; k < 36; ++k) {
        Pt r = Of(121).pts[k], l = Of(122).pts[k];
        EXPECT_EQ(units(l.x), 10000 - units(r.x)) << "122 point " << k;
        EXPECT_EQ(units(l.y), units(r.y) - 28) << "122 point " << k;
    }
    for (int id : {125, 127}) {
        for (int k = 0; k < Of(id).count; ++k) {
            Pt r = Of(id).pts[k], l = Of(id + 1).pts[k];
            EXPECT_EQ(units(l.x), units(r.x)) << id + 1 << " point " << k;
            EXPECT_EQ(units(l.y), -units(r.y)) << id + 1 << " point " << k;
        }
    }
}

TEST_F(Polygons, StraightShapesAreTheFixedLists) {
    // Both lists include the closing point, so their lengths, 9 and 11, match the counts SetUp has
    // checked.
    const std::vector<Pt> rloop = {{0, 0.0909},       {0.7273, 0.0909}, {0.7273, 0.1818},
                                   {1, 0},            {0.7273, -0.1818}, {0.7273, -0.0909},
                                   {0, -0.0909},      {0, 0},           {0, 0.0909}};
    const std::vector<Pt> lloop = {{0.1875, 0.1250},  {0.1875, 0.0625},  {0.8125, 0.0625},
                                   {0.8125, 0.1250},  {1, 0},            {0.8125, -0.1250},
                                   {0.8125, -0.0625}, {0.1875, -0.0625}, {0.1875, -0.1250},
                                   {0, 0},            {0.1875, 0.1250}};
    for (size_t k = 0; k < rloop.size(); ++k)
        EXPECT_TRUE(Near(Of(123).pts[k], rloop[k].x, rloop[k].y)) << "123 point " << k;
    for (size_t k = 0; k < lloop.size(); ++k)
        EXPECT_TRUE(Near(Of(124).pts[k], lloop[k].x, lloop[k].y)) << "124 point " << k;
}

TEST_F(Polygons, OrbitalIsTangentsToACircleAroundTheSecondAtom) {
    const auto& p = Of(120).pts;
    EXPECT_TRUE(Near(p[0], 0, 0) && Near(p[21], 0, 0));
    EXPECT_TRUE(Near(p[1], 0.8536, -0.3535));
    EXPECT_TRUE(Near(p[3], 1.0167, -0.3823));
    // The text is compared because Near can't tell -0.0000 from 0.0000.
    EXPECT_EQ(Of(120).lines[10], "1.3827,-0.0000,");
    EXPECT_TRUE(Near(p[11], 1.3827, 0) && Near(p[20], 0.8536, 0.3535));
    // With the centre one bond length away, a radius of sin 22.5° puts the tangents at 22.5° to
    // the bond. They touch at x = cos² 22.5° = 0.8536 and y = ±sin 22.5° · cos 22.5° = ±0.3535,
    // which are points 1 and 20.
    const double r = std::sin(22.5 * std::numbers::pi / 180.0);
    for (int k = 1; k <= 20; ++k)
        EXPECT_NEAR(std::hypot(p[k].x - 1.0, p[k].y), r, 0.0002) << "arc point " << k;
    for (int k = 1; k <= 10; ++k)  // the lower arc mirrors the upper one
        EXPECT_TRUE(Near(p[21 - k], p[k].x, -p[k].y)) << "arc point " << k;
    // The straight edges touch the circle: radius and edge are at right angles.
    for (int k : {1, 20})
        EXPECT_NEAR(p[k].x * (p[k].x - 1.0) + p[k].y * p[k].y, 0.0, 0.001);
}

// The turning of an edge at each inner point: all one way and gentle, so the
// arcs are smooth (no kinks, no waves).
void ExpectSmooth(const std::vector<Pt>& p, int from, int to, const char* what) {
    // Direction of the last clear turn, 0 until there has been one.
    int sign = 0;
    // The end points are left out since a turn needs a neighbour on both sides, which also keeps
    // the corners where an arc meets another part out of the check.
    for (int k = from + 1; k < to; ++k) {
        double a1 = std::atan2(p[k].y - p[k - 1].y, p[k].x - p[k - 1].x);
        double a2 = std::atan2(p[k + 1].y - p[k].y, p[k + 1].x - p[k].x);
        // Brings the difference into -180° to 180°. Headings of 175° and then -175° differ by
        // -350°, which becomes a turn of 10° instead of a false kink.
        double turn = std::remainder(a2 - a1, 2 * std::numbers::pi);
        EXPECT_LT(std::fabs(turn), 20 * std::numbers::pi / 180) << what << " kinks at point " << k;
        // Turns under a thousandth of a radian count as straight, so that rounding to four
        // decimals isn't taken for a wave.
        int s = turn > 1e-3 ? 1 : turn < -1e-3 ? -1 : 0;
        if (s != 0 && sign != 0) {
            EXPECT_EQ(s, sign) << what << " waves at point " << k;
        }
        // A straight point leaves the direction as it was, so a reversal after a straight stretch
        // is still noticed.
        if (s != 0) sign = s;
    }
}

TEST_F(Polygons, RightHookIsACrescentBandWithAHead) {
    // Points 0 to 18 are the outer edge from the head back to the tail, 19 and 20 close the tail,
    // 21 to 30 are the inner edge, 31 to 34 the head, and 35 repeats point 0.
    const auto& p = Of(121).pts;
    EXPECT_TRUE(Near(p[0], 0.8678, -0.2389));
    EXPECT_TRUE(Near(p[18], -0.0947, -0.0590));
    EXPECT_TRUE(Near(p[19], 0, 0)) << "the tail lies on the first atom";
    EXPECT_TRUE(Near(p[20], 0.0884, 0.0590));
    EXPECT_TRUE(Near(p[21], 0.1520, -0.0213));
    EXPECT_TRUE(Near(p[30], 0.8273, -0.1300));
    EXPECT_TRUE(Near(p[31], 0.7378, -0.0447));
    EXPECT_TRUE(Near(p[32], 1.0, 0.0028)) << "the tip lies on the second atom";
    EXPECT_TRUE(Near(p[33], 0.9920, -0.2492));
    EXPECT_TRUE(Near(p[34], 0.9037, -0.1917));
    bool top = false;
    // The point may have any index on the outer edge; it is enough that one of them lies there.
    for (int k = 0; k <= 18; ++k) top = top || Near(p[k], 0.4182, -0.4437);
    EXPECT_TRUE(top) << "the outer edge passes over its highest point";
    ExpectSmooth(p, 0, 18, "outer edge");
    ExpectSmooth(p, 21, 30, "inner edge");
    // Both edges follow circles of radius 0.56 whose centres lie 0.27 apart, which gives the
    // crescent its greatest width. The outer edge follows its circle more loosely, hence the wider
    // tolerance.
    for (int k = 0; k <= 18; ++k)
        EXPECT_NEAR(std::hypot(p[k].x - 0.44, p[k].y - 0.12), 0.56, 0.05) << "outer " << k;
    for (int k = 21; k <= 30; ++k)
        EXPECT_NEAR(std::hypot(p[k].x - 0.56, p[k].y - 0.36), 0.56, 0.01) << "inner " << k;
    // Where both edges run side by side, the band is 0.12 to 0.27 wide.
    for (int k = 0; k <= 14; ++k) {
        // Measured to the segments of the inner edge, not to its points, so the spacing of those
        // points doesn't distort the width.
        double w = EdgeDistance(p[k], p, 21, 30);
        EXPECT_GE(w, 0.11) << "outer " << k;
        EXPECT_LE(w, 0.28) << "outer " << k;
    }
}

TEST_F(Polygons, CurvedArrowsAreThinBandsEndingInAHead) {
    // out_end and back_end are the last indices of the two long edges. For 125 the way out is 0 to
    // 16, the head 17 to 19, the way back 20 to 35, then 36 is the first atom and 37 repeats point
    // 0. 126 and 128 are left out because the mirror test ties them to these two.
    const struct {
        int id, out_end, back_end;
        Pt start, deep, end, head[3], back_from, back_to;
        double hug;
    } arrows[] = {
        {125, 16, 35, {0.0279, -0.0258}, {0.4718, -0.2219}, {0.8951, -0.0544},
         {{0.8208, -0.0210}, {1.0, 0.0518}, {0.9403, -0.1353}}, {0.8966, -0.0560},
         {0.0494, -0.0489}, 0.005},
        {127, 22, 47, {-0.0008, -0.0448}, {0.4723, -0.5384}, {0.9862, -0.0957},
         {{0.8727, -0.1177}, {1.0, 0.1026}, {1.0929, -0.1452}}, {0.9865, -0.0931},
         {-0.0013, -0.0686}, 0.004},
    };
    for (const auto& a : arrows) {
        SCOPED_TRACE(a.id);
        const auto& p = Of(a.id).pts;
        EXPECT_TRUE(Near(p[0], a.start.x, a.start.y));
        EXPECT_TRUE(Near(p[a.out_end], a.end.x, a.end.y));
        bool deep = false;
        for (int k = 0; k <= a.out_end; ++k) deep = deep || Near(p[k], a.deep.x, a.deep.y);
        EXPECT_TRUE(deep) << "the way out passes its deepest point";
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(Near(p[a.out_end + 1 + k], a.head[k].x, a.head[k].y)) << "head " << k;
        EXPECT_TRUE(Near(p[a.out_end + 4], a.back_from.x, a.back_from.y));
        EXPECT_TRUE(Near(p[a.back_end], a.back_to.x, a.back_to.y));
        EXPECT_TRUE(Near(p[a.back_end + 1], 0, 0)) << "closed over the first atom";
        // The two edges are checked apart: the head's corners between them are sharp, and the way
        // back turns in the opposite direction, which one call would report as a wave.
        ExpectSmooth(p, 0, a.out_end, "way out");
        ExpectSmooth(p, a.out_end + 4, a.back_end, "way back");
        // hug is the greatest gap allowed between the two edges, in bond lengths. It is what keeps
        // the shaft as thin as a line although it is a filled polygon.
        for (int k = a.out_end + 4; k <= a.back_end; ++k)
            EXPECT_LE(EdgeDistance(p[k], p, 0, a.out_end), a.hug) << "way back point " << k;
    }
}

}  // namespace
