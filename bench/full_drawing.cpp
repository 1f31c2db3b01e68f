// full_drawing.cpp — see full_drawing.h.
#include "full_drawing.h"
#include "targets.h"

#include "base/base.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/plot.h"
#include "shapes/shapes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace win;

// A figure measured without its resources measures nothing: stop the run.
static void RequireResource(bool loaded, const char* what)
{
    if (loaded) return;
    std::fprintf(stderr, "bench: %s did not load; the figures would measure nothing\n", what);
    std::exit(1);
}

static LRESULT BenchProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

// The order matters: the platform must be up before the window class is registered, and the window
// must exist before its DC can serve MakeFont.
std::string BootBench(const char* name) {
    // In memory: rewriting a file on ext4 waits for the disk at close, which
    // would measure the disk rather than the writers.
    std::string dir = BenchDir(name);
    if (dir.empty() || chdir(dir.c_str()) != 0) return "";
    setenv("KORV_PROFILE", (dir + "/korv.ini").c_str(), 1);
    static char program[] = "bench";
    static char* argv[] = {program, nullptr};
    if (!Startup(1, argv, FrontEnd::Headless) || InitStore() != 1) return "";
    WNDCLASS wc = {};
    wc.lpfnWndProc = BenchProc;
    wc.lpszClassName = "Bench";
    RegisterClass(&wc);
    hWndMain = CreateWindow("Bench", "bench", WS_VISIBLE, 0, 0, 1280, 1024, nullptr, nullptr, nullptr, nullptr);
    if (!hWndMain) return "";
    // Set by hand to the size of the window just created, because BenchProc leaves every message
    // to DefWindowProc and records no size.
    ClientX = 1280;
    ClientY = 1024;
    IconX = 32;
    PrXpts = 612;
    PrYpts = 792;
    MakePens(1, 1);
    RequireResource(ReadPoly() == NumPolys, "the polygon outlines (resource \"POLYGONS\")");
    // Zero means success here. The fonts are loaded only to prove that they are there, and
    // released at once.
    RequireResource(LoadStrokeFonts() == 0, "the stroke fonts (resources \"HPFONT\")");
    ReleaseStrokeFonts();
    // GHND gives zeroed, movable memory: it has to be locked to get a pointer, and the fields
    // other than the face stay zero.
    hPrFonts = GlobalAlloc(GHND, sizeof(PrFont));
    PrFont* f = static_cast<PrFont*>(GlobalLock(hPrFonts));
    std::strcpy(f->face, "Helv");
    GlobalUnlock(hPrFonts);
    nPrFonts = 1;
    HDC dc = GetDC(hWndMain);
    for (int k = 0; k < 3; k++) MakeFont(dc, &Font0[k], 10);
    ReleaseDC(hWndMain, dc);
    return dir;
}

// Needs an empty store with room for 50 atoms and 50 bonds, since each structure from GetStruc is
// used at once. Callers that have drawn something else call ResetStore first.
void BuildFullDrawing() {
    static const char* labels[] = {"CH3", "OH", "SO4^2-^", "N", "H3C"};
    static const BYTE kinds[] = {PtPoint, PtLeftAlkyl, PtCaption, PtCenteredAlkyl, PtText};
    for (int r = 0; r < 10; r++) {
        Struc* s = GetStruc(5, 5);
        Atom* atoms[5];
        Atom* a = s->alist;
        for (int i = 0; i < 5; i++, a = a->alink) {
            atoms[i] = a;
            // 1.2566 is a fifth of a full turn in radians, so the five points lie evenly on a
            // circle of radius 30 around (40, 40).
            a->X = float(40 + 30 * std::cos(i * 1.2566));
            a->Y = float(40 + 30 * std::sin(i * 1.2566));
            // Holds for points 0 and 3, so 20 of the 50 are labelled. Kind and label share one
            // index: ring 4 takes entry 4 for point 0 and entry 2 for point 3.
            if (i % 3 == 0) {
                a->PtType = kinds[(r + i) % 5];
                SetPayload(a, labels[(r + i) % 5]);
            }
        }
        Bond* b = s->blist;
        for (int i = 0; i < 5; i++, b = b->blink) {
            b->a0 = atoms[i];
            // The remainder closes the ring: bond 4 runs from point 4 back to point 0.
            b->a1 = atoms[(i + 1) % 5];
            // The closing bond of each ring is a fill bond, every outline in turn.
            SetStyle(b, StyleType, i == 4 ? BYTE(BondOrbital + r % NumPolys) : BYTE(BondSingle));
            SetStyle(b, StyleThick, BYTE(Thick1 + i % 3));
            SetStyle(b, StyleHide, BYTE(i == 2));
        }
        // Lays the rings out five to a row in two rows: ring 7 goes to (220, 170).
        Normalize(s, 100 * (r % 5) + 20, 150 * (r / 5) + 20);
    }
    for (int i = 0; i < 90; i++) {
        Struc* s = GetStruc(0, 0);
        s->x0 = s->y0 = 10;
        s->x1 = s->y1 = 50;
    }
}
