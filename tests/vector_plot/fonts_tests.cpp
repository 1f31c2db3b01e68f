// Stroke fonts: the layout of the five HPFONT resources, loading, and the
// label layout with its markup on a recording pen device.
#include "harness/harness.h"
#include "vector/plot.h"

#include "base/base.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace win;

namespace {

// The bytes are kept as signed char because bounds and coordinates in the glyph records may be
// negative. A missing file gives an empty vector, which the size check of the layout test catches.
std::vector<signed char> ReadFont(const char* name)
{
    std::ifstream f(std::string(KORV_SOURCE_DIR "/resources/custom/HPFONT/") + name, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return std::vector<signed char>(bytes.begin(), bytes.end());
}

// Low byte first. The casts prevent sign extension: the bytes C2 00 give 194, whereas a signed C2
// would turn the whole word into -62.
int WordAt(const std::vector<signed char>& d, size_t at)
{
    return static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8;
}

TEST(StrokeFontLayout, EveryGlyphOfEveryFontFollowsTheRules)
{
    for (const char* name : {"SIMPLEX", "DUPLEX", "TRIPLEX", "GREEK", "GOTHIC"}) {
        SCOPED_TRACE(name);
        std::vector<signed char> d = ReadFont(name);
        ASSERT_GT(d.size(), 200u);
        int n = WordAt(d, 0);
        ASSERT_EQ(n, 94);
        // The count word is followed by n + 2 offsets, one for each of the n + 1 characters from
        // the space on and one for the end. The glyph area thus starts at 2 + 2 * (n + 2) = 2n +
        // 6, which is 194 for n = 94, and offsets count from there.
        size_t area = 2 * n + 6;
        int end = WordAt(d, 2 + 2 * (n + 1));
        EXPECT_EQ(area + end, d.size()) << "the last offset is the end of the glyph area";
        for (int i = 0; i <= n; i++) {
            SCOPED_TRACE(i + 32);
            size_t at = area + WordAt(d, 2 + 2 * i);
            size_t next = area + WordAt(d, 2 + 2 * (i + 1));
            ASSERT_LT(at, next);
            ASSERT_LE(next, d.size());
            EXPECT_LE(d[at], d[at + 1]) << "L <= R";
            size_t p = at + 2;
            int strokeLen = 0;
            // Points come in pairs, but the end mark is a single byte, so it is tested at pair
            // positions only. Both marks lie outside the -16 to 16 range of coordinates and cannot
            // be mistaken for one.
            while (p < next && d[p] != StrokeEnd) {
                ASSERT_LT(p + 1, next);
                if (d[p] == StrokePenUp && d[p + 1] == 0) {
                    EXPECT_GE(strokeLen, 2) << "a stroke has a start and a point drawn to";
                    strokeLen = 0;
                } else {
                    EXPECT_GE(d[p], -16);
                    EXPECT_LE(d[p], 16);
                    EXPECT_GE(d[p + 1], -16);
                    EXPECT_LE(d[p + 1], 16);
                    strokeLen++;
                }
                p += 2;
            }
            // A record may hold no strokes at all, in which case p has not moved past the two
            // bounds. Otherwise the last stroke needs two points; a pen-up directly before the end
            // mark leaves a length of 0 and fails.
            EXPECT_TRUE(strokeLen == 0 ? p == at + 2 : strokeLen >= 2);
            ASSERT_EQ(p + 1, next) << "one end byte closes the record";
        }
        size_t space = area + WordAt(d, 2);
        EXPECT_EQ(d[space], -8);
        EXPECT_EQ(d[space + 1], 8);
        EXPECT_EQ(d[space + 2], StrokeEnd);
    }
}

TEST(StrokeFontLayout, ExclamationMarkOfSimplex)
{
    std::vector<signed char> d = ReadFont("SIMPLEX");
    size_t at = 2 * 94 + 6 + WordAt(d, 2 + 2 * ('!' - 32));
    // Bounds -5 and 5, a line from (0, 12) down to (0, -2), pen up, then the dot as a closed
    // diamond from (0, -7) back to itself, and the end mark: 19 bytes.
    std::vector<int> want = {-5, 5, 0, 12, 0, -2, -64, 0, 0, -7, -1, -8, 0, -9, 1, -8, 0, -7, -128};
    std::vector<int> got(d.begin() + at, d.begin() + at + want.size());
    EXPECT_EQ(got, want);
}

TEST(StrokeFontLayout, GreekLettersAndCapitalsAndEmptyGlyphs)
{
    std::vector<signed char> greek = ReadFont("GREEK"), duplex = ReadFont("DUPLEX");
    // The offset of the following character, c - 31, marks the end, so the slice holds the entire
    // record with its bounds and end byte.
    auto glyph = [](const std::vector<signed char>& d, char c) {
        size_t at = 2 * 94 + 6 + WordAt(d, 2 + 2 * (c - 32)), end = 2 * 94 + 6 + WordAt(d, 2 + 2 * (c - 31));
        return std::vector<signed char>(d.begin() + at, d.begin() + end);
    };
    for (char c : std::string("ABEIO0123456789+-()"))
        EXPECT_EQ(glyph(greek, c), glyph(duplex, c)) << c;
    for (char c : std::string("abpxCDP"))
        EXPECT_NE(glyph(greek, c), glyph(duplex, c)) << c;
    // Bounds and end byte alone: such a letter draws nothing but still has a width of 16.
    EXPECT_EQ(glyph(greek, 'y'), (std::vector<signed char>{-8, 8, -128}));
    EXPECT_EQ(glyph(greek, 'z'), (std::vector<signed char>{-8, 8, -128}));
    EXPECT_GT(glyph(greek, 'Y').size(), 3u);
}

// A pen device that logs what it is told.
struct Recorder {
    static std::vector<std::string> log;
    static int x, y;
    static void Move(int nx, int ny) { x = nx, y = ny, log.push_back("M " + std::to_string(nx) + " " + std::to_string(ny)); }
    static void Draw(int nx, int ny) { x = nx, y = ny, log.push_back("D " + std::to_string(nx) + " " + std::to_string(ny)); }
    // The device holds plain function pointers and the addresses of x and y, so the recorder's
    // state has to be static. It is shared by all tests, and one that draws twice must clear the
    // log and position in between.
    static StrokeDevice Device(double D = 1.0) { return {&x, &y, Move, Draw, D}; }
};
std::vector<std::string> Recorder::log;
int Recorder::x, Recorder::y;

class StrokeText : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::Options o;
        o.resourceRoot = KORV_SOURCE_DIR "/resources";
        h = std::make_unique<harness::Harness>(o);
        for (int k = 0; k < NumTextClasses; k++) {
            ClassFont[k] = 0;
            ClassSize[k] = 10;
        }
        // Needs the harness above, whose resource root supplies the fonts. Font and size are set
        // for every text class so that no test depends on values left by another.
        ASSERT_EQ(LoadStrokeFonts(), 0);
        Recorder::log.clear();
        Recorder::x = Recorder::y = 0;
    }
    void TearDown() override { ReleaseStrokeFonts(); }
    // Lowest y drawn to, in device units (D = 32 / size: glyph units).
    static int LowestDraw()
    {
        // Entries read "D x y", so the number after the last blank is y. Moves are left out, since
        // they include steps along a shifted baseline; a log without any draws returns the huge
        // start value.
        int low = 1 << 30;
        for (const std::string& s : Recorder::log)
            if (s[0] == 'D') low = std::min(low, std::stoi(s.substr(s.rfind(' ') + 1)));
        return low;
    }
    std::unique_ptr<harness::Harness> h;
};

