// shapes.cpp — loading and placing the fill-bond outlines.
//
// The resource is CR LF text ended by Ctrl-Z: per polygon a title line, a
// header "id,count" and count lines "x,y,". The reader never goes past the
// resource's size, even when the Ctrl-Z is missing.
#include "shapes/shapes.h"

#include "base/base.h"
#include "base/state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace win;

// Parses the outline text into one memory block per table entry, and later turns, scales and
// shifts those unit-frame points onto a given bond. ReadPoly hands the resource text to
// ReadPolyText, which takes it line by line through ReadPolyLine and fills PolyTab in table order,
// so the order here must match the text. LoadPoly and OutlineExtent work from this shared table,
// so loading has to come before placing; a null pts marks an entry that can't be placed.
PolyEntry PolyTab[NumPolys] = {
    {BondOrbital, nullptr, 22}, {BondRightHook, nullptr, 36}, {BondLeftHook, nullptr, 36},
    {BondSynthon1, nullptr, 9}, {BondSynthon2, nullptr, 11},   {BondRArrow4, nullptr, 38},
    {BondLArrow4, nullptr, 38}, {BondRArrow2, nullptr, 50},    {BondLArrow2, nullptr, 50},
};

static constexpr char CtrlZ = 0x1A;

// buf must hold limit + 1 bytes, for the terminator. At the end of the text this gives an empty
// string and leaves pos where it is, so callers can keep reading without a check of their own.
int ReadPolyLine(const char* text, int size, char* buf, int limit, int pos)
{
    int n = 0;
    while (n < limit) {
        if (pos >= size || text[pos] == CtrlZ) break;
        if (text[pos] == '\r') {
            pos += 2;
            break;
        }
        buf[n++] = text[pos++];
    }
    buf[n] = 0;
    return pos;
}

static void Unload(PolyEntry& e)
{
    if (e.pts) GlobalFree(e.pts);
    e.pts = nullptr;
}

void FreePolys()
{
    for (PolyEntry& e : PolyTab) Unload(e);
}

int ReadPolyText(const char* text, int size)
{
    char line[PolyLineMax + 1];
    int pos = 0;
    for (int i = 0; i < NumPolys; i++) {
        PolyEntry& e = PolyTab[i];
        Unload(e);
        pos = ReadPolyLine(text, size, line, PolyLineMax, pos);
        pos = ReadPolyLine(text, size, line, PolyLineMax, pos);
        // Both start at -1 so that a header that doesn't parse, such as the empty line read past
        // the end, fails the id test.
        int id = -1, count = -1;
        std::sscanf(line, "%d,%d", &id, &count);
        if (id != e.id) {
            char msg[64];
            std::snprintf(msg, sizeof msg, "Polygon #%d Not Found.", i);
            ShowMessage(msg, "ReadPoly");
            return i;
        }
        if (count != e.npoints) {
            ShowMessage("KORVPOLY npts CORRUPTED", "ReadPoly()");
            return i;
        }
        // count equals the table's npoints by now, so the text can't choose the block size. GHND
        // zeroes the block: a coordinate that doesn't parse stays 0.
        HGLOBAL block = GlobalAlloc(GHND, DWORD(count) * sizeof(PolyPt));
        PolyPt* pts = block ? static_cast<PolyPt*>(GlobalLock(block)) : nullptr;
        if (!pts) {
            if (block) GlobalFree(block);
            ShowMessage("Cant allocate storage for Polys", "ReadPoly");
            return i;
        }
        for (int k = 0; k < count; k++) {
            pos = ReadPolyLine(text, size, line, PolyLineMax, pos);
            std::sscanf(line, "%f,%f", &pts[k].x, &pts[k].y);
        }
        GlobalUnlock(block);
        // Stored only once the list is filled and unlocked, so a non-null pts always means a
        // complete list.
        e.pts = block;
    }
    return NumPolys;
}

int ReadPoly()
{
    HRSRC res = FindResource(hInst, "POLYGONS", "POLY");
    HGLOBAL data = res ? LoadResource(hInst, res) : nullptr;
    const char* text = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    if (!text) {
        if (data) FreeResource(data);
        ShowMessage("Resource POLY not found.\n\nPolygons not loaded.", "LoadPoly()");
        return 0;
    }
    int loaded = ReadPolyText(text, int(SizeofResource(hInst, res)));
    UnlockResource(data);
    FreeResource(data);
    return loaded;
}

int PolyIndex(int type)
{
    for (int i = 0; i < NumPolys; i++)
        if (PolyTab[i].id == type) return i;
    return -1;
}

void LoadPoly(const Struc* s, const Atom* A, const Atom* B, PolyPt* out, int index)
{
    const PolyEntry* e = (index >= 0 && index < NumPolys) ? &PolyTab[index] : nullptr;
    const PolyPt* pts = e && e->pts ? static_cast<const PolyPt*>(GlobalLock(e->pts)) : nullptr;
    if (!pts) {
        ShowMessage("Polygon not avail.", "LoadPoly");
        return;
    }
    float ax = s->x0 + A->X, ay = s->y0 + A->Y;
    // Dividing by X2Y puts both axes in the same unit, so length and angle are true; the loop
    // multiplies x back. With dx = 0 and dy = 50 the angle is 90 degrees, and the point (1, 0)
    // lands at (ax, ay + 50), on B.
    float dx = (B->X - A->X) / X2Y, dy = B->Y - A->Y;
    float len = std::sqrt(dx * dx + dy * dy);
    float theta = (dx == 0 && dy == 0) ? 0.0f : std::atan2(dy, dx);
    float c = std::cos(theta), sn = std::sin(theta);
    for (int k = 0; k < e->npoints; k++) {
        float px = pts[k].x, py = pts[k].y;
        out[k].x = (px * c - py * sn) * len * X2Y + ax;
        out[k].y = (py * c + px * sn) * len + ay;
    }
    GlobalUnlock(e->pts);
}

int OutlineExtent(const Struc* s, const Bond* b, int* left, int* top, int* right, int* bottom)
{
    int i = PolyIndex(GetStyle(b, StyleType));
    // Tested before LoadPoly, which would otherwise show its message and leave pts unset for the
    // loop below.
    if (i < 0 || !PolyTab[i].pts) return 0;
    PolyPt pts[MaxPolyPts];
    LoadPoly(s, b->a0, b->a1, pts, i);
    float l = pts[0].x, t = pts[0].y, r = l, bt = t;
    for (int k = 1; k < PolyTab[i].npoints; k++) {
        l = std::min(l, pts[k].x);
        r = std::max(r, pts[k].x);
        t = std::min(t, pts[k].y);
        bt = std::max(bt, pts[k].y);
    }
    *left = int(std::floor(l));
    *top = int(std::floor(t));
    *right = int(std::ceil(r));
    *bottom = int(std::ceil(bt));
    return 1;
}
