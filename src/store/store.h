// store.h — the structure store: the in-memory model of the drawing.
//
// A drawing is up to `MaxStrucs` independent structures held in `StrucTab`.
// Each structure owns a singly linked list of atoms and one of bonds; the
// records come from two fixed pools through two free lists (`AVAILAtoms`,
// `AVAILBonds`) and never move, so every module may keep references to them
// and walk the structures' lists directly. A free list is the chain from its
// head followed by the pool's untouched records (see UntouchedAtoms): count
// it with FreeAtomCount / FreeBondCount. Records that editing unlinks
// without giving them back are reclaimed by `CollectGarbage` (mark and
// sweep).
//
// The hygiene half of this header brings one structure back into its normal
// form after an edit or a read: callers run `CleanupSt`, `TrimAtoms` and
// `Normalize`, in that order.
//
// The changes half is the only way a structure's records change: new atoms
// and bonds, unlinking and erasing them, splicing and copying structures,
// moving points and origins, restyling. The editors, the files, the
// collections and the chemistry build and edit through it (and paint
// afterwards, if there is a window at all); nothing outside the store links
// records or writes their fields.
//
// Every failure is reported here with a message box (`ShowMessage`) and
// returned as a status; callers undo what they began.
//
// [SECTIONS] records · pools · taking and giving back · payloads and styles ·
//            changes · scratch tables · hygiene · report
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <functional>
#include <string>

// ---------------------------------------------------------------- records

// Kinds of points (`Atom::PtType`). Only PtCaption..PtCenteredAlkyl are valid.
enum : win::BYTE {
    PtCaption = 128,        // caption text, first character centred on the point
    PtLeftAlkyl = 129,      // label ending at the point
    PtDot = 130,            // stereo dot, no payload
    PtCircle = 131,         // payload: float radius, int16 fill code
    PtArc = 132,            // payload: float radius, start, end (radians), uint8 style
    PtOval = 133,           // payload: float size, float angle, uint8 fill code
    PtPoint = 134,          // ordinary point (bond vertex), optional "Alkyl" label
    PtInvisible = 135,      // no payload
    PtText = 136,           // typed or pasted text
    PtCenteredAlkyl = 137,  // label centred on the point
};
constexpr bool ValidPtType(int t) { return t >= PtCaption && t <= PtCenteredAlkyl; }

// Binary payload sizes of circles, arcs and ovals, packed little-endian.
constexpr int CirclePayload = 6;
constexpr int ArcPayload = 13;
constexpr int OvalPayload = 9;
constexpr win::BYTE ArcDotted = 15;     // arc style byte: dotted; any other value draws solid

constexpr int MaxLabel = 200;           // characters of a label, caption or text
constexpr int PayloadBufSize = 256;     // a buffer that holds any payload for GetPayload

// Style slots of a bond (GetStyle / SetStyle).
constexpr int StyleHide = 0;
constexpr int StyleThick = 1;
constexpr int StyleType = 2;

// Thickness codes (`Bond::Thick`), also the "Bonds" menu commands 101..105.
enum : win::BYTE {
    Thick1 = 101, Thick2 = 102, Thick3 = 103, Thick4 = 104,
    ThickDotted = 105,
};

// Bond type codes (`Bond::type`), also the "Bonds" and "Fill-Bonds" menu
// commands. 108..119 are built from turtle strings; 120..128 are fill bonds
// painted from the polygon table; 130 is a ring bond of the C6H6 templates.
enum : win::BYTE {
    BondSingle = 107,
    BondExoDouble = 108,
    BondTriple = 109,
    BondShortWedge = 110,
    BondWedge = 111,
    Bond3Hatched = 112,
    Bond5Hatched = 113,
    BondWiggly = 114,
    BondQuad = 115,
    BondThickOld = 116,
    BondEndoDouble = 117,
    BondRxnArrow = 118,
    BondResonance = 119,
    BondOrbital = 120,
    BondRightHook = 121,
    BondLeftHook = 122,
    BondSynthon1 = 123,
    BondSynthon2 = 124,
    BondRArrow4 = 125,
    BondLArrow4 = 126,
    BondRArrow2 = 127,
    BondLArrow2 = 128,
    BondRing = 130,
    BondShadedBox = 141,
    BondBrackets = 142,
};
constexpr bool IsMacroBond(int t) { return t >= BondExoDouble && t <= BondResonance; }
constexpr bool IsFillBond(int t) { return t >= BondOrbital && t <= BondLArrow2; }
constexpr bool IsBoxBond(int t) { return t == BondShadedBox || t == BondBrackets; }
// A line bond whose hide byte is set is drawn over the others of its
// structure; fill bonds and boxes keep their fill style or box bits there.
constexpr bool IsFrontBond(int hide, int type) { return hide != 0 && !IsFillBond(type) && !IsBoxBond(type); }

