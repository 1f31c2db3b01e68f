// hygiene.cpp — bringing one structure back into its normal form (no
// self-bonds, no naked atoms, coordinates starting at 0, a fresh box, no
// foreign ep0/ep1), atom positions in a list, and the drawing's extent.
//
// `nlink` is borrowed here as a counter and as a marker; it is 0 again when
// each operation ends.
#include "store/store.h"

#include "base/base.h"

#include <cmath>
#include <cstdio>

Extent DrawExtent = {9999, 9999, -9999, -9999};

constexpr std::int16_t EpMarker = -777;   // "this atom belongs to the structure"

static bool SelfBond(const Bond* b) {
    return b->a0 == b->a1 ||
           (std::fabs(b->a0->X - b->a1->X) < 0.01f && std::fabs(b->a0->Y - b->a1->Y) < 0.01f);
}

void CleanupSt(Struc* s) {
    int count = 0;
    Bond* prev = nullptr;
    for (Bond* b = s->blist; b;) {
        Bond* next = b->blink;
        if (SelfBond(b)) {
            if (prev)
                prev->blink = next;
            else
                s->blist = next;
            ++count;
        } else {
            prev = b;
        }
        b = next;
    }
    if (count) {
        char text[48];
        std::snprintf(text, sizeof text, "%d self-bond(s) deleted", count);
        ShowMessage(text, "CleanupSt()");
    }
}

std::int16_t TrimAtoms(Struc* s, int keepLabelled) {
    for (Atom* a = s->alist; a; a = a->alink) a->nlink = 0;
    for (Bond* b = s->blist; b; b = b->blink) {
        ++b->a0->nlink;
        ++b->a1->nlink;
        if (b->ep0) ++b->ep0->nlink;
        if (b->ep1) ++b->ep1->nlink;
    }
    std::int16_t removed = 0;
    Atom* prev = nullptr;
    for (Atom* a = s->alist; a;) {
        Atom* next = a->alink;
        if (a->nlink == 0 && (!keepLabelled || !a->payload)) {
            FreePayload(a);
            if (prev)
                prev->alink = next;
            else
                s->alist = next;
            ++removed;
        } else {
            prev = a;
        }
        a = next;
    }
    // Counts were taken on atoms of this list only; clear them all again.
    for (Atom* a = s->alist; a; a = a->alink) a->nlink = 0;
    for (Bond* b = s->blist; b; b = b->blink) {
        b->a0->nlink = b->a1->nlink = 0;
        if (b->ep0) b->ep0->nlink = 0;
        if (b->ep1) b->ep1->nlink = 0;
    }
    if (!s->alist && !s->blist) s->busy = 0;
    return removed;
}

// A structure without atoms keeps its origin and gets the smallest box
// (its extremes would otherwise be the 99999 start values).
void Normalize(Struc* s, int x, int y) {
    if (!s || s->busy == 0) return;
    float minX = 99999.0f, minY = 99999.0f, maxX = -99999.0f, maxY = -99999.0f;
    for (Atom* a = s->alist; a; a = a->alink) {
        a->nlink = EpMarker;
        if (a->X < minX) minX = a->X;
        if (a->Y < minY) minY = a->Y;
        if (a->X > maxX) maxX = a->X;
        if (a->Y > maxY) maxY = a->Y;
    }
    if (!s->alist) minX = minY = maxX = maxY = 0.0f;
    for (Atom* a = s->alist; a; a = a->alink) {
        a->X -= minX;
        a->Y -= minY;
    }
    if (x >= 0) {
        s->x0 = std::int16_t(x);
        s->y0 = std::int16_t(y);
    } else {
        s->x0 = std::int16_t(s->x0 + nint(minX));
        s->y0 = std::int16_t(s->y0 + nint(minY));
    }
    s->x1 = std::int16_t(s->x0 + nint(double(maxX) - double(minX)));
    s->y1 = std::int16_t(s->y0 + nint(double(maxY) - double(minY)));
    if (s->x1 - s->x0 < 40) s->x1 = std::int16_t(s->x0 + 40);
    if (s->y1 - s->y0 < 20) s->y1 = std::int16_t(s->y0 + 20);
    for (Bond* b = s->blist; b; b = b->blink) {
        bool own0 = !b->ep0 || b->ep0->nlink == EpMarker;
        bool own1 = !b->ep1 || b->ep1->nlink == EpMarker;
        if (own0 && own1) continue;
        ShowMessage("Bad ep0/ep1. Report() called.", "Normalize()");
        if (ReportHook) ReportHook();
        b->ep0 = b->ep1 = nullptr;
    }
    for (Atom* a = s->alist; a; a = a->alink) a->nlink = 0;
}

void CalcExtent() {
    DrawExtent = {9999, 9999, -9999, -9999};
    for (int i = 0; i < MaxStrucs; ++i) {
        const Struc& s = StrucTab[i];
        if (s.busy == 0) continue;
        if (s.x0 < DrawExtent.xmin) DrawExtent.xmin = s.x0;
        if (s.y0 < DrawExtent.ymin) DrawExtent.ymin = s.y0;
        if (s.x1 > DrawExtent.xmax) DrawExtent.xmax = s.x1;
        if (s.y1 > DrawExtent.ymax) DrawExtent.ymax = s.y1;
    }
}

// Ending exactly on the final null link is no miss.
Atom* ndx2LPA(int ndx, Atom* first) {
    Atom* a = first;
    for (int i = 0; i < ndx && ndx >= 0; ++i) {
        if (!a) break;
        a = a->alink;
        if (i + 1 == ndx) return a;
    }
    if (ndx == 0) return a;
    ShowMessage("Fell off end", "ndx2LPA()");
    return nullptr;
}

int LPA2ndx(Atom* first, const Atom* a) {
    int i = 0;
    for (Atom* p = first; p; p = p->alink, ++i)
        if (p == a) return i;
    ShowMessage("Fell off end", "LPA2ndx");
    return -1;
}
