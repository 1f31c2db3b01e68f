// output_fixture.cpp — the printing and clipboard tests' fixture.
#include "output_fixture.h"

#include "files/dialogs.h"
#include "shapes/shapes.h"

#include <cstdio>
#include <cstring>

using namespace win;

// Turns paintings into images and answers whether there is ink at a given place. Screen paints
// straight into the window, while PrintedPage converts the PDF that an earlier HardCopy left in
// the harness's directory. Both give one pixel per drawing unit, so a test can probe them with the
// same coordinates.
bool Dark(const QImage& img, int x, int y)
{
    // A probe off the image counts as light, so callers may search past the edges.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    return qGray(img.pixel(x, y)) < 128;
}

// Searches a square of 2 * reach + 1 pixels a side; x and y lose their fractions before the
// offsets are added.
bool DarkNear(const QImage& img, double x, double y, int reach)
{
    for (int dy = -reach; dy <= reach; dy++)
        for (int dx = -reach; dx <= reach; dx++)
            if (Dark(img, int(x) + dx, int(y) + dy)) return true;
    return false;
}

void Output::SetUp()
{
    Gallery::SetUp();
    ReadPoly();
    // The harness's printer: Letter at 300 dpi into PRINTER.PDF.
    ProfileString[0] = 0;
    // 8.5 and 11 inches at 300 dpi: 2550 by 3300 dots.
    PrX = 2550;
    PrY = 3300;
    FileName[0] = 0;
}

QImage Output::PrintedPage()
{
    std::string pdf = h->Path("PRINTER.PDF"), png = h->Path("page");
    Shell("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'");
    return QImage(QString::fromStdString(png + ".png"));
}

QImage Output::Screen()
{
    RECT r{0, 0, ClientX, ClientY};
    // PaintAll draws over what is there, so the window is whitened first to remove an earlier
    // painting.
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    PaintAll(dc);
    return h->Image(hWndMain);
}

void Output::MakeDrawing()
{
    Make({{100, 100}, {200, 100}, {250, 180}}, {{0, 1}, {1, 2, BondSingle, Thick3}});
    Make({{360, 94}, {300, 100}, {360, 106}}, {{0, 1, BondWedge}, {1, 2, BondWedge}, {2, 0, BondWedge}});
    Make({{100, 250, PtPoint, "CH3"}}, {});
    Make({{300, 250, PtCaption, "SO4^2-^"}}, {});
    Make({{450, 250, PtText, "Text 12"}}, {});
}
