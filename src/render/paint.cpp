// paint.cpp — the structure painters: pens and brushes, the paint pass over
// the structure table, bonds (plain, in front, boxes, brackets, fill
// polygons), points (labels, stereo dots, circles, arcs, ovals, marks), the
// black filling of thin closed bond runs, and the window's paint handler.
//
// Multi-line bond styles (doubles, wedges, hatches) are stored as several
// plain bonds, so every ordinary bond here is one straight line.
#include "render/render.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "render/output.h"
#include "shapes/shapes.h"

#include <cmath>
#include <cstring>

using namespace win;

// Turns the structure table into GDI drawing on whatever context it is given: the window, a
// printer page or a metafile. For each structure it draws the bond list, then can blacken thin
// closed runs of bonds, then draws the point list, so labels and dots land on top of that
// structure's lines. The painters share the pens and brushes made by MakePens, which must run
// first, the current font in CFont, and OutputMode, which drops the screen-only marks when
// nonzero. Helpers leave the thin bond pen selected when they finish, because filled shapes select
// only a brush and take their outline from it.
int PenScale = 1;
HPEN BondPen[NumBondPens] = {};
// White pens for the halo under a bond, indexed like BondPen: entries 0 to 3 go with the solid
// pens, 4 with the dotted one.
HPEN GapPen[NumBondPens] = {};
HBRUSH FillBrush[NumFills] = {};
HPEN MarkPen = nullptr;
HBRUSH PanelBrush[NumPanelBrushes] = {};
// 0 while painting the screen; the hard copy sets it to 1 for its page. Nonzero also turns off
// culling against the window.
BYTE OutputMode = 0;
// A context kept for use across calls; while it is null, PaintStruc fetches and releases the
// window's own.
HDC CurDC = nullptr;


// Handles are set to null after deletion, so calling this again is harmless. FillBrush is left
// alone because it holds stock objects, which the program does not own.
static void DeletePens()
{
    for (int i = 0; i < NumBondPens; i++) {
        if (BondPen[i]) DeleteObject(BondPen[i]);
        if (GapPen[i]) DeleteObject(GapPen[i]);
        BondPen[i] = GapPen[i] = nullptr;
    }
    if (MarkPen) DeleteObject(MarkPen);
    MarkPen = nullptr;
    for (HBRUSH& b : PanelBrush) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
}

// Frees the old set before making the new one, so it can be called for each change of scale
// without leaking handles. With create 0 it only frees, leaving the pens null and PenScale
// unchanged.
void MakePens(int scale, int create)
{
    DeletePens();
    if (!create) return;
    PenScale = scale;
    for (int i = 0; i < 4; i++) {
        BondPen[i] = CreatePen(PS_SOLID, (i + 1) * scale, RGB(0, 0, 0));
        // Each halo is four units wider than its bond, leaving two white units on either side: at
        // scale 1 the thin bond is 1 wide and its gap 5, at scale 3 they are 3 and 15.
        GapPen[i] = CreatePen(PS_SOLID, (i + 5) * scale, RGB(255, 255, 255));
    }
    // GDI draws a pen from CreatePen dotted only at width 1, so this one does not follow the
    // scale.
    BondPen[4] = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    GapPen[4] = CreatePen(PS_SOLID, 4 * scale, RGB(255, 255, 255));
    FillBrush[0] = HBRUSH(GetStockObject(NULL_BRUSH));
    FillBrush[1] = HBRUSH(GetStockObject(WHITE_BRUSH));
    FillBrush[2] = HBRUSH(GetStockObject(BLACK_BRUSH));
    FillBrush[3] = HBRUSH(GetStockObject(GRAY_BRUSH));
    MarkPen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    static const COLORREF panel[NumPanelBrushes] = {RGB(255, 0, 0), RGB(255, 64, 255), RGB(255, 64, 64),
                                                    RGB(255, 192, 0), RGB(0, 128, 0)};
    for (int i = 0; i < NumPanelBrushes; i++) PanelBrush[i] = CreateSolidBrush(panel[i]);
}

