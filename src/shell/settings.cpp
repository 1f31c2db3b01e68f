// settings.cpp — the preferences kept in the profile, section "Korv 9000":
// read at start-up and by "Load Params", written only by "Save Params". The
// same section maps printer faces to PostScript font names for the EPS
// writer; those keys are written once, after asking, from the string table.
#include "shell/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "render/render.h"
#include "store/store.h"

using namespace win;

static const char Section[] = "Korv 9000";

static void ReadString(const char* key, char* buffer, int size) {
    GetProfileString(Section, key, "", buffer, size);
}

// "Font#n" holds fontno, bold, italic and size; missing fields count as 0.
// A profile without the key keeps the fonts made at start-up: zeros there
// would mean 0-point text and captions that are no longer bold.
static void ReadFontKey(int kind) {
    char key[8], text[100];
    std::snprintf(key, sizeof key, "Font#%d", kind);
    ReadString(key, text, sizeof text);
    if (!text[0]) return;
    int field[4] = {0, 0, 0, 0};
    char* rest = nullptr;
    char* tok = strtok_r(text, ",", &rest);
    for (int i = 0; tok && i < 4; ++i) {
        field[i] = std::atoi(tok);
        tok = strtok_r(nullptr, ", ", &rest);
    }
    Font0[kind].fontno = BYTE(field[0]);
    Font0[kind].bold = BYTE(field[1]);
    Font0[kind].italic = BYTE(field[2]);
    DefaultFontSize[kind] = std::int16_t(field[3]);
}

// ---------------------------------------------------------------- drawing capacity
int CapacityAtoms = PoolRecords;
int CapacityBonds = PoolRecords;

static const char CapacityCaption[] = "Drawing capacity";

// A whole number from PoolRecords to MaxPoolRecords, else -1.
static int ParseCapacity(const char* text) {
    char* end;
    long n = std::strtol(text, &end, 10);
    while (*end == ' ') ++end;
    return end != text && !*end && ValidCapacity(int(n)) && n == long(int(n)) ? int(n) : -1;
}

// A missing key keeps the value; one outside the bound is said and gives the default.
static void ReadCapacityKey(const char* key, int* capacity) {
    char text[40];
    ReadString(key, text, sizeof text);
    if (!text[0]) return;
    int n = ParseCapacity(text);
    if (n > 0) {
        *capacity = n;
        return;
    }
    char message[160];
    std::snprintf(message, sizeof message, "%s=%s is not a capacity from %d to %d.\nThe drawing holds %d.", key,
                  text, PoolRecords, MaxPoolRecords, PoolRecords);
    ShowMessage(message, CapacityCaption);
    *capacity = PoolRecords;
}

void FirstStartCapacity() {
    char atoms[40], bonds[40];
    ReadString("AtomCapacity", atoms, sizeof atoms);
    ReadString("BondCapacity", bonds, sizeof bonds);
    if (atoms[0] || bonds[0]) return;
    char text[40];
    std::snprintf(text, sizeof text, "%d", MaxPoolRecords);
    WriteProfileString(Section, "AtomCapacity", text);
    WriteProfileString(Section, "BondCapacity", text);
}

void ApplyCapacity() { SetPoolCapacity(CapacityAtoms, CapacityBonds); }

// The pools take a new capacity at once and the drawing stays; one below
// what the drawing uses is refused with a message (false).
static bool ResizeOrSay(int atoms, int bonds) {
    if (ResizePools(atoms, bonds)) return true;
    int atomsUsed, bondsUsed;
    PoolsInUse(&atomsUsed, &bondsUsed);
    char message[200];
    std::snprintf(message, sizeof message,
                  "The drawing uses %d atoms and %d bonds of the pools.\nErase structures or Start "
                  "Fresh before lowering the capacity below that.",
                  atomsUsed, bondsUsed);
    ShowMessage(message, CapacityCaption);
    return false;
}

void TakeLoadedCapacity() {
    if (CapacityAtoms == MaxAtoms && CapacityBonds == MaxBonds) return;
    if (ResizeOrSay(CapacityAtoms, CapacityBonds)) return;
    CapacityAtoms = MaxAtoms;
    CapacityBonds = MaxBonds;
}

