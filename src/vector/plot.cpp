// plot.cpp — the drawing as HP-GL pen-plotter text (command 36).
//
// A plotter only moves and strokes a pen, so bonds become lines (parallel
// strokes for thick ones), wedges and fat bonds are hatched with one
// zig-zag stroke, circles and ovals become polylines and text is drawn
// with the stroke fonts. One point of the drawing is 14.112 plotter units;
// plotter y grows upward. A move to within one unit of the pen is not
// sent, so joined bonds are drawn without lifting the pen. In portrait
// every pair is turned onto the plotter's landscape axes.
//
// [SECTIONS] settings · pen primitives · bond ends · bonds · points · run · dialog 310
#include "vector/plot.h"

#include "files/files.h"
#include "base/base.h"
#include "base/state.h"
#include "files/files.h"
#include "render/output.h"
#include "render/render.h"
#include "shapes/shapes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace win;

// ---------------------------------------------------------------- settings

BYTE PlotAbort = 0;
// -9999 stands for an unknown pen position. It lies far from the page, so the next PenMove can't
// be taken for a short hop and is sent in full.
int PlotCurX = -9999, PlotCurY = -9999;

// SelectPen compares with this to leave out needless pen changes, so it must match the pen the
// plotter really holds; RunPlot sets it to 0 at the start of each run.
static int CurPen = 0;                 // 0 none .. 4
static bool PenIsDown = false;
static int OffX = 10, OffY = 10;       // page offsets, plotter units
static float PageScale = 1.0f;
static int BBx0, BBy0, BBx1, BBy1;     // drawing extent, drawing units
static bool HasCaptions, HasText;

static void MoveDev(int x, int y) { PenMove(x, y); }
static void DrawDev(int x, int y) { PenDraw(x, y); }
// The stroke fonts draw through PenMove and PenDraw and read the same PlotCurX and PlotCurY, so
// text and bonds share one idea of where the pen is.
static StrokeDevice PlotDevice() { return {&PlotCurX, &PlotCurY, MoveDev, DrawDev, PlotK * PageScale}; }

// BBx0 lands on OffX and BBy1 on OffY. Only x is divided by X2Y, so code that wants equal lengths
// both ways must multiply its x part by X2Y first or add it after the conversion.
static int PlotX(double x) { return nint((x - BBx0) * PlotK * PageScale / X2Y + OffX); }
static int PlotY(double y) { return nint((BBy1 - y) * PlotK * PageScale + OffY); }

// ---------------------------------------------------------------- pen primitives
static void Send(const char* text) { SendPlot(text); }

// The pair as the plotter gets it: portrait pages lie on landscape axes.
static PlotPt Turned(int x, int y)
{
    // On a portrait page x runs from 0 to PlotPageH, so PlotPageH - x stays on the sheet: x = 100,
    // y = 300 goes out as 300, PlotPageH - 100.
    if (PlotOrient == 90) return {y, PlotPageH - x};
    return {x, y};
}

static void SendPA(int x, int y)
{
    PlotPt p = Turned(x, y);
    char buf[40];
    std::snprintf(buf, sizeof buf, "PA %d, %d;\n", p.x, p.y);
    Send(buf);
}

void PenUp()
{
    if (!PenIsDown) return;
    Send("PU;");
    PenIsDown = false;
}

void PenDown()
{
    if (PenIsDown) return;
    Send("PD;");
    PenIsDown = true;
}

void SelectPen(int n)
{
    // The pen is raised even when the number stays the same, so a caller can rely on it being up
    // afterwards.
    PenUp();
    if (n == CurPen) return;
    CurPen = n;
    if (n <= 0) {
        Send("SP;");
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "SP %d;", n);
        Send(buf);
    }
}

void SetVelocity()
{
    // A file gets no velocity command. 30 to 32 are the button ids of the port dialog, stored as
    // they are in PlotVelocity.
    if (!PlotToPort) return;
    Send(PlotVelocity == 30 ? "VS4;" : PlotVelocity == 31 ? "VS10;" : "VS;");
}

