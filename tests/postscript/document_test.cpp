// The EPS document: prolog and trailer byte for byte in both placements,
// the box and its placement, the settings dialogs, the font table's
// lifetime, the open failure and the abort by click.
#include "eps_fixture.h"
#include "vector/plot.h"

#include <ctime>
#include <regex>

using namespace win;

namespace {

// Gives the date as the CreationDate line holds it, in local time and zero-padded to two digits:
// tm_mon counts from 0, hence the + 1, and tm_year counts from 1900, so a value of 124 prints as
// 24.
std::string Today()
{
    std::time_t now = std::time_t(GetWallSeconds());
    std::tm day;
    localtime_r(&now, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", day.tm_mon + 1, day.tm_mday, day.tm_year % 100);
    return text;
}

// Everything from "save" to the font definitions: the same in every mode.
const char* const Procedures = R"(save

% Function definition section.
/l /lineto load def
/m /moveto load def
/rm /rmoveto load def
/rl /rlineto load def
/sg /setgray load def
/tr /translate load def
/sf /setfont load def
/sc /scale load def
/sw /stringwidth load def
/st /stroke load def
/S /save load def
/R /restore load def
/gS /gsave load def
/gR /grestore load def
/BF 1.0 def
/F {findfont exch scalefont} bind def
/PC {
  0 0 moveto
  false charpath flattenpath pathbbox
  /ury exch def /urx exch def /lly exch def /llx exch def
  newpath moveto
  llx urx add 2 div neg
  ury lly add 2 div neg
  /dy ury lly sub abs 0.7 mul def
  rm} bind def
/WhiteBox {
  sw pop /wx exch def
  /wy exch def
  0 wy 2 div neg tr
  S 0 wy 8 div neg rm
  wx 0 rl 
  0 wy rl
  wx neg 0 rl 
  closepath 1 sg fill 0 sg
  R } bind def
/Box {
  stroke moveto -2.343 BF mul -4 BF mul rm
  3.314 BF mul 0 rl 2.343 BF mul 2.343 BF mul rl 
  0 3.314 BF mul rl -2.343 BF mul 2.343 BF mul rl 
  -3.314 BF mul 0 rl -2.343 BF mul -2.343 BF mul rl 
  0 -3.314 BF mul rl closepath 1 sg fill 0 sg
  } bind def
/Sh {dy mul 0 exch rm} bind def
/Oval {
  tr
  neg rotate
  1 0.5 scale
  0 0 3 -1 roll 0 360 arc
  } bind def
/Dot {gS newpath 0 360 arc 0 sg fill gR} bind def
% End of function definition

/F0 20 /Helvetica F def
/F0A 20 /Symbol F def
/F1 20 /Helvetica F def
/F1A 20 /Symbol F def
/F2 20 /Helvetica F def
/F2A 20 /Symbol F def
0.9 setlinewidth
1 setlinejoin
)";

// The bond from (100, 100) to (150, 100) in printer placement. Drawing y runs down and page y runs
// up from the bottom, so y 100 on a page 760 high becomes 760 - 100 = 660, while x stays as it is.
const char* const Body = "newpath\n100.00 660.00 m\n150.00 660.00 l\nst\n";

// Compares the whole file, so a changed blank or line order fails too. With a margin of 10 the
// bond spans x 90 to 160 and y 650 to 670. The printer offset of 20 moves that to 110 670 180 690,
// and the same shift appears in the prolog as "20 20 tr". The final \x04 is the end-of-job byte
// for a printer.
TEST_F(Eps, PrologAndTrailerInPrinterMode)
{
    std::strcpy(FileName, "RING.NFT");
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    std::string want = "%!PS-Adobe-2.0 EPSF-1.2\n%%Creator: KORV 9000\n%%Title: RING.NFT\n"
                       "%%BoundingBox: 110 670 180 690\n%%CreationDate: " +
                       Today() + "\n% Width is 70, Height is 20 Points\n% zDX = 0, zDY = 0\n" + Procedures +
                       "20 20 tr\n1 setlinecap\n" + Body + "showpage\nR\n\x04";
    EXPECT_EQ(Export(), want);
}

// Here the drawing itself moves to the origin: the box's lower left corner (90, 650) gives zDX =
// -90 and zDY = -650, so the bond's start (100, 660) is written as 10 10. The printer's "20 20
// tr", showpage and \x04 must all be absent, since the file is placed inside another document's
// page.
TEST_F(Eps, PrologAndTrailerInWordProcessorMode)
{
    std::strcpy(FileName, "RING.NFT");
    EpsFor = 0;
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    std::string want = "%!PS-Adobe-2.0 EPSF-1.2\n%%Creator: KORV 9000\n%%Title: RING.NFT\n"
                       "%%BoundingBox: 0 0 70 20\n%%CreationDate: " +
                       Today() + "\n% Width is 70, Height is 20 Points\n% zDX = -90, zDY = -650\n" + Procedures +
                       "1 setlinecap\nnewpath\n10.00 10.00 m\n60.00 10.00 l\nst\nR\n";
    EXPECT_EQ(Export(), want);
}

// Returns the first BoundingBox line without its newline, or an empty string when the document has
// none, so a missing line shows up as a failed comparison and not as a crash.
std::string BoxLine(const std::string& doc)
{
    std::smatch m;
    std::regex_search(doc, m, std::regex("%%BoundingBox: [^\n]*"));
    return m.str();
}

// Runs one 70 by 20 drawing through every row, each row setting all the placement globals so that
// nothing carries over from the one before. Centred, the left edge belongs at (570 - 70) / 2 =
// 250, so zDX = 250 - 90 = 160; the bottom belongs at (760 - 20) / 2 = 370, so zDY = 370 - 650 =
// -280. The box line then adds the printer offset of 20 to both.
TEST_F(Eps, PlacementTable)
{
    struct Row {
        const char* id;
        int forPrinter, centerH, centerV, landscape, pen;
        const char* box;      // the bounding box line
        const char* lines;    // lines the prolog must hold, "|" between them
    };
    // In the landscape rows the page is 570 high, so the bond lies at y 470 and its box spans 460
    // to 480. After the offset that is x 110 to 180 and y 480 to 500. "90 rotate 0 -612 tr" sends
    // (x, y) to (612 - y, x), which gives 112 110 132 180. In the word processor row y 0 to 20
    // becomes x 592 to 612.
    const Row rows[] = {
        // On paper the box is where the printer offset and the landscape
        // turn put the drawing.
        {"printer", 1, 0, 0, 0, 2, "%%BoundingBox: 110 670 180 690", "20 20 tr\n|0.9 setlinewidth\n"},
        {"centred both", 1, 1, 1, 0, 2, "%%BoundingBox: 270 390 340 410", "% zDX = 160, zDY = -280\n"},
        {"centred across", 1, 1, 0, 0, 2, "%%BoundingBox: 270 670 340 690", "% zDX = 160, zDY = 0\n"},
        {"word processor ignores centring", 0, 1, 1, 0, 2, "%%BoundingBox: 0 0 70 20", "% zDX = -90, zDY = -650\n"},
        {"landscape", 1, 0, 0, 1, 2, "%%BoundingBox: 112 110 132 180", "90 rotate 0 -612 tr\n20 20 tr\n"},
        {"landscape word processor", 0, 0, 0, 1, 2, "%%BoundingBox: 592 0 612 70", "% zDX = -90, zDY = -460\n"},
        {"pen 0", 1, 0, 0, 0, 0, "%%BoundingBox: 110 670 180 690", "0.0 setlinewidth\n"},
        {"pen 4", 0, 0, 0, 0, 4, "%%BoundingBox: 0 0 70 20", "2.5 setlinewidth\n"},
    };
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EpsFor = BYTE(r.forPrinter);
        CenterH = BYTE(r.centerH);
        CenterV = BYTE(r.centerV);
        Landscape = BYTE(r.landscape);
        // The dialog swaps the two page sizes when landscape is toggled. Setting the globals
        // directly goes round it, so the swap has to be made here, or y would be mirrored against
        // the wrong height.
        EpsPageHeight = r.landscape ? 570 : 760;
        EpsPageWidth = r.landscape ? 760 : 570;
        EpsPen = r.pen;
        std::string doc = Export();
        EXPECT_EQ(BoxLine(doc), r.box);
        std::string lines = r.lines;
        // Cuts the list at each "|"; the last piece has no bar and ends at the string's end. "20
        // 20 tr\n|0.9 setlinewidth\n" gives two searches, starting at 0 and at 10.
        for (size_t at = 0, bar; at < lines.size(); at = bar + 1) {
            bar = lines.find('|', at);
            if (bar == std::string::npos) bar = lines.size();
            EXPECT_NE(doc.find(lines.substr(at, bar - at)), std::string::npos) << lines.substr(at, bar - at);
        }
        EXPECT_EQ(doc.find("90 rotate") != std::string::npos, r.landscape == 1);
    }
}

