// scripted_user.cpp — the scripted user (see scripted_user.h).
#include "platform/headless/scripted_user.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace harness {

using namespace win;

// A plain pointer, so that it is set before any program's own start-up code
// runs (a test library sets it while the program loads).
static void (*DefaultFailure)(const std::string& what);

// Used by Fail for a harness whose options carry no report of their own. The pointer is read at
// each failure, so a change also reaches harnesses that already exist; with null, failures go to
// stderr.
void SetDefaultFailure(void (*report)(const std::string& what)) { DefaultFailure = report; }

// ---------------------------------------------------------------- watchdog
struct Harness::Watchdog {
    // Guards done and leftover, which the test's thread writes while the watchdog thread reads
    // them.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::string leftover;                 // removed before the process ends
    std::thread thread;

    // The limit is real time, not the simulated clock. Because the wait tests done, a spurious
    // wake-up does not end it early, and a harness that finishes before the thread gets here is
    // not missed.
    explicit Watchdog(int seconds) {
        thread = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m);
            if (!cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; })) {
                std::fprintf(stderr, "harness: watchdog: the test is still running after %d s\n", seconds);
                std::fflush(stderr);
                std::error_code ec;
                // No destructor runs after _Exit, so the temporary directory has to go here.
                // Errors are dropped: the process ends either way.
                if (!leftover.empty()) std::filesystem::remove_all(leftover, ec);
                // Ends the process at once, without destructors or exit handlers, since the stuck
                // test still occupies its own thread. That is why stderr is flushed by hand above.
                std::_Exit(3);
            }
        });
    }
    // Ends the wait and joins the thread; destroying a std::thread that is still joinable would
    // terminate the process. The lock is released before the join, because the waiting thread
    // needs the mutex to return.
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_all();
        thread.join();
    }
};

// ---------------------------------------------------------------- dialog scripts
struct DialogScript::Step {
    std::string what;                     // for messages
    std::function<bool(Harness&, HWND)> run;   // false: not finished, call again
};

namespace {

// Looks the control up afresh on each call. Null means that the dialog has no such control, or
// that the window holds no control state.
const ControlState* StateOf(HWND dlg, int id) {
    const Window* c = WindowOf(GetDlgItem(dlg, id));
    return c ? c->control : nullptr;
}

// Gives, for example, dialog 12 "Open" for use in failure messages, and "dialog ?" where the
// window is gone, is no dialog or has no template.
std::string DialogName(HWND dlg) {
    const Window* w = WindowOf(dlg);
    if (!w || !w->dialog || !w->dialog->tmpl) return "dialog ?";
    return "dialog " + std::to_string(w->dialog->tmpl->id) + " \"" + w->dialog->tmpl->caption + "\"";
}

// A step on control id that must exist; act gets its state.
std::function<bool(Harness&, HWND)> OnControl(int id, std::function<void(Harness&, HWND, const ControlState&)> act) {
    // The state is fetched when the step runs, not when the script is written. A missing control
    // still counts as a finished step: it is reported once and the script goes on, where false
    // would repeat the failure on each call.
    return [id, act](Harness& h, HWND dlg) {
        const ControlState* s = StateOf(dlg, id);
        if (!s) h.Fail(DialogName(dlg) + " has no control " + std::to_string(id));
        else act(h, dlg, *s);
        return true;
    };
}

}  // namespace

DialogScript& DialogScript::SetText(int id, std::string text) {
    steps_.push_back(std::make_shared<Step>(Step{"set text", OnControl(id, [id, text](Harness&, HWND dlg, const ControlState&) {
        SetEditText(dlg, id, text);
    })}));
    return *this;
}

DialogScript& DialogScript::Check(int id) {
    // Toggles only a control that is not yet checked, so the step has the same result whatever the
    // dialog started with.
    steps_.push_back(std::make_shared<Step>(Step{"check", OnControl(id, [id](Harness&, HWND dlg, const ControlState& s) {
        if (!s.checked) ToggleButton(dlg, id);
    })}));
    return *this;
}

