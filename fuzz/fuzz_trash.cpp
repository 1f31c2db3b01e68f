// fuzz_trash.cpp — libFuzzer target for the trash reader ("Recover All
// Trash."): records walked by their lengths, each read from its own bytes.
#include "fuzz_common.h"

#include "collections/collections.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetStore();
    bool ok;
    int n = ReadTrashRecords(data, size, &ok);
    if (n < 0 || n > CountStrucs() + MaxStrucs) std::abort();
    FuzzCheckDrawing();
    return 0;
}
