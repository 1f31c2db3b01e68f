// scripted_user.h — a scripted user for the program on the headless front
// end: what korv-replay acts through, and the tests' harness.
//
// A Harness brings the platform up headless in a fresh temporary working
// directory with its own profile ($KORV_PROFILE), optionally boots the
// program (a boot function such as InitKorv), and then acts as the user:
// mouse and keys in client or drawing coordinates, menu commands, expected
// message boxes with their answers and expected dialogs with the steps to
// take in them. Pump() runs the program until it is idle; Advance() lets
// time pass, delivering the timers that fall due on the way.
//
// Anything the script did not foresee fails through Options::fail (by
// default a GoogleTest failure): a message box nobody expected (with its
// caption and text), a dialog nobody expected (it is cancelled), a dialog
// still open when its steps ran out, a program waiting for input that never
// comes, expectations left unmet at the end. A watchdog ends a run that
// goes on too long, so a hang fails instead of blocking.
//
// One Harness at a time: it owns the platform from construction to
// destruction (Startup .. Shutdown).
#pragma once

#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "platform/win.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace harness {

using win::DWORD;
using win::HDC;
using win::HWND;
using win::POINT;
using win::UINT;
using win::WPARAM;

// Where a failure goes when Options::fail is not set: standard error until
// a program (the tests' harness library) names another place.
void SetDefaultFailure(void (*report)(const std::string& what));

struct Options {
    bool (*boot)() = nullptr;             // starts the program (InitKorv); false fails the test
    void (*close)() = nullptr;            // ends it (CloseKorv), run before the platform goes down
    win::ScreenInfo screen{1280, 1024, 330, 264, 1.0};
    bool mousePresent = true;
    // Initial text of the profile file: by default a fixed printer that
    // prints into PRINTER.PDF in the working directory.
    std::string profile = "[windows]\ndevice=Korv PDF,PDF,PRINTER.PDF\n";
    const char* resourceRoot = nullptr;   // 0: the program's own resources
    int watchdogSeconds = 60;
    std::function<void(const std::string&)> fail;   // 0: the default failure (SetDefaultFailure)
    // A random user (the soak): a box or dialog that no expectation matches
    // goes here instead of failing. improviseBox returns the answer;
    // improviseDialog may give the dialog a script (ExpectDialog) as it opens.
    std::function<int(const win::headless::BoxEvent&)> improviseBox;
    std::function<void(class Harness&, HWND dlg, int templateId)> improviseDialog;
    // Called each time the program, busy, looks at the queue and finds it
    // empty (outside dialogs): fills in the mouse input the user gives then
    // (window, message, client point, keys) and returns true, or false for none.
    std::function<bool(HWND* hwnd, UINT* msg, int* x, int* y, WPARAM* keys)> improviseBusy;
    // Messages that bring the next turn of a loop the program keeps going
    // by itself, paced by its clock (a slide show's steps). Pump takes them
    // only while the clock stands before the end of the time the user lets
    // pass (Advance); otherwise they wait, behind the input that comes
    // meanwhile. A turn that takes none of the clock's time counts as 1 ms,
    // so a loop without pauses still ends its share of a wait.
    std::function<bool(const win::MSG&)> paced;
    // Run where the process already is (replays of a user's session): the
    // current directory and the profile $KORV_PROFILE names stay as they
    // are, and `profile` is not written.
    bool inPlace = false;
};

struct BoxRecord {
    std::string caption, text;
    UINT flags;
    int answer;
    bool expected;
};

// What to do in one expected dialog, step by step, while it is open.
class DialogScript {
public:
    explicit DialogScript(int templateId) : templateId_(templateId) {}
    DialogScript& SetText(int id, std::string text);
    DialogScript& Check(int id);          // check box or radio button on (if not already)
    DialogScript& Uncheck(int id);        // check box off (if not already)
    DialogScript& Select(int id, int index);
    DialogScript& Select(int id, std::string text);
    DialogScript& DoubleClick(int id, int index);
    DialogScript& Press(int id);
    DialogScript& Enter();
    DialogScript& Escape();
    DialogScript& Wait(DWORD ms);         // lets time pass with the dialog open (timers run)
    DialogScript& Do(std::function<void(HWND dlg)> look);   // e.g. check the dialog's state

    int TemplateId() const { return templateId_; }

private:
    friend class Harness;
    struct Step;
    int templateId_;
    std::vector<std::shared_ptr<Step>> steps_;
    size_t next_ = 0;
};

enum class Button { Left, Right };

