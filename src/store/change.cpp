// change.cpp — the operations through which the drawing's records change:
// structures placed, atoms and bonds made, moved, restyled, reordered and
// unlinked, structures spliced and copied.
//
// A record an operation unlinks goes nowhere (not back on a free list): the
// editors may still hold it for a moment (the pen atom, the selection) and
// the garbage collection reclaims it.
//
// [SECTIONS] structures · atoms · bonds · splicing and copying
#include "store/store.h"

#include "base/base.h"

using namespace win;

namespace {

// The link field that ends the list at *head, as a place to write.
template <typename T, typename Next>
T** TailOf(T** head, Next next) {
    while (*head) head = &next(*head);
    return head;
}

Atom*& NextAtom(Atom* a) { return a->alink; }
Bond*& NextBond(Bond* b) { return b->blink; }

// Moves r to the end of the list at *head; false when it is last already
// (or not in the list).
template <typename T, typename Next>
bool ToEnd(T** head, T* r, Next next) {
    if (!r || !next(r)) return false;
    T** link = head;
    while (*link && *link != r) link = &next(*link);
    if (!*link) return false;
    *link = next(r);
    *TailOf(link, next) = r;
    next(r) = nullptr;
    return true;
}

template <typename T, typename Next>
bool ToHead(T** head, T* r, Next next) {
    if (!*head || *head == r) return false;
    T* prev = *head;
    while (next(prev) && next(prev) != r) prev = next(prev);
    if (next(prev) != r) return false;
    next(prev) = next(r);
    next(r) = *head;
    *head = r;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- structures

Struc* NewMol(int x, int y) {
    Struc* s = GetStruc(0, 0);
    if (!s) {
        ShowMessage("Cant NewMol()", "");
        return nullptr;
    }
    PlaceStruc(s, x, y, x + 20, y + 20);
    return s;
}

void PlaceStruc(Struc* s, int x0, int y0, int x1, int y1) {
    s->x0 = std::int16_t(x0);
    s->y0 = std::int16_t(y0);
    s->x1 = std::int16_t(x1);
    s->y1 = std::int16_t(y1);
}

void SetOrigin(Struc* s, int x0, int y0) {
    s->x0 = std::int16_t(x0);
    s->y0 = std::int16_t(y0);
}

void SetZoom(Struc* s, float z) { s->Z = z; }

// ---------------------------------------------------------------- atoms

// A fresh ordinary point at (x, y) put where link points, ahead of what
// was there.
static Atom* LinkNewAtom(Atom*& link, float x, float y) {
    Atom* a = GetAtomList(1);
    if (a == AtomListFail || !a) return nullptr;
    a->X = x;
    a->Y = y;
    a->alink = link;
    link = a;
    return a;
}

Atom* NewAtom(Struc* s, float x, float y) { return LinkNewAtom(s->alist, x, y); }
Atom* AppendAtom(Struc* s, float x, float y) { return LinkNewAtom(*TailOf(&s->alist, NextAtom), x, y); }
Atom* NewAtomAfter(Atom* prev, float x, float y) { return LinkNewAtom(prev->alink, x, y); }

Atom* CopyAtom(Struc* s, const Atom* from) {
    Atom* a = NewAtom(s, from->X, from->Y);
    if (!a) return nullptr;
    a->PtType = from->PtType;
    if (from->payload) {
        char p[PayloadBufSize] = {};
        GetPayload(from, p);
        SetPayload(a, p);
    }
    return a;
}

void MovePoint(Atom* a, float x, float y) {
    a->X = x;
    a->Y = y;
}

void SetKind(Atom* a, BYTE kind) { a->PtType = kind; }

void EraseAtom(Struc* s, Atom* a) {
    if (!a) {
        ShowMessage("EraseAtom 0?", "");
        return;
    }
    FreePayload(a);
    if (!s->alist) {
        ShowMessage("EraseAtom mol->alist=0", "");
        return;
    }
    if (s->alist == a) {
        s->alist = a->alink;
    } else {
        Atom* p = s->alist;
        while (p->alink && p->alink != a) p = p->alink;
        if (!p->alink) {
            ShowMessage("EraseAtom a->alink=0", "");
            return;
        }
        p->alink = a->alink;
    }
    UnlinkBonds(s, [a](const Bond* b) { return BondNames(b, a); });
}

bool BondNames(const Bond* b, const Atom* a) { return b->a0 == a || b->a1 == a || b->ep0 == a || b->ep1 == a; }

void FuseAtoms(Struc* s, Atom* keep, Atom* gone) {
    for (Bond* b = s->blist; b; b = b->blink) {
        if (b->a0 == gone) b->a0 = keep;
        if (b->a1 == gone) b->a1 = keep;
        if (b->ep0 == gone) b->ep0 = keep;
        if (b->ep1 == gone) b->ep1 = keep;
    }
    EraseAtom(s, gone);
}

bool AtomToEnd(Struc* s, Atom* a) { return ToEnd(&s->alist, a, NextAtom); }
bool AtomToHead(Struc* s, Atom* a) { return ToHead(&s->alist, a, NextAtom); }

// ---------------------------------------------------------------- bonds

// A fresh bond's style slots still hold what its last use left there.
static Bond* LinkNewBond(Bond*& link, Atom* a0, Atom* a1, int type) {
    Bond* b = GetBondList(1);
    if (b == BondListFail || !b) return nullptr;
    b->a0 = a0;
    b->a1 = a1;
    b->Thick = Thick1;
    b->hide = 0;
    b->type = BYTE(type);
    b->ep0 = b->ep1 = nullptr;
    b->blink = link;
    link = b;
    return b;
}

Bond* NewBond(Struc* s, Atom* a0, Atom* a1, int type) { return LinkNewBond(s->blist, a0, a1, type); }
Bond* AppendBond(Struc* s, Atom* a0, Atom* a1, int type) {
    return LinkNewBond(*TailOf(&s->blist, NextBond), a0, a1, type);
}

void SetEnds(Bond* b, Atom* a0, Atom* a1) {
    b->a0 = a0;
    b->a1 = a1;
}

void SetBase(Bond* b, Atom* ep0, Atom* ep1) {
    b->ep0 = ep0;
    b->ep1 = ep1;
}

bool UnlinkBond(Struc* s, Bond* b) {
    Bond** link = &s->blist;
    while (*link && *link != b) link = &(*link)->blink;
    if (!*link) return false;
    *link = b->blink;
    return true;
}

int UnlinkBonds(Struc* s, const std::function<bool(const Bond*)>& gone) {
    int n = 0;
    for (Bond** link = &s->blist; *link;) {
        if (gone(*link)) {
            *link = (*link)->blink;
            ++n;
        } else {
            link = &(*link)->blink;
        }
    }
    return n;
}

bool BondToEnd(Struc* s, Bond* b) { return ToEnd(&s->blist, b, NextBond); }
bool BondToHead(Struc* s, Bond* b) { return ToHead(&s->blist, b, NextBond); }

// ---------------------------------------------------------------- splicing and copying

void SpliceStruc(Struc* into, Struc* from) {
    if (into == from) return;
    float dx = float(from->x0 - into->x0), dy = float(from->y0 - into->y0);
    for (Atom* a = from->alist; a; a = a->alink) {
        a->X += dx;
        a->Y += dy;
    }
    *TailOf(&into->alist, NextAtom) = from->alist;
    *TailOf(&into->blist, NextBond) = from->blist;
    from->alist = nullptr;
    from->blist = nullptr;
    from->busy = 0;
}

// The copy is taken whole from the pools first, so that running out leaves
// nothing half made; its records are then filled in list order.
Struc* CopyPart(Struc* s, const std::function<bool(const Atom*)>& keep) {
    int na = 0, nb = 0;
    for (Atom* a = s->alist; a; a = a->alink) {
        a->nlink = 0;
        if (keep(a)) a->nlink = std::int16_t(++na);
    }
    auto kept = [](const Atom* a) { return a && a->nlink > 0; };
    for (Bond* b = s->blist; b; b = b->blink)
        if (kept(b->a0) && kept(b->a1)) ++nb;
    auto forgetNumbers = [s] {
        for (Atom* a = s->alist; a; a = a->alink) a->nlink = 0;
    };
    Struc* cp = na ? GetStruc(na, nb) : nullptr;
    HLOCAL table = nullptr;
    auto** map = cp ? static_cast<Atom**>(GetLocalVec(unsigned(na * sizeof(Atom*)), &table)) : nullptr;
    if (!map) {
        forgetNumbers();
        if (cp) {
            cp->busy = 0;
            cp->alist = nullptr;
            cp->blist = nullptr;
        }
        return nullptr;
    }
    Atom* from = s->alist;
    for (Atom* a = cp->alist; a; a = a->alink, from = from->alink) {
        while (!kept(from)) from = from->alink;
        a->X = from->X;
        a->Y = from->Y;
        a->PtType = from->PtType;
        if (from->payload) {
            char buf[PayloadBufSize] = {};
            GetPayload(from, buf);
            SetPayload(a, buf);
        }
        map[from->nlink - 1] = a;
    }
    Bond* src = s->blist;
    for (Bond* b = cp->blist; b; b = b->blink, src = src->blink) {
        while (!(kept(src->a0) && kept(src->a1))) src = src->blink;
        b->a0 = map[src->a0->nlink - 1];
        b->a1 = map[src->a1->nlink - 1];
        bool group = src->ep0 && kept(src->ep0) && kept(src->ep1);
        b->ep0 = group ? map[src->ep0->nlink - 1] : nullptr;
        b->ep1 = group ? map[src->ep1->nlink - 1] : nullptr;
        b->Thick = src->Thick;
        b->hide = src->hide;
        b->type = src->type;
    }
    forgetNumbers();
    FreeLocalVec(table);
    cp->x0 = s->x0;
    cp->y0 = s->y0;
    cp->Z = s->Z;
    return cp;
}