struct Atom {
    std::int16_t info;      // scratch of whoever walks the list; bit 15 = collector's mark
    Atom* alink;            // next atom of the same list, null at the end
    std::int16_t nlink;     // scratch: link count (TrimAtoms), -777 marker (Normalize); else 0
    win::HGLOBAL payload;   // label text or shape parameters, 0 = none; owned
    float X, Y;             // drawing units relative to the structure's origin
    win::BYTE PtType;       // PtCaption..PtCenteredAlkyl; 134 for a new atom
};

struct Bond {
    std::int16_t info;      // bit 15 = collector's mark
    Bond* blink;            // next bond of the same list, null at the end
    Atom* a0;               // end atoms, of the same structure (box corners for 141, 142)
    Atom* a1;
    win::BYTE hide;         // style slot 0: in front / fill style / box bits, by type
    win::BYTE Thick;        // style slot 1: 101..104 thickness, 105 dotted
    win::BYTE type;         // style slot 2: bond type code
    Atom* ep0;              // base atoms of a multi-line bond, null for a plain bond
    Atom* ep1;
};

struct Struc {
    std::int16_t busy;      // 0 free slot, 1 in use
    Atom* alist;            // first atom, null if none
    Bond* blist;            // first bond, null if none
    std::int16_t x0, y0;    // origin in drawing units; atoms are relative to it
    std::int16_t x1, y1;    // far corner of the box, kept by Normalize
    float Z;                // zoom factor, 1.0 when the slot is taken
};

// ---------------------------------------------------------------- pools
constexpr int MaxStrucs = 100;          // slots of StrucTab
constexpr int PoolRecords = 50;         // atoms in the atom pool, bonds in the bond pool, by default
// The largest capacity: the files number a structure's atoms in 16-bit words
// (and the collector's mark is bit 15 of the index word), so no pool holds more.
constexpr int MaxPoolRecords = 32767;

extern int MaxAtoms;                    // atom pool capacity: 2000 until InitStore sets 50
extern int MaxBonds;                    // bond pool capacity, likewise
extern Struc* StrucTab;                 // MaxStrucs slots
extern Atom* AtomPool;                  // MaxAtoms records
extern Bond* BondPool;                  // MaxBonds records
extern Atom* AVAILAtoms;                // free atoms, handed out from the head
extern Bond* AVAILBonds;                // free bonds

// The pool records from this index on were never used since the pools were
// allocated: every byte of them is zero and they are on no list. Those
// within the capacity are free: they follow the last record of the free
// list's chain (whose link is null), in pool order, and are laid out as
// ResetStore lays out a record when they are taken. A large capacity thus
// costs no memory until the drawing uses it.
int UntouchedAtoms();
int UntouchedBonds();
// The records a free list holds: its chain and its untouched records.
int FreeAtomCount();
int FreeBondCount();

// GetAtomList / GetBondList failure value (all bits set), distinct from null.
extern Atom* const AtomListFail;
extern Bond* const BondListFail;

// Allocates the pools zero-filled and resets them. 1, or -1/-2/-3 when the
// atom pool, bond pool or table cannot be allocated, -5/-6/-7 when it cannot
// be locked. Shows nothing.
std::int16_t InitStore();
// Empties the drawing (ResetStore) and gives the pools new capacities, each
// PoolRecords..MaxPoolRecords (false, nothing changed, for any other). The
// pools are allocated for MaxPoolRecords once, so records never move.
bool SetPoolCapacity(int atoms, int bonds);
// The pools take new capacities and the drawing stays as it is: records
// past a raised capacity join the free lists, a lowered one gives up the
// free records past it. False, nothing changed, for a capacity outside
// PoolRecords..MaxPoolRecords or below what PoolsInUse reports.
bool ResizePools(int atoms, int bonds);
// The smallest capacities that keep every record not on a free list (the
// drawing's, and those an editor has unlinked but may still hold).
void PoolsInUse(int* atoms, int* bonds);
constexpr bool ValidCapacity(int n) { return n >= PoolRecords && n <= MaxPoolRecords; }
// Frees every payload and the three pool blocks (program end).
void CloseStore();
// Empties the drawing: every record back on its free list in pool order
// (the untouched ones stay as they are), all slots free, DrawExtent empty; then the main window (if any) is told
// (WM_RESETEDITOR) so that the editor starts afresh too.
void ResetStore();