DialogScript& DialogScript::Uncheck(int id) {
    steps_.push_back(std::make_shared<Step>(Step{"uncheck", OnControl(id, [id](Harness& h, HWND dlg, const ControlState& s) {
        // A radio button fails here even when it is already unchecked, because the step itself
        // makes no sense for one.
        if (s.tmpl && s.tmpl->kind == ControlKind::Radio) h.Fail(DialogName(dlg) + ": a radio button is unchecked by checking another");
        else if (s.checked) ToggleButton(dlg, id);
    })}));
    return *this;
}

DialogScript& DialogScript::Select(int id, int index) {
    steps_.push_back(std::make_shared<Step>(Step{"select", OnControl(id, [id, index](Harness& h, HWND dlg, const ControlState& s) {
        // Indexes start at 0: a list of three items accepts 0 to 2. The bounds are tested when the
        // step runs, against the items the list holds by then.
        if (index < 0 || index >= int(s.items.size()))
            h.Fail(DialogName(dlg) + ": list " + std::to_string(id) + " has no item " + std::to_string(index));
        else SelectListItem(dlg, id, index);
    })}));
    return *this;
}

DialogScript& DialogScript::Select(int id, std::string text) {
    steps_.push_back(std::make_shared<Step>(Step{"select", OnControl(id, [id, text](Harness& h, HWND dlg, const ControlState& s) {
        // The whole text must match, and the first of several equal items is taken. The return
        // leaves the lambda, so the failure below is reached only when nothing matched.
        for (size_t i = 0; i < s.items.size(); ++i)
            if (s.items[i] == text) return SelectListItem(dlg, id, int(i));
        h.Fail(DialogName(dlg) + ": list " + std::to_string(id) + " has no item \"" + text + "\"");
    })}));
    return *this;
}

DialogScript& DialogScript::DoubleClick(int id, int index) {
    steps_.push_back(std::make_shared<Step>(Step{"double click", OnControl(id, [id, index](Harness& h, HWND dlg, const ControlState& s) {
        if (index < 0 || index >= int(s.items.size()))
            h.Fail(DialogName(dlg) + ": list " + std::to_string(id) + " has no item " + std::to_string(index));
        else DoubleClickListItem(dlg, id, index);
    })}));
    return *this;
}

DialogScript& DialogScript::Press(int id) {
    steps_.push_back(std::make_shared<Step>(Step{"press", [id](Harness& h, HWND dlg) {
        // Cancel may be pressed without a control of that id; any other id must exist in the
        // dialog.
        if (!GetDlgItem(dlg, id) && id != IDCANCEL) h.Fail(DialogName(dlg) + " has no button " + std::to_string(id));
        else PressButton(dlg, id);
        return true;
    }}));
    return *this;
}

DialogScript& DialogScript::Enter() {
    steps_.push_back(std::make_shared<Step>(Step{"Enter", [](Harness&, HWND dlg) {
        DialogKey(dlg, VK_RETURN);
        return true;
    }}));
    return *this;
}

DialogScript& DialogScript::Escape() {
    steps_.push_back(std::make_shared<Step>(Step{"Escape", [](Harness&, HWND dlg) {
        DialogKey(dlg, VK_ESCAPE);
        return true;
    }}));
    return *this;
}

// Moves the clock in hops, one per call, and stays unfinished until the end is reached. Waiting
// 500 ms from 1000 with a timer due at 1200, the first call moves to 1200 and returns false, so
// the dialog's loop can deliver the timer; the next moves to 1500 and returns true. The end is
// fixed on the first run, and it lives behind shared pointers because the step's lambda cannot
// change its own captures.
DialogScript& DialogScript::Wait(DWORD ms) {
    auto end = std::make_shared<DWORD>(0);
    auto started = std::make_shared<bool>(false);
    steps_.push_back(std::make_shared<Step>(Step{"wait", [ms, end, started](Harness&, HWND) {
        if (!*started) {
            *started = true;
            *end = GetTickCount() + ms;
        }
        // One timer at a time, so each fires at its own moment.
        DWORD due;
        DWORD now = GetTickCount();
        // Signed differences keep the order right when the tick count wraps round. A timer due
        // exactly at the end is not waited for separately.
        DWORD target = (NextTimerDue(&due) && LONG(due - *end) < 0) ? due : *end;
        if (LONG(target - now) > 0) AdvanceClock(target - now);
        // While an earlier timer is outstanding the target is not the end, so the step stays
        // unfinished even if the clock has already passed it.
        return LONG(GetTickCount() - *end) >= 0 && target == *end;
    }}));
    return *this;
}

