// fuzz_lib.cpp — libFuzzer target for the library reader: the chain walk
// and every entry it finds read into the drawing, as the Library Boss and
// korv-convert read them.
#include "fuzz_common.h"

#include "collections/collections.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<LibEntry> entries;
    long end;
    LibScan scan = ScanLib(data, size, &entries, &end);
    if (scan == LibIntact && (end < LibHeaderSize || std::size_t(end) + 4 > size)) std::abort();
    for (const LibEntry& e : entries) {
        if (e.start < LibHeaderSize || e.length < LibEntryHead || std::size_t(e.start + e.length) > size) std::abort();
        ResetStore();
        ReadLibEntry(data, size, e);
        FuzzCheckDrawing();
    }
    return 0;
}
