// console.cpp — the front end of korv-convert (see console.h).
#include "platform/console/console.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"

#include <cstdio>

namespace win::console {
namespace {

// The count and the hook belong to the file, not to a Ui object; CreateConsoleUi sets the count
// back to 0 but leaves an installed hook in place.
int boxes = 0;
BoxHook hook = nullptr;

class ConsoleUi final : public Ui {
public:
    ScreenInfo Screen() override { return ScreenInfo{}; }
    bool MousePresent() override { return false; }

    int MessageBox(HWND, const std::string& text, const std::string& caption, UINT flags) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        ++boxes;
        // The count is raised before the hook runs, so a hook that calls BoxCount finds its own
        // box included; the hook cannot change the answer returned.
        if (hook) hook(caption, text, flags);
        return headless::SafeAnswer(flags);
    }

    // Nobody types at a converter.
    bool WaitForInput(const WaitInfo&) override { return false; }
};

}  // namespace

int BoxCount() { return boxes; }

void SetBoxHook(BoxHook h) { hook = h; }

}  // namespace win::console

namespace win {

Ui* CreateConsoleUi() {
    EnsureGuiApplication();
    console::boxes = 0;
    return new console::ConsoleUi;
}

}  // namespace win
