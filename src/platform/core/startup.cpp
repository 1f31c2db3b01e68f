// startup.cpp — bringing the platform up and down.
//
// Startup picks the front end, starts the clock, tells the GDI the screen's
// figures, registers the system classes and reads the resources. Shutdown
// brings every part of the core back to its start state, so a process can
// start the platform again (the tests do).
#include "platform/core/core.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/services/services_internal.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace win {
namespace core {

Ui* ui = nullptr;

void Report(const std::string& text) { std::fprintf(stderr, "korv: %s\n", text.c_str()); }

}  // namespace core

namespace {

int instanceTag;                          // its address is the instance handle
bool started = false;
std::vector<std::string> programArgs;     // what the front end left of the command line

}  // namespace

bool Startup(int argc, char** argv, FrontEnd frontEnd) {
    if (started) Shutdown();
    Ui* ui = nullptr;
    switch (frontEnd) {
    case FrontEnd::Qt: ui = CreateQtUi(argc, argv); break;
    case FrontEnd::Headless: ui = CreateHeadlessUi(); break;
    case FrontEnd::Console: ui = CreateConsoleUi(); break;
    }
    if (!ui) {
        core::Report("the front end could not start");
        return false;
    }
    core::ui = ui;
    started = true;
    programArgs.clear();
    for (int i = 1; i < argc && argv; ++i)
        if (argv[i]) programArgs.emplace_back(argv[i]);
    core::StartQueue(ui->ManualClock());
    ScreenInfo s = ui->Screen();
    int dpiX = s.widthMm > 0 ? int(std::lround(s.widthPx * 25.4 / s.widthMm)) : 96;
    int dpiY = s.heightMm > 0 ? int(std::lround(s.heightPx * 25.4 / s.heightMm)) : 96;
    SetScreenCaps(ScreenCaps{s.widthPx, s.heightPx, s.widthMm, s.heightMm, dpiX, dpiY});
    core::StartWindows();
    core::LoadResources();
    StartServices(frontEnd);
    return true;
}

void Shutdown() {
    if (!started) return;
    StopServices();
    core::StopDialogs();
    core::StopWindows();
    core::StopMenus();
    core::StopQueue();
    core::StopResources();
    core::StopMemory();
    delete core::ui;
    core::ui = nullptr;
    started = false;
}

HINSTANCE GetInstance() { return &instanceTag; }

int ProgramArgCount() { return int(programArgs.size()); }

const char* ProgramArg(int i) {
    return i >= 0 && i < int(programArgs.size()) ? programArgs[size_t(i)].c_str() : nullptr;
}

}  // namespace win