void PenMove(int x, int y)
{
    std::int32_t dx = PlotCurX - x, dy = PlotCurY - y;
    // The squares are taken in 64 bits because a difference of 60000 units already gives 3.6e9,
    // too much for 32. A step of 1, 0 gives 1 and is dropped, while 1, 1 gives 2 and is sent.
    std::int64_t d2 = std::int64_t(dx) * dx + std::int64_t(dy) * dy;
    // The position is stored even when the move is dropped. Strokes are sent as absolute
    // coordinates, so the skipped unit does not add up.
    PlotCurX = x;
    PlotCurY = y;
    if (d2 < 2) return;
    PenUp();
    SendPA(x, y);
}

void PenDraw(int x, int y)
{
    // The stroke starts wherever the pen stands, so a PenMove to the starting point has to come
    // first.
    PlotCurX = x;
    PlotCurY = y;
    PenDown();
    SendPA(x, y);
}

// Fills the triangle with strokes that run between the sides p0-p2 and p1-p2, starting on the edge
// p0-p1 and closing in on p2. The order of the corners therefore sets the direction of the hatch.
void HatchTriangle(PlotPt p0, PlotPt p1, PlotPt p2)
{
    int n = 1;
    double ux = p1.x - p0.x, uy = p1.y - p0.y;
    if (ux != 0 || uy != 0) {
        // The cross product over the edge length is the height of p2 above p0-p1, and there is one
        // step for every full 10 units of it. With p0 = 0,0, p1 = 100,0 and p2 = 0,57 the height
        // is 57 and n is 5; step 1 joins 0,11 to 80,11. An edge of no length skips this division
        // and keeps n at 1.
        double h = std::fabs(ux * (p2.y - p0.y) - uy * (p2.x - p0.x)) / std::sqrt(ux * ux + uy * uy);
        n = nint(h) / 10;
        if (n < 1) n = 1;
    }
    double ax = double(p2.x - p0.x) / n, ay = double(p2.y - p0.y) / n;
    double bx = double(p2.x - p1.x) / n, by = double(p2.y - p1.y) / n;
    PenMove(p0.x, p0.y);
    PenDown();
    // Piece by piece: a long hatch would never fit the plotter's queue whole.
    Send("PA");
    char buf[64];
    for (int i = 0; i <= n; i++) {
        // These pairs don't pass through SendPA, so they have to be turned here.
        PlotPt a = Turned(nint(p0.x + i * ax), nint(p0.y + i * ay));
        PlotPt b = Turned(nint(p1.x + i * bx), nint(p1.y + i * by));
        std::snprintf(buf, sizeof buf, "%d, %d, %d, %d ", a.x, a.y, b.x, b.y);
        Send(buf);
    }
    Send(";\n");
    // The pen now stands at p2, but PenMove left p0 as the position. Without this reset a
    // following move to p0 would be dropped and the next stroke would start from p2.
    PlotCurX = PlotCurY = -9999;
}

// ---------------------------------------------------------------- bond ends
static bool HasTextLabel(const Atom* a)
{
    switch (a->PtType) {
    case PtCaption: case PtLeftAlkyl: case PtPoint: case PtText: case PtCenteredAlkyl: break;
    default: return false;
    }
    // An atom of a text type counts as labelled only if its payload holds at least one character,
    // so an empty label does not shorten the bonds beside it.
    if (!a->payload) return false;
    char buf[PayloadBufSize] = {};
    GetPayload(a, buf);
    return buf[0] != 0;
}

static bool NearLabel(const Struc* s, const Atom* A)
{
    // The atom's own label settles it at once; otherwise every other atom of the structure is
    // searched for a label closer than 5 Z.
    if (HasTextLabel(A)) return true;
    for (const Atom* a = s->alist; a; a = a->alink)
        if (a != A && HasTextLabel(a) && AtomDistance(a, A) < 5 * s->Z) return true;
    return false;
}

