// store.cpp — structure table, atom and bond pools, free lists, garbage
// collection, payload blocks and style slots.
//
// The pools are single movable blocks locked once at start-up and kept
// locked, so record addresses never change. A record is always in exactly
// one place: a structure's list, a free list, or nowhere (unlinked by an
// editor and waiting for the next collection).
//
// [SECTIONS] start and reset · taking records · giving back · payloads ·
//            styles · scratch tables
#include "store/store.h"

#include "base/base.h"
#include "base/ids.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace win;

// Records in use in each pool, which can be fewer than the blocks hold. Every loop over a pool
// ends here, so change these only through SetPoolCapacity, which also relinks the free lists.
int MaxAtoms = 2000;
int MaxBonds = 2000;
Struc* StrucTab = nullptr;
Atom* AtomPool = nullptr;
Bond* BondPool = nullptr;
Atom* AVAILAtoms = nullptr;
Bond* AVAILBonds = nullptr;

// Failure needs a value of its own because null is the valid answer to a request for 0 records.
// Compare with it before following a returned list.
Atom* const AtomListFail = reinterpret_cast<Atom*>(~std::uintptr_t(0));
Bond* const BondListFail = reinterpret_cast<Bond*>(~std::uintptr_t(0));


static HGLOBAL AtomBlock, BondBlock, TabBlock;

// The records from these on were never written since the pools were
// allocated: all their bytes are zero, they are on no list, and those within
// the capacity end the free list, in pool order, after the last record of
// its chain (whose link is null). They are laid out as ResetStore leaves
// them only when they are taken, so a large capacity costs neither time nor
// memory until the drawing uses it.
static int UntouchedAtomsFrom = 0, UntouchedBondsFrom = 0;

// The records from these on (up to the untouched ones) are as ResetStore
// leaves them and lie, in pool order, at the end of the free list's chain
// (records given back go to its front): the next ResetStore renews only
// those before. A converter resets the store for every file of a batch at
// the largest capacity, so that a small drawing costs what it used, not the
// pools. MaxPoolRecords: none is known to be fresh.
static int FreshAtomsFrom = MaxPoolRecords, FreshBondsFrom = MaxPoolRecords;

static void ForgetFresh() { FreshAtomsFrom = FreshBondsFrom = MaxPoolRecords; }

// After records were cut off the front of a free list: when the cut reached
// the fresh ones, they are fresh no longer.
template <typename T>
static void TakenUpTo(const T* pool, const T* head, int* freshFrom) {
    if (!head) *freshFrom = MaxPoolRecords;
    else if (int(head - pool) > *freshFrom) *freshFrom = int(head - pool);
}

// A record as ResetStore leaves it (its link is the caller's).
static void ResetAtom(Atom* a) {
    a->info = 0;
    a->nlink = 0;
    FreePayload(a);
    a->PtType = 0;
    a->X = a->Y = 0.0f;
}

static void ResetBond(Bond* b) {
    b->info = 0;
    b->a0 = b->a1 = b->ep0 = b->ep1 = nullptr;
    b->Thick = Thick1;
    b->hide = 0;
    b->type = BondSingle;
}

// The next untouched record within the capacity, laid out as ResetStore
// leaves it with a null link; null when there is none.
static Atom* TouchAtom() {
    if (UntouchedAtomsFrom >= MaxAtoms) return nullptr;
    Atom* a = &AtomPool[UntouchedAtomsFrom++];
    ResetAtom(a);
    a->alink = nullptr;
    return a;
}

static Bond* TouchBond() {
    if (UntouchedBondsFrom >= MaxBonds) return nullptr;
    Bond* b = &BondPool[UntouchedBondsFrom++];
    ResetBond(b);
    b->blink = nullptr;
    return b;
}

// The untouched records within the capacity laid out as ResetStore leaves
// them (their links are the caller's), for the collector, which walks the
// whole pools.
static void TouchAll() {
    for (; UntouchedAtomsFrom < MaxAtoms; ++UntouchedAtomsFrom) ResetAtom(&AtomPool[UntouchedAtomsFrom]);
    for (; UntouchedBondsFrom < MaxBonds; ++UntouchedBondsFrom) ResetBond(&BondPool[UntouchedBondsFrom]);
}

