// web.cpp — "Edit Bonds" mode: the bonds of the current object Dob are
// picked, selected (a multi-line bond as its whole group), erased, moved in
// the painting order, restyled, rebuilt in the current bond type
// (Transform) and broken where another bond crosses them. Also the bond
// take-back of the "u" key and the bond eraser of this mode.
//
// A multi-line bond is stored as single bonds that share the pair of base
// atoms in ep0 and ep1; the selection always belongs to Dob and is one bond
// or one such group. Geometry here is on the atoms' stored coordinates,
// relative to the structure's origin, without the aspect correction.
//
// [SECTIONS] selection · pick · erase · transform · style · dialog 340 ·
//            break · mode
#include "edit/edit.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

#include <cmath>

using namespace win;

namespace {

constexpr float PickRadius2 = 25.0f;  // a bond is picked within 5 drawing units
constexpr int MaxCrossings = 5;

// Dialog 340 "Bond Edit".
enum BondEditAnswer {
    EditToBack = 10, EditToFront, EditStyle, EditErase, EditTransform, EditBreak,
};
// Dialog 350 "Bond Style".
constexpr int IdHide = 106;

std::int16_t BondStyleThick;          // dialog 350's working thickness, Thick1..ThickDotted
std::int16_t BondStyleHide;           // and its hide flag, 0 or 1

// The straight line between the bond's end atoms with the given stock pen
// or pen, the previous pen put back.
void BondLine(HDC dc, Struc* s, Bond* b, HGDIOBJ pen) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, AtomScreenX(s, b->a0), AtomScreenY(s, b->a0));
    LineTo(dc, AtomScreenX(s, b->a1), AtomScreenY(s, b->a1));
    SelectObject(dc, old);
}

bool SameGroup(const Bond* k, const Atom* ep0, const Atom* ep1) { return k->ep0 == ep0 && k->ep1 == ep1; }

}  // namespace

// ---------------------------------------------------------------- selection
void DrawBondMark(HDC dc, Struc* s, Bond* b, int on) {
    if (!s || !b || !b->a0 || !b->a1) return;
    EditDC d(dc);
    if (d) BondLine(d, s, b, on ? HGDIOBJ(MarkPen) : GetStockObject(BLACK_PEN));
}

int IsBondSelected(const Bond* b) {
    for (int i = 0; i < nSelBd; ++i)
        if (SelBd[i] == b) return 1;
    return 0;
}

void SelectBond(Bond* b, HDC dc) {
    if (IsBondSelected(b)) return;
    if (nSelBd >= MaxSelBonds) {
        ShowMessage("nSelBd too big", "web");
        return;
    }
    SelBd[nSelBd++] = b;
    DrawBondMark(dc, Dob, b, 1);
}

void ClearBondSelection() {
    if (nSelBd > 0) {
        EditDC d(nullptr);
        for (int i = 0; i < nSelBd; ++i) DrawBondMark(d, Dob, SelBd[i], 0);
    }
    nSelBd = 0;
    OpMode1 = SubIdle;
    LastBond = nullptr;               // the take-back ring starts again with the next bond
}

// ---------------------------------------------------------------- pick
Bond* FindBond(int x, int y) {
    if (!Dob) return nullptr;
    float px = float(x - Dob->x0), py = float(y - Dob->y0);
    float best = PickRadius2;
    Bond* found = nullptr;
    for (Bond* b = Dob->blist; b; b = b->blink) {
        float dx = b->a0->X - b->a1->X, dy = b->a0->Y - b->a1->Y;
        float l2 = dx * dx + dy * dy;
        if (l2 < 0.01f) continue;
        float ux = b->a1->X - px, uy = b->a1->Y - py;
        float t = -(ux * dx + uy * dy) / l2;
        if (t < 0.0f || t > 1.0f) continue;
        float fx = t * dx + ux, fy = t * dy + uy;
        float q = fx * fx + fy * fy;
        if (q > PickRadius2) continue;
        if (q < best) {
            best = q;
            found = b;
        }
    }
    return best < PickRadius2 ? found : nullptr;
}

