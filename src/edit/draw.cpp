// draw.cpp — "Draw and Letter": building a structure point by point.
//
// A left-button release picks the atom under the pointer (or makes one) and
// bonds it to the pen atom LPt; the pointer then jumps onto the picked atom,
// so the next bond starts exactly there. The keyboard pen (PenX, PenY) lets
// the cursor keys step the pointer in reals along the cursor grid, and the
// drawing keys click at it by posting mouse messages to the window, so a
// key acts exactly as the mouse does. Also here: the pick rule, new points,
// erasing, dragging the pen atom with its bonds, and the pen marker, which
// the other drawing modes share.
#include "edit/edit.h"

#include <cmath>

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

using namespace win;

BYTE LButtonDown;
BYTE RButtonDown;
float PenX, PenY;
float PickLimit = 36.0f;

// The bonds around the pen atom: gathered by a click, and by the start of a
// drag, which redraws them on every move.
static Bond* AttachedBonds[MaxAttachedBonds];
static std::int16_t nAttached;

static HDC WindowDC() {
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    return dc;
}

// ---------------------------------------------------------------- picking and new points
Atom* NearestAtom(Struc* s, float px, float py) {
    float ox = float(s->x0) - px, oy = float(s->y0) - py;
    float best = 9999.0f;
    Atom* found = nullptr;
    for (Atom* a = s->alist; a; a = a->alink) {
        float dx = a->X + ox;
        if (dx * dx > PickLimit) continue;
        float dy = a->Y + oy;
        float d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            found = a;
        }
    }
    return best < PickLimit ? found : nullptr;
}

Atom* FindOrAddAtom(Struc* s, float px, float py, WPARAM keys, Made* made) {
    if (!(keys & MK_CONTROL))
        if (Atom* a = NearestAtom(s, px, py)) return a;
    // A point beyond the 16-bit drawing space could not be saved, scrolled
    // or exported: a ring on a very long base bond stops there with a beep,
    // as a run stops when the atoms run out.
    if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 32767 || std::fabs(py) > 32767) {
        MessageBeep(0);
        return nullptr;
    }
    Atom* a = NewAtom(s, px - float(s->x0), py - float(s->y0));
    if (!a) {
        MessageBeep(0);
        ShowMessage("Bail Out NOW!!!", "No Free Atoms");
        return nullptr;
    }
    // The new point shows before any bond reaches it.
    if (made) {
        made->steps.push_back({MadeStep::NewPoint, a, nullptr, {}, 0});
    } else if (hWndMain) {
        HDC dc = WindowDC();
        SetPixel(dc, AtomScreenX(s, a), AtomScreenY(s, a), RGB(0, 0, 0));
        ReleaseDC(hWndMain, dc);
    }
    return a;
}


int BondExists(Struc* s, Atom* a1, Atom* a2) {
    for (Bond* b = s->blist; b; b = b->blink)
        if ((b->a0 == a1 && b->a1 == a2) || (b->a0 == a2 && b->a1 == a1)) return 1;
    return 0;
}

// ---------------------------------------------------------------- pen marker and pointer
void MarkAtom(Struc* s, Atom* a, HDC dc) {
    if (!s || !a) return;
    bool own = !dc;
    if (own) dc = WindowDC();
    int x = AtomScreenX(s, a), y = AtomScreenY(s, a);
    int rop = SetROP2(dc, R2_NOTXORPEN);
    HGDIOBJ pen = SelectObject(dc, MarkPen);
    HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Ellipse(dc, x - 3, y - 3, x + 3, y + 3);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetROP2(dc, rop);
    if (own) ReleaseDC(hWndMain, dc);
}

void SetPenAtom(Atom* a) {
    if (LPt) MarkAtom(Dob, LPt, nullptr);
    LPt = a;
    if (a) MarkAtom(Dob, a, nullptr);
}

// Where the main window's client area starts on the screen.
static POINT ClientOrigin() {
    POINT o{0, 0};
    ClientToScreen(hWndMain, &o);
    return o;
}

// The keyboard pen on atom a: its drawing position in screen coordinates of
// the normal view, unrounded. PenDrawing is the exact inverse.
static void PenToAtom(Struc* s, Atom* a) {
    POINT o = ClientOrigin();
    PenX = float(o.x + 2 * IconX + s->x0) + a->X;
    PenY = float(o.y + s->y0) + a->Y;
}