// Top bit of a record's info field, set only while CollectGarbage runs.
constexpr std::int16_t MarkBit = std::int16_t(0x8000);

// ---------------------------------------------------------------- start and reset

// Allocates and locks one zero-filled pool block of count records of T.
// The records are plain (all zero is a record with nothing in it), so the
// block is used as it comes: a page of a pool the capacity never reaches
// is never touched, and costs neither start-up time nor memory.
template <typename T>
static T* LockPool(HGLOBAL* block, int count, std::int16_t allocFail, std::int16_t lockFail,
                   std::int16_t* status) {
    *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DWORD(sizeof(T) * count));
    if (!*block) {
        *status = allocFail;
        return nullptr;
    }
    void* p = GlobalLock(*block);
    if (!p) {
        *status = lockFail;
        return nullptr;
    }
    static_assert(std::is_trivial_v<T>, "pool records are plain");
    return static_cast<T*>(p);
}

std::int16_t InitStore() {
    MaxAtoms = PoolRecords;
    MaxBonds = PoolRecords;
    std::int16_t status = 1;
    AtomPool = LockPool<Atom>(&AtomBlock, MaxPoolRecords, -1, -5, &status);
    if (!AtomPool) return status;
    BondPool = LockPool<Bond>(&BondBlock, MaxPoolRecords, -2, -6, &status);
    if (!BondPool) return status;
    StrucTab = LockPool<Struc>(&TabBlock, MaxStrucs, -3, -7, &status);
    if (!StrucTab) return status;
    UntouchedAtomsFrom = UntouchedBondsFrom = 0;
    ForgetFresh();
    ResetStore();
    return 1;
}

bool SetPoolCapacity(int atoms, int bonds) {
    if (!ValidCapacity(atoms) || !ValidCapacity(bonds)) return false;
    ForgetFresh();
    // The records past a smaller capacity must not keep their labels.
    for (int i = 0, n = std::min(MaxAtoms, UntouchedAtomsFrom); i < n; ++i) FreePayload(&AtomPool[i]);
    MaxAtoms = atoms;
    MaxBonds = bonds;
    ResetStore();
    return true;
}

// Marks in used which records of a pool of count are off its free list
// (its chain and the untouched records from untouched on).
template <typename T, typename Next>
static std::vector<bool> OffFreeList(T* pool, int count, T* head, Next next, int untouched) {
    std::vector<bool> used(std::size_t(count), true);
    for (T* r = head; r; r = next(r)) used[std::size_t(r - pool)] = false;
    for (int i = untouched; i < count; ++i) used[std::size_t(i)] = false;
    return used;
}

// One past the highest record of the pool that is not free.
static int Reach(const std::vector<bool>& used) {
    int n = int(used.size());
    while (n > 0 && !used[std::size_t(n - 1)]) --n;
    return n;
}

void PoolsInUse(int* atoms, int* bonds) {
    *atoms = Reach(OffFreeList(AtomPool, MaxAtoms, AVAILAtoms, [](Atom* a) { return a->alink; }, UntouchedAtomsFrom));
    *bonds = Reach(OffFreeList(BondPool, MaxBonds, AVAILBonds, [](Bond* b) { return b->blink; }, UntouchedBondsFrom));
}

// The chain of a free list of a pool of count records again, in pool order:
// the records up to count that used does not mark (fresh ones past it
// included); the caller gives the untouched ones as count.
template <typename T, typename Next, typename Fresh>
static T* RebuildFreeList(T* pool, int count, const std::vector<bool>& used, Next next, Fresh fresh) {
    T* head = nullptr;
    for (int i = count - 1; i >= 0; --i) {
        if (i < int(used.size()) && used[std::size_t(i)]) continue;
        fresh(&pool[i]);
        next(&pool[i]) = head;
        head = &pool[i];
    }
    return head;
}

