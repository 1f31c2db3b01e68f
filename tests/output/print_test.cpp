// The hard copy on the PDF printer: the page shows the screen's drawing at
// one point per drawing unit, printing leaves the drawing where it was, a
// click stops the page, and the failures show their messages.
#include "output_fixture.h"

#include "files/dialogs.h"

#include <cstring>

using namespace win;

namespace {

// A bounding box of dark pixels, all four edges inclusive. It starts inside out, so the first dark
// pixel sets every edge through min and max; with no dark pixel right stays -1, which callers test
// for.
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

Ink InkIn(const QImage& img, int l, int t, int r, int b)
{
    Ink ink;
    for (int y = t; y <= b; y++)
        for (int x = l; x <= r; x++)
            if (Dark(img, x, y)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST_F(Output, PageShowsTheScreenDrawingAtOnePointPerUnit)
{
    MakeDrawing();
    QImage screen = Screen();
    // FileName ends up in the title of the printed document, which the pdfinfo check at the end
    // looks for.
    std::strcpy(FileName, "RING.NFT");
    EXPECT_TRUE(HardCopy().written());
    QImage page = PrintedPage();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 612);
    EXPECT_EQ(page.height(), 792);
    // Bonds: ends and middles.
    for (POINT p : {POINT{100, 100}, POINT{150, 100}, POINT{200, 100}, POINT{225, 140}, POINT{250, 180},
                    POINT{340, 100}}) {
        EXPECT_TRUE(DarkNear(screen, p.x, p.y, 1)) << "screen " << p.x << ", " << p.y;
        EXPECT_TRUE(DarkNear(page, p.x, p.y, 1)) << "page " << p.x << ", " << p.y;
    }
    // A blank spot 30 units below the first bond; without it a page inked all over would pass the
    // checks above.
    EXPECT_FALSE(DarkNear(page, 150, 130, 3));
    // The thick bond is wider on paper than a thin one, as on the screen.
    auto across = [](const QImage& img, int x, int y, int dx, int dy) {
        // Counts the dark pixels on a 17-pixel cut through (x, y) along (dx, dy). The slanted
        // thick bond is cut horizontally, the level thin one vertically.
        int n = 0;
        for (int d = -8; d <= 8; d++) n += Dark(img, x + d * dx, y + d * dy);
        return n;
    };
    EXPECT_GT(across(page, 225, 140, 1, 0), across(page, 150, 100, 0, 1));
    // Labels: the same fonts, so the same ink.
    for (POINT p : {POINT{100, 250}, POINT{300, 250}, POINT{450, 250}}) {
        SCOPED_TRACE("label at " + std::to_string(p.x));
        Ink a = InkIn(screen, p.x - 60, p.y - 30, p.x + 100, p.y + 30);
        Ink b = InkIn(page, p.x - 60, p.y - 30, p.x + 100, p.y + 30);
        // Two boxes without ink would hold the same starting values and pass the comparisons
        // below, so both must have ink first.
        ASSERT_GE(a.right, 0);
        ASSERT_GE(b.right, 0);
        EXPECT_NEAR(a.left, b.left, 2);
        EXPECT_NEAR(a.right, b.right, 3);
        EXPECT_NEAR(a.top, b.top, 2);
        EXPECT_NEAR(a.bottom, b.bottom, 2);
    }
    // The document carries the drawing's name.
    EXPECT_NE(Shell("pdfinfo '" + h->Path("PRINTER.PDF") + "'").find("Korv 9000 (RING.NFT)"), std::string::npos);
}

TEST_F(Output, PrintingTwiceLeavesTheDrawingWhereItWas)
{
    Struc* s = Make({{101, 103}, {203, 107}, {150, 160, PtCircle}}, {{0, 1}});
    SetCircle(AtomOf(s, 2), {12.5f, 0});
    s->Z = 1.5f;
    std::int16_t x0 = s->x0, y0 = s->y0;
    float ax = AtomOf(s, 1)->X, ay = AtomOf(s, 1)->Y;
    // Two printings, so that a shift that adds up from one to the next has a chance to show. The
    // origin is a whole number and may be off by one; the float offsets, zoom and radius must come
    // back almost exactly.
    for (int i = 0; i < 2; i++) EXPECT_TRUE(HardCopy().written());
    EXPECT_NEAR(s->x0, x0, 1);
    EXPECT_NEAR(s->y0, y0, 1);
    EXPECT_NEAR(AtomOf(s, 1)->X, ax, 0.01);
    EXPECT_NEAR(AtomOf(s, 1)->Y, ay, 0.01);
    EXPECT_NEAR(s->Z, 1.5f, 0.001);
    EXPECT_NEAR(GetCircle(AtomOf(s, 2)).radius, 12.5f, 0.001);
    EXPECT_EQ(OutputMode, 0);
    EXPECT_EQ(PenScale, 1);
}

TEST_F(Output, ScaleDrawingScalesGeometryAndSnapsZoomToOne)
{
    Struc* s = Make({{100, 100}, {200, 150, PtOval}}, {{0, 1}});
    SetOval(AtomOf(s, 1), {10, 0.5f, 0});
    // Close enough to 1 that scaling by 1 and 1 must make it exactly 1, hence the exact comparison
    // below.
    s->Z = 0.995f;
    ScaleDrawing(1, 1);
    EXPECT_EQ(s->Z, 1.0f);
    // The first factor is for y, the second for x: the origin (100, 100) goes to (300, 200) and
    // the atom's offset (100, 50) to (300, 100). Zoom and oval size double with the y factor,
    // while the angle stays.
    ScaleDrawing(2, 3);
    EXPECT_EQ(s->x0, 300);
    EXPECT_EQ(s->y0, 200);
    EXPECT_FLOAT_EQ(AtomOf(s, 1)->X, 300);
    EXPECT_FLOAT_EQ(AtomOf(s, 1)->Y, 100);
    EXPECT_FLOAT_EQ(s->Z, 2);
    EXPECT_FLOAT_EQ(GetOval(AtomOf(s, 1)).size, 20);
    EXPECT_FLOAT_EQ(GetOval(AtomOf(s, 1)).angle, 0.5f);
    // An origin that would leave its 16-bit range stays at the edge.
    s->x0 = 30000;
    // 30000 * 4 = 120000 does not fit 16 bits, so the origin is held at 32767 instead of wrapping
    // round.
    ScaleDrawing(1, 4);
    EXPECT_EQ(s->x0, 32767);
}

TEST_F(Output, ClickDuringTheBondPassSaysMousekillAndEndsThePage)
{
    MakeDrawing();
    h->ExpectBox("PRSKEL", "MOUSEKILL");
    h->ClickWhileBusy(hWndMain, 10, 10);
    // A page cut short by a click still counts as written; only the message box and the missing
    // labels tell it from a full one.
    EXPECT_TRUE(HardCopy().written());
    QImage page = PrintedPage();
    ASSERT_FALSE(page.isNull());
    EXPECT_FALSE(DarkNear(page, 100, 250, 8));   // no labels
    EXPECT_EQ(OutputMode, 0);
    MSG msg;
    // The click that stopped the page must be used up, or the main window would get it afterwards
    // as an ordinary click.
    EXPECT_FALSE(PeekMessage(&msg, hWndMain, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
}

TEST_F(Output, ClickDuringThePointPassStopsSilently)
{
    MakeDrawing();
    int bonds = 0;
    for (int i = 0; i < MaxStrucs; i++)
        if (StrucTab[i].busy) bonds += ListLength(StrucTab[i].blist);
    // The number of bonds in all busy structures holds the click back until the bond pass is over,
    // so it falls among the points. The bonds are then on the page, the last label is missing, and
    // unlike in the bond pass no box appears.
    h->ClickWhileBusy(hWndMain, 10, 10, bonds);
    EXPECT_TRUE(HardCopy().written());
    QImage page = PrintedPage();
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(DarkNear(page, 150, 100, 1));     // the bonds are there
    EXPECT_FALSE(DarkNear(page, 450, 250, 8));    // the last label is not
    EXPECT_TRUE(h->Boxes().empty());
}

TEST_F(Output, FailuresShowTheirMessages)
{
    Struc* s = Make({{100, 100}, {200, 100}}, {{0, 1}});
    std::int16_t x0 = s->x0;
    // An entry without commas cannot be split into printer, driver and port, so both boxes come up
    // in this order and nothing is written.
    WriteProfileString("windows", "device", "broken");
    h->ExpectBox("Bad IC/DC", "Can't parse WIN.INI");
    h->ExpectBox("Wo!", "No Valid Printer in WIN.INI");
    EXPECT_FALSE(HardCopy().written());

    // This entry parses, but its port is a file in a folder that does not exist, so the failure
    // comes only when the document is started. The result is expected to be written() even then,
    // and the drawing must be back at its exact origin.
    WriteProfileString("windows", "device", "Korv PDF,PDF,/no/such/dir/P.PDF");
    ProfileString[0] = 0;
    h->ExpectBox("STARTDOC", "i=-1");
    EXPECT_TRUE(HardCopy().written());
    EXPECT_EQ(s->x0, x0);
    EXPECT_EQ(OutputMode, 0);
}

}  // namespace
