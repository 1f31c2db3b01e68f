// install.cpp — what the collections add to the main window: the slide
// show's mode (its steps, and Escape to end it) and the rows of "Use Trash
// can" and "Open Library F5" in the command table.
#include "collections/collections.h"

#include "base/ids.h"
#include "base/modes.h"

using namespace win;

static void SlideChar(HWND, HDC, int ch, int, int) {
    if (ch == 27) StopShow();
}

static void UseTrashCan(HWND, int, int, LPARAM) { ToggleTrash(); }
static void OpenLibrary(HWND, int, int, LPARAM) { LibraryCommand(); }

void InstallCollections() {
    ModeRecord show = {};
    show.chr = SlideChar;
    show.step = ScriptStep;
    RegisterMode(ModeSlideShow, show);
    static const CommandRow rows[] = {
        {CmdUseTrashCan, UseTrashCan, false},
        {CmdOpenLibrary, OpenLibrary, true},
    };
    AddCommands(rows);
}
