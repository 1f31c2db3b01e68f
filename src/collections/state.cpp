// state.cpp — the collections' program-wide state and its start values,
// given once in ResetCollectionsState, which also runs when the program is
// loaded.
#include "collections/collections.h"

#include "base/state.h"

#include <cstring>

char LibPath[LibPathSize];
char LibDirPath[LibPathSize];
char shoScript[LibPathSize];
win::BYTE TrashOn;
win::BYTE TrashShown;
win::HWND hWndTrash;

std::int16_t LibSel = -1;
char LibName[LibNameSize];
win::BYTE ReadToPoint = 0;

std::int16_t ShowLine = -1;
std::int16_t ShowSlide = 0;
std::int16_t ShowCount = 0;
int ShowDelay = 0;
win::BYTE ShowAuto = 0;

char TrashFile[16] = "GARBAGE.KRV";
std::int16_t TrashCount = 0;
win::BYTE TrashFull = 0;

void ResetCollectionsState() {
    LibPath[0] = LibDirPath[0] = shoScript[0] = 0;
    TrashOn = 1;
    TrashShown = 0;
    hWndTrash = nullptr;
    LibSel = -1;
    std::memset(LibName, 0, sizeof LibName);
    ReadToPoint = 0;
    FetchStruc = nullptr;
    ShowLine = -1;
    ShowSlide = ShowCount = 0;
    ShowDelay = 0;
    ShowAuto = 0;
    std::strcpy(TrashFile, "GARBAGE.KRV");
    TrashCount = 0;
    TrashFull = 0;
}

[[maybe_unused]] static const bool Loaded = (ResetCollectionsState(), true);
