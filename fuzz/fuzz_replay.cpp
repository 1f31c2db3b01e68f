// fuzz_replay.cpp — libFuzzer target for the korv-replay script parser: any
// text is refused with a line number or parsed into lines that name real
// lines of the script.
#include "app/replay_script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<replay::Line> lines;
    std::string error;
    if (!replay::ParseScript(text, &lines, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    int count = 1;
    for (char c : text) count += c == '\n';
    int previous = 0;
    for (const replay::Line& l : lines) {
        if (l.line <= previous || l.line > count) {
            std::fprintf(stderr, "line %d after %d of %d\n", l.line, previous, count);
            std::abort();
        }
        previous = l.line;
        replay::Escaped(l.text);
    }
    return 0;
}
