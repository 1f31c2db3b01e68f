// arrange.cpp — Arrange Objects: the user works on whole structures and on
// the parts of one that a rubber band takes in.
//
// A left click selects (at most two structures, the oldest dropped); a drag
// from a selected structure moves it, a drag from its corner square scales
// it; a drag over empty space (with nothing selected) opens a rubber band,
// and its release asks dialog 160 what to do with the atoms inside. A
// double click on the selected structure asks the same for all of it. The
// drags draw inverted frames and repaint only on the release.
//
// The operations themselves (erase, chop, copy, move, invert, rotate, merge,
// clean up, zoom) and their dialogs are in box.cpp; this file keeps the
// mouse and keys, the selection and the drags.
//
// [SECTIONS] state · frames · selection · erase and trim · drags ·
//            rubber band · mouse and keys · install
#include "edit/edit.h"
#include "edit/box.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

#include <algorithm>
#include <cstdio>

using namespace win;

// ---------------------------------------------------------------- state
Struc* BoxObject = nullptr;
RECT BoxRect;
BoxSource BoxFrom = BoxSource::Band;


namespace {

constexpr int HandleSize = 10;     // the zoom handle in the bottom right corner
constexpr int EraseMargin = 10;    // a power user's erase wipes this much around the box

Struc* DragTarget = nullptr;       // the structure of a drag or a corner zoom
RECT DragRect;                     // the moving box of a drag
POINT DragLast;
RECT ZoomRect;                     // the frame of a corner zoom
POINT ZoomLast;
float ZoomAspect = 1;              // width / height of the box when the zoom began
POINT PressPoint;                  // where the left button went down

// ---------------------------------------------------------------- frames
struct WindowDc {
    HDC dc;
    WindowDc() : dc(GetDC(hWndMain)) { SetViewMapping(hWndMain, dc); }
    ~WindowDc() { ReleaseDC(hWndMain, dc); }
};

void XorSquare(HDC dc, int x1, int y1) {
    int old = SetROP2(dc, R2_NOTXORPEN);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The fill stops short of the outline's right and bottom edges, which
    // stay the square's own: inverted twice they would vanish.
    Rectangle(dc, x1 - HandleSize, y1 - HandleSize, x1 - 1, y1 - 1);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetROP2(dc, old);
}

RECT BoxOf(const Struc* s) { return RECT{s->x0, s->y0, s->x1, s->y1}; }

bool InBox(const Struc* s, POINT p) { return p.x >= s->x0 && p.x < s->x1 && p.y >= s->y0 && p.y < s->y1; }

bool InUse(const Struc* s) { return s && s->busy; }

}  // namespace

void XorFrame(HDC dc, const RECT& r) {
    int old = SetROP2(dc, R2_NOTXORPEN);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetROP2(dc, old);
}

void ShiftRect(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

void XorFrame(const RECT& r) {
    WindowDc w;
    XorFrame(w.dc, r);
}

void HighlightStruc(HDC dc, Struc* s) {
    XorFrame(dc, BoxOf(s));
    XorSquare(dc, s->x1, s->y1);
}

static void Highlight(Struc* s) {
    WindowDc w;
    HighlightStruc(w.dc, s);
}

// ---------------------------------------------------------------- selection
bool IsSelected(const Struc* s) { return s && (s == SSt || s == SSt1); }

void PushSelection(Struc* s) {
    // A structure selected again moves up instead of being named twice.
    if (IsSelected(s)) DropSelection(s);
    if (SSt1) Highlight(SSt1);
    SSt1 = SSt;
    SSt = s;
    if (s) Highlight(s);
}

void DropSelection(Struc* s) {
    if (!s) return;
    if (s == SSt1) {
        Highlight(SSt1);
    } else if (s == SSt) {
        Highlight(SSt);
        SSt = SSt1;
    } else {
        return;
    }
    SSt1 = nullptr;
}

void DropAllSelections() {
    DropSelection(SSt1);
    DropSelection(SSt);
}

// The first structure in slot order under the point that is not selected
// yet; clicking again on overlapping structures goes through them in order.
static void SelectAt(POINT p) {
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* s = &StrucTab[i];
        if (s->busy && !IsSelected(s) && InBox(s, p)) {
            PushSelection(s);
            return;
        }
    }
    MessageBeep(0);
}

