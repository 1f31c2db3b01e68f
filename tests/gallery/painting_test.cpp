// The editor painting the gallery after opening it through "READ FILE":
// pixels where the rule fixes them, the order of GDI calls where the order
// is the rule, in the normal and the full-page view.
#include "gallery_editor.h"

#include <cctype>
#include <cmath>
#include <cstdio>

using namespace win;
using namespace gallery;

enum Sheet { TextSheet, LineSheet, TurtleSheetA, TurtleSheetB, FillSheet };

// Structures in the committed file (the count word after the version byte).
static int FileCount(int sheet) {
    std::string bytes = shelltest::ReadFile(SheetFile(sheet));
    return bytes.size() < 3 ? -1 : int(std::uint8_t(bytes[1]) | std::uint8_t(bytes[2]) << 8);
}

TEST_F(Editor, EverySheetOpensThroughReadFileWithItsNameInTheCaption) {
    for (int n = 0; n < GallerySheetCount; n++) {
        std::string name = GallerySheetNames[n];
        OpenTyped(n % 2 ? name : name + ".txt");   // another extension is replaced by .NFT
        EXPECT_EQ(CountStrucs(), FileCount(n)) << name;
        char caption[300];
        GetWindowText(hWndMain, caption, sizeof caption);
        EXPECT_EQ(std::string(caption), "Korv 9000 (" + name + ".NFT)");
        StartFresh();
        EXPECT_EQ(CountStrucs(), 0);
    }
    EXPECT_TRUE(h->Boxes().empty());
}

TEST_F(Editor, LinesShowTheirThicknessGapsBoxesAndBrackets) {
    OpenTyped("GALLERY2");
    Struc* thick = Slot(0);
    for (int i = 0; i < 4; i++) {
        int y = Y(thick, 2 * i);
        EXPECT_EQ(BlackRun(130, y - 5, y + 5), i + 1) << "thickness " << i + 1;
    }
    int dotted = Y(thick, 8), black = 0;
    for (int x = 70; x < 190; x++) black += At(x, dotted) == Black;
    EXPECT_GT(black, 20);
    EXPECT_LT(black, 100);

    // The in-front bonds are listed before the vertical one, yet their white
    // halos cut it; the bond of the later structure crosses them whole.
    Struc* front = Slot(1);
    int vx = X(front, 2), thin = Y(front, 0), wide = Y(front, 4);
    struct {
        int x, y;
        COLORREF colour;
        const char* what;
    } spots[] = {
        {vx, thin - 2, White, "gap of the thin in-front bond"},
        {vx, thin, Black, "the thin in-front bond over its gap"},
        {vx, thin - 10, Black, "the vertical bond away from the gap"},
        {vx, wide - 3, White, "gap of the thick in-front bond"},
        {X(Slot(2), 0), thin - 2, Black, "a later structure over the halo"},
        {100, 225, Black, "clear box shows the bond under it"},
        {300, 225, White, "opaque box hides the bond under it"},
        {60, 200, Black, "square corner"},
        {160, 200, White, "round corner"},
        {445, 197, Black, "shadow of a box drawn from its lower right corner, to the upper right"},
        {363, 253, White, "nothing at that box's lower left"},
        {455, 253, Black, "shadow of a box drawn from its upper left corner, to the lower left"},
        {545, 197, White, "nothing at that box's upper right"},
        {86, 300, Black, "top tick of the left bracket"},
        {80, 330, Black, "left bracket"},
        {100, 300, White, "tick a tenth of the width long"},
        {194, 360, Black, "bottom tick of the right bracket"},
        {324, 330, Black, "template bond of the benzene ring"},
    };
    for (auto& s : spots) EXPECT_EQ(At(s.x, s.y), s.colour) << s.what << " at " << s.x << "," << s.y;
}

