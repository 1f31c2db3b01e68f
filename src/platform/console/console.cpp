// console.cpp — the front end of korv-convert (see console.h).
#include "platform/console/console.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"

#include <QtGlobal>

#include <cstdio>

namespace win::console {
namespace {

int boxes = 0;
BoxHook hook = nullptr;
std::string subject;

// Qt's own warnings (a missing runtime directory, fonts) are not the
// converter's to say: its standard error holds only its own messages.
void QuietQt(QtMsgType, const QMessageLogContext&, const QString&) {}

class ConsoleUi final : public Ui {
public:
    ScreenInfo Screen() override { return ScreenInfo{}; }
    bool MousePresent() override { return false; }

    int MessageBox(HWND, const std::string& text, const std::string& caption, UINT flags) override {
        std::string line = text;
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        if (subject.empty())
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), line.c_str());
        else
            std::fprintf(stderr, "%s: %s: %s\n", subject.c_str(), caption.c_str(), line.c_str());
        ++boxes;
        if (hook) hook(caption, text, flags);
        return headless::SafeAnswer(flags);
    }

    // Nobody types at a converter.
    bool WaitForInput(const WaitInfo&) override { return false; }
};

}  // namespace

int BoxCount() { return boxes; }

void SetBoxHook(BoxHook h) { hook = h; }

void SetSubject(const std::string& s) { subject = s; }

}  // namespace win::console

namespace win {

Ui* CreateConsoleUi() {
    qInstallMessageHandler(console::QuietQt);
    EnsureGuiApplication();
    console::boxes = 0;
    return new console::ConsoleUi;
}

}  // namespace win
