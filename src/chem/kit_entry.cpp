// kit_entry.cpp — the one symbol of the loadable toolkit library.
#include "chem/chem.h"

extern "C" __attribute__((visibility("default"))) const ChemKit* KorvChemKit() {
#define KORV_CHEMKIT_ENTRY(member, fn) fn,
    static const ChemKit kit = {ChemKitAbi, KORV_CHEMKIT_FUNCTIONS(KORV_CHEMKIT_ENTRY)};
#undef KORV_CHEMKIT_ENTRY
    return &kit;
}
