// fuzz_script.cpp — libFuzzer target for slide-show scripts: every line as
// the reader splits it and the label search of "G" for each of them, then
// the script run as a show over a small library, step after step as the
// editor's paints bring them, until it ends or is ended with Escape.
#include "fuzz_common.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "collections/collections.h"
#include "platform/frontend.h"
#include "store/check.h"

#include <cstring>

namespace {

bool StartingShow = false;   // the next dialog is the show's: OK, then the rest are cancelled

// A library of three entries, each a bond of its own, and the show's settings.
void MakeLibrary() {
    std::vector<win::BYTE> lib = NewLibBytes();
    for (int i = 0; i < 3; ++i) {
        ResetStore();
        Struc* s = GetStruc(2, 1);
        if (!s) std::abort();
        s->x0 = s->y0 = std::int16_t(50 + 40 * i);
        s->alist->alink->X = 30;
        s->blist->a0 = s->alist;
        s->blist->a1 = s->alist->alink;
        SetStyle(s->blist, StyleThick, Thick1);
        SetStyle(s->blist, StyleType, BondSingle);
        Normalize(s, -1, -1);
        if (!AppendLibEntry(lib, "SLIDE", nullptr)) std::abort();
    }
    ResetStore();
    if (!ReplaceFile("LIB.K11", lib)) std::abort();
    std::strcpy(LibPath, "LIB.K11");
    std::strcpy(shoScript, "SHOW.TXT");
}

void SplitLines(const std::uint8_t* data, std::size_t size) {
    char line[ScriptLineSize];
    int lines = 0;
    for (int i = 0; ScriptLineAt(data, size, i, line); ++i, ++lines) {
        if (std::strlen(line) >= ScriptLineSize) std::abort();
        if (i > int(size)) std::abort();   // a line takes at least its line end
        int at = FindScriptLabel(data, size, line);
        if (at >= lines + 1 && at >= 0 && !ScriptLineAt(data, size, at, line)) std::abort();
    }
}

// The show as the Library Boss starts it; its steps come with the messages
// its paints post, as in the editor's loop. A show still running after many
// steps (a script that goes round) is ended with Escape.
void RunShow(const std::uint8_t* data, std::size_t size) {
    if (!ReplaceFile("SHOW.TXT", std::vector<win::BYTE>(data, data + size))) std::abort();
    StartingShow = true;
    SlideShow();
    win::MSG msg;
    for (int steps = 0; steps < 200 && OpMode == ModeSlideShow; ++steps) {
        if (!win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::UpdateWindow(hWndMain);
        else win::DispatchMessage(&msg);
    }
    if (OpMode == ModeSlideShow) win::SendMessage(hWndMain, win::WM_CHAR, 27, 0);
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
    std::string fault = StoreFault();
    if (!fault.empty()) {
        std::fprintf(stderr, "the store after the show: %s\n", fault.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzBootEditor(argc, argv);
    win::headless::SetDialogDriver([](win::HWND dlg) {
        // The show's dialog (396) has no OK or Cancel: "Play" starts it.
        constexpr int Play = 19, Quit = 23;
        bool start = StartingShow;
        StartingShow = false;
        win::PressButton(dlg, start ? Play : win::GetDlgItem(dlg, win::IDCANCEL) ? win::IDCANCEL : Quit);
        return true;
    });
    MakeLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SplitLines(data, size);
    RunShow(data, size);
    return 0;
}
