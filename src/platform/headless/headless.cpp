// headless.cpp — the front end without widgets (see headless.h).
#include "platform/headless/headless.h"

#include <QGuiApplication>

#include <cstdio>

namespace win::headless {
namespace {

// Stands in for a screen and a user: the core puts its questions to a Ui object, and the answers
// come from file-wide handlers and settings that a harness installs. HeadlessUi holds no state of
// its own, so a setter takes effect at the next call that reads its variable, even on a Ui that
// already exists. A wait moves the clock, hands one step to the dialog driver, or is reported as a
// stall. CreateHeadlessUi makes the application object first, then empties the beep list; handlers
// and screen settings survive it.
std::function<int(const BoxEvent&)> answerer;
std::function<bool(HWND)> dialogDriver;
std::function<void(const std::string&)> stallHandler;
std::function<void()> pollHook;
ScreenInfo screen{1280, 1024, 330, 264, 1.0};
bool mousePresent = true;
std::vector<UINT> beeps;

class HeadlessUi final : public Ui {
public:
    ScreenInfo Screen() override { return screen; }
    bool MousePresent() override { return mousePresent; }
    bool ManualClock() override { return true; }
    void Beep(UINT type) override { beeps.push_back(type); }

    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) override {
        BoxEvent box{owner, text, caption, flags};
        if (answerer) return answerer(box);
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return SafeAnswer(flags);
    }

    bool WaitForInput(const WaitInfo& info) override {
        // The program waits for its own timer: let the time pass at once.
        if (info.timerOnly && info.timeoutMs >= 0) {
            // A wait of 250 ms puts the clock 250 ms on and returns without sleeping. A negative
            // timeout has no end to jump to and is handled like a wait for input.
            AdvanceClock(DWORD(info.timeoutMs));
            return true;
        }
        if (info.dialog && dialogDriver && dialogDriver(info.dialog)) return true;
        std::string what = info.dialog ? "the program waits in a dialog that nobody answers"
                                       : "the program waits for input that never comes";
        if (stallHandler) stallHandler(what);
        else std::fprintf(stderr, "korv: %s\n", what.c_str());
        return false;
    }

    void Poll() override {
        // A copy: the hook may remove itself.
        if (auto hook = pollHook) hook();
    }
};

}  // namespace

void SetBoxAnswerer(std::function<int(const BoxEvent&)> answer) { answerer = std::move(answer); }

int SafeAnswer(UINT flags) {
    // Icon and default-button flags lie above the low four bits, so masking leaves the button set
    // alone.
    switch (flags & 0x0F) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;             // OK/Cancel, Yes/No/Cancel, Retry/Cancel
    }
}

void SetDialogDriver(std::function<bool(HWND)> step) { dialogDriver = std::move(step); }

void SetStallHandler(std::function<void(const std::string&)> stalled) { stallHandler = std::move(stalled); }

void SetPollHook(std::function<void()> poll) { pollHook = std::move(poll); }

void SetScreen(const ScreenInfo& s) { screen = s; }

void SetMousePresent(bool present) { mousePresent = present; }

const std::vector<UINT>& Beeps() { return beeps; }

}  // namespace win::headless

namespace win {

// Fonts and images need a GUI application object; without a display the
// offscreen platform serves.
void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv, so they must outlive the application object.
    static int argc = 1;
    static char name[] = "korv";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);      // lives as long as the process
}

Ui* CreateHeadlessUi() {
    EnsureGuiApplication();
    headless::beeps.clear();
    return new headless::HeadlessUi;
}

}  // namespace win
