// fuzz_nft.cpp — libFuzzer target for the .NFT reader (and so for the
// structure record that libraries and the trash share).
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetStore();
    KFile in = MemoryReader(data, size);
    Struc* last;
    NftRead(in, 0, "fuzz", &last);
    FuzzCheckDrawing();
    return 0;
}