bool ResizePools(int atoms, int bonds) {
    if (!ValidCapacity(atoms) || !ValidCapacity(bonds)) return false;
    int atomsUsed, bondsUsed;
    PoolsInUse(&atomsUsed, &bondsUsed);
    if (atoms < atomsUsed || bonds < bondsUsed) return false;
    auto alink = [](Atom* a) -> Atom*& { return a->alink; };
    auto blink = [](Bond* b) -> Bond*& { return b->blink; };
    std::vector<bool> usedAtoms =
        OffFreeList(AtomPool, MaxAtoms, AVAILAtoms, [](Atom* a) { return a->alink; }, UntouchedAtomsFrom);
    std::vector<bool> usedBonds =
        OffFreeList(BondPool, MaxBonds, AVAILBonds, [](Bond* b) { return b->blink; }, UntouchedBondsFrom);
    // Free records past a lowered capacity must not keep their labels.
    for (int i = atoms, n = std::min(MaxAtoms, UntouchedAtomsFrom); i < n; ++i) FreePayload(&AtomPool[i]);
    AVAILAtoms = RebuildFreeList(AtomPool, std::min(atoms, UntouchedAtomsFrom), usedAtoms, alink, [](Atom* a) {
        a->info = 0;
        a->nlink = 0;
        FreePayload(a);
        a->PtType = 0;
        a->X = a->Y = 0.0f;
    });
    AVAILBonds = RebuildFreeList(BondPool, std::min(bonds, UntouchedBondsFrom), usedBonds, blink, [](Bond* b) {
        b->info = 0;
        b->a0 = b->a1 = b->ep0 = b->ep1 = nullptr;
    });
    MaxAtoms = atoms;
    MaxBonds = bonds;
    ForgetFresh();
    return true;
}

void CloseStore() {
    if (AtomPool)
        for (int i = 0, n = std::min(MaxAtoms, UntouchedAtomsFrom); i < n; ++i) FreePayload(&AtomPool[i]);
    for (HGLOBAL* b : {&AtomBlock, &BondBlock, &TabBlock}) {
        if (*b) {
            GlobalUnlock(*b);
            GlobalFree(*b);
        }
        *b = nullptr;
    }
    AtomPool = nullptr;
    BondPool = nullptr;
    StrucTab = nullptr;
    AVAILAtoms = nullptr;
    AVAILBonds = nullptr;
    UntouchedAtomsFrom = UntouchedBondsFrom = 0;
    ForgetFresh();
}

// Every record is reset, the last one too, so that no payload block of the
// last atom outlives the drawing it belonged to (those still fresh from the
// last reset are as it left them, the untouched ones as they came).
void ResetStore() {
    int atoms = std::min(UntouchedAtomsFrom, MaxAtoms), bonds = std::min(UntouchedBondsFrom, MaxBonds);
    for (int i = 0, n = std::min(FreshAtomsFrom, atoms); i < n; ++i) {
        ResetAtom(&AtomPool[i]);
        AtomPool[i].alink = i + 1 < atoms ? &AtomPool[i + 1] : nullptr;
    }
    AVAILAtoms = atoms ? &AtomPool[0] : nullptr;
    for (int i = 0, n = std::min(FreshBondsFrom, bonds); i < n; ++i) {
        ResetBond(&BondPool[i]);
        BondPool[i].blink = i + 1 < bonds ? &BondPool[i + 1] : nullptr;
    }
    AVAILBonds = bonds ? &BondPool[0] : nullptr;
    FreshAtomsFrom = FreshBondsFrom = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc& s = StrucTab[i];
        s.busy = 0;
        s.alist = nullptr;
        s.blist = nullptr;
        s.x0 = s.y0 = s.x1 = s.y1 = 0;
    }
    DrawExtent = {9999, 9999, -9999, -9999};
    if (hWndMain) win::SendMessage(hWndMain, WM_RESETEDITOR, 0, 0);
}

// ---------------------------------------------------------------- taking records

static void FreshAtom(Atom* a) {
    a->info = 0;
    a->nlink = 0;
    a->PtType = PtPoint;
    FreePayload(a);
    a->X = a->Y = 0.0f;
}

// Thick, hide, type and info keep what the record last held; a caller that needs particular styles
// must set them.
static void FreshBond(Bond* b) { b->a0 = b->a1 = b->ep0 = b->ep1 = nullptr; }

