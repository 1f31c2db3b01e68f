// state.cpp — the editing state, its start values, and the steps of a mode
// change that carry the structure being worked on from one mode to the next.
// The start values are given once, in ResetEditState, which also runs when
// the program is loaded.
#include "edit/edit.h"

#include "base/ids.h"
#include "render/render.h"
#include "store/store.h"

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
    StdBlen = 16;
    UserTheta = 1.047198f;
    ClearLastBond();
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
