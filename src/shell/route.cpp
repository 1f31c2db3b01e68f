// route.cpp — input routing of the main window. There is no accelerator
// table: function keys and letters are decoded here. Mouse messages reach
// the current mode's handler in drawing units (the view mapping applied);
// characters not taken by the shell's own commands go to the mode as well.
#include "shell/shell.h"

#include "base/base.h"
#include "base/state.h"
#include "render/output.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/poly.h"

using namespace win;

static ModeMouseFn MouseHandler() {
    switch (OpMode) {
    case 1: case 2: case 3: case 900: return ArrangeMouseHook;
    case 901: return DrawMouseHook;
    case 902: return BondMouseHook;
    case 903: return TemplateMouseHook;
    case 904: return TextMouseHook;
    }
    return nullptr;
}

static ModeCharFn CharHandler() {
    switch (OpMode) {
    case 10: return SlideCharHook;
    case 900: return ArrangeCharHook;
    case 901: return DrawCharHook;
    case 902: return BondCharHook;
    case 903: return TemplateCharHook;
    }
    return nullptr;
}

void RouteMouse(HWND hwnd, UINT msg, WPARAM keys, LPARAM lParam) {
    HDC dc = GetDC(hwnd);
    SetViewMapping(hwnd, dc);
    POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    DPtoLP(dc, &p, 1);
    if (MouseShown) PutMousePos(p.x, p.y, 0);
    NeedRedraw = 0;
    if (ModeMouseFn handler = MouseHandler()) handler(hwnd, dc, msg, keys, p.x, p.y);
    ReleaseDC(hwnd, dc);
    if (NeedRedraw) InvalidateRect(hwnd, nullptr, TRUE);
}

static void PostCommand(HWND hwnd, int id, LPARAM lParam = 0) {
    PostMessage(hwnd, WM_COMMAND, WPARAM(id), lParam);
}

// The structure "C" repaints: the selection in Arrange mode, else the one
// being drawn.
static Struc* CurrentStruc() {
    if (OpMode == 900 && SSt) return SSt;
    return Dob;
}

void RouteChar(HWND hwnd, int ch) {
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
    case 'c': PostCommand(hwnd, 15, MAKELPARAM(window.x, window.y)); break;
    case 'F': PostCommand(hwnd, 4); break;
    case 'f': PostCommand(hwnd, 3); break;
    case 'g': PostCommand(hwnd, 8); break;
    case 's': PostCommand(hwnd, 7); break;
    default:
        if (ModeCharFn handler = CharHandler()) handler(hwnd, dc, ch, p.x, p.y);
        break;
    }
    ReleaseDC(hwnd, dc);
}

static int NextMode(int mode, int back) {
    if (back) return mode == 900 ? 903 : mode - 1;
    return mode == 903 ? 900 : mode + 1;
}

void RouteKeyDown(HWND hwnd, int vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    if (shift && SuperUser && vk >= VK_F1 && vk <= VK_F3) {
        if (vk == VK_F1) Report();
        if (vk == VK_F2) Rep1();
        if (vk == VK_F3) CopyToClipboard();
        return;
    }
    bool arrange = OpMode == 900;
    switch (vk) {
    case VK_TAB:
        if (OpMode >= 900 && OpMode <= 903) PostCommand(hwnd, NextMode(OpMode, shift));
        return;
    case VK_F1: PostCommand(hwnd, 1); return;
    case VK_F2: case VK_F3: case VK_F4: case VK_F5: case VK_F6: case VK_F7: case VK_F8: {
        static const int commands[] = {3, 4, 7, 41, 42, 35, 5};
        if (arrange) PostCommand(hwnd, commands[vk - VK_F2]);
        return;
    }
    }
    if (arrange) {
        switch (vk) {
        case VK_LEFT: MoveAll(-150, 0); break;
        case VK_UP: MoveAll(0, -150); break;
        case VK_RIGHT: MoveAll(150, 0); break;
        case VK_DOWN: MoveAll(0, 150); break;
        case VK_END: MoveAll(0, 100 - DrawExtent.ymax); break;
        case VK_HOME: HomeAll(hwnd); return;
        default: return;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        if (ViewMode == 0 && StepPointerHook) StepPointerHook(hwnd, vk, shift);
        break;
    }
}
