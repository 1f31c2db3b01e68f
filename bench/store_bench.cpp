// store_bench.cpp — the drawing files at full size: a drawing of 50 atoms
// and 50 bonds with labels read, normalised and written back in memory
// (target: under 50 us), and korv-convert over a folder of 1,000 such
// files in one run (target: under 1 s of CPU, reported as "cpu_s").
#include "base/base.h"
#include "files/ftr.h"
#include "files/nft.h"
#include "store/store.h"

#include "targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace win;

// A full drawing: a zig-zag chain of 50 labelled points closed into a ring,
// so that every atom and bond of the pools is in use.
static std::vector<BYTE> FullDrawing() {
    // The drawing claims PoolRecords atoms and as many bonds, so whatever an earlier benchmark
    // left in the store has to go first.
    ResetStore();
    Struc* s = GetStruc(PoolRecords, PoolRecords);
    const char* labels[] = {"CH3", "OH", "NH2", "COOH", "C6H5", ""};
    std::vector<Atom*> atoms;
    int i = 0;
    for (Atom* a = s->alist; a; a = a->alink, ++i) {
        a->X = float(i * 14);
        // Odd points sit 8 lower or higher than even ones, and every ten points the chain shifts
        // by 30: point 13 is at 182, 38.
        a->Y = float((i % 2) * 8 + (i / 10) * 30);
        SetPayload(a, labels[i % 6]);
        atoms.push_back(a);
    }
    i = 0;
    for (Bond* b = s->blist; b; b = b->blink, ++i) {
        b->a0 = atoms[size_t(i)];
        // The modulo ties the last bond back to the first atom.
        b->a1 = atoms[size_t((i + 1) % PoolRecords)];
        // Every fifth bond has both ep0 and ep1 set, to its own two ends; the others have neither.
        b->ep0 = i % 5 == 0 ? atoms[size_t(i)] : nullptr;
        b->ep1 = b->ep0 ? b->a1 : nullptr;
        SetStyle(b, StyleHide, 0);
        SetStyle(b, StyleThick, BYTE(Thick1 + i % 5));
        SetStyle(b, StyleType, BYTE(BondSingle + i % 12));
    }
    Normalize(s, 30, 40);
    std::vector<BYTE> bytes;
    KFile out = MemoryWriter(bytes);
    NftWrite(out, nullptr);
    return bytes;
}

static void BM_NftReadNormalizeWrite(benchmark::State& state) {
    std::vector<BYTE> file = FullDrawing();
    std::vector<BYTE> back;
    // Room for the whole file up front, and clear() keeps it, so the timed passes need not grow
    // the buffer while the output is no longer than the input.
    back.reserve(file.size());
    for (auto _ : state) {
        // Each pass reads into an emptied store; the reset is part of the time measured.
        ResetStore();
        KFile in = MemoryReader(file.data(), file.size());
        Struc* last;
        if (NftRead(in, 0, "bench", &last) != 1) state.SkipWithError("read failed");
        back.clear();
        KFile out = MemoryWriter(back);
        NftWrite(out, nullptr);
        benchmark::DoNotOptimize(back.data());
    }
    // Compares the last pass byte for byte: a drawing that was already normalised must come back
    // unchanged.
    if (back != file) state.SkipWithError("round trip changed the drawing");
}
BENCHMARK(BM_NftReadNormalizeWrite);

static void BM_FtrReadNormalizeWrite(benchmark::State& state) {
    // Called for the drawing it leaves in the store, which is then written as the text to read;
    // the bytes it returns are not needed.
    FullDrawing();
    std::vector<BYTE> file;
    KFile text = MemoryWriter(file);
    FtrWrite(text, -1);
    std::vector<BYTE> back;
    for (auto _ : state) {
        ResetStore();
        KFile in = MemoryReader(file.data(), file.size());
        if (!FtrRead(in)) state.SkipWithError("read failed");
        back.clear();
        KFile out = MemoryWriter(back);
        FtrWrite(out, -1);
        benchmark::DoNotOptimize(back.data());
    }
}
BENCHMARK(BM_FtrReadNormalizeWrite);

#ifdef KORV_CONVERT
static double ChildCpuSeconds() {
    rusage u;
    // Counts only children that have ended and been waited for, summed since this process began,
    // so a caller takes the difference of two readings.
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One korv-convert run over a folder of 1,000 full drawings, .NFT to .FTR.
static void BM_ConvertFolder(benchmark::State& state) {
    std::vector<BYTE> file = FullDrawing();
    // A writable array, because mkdtemp puts the final name in place of the X's.
    char tmpl[] = "/tmp/korv-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return state.SkipWithError("no temporary directory");
    std::string dir = tmpl;
    std::filesystem::create_directory(dir + "/in");
    std::filesystem::create_directory(dir + "/out");
    for (int i = 0; i < 1000; ++i) {
        std::string name = dir + "/in/d" + std::to_string(i) + ".nft";
        FILE* f = std::fopen(name.c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    // Running inside the folder lets the shell expand short relative names, about a dozen
    // characters for each of the 1,000 files. The passes share one out folder, so later ones meet
    // the files of the first.
    std::string cmd = "cd '" + dir + "' && QT_QPA_PLATFORM=offscreen '" KORV_CONVERT "' --force --to ftr in/*.nft out";
    for (auto _ : state) {
        double before = ChildCpuSeconds();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("korv-convert failed");
        // std::system returns after the shell has ended, so the difference holds the CPU time of
        // this run, the shell's own included.
        double cpu = ChildCpuSeconds() - before;
        // CPU seconds stand in for the manual time, so the figure shown is not elapsed time.
        state.SetIterationTime(cpu);
        state.counters["cpu_s"] = cpu;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ConvertFolder)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
    if (!Startup(argc, argv, FrontEnd::Console) || InitStore() != 1) return 1;
    // The result is held back until the store and then the platform are closed, and becomes the
    // exit status.
    int missed = RunBenchmarks(argc, argv, {
        {"BM_NftReadNormalizeWrite", 50, "us"},
        {"BM_FtrReadNormalizeWrite", 50, "us"},
        {"BM_ConvertFolder", 1, "s", Target::Counter, "cpu_s"},
    });
    CloseStore();
    Shutdown();
    return missed;
}