TEST_F(Editor, InFrontBondsComeLastInTheirOwnStructureOnly) {
    OpenTyped("GALLERY2");
    std::vector<std::string> log = Repaint();
    int vertical = Find(log, "LineTo 330 160");
    int thinHalo = Find(log, "LineTo 379 100"), thin = Find(log, "LineTo 400 100");
    int wideHalo = Find(log, "LineTo 379 130"), wide = Find(log, "LineTo 400 130", thin);
    int later = Find(log, "LineTo 300 160");
    ASSERT_GE(vertical, 0);
    EXPECT_LT(vertical, thinHalo);
    EXPECT_LT(thinHalo, thin);
    EXPECT_LT(thin, wideHalo);
    EXPECT_LT(wideHalo, wide);
    EXPECT_LT(wide, later);
    EXPECT_EQ(Find(log, "SelectObject pen solid 5 #ffffff"), thinHalo - 1);
    EXPECT_EQ(Find(log, "SelectObject pen solid 7 #ffffff"), wideHalo - 1);
}

TEST_F(Editor, FillBondsShowEachFillStyle) {
    OpenTyped("GALLERY5");
    // Synthon 1 and 2 lie over the row's bond; the Orbital's lobe reaches
    // past the row's end.
    const COLORREF overBond[4] = {Black, White, Black, Gray};
    const COLORREF pastEnd[4] = {White, White, Black, Gray};
    for (int f = 0; f < 4; f++) {
        int y = Y(Slot(f), 0);
        EXPECT_EQ(At(184, y), overBond[f]) << "Synthon 1, style " << f;
        EXPECT_EQ(At(250, y), overBond[f]) << "Synthon 2, style " << f;
        EXPECT_EQ(At(589, y), pastEnd[f]) << "Orbital, style " << f;
    }
    // Every fill bond is one polygon of its outline with the brush of its
    // style, in list order.
    std::vector<std::string> log = Repaint();
    const int points[9] = {36, 36, 9, 11, 38, 38, 50, 50, 22};
    const char* brush[4] = {"SelectObject brush null", "SelectObject brush solid #ffffff",
                            "SelectObject brush solid #000000", "SelectObject brush solid #808080"};
    int at = 0;
    for (int f = 0; f < 4; f++)
        for (int i = 0; i < 9; i++) {
            at = Find(log, "Polygon " + std::to_string(points[i]) + ":", at);
            ASSERT_GE(at, 1) << "row " << f << " bond " << i;
            EXPECT_EQ(log[std::size_t(at - 1)], brush[f]) << "row " << f << " bond " << i;
            at++;
        }
}

TEST_F(Editor, ShapesFillOverTheBondsUnderThem) {
    OpenTyped("GALLERY1");
    Struc* shapes = Slot(5);
    const COLORREF fill[4] = {Black, White, Black, Gray};
    for (int f = 0; f < 4; f++) {
        int x = 60 + 50 * f;
        EXPECT_EQ(At(x + 8, Y(shapes, 0)), fill[f]) << "circle, fill " << f;
        EXPECT_EQ(At(x + 4, Y(shapes, 2)), fill[f]) << "oval, fill " << f;
        // A circle is drawn over its point's mark, an oval under it.
        EXPECT_EQ(At(x, Y(shapes, 0)), f ? fill[f] : Red) << "circle's point, fill " << f;
        EXPECT_EQ(At(x, Y(shapes, 2)), Red) << "oval's point, fill " << f;
    }
    // From 0 to 90 degrees counter-clockwise on a screen whose y grows
    // downwards: three quarters, open at the lower right.
    EXPECT_GE(BlackRun(290, 379, 385), 1) << "top of the solid arc";
    EXPECT_EQ(BlackRun(303, 408, 418), 0) << "the open quarter";
}

// The visible characters of every text point of the drawing, in painting
// order (structures in slot order, points in list order).
static std::string ShownText() {
    std::string shown;
    for (int i = 0; i < MaxStrucs; i++) {
        if (!StrucTab[i].busy) continue;
        for (Atom* a = StrucTab[i].alist; a; a = a->alink) {
            if (a->PtType == PtCircle || a->PtType == PtArc || a->PtType == PtOval) continue;
            char text[PayloadBufSize] = {};
            GetPayload(a, text);
            shown += Visible(text);
        }
    }
    return shown;
}

