// main.cpp — the Korv 9000 editor: the platform with real windows, then the
// program's own start-up and message loop.
#include "platform/win.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    if (!win::Startup(argc, argv, win::FrontEnd::Qt)) return 1;
    FirstStartCapacity();
    int code = WinMain(win::GetInstance(), nullptr, "", win::SW_SHOWMAXIMIZED);
    win::Shutdown();
    return code;
}
