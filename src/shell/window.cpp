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
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "chem/chem.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "history/history.h"
#include "postscript/postscript.h"
#include "render/output.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/plot.h"

using namespace win;

// Start values: ResetWindowFlags, at start-up.
BYTE ShowModes;
BYTE ShowBonds;
BYTE ShowScroll;
BYTE MouseShown;
BYTE IconClickReport;

static const char Nag[] = "A KORV NAG !";

// Warnings about the eraser, shown the first two times in each drawing mode.
static int EraserNags[2];

// The mouse window's text: the system font, or a smaller face when the
// text would not fit the window, which keeps its place over the mode panel,
// out of the drawing. The last smaller face is kept for the next position.
static HFONT MouseFont;
static int MouseFontHeight;
static POINT MousePos;     // the position the window shows
static bool MouseKnown;    // one has been shown

static void SelectMouseFont(HDC dc, const char* text, int n, int width) {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int height = CharY;
    while (LOWORD(GetTextExtent(dc, text, n)) > width && height > 6) {
        --height;
        if (height != MouseFontHeight) {
            if (MouseFont) DeleteObject(MouseFont);
            LOGFONT lf = {};
            lf.lfHeight = height;
            lf.lfWeight = FW_NORMAL;
            MouseFont = CreateFontIndirect(&lf);
            MouseFontHeight = height;
        }
        SelectObject(dc, MouseFont);
    }
}

void ResetWindowFlags() {
    if (MouseFont) DeleteObject(MouseFont);
    MouseFont = nullptr;
    MouseFontHeight = 0;
    MousePos = {};
    MouseKnown = false;
    ShowModes = ShowBonds = ShowScroll = 1;
    MouseShown = 0;
    IconClickReport = 0;
    EraserNags[0] = EraserNags[1] = 0;
}

// ---------------------------------------------------------------- mouse window
// Two signed numbers (six characters each at most) on a cleared box, in a
// face that fits them: a shorter text must not leave digits of the last
// one beside it, nor a longer one be cut.
static void DrawMousePos(HDC dc) {
    char text[32];
    int n = std::snprintf(text, sizeof text, "%d %d", MousePos.x, MousePos.y);
    RECT box;
    GetClientRect(hWndMouse, &box);
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectMouseFont(dc, text, n, box.right - 2);
    TextOut(dc, 1, 0, text, n);
    SelectObject(dc, old);
}

void PutMousePos(int x, int y, int mode) {
    if (mode == 1) {
        MouseShown = !MouseShown;
        ShowWindow(hWndMouse, MouseShown ? SW_SHOW : SW_HIDE);
        CheckMenuItem(hMenu, CmdShowMouse, MouseShown ? MF_CHECKED : MF_UNCHECKED);
        IconWindTop = std::int16_t(MouseShown ? CharY + 2 : 0);
        MoveWindow(hWndModes, 0, IconWindTop, IconX, IconWindHeight, TRUE);
        return;
    }
    MousePos = {x, y};
    MouseKnown = true;
    HDC dc = GetDC(hWndMouse);
    DrawMousePos(dc);
    ReleaseDC(hWndMouse, dc);
}

// A click into the mouse window puts it away, as "Show mouse" would.
LRESULT MOUSEPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        // Painted again (a new display scale, a box that covered it gone):
        // the last position comes back with the box.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (MouseKnown) DrawMousePos(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_LBUTTONUP && MouseShown) {
        PutMousePos(0, 0, 1);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------- small dialogs
// Start fresh: the whole drawing goes, the editor starts as after start-up.
static void StartFresh() {
    SetOpMode(ModeArrange);
    ApplyCapacity();   // empties the store, at the capacity last chosen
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
    SetCheck(CmdInFront, HideFlg);
}

void ArmEraser() {
    // The pen or the bond selection goes first: putting them away may reset
    // the sub-state.
    if (OpMode == ModeDraw)
        LiftPen();
    else
        ClearBondSelection();
    OpMode1 = SubEraser;
    SetClassWord(hWndMain, GCW_HCURSOR,
                 reinterpret_cast<std::uintptr_t>(Cursors[OpMode == ModeDraw ? CurErase : CurBErase]));
    PaintBSIcon(FindBSIcon(CmdEraser), PanelBrush[4]);
    int mode = OpMode == ModeDraw ? 0 : 1;
    if (!PowerUser && EraserNags[mode] < 2) {
        ++EraserNags[mode];
        MessageBox(hWndMain,
                   mode == 0 ? "In this mode the eraser does a job on Points. Clicking on a point erases it "
                               "*AND* any textual info."
                             : "In this mode the eraser does a job on Bonds. Clicking on a bond erases it. "
                               "The screen is then redrawn.",
                   Nag, MB_OK | MB_ICONEXCLAMATION);
    }
}

