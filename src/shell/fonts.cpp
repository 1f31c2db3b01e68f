// fonts.cpp — the printer's faces and the text fonts made from them. Text
// is set in printer fonts so that the screen, the paper and the PostScript
// output agree; the screen shows whatever face the font mapper finds for
// each printer face. Also the "Select Fonts" dialog and the "See Fonts" list.
#include "shell/shell.h"

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/state.h"
#include "postscript/postscript.h"
#include "render/render.h"

using namespace win;

// ---- dialog 220: working values per text kind until OK
static struct {
    int face, bold, italic, size;  // size as an index: points - 6
} Work[NumTextKinds];
// The text kind on show, 0..3; the dialog's controls display and edit only this entry of Work.
static int WorkKind;

// Sets the controls from Work and changes nothing there. Sizes run from button 10 (6 points) to 26
// (22 points): 12 points is index 6, button 16.
static void ShowKind(HWND dlg) {
    CheckRadioButton(dlg, 4, 7, 4 + WorkKind);
    SendDlgItemMessage(dlg, 3, LB_SETCURSEL, WPARAM(Work[WorkKind].face), 0);
    CheckDlgButton(dlg, 8, Work[WorkKind].bold ? 1 : 0);
    CheckDlgButton(dlg, 9, Work[WorkKind].italic ? 1 : 0);
    CheckRadioButton(dlg, 10, 26, 10 + Work[WorkKind].size);
}

static void InitFontDialog(HWND dlg) {
    for (int k = 0; k < NumTextKinds; ++k)
        Work[k] = {Font0[k].fontno, Font0[k].bold, Font0[k].italic, DefaultFontSize[k] - 6};
    const PrFont* list = static_cast<const PrFont*>(GlobalLock(hPrFonts));
    // Added in record order, because the list box index is used directly as the record number in
    // fontno.
    for (int i = 0; list && i < nPrFonts; ++i)
        SendDlgItemMessage(dlg, 3, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list[i].face));
    GlobalUnlock(hPrFonts);
    WorkKind = 0;
    ShowKind(dlg);
}

// Applies the kinds that changed; returns whether any did.
static int ApplyFonts() {
    int changed = 0;
    for (int k = 0; k < NumTextKinds; ++k) {
        FontEntry& f = Font0[k];
        const auto& w = Work[k];
        if (w.face == f.fontno && w.bold == f.bold && w.italic == f.italic &&
            w.size + 6 == DefaultFontSize[k])
            continue;
        changed = 1;
        // MakeFont is given just the entry and a size, so the new face and style must be in the
        // entry before the call.
        f.fontno = BYTE(w.face);
        f.bold = BYTE(w.bold);
        f.italic = BYTE(w.italic);
        DefaultFontSize[k] = std::int16_t(w.size + 6);
        HDC dc = GetDC(hWndMain);
        MakeFont(dc, &f, DefaultFontSize[k]);
        ReleaseDC(hWndMain, dc);
        // The kind's cached font for another zoom still has the old face or style. Its handle is
        // cleared after deletion because 0 means not made yet.
        if (Fon[k].hfont) DeleteObject(Fon[k].hfont);
        Fon[k].hfont = nullptr;
        DiscardPsFonts();
    }
    // CFont may point to an entry whose font was just replaced, so no entry counts as selected
    // until a painter picks one again.
    CFont = nullptr;
    return changed;
}

BOOL DEFFONTPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        InitFontDialog(dlg);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    auto& w = Work[WorkKind];
    switch (id) {
    case 1:
        // The dialog's result is 1 only when a font really changed; OK without changes ends with
        // 2, just like Cancel.
        EndDialog(dlg, ApplyFonts() ? 1 : 2);
        return TRUE;
    case 2:
        EndDialog(dlg, 2);
        return TRUE;
    case 3:
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            LRESULT sel = SendDlgItemMessage(dlg, 3, LB_GETCURSEL, 0, 0);
            // Without a selection the list box answers LB_ERR, and the kind keeps its face.
            if (sel != LB_ERR) w.face = int(sel);
        }
        return TRUE;
    case 4: case 5: case 6: case 7:
        // w still refers to the kind shown before, so this case goes through WorkKind and ShowKind
        // instead.
        WorkKind = id - 4;
        ShowKind(dlg);
        return TRUE;
    case 8:
        w.bold = !w.bold;
        CheckDlgButton(dlg, 8, w.bold ? 1 : 0);
        return TRUE;
    case 9:
        w.italic = !w.italic;
        CheckDlgButton(dlg, 9, w.italic ? 1 : 0);
        return TRUE;
    }
    if (id >= 10 && id <= 26) {
        w.size = id - 10;
        CheckRadioButton(dlg, 10, 26, id);
        return TRUE;
    }
    return FALSE;
}

void ListPrinterFonts() {
    const PrFont* list = static_cast<const PrFont*>(GlobalLock(hPrFonts));
    if (!list) return;
    HDC dc = GetDC(hWndMain);
    int y = 20;
    for (int i = 0; i < nPrFonts; ++i) {
        LOGFONT lf = {};
        lf.lfHeight = 14;
        lf.lfWeight = FW_NORMAL;
        lf.lfQuality = 1;
        lf.lfCharSet = list[i].charSet;
        lf.lfPitchAndFamily = list[i].pitchAndFamily;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", list[i].face);
        HFONT font = CreateFontIndirect(&lf);
        // Once the font is selected, GetTextFace reports the face the mapper really chose, and the
        // line is drawn in that face as a sample.
        HGDIOBJ old = SelectObject(dc, font);
        char screenFace[81] = {};
        GetTextFace(dc, 80, screenFace);
        char line[160];
        // The longest line fits: 31 characters of printer face, at most 80 of screen face and 30
        // of fixed text make 141, so n is the true length for TextOut.
        int n = std::snprintf(line, sizeof line, "Printer Font \"%s\" is TV font \"%s\"", list[i].face,
                              screenFace);
        TextOut(dc, TraceX, y, line, n);
        TEXTMETRIC tm = {};
        GetTextMetrics(dc, &tm);
        y += tm.tmHeight;
        // The old font goes back first, since a font must not be deleted while it is selected into
        // a context.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    ReleaseDC(hWndMain, dc);
    GlobalUnlock(hPrFonts);
}
