// state.cpp — the editing state, its start values, and the steps of a mode
// change that carry the structure being worked on from one mode to the next.
// The start values are given once, in ResetEditState, which also runs when
// the program is loaded.
#include "edit/edit.h"

#include "base/ids.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

#include <utility>
#include <vector>

Struc* HeldObject;
Struc* SSt;
Struc* SSt1;
Struc* Dob;
Atom* LPt;
std::int16_t nSelBd;
Bond* SelBd[MaxSelBonds];
std::int16_t CursorMoves;
win::BYTE NeedRedraw;
std::int16_t StdBlen;
float UserTheta;

void ResetEditState() {
    HeldObject = SSt = SSt1 = Dob = nullptr;
    LPt = nullptr;
    nSelBd = 0;
    for (Bond*& b : SelBd) b = nullptr;
    CursorMoves = 0;
    NeedRedraw = 0;
    StdBlen = DefaultBondLength;
    UserTheta = 1.047198f;
    ClearLastBond();
    TakeStoppedRun();
}

[[maybe_unused]] static const bool Loaded = (ResetEditState(), true);

// The marker goes with the pen.
void LiftPen() { SetPenAtom(nullptr); }

static bool InUse(const Struc* s) { return s && s->busy; }

// Every structure back in normal form before Arrange mode works on them.
static void CleanUpAll() {
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        CleanupSt(s);
        TrimAtoms(s, 1);
        if (s->busy) Normalize(s, -1, -1);
    }
    CalcExtent();
}

void HoldWork(int oldMode) {
    if (oldMode == ModeArrange) {
        HeldObject = SSt;
        LiftPen();
        DropAllSelections();
        return;
    }
    if (oldMode == ModeDraw || oldMode == ModeEditBonds || oldMode == ModeTemplates) {
        ClearBondSelection();
        LiftPen();
    }
    HeldObject = Dob;
    Dob = nullptr;
}

void TakeWork(int newMode) {
    if (newMode == ModeArrange) {
        // Clean up first, so that the selection never names a structure
        // the clean-up has just emptied.
        CleanUpAll();
        if (InUse(HeldObject)) {
            Normalize(HeldObject, -1, -1);
            CalcExtent();
            PushSelection(HeldObject);
        }
        return;
    }
    if (IsEditorMode(newMode)) {
        Dob = InUse(HeldObject) ? HeldObject : nullptr;
        LPt = nullptr;
        // The take-back ring covers only the bonds made in this mode.
        ClearLastBond();
    }
}

// ---------------------------------------------------------------- references into the store

static int BaseMode(int mode) {
    return mode == ModeDrag || mode == ModeZoom || mode == ModeBox ? int(ModeArrange) : mode;
}

EditRefs SaveEditRefs() {
    EditRefs r{};
    r.mode = BaseMode(OpMode);
    r.HeldObject = HeldObject;
    r.SSt = SSt;
    r.SSt1 = SSt1;
    r.Dob = Dob;
    r.BoxObject = BoxObject;
    r.LPt = LPt;
    r.nSelBd = nSelBd;
    for (int i = 0; i < MaxSelBonds; ++i) r.SelBd[i] = SelBd[i];
    r.nBondRing = nBondRing;
    for (int i = 0; i < BondRingSize; ++i) r.BondRingTab[i] = BondRingTab[i];
    r.LastBond = LastBond;
    return r;
}

static Struc* Live(Struc* s) { return InUse(s) ? s : nullptr; }

// Drops the references that name records no longer in the drawing: the
// records of the structures in use are found by their pool places, one
// walk of every list.
static void DropStaleRefs() {
    HeldObject = Live(HeldObject);
    SSt = Live(SSt);
    SSt1 = Live(SSt1);
    if (!SSt) std::swap(SSt, SSt1);
    Dob = Live(Dob);
    BoxObject = Live(BoxObject);
    std::vector<char> atomUsed(std::size_t(MaxAtoms), 0), bondUsed(std::size_t(MaxBonds), 0);
    for (int i = 0; i < MaxStrucs; ++i) {
        if (!StrucTab[i].busy) continue;
        for (Atom* a = StrucTab[i].alist; a; a = a->alink) atomUsed[std::size_t(a - AtomPool)] = 1;
        for (Bond* b = StrucTab[i].blist; b; b = b->blink) bondUsed[std::size_t(b - BondPool)] = 1;
    }
    auto used = [&](const Bond* b) { return b && b >= BondPool && b < BondPool + MaxBonds && bondUsed[std::size_t(b - BondPool)]; };
    if (LPt && !(LPt >= AtomPool && LPt < AtomPool + MaxAtoms && atomUsed[std::size_t(LPt - AtomPool)])) LPt = nullptr;
    int kept = 0;
    for (int i = 0; i < nSelBd; ++i)
        if (used(SelBd[i])) SelBd[kept++] = SelBd[i];
    for (int i = kept; i < MaxSelBonds; ++i) SelBd[i] = nullptr;
    nSelBd = std::int16_t(kept);
    // The ring is taken back from its newest end: it keeps the bonds before
    // the first one that has gone.
    int ring = 0;
    while (ring < nBondRing && used(BondRingTab[ring])) ++ring;
    if (ring != nBondRing) {
        nBondRing = std::int16_t(ring);
        if (ring == 0) LastBond = nullptr;
    }
}

void RestoreEditRefs(const EditRefs& r) {
    // Taken with the image the drawing goes back to, they name what they
    // named then; kept from another mode, they may name what is gone.
    if (r.mode != BaseMode(OpMode)) return DropStaleRefs();
    {
        HeldObject = r.HeldObject;
        SSt = r.SSt;
        SSt1 = r.SSt1;
        Dob = r.Dob;
        BoxObject = r.BoxObject;
        LPt = r.LPt;
        nSelBd = r.nSelBd;
        for (int i = 0; i < MaxSelBonds; ++i) SelBd[i] = r.SelBd[i];
        nBondRing = r.nBondRing;
        for (int i = 0; i < BondRingSize; ++i) BondRingTab[i] = r.BondRingTab[i];
        LastBond = r.LastBond;
    }
}