static void PenDrawing(float* px, float* py) {
    POINT o = ClientOrigin();
    *px = PenX - float(o.x + 2 * IconX);
    *py = PenY - float(o.y);
}

void PointerToAtom(Struc* s, Atom* a) {
    if (!s || !a) return;
    HDC dc = WindowDC();
    POINT p{AtomScreenX(s, a), AtomScreenY(s, a)};
    LPtoDP(dc, &p, 1);
    ReleaseDC(hWndMain, dc);
    ClientToScreen(hWndMain, &p);
    SetCursorPos(p.x, p.y);
    // The move the window system reports back is not the user's.
    ++CursorMoves;
}

void StepPointer(HWND, int vk, int shift) {
    float dx, dy;
    switch (vk) {
    case VK_PRIOR: dx = GridCos, dy = -GridSin; break;
    case VK_NEXT: dx = GridCos, dy = GridSin; break;
    case VK_END: dx = -GridCos, dy = GridSin; break;
    case VK_HOME: dx = -GridCos, dy = -GridSin; break;
    case VK_LEFT: dx = -1, dy = 0; break;
    case VK_UP: dx = 0, dy = -1; break;
    case VK_RIGHT: dx = 1, dy = 0; break;
    case VK_DOWN: dx = 0, dy = 1; break;
    default: return;
    }
    if (ViewMode != 0) return;
    // Steps equally long on the screen in both directions, except on the
    // plain grid, which steps whole pixels.
    if (GridMode != GridPlain) dx *= X2Y;
    if (shift) {
        dx *= float(StdBlen);
        dy *= float(StdBlen);
    }
    POINT p;
    GetCursorPos(&p);
    if (CursorMoves >= 0) {
        PenX += dx;
        PenY += dy;
    } else {
        PenX = float(p.x) + dx;
        PenY = float(p.y) + dy;
    }
    SetCursorPos(nint(PenX), nint(PenY));
    CursorMoves = 1;
}

// The pointer in client pixels of hwnd, as a mouse message carries it.
static LPARAM PointerParam(HWND hwnd) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    return MAKELPARAM(p.x, p.y);
}

void ClickAtPointer(HWND hwnd, WPARAM keys) {
    LButtonDown = 1;
    PostMessage(hwnd, WM_LBUTTONUP, keys, PointerParam(hwnd));
}

void RightClickAtPointer(HWND hwnd) {
    RButtonDown = 1;
    PostMessage(hwnd, WM_RBUTTONUP, 0, PointerParam(hwnd));
}