DialogScript& DialogScript::Do(std::function<void(HWND)> look) {
    steps_.push_back(std::make_shared<Step>(Step{"look", [look](Harness&, HWND dlg) {
        look(dlg);
        return true;
    }}));
    return *this;
}

// ---------------------------------------------------------------- set-up
namespace {

// mkdtemp writes the final name over the X's, hence the writable, null-terminated copy. An empty
// result means that it failed.
std::string MakeTempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korv-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

}  // namespace

// The order matters: the watchdog starts first so that set-up is timed too, directories and the
// profile come before the platform, and the handlers are in place before boot, which may already
// open boxes or dialogs.
Harness::Harness(Options options) : options_(std::move(options)) {
    // Zero or a negative limit means 60 seconds, not an unlimited run.
    watchdog_ = std::make_unique<Watchdog>(options_.watchdogSeconds > 0 ? options_.watchdogSeconds : 60);
    if (options_.inPlace) {
        // In place, nothing is created and neither the directory nor the environment changes.
        // rootDir_ and oldDir_ stay empty, which tells the destructor to remove nothing and to go
        // nowhere.
        char cwd[4096];
        workDir_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
        profileFile_ = ProfilePath();
    } else {
        rootDir_ = MakeTempRoot();
        if (rootDir_.empty()) {
            Fail("cannot make a temporary directory");
            return;
        }
        {
            // The watchdog thread is already running and may read leftover at any moment.
            std::lock_guard<std::mutex> lock(watchdog_->m);
            watchdog_->leftover = rootDir_;
        }
        workDir_ = rootDir_ + "/work";
        profileFile_ = rootDir_ + "/korv.ini";
        std::filesystem::create_directories(workDir_);
        // With no profile text the file is not created, though KORV_PROFILE still names it.
        if (!options_.profile.empty()) std::ofstream(profileFile_) << options_.profile;
        char cwd[4096];
        oldDir_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
        if (chdir(workDir_.c_str()) != 0) Fail("cannot enter " + workDir_);
        // The old value is copied before setenv, which may invalidate the pointer. Unset and empty
        // are told apart, so that the destructor can restore either.
        const char* old = std::getenv("KORV_PROFILE");
        hadProfileVar_ = old != nullptr;
        oldProfileVar_ = old ? old : "";
        setenv("KORV_PROFILE", profileFile_.c_str(), 1);
    }

    // The screen and mouse settings take effect at the next Startup, so they have to precede the
    // call below.
    headless::SetScreen(options_.screen);
    headless::SetMousePresent(options_.mousePresent);
    headless::SetBoxAnswerer([this](const headless::BoxEvent& b) { return AnswerBox(b); });
    headless::SetDialogDriver([this](HWND dlg) { return DriveDialog(dlg); });
    headless::SetStallHandler([this](const std::string& what) { Fail(what); });
    if (options_.improviseBusy)
        headless::SetPollHook([this] {
            if (depth_ == 0 || ActiveDialog()) return;   // Pump's own look, a dialog's loop
            HWND hwnd;
            UINT msg;
            int x, y;
            WPARAM keys;
            // At most one message is posted for each peek that found nothing; the callback fills
            // in the variables and returns false to post none.
            if (options_.improviseBusy(&hwnd, &msg, &x, &y, &keys)) PostMouse(hwnd, msg, x, y, keys);
        });
    SetResourceRoot(options_.resourceRoot);
    if (!Startup(0, nullptr, FrontEnd::Headless)) {
        Fail("the platform did not start");
        return;
    }
    // After boot, the messages it left are handled at once, so the test begins with an idle
    // program.
    if (options_.boot) {
        booted_ = options_.boot();
        if (!booted_) Fail("the program did not start");
        Pump();
    } else {
        // Without a boot function the program counts as running, so options_.close is still called
        // at the end.
        booted_ = true;
    }
}

