// label_tests.cpp — label markup, placement, measuring and the fonts of the
// text kinds at each zoom.
#include "gallery.h"

#include <string>

using namespace win;

namespace {

// One character: its offset from where the label starts and its drop
// (+1 lowered, -1 raised, 0 level).
struct Glyph {
    char c;
    int drop;
};

}  // namespace

// Fixture for labels that checks painted text one character at a time. It relies on the painter
// putting out each character with its own TextOut, so that the log gives the place of every one.
class Labels : public Gallery {
protected:
    // Adds up single-character extents, the way the painter advances, and takes s literally:
    // markup characters would count too, so callers pass just the visible ones.
    int Width(const char* s)
    {
        int w = 0;
        for (; *s; s++) w += LOWORD(GetTextExtent(dc, s, 1));
        return w;
    }
    // Paints text as a label at (x, y) and compares the characters drawn,
    // their advance and their drop by half a character height.
    void ExpectGlyphs(const char* text, const std::vector<Glyph>& want, bool asText = false)
    {
        SCOPED_TRACE(text);
        SelectPointFont(dc, 1.0f, asText ? KindText : KindLabels);
        int x = 200, y = 200;
        // The first character's cell is centred on the point. With cw = 10 and ch = 20 the text
        // starts at (195, 190), and a lowered digit is at y = 190 + 10 = 200. CFont is valid here
        // because SelectPointFont has just set it.
        int px = x - CFont->cw / 2, py = y - CFont->ch / 2, h = nint(CFont->ch / 2.0);
        Record();
        if (asText) {
            Struc* s = Make({{float(x), float(y), PtText, text}}, {});
            PaintText(dc, s, AtomOf(s, 0));
        } else {
            PaintLabel(dc, x, y, text);
        }
        std::vector<GText> got = Texts();
        // Has to stop the check on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(got[i].s, std::string(1, want[i].c)) << i;
            EXPECT_EQ(got[i].x, px) << i;
            EXPECT_EQ(got[i].y, py + want[i].drop * h) << i;
            char c = want[i].c;
            px += LOWORD(GetTextExtent(dc, &c, 1));
        }
    }
};

TEST_F(Labels, DigitsAreSubscriptsUnlessEscaped)
{
    ExpectGlyphs("CH3", {{'C', 0}, {'H', 0}, {'3', 1}});
    // The $ takes the special meaning from the next character and is not drawn itself.
    ExpectGlyphs("CH$3", {{'C', 0}, {'H', 0}, {'3', 0}});
    ExpectGlyphs("C12H22", {{'C', 0}, {'1', 1}, {'2', 1}, {'H', 0}, {'2', 1}, {'2', 1}});
}

TEST_F(Labels, CaretAndBackslashRunsShiftHalfACharacter)
{
    // Inside a raised run the run decides, so the 2 goes up although the 4 before it, a plain
    // digit, goes down.
    ExpectGlyphs("SO4^2-^", {{'S', 0}, {'O', 0}, {'4', 1}, {'2', -1}, {'-', -1}});
    ExpectGlyphs("A\\ab\\B", {{'A', 0}, {'a', 1}, {'b', 1}, {'B', 0}});
    // The first caret opens the run, $^ draws a raised caret, the next one closes the run and y is
    // level again.
    ExpectGlyphs("x^$^^y", {{'x', 0}, {'^', -1}, {'y', 0}});
    ExpectGlyphs("R^+", {{'R', 0}, {'+', -1}});          // unclosed run ends with the text
    ExpectGlyphs("OH$", {{'O', 0}, {'H', 0}});            // trailing prefix ends the text
}

TEST_F(Labels, TextPointsKeepDigitsLevel)
{
    // In text points digits carry no meaning, but caret runs still work.
    ExpectGlyphs("H2O^+^", {{'H', 0}, {'2', 0}, {'O', 0}, {'+', -1}}, true);
}

TEST_F(Labels, LoweredDigitShowsLowerOnTheScreen)
{
    SelectPointFont(dc, 1.0f, KindLabels);
    int x = 300, y = 300;
    PaintLabel(dc, x, y, "H3");
    int px = x - CFont->cw / 2, wH = Width("H"), w3 = Width("3");
    // Gives the lowest row with a dark pixel between two columns, or -1 if there is none; rows are
    // scanned downwards, so the last hit stays.
    auto bottom = [&](int from, int to) {
        int low = -1;
        for (int yy = y - 40; yy < y + 40; yy++)
            for (int xx = from; xx < to; xx++)
                if (GetRValue(Pixel(xx, yy)) < 128) low = yy;
        return low;
    };
    int hBottom = bottom(px, px + wH), dBottom = bottom(px + wH, px + wH + w3);
    ASSERT_GT(hBottom, 0);
    // The allowance of 2 covers the different lower edges of the two glyphs.
    EXPECT_NEAR(dBottom - hBottom, nint(CFont->ch / 2.0), 2);
}

TEST_F(Labels, SpecialCharacterComesFromTheSpecialFont)
{
    SelectPointFont(dc, 1.0f, KindLabels);
    Record();
    PaintLabel(dc, 100, 100, "%aB");
    std::vector<std::string> log = Log();
    int sym = Find(log, "SelectObject font Symbol");
    int back = Find(log, "SelectObject font Helv", sym);
    ASSERT_GE(sym, 0);
    EXPECT_GT(Find(log, "TextOut", sym), sym);
    EXPECT_GT(back, sym);
    EXPECT_EQ(CFont, &Font0[KindLabels]);
    std::vector<GText> t = Texts();
    // Three characters give two TextOut calls, because the % only picks the font for the a.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].y, t[1].y);                   // level on the screen
}