// Cuts the first n records off a free list, resetting each: its chain
// first, then untouched records (touch lays out the next). Null when the
// list is shorter (the records it holds are then left on it in order).
template <typename T, typename Next, typename Fresh, typename Touch>
static T* TakeChain(T*& head, int n, Next next, Fresh fresh, Touch touch) {
    if (!head) head = touch();
    T* last = head;
    for (int i = 0; i < n; ++i) {
        if (!last) return nullptr;
        fresh(last);
        if (i + 1 < n) {
            if (!next(last)) next(last) = touch();
            last = next(last);
        }
    }
    T* first = head;
    head = next(last);
    next(last) = nullptr;
    return first;
}

Atom* GetAtomList(int n) {
    if (n < 0) {
        ShowMessage("Bad param", "GetAtomList()");
        return AtomListFail;
    }
    if (n == 0) return nullptr;
    auto next = [](Atom* a) -> Atom*& { return a->alink; };
    Atom* chain = TakeChain(AVAILAtoms, n, next, FreshAtom, TouchAtom);
    if (!chain) {
        CollectGarbage();
        chain = TakeChain(AVAILAtoms, n, next, FreshAtom, TouchAtom);
    }
    if (chain) TakenUpTo(AtomPool, AVAILAtoms, &FreshAtomsFrom);
    if (!chain) {
        ShowMessage("Out of atoms!", "GetAtomList()");
        if (hWndMain) win::SendMessage(hWndMain, WM_POOLFULL, 0, 0);
        return AtomListFail;
    }
    return chain;
}

Bond* GetBondList(int n) {
    if (n < 0) {
        ShowMessage("Neg bonds Forbidden", "GetBondList()");
        return BondListFail;
    }
    if (n == 0) return nullptr;
    auto next = [](Bond* b) -> Bond*& { return b->blink; };
    Bond* chain = TakeChain(AVAILBonds, n, next, FreshBond, TouchBond);
    if (!chain) {
        CollectGarbage();
        chain = TakeChain(AVAILBonds, n, next, FreshBond, TouchBond);
    }
    if (chain) TakenUpTo(BondPool, AVAILBonds, &FreshBondsFrom);
    if (!chain) {
        ShowMessage("Out of bonds", "GetBondList()");
        if (hWndMain) win::SendMessage(hWndMain, WM_POOLFULL, 1, 0);
        return BondListFail;
    }
    return chain;
}

// The slot's old lists are dropped before records are taken: a collection
// run while the slot is already busy must not mark the records those stale
// lists still point at (they are on the free lists or in other structures).
Struc* GetStruc(int natoms, int nbonds) {
    Struc* s = nullptr;
    for (int i = 0; i < MaxStrucs && !s; ++i)
        if (StrucTab[i].busy == 0) s = &StrucTab[i];
    if (!s) {
        ShowMessage("Too many structures", "GetStruc()");
        return nullptr;
    }
    // Busy must be set before the bonds are requested, because a collection marks only the lists
    // of busy slots.
    s->busy = 1;
    s->Z = 1.0f;
    s->alist = nullptr;
    s->blist = nullptr;
    Atom* atoms = GetAtomList(natoms);
    if (atoms == AtomListFail) {
        ShowMessage("Cant get atoms", "GetStruc()");
        s->busy = 0;
        return nullptr;
    }
    // Attached before GetBondList runs: if that call collects, atoms not yet on the list would be
    // swept back into the free list while in use here.
    s->alist = atoms;
    Bond* bonds = GetBondList(nbonds);
    if (bonds == BondListFail) {
        ShowMessage("Cant get bonds", "GetStruc()");
        // The atoms already taken are not put back here; with the slot no longer busy, the next
        // collection recovers them.
        s->busy = 0;
        return nullptr;
    }
    s->blist = bonds;
    return s;
}

// ---------------------------------------------------------------- giving back

