// The body of the EPS document: how each kind of bond and point is written
// (paths, groups, thick, dotted and in-front lines, polygons, boxes, shapes)
// and the label walks with their escaping.
#include "eps_fixture.h"

#include "shapes/shapes.h"

using namespace win;

namespace {

// Points at y 100 are at page y 660, at y 150 at 610 (page height 760).
TEST_F(Eps, ThinChainIsOnePath)
{
    // Each bond starts at the point where the one before it ended, so only the first needs an m
    // and the other two just add an l.
    Make({{100, 100}, {150, 100}, {150, 150}, {200, 150}}, {{0, 1}, {1, 2}, {2, 3}});
    EXPECT_EQ(Bonds(), "newpath\n100.00 660.00 m\n150.00 660.00 l\n150.00 610.00 l\n200.00 610.00 l\nst\n");
}

TEST_F(Eps, ThickBondBreaksThePathIntoItsOwnBlock)
{
    // A line width holds for a whole stroke, so the thick middle bond can't share a path with its
    // neighbours. The path up to (150, 660) is stroked first, the bond gets its own gS/gR so that
    // 2.50 ends with it, and the third bond needs a new m because st has emptied the path.
    Make({{100, 100}, {150, 100}, {150, 150}, {200, 150}}, {{0, 1}, {1, 2, BondSingle, Thick3}, {2, 3}});
    EXPECT_EQ(Bonds(), "newpath\n100.00 660.00 m\n150.00 660.00 l\nst\n"
                       "gS % Thick line\n150.00 660.00 m\n150.00 610.00 l\n2.50 setlinewidth\nst\ngR\n"
                       "150.00 610.00 m\n200.00 610.00 l\nst\n");
}

TEST_F(Eps, DottedBondIsDashedAtThePenWidth)
{
    EpsPen = 0;
    // The dotted block sets a dash but no setlinewidth, so the line keeps the width the prolog
    // gave the pen, here that of pen 0.
    Make({{100, 100}, {150, 100}}, {{0, 1, BondSingle, ThickDotted}});
    EXPECT_EQ(Bonds(), "newpath\n100.00 660.00 m\ngS % Thick line\n100.00 660.00 m\n150.00 660.00 l\n"
                       "[1 2] 0 setdash\nst\ngR\n");
}

TEST_F(Eps, InFrontBondComesLastOverAHalo)
{
    // The last field, 1, puts the first bond in front, so it is written after the second. Its
    // white halo is 3.60 wide, four times the 0.90 pen, and stops 7.50 short at both ends, 15
    // percent of the 50 point length, which leaves the corner shared with the other bond
    // uncovered. The black line then runs the full length.
    Make({{100, 100}, {150, 100}, {150, 150}}, {{0, 1, BondSingle, Thick1, 1}, {1, 2}});
    EXPECT_EQ(Bonds(), "newpath\n150.00 660.00 m\n150.00 610.00 l\nst\n"
                       "100.00 660.00 m\ngS % Hiding line\n1.00 sg\n3.60 setlinewidth\n"
                       "107.50 660.00 m\n142.50 660.00 l\nst\n0 sg\n0.90 setlinewidth\n"
                       "100.00 660.00 m\n150.00 660.00 l\nst\ngR\n");
    // With the thinnest pen the halo keeps a width of its own.
    EpsPen = 0;
    EXPECT_NE(Bonds().find("1.00 sg\n1.50 setlinewidth\n"), std::string::npos);
}

TEST_F(Eps, FortyFirstInFrontBondBeepsAndIsWrittenInPlace)
{
    // The points lie 10 apart from x = 10 to x = 420, and all 41 bonds are in front. Forty can be
    // held back for the end; the last one can't, so it beeps once and goes out before them.
    std::vector<GPoint> pts;
    std::vector<GBond> bonds;
    for (int i = 0; i < 42; i++) pts.push_back({float(10 + 10 * i), 100});
    for (int i = 0; i < 41; i++) bonds.push_back({i, i + 1, BondSingle, Thick1, 1});
    Make(pts, bonds);
    // The count is taken before Bonds() so that only beeps made while writing are compared.
    size_t beeps = h->Beeps().size();
    std::string body = Bonds();
    EXPECT_EQ(h->Beeps().size(), beeps + 1);
    // The 41st (410 to 420) is the first one written.
    size_t first = body.find("% Hiding line");
    ASSERT_NE(first, std::string::npos);
    // The halo of the bond from 410 to 420 ends 15 percent short, at 420 - 1.5 = 418.50. Searching
    // only the 200 characters after the first halo header ties that number to the first block.
    EXPECT_NE(body.substr(first, 200).find("418.50 660.00 l"), std::string::npos);
}

TEST_F(Eps, FilledGroups)
{
    // Only the first row uses the wedge type. The others are plain single bonds whose closed
    // outline alone makes them a filled group: a narrow triangle, a strip 50 by 4, and a rectangle
    // 25.316 by 10. The fill starts at the first point of the first bond, so the thin triangle
    // begins at (150, 663) and not at its tip.
    struct Row {
        const char* id;
        std::vector<GPoint> pts;
        std::vector<GBond> bonds;
        const char* want;
    };
    const Row rows[] = {
        {"wedge type", {{100, 100}, {150, 97}, {150, 103}}, {{0, 1, BondWedge}, {1, 2, BondWedge}, {2, 0, BondWedge}},
         "newpath\ngS % WEDGE\n0 sg\n100.00 660.00 m\n150.00 663.00 l\n150.00 657.00 l\nfill\ngR\n"},
        {"thin triangle", {{150, 97}, {100, 100}, {150, 103}}, {{0, 1}, {1, 2}, {2, 0}},
         "newpath\ngS % WEDGE\n0 sg\n150.00 663.00 m\n100.00 660.00 l\n150.00 657.00 l\nfill\ngR\n"},
        {"fat bond", {{100, 100}, {150, 100}, {150, 104}, {100, 104}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         "newpath\ngS % FAT BOND\n0 sg\n100.00 660.00 m\n150.00 660.00 l\n150.00 656.00 l\n100.00 656.00 l\n"
         "fill\ngR\n"},
        {"arrow head", {{0, 100}, {25.316f, 100}, {25.316f, 110}, {0, 110}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         "newpath\ngS % ARROW\n0 sg\n0.00 660.00 m\n25.32 660.00 l\n25.32 650.00 l\n0.00 650.00 l\nfill\ngR\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        Struc* s = Make(r.pts, r.bonds);
        EXPECT_EQ(Bonds(), r.want);
        // Bonds() writes the whole drawing, so a structure left over from one row would show up in
        // the next row's text.
        ReleaseStruc(s);
    }
    // Without wedge filling the wedge is three lines of one path.
    FillWedgies = 0;
    // The outline now closes with an explicit l back to (100, 660), as an ordinary chain of three
    // bonds does.
    Make(rows[0].pts, rows[0].bonds);
    EXPECT_EQ(Bonds(), "newpath\n100.00 660.00 m\n150.00 663.00 l\n150.00 657.00 l\n100.00 660.00 l\nst\n");
}

TEST_F(Eps, OpenPathIsStrokedBeforeAGroup)
{
    // The group's block has no newpath of its own. Without the st before it, the open line from
    // (50, 660) would still be in the current path and become part of the fill. The rfind from
    // position 0 tests that the text begins this way.
    Make({{50, 100}, {100, 100}, {150, 97}, {150, 103}}, {{0, 1}, {1, 2, BondWedge}, {2, 3, BondWedge}, {3, 1, BondWedge}});
    EXPECT_EQ(Bonds().rfind("newpath\n50.00 660.00 m\n100.00 660.00 l\nst\ngS % WEDGE\n", 0), 0u);
}

TEST_F(Eps, FillBondIsItsPolygonWithTheFillGrey)
{
    Make({{100, 100}, {200, 100}}, {{0, 1, BondOrbital, Thick1, 3}});
    std::string body = Bonds();
    EXPECT_EQ(body.rfind("newpath\nst gS newpath % POLY\n100.00 660.00 m\n", 0), 0u);
    size_t lines = 0;
    for (char c : body) lines += c == '\n';
    EXPECT_EQ(lines, 1 + 1 + 22 + 1 + 1u);   // newpath, header, 22 points, fill, close
    // In PostScript a fill uses up the path. The inner gS/gR brings it back, so the closepath and
    // st that follow still have an outline to draw.
    EXPECT_NE(body.find("gS 0.50 sg fill gR\nclosepath st gR\n"), std::string::npos);
}

TEST_F(Eps, UnloadedPolygonIsReportedAndSkipped)
{
    Make({{100, 100}, {200, 100}, {200, 150}}, {{0, 1, BondRightHook}, {1, 2}});
    // The patterns must be gone before Bonds() looks for one, and the message box has to be
    // expected before it appears. The skipped bond leaves no stray m or st behind: the output is
    // what the second bond alone would give.
    FreePolys();
    h->ExpectBox("zPoly()", "Orbital pattern not avail.");
    EXPECT_EQ(Bonds(), "newpath\n200.00 660.00 m\n200.00 610.00 l\nst\n");
}

TEST_F(Eps, BoxesAndBrackets)
{
    // hide picks the look of a shaded box: 0 is an outline only, 6 a white face over a black
    // shadow, 1 rounded corners. The shadow lies 10 left and 5 down and is written first, so the
    // white face covers their overlap. The round box starts at 110, one radius past the corner,
    // where the last arc ends again; the four pops clear the numbers arcto leaves on the stack.
    // The brackets come out left one first although the bond runs from 200 to 100.
    struct Row {
        const char* id;
        int type, hide;
        float x0, y0, x1, y1;
        const char* want;   // after "newpath\n"
    };
    const Row rows[] = {
        {"plain box", BondShadedBox, 0, 100, 100, 200, 150,
         "st gS\ngS newpath 100.00 660.00 m\n200.00 660.00 l\n200.00 610.00 l\n100.00 610.00 l\n100.00 660.00 l\n"
         " st gR\ngR\n"},
        {"opaque box with shadow", BondShadedBox, 6, 100, 100, 200, 150,
         "st gS\ngS newpath 90.00 655.00 m\n190.00 655.00 l\n190.00 605.00 l\n90.00 605.00 l\n90.00 655.00 l\n"
         "gS 0 sg fill 1 sg gR st gR\n"
         "gS newpath 100.00 660.00 m\n200.00 660.00 l\n200.00 610.00 l\n100.00 610.00 l\n100.00 660.00 l\n"
         "gS 1 sg fill 1 sg gR st gR\ngR\n"},
        {"round box", BondShadedBox, 1, 100, 100, 200, 150,
         "st gS\ngS newpath 110.00 660.00 m\n"
         "200.00 660.00 200.00 610.00 10.00 arcto pop pop pop pop\n"
         "200.00 610.00 100.00 610.00 10.00 arcto pop pop pop pop\n"
         "100.00 610.00 100.00 660.00 10.00 arcto pop pop pop pop\n"
         "100.00 660.00 200.00 660.00 10.00 arcto pop pop pop pop\nst gR\ngR\n"},
        {"brackets drawn leftwards", BondBrackets, 0, 200, 100, 100, 150,
         "st gS\nnewpath 110.00 660.00 m\n100.00 660.00 l\n100.00 610.00 l\n110.00 610.00 l\n"
         "190.00 660.00 m\n200.00 660.00 l\n200.00 610.00 l\n190.00 610.00 l\nst\ngR\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        Struc* s = Make({{r.x0, r.y0}, {r.x1, r.y1}}, {{0, 1, r.type, Thick1, r.hide}});
        EXPECT_EQ(Bonds(), std::string("newpath\n") + r.want);
        ReleaseStruc(s);
    }
}

// ---------------------------------------------------------------- points

TEST_F(Eps, ShapesAndDots)
{
    Struc* s = Make({{100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}}, {});
    s->Z = 2;
    // The last number of a circle or oval picks the fill: 3 gives grey 0.5, 2 gives black. Angles
    // are in radians and turn the other way on the page, where y runs up: 0.5 becomes -28.65
    // degrees and 3.25 becomes -186.21. The oval's 0.75 is written as plain 42.97 because the Oval
    // procedure negates it itself. Z is 2, yet the radii 12.50, 10.00 and 9.00 stay as set.
    SetCircle(AtomOf(s, 0), {12.5f, 3});
    SetArc(AtomOf(s, 1), {10, 0.5f, 3.25f, ArcDotted});
    SetArc(AtomOf(s, 2), {10, 0.5f, 3.25f, 14});
    SetOval(AtomOf(s, 3), {9, 0.75f, 2});
    AtomOf(s, 4)->PtType = PtDot;
    EXPECT_EQ(Points(), "gS 100.00 660.00 tr newpath 0 0 12.50 0 360 arc\ngS 0.5 sg fill gR\nst gR\n"
                        "gS newpath [1 2] 0 setdash 200.00 660.00 10.00 -28.65 -186.21 arc st gR\n"
                        "gS newpath 300.00 660.00 10.00 -28.65 -186.21 arc st gR\n"
                        "gS newpath\n9.00 42.97 400.00 660.00 Oval\ngS 0 sg fill gR\nst gR\n"
                        "500.00 660.00 5.00 Dot\n");
}

TEST_F(Eps, LabelWalks)
{
    struct Row {
        const char* id;
        int type;
        const char* label;
        const char* want;   // from the font line on
    };
    // Digits drop by themselves in alkyl labels and captions, but not in text points, within a
    // superscript or between dollar signs. Sh moves by a multiple of dy, which PC sets from the
    // first character, so PC must come first. A shift is undone before normal text goes on; at the
    // end of the label R does that. Marks such as % and ^ are left out of the string WhiteBox
    // measures, and a single letter needs no WhiteBox.
    const Row rows[] = {
        {"alkyl CH3", PtPoint, "CH3",
         "F0 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (C) PC\n 20 (CH3) WhiteBox\n"
         "(CH) show\n-1 Sh\n(3) show\nR\n"},
        {"caption CH3", PtCaption, "CH3",
         "F1 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (C) PC\n 20 (CH3) WhiteBox\n"
         "(CH) show\n-1 Sh\n(3) show\nR\n"},
        {"text CH3", PtText, "CH3",
         "F2 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (C) PC\n 20 (CH3) WhiteBox\n"
         "(CH3) show\nR\n"},
        {"special character", PtPoint, "a%bc",
         "F0 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (a) PC\n 20 (abc) WhiteBox\n"
         "(a) show\nF0A sf\n(b) show\nF0 sf\n/BF 2.22 def\n(c) show\nR\n"},
        {"superscript", PtPoint, "x^2^y",
         "F0 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (x) PC\n 20 (x2y) WhiteBox\n"
         "(x) show\n1 Sh\n(2) show\n-1 Sh\n(y) show\nR\n"},
        {"parentheses", PtPoint, "(R)",
         "F0 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (\\() PC\n 20 (\\(R\\)) WhiteBox\n"
         "(\\(R\\)) show\nR\n"},
        {"single letter", PtPoint, "N", "F0 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (N) PC\n(N) show\nR\n"},
        {"subscript run and dollar", PtCaption, "$1\\ab\\c$",
         "F1 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (1) PC\n 20 (1abc) WhiteBox\n"
         "(1) show\n-1 Sh\n(ab) show\n1 Sh\n(c) show\nR\n"},
        {"special character ends a digit run", PtPoint, "C2%a",
         "F0 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (C) PC\n 20 (C2a) WhiteBox\n"
         "(C) show\n-1 Sh\n(2) show\n1 Sh\nF0A sf\n(a) show\nF0 sf\n/BF 2.22 def\nR\n"},
        {"left alkyl", PtLeftAlkyl, "H3C",
         "F0 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (H) PC\n(C) sw rm\n"
         "0 (H3C) sw pop add neg 0 rm\n 20 (H3C) WhiteBox\n(H) show\n-1 Sh\n(3) show\n1 Sh\n(C) show\nR\n"},
        {"centred alkyl with a special character", PtCenteredAlkyl, "N^H%a^",
         "F0 sf\n/BF 2.22 def\n100.00 660.00 tr\n1.00 1.00 sc\n0 0 Box\n0 0 (N) PC\n(^) sw pop 2 div 0 rm\n"
         "0 F0A sf\n(a) sw pop add\nF0 sf\n/BF 2.22 def\n(NH) sw pop add 2 div neg 0 rm\n 20 (NHa) WhiteBox\n"
         "(N) show\n1 Sh\n(H) show\nF0A sf\n(a) show\nF0 sf\n/BF 2.22 def\n-1 Sh\nR\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // The left alkyl row moves right by the width of its last letter, then back by the whole
        // label, so the C sits on the point. The parentheses need a backslash because they delimit
        // PostScript strings.
        Struc* s = LabelAt(100, 100, r.type, r.label);
        EXPECT_EQ(Points(), std::string("S\n") + r.want);
        ReleaseStruc(s);
    }
}

TEST_F(Eps, CaptionFontRaisesTheSpecialFontDigit)
{
    LabelAt(100, 100, PtCaption, "%a");
    EXPECT_NE(Points().find("F1A sf\n(a) show\nF1 sf\n/BF 2.22 def\n"), std::string::npos);
}

TEST_F(Eps, EmptyInvisibleAndUnknownPointsWriteNothing)
{
    // The three silent cases are a point without a label, an invisible one, and one whose type is
    // unknown. The last has a label, so only its type can keep it from being written.
    Struc* s = Make({{100, 100}, {120, 100, PtInvisible}, {140, 100, PtPoint, "x"}}, {});
    AtomOf(s, 2)->PtType = 0x50;
    EXPECT_EQ(Points(), "");
}

TEST_F(Eps, ZoomScalesTheLabel)
{
    Struc* s = LabelAt(100, 100, PtPoint, "O");
    // The zoom goes into sc alone; the position in tr stays at 100.00 660.00.
    s->Z = 1.5f;
    EXPECT_NE(Points().find("100.00 660.00 tr\n1.50 1.50 sc\n"), std::string::npos);
}

}  // namespace
