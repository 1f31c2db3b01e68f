// replay.cpp — running a korv-replay script (see replay.h).
//
// The script is read whole first (replay_script.cpp); then the platform
// comes up headless in the current directory and its scripted user
// (platform/headless/scripted_user.h) performs the lines one by one. Box
// and dialog lines queue expectations that the next line letting the
// program run must meet, in their order; after each such line the boxes
// shown are written to the transcript and checked. The first failure ends the run.
//
// Without $KORV_PROFILE the run gets a fresh profile of its own in a
// temporary directory, so a replay never changes the user's settings and
// starts the same way every time.
#include "app/replay.h"

#include "app/replay_script.h"
#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "edit/edit.h"
#include "history/history.h"
#include "platform/headless/scripted_user.h"
#include "platform/services/services_test.h"
#include "render/render.h"
#include "shell/shell.h"
#include "store/check.h"
#include "store/store.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace win;

namespace replay {
namespace {

namespace fs = std::filesystem;

bool KorvUp = false;                     // InitKorv succeeded: CloseKorv is due

void CloseIfUp() {
    if (KorvUp) CloseKorv();
    KorvUp = false;
}

const char* AnswerName(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

// Whether a box with these flags has a button for the answer.
bool Offers(UINT flags, int answer) {
    switch (flags & 0x0F) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDCANCEL;
    default: return false;
    }
}

std::string Buttons(UINT flags) {
    switch (flags & 0x0F) {
    case MB_OK: return "OK";
    case MB_OKCANCEL: return "OK and Cancel";
    case MB_YESNOCANCEL: return "Yes, No and Cancel";
    case MB_YESNO: return "Yes and No";
    case MB_RETRYCANCEL: return "Retry and Cancel";
    default: return "Abort, Retry and Ignore";
    }
}

std::string Quoted(const std::string& s) { return "\"" + Escaped(s) + "\""; }

std::string BoxName(const std::string& caption, const std::string& text) {
    return "message box " + Quoted(caption) + ": " + Quoted(text);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The file a name stands for, found as the program's own file calls find
// it: the exact name, else the one in its directory that differs only in
// case. Empty when there is none.
std::string FindFile(const std::string& name) {
    std::error_code ec;
    if (fs::is_regular_file(name, ec)) return name;
    fs::path p(name);
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && SameIgnoringCase(e.path().filename().string(), p.filename().string()))
            return e.path().string();
    return "";
}

bool ReadAll(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

}  // namespace

std::string StoreImageText() {
    std::string out;
    char line[96];
    auto atomAt = [](const Atom* a) { return a ? int(a - AtomPool) : -1; };
    auto bondAt = [](const Bond* b) { return b ? int(b - BondPool) : -1; };
    auto bits = [](float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return unsigned(u); };
    for (int i = 0; i < MaxAtoms; ++i) {
        const Atom& a = AtomPool[i];
        std::snprintf(line, sizeof line, "atom %d: %d %d %d %08x %08x %d", i, a.info, atomAt(a.alink), a.nlink,
                      bits(a.X), bits(a.Y), a.PtType);
        out += line;
        if (a.payload) {
            out += " payload";
            for (unsigned char c : PayloadBlock(&a)) {
                std::snprintf(line, sizeof line, " %02x", c);
                out += line;
            }
        }
        out += "\n";
    }
    for (int i = 0; i < MaxBonds; ++i) {
        const Bond& b = BondPool[i];
        std::snprintf(line, sizeof line, "bond %d: %d %d %d %d %d %d %d %d %d\n", i, b.info, bondAt(b.blink),
                      atomAt(b.a0), atomAt(b.a1), b.hide, b.Thick, b.type, atomAt(b.ep0), atomAt(b.ep1));
        out += line;
    }
    for (int i = 0; i < MaxStrucs; ++i) {
        const Struc& s = StrucTab[i];
        std::snprintf(line, sizeof line, "slot %d: %d %d %d %d %d %d %d %08x\n", i, s.busy, atomAt(s.alist),
                      bondAt(s.blist), s.x0, s.y0, s.x1, s.y1, bits(s.Z));
        out += line;
    }
    std::snprintf(line, sizeof line, "head: %d %d %d %d %d %d %d %d\n", atomAt(AVAILAtoms), bondAt(AVAILBonds),
                  DrawExtent.xmin, DrawExtent.ymin, DrawExtent.xmax, DrawExtent.ymax, MaxAtoms, MaxBonds);
    return out + line;
}

namespace {

std::string EditorRefsText() {
    char line[160];
    auto atomAt = [](const Atom* a) { return a ? int(a - AtomPool) : -1; };
    std::snprintf(line, sizeof line, "SSt=%d SSt1=%d Dob=%d Held=%d Box=%d LPt=%d nSelBd=%d ring=%d fetch=%d",
                  SlotOf(SSt), SlotOf(SSt1), SlotOf(Dob), SlotOf(HeldObject), SlotOf(BoxObject), atomAt(LPt), nSelBd,
                  nBondRing, SlotOf(FetchStruc));
    return line;
}

// The first line where two texts differ, both sides.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (;;) {
        bool ga = bool(std::getline(a, la)), gb = bool(std::getline(b, lb));
        if (!ga && !gb) return "";
        if (!ga) la = "(nothing)";
        if (!gb) lb = "(nothing)";
        if (la != lb || !ga || !gb) return "\"" + lb + "\" where the script left \"" + la + "\"";
    }
}

struct Failure {
    int line;
    std::string what;
};

struct ExpectedBox {
    int line;
    std::string caption, text;
    int answer;
};

struct ExpectedDialog {
    int line;
    int id;
    bool steps;                           // false: it may close by itself as it opens, unseen
};

class Runner {
public:
    Runner(std::string name, std::FILE* out, std::FILE* err, void (*install)(), bool undoCheck = false)
        : name_(std::move(name)), out_(out), err_(err), install_(install), undoCheck_(undoCheck) {}
    int Run(const std::vector<Line>& lines);
    // Line by line, for a user who improvises (the soak): boxes and dialogs
    // go to o's improvisers, and nothing is expected of them.
    void Begin(harness::Options o);
    std::string Improvised(const Line& l);   // the first failure so far, "" none
    harness::Harness& User() { return *h_; }

private:
    void Record(std::string what) { RecordAt(current_, std::move(what)); }
    void RecordAt(int line, std::string what) {
        if (!finished_) failures_.push_back(Failure{line, std::move(what)});
    }
    void RunLine(const Line& l);
    bool NeedProgram();
    void Start();
    void End();
    void Command(int id);
    void Mouse(const Line& l);
    bool Target(int x, int y, HWND* hwnd, POINT* client);
    void Key(const Line& l);
    void Modifiers(const Line& l, bool down);
    void ExpectDialog(const Line& l);
    void ExpectBusy(const Line& l);
    void AddStep(harness::DialogScript& d, int id, const Step& s);
    void DoubleClickItem(HWND dlg, int id, const Step& s);
    void ExpectControl(HWND dlg, int id, const Step& s);
    void CheckFiles(const Line& l);
    void CheckPointer(const Line& l);
    void CheckPen(const Line& l);
    void CheckBeeps(const Line& l);
    void ClipboardFile(const std::string& name);
    void CheckExpectations(const Line& l);
    void NoteState();
    void UnwindCheck();
    void PressUndoKey(int vk, bool shift);

