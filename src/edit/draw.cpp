// draw.cpp — draw mode: the pick rule and new points, shared with the
// turtle interpreters and the template tool.
#include "edit/edit.h"

#include "base/base.h"
#include "render/render.h"
#include "store/store.h"

using namespace win;

float PickLimit = 36.0f;

Atom* NearestAtom(Struc* s, float px, float py) {
    float ox = float(s->x0) - px, oy = float(s->y0) - py;
    float best = 9999.0f;
    Atom* found = nullptr;
    for (Atom* a = s->alist; a; a = a->alink) {
        float dx = a->X + ox;
        if (dx * dx > PickLimit) continue;
        float dy = a->Y + oy;
        float d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            found = a;
        }
    }
    return best < PickLimit ? found : nullptr;
}

Atom* FindOrAddAtom(Struc* s, float px, float py, WPARAM keys) {
    if (!(keys & MK_CONTROL))
        if (Atom* a = NearestAtom(s, px, py)) return a;
    Atom* a = GetAtomList(1);
    if (a == AtomListFail) {
        MessageBeep(0);
        ShowMessage("Bail Out NOW!!!", "No Free Atoms");
        return nullptr;
    }
    a->alink = s->alist;
    s->alist = a;
    a->X = px - float(s->x0);
    a->Y = py - float(s->y0);
    // The new point shows before any bond reaches it.
    if (hWndMain) {
        HDC dc = GetDC(hWndMain);
        SetViewMapping(hWndMain, dc);
        SetPixel(dc, AtomScreenX(s, a), AtomScreenY(s, a), RGB(0, 0, 0));
        ReleaseDC(hWndMain, dc);
    }
    return a;
}

int BondExists(Struc* s, Atom* a1, Atom* a2) {
    for (Bond* b = s->blist; b; b = b->blink)
        if ((b->a0 == a1 && b->a1 == a2) || (b->a0 == a2 && b->a1 == a1)) return 1;
    return 0;
}
