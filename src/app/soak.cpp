// soak.cpp — korv-soak: the editor on the headless front end in the hands of
// a random user, for a long time.
//
// The user is korv-replay's scripted user; each action is a script line
// (click, drag, double click, keys, typing, menu commands, waits), chosen
// by a seeded generator from what the window offers now, and every message
// box and dialog the program shows is answered at random (dialog fields
// filled, buttons pressed). After every action the soak checks that the
// store's lists are sound (fully so after a garbage collection), that no
// file in the working directory changed unless the program wrote it through
// its file calls, and a watchdog checks that the action ended. On a failure
// the actions so far are printed as a korv-replay script that replays the
// same run, and the exit status is 1 (3 for a hang).
//
//   korv-soak [--seed N] [--runs N] [--actions N] [--watchdog SECONDS] [--keep DIR] [--script]
//
// --script writes the replay folder (soak-SEED/) also for a run that went
// well, so that a replay of it can be checked.
#include "app/replay.h"
#include "app/replay_script.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "history/history.h"
#include "shell/shell.h"
#include "store/check.h"
#include "platform/frontend.h"
#include "platform/services/services_test.h"
#include "render/render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace win;
namespace fs = std::filesystem;

namespace {

struct Settings {
    unsigned seed = 1;
    int runs = 1;
    int actions = 3000;
    int watchdogSeconds = 30;            // per action
    std::string keep;                    // a directory for the failing script; "" the current one
    bool script = false;                 // write the script also when all went well
};

// A text as the script quotes it.
std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        if (c == '\n') {
            q += "\\n";
            continue;
        }
        q += c;
    }
    return q + "\"";
}

// What is in the working directory: name, size and bytes of each file.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const fs::path& dir) {
    Snapshot files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[e.path().filename().string()] = bytes.str();
    }
    return files;
}

const std::string StoreFailure = "the store is not sound: ";

// The drawings the soak finds at start, as a user's folder has them.
const char* const Seeds[][2] = {
    {"nft/ketone.nft", "KETONE.NFT"},
    {"gallery/GALLERY1.NFT", "GALLERY1.NFT"},
    {"gallery/GALLERY3.NFT", "gallery3.nft"},
    {"ftr/two.ftr", "TWO.FTR"},
};

// Texts the user types into fields: names of drawings there and new ones,
// numbers, directories, nothing, and a name too long for any field.
const char* const Typed[] = {"KETONE", "GALLERY1", "gallery3", "TWO.FTR", "NEW1", "NEW2.FTR", "OUT.EPS",
                             "OUT.PLT",  "OUT.WPG", "",         "2",       "0.5",      "-3",       "150",
                             "A:\\",    "SUB\\",   "CH3",      "OH"};

const char* const Keys[] = {"F1",  "F2",  "F3",     "F4",       "F5",   "F6", "F7",    "F8",   "Tab",
                            "Backspace", "Escape", "Home", "End", "PageUp", "PageDown", "Left", "Up",
                            "Right", "Down", "Return"};

class Soak {
public:
    Soak(const Settings& s, unsigned seed) : settings_(s), seed_(seed), rng_(seed) {}
    int Run();

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    std::string TypedText();
    std::string NextAction();
    std::string MouseLine(const char* op, int points);
    int AnswerBox(const headless::BoxEvent& box);
    bool BusyInput(HWND* hwnd, UINT* msg, int* x, int* y, WPARAM* keys);
    void ImproviseDialog(harness::Harness& h, HWND dlg, int id);
    void DialogStep(HWND dlg, bool final, std::vector<std::string>* steps);
    std::string Check(const Snapshot& before, bool collected);
    void Report(const std::string& what, const std::string& script);
    void PlaceStart(const fs::path& dir);
    std::string Script() const;

