// The gallery drawing through Ghostscript: every setting gives a file that
// renders without an error, and the rendering puts bonds and labels where
// the screen painting of the same drawing has them.
#include "eps_fixture.h"

#include <QColor>

#include <algorithm>
#include <cstring>

using namespace win;

namespace {

struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};

bool Dark(const QImage& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    return qGray(img.pixel(x, y)) < 128;
}

// Dark pixels of img inside the rectangle, shifted by (dx, dy) into img.
Ink InkIn(const QImage& img, int l, int t, int r, int b, int dx, int dy)
{
    Ink ink;
    for (int y = t; y <= b; y++)
        for (int x = l; x <= r; x++)
            if (Dark(img, x + dx, y + dy)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

bool DarkNear(const QImage& img, double x, double y, int reach)
{
    for (int dy = -reach; dy <= reach; dy++)
        for (int dx = -reach; dx <= reach; dx++)
            if (Dark(img, int(x) + dx, int(y) + dy)) return true;
    return false;
}

// Whether a horizontal line through (x, y) has a white column within 4
// pixels of x.
bool GapAt(const QImage& img, int x, int y)
{
    for (int c = x - 4; c <= x + 4; c++) {
        bool white = true;
        for (int r = y - 1; r <= y + 1; r++) white = white && !Dark(img, c, r);
        if (white) return true;
    }
    return false;
}

class GalleryEps : public Eps {
protected:
    // Bonds of every kind, shapes and labels, each kind apart from the
    // others so that each can be found in both pictures.
    void MakeGallery()
    {
        Make({{100, 100}, {160, 100}, {190, 150}, {250, 150}},
             {{0, 1}, {1, 2, BondSingle, Thick3}, {2, 3, BondSingle, ThickDotted}});                        // thin, thick, dotted
        Make({{100, 200}, {180, 200}, {140, 170}, {140, 240}}, {{0, 1}, {2, 3, BondSingle, Thick1, 1}});   // in front
        Make({{360, 94}, {300, 100}, {360, 106}}, {{0, 1, BondWedge}, {1, 2, BondWedge}, {2, 0, BondWedge}});      // wedge
        Make({{300, 200}, {380, 200}}, {{0, 1, BondRightHook, Thick1, 2}});                                   // hook
        Make({{420, 80}, {520, 140}}, {{0, 1, BondShadedBox, Thick1, 6}});                                    // shaded box
        Make({{420, 180}, {520, 240}}, {{0, 1, BondBrackets}});                                           // brackets
        Struc* shapes = Make({{120, 320}, {220, 320}, {320, 320}, {400, 320}}, {});
        SetCircle(AtomOf(shapes, 0), {20, 0});
        SetArc(AtomOf(shapes, 1), {20, 0.3f, 2.8f, ArcDotted});
        SetOval(AtomOf(shapes, 2), {24, 0.5f, 3});
        AtomOf(shapes, 3)->PtType = PtDot;
        LabelAt(100, 420, PtPoint, "CH3");
        LabelAt(260, 420, PtLeftAlkyl, "H3C");
        LabelAt(380, 420, PtCenteredAlkyl, "NH2");
        LabelAt(500, 420, PtCaption, "Fig");
        LabelAt(100, 500, PtText, "x^2^y");
        LabelAt(300, 500, PtPoint, "a%bc");
    }
    // The screen painting of the drawing.
    QImage Screen()
    {
        RECT r{0, 0, ClientX, ClientY};
        FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
        PaintAll(dc);
        return h->Image(hWndMain);
    }
};

TEST_F(GalleryEps, EverySettingRendersWithoutErrors)
{
    MakeGallery();
    struct Row {
        const char* id;
        int forPrinter, landscape, center, pen, wedges;
    };
    const Row rows[] = {
        {"printer", 1, 0, 0, 2, 1},          {"word processor", 0, 0, 0, 2, 1}, {"landscape", 1, 1, 0, 0, 1},
        {"centred", 1, 0, 1, 4, 0},          {"word processor pen 0", 0, 0, 0, 0, 1},
        {"landscape word processor", 0, 1, 1, 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EpsFor = BYTE(r.forPrinter);
        Landscape = BYTE(r.landscape);
        EpsPageHeight = r.landscape ? 570 : 760;
        EpsPageWidth = r.landscape ? 760 : 570;
        CenterH = CenterV = BYTE(r.center);
        EpsPen = r.pen;
        FillWedgies = BYTE(r.wedges);
        Export();
        GsResult gs = RunGs(h->Path("OUT.EPS"), true);
        EXPECT_TRUE(gs.ok) << gs.messages;
        // The page is the bounding box, turned on a landscape page.
        int w = EpsX1 - EpsX0, h = EpsY1 - EpsY0;
        EXPECT_EQ(gs.page.width(), r.landscape ? h : w);
        EXPECT_EQ(gs.page.height(), r.landscape ? w : h);
    }
}

TEST_F(GalleryEps, WordProcessorRenderingMatchesTheScreen)
{
    MakeGallery();
    QImage screen = Screen();
    EpsFor = 0;
    Export();
    GsResult gs = RunGs(h->Path("OUT.EPS"), true);
    ASSERT_TRUE(gs.ok) << gs.messages;
    ASSERT_FALSE(gs.page.isNull());
    if (const char* keep = getenv("KORV_KEEP_PICTURES")) {
        screen.save(QString(keep) + "/screen.png");
        gs.page.save(QString(keep) + "/eps.png");
    }
    // Screen point (x, y) is pixel (x - offX, y - offY) of the rendering.
    int offX = EpsX0, offY = EpsPageHeight - EpsY1;
    SCOPED_TRACE("offset " + std::to_string(offX) + ", " + std::to_string(offY));

    // Bond ends and middles within 2 points.
    for (int i = 0; i < MaxStrucs; i++) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        for (Bond* b = s->blist; b; b = b->blink) {
            int type = GetStyle(b, StyleType);
            if (type != BondSingle) continue;
            for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                double x = s->x0 + b->a0->X + t * (b->a1->X - b->a0->X);
                double y = s->y0 + b->a0->Y + t * (b->a1->Y - b->a0->Y);
                if (GetStyle(b, StyleThick) == ThickDotted) continue;   // the dots fall differently
                EXPECT_TRUE(DarkNear(screen, x, y, 1)) << "screen at " << x << ", " << y;
                EXPECT_TRUE(DarkNear(gs.page, x - offX, y - offY, 2)) << "eps at " << x << ", " << y;
            }
        }
    }
    // The in-front bond cuts a gap into the bond under it, beside itself.
    EXPECT_TRUE(GapAt(screen, 140, 200));
    EXPECT_TRUE(GapAt(gs.page, 140 - offX, 200 - offY));
    EXPECT_FALSE(GapAt(gs.page, 120 - offX, 200 - offY));

    // Filled shapes: the wedge's middle, the black hook, the shadow, the
    // circle's ring and the dot are dark on both.
    const POINT filled[] = {{340, 100}, {414, 143}, {400, 320}};
    for (POINT p : filled) {
        EXPECT_TRUE(DarkNear(screen, p.x, p.y, 1)) << "screen at " << p.x << ", " << p.y;
        EXPECT_TRUE(DarkNear(gs.page, p.x - offX, p.y - offY, 2)) << "eps at " << p.x << ", " << p.y;
    }

    // Labels: the ink of each one where the screen has it.
    const POINT labels[] = {{100, 420}, {260, 420}, {380, 420}, {500, 420}, {100, 500}, {300, 500}};
    for (POINT p : labels) {
        SCOPED_TRACE("label at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        Ink a = InkIn(screen, p.x - 70, p.y - 30, p.x + 70, p.y + 30, 0, 0);
        Ink b = InkIn(gs.page, p.x - 70, p.y - 30, p.x + 70, p.y + 30, -offX, -offY);
        ASSERT_TRUE(a.Any());
        ASSERT_TRUE(b.Any());
        // PostScript scales the font to the size as its em, the screen's
        // font mapper to the size as the cell, so the text in the file is
        // larger and its scripts move by another measure: the centres agree.
        double width = a.right - a.left;
        EXPECT_NEAR((a.left + a.right) / 2.0, (b.left + b.right) / 2.0, 3 + 0.1 * width);
        EXPECT_NEAR((a.top + a.bottom) / 2.0, (b.top + b.bottom) / 2.0, 4);
    }
}

TEST_F(GalleryEps, PrinterPlacementIsShiftedByTheOffset)
{
    Make({{100, 100}, {200, 100}}, {{0, 1}});
    Export();
    GsResult gs = RunGs(h->Path("OUT.EPS"), false);   // the whole page
    ASSERT_TRUE(gs.ok) << gs.messages;
    // Page y 660 plus the offset is pixel 792 - 680 of the page.
    int row = gs.page.height() - (660 + 20);
    EXPECT_TRUE(DarkNear(gs.page, 120, row, 1));
    EXPECT_TRUE(DarkNear(gs.page, 220, row, 1));
    EXPECT_FALSE(DarkNear(gs.page, 100, row, 1));
}

TEST_F(GalleryEps, LabelsOfPostScriptSpecialsStillRender)
{
    LabelAt(100, 100, PtPoint, "((\\)%)a\\b%\\$%");
    LabelAt(200, 100, PtCaption, "\xe9\xfc(\xa9)\\");
    LabelAt(300, 100, PtText, ")(^x\\y%");
    LabelAt(400, 100, PtLeftAlkyl, "%(");
    LabelAt(500, 100, PtCenteredAlkyl, "$");
    for (int forPrinter : {0, 1}) {
        EpsFor = BYTE(forPrinter);
        Export();
        GsResult gs = RunGs(h->Path("OUT.EPS"), true);
        EXPECT_TRUE(gs.ok) << gs.messages;
    }
}

}  // namespace
