// paste.cpp — "Paste Text": the clipboard's plain text becomes a new
// structure with one text point per line, tabs expanded and the lines
// spaced as dialog 395 sets. Also the record of the text entry mode, which
// ignores the mouse.
#include "edit/edit.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

#include <cstring>

using namespace win;

std::int16_t PasteTabs = 0;
std::int16_t PasteSpacing = 0;

namespace {

constexpr int TabWidth[] = {4, 6, 8};
constexpr int LineAdvance[] = {10, 15, 20};
constexpr int LineBufSize = 200;   // 199 characters of one line after tab expansion

int Marked(HWND dlg, int first) {
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(dlg, first + i)) return i;
    return 0;
}

// One line from text (up to end) into buf, tabs expanded; returns where
// the next line starts. From column k a tab inserts k mod T spaces, or T
// when that is 0. What does not fit into the buffer is dropped.
const char* CopyLine(const char* p, const char* end, int tab, char* buf) {
    int k = 0;
    while (p < end && *p != '\r') {
        if (*p == '\t') {
            int n = k % tab ? k % tab : tab;
            for (int i = 0; i < n && k < LineBufSize - 1; ++i) buf[k++] = ' ';
        } else if (k < LineBufSize - 1) {
            buf[k++] = *p;
        }
        ++p;
    }
    buf[k] = 0;
    if (p < end) {
        ++p;   // the carriage return
        if (p < end && *p == '\n') ++p;
    }
    return p;
}

void Paste(const char* text, const char* end) {
    Struc* s = GetStruc(1, 0);
    if (!s) return;
    int tab = TabWidth[PasteTabs], step = LineAdvance[PasteSpacing];
    Atom* a = s->alist;
    float y = 0;
    char line[LineBufSize];
    constexpr int Top = 10;            // the pasted text's origin
    while (text < end) {
        text = CopyLine(text, end, tab, line);
        SetKind(a, PtText);
        SetPayload(a, line);
        MovePoint(a, 0, y);
        y += float(step);
        if (text < end && Top + y > 32767) {
            // The lines below would be off the page, where they could not
            // be saved.
            ShowMessage("The text is longer than the page: only the lines that fit are pasted.", "Paste Text");
            break;
        }
        Atom* next = NewAtomAfter(a, 0, 0);
        if (!next) break;
        a = next;
    }
    SetOrigin(s, Top, Top);
    SetZoom(s, 1);
    Normalize(s, -1, -1);
    CalcExtent();
    PushSelection(s);
    PaintStruc(s, 1);
}

}  // namespace

BOOL PASTEPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(dlg, 10, 12, 10 + PasteSpacing);
        CheckRadioButton(dlg, 20, 22, 20 + PasteTabs);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= 10 && id <= 12) CheckRadioButton(dlg, 10, 12, id);
        if (id >= 20 && id <= 22) CheckRadioButton(dlg, 20, 22, id);
        if (id == IDOK) {
            PasteSpacing = std::int16_t(Marked(dlg, 10));
            PasteTabs = std::int16_t(Marked(dlg, 20));
            EndDialog(dlg, 1);
        } else if (id == IDCANCEL) {
            EndDialog(dlg, 2);
        }
        return TRUE;
    }
    }
    return FALSE;
}

void PasteText() {
    if (RunDialog(PASTEPROC, 395) != 1) return;
    if (!OpenClipboard(hWndMain)) {
        ShowMessage("Can't open clipboard", "PASTE");
        return;
    }
    HGLOBAL h = GetClipboardData(CF_TEXT);
    const char* text = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
    if (!text) {
        ShowMessage("No Text in CLPBRD", "PASTE");
        CloseClipboard();
        return;
    }
    // The text ends at its terminator or at the end of its block.
    Paste(text, text + strnlen(text, GlobalSize(h)));
    GlobalUnlock(h);
    CloseClipboard();
}

static void PasteCommand(HWND, int, int, LPARAM) { PasteText(); }

void InstallText() {
    RegisterMode(ModeText, ModeRecord{});
    static const CommandRow rows[] = {{CmdPasteText, PasteCommand, true}};
    AddCommands(rows);
}