void DisarmEraser() {
    OpMode1 = SubIdle;
    if (IsEditorMode(OpMode))
        SetClassWord(hWndMain, GCW_HCURSOR, reinterpret_cast<std::uintptr_t>(CursorOfMode(OpMode)));
    PaintBSIcon(FindBSIcon(CmdEraser), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

static bool IsThickness(int id) { return id >= Thick1 && id <= ThickDotted; }

// "Bonds" and "Fill-Bonds": thickness, in front, bond type and the eraser.
static void StyleCommand(HWND, int id, int notification, LPARAM) {
    // The editors going back to Single after a template, a fill bond or a
    // box: the same moves as in draw mode, without the nag about a choice
    // the user did not make.
    bool drawing = OpMode == ModeDraw || OpMode == ModeEditBonds || notification == NoteFromEditor;
    if (!drawing && !PowerUser) {
        MessageBox(hWndMain,
                   "Bond styles are normally set in DRAW mode, where bonds are drawn, or in Bond mode, where "
                   "bonds are edited.",
                   Nag, MB_OK | MB_ICONQUESTION);
        if (id == CmdEraser) return;
    }
    if (id == BThick || id == BType) return;
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (!drawing) {
        if (id == CmdInFront) {
            ToggleHide();
            ShowBSIcons();
        } else if (IsThickness(id)) {
            SetThickness(id);
        } else {
            SetBondType(id);
        }
        return;
    }
    if (id == CmdInFront) {
        ToggleHide();
        PaintBSIcon(FindBSIcon(CmdInFront), HideFlg ? PanelBrush[2] : white);
    } else if (IsThickness(id)) {
        SetThickness(id);
        PaintBSIcon(FindBSIcon(id), white);
    } else if (id == CmdEraser) {
        if (OpMode1 != SubEraser)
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

// "Rings" and "Alicyclics": the template that Draw Templates places.
static void TemplateCommand(HWND, int id, int, LPARAM) {
    if (OpMode != ModeTemplates && !PowerUser)
        MessageBox(hWndMain, "Templates are normally set in TEMPLATE mode, where rings etc are drawn.", Nag,
                   MB_OK | MB_ICONQUESTION);
    SelectTemplate(id);
}

// The editor part of a store reset: normal view, Arrange mode, nothing
// selected, thickness 1, not in front, single bonds, no pen.
void ResetEditor() {
    if (hWndMain) SetView(hWndMain, CmdNormalView);
    DropAllSelections();
    // At start-up (no mode yet: the first start's capacity resets the
    // store) the start enters Arrange in full afterwards, status line and
    // menu with it.
    if (OpMode != ModeNone) SetOpMode(ModeArrange, true);
    OpMode1 = SubIdle;
    FetchStruc = nullptr;   // went with the drawing
    ResetArrange();
    SetThickness(Thick1);
    if (HideFlg) ToggleHide();
    SetBondType(BondSingle);
    ClearBondSelection();
    Dob = nullptr;
    LiftPen();
    if (hWndBS && IsWindowVisible(hWndBS)) ShowBSIcons();
}

// ---------------------------------------------------------------- commands
static void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

static void ToggleMenuFlag(BYTE& flag, int id) {
    flag = !flag;
    SetCheck(id, flag);
}

static void ShowBondPanel() {
    bool show = ShowBonds && (OpMode == ModeDraw || OpMode == ModeEditBonds);
    ShowWindow(hWndBS, show ? SW_SHOW : SW_HIDE);
}

// The shell's commands, one handler each.
static void CmdStartFreshFn(HWND, int, int, LPARAM) {
    if (CountStrucs()) RunDialog(DONEWPROC, 130);
}
static void CmdSetIoModeFn(HWND, int, int, LPARAM) { IoModeCommand(); }
static void CmdOpenFn(HWND, int, int, LPARAM) { OpenCommand(); }
static void CmdOpenDialogFn(HWND, int, int, LPARAM) { OpenDotCommand(); }
static void CmdMergeAllFn(HWND, int, int, LPARAM) { MergeAll(); }
static void CmdHomeAllFn(HWND hwnd, int, int, LPARAM) { HomeAll(hwnd); }
static void CmdCenterAllFn(HWND, int, int, LPARAM) { CenterAll(); }
static void CmdViewFn(HWND hwnd, int id, int, LPARAM) { SetView(hwnd, id); }
static void CmdRedrawFn(HWND hwnd, int, int, LPARAM) { Repaint(hwnd); }
static void CmdSeeSplotsFn(HWND hwnd, int, int, LPARAM) {
    ToggleMenuFlag(ShowSplots, CmdSeeSplots);
    if (PowerUser) {
        HDC dc = GetDC(hwnd);
        SetViewMapping(hwnd, dc);
        TogglePointMarks(dc, MarkPen);
        ReleaseDC(hwnd, dc);
    } else {
        Repaint(hwnd);
    }
}
static void CmdSplotFillFn(HWND, int, int, LPARAM) { SplotFill = !SplotFill; }
static void CmdShowBoundsFn(HWND, int, int, LPARAM) {
    ToggleMenuFlag(ShowBounds, CmdShowBounds);
    DrawBoundingBoxes();
}
static void CmdReportFn(HWND, int, int, LPARAM) { Report(); }
static void CmdShowBondsFn(HWND, int, int, LPARAM) {
    ToggleMenuFlag(ShowBonds, CmdShowBonds);
    ShowBondPanel();
}
// The bond-style panel follows the mode panel.
static void CmdShowModesFn(HWND hwnd, int, int, LPARAM) {
    ToggleMenuFlag(ShowModes, CmdShowModes);
    ShowWindow(hWndModes, ShowModes ? SW_SHOW : SW_HIDE);
    if (ShowBonds != ShowModes) CmdShowBondsFn(hwnd, CmdShowBonds, 0, 0);
}
static void CmdShowScrollFn(HWND hwnd, int, int, LPARAM) {
    ToggleMenuFlag(ShowScroll, CmdShowScroll);
    ShowScrollBar(hwnd, SB_BOTH, ShowScroll);
}
static void CmdPowerUserFn(HWND, int, int, LPARAM) { ToggleMenuFlag(PowerUser, CmdPowerUser); }
static void CmdShowMouseFn(HWND, int, int, LPARAM) { PutMousePos(0, 0, 1); }
static void CmdSaveParamsFn(HWND, int, int, LPARAM) { SaveParams(); }
static void CmdLoadParamsFn(HWND, int, int, LPARAM) {
    LoadParams();
    TakeLoadedCapacity();
}
static void CmdSelectFontsFn(HWND hwnd, int, int, LPARAM) {
    if (RunDialog(DEFFONTPROC, 220) == 1) Repaint(hwnd);
}
static void CmdSeeFontsFn(HWND, int, int, LPARAM) { ListPrinterFonts(); }
static void CmdQuitFn(HWND, int, int, LPARAM) { QuitCommand(); }
static void CmdSeeResourcesFn(HWND, int, int, LPARAM) { SeeResources(); }
static void CmdIconClickReportFn(HWND, int, int, LPARAM) { IconClickReport = !IconClickReport; }
static void CmdPanelFn(HWND, int id, int notification, LPARAM) { PanelClick(id, notification); }
static void CmdCapacityFn(HWND, int, int, LPARAM) { RunDialog(CAPACITYPROC, 400); }
static void CmdFormulaFn(HWND, int, int, LPARAM) {
    if (ShowFormula()) ReportShown();
}
static void CmdShowStatusFn(HWND, int, int, LPARAM) { ToggleStatusLine(); }
static void CmdZoomInFn(HWND, int, int, LPARAM) { StepDisplayScale(+1); }
static void CmdZoomOutFn(HWND, int, int, LPARAM) { StepDisplayScale(-1); }
static void CmdActualSizeFn(HWND, int, int, LPARAM) { StepDisplayScale(0); }
static void CmdModeFn(HWND, int id, int, LPARAM) { SetOpMode(id); }

// Commands that ran a dialog or a box give the focus back to the main window.
// The outputs' rows come from the table of outputs (AddOutputCommands).
static const CommandRow ShellCommands[] = {
    {CmdStartFresh, CmdStartFreshFn, true},
    {CmdSetIoMode, CmdSetIoModeFn, false},
    {CmdOpen, CmdOpenFn, true},
    {CmdOpenDialog, CmdOpenDialogFn, true},
    {CmdMergeAll, CmdMergeAllFn, false},
    {CmdHomeAll, CmdHomeAllFn, false},
    {CmdCenterAll, CmdCenterAllFn, false},
    {CmdNormalView, CmdViewFn, false},
    {CmdFullPageView, CmdViewFn, false},
    {CmdRedraw, CmdRedrawFn, false},
    {CmdSeeSplots, CmdSeeSplotsFn, false},
    {CmdSplotFill, CmdSplotFillFn, false},
    {CmdShowBounds, CmdShowBoundsFn, false},
    {CmdReport, CmdReportFn, false},
    {CmdShowModes, CmdShowModesFn, false},
    {CmdShowBonds, CmdShowBondsFn, false},
    {CmdShowScroll, CmdShowScrollFn, false},
    {CmdPowerUser, CmdPowerUserFn, false},
    {CmdShowMouse, CmdShowMouseFn, false},
    {CmdSaveParams, CmdSaveParamsFn, false},
    {CmdLoadParams, CmdLoadParamsFn, false},
    {CmdSelectFonts, CmdSelectFontsFn, false},
    {CmdSeeFonts, CmdSeeFontsFn, false},
    {CmdQuit, CmdQuitFn, false},
    {CmdSeeResources, CmdSeeResourcesFn, false},
    {CmdIconClickReport, CmdIconClickReportFn, false},
    {CmdF6, nullptr, false},   // F6 in Arrange mode: nothing happens
    {CmdShowStatus, CmdShowStatusFn, false},
    {CmdZoomIn, CmdZoomInFn, false},
    {CmdZoomOut, CmdZoomOutFn, false},
    {CmdActualSize, CmdActualSizeFn, false},
    {CmdCapacity, CmdCapacityFn, true},
    {CmdFormula, CmdFormulaFn, true},
};

// The "Bonds" and "Fill-Bonds" items, in menu order.
static const int StyleIds[] = {
    Thick1, Thick2, Thick3, Thick4, ThickDotted, CmdInFront,
    BondSingle, BondExoDouble, BondEndoDouble, BondTriple, BondQuad, BondWedge, BondShortWedge,
    Bond3Hatched, Bond5Hatched, BondWiggly, BondThickOld, BondRxnArrow, BondResonance,
    BondShadedBox, BondBrackets, CmdEraser,
    BondOrbital, BondRightHook, BondLeftHook, BondSynthon1, BondSynthon2,
    BondRArrow4, BondLArrow4, BondRArrow2, BondLArrow2,
};
static const int ModeIds[] = {ModeArrange, ModeDraw, ModeEditBonds, ModeTemplates};
static const int PanelIds[] = {CmdModePanel, CmdBondPanel, CmdTemplatePanel};

static void AddShellCommands() {
    AddCommands(ShellCommands);
    AddOutputCommands();
    AddCommandFamily(StyleIds, StyleCommand, false);
    int templates[LastTemplate - FirstTemplate + 1];
    for (int id = FirstTemplate; id <= LastTemplate; ++id) templates[id - FirstTemplate] = id;
    AddCommandFamily(templates, TemplateCommand, false);
    AddCommandFamily(ModeIds, CmdModeFn, false);
    AddCommandFamily(PanelIds, CmdPanelFn, false);
}

void InstallModules() {
    ResetModes();
    AddShellCommands();
    InstallEditors();
    InstallCollections();
    InstallChem();
    InstallHistory();
}

// Ids without a row (unknown ones) get the default handling: nothing.
void DoCommand(HWND hwnd, int id, int notification, LPARAM lParam) { RunCommand(hwnd, id, notification, lParam); }

// ---------------------------------------------------------------- undo history
// Commands that change no drawing (saves and exports, views, settings,
// modes, reports) make no step: what they touch joins the image of where
// the history stands.
static bool ChangesNoDrawing(int id) {
    static const int ids[] = {
        CmdSetIoMode, CmdSaveAs, CmdChangeGrid, CmdHomeAll, CmdNormalView, CmdFullPageView, CmdRedraw,
        CmdSeeSplots, CmdSplotFill, CmdHardCopy, CmdShowBounds, CmdMakeEps, CmdReport, CmdShowModes,
        CmdShowBonds, CmdShowScroll, CmdPowerUser, CmdShowMouse, CmdSaveParams, CmdLoadParams,
        CmdSelectFonts, CmdSeeFonts, CmdToClipboard, CmdMakePlt, CmdQuit, CmdUseTrashCan, CmdSeeResources,
        CmdF6, CmdSetBondLength, CmdMakeWpg, CmdIconClickReport, CmdZoomIn, CmdZoomOut, CmdActualSize,
        CmdShowStatus, CmdFormula, CmdExportMolecule, CmdExportPicture, CmdUndo, CmdRedo,
        ModeArrange, ModeDraw, ModeEditBonds, ModeTemplates, CmdModePanel, CmdBondPanel, CmdTemplatePanel,
    };
    for (int i : ids)
        if (i == id) return true;
    return false;
}

// How the main window's messages count in the undo history.
static Input InputOf(UINT msg, WPARAM wParam) {
    switch (msg) {
    case WM_COMMAND: return ChangesNoDrawing(LOWORD(wParam)) ? Input::Aside : Input::Step;
    case WM_KEYDOWN:
        // Tab changes the mode; Arrange's cursor keys scroll the drawing.
        if (wParam == VK_TAB) return Input::Aside;
        if (OpMode == ModeArrange && (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT ||
                                      wParam == VK_DOWN || wParam == VK_HOME || wParam == VK_END))
            return Input::Aside;
        return Input::Step;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: return Input::Press;
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: return Input::DoubleClick;
    case WM_MOUSEMOVE: return wParam & (MK_LBUTTON | MK_RBUTTON) ? Input::Drag : Input::Step;
    case WM_CHAR: return Input::Typed;
    case WM_LBUTTONUP: case WM_RBUTTONUP: return Input::Release;
    case WM_PLACELIBOBJ: case WM_DROPFILES: return Input::Step;
    // Rotate's loop turns once after each repaint: each turn is a step.
    case WM_PAINT: return OpMode == ModeBox && OpMode1 == SubRotateLoop ? Input::Step : Input::Aside;
    default: return Input::Aside;   // scrolling, timers, sizes, slides
    }
}

// ---------------------------------------------------------------- the window procedure
// The whole window is still to be painted (the start with a drawing named:
// it was never painted yet). A structure read now is left to that repaint:
// painted at once as well it would be painted twice before anyone sees it.
// The repaint is made to start from white, as it does after a show.
static bool WholeRepaintComing(HWND hwnd) {
    RECT pending, client;
    if (!GetUpdateRect(hwnd, &pending, FALSE)) return false;
    GetClientRect(hwnd, &client);
    if (pending.left > client.left || pending.top > client.top || pending.right < client.right ||
        pending.bottom < client.bottom)
        return false;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

LRESULT KORVWINDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HistoryEntry entry(InputOf(msg, wParam));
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
        // The rotate dialog of the box operations comes back after each
        // repaint until it is cancelled.
        ArrangeAfterPaint();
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
        if (wParam == SysAbout) {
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
    case WM_PAINTSTRUC:
        // A slide show's next slide waits for this paint.
        if (OpMode == ModeSlideShow || !WholeRepaintComing(hwnd)) PaintStruc(reinterpret_cast<Struc*>(lParam), 1);
        return 0;
    case WM_DROPFILES:
        // As on the command line: a molecule file comes in as an import,
        // in Arrange mode where it is selected; another file is opened.
        for (const std::string& path : DroppedFiles(hwnd)) {
            if (MolFormatOf(path) == MolFormat::Guess) {
                OpenGivenFile(path.c_str());
                continue;
            }
            if (OpMode != ModeArrange) SetOpMode(ModeArrange);
            ImportMoleculeFile(path.c_str());
        }
        return 0;
    case WM_RESETEDITOR:
        ResetEditor();
        return 0;
    case WM_SETOPMODE:
        SetOpMode(int(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        ZoomAtPointer(hwnd, std::int16_t(HIWORD(wParam)), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_POOLFULL:
        ReportPoolFull(int(wParam));
        return 0;
    case WM_NEXTSLIDE:
        if (const ModeRecord* m = ModeFor(OpMode); m && m->step) m->step();
        SetFocus(hWndMain);
        return 0;
    case WM_PLACELIBOBJ:
        PlaceLibObj(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_DRAGRELEASED: {
        // A drop on the trash can finishes with the release and the
        // Backspace it posts: one step with the drag.
        int dropped = DragReleased(reinterpret_cast<Struc*>(lParam), GET_X_LPARAM(LPARAM(wParam)),
                                   GET_Y_LPARAM(LPARAM(wParam)));
        if (dropped == 2) JoinNextInputs(2);
        return dropped;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
