// kit.cpp — the toolkit library, loaded when the editor first needs it.
#include "chem/chem.h"

#include "base/base.h"
#include "platform/win.h"

#include <string>

// Tries the load once and keeps the outcome, success or failure, for later calls; a null caption
// keeps failure silent, so the returned null is then the only sign.
const ChemKit* LoadChemKit(const char* caption) {
    static const ChemKit* kit = nullptr;
    static bool tried = false;
    if (tried) {
        if (!kit && caption) win::MessageBeep(0);
        return kit;
    }
    tried = true;
    win::HMODULE lib = win::LoadLibrary(ChemKitLibrary);
    if (!lib) lib = win::LoadLibrary(ChemKitInstalled);
    // Reaches the user only when both loads failed; a missing entry or an ABI mismatch overwrites
    // it below.
    std::string why = win::LibraryError();
    if (lib) {
        auto entry = reinterpret_cast<ChemKitEntryFn>(win::GetProcAddress(lib, ChemKitEntry));
        kit = entry ? entry() : nullptr;
        if (!kit) why = std::string("it has no ") + ChemKitEntry;
        // Checked before the table is handed out, so callers never use one with another ABI
        // number.
        if (kit && kit->abi != ChemKitAbi) {
            kit = nullptr;
            why = "it was built for another version of the program";
        }
    }
    if (!kit && caption) ShowMessage(("The chemistry library could not be loaded: " + why).c_str(), caption);
    return kit;
}