// ---------------------------------------------------------------- blinking
constexpr UINT BlinkTimer = 999;   // 50 ms ticks, only while a box blinks
// One timer tick for the main window; false when the program is
// quitting (the quit is left for the main loop).
static bool WaitTick() {
    MSG m;
    while (!PeekMessage(&m, hWndMain, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    if (m.message == WM_QUIT) {
        PostQuitMessage(int(m.wParam));
        return false;
    }
    return true;
}

void BlinkObject(Struc* s) {
    if (!s || !hWndMain) return;
    HDC dc = WindowDC();
    SetTimer(hWndMain, BlinkTimer, 50, nullptr);
    for (int i = 0; i < 8; ++i) {
        HighlightStruc(dc, s);
        bool going = WaitTick();
        HighlightStruc(dc, s);
        if (!going || !WaitTick()) break;
    }
    KillTimer(hWndMain, BlinkTimer);
    ReleaseDC(hWndMain, dc);
}

// ---------------------------------------------------------------- clicks
// The bonds of Dob that name a; "Too many attached bonds" past the 50th.
static void GatherAttached(Atom* a) {
    nAttached = 0;
    for (Bond* b = Dob->blist; b; b = b->blink) {
        if (!BondNames(b, a)) continue;
        if (nAttached == MaxAttachedBonds) {
            ShowMessage("Too many attached bonds", "OOF!");
            break;
        }
        AttachedBonds[nAttached++] = b;
    }
}

Atom* PickAtPen(int x, int y, WPARAM keys) {
    float px = float(x), py = float(y);
    if (CursorMoves >= 0) PenDrawing(&px, &py);   // the pointer was last placed by the editor
    Atom* a = FindOrAddAtom(Dob, px, py, keys);
    if (!a) return nullptr;
    PenToAtom(Dob, a);
    CursorMoves = 1;
    PointerToAtom(Dob, a);
    return a;
}

void DoDrawLClick(HDC dc, int x, int y, WPARAM keys) {
    if (!Dob && !PowerUser &&
        MessageBox(hWndMain, "Make new Object?", "No Object to Edit", MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
        return;
    if (!Dob) {
        Dob = NewMol(x, y);
        if (!Dob) return;
    }
    Atom* a = PickAtPen(x, y, keys);
    if (!a) return;
    if (LPt) {
        if (a == LPt) {
            MessageBeep(0);
            return;
        }
        if (BondExists(Dob, LPt, a)) {
            SetPenAtom(a);
            MessageBeep(0);
            MessageBeep(0);
            return;
        }
        TraceAtTop(TraceX);
        // The marker comes off before the bond is drawn through it, or its
        // removal afterwards would invert the bond's pixels under it.
        Atom* from = LPt;
        SetPenAtom(nullptr);
        if (!MakeBond(Dob, from, a, BType, dc)) {
            SetPenAtom(from);
            ShowMessage("No Bonds", "DoDrawLClick");
            return;
        }
    }
    GatherAttached(a);
    SetPenAtom(a);
}

// ---------------------------------------------------------------- dragging the pen atom
static void DrawAttached(HDC dc) {
    for (int i = 0; i < nAttached; ++i) {
        Bond* b = AttachedBonds[i];
        MoveTo(dc, AtomScreenX(Dob, b->a0), AtomScreenY(Dob, b->a0));
        LineTo(dc, AtomScreenX(Dob, b->a1), AtomScreenY(Dob, b->a1));
    }
}

static void DragPenAtom(HWND hwnd, HDC dc, UINT msg, int x, int y, int phase) {
    if (!LPt) {
        ShowMessage("Cant drag nuthin", "");
        return;
    }
    if (phase == 0) {
        nAttached = 0;
        for (Bond* b = Dob->blist; b; b = b->blink) {
            if (b->a0 != LPt && b->a1 != LPt) continue;
            if (nAttached == MaxAttachedBonds) {
                ShowMessage("Cant drag that many neighbors", "OOF!");
                break;
            }
            AttachedBonds[nAttached++] = b;
        }
        OpMode1 = SubDragPen;
        return;
    }
    if (msg == WM_MOUSEMOVE) {
        // Thin plain lines while the atom moves: wiped in white, moved,
        // drawn again; the release repaints them in their real styles.
        MarkAtom(Dob, LPt, dc);
        HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
        DrawAttached(dc);
        SelectObject(dc, pen);
        MovePoint(LPt, float(x - Dob->x0), float(y - Dob->y0));
        DrawAttached(dc);
        MarkAtom(Dob, LPt, dc);
    } else if (msg == WM_LBUTTONUP) {
        OpMode1 = SubIdle;
        LButtonDown = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// ---------------------------------------------------------------- the eraser
static void EraseNearestAtom(HWND hwnd, int x, int y) {
    if (!Dob) {
        ShowMessage("No object selected !", "Can't Erase!");
        return;
    }
    Atom* a = NearestAtom(Dob, float(x), float(y));
    if (!a) {
        MessageBeep(1);
        return;
    }
    // The pen is lifted when the eraser is armed; should it still be on
    // this atom, it must not outlive it.
    if (a == LPt) LPt = nullptr;
    EraseAtom(Dob, a);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// ---------------------------------------------------------------- the mode's handlers
static void OpenAtomEditor(HDC dc, WPARAM keys) {
    // Shift: text entry; otherwise the atom editor for the pen atom.
    if (keys & MK_SHIFT)
        TextEntry();
    else
        EditAtom(dc);
}

static void DrawModeMouse(HWND hwnd, HDC dc, UINT msg, WPARAM keys, int x, int y) {
    switch (OpMode1) {
    case SubIdle:
        switch (msg) {
        case WM_MOUSEMOVE:
            if (LButtonDown && LPt) DragPenAtom(hwnd, dc, msg, x, y, 0);
            break;
        case WM_LBUTTONDOWN: LButtonDown = 1; break;
        case WM_LBUTTONUP:
            if (!LButtonDown) break;
            LButtonDown = 0;
            DoDrawLClick(dc, x, y, keys);
            break;
        case WM_LBUTTONDBLCLK: OpenAtomEditor(dc, keys); break;
        case WM_RBUTTONDOWN: RButtonDown = 1; break;
        case WM_RBUTTONUP:
            if (!RButtonDown) break;
            RButtonDown = 0;
            SetPenAtom(nullptr);
            break;
        }
        break;
    case SubDragPen: DragPenAtom(hwnd, dc, msg, x, y, 1); break;
    case SubEraser:
        switch (msg) {
        case WM_LBUTTONDOWN: LButtonDown = 1; break;
        case WM_LBUTTONUP:
            if (!LButtonDown) break;
            LButtonDown = 0;
            EraseNearestAtom(hwnd, x, y);
            break;
        case WM_RBUTTONDOWN: RButtonDown = 1; break;
        case WM_RBUTTONUP: RButtonDown = 0; break;
        }
        break;
    default: break;   // another mode's sub-state: the mouse is not ours
    }
}

// The lettered bond keys: the bond type, then a click at the pointer, posted
// in that order so that the type is set before the click is handled.
static int BondKeyCommand(int ch) {
    switch (ch) {
    case 'd': return BondExoDouble;
    case 't': return BondTriple;
    case 'w': return BondWedge;
    case 'W': return BondShortWedge;
    case 'h': return Bond3Hatched;
    case 'H': return Bond5Hatched;
    case 'j': return BondWiggly;
    case 'q': return BondQuad;
    case 'T': return BondThickOld;
    case 'o': return BondOrbital;
    }
    return 0;
}

int PenKey(HWND hwnd, HDC dc, int ch) {
    switch (ch) {
    case '.': ClickAtPointer(hwnd, 0); return 1;
    case '>': ClickAtPointer(hwnd, MK_CONTROL); return 1;
    case '/':
        SetPenAtom(nullptr);
        ClickAtPointer(hwnd, 0);
        return 1;
    case 'x': RightClickAtPointer(hwnd); return 1;
    case 'u':
        UnBond(dc);
        SetPenAtom(nullptr);
        return 1;
    }
    return 0;
}

static void DrawModeChar(HWND hwnd, HDC dc, int ch, int, int) {
    if (PenKey(hwnd, dc, ch)) return;
    switch (ch) {
    case '\b':
        if (!LPt || !Dob) break;
        EraseAtom(Dob, LPt);
        LPt = nullptr;
        if (PowerUser)
            RepaintObject(Dob, dc);
        else
            InvalidateRect(hwnd, nullptr, TRUE);
        break;
    case 'l':
    case 'L': {
        LButtonDown = 1;
        SetPenAtom(nullptr);
        LPARAM at = PointerParam(hwnd);
        PostMessage(hwnd, WM_LBUTTONUP, 0, at);
        PostMessage(hwnd, WM_LBUTTONDBLCLK, ch == 'L' ? MK_SHIFT : 0, at);
        break;
    }
    default:
        if (int id = BondKeyCommand(ch)) {
            PostMessage(hwnd, WM_COMMAND, WPARAM(id), 0);
            PostMessage(hwnd, WM_CHAR, WPARAM('.'), 0);
        }
        break;
    }
}

// A press left over from another mode must not start a drag here.
static void DrawModeEnter(int) { LButtonDown = RButtonDown = 0; }

// The pen marker over every repaint.
static void DrawModeMarks(HDC dc) {
    if (Dob && LPt) MarkAtom(Dob, LPt, dc);
}

void InstallDraw() {
    LButtonDown = RButtonDown = 0;
    PenX = PenY = 0;
    PickLimit = 36.0f;
    nAttached = 0;
    ModeRecord r{};
    r.mouse = DrawModeMouse;
    r.chr = DrawModeChar;
    r.key = StepPointer;
    r.enter = DrawModeEnter;
    r.marks = DrawModeMarks;
    RegisterMode(ModeDraw, r);
}