static void BondClick(WPARAM keys, int x, int y, HDC dc) {
    if (!Dob) {
        ShowMessage("No object selected", "Say What?");
        return;
    }
    Bond* b = FindBond(x, y);
    if (!b) {
        MessageBeep(0);
        ClearBondSelection();
        return;
    }
    if (IsBondSelected(b)) {
        if (keys & MK_SHIFT)
            TransformBond(b, dc);
        else
            MessageBeep(0);
        return;
    }
    ClearBondSelection();
    SelectBond(b, dc);
    if (!b->ep0) return;
    for (Bond* k = Dob->blist; k; k = k->blink)
        if (SameGroup(k, b->ep0, b->ep1)) SelectBond(k, dc);
}

// ---------------------------------------------------------------- erase
void EraseBond(Struc* s, Bond* b, HDC dc) {
    ClearBondSelection();
    if (!s || !b) return;
    if (b->a0 && b->a1) {
        EditDC d(dc);
        if (d) BondLine(d, s, b, GetStockObject(WHITE_PEN));
    }
    if (!UnlinkBond(s, b)) ShowMessage("Bond not found", "EraseBond()");
}

static void EraseBondAt(int x, int y, HDC dc) {
    Bond* b = FindBond(x, y);
    if (!b) {
        MessageBeep(0);
        return;
    }
    EraseBond(Dob, b, dc);
    OpMode1 = SubEraser;
}

void UnBond(HDC dc) {
    if (!LastBond || nBondRing == 0) {
        ShowMessage("Nuttin' to unbond.", "");
        ClearLastBond();
        return;
    }
    Bond* b = BondRingTab[--nBondRing];
    // EraseBond starts the ring again; the bonds before b stay to be taken.
    EraseBond(Dob, b, dc);
    LastBond = b;
}

// Erases every selected bond; EraseBond empties the selection, so from a copy.
static void EraseSelection(HDC dc) {
    Bond* sel[MaxSelBonds];
    int n = nSelBd;
    for (int i = 0; i < n; ++i) sel[i] = SelBd[i];
    for (int i = 0; i < n; ++i) EraseBond(Dob, sel[i], dc);
    nSelBd = 0;
}

// ---------------------------------------------------------------- transform
// Bond types whose direction the user confirms before they are made.
static bool Directed(int type) {
    return type == BondShortWedge || type == BondWedge || type == BondEndoDouble || type == BondRxnArrow ||
           IsFillBond(type);
}

void TransformBond(Bond* b, HDC dc) {
    if (!Dob || !b) return;
    Atom* a = b->ep0 ? b->ep0 : b->a0;
    Atom* z = b->ep0 ? b->ep1 : b->a1;
    if (Directed(BType)) {
        for (;;) {
            PreviewTemplate(Dob, a, z, BType, dc);
            int answer = RunDialog(ORIENTBOXPROC, 200);
            PreviewTemplate(Dob, a, z, BType, dc);
            if (answer == IDCANCEL) {
                OpMode1 = SubIdle;
                return;
            }
            if (answer != OrientFlip) break;
            Atom* t = a;
            a = z;
            z = t;
            if (PowerUser) break;
        }
    }
    EraseSelection(dc);
    MakeBond(Dob, a, z, BType, dc);
    OpMode1 = SubIdle;
}

// ---------------------------------------------------------------- style
static BOOL BONDSTYLEPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(dlg, Thick1, ThickDotted, BondStyleThick);
        CheckDlgButton(dlg, IdHide, BondStyleHide ? 1 : 0);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= Thick1 && id <= ThickDotted) {
            BondStyleThick = std::int16_t(id);
            CheckRadioButton(dlg, Thick1, ThickDotted, id);
        } else if (id == IdHide) {
            BondStyleHide = !BondStyleHide;
            CheckDlgButton(dlg, IdHide, BondStyleHide ? 1 : 0);
        } else if (id == IDOK || id == IDCANCEL) {
            EndDialog(dlg, id);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    }
    return FALSE;
}

