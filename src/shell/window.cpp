// window.cpp — the main window procedure and the command table. Every menu
// command, panel click, key, mouse event, scroll and paint request of the
// main window arrives in KORVWINDPROC and is handed to the module that does
// the work. Also the small dialogs of the shell (Start Fresh, About, the box
// operations), the mouse-position window and the trace lines.
#include "shell/shell.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/state.h"
#include "files/dialogs.h"
#include "postscript/postscript.h"
#include "render/output.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/plot.h"

using namespace win;

BYTE ShowModes = 1;
BYTE ShowBonds = 1;
BYTE ShowScroll = 1;
BYTE MouseShown = 0;
BYTE IconClickReport = 0;

static const char Nag[] = "A KORV NAG !";

// Warnings about the eraser, shown the first two times in each drawing mode.
static int EraserNags[2];

// ---------------------------------------------------------------- mouse window
void PutMousePos(int x, int y, int mode) {
    if (mode == 1) {
        MouseShown = !MouseShown;
        ShowWindow(hWndMouse, MouseShown ? SW_SHOW : SW_HIDE);
        CheckMenuItem(hMenu, 26, MouseShown ? MF_CHECKED : MF_UNCHECKED);
        IconWindTop = std::int16_t(MouseShown ? CharY + 2 : 0);
        MoveWindow(hWndModes, 0, IconWindTop, IconX, IconWindHeight, TRUE);
        return;
    }
    char text[32];
    int n = std::snprintf(text, sizeof text, "%3d %3d ", x, y);
    HDC dc = GetDC(hWndMouse);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TextOut(dc, 0, 0, text, n);
    SelectObject(dc, old);
    ReleaseDC(hWndMouse, dc);
}

