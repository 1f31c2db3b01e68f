// modes.h — the one place where the editors and collections plug into the
// main window. Each operating mode registers one record of handlers, and
// every module that owns menu commands adds its rows to the command table.
// The shell dispatches through both and knows no editor by name; a module
// registers from its Install function, which InstallModules (shell.h) calls
// for the editor, the test harness and korv-replay alike.
//
// Mouse and characters reach a mode in drawing units, with dc on the main
// window in view mapping. A null handler means the mode ignores that input.
//
// Lower layers never call an editor by name: the painter asks the current
// mode's record for its marks, the main window asks it for the next slide.
//
// A mode change (SetOpMode in the shell) runs, in order: the old record's
// leave; the shell's eraser and the editors' hand-over of the structure
// being worked on (HoldWork); the window side (menus, cursor, panels, trash
// can); the editors' take-over (TakeWork); OpMode and OpMode1 set; the new
// record's enter.
#pragma once

#include "platform/win.h"

struct ModeRecord {
    // A mouse message (WM_MOUSEMOVE, WM_[LR]BUTTON{DOWN,UP,DBLCLK}).
    void (*mouse)(win::HWND hwnd, win::HDC dc, win::UINT msg, win::WPARAM keys, int x, int y);
    // A character the shell's own keys did not take; x, y is the pointer.
    void (*chr)(win::HWND hwnd, win::HDC dc, int ch, int x, int y);
    // A key-down the shell did not take (shift: Shift held): not Tab nor the
    // function keys, in Arrange mode not the cursor keys, in the full-page
    // view of the other modes not the cursor keys either.
    void (*key)(win::HWND hwnd, int vk, int shift);
    // After the mode became current (OpMode already set), from oldMode.
    void (*enter)(int oldMode);
    // Before the mode is left for newMode (OpMode still the old one).
    void (*leave)(int newMode);
    // The mode's marks over a repaint of the main window (selection frames,
    // the pen marker, selected bonds, the box-operation marker): called by
    // the painter after the whole drawing, on screen output only. Marks
    // drawn in the inverting mode are drawn once per repaint.
    void (*marks)(win::HDC dc);
    // WM_NEXTSLIDE (base/ids.h), which the painter posts after each paint
    // while a slide show runs: the show's next step. The message comes
    // through the queue, so the show moves on only once the paint is done.
    void (*step)();
};

// OpMode changes only in the shell's SetOpMode; a module below the shell
// asks for a change with this (WM_SETOPMODE to the main window; nothing
// without one).
void AskOpMode(int mode);

// modes: ModeArrange..ModeText, ModeSlideShow. Arrange's record also serves
// its drag, zoom and box modes (ModeDrag..ModeBox). A later registration
// of the same mode replaces the earlier one.
void RegisterMode(int mode, const ModeRecord& record);
// The record serving OpMode value mode, or null when none is registered.
const ModeRecord* ModeFor(int mode);

// One row of the command table: the menu command id, its handler, and
// whether the keyboard focus goes back to the main window afterwards
// (commands that ran a dialog or a box).
using CommandFn = void (*)(win::HWND hwnd, int id, int notification, win::LPARAM lParam);
struct CommandRow {
    int id;
    CommandFn handler;
    bool focusBack;
};
// Adds rows (a row for an id already present replaces it).
void AddCommands(const CommandRow* rows, int count);
template <int N> void AddCommands(const CommandRow (&rows)[N]) { AddCommands(rows, N); }
// One row per id of ids, all with the same handler: the families of
// commands that one function serves (bond styles, templates, modes, panels).
void AddCommandFamily(const int* ids, int count, CommandFn handler, bool focusBack);
template <int N> void AddCommandFamily(const int (&ids)[N], CommandFn handler, bool focusBack) {
    AddCommandFamily(ids, N, handler, focusBack);
}
// The row for id, or null when the table has none.
const CommandRow* FindCommand(int id);
// Runs the row for id; 0 when the table has none.
int RunCommand(win::HWND hwnd, int id, int notification, win::LPARAM lParam);

// Empties both tables (start-up and shutdown, so that a test can boot twice).
void ResetModes();