    Settings settings_;
    unsigned seed_;
    std::mt19937 rng_;
    std::unique_ptr<replay::LiveRun> run_;
    fs::path dir_;
    fs::path home_;                      // where the soak was started
    // The script so far, and what the current action brought.
    std::vector<std::string> lines_{"start"};
    std::vector<std::string> boxLines_;
    std::vector<std::vector<std::string>> dialogs_;
    std::vector<std::string> busy_;      // the busy line's steps
    WPARAM busyHeld_ = 0;                // the button between a busy down and up
    std::vector<UINT> gesture_;          // the busy input still to come in this action
    int pollsAfter_ = 0;                 // empty polls since the gesture ended
    int gestures_ = 0;                   // gestures given in this action
    std::string stuck_;                  // what korv-replay would say of a busy loop
    bool collected_ = false;             // a garbage collection ran in this action
    // The watchdog.
    std::mutex m_;
    std::condition_variable cv_;
    long action_ = 0;
    bool done_ = false;
    std::string shown_;                  // the script up to the current action, for a hang
};

std::string Soak::TypedText() {
    if (Chance(3)) return std::string(300, 'B');
    return Typed[Pick(int(std::size(Typed)))];
}

// A point of the main window (panels included), in drawing coordinates of
// the view as it is now, a little inside the edges.
std::string Soak::MouseLine(const char* op, int points) {
    RECT r;
    GetClientRect(hWndMain, &r);
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    std::string line = op;
    for (int i = 0; i < points; ++i) {
        POINT p{4 + Pick(std::max(1, int(r.right) - 8)), 4 + Pick(std::max(1, int(r.bottom) - 8))};
        DPtoLP(dc, &p, 1);
        line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    ReleaseDC(hWndMain, dc);
    if (Chance(10)) line += " shift";
    if (Chance(5)) line += " ctrl";
    return line;
}

std::string Soak::NextAction() {
    int what = Pick(100);
    if (what < 30) return MouseLine("click", 1);
    if (what < 36) return MouseLine("rclick", 1);
    if (what < 42) return MouseLine("dblclick", 1);
    if (what < 52) return MouseLine("drag", 2);
    if (what < 56) return MouseLine("move", 1);
    if (what < 66) {
        std::string line = std::string("key ") + Keys[Pick(int(std::size(Keys)))];
        if (Chance(15)) line += " shift";
        if (Chance(10)) line += " ctrl";
        return line;
    }
    if (what < 72) return "char " + Quote(std::string(1, "CNOHSPBr123=#-/+ "[Pick(17)]));
    if (what < 75) return "type " + Quote(Typed[Pick(int(std::size(Typed)))]);
    if (what < 78) return "wait " + std::to_string(50 + Pick(3000));
    if (what < 83) return "key Z ctrl";
    if (what < 85) return Chance(50) ? "key Y ctrl" : "key Z ctrl shift";
    // A menu command the menu offers now, but Quit: the run would end.
    std::vector<int> offered;
    for (int id = 1; id < 1000; ++id) {
        UINT state = GetMenuState(hMenu, UINT(id), MF_BYCOMMAND);
        if (state != 0xFFFFFFFFu && !(state & (MF_GRAYED | MF_DISABLED)) && !(state & MF_POPUP) && id != CmdQuit)
            offered.push_back(id);
    }
    if (offered.empty()) return MouseLine("click", 1);
    return "command " + std::to_string(offered[size_t(Pick(int(offered.size())))]);
}

// While the program is busy reading the mouse itself (shaping a circle,
// an export watching for a click), the hand keeps moving and sometimes
// presses or lets go; korv-replay feeds the same input from a busy line.
bool Soak::BusyInput(HWND* hwnd, UINT* msg, int* x, int* y, WPARAM* keys) {
    // Gestures one after the other: a few moves, press, a few moves,
    // release. Shaping an arc takes two; up to three come by chance, and
    // while the program still reads the mouse after them, up to three more
    // (an arc begun by the third waits for its end point, as it does for a
    // user, who would click again).
    constexpr int ChanceGestures = 3, MostGestures = 6;
    bool more = gestures_ < ChanceGestures ? busy_.empty() || Chance(50) : gestures_ < MostGestures;
    if (gesture_.empty() && more) {
        ++gestures_;
        int before = Pick(4), during = Pick(4);
        gesture_.assign(size_t(before), WM_MOUSEMOVE);
        gesture_.push_back(WM_LBUTTONDOWN);
        gesture_.insert(gesture_.end(), size_t(during), WM_MOUSEMOVE);
        gesture_.push_back(WM_LBUTTONUP);
    }
    if (gesture_.empty()) {
        // As korv-replay counts: polling on and on after the last input is
        // waiting for input that never comes.
        if (++pollsAfter_ == harness::Harness::BusyPollsAfterInput) {
            stuck_ = "the program still reads the mouse after the last busy input";
            PostQuitMessage(0);
        }
        return false;
    }
    *msg = gesture_.front();
    gesture_.erase(gesture_.begin());
    RECT r;
    GetClientRect(hWndMain, &r);
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    POINT p{4 + Pick(std::max(1, int(r.right) - 8)), 4 + Pick(std::max(1, int(r.bottom) - 8))};
    DPtoLP(dc, &p, 1);
    POINT client = p;
    LPtoDP(dc, &client, 1);
    ReleaseDC(hWndMain, dc);
    if (*msg == WM_LBUTTONDOWN) busyHeld_ = MK_LBUTTON;
    if (*msg == WM_LBUTTONUP) busyHeld_ = 0;
    *hwnd = hWndMain;
    *x = client.x;
    *y = client.y;
    *keys = busyHeld_;
    const char* step = *msg == WM_MOUSEMOVE ? "move" : *msg == WM_LBUTTONDOWN ? "down" : "up";
    busy_.push_back(std::string("    ") + step + " " + std::to_string(p.x) + " " + std::to_string(p.y));
    pollsAfter_ = 0;
    return true;
}

int Soak::AnswerBox(const headless::BoxEvent& box) {
    std::vector<std::pair<int, const char*>> offered;
    switch (box.flags & 0x0F) {
    case MB_OKCANCEL: offered = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNOCANCEL: offered = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: offered = {{IDYES, "Yes"}, {IDNO, "No"}}; break;
    case MB_RETRYCANCEL: offered = {{IDCANCEL, "Cancel"}}; break;
    default: offered = {{IDOK, "OK"}}; break;
    }
    auto [answer, name] = offered[size_t(Pick(int(offered.size())))];
    if (box.caption == "Garbage Collection") collected_ = true;
    boxLines_.push_back("box " + box.caption + " | " + replay::Escaped(box.text) + " -> " + name);
    return answer;
}

// The dialog's script, made as it goes: a few random changes to its
// controls, then a random button, then Cancel (or, where there is none,
// other buttons) while it is still open. Only the steps that ran go into
// the script. A dialog without Cancel may have more buttons that stay
// than ones that close it (the script editor has four of nine): enough
// tries that one of them closes it.
void Soak::ImproviseDialog(harness::Harness& h, HWND dlg, int id) {
    dialogs_.push_back({"dialog " + std::to_string(id)});
    size_t at = dialogs_.size() - 1;
    harness::DialogScript& d = h.ExpectDialog(id);
    // korv-replay's script of a dialog starts with a step of its own that
    // only takes note; the same here, so a replay waits as often as the soak.
    d.Do([](HWND) {});
    int changes = Pick(4);
    for (int i = 0; i <= changes; ++i) {
        bool final = i == changes;
        d.Do([this, at, final](HWND dlg) { DialogStep(dlg, final, &dialogs_[at]); });
    }
    constexpr int ClosingTries = 40;
    for (int i = 0; i < ClosingTries; ++i)
        d.Do([this, at](HWND dlg) {
            int id = GetDlgItem(dlg, IDCANCEL) ? IDCANCEL : 0;
            if (!id) {
                DialogStep(dlg, true, &dialogs_[at]);
                return;
            }
            PressButton(dlg, id);
            dialogs_[at].push_back("    press 2");
        });
}

void Soak::DialogStep(HWND dlg, bool final, std::vector<std::string>* steps) {
    const Window* w = WindowOf(dlg);
    std::vector<const Window*> controls, buttons;
    for (HWND c : w->dialog->controls) {
        const Window* cw = WindowOf(c);
        if (!cw || !cw->control || !cw->control->tmpl || cw->id <= 0 || !cw->enabled) continue;
        ControlKind k = cw->control->tmpl->kind;
        if (k == ControlKind::Push || k == ControlKind::DefPush) buttons.push_back(cw);
        else if (k == ControlKind::Edit || k == ControlKind::Radio || k == ControlKind::Check ||
                 k == ControlKind::ListBox)
            controls.push_back(cw);
    }
    if (final || controls.empty()) {
        // OK most often, then Cancel, then the others.
        bool hasOk = std::any_of(buttons.begin(), buttons.end(), [](const Window* b) { return b->id == IDOK; });
        int id = hasOk ? IDOK : IDCANCEL;
        int roll = Pick(100);
        if (roll >= 55 && roll < 80) id = IDCANCEL;
        if ((roll >= 80 || !hasOk) && !buttons.empty()) id = buttons[size_t(Pick(int(buttons.size())))]->id;
        PressButton(dlg, id);
        steps->push_back("    press " + std::to_string(id));
        return;
    }
    const Window* c = controls[size_t(Pick(int(controls.size())))];
    std::string id = std::to_string(c->id);
    switch (c->control->tmpl->kind) {
    case ControlKind::Edit: {
        std::string text = TypedText();
        SetEditText(dlg, c->id, text);
        steps->push_back("    set " + id + " " + Quote(text));
        break;
    }
    case ControlKind::Radio:
        if (!c->control->checked) ToggleButton(dlg, c->id);
        steps->push_back("    check " + id);
        break;
    case ControlKind::Check:
        ToggleButton(dlg, c->id);
        steps->push_back(std::string(c->control->checked ? "    check " : "    uncheck ") + id);
        break;
    default: {   // a list box
        int n = int(c->control->items.size());
        if (n == 0) return;
        int index = Pick(n);
        bool twice = Chance(30);
        if (twice) DoubleClickListItem(dlg, c->id, index);
        else SelectListItem(dlg, c->id, index);
        steps->push_back(std::string(twice ? "    dblclick " : "    select ") + id + " " + std::to_string(index));
        break;
    }
    }
}

// An undo followed by a redo gives back the store as it stands, and the
// store between them is sound. "" when so (or when there is nothing to undo).
std::string UndoRedoFault() {
    if (!CanUndo() || OpMode == ModeDrag || OpMode == ModeZoom || OpMode == ModeBox || OpMode == ModeSlideShow ||
        OpMode1 == SubDragPen)
        return "";
    std::string was = replay::StoreImageText();
    int done = HistoryDone();
    Undo();
    if (HistoryDone() != done - 1) return "Undo did not step back";
    if (std::string fault = StoreFault(); !fault.empty()) return "the store is not sound after Undo: " + fault;
    Redo();
    if (HistoryDone() != done) return "Redo did not step forward";
    std::string now = replay::StoreImageText();
    if (now == was) return "";
    std::istringstream a(was), b(now);
    std::string la, lb;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) {}
    return "Undo and Redo did not give back the store: \"" + lb + "\" where it had \"" + la + "\"";
}