// ---------------------------------------------------------------- taking and giving back
// The first free slot with natoms atoms and nbonds bonds, busy = 1, Z = 1.0;
// x0..y1 are left to the caller. Null after a message ("Too many
// structures", "Cant get atoms", "Cant get bonds"); the slot stays free.
Struc* GetStruc(int natoms, int nbonds);
// A chain of n fresh records in free-list order; null for n = 0;
// AtomListFail / BondListFail after a message (negative n, pool exhausted
// after one collection).
Atom* GetAtomList(int n);
Bond* GetBondList(int n);
// Frees the payloads and puts both lists in front of the free lists. A
// structure not in use is left alone.
void ReleaseStruc(Struc* s);
// Mark and sweep; shows "%d Atoms, %d Bonds Available.".
void CollectGarbage();
int CountStrucs();
int ListLength(const Atom* start);
int ListLength(const Bond* start);
// Slot index of s in StrucTab, or -99 for null.
int SlotOf(const Struc* s);

// ---------------------------------------------------------------- payloads and styles
// Copies the payload into buffer (PayloadBufSize bytes): an empty string for
// dots and invisible points, 6/13/9 bytes for circles, arcs and ovals (left
// as it was when there is none), else the NUL-terminated text.
void GetPayload(const Atom* a, void* buffer);
// Replaces the payload by data, sized by PtType (set it first). Labels are
// kept to MaxLabel characters; an empty label stores nothing.
void SetPayload(Atom* a, const void* data);
void FreePayload(Atom* a);
// The bytes of the atom's payload block as they stand (empty for none),
// whatever the atom's kind; the comparison makes no copy.
std::string PayloadBlock(const Atom* a);
bool PayloadBlockIs(const Atom* a, const std::string& bytes);
// Slot 0 hide, 1 Thick, 2 type. Another slot: "Invalid flg", 0.
win::BYTE GetStyle(const Bond* b, int slot);
void SetStyle(Bond* b, int slot, win::BYTE value);

// The shape parameters of circles, arcs and ovals, read and written through
// their payloads (the byte layouts above, which the files keep). Get gives
// zeros when the atom holds none; Set makes the atom of that kind.
struct CircleParams {
    float radius;           // drawing units
    std::int16_t fill;      // fill code 0 clear, 1 white, 2 black, 3 grey
};
struct ArcParams {
    float radius;           // drawing units
    float start, end;       // radians, y down
    win::BYTE style;        // ArcDotted, else solid
};
struct OvalParams {
    float size;             // semi-axis along the angle (half of it across)
    float angle;            // radians
    win::BYTE fill;         // fill code
};
CircleParams GetCircle(const Atom* a);
void SetCircle(Atom* a, const CircleParams& p);
ArcParams GetArc(const Atom* a);
void SetArc(Atom* a, const ArcParams& p);
OvalParams GetOval(const Atom* a);
void SetOval(Atom* a, const OvalParams& p);
// The first float of a circle, arc or oval (radius, radius, size); 0 for
// other kinds. Set rewrites it and keeps the rest.
float GetShapeSize(const Atom* a);
void SetShapeSize(Atom* a, float size);

// ---------------------------------------------------------------- changes
// Each operation keeps the store sound (check.h's StoreFault stays "") as
// long as the atoms it is given belong to the structure it is given. Atom
// coordinates are relative to the structure's origin. Records that an
// operation unlinks are left for the garbage collection, as editing always
// left them. None of these paints or shows anything unless it says so.

// A new empty structure with its origin at (x, y) and its box 20 by 20;
// null after "Cant NewMol()" (GetStruc has shown why).
Struc* NewMol(int x, int y);
// Origin and box corners, as the caller computed them.
void PlaceStruc(Struc* s, int x0, int y0, int x1, int y1);
// The origin alone (the box follows at the next Normalize).
void SetOrigin(Struc* s, int x0, int y0);
void SetZoom(Struc* s, float z);

// A fresh ordinary point at (x, y) at the head (NewAtom) or the end
// (AppendAtom) of s's atoms; null when the pool is out (GetAtomList has
// shown its message).
Atom* NewAtom(Struc* s, float x, float y);
Atom* AppendAtom(Struc* s, float x, float y);
// The same right after prev in its structure's atoms (a list built in order
// without walking it each time).
Atom* NewAtomAfter(Atom* prev, float x, float y);
// A copy of from (position, kind and payload) at the head of s's atoms;
// null as NewAtom.
Atom* CopyAtom(Struc* s, const Atom* from);
void MovePoint(Atom* a, float x, float y);
// The point's kind; its payload is the caller's to set after (SetPayload).
void SetKind(Atom* a, win::BYTE kind);
// Whether b names a as an end or a base atom.
bool BondNames(const Bond* b, const Atom* a);
// Unlinks a from s and every bond of s that names it (ends or base atoms);
// frees its payload. "EraseAtom 0?", "EraseAtom mol->alist=0" or
// "EraseAtom a->alink=0" when there is nothing to unlink.
void EraseAtom(Struc* s, Atom* a);
// Every bond of s naming gone (ends or base atoms) names keep instead, and
// gone is erased.
void FuseAtoms(Struc* s, Atom* keep, Atom* gone);
// Moves a to the end (painted last) or the head (painted first) of s's
// atoms; false, nothing changed, when it is there already or not in s.
bool AtomToEnd(Struc* s, Atom* a);
bool AtomToHead(Struc* s, Atom* a);

