// history.cpp — the undo history: the last image of the store, the steps
// between images, and the commands that swap them in and out.
//
// The image is a copy of the pools as far as they have been in use (the
// records from UntouchedAtoms on are all zero), of the payload bytes, of the
// structure slots and of the store's head. Taking the
// next image compares the pools with it in blocks (a block that compares
// equal costs one memcmp), so a step costs the records it changed.
// Differences in a record's padding or in the handle of a payload with the
// same bytes are no change. A record whose scratch fields (info, nlink)
// alone changed is part of the image but makes no step by itself.
//
// [SECTIONS] state · comparing · recording · swapping · commands · entries
#include "history/history.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "store/store.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

using namespace win;

// ---------------------------------------------------------------- state
namespace {

struct AtomImage {
    int index;
    Atom rec;               // its payload handle only says whether it had one
    std::string payload;    // the block's bytes
};
struct BondImage {
    int index;
    Bond rec;
};
struct StrucImage {
    int index;
    Struc rec;
};

// One step: the other side of its change for every record it changed,
// in pool order, and the whole head and references.
struct Step {
    std::vector<AtomImage> atoms;
    std::vector<BondImage> bonds;
    std::vector<StrucImage> strucs;
    StoreHead head;
    EditRefs refs;
    Struc* pending;         // FetchStruc
    std::size_t bytes;
};

// The store as the last image saw it. The pools are copied as far as they
// have been touched; every record past that was all zero.
struct Image {
    std::vector<Atom> atoms;
    std::vector<std::string> payloads;
    std::vector<Bond> bonds;
    Struc strucs[MaxStrucs];
    StoreHead head;
    EditRefs refs;
    Struc* pending;
};

// What the comparison found, kept between calls to spare allocations.
struct Changes {
    std::vector<int> atoms;
    std::vector<std::string> payloads;   // the new bytes of each changed atom
    std::vector<int> bonds;
    std::vector<int> strucs;
    bool head = false;
    bool seen = false;                   // a change a user sees, not only scratch fields
    void Clear() {
        atoms.clear();
        payloads.clear();
        bonds.clear();
        strucs.clear();
        head = seen = false;
    }
    bool Empty() const { return atoms.empty() && bonds.empty() && strucs.empty() && !head; }
};

constexpr int Block = 64;                // records compared at once

Image Last;
Changes Found;
std::deque<Step> Steps;                  // oldest first
std::size_t Done;                        // steps done; Steps[Done..] can be redone
std::size_t Bytes;
int Limit = DefaultHistorySteps;
std::size_t MemoryBound = std::size_t(DefaultHistoryMegabytes) << 20;
bool Started;
int Depth;                               // HistoryEntry nesting
int Joined;                              // outermost entries still to join the last step
bool Pending;                            // a press or drag waits for its release
bool KeptRefs;                           // the references stay as a character found them
unsigned long StepCount;                 // steps made so far, never reset by trimming
// The latest press: the references before it, and the steps made by then.
EditRefs PressRefs;
Struc* PressPending;
unsigned long PressSteps;
bool UndoShown, RedoShown;               // the menu items' state as last set

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameExtent(const Extent& a, const Extent& b) {
    return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

std::size_t SizeOf(const Step& s) {
    std::size_t n = sizeof(Step) + s.atoms.capacity() * sizeof(AtomImage) +
                    s.bonds.capacity() * sizeof(BondImage) + s.strucs.capacity() * sizeof(StrucImage);
    for (const AtomImage& a : s.atoms)
        if (a.payload.capacity() > sizeof(std::string)) n += a.payload.capacity();
    return n;
}

// The image covers the pools up to n records: those it did not cover were
// untouched, all zero, when it was taken.
void Cover(std::vector<Atom>& atoms, int n) {
    if (int(atoms.size()) >= n) return;
    atoms.resize(std::size_t(n));
    Last.payloads.resize(std::size_t(n));
}

void Cover(std::vector<Bond>& bonds, int n) {
    if (int(bonds.size()) < n) bonds.resize(std::size_t(n));
}

void TakeWhole() {
    int atoms = UntouchedAtoms(), bonds = UntouchedBonds();
    Last.atoms.assign(AtomPool, AtomPool + atoms);
    Last.payloads.clear();
    for (int i = 0; i < atoms; ++i) Last.payloads.push_back(PayloadBlock(&AtomPool[i]));
    Last.bonds.assign(BondPool, BondPool + bonds);
    for (int i = 0; i < MaxStrucs; ++i) Last.strucs[i] = StrucTab[i];
    Last.head = GetStoreHead();
    Last.refs = SaveEditRefs();
    Last.pending = FetchStruc;
}

// ---------------------------------------------------------------- comparing

void CompareAtoms(Changes& c) {
    int n = std::max(UntouchedAtoms(), Last.head.untouchedAtoms);
    Cover(Last.atoms, n);
    for (int start = 0; start < n; start += Block) {
        int end = std::min(n, start + Block);
        bool same = std::memcmp(&AtomPool[start], &Last.atoms[std::size_t(start)], sizeof(Atom) * std::size_t(end - start)) == 0;
        for (int i = start; i < end; ++i) {
            const Atom& a = AtomPool[i];
            Atom& was = Last.atoms[std::size_t(i)];
            const std::string& bytes = Last.payloads[std::size_t(i)];
            // A block freed and another taken at the same address shows no
            // change of the record: its bytes are compared too.
            if (same || std::memcmp(&a, &was, sizeof a) == 0) {
                if (!a.payload || PayloadBlockIs(&a, bytes)) continue;
                c.atoms.push_back(i);
                c.payloads.push_back(PayloadBlock(&a));
                c.seen = true;
                continue;
            }
            bool samePayload = (a.payload != nullptr) == (was.payload != nullptr) && (!a.payload || PayloadBlockIs(&a, bytes));
            bool sameFields = a.alink == was.alink && SameBits(a.X, was.X) && SameBits(a.Y, was.Y) && a.PtType == was.PtType;
            if (samePayload && sameFields && a.info == was.info && a.nlink == was.nlink) {
                was = a;            // another handle of the same bytes, or padding
                continue;
            }
            c.atoms.push_back(i);
            c.payloads.push_back(PayloadBlock(&a));
            if (!samePayload || !sameFields) c.seen = true;
        }
    }
}

void CompareBonds(Changes& c) {
    int n = std::max(UntouchedBonds(), Last.head.untouchedBonds);
    Cover(Last.bonds, n);
    for (int start = 0; start < n; start += Block) {
        int end = std::min(n, start + Block);
        if (std::memcmp(&BondPool[start], &Last.bonds[std::size_t(start)], sizeof(Bond) * std::size_t(end - start)) == 0)
            continue;
        for (int i = start; i < end; ++i) {
            const Bond& b = BondPool[i];
            Bond& was = Last.bonds[std::size_t(i)];
            if (std::memcmp(&b, &was, sizeof b) == 0) continue;
            bool sameFields = b.blink == was.blink && b.a0 == was.a0 && b.a1 == was.a1 && b.hide == was.hide &&
                              b.Thick == was.Thick && b.type == was.type && b.ep0 == was.ep0 && b.ep1 == was.ep1;
            if (sameFields && b.info == was.info) {
                was = b;
                continue;
            }
            c.bonds.push_back(i);
            if (!sameFields) c.seen = true;
        }
    }
}

void CompareStrucs(Changes& c) {
    for (int i = 0; i < MaxStrucs; ++i) {
        const Struc& s = StrucTab[i];
        Struc& was = Last.strucs[i];
        if (std::memcmp(&s, &was, sizeof s) == 0) continue;
        if (s.busy == was.busy && s.alist == was.alist && s.blist == was.blist && s.x0 == was.x0 && s.y0 == was.y0 &&
            s.x1 == was.x1 && s.y1 == was.y1 && SameBits(s.Z, was.Z)) {
            was = s;
            continue;
        }
        c.strucs.push_back(i);
        c.seen = true;
    }
}

void Compare(Changes& c) {
    c.Clear();
    CompareAtoms(c);
    CompareBonds(c);
    CompareStrucs(c);
    StoreHead h = GetStoreHead();
    const StoreHead& was = Last.head;
    bool sameLists = h.freeAtoms == was.freeAtoms && h.freeBonds == was.freeBonds && h.maxAtoms == was.maxAtoms &&
                     h.maxBonds == was.maxBonds && h.untouchedAtoms == was.untouchedAtoms &&
                     h.untouchedBonds == was.untouchedBonds;
    c.head = !sameLists || !SameExtent(h.extent, was.extent);
    // The extent follows the structures' boxes: alone it is no change.
    if (!sameLists) c.seen = true;
}

// ---------------------------------------------------------------- recording

void Forget(std::size_t from) {
    for (std::size_t i = from; i < Steps.size(); ++i) Bytes -= Steps[i].bytes;
    Steps.erase(Steps.begin() + std::ptrdiff_t(from), Steps.end());
}

// The oldest steps go while there are more than the limit or they hold
// more than the memory bound; the newest stays.
void Trim() {
    while (Steps.size() > 1 && (Steps.size() > std::size_t(Limit) || Bytes > MemoryBound)) {
        Bytes -= Steps.front().bytes;
        Steps.pop_front();
        if (Done > 0) --Done;
    }
}

// The images of the changed records as the last image has them, and the
// last image brought up to the store.
template <typename Put>
void TakeChanged(const Changes& c, Put put) {
    for (std::size_t k = 0; k < c.atoms.size(); ++k) {
        std::size_t i = std::size_t(c.atoms[k]);
        put(AtomImage{c.atoms[k], Last.atoms[i], Last.payloads[i]});
        Last.atoms[i] = AtomPool[i];
        Last.payloads[i] = c.payloads[k];
    }
    for (int i : c.bonds) {
        put(BondImage{i, Last.bonds[std::size_t(i)]});
        Last.bonds[std::size_t(i)] = BondPool[i];
    }
    for (int i : c.strucs) {
        put(StrucImage{i, Last.strucs[i]});
        Last.strucs[i] = StrucTab[i];
    }
    Last.head = GetStoreHead();
}

struct Appender {
    Step& s;
    void operator()(AtomImage&& a) { s.atoms.push_back(std::move(a)); }
    void operator()(BondImage&& b) { s.bonds.push_back(b); }
    void operator()(StrucImage&& t) { s.strucs.push_back(t); }
};

void Record(const Changes& c) {
    Forget(Done);
    Step s;
    s.head = Last.head;
    s.refs = Last.refs;
    s.pending = Last.pending;
    TakeChanged(c, Appender{s});
    s.bytes = SizeOf(s);
    Bytes += s.bytes;
    Steps.push_back(std::move(s));
    Done = Steps.size();
    ++StepCount;
    Trim();
}

// Adds the image to a step that has none of that record, in pool order.
template <typename T>
void AddIfMissing(std::vector<T>& images, const T& image) {
    auto at = std::lower_bound(images.begin(), images.end(), image.index,
                               [](const T& a, int index) { return a.index < index; });
    if (at == images.end() || at->index != image.index) images.insert(at, image);
}

// Changes that make no step belong to the image where the history stands:
// the step before it must undo them as well, and the step after it must
// redo the records they touched back to what that step left. Each of the
// two gets the images it lacks.
struct Adder {
    Step* before;
    Step* after;
    template <typename T, typename Member> void To(const T& image, Member member) {
        for (Step* s : {before, after})
            if (s) AddIfMissing(s->*member, image);
    }
    void operator()(AtomImage&& a) { To(a, &Step::atoms); }
    void operator()(BondImage&& b) { To(b, &Step::bonds); }
    void operator()(StrucImage&& t) { To(t, &Step::strucs); }
};

void Join(const Changes& c) {
    Adder adder{Done > 0 ? &Steps[Done - 1] : nullptr, Done < Steps.size() ? &Steps[Done] : nullptr};
    TakeChanged(c, adder);
    for (Step* s : {adder.before, adder.after}) {
        if (!s) continue;
        Bytes -= s->bytes;
        s->bytes = SizeOf(*s);
        Bytes += s->bytes;
    }
    Trim();
}

void ShowState();

}  // namespace

void TakeImage(Input kind) {
    if (!Started) return;
    Compare(Found);
    if (!Found.Empty()) {
        if (kind != Input::Aside && Found.seen && OpMode != ModeSlideShow)
            Record(Found);
        else
            Join(Found);
    }
    if (!KeptRefs) {
        Last.refs = SaveEditRefs();
        Last.pending = FetchStruc;
    }
    ShowState();
}

// ---------------------------------------------------------------- swapping
namespace {

// Puts the step's side into the store and keeps the store's side in the
// step instead. The last image is the store's side exactly (taken just
// before), so it is what the step keeps.
void Swap(Step& s) {
    bool lost = false;
    for (AtomImage& a : s.atoms) {
        std::size_t i = std::size_t(a.index);
        AtomImage now{a.index, Last.atoms[i], std::move(Last.payloads[i])};
        if (!PutAtomImage(a.index, a.rec, a.payload)) lost = true;
        Last.atoms[i] = AtomPool[a.index];
        Last.payloads[i] = AtomPool[a.index].payload ? std::move(a.payload) : std::string();
        a = std::move(now);
    }
    for (BondImage& b : s.bonds) {
        std::size_t i = std::size_t(b.index);
        Bond now = Last.bonds[i];
        PutBondImage(b.index, b.rec);
        Last.bonds[i] = BondPool[b.index];
        b.rec = now;
    }
    for (StrucImage& t : s.strucs) {
        Struc now = Last.strucs[t.index];
        PutStrucImage(t.index, t.rec);
        Last.strucs[t.index] = StrucTab[t.index];
        t.rec = now;
    }
    StoreHead head = Last.head;
    PutStoreHead(s.head);
    s.head = head;
    Last.head = GetStoreHead();
    EditRefs refs = SaveEditRefs();
    RestoreEditRefs(s.refs);
    s.refs = refs;
    Struc* pending = FetchStruc;
    RestorePendingRead(s.pending);
    s.pending = pending;
    Last.refs = SaveEditRefs();
    Last.pending = FetchStruc;
    Bytes -= s.bytes;
    s.bytes = SizeOf(s);
    Bytes += s.bytes;
    if (lost) ShowMessage("Out of memory: a label could not be put back.", "Undo");
}

// A drag, a corner zoom, a box operation or a pen drag holds records the
// history would pull from under it; a running slide show is not the drawing.
bool Blocked() {
    return OpMode == ModeDrag || OpMode == ModeZoom || OpMode == ModeBox || OpMode == ModeSlideShow ||
           OpMode1 == SubDragPen;
}

void SetItem(int id, bool on, bool& shown) {
    if (on == shown || !hWndMain) return;
    shown = on;
    EnableMenuItem(GetMenu(hWndMain), UINT(id), on ? MF_ENABLED : MF_GRAYED);
}

// The menu items are greyed when there is nothing to undo or redo, and in
// a slide show.
void ShowState() {
    bool show = OpMode != ModeSlideShow;
    SetItem(CmdUndo, show && CanUndo(), UndoShown);
    SetItem(CmdRedo, show && CanRedo(), RedoShown);
}

// Puts the last image back into the store with its references: what the
// input under way changed is undone without a step (a run that stopped
// half-way). Everything is painted again, as after an undo.
void GiveBack() {
    Compare(Found);
    bool lost = false;
    for (int i : Found.atoms) {
        std::size_t k = std::size_t(i);
        if (!PutAtomImage(i, Last.atoms[k], Last.payloads[k])) lost = true;
        Last.atoms[k] = AtomPool[i];
        if (!AtomPool[i].payload) Last.payloads[k].clear();
    }
    for (int i : Found.bonds) PutBondImage(i, Last.bonds[std::size_t(i)]);
    for (int i : Found.strucs) PutStrucImage(i, Last.strucs[i]);
    PutStoreHead(Last.head);
    RestoreEditRefs(Last.refs);
    RestorePendingRead(Last.pending);
    Last.refs = SaveEditRefs();
    Last.pending = FetchStruc;
    Pending = KeptRefs = false;
    if (lost) ShowMessage("Out of memory: a label could not be put back.", "Undo");
    if (hWndMain) InvalidateRect(hWndMain, nullptr, TRUE);
    ShowState();
}

void Move(bool back) {
    if (!Started) return;
    TakeImage(Input::Step);
    if (Blocked() || (back ? !CanUndo() : !CanRedo())) {
        MessageBeep(0);
        return;
    }
    if (back) --Done;
    Swap(Steps[Done]);
    if (!back) ++Done;
    ShowState();
    // Everything is painted again: a step may have left lines of a failed
    // run on the screen that no record names any more.
    if (hWndMain) InvalidateRect(hWndMain, nullptr, TRUE);
}

// ---------------------------------------------------------------- commands

void UndoCommand(HWND, int, int, LPARAM) { Undo(); }
void RedoCommand(HWND, int, int, LPARAM) { Redo(); }

const CommandRow HistoryCommands[] = {
    {CmdUndo, UndoCommand, false},
    {CmdRedo, RedoCommand, false},
};

}  // namespace

bool CanUndo() { return Done > 0; }
bool CanRedo() { return Done < Steps.size(); }
void Undo() { Move(true); }
void Redo() { Move(false); }

void InstallHistory() { AddCommands(HistoryCommands); }

void StartHistory() {
    Steps.clear();
    Done = 0;
    Bytes = 0;
    Depth = 0;
    Joined = 0;
    Pending = KeptRefs = false;
    StepCount = PressSteps = 0;
    Limit = std::max(1, int(GetProfileInt("Korv 9000", "UndoSteps", DefaultHistorySteps)));
    MemoryBound = std::size_t(std::max(1, int(GetProfileInt("Korv 9000", "UndoMemory", DefaultHistoryMegabytes)))) << 20;
    TakeWhole();
    Started = true;
    // The menu starts with both items enabled: make them agree.
    UndoShown = RedoShown = true;
    ShowState();
}

void StopHistory() {
    Steps.clear();
    Done = 0;
    Bytes = 0;
    Last = Image{};
    Started = false;
}

int HistorySteps() { return int(Steps.size()); }
int HistoryDone() { return int(Done); }
std::size_t HistoryBytes() { return Bytes; }
int HistoryLimit() { return Limit; }
std::size_t HistoryMemory() { return MemoryBound; }

// ---------------------------------------------------------------- entries

void JoinNextInputs(int n) { Joined = n; }

namespace {

bool Gesture(Input kind) { return kind == Input::Press || kind == Input::Drag || kind == Input::DoubleClick; }

}  // namespace

HistoryEntry::HistoryEntry(Input kind) : kind_(kind) {
    if (Depth++ > 0) return;
    TakeStoppedRun();   // a run outside any input is not this one's
    // A slide show lends the drawing to its slides: nothing of it is a
    // step, the input that ends it neither.
    if (OpMode == ModeSlideShow) kind_ = Input::Aside;
    bool release = kind_ == Input::Release;
    if (Joined > 0 && !Gesture(kind_)) {
        --Joined;
        kind_ = Input::Aside;
    }
    if (kind_ == Input::DoubleClick) {
        if (StepCount != PressSteps)
            JoinNextInputs(1);      // the release: its changes join the click's step
        else {
            Last.refs = PressRefs;
            Last.pending = PressPending;
        }
        return;
    }
    if (Pending) {
        // The release (or more of the drag) finishes what the press began;
        // a repaint or a timer leaves it waiting; anything else takes it as
        // a step of its own first.
        if (Gesture(kind_) || release) return;
        if (kind_ == Input::Aside) {
            waits_ = true;
            return;
        }
        Pending = false;
    }
    if (kind_ != Input::Drag) TakeImage(Input::Step);
    if (kind_ == Input::Press) {
        PressRefs = Last.refs;
        PressPending = Last.pending;
        PressSteps = StepCount;
    }
}

HistoryEntry::~HistoryEntry() {
    if (--Depth > 0) return;
    // A run that stopped half-way when the store ran out gives back the
    // whole input: the drawing as the click or key found it.
    if (TakeStoppedRun() && Started && OpMode != ModeSlideShow) {
        GiveBack();
        return;
    }
    if (waits_) return;
    Pending = Gesture(kind_);
    if (Pending) return;
    bool keep = KeptRefs;
    KeptRefs = false;
    if (kind_ != Input::Typed || keep) {
        TakeImage(kind_ == Input::Release ? Input::Step : kind_);
        return;
    }
    EditRefs before = Last.refs;
    Struc* pending = Last.pending;
    unsigned long made = StepCount;
    TakeImage(Input::Step);
    if (StepCount == made) {
        Last.refs = before;
        Last.pending = pending;
        KeptRefs = true;
    }
}
