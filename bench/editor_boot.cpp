// editor_boot.cpp — see editor_boot.h.
#include "editor_boot.h"

#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "targets.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace win;

// Runs until the queue is empty, so messages that a handler posts during dispatch are taken in the
// same call.
void DrainMessages() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

static bool StartEditor(const char* name) {
    std::string dir = BenchDir(name);
    if (dir.empty() || chdir(dir.c_str()) != 0) return false;
    // The unnamed stream is destroyed at the end of this statement, so the profile is flushed and
    // closed before Startup runs.
    std::ofstream(dir + "/korv.ini") << "[windows]\ndevice=Korv PDF,PDF,page.pdf\n\n[Korv 9000]\nPS-Fonts=no\nPowerUser=1\n";
    setenv("KORV_PROFILE", (dir + "/korv.ini").c_str(), 1);
    static char program[] = "bench";
    static char* argv[] = {program, nullptr};
    if (!Startup(1, argv, FrontEnd::Headless)) return false;
    InstallModules();
    if (InitKorv(GetInstance(), nullptr, SW_SHOWMAXIMIZED) != 1) return false;
    // Messages queued by the startup are handled here, outside the timed loops.
    DrainMessages();
    return true;
}

bool BootHeadlessEditor(const char* name) {
    // The static is set on the first call only: a failed start is remembered too, and later names
    // are ignored.
    static bool up = StartEditor(name);
    return up;
}
