// headless.h — the front end without widgets, for tests and replays.
//
// Nothing is shown: windows keep their backing images, message boxes and
// dialogs are answered by handlers that a test harness installs, the screen
// is fixed (1280 x 1024 pixels, 330 x 264 mm: square pixels, so the aspect
// the program measures is exactly 1) and the clock moves only when the
// harness advances it or the program waits for a timer of its own.
// Settings made here last for the process and apply at the next Startup.
#pragma once

#include "platform/frontend.h"

#include <functional>
#include <string>

namespace win::headless {

struct BoxEvent {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
};
// Answers a message box. Default: prints "caption: text" on stderr and gives
// the safe answer.
void SetBoxAnswerer(std::function<int(const BoxEvent&)> answer);
// The answer that changes nothing: OK for MB_OK, else No, Cancel or Abort.
int SafeAnswer(UINT flags);

// Called while the program waits inside a modal dialog: performs one user
// step through the control actions of frontend.h and returns true, or
// returns false when it has nothing left to do (the wait then fails).
void SetDialogDriver(std::function<bool(HWND dlg)> step);

// Called with a description when the program waits for input that can never
// come; the core then ends the wait with WM_QUIT.
void SetStallHandler(std::function<void(const std::string& what)> stalled);

// Called on every peek that finds nothing (busy loops that watch the queue):
// a test may post input from here.
void SetPollHook(std::function<void()> poll);

void SetScreen(const ScreenInfo& screen);
void SetMousePresent(bool present);

// Beeps since the last Startup, by their MessageBeep argument.
const std::vector<UINT>& Beeps();

}  // namespace win::headless