// "" when all is well after an action.
std::string Soak::Check(const Snapshot& before, bool collected) {
    if (std::string fault = StoreFault(collected); !fault.empty()) return StoreFailure + fault;
    if (std::string fault = UndoRedoFault(); !fault.empty()) return fault;
    std::set<std::string> written;
    for (const std::string& p : test::TakeFileChanges()) {
        std::error_code ec;
        fs::path full = fs::weakly_canonical(fs::absolute(p), ec);
        if (full.parent_path() == dir_) written.insert(full.filename().string());
    }
    Snapshot after = Take(dir_);
    for (const auto& [name, bytes] : before) {
        if (name == "PRINTER.PDF") continue;   // the printer's, not a file call's
        auto now = after.find(name);
        if (written.count(name)) continue;
        if (now == after.end()) return "the file " + name + " went, but the program deleted nothing of that name";
        if (now->second != bytes) return "the file " + name + " changed, but the program did not write it";
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name) && !written.count(name) && name != "PRINTER.PDF")
            return "the file " + name + " appeared, but the program did not write it";
    return "";
}

std::string Soak::Script() const {
    std::string text = "# korv-soak --seed " + std::to_string(seed_) + "\n";
    for (const std::string& l : lines_) text += l + "\n";
    return text;
}

// The failing run as a folder that replays it: the drawings and profile
// the run started with, and the script.
void Soak::Report(const std::string& what, const std::string& script) {
    fs::path keep = (settings_.keep.empty() ? home_ : fs::path(settings_.keep)) / ("soak-" + std::to_string(seed_));
    std::error_code ec;
    fs::remove_all(keep, ec);
    fs::create_directories(keep / "work", ec);
    PlaceStart(keep / "work");
    fs::rename(keep / "work" / "korv.ini", keep / "korv.ini", ec);
    std::ofstream(keep / "script.korv") << script;
    std::fprintf(stderr, "korv-soak: seed %u, action %ld: %s\n", seed_, action_, what.c_str());
    std::fprintf(stderr, "korv-soak: the run as a script; replay it with\n  cd %s/work && KORV_PROFILE=../korv.ini "
                 "korv-replay ../script.korv\n%s", keep.c_str(), script.c_str());
    std::fflush(stderr);
}