    std::string name_;
    std::FILE* out_;
    std::FILE* err_;
    std::unique_ptr<harness::Harness> h_;
    std::vector<Failure> failures_;
    bool finished_ = false;               // the verdict is in: later complaints (teardown) do not count
    int current_ = 0;                     // the line being run (a dialog step while one runs)
    bool running_ = false;                // between a successful start and the program's end
    int stoppedAt_ = 0;                   // the line where the program ended or failed to start
    bool startFailed_ = false;
    void (*install_)();                   // the caller's registrations after the program's, or null
    WPARAM held_ = 0;                     // MK_LBUTTON between down and up
    std::vector<ExpectedBox> boxes_;      // expected by box lines, not yet checked
    std::vector<ExpectedDialog> dialogs_; // expected by dialog lines, not yet checked
    std::vector<int> opened_;             // the dialog lines whose dialogs opened, in order
    int busyLine_ = 0;                    // the busy line whose input is being fed, 0 none
    size_t boxesSeen_ = 0;                // records of the harness already written out
    size_t beepsSeen_ = 0;                // beeps counted by earlier beeps lines
    bool undoCheck_ = false;              // --undo-check
    struct Position {
        std::string store;                // StoreImageText: every record
        std::string refs;                 // EditorRefsText
        int mode = -1;
        bool noted = false;               // false: a step within one line (Rotate's turns), never left there
    };
    std::vector<Position> positions_;     // the state the script left at each step of the history
};

void Runner::Begin(harness::Options o) {
    o.inPlace = true;
    o.screen = ScreenInfo{1280, 1024, 330, 264, 1.0};   // square pixels: X2Y is exactly 1
    o.close = CloseIfUp;
    // A slide show goes on by itself, step after step, paced by its pauses:
    // its steps run while the script waits, as a real loop runs them while
    // the user looks on, and any other line meets the show where it stands.
    o.paced = [](const MSG& m) { return m.message == WM_NEXTSLIDE && m.hwnd == hWndMain && OpMode == ModeSlideShow; };
    if (!o.watchdogSeconds || o.watchdogSeconds == harness::Options{}.watchdogSeconds) o.watchdogSeconds = 300;
    o.fail = [this](const std::string& what) {
        // Every box is checked against the script's order afterwards.
        if (what.rfind("unexpected message box ", 0) == 0) return;
        // Busy input running out belongs to the busy line.
        if (busyLine_ && what.rfind("the program still reads the mouse", 0) == 0) return RecordAt(busyLine_, what);
        Record(what);
    };
    h_ = std::make_unique<harness::Harness>(o);
}

std::string Runner::Improvised(const Line& l) {
    if (failures_.empty()) {
        current_ = l.line;
        RunLine(l);
        if (running_ && h_->Quit()) {
            running_ = false;
            stoppedAt_ = l.line;
        }
    }
    return failures_.empty() ? "" : failures_[0].what;
}

int Runner::Run(const std::vector<Line>& lines) {
    Begin({});
    for (const Line& l : lines) {
        if (!failures_.empty()) break;
        current_ = l.line;
        if (l.op == Op::End && running_ && failures_.empty()) UnwindCheck();
        RunLine(l);
        if (RunsProgram(l.op)) CheckExpectations(l);
        if (RunsProgram(l.op)) NoteState();
        if (running_ && h_->Quit()) {
            running_ = false;
            stoppedAt_ = l.line;
        }
    }
    if (running_ && failures_.empty()) UnwindCheck();
    if (failures_.empty()) {
        for (const ExpectedBox& b : boxes_)
            RecordAt(b.line, "expected " + BoxName(b.caption, b.text) + ": nothing after it lets the program run");
        for (const ExpectedDialog& d : dialogs_)
            RecordAt(d.line, "expected dialog " + std::to_string(d.id) + ": nothing after it lets the program run");
    }
    finished_ = true;
    std::fflush(out_);
    // The first failure is the cause; what follows from it would only confuse.
    if (!failures_.empty())
        std::fprintf(err_, "%s:%d: %s\n", name_.c_str(), failures_[0].line, Escaped(failures_[0].what).c_str());
    int status = failures_.empty() ? 0 : 1;
    h_.reset();
    return status;
}

bool Runner::NeedProgram() {
    if (running_) return true;
    Record(std::string(startFailed_ ? "the program did not start" : "the program has ended") + " (line " +
           std::to_string(stoppedAt_) + ")");
    return false;
}

void Runner::RunLine(const Line& l) {
    switch (l.op) {
    case Op::Box:
        boxes_.push_back(ExpectedBox{l.line, l.caption, l.text, l.answer});
        h_->ExpectBox(l.caption, l.text, l.answer);
        return;
    case Op::Dialog: ExpectDialog(l); return;
    case Op::Busy:
        if (NeedProgram()) ExpectBusy(l);
        return;
    case Op::Start: Start(); return;
    case Op::Clipboard: test::PutClipboardText(l.text); return;
    case Op::ClipboardFile: ClipboardFile(l.text); return;
    case Op::ExpectFile: case Op::ExpectNoFile: case Op::Compare: CheckFiles(l); return;
    default: break;
    }
    if (!NeedProgram()) return;
    switch (l.op) {
    case Op::End: End(); return;
    case Op::Command: Command(l.nums[0]); return;
    case Op::Drop:
        DropFiles(hWndMain, {l.text});
        h_->Pump();
        return;
    case Op::Click: case Op::RClick: case Op::DblClick: case Op::Down: case Op::Up: case Op::Move:
    case Op::Drag:
        Mouse(l);
        return;
    case Op::Key: Key(l); return;
    case Op::Char: case Op::Type: h_->Type(l.text); return;
    case Op::Wait: h_->Advance(DWORD(l.nums[0])); return;
    case Op::Report: std::fputs(StrucReport().c_str(), out_); return;
    case Op::CheckStore:
        if (std::string fault = StoreFault(); !fault.empty()) Record("the store is not sound: " + fault);
        if (SSt1 && (!SSt || SSt1 == SSt)) Record("the older selection stands alone or twice");
        if ((SSt && !SSt->busy) || (SSt1 && !SSt1->busy)) Record("the selection names a free slot");
        return;
    case Op::State:
        std::fprintf(out_, "OpMode=%d OpMode1=%d SSt=%d SSt1=%d\n", OpMode, OpMode1, SlotOf(SSt), SlotOf(SSt1));
        return;
    case Op::Screenshot:
        if (!h_->SavePng(hWndMain, l.text)) Record("cannot write the screenshot " + l.text);
        return;
    case Op::Pointer: CheckPointer(l); return;
    case Op::Pen: CheckPen(l); return;
    case Op::Beeps: CheckBeeps(l); return;
    case Op::StatusLine: {
        char text[1024] = "";
        GetStatusText(hWndMain, 2, text, int(sizeof text));
        // Paths in the working directory read as relative to it.
        std::string said = text, here = std::filesystem::current_path().string() + "/";
        for (size_t at; (at = said.find(here)) != std::string::npos;) said.erase(at, here.size());
        if (l.text != said) Record("the status line says \"" + said + "\", not \"" + l.text + "\"");
        return;
    }
    default: return;
    }
}

// The bytes of a file, as another program would put them on the clipboard.
void Runner::ClipboardFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        Record("cannot read " + name);
        return;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    test::PutClipboardText(bytes.str());
}

