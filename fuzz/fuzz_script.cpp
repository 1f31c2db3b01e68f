// fuzz_script.cpp — libFuzzer target for the slide-show script reader: every
// line as a step reads it, and the label search of "G" for each of them.
#include "fuzz_common.h"

#include "collections/collections.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char line[ScriptLineSize];
    int lines = 0;
    for (int i = 0; ScriptLineAt(data, size, i, line); ++i, ++lines) {
        if (std::strlen(line) >= ScriptLineSize) std::abort();
        if (i > int(size)) std::abort();   // a line takes at least its line end
        int at = FindScriptLabel(data, size, line);
        if (at >= lines + 1 && at >= 0 && !ScriptLineAt(data, size, at, line)) std::abort();
    }
    return 0;
}
