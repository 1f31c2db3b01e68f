// eps_paint.cpp — the body of the EPS document: the bond pass and the point
// pass, with the procedures the prolog defines (PC, WhiteBox, Box, Sh,
// Oval, Dot and the short names).
//
// Thin bonds that chain head to tail share one path, stroked once; thick,
// dotted and in-front bonds are stroked apart in their own gsave blocks, the
// in-front ones last in their structure over a white halo. Runs of bonds
// that outline a wedge, an old thick bond or an arrow head are filled.
// Labels follow the screen's markup: digit subscripts, ^ and \ runs, $
// escapes and % special characters.
#include "postscript/postscript.h"
#include "postscript/eps_write.h"

#include "base/base.h"
#include "render/output.h"
#include "render/render.h"
#include "shapes/shapes.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace win;

namespace {

constexpr double HidingGrey = 1.0;   // the halo of bonds drawn in front

// One structure's bond pass: the end of the path being built, or null.
struct PathState {
    const Struc* s;
    Atom* open;
};

void M(KFile& f, const Struc* s, const Atom* a) { Put(f, "%.2f %.2f m\n", PX(s, a), PY(s, a)); }
void L(KFile& f, const Struc* s, const Atom* a) { Put(f, "%.2f %.2f l\n", PX(s, a), PY(s, a)); }

void CloseOpenPath(KFile& f, PathState& p)
{
    if (p.open) Put(f, "st\n");
}

// A filled outline through the first bond's ends and the far ends of the
// others: wedges (3 bonds), fat bonds and arrow heads (4).
Bond* FilledGroup(KFile& f, PathState& p, Bond* b, int bonds, const char* comment)
{
    CloseOpenPath(f, p);
    Put(f, "gS %% %s\n", comment);
    Put(f, "0 sg\n");
    M(f, p.s, b->a0);
    L(f, p.s, b->a1);
    // The last bond closes the outline back to the first point.
    for (int i = 1; i < bonds; i++) {
        b = b->blink;
        if (i < bonds - 1) L(f, p.s, b->a1);
    }
    Put(f, "fill\n");
    Put(f, "gR\n");
    p.open = nullptr;
    return b;
}

// Returns whether the bond only extended the open path.
bool LineWriter(KFile& f, PathState& p, Bond* b)
{
    const Struc* s = p.s;
    int thick = GetStyle(b, StyleThick), hide = GetStyle(b, StyleHide);
    if (b->a0 != p.open) M(f, s, b->a0);
    if (thick == Thick1 && hide == 0) {
        L(f, s, b->a1);
        return true;
    }
    CloseOpenPath(f, p);
    double w = EpsPenWidth(EpsPen);
    if (thick >= Thick1 && thick <= Thick4) w += 0.8 * (thick - Thick1);
    if (hide == 0) {
        Put(f, "gS %% Thick line\n");
        M(f, s, b->a0);
        L(f, s, b->a1);
        if (thick == ThickDotted)
            Put(f, "[1 2] 0 setdash\n");
        else
            Put(f, "%.2f setlinewidth\n", w);
        Put(f, "st\n");
        Put(f, "gR\n");
        return false;
    }
    // In front: a white halo over the middle 70 %, then the bond on it.
    double sx = 0.15 * (double(b->a1->X) - b->a0->X) / X2Y;
    double sy = 0.15 * (double(b->a1->Y) - b->a0->Y);
    CloseOpenPath(f, p);
    Put(f, "gS %% Hiding line\n");
    Put(f, "%.2f sg\n", HidingGrey);
    Put(f, "%.2f setlinewidth\n", EpsPen == 0 ? 1.5 : 4 * w);
    Put(f, "%.2f %.2f m\n", PX(s, b->a0) + sx, PY(s, b->a0) - sy);
    Put(f, "%.2f %.2f l\n", PX(s, b->a1) - sx, PY(s, b->a1) + sy);
    Put(f, "st\n");
    Put(f, "0 sg\n");
    Put(f, "%.2f setlinewidth\n", w);
    M(f, s, b->a0);
    L(f, s, b->a1);
    Put(f, "st\n");
    Put(f, "gR\n");
    return false;
}

void PolygonWriter(KFile& f, const Struc* s, Bond* b)
{
    int i = PolyIndex(GetStyle(b, StyleType));
    if (i < 0) {
        ShowMessage("Poly Not Found.", "zPoly()");
        return;
    }
    if (!PolyTab[i].pts) {
        ShowMessage("Orbital pattern not avail.", "zPoly()");
        return;
    }
    PolyPt pts[MaxPolyPts];
    LoadPoly(s, b->a0, b->a1, pts, i);
    Put(f, "st gS newpath %% POLY\n");
    for (int k = 0; k < PolyTab[i].npoints; k++)
        Put(f, k == 0 ? "%.2f %.2f m\n" : "%.2f %.2f l\n", PageX(pts[k].x), PageY(pts[k].y));
    static const char* const grey[] = {nullptr, "1.00", "0.00", "0.50"};
    int fill = GetStyle(b, StyleHide);
    if (fill >= 1 && fill <= 3) Put(f, "gS %s sg fill gR\n", grey[fill]);
    Put(f, "closepath st gR\n");
}

void Rect(KFile& f, double xa, double ya, double xb, double yb, int fill)
{
    Put(f, "gS newpath %.2f %.2f m\n", xa, ya);
    Put(f, "%.2f %.2f l\n", xb, ya);
    Put(f, "%.2f %.2f l\n", xb, yb);
    Put(f, "%.2f %.2f l\n", xa, yb);
    Put(f, "%.2f %.2f l\n", xa, ya);
    if (fill >= 0) Put(f, "gS %d sg fill 1 sg gR", fill);
    Put(f, " st gR\n");
}

void RoundRect(KFile& f, double xa, double ya, double xb, double yb, double dx, double r, int fill)
{
    // A box without width or height has no corners to round, and arcto
    // refuses corners whose sides coincide.
    if (xa == xb || ya == yb) {
        Rect(f, xa, ya, xb, yb, fill);
        return;
    }
    Put(f, "gS newpath %.2f %.2f m\n", xa + dx, ya);
    const double corners[4][4] = {{xb, ya, xb, yb}, {xb, yb, xa, yb}, {xa, yb, xa, ya}, {xa, ya, xb, ya}};
    for (const auto& c : corners)
        Put(f, "%.2f %.2f %.2f %.2f %.2f arcto pop pop pop pop\n", c[0], c[1], c[2], c[3], r);
    if (fill >= 0) Put(f, "gS %d sg fill 1 sg gR\n", fill);
    Put(f, "st gR\n");
}

void BoxWriter(KFile& f, const Struc* s, Bond* b)
{
    double X0 = PX(s, b->a0), Y0 = PY(s, b->a0), X1 = PX(s, b->a1), Y1 = PY(s, b->a1);
    double dx = (X1 - X0) / 10, dy = (Y1 - Y0) / 10;
    Put(f, "st gS\n");
    if (GetStyle(b, StyleType) == BondShadedBox) {
        int bits = GetStyle(b, StyleHide);
        bool round = bits & 1, shadow = bits & 2;
        int fill = (bits & 4) ? 1 : -1;
        double r = std::fabs(dx);
        // Square and round shadows fall to the same side, as on the screen.
        if (shadow) {
            if (round)
                RoundRect(f, X0 - dx, Y0 + dy, X1 - dx, Y1 + dy, dx, r, 0);
            else
                Rect(f, X0 - dx, Y0 + dy, X1 - dx, Y1 + dy, 0);
        }
        if (round)
            RoundRect(f, X0, Y0, X1, Y1, dx, r, fill);
        else
            Rect(f, X0, Y0, X1, Y1, fill);
    } else {
        // The serifs point inwards whichever way the box was drawn.
        if (X0 > X1) std::swap(X0, X1);
        double w = std::fabs(dx);
        Put(f, "newpath %.2f %.2f m\n", X0 + w, Y0);
        Put(f, "%.2f %.2f l\n", X0, Y0);
        Put(f, "%.2f %.2f l\n", X0, Y1);
        Put(f, "%.2f %.2f l\n", X0 + w, Y1);
        Put(f, "%.2f %.2f m\n", X1 - w, Y0);
        Put(f, "%.2f %.2f l\n", X1, Y0);
        Put(f, "%.2f %.2f l\n", X1, Y1);
        Put(f, "%.2f %.2f l\n", X1 - w, Y1);
        Put(f, "st\n");
    }
    Put(f, "gR\n");
}

// The bond pass of one structure; false when a click stopped it.
bool StrucBonds(KFile& f, const Struc* s)
{
    Put(f, "newpath\n");
    PathState p{s, nullptr};
    Bond* deferred[MaxFrontBonds];
    int nDeferred = 0;
    int n = ListLength(s->blist);
    for (Bond* b = s->blist; b; b = b->blink, n--) {
        if (BusyCheck(1)) return false;
        int type = GetStyle(b, StyleType);
        if (n > 2 && FillWedgies && (type == BondWedge || type == BondShortWedge || SplotTriangle(b))) {
            b = FilledGroup(f, p, b, 3, "WEDGE");
            n -= 2;
            continue;
        }
        int quad = n >= 4 ? SplotQuad(b) : 0;
        if (n >= 4 && (type == BondThickOld || quad == SplotFatBond)) {
            b = FilledGroup(f, p, b, 4, "FAT BOND");
            n -= 3;
            continue;
        }
        if (n > 3 && quad == SplotArrowHead) {
            b = FilledGroup(f, p, b, 4, "ARROW");
            n -= 3;
            continue;
        }
        if (IsFrontBond(GetStyle(b, StyleHide), type)) {
            if (nDeferred < MaxFrontBonds) {
                deferred[nDeferred++] = b;
                continue;
            }
            MessageBeep(0);
            p.open = LineWriter(f, p, b) ? b->a1 : nullptr;
            continue;
        }
        if (IsFillBond(type)) {
            PolygonWriter(f, s, b);
            p.open = nullptr;
        } else if (IsBoxBond(type)) {
            BoxWriter(f, s, b);
            p.open = nullptr;
        } else {
            p.open = LineWriter(f, p, b) ? b->a1 : nullptr;
        }
    }
    CloseOpenPath(f, p);
    for (int i = 0; i < nDeferred; i++) {
        p.open = nullptr;
        LineWriter(f, p, deferred[i]);
    }
    return true;
}

// ---------------------------------------------------------------- points

void FillLine(KFile& f, int code)
{
    static const char* const lines[] = {nullptr, "gS 1 sg fill gR\n", "gS 0 sg fill gR\n", "gS 0.5 sg fill gR\n"};
    if (code >= 1 && code <= 3) Put(f, "%s", lines[code]);
}

// The text line of one character (none for the terminator).
void PutCharLine(KFile& f, char c, const char* verb)
{
    const char text[2] = {c, 0};
    PutTextLine(f, text, verb);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsMarkup(char c) { return c == '$' || c == '^' || c == '\\' || c == '%'; }

double BF(int k) { return DefaultFontSize[k] / 9.0; }

// The label's plain characters, markup dropped.
std::string PlainText(const char* t)
{
    std::string out;
    for (int i = 0; t[i]; i++) {
        char c = t[i];
        if (c == '^' || c == '\\') continue;
        if (c == '$' || c == '%') {
            if (!t[i + 1]) break;
            c = t[++i];
        }
        out += c;
    }
    return out;
}

// Moves the origin so that a Left or Centred Alkyl label ends at, or is
// centred on, the point: kind 129 or 137.
void AlignAlkyl(KFile& f, const char* t, int type)
{
    bool left = type == PtLeftAlkyl;
    PutCharLine(f, t[std::strlen(t) - 1], left ? "sw rm" : "sw pop 2 div 0 rm");
    Put(f, "0 ");
    std::string run;
    char open = 0;   // the script delimiter of an open run
    for (int i = 0; t[i]; i++) {
        char c = t[i];
        if (c == '$') {
            if (!t[i + 1]) break;
            run += t[++i];
        } else if ((c == '^' || c == '\\') && (!open || open == c)) {
            open = open ? 0 : c;
        } else if (c == '%') {
            if (!t[i + 1]) break;
            Put(f, "%s sf\n", "F0A");
            PutCharLine(f, t[++i], "sw pop add");
            Put(f, "%s sf\n", "F0");
            Put(f, "/BF %.2f def\n", BF(0));
        } else {
            run += c;
        }
    }
    PutTextLine(f, run.c_str(), left ? "sw pop add neg 0 rm" : "sw pop add 2 div neg 0 rm");
}

// Whether c goes on with the run in script state s (k: font index).
bool Continues(int s, char c, int k)
{
    switch (s) {
    case 0: return c != '^' && c != '\\' && (k == 2 || !IsDigit(c));
    case 1: return IsDigit(c);
    case 2: return c != '^';
    default: return c != '\\';
    }
}

void FlushRun(KFile& f, std::string& run)
{
    if (!run.empty()) PutTextLine(f, run.c_str(), "show");
    run.clear();
}

// The label walk: runs shown level, lowered or raised by Sh.
void ShowMarkup(KFile& f, const char* t, int k)
{
    int s = 0;
    std::string run;
    int i = 0;
    while (t[i]) {
        char c = t[i];
        if (c == '$') {
            if (!t[i + 1]) break;
            run += t[i + 1];
            i += 2;
            continue;
        }
        if (c == '%') {
            if (!t[i + 1]) break;
            FlushRun(f, run);
            if (s == 1) {
                Put(f, "1 Sh\n");
                s = 0;
            }
            Put(f, "F%dA sf\n", k);
            PutCharLine(f, t[i + 1], "show");
            Put(f, "F%d sf\n", k);
            Put(f, "/BF %.2f def\n", BF(k));
            i += 2;
            continue;
        }
        if (Continues(s, c, k)) {
            run += c;
            i++;
            continue;
        }
        FlushRun(f, run);
        if (s == 0 && IsDigit(c)) {
            Put(f, "-1 Sh\n");
            s = 1;
            continue;   // the digit starts the lowered run
        }
        if (s == 1) {
            Put(f, "1 Sh\n");
            s = 0;
            continue;   // read again at the base line
        }
        if (s == 0) {
            Put(f, c == '\\' ? "-1 Sh\n" : "1 Sh\n");
            s = c == '\\' ? 3 : 2;
        } else {
            Put(f, s == 2 ? "-1 Sh\n" : "1 Sh\n");
            s = 0;
        }
        i++;
    }
    FlushRun(f, run);
    Put(f, "R\n");
}

void TextPoint(KFile& f, const Struc* s, const Atom* a)
{
    char t[PayloadBufSize];
    if (!a->payload) return;
    GetLabel(a, t);
    if (!t[0]) return;
    int k = a->PtType == PtCaption ? 1 : a->PtType == PtText ? 2 : 0;
    Put(f, "S\n");
    Put(f, "F%d sf\n", k);
    Put(f, "/BF %.2f def\n", BF(k));
    Put(f, "%.2f %.2f tr\n", PX(s, a), PY(s, a));
    Put(f, "%.2f %.2f sc\n", double(s->Z), double(s->Z));
    Put(f, "0 0 Box\n");
    char first = IsMarkup(t[0]) ? t[1] : t[0];
    Put(f, "0 0 ");
    PutCharLine(f, first, "PC");
    if (a->PtType == PtLeftAlkyl || a->PtType == PtCenteredAlkyl) AlignAlkyl(f, t, a->PtType);
    std::string plain = PlainText(t);
    if (plain.size() >= 2) {
        Put(f, " %d ", DefaultFontSize[k]);
        PutTextLine(f, plain.c_str(), "WhiteBox");
    }
    ShowMarkup(f, t, k);
}

void Point(KFile& f, const Struc* s, const Atom* a)
{
    switch (a->PtType) {
    case PtDot: Put(f, "%.2f %.2f %.2f Dot\n", PX(s, a), PY(s, a), 2.5 * s->Z); break;
    case PtCircle: {
        CircleParams c = GetCircle(a);
        Put(f, "gS %.2f %.2f tr newpath 0 0 %.2f 0 360 arc\n", PX(s, a), PY(s, a), double(c.radius));
        FillLine(f, c.fill);
        Put(f, "st gR\n");
        break;
    }
    case PtArc: {
        ArcParams c = GetArc(a);
        Put(f, "gS newpath ");
        if (c.style == ArcDotted) Put(f, "[1 2] 0 setdash ");
        Put(f, "%.2f %.2f %.2f %.2f %.2f arc st gR\n", PX(s, a), PY(s, a), double(c.radius), -c.start / 0.017453,
            -c.end / 0.017453);
        break;
    }
    case PtOval: {
        OvalParams o = GetOval(a);
        Put(f, "gS newpath\n");
        Put(f, "%.2f %.2f %.2f %.2f Oval\n", double(o.size), o.angle / 0.017453, PX(s, a), PY(s, a));
        FillLine(f, o.fill);
        Put(f, "st gR\n");
        break;
    }
    case PtInvisible: break;
    case PtCaption:
    case PtLeftAlkyl:
    case PtPoint:
    case PtText:
    case PtCenteredAlkyl: TextPoint(f, s, a); break;
    default: TraceLine("Bad Object Type"); break;
    }
}

}  // namespace

int EpsBonds(KFile& f)
{
    for (int i = 0; i < MaxStrucs; i++)
        if (StrucTab[i].busy && !StrucBonds(f, &StrucTab[i])) return 0;
    return 1;
}

int EpsPoints(KFile& f)
{
    for (int i = 0; i < MaxStrucs; i++) {
        const Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        for (const Atom* a = s->alist; a; a = a->alink) {
            if (BusyCheck(1)) return 0;
            Point(f, s, a);
        }
    }
    return 1;
}
