// text.cpp — text entry: a block of lines typed one after another, each
// line a text point. Draw mode's Shift double click starts it on the point
// just clicked; after each line the pointer moves down a bond length and a
// new point is made there for the next one, until the dialog is cancelled.
#include "edit/edit.h"

#include "base/base.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

#include <cstdio>

using namespace win;

// The printer face of the text font, for the dialog's second line.
static void ShowTextFace(HWND dlg) {
    const char* face = "";
    const auto* fonts = static_cast<const PrFont*>(hPrFonts ? GlobalLock(hPrFonts) : nullptr);
    int n = Font0[KindText].fontno;
    if (fonts && n < nPrFonts) face = fonts[n].face;
    char line[64];
    std::snprintf(line, sizeof line, "Text Font is %.*s", int(LF_FACESIZE), face);
    SetDlgItemText(dlg, 11, line);
    if (fonts) GlobalUnlock(hPrFonts);
}

BOOL TEXTPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        ShowTextFace(dlg);
        if (LPt && LPt->PtType == PtText) {
            char text[PayloadBufSize];
            GetPayload(LPt, text);
            SetDlgItemText(dlg, 10, text);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && LPt) {
            char text[100] = "";
            GetDlgItemText(dlg, 10, text, sizeof text);
            SetKind(LPt, PtText);
            SetPayload(LPt, text);
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void TextEntry() {
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    while (RunDialog(TEXTPROC, 260) == 1 && Dob) {
        Atom* line = LPt;
        SetPenAtom(nullptr);
        PaintText(dc, Dob, line);
        // The next line's point: one bond length below, at the pointer.
        POINT p;
        GetCursorPos(&p);
        p.y += StdBlen;
        PenX = float(p.x);
        PenY = float(p.y);
        CursorMoves = 1;
        SetCursorPos(p.x, p.y);
        ScreenToClient(hWndMain, &p);
        DPtoLP(dc, &p, 1);
        DoDrawLClick(dc, p.x, p.y, MK_CONTROL);
        if (!LPt) break;
    }
    SetPenAtom(nullptr);
    ReleaseDC(hWndMain, dc);
}