// Closing comes first because it may still show expected boxes and dialogs; only then are unmet
// expectations failures. The handlers are cleared after Shutdown because they capture this
// harness, and must not outlive it.
Harness::~Harness() {
    if (options_.close && booted_) options_.close();
    for (const Expectation& e : boxExpect_)
        if (!e.used) Fail("expected message box not shown: \"" + e.caption + "\": \"" + e.text + "\"");
    // DriveDialog takes a script out of this list when its dialog opens, so whatever is left was
    // never shown.
    for (const auto& d : dialogExpect_)
        Fail("expected dialog " + std::to_string(d->TemplateId()) + " not opened");
    Shutdown();
    headless::SetBoxAnswerer(nullptr);
    headless::SetDialogDriver(nullptr);
    headless::SetStallHandler(nullptr);
    headless::SetPollHook(nullptr);
    SetResourceRoot(nullptr);
    // The working directory lies inside the temporary one, so it is left before that is removed.
    if (!oldDir_.empty() && chdir(oldDir_.c_str()) != 0) std::fprintf(stderr, "harness: cannot return to %s\n", oldDir_.c_str());
    if (hadProfileVar_) setenv("KORV_PROFILE", oldProfileVar_.c_str(), 1);
    else if (!options_.inPlace) unsetenv("KORV_PROFILE");
    // With an error code remove_all reports no filesystem error by exception, which must not leave
    // a destructor.
    std::error_code ec;
    if (!rootDir_.empty()) std::filesystem::remove_all(rootDir_, ec);
}

std::string Harness::Path(const std::string& name) const { return workDir_ + "/" + name; }

// Counts and reports but does not stop the test: callers carry on, so each needs a sensible way
// forward after calling it.
void Harness::Fail(const std::string& what) {
    ++failures_;
    if (options_.fail) options_.fail(what);
    else if (DefaultFailure) DefaultFailure(what);
    else std::fprintf(stderr, "harness: %s\n", what.c_str());
}

// ---------------------------------------------------------------- boxes and dialogs
void Harness::ExpectBox(std::string caption, std::string text, int answer) {
    // An empty text matches any box with this caption.
    boxExpect_.push_back(Expectation{std::move(caption), std::move(text), answer, false});
}

int Harness::AnswerBox(const headless::BoxEvent& box) {
    for (Expectation& e : boxExpect_) {
        // The first unused match wins, so two equal expectations answer two boxes in turn. Order
        // between different boxes is not checked.
        if (e.used || e.caption != box.caption || (!e.text.empty() && e.text != box.text)) continue;
        e.used = true;
        boxes_.push_back(BoxRecord{box.caption, box.text, box.flags, e.answer, true});
        return e.answer;
    }
    // Asked only when no expectation fits. Such a box is recorded as expected and is no failure.
    if (options_.improviseBox) {
        int answer = options_.improviseBox(box);
        boxes_.push_back(BoxRecord{box.caption, box.text, box.flags, answer, true});
        return answer;
    }
    // The program is waiting for an answer, so even an unexpected box gets one; the test fails but
    // can go on.
    int answer = headless::SafeAnswer(box.flags);
    boxes_.push_back(BoxRecord{box.caption, box.text, box.flags, answer, false});
    Fail("unexpected message box \"" + box.caption + "\": \"" + box.text + "\"");
    return answer;
}

// The script lives on the heap, so the returned reference stays good while the list grows and when
// DriveDialog moves the pointer to usedScripts_.
DialogScript& Harness::ExpectDialog(int templateId) {
    dialogExpect_.push_back(std::make_unique<DialogScript>(templateId));
    return *dialogExpect_.back();
}