BOOL CAPACITYPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    enum { AtomsEdit = 10, BondsEdit = 11 };
    char text[40];
    switch (msg) {
    case WM_INITDIALOG:
        std::snprintf(text, sizeof text, "%d", CapacityAtoms);
        SetDlgItemText(dlg, AtomsEdit, text);
        std::snprintf(text, sizeof text, "%d", CapacityBonds);
        SetDlgItemText(dlg, BondsEdit, text);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            GetDlgItemText(dlg, AtomsEdit, text, sizeof text);
            int atoms = ParseCapacity(text);
            GetDlgItemText(dlg, BondsEdit, text, sizeof text);
            int bonds = ParseCapacity(text);
            if (atoms < 0 || bonds < 0) {
                std::snprintf(text, sizeof text, "%d to %d", PoolRecords, MaxPoolRecords);
                ShowMessage((std::string("Give the atoms and the bonds as whole numbers from ") + text + ".").c_str(),
                            CapacityCaption);
                return TRUE;
            }
            if (!ResizeOrSay(atoms, bonds)) return TRUE;
            CapacityAtoms = atoms;
            CapacityBonds = bonds;
            std::snprintf(text, sizeof text, "%d", atoms);
            WriteProfileString(Section, "AtomCapacity", text);
            std::snprintf(text, sizeof text, "%d", bonds);
            WriteProfileString(Section, "BondCapacity", text);
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------- parameters
void LoadParams() {
    ReadNFT = BYTE(GetProfileInt(Section, "ReadFormat", ReadNFT));
    WriteNFT = BYTE(GetProfileInt(Section, "WriteFormat", WriteNFT));
    PowerUser = BYTE(GetProfileInt(Section, "PowerUser", PowerUser));
    CheckMenuItem(hMenu, CmdPowerUser, PowerUser ? MF_CHECKED : MF_UNCHECKED);
    ReadString("DefPath", DefPath, 80);
    ReadString("LibPath", LibPath, LibPathSize);
    ReadString("LibDirPath", LibDirPath, LibPathSize);
    ReadString("shoScript", shoScript, LibPathSize);

    char text[40];
    int n;
    GetProfileString(Section, "StdBlen", "16", text, sizeof text);
    if (std::sscanf(text, "%d", &n) == 1) {
        // A length the bond-length dialog does not offer would step the
        // pen off the page (or not at all): the default instead, said once.
        if (n >= ShortestBondLength && n <= LongestBondLength) {
            StdBlen = std::int16_t(n);
        } else {
            char message[120];
            std::snprintf(message, sizeof message,
                          "StdBlen=%.20s is not a bond length from %d to %d.\nThe standard bond length is %d.", text,
                          ShortestBondLength, LongestBondLength, DefaultBondLength);
            ShowMessage(message, "Bond length");
            StdBlen = DefaultBondLength;
        }
    }
    float f;
    GetProfileString(Section, "UserTheta", "1.047198", text, sizeof text);
    if (std::sscanf(text, "%f", &f) == 1) UserTheta = f;

    for (int kind = 0; kind < NumTextKinds; ++kind) ReadFontKey(kind);
    ReadCapacityKey("AtomCapacity", &CapacityAtoms);
    ReadCapacityKey("BondCapacity", &CapacityBonds);
}

void SaveParams() {
    bool ok = true;
    auto put = [&ok](const char* key, const char* value) { ok = WriteProfileString(Section, key, value) && ok; };
    put("WriteFormat", WriteNFT ? "1" : "0");
    put("ReadFormat", ReadNFT ? "1" : "0");
    put("PowerUser", PowerUser ? "1" : "0");
    put("DefPath", DefPath);
    put("LibPath", LibPath);
    put("LibDirPath", LibDirPath);
    put("shoScript", shoScript);
    char text[64];
    std::snprintf(text, sizeof text, "%d", StdBlen);
    put("StdBlen", text);
    std::snprintf(text, sizeof text, "%f", double(UserTheta));
    put("UserTheta", text);
    for (int kind = 0; kind < NumTextKinds; ++kind) {
        char key[8];
        std::snprintf(key, sizeof key, "Font#%d", kind);
        std::snprintf(text, sizeof text, "%d,%d,%d,%d", Font0[kind].fontno, Font0[kind].bold,
                      Font0[kind].italic, DefaultFontSize[kind]);
        put(key, text);
    }
    // A full disk or a profile that cannot be written is said as every
    // other failed write is.
    if (!ok) ShowMessage(("Can't write the settings to\n" + ProfilePath() + ".").c_str(), "Save Params");
}

