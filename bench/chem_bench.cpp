// The drawing read as chemistry: a full drawing interpreted and each of
// its molecules written as canonical SMILES (under 1 ms); korv-convert of a
// folder of 1,000 full drawings to SD files (under 2 s of CPU, counter cpu_s).
#include "full_drawing.h"

#include "chem/chem.h"
#include "files/nft.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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
#endif

int main(int argc, char** argv) {
    Dir = BootBench("chem");
    if (Dir.empty()) return 1;
    BuildFullDrawing();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
