// macro.cpp — the turtle strings of the multi-line bond types and the ring
// templates, and the template tool.
//
// A turtle string is a mode letter ("L": draw the base bond first, "M":
// don't) followed by commands "Xa,l," — turn by a degrees, move l base
// lengths; "D"/"d" draw a bond on the way, upper case lands on an atom
// lying near the target, lower case always makes a new one — and "cr,", a
// circle of r base lengths around the current atom. The turtle starts at
// the second base atom heading away from the first; y grows downwards, so
// a positive turn is clockwise on the screen. Three interpreters read the
// strings: DoMacro (bond types), DoTemplate (templates, sharing bonds that
// exist) and DrawMacro (the blinking preview, which stores nothing).
//
// [SECTIONS] reading strings · interpreters · preview · orientation dialog ·
//            template tool
#include "edit/edit.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "render/render.h"
#include "shapes/shapes.h"
#include "store/store.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace win;

namespace {

constexpr int MacroBufSize = 200;       // a string is read into this many characters
constexpr float DegToRad = 0.017453f;
constexpr UINT PreviewTimer = 96;
constexpr UINT PreviewPeriod = 500;     // ms between showing and hiding the preview

// ---------------------------------------------------------------- reading strings

// Reads a decimal number at p (optional sign, digits, point, exponent; 0
// when there is none), then moves p just past the next comma. Never moves
// past the terminating zero, so a malformed string cannot be overrun.
double ReadNumber(const char*& p) {
    const char* end = p + std::strlen(p);
    const char* q = p;
    while (q < end && (*q == ' ' || *q == '\t')) ++q;
    if (q < end && *q == '+') ++q;
    // Digits or a point must follow: "inf" and "nan" are no coordinates.
    const char* digit = q < end && *q == '-' ? q + 1 : q;
    double v = 0;
    if (digit < end && (std::isdigit(static_cast<unsigned char>(*digit)) || *digit == '.'))
        if (std::from_chars(q, end, v).ec != std::errc()) v = 0;
    while (*p && *p != ',') ++p;
    if (*p) ++p;
    return v;
}

// The string of id into buf; false after the interpreter's message.
bool LoadMacro(int id, char* buf, const char* readCaption) {
    if (LoadString(hInst, UINT(id), buf, MacroBufSize) > 0) return true;
    char text[40];
    std::snprintf(text, sizeof text, "Macro #%d not read", id);
    ShowMessage(text, readCaption);
    return false;
}

// The checks every interpreter makes before the first command.
bool WellFormed(const char* text, const char* emptyCaption) {
    if (!*text) {
        ShowMessage("Empty Mac", emptyCaption);
        return false;
    }
    if (text[0] != 'L' && text[0] != 'M') {
        ShowMessage(text + 1, "Bad Macro Phase 1");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- interpreters

enum class Interp { Macro, Template };

bool StoppedRun;   // a run stopped for want of atoms or bonds

struct Run {
    Interp kind;
    Struc* s;
    Atom* a1;        // the base bond
    Atom* a2;
    int id;
    Made* made;      // what is made, to be painted afterwards
    Bond* first;     // first and last bond made
    Bond* last;
};

// One "D"/"d" (or the base) bond from prev to cur; false when the store
// has no bond left and the run must stop.
bool Segment(Run& r, Atom* prev, Atom* cur) {
    if (r.kind == Interp::Template && BondExists(r.s, prev, cur)) return true;
    Bond* b = BuildBond(r.s, prev, cur, BondSingle, r.made);
    if (!b) {
        ShowMessage("Out of bonds", r.kind == Interp::Macro ? "DoMacro" : "DoTemplate");
        return false;
    }
    if (r.kind == Interp::Macro) {
        SetStyle(b, StyleType, BYTE(r.id));
        SetBase(b, r.a1, r.a2);
    } else {
        SetStyle(b, StyleType, r.id == TplC6H6Circle || r.id == TplC6H6Bonds ? BondRing : BondSingle);
        SetStyle(b, StyleHide, HideFlg);
        SetStyle(b, StyleThick, BYTE(BThick));
    }
    if (!r.first) r.first = b;
    r.last = b;
    return true;
}

void CirclePoint(Run& r, Atom* a, float radius) {
    SetCircle(a, {radius, 0});
    r.made->steps.push_back({MadeStep::ShapePoint, a, nullptr, {}, 0});
}

// An arc point: radius l, from the heading turned by a back to the heading
// turned half round.
void ArcPoint(Run& r, Atom* a, float h, float turn, float radius) {
    SetArc(a, {radius, h + turn * DegToRad, h - 3.14159f, 14});
    r.made->steps.push_back({MadeStep::ShapePoint, a, nullptr, {}, 0});
}

void Turtle(Run& r, const char* text) {
    const char* caption = r.kind == Interp::Macro ? "DoMacro" : "DoTemplate";
    float len, h;
    BondVector(r.a1, r.a2, len, h);
    if (!WellFormed(text, caption)) return;
    float savedPick = PickLimit;
    // Upper-case moves snap only to atoms very close to the target.
    PickLimit = len / 5;
    bool going = text[0] != 'L' || Segment(r, r.a1, r.a2);
    Atom* cur = r.a2;
    const char* p = text + 1;
    while (going && *p) {
        Atom* prev = cur;
        char c = *p++;
        if (c == 'c') {
            CirclePoint(r, cur, float(ReadNumber(p)) * len);
            continue;
        }
        float turn = float(ReadNumber(p));
        float l = float(ReadNumber(p));
        if (c == 'r' && r.kind == Interp::Macro) {
            if (h < 0)
                h += 6.2832f;
            else if (h > 6.2832f)
                h -= 6.2832f;
            ArcPoint(r, cur, h, turn, l * len);
            continue;
        }
        h += turn * DegToRad;
        float tx = float(r.s->x0) + cur->X + std::cos(h) * l * len * X2Y;
        float ty = float(r.s->y0) + cur->Y + std::sin(h) * l * len;
        cur = FindOrAddAtom(r.s, tx, ty, (c & 0x20) ? MK_CONTROL : 0, r.made);
        if (!cur) {
            // Out of atoms, or a point off the drawing space (with the
            // atoms to spare): only the first is the store running out.
            if (!AVAILAtoms) StoppedRun = true;
            break;
        }
        if (c == 'D' || c == 'd') going = Segment(r, prev, cur);
    }
    if (!going) StoppedRun = true;
    BackToSingle();
    PickLimit = savedPick;
}

}  // namespace

void BondVector(const Atom* a1, const Atom* a2, float& len, float& angle) {
    float dx = (a2->X - a1->X) / X2Y, dy = a2->Y - a1->Y;
    len = std::sqrt(dx * dx + dy * dy);
    angle = std::atan2(dy, dx);
}

// A run without a Made still records, so that nothing of it is painted.
Bond* BuildMacroText(Struc* s, Atom* a1, Atom* a2, int id, const char* text, Made* made) {
    Made unseen;
    Run r{Interp::Macro, s, a1, a2, id, made ? made : &unseen, nullptr, nullptr};
    Turtle(r, text);
    // Wedges are solid triangles; the arrow head is the four bonds after the
    // base line.
    if (id == BondShortWedge || id == BondWedge)
        r.made->steps.push_back({MadeStep::Solid, nullptr, r.first, {}, 3});
    else if (id == BondRxnArrow && r.first)
        r.made->steps.push_back({MadeStep::Solid, nullptr, r.first->blink, {}, 4});
    return r.last;
}

Bond* BuildMacro(Struc* s, Atom* a1, Atom* a2, int id, Made* made) {
    char text[MacroBufSize];
    if (!LoadMacro(id, text, "DoMacro()")) return nullptr;
    return BuildMacroText(s, a1, a2, id, text, made);
}

Bond* DoMacroText(Struc* s, Atom* a1, Atom* a2, int id, const char* text, HDC dc) {
    Made made;
    Bond* b = BuildMacroText(s, a1, a2, id, text, &made);
    PaintMade(dc, s, made);
    return b;
}

Bond* DoMacro(Struc* s, Atom* a1, Atom* a2, int id, HDC dc) {
    Made made;
    Bond* b = BuildMacro(s, a1, a2, id, &made);
    PaintMade(dc, s, made);
    return b;
}

bool TakeStoppedRun() { return std::exchange(StoppedRun, false); }

void TurtleRecords(int id, int* atoms, int* bonds) {
    *atoms = *bonds = 0;
    char text[MacroBufSize];
    if (LoadString(hInst, UINT(id), text, MacroBufSize) <= 0) return;
    if (text[0] == 'L') ++*bonds;
    for (const char* p = text + 1; *p; ++p) {
        char c = *p;
        if (c == 'U' || c == 'u' || c == 'D' || c == 'd') ++*atoms;
        if (c == 'D' || c == 'd') ++*bonds;
    }
}

Bond* BuildTemplateText(Struc* s, Atom* a1, Atom* a2, int id, const char* text, Made* made) {
    Made unseen;
    Run r{Interp::Template, s, a1, a2, id, made ? made : &unseen, nullptr, nullptr};
    Turtle(r, text);
    return r.last;
}

Bond* BuildTemplate(Struc* s, Atom* a1, Atom* a2, int id, Made* made) {
    char text[MacroBufSize];
    if (!LoadMacro(id, text, "DoTemplate()")) return nullptr;
    return BuildTemplateText(s, a1, a2, id, text, made);
}

void DoTemplateText(Struc* s, Atom* a1, Atom* a2, int id, const char* text, HDC dc) {
    Made made;
    BuildTemplateText(s, a1, a2, id, text, &made);
    PaintMade(dc, s, made);
}

void DoTemplate(Struc* s, Atom* a1, Atom* a2, int id, HDC dc) {
    Made made;
    BuildTemplate(s, a1, a2, id, &made);
    PaintMade(dc, s, made);
}

// ---------------------------------------------------------------- preview

namespace {

// The last preview request. DrawMacro takes a context of its own each
// time: the timer calls it long after the request's context is gone.
struct Preview {
    Struc* s;
    Atom* a1;
    Atom* a2;
    int id;
    bool visible;
    bool running;
};
Preview Shown;

void Line(HDC dc, double x0, double y0, double x1, double y1) {
    MoveTo(dc, nint(x0), nint(y0));
    LineTo(dc, nint(x1), nint(y1));
}

// The turtle on real drawing positions: lines only, no atoms, no snapping.
void PreviewTurtle(HDC dc, const Preview& v) {
    char text[MacroBufSize];
    if (!LoadMacro(v.id, text, "DrawMacro()") || !WellFormed(text, "DoMacro")) return;
    float len, h;
    BondVector(v.a1, v.a2, len, h);
    double x = double(v.s->x0) + v.a2->X, y = double(v.s->y0) + v.a2->Y;
    if (text[0] == 'L') Line(dc, double(v.s->x0) + v.a1->X, double(v.s->y0) + v.a1->Y, x, y);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const char* p = text + 1;
    while (*p) {
        char c = *p++;
        if (c == 'c') {
            double r = ReadNumber(p) * len;
            Ellipse(dc, nint(x - r * X2Y), nint(y - r), nint(x + r * X2Y), nint(y + r));
            continue;
        }
        float turn = float(ReadNumber(p));
        float l = float(ReadNumber(p));
        h += turn * DegToRad;
        double nx = x + std::cos(h) * l * len * X2Y, ny = y + std::sin(h) * l * len;
        if (c == 'D' || c == 'd') Line(dc, x, y, nx, ny);
        x = nx;
        y = ny;
    }
    SelectObject(dc, oldBrush);
}

}  // namespace

void DrawMacro() {
    Shown.visible = !Shown.visible;
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    int oldRop = SetROP2(dc, R2_NOTXORPEN);
    if (IsFillBond(Shown.id)) {
        int index = PolyIndex(Shown.id);
        if (index >= 0) DrawPoly(dc, Shown.s, Shown.a1, Shown.a2, 0, index);
    } else {
        PreviewTurtle(dc, Shown);
    }
    SetROP2(dc, oldRop);
    ReleaseDC(hWndMain, dc);
}

void DMPROC(HWND, UINT, UINT, DWORD) { DrawMacro(); }

void PreviewTemplate(Struc* s, Atom* a1, Atom* a2, int id, HDC) {
    bool running = Shown.running, visible = Shown.visible;
    Shown = {s, a1, a2, id, visible, running};
    if (IsFillBond(id)) {
        DrawMacro();
        return;
    }
    if (!Shown.running) {
        Shown.running = true;
        Shown.visible = false;
        SetTimer(hWndMain, PreviewTimer, PreviewPeriod, DMPROC);
        return;
    }
    KillTimer(hWndMain, PreviewTimer);
    Shown.running = false;
    if (Shown.visible) DrawMacro();
}

// ---------------------------------------------------------------- orientation dialog

BOOL ORIENTBOXPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND) {
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL || id == OrientFlip) {
            EndDialog(dlg, id);
            return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------- template tool

std::int16_t TemplateSel;

void ChooseTemplate(int id) { TemplateSel = std::int16_t(id); }

namespace {

// The left-button release in template mode: the first click places the
// pen, the second places the template on the bond from the pen to the atom
// clicked, after the user has seen where it goes.
void TemplateClick(HDC dc, WPARAM keys, int x, int y) {
    if (!Dob) {
        Dob = NewMol(x, y);
        if (!Dob) return;
    }
    Atom* a = PickAtPen(x, y, keys);
    if (!a) return;
    if (!LPt) {
        SetPenAtom(a);
        return;
    }
    if (a == LPt) {
        MessageBeep(0);
        return;
    }
    if (!TemplateSel) {
        ShowMessage("No Template selected.", "???");
        return;
    }
    while (!PowerUser) {
        PreviewTemplate(Dob, LPt, a, TemplateSel, dc);
        int answer = RunDialog(ORIENTBOXPROC, 200);
        PreviewTemplate(Dob, LPt, a, TemplateSel, dc);
        if (answer == IDCANCEL) {
            SetPenAtom(nullptr);
            OpMode1 = SubIdle;
            return;
        }
        if (answer != OrientFlip) break;
        // The marker moves to a, which becomes the first atom.
        MarkAtom(Dob, a, dc);
        MarkAtom(Dob, LPt, dc);
        std::swap(LPt, a);
    }
    // The marker comes off before the template is drawn through it, or its
    // removal afterwards would invert the template's pixels under it.
    Atom* from = LPt;
    SetPenAtom(nullptr);
    DoTemplate(Dob, from, a, TemplateSel, dc);
}

void TemplateMouse(HWND, HDC dc, UINT msg, WPARAM keys, int x, int y) {
    switch (msg) {
    case WM_LBUTTONDOWN: LButtonDown = 1; break;
    case WM_LBUTTONUP:
        if (!LButtonDown) break;
        LButtonDown = 0;
        if (OpMode1 == SubIdle) TemplateClick(dc, keys, x, y);
        break;
    case WM_RBUTTONDOWN: RButtonDown = 1; break;
    case WM_RBUTTONUP:
        if (!RButtonDown) break;
        RButtonDown = 0;
        SetPenAtom(nullptr);
        break;
    }
}

void TemplateChar(HWND hwnd, HDC dc, int ch, int, int) { PenKey(hwnd, dc, ch); }

// A press left over from another mode must not count here.
void TemplateEnter(int) { LButtonDown = RButtonDown = 0; }

// The pen marker over a repaint.
void TemplateMarks(HDC dc) {
    if (Dob && LPt) MarkAtom(Dob, LPt, dc);
}

}  // namespace

void InstallTemplates() {
    TemplateSel = 0;
    Shown = {};
    ModeRecord r{};
    r.mouse = TemplateMouse;
    r.chr = TemplateChar;
    r.key = StepPointer;
    r.enter = TemplateEnter;
    r.marks = TemplateMarks;
    RegisterMode(ModeTemplates, r);
}