// A plain bond a0 -> a1 of the type, Thick1, nothing hidden and no base
// atoms, at the head (NewBond) or the end (AppendBond) of s's bonds; null
// when the pool is out (GetBondList has shown its message).
Bond* NewBond(Struc* s, Atom* a0, Atom* a1, int type);
Bond* AppendBond(Struc* s, Atom* a0, Atom* a1, int type);
// The ends and the base atoms (null for a plain bond) of a bond of s.
void SetEnds(Bond* b, Atom* a0, Atom* a1);
void SetBase(Bond* b, Atom* ep0, Atom* ep1);
// Takes b out of s's bonds; false when it is not there.
bool UnlinkBond(Struc* s, Bond* b);
// Takes every bond of s for which gone is true out of its bonds; how many.
int UnlinkBonds(Struc* s, const std::function<bool(const Bond*)>& gone);
// Moves b to the end or the head of s's bonds; false as AtomToEnd.
bool BondToEnd(Struc* s, Bond* b);
bool BondToHead(Struc* s, Bond* b);

// from's atoms and bonds join the end of into's lists, its points moved to
// into's origin; from's slot is free afterwards. Nothing when they are the
// same structure.
void SpliceStruc(Struc* into, Struc* from);
// A new structure, origin and zoom of s, holding copies of the atoms of s
// for which keep is true and of the bonds between them, in list order; a
// bond keeps its base atoms only when both are copied too. Null when none
// is kept, or after GetStruc's or GetLocalVec's message. Uses the nlink
// words of s's atoms and leaves them 0.
Struc* CopyPart(Struc* s, const std::function<bool(const Atom*)>& keep);

// ---------------------------------------------------------------- scratch tables
// A zeroed scratch block of the local heap, or null after "Out of local memory".
void* GetLocalVec(unsigned bytes, win::HLOCAL* handle);
void FreeLocalVec(win::HLOCAL handle);
// "No Structure Exists !" notice of the savers and exporters.
void ShowNoStruc();

// ---------------------------------------------------------------- hygiene
struct Extent {
    std::int16_t xmin, ymin, xmax, ymax;
};
extern Extent DrawExtent;   // boxes of all structures; 9999, 9999, -9999, -9999 when none

// Unlinks the bonds whose ends coincide; shows "%d self-bond(s) deleted".
void CleanupSt(Struc* s);
// Unlinks atoms no bond uses (keepLabelled 1 keeps those with a payload);
// frees the slot when nothing is left. Returns how many were removed.
std::int16_t TrimAtoms(Struc* s, int keepLabelled);
// Smallest X and Y become 0 and the box is recomputed (at least 40 by 20).
// x >= 0 places the origin at (x, y); x < 0 keeps the drawing in place.
// Foreign ep0/ep1 are reported (the diagnostic report, command CmdReport
// sent to the main window, if any) and cleared.
void Normalize(Struc* s, int x, int y);
void CalcExtent();
// Whether s, moved by dx, dy, keeps its origin, its box and every point on
// the 16-bit page (finite, within -32767..32767). What moves structures asks
// first and refuses the move otherwise: a point off the page cannot be saved
// and read back.
bool OnPage(const Struc* s, double dx = 0, double dy = 0);
// Atom at position ndx of the chain starting at first; null (with "Fell off
// end" when the chain is shorter or ndx < 0) when there is none.
Atom* ndx2LPA(int ndx, Atom* first);
// Position of a in the chain, or -1 with "Fell off end".
int LPA2ndx(Atom* first, const Atom* a);

// ---------------------------------------------------------------- images
// The undo history keeps images of the records and of the store's own
// variables, and puts them back through these.
struct StoreHead {
    Atom* freeAtoms;        // AVAILAtoms
    Bond* freeBonds;        // AVAILBonds
    Extent extent;          // DrawExtent
    int maxAtoms, maxBonds; // the pool capacities
    int untouchedAtoms, untouchedBonds;   // UntouchedAtoms, UntouchedBonds
};
StoreHead GetStoreHead();
void PutStoreHead(const StoreHead& h);
// Pool record i becomes rec; when rec has a payload, a new block holding
// payload replaces the record's own. False (no payload then) when the block
// cannot be had.
bool PutAtomImage(int i, const Atom& rec, const std::string& payload);
void PutBondImage(int i, const Bond& rec);
void PutStrucImage(int i, const Struc& rec);

// ---------------------------------------------------------------- report
// The structure part of the diagnostic report: a "Struc#" line with its
// "ATOM[" and " BOND[" lines per structure in use ("No Strucs" when none),
// then the free atom and bond counts.
std::string StrucReport();