TEST_F(StrokeText, DigitsAreLoweredInLabelsButNotInTextBlocks)
{
    // D = 3.2: 10-point class, one font unit per device unit; half the size is 16.
    StrokeDevice dev = Recorder::Device(3.2);
    DrawStrokeString(dev, "CH3", 1.0f, 0);
    EXPECT_EQ(LowestDraw(), -9 - 16) << "the 3 sits half the size below the baseline";
    EXPECT_EQ(Recorder::y, 0) << "the baseline comes back after the digits";
    Recorder::log.clear();
    Recorder::x = Recorder::y = 0;
    // The same text with 2 as its last argument stays on the baseline, so the lowest point is the
    // digit's own -9 and not -25.
    DrawStrokeString(dev, "CH3", 1.0f, 2);
    EXPECT_EQ(LowestDraw(), -9);
}

TEST_F(StrokeText, CaretGroupsRaiseAndAnOpenGroupEndsLowered)
{
    StrokeDevice dev = Recorder::Device(3.2);
    DrawStrokeString(dev, "^+^", 1.0f, 0);
    // "+" of Simplex spans y -9..9 around its centre line 0, raised by 16.
    EXPECT_EQ(LowestDraw(), 16 - 9);
    EXPECT_EQ(Recorder::y, 0);
    Recorder::log.clear();
    Recorder::x = Recorder::y = 0;
    // The group is not closed, so the x is raised along with the plus. The return to the baseline
    // must come from the end of the text.
    DrawStrokeString(dev, "^+x", 1.0f, 0);
    EXPECT_EQ(LowestDraw(), 16 - 9);
    EXPECT_EQ(Recorder::y, 0) << "the pen is lowered at the end of the text";
}