static PlotPt PlotOf(const Struc* s, double X, double Y) { return {PlotX(s->x0 + X), PlotY(s->y0 + Y)}; }
static PlotPt PlotOf(const Struc* s, const Atom* a) { return PlotOf(s, a->X, a->Y); }

// A moved 5 Z towards B; false when the bond is shorter than that.
static bool Pulled(const Struc* s, const Atom* A, const Atom* B, PlotPt* out)
{
    double z = s->Z;
    if (AtomDistance(A, B) < 5 * z) return false;
    double dx = B->X - A->X, dy = B->Y - A->Y, x, y;
    // A nearly vertical bond has no usable slope, so the whole 5 Z goes into y.
    if (std::fabs(dx) < 0.1) {
        x = A->X;
        y = A->Y + (dy > 0 ? 1 : dy < 0 ? -1 : 0) * 5 * z;
    } else {
        double m = dy / dx;
        // Splits the 5 Z along the slope: for dx = 30, dy = 40 the root is 5/3, so x moves by 3 Z
        // and y by 4 Z, together 5 Z.
        double u = (dx > 0 ? 1 : -1) * 5 / std::sqrt(m * m + 1) * z;
        x = A->X + u;
        y = A->Y + m * u;
    }
    *out = PlotOf(s, x, y);
    return true;
}

// The plotted end at A towards B: A, or A pulled back from a label near it.
// *pulled tells which; false when the end cannot be placed.
static bool BondEnd(const Struc* s, const Atom* A, const Atom* B, PlotPt* out, bool* pulled)
{
    *pulled = NearLabel(s, A);
    if (!*pulled) {
        *out = PlotOf(s, A);
        return true;
    }
    return Pulled(s, A, B, out);
}

// ---------------------------------------------------------------- bonds
static void Outline(const PlotPt* p, int n)
{
    // The outline ends where it began with the pen down, so a HatchTriangle that starts at p[0]
    // goes on without lifting it.
    PenMove(p[0].x, p[0].y);
    for (int i = 1; i < n; i++) PenDraw(p[i].x, p[i].y);
    PenDraw(p[0].x, p[0].y);
}

static void PlotLineBond(const Struc* s, const Bond* b)
{
    PlotPt p0, p1;
    bool pulled;
    // Both ends must be placeable; a bond too short to be pulled back from its label is left out
    // whole.
    if (!BondEnd(s, b->a0, b->a1, &p0, &pulled) || !BondEnd(s, b->a1, b->a0, &p1, &pulled)) return;
    int thick = GetStyle(b, StyleThick);
    if (thick == ThickDotted) {
        // The line type stays in force until changed, so the plain LT after the stroke is needed
        // to make later lines solid again.
        Send("LT 1, 0.2;\n");
        PenMove(p0.x, p0.y);
        PenDraw(p1.x, p1.y);
        Send("LT;\n");
        return;
    }
    PenMove(p0.x, p0.y);
    PenDraw(p1.x, p1.y);
    if (thick == Thick1) return;
    double th = std::atan2(double(p1.y - p0.y), double(p1.x - p0.x));
    // The offset -w, t is at right angles to the bond and 10 units long. For a bond from 0,0 to
    // 100,0, t is 10 and w is 0, so the first pass draws along y = 10 and back along y = -10.
    int t = nint(10 * std::cos(th)), w = nint(10 * std::sin(th));
    // Each pass begins and ends at the p1 end, which lets the passes join into one stroke without
    // lifting the pen. One pass makes three parallel lines, two passes make five.
    for (int k = 1; k <= (thick >= Thick3 ? 2 : 1); k++) {
        PenDraw(p1.x - k * w, p1.y + k * t);
        PenDraw(p0.x - k * w, p0.y + k * t);
        PenDraw(p0.x + k * w, p0.y - k * t);
        PenDraw(p1.x + k * w, p1.y - k * t);
    }
}

