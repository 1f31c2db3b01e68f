// dialogs_state.cpp — the current file name and the file defaults. Kept apart
// from the dialogs so that the readers, which read `FileName`, do not pull
// the dialogs into programs without windows.
#include "files/dialogs.h"

#include <cstdio>

#include "base/base.h"

char DefPath[DefPathSize];
win::BYTE ReadNFT = 1;
win::BYTE WriteNFT = 1;
char FileName[FileNameSize];
char OpenName[FileNameSize];

void ShowFileTitle(const char* name) {
    if (!hWndMain) return;
    char title[FileNameSize + 16];
    bool named = name && name[0];
    std::snprintf(title, sizeof title, named ? "Korv 9000 (%s)" : "Korv 9000", named ? name : "");
    SetWindowText(hWndMain, title);
    // The status line's file field (its second) names the same file.
    std::snprintf(title, sizeof title, named ? "File: %s" : "No file", named ? name : "");
    SetStatusText(hWndMain, 1, title);
}

void ResetFilesState() {
    DefPath[0] = 0;
    ReadNFT = WriteNFT = 1;
    FileName[0] = OpenName[0] = 0;
}
