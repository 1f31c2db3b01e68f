// kit_entry.cpp — the one symbol of the loadable toolkit library.
#include "chem/chem.h"

extern "C" __attribute__((visibility("default"))) const ChemKit* KorvChemKit() {
    static const ChemKit kit = {ChemKitAbi, DescribeMol, MolBlock, SdfRecord, ReadMolecules};
    return &kit;
}