class Harness {
public:
    explicit Harness(Options options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    bool Booted() const { return booted_; }
    const std::string& Dir() const { return workDir_; }      // the working directory
    std::string Path(const std::string& name) const;          // a file in it
    const std::string& ProfileFile() const { return profileFile_; }

    // Expectations. An empty text matches any text of that caption.
    void ExpectBox(std::string caption, std::string text, int answer = win::IDOK);
    DialogScript& ExpectDialog(int templateId);
    const std::vector<BoxRecord>& Boxes() const { return boxes_; }
    const std::vector<UINT>& Beeps() const { return win::headless::Beeps(); }   // MessageBeep arguments

    // Mouse, in client coordinates of hwnd. Every call pumps afterwards.
    void MoveTo(HWND hwnd, int x, int y, WPARAM keys = 0);    // one mouse move
    void Travel(HWND hwnd, int x, int y, WPARAM keys = 0);    // several moves from the pointer
    void Press(HWND hwnd, int x, int y, Button b = Button::Left, WPARAM keys = 0);
    void Release(HWND hwnd, int x, int y, Button b = Button::Left, WPARAM keys = 0);
    void Click(HWND hwnd, int x, int y, WPARAM keys = 0, Button b = Button::Left);
    void DoubleClick(HWND hwnd, int x, int y, WPARAM keys = 0);
    void Drag(HWND hwnd, POINT from, POINT to, WPARAM keys = 0);
    // A click that arrives while the program is busy and watching the queue
    // (PeekMessage finding nothing), after that many empty peeks; nothing is
    // pumped: the busy loop itself takes the messages.
    void ClickWhileBusy(HWND hwnd, int x, int y, int afterPolls = 0);
    // Mouse messages that arrive while the program, inside a message it is
    // handling, reads the queue itself (the shaping of circles, arcs and
    // ovals): one is posted at each peek that finds the queue empty. A peek
    // after the last one fails the test and posts WM_QUIT, which ends such
    // loops: the input they wait for would never come.
    struct BusyInput {
        HWND hwnd;
        UINT msg;                         // WM_MOUSEMOVE, WM_LBUTTONDOWN, ...
        int x, y;                         // client coordinates
        WPARAM keys;
    };
    // The empty polls allowed after the last input before the program counts
    // as waiting for input that never comes (it is then told to quit).
    static constexpr int BusyPollsAfterInput = 1000;
    void FeedWhileBusy(std::vector<BusyInput> input);
    size_t BusyLeft() const { return busy_.size() - busyNext_; }   // not yet posted
    void StopFeeding();
    // Drawing coordinates through the mapping of dc (as the program set it).
    POINT LogicalToClient(HDC dc, int x, int y) const;
    void ClickLogical(HWND hwnd, HDC dc, int x, int y, WPARAM keys = 0);

    // Keys go to the focus window. Key = down, the character, up.
    void KeyDown(int vk, char ch = 0);
    void KeyUp(int vk);
    void Key(int vk, char ch = 0);
    void Type(const std::string& text);   // characters; capitals with Shift held

    // The user (or the window manager) gives a window a new client size.
    void Resize(HWND hwnd, int clientW, int clientH);

    bool Command(HWND owner, UINT id);    // a menu command as the user picks it; false if refused
    void SystemCommand(HWND owner, UINT id);   // an item of the window's system menu

    void Pump();                          // until the queue is empty and nothing needs painting
    void Advance(DWORD ms);               // moves the clock, delivering timers (and paced turns) as they fall due
    bool Quit() const { return quit_; }   // the program posted WM_QUIT
    int ExitCode() const { return exitCode_; }

    QImage Image(HWND hwnd) const;        // a copy of the backing image
    win::COLORREF Pixel(HWND hwnd, int x, int y) const;   // window pixel (scaled to device)
    bool SavePng(HWND hwnd, const std::string& path) const;

    void Fail(const std::string& what);
    int Failures() const { return failures_; }

private:
    struct Expectation {
        std::string caption, text;
        int answer;
        bool used;
    };
    int AnswerBox(const win::headless::BoxEvent& box);
    bool DriveDialog(HWND dlg);
    bool RunStep(HWND dlg, DialogScript& script);
    void PostButton(HWND hwnd, int x, int y, Button b, bool down, bool dbl, WPARAM keys);

    Options options_;
    std::string rootDir_, workDir_, profileFile_, oldDir_;
    bool hadProfileVar_ = false;
    std::string oldProfileVar_;
    bool booted_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
    int failures_ = 0;
    std::vector<Expectation> boxExpect_;
    std::vector<BoxRecord> boxes_;
    std::vector<std::unique_ptr<DialogScript>> dialogExpect_;
    std::vector<std::unique_ptr<DialogScript>> usedScripts_;
    std::vector<std::pair<HWND, DialogScript*>> running_;   // open dialogs and their scripts (0: forced)
    int depth_ = 0;                       // messages of Pump being dispatched
    std::vector<BusyInput> busy_;
    int busyPollsAfter_ = 0;              // empty polls since the last busy input
    size_t busyNext_ = 0;
    std::vector<win::MSG> held_;          // paced messages waiting for time to pass
    DWORD paceEnd_ = 0;                   // paced messages are taken while the clock is before this
    struct Watchdog;
    std::unique_ptr<Watchdog> watchdog_;
};

}  // namespace harness