// After each line that let the program run: the state at the history's
// step, the latest one standing there (the one the next step starts from).
void Runner::NoteState() {
    // In the middle of a drag the history has no step for the state yet.
    if (!undoCheck_ || !running_ || held_) return;
    std::size_t at = std::size_t(HistoryDone());
    positions_.resize(std::size_t(HistorySteps()) + 1);
    positions_[at] = Position{StoreImageText(), EditorRefsText(), OpMode, true};
}

void Runner::PressUndoKey(int vk, bool shift) {
    h_->KeyDown(VK_CONTROL);
    if (shift) h_->KeyDown(VK_SHIFT);
    h_->Key(vk, char(vk - 'A' + 1));
    if (shift) h_->KeyUp(VK_SHIFT);
    h_->KeyUp(VK_CONTROL);
}

// Every step undone to the start and redone to the end with the keys, each
// state compared with the one noted there.
void Runner::UnwindCheck() {
    if (!undoCheck_) return;
    undoCheck_ = false;
    if (HistorySteps() >= HistoryLimit()) return Record("undo check: the history is full, its first steps are gone");
    auto compare = [&](std::size_t at, const char* how) {
        const Position& p = positions_[at];
        std::string what = "undo check: " + std::string(how) + " to step " + std::to_string(at) + ": ";
        if (HistoryDone() != int(at)) return Record(what + "the history stands at " + std::to_string(HistoryDone()));
        if (std::string fault = StoreFault(); !fault.empty()) return Record(what + "the store is not sound: " + fault);
        if (!p.noted) return;
        if (std::string d = FirstDifference(p.store, StoreImageText()); !d.empty()) return Record(what + d);
        if (p.mode == OpMode)
            if (std::string d = FirstDifference(p.refs, EditorRefsText()); !d.empty()) return Record(what + d);
    };
    std::size_t top = std::size_t(HistoryDone());
    for (std::size_t at = top; at-- > 0 && failures_.empty();) {
        PressUndoKey('Z', false);
        compare(at, "undone");
    }
    std::size_t steps = std::size_t(HistorySteps());
    for (std::size_t at = 1; at <= steps && failures_.empty(); ++at) {
        PressUndoKey(at % 2 ? 'Y' : 'Z', at % 2 == 0);
        compare(at, "redone");
    }
    // Back where the script stood, so that its end runs as written.
    for (std::size_t at = steps; at > top && failures_.empty(); --at) PressUndoKey('Z', false);
}