// The wedge is kept as three bonds in a row: the first gives the tip and one base corner, the
// second the other corner. The caller must have checked that they are there.
static void PlotWedge(const Struc* s, const Bond* b)
{
    const Atom* T = b->a0;
    const Atom* B1 = b->a1;
    const Atom* B2 = b->blink->a1;
    PlotPt p[4] = {};
    bool pulled, ok;
    if (!HasTextLabel(T)) {
        p[0] = PlotOf(s, T);
        ok = BondEnd(s, B1, T, &p[1], &pulled);
        // If one base corner gives way to a label the other is pulled back too, so both sides of
        // the wedge are cut alike.
        if (ok && pulled) ok = Pulled(s, B2, T, &p[2]);
        else if (ok) p[2] = PlotOf(s, B2);
        if (!ok) return;
        Outline(p, 3);
        HatchTriangle(p[0], p[1], p[2]);
        return;
    }
    // A labelled tip is cut off: p[0] and p[3] lie 5 Z from it on the two sides. The four-cornered
    // rest is split along p[1]-p[3] into two triangles for hatching.
    ok = Pulled(s, T, B1, &p[0]) && BondEnd(s, B1, T, &p[1], &pulled) && BondEnd(s, B2, T, &p[2], &pulled) &&
         Pulled(s, T, B2, &p[3]);
    if (!ok) return;
    Outline(p, 4);
    HatchTriangle(p[0], p[1], p[3]);
    HatchTriangle(p[3], p[1], p[2]);
}

static void PlotQuad(const Struc* s, const Bond* b, int variant)
{
    PlotPt p[4] = {PlotOf(s, b->a0), PlotOf(s, b->a1), PlotOf(s, b->blink->a1), PlotOf(s, b->blink->blink->a1)};
    Outline(p, 4);
    HatchTriangle(p[0], p[1], p[2]);
    // Both variants cover the same half beyond the diagonal p[0]-p[2]. A fat bond is hatched from
    // that diagonal towards p[3], the others from the edge p[0]-p[3] towards p[2].
    if (variant == SplotFatBond) HatchTriangle(p[0], p[2], p[3]);
    else HatchTriangle(p[0], p[3], p[2]);
}

static void PlotFillBond(const Struc* s, const Bond* b)
{
    int index = PolyIndex(GetStyle(b, StyleType));
    if (index < 0) {
        ShowMessage("Poly Not Found.", "qPoly()");
        return;
    }
    // A polygon type without points draws nothing and gives no message.
    if (!PolyTab[index].pts) return;
    PolyPt pts[MaxPolyPts];
    LoadPoly(s, b->a0, b->a1, pts, index);
    PlotPt p[MaxPolyPts] = {};
    int n = PolyTab[index].npoints;
    for (int i = 0; i < n; i++) p[i] = {PlotX(pts[i].x), PlotY(pts[i].y)};
    Outline(p, n);
}

static void PlotBoxBond(const Struc* s, const Bond* b)
{
    PlotPt a = PlotOf(s, b->a0), c = PlotOf(s, b->a1);
    if (GetStyle(b, StyleType) == BondShadedBox) {
        PlotPt p[4] = {a, {c.x, a.y}, c, {a.x, c.y}};
        Outline(p, 4);
        return;
    }
    // The other box types become two facing brackets whose arms are a tenth of the width: from x =
    // 100 to 300 the arms are 20 long and end at 120 and 280.
    int t = std::abs((c.x - a.x) / 10);
    PenMove(a.x + t, a.y);
    PenDraw(a.x, a.y);
    PenDraw(a.x, c.y);
    PenDraw(a.x + t, c.y);
    PenMove(c.x - t, a.y);
    PenDraw(c.x, a.y);
    PenDraw(c.x, c.y);
    PenDraw(c.x - t, c.y);
}

