// The drawing read as chemistry: a full drawing interpreted and each of
// its molecules written as canonical SMILES (under 1 ms); the same for
// drawings of 1,000, 10,000 and 32,767 atoms (pyridine rings with their
// circles, chained into one molecule per structure), which must grow
// linearly: 10,000 atoms under 200 ms (also with a stereo mark in each
// molecule), 32,767 under 1 s, 1,000 under a tenth of the 10,000's; korv-convert of a folder of 1,000 full drawings to
// SD files (under 2 s of CPU, counter cpu_s). A figure that cannot be
// measured (no korv-convert, a drawing that does not fit) is a miss.
#include "full_drawing.h"

#include "chem/chem.h"
#include "files/nft.h"
#include "store/store.h"
#include "targets.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>

static std::string Dir;

static void BM_InterpretAndSmiles(benchmark::State& state) {
    size_t mols = 0, chars = 0, refused = 0;
    for (auto _ : state) {
        ChemDrawing d = InterpretDrawing(16);
        for (const ChemMol& m : d.mols) {
            if (m.atoms.empty()) continue;
            MolFacts f = DescribeMol(m);
            // The drawing's labels overfill some carbons: RDKit's refusal is measured too.
            refused += !f.ok;
            chars += f.smiles.size();
        }
        mols = d.mols.size();
    }
    if (mols < 10) state.SkipWithError("the full drawing did not read as ten molecules");
    state.counters["molecules"] = double(mols);
    state.counters["refused"] = double(refused) / double(state.iterations());
    benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_InterpretAndSmiles)->Unit(benchmark::kMicrosecond);

// n atoms in ten structures: hexagons of C6H6 ring lines with a circle in
// each and an "N" on one corner, each ring bonded to the next (a chain of
// pyridines, one molecule per structure); marked, the first link of each
// is a wiggly line, a stereo mark. False when the store cannot hold them.
static bool BuildRings(int n, bool marked) {
    ResetStore();
    if (!SetPoolCapacity(std::min(n + 20, MaxPoolRecords), std::min(n + 20, MaxPoolRecords))) return false;
    constexpr int Strucs = 10;
    int rings = std::max(1, n / 7 / Strucs);
    for (int si = 0; si < Strucs; ++si) {
        Struc* s = GetStruc(rings * 7, rings * 7 - 1);
        if (!s) return false;
        s->x0 = std::int16_t(20 + 400 * (si % 5));
        s->y0 = std::int16_t(20 + 400 * (si / 5));
        std::vector<Atom*> at;
        for (Atom* a = s->alist; a; a = a->alink) at.push_back(a);
        std::vector<std::pair<Atom*, Atom*>> lines;
        for (int r = 0; r < rings; ++r) {
            Atom** ring = &at[size_t(7 * r)];
            float cx = float(20 + 40 * (r % 8)), cy = float(20 + 40 * (r / 8));
            for (int i = 0; i < 6; ++i) {
                ring[i]->X = cx + float(16 * std::cos(i * 1.0472));
                ring[i]->Y = cy + float(16 * std::sin(i * 1.0472));
                lines.push_back({ring[i], ring[(i + 1) % 6]});
            }
            SetPayload(ring[4], "N");
            ring[6]->X = cx;
            ring[6]->Y = cy;
            SetCircle(ring[6], {9.6f, 0});
            if (r + 1 < rings) lines.push_back({ring[2], at[size_t(7 * (r + 1) + 5)]});
        }
        Bond* b = s->blist;
        for (auto [p, q] : lines) {
            b->a0 = p;
            b->a1 = q;
            SetStyle(b, StyleType, marked && p == at[2] ? BondWiggly : BondRing);
            SetStyle(b, StyleThick, Thick1);
            SetStyle(b, StyleHide, 0);
            b = b->blink;
        }
    }
    return true;
}

static void InterpretRings(benchmark::State& state, bool marked) {
    int n = int(state.range(0));
    size_t atoms = 0;
    if (!BuildRings(n, marked)) {   // in place of the full drawing, which comes back after
        state.SkipWithError(("the store does not hold " + std::to_string(n) + " atoms").c_str());
    } else {
        for (auto _ : state) {
            ChemDrawing d = InterpretDrawing(16);
            atoms = 0;
            for (const ChemMol& m : d.mols) {
                atoms += m.atoms.size();
                MolFacts f = DescribeMol(m);
                if (!f.ok) state.SkipWithError(("RDKit refused a molecule: " + f.error).c_str());
            }
        }
        // Six of every seven points are ring atoms; the seventh holds a circle.
        if (atoms * 7 < size_t(n) * 6 * 9 / 10) state.SkipWithError("the drawing did not read as its rings");
    }
    state.counters["atoms"] = double(atoms);
    ResetStore();
    SetPoolCapacity(PoolRecords, PoolRecords);
    BuildFullDrawing();
}
static void BM_InterpretRings(benchmark::State& state) { InterpretRings(state, false); }
BENCHMARK(BM_InterpretRings)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);
// The same with a stereo mark in each molecule, which makes RDKit perceive its stereo.
static void BM_InterpretMarkedRings(benchmark::State& state) { InterpretRings(state, true); }
BENCHMARK(BM_InterpretMarkedRings)->Arg(10000)->Unit(benchmark::kMillisecond);

#ifdef KORV_CONVERT
static double ChildCpuSeconds() {
    rusage u;
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

static void BM_ConvertFolderToSdf(benchmark::State& state) {
    std::string in = Dir + "/in", out = Dir + "/out";
    std::filesystem::create_directory(in);
    std::filesystem::create_directory(out);
    if (NewWriteAllStr((in + "/d0").c_str()) != 1) return state.SkipWithError("the full drawing was not written");
    std::string first = in + "/d0.NFT";
    if (!std::filesystem::exists(first)) return state.SkipWithError(("no " + first).c_str());
    for (int i = 1; i < 1000; ++i) std::filesystem::copy_file(first, in + "/d" + std::to_string(i) + ".NFT");
    std::string cmd = "cd '" + Dir + "' && QT_QPA_PLATFORM=offscreen '" KORV_CONVERT "' --force --to sdf in/*.NFT out 2>/dev/null";
    for (auto _ : state) {
        double before = ChildCpuSeconds();
        int rc = std::system(cmd.c_str());
        double cpu = ChildCpuSeconds() - before;
        // Status 1 says that some molecules were refused; the files are written.
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) > 1) state.SkipWithError("korv-convert failed");
        if (!std::filesystem::exists(out + "/d999.sdf")) state.SkipWithError("no d999.sdf written");
        state.SetIterationTime(cpu);
        state.counters["cpu_s"] = cpu;
    }
    std::filesystem::remove_all(in);
    std::filesystem::remove_all(out);
}
BENCHMARK(BM_ConvertFolderToSdf)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#else
static void BM_ConvertFolderToSdf(benchmark::State& state) {
    for (auto _ : state) state.SkipWithError("korv-convert was not built");
}
BENCHMARK(BM_ConvertFolderToSdf)->Iterations(1);
#endif

int main(int argc, char** argv) {
    Dir = BootBench("chem");
    if (Dir.empty()) return 1;
    BuildFullDrawing();
    return RunBenchmarks(argc, argv, {
        {"BM_InterpretAndSmiles", 1, "ms"},
        {"BM_InterpretRings/1000", 20, "ms"},
        {"BM_InterpretRings/10000", 200, "ms"},
        {"BM_InterpretRings/32767", 1, "s"},
        {"BM_InterpretMarkedRings/10000", 200, "ms"},
        {"BM_ConvertFolderToSdf", 2, "s", Target::Counter, "cpu_s"},
    });
}