void Runner::Start() {
    InstallModules();
    if (install_) install_();
    KorvUp = InitKorv(GetInstance(), nullptr, SW_SHOWMAXIMIZED) == 1;
    h_->Pump();
    running_ = KorvUp && !h_->Quit();
    if (running_) return;
    stoppedAt_ = current_;
    startFailed_ = true;
}

void Runner::End() {
    // Quit asks only when structures exist; the answer is Yes.
    h_->ExpectBox("QUIT ?", "", IDYES);
    Command(CmdQuit);
    if (!h_->Quit()) Record("the program did not quit");
}

void Runner::Command(int id) {
    UINT state = GetMenuState(hMenu, UINT(id), MF_BYCOMMAND);
    if (state == 0xFFFFFFFFu) {
        // No menu item (diagnostics and the like): the command as the
        // program's own keys post it.
        PostMessage(hWndMain, WM_COMMAND, WPARAM(id), 0);
        h_->Pump();
    } else if (state & (MF_GRAYED | MF_DISABLED)) {
        Record("menu item " + std::to_string(id) + " is disabled: it cannot be chosen now");
    } else if (!h_->Command(hWndMain, UINT(id))) {
        Record("menu item " + std::to_string(id) + " cannot be chosen");
    }
}

// The window under a drawing point and the point in its client pixels,
// through the view mapping the program uses for its mouse messages.
bool Runner::Target(int x, int y, HWND* hwnd, POINT* client) {
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    ReleaseDC(hWndMain, dc);
    POINT screen = p;
    ClientToScreen(hWndMain, &screen);
    RECT r = ClientRectOnScreen(hWndMain);
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) {
        Record("drawing point " + std::to_string(x) + " " + std::to_string(y) + " (window pixel " +
               std::to_string(p.x) + ", " + std::to_string(p.y) + ") lies outside the main window");
        return false;
    }
    // A panel or other child window lying there takes the mouse, as on the screen.
    HWND under = WindowFromPoint(screen);
    *hwnd = under ? under : hWndMain;
    *client = screen;
    ScreenToClient(*hwnd, client);
    return true;
}

