// collections.h — the drawings kept outside the page: library files of
// named structures, the slide shows that play them, and the trash can that
// keeps erased structures until the program ends. Each collection registers
// its mode record (the slide show) and its command rows (base/modes.h) from
// its own Install function; InstallCollections calls them all, and the
// shell's InstallModules calls InstallCollections.
//
// The module owns the state below. The shell reads and writes the paths
// when it loads and saves the settings, and shows or hides the trash can
// when Arrange mode is entered or left.
//
// [SECTIONS] install · state · trash can
#pragma once

#include "platform/win.h"

// ---------------------------------------------------------------- install (install.cpp)
// Registers every collection's mode record and command rows.
void InstallCollections();

// ---------------------------------------------------------------- state (state.cpp)
constexpr int LibPathSize = 79;        // 78 characters and the terminator
extern char LibPath[LibPathSize];      // library file, profile "LibPath"
extern char LibDirPath[LibPathSize];   // library directory, profile "LibDirPath"
extern char shoScript[LibPathSize];    // slide-show script, profile "shoScript"
extern win::BYTE TrashOn;              // "Use Trash can", initially 1
extern win::BYTE TrashShown;           // the can may be shown (Arrange mode), initially 0
extern win::HWND hWndTrash;            // the trash can, child id 2 of the main window (made by start-up)

// Every variable above back to its start value (start-up and shutdown).
void ResetCollectionsState();

// ---------------------------------------------------------------- trash can (trash.cpp)
// Shows the can's window when show and TrashShown are both set, hides it
// otherwise.
void DisplayTrash(int show);
// The can's window procedure (class "KTrash").
win::LRESULT TRASHPROC(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