TEST_F(StrokeText, PercentTakesTheSpecialFontAndStrangeCharactersAreSpaces)
{
    StrokeDevice dev = Recorder::Device(3.2);
    // The percent sign takes the next character from the font of class 3. The test shows this by
    // drawing a plain p twice, first with class 0 on Simplex, where the log must differ, then on
    // Greek, where it must match.
    ClassFont[3] = 3;   // Greek
    DrawStrokeString(dev, "%p", 1.0f, 0);
    std::vector<std::string> greekPi = Recorder::log;
    Recorder::log.clear();
    Recorder::x = Recorder::y = 0;
    DrawStrokeString(dev, "p", 1.0f, 0);
    EXPECT_NE(greekPi, Recorder::log);
    ClassFont[0] = 3;
    Recorder::log.clear();
    Recorder::x = Recorder::y = 0;
    DrawStrokeString(dev, "p", 1.0f, 0);
    // The glyph is the same; only the step after it differs (next = space in both).
    EXPECT_EQ(greekPi, Recorder::log);
    ClassFont[0] = 0;

    // Characters outside 32..125 draw nothing and step by the space's width.
    for (const char* t : {"\x7e", "\x01", "\xe9"}) {
        Recorder::log.clear();
        Recorder::x = Recorder::y = 0;
        DrawStrokeString(dev, t, 1.0f, 0);
        ASSERT_EQ(Recorder::log.size(), 1u) << t;
        EXPECT_EQ(Recorder::log[0], "M 16 0") << "space R 8 less the next space's L -8";
    }
    Recorder::log.clear();
    // A start away from the origin would reveal an empty text that moved the pen or reset its
    // position.
    Recorder::x = 5, Recorder::y = 7;
    DrawStrokeString(dev, "", 1.0f, 0);
    EXPECT_TRUE(Recorder::log.empty());
    EXPECT_EQ(Recorder::x, 5);
}

TEST_F(StrokeText, StripMarkupAndWidth)
{
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {{"CH3", "CH3"}, {"SO4^2-^", "SO42-"}, {"$3", "3"}, {"%a\\b\\c", "abc"}, {"x^2", "x2"}, {"a$", "a"}};
    for (const Row& r : rows) EXPECT_EQ(StripMarkup(r.in), r.out) << r.in;
    int L, R;
    GlyphBounds(0, 'A', &L, &R);
    EXPECT_EQ(L, -9);
    EXPECT_EQ(R, 9);
    // Carets take no room, which leaves two letters of width 9 - (-9) = 18 each.
    EXPECT_EQ(StrokeWidth("A^A^"), 36);
}

TEST(StrokeFontLoad, AMissingFontIsReportedWithTheTraceLines)
{
    harness::Options o;
    o.resourceRoot = harness::TestResources();   // a resource set without HPFONT
    harness::Harness h(o);
    h.ExpectBox("CANT FIND FONT", "Simplex");
    EXPECT_EQ(LoadStrokeFonts(), -1);
    // After a failed load a glyph lookup gives null, so its result has to be tested before use.
    EXPECT_EQ(GlyphOf(0, 'A'), nullptr);
}

}  // namespace
