// modes.cpp — changes of the operating mode. The shell does the window side
// of a change (menu check marks and enabled items, the class cursor, the
// panels, the trash can); the editors carry the structure being worked on
// across (HoldWork, TakeWork) and the modes' own records do the rest in
// their leave and enter handlers. File, paste, merge, clipboard, erase and
// library commands work only in Arrange mode, so their menu items follow the
// mode.
#include "shell/shell.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "store/store.h"

using namespace win;

static const UINT ArrangeOnly[] = {CmdOpen,     CmdOpenDialog,  CmdPasteText,   CmdSaveAs,
                                   CmdMergeAll, CmdToClipboard, CmdErasePoints, CmdOpenLibrary,
                                   CmdImportMolecule};

static void EnableArrangeCommands(int enable) {
    for (UINT id : ArrangeOnly) EnableMenuItem(hMenu, id, enable ? MF_ENABLED : MF_GRAYED | MF_DISABLED);
}

static bool Drawing(int mode) { return mode == ModeDraw || mode == ModeEditBonds; }

void LeaveOpMode(int newMode) {
    if (const ModeRecord* m = ModeFor(OpMode); m && m->leave) m->leave(newMode);
    if (Drawing(OpMode) && OpMode1 == SubEraser) DisarmEraser();
    HoldWork(OpMode);
    switch (OpMode) {
    case ModeArrange:
        // The structure taken along flashes, so the user sees which one.
        if (!PowerUser && HeldObject && HeldObject->busy) BlinkObject(HeldObject);
        if (TrashOn) DisplayTrash(0);
        TrashShown = 0;
        if (SuperUser) SetArrangeIcon(0);
        EnableArrangeCommands(0);
        break;
    case ModeTemplates:
        ShowWindow(hWndMac, SW_HIDE);
        SelectTemplate(0);
        break;
    case ModeDraw:
    case ModeEditBonds:
        if (!Drawing(newMode)) ShowWindow(hWndBS, SW_HIDE);
        break;
    }
}

// Arrange's drag, zoom and box modes are served by Arrange's own record,
// and a slide show runs over Arrange's window (its menus, panels and trash
// can as Arrange left them): moving among these changes OpMode alone.
static bool OverArrange(int mode) {
    return mode == ModeArrange || mode == ModeDrag || mode == ModeZoom || mode == ModeBox || mode == ModeSlideShow;
}

void SetOpMode(int mode, bool alone) {
    if (mode == OpMode) return;
    if (alone || (OverArrange(OpMode) && OverArrange(mode))) {
        OpMode = std::int16_t(mode);
        ShowStatusMode();   // a slide show says so
        return;
    }
    int old = OpMode;
    LeaveOpMode(mode);
    // A mode chosen in the middle of an Arrange drag or box operation leaves
    // from that short-lived mode, not from Arrange: its commands go off here.
    if (mode != ModeArrange) EnableArrangeCommands(0);
    if (IsEditorMode(old)) CheckMenuItem(hMenu, UINT(old), MF_UNCHECKED);
    CheckMenuItem(hMenu, UINT(mode), MF_CHECKED);
    if (IsEditorMode(mode))
        SetClassWord(hWndMain, GCW_HCURSOR, reinterpret_cast<std::uintptr_t>(CursorOfMode(mode)));
    switch (mode) {
    case ModeArrange:
        TrashShown = 1;
        if (TrashOn) DisplayTrash(1);
        TakeWork(mode);
        EnableArrangeCommands(1);
        if (SuperUser) SetArrangeIcon(1);
        break;
    case ModeTemplates:
        ShowWindow(hWndMac, SW_SHOW);
        break;
    case ModeDraw:
    case ModeEditBonds:
        SetWindowText(hWndBS, mode == ModeDraw ? "DRAW BONDS" : "EDIT BONDS");
        FlashWindow(hWndBS, TRUE);
        if (!Drawing(old) && ShowBonds) ShowWindow(hWndBS, SW_SHOW);
        break;
    }
    if (mode != ModeArrange) TakeWork(mode);
    OpMode = std::int16_t(mode);
    // A library entry read to a point but not placed stays where it was read.
    if (OpMode1 == SubPlaceLibObj) FetchStruc = nullptr;
    OpMode1 = SubIdle;
    PaintModePanel();
    ShowStatusMode();
    if (const ModeRecord* m = ModeFor(mode); m && m->enter) m->enter(old);
}
