// targets.h — what every benchmark program ends with. Each program states
// its targets in one table; RunBenchmarks runs the figures as Google
// Benchmark does, then prints one line per figure with its value, its
// target and the ratio, and returns 1 when a figure missed its target or
// did not run, so `make bench` can report the misses at the end.
#pragma once

#include <string>
#include <vector>

struct Target {
    enum Measure { Real, Cpu, Counter };
    const char* figure;    // a benchmark's name, or a family name: "BM_Read" covers "BM_Read/50" ...
    double limit;          // the figure must stay under this, in `unit`
    const char* unit;      // "ns", "us", "ms" or "s" for times; for a counter its own unit ("s", "MB")
    Measure measure = Real;
    const char* counter = nullptr;   // the counter's name, with Measure Counter
};

// Runs every benchmark that the command line selects and compares them with
// `targets`. A figure without a row in the table is printed without a target.
int RunBenchmarks(int argc, char** argv, const std::vector<Target>& targets);

// A fresh working directory for one benchmark program, in memory (/dev/shm,
// else /tmp), named after it; removed when the program ends, whichever way
// it returns. "" when it cannot be made.
std::string BenchDir(const char* name);