// Performs one action per call. The first call for a dialog pairs it with the oldest script for
// its template and notes the pair in running_; later calls find it there by handle, so a dialog
// opened on top of another follows its own script. A null script marks a dialog that was cancelled
// by force. False tells the waiting dialog that nothing more will come.
bool Harness::DriveDialog(HWND dlg) {
    const Window* w = WindowOf(dlg);
    if (!w || !w->dialog) return false;
    auto it = std::find_if(running_.begin(), running_.end(), [dlg](const auto& r) { return r.first == dlg; });
    if (it == running_.end()) {
        int id = w->dialog->tmpl ? w->dialog->tmpl->id : 0;
        auto expected = [id](const auto& d) { return d->TemplateId() == id; };
        auto e = std::find_if(dialogExpect_.begin(), dialogExpect_.end(), expected);
        if (e == dialogExpect_.end() && options_.improviseDialog) {
            options_.improviseDialog(*this, dlg, id);
            // The callback may have added a script through ExpectDialog, which can also invalidate
            // the old iterator, so the search is repeated.
            e = std::find_if(dialogExpect_.begin(), dialogExpect_.end(), expected);
        }
        if (e == dialogExpect_.end()) {
            Fail("unexpected " + DialogName(dlg));
            running_.emplace_back(dlg, nullptr);
            PressButton(dlg, IDCANCEL);
            return true;
        }
        // The script now belongs to this dialog; it stays alive until the harness ends.
        usedScripts_.push_back(std::move(*e));
        // Only the emptied slot goes; the script itself was moved out on the line before.
        dialogExpect_.erase(e);
        running_.emplace_back(dlg, usedScripts_.back().get());
        // Adding to running_ may have moved its elements, so the iterator is taken anew.
        it = running_.end() - 1;
    }
    DialogScript* script = it->second;
    if (!script) return false;            // already cancelled by force and still open
    if (script->next_ < script->steps_.size()) return RunStep(dlg, *script);
    // The last step should have closed the dialog. Being asked again means it did not, so it is
    // cancelled; if it survives that too, the next call returns false.
    Fail(DialogName(dlg) + " is still open after its script");
    it->second = nullptr;
    PressButton(dlg, IDCANCEL);
    return true;
}

bool Harness::RunStep(HWND dlg, DialogScript& script) {
    DialogScript::Step& step = *script.steps_[script.next_];
    // An unfinished step, such as a wait, keeps its place and runs again on the next call.
    if (step.run(*this, dlg)) ++script.next_;
    return true;
}