void Runner::Modifiers(const Line& l, bool down) {
    if (down) {
        if (l.shift) h_->KeyDown(VK_SHIFT);
        if (l.ctrl) h_->KeyDown(VK_CONTROL);
    } else {
        if (l.ctrl) h_->KeyUp(VK_CONTROL);
        if (l.shift) h_->KeyUp(VK_SHIFT);
    }
}

void Runner::Mouse(const Line& l) {
    HWND w;
    POINT p;
    if (!Target(l.nums[0], l.nums[1], &w, &p)) return;
    WPARAM keys = (l.shift ? MK_SHIFT : 0) | (l.ctrl ? MK_CONTROL : 0);
    Modifiers(l, true);
    switch (l.op) {
    case Op::Click: h_->Click(w, p.x, p.y, keys); break;
    case Op::RClick: h_->Click(w, p.x, p.y, keys, harness::Button::Right); break;
    case Op::DblClick: h_->DoubleClick(w, p.x, p.y, keys); break;
    case Op::Down:
        h_->Travel(w, p.x, p.y, keys | held_);
        h_->Press(w, p.x, p.y, harness::Button::Left, keys);
        held_ = MK_LBUTTON;
        break;
    case Op::Up:
        h_->Travel(w, p.x, p.y, keys | held_);
        h_->Release(w, p.x, p.y, harness::Button::Left, keys);
        held_ = 0;
        break;
    case Op::Move: h_->Travel(w, p.x, p.y, keys | held_); break;
    default: {                            // Drag: the window under the start keeps the mouse
        HWND ignored;
        POINT to;
        if (!Target(l.nums[2], l.nums[3], &ignored, &to)) break;
        ClientToScreen(ignored, &to);
        ScreenToClient(w, &to);
        h_->Drag(w, p, to, keys);
        break;
    }
    }
    Modifiers(l, false);
}

