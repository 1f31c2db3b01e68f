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
#include "base/state.h"
#include "files/dialogs.h"
#include "postscript/postscript.h"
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

void ReportOutput(OutputKind kind, int (*run)()) {
    unsigned files = FilesWrittenCount(), boxes = MessageBoxCount();
    int done = run();
    bool complained = MessageBoxCount() != boxes;
    char text[FileNameSize + 2 * ProfileStringSize + 32] = "";
    if (FilesWrittenCount() != files) {
        std::snprintf(text, sizeof text, "Wrote %s", LastFileWritten());
    } else if (kind == OutputPrinter && done) {
        char where[FileNameSize];
        if (std::strcmp(PflDrv, "PDF") == 0)
            FullPath(PflPort, where, int(sizeof where));
        else
            std::snprintf(where, sizeof where, "%s", PflDev);
        std::snprintf(text, sizeof text, "Printed to %s", where);
    } else if (kind == OutputPlotter && done && PlotToPort) {
        char port[8], device[FileNameSize];
        std::snprintf(port, sizeof port, "COM%d", PlotPortNum);
        GetCommDevice(port, device, int(sizeof device));
        std::snprintf(text, sizeof text, "Plotter: %s (%s)", port, device);
    } else if (kind == OutputClipboard && done && !complained) {
        std::snprintf(text, sizeof text, "Copied to the clipboard%s", ClipboardNote());
    } else if (complained) {
        std::snprintf(text, sizeof text, "%s: %s", kind == OutputPrinter ? "Not printed" : "Not written",
                      LastMessageBoxText());
        for (char* p = text; *p; ++p)
            if (*p == '\n' || *p == '\r') *p = ' ';
    } else {
        std::snprintf(text, sizeof text, "Nothing written");
    }
    SetStatusText(hWndMain, StatusOutput, text);
}

void ReportPoolFull(int bonds) {
    char text[96];
    std::snprintf(text, sizeof text, "The drawing holds %d %s (Prefs > Drawing capacity…)",
                  bonds ? MaxBonds : MaxAtoms, bonds ? "bonds" : "atoms");
    SetStatusText(hWndMain, StatusOutput, text);
}
