// fuzz_chem.cpp — libFuzzer target for the drawing read as chemistry: a
// drawing from the .NFT reader interpreted (bonds collapsed, rings found,
// labels expanded), the same bytes read as one label both ways round, and
// as a molecule that a file gave, drawn into the store (which stays sound).
#include "fuzz_common.h"

#include "chem/chem.h"
#include "store/check.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

namespace {

// A molecule of up to 64 atoms from the bytes: element, charge, hydrogens,
// isotope and place per atom, then bonds between atoms that exist, of any
// order and stereo, and rings of consecutive atoms.
MolInput MoleculeOf(const std::uint8_t* data, std::size_t size) {
    MolInput in;
    in.mols.emplace_back();
    MolIn& m = in.mols.back();
    std::size_t at = 0;
    auto next = [&]() -> int { return at < size ? data[at++] : 0; };
    int atoms = 1 + next() % 64;
    for (int i = 0; i < atoms; ++i) {
        ChemAtom a;
        a.element = next();
        a.charge = next() % 7 - 3;
        a.hydrogens = next() % 5;
        a.isotope = next() % 4 ? 0 : next();
        a.x = (next() - 128) * (next() % 8 ? 0.05 : 40.0);
        a.y = (next() - 128) * 0.05;
        m.mol.atoms.push_back(a);
        m.radicals.push_back(next() % 9 == 0);
    }
    while (at + 3 <= size) {
        ChemBond b;
        b.a = next() % atoms;
        b.b = next() % atoms;
        int kind = next();
        b.order = ChemOrder(1 + kind % 4);
        b.stereo = ChemStereo((kind >> 2) % 4);
        if (b.a == b.b) continue;
        m.mol.bonds.push_back(b);
        m.aromaticBonds.push_back(kind & 0x80);
    }
    if (atoms >= 5) m.rings.push_back({0, 1, 2, 3, 4});
    in.reaction = size % 2;
    in.reactants = {0};
    return in;
}

}  // namespace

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
    ResetStore();
    MolInput mol = MoleculeOf(data, size);
    int atoms, bonds;
    std::vector<std::string> refused;
    if (DrawableMolecules(mol, size % 3 == 0, &atoms, &bonds, &refused) && atoms <= MaxAtoms && bonds <= MaxBonds)
        BuildMolecules(mol, 600, size % 3 == 0);
    if (!StoreFault().empty()) __builtin_trap();
    return 0;
}