static int Remaining(const Bond* b)
{
    // Counting stops at 4 because no figure takes more bonds than that, so a long list isn't
    // walked to its end for every bond.
    int m = 0;
    for (; b && m < 4; b = b->blink) m++;
    return m;
}

// Before every bond and point: a click, or a cancelled send, ends the run.
static bool Stopped() { return PlotAbort || (BusyCheck(1) && (PlotAbort = 1)); }

static bool PlotBonds(const Struc* s)
{
    for (const Bond* b = s->blist; b;) {
        if (Stopped()) return false;
        int m = Remaining(b), type = GetStyle(b, StyleType), variant;
        // The counts guard the blink chains below: a wedge uses up three bonds and a quad four,
        // and the loop then goes on behind the whole figure so its sides aren't drawn again as
        // single bonds.
        if (m >= 3 && (type == BondWedge || type == BondShortWedge || SplotTriangle(b))) {
            PlotWedge(s, b);
            b = b->blink->blink->blink;
            continue;
        }
        if (m >= 4 && (variant = SplotQuad(b)) != 0) {
            PlotQuad(s, b, variant);
            b = b->blink->blink->blink->blink;
            continue;
        }
        if (IsFillBond(type)) PlotFillBond(s, b);
        else if (IsBoxBond(type)) PlotBoxBond(s, b);
        else PlotLineBond(s, b);
        b = b->blink;
    }
    return true;
}

// ---------------------------------------------------------------- points
static bool PlotCircle(const Struc* s, const Atom* a)
{
    double r = GetCircle(a).radius, mx = s->x0 + a->X, my = s->y0 + a->Y;
    // The x radius is added after PlotX, which would divide it by X2Y and flatten the circle.
    PenMove(PlotX(mx) + nint(r * PlotK * PageScale), PlotY(my));
    // The limit lies a little past a full turn, so rounding can't lose the closing step at
    // 6.28318, while the next one at 6.44 stays out.
    for (double t = 0.314159; t <= 6.38318; t += 0.1570795) {
        if (BusyCheck(1)) {
            PenUp();
            return true;
        }
        PenDraw(PlotX(mx) + nint(std::cos(t) * r * PlotK * PageScale), PlotY(my + r * std::sin(t)));
    }
    return true;
}

static void PlotDot(const Struc* s, const Atom* a)
{
    double mx = s->x0 + a->X, my = s->y0 + a->Y;
    // Rings 0.4 apart fill the dot from the outside in; with Z = 1 the radii are 1.7, 1.3, 0.9,
    // 0.5 and 0.1.
    for (float r = 1.7f * s->Z; r >= 0; r -= 0.4f) {
        PenMove(PlotX(mx) + nint(r * PlotK * PageScale), PlotY(my));
        for (double t = 0.314159; t <= 6.38318; t += 0.314159)
            PenDraw(PlotX(mx) + nint(std::cos(t) * r * PlotK * PageScale), PlotY(my + r * std::sin(t)));
    }
}

static void PlotOval(const Struc* s, const Atom* a)
{
    OvalParams o = GetOval(a);
    double r = o.size, al = o.angle, mx = s->x0 + a->X, my = s->y0 + a->Y;
    if (al < 0) al += 6.2832;
    auto at = [&](double t) {
        double c = std::cos(t), sn = std::sin(t);
        // Polar form of an ellipse half as wide as it is long: rho is r at t = 0 and r / 2 a
        // quarter turn on. The angle al then turns the whole shape.
        double rho = r / std::sqrt(c * c + 4 * sn * sn);
        return PlotPt{PlotX(mx + rho * std::cos(t + al) * X2Y), PlotY(my - rho * std::sin(t + al))};
    };
    PlotPt p0 = at(0);
    PenMove(p0.x, p0.y);
    for (double t = 0; t < 6.3832; t += 0.16) {
        PlotPt p = at(t);
        PenDraw(p.x, p.y);
    }
    // The last step of the loop is at 6.24, just short of a full turn, so this stroke closes the
    // gap.
    PenDraw(p0.x, p0.y);
}