// A code outside the table falls back to entry 0, the hollow brush, so a bad fill value gives an
// outline instead of an out-of-range read.
HBRUSH FillBrushFor(int code)
{
    return FillBrush[(code >= 0 && code < NumFills) ? code : 0];
}

// ---------------------------------------------------------------- view and geometry

void SetViewMapping(HWND, HDC dc)
{
    // The full-page view maps the whole page, PrXpts by PrYpts units, onto the page area on the
    // screen; the normal view uses one unit per pixel. Both shift the drawing right by 2 * IconX.
    if (ViewMode == 1) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrg(dc, 0, 0);
        SetWindowExt(dc, PrXpts, PrYpts);
        SetViewportOrg(dc, 2 * IconX, 0);
        SetViewportExt(dc, ScrPageWidth, ScrPageHeight);
    } else {
        SetMapMode(dc, MM_TEXT);
        SetWindowOrg(dc, 0, 0);
        SetViewportOrg(dc, 2 * IconX, 0);
    }
}

// Points are stored relative to their structure's origin. The sum is formed first and rounded
// once: origin 100 with offset 10.6 gives 111. Bonds and points both use this pair, so a line end
// and the label on it meet at the same unit.
int AtomScreenX(const Struc* s, const Atom* a) { return nint(double(s->x0) + a->X); }
int AtomScreenY(const Struc* s, const Atom* a) { return nint(double(s->y0) + a->Y); }

// Dividing the x difference by X2Y takes the screen aspect out, so lengths are in y units. With
// X2Y 1.2, a horizontal run of 12 counts as 10.
double AtomDistance(const Atom* a, const Atom* b)
{
    double dx = (double(b->X) - a->X) / X2Y, dy = double(b->Y) - a->Y;
    return std::sqrt(dx * dx + dy * dy);
}

// In radians, from a to b, with the aspect removed; y grows downward in the screen mapping, so
// positive angles turn clockwise there. Two points in one place give 0.
double AtomAngle(const Atom* a, const Atom* b)
{
    double dx = (double(b->X) - a->X) / X2Y, dy = double(b->Y) - a->Y;
    return (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx);
}

double BondLength(const Bond* b) { return AtomDistance(b->a0, b->a1); }

// A structure is painted unless it lies wholly outside the window on the
// screen's normal view; the box and the client area are compared as plain
// numbers.
static bool WantStruc(const Struc* s)
{
    if (!s->busy || s == FetchStruc) return false;
    if (OutputMode != 0 || ViewMode == 1) return true;
    // The comparisons are strict: a box that ends exactly at 0 or starts exactly at ClientX counts
    // as outside.
    return s->x0 < ClientX && 0 < s->x1 && s->y0 < ClientY && 0 < s->y1;
}

// ---------------------------------------------------------------- bonds

void DrawPoly(HDC dc, const Struc* s, const Atom* A, const Atom* B, int fill, int index)
{
    // An index outside the table, or an entry without points, draws nothing.
    if (index < 0 || index >= NumPolys || !PolyTab[index].pts) return;
    PolyPt placed[2 * MaxPolyPts];
    LoadPoly(s, A, B, placed, index);
    int n = PolyTab[index].npoints;
    POINT pts[2 * MaxPolyPts];
    for (int k = 0; k < n; k++) pts[k] = {nint(placed[k].x), nint(placed[k].y)};
    SelectObject(dc, FillBrushFor(fill));
    Polygon(dc, pts, n);
    if (ShowSplots && OutputMode == 0) {
        HPEN red = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, red);
        MoveTo(dc, nint(s->x0 + A->X), nint(s->y0 + A->Y));
        LineTo(dc, nint(s->x0 + B->X), nint(s->y0 + B->Y));
        // The red pen has to be out of the context before it is deleted, since GDI objects must
        // not be deleted while selected.
        SelectObject(dc, old);
        DeleteObject(red);
    }
}

// BondPen / GapPen entry of a thickness code; other codes get the thin pen.
static int PenIndex(int thick) { return (thick >= Thick1 && thick <= ThickDotted) ? thick - Thick1 : 0; }