void EditBoxStyle(Struc* s, Bond* b, HDC dc) {
    int hide = GetStyle(b, StyleHide);
    RectCorners = RectSquare + (hide & 1);
    RectFill = hide & 4 ? RectOpaque : RectClear;
    RectShadow = (hide >> 1) & 1;
    int style = RunDialog(RECTPROC, 330);
    if (style < 0 || style == RectCancelled) return;
    SetStyle(b, StyleHide, BYTE(style));
    EditDC d(dc);
    if (d) DrawBond(d, s, b);
}

void ChangeBondStyle(Struc* s, Bond* b, HDC dc) {
    ClearBondSelection();
    int type = GetStyle(b, StyleType);
    if (IsFillBond(type)) {
        if (!ChoosePolyStyle(b)) return;
        HDC w = GetDC(hWndMain);
        if (w) {
            SetViewMapping(hWndMain, w);
            DrawBond(w, s, b);
            ReleaseDC(hWndMain, w);
        }
        return;
    }
    if (type == BondShadedBox) {
        EditBoxStyle(s, b, dc);
        return;
    }
    BondStyleThick = GetStyle(b, StyleThick);
    BondStyleHide = GetStyle(b, StyleHide);
    if (RunDialog(BONDSTYLEPROC, 350) == IDCANCEL) return;
    SetStyle(b, StyleThick, BYTE(BondStyleThick));
    SetStyle(b, StyleHide, BYTE(BondStyleHide));
    EditDC d(dc);
    if (!d) return;
    BondLine(d, s, b, GetStockObject(WHITE_PEN));
    DrawBond(d, s, b);
}

// ---------------------------------------------------------------- dialog 340
static BOOL BONDEDITPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id != IDCANCEL && (id < EditToBack || id > EditBreak)) return FALSE;
    EndDialog(dlg, id);
    return TRUE;
}

// Erases p and, for a multi-line bond, every other bond of its group.
static void EraseGroup(Bond* p, HDC dc) {
    Atom* ep0 = p->ep0;
    Atom* ep1 = p->ep1;
    EraseBond(Dob, p, dc);
    if (!ep0) return;
    for (;;) {
        Bond* k = Dob->blist;
        while (k && !SameGroup(k, ep0, ep1)) k = k->blink;
        if (!k) return;
        EraseBond(Dob, k, dc);
    }
}

static void EditBond(int x, int y, HDC dc) {
    if (nSelBd < 1 || !Dob) {
        ShowMessage("No Bond Selected", "Edit Bond");
        return;
    }
    Bond* p = SelBd[0];
    switch (RunDialog(BONDEDITPROC, 340)) {
    case EditToBack:
        if (!BondToHead(Dob, p)) return;
        break;
    case EditToFront:
        if (!BondToEnd(Dob, p)) return;
        break;
    case EditStyle: ChangeBondStyle(Dob, p, dc); return;
    case EditErase: EraseGroup(p, dc); break;
    case EditTransform: TransformBond(p, dc); break;
    case EditBreak: BreakBond(Dob, p, x, y); return;
    default: return;
    }
    ClearBondSelection();
    RepaintObject(Dob, dc);
}

// ---------------------------------------------------------------- break
namespace {

struct Line {
    double m, c;                      // y = m x + c; a near-vertical bond gets a steep finite slope
};

Line BondLineEq(const Bond* b) {
    double dx = double(b->a1->X) - b->a0->X, dy = double(b->a1->Y) - b->a0->Y;
    double m = std::fabs(dx) < 0.1 ? dy * 100.0 : dy / dx;
    return Line{m, b->a0->Y - m * b->a0->X};
}

bool WithinBox(const Bond* b, double x, double y) {
    double xmin = std::fmin(b->a0->X, b->a1->X), xmax = std::fmax(b->a0->X, b->a1->X);
    double ymin = std::fmin(b->a0->Y, b->a1->Y), ymax = std::fmax(b->a0->Y, b->a1->Y);
    return x >= xmin - 1 && x <= xmax + 1 && y >= ymin - 1 && y <= ymax + 1;
}

struct Crossing {
    Bond* k;
    double x, y, m, c;
};

// One half of the broken bond: from `from` towards `to`, stopping 4 units
// short of the crossing (or half way to it when it is within 5 units).
bool MakeHalf(Struc* s, Atom* from, Atom* to, const Crossing& at) {
    double lx = double(to->X) - from->X, ly = double(to->Y) - from->Y;
    double len = std::sqrt(lx * lx + ly * ly);
    double d = std::sqrt((at.x - from->X) * (at.x - from->X) + (at.y - from->Y) * (at.y - from->Y));
    d = d > 5.0 ? d - 4.0 : d * 0.5;
    Atom* n = NewAtom(s, float(from->X + lx * d / len), float(from->Y + ly * d / len));
    if (!n) {
        ShowMessage("Out of Atoms", "");
        return false;
    }
    if (!NewBond(s, from, n, BondSingle)) {
        ShowMessage("Out of bonds", "");
        return false;
    }
    return true;
}

}  // namespace

