// hygiene.cpp — bringing one structure back into its normal form (no
// self-bonds, no naked atoms, coordinates starting at 0, a fresh box, no
// foreign ep0/ep1), atom positions in a list, and the drawing's extent.
//
// `nlink` is borrowed here as a counter and as a marker; it is 0 again when
// each operation ends.
#include "store/store.h"

#include "base/base.h"
#include "base/ids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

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

// Folds v into [lo, hi]. Coordinates that are not numbers (a damaged file)
// are left out, so that they cannot move the structure on every pass.
static void Fold(float v, float* lo, float* hi) {
    if (!std::isfinite(v)) return;
    if (v < *lo) *lo = v;
    if (v > *hi) *hi = v;
}

// origin + round(d) as the int16 field keeps it (wider sum, no overflow).
static std::int16_t Moved(std::int16_t origin, double d) {
    return std::int16_t(std::int64_t(origin) + nint(d));
}

// The extremes start empty rather than at +-99999, so that a drawing lying
// beyond 99999 still gets its smallest X and Y to 0 instead of moving by
// 99999 on every pass. An axis with nothing to measure (no atoms) keeps its
// origin and gets the smallest box.
void Normalize(Struc* s, int x, int y) {
    if (!s || s->busy == 0) return;
    constexpr float Inf = std::numeric_limits<float>::infinity();
    float minX = Inf, minY = Inf, maxX = -Inf, maxY = -Inf;
    for (Atom* a = s->alist; a; a = a->alink) {
        a->nlink = EpMarker;
        Fold(a->X, &minX, &maxX);
        Fold(a->Y, &minY, &maxY);
    }
    if (minX > maxX) minX = maxX = 0.0f;
    if (minY > maxY) minY = maxY = 0.0f;
    for (Atom* a = s->alist; a; a = a->alink) {
        a->X -= minX;
        a->Y -= minY;
    }
    if (x >= 0) {
        s->x0 = std::int16_t(x);
        s->y0 = std::int16_t(y);
    } else {
        s->x0 = Moved(s->x0, minX);
        s->y0 = Moved(s->y0, minY);
    }
    s->x1 = Moved(s->x0, double(maxX) - double(minX));
    s->y1 = Moved(s->y0, double(maxY) - double(minY));
    // The smallest box stops at the page's edge rather than wrapping round.
    if (s->x1 - s->x0 < 40) s->x1 = std::int16_t(std::min(s->x0 + 40, 32767));
    if (s->y1 - s->y0 < 20) s->y1 = std::int16_t(std::min(s->y0 + 20, 32767));
    for (Bond* b = s->blist; b; b = b->blink) {
        bool own0 = !b->ep0 || b->ep0->nlink == EpMarker;
        bool own1 = !b->ep1 || b->ep1->nlink == EpMarker;
        if (own0 && own1) continue;
        ShowMessage("Bad ep0/ep1. Report() called.", "Normalize()");
        if (hWndMain) win::SendMessage(hWndMain, win::WM_COMMAND, CmdReport, 0);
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

bool OnPage(const Struc* s, double dx, double dy) {
    constexpr double Page = 32767;
    auto within = [](double v) { return std::isfinite(v) && std::fabs(v) <= Page; };
    if (!within(s->x0 + dx) || !within(s->y0 + dy) || !within(s->x1 + dx) || !within(s->y1 + dy)) return false;
    for (const Atom* a = s->alist; a; a = a->alink)
        if (!within(s->x0 + dx + a->X) || !within(s->y0 + dy + a->Y)) return false;
    return true;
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
