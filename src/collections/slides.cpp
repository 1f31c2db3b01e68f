// slides.cpp — slide shows: library entries played full-window under a
// script of one-letter commands, and the "KORV Script Fixer-Upper" (396)
// and "Script File" (397) dialogs.
//
// The show is driven by painting: in OpMode ModeSlideShow every paint of
// the main window posts message 0x401, and each one runs ScriptStep. A step
// that shows a message instead of a slide invalidates the window, as the
// closing box would have on the old screen, so that the show goes on with
// the next line instead of standing still until Escape.
#include "collections/collections.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "files/files.h"
#include "files/nft.h"
#include "render/render.h"
#include "store/store.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace win;

static char ShowTitle[ScriptLineSize];

constexpr UINT ShowTimer = 998;
constexpr long MaxWaitMs = 65000;
// Lines one step may run through without showing anything: a "G" that
// jumps back over nothing but labels and delays would otherwise never end.
constexpr int MaxLinesPerStep = 1000;

// Dialog 396.
enum {
    ScrLibList = 10, ScrLines = 11, ScrName = 20, ScrCommand = 13, ScrInsert = 14, ScrDelete = 15,
    ScrReplace = 16, ScrSaveQuit = 17, ScrRestart = 18, ScrPlay = 19, ScrNewFile = 21, ScrSavePlay = 22,
    ScrQuit = 23, ScrAgain = 999,
};

// ---------------------------------------------------------------- the script text

bool ScriptLineAt(const BYTE* data, std::size_t size, int index, char* line) {
    if (index < 0) return false;
    std::size_t pos = 0;
    for (int i = 0; pos < size; ++i) {
        std::size_t end = pos;
        while (end < size && data[end] != '\n') ++end;
        if (i == index) {
            std::size_t n = end - pos;
            if (n && data[pos + n - 1] == '\r') --n;
            if (n > ScriptLineSize - 1) n = ScriptLineSize - 1;
            std::memcpy(line, data + pos, n);
            line[n] = 0;   // a NUL inside the line ends it sooner, as it ends any text
            return true;
        }
        pos = end + 1;
    }
    return false;
}

static void Upper(char* s) {
    for (; *s; ++s) *s = char(std::toupper(static_cast<unsigned char>(*s)));
}

// Line index as the show reads it, with its line end: "\n", which the last
// line of a file that has none is given too. line holds ShowLineSize bytes.
constexpr int ShowLineSize = ScriptLineSize + 1;
static bool ShowLineAt(const BYTE* data, std::size_t size, int index, char* line) {
    if (!ScriptLineAt(data, size, index, line)) return false;
    std::strcat(line, "\n");
    return true;
}

int FindScriptLabel(const BYTE* data, std::size_t size, const char* label) {
    char want[ShowLineSize];
    std::snprintf(want, sizeof want, "%s", label);
    Upper(want);
    char line[ShowLineSize];
    for (int i = 0; ShowLineAt(data, size, i, line); ++i) {
        Upper(line);
        if (line[0] == ':' && std::strncmp(line + 1, want, std::strlen(want)) == 0) return i;
    }
    return -1;
}

// A decimal number at the start of text (blanks and a sign allowed); the
// old value when there is none. Values beyond the range are held at its ends.
static long ScriptNumber(const char* text, long old, long lo, long hi) {
    char* end;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text) return old;
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// ---------------------------------------------------------------- running

// Takes nothing but timer messages until the show's own arrives.
static void ShowWait(int seconds) {
    long ms = seconds < 0 ? 0 : seconds > MaxWaitMs / 1000 ? MaxWaitMs : long(seconds) * 1000;
    if (ms == 0 || !hWndMain) return;
    SetTimer(hWndMain, ShowTimer, UINT(ms), nullptr);
    MSG msg;
    for (;;) {
        if (!GetMessage(&msg, hWndMain, WM_TIMER, WM_TIMER)) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.wParam == ShowTimer) break;
        DispatchMessage(&msg);
    }
    KillTimer(hWndMain, ShowTimer);
}

// ---------------------------------------------------------------- the drawing kept over the show
// The show reads its slides into the store; the drawing that was there comes
// back when it ends: its structures as records of the drawing file, the
// places of the two selected ones among them, and its file name.
static std::vector<BYTE> KeptDrawing;
static int KeptCount;
static int KeptSelection[2];          // SSt, SSt1: index among the kept structures, -1 none
static char KeptFileName[FileNameSize];

static void KeepDrawing() {
    KeptDrawing.clear();
    KeptCount = 0;
    KeptSelection[0] = KeptSelection[1] = -1;
    KFile f = MemoryWriter(KeptDrawing);
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        if (s == SSt) KeptSelection[0] = KeptCount;
        if (s == SSt1) KeptSelection[1] = KeptCount;
        FWriteStruc(f, s);
        FWriteAtoms(f, s);
        FWriteBonds(f, s);
        ++KeptCount;
    }
    std::snprintf(KeptFileName, sizeof KeptFileName, "%s", FileName);
}