// The meaning of StyleHide depends on the bond type: a fill code for fill polygons, a set of
// option bits for shaded boxes, and a flag for the white halo on plain lines. The type is
// therefore tested first, and the first two kinds return before the halo code.
void DrawBond(HDC dc, Struc* s, Bond* b)
{
    int type = GetStyle(b, StyleType);
    if (IsFillBond(type)) {
        int i = PolyIndex(type);
        if (i >= 0) DrawPoly(dc, s, b->a0, b->a1, GetStyle(b, StyleHide), i);
        return;
    }
    if (IsBoxBond(type)) {
        DrawBoxBond(dc, s, b);
        return;
    }
    int pi = PenIndex(GetStyle(b, StyleThick));
    int ax = AtomScreenX(s, b->a0), ay = AtomScreenY(s, b->a0);
    int bx = AtomScreenX(s, b->a1), by = AtomScreenY(s, b->a1);
    if (GetStyle(b, StyleHide) != 0) {
        // The white halo over the middle 70 % blanks what lies under the bond.
        int ox = nint(0.15 * (double(b->a1->X) - b->a0->X));
        int oy = nint(0.15 * (double(b->a1->Y) - b->a0->Y));
        // A bond from 0 to 100 gets its halo from 15 to 85. The ends stay clear so that bonds
        // meeting at the same points are not blanked there. The halo has to come before the black
        // line, or it would erase it.
        MoveTo(dc, ax + ox, ay + oy);
        SelectObject(dc, GapPen[pi]);
        LineTo(dc, bx - ox, by - oy);
    }
    // The halo moved the current position, so the line starts again from the first end.
    MoveTo(dc, ax, ay);
    SelectObject(dc, BondPen[pi]);
    LineTo(dc, bx, by);
    SelectObject(dc, BondPen[0]);
}

static void BoxShape(HDC dc, int rounded, int l, int t, int r, int b, int ew, int eh)
{
    if (rounded)
        RoundRect(dc, l, t, r, b, ew, eh);
    else
        Rectangle(dc, l, t, r, b);
}

// The bond's two ends are opposite corners of the box. A shaded box is drawn as one or two filled
// shapes; the other box type becomes a pair of square brackets.
void DrawBoxBond(HDC dc, Struc* s, Bond* b)
{
    SelectObject(dc, BondPen[PenIndex(GetStyle(b, StyleThick))]);
    int x1 = AtomScreenX(s, b->a0), y1 = AtomScreenY(s, b->a0);
    int x2 = AtomScreenX(s, b->a1), y2 = AtomScreenY(s, b->a1);
    // Taken before ordering, so the shadow follows the direction of drawing.
    int dx = (x2 - x1) / 10, dy = (y2 - y1) / 10;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // StyleHide is read as bits: 1 rounds the corners, 2 adds the shadow, 4 fills the face white.
    // A value of 7 gives all three.
    if (GetStyle(b, StyleType) == BondShadedBox) {
        int bits = GetStyle(b, StyleHide), rounded = bits & 1;
        // The shadow goes first so that the box lies over it. Drawn from (0,0) to (100,50), dx is
        // 10 and dy 5, so it shifts 10 left and 5 down; drawn from right to left, dx is negative
        // and it shifts right.
        if (bits & 2) {
            SelectObject(dc, FillBrush[2]);
            BoxShape(dc, rounded, x1 - dx, y1 + dy, x2 - dx, y2 + dy, dx, dy);
        }
        // Without bit 4 the face is hollow, and a shadow shows through it.
        SelectObject(dc, FillBrush[(bits & 4) ? 1 : 0]);
        BoxShape(dc, rounded, x1, y1, x2, y2, dx, dy);
    } else {
        // Taken after ordering, so it is not negative and the arms point inward. A box under 10
        // units wide gets 0 by integer division, leaving two upright lines.
        int w = (x2 - x1) / 10;
        MoveTo(dc, x1 + w, y1);
        LineTo(dc, x1, y1);
        LineTo(dc, x1, y2);
        LineTo(dc, x1 + w, y2);
        MoveTo(dc, x2 - w, y1);
        LineTo(dc, x2, y1);
        LineTo(dc, x2, y2);
        LineTo(dc, x2 - w, y2);
    }
    SelectObject(dc, BondPen[0]);
}