void Runner::Key(const Line& l) {
    // The character a key types, as the keyboard driver makes it.
    char ch = 0;
    switch (l.vk) {
    case VK_BACK: ch = l.ctrl ? 0x7F : '\b'; break;
    case VK_TAB: ch = l.ctrl ? 0 : '\t'; break;
    case VK_RETURN: ch = l.ctrl ? '\n' : '\r'; break;
    case VK_ESCAPE: ch = 0x1B; break;
    default:
        // Letters type their control character with Ctrl, their capital
        // with Shift; digits type nothing with Ctrl, their US symbol with Shift.
        if (l.vk >= 'A' && l.vk <= 'Z') ch = char(l.ctrl ? l.vk - 'A' + 1 : l.shift ? l.vk : l.vk - 'A' + 'a');
        else if (l.vk >= '0' && l.vk <= '9') ch = l.ctrl ? 0 : l.shift ? ")!@#$%^&*("[l.vk - '0'] : char(l.vk);
        break;
    }
    Modifiers(l, true);
    h_->Key(l.vk, ch);
    Modifiers(l, false);
}

void Runner::ExpectDialog(const Line& l) {
    int id = l.nums[0];
    dialogs_.push_back(ExpectedDialog{l.line, id, !l.steps.empty()});
    harness::DialogScript& d = h_->ExpectDialog(id);
    int line = l.line;
    d.Do([this, line](HWND) {
        opened_.push_back(line);
        current_ = line;
    });
    for (const Step& s : l.steps) AddStep(d, id, s);
}

// The busy steps in main-window pixels, through the view mapping as it is
// now; the left button is held from a down to the next up.
void Runner::ExpectBusy(const Line& l) {
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    std::vector<harness::Harness::BusyInput> input;
    WPARAM held = held_;
    for (const BusyStep& s : l.busy) {
        POINT p{s.x, s.y};
        LPtoDP(dc, &p, 1);
        if (s.message == WM_LBUTTONDOWN) held = MK_LBUTTON;
        if (s.message == WM_LBUTTONUP) held = 0;
        input.push_back({hWndMain, UINT(s.message), int(p.x), int(p.y), held});
    }
    ReleaseDC(hWndMain, dc);
    busyLine_ = l.line;
    h_->FeedWhileBusy(std::move(input));
}

void Runner::AddStep(harness::DialogScript& d, int id, const Step& s) {
    int line = s.line;
    d.Do([this, line](HWND) { current_ = line; });
    switch (s.op) {
    case StepOp::Set: d.SetText(s.ctrl, s.texts[0]); break;
    case StepOp::Check: d.Check(s.ctrl); break;
    case StepOp::Uncheck: d.Uncheck(s.ctrl); break;
    case StepOp::Select:
        if (s.byText) d.Select(s.ctrl, s.texts[0]);
        else d.Select(s.ctrl, s.index);
        break;
    case StepOp::DblClick:
        if (!s.byText && s.index >= 0) d.DoubleClick(s.ctrl, s.index);
        else d.Do([this, id, s](HWND dlg) { DoubleClickItem(dlg, id, s); });
        break;
    case StepOp::Press: d.Press(s.ctrl); break;
    case StepOp::Wait: d.Wait(DWORD(s.ctrl)); break;
    case StepOp::Expect: d.Do([this, id, s](HWND dlg) { ExpectControl(dlg, id, s); }); break;
    }
}

// A double click on the item of that text, or on the selected one.
void Runner::DoubleClickItem(HWND dlg, int id, const Step& s) {
    const Window* c = WindowOf(GetDlgItem(dlg, s.ctrl));
    std::string where = "dialog " + std::to_string(id) + ": list " + std::to_string(s.ctrl);
    if (!c || !c->control) return Record("dialog " + std::to_string(id) + " has no control " + std::to_string(s.ctrl));
    int index = c->control->selection;
    if (s.byText) {
        const auto& items = c->control->items;
        auto it = std::find(items.begin(), items.end(), s.texts[0]);
        index = it == items.end() ? -1 : int(it - items.begin());
        if (index < 0) return Record(where + " has no item " + Quoted(s.texts[0]));
    }
    if (index < 0) return Record(where + " has no selected item to double-click");
    DoubleClickListItem(dlg, s.ctrl, index);
}

std::string QuotedList(const std::vector<std::string>& texts) {
    if (texts.empty()) return "nothing";
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : " ") + Quoted(t);
    return out;
}