// The y offset (in half character heights) and text of every character of
// an alkyl label, from the markup: digits lowered outside runs, ^..^ raised,
// \..\ lowered, $ and % take the next character as it is.
static std::vector<std::pair<int, char>> Layout(const std::string& label) {
    std::vector<std::pair<int, char>> out;
    int run = 0;
    char delimiter = 0;
    for (std::size_t i = 0; i < label.size(); i++) {
        char c = label[i];
        if (delimiter && c == delimiter) {
            delimiter = 0;
            run = 0;
            continue;
        }
        if (!delimiter && (c == '^' || c == '\\')) {
            delimiter = c;
            run = c == '^' ? -1 : 1;
            continue;
        }
        if (c == '$' || c == '%') {
            if (++i < label.size()) out.push_back({run, label[i]});
            continue;
        }
        bool digit = std::isdigit(static_cast<unsigned char>(c));
        out.push_back({!delimiter && digit ? 1 : run, c});
    }
    return out;
}

TEST_F(Editor, LabelsAreDrawnAfterEveryBondWithTheirMarkup) {
    OpenTyped("GALLERY1");
    std::vector<std::string> log = Repaint();
    std::vector<std::pair<int, std::string>> texts;   // y and text of each TextOut, in order
    std::vector<int> xs;
    for (const std::string& line : log) {
        int x, y;
        if (std::sscanf(line.c_str(), "TextOut %d %d", &x, &y) != 2) continue;
        std::size_t text = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
        texts.push_back({y, text == std::string::npos ? "" : line.substr(text + 1)});
        xs.push_back(x);
    }
    int lastLine = -1;
    for (int i = 0; i < int(log.size()); i++)
        if (log[std::size_t(i)].rfind("LineTo", 0) == 0) lastLine = i;
    EXPECT_LT(lastLine, Find(log, "TextOut")) << "a bond after the first label";

    // Every character of every point's text, in point order.
    std::string drawn;
    for (auto& t : texts) drawn += t.second;
    EXPECT_EQ(drawn, ShownText());

    // The alkyl labels of the first structure, character by character.
    int half = int(std::lround(Font0[KindLabels].ch / 2.0));
    std::size_t k = 0;
    for (Atom* a = Slot(0)->alist; a; a = a->alink) {
        char text[PayloadBufSize] = {};
        GetPayload(a, text);
        auto layout = Layout(text);
        if (layout.empty()) continue;
        ASSERT_LE(k + layout.size(), texts.size());
        int base = texts[k].first - layout[0].first * half;
        for (std::size_t c = 0; c < layout.size(); c++, k++) {
            EXPECT_EQ(texts[k].second, std::string(1, layout[c].second)) << text;
            EXPECT_EQ(texts[k].first, base + layout[c].first * half) << text << " character " << c;
            if (c) {
                EXPECT_GT(xs[k], xs[k - 1]) << text << " character " << c;
            }
        }
    }
}

TEST_F(Editor, ZoomedStructuresHaveZoomedFontsAndDots) {
    OpenTyped("GALLERY1");
    std::vector<std::string> log = Repaint();
    for (int z = 0; z < 3; z++) {
        Struc* s = Slot(2 + z);
        int x = X(s, 0), y = Y(s, 0);
        // The last label font chosen before the structure's "O".
        int at = -1;
        for (int i = 0; i < int(log.size()); i++) {
            int tx, ty;
            if (std::sscanf(log[std::size_t(i)].c_str(), "TextOut %d %d O", &tx, &ty) == 2 && std::abs(tx - x) < 20 &&
                std::abs(ty - y) < 20)
                at = i;
        }
        ASSERT_GE(at, 0) << "zoom " << s->Z;
        int height = -1;
        for (int i = at; i >= 0 && height < 0; i--) {
            char face[64];
            int hgt;
            if (std::sscanf(log[std::size_t(i)].c_str(), "SelectObject font %63s %d", face, &hgt) == 2) height = hgt;
        }
        EXPECT_EQ(height, int(std::lround(s->Z * DefaultFontSize[KindLabels]))) << "zoom " << s->Z;
        int r = int(std::lround(3 * s->Z)), dx = X(s, 1), dy = Y(s, 1);
        char dot[80];
        std::snprintf(dot, sizeof dot, "Ellipse %d %d %d %d", dx - r, dy - r, dx + r, dy + r);
        EXPECT_GE(Find(log, dot), 0) << "stereo dot at zoom " << s->Z;
    }
}