// Bonds in front are held back in the first loop and drawn in the second, so they cross over the
// others. stop, when given, is asked before each bond of the first loop; if it says yes the result
// is 0 and the held bonds are not drawn. A finished pass returns 1.
int PaintBonds(HDC dc, Struc* s, bool (*stop)())
{
    Bond* front[MaxFrontBonds];
    int n = 0;
    for (Bond* b = s->blist; b; b = b->blink) {
        if (stop && stop()) return 0;
        if (!IsFrontBond(GetStyle(b, StyleHide), GetStyle(b, StyleType))) {
            DrawBond(dc, s, b);
        } else if (n < MaxFrontBonds) {
            front[n++] = b;
        } else {
            // With the holding array full, a further front bond is drawn at its place in the list,
            // with a beep, so it is not lost.
            MessageBeep(0);
            DrawBond(dc, s, b);
        }
    }
    for (int i = 0; i < n; i++) DrawBond(dc, s, front[i]);
    return 1;
}

// ---------------------------------------------------------------- splots

static bool Chains(const Bond* p, const Bond* q) { return q->a0 == p->a1; }

// Tests whether b and the next two bonds in the list form a closed, narrow triangle. Ends must
// share the same point object, not merely the same position. Two sides must agree within 1 unit
// and be at least 3 times the third: 30, 8, 30 passes at 3.75, while 30, 12, 30 fails at 2.5.
bool SplotTriangle(const Bond* b)
{
    const Bond* c = b ? b->blink : nullptr;
    const Bond* d = c ? c->blink : nullptr;
    // d is null whenever b or c is, so this one test covers a list that is too short.
    if (!d || !Chains(b, c) || !Chains(c, d) || d->a1 != b->a0) return false;
    // The short side may come anywhere in the run: the turtle wedges run
    // long, short, long. The long side after it is measured against it.
    const double l[3] = {BondLength(b), BondLength(c), BondLength(d)};
    for (int k = 0; k < 3; k++) {
        double shortSide = l[k], first = l[(k + 1) % 3], second = l[(k + 2) % 3];
        if (std::fabs(first - second) <= 1 && first / shortSide >= 3) return true;
    }
    return false;
}

// The four-bond counterpart of SplotTriangle. FillSplots uses the result as a truth value, so
// SplotNone has to stay zero.
int SplotQuad(const Bond* b)
{
    const Bond* c = b ? b->blink : nullptr;
    const Bond* d = c ? c->blink : nullptr;
    const Bond* e = d ? d->blink : nullptr;
    if (!e || !Chains(b, c) || !Chains(c, d) || !Chains(d, e) || e->a1 != b->a0) return SplotNone;
    double lb = BondLength(b), lc = BondLength(c), ld = BondLength(d), le = BondLength(e);
    bool oppositeEqual = std::fabs(lb - ld) <= 1 && std::fabs(lc - le) <= 1;
    // The run must start with a long side: 50, 5, 50, 5 gives 10 and is a fat bond, but the same
    // outline stored from a short side gives 0.1 and is not recognised.
    double ratio = lb / lc;
    if (oppositeEqual && ratio >= 5) return SplotFatBond;
    // The arrow head's string runs long, short, short, long: equal sides
    // adjacent.
    bool adjacentEqual = std::fabs(lb - le) <= 1 && std::fabs(lc - ld) <= 1;
    if ((oppositeEqual || adjacentEqual) && std::fabs(ratio - 2.5316) <= 0.1) return SplotArrowHead;
    return SplotNone;
}

// Slides along the bond list, trying a run at each bond. A match uses up its three or four bonds,
// a miss moves on by one. Only neighbours in the list are compared, so reordering it changes what
// gets filled.
void FillSplots(HDC dc, Struc* s)
{
    SelectObject(dc, FillBrush[2]);
    Bond* b = s->blist;
    while (b && b->blink && b->blink->blink) {
        int n = SplotTriangle(b) ? 3 : SplotQuad(b) ? 4 : 0;
        if (!n) {
            b = b->blink;
            continue;
        }
        POINT p[4];
        // The start of each bond gives one corner, and Polygon closes the shape itself. b advances
        // here too, ending on the first bond after the run, or null at the end of the list.
        for (int i = 0; i < n; i++, b = b->blink) p[i] = {AtomScreenX(s, b->a0), AtomScreenY(s, b->a0)};
        Polygon(dc, p, n);
    }
}

