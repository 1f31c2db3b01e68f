// shapes.h — the outlines of the fill bonds (orbital lobes, hooks, synthon
// arrows, curved arrows), shared by every output.
//
// Each outline is a closed polygon in a unit frame whose x axis runs from a
// bond's first atom (x = 0) to its second (x = 1), y across it (down on the
// screen). `ReadPoly` loads the nine lists once at start-up from the text
// resource "POLYGONS" of type "POLY"; `LoadPoly` places one on a bond in
// drawing coordinates. The painters, the EPS, plotter and WPG writers all
// place fill bonds through here; nothing here paints.
#pragma once

#include "platform/win.h"
#include "store/store.h"

#include <cstdint>

constexpr int NumPolys = 9;        // fill bond types 120..128
constexpr int MaxPolyPts = 50;     // the largest outline; callers of LoadPoly give this room
constexpr int PolyLineMax = 50;    // longest line of the resource text

struct PolyEntry {
    std::int16_t id;               // bond type = menu command of the Fill-Bonds item
    win::HGLOBAL pts;              // block of npoints PolyPt, 0 while not loaded
    std::int16_t npoints;          // points the resource must give
};
struct PolyPt {
    float x, y;                    // bond lengths in the unit frame
};
static_assert(sizeof(PolyPt) == 8, "points are two 32-bit floats");

extern PolyEntry PolyTab[NumPolys];

// Loads all nine point lists from the resource, replacing loaded ones.
// Reports the first fault in a message box and stops there; the entries
// read before it stay loaded. Returns the number of entries loaded.
int ReadPoly();
// The same from resource text of size bytes.
int ReadPolyText(const char* text, int size);
// Copies one line of text from text[pos] into buf (at most limit
// characters and a terminator) and returns the position after it: past the
// CR LF, at the Ctrl-Z or at size (the end, which reads like a Ctrl-Z), or
// at the first character not copied when the line was cut.
int ReadPolyLine(const char* text, int size, char* buf, int limit, int pos);
// Gives the point lists back (exit).
void FreePolys();

// PolyTab index of a bond type, -1 when it is not a fill bond.
int PolyIndex(int type);
// Writes the npoints points of PolyTab[index] placed on the bond from A to
// B of s into out (room for MaxPolyPts), in drawing coordinates. An
// unloaded entry (or an index outside the table) writes nothing, after the
// message "Polygon not avail.".
void LoadPoly(const Struc* s, const Atom* A, const Atom* B, PolyPt* out, int index);
// The extent of the outline of a fill bond as LoadPoly places it, in whole
// drawing units rounded outwards: 1, or 0 (nothing set) when b is no fill
// bond or its polygon is not loaded. Outlines reach past their atoms (an
// orbital 1.38 bond lengths from its first atom, the curved arrows
// sideways), so the exporters' boxes take them in.
int OutlineExtent(const Struc* s, const Bond* b, int* left, int* top, int* right, int* bottom);
