// scale_drawing.cpp — see scale_drawing.h.
#include "scale_drawing.h"

#include "base/base.h"
#include "shapes/shapes.h"
#include "store/store.h"

#include <algorithm>
#include <cmath>

using namespace win;

// Sizes the pools, then builds structures of equal size, walking each one's atom and bond lists
// once so that a ring takes the next five records of both. The structures are placed as they are
// finished, and the extent is computed once all stand. n counts in fifties: a remainder is
// dropped.
void BuildScaleDrawing(int n, int pitch, int perRow) {
    static const char* labels[] = {"CH3", "OH", "SO4^2-^", "N", "H3C"};
    static const BYTE kinds[] = {PtPoint, PtLeftAlkyl, PtCaption, PtCenteredAlkyl, PtText};
    SetPoolCapacity(std::max(n, PoolRecords), std::max(n, PoolRecords));
    int rings = n / 5 / ScaleStrucs;
    int cols = perRow > 0 ? perRow : std::max(1, int(std::sqrt(double(rings))));
    int rows = (rings + cols - 1) / cols;
    float radius = pitch * 0.375f, half = pitch * 0.5f;
    for (int si = 0; si < ScaleStrucs; ++si) {
        Struc* s = GetStruc(rings * 5, rings * 5);
        Atom* a = s->alist;
        Bond* b = s->blist;
        for (int r = 0; r < rings; ++r) {
            // With 10,000 atoms a structure has 200 rings in 14 columns, so at the default pitch
            // ring 17 falls in column 3 of row 1, centred at 280, 120.
            float cx = half + float(pitch * (r % cols)), cy = half + float(pitch * (r / cols));
            Atom* atoms[5];
            for (int i = 0; i < 5; ++i, a = a->alink) {
                atoms[i] = a;
                a->X = cx + float(radius * std::cos(i * 1.2566));
                a->Y = cy + float(radius * std::sin(i * 1.2566));
                if (i % 3 == 0) {
                    // One index picks both kind and text, so a kind comes with the same label
                    // throughout.
                    a->PtType = kinds[(r + i + si) % 5];
                    SetPayload(a, labels[(r + i + si) % 5]);
                }
            }
            for (int i = 0; i < 5; ++i, b = b->blink) {
                b->a0 = atoms[i];
                b->a1 = atoms[(i + 1) % 5];
                // The fifth bond runs from atom 4 back to atom 0.
                SetStyle(b, StyleType, i == 4 ? BYTE(BondOrbital + (r + si) % NumPolys) : BYTE(BondSingle));
                SetStyle(b, StyleThick, BYTE(Thick1 + i % 3));
                SetStyle(b, StyleHide, BYTE(i == 2));
            }
        }
        int spanX = pitch * cols + pitch / 2, spanY = pitch * rows + pitch / 2;
        if (perRow <= 0) spanY = spanX;   // square cells, as the grid is
        Normalize(s, 20 + spanX * (si % 5), 20 + spanY * (si / 5));
    }
    CalcExtent();
}