void Soak::PlaceStart(const fs::path& dir) {
    for (const auto& seed : Seeds) fs::copy_file(fs::path(KORV_FIXTURES) / seed[0], dir / seed[1]);
    std::ofstream(dir / "korv.ini") << "[windows]\ndevice=Korv PDF,PDF,PRINTER.PDF\n\n[Korv 9000]\nPS-Fonts=no\n";
}

int Soak::Run() {
    home_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "korv-soak-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return 2;
    // The working directory, with the profile and Qt's runtime directory
    // beside it: the profile changes by its own writes, not by file calls.
    fs::path root = fs::canonical(buf.data());
    dir_ = root / "work";
    std::error_code ec;
    fs::create_directory(dir_, ec);
    PlaceStart(dir_);
    fs::rename(dir_ / "korv.ini", root / "korv.ini", ec);
    fs::create_directory(root / "runtime", ec);
    fs::permissions(root / "runtime", fs::perms::owner_all, ec);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 0);
    setenv("KORV_PROFILE", (root / "korv.ini").c_str(), 1);
    fs::current_path(dir_);
    // A typed "A:\\" or "\\NAME" stays in the working directory.
    test::ConfineFiles(dir_.string());

    // The watchdog: an action that does not end in time is a hang.
    std::thread watchdog([this] {
        std::unique_lock<std::mutex> lock(m_);
        long seen = -1;
        while (!done_) {
            seen = action_;
            if (cv_.wait_for(lock, std::chrono::seconds(settings_.watchdogSeconds),
                             [&] { return done_ || action_ != seen; }))
                continue;
            Report("still runs after " + std::to_string(settings_.watchdogSeconds) + " s: a hang", shown_);
            std::_Exit(3);
        }
    });

    harness::Options o;
    o.improviseBox = [this](const headless::BoxEvent& b) { return AnswerBox(b); };
    o.improviseDialog = [this](harness::Harness& h, HWND dlg, int id) { ImproviseDialog(h, dlg, id); };
    o.improviseBusy = [this](HWND* w, UINT* m, int* x, int* y, WPARAM* k) { return BusyInput(w, m, x, y, k); };
    o.watchdogSeconds = 24 * 3600;   // the soak's own watchdog watches each action
    run_ = std::make_unique<replay::LiveRun>(o);

    auto start = std::chrono::steady_clock::now();
    size_t checkedBytes = 0, checkedFiles = 0, checks = 0;
    long done = 0;
    double slowest = 0;                  // seconds of the slowest action
    std::string slowestLine;
    int status = 0;
    Snapshot before = Take(dir_);
    test::TakeFileChanges();
    for (long i = 0; i <= settings_.actions && status == 0; ++i) {
        std::string text = i == 0 ? "start" : NextAction();
        {
            std::lock_guard<std::mutex> lock(m_);
            action_ = i;
            shown_ = Script() + (i ? text + "\n" : "");
        }
        cv_.notify_all();
        std::vector<replay::Line> parsed;
        std::string why;
        if (!replay::ParseScript(i == 0 ? "start\n" : "start\n" + text + "\n", &parsed, &why) || parsed.empty()) {
            Report("made a line korv-replay cannot read: " + text + " (" + why + ")", Script());
            status = 2;
            break;
        }
        replay::Line line = parsed.back();
        line.line = int(lines_.size()) + 1;
        boxLines_.clear();
        dialogs_.clear();
        busy_.clear();
        busyHeld_ = 0;
        gesture_.clear();
        pollsAfter_ = 0;
        gestures_ = 0;
        stuck_.clear();
        collected_ = false;
        auto began = std::chrono::steady_clock::now();
        std::string failure = run_->Run(line);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (took > slowest) {
            slowest = took;
            slowestLine = text;
        }
        if (!stuck_.empty()) failure = stuck_;
        // The script: what the program asked during the line, then the line.
        if (i > 0) {
            for (const auto& d : dialogs_) lines_.insert(lines_.end(), d.begin(), d.end());
            lines_.insert(lines_.end(), boxLines_.begin(), boxLines_.end());
            if (!busy_.empty()) {
                lines_.push_back("busy");
                lines_.insert(lines_.end(), busy_.begin(), busy_.end());
            }
            lines_.push_back(text);
        } else {
            lines_.insert(lines_.begin(), boxLines_.begin(), boxLines_.end());
        }
        // Every record is accounted for right after "See Resources" collected
        // the garbage; a collection within an action that then goes on
        // (making a structure when the pools ran out) may leave garbage again.
        if (failure.empty()) failure = Check(before, collected_ && text == "command " + std::to_string(CmdSeeResources));
        if (!failure.empty()) {
            // The replay stops where the soak did: at the check that failed.
            if (failure.rfind(StoreFailure, 0) == 0) lines_.push_back("check-store");
            Report(failure, Script());
            status = 1;
            break;
        }
        done = i;
        if (run_->User().Quit()) break;   // the program ended (a close the user confirmed)
        before = Take(dir_);
        ++checks;
        for (const auto& [name, bytes] : before) checkedBytes += bytes.size();
        checkedFiles += before.size();
    }
    if (status == 0 && settings_.script) Report("all well (--script)", Script());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == 0)
        std::printf("korv-soak: seed %u: %ld actions in %.1f s (%.0f per second)%s; after each, the store and "
                    "%.1f files of %.0f bytes on average checked\n",
                    seed_, done, seconds, double(done) / seconds, done < settings_.actions ? ", then the user quit" : "",
                    checks ? double(checkedFiles) / double(checks) : 0.0,
                    checks ? double(checkedBytes) / double(checks) : 0.0);
    if (status == 0) std::printf("korv-soak: seed %u: the slowest action took %.2f s: %s\n", seed_, slowest,
                                 slowestLine.c_str());
    {
        std::lock_guard<std::mutex> lock(m_);
        done_ = true;
    }
    cv_.notify_all();
    watchdog.join();
    run_.reset();
    test::ConfineFiles("");
    fs::current_path(home_);
    fs::remove_all(dir_.parent_path());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](int* v) {
            if (i + 1 >= argc) return false;
            char* end;
            long n = std::strtol(argv[++i], &end, 10);
            *v = int(n);
            return !*end && n >= 0 && n <= 100000000;
        };
        int v = 0;
        bool ok = true;
        if (a == "--seed") {
            ok = value(&v);
            s.seed = unsigned(v);
        } else if (a == "--runs") {
            ok = value(&s.runs);
        } else if (a == "--actions") {
            ok = value(&s.actions);
        } else if (a == "--watchdog") {
            ok = value(&s.watchdogSeconds) && s.watchdogSeconds > 0;
        } else if (a == "--script") {
            s.script = true;
        } else if (a == "--keep" && i + 1 < argc) {
            s.keep = argv[++i];
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "usage: korv-soak [--seed N] [--runs N] [--actions N] [--watchdog SECONDS] "
                                 "[--keep DIR] [--script]\n"
                                 "Runs the editor headless under a random user; seeds N, N+1, ... for --runs.\n"
                                 "Exit status: 0 all well, 1 a check failed, 3 an action hung.\n");
            return 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (int r = 0; r < s.runs; ++r)
        if (int status = Soak(s, s.seed + unsigned(r)).Run()) return status;
    return 0;
}