void ResetArrange() {
    BoxObject = nullptr;
    DragTarget = nullptr;
    LButtonDown = RButtonDown = 0;
}

// ---------------------------------------------------------------- erase and trim
int EraseObject(Struc* s) {
    if (!InUse(s)) return 0;
    if (!PowerUser &&
        MessageBox(hWndMain, "Are you sure ?", "ERASE OBJECT", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    ReleaseStruc(s);
    CalcExtent();
    return 1;
}

void ReportTrimmed(int n) {
    if (n < 1 || PowerUser) return;
    char text[40];
    std::snprintf(text, sizeof text, "%d Atoms trimmed.", n);
    ShowMessage(text, "");
}

int TrimAll() {
    int total = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        CleanupSt(s);
        int n = TrimAtoms(s, 1);
        if (n > 0) {
            Normalize(s, -1, -1);
            total += n;
        }
        if (!s->busy) DropSelection(s);
    }
    CalcExtent();
    ReportTrimmed(total);
    return total;
}

static void ErasePointsCommand(HWND hwnd, int, int, LPARAM) {
    if (TrimAll() > 0) InvalidateRect(hwnd, nullptr, TRUE);
}

// Backspace: the newest selection goes; a power user sees only its place
// wiped instead of a repaint.
static void EraseSelected(HWND hwnd, HDC dc) {
    Struc* s = SSt;
    if (!s) return;
    RECT wipe{s->x0 - EraseMargin, s->y0 - EraseMargin, s->x1 + EraseMargin, s->y1 + EraseMargin};
    if (!EraseObject(s)) return;
    SSt = SSt1;
    SSt1 = nullptr;
    if (PowerUser)
        FillRect(dc, &wipe, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    else
        InvalidateRect(hwnd, nullptr, TRUE);
}

// ---------------------------------------------------------------- drags
static void StartZoom(HDC dc, Struc* t, POINT p) {
    AskOpMode(ModeZoom);
    ZoomLast = p;
    ZoomRect = BoxOf(t);
    ZoomAspect = float(t->x1 - t->x0) / float(t->y1 - t->y0);
    XorSquare(dc, t->x1, t->y1);
}

// The first move of a drag with a selection: from the corner square a
// zoom, else a move of the whole structure. The target is the newest
// selection under the pointer.
static void StartDrag(HDC dc, POINT p) {
    Struc* t = InBox(SSt, p) ? SSt : (SSt1 && InBox(SSt1, p)) ? SSt1 : nullptr;
    if (!t) return;
    DragTarget = t;
    if (p.x >= t->x1 - HandleSize && p.y >= t->y1 - HandleSize) {
        StartZoom(dc, t, p);
        return;
    }
    AskOpMode(ModeDrag);
    DragLast = p;
    DragRect = BoxOf(t);
    XorSquare(dc, t->x1, t->y1);
}

// Where t's paint reaches on the window, in drawing units: t painted on dc
// with only the bounds kept (nothing drawn). Empty when t is not in view.
static RECT PaintedBox(HDC dc, Struc* t) {
    SetBoundsRect(dc, nullptr, DCB_RESET | DCB_ENABLE | DCB_ONLY);
    PaintStrucOn(dc, t);
    RECT box;
    UINT got = GetBoundsRect(dc, &box, DCB_RESET);
    SetBoundsRect(dc, nullptr, DCB_DISABLE);
    return got == DCB_SET ? box : RECT{0, 0, 0, 0};
}

static RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// A structure moved by (dx, dy) from `box`, where its paint reached `ink`:
// the window repaints where it was and where it is, its frame and handle
// with it, as a full repaint would paint them. The whole window when the
// structure was out of view, when "Show Bounds" draws the drawing's extent
// or when the area lies where the window leaves its repaints to the panel.
static void RepaintMoved(HDC dc, const RECT& ink, const RECT& box, int dx, int dy) {
    if (ink.right <= ink.left || ShowBounds) {
        NeedRedraw = 1;
        return;
    }
    RECT was = Union(ink, box), now = was;
    ShiftRect(now, dx, dy);
    RECT area = Union(was, now);
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    LPtoDP(dc, corners, 2);
    // A few pixels more for the roundings of a scaled view.
    constexpr int Slack = 4;
    RECT damage{std::min(corners[0].x, corners[1].x) - Slack, std::min(corners[0].y, corners[1].y) - Slack,
                std::max(corners[0].x, corners[1].x) + Slack, std::max(corners[0].y, corners[1].y) + Slack};
    if (PowerUser && damage.left >= ClientX - MWindWidth) {
        NeedRedraw = 1;
        return;
    }
    InvalidateRect(hWndMain, &damage, TRUE);
}

static void DragMouse(HDC dc, UINT msg, POINT p) {
    if (msg == WM_MOUSEMOVE) {
        XorFrame(dc, DragRect);
        ShiftRect(DragRect, p.x - DragLast.x, p.y - DragLast.y);
        DragLast = p;
        XorFrame(dc, DragRect);
    } else if (msg == WM_LBUTTONUP) {
        LButtonDown = 0;
        AskOpMode(ModeArrange);
        Struc* t = DragTarget;
        DragTarget = nullptr;
        if (!InUse(t)) return;
        // Over the trash can the structure goes to the trash where it stood
        // before the drag (so a recovered one comes back there), then is
        // erased by the Backspace the can posts.
        POINT c = p;
        LPtoDP(dc, &c, 1);
        // 1: over the can, but the trash could not take it: it stays where it stood.
        if (SendMessage(hWndMain, WM_DRAGRELEASED, WPARAM(MAKELPARAM(c.x, c.y)), reinterpret_cast<LPARAM>(t)) == 1) {
            NeedRedraw = 1;
            return;
        }
        if (!InUse(t)) return;
        if (!OnPage(t, DragRect.left - t->x0, DragRect.top - t->y0)) {
            // It would leave the page: it stays where it was.
            MessageBeep(0);
            NeedRedraw = 1;
            return;
        }
        RECT box = BoxOf(t), ink = PaintedBox(dc, t);
        PlaceStruc(t, DragRect.left, DragRect.top, DragRect.right, DragRect.bottom);
        CalcExtent();
        RepaintMoved(dc, ink, box, t->x0 - box.left, t->y0 - box.top);
    }
}

// Only horizontal motion counts: the frame keeps the box's proportions.
static void ZoomMouse(HDC dc, UINT msg, POINT p) {
    if (msg == WM_MOUSEMOVE) {
        if (p.x <= ZoomRect.left) return;
        XorFrame(dc, ZoomRect);
        ZoomRect.right += p.x - ZoomLast.x;
        ZoomLast = p;
        ZoomRect.bottom = ZoomRect.top + nint((ZoomRect.right - ZoomRect.left) / ZoomAspect);
        XorFrame(dc, ZoomRect);
    } else if (msg == WM_LBUTTONUP) {
        LButtonDown = 0;
        AskOpMode(ModeArrange);
        Struc* t = DragTarget;
        DragTarget = nullptr;
        if (!InUse(t)) return;
        float f = float(ZoomRect.right - ZoomRect.left) / float(t->x1 - t->x0);
        if (!ScaleObject(t, f)) {
            NeedRedraw = 1;
            return;
        }
        PlaceStruc(t, t->x0, t->y0, ZoomRect.right, ZoomRect.bottom);
        CalcExtent();
        NeedRedraw = 1;
    }
}

// ---------------------------------------------------------------- rubber band
static void StartRubberBand(HDC dc, POINT p) {
    AskOpMode(ModeBox);
    BoxRect = RECT{PressPoint.x, PressPoint.y, p.x, p.y};
    XorFrame(dc, BoxRect);
}

// The first structure in slot order whose box meets the band and that has
// atoms inside it, its atoms marked 1 inside and 0 outside.
static void FindBoxedObject() {
    BoxObject = nullptr;
    for (int i = 0; i < MaxStrucs && !BoxObject; ++i) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        if (s->x1 <= BoxRect.left || s->x0 >= BoxRect.right || s->y1 <= BoxRect.top || s->y0 >= BoxRect.bottom)
            continue;
        int marked = 0;
        for (Atom* a = s->alist; a; a = a->alink) {
            int x = AtomScreenX(s, a), y = AtomScreenY(s, a);
            a->info = x >= BoxRect.left && x < BoxRect.right && y >= BoxRect.top && y < BoxRect.bottom;
            marked += a->info;
        }
        if (marked) BoxObject = s;
    }
    if (!BoxObject) AskOpMode(ModeArrange);
}

static void BoxMouse(HDC dc, UINT msg, POINT p) {
    if (OpMode1 == SubMoveWait) {
        MoveMouse(dc, msg, p);
        return;
    }
    switch (msg) {
    case WM_MOUSEMOVE:
        // The band opens only to the lower right of the press point.
        if (p.x > BoxRect.left && p.y > BoxRect.top) {
            XorFrame(dc, BoxRect);
            BoxRect.right = p.x;
            BoxRect.bottom = p.y;
            XorFrame(dc, BoxRect);
        }
        break;
    case WM_LBUTTONDOWN:
        LButtonDown = 1;
        PressPoint = p;
        break;
    case WM_LBUTTONUP: {
        // Only the release of the press that opened the band: the release
        // that ends a double click must not ask about the box again.
        if (!LButtonDown) break;
        LButtonDown = 0;
        FindBoxedObject();
        // The frame goes after the answer, so that Move, which draws the
        // same frame again, keeps it on the screen.
        RECT band = BoxRect;
        if (BoxObject) {
            BoxFrom = BoxSource::Band;
            DoBoxAnswer(RunDialog(DOBOXPROC, 160));
        }
        XorFrame(dc, band);
        break;
    }
    }
}

// The double click on the selected structure: the operation takes all of it.
static void BoxedStuff(POINT p) {
    Struc* s = SSt;
    BoxRect = BoxOf(s);
    BoxObject = s;
    DropSelection(s);
    if (!(p.x >= BoxRect.left && p.x < BoxRect.right && p.y >= BoxRect.top && p.y < BoxRect.bottom)) return;
    for (Atom* a = s->alist; a; a = a->alink) a->info = 1;
    AskOpMode(ModeBox);
    BoxFrom = BoxSource::Whole;
    DoBoxAnswer(RunDialog(DOBOXPROC, 160));
}

// ---------------------------------------------------------------- mouse and keys
static void ArrangeMouse(HDC dc, UINT msg, POINT p) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        LButtonDown = 1;
        PressPoint = p;
        break;
    case WM_MOUSEMOVE:
        if (!LButtonDown) break;
        if (SSt)
            StartDrag(dc, p);
        else
            StartRubberBand(dc, p);
        break;
    case WM_LBUTTONUP:
        if (!LButtonDown) break;
        LButtonDown = 0;
        if (OpMode1 == SubPlaceLibObj)
            SendMessage(hWndMain, WM_PLACELIBOBJ, 0, MAKELPARAM(p.x, p.y));   // "Read to Point"
        else
            SelectAt(p);
        break;
    case WM_LBUTTONDBLCLK:
        if (SSt) BoxedStuff(p);
        break;
    case WM_RBUTTONDOWN:
        RButtonDown = 1;
        break;
    case WM_RBUTTONUP:
        if (!RButtonDown) break;
        RButtonDown = 0;
        DropSelection(SSt1 && InBox(SSt1, p) ? SSt1 : SSt);
        break;
    }
}