// Without any structure the box must not keep start values of a minimum and maximum search.
// Centring puts the zero-sized box in the middle of the page, 570 / 2 = 285 and 760 / 2 = 380, and
// the printer offset is not added to it.
TEST_F(Eps, EmptyDrawingGivesAnEmptyBoxOrAShiftedOne)
{
    EpsFor = 0;
    EXPECT_EQ(BoxLine(Export()), "%%BoundingBox: 0 0 0 0");
    EpsFor = 1;
    EXPECT_EQ(BoxLine(Export()), "%%BoundingBox: 0 0 0 0");
    CenterH = CenterV = 1;
    std::string doc = Export();
    EXPECT_EQ(BoxLine(doc), "%%BoundingBox: 285 380 285 380");
    // Rendered uncropped, because a box without area leaves nothing to crop to.
    EXPECT_TRUE(RunGs(h->Path("OUT.EPS"), false).ok);
}

TEST_F(Eps, BoxCoversLabelsShapesAndShadowsAsMeasured)
{
    // A left label reaches out by 3/2 of its width, a dot by 3 + 3Z, a circle
    // by its radius, a shaded box by an eighth of its span, a fill bond by
    // its outline; then 10Z.
    Struc* s = Make({{100, 100, PtLeftAlkyl, "CH3"}}, {});
    // LabelWidth measures with the font selected in the DC, so the label font at scale 1 has to be
    // selected first.
    SelectPointFont(dc, 1.0f, KindLabels);
    int w = LabelWidth(dc, "CH3");
    EpsFor = 0;
    // The left edge is 100 - 3w/2 - 10 and the right edge is 100 + 10, which makes the width 20 +
    // 3w/2. The zDX checked next is the negated left edge.
    EXPECT_EQ(BoxLine(Export()), "%%BoundingBox: 0 0 " + std::to_string(20 + 3 * w / 2) + " 20");
    EXPECT_NE(Export().find("% zDX = " + std::to_string(-(90 - 3 * w / 2)) + ", zDY = -650\n"), std::string::npos);
    ReleaseStruc(s);
    EpsFor = 1;
    Struc* dot = Make({{200, 100, PtDot}}, {});
    // The dot reaches 3 + 3 = 6 and the margin adds 10, so x runs from 184 to 216 before the
    // offset of 20 makes it 204 to 236.
    EXPECT_EQ(BoxLine(Export()), "%%BoundingBox: 204 664 236 696");
    // The dot is still in the drawing here, and the margin of 10 is added after each structure to
    // the box so far. The dot's 184 to 216 therefore grows again to 226, plus 20 is 246. On the
    // left the shaded box gives 100 - 80/8 - 10 = 80, plus 20 is 100.
    Struc* box = Make({{100, 100}, {180, 140}}, {{0, 1, BondShadedBox, Thick1, 2}});
    EXPECT_EQ(BoxLine(Export()), "%%BoundingBox: 100 625 246 706");
    ReleaseStruc(dot);
    ReleaseStruc(box);
    // An orbital on a bond from (100, 100) to (200, 100) reaches x = 238.27
    // and 38.23 above and below the axis.
    Make({{100, 100}, {200, 100}}, {{0, 1, BondOrbital, Thick1, 2}});
    // Fractions round outward so that no ink is cut: 238.27 + 10 + 20 = 268.27 becomes 269, and
    // the lower edge 660 - 38.23 - 10 + 20 = 631.77 becomes 631.
    EXPECT_EQ(BoxLine(Export()), "%%BoundingBox: 110 631 269 729");
}