static void GiveBackDrawing() {
    KFile f = MemoryReader(KeptDrawing.data(), KeptDrawing.size());
    Struc* read[MaxStrucs] = {};
    for (int i = 0; i < KeptCount; ++i) {
        int slot = FReadStruc(f, NftVersion);
        if (slot >= 0) read[i] = &StrucTab[slot];
    }
    for (int k : {KeptSelection[1], KeptSelection[0]})
        if (k >= 0 && read[k]) PushSelection(read[k]);
    std::snprintf(FileName, FileNameSize, "%s", KeptFileName);
    KeptDrawing.clear();
    KeptCount = 0;
}

static void Repaint() {
    if (hWndMain) InvalidateRect(hWndMain, nullptr, TRUE);
}

void StopShow() {
    ResetStore();
    GiveBackDrawing();
    if (hWndMain) SetWindowText(hWndMain, ShowTitle);
    Repaint();
}

static void OutRange() {
    ShowMessage("Out Range", "Slide is");
    Repaint();
}

// One script line; true to go on with the next line in the same step.
static bool RunLine(const std::vector<BYTE>& script, char* line) {
    Upper(line);
    char c = line[0];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+') {
        ShowSlide = std::int16_t(ScriptNumber(c == '+' ? line + 1 : line, ShowSlide, SHRT_MIN, SHRT_MAX));
        if (ShowSlide >= ShowCount) {
            OutRange();
            return false;
        }
        if (c != '+') {
            ResetStore();
            AskOpMode(ModeSlideShow);
            if (ReadLibObj(ShowSlide, 1) < 0) Repaint();
            return false;
        }
        int r = ReadLibObj(ShowSlide, 0);
        if (r < 0)
            Repaint();
        else
            PaintStruc(&StrucTab[r], 1);   // which posts the next step
        return false;
    }
    switch (c) {
    case 0:
    case '\n':
    case ':':
        return true;
    case 'A':
        ShowAuto = 1;
        PostMessage(hWndMain, WM_NEXTSLIDE, 0, 0);
        return false;
    case 'G': {
        int at = FindScriptLabel(script.data(), script.size(), line + 1);
        if (at >= 0) {
            ShowLine = std::int16_t(at);
            return true;
        }
        ShowMessage(line, "Cant find label");
        StopShow();
        return false;
    }
    case 'X':
        StopShow();
        return false;
    case 'T':
        // The new pace holds from the next line on, in this step too: "0",
        // "T2", "1" leaves entry 0 on the screen for two seconds.
        ShowDelay = int(ScriptNumber(line + 1, ShowDelay, INT_MIN, INT_MAX));
        ShowWait(ShowDelay);
        return true;
    }
    char text[ScriptLineSize + 64];
    std::snprintf(text, sizeof text, "Command %s\nDoesn't compute.\nContinue with script anyway ?", line);
    if (MessageBox(hWndMain, text, "INVALID SCRIPT COMMAND", MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
    StopShow();
    return false;
}

static void RunStep();

void ScriptStep() {
    // A paint under one of the step's own message boxes must not start the
    // next step inside this one; the step itself brings the next one.
    static bool stepping = false;
    if (stepping) return;
    stepping = true;
    RunStep();
    stepping = false;
}

static void RunStep() {
    ShowWait(ShowDelay);
    if (ShowAuto) {
        ResetStore();
        AskOpMode(ModeSlideShow);
        ++ShowSlide;
        if (ShowSlide < ShowCount) {
            ReadLibObj(ShowSlide, 0);
            Repaint();
        } else {
            StopShow();
        }
        return;
    }
    for (int lines = 0;; ++lines) {
        if (lines == MaxLinesPerStep) {
            ShowMessage("The script goes round without showing a slide.", "INVALID SCRIPT COMMAND");
            StopShow();
            return;
        }
        ++ShowLine;
        // The script is read afresh for each step: it may be edited between.
        std::vector<BYTE> script;
        char line[ShowLineSize];
        if (ShowLine < 0 || !ReadWholeFile(shoScript, &script) ||
            !ShowLineAt(script.data(), script.size(), ShowLine, line)) {
            StopShow();
            return;
        }
        if (!RunLine(script, line)) return;
    }
}

// ---------------------------------------------------------------- the dialogs

static bool FillScript(HWND dlg) {
    std::vector<BYTE> script;
    if (!ReadWholeFile(shoScript, &script)) {
        ShowMessage(shoScript, "Cant Open Script");
        return false;
    }
    char line[ScriptLineSize];
    for (int i = 0; ScriptLineAt(script.data(), script.size(), i, line); ++i)
        if (line[0]) SendDlgItemMessage(dlg, ScrLines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    return true;
}

static bool SaveScript(HWND dlg) {
    std::vector<BYTE> text;
    int n = int(SendDlgItemMessage(dlg, ScrLines, LB_GETCOUNT, 0, 0));
    char line[ScriptLineSize + 2];
    for (int i = 0; i < n; ++i) {
        line[0] = 0;
        SendDlgItemMessage(dlg, ScrLines, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line));
        text.insert(text.end(), line, line + std::strlen(line));
        text.push_back('\n');
    }
    if (ReplaceFile(shoScript, text)) return true;
    ShowMessage(shoScript, "Cant Open Script");
    return false;
}

// Selects line i (when there is one) and copies it into the edit field.
static void ShowScriptLine(HWND dlg, int i) {
    char line[ScriptLineSize + 2] = {};
    if (i >= 0 && SendDlgItemMessage(dlg, ScrLines, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line)) != LB_ERR)
        SendDlgItemMessage(dlg, ScrLines, LB_SETCURSEL, WPARAM(i), 0);
    SetDlgItemText(dlg, ScrCommand, line);
}

