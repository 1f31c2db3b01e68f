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
#include "vector/poly.h"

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

void BackToSingle() {
    if (BType != BondSingle && hWndMain) SendMessage(hWndMain, WM_COMMAND, MAKEWPARAM(BondSingle, NoteFromEditor), 0);
}

// The inner single bond of a fill bond or a box is not painted as a line:
// it would show through the outline until the next repaint.
Bond* MakeBond(Struc* s, Atom* a1, Atom* a2, int type, HDC dc) {
    if (type == BondSingle) {
        Bond* b = NewSingle(s, a1, a2);
        if (b) DrawBond(dc, s, b);
        return b;
    }
    if (IsFillBond(type)) {
        Bond* b = NewSingle(s, a1, a2);
        if (!b) return nullptr;
        SetStyle(b, StyleType, BYTE(type));
        SetStyle(b, StyleHide, BYTE(ChoosePolyStyle(s, b)));
        DrawBond(dc, s, b);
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
        DrawBond(dc, s, b);
        BackToSingle();
        return b;
    }
    return DoMacro(s, a1, a2, type, dc);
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
