// fuzz_ftr.cpp — libFuzzer target for the .FTR reader.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetStore();
    KFile in = MemoryReader(data, size);
    FtrRead(in);
    FuzzCheckDrawing();
    return 0;
}