// ---------------------------------------------------------------- points

void PaintPointMark(HDC dc, int x, int y)
{
    // The test sits here so that callers can ask for a mark without checking the output.
    if (OutputMode != 0) return;
    HGDIOBJ old = SelectObject(dc, MarkPen);
    Ellipse(dc, x - 1, y - 1, x + 1, y + 1);
    SelectObject(dc, old);
}

// Bounding box of a circle of radius r, stretched by the screen aspect.
static RECT RoundBox(int x, int y, double r)
{
    // The radius is in y units: 10 with X2Y 1.2 gives a box 24 wide and 20 high.
    int rx = nint(r * X2Y), ry = nint(r);
    return {x - rx, y - ry, x + rx, y + ry};
}

// The radius is 3 units at zoom 1. Scaling the drawing for paper multiplies the zoom too, so the
// dot keeps its proportion to the bonds.
void DrawStereoDot(HDC dc, int x, int y, float zoom)
{
    RECT r = RoundBox(x, y, 3.0 * zoom);
    SelectObject(dc, FillBrush[2]);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

// Unlike the stereo dot, the stored radius is used without the zoom; ScaleDrawing changes the
// radius itself.
void DrawCircle(HDC dc, int x, int y, Atom* a)
{
    CircleParams c = GetCircle(a);
    RECT r = RoundBox(x, y, c.radius);
    SelectObject(dc, FillBrushFor(c.fill));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

void DrawArc(HDC dc, int x, int y, Atom* a)
{
    ArcParams p = GetArc(a);
    float radius = p.radius, a1 = p.start, a2 = p.end;
    // The dotted pen sits at ThickDotted - Thick1, so the order of the pens in MakePens must match
    // the thickness codes.
    SelectObject(dc, BondPen[p.style == ArcDotted ? ThickDotted - Thick1 : 0]);
    RECT r = RoundBox(x, y, radius);
    // Arc takes the box of the full circle and two points giving the start and end directions.
    // Swapping the two would draw the remaining part of the circle.
    Arc(dc, r.left, r.top, r.right, r.bottom, x + nint(std::cos(a1) * radius * X2Y), y + nint(std::sin(a1) * radius),
        x + nint(std::cos(a2) * radius * X2Y), y + nint(std::sin(a2) * radius));
    SelectObject(dc, BondPen[0]);
}

// Builds a rotated ellipse as a 48-point polygon, since GDI's Ellipse cannot be tilted. The half
// axis along the angle equals the size, the one across it half the size. For size 24, u runs from
// 12 down to 1 across the oval and v is the matching distance along it: 0 at u = 12, about 20.8 at
// u = 6.
void DrawOval(HDC dc, int x, int y, Atom* a)
{
    OvalParams o = GetOval(a);
    double as = o.size, c = std::cos(o.angle), s = std::sin(o.angle);
    double h = as / 2, step = h / 12, u = h;
    POINT pt[48];
    for (int i = 0; i < 12; i++) {
        // fmax keeps a rounding error just below zero from turning the root into NaN.
        double v = std::sqrt(std::fmax(0.0, as * as - 4 * u * u));
        int dx = nint((v * c - u * s) * X2Y), dy = nint(v * s + u * c);
        int ex = nint((v * c + u * s) * X2Y), ey = nint(v * s - u * c);
        // Each step fills one point in all four quarters by symmetry. Two quarters are indexed
        // backwards so that the 48 points run round the outline in order; otherwise the polygon
        // would cross itself.
        pt[i] = {x + dx, y + dy};
        pt[i + 24] = {x - dx, y - dy};
        pt[23 - i] = {x + ex, y + ey};
        pt[47 - i] = {x - ex, y - ey};
        u -= step;
    }
    SelectObject(dc, FillBrushFor(o.fill));
    Polygon(dc, pt, 48);
}

// The labels of the text kinds: painted on dc, or, for the clipboard
// picture, recorded on the metafile dc and measured on the window's wdc.
static void PaintPointLabel(HDC dc, HDC wdc, Struc* s, Atom* a, int x, int y)
{
    char text[PayloadBufSize];
    GetLabel(a, text);
    int kind = a->PtType == PtCaption ? KindCaptions : KindLabels;
    // A metafile context cannot measure text, so the font is made and selected on the window's
    // context, and the same handle is then selected on the metafile to record it.
    if (wdc) {
        SelectPointFont(wdc, s->Z, kind);
        SelectObject(dc, CFont->hfont);
        if (a->PtType == PtLeftAlkyl)
            MetaLeftLabel(wdc, dc, x, y, text);
        else if (a->PtType == PtCenteredAlkyl)
            MetaCentredLabel(wdc, dc, x, y, text);
        else
            MetaLabel(wdc, dc, x, y, text);
        return;
    }
    // The font must be current before the painters run, because they measure the text to place it.
    SelectPointFont(dc, s->Z, kind);
    // An ordinary point with no text draws nothing, while the other kinds still reach the label
    // painters, which show an empty label as a pixel on the screen.
    if (a->PtType == PtLeftAlkyl)
        PaintLeftLabel(dc, x, y, text);
    else if (a->PtType == PtCenteredAlkyl)
        PaintCentredLabel(dc, x, y, text);
    else if (a->PtType == PtCaption || text[0])
        PaintLabel(dc, x, y, text);
}

// A null wdc means direct painting on dc. Otherwise dc is a metafile and wdc the window's context
// used for measuring.
void PaintPoint(HDC dc, Struc* s, Atom* a, HDC wdc)
{
    int x = AtomScreenX(s, a), y = AtomScreenY(s, a);
    // Point marks are painted on the screen only (PaintPointMark).
    switch (a->PtType) {
    case PtCaption:
    case PtLeftAlkyl:
    case PtPoint:
    case PtCenteredAlkyl:
        PaintPointLabel(dc, wdc, s, a, x, y);
        if (ShowSplots) PaintPointMark(dc, x, y);
        break;
    case PtDot: DrawStereoDot(dc, x, y, s->Z); break;
    case PtCircle:
        // The mark comes before the circle, so a filled circle covers it; arcs and ovals are
        // marked afterwards.
        PaintPointMark(dc, x, y);
        DrawCircle(dc, x, y, a);
        break;
    case PtArc:
        DrawArc(dc, x, y, a);
        PaintPointMark(dc, x, y);
        break;
    case PtOval:
        DrawOval(dc, x, y, a);
        PaintPointMark(dc, x, y);
        break;
    case PtInvisible:
        if (ShowSplots) PaintPointMark(dc, x, y);
        break;
    case PtText:
        if (wdc)
            MetaText(wdc, dc, s, a);
        else
            PaintText(dc, s, a);
        break;
    default:
        // The picture leaves out what it cannot show.
        if (!wdc) PaintLabel(dc, x, y, "Bad Object Type");
        break;
    }
}

void PaintPoints(HDC dc, Struc* s)
{
    for (Atom* a = s->alist; a; a = a->alink) PaintPoint(dc, s, a);
}

// With this raster mode, a second call with the same pen and unmoved points restores the pixels,
// so marks can be switched without a repaint. The ellipses must match those of PaintPointMark.
void TogglePointMarks(HDC dc, HPEN pen)
{
    int rop = SetROP2(dc, R2_NOTXORPEN);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < MaxStrucs; i++) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        for (Atom* a = s->alist; a; a = a->alink) {
            int x = AtomScreenX(s, a), y = AtomScreenY(s, a);
            Ellipse(dc, x - 1, y - 1, x + 1, y + 1);
        }
    }
    SelectObject(dc, old);
    SetROP2(dc, rop);
}