void ReleaseStruc(Struc* s) {
    // The slot keeps its old list pointers after release, so busy alone stops a second release,
    // which could otherwise link the free list into a ring.
    if (!s || s->busy == 0) return;
    s->busy = 0;
    if (Atom* a = s->alist) {
        // Stops on the last record rather than past it, because its link is needed to splice the
        // whole chain in front: releasing A, B onto free list C gives A, B, C.
        for (;; a = a->alink) {
            FreePayload(a);
            if (!a->alink) break;
        }
        a->alink = AVAILAtoms;
        AVAILAtoms = s->alist;
    }
    if (Bond* b = s->blist) {
        for (;; b = b->blink) {
            b->a0 = b->a1 = b->ep0 = b->ep1 = nullptr;
            if (!b->blink) break;
        }
        b->blink = AVAILBonds;
        AVAILBonds = s->blist;
    }
}

void CollectGarbage() {
    TouchAll();
    AVAILAtoms = nullptr;
    AVAILBonds = nullptr;
    ForgetFresh();   // the free lists come back in another order
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc& s = StrucTab[i];
        if (s.busy == 0) {
            s.alist = nullptr;
            continue;
        }
        for (Atom* a = s.alist; a; a = a->alink) a->info |= MarkBit;
        for (Bond* b = s.blist; b; b = b->blink) b->info |= MarkBit;
    }
    int freeAtoms = 0, freeBonds = 0;
    for (int i = 0; i < MaxAtoms; ++i) {
        Atom& a = AtomPool[i];
        if (a.info & MarkBit) {
            a.info = 0;
            continue;
        }
        FreePayload(&a);
        a.PtType = 0;
        a.alink = AVAILAtoms;
        AVAILAtoms = &a;
        ++freeAtoms;
    }
    for (int i = 0; i < MaxBonds; ++i) {
        Bond& b = BondPool[i];
        if (b.info & MarkBit) {
            b.info = 0;
            continue;
        }
        b.a0 = b.a1 = b.ep0 = b.ep1 = nullptr;
        b.blink = AVAILBonds;
        AVAILBonds = &b;
        ++freeBonds;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d Atoms, %d Bonds Available.", freeAtoms, freeBonds);
    ShowMessage(text, "Garbage Collection");
}

int UntouchedAtoms() { return UntouchedAtomsFrom; }
int UntouchedBonds() { return UntouchedBondsFrom; }
int FreeAtomCount() { return ListLength(AVAILAtoms) + std::max(0, MaxAtoms - UntouchedAtomsFrom); }
int FreeBondCount() { return ListLength(AVAILBonds) + std::max(0, MaxBonds - UntouchedBondsFrom); }

int CountStrucs() {
    int n = 0;
    for (int i = 0; i < MaxStrucs; ++i)
        if (StrucTab[i].busy != 0) ++n;
    return n;
}

int ListLength(const Atom* start) {
    int n = 0;
    for (; start; start = start->alink) ++n;
    return n;
}

int ListLength(const Bond* start) {
    int n = 0;
    for (; start; start = start->blink) ++n;
    return n;
}

int SlotOf(const Struc* s) { return s ? int(s - StrucTab) : -99; }

// ---------------------------------------------------------------- payloads

// Bytes a payload of this kind holds: the binary size, 0 for none, -1 for text.
static int PayloadSize(BYTE kind) {
    switch (kind) {
    case PtCircle: return CirclePayload;
    case PtArc: return ArcPayload;
    case PtOval: return OvalPayload;
    case PtDot:
    case PtInvisible: return 0;
    // Also catches unknown kinds, which is why SetPayload checks ValidPtType separately.
    default: return -1;
    }
}

void FreePayload(Atom* a) {
    if (a->payload) GlobalFree(a->payload);
    a->payload = nullptr;
}

std::string PayloadBlock(const Atom* a) {
    const char* data = a->payload ? static_cast<const char*>(GlobalLock(a->payload)) : nullptr;
    if (!data) return {};
    std::string bytes(data, GlobalSize(a->payload));
    GlobalUnlock(a->payload);
    return bytes;
}

bool PayloadBlockIs(const Atom* a, const std::string& bytes) {
    const char* data = a->payload ? static_cast<const char*>(GlobalLock(a->payload)) : nullptr;
    if (!data) return bytes.empty();
    bool same = GlobalSize(a->payload) == bytes.size() && std::memcmp(data, bytes.data(), bytes.size()) == 0;
    GlobalUnlock(a->payload);
    return same;
}

static bool SetPayloadBlock(Atom* a, const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return false;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    a->payload = block;
    return true;
}