void Runner::ExpectControl(HWND dlg, int id, const Step& s) {
    const Window* c = WindowOf(GetDlgItem(dlg, s.ctrl));
    std::string where = "dialog " + std::to_string(id) + ": control " + std::to_string(s.ctrl);
    if (!c || !c->control) return Record("dialog " + std::to_string(id) + " has no control " + std::to_string(s.ctrl));
    if (s.checked >= 0) {
        if (int(c->control->checked != 0) != s.checked)
            Record(where + (c->control->checked ? " is checked" : " is not checked"));
        return;
    }
    bool list = c->control->tmpl && c->control->tmpl->kind == ControlKind::ListBox;
    std::vector<std::string> actual = list ? c->control->items : std::vector<std::string>{c->text};
    if (actual != s.texts) Record(where + " holds " + QuotedList(actual) + ", not " + QuotedList(s.texts));
}

void Runner::CheckFiles(const Line& l) {
    std::string found = FindFile(l.text);
    if (l.op == Op::ExpectFile) {
        if (found.empty()) Record("no file " + l.text + " in " + fs::current_path().string());
        return;
    }
    if (l.op == Op::ExpectNoFile) {
        if (!found.empty()) Record("the file " + found + " exists");
        return;
    }
    std::string second = FindFile(l.text2), a, b;
    if (found.empty() || !ReadAll(found, &a)) return Record("cannot read " + l.text);
    if (second.empty() || !ReadAll(second, &b)) return Record("cannot read " + l.text2);
    if (a == b) return;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    Record(l.text + " (" + std::to_string(a.size()) + " bytes) and " + l.text2 + " (" + std::to_string(b.size()) +
           " bytes) differ from byte " + std::to_string(at) + " on");
}

std::string PointText(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Where the pointer stands, in drawing units of the current view (the
// inverse of the mapping that mouse lines go through).
void Runner::CheckPointer(const Line& l) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hWndMain, &p);
    HDC dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    DPtoLP(dc, &p, 1);
    ReleaseDC(hWndMain, dc);
    if (p.x != l.nums[0] || p.y != l.nums[1])
        Record("the pointer stands at drawing point " + PointText(p.x, p.y) + ", not " + PointText(l.nums[0], l.nums[1]));
}

// The drawing position of the pen atom, or that there is none.
void Runner::CheckPen(const Line& l) {
    bool want = !l.nums.empty();
    std::string wanted = want ? PointText(l.nums[0], l.nums[1]) : "none";
    if (!LPt || !Dob) {
        if (want) Record("there is no pen atom, not one at " + wanted);
        return;
    }
    int x = AtomScreenX(Dob, LPt), y = AtomScreenY(Dob, LPt);
    if (!want || x != l.nums[0] || y != l.nums[1]) Record("the pen atom is at " + PointText(x, y) + ", not " + wanted);
}

// The beeps since the previous beeps line (or the start).
void Runner::CheckBeeps(const Line& l) {
    size_t all = h_->Beeps().size();
    size_t since = all - beepsSeen_;
    beepsSeen_ = all;
    if (since != size_t(l.nums[0]))
        Record(std::to_string(since) + " beeps since the last count, not " + std::to_string(l.nums[0]));
}