// Controls 10 to 14 choose pens 0 to 4, 20 and 21 choose word processor or printer, 22 is the
// wedge filling and 40 the file name. The script first checks that the dialog shows the current
// globals, then that OK (1) stores the changed ones before the file is written.
TEST_F(Eps, DialogAppliesChoicesOnOkAndUpperCasesTheName)
{
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    std::string name = "out.eps";
    h->ExpectDialog(270)
        .Do([](HWND dlg) {
            char text[64];
            GetDlgItemText(dlg, 40, text, sizeof text);
            EXPECT_STREQ(text, "KORV.EPS");
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 12));
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 21));
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 22));
        })
        .SetText(40, name)
        .Check(14)
        .Check(20)
        .Uncheck(22)
        .Press(1);
    EXPECT_TRUE(DoEPS(0).written());
    EXPECT_STREQ(EpsName, "OUT.EPS");
    EXPECT_EQ(EpsPen, 4);
    EXPECT_EQ(EpsFor, 0);
    EXPECT_EQ(FillWedgies, 0);
    std::string doc = ReadFile(h->Path("OUT.EPS"));
    EXPECT_NE(doc.find("2.5 setlinewidth\n"), std::string::npos);
    EXPECT_EQ(BoxLine(doc), "%%BoundingBox: 0 0 70 20");
}