// Copies never more than the block holds, so an atom whose kind changed
// after its payload was stored cannot be read past its block.
void GetPayload(const Atom* a, void* buffer) {
    // For text the buffer must have room for PayloadBufSize bytes, terminator included.
    char* out = static_cast<char*>(buffer);
    int size = PayloadSize(a->PtType);
    if (size == 0) {
        out[0] = 0;
        return;
    }
    if (!a->payload) {
        // Only text gets an empty result; for a binary kind the buffer stays untouched, so the
        // caller must fill it beforehand, as ShapeBytes does.
        if (size < 0) out[0] = 0;
        return;
    }
    const char* data = static_cast<const char*>(GlobalLock(a->payload));
    DWORD held = GlobalSize(a->payload);
    if (!data) {
        if (size < 0) out[0] = 0;
        return;
    }
    if (size > 0) {
        std::memcpy(out, data, size_t(held < DWORD(size) ? held : DWORD(size)));
    } else {
        DWORD n = 0;
        while (n < held && n < DWORD(PayloadBufSize - 1) && data[n]) ++n;
        std::memcpy(out, data, n);
        out[n] = 0;
    }
    GlobalUnlock(a->payload);
}

// PtType must be set first, as it decides how data is read. The old payload is freed at once, so
// data must not point into it, and a failed allocation leaves the atom with none.
void SetPayload(Atom* a, const void* data) {
    FreePayload(a);
    int size = PayloadSize(a->PtType);
    if (size == 0 || !ValidPtType(a->PtType)) return;
    const char* text = static_cast<const char*>(data);
    if (size < 0) {
        size_t n = strnlen(text, MaxLabel);
        // An empty label gets no block, so TrimAtoms does not count the atom as labelled.
        if (n == 0) return;
        size = int(n) + 1;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(size));
    if (!block) return;
    char* p = static_cast<char*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return;
    }
    std::memcpy(p, text, size_t(size));
    // A label cut at MaxLabel has no terminator at this position, so one is written. "OH" gives n
    // = 2 and a block of 3 bytes.
    if (PayloadSize(a->PtType) < 0) p[size - 1] = 0;
    GlobalUnlock(block);
    a->payload = block;
}

// ---------------------------------------------------------------- shape parameters
// The payloads are packed little-endian, as the files store them.

namespace {

// Copied bytewise, since a cast pointer would depend on alignment.
float FloatAt(const unsigned char* p, int at) {
    float v;
    std::memcpy(&v, p + at, 4);
    return v;
}

void PutFloat(unsigned char* p, int at, float v) { std::memcpy(p + at, &v, 4); }

// The payload of a shape of the kind, zero-filled when the atom holds none.
bool ShapeBytes(const Atom* a, int kind, unsigned char* p) {
    std::memset(p, 0, PayloadBufSize);
    if (a->PtType != kind) return false;
    GetPayload(a, p);
    return true;
}

void StoreShape(Atom* a, int kind, const unsigned char* p) {
    // The kind goes in before SetPayload, which takes the block size from it.
    a->PtType = BYTE(kind);
    SetPayload(a, p);
}

}  // namespace

CircleParams GetCircle(const Atom* a) {
    unsigned char p[PayloadBufSize];
    // The result can be ignored: for an atom of another kind the bytes are zero, so the parameters
    // come back as zeros.
    ShapeBytes(a, PtCircle, p);
    std::int16_t fill;
    std::memcpy(&fill, p + 4, 2);
    return {FloatAt(p, 0), fill};
}

void SetCircle(Atom* a, const CircleParams& c) {
    unsigned char p[PayloadBufSize] = {};
    PutFloat(p, 0, c.radius);
    std::memcpy(p + 4, &c.fill, 2);
    StoreShape(a, PtCircle, p);
}

ArcParams GetArc(const Atom* a) {
    unsigned char p[PayloadBufSize];
    ShapeBytes(a, PtArc, p);
    return {FloatAt(p, 0), FloatAt(p, 4), FloatAt(p, 8), p[12]};
}

