// psfonts.cpp — the PostScript names of the printer faces, kept in the
// profile: the offer made at start-up, and again by an export that finds
// them missing.
#include "postscript/postscript.h"

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/ids.h"

using namespace win;

static const char Section[] = "Korv 9000";

// One string of the table: "face,regular,bold,italic,bold italic".
static void WriteFontFamily(const char* family) {
    char text[256];
    std::snprintf(text, sizeof text, "%s", family);
    static const char* const suffix[4] = {"00", "10", "01", "11"};
    char* rest = nullptr;
    char* face = strtok_r(text, ",", &rest);
    if (!face) return;
    for (int i = 0; i < 4; ++i) {
        char* name = strtok_r(nullptr, ",", &rest);
        if (!name) return;
        char key[64];
        std::snprintf(key, sizeof key, "%s%s", face, suffix[i]);
        WriteProfileString(Section, key, name);
    }
}

void OfferPSFonts(int always) {
    if (!always) {
        char answer[8];
        GetProfileString(Section, "PS-Fonts", "", answer, sizeof answer);
        if (std::strcmp(answer, "no") == 0 || std::strcmp(answer, "yes") == 0) return;
        if (MessageBox(hWndMain, "Add PostScript Fonts to WIN.INI?", "Hey, man!",
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
            WriteProfileString(Section, "PS-Fonts", "no");
            return;
        }
    }
    WriteProfileString(Section, "PS-Fonts", "yes");
    for (int id = FirstPsFamily; id <= LastPsFamily; ++id) {
        char family[256];
        if (LoadString(hInst, id, family, sizeof family) > 0) WriteFontFamily(family);
    }
}