static void PlotArc(const Struc* s, const Atom* a)
{
    ArcParams p = GetArc(a);
    double r = p.radius, mx = s->x0 + a->X, my = s->y0 + a->Y;
    // The angles are mirrored, and t2 is raised by a turn if needed so that the sweep never runs
    // backwards. Start 2 and end 1 give 4.2832 to 5.2832; start 1 and end 2 give 5.2832 to
    // 10.5664, the long way round.
    double t1 = 6.2832 - p.start, t2 = 6.2832 - p.end;
    if (t1 > t2) t2 += 6.2832;
    Send("\n\n");
    for (int i = 0; i <= 10; i++) {
        double t = t1 + (t2 - t1) * i / 10;
        int x = PlotX(mx + r * std::cos(t) * X2Y), y = PlotY(my - r * std::sin(t));
        if (i == 0) PenMove(x, y);
        else PenDraw(x, y);
    }
}

static void PlotLabel(const Struc* s, const Atom* a, int cls)
{
    StrokeDevice dev = PlotDevice();
    PenMove(PlotX(s->x0 + a->X), PlotY(s->y0 + a->Y));
    if (a->PtType == PtLeftAlkyl || a->PtType == PtCenteredAlkyl) DrawJustifiedLabel(dev, s, a);
    else DrawStrokeText(dev, s, a, cls);
}

static bool PlotPoints(const Struc* s)
{
    for (const Atom* a = s->alist; a; a = a->alink) {
        if (Stopped()) return false;
        switch (a->PtType) {
        // Captions and texts are only noted here. They have pens of their own and are drawn later
        // by PlotTexts, which saves changing pens within a structure.
        case PtCaption: HasCaptions = true; break;
        case PtLeftAlkyl: case PtCenteredAlkyl: PlotLabel(s, a, 0); break;
        case PtDot: PlotDot(s, a); break;
        case PtCircle: PlotCircle(s, a); break;
        case PtArc: PlotArc(s, a); break;
        case PtOval: PlotOval(s, a); break;
        case PtPoint:
            if (HasTextLabel(a)) PlotLabel(s, a, 0);
            break;
        case PtText: HasText = true; break;
        default: break;
        }
    }
    return true;
}

static bool PlotTexts(int type, int cls)
{
    SelectPen(ClassPen[cls]);
    for (int i = 0; i < MaxStrucs; i++) {
        const Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        for (const Atom* a = s->alist; a; a = a->alink) {
            if (Stopped()) return false;
            if (a->PtType == type) PlotLabel(s, a, cls);
        }
    }
    return true;
}

static void DrawingPasses()
{
    // The passes are grouped by pen across all structures. A stopped pass ends the later ones too,
    // and RunPlot still raises the pen and puts it away.
    SelectPen(1);
    for (int i = 0; i < MaxStrucs; i++)
        if (StrucTab[i].busy && !PlotBonds(&StrucTab[i])) return;
    SelectPen(ClassPen[0]);
    for (int i = 0; i < MaxStrucs; i++)
        if (StrucTab[i].busy && !PlotPoints(&StrucTab[i])) return;
    if (HasCaptions && !PlotTexts(PtCaption, 1)) return;
    if (HasText) PlotTexts(PtText, 2);
}