// Pen and target wait for OK, but control 23 changes Landscape and swaps the page sizes at the
// moment it is clicked, so Cancel (2) does not undo it. Two toggles end where they began; one
// leaves landscape on.
TEST_F(Eps, CancelKeepsPendingChoicesButLandscapeTogglesAtOnce)
{
    struct Row {
        int toggles;
        int landscape;
    };
    for (Row r : {Row{2, 0}, Row{1, 1}}) {
        SCOPED_TRACE(r.toggles);
        Landscape = 0;
        EpsPageHeight = 760;
        EpsPageWidth = 570;
        harness::DialogScript& d = h->ExpectDialog(270);
        d.Check(13).Check(20);
        for (int i = 0; i < r.toggles; i++) {
            if (i % 2 == 0)
                d.Check(23);
            else
                d.Uncheck(23);
        }
        d.Press(2);
        EXPECT_FALSE(DoEPS(0).written());
        EXPECT_EQ(Landscape, r.landscape);
        EXPECT_EQ(EpsPageHeight, r.landscape ? 570 : 760);
        EXPECT_EQ(EpsPen, 2);
        EXPECT_EQ(EpsFor, 1);
    }
    EXPECT_FALSE(FileExists("KORV.EPS"));
}

TEST_F(Eps, EmptyNameBecomesKorvEpsAndPenDialogSetsThePenAlone)
{
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    h->ExpectDialog(270).SetText(40, "").Press(1);
    EXPECT_TRUE(DoEPS(0).written());
    EXPECT_STREQ(EpsName, "KORV.EPS");
    EXPECT_TRUE(FileExists("KORV.EPS"));

    // Dialog 369 holds the pen buttons alone, under the same numbers as in dialog 270. Cancelling
    // with button 14 checked must leave pen 0 in place.
    h->ExpectDialog(369).Do([](HWND dlg) { EXPECT_TRUE(IsDlgButtonChecked(dlg, 12)); }).Check(10).Press(1);
    EXPECT_EQ(RunDialog(PSPENPROC, 369), 1);
    EXPECT_EQ(EpsPen, 0);
    h->ExpectDialog(369).Check(14).Press(2);
    EXPECT_EQ(RunDialog(PSPENPROC, 369), 2);
    EXPECT_EQ(EpsPen, 0);
    EXPECT_EQ(EpsFor, 1);
}

