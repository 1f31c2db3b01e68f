// fuzz_chem.cpp — libFuzzer target for the drawing read as chemistry: a
// drawing from the .NFT reader interpreted (bonds collapsed, rings found,
// labels expanded), and the same bytes read as one label both ways round.
#include "fuzz_common.h"

#include "chem/chem.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string label(reinterpret_cast<const char*>(data), size < MaxLabel ? size : MaxLabel);
    label.resize(label.find('\0') == std::string::npos ? label.size() : label.find('\0'));
    ParseLabel(label.c_str(), false);
    ParseLabel(label.c_str(), true);
    ResetStore();
    KFile in = MemoryReader(data, size);
    Struc* last;
    NftRead(in, 0, "fuzz", &last);
    ChemDrawing d = InterpretDrawing(16);
    for (const ChemMol& m : d.mols)
        for (const ChemBond& b : m.bonds)
            if (b.a < 0 || b.b < 0 || size_t(b.a) >= m.atoms.size() || size_t(b.b) >= m.atoms.size()) __builtin_trap();
    return 0;
}
