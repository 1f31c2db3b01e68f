// state.cpp — the collections' program-wide state and its start values,
// given once in ResetCollectionsState, which also runs when the program is
// loaded.
#include "collections/collections.h"

char LibPath[LibPathSize];
char LibDirPath[LibPathSize];
char shoScript[LibPathSize];
win::BYTE TrashOn;
win::BYTE TrashShown;
win::HWND hWndTrash;

void ResetCollectionsState() {
    LibPath[0] = LibDirPath[0] = shoScript[0] = 0;
    TrashOn = 1;
    TrashShown = 0;
    hWndTrash = nullptr;
}

[[maybe_unused]] static const bool Loaded = (ResetCollectionsState(), true);