// ---------------------------------------------------------------- passes

static void SelectLabelFont(HDC dc)
{
    // SelectPointFont skips selecting a font at zoom 1 when CFont already points at it, so CFont
    // has to agree with what this context really holds.
    CFont = &Font0[KindLabels];
    if (CFont->hfont) SelectObject(dc, CFont->hfont);
}

static void EndPoints(HDC dc)
{
    // Takes the program's font out of the context so that it can be deleted later. Clearing CFont
    // stops the next pass, perhaps on another context, from believing its font is already
    // selected.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    CFont = nullptr;
}

void PaintAll(HDC dc)
{
    int w = nint(PrXpts * double(X2Y)), h = PrYpts;
    TraceAtTop(TraceX);
    // The sheet is drawn before everything else because Rectangle also fills its inside and would
    // cover the drawing.
    if (ViewMode == 1) {
        Rectangle(dc, 0, 0, w, h);
        HPEN heavy = CreatePen(PS_SOLID, 7, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, heavy);
        MoveTo(dc, w, h);
        LineTo(dc, w, h);
        LineTo(dc, 0, h);
        SelectObject(dc, old);
        DeleteObject(heavy);
    }
    SetMapperFlags(dc, ASPECT_FILTERING);
    // Each pass runs over all structures before the next begins, so no structure's bonds cover
    // another's labels.
    for (int i = 0; i < MaxStrucs; i++)
        if (WantStruc(&StrucTab[i])) PaintBonds(dc, &StrucTab[i]);
    if (SplotFill)
        for (int i = 0; i < MaxStrucs; i++)
            if (WantStruc(&StrucTab[i])) FillSplots(dc, &StrucTab[i]);
    SelectLabelFont(dc);
    for (int i = 0; i < MaxStrucs; i++) {
        Struc* s = &StrucTab[i];
        if (!WantStruc(s)) continue;
        PaintPoints(dc, s);
    }
    EndPoints(dc);
    // The current mode's marks (selection frames, pen, selected bonds) go
    // on top, on the screen only.
    if (const ModeRecord* mode = ModeFor(OpMode); mode && mode->marks && OutputMode == 0) mode->marks(dc);
    if (ShowBounds) DrawBoundingBoxes();
}