static void ArrangeModeMouse(HWND, HDC dc, UINT msg, WPARAM, int x, int y) {
    POINT p{x, y};
    switch (OpMode) {
    case ModeArrange: ArrangeMouse(dc, msg, p); break;
    case ModeDrag: DragMouse(dc, msg, p); break;
    case ModeZoom: ZoomMouse(dc, msg, p); break;
    case ModeBox: BoxMouse(dc, msg, p); break;
    }
}

static void ArrangeKey(HWND hwnd, HDC dc, int ch, int, int) {
    if (ch == '\b')
        EraseSelected(hwnd, dc);
    else if (ch == 'e' && TrimAll() > 0)
        InvalidateRect(hwnd, nullptr, TRUE);
}

// ---------------------------------------------------------------- install
// Over a repaint: the highlights of the selection.
static void ArrangeMarks(HDC dc) {
    if (SSt && SSt->busy) HighlightStruc(dc, SSt);
    if (SSt1 && SSt1->busy) HighlightStruc(dc, SSt1);
}

void InstallArrange() {
    ModeRecord r{};
    r.mouse = ArrangeModeMouse;
    r.chr = ArrangeKey;
    r.marks = ArrangeMarks;
    RegisterMode(ModeArrange, r);
    static const CommandRow rows[] = {{CmdErasePoints, ErasePointsCommand, false}};
    AddCommands(rows);
}