static void EditScript(HWND dlg, int id) {
    int sel = int(SendDlgItemMessage(dlg, ScrLines, LB_GETCURSEL, 0, 0));
    char command[ScriptLineSize] = {};
    GetDlgItemText(dlg, ScrCommand, command, sizeof command);
    LPARAM text = reinterpret_cast<LPARAM>(command);
    switch (id) {
    case ScrInsert:
        SendDlgItemMessage(dlg, ScrLines, LB_INSERTSTRING, WPARAM(sel), text);
        ShowScriptLine(dlg, sel < 0 ? int(SendDlgItemMessage(dlg, ScrLines, LB_GETCOUNT, 0, 0)) - 1 : sel);
        break;
    case ScrReplace:
        if (sel < 0) break;
        SendDlgItemMessage(dlg, ScrLines, LB_INSERTSTRING, WPARAM(sel), text);
        SendDlgItemMessage(dlg, ScrLines, LB_DELETESTRING, WPARAM(sel + 1), 0);
        ShowScriptLine(dlg, sel);
        break;
    case ScrDelete: {
        if (sel < 0) break;
        SendDlgItemMessage(dlg, ScrLines, LB_DELETESTRING, WPARAM(sel), 0);
        int count = int(SendDlgItemMessage(dlg, ScrLines, LB_GETCOUNT, 0, 0));
        ShowScriptLine(dlg, sel < count ? sel : count - 1);
        break;
    }
    }
}

BOOL SLIDESHOWPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, ScrName, shoScript);
        SendDlgItemMessage(dlg, ScrCommand, EM_LIMITTEXT, ScriptLineSize - 1, 0);
        if (!ListLibrary(dlg, ScrLibList) || !FillScript(dlg)) {
            EndDialog(dlg, 2);
            return TRUE;
        }
        ShowScriptLine(dlg, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ScrLines:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                ShowScriptLine(dlg, int(SendDlgItemMessage(dlg, ScrLines, LB_GETCURSEL, 0, 0)));
            return TRUE;
        case ScrInsert:
        case ScrReplace:
        case ScrDelete:
            EditScript(dlg, LOWORD(wParam));
            return TRUE;
        case ScrRestart:
            SendDlgItemMessage(dlg, ScrLines, LB_RESETCONTENT, 0, 0);
            if (!FillScript(dlg)) {
                EndDialog(dlg, 2);
                return TRUE;
            }
            ShowScriptLine(dlg, 0);
            return TRUE;
        case ScrSaveQuit:
        case ScrSavePlay:
            if (!SaveScript(dlg)) return TRUE;
            EndDialog(dlg, LOWORD(wParam) == ScrSavePlay ? 1 : 2);
            return TRUE;
        case ScrQuit:
            EndDialog(dlg, 2);
            return TRUE;
        case ScrPlay:
            EndDialog(dlg, 1);
            return TRUE;
        case ScrNewFile:
            EndDialog(dlg, ScrAgain);
            return TRUE;
        }
        return TRUE;   // OK and Cancel are ignored
    }
    return FALSE;
}

BOOL SHOFILEPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, 12, shoScript);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (!GetDlgName(dlg, 12, shoScript, LibPathSize)) return TRUE;
            Upper(shoScript);
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void SlideShow() {
    ShowAuto = 0;
    ShowDelay = 0;
    ShowSlide = 0;
    ShowCount = std::int16_t(CountLibObj());
    ShowLine = -1;
    if (!shoScript[0] && RunDialog(SHOFILEPROC, 397) != 1) return;
    for (;;) {
        if (!FileExists(shoScript)) {
            if (MessageBox(hWndMain, "Shall I Create File ?", "File Dont Exist", MB_YESNO | MB_ICONHAND) != IDYES)
                return;
            if (!ReplaceFile(shoScript, {'a', '\n'})) {
                ShowMessage(shoScript, "Cant Open Script");
                return;
            }
        }
        int result = RunDialog(SLIDESHOWPROC, 396);
        if (result == ScrAgain) {
            if (RunDialog(SHOFILEPROC, 397) != 1) return;
            continue;
        }
        if (result != 1) return;
        KeepDrawing();
        AskOpMode(ModeSlideShow);
        SetFocus(hWndMain);
        GetWindowText(hWndMain, ShowTitle, sizeof ShowTitle);
        SetWindowText(hWndMain, "KORV9000 Slide Show!");
        ScriptStep();
        return;
    }
}
