// edit_fixture.h — the booted editor for the editors' tests, a base bond
// to build on, and the store's soundness check.
#pragma once

#include "base/base.h"
#include "base/state.h"
#include "edit/edit.h"
#include "render/render.h"
#include "shell/shell_fixture.h"
#include "store/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace edittest {

using shelltest::Booting;

// Two atoms of a new structure at (x, y): a1 at its origin, a2 at (w, h)
// from it, with no bond between them.
struct Base {
    Struc* s;
    Atom* a1;
    Atom* a2;
};
inline Base TwoAtoms(int x, int y, float w, float h) {
    Struc* s = GetStruc(2, 0);
    s->x0 = std::int16_t(x);
    s->y0 = std::int16_t(y);
    s->x1 = std::int16_t(x + 20);
    s->y1 = std::int16_t(y + 20);
    Atom* a1 = s->alist;
    Atom* a2 = a1->alink;
    a2->X = w;
    a2->Y = h;
    return {s, a1, a2};
}

// The main window's context in the view mapping, as the mouse routing
// hands it to a mode.
class WindowDC {
public:
    WindowDC() : dc_(win::GetDC(hWndMain)) { SetViewMapping(hWndMain, dc_); }
    ~WindowDC() { win::ReleaseDC(hWndMain, dc_); }
    operator win::HDC() const { return dc_; }

private:
    win::HDC dc_;
};

inline std::vector<Bond*> Bonds(const Struc* s) {
    std::vector<Bond*> out;
    for (Bond* b = s->blist; b; b = b->blink) out.push_back(b);
    return out;
}

// Takes every free atom but `atomsLeft` (it keeps two at least) and every
// free bond but `bondsLeft` into one structure of their own (its bonds join
// its first two atoms), so that a run meets the end of the pools.
inline Struc* UseUpStore(int atomsLeft, int bondsLeft) {
    int atoms = std::max(2, FreeAtomCount() - atomsLeft), bonds = FreeBondCount() - bondsLeft;
    Struc* s = GetStruc(atoms, bonds);
    s->x0 = s->y0 = 600;
    for (Bond* b = s->blist; b; b = b->blink) {
        b->a0 = s->alist;
        b->a1 = s->alist->alink;
        SetStyle(b, StyleType, BondSingle);
    }
    return s;
}

}  // namespace edittest