// ---------------------------------------------------------------- run
static void PlacePage()
{
    double K = PlotK;
    if (!PlotToPort) {
        // A file is written in landscape whatever the dialog says; RunPlot puts the user's choice
        // back after closing.
        PlotOrient = 91;
        OffX = OffY = 10;
        double w = (BBx1 - BBx0) * K / X2Y, h = (BBy1 - BBy0) * K;
        // An empty or flat drawing keeps its size rather than dividing by zero.
        if (PlotExpand && w > 0 && h > 0) PageScale = float(std::fmin(PlotPageW / w, PlotPageH / h));
        return;
    }
    // This goes out before any drawing command because IN resets the plotter. The 17 and 18 are
    // the flow control characters that OpenPlotPort sets for the port, and both places must agree.
    Send("\033.I128;;17:\033.N;18:IN;PU;\n");
    int W = PlotOrient == 90 ? PlotPageH : PlotPageW, H = PlotOrient == 90 ? PlotPageW : PlotPageH;
    OffX = nint(BBx0 / X2Y * K);
    // With these offsets the extent cancels out, PlotY giving H - y * K, so an uncentred drawing
    // keeps its own place on the page.
    OffY = H - nint(BBy1 * K);
    if (PlotCenterH) OffX = (W - nint((BBx1 - BBx0) / X2Y * K)) / 2;
    if (PlotCenterV) OffY = (H - nint((BBy1 - BBy0) * K)) / 2;
}

// Opens the run's target after dialog 310 ended with result; false to stop.
static bool OpenTarget(int result)
{
    if (result == IDOK) {
        // PlotToPort must be settled before anything is sent: SendPlot, PlacePage and
        // ClosePlotPort all choose their way by it.
        PlotToPort = 0;
        PlotFile = CreateSafeFile(PltName, FALSE);
        if (PlotFile == HFILE_ERROR) {
            ShowMessage(PltName, "Cant Open");
            return false;
        }
        return true;
    }
    if (result == 60) {
        PlotToPort = 1;
        return RunDialog(COMMPROC, 320) != IDCANCEL;
    }
    return false;
}

// Steps after the target is open: fonts (and port), placement, drawing,
// closing. False when the fonts or the port stopped the run, or the file
// could not be written.
static bool RunPlot()
{
    if (PlotExpand) PlotCenterH = PlotCenterV = 1;
    PageScale = 1.0f;
    int orient = PlotOrient;
    if (LoadStrokeFonts() != 0 || OpenPlotPort() < 0) {
        // Nothing was drawn: the old file stays.
        if (PlotFile != HFILE_ERROR) DiscardSafeFile(PlotFile);
        // Cleared before ClosePlotPort, which would otherwise write to the discarded file and
        // commit it. The call is still needed to release the fonts.
        PlotFile = HFILE_ERROR;
        ClosePlotPort();
        PlotOrient = orient;
        return false;
    }
    BusyCheck(1);
    // The extent has to be known before PlacePage, and PlacePage has to run before the first PlotX
    // or PlotY.
    CalcBB(BBx0, BBy0, BBx1, BBy1);
    PlacePage();
    PlotAbort = 0;
    CurPen = 0;
    PenIsDown = false;
    HasCaptions = HasText = false;
    // Sent directly, since PenUp sends nothing while PenIsDown is false.
    Send("PU;\n");
    SelectPen(1);
    SetVelocity();
    PlotCurX = PlotCurY = -9999;
    DrawingPasses();
    PenUp();
    SelectPen(0);
    if (PlotToPort) PenMove(0, PlotPageH);
    BusyCheck(0);
    // For a file this is where the collected text is written, so the last pen commands must come
    // before it. A stopped run passes here as well.
    bool written = ClosePlotPort();
    PlotOrient = orient;
    if (!written) ShowMessage(PltName, "Cant Write");
    return written;
}

OutputStatus DoPlot()
{
    if (CountStrucs() == 0 && !SuperUser) {
        ShowNoStruc();
        return NotWritten();
    }
    // The name is filled in before the dialog opens, because the dialog shows it in item 70.
    if (!PltName[0]) std::strcpy(PltName, "KORV.PLT");
    int result = RunDialog(HPFONTPROC, 310);
    if (result != IDOK && result != 60) return {};
    // The port's own dialog can only be cancelled; the file can fail to open.
    if (!OpenTarget(result)) return result == 60 ? OutputStatus{} : NotWritten();
    if (!RunPlot()) return NotWritten(PlotToPort ? OutputStatus::Port : OutputStatus::File);
    if (!PlotToPort) return Wrote(PltName);
    return Wrote("COM" + std::to_string(PlotPortNum), OutputStatus::Port);
}

