// modes.cpp — the mode records and the command table. Both are small fixed
// tables filled once at start-up; lookups are linear, which is plenty for
// fewer than two hundred commands chosen by hand.
#include "base/modes.h"

#include "base/base.h"
#include "base/ids.h"

using namespace win;

namespace {

struct ModeSlot {
    int mode;
    ModeRecord record;
};
constexpr int MaxModes = 8;
ModeSlot Modes[MaxModes];
int ModeCount;

constexpr int MaxCommands = 320;   // the menu has about 150 ids
CommandRow Commands[MaxCommands];
int CommandCount;

}  // namespace

void RegisterMode(int mode, const ModeRecord& record) {
    for (int i = 0; i < ModeCount; ++i)
        if (Modes[i].mode == mode) {
            Modes[i].record = record;
            return;
        }
    if (ModeCount == MaxModes) {
        ShowMessage("More modes than MaxModes", "RegisterMode");
        return;
    }
    Modes[ModeCount++] = {mode, record};
}

const ModeRecord* ModeFor(int mode) {
    if (mode == ModeDrag || mode == ModeZoom || mode == ModeBox) mode = ModeArrange;
    for (int i = 0; i < ModeCount; ++i)
        if (Modes[i].mode == mode) return &Modes[i].record;
    return nullptr;
}

void AskOpMode(int mode) {
    if (hWndMain) SendMessage(hWndMain, WM_SETOPMODE, WPARAM(mode), 0);
}

void AddCommands(const CommandRow* rows, int count) {
    for (int r = 0; r < count; ++r) {
        int i = 0;
        while (i < CommandCount && Commands[i].id != rows[r].id) ++i;
        if (i == CommandCount) {
            if (CommandCount == MaxCommands) {
                ShowMessage("More commands than MaxCommands", "AddCommands");
                return;
            }
            ++CommandCount;
        }
        Commands[i] = rows[r];
    }
}

void AddCommandFamily(const int* ids, int count, CommandFn handler, bool focusBack) {
    for (int i = 0; i < count; ++i) {
        CommandRow row{ids[i], handler, focusBack};
        AddCommands(&row, 1);
    }
}

const CommandRow* FindCommand(int id) {
    for (int i = 0; i < CommandCount; ++i)
        if (Commands[i].id == id) return &Commands[i];
    return nullptr;
}

int RunCommand(HWND hwnd, int id, int notification, LPARAM lParam) {
    const CommandRow* found = FindCommand(id);
    if (!found) return 0;
    // A copy: the handler may add rows.
    CommandRow row = *found;
    if (row.handler) row.handler(hwnd, id, notification, lParam);
    if (row.focusBack) SetFocus(hWndMain);
    return 1;
}

void ResetModes() {
    ModeCount = 0;
    CommandCount = 0;
}
