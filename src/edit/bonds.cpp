// bonds.cpp — bond making. Draw mode, the turtle interpreters and bond
// editing all make their bonds through MakeBond, so every single bond made
// lands at the end of its structure's bond list (the bonds of one turtle
// run stay consecutive, which the wedge and arrow fills rely on) and in the
// take-back ring that the "u" key empties again, newest first.
#include "edit/edit.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

using namespace win;

Bond* BondRingTab[BondRingSize];
std::int16_t nBondRing;
Bond* LastBond;

int RectCorners = RectRound, RectFill = RectOpaque, RectShadow = 1;

void RecordBond(Bond* b) {
    if (!LastBond) nBondRing = 0;
    LastBond = b;
    if (nBondRing >= BondRingSize) nBondRing = 0;
    BondRingTab[nBondRing++] = b;
}

void ClearLastBond() {
    LastBond = nullptr;
    nBondRing = 0;
}

// A single bond a1 -> a2 at the end of s's bond list in the current style,
// recorded in the ring but not yet painted; null after "Out of bonds".
static Bond* NewSingle(Struc* s, Atom* a1, Atom* a2) {
    Bond* b = AppendBond(s, a1, a2, BondSingle);
    if (!b) {
        ShowMessage("Out of bonds", "MakeBond");
        return nullptr;
    }
    SetStyle(b, StyleThick, BYTE(BThick));
    SetStyle(b, StyleHide, HideFlg);
    RecordBond(b);
    return b;
}

static void Record(Made* made, const Bond* b) {
    if (made) made->steps.push_back({MadeStep::NewBond, nullptr, nullptr, *b, 0});
}

void BackToSingle() {
    if (BType != BondSingle && hWndMain) SendMessage(hWndMain, WM_COMMAND, MAKEWPARAM(BondSingle, NoteFromEditor), 0);
}

// The inner single bond of a fill bond or a box is not painted as a line:
// it would show through the outline until the next repaint.
Bond* BuildBond(Struc* s, Atom* a1, Atom* a2, int type, Made* made) {
    if (type == BondSingle) {
        Bond* b = NewSingle(s, a1, a2);
        if (b) Record(made, b);
        return b;
    }
    if (IsFillBond(type)) {
        Bond* b = NewSingle(s, a1, a2);
        if (!b) return nullptr;
        SetStyle(b, StyleType, BYTE(type));
        ChoosePolyStyle(b);
        Record(made, b);
        BackToSingle();
        return b;
    }
    if (IsBoxBond(type)) {
        Bond* b = NewSingle(s, a1, a2);
        if (!b) return nullptr;
        SetStyle(b, StyleType, BYTE(type));
        if (type == BondShadedBox) {
            RectCorners = 11;
            RectFill = 21;
            RectShadow = 1;
            int style = RunDialog(RECTPROC, 330);
            if (style < 0 || style == RectCancelled)
                SetStyle(b, StyleType, BondSingle);
            else
                SetStyle(b, StyleHide, BYTE(style));
        }
        Record(made, b);
        BackToSingle();
        return b;
    }
    return BuildMacro(s, a1, a2, type, made);
}

Bond* MakeBond(Struc* s, Atom* a1, Atom* a2, int type, HDC dc) {
    Made made;
    Bond* b = BuildBond(s, a1, a2, type, &made);
    PaintMade(dc, s, made);
    return b;
}

// Fills the polygon through the first atoms of n consecutive bonds from b;
// nothing when the run stopped before making them all.
static void FillRun(HDC dc, Struc* s, Bond* b, int n) {
    POINT pts[4];
    for (int i = 0; i < n; ++i, b = b->blink) {
        if (!b) return;
        pts[i] = {AtomScreenX(s, b->a0), AtomScreenY(s, b->a0)};
    }
    HGDIOBJ old = SelectObject(dc, FillBrush[2]);
    Polygon(dc, pts, n);
    SelectObject(dc, old);
}

void PaintMade(HDC dc, Struc* s, const Made& made) {
    if (!dc) return;
    for (const MadeStep& m : made.steps) {
        switch (m.kind) {
        case MadeStep::NewPoint: SetPixel(dc, AtomScreenX(s, m.a), AtomScreenY(s, m.a), RGB(0, 0, 0)); break;
        case MadeStep::NewBond: {
            Bond looked = m.looked;
            DrawBond(dc, s, &looked);
            break;
        }
        case MadeStep::ShapePoint:
            if (m.a->PtType == PtCircle)
                DrawCircle(dc, AtomScreenX(s, m.a), AtomScreenY(s, m.a), m.a);
            else
                DrawArc(dc, AtomScreenX(s, m.a), AtomScreenY(s, m.a), m.a);
            break;
        case MadeStep::Solid: FillRun(dc, s, m.b, m.n); break;
        }
    }
}

BOOL ORBPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return FALSE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= 0 && id <= 3) {
            EndDialog(dlg, id);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

bool ChoosePolyStyle(Bond* b) {
    int style = RunDialog(ORBPROC, 280);
    if (style < 0 || style > 3) return false;
    SetStyle(b, StyleHide, BYTE(style));
    return true;
}

BOOL RECTPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(dlg, 10, 11, RectCorners);
        CheckRadioButton(dlg, 20, 21, RectFill);
        CheckDlgButton(dlg, 30, UINT(RectShadow));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 10:
        case 11:
            RectCorners = LOWORD(wParam);
            CheckRadioButton(dlg, 10, 11, RectCorners);
            return TRUE;
        case 20:
        case 21:
            RectFill = LOWORD(wParam);
            CheckRadioButton(dlg, 20, 21, RectFill);
            return TRUE;
        case 30:
            RectShadow = !RectShadow;
            CheckDlgButton(dlg, 30, UINT(RectShadow));
            return TRUE;
        case IDOK:
            // A clear box casts no shadow.
            if (RectFill == 20) RectShadow = 0;
            EndDialog(dlg, (RectFill - 20) * 4 + (RectCorners - 10) + RectShadow * 2);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, RectCancelled);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
