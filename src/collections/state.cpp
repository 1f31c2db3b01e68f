// state.cpp — the collections' program-wide state and its start values.
#include "collections/collections.h"

char LibPath[LibPathSize];
char LibDirPath[LibPathSize];
char shoScript[LibPathSize];
win::BYTE TrashOn = 1;
win::BYTE TrashShown = 0;
win::HWND hWndTrash;

void ResetCollectionsState() {
    LibPath[0] = LibDirPath[0] = shoScript[0] = 0;
    TrashOn = 1;
    TrashShown = 0;
    hWndTrash = nullptr;
}