// ---------------------------------------------------------------- input
void Harness::PostButton(HWND hwnd, int x, int y, Button b, bool down, bool dbl, WPARAM keys) {
    // A double click has a message of its own in place of the second press, so dbl is tested
    // before down.
    UINT msg = b == Button::Left ? (dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                                 : (dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    // As in Windows, a press reports its own button as held and a release does not.
    WPARAM held = down ? (b == Button::Left ? MK_LBUTTON : MK_RBUTTON) : 0;
    PostMouse(hwnd, msg, x, y, keys | held);
    Pump();
}

void Harness::MoveTo(HWND hwnd, int x, int y, WPARAM keys) {
    PostMouse(hwnd, WM_MOUSEMOVE, x, y, keys);
    Pump();
}

// Passes a quarter, a half and three quarters of the way, then the target: from 0 to 100 that is
// 25, 50, 75 and 100. Windows on the way thus see the pointer come and go. The path is in screen
// coordinates, while x and y stay in client coordinates for the last move.
void Harness::Travel(HWND hwnd, int x, int y, WPARAM keys) {
    POINT from = PointerPos(), to{x, y};
    ClientToScreen(hwnd, &to);
    constexpr int kSteps = 4;             // a hand moves the pointer in a few hops
    for (int i = 1; i < kSteps; ++i) {
        // On the way the pointer passes over whatever window lies there.
        POINT p{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps};
        // A hop over no window at all is skipped.
        if (HWND under = WindowFromPoint(p)) {
            ScreenToClient(under, &p);
            MoveTo(under, p.x, p.y, keys);
        }
    }
    MoveTo(hwnd, x, y, keys);
}

void Harness::Press(HWND hwnd, int x, int y, Button b, WPARAM keys) { PostButton(hwnd, x, y, b, true, false, keys); }

void Harness::Release(HWND hwnd, int x, int y, Button b, WPARAM keys) { PostButton(hwnd, x, y, b, false, false, keys); }

void Harness::Click(HWND hwnd, int x, int y, WPARAM keys, Button b) {
    Travel(hwnd, x, y, keys);
    Press(hwnd, x, y, b, keys);
    Release(hwnd, x, y, b, keys);
}

// The full sequence is press, release, double click, release, so the window also handles the first
// click by itself.
void Harness::DoubleClick(HWND hwnd, int x, int y, WPARAM keys) {
    Click(hwnd, x, y, keys);
    PostButton(hwnd, x, y, Button::Left, true, true, keys);
    Release(hwnd, x, y, Button::Left, keys);
}

void Harness::Drag(HWND hwnd, POINT from, POINT to, WPARAM keys) {
    Travel(hwnd, from.x, from.y, keys);
    Press(hwnd, from.x, from.y, Button::Left, keys);
    constexpr int kSteps = 4;
    // The last move lands on the end point before the release: from 10 to 30 the steps are 15, 20,
    // 25 and 30.
    for (int i = 1; i <= kSteps; ++i)
        MoveTo(hwnd, from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps, keys | MK_LBUTTON);
    Release(hwnd, to.x, to.y, Button::Left, keys);
}

// The count is of peeks that find nothing, Pump's own included: 0 posts the click at the first, 3
// at the fourth. Press and release go in together, because the busy program, not the test, has
// control by then.
void Harness::ClickWhileBusy(HWND hwnd, int x, int y, int afterPolls) {
    auto left = std::make_shared<int>(afterPolls);
    headless::SetPollHook([hwnd, x, y, left] {
        if ((*left)-- > 0) return;
        PostMouse(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        PostMouse(hwnd, WM_LBUTTONUP, x, y, 0);
        headless::SetPollHook(nullptr);   // once
    });
}

// Hands out one input per empty peek, so the program has taken each from the queue before the next
// arrives. A second call replaces what is left of the first.
void Harness::FeedWhileBusy(std::vector<BusyInput> input) {
    busy_ = std::move(input);
    busyNext_ = 0;
    busyPollsAfter_ = 0;
    headless::SetPollHook([this] {
        // Pump's own look at the queue (the program is idle) and a dialog's
        // loop are not the busy loop the input is for.
        if (depth_ == 0 || ActiveDialog()) return;
        if (busyNext_ == busy_.size()) {
            // A busy loop goes on polling for a while (an export checks for a
            // click before each item, ending the busy state drains the queue);
            // one that polls on and on waits for input that never comes.
            if (++busyPollsAfter_ < BusyPollsAfterInput) return;
            // Feeding stops first, so the failure is reported once; the quit message then gives
            // the loop something to end on.
            StopFeeding();
            Fail("the program still reads the mouse after the last busy input");
            PostQuitMessage(0);
            return;
        }
        const BusyInput& in = busy_[busyNext_++];
        PostMouse(in.hwnd, in.msg, in.x, in.y, in.keys);
    });
}

// Leaves no hook at all: the improvising one from the constructor is not put back.
void Harness::StopFeeding() {
    headless::SetPollHook(nullptr);
    busy_.clear();
    busyNext_ = 0;
}

// Uses the mapping the DC has at this moment, so the DC must be set up as the program draws with
// it, and belong to the window that gets the click.
POINT Harness::LogicalToClient(HDC dc, int x, int y) const {
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    return p;
}

void Harness::ClickLogical(HWND hwnd, HDC dc, int x, int y, WPARAM keys) {
    POINT p = LogicalToClient(dc, x, y);
    Click(hwnd, p.x, p.y, keys);
}

void Harness::KeyDown(int vk, char ch) {
    PostKey(WM_KEYDOWN, vk, ch);
    Pump();
}

void Harness::KeyUp(int vk) {
    PostKey(WM_KEYUP, vk, 0);
    Pump();
}

void Harness::Key(int vk, char ch) {
    KeyDown(vk, ch);
    KeyUp(vk);
}

// Letters of either case give the capital's code, as key codes do: 'a' and 'A' both give 65.
// Characters without an entry share one code, so only the character sent along tells them apart.
static int KeyOf(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    switch (c) {
    case ' ': return VK_SPACE;
    case '\r': case '\n': return VK_RETURN;
    case '\b': return VK_BACK;
    case '\t': return VK_TAB;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '/': return 0xBF;
    default: return 0xBA;                 // some other key that types a character
    }
}

// "Ab" becomes Shift down, A down and up, Shift up, B down and up. Shift is held for capital
// letters only, and a newline is sent as the carriage return that Enter types.
void Harness::Type(const std::string& text) {
    for (char c : text) {
        bool shift = c >= 'A' && c <= 'Z';
        if (shift) KeyDown(VK_SHIFT);
        Key(KeyOf(c), c == '\n' ? '\r' : c);
        if (shift) KeyUp(VK_SHIFT);
    }
}

void Harness::Resize(HWND hwnd, int clientW, int clientH) {
    // The client area's top left corner stays where it is on the screen; only the size changes.
    RECT r = ClientRectOnScreen(hwnd);
    SetClientGeometry(hwnd, r.left, r.top, clientW, clientH);
    Pump();
}

bool Harness::Command(HWND owner, UINT id) {
    // The result tells whether the item could be chosen, not what the command did. The queue is
    // run in both cases.
    bool ok = ChooseMenuItem(owner, id) != FALSE;
    Pump();
    return ok;
}

void Harness::SystemCommand(HWND owner, UINT id) {
    PostSystemCommand(owner, id);
    Pump();
}

// ---------------------------------------------------------------- time and loop
void Harness::Pump() {
    constexpr int kLimit = 200000;        // far beyond any real burst of messages
    // Turns held back go behind the input that came since.
    if (depth_ == 0) {
        for (const MSG& m : held_) PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
        held_.clear();
    }
    for (int n = 0; n < kLimit; ++n) {
        MSG m;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) return;
        if (m.message == WM_QUIT) {
            quit_ = true;
            exitCode_ = int(m.wParam);
            return;
        }
        // Pacing applies to the outermost loop only. Each paced message costs a millisecond and is
        // held back once the clock reaches paceEnd_. After Advance(3) at 1000, a message that
        // posts itself again runs at 1000, 1001 and 1002 and is held at 1003; without this it
        // would keep the queue from ever emptying.
        bool paced = depth_ == 0 && options_.paced && options_.paced(m);
        if (paced && LONG(GetTickCount() - paceEnd_) >= 0) {
            held_.push_back(m);
            continue;
        }
        DWORD before = GetTickCount();
        TranslateMessage(&m);
        ++depth_;
        DispatchMessage(&m);
        --depth_;
        // A handler that moved the clock itself has already used up its time.
        if (paced && GetTickCount() == before) AdvanceClock(1);
    }
    Fail("the program never became idle");
}

// Stops at each timer on the way instead of jumping to the end, so handlers see the time their
// timer was due. With the end at 1500 and timers at 1200 and 1400, the queue is run at both
// moments and again at 1500.
void Harness::Advance(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    paceEnd_ = end;
    for (;;) {
        Pump();
        if (quit_) return;
        DWORD due;
        // A timer due exactly at the end still counts. The signed comparison survives a wrap of
        // the tick count.
        if (!NextTimerDue(&due) || LONG(due - end) > 0) break;
        // The clock may already be past the timer, since handlers can move it; it is never turned
        // back.
        if (LONG(due - GetTickCount()) > 0) AdvanceClock(due - GetTickCount());
    }
    if (LONG(end - GetTickCount()) > 0) AdvanceClock(end - GetTickCount());
    Pump();
}

// ---------------------------------------------------------------- pixels
QImage Harness::Image(HWND hwnd) const {
    // The copy keeps its pixels when the window is painted again.
    return WindowImage(hwnd).copy();
}

// Coordinates are in unscaled client units: at a scale of 1.5, (10, 5) reads image pixel (15, 7),
// fractions being cut off. Outside the image the result is COLORREF(-1), which RGB never yields
// because it leaves the top byte zero.
COLORREF Harness::Pixel(HWND hwnd, int x, int y) const {
    const QImage& image = WindowImage(hwnd);
    double s = DisplayScale();
    QPoint p(int(x * s), int(y * s));
    if (!image.valid(p)) return COLORREF(-1);
    QRgb c = image.pixel(p);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The path is used as given, not placed in the work directory as Path does. False means that the
// file was not written.
bool Harness::SavePng(HWND hwnd, const std::string& path) const {
    return Image(hwnd).save(QString::fromStdString(path), "PNG");
}

}  // namespace harness