// Plots to a file without the dialogs, using the settings as they stand. The name stays in PltName
// for the next DoPlot.
int PlotFileNamed(const char* name)
{
    std::snprintf(PltName, sizeof PltName, "%s", name);
    return OpenTarget(IDOK) && RunPlot() ? 1 : 0;
}

// ---------------------------------------------------------------- dialog 310
static BYTE WorkFont[NumTextClasses], WorkSize[NumTextClasses], WorkPen[NumTextClasses];
// Fonts, sizes, pens and orientation are edited in these copies and reach the plot settings only
// through OK or button 60. The check boxes change their settings at once.
static int WorkOrient, ShownClass;

static void ShowClass(HWND dlg)
{
    CheckRadioButton(dlg, 40, 43, 40 + ShownClass);
    // Sizes and orientation are stored as button ids, fonts and pens as offsets: pen 1 is button
    // 30 and pen 4 is button 33.
    CheckRadioButton(dlg, 50, 54, 50 + WorkFont[ShownClass]);
    CheckRadioButton(dlg, 6, 21, WorkSize[ShownClass]);
    CheckRadioButton(dlg, 30, 33, 29 + WorkPen[ShownClass]);
}

BOOL HPFONTPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        for (int k = 0; k < NumTextClasses; k++) {
            WorkFont[k] = ClassFont[k];
            WorkSize[k] = ClassSize[k];
            WorkPen[k] = ClassPen[k];
        }
        WorkOrient = PlotOrient;
        ShownClass = 0;
        ShowClass(dlg);
        CheckRadioButton(dlg, 90, 91, WorkOrient);
        CheckDlgButton(dlg, 80, PlotCenterH);
        CheckDlgButton(dlg, 81, PlotCenterV);
        CheckDlgButton(dlg, 92, PlotExpand);
        SetDlgItemText(dlg, 70, PltName);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id >= 40 && id <= 43) ShownClass = id - 40;
    else if (id >= 50 && id <= 54) WorkFont[ShownClass] = BYTE(id - 50);
    else if (id >= 6 && id <= 21) WorkSize[ShownClass] = BYTE(id);
    else if (id >= 30 && id <= 33) WorkPen[ShownClass] = BYTE(id - 29);
    else if (id == 90 || id == 91) WorkOrient = id;
    else if (id == 80) PlotCenterH = !PlotCenterH;
    else if (id == 81) PlotCenterV = !PlotCenterV;
    else if (id == 92) PlotExpand = !PlotExpand;
    else if (id == IDOK || id == 60) {
        // A name too long is said, as the other dialogs say it; the dialog stays.
        if (!GetDlgName(dlg, 70, PltName, PlotNameSize)) return TRUE;
        for (int k = 0; k < NumTextClasses; k++) {
            ClassFont[k] = WorkFont[k];
            ClassSize[k] = WorkSize[k];
            ClassPen[k] = WorkPen[k];
        }
        PlotOrient = WorkOrient;
        EndDialog(dlg, id);
        return TRUE;
    } else if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    } else {
        return FALSE;
    }
    // Ids from 80 up are page options; those below belong to the shown text class, and a change of
    // class needs all its buttons set anew.
    if (id >= 80) {
        CheckDlgButton(dlg, 80, PlotCenterH);
        CheckDlgButton(dlg, 81, PlotCenterV);
        CheckDlgButton(dlg, 92, PlotExpand);
        CheckRadioButton(dlg, 90, 91, WorkOrient);
    } else {
        ShowClass(dlg);
    }
    return TRUE;
}
