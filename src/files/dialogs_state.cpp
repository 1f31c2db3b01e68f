// dialogs_state.cpp — the current file name and the file defaults. Kept apart
// from the dialogs so that the readers, which read `FileName`, do not pull
// the dialogs into programs without windows.
#include "files/dialogs.h"

char DefPath[DefPathSize];
win::BYTE ReadNFT = 1;
win::BYTE WriteNFT = 1;
char FileName[FileNameSize];
char OpenName[FileNameSize];

void ResetFilesState() {
    DefPath[0] = 0;
    ReadNFT = WriteNFT = 1;
    FileName[0] = OpenName[0] = 0;
}