void BreakBond(Struc* s, Bond* B, int x, int y) {
    if (!s || !B || !Dob) return;
    double best = 999.9;
    double px = double(x) - Dob->x0, py = double(y) - Dob->y0;
    ClearBondSelection();
    Atom* A0 = B->a0;
    Atom* A1 = B->a1;
    Line lb = BondLineEq(B);
    Crossing list[MaxCrossings];
    int n = 0;
    for (Bond* k = s->blist; k; k = k->blink) {
        if (k == B || k->a0 == A0 || k->a0 == A1 || k->a1 == A0 || k->a1 == A1) continue;
        Line lk = BondLineEq(k);
        if (std::fabs(lb.m - lk.m) < 0.1) continue;
        double xi = (lk.c - lb.c) / (lb.m - lk.m), yi = xi * lk.m + lk.c;
        if (!WithinBox(B, xi, yi) || !WithinBox(k, xi, yi)) continue;
        if (n < MaxCrossings) list[n++] = Crossing{k, xi, yi, lk.m, lk.c};
    }
    if (n == 0) {
        ShowMessage("No Crossing Bonds", "BreakBond");
        return;
    }
    const Crossing* at = nullptr;
    for (int i = 0; i < n; ++i) {
        double d = std::sqrt((list[i].x - px) * (list[i].x - px) + (list[i].y - py) * (list[i].y - py));
        if (d < best) {
            best = d;
            at = &list[i];
        }
    }
    if (!at) {
        ShowMessage("BAD B", "HUH ?");
        return;
    }
    UnlinkBond(s, B);
    // A failed half stops the break: no bond is made to a missing point.
    if (MakeHalf(s, A0, A1, *at)) MakeHalf(s, A1, A0, *at);
    InvalidateRect(hWndMain, nullptr, TRUE);
}

// ---------------------------------------------------------------- mode
namespace {

void BondModeMouse(HWND, HDC dc, UINT msg, WPARAM keys, int x, int y) {
    switch (msg) {
    case WM_LBUTTONDOWN: LButtonDown = 1; break;
    case WM_LBUTTONUP:
        if (!LButtonDown) break;
        LButtonDown = 0;
        if (OpMode1 == SubIdle)
            BondClick(keys, x, y, dc);
        else if (OpMode1 == SubEraser)
            EraseBondAt(x, y, dc);
        break;
    case WM_LBUTTONDBLCLK: EditBond(x, y, dc); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: RButtonDown = 1; break;
    case WM_RBUTTONUP:
        RButtonDown = 0;
        ClearBondSelection();
        break;
    }
}

void BondModeKey(HWND, HDC dc, int ch, int x, int y) {
    if (nSelBd <= 0 || !Dob) return;
    if (ch == '\b' || ch == 'e') {
        EraseSelection(dc);
        OpMode1 = SubIdle;
    } else if (ch == '|') {
        BreakBond(Dob, SelBd[0], x, y);
    }
}

void LeaveBondEdit(int) { ClearBondSelection(); }

void BondMarks(HDC dc) {
    for (int i = 0; i < nSelBd; ++i) DrawBondMark(dc, Dob, SelBd[i], 1);
}

}  // namespace

void InstallBondEdit() {
    ModeRecord r = {};
    r.mouse = BondModeMouse;
    r.chr = BondModeKey;
    r.key = StepPointer;              // the cursor keys step the pointer, as in every drawing mode
    r.leave = LeaveBondEdit;
    r.marks = BondMarks;
    RegisterMode(ModeEditBonds, r);
}
