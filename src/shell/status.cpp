// status.cpp — the status line below the drawing: the current mode, the
// drawing's file (kept by the file code), and what the last output did. It
// lives outside the client area, so no measure of the window changes with
// it; whether it shows is the user's choice, kept in the profile.
#include "shell/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "files/dialogs.h"
#include "files/files.h"
#include "outputs/outputs.h"
#include "store/store.h"
#include "vector/plot.h"

using namespace win;

enum StatusPart { StatusMode = 0, StatusFile = 1, StatusOutput = 2 };

static const char* ModeName(int mode) {
    switch (mode) {
    case ModeDraw: return "Draw and Letter";
    case ModeEditBonds: return "Edit Bonds";
    case ModeTemplates: return "Draw Templates";
    case ModeText: return "Text entry";
    case ModeSlideShow: return "Slide show";
    case ModeNone: return "";
    default: return "Arrange Objects";   // Arrange and its drag, zoom and box modes
    }
}

void ShowStatusMode() { SetStatusText(hWndMain, StatusMode, ModeName(OpMode)); }

void LoadStatusLine() {
    BYTE shown = BYTE(GetProfileInt("Korv 9000", "ShowStatus", 1) != 0);
    CheckMenuItem(hMenu, CmdShowStatus, shown ? MF_CHECKED : MF_UNCHECKED);
    SetStatusText(hWndMain, StatusFile, "No file");
    ShowStatusLine(hWndMain, shown);
}

void ToggleStatusLine() {
    BOOL shown = !IsStatusLineShown(hWndMain);
    ShowStatusLine(hWndMain, shown);
    CheckMenuItem(hMenu, CmdShowStatus, shown ? MF_CHECKED : MF_UNCHECKED);
    WriteProfileString("Korv 9000", "ShowStatus", shown ? "1" : "0");
}

// The full path of a name relative to the working directory.
static void FullPath(const char* name, char* out, int size) {
    char* full = realpath(name, nullptr);
    std::snprintf(out, size_t(size), "%s", full ? full : name);
    std::free(full);
}

void ReportOutput(const OutputStatus& status) {
    char text[FileNameSize + 2 * ProfileStringSize + 32] = "";
    const char* where = status.where.c_str();
    if (status.result == OutputStatus::Written) {
        char full[FileNameSize];
        switch (status.target) {
        case OutputStatus::File:
            FullPath(HostPath(where).c_str(), full, int(sizeof full));
            std::snprintf(text, sizeof text, "Wrote %s", full);
            break;
        case OutputStatus::Printer:
            if (std::strcmp(PflDrv, "PDF") == 0) FullPath(where, full, int(sizeof full));
            else std::snprintf(full, sizeof full, "%s", where);
            std::snprintf(text, sizeof text, "Printed to %s", full);
            break;
        case OutputStatus::Port:
            GetCommDevice(where, full, int(sizeof full));
            std::snprintf(text, sizeof text, "Plotter: %s (%s)", where, full);
            break;
        case OutputStatus::Clipboard:
            std::snprintf(text, sizeof text, "Copied to the clipboard%s", status.note.c_str());
            break;
        }
    } else if (status.result == OutputStatus::Failed) {
        std::snprintf(text, sizeof text, "%s: %s", status.target == OutputStatus::Printer ? "Not printed" : "Not written",
                      status.why.c_str());
        for (char* p = text; *p; ++p)
            if (*p == '\n' || *p == '\r') *p = ' ';
    } else if (status.where.empty()) {
        std::snprintf(text, sizeof text, "Nothing written");
    } else {
        // A question about the file answered No: it is as it was, or
        // still not there.
        char* full = realpath(HostPath(where).c_str(), nullptr);
        if (full)
            std::snprintf(text, sizeof text, "Nothing written (answered No): %s is as it was", full);
        else
            std::snprintf(text, sizeof text, "Nothing written (answered No)");
        std::free(full);
    }
    SetStatusText(hWndMain, StatusOutput, text);
}

// Runs the output of the command's row and reports it.
static void OutputCommand(HWND, int id, int, LPARAM) {
    if (const OutputRow* row = OutputOfCommand(id)) ReportOutput(row->run());
}

void AddOutputCommands() {
    int count;
    const OutputRow* rows = OutputRows(&count);
    for (int i = 0; i < count; ++i)
        if (rows[i].command) {
            CommandRow row{rows[i].command, OutputCommand, rows[i].focusBack};
            AddCommands(&row, 1);
        }
}

void ReportShown() {
    char text[FileNameSize + 2 * ProfileStringSize + 32];
    std::snprintf(text, sizeof text, "%s", LastMessageBoxText());
    for (char* p = text; *p; ++p)
        if (*p == '\n' || *p == '\r') *p = ' ';
    SetStatusText(hWndMain, StatusOutput, text);
}

void ReportPoolFull(int bonds) {
    char text[96];
    std::snprintf(text, sizeof text, "The drawing holds %d %s (Prefs > Drawing capacity…)",
                  bonds ? MaxBonds : MaxAtoms, bonds ? "bonds" : "atoms");
    SetStatusText(hWndMain, StatusOutput, text);
}
