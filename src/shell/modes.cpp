// modes.cpp — changes of the operating mode. The structure being worked on
// travels across a change in HeldObject: leaving Arrange mode takes the
// selected structure, leaving a drawing mode the one being drawn; entering a
// drawing mode makes it the one to draw on, entering Arrange mode selects it.
// File, paste, merge, clipboard, erase and library commands work only in
// Arrange mode, so their menu items follow the mode.
#include "shell/shell.h"

#include "base/base.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

using namespace win;

static const UINT ArrangeOnly[] = {3, 4, 5, 7, 9, 35, 38, 41};

static void EnableArrangeCommands(int enable) {
    for (UINT id : ArrangeOnly) EnableMenuItem(hMenu, id, enable ? MF_ENABLED : MF_GRAYED | MF_DISABLED);
}

static bool InUse(const Struc* s) { return s && s->busy; }

static bool Drawing(int mode) { return mode == 901 || mode == 902; }

// Every structure back in normal form before Arrange mode works on them.
static void CleanUpAll() {
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        CleanupSt(s);
        TrimAtoms(s, 1);
        if (s->busy) Normalize(s, -1, -1);
    }
    CalcExtent();
}

void LeaveOpMode(int newMode) {
    switch (OpMode) {
    case 900:
        HeldObject = SSt;
        LPt = nullptr;
        DropAllSelections();
        if (!PowerUser && InUse(HeldObject) && BlinkObjectHook) BlinkObjectHook(HeldObject);
        if (TrashOn && DisplayTrashHook) DisplayTrashHook(0);
        TrashShown = 0;
        if (SuperUser) SetArrangeIcon(0);
        EnableArrangeCommands(0);
        break;
    case 903:
        ClearBondSelection();
        LiftPen();
        ShowWindow(hWndMac, SW_HIDE);
        SelectTemplate(0);
        break;
    case 901:
    case 902:
        if (OpMode1 == 8) DisarmEraser();
        ClearBondSelection();
        LiftPen();
        if (!Drawing(newMode)) ShowWindow(hWndBS, SW_HIDE);
        break;
    }
    if (OpMode != 900) {
        HeldObject = Dob;
        Dob = nullptr;
    }
}

void SetOpMode(int mode) {
    if (mode == OpMode) return;
    int old = OpMode;
    LeaveOpMode(mode);
    if (old >= 900 && old <= 904) CheckMenuItem(hMenu, UINT(old), MF_UNCHECKED);
    CheckMenuItem(hMenu, UINT(mode), MF_CHECKED);
    if (mode >= 900 && mode <= 904)
        SetClassWord(hWndMain, GCW_HCURSOR, reinterpret_cast<std::uintptr_t>(ModeCursor[mode - 900]));
    switch (mode) {
    case 900:
        TrashShown = 1;
        if (TrashOn && DisplayTrashHook) DisplayTrashHook(1);
        // Clean up first, so that the selection never names a structure
        // the clean-up has just emptied.
        CleanUpAll();
        if (InUse(HeldObject)) {
            Normalize(HeldObject, -1, -1);
            CalcExtent();
            PushSelection(HeldObject);
        }
        EnableArrangeCommands(1);
        if (SuperUser) SetArrangeIcon(1);
        break;
    case 903:
        ShowWindow(hWndMac, SW_SHOW);
        break;
    case 901:
    case 902:
        SetWindowText(hWndBS, mode == 901 ? "DRAW BONDS" : "EDIT BONDS");
        FlashWindow(hWndBS, TRUE);
        if (!Drawing(old) && ShowBonds) ShowWindow(hWndBS, SW_SHOW);
        break;
    }
    if (mode >= 901 && mode <= 904) {
        Dob = InUse(HeldObject) ? HeldObject : nullptr;
        LPt = nullptr;
        if (ClearLastBondHook) ClearLastBondHook();
    }
    OpMode = std::int16_t(mode);
    OpMode1 = 0;
    PaintModePanel();
}
