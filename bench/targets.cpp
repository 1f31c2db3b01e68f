// targets.cpp — see targets.h.
#include "targets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <unistd.h>

namespace {

// Runs the selected benchmarks and judges each one against a table of limits. Collector lets the
// console table print as usual while it keeps the figures of every single run, times held in
// seconds. RunBenchmarks then walks those runs in order, finds a row for each through TargetOf,
// converts the time to the row's unit and counts the misses, which decide the exit status.
// BenchDir stands apart: it records the directories it makes in Made, and an exit handler deletes
// them.
double SecondsPerUnit(const std::string& unit) {
    if (unit == "ns") return 1e-9;
    if (unit == "us") return 1e-6;
    if (unit == "ms") return 1e-3;
    return 1;
}

// Every run's figures by name, beside the usual console table.
class Collector : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double realS = 0, cpuS = 0;
        std::map<std::string, double> counters;
        bool failed = false;
    };
    std::vector<std::pair<std::string, Figure>> runs;
    void ReportRuns(const std::vector<Run>& list) override {
        ConsoleReporter::ReportRuns(list);
        for (const Run& r : list) {
            if (r.run_type != Run::RT_Iteration) continue;   // aggregates repeat the figures
            Figure f;
            f.failed = r.error_occurred;
            // The multiplier is units per second, so dividing gives seconds: 250 us / 1e6 =
            // 0.00025.
            double perSecond = benchmark::GetTimeUnitMultiplier(r.time_unit);
            f.realS = r.GetAdjustedRealTime() / perSecond;
            f.cpuS = r.GetAdjustedCPUTime() / perSecond;
            for (const auto& [name, c] : r.counters) f.counters[name] = c.value;
            runs.emplace_back(r.benchmark_name(), f);
        }
    }
};

// The first matching row wins, so a row for "BM_Read/50" must stand before one for "BM_Read". The
// slash keeps "BM_Read" from covering "BM_ReadAll".
const Target* TargetOf(const std::string& run, const std::vector<Target>& targets) {
    for (const Target& t : targets) {
        std::string family = t.figure;
        if (run == family || run.rfind(family + "/", 0) == 0) return &t;
    }
    return nullptr;
}

std::vector<std::string> Made;

void RemoveMade() {
    for (const std::string& dir : Made) {
        // With an error code, a failed removal does not throw out of the exit handler, and the
        // remaining directories still get their turn.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

}  // namespace

std::string BenchDir(const char* name) {
    std::string dir = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") + name + ".XXXXXX";
    // mkdtemp writes the final name over the X's in place.
    if (!mkdtemp(dir.data())) return "";
    // Tested before the push, so the handler is registered just once.
    if (Made.empty()) std::atexit(RemoveMade);
    Made.push_back(dir);
    return dir;
}

int RunBenchmarks(int argc, char** argv, const std::vector<Target>& targets) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();

    int missed = 0;
    std::printf("\n%-40s %14s %14s %8s\n", "figure", "value", "target", "ratio");
    for (const auto& [name, f] : report.runs) {
        const Target* t = TargetOf(name, targets);
        // Comes before the check for a row: a failed run counts as missed even without a target.
        if (f.failed) {
            std::printf("%-40s %14s %14s %8s  MISSED (did not run)\n", name.c_str(), "-", "-", "-");
            missed++;
            continue;
        }
        if (!t) {
            std::printf("%-40s %11.3f us %14s %8s\n", name.c_str(), f.realS * 1e6, "none", "-");
            continue;
        }
        double value;
        if (t->measure == Target::Counter) {
            auto c = f.counters.find(t->counter ? t->counter : "");
            if (c == f.counters.end()) {
                std::printf("%-40s %14s %11.3f %s %8s  MISSED (no counter %s)\n", name.c_str(), "-", t->limit,
                            t->unit, "-", t->counter ? t->counter : "?");
                missed++;
                continue;
            }
            value = c->second;
        } else {
            // Seconds back to the row's unit: 0.00025 / 1e-6 = 250 us.
            value = (t->measure == Target::Cpu ? f.cpuS : f.realS) / SecondsPerUnit(t->unit);
        }
        double ratio = value / t->limit;
        // Strictly below: a value equal to the limit shows 1.00x and is a miss.
        bool good = value < t->limit;
        missed += !good;
        std::printf("%-40s %11.3f %-2s %11.3f %-2s %7.2fx  %s%s\n", name.c_str(), value, t->unit, t->limit, t->unit,
                    ratio, good ? "ok" : "MISSED", t->measure == Target::Cpu ? " (cpu time)" : "");
    }
    std::fflush(stdout);
    return missed ? 1 : 0;
}