TEST_F(Editor, FullPageViewShowsEveryCharacterAsARedBlockOnThePage) {
    OpenTyped("GALLERY1");
    Struc* chain = Slot(0);
    for (Atom* a = chain->alist; a; a = a->alink) {
        if (a->payload) {
            EXPECT_NE(At(AtomScreenX(chain, a), AtomScreenY(chain, a)), Red);
        }
    }
    View(13);
    std::vector<std::string> log = Repaint();
    EXPECT_EQ(Count(log, "TextOut"), 0);
    EXPECT_EQ(Count(log, "Rectangle"), 1 + int(ShownText().size()));   // the page and one block each
    // The block of the character on the point, unless a digit lowers it.
    for (Atom* a = chain->alist; a; a = a->alink) {
        char text[PayloadBufSize] = {};
        GetPayload(a, text);
        if (*text && !std::isdigit(static_cast<unsigned char>(*text))) {
            EXPECT_EQ(At(AtomScreenX(chain, a), AtomScreenY(chain, a)), Red) << text;
        }
    }
    int w = int(std::lround(PrXpts * X2Y));
    EXPECT_EQ(At(w / 2, PrYpts - 2), Black) << "heavy line along the bottom of the page";
    View(12);
    for (Atom* a = chain->alist; a; a = a->alink) {
        if (a->payload) {
            EXPECT_NE(At(AtomScreenX(chain, a), AtomScreenY(chain, a)), Red);
        }
    }
}

TEST_F(Editor, FullPageViewKeepsFillsAndSplotsOnThePage) {
    struct {
        int sheet;
        int x, y;
        const char* what;
    } spots[] = {
        {FillSheet, 589, 270, "black Orbital"},
        {LineSheet, 445, 197, "box shadow"},
        {TurtleSheetA, 330, 250, "old thick bond filled as a splot"},
    };
    for (auto& s : spots) {
        OpenTyped(GallerySheetNames[s.sheet]);
        View(13);
        EXPECT_EQ(At(s.x, s.y), Black) << s.what;
        View(12);
        StartFresh();
    }
}

// A turtle-built bond is nothing but its plain components: each one is a
// line from its first atom to its second, whatever the bond type says.
TEST_F(Editor, TurtleBondsArePaintedAsTheirPlainComponents) {
    for (int sheet : {TurtleSheetA, TurtleSheetB}) {
        OpenTyped(GallerySheetNames[sheet]);
        std::vector<std::string> log = Repaint();
        for (int i = 0; i < MaxStrucs; i++) {
            Struc* s = &StrucTab[i];
            if (!s->busy) continue;
            for (Bond* b = s->blist; b; b = b->blink) {
                std::string from = "MoveTo " + std::to_string(AtomScreenX(s, b->a0)) + " " +
                                   std::to_string(AtomScreenY(s, b->a0));
                std::string to = "LineTo " + std::to_string(AtomScreenX(s, b->a1)) + " " +
                                 std::to_string(AtomScreenY(s, b->a1));
                bool drawn = false;
                for (int at = Find(log, from); at >= 0 && !drawn; at = Find(log, from, at + 1))
                    drawn = at + 2 < int(log.size()) && log[std::size_t(at + 2)] == to;
                EXPECT_TRUE(drawn) << "type " << int(b->type) << ": " << from << " / " << to;
            }
        }
        StartFresh();
    }
    // The old thick bond's four lines close a fat quadrilateral: filled.
    OpenTyped("GALLERY3");
    Struc* thick = Slot(5);
    ASSERT_EQ(GetStyle(thick->blist, StyleType), BondThickOld);
    EXPECT_EQ(At((X(thick, 0) + X(thick, 1)) / 2, Y(thick, 0)), Black);
}
