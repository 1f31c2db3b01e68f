// printer.cpp — the printer the profile names. Its page size and fonts are
// needed even for screen work, so start-up, the fonts, printing and the
// exporters all take it from here.
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/state.h"

using namespace win;

// Splits "device,driver port" (driver and port separated by commas or
// blanks) into the three parts; false when one is missing.
static bool ParsePrinterEntry() {
    char text[ProfileStringSize];
    std::snprintf(text, sizeof text, "%s", ProfileString);
    char* comma = std::strchr(text, ',');
    if (!comma) return false;
    *comma = 0;
    std::snprintf(PflDev, sizeof PflDev, "%s", text);
    char* rest = nullptr;
    char* driver = strtok_r(comma + 1, ", ", &rest);
    char* port = driver ? strtok_r(nullptr, ", ", &rest) : nullptr;
    if (!PflDev[0] || !driver || !port) return false;
    std::snprintf(PflDrv, sizeof PflDrv, "%s", driver);
    std::snprintf(PflPort, sizeof PflPort, "%s", port);
    return true;
}

HDC GetPrinterDC(int wantDC) {
    if (!ProfileString[0]) GetProfileString("windows", "device", "", ProfileString, ProfileStringSize);
    if (!ParsePrinterEntry()) {
        MessageBox(hWndMain, "Can't parse WIN.INI", "Bad IC/DC", MB_OK);
        ProfileString[0] = 0;
        return nullptr;
    }
    return wantDC ? CreateDC(PflDrv, PflDev, PflPort, nullptr) : CreateIC(PflDrv, PflDev, PflPort, nullptr);
}