// Runs the passes for one structure on top of what is already there, so where structures overlap
// the stacking can differ from a full repaint.
void PaintStrucOn(HDC dc, Struc* s)
{
    if (!WantStruc(s)) return;
    PaintBonds(dc, s);
    FillSplots(dc, s);
    SelectLabelFont(dc);
    PaintPoints(dc, s);
    EndPoints(dc);
}

void PaintStruc(Struc* s, int ownDc)
{
    // Without a kept window context the window's own is taken.
    bool own = ownDc || !CurDC;
    // A structure the window does not show is not painted, as PaintAll
    // leaves it out: reading a large drawing paints only what is in view.
    if (WantStruc(s)) {
        HDC dc = own ? GetDC(hWndMain) : CurDC;
        if (!dc) return;
        // A freshly fetched context needs the view mapping; a kept one is used with the mapping it
        // already has.
        if (own) SetViewMapping(hWndMain, dc);
        PaintStrucOn(dc, s);
        if (own) ReleaseDC(hWndMain, dc);
    }
    // Sent even when the structure was out of view, so that the slide show keeps moving.
    if (OpMode == ModeSlideShow) PostMessage(hWndMain, WM_NEXTSLIDE, 0, 0);
}

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    SetViewMapping(hwnd, dc);
    const RECT& u = ps.rcPaint;
    // These cases skip the drawing but still pass through BeginPaint and EndPaint, which Windows
    // needs to consider the paint request answered.
    bool skip = u.right == 0 || (u.right == IconX && u.top == TrashY) ||
                (PowerUser && u.left >= ClientX - MWindWidth);
    if (!skip) {
        TraceAtTop(2 * IconX);
        PaintAll(dc);
    }
    // Validates the whole window, so areas made invalid during the painting do not bring another
    // paint message.
    ValidateRect(hwnd, nullptr);
    EndPaint(hwnd, &ps);
    // Posted, not called directly, so this paint finishes before the next slide is handled.
    if (OpMode == ModeSlideShow) PostMessage(hwnd, WM_NEXTSLIDE, 0, 0);
}