// The message quotes the name already in upper case. Clearing EpsName afterwards keeps a name that
// failed from being offered again.
TEST_F(Eps, UnwritableNameShowsTheMessageAndClearsTheName)
{
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    h->ExpectBox("DoEPS()", "Can't open \"NO\\SUCH\\DIR.EPS\"");
    h->ExpectDialog(270).SetText(40, "no\\such\\dir.eps").Press(1);
    EXPECT_FALSE(DoEPS(0).written());
    EXPECT_STREQ(EpsName, "");
    // The next dialog offers the default name again.
    h->ExpectDialog(270)
        .Do([](HWND dlg) {
            char text[64];
            GetDlgItemText(dlg, 40, text, sizeof text);
            EXPECT_STREQ(text, "KORV.EPS");
        })
        .Press(2);
    DoEPS(0);
}

// The profile change stays unseen until DiscardPsFonts drops the table read by the first export.
// Code that changes a font or its key has to make that call.
TEST_F(Eps, FontNamesAreReadOnceUntilAFontChanges)
{
    Make({{100, 100, PtPoint, "C"}}, {});
    EXPECT_NE(Export().find("/F0 20 /Helvetica F def\n"), std::string::npos);
    WriteProfileString("Korv 9000", "Helv00", "Times-Roman");
    EXPECT_NE(Export().find("/F0 20 /Helvetica F def\n"), std::string::npos);
    DiscardPsFonts();
    EXPECT_NE(Export().find("/F0 20 /Times-Roman F def\n"), std::string::npos);
    // Bold and italic pick the key's digits.
    Font0[KindLabels].bold = 1;
    Font0[KindLabels].italic = 1;
    DiscardPsFonts();
    EXPECT_NE(Export().find("/F0 20 /Helvetica-BoldOblique F def\n"), std::string::npos);
}

// The offer asks nothing then: it writes every family of the string table.
TEST_F(Eps, MissingFontKeysRunTheForcedOffer)
{
    // Reads a key with an empty default, so a key that is missing from the profile compares equal
    // to "".
    auto key = [](const char* name) {
        char text[64];
        GetProfileString("Korv 9000", name, "", text, sizeof text);
        return std::string(text);
    };
    WriteProfileString("Korv 9000", "PS-Fonts", "no");
    EXPECT_EQ(key("Palatino10"), "");
    Export();
    EXPECT_EQ(key("PS-Fonts"), "yes");
    EXPECT_EQ(key("Palatino10"), "Palatino-Bold");
    EXPECT_EQ(key("ZapfChancery11"), "ZapfChancery-MediumItalic");
}

// An abort leaves out the remaining drawing and showpage, so no half page is printed. The closing
// R still matches the prolog's save and \x04 still ends the printer job, which is why Ghostscript
// reads the cut file without an error.
TEST_F(Eps, ClickDuringTheExportStopsItAndKeepsTheFile)
{
    Make({{100, 100}, {150, 100}, {200, 100}, {250, 100, PtPoint, "N"}}, {{0, 1}, {1, 2}, {2, 3}});
    h->ClickWhileBusy(hWndMain, 10, 10);
    std::string doc = Export();
    EXPECT_EQ(doc.find("showpage"), std::string::npos);
    EXPECT_EQ(doc.find("(N) show"), std::string::npos);
    ASSERT_GE(doc.size(), 3u);
    EXPECT_EQ(doc.substr(doc.size() - 3), "R\n\x04");
    // The busy state is over: the class cursor is back, no click is left.
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, hWndMain, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    EXPECT_TRUE(RunGs(h->Path("OUT.EPS"), false).ok);
}