// A click into the mouse window puts it away, as "Show mouse" would.
LRESULT MOUSEPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONUP && MouseShown) {
        PutMousePos(0, 0, 1);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------- small dialogs
// Start fresh: the whole drawing goes, the editor starts as after start-up.
static void StartFresh() {
    SetOpMode(900);
    ResetStore();
    std::snprintf(FileName, FileNameSize, "**Untitled**");
    ShowFileTitle("");
    InvalidateRect(hWndMain, nullptr, TRUE);
}

BOOL DONEWPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        if (PowerUser) {
            StartFresh();
            EndDialog(dlg, 1);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1) {
            StartFresh();
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == 2) {
            EndDialog(dlg, 1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

BOOL ABOUTPROC(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND) {
        EndDialog(dlg, 1);
        return TRUE;
    }
    return FALSE;
}

BOOL DOBOXPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && LOWORD(wParam) >= 2 && LOWORD(wParam) <= 11) {
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- selection and pen
void DropAllSelections() {
    if (DropAllSelectionsHook)
        DropAllSelectionsHook();
    else
        SSt = SSt1 = nullptr;
}

void PushSelection(Struc* s) {
    if (PushSelectionHook) {
        PushSelectionHook(s);
        return;
    }
    SSt1 = SSt;
    SSt = s;
}

void LiftPen() {
    if (LPt && Dob && MarkAtomHook) {
        HDC dc = GetDC(hWndMain);
        SetViewMapping(hWndMain, dc);
        MarkAtomHook(dc, Dob, LPt);
        ReleaseDC(hWndMain, dc);
    }
    LPt = nullptr;
}

void ClearBondSelection() {
    if (ClearBondSelectionHook)
        ClearBondSelectionHook();
    else
        nSelBd = 0;
}

// ---------------------------------------------------------------- bond style
static void SetCheck(int id, int on) { CheckMenuItem(hMenu, UINT(id), on ? MF_CHECKED : MF_UNCHECKED); }

static void SetThickness(int id) {
    SetCheck(BThick, 0);
    SetCheck(id, 1);
    BThick = std::int16_t(id);
}

static void SetBondType(int id) {
    SetCheck(BType, 0);
    SetCheck(id, 1);
    BType = std::int16_t(id);
}

static void ToggleHide() {
    HideFlg = !HideFlg;
    SetCheck(106, HideFlg);
}

void ArmEraser() {
    OpMode1 = 8;
    SetClassWord(hWndMain, GCW_HCURSOR,
                 reinterpret_cast<std::uintptr_t>(Cursors[OpMode == 901 ? CurErase : CurBErase]));
    PaintBSIcon(FindBSIcon(140), PanelBrush[4]);
    int mode = OpMode == 901 ? 0 : 1;
    if (!PowerUser && EraserNags[mode] < 2) {
        ++EraserNags[mode];
        MessageBox(hWndMain,
                   mode == 0 ? "In this mode the eraser does a job on Points. Clicking on a point erases it "
                               "*AND* any textual info."
                             : "In this mode the eraser does a job on Bonds. Clicking on a bond erases it. "
                               "The screen is then redrawn.",
                   Nag, MB_OK | MB_ICONEXCLAMATION);
    }
    if (OpMode == 901)
        LiftPen();
    else
        ClearBondSelection();
}

void DisarmEraser() {
    OpMode1 = 0;
    if (OpMode >= 900 && OpMode <= 904)
        SetClassWord(hWndMain, GCW_HCURSOR, reinterpret_cast<std::uintptr_t>(ModeCursor[OpMode - 900]));
    PaintBSIcon(FindBSIcon(140), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

static void StyleCommand(int id) {
    bool drawing = OpMode == 901 || OpMode == 902;
    if (!drawing && !PowerUser) {
        MessageBox(hWndMain,
                   "Bond styles are normally set in DRAW mode, where bonds are drawn, or in Bond mode, where "
                   "bonds are edited.",
                   Nag, MB_OK | MB_ICONQUESTION);
        if (id == 140) return;
    }
    if (id == BThick || id == BType) return;
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (!drawing) {
        if (id == 106) {
            ToggleHide();
            ShowBSIcons();
        } else if (id >= 101 && id <= 105) {
            SetThickness(id);
        } else {
            SetBondType(id);
        }
        return;
    }
    if (id == 106) {
        ToggleHide();
        PaintBSIcon(FindBSIcon(106), HideFlg ? PanelBrush[2] : white);
    } else if (id >= 101 && id <= 105) {
        SetThickness(id);
        PaintBSIcon(FindBSIcon(id), white);
    } else if (id == 140) {
        if (OpMode1 != 8)
            ArmEraser();
        else
            DisarmEraser();
    } else {
        IconEntry* old = FindBSIcon(BType);
        SetBondType(id);
        if (old) PaintBSIcon(old, white);
        IconEntry* now = FindBSIcon(id);
        if (now) PaintBSIcon(now, PanelBrush[1]);
    }
}

static void TemplateCommand(int id) {
    if (OpMode != 903 && !PowerUser)
        MessageBox(hWndMain, "Templates are normally set in TEMPLATE mode, where rings etc are drawn.", Nag,
                   MB_OK | MB_ICONQUESTION);
    SelectTemplate(id);
}

// The editor part of a store reset: normal view, Arrange mode, nothing
// selected, thickness 1, not in front, single bonds, no pen.
void ResetEditor() {
    if (hWndMain) SetView(hWndMain, 12);
    SSt = SSt1 = nullptr;
    OpMode = 900;
    OpMode1 = 0;
    SetThickness(101);
    if (HideFlg) ToggleHide();
    SetBondType(107);
    nSelBd = 0;
    if (ResetEditHook) ResetEditHook();
    Dob = nullptr;
    LPt = nullptr;
    if (hWndBS && IsWindowVisible(hWndBS)) ShowBSIcons();
}

// ---------------------------------------------------------------- merge all
static void MergeAll() {
    DropAllSelections();
    Struc* t = nullptr;
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        if (!t) {
            t = s;
            continue;
        }
        s->busy = 0;
        float dx = float(s->x0 - t->x0), dy = float(s->y0 - t->y0);
        for (Atom* a = s->alist; a; a = a->alink) {
            a->X += dx;
            a->Y += dy;
        }
        Atom** atail = &t->alist;
        while (*atail) atail = &(*atail)->alink;
        *atail = s->alist;
        Bond** btail = &t->blist;
        while (*btail) btail = &(*btail)->blink;
        *btail = s->blist;
        s->alist = nullptr;
        s->blist = nullptr;
    }
    if (!t) return;
    Normalize(t, -1, -1);
    CalcExtent();
    PushSelection(t);
    InvalidateRect(hWndMain, nullptr, TRUE);
}

// ---------------------------------------------------------------- commands
static void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

static void ToggleMenuFlag(BYTE& flag, int id) {
    flag = !flag;
    SetCheck(id, flag);
}

static void ShowBondPanel() {
    bool show = ShowBonds && (OpMode == 901 || OpMode == 902);
    ShowWindow(hWndBS, show ? SW_SHOW : SW_HIDE);
}

// Commands whose work belongs to another module.
static void Delegate(HWND hwnd, int id) {
    if (CommandHook && CommandHook(hwnd, id)) Repaint(hwnd);
}

void DoCommand(HWND hwnd, int id, int notification, LPARAM lParam) {
    (void)lParam;
    if (id >= 100 && id <= 143) {
        StyleCommand(id);
        return;
    }
    if (id >= 300 && id <= 325) {
        TemplateCommand(id);
        return;
    }
    if (id >= 900 && id <= 903) {
        SetOpMode(id);
        return;
    }
    switch (id) {
    case 1:
        if (CountStrucs()) RunDialog(DONEWPROC, 130);
        break;
    case 2: IoModeCommand(); break;
    case 3: OpenCommand(); break;
    case 4: OpenDotCommand(); break;
    case 7: SaveAs(); break;
    case 9: MergeAll(); break;
    case 10: HomeAll(hwnd); break;
    case 11: CenterAll(); break;
    case 12:
    case 13: SetView(hwnd, id); break;
    case 15: Repaint(hwnd); break;
    case 16:
        ToggleMenuFlag(ShowSplots, 16);
        if (PowerUser) {
            HDC dc = GetDC(hwnd);
            SetViewMapping(hwnd, dc);
            TogglePointMarks(dc, MarkPen);
            ReleaseDC(hwnd, dc);
        } else {
            Repaint(hwnd);
        }
        break;
    case 17: SplotFill = !SplotFill; break;
    case 19:
        ToggleMenuFlag(ShowBounds, 19);
        DrawBoundingBoxes();
        break;
    case 21: Report(); break;
    case 22:
        ToggleMenuFlag(ShowModes, 22);
        ShowWindow(hWndModes, ShowModes ? SW_SHOW : SW_HIDE);
        if (ShowBonds != ShowModes) DoCommand(hwnd, 23, 0, 0);
        break;
    case 23:
        ToggleMenuFlag(ShowBonds, 23);
        ShowBondPanel();
        break;
    case 24:
        ToggleMenuFlag(ShowScroll, 24);
        ShowScrollBar(hwnd, SB_BOTH, ShowScroll);
        break;
    case 25: ToggleMenuFlag(PowerUser, 25); break;
    case 26: PutMousePos(0, 0, 1); break;
    case 27: SaveParams(); break;
    case 28: LoadParams(); break;
    case 29:
        if (RunDialog(DEFFONTPROC, 220) == 1) Repaint(hwnd);
        break;
    case 30: ListPrinterFonts(); break;
    case 37: QuitCommand(); break;
    case 40: SeeResources(); break;
    case 46: IconClickReport = !IconClickReport; break;
    case 731:
    case 732:
    case 733: PanelClick(id, notification); break;
    case 18: HardCopy(); break;
    case 20: DoEPS(0); break;
    case 35: CopyToClipboard(); break;
    case 36: DoPlot(); break;
    case 45: DoWPG(); break;
    case 5: case 8: case 38: case 39: case 41: case 44:
        Delegate(hwnd, id);
        break;
    default: break;   // 42 and unknown ids: nothing
    }
    switch (id) {
    case 1: case 3: case 4: case 5: case 7: case 35: case 41: case 44: case 45:
        SetFocus(hWndMain);
        break;
    }
}

// ---------------------------------------------------------------- the window procedure
LRESULT KORVWINDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        // Closing the window from the window system is quitting: it asks
        // first, like "Quit", so a drawing is not lost by a stray click.
        QuitCommand();
        return 0;
    case WM_SIZE:
        Relayout(hwnd);
        return 0;
    case WM_PAINT:
        OnPaint(hwnd);
        if (OpMode == 3 && OpMode1 == 5 && BoxMarkerHook) {
            HDC dc = GetDC(hwnd);
            SetViewMapping(hwnd, dc);
            BoxMarkerHook(dc);
            ReleaseDC(hwnd, dc);
        }
        return 0;
    case WM_KEYDOWN:
        RouteKeyDown(hwnd, int(wParam));
        return 0;
    case WM_CHAR:
        RouteChar(hwnd, int(wParam & 0xFF));
        return 0;
    case WM_COMMAND:
        DoCommand(hwnd, LOWORD(wParam), HIWORD(wParam), lParam);
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == 1) {
            RunDialog(ABOUTPROC, 100);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_HSCROLL:
        OnHScroll(hwnd, LOWORD(wParam), std::int16_t(HIWORD(wParam)));
        return 0;
    case WM_VSCROLL:
        OnVScroll(hwnd, LOWORD(wParam), std::int16_t(HIWORD(wParam)));
        return 0;
    case WM_MOUSEMOVE:
        SetCursor(reinterpret_cast<HCURSOR>(GetClassWord(hwnd, GCW_HCURSOR)));
        // Kept from wrapping round to "placed by the editor" after a long
        // run of mouse moves.
        if (CursorMoves > INT16_MIN) --CursorMoves;
        RouteMouse(hwnd, msg, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        RouteMouse(hwnd, msg, wParam, lParam);
        return 0;
    case WM_USER + 1:
        if (SlideStepHook) SlideStepHook();
        SetFocus(hWndMain);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