// The boxes shown while the line ran go to the transcript; they and the
// dialogs opened must be the ones expected, in their order. The first
// mismatch is the one reported.
void Runner::CheckExpectations(const Line& l) {
    const std::vector<harness::BoxRecord>& shown = h_->Boxes();
    size_t first = boxesSeen_;
    for (; boxesSeen_ < shown.size(); ++boxesSeen_) {
        const harness::BoxRecord& r = shown[boxesSeen_];
        std::fprintf(out_, "box: %s: %s -> %s\n", Escaped(r.caption).c_str(), Escaped(r.text).c_str(),
                     AnswerName(r.answer));
    }
    size_t next = 0;
    bool mismatch = false;
    for (size_t i = first; i < shown.size() && !mismatch; ++i) {
        const harness::BoxRecord& r = shown[i];
        if (next < boxes_.size() && boxes_[next].caption == r.caption && boxes_[next].text == r.text) {
            if (!Offers(r.flags, boxes_[next].answer))
                RecordAt(boxes_[next].line, BoxName(r.caption, r.text) + " has the buttons " + Buttons(r.flags) +
                                                ": it cannot be answered " + AnswerName(boxes_[next].answer));
            ++next;
        } else if (l.op == Op::End && r.caption == "QUIT ?" && r.expected) {
            // end's own confirmation
        } else {
            mismatch = true;
            if (next < boxes_.size())
                Record(BoxName(r.caption, r.text) + " came where line " + std::to_string(boxes_[next].line) +
                       " expects " + BoxName(boxes_[next].caption, boxes_[next].text));
            else
                Record("unexpected " + BoxName(r.caption, r.text));
        }
    }
    for (; next < boxes_.size() && !mismatch; ++next)
        RecordAt(boxes_[next].line, "expected " + BoxName(boxes_[next].caption, boxes_[next].text) +
                                        " was not shown (by line " + std::to_string(l.line) + ")");
    // A dialog that ends while it opens (Start Fresh for a power user) never
    // waits for the user and is not seen: a dialog line without steps may
    // stand for it.
    std::vector<ExpectedDialog> seen;
    for (const ExpectedDialog& d : dialogs_) {
        if (std::find(opened_.begin(), opened_.end(), d.line) != opened_.end()) seen.push_back(d);
        else if (d.steps)
            RecordAt(d.line, "expected dialog " + std::to_string(d.id) + " was not opened (by line " +
                                 std::to_string(l.line) + ")");
    }
    for (size_t i = 0; i < seen.size() && i < opened_.size(); ++i) {
        if (opened_[i] == seen[i].line) continue;
        RecordAt(opened_[i], "the dialog of this line opened before the one of line " + std::to_string(seen[i].line));
        break;
    }
    if (busyLine_ && h_->BusyLeft() > 0)
        RecordAt(busyLine_, std::to_string(h_->BusyLeft()) + " busy input(s) of this line were not taken (by line " +
                                std::to_string(l.line) + ")");
    if (busyLine_) h_->StopFeeding();
    busyLine_ = 0;
    boxes_.clear();
    dialogs_.clear();
    opened_.clear();
}

// A profile of the run's own: a copy of the one the environment names, so
// that the run starts from it without changing it (a replay can be run
// again from the same start), or a fresh one when it names none.
class OwnProfile {
public:
    OwnProfile() {
        const char* named = std::getenv("KORV_PROFILE");
        if (named) named_ = named;
        std::string pattern = (fs::temp_directory_path() / "korv-replay-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) return;
        dir_ = buf.data();
        std::error_code ec;
        if (named) fs::copy_file(named_, dir_ + "/korv.ini", ec);
        setenv("KORV_PROFILE", (dir_ + "/korv.ini").c_str(), 1);
    }
    ~OwnProfile() {
        if (dir_.empty()) return;
        if (named_.empty())
            unsetenv("KORV_PROFILE");
        else
            setenv("KORV_PROFILE", named_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    OwnProfile(const OwnProfile&) = delete;
    OwnProfile& operator=(const OwnProfile&) = delete;

private:
    std::string dir_;
    std::string named_;   // the profile the environment named, "" for none
};

}  // namespace
}  // namespace replay

namespace replay {

struct LiveRun::Impl {
    OwnProfile profile;
    Runner runner{"soak", stdout, stderr, nullptr};
};

LiveRun::LiveRun(harness::Options o) : impl_(std::make_unique<Impl>()) { impl_->runner.Begin(std::move(o)); }
LiveRun::~LiveRun() = default;
std::string LiveRun::Run(const Line& l) { return impl_->runner.Improvised(l); }
harness::Harness& LiveRun::User() { return impl_->runner.User(); }

}  // namespace replay

int RunReplay(const char* path, std::FILE* out, std::FILE* err, void (*install)(), bool undoCheck) {
    std::string text;
    if (!replay::ReadAll(path, &text)) {
        std::fprintf(err, "%s: cannot read the script\n", path);
        return 2;
    }
    std::vector<replay::Line> lines;
    std::string why;
    if (!replay::ParseScript(text, &lines, &why)) {
        std::fprintf(err, "%s:%s\n", path, why.c_str());
        return 2;
    }
    replay::OwnProfile profile;
    replay::Runner runner(path, out, err, install, undoCheck);
    return runner.Run(lines);
}