// BusyCheck(1) enters or polls the busy state and returns 0 as long as no click came; BusyCheck(0)
// ends it and restores the class cursor. The posted mouse move must be taken from the queue
// without counting as a click.
TEST_F(Eps, BusyStateShowsTheKillCursorAndPutsTheOldOneBack)
{
    HCURSOR before = HCURSOR(GetClassWord(hWndMain, GCW_HCURSOR));
    EXPECT_EQ(BusyCheck(1), 0);
    HCURSOR kill = LoadCursor(hInst, "KillCursor");
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(HCURSOR(GetClassWord(hWndMain, GCW_HCURSOR)), kill);
    PostMessage(hWndMain, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(BusyCheck(1), 0);   // a move is no click
    EXPECT_EQ(BusyCheck(0), 1);
    EXPECT_EQ(HCURSOR(GetClassWord(hWndMain, GCW_HCURSOR)), before);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, hWndMain, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
}

}  // namespace

namespace {

// WpgEps overrides the target and the file name whatever they were before, and takes only the pen
// from its dialog. The white background reaches 32 points beyond the 70 by 20 box on each side:
// -32 to 102 across and -32 to 52 up. It has to come before the first bond, or it would paint over
// the drawing.
TEST_F(Eps, WpgModeWritesAWhiteBackgroundAndHandsTheFileOn)
{
    std::strcpy(WpgName, "OUT.WPG");
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    EpsFor = 1;
    std::strcpy(EpsName, "ELSE.EPS");
    h->ExpectDialog(369).Check(13).Press(1);
    EXPECT_EQ(WpgEps(), 1);
    EXPECT_EQ(EpsPen, 3);
    EXPECT_EQ(EpsFor, 0);
    EXPECT_STREQ(EpsName, "KORV.EPS");
    std::string doc = ReadFile(h->Path("KORV.EPS"));
    EXPECT_NE(doc.find("1.5 setlinewidth\n1 setlinejoin\n1 setlinecap\n"
                       "1 setgray newpath -32 -32 m\n102 -32 l 102 52 l\n-32 52 l -32 -32 l fill\n0 setgray\n"
                       "newpath\n"),
              std::string::npos);
    EXPECT_TRUE(RunGs(h->Path("KORV.EPS")).ok);
    // The WPG file carries the document.
    std::string wpg = ReadFile(h->Path("OUT.WPG"));
    EXPECT_NE(wpg.find(doc), std::string::npos);

    // Cancelling the pen dialog is passed on to the caller as IDCANCEL.
    h->ExpectDialog(369).Press(2);
    EXPECT_EQ(WpgEps(), IDCANCEL);
}

}  // namespace

namespace {

// "To PRN:" feeds the document to the spooler; a stand-in lp keeps it.
TEST_F(Eps, ToPrnSendsTheDocumentToTheSpooler)
{
    std::string bin = h->Path("bin"), kept = h->Path("spooled.ps");
    Shell("mkdir -p '" + bin + "' && printf '#!/bin/sh\\ncat > \"$KORV_SPOOLED\"\\n' > '" + bin +
          "/lp' && chmod +x '" + bin + "/lp'");
    // The directory goes in front of the old PATH so that this lp is found before an installed
    // one, while the script can still find cat.
    std::string path = bin + ":" + getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    setenv("KORV_SPOOLED", kept.c_str(), 1);
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    h->ExpectDialog(270).Press(50);
    EXPECT_TRUE(DoEPS(0).written());
    EXPECT_EQ(ToPRN, 1);
    std::string doc = ReadFile(kept);
    EXPECT_EQ(doc.rfind("%!PS-Adobe-2.0 EPSF-1.2\n", 0), 0u);
    EXPECT_EQ(doc.substr(doc.size() - 12), "showpage\nR\n\x04");
    // Spooling must leave no file under the default name in the working directory. ToPRN holds for
    // a single export: the next dialog has cleared it by the time its script runs.
    EXPECT_FALSE(FileExists("KORV.EPS"));
    // The next dialog starts with the file again.
    h->ExpectDialog(270).Do([](HWND) { EXPECT_EQ(ToPRN, 0); }).Press(2);
    DoEPS(0);
}

}  // namespace