void SetArc(Atom* a, const ArcParams& c) {
    unsigned char p[PayloadBufSize] = {};
    PutFloat(p, 0, c.radius);
    PutFloat(p, 4, c.start);
    PutFloat(p, 8, c.end);
    p[12] = c.style;
    StoreShape(a, PtArc, p);
}

OvalParams GetOval(const Atom* a) {
    unsigned char p[PayloadBufSize];
    ShapeBytes(a, PtOval, p);
    return {FloatAt(p, 0), FloatAt(p, 4), p[8]};
}

void SetOval(Atom* a, const OvalParams& c) {
    unsigned char p[PayloadBufSize] = {};
    PutFloat(p, 0, c.size);
    PutFloat(p, 4, c.angle);
    p[8] = c.fill;
    StoreShape(a, PtOval, p);
}

static bool IsShape(int kind) { return kind == PtCircle || kind == PtArc || kind == PtOval; }

float GetShapeSize(const Atom* a) {
    unsigned char p[PayloadBufSize];
    // All three shapes keep their size in the first four bytes, so one read serves radius and oval
    // size alike.
    return IsShape(a->PtType) && ShapeBytes(a, a->PtType, p) ? FloatAt(p, 0) : 0.0f;
}

void SetShapeSize(Atom* a, float size) {
    unsigned char p[PayloadBufSize];
    if (!IsShape(a->PtType)) return;
    // Reads the whole payload first so that fill, angles and style survive; an arc of radius 10
    // from 0 to 90 set to 20 keeps both angles.
    ShapeBytes(a, a->PtType, p);
    PutFloat(p, 0, size);
    StoreShape(a, a->PtType, p);
}

// ---------------------------------------------------------------- styles

BYTE GetStyle(const Bond* b, int slot) {
    switch (slot) {
    case StyleHide: return b->hide;
    case StyleThick: return b->Thick;
    case StyleType: return b->type;
    }
    ShowMessage("Invalid flg", "GetStyle");
    return 0;
}

void SetStyle(Bond* b, int slot, BYTE value) {
    switch (slot) {
    case StyleHide: b->hide = value; break;
    case StyleThick: b->Thick = value; break;
    case StyleType: b->type = value; break;
    }
}

// ---------------------------------------------------------------- images

StoreHead GetStoreHead() {
    return {AVAILAtoms, AVAILBonds, DrawExtent, MaxAtoms, MaxBonds, UntouchedAtomsFrom, UntouchedBondsFrom};
}

void PutStoreHead(const StoreHead& h) {
    ForgetFresh();
    UntouchedAtomsFrom = h.untouchedAtoms;
    UntouchedBondsFrom = h.untouchedBonds;
    AVAILAtoms = h.freeAtoms;
    AVAILBonds = h.freeBonds;
    DrawExtent = h.extent;
    MaxAtoms = h.maxAtoms;
    MaxBonds = h.maxBonds;
}

bool PutAtomImage(int i, const Atom& rec, const std::string& payload) {
    ForgetFresh();
    Atom& a = AtomPool[i];
    FreePayload(&a);
    a = rec;
    a.payload = nullptr;
    return !rec.payload || SetPayloadBlock(&a, payload);
}

void PutBondImage(int i, const Bond& rec) {
    ForgetFresh();
    BondPool[i] = rec;
}

void PutStrucImage(int i, const Struc& rec) { StrucTab[i] = rec; }

// ---------------------------------------------------------------- scratch tables

void* GetLocalVec(unsigned bytes, HLOCAL* handle) {
    *handle = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, bytes ? bytes : 1);
    void* p = *handle ? LocalLock(*handle) : nullptr;
    if (!p) {
        // Reached with a handle when only the lock failed. The caller then gets null for both
        // pointer and handle, which FreeLocalVec accepts.
        if (*handle) LocalFree(*handle);
        *handle = nullptr;
        ShowMessage("Out of local memory", "GetLocalVec()");
    }
    return p;
}

void FreeLocalVec(HLOCAL handle) {
    if (!handle) return;
    LocalUnlock(handle);
    LocalFree(handle);
}

void ShowNoStruc() {
    MessageBox(hWndMain,
               "This message normally appears if we do things like trying to save a nonexistent "
               "structure.",
               "No Structure Exists !", MB_OK | MB_ICONQUESTION);
}
