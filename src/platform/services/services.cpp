// services.cpp — start-up and shut-down of the services as a whole; the
// platform's Startup and Shutdown call these.

#include "platform/services/services_internal.h"

namespace win {

void StartServices(FrontEnd frontEnd) {
    SetClipboardFrontEnd(frontEnd);
    SeedPrinterEntry(frontEnd);
}

void StopServices() {
    CloseAllComms();
    CloseAllFiles();
    DropClipboard();
}

}  // namespace win
