// The document's numbers are written by hand for speed: they must be the
// very text printf gives, halves, negative zeros and large values included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "files/files.h"
#include "postscript/eps_write.h"

static std::string Written(const char* format, double a, double b) {
    std::vector<win::BYTE> bytes;
    KFile f = MemoryWriter(bytes);
    Put(f, format, a, b);
    return std::string(bytes.begin(), bytes.end());
}

static std::string Printed(const char* format, double a, double b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

TEST(EpsNumbers, PutWritesWhatPrintfWrites) {
    std::vector<double> values = {0.0,   -0.0,     0.005,  0.015,   0.125,  -0.125, 2.675, 1.005, -0.001,
                                  -0.004, 0.995,   99.995, 1e-9,    -1e-9,  760,    -32767.25, 1e11, 3e12,
                                  NAN,   INFINITY, -INFINITY};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> wide(-40000, 40000);
    for (int i = 0; i < 20000; ++i) values.push_back(wide(rng));
    // Exact halves of the last place, where rounding to even shows.
    for (int i = -2000; i < 2000; ++i) values.push_back(i / 8.0);
    for (const char* format : {"%.2f %.2f m\n", "%.1f setlinewidth %.0f\n", "%% %.4f %.3f x\n"})
        for (double v : values) ASSERT_EQ(Written(format, v, -v / 3), Printed(format, v, -v / 3)) << format << v;
}

TEST(EpsNumbers, OtherFormatsGoThroughPrintf) {
    std::vector<win::BYTE> bytes;
    KFile f = MemoryWriter(bytes);
    Put(f, "%d %s %02d %.32s %5.2f|\n", -12, "gS", 7, "Helvetica", 3.14159);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "-12 gS 07 Helvetica  3.14|\n");
}
