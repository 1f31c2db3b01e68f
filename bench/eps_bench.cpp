// eps_bench.cpp — writing the EPS document of a full drawing: 100
// structures, every atom and bond of the pools in use, labels on a third of
// the points, thick and in-front bonds, measured with the label fonts and
// written to a file. Target: under 1 ms (Ghostscript is not part of it).
#include "base/base.h"
#include "base/state.h"
#include "postscript/postscript.h"
#include "render/render.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace win;

namespace {

LRESULT BenchProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

std::string OutName;

bool Boot()
{
    static char dir[] = "/tmp/eps_bench.XXXXXX";
    if (!mkdtemp(dir)) return false;
    std::string profile = std::string(dir) + "/korv.ini";
    setenv("KORV_PROFILE", profile.c_str(), 1);
    OutName = std::string(dir) + "/BENCH.EPS";
    static char name[] = "eps_bench";
    static char* argv[] = {name, nullptr};
    if (!Startup(1, argv, FrontEnd::Headless) || InitStore() != 1) return false;
    WriteProfileString("Korv 9000", "PS-Fonts", "yes");
    WriteProfileString("Korv 9000", "Helv00", "Helvetica");
    WriteProfileString("Korv 9000", "Helv10", "Helvetica-Bold");
    WNDCLASS wc = {};
    wc.lpfnWndProc = BenchProc;
    wc.lpszClassName = "EpsBench";
    RegisterClass(&wc);
    hWndMain = CreateWindow("EpsBench", "bench", WS_VISIBLE, 0, 0, 1280, 1024, nullptr, nullptr, nullptr, nullptr);
    if (!hWndMain) return false;
    IconX = 32;
    hPrFonts = GlobalAlloc(GHND, sizeof(PrFont));
    PrFont* f = static_cast<PrFont*>(GlobalLock(hPrFonts));
    std::strcpy(f->face, "Helv");
    GlobalUnlock(hPrFonts);
    nPrFonts = 1;
    HDC dc = GetDC(hWndMain);
    for (int k = 0; k < 3; k++) MakeFont(dc, &Font0[k], 10);
    ReleaseDC(hWndMain, dc);
    return true;
}

// Ten labelled pentagons use up both pools; the other 90 slots are taken
// with nothing in them, so both passes walk the whole table.
void BuildDrawing()
{
    static const char* labels[] = {"CH3", "OH", "SO4^2-^", "N", "H3C"};
    static const BYTE kinds[] = {PtPoint, PtLeftAlkyl, PtCaption, PtCenteredAlkyl, PtText};
    for (int r = 0; r < 10; r++) {
        Struc* s = GetStruc(5, 5);
        Atom* atoms[5];
        Atom* a = s->alist;
        for (int i = 0; i < 5; i++, a = a->alink) {
            atoms[i] = a;
            a->X = float(40 + 30 * std::cos(i * 1.2566));
            a->Y = float(40 + 30 * std::sin(i * 1.2566));
            if (i % 3 == 0) {
                a->PtType = kinds[(r + i) % 5];
                SetPayload(a, labels[(r + i) % 5]);
            }
        }
        Bond* b = s->blist;
        for (int i = 0; i < 5; i++, b = b->blink) {
            b->a0 = atoms[i];
            b->a1 = atoms[(i + 1) % 5];
            SetStyle(b, StyleType, 107);
            SetStyle(b, StyleThick, BYTE(101 + i % 2));
            SetStyle(b, StyleHide, BYTE(i == 2));
        }
        Normalize(s, 100 * (r % 5) + 20, 150 * (r / 5) + 20);
    }
    for (int i = 0; i < 90; i++) {
        Struc* s = GetStruc(0, 0);
        s->x0 = s->y0 = 10;
        s->x1 = s->y1 = 50;
    }
}

void BM_WriteEps(benchmark::State& state)
{
    static bool ready = Boot() && (BuildDrawing(), true);
    if (!ready) {
        state.SkipWithError("platform did not start");
        return;
    }
    for (auto _ : state)
        if (EpsFileNamed(OutName.c_str()) != 1) state.SkipWithError("the file was not written");
}
BENCHMARK(BM_WriteEps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