TEST_F(Labels, LeftAndCentredLabelsAlignOnThePoint)
{
    SelectPointFont(dc, 1.0f, KindLabels);
    int cw = CFont->cw, W = Width("H3C");
    // LabelWidth leaves out one cell, the one that sits on the point, and ignores markup. With
    // nothing visible it is 0 rather than minus one cell.
    EXPECT_EQ(LabelWidth(dc, "H3C"), W - cw);
    EXPECT_EQ(LabelWidth(dc, "S^2-^"), Width("S2-") - cw);
    EXPECT_EQ(LabelWidth(dc, ""), 0);
    EXPECT_EQ(LabelWidth(dc, "^^"), 0);

    int x = 400, y = 100;
    Record();
    PaintLeftLabel(dc, x, y, "H3C");
    std::vector<GText> t = Texts();
    ASSERT_EQ(t.size(), 3u);
    // Runs from x - W + cw/2 to x + cw/2: ends half a cell right of the point.
    EXPECT_NEAR(t[0].x, x - W + cw / 2, 1);
    EXPECT_NEAR(t[0].x + W, x + cw / 2, 1);

    Record();
    PaintCentredLabel(dc, x, y, "H3C");
    t = Texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0].x, x - W / 2, 1);
    EXPECT_NEAR(t[0].x + W, x + W / 2, 1);
}

TEST_F(Labels, FullPageViewShowsOneRedBlockPerVisibleCharacter)
{
    ViewMode = 1;
    // The context still has the mapping from SetUp, so a change of ViewMode takes effect on it
    // only after this call, and the font is chosen after that.
    SetViewMapping(hWndMain, dc);
    SelectPointFont(dc, 1.0f, KindLabels);
    int cw = CFont->cw, ch = CFont->ch;
    // Five characters are visible, S, O, 4, 2 and -, and one cell is left out: 5 - 1 = 4.
    EXPECT_EQ(LabelWidth(dc, "SO4^2-^"), 4 * cw);
    Record();
    PaintLabel(dc, 100, 100, "SO4^2-^");
    std::vector<std::string> log = Log();
    EXPECT_EQ(Count(log, "TextOut"), 0);
    EXPECT_EQ(Count(log, "Rectangle"), 5);
    EXPECT_GE(Find(log, "SelectObject brush solid #ff0000"), 0);
    int px = 100 - cw / 2, py = 100 - ch / 2;
    char first[64];
    std::snprintf(first, sizeof first, "Rectangle %d %d %d %d", px, py, px + cw, py + ch);
    EXPECT_EQ(log[std::size_t(Find(log, "Rectangle"))], first);
}

TEST_F(Labels, EmptyLabelIsOnePixelOnTheScreenAndNothingOnPaper)
{
    Struc* s = Make({{150, 150, PtCaption, ""}}, {});
    (void)s;
    PaintAll(dc);
    EXPECT_TRUE(Black(150, 150));
    EXPECT_TRUE(White(151, 150));
    OutputMode = 1;
    Record();
    PaintAll(dc);
    EXPECT_EQ(Count(Log(), "SetPixel"), 0);
    OutputMode = 0;
}

TEST_F(Labels, ZoomedStructuresUseAndRemakeTheZoomedFonts)
{
    Struc* a = Make({{100, 100, PtPoint, "N"}, {150, 100}}, {{0, 1}});
    Struc* b = Make({{100, 200, PtPoint, "O"}, {150, 200}}, {{0, 1}});
    a->Z = 2.0f;
    b->Z = 1.5f;
    Record();
    PaintAll(dc);
    std::vector<std::string> log = Log();
    // The size is FontSize times the zoom, 20 * 2 = 40 and 20 * 1.5 = 30; the space at the end
    // keeps longer numbers from matching.
    int two = Find(log, "SelectObject font Helv 40 ");
    int oneHalf = Find(log, "SelectObject font Helv 30 ");
    ASSERT_GE(two, 0);
    EXPECT_GT(oneHalf, two);
    // Zoomed structures share one set of fonts, so after painting it holds the zoom of the last
    // structure.
    EXPECT_FLOAT_EQ(Fon[KindLabels].zoom, 1.5f);
    EXPECT_EQ(CFont, nullptr);                    // cleared after the points
}

TEST_F(Labels, SpecialFontFollowsTheSizeOfTheLastKind)
{
    DefaultFontSize[KindCaptions] = 12;
    SelectPointFont(dc, 1.0f, KindCaptions);
    // Selecting an ordinary kind hands its size on to the special font, so special characters
    // match the text around them.
    EXPECT_EQ(DefaultFontSize[KindSpecial], 12);
    SelectPointFont(dc, 1.0f, KindSpecial);
    HFONT at12 = Font0[KindSpecial].hfont;
    ASSERT_NE(at12, nullptr);
    SelectPointFont(dc, 1.0f, KindLabels);
    EXPECT_EQ(DefaultFontSize[KindSpecial], FontSize);
    // The size went from 12 back to 20, so the font made for 12 no longer fits and its handle is
    // cleared.
    EXPECT_EQ(Font0[KindSpecial].hfont, nullptr);  // dropped, remade on demand
}
