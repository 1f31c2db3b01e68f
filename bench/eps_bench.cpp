// eps_bench.cpp — writing the EPS document of a full drawing: 100
// structures, every atom and bond of the pools in use, labels on a third of
// the points, thick and in-front bonds, measured with the label fonts and
// written to a file. Target: under 1 ms (Ghostscript is not part of it).
#include "base/base.h"
#include "postscript/postscript.h"
#include "full_drawing.h"

#include "targets.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace win;

namespace {

std::string OutName;

bool Boot()
{
    std::string dir = BootBench("eps_bench");
    if (dir.empty()) return false;
    OutName = dir + "/BENCH.EPS";
    WriteProfileString("Korv 9000", "PS-Fonts", "yes");
    WriteProfileString("Korv 9000", "Helv00", "Helvetica");
    WriteProfileString("Korv 9000", "Helv10", "Helvetica-Bold");
    return true;
}

void BM_WriteEps(benchmark::State& state)
{
    static bool ready = Boot() && (BuildFullDrawing(), true);
    if (!ready) {
        state.SkipWithError("platform did not start");
        return;
    }
    for (auto _ : state)
        if (EpsFileNamed(OutName.c_str()) != 1) state.SkipWithError("the file was not written");
}
BENCHMARK(BM_WriteEps)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, {{"BM_WriteEps", 1, "ms"}});
}
