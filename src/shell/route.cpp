// route.cpp — input routing of the main window. There is no accelerator
// table: function keys and letters are decoded here. Mouse messages reach
// the current mode's handler in drawing units (the view mapping applied);
// characters not taken by the shell's own commands go to the mode as well.
#include "shell/shell.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "edit/edit.h"
#include "postscript/postscript.h"
#include "render/output.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/poly.h"

using namespace win;

// The record of the current mode, or null when none is registered.
static const ModeRecord* Current() { return ModeFor(OpMode); }

void RouteMouse(HWND hwnd, UINT msg, WPARAM keys, LPARAM lParam) {
    HDC dc = GetDC(hwnd);
    SetViewMapping(hwnd, dc);
    POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    DPtoLP(dc, &p, 1);
    if (MouseShown) PutMousePos(p.x, p.y, 0);
    NeedRedraw = 0;
    const ModeRecord* mode = Current();
    if (mode && mode->mouse) mode->mouse(hwnd, dc, msg, keys, p.x, p.y);
    ReleaseDC(hwnd, dc);
    if (NeedRedraw) InvalidateRect(hwnd, nullptr, TRUE);
}

static void PostCommand(HWND hwnd, int id, LPARAM lParam = 0) {
    PostMessage(hwnd, WM_COMMAND, WPARAM(id), lParam);
}

// The structure "C" repaints: the selection in Arrange mode, else the one
// being drawn.
static Struc* CurrentStruc() {
    if (OpMode == ModeArrange && SSt) return SSt;
    return Dob;
}

// The characters Ctrl+Y and Ctrl+Z type: their keys are Redo and Undo.
constexpr int CtrlY = 25, CtrlZ = 26;

void RouteChar(HWND hwnd, int ch) {
    if ((ch == CtrlY || ch == CtrlZ) && OpMode != ModeSlideShow) return;
    HDC dc = GetDC(hwnd);
    SetViewMapping(hwnd, dc);
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    POINT window = p;
    DPtoLP(dc, &p, 1);
    Struc* current = ch == 'C' ? CurrentStruc() : nullptr;
    if (current) {
        ReleaseDC(hwnd, dc);
        PaintStruc(current, 1);
        return;
    }
    switch (ch) {
    case 'C':
    case 'c': PostCommand(hwnd, CmdRedraw, MAKELPARAM(window.x, window.y)); break;
    case 'F': PostCommand(hwnd, CmdOpenDialog); break;
    case 'f': PostCommand(hwnd, CmdOpen); break;
    case 'g': PostCommand(hwnd, CmdChangeGrid); break;
    case 's': PostCommand(hwnd, CmdSaveAs); break;
    default: {
        const ModeRecord* mode = Current();
        if (mode && mode->chr) mode->chr(hwnd, dc, ch, p.x, p.y);
        break;
    }
    }
    ReleaseDC(hwnd, dc);
}

// Tab steps through the four menu modes, Shift+Tab backwards.
static int NextMode(int mode, int back) {
    if (back) return mode == ModeArrange ? ModeTemplates : mode - 1;
    return mode == ModeTemplates ? ModeArrange : mode + 1;
}

static void ToMode(HWND hwnd, int vk, bool shift) {
    const ModeRecord* mode = Current();
    if (mode && mode->key) mode->key(hwnd, vk, shift);
}

void RouteKeyDown(HWND hwnd, int vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; in a slide show they
    // are keys like any other.
    if (GetKeyState(VK_CONTROL) < 0 && (vk == 'Z' || vk == 'Y') && OpMode != ModeSlideShow) {
        PostCommand(hwnd, vk == 'Z' && !shift ? CmdUndo : CmdRedo);
        return;
    }
    if (shift && SuperUser && vk >= VK_F1 && vk <= VK_F3) {
        if (vk == VK_F1) Report();
        if (vk == VK_F2) Rep1();
        if (vk == VK_F3) CopyToClipboard();
        return;
    }
    bool arrange = OpMode == ModeArrange;
    switch (vk) {
    case VK_TAB:
        if (IsMenuMode(OpMode)) PostCommand(hwnd, NextMode(OpMode, shift));
        return;
    case VK_F1: PostCommand(hwnd, CmdStartFresh); return;
    case VK_F9:
        if (arrange) PostCommand(hwnd, CmdExportPicture);
        return;
    case VK_F2: case VK_F3: case VK_F4: case VK_F5: case VK_F6: case VK_F7: case VK_F8: {
        static const int commands[] = {CmdOpen,  CmdOpenDialog, CmdSaveAs,   CmdOpenLibrary,
                                       CmdF6,    CmdToClipboard, CmdPasteText};
        if (arrange) PostCommand(hwnd, commands[vk - VK_F2]);
        return;
    }
    }
    // Ctrl+C and Ctrl+V in Arrange: the chemistry (and picture) out, a molecule in.
    if (arrange && GetKeyState(VK_CONTROL) < 0 && (vk == 'C' || vk == 'V')) {
        PostCommand(hwnd, vk == 'C' ? CmdToClipboard : CmdPasteMolecule);
        return;
    }
    if (arrange) {
        switch (vk) {
        case VK_LEFT: MoveAll(-150, 0); break;
        case VK_UP: MoveAll(0, -150); break;
        case VK_RIGHT: MoveAll(150, 0); break;
        case VK_DOWN: MoveAll(0, 150); break;
        case VK_END: MoveAll(0, 100 - DrawExtent.ymax); break;
        case VK_HOME: HomeAll(hwnd); return;
        // Delete erases the selection as Backspace does.
        case VK_DELETE: RouteChar(hwnd, '\b'); return;
        default: ToMode(hwnd, vk, shift); return;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    // The other modes step the pointer with the cursor keys, in the normal
    // view only (the full-page view has no pointer grid).
    switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        if (ViewMode != 0) return;
        break;
    }
    ToMode(hwnd, vk, shift);
}
