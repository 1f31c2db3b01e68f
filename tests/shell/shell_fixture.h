// shell_fixture.h — booting the editor on the headless front end for the
// shell's tests, and small drawings to work on.
#pragma once

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "harness/harness.h"
#include "postscript/postscript.h"
#include "harness/util.h"
#include "render/render.h"
#include "shell/shell.h"
#include "store/store.h"

#include <fstream>
#include <sstream>
#include <string>

namespace shelltest {

inline bool Boot() {
    InstallModules();
    return InitKorv(win::GetInstance(), nullptr, win::SW_SHOWMAXIMIZED) == 1;
}
inline void Close() { CloseKorv(); }

// A profile with a PDF printer and the PostScript-font question settled.
inline std::string Profile(const std::string& korvKeys = "") {
    return "[windows]\ndevice=Korv PDF,PDF,page.pdf\n\n[Korv 9000]\nPS-Fonts=no\n" + korvKeys;
}

// Options that boot the editor at once.
inline harness::Options Booting(const std::string& korvKeys = "") {
    harness::Options o;
    o.boot = Boot;
    o.close = Close;
    o.profile = Profile(korvKeys);
    return o;
}

// Options that leave the boot to the test (to expect its boxes first).
inline harness::Options NotBooting(const std::string& profile) {
    harness::Options o;
    o.close = Close;
    o.profile = profile;
    return o;
}

// One bond from (x, y) to (x + w, y + h), in drawing units.
inline Struc* MakeBondStruc(int x, int y, float w, float h) {
    Struc* s = GetStruc(2, 1);
    Atom* a = s->alist;
    Atom* b = a->alink;
    a->X = 0;
    a->Y = 0;
    b->X = w;
    b->Y = h;
    Bond* bond = s->blist;
    bond->a0 = a;
    bond->a1 = b;
    SetStyle(bond, StyleHide, 0);
    SetStyle(bond, StyleThick, Thick1);
    SetStyle(bond, StyleType, BondSingle);
    Normalize(s, x, y);
    CalcExtent();
    return s;
}

using harness::ReadFile;

inline std::string Profiled(const char* key) {
    char text[256];
    win::GetProfileString("Korv 9000", key, "", text, sizeof text);
    return text;
}

inline bool Checked(int id) { return win::GetMenuState(hMenu, id, win::MF_BYCOMMAND) & win::MF_CHECKED; }
inline bool Grayed(int id) { return win::GetMenuState(hMenu, id, win::MF_BYCOMMAND) & win::MF_GRAYED; }

}  // namespace shelltest
