// queue.cpp — the one message queue, timers and the platform clock.
//
// GetMessage and PeekMessage look, in this order, at the posted messages,
// the quit flag, windows with an invalid region (one WM_PAINT per window,
// however often it was invalidated) and due timers. Paint and timer messages
// are never queued: they are made when nothing posted is waiting, so a burst
// of invalidations costs one repaint and a slow timer never piles up.
//
// The clock is real time under the Qt front end and a counter that tests
// move by hand (AdvanceClock) under the headless one.
#include "platform/core/core.h"

#include <map>
#include <string>
#include <vector>

#include <QElapsedTimer>

#include <ctime>
#include <deque>

namespace win {
namespace {

struct Timer {
    HWND hwnd;
    UINT id;
    UINT interval;                        // ms, at least 1
    TIMERPROC proc;
    DWORD due;                            // clock time of the next WM_TIMER
};

std::deque<MSG> queue;
std::vector<Timer> timers;
bool quitPosted = false;
int quitCode = 0;
bool manual = false;
DWORD manualNow = 0;
QElapsedTimer realClock;
UINT nextAnonymousTimer = 0x7000;         // ids of timers without a window

bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    return (hwnd == nullptr || m.hwnd == hwnd) && InRange(m.message, lo, hi);
}

bool TimerOnly(UINT lo, UINT hi) { return lo == WM_TIMER && hi == WM_TIMER; }

MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{hwnd, message, wParam, lParam, GetTickCount(), PointerPos()};
    return m;
}

bool TakePosted(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(*it, hwnd, lo, hi)) continue;
        *out = *it;
        if (remove) {
            queue.erase(it);
            core::TrackKeyState(*out);
        }
        return true;
    }
    return false;
}

bool TakePaint(MSG* out, HWND hwnd, UINT lo, UINT hi) {
    if (!InRange(WM_PAINT, lo, hi)) return false;
    for (HWND w : AllWindows()) {
        if (hwnd && w != hwnd) continue;
        if (w->hasInvalid && IsWindowVisible(w) && w->kind != WindowKind::Dialog &&
            w->kind != WindowKind::Control) {
            *out = Make(w, WM_PAINT, 0, 0);
            return true;
        }
    }
    return false;
}

Timer* DueTimer(HWND hwnd) {
    DWORD now = GetTickCount();
    Timer* best = nullptr;
    for (Timer& t : timers) {
        if (hwnd && t.hwnd != hwnd) continue;
        if (LONG(now - t.due) >= 0 && (!best || LONG(t.due - best->due) < 0)) best = &t;
    }
    return best;
}

bool TakeTimer(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    if (!InRange(WM_TIMER, lo, hi)) return false;
    Timer* t = DueTimer(hwnd);
    if (!t) return false;
    *out = Make(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
    if (remove) t->due = GetTickCount() + t->interval;
    return true;
}

bool Find(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    if (TakePosted(out, hwnd, lo, hi, remove)) return true;
    if (quitPosted) {                     // ends any wait, whatever its filter
        *out = Make(nullptr, WM_QUIT, WPARAM(quitCode), 0);
        if (remove) quitPosted = false;
        return true;
    }
    return TakePaint(out, hwnd, lo, hi) || TakeTimer(out, hwnd, lo, hi, remove);
}

// Milliseconds until the next timer the filter would take; -1 none.
int MsUntilTimer(HWND hwnd, UINT lo, UINT hi) {
    if (!InRange(WM_TIMER, lo, hi)) return -1;
    DWORD now = GetTickCount();
    int best = -1;
    for (const Timer& t : timers) {
        if (hwnd && t.hwnd != hwnd) continue;
        LONG left = LONG(t.due - now);
        int ms = left < 0 ? 0 : int(left);
        if (best < 0 || ms < best) best = ms;
    }
    return best;
}

bool Wait(HWND hwnd, UINT lo, UINT hi) {
    WaitInfo info;
    info.timeoutMs = MsUntilTimer(hwnd, lo, hi);
    info.timerOnly = TimerOnly(lo, hi);
    info.dialog = ActiveDialog();
    return core::ui && core::ui->WaitForInput(info);
}

}  // namespace

namespace core {

void StartQueue(bool manualClock) {
    StopQueue();
    manual = manualClock;
    manualNow = 0;
    realClock.start();
}

void StopQueue() {
    queue.clear();
    timers.clear();
    quitPosted = false;
    quitCode = 0;
}

void PostInput(const MSG& msg) { queue.push_back(msg); }

void PostFront(const MSG& msg) { queue.push_front(msg); }

void ForgetWindowMessages(HWND hwnd) {
    std::erase_if(queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace core

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        if (Find(msg, hwnd, filterMin, filterMax, true)) return msg->message != WM_QUIT;
        if (!Wait(hwnd, filterMin, filterMax)) PostQuitMessage(0);
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    bool take = (remove & PM_REMOVE) != 0;
    if (Find(msg, hwnd, filterMin, filterMax, take)) return TRUE;
    // A loop that peeks for its timer is a wait for it; any other peek only
    // takes in what the window system has for us.
    if (TimerOnly(filterMin, filterMax) && MsUntilTimer(hwnd, filterMin, filterMax) >= 0) {
        if (!Wait(hwnd, filterMin, filterMax)) PostQuitMessage(0);
    } else if (core::ui) {
        core::ui->Poll();
    }
    return Find(msg, hwnd, filterMin, filterMax, take) ? TRUE : FALSE;
}

void WaitMessage() {
    if (core::ui) core::ui->WaitForNewInput();
}

namespace {
std::map<HWND, std::vector<std::string>> dropped;
}

void DropFiles(HWND hwnd, const std::vector<std::string>& paths) {
    if (paths.empty() || !core::Live(hwnd)) return;
    std::vector<std::string>& waiting = dropped[hwnd];
    waiting.insert(waiting.end(), paths.begin(), paths.end());
    PostMessage(hwnd, WM_DROPFILES, 0, 0);
}

std::vector<std::string> DroppedFiles(HWND hwnd) {
    auto it = dropped.find(hwnd);
    if (it == dropped.end()) return {};
    std::vector<std::string> paths = std::move(it->second);
    dropped.erase(it);
    return paths;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !core::Live(hwnd)) return FALSE;
    queue.push_back(Make(hwnd, msg, wParam, lParam));
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = core::Live(hwnd);
    if (!w || !w->cls || !w->cls->proc) return 0;
    return w->cls->proc(hwnd, msg, wParam, lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    char ch = char((std::uintptr_t(msg->lParam) >> 16) & 0xFF);
    if (!ch) return FALSE;
    core::PostFront(Make(msg->hwnd, WM_CHAR, WPARAM(BYTE(ch)), msg->lParam));
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, UINT(msg->wParam), msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    // While a modal dialog is open its owner takes no input: what was queued
    // before it opened (a busy program takes the window system's input in
    // one go) is dropped as what comes while it is open is (PostMouse,
    // PostKey); a click taken meanwhile would run its command inside the
    // one that asked.
    bool input = (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSEWHEEL) ||
                 msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    if (input && ActiveDialog() && !core::IsChildOf(msg->hwnd, ActiveDialog())) return 0;
    core::BeforeDispatch(*msg);
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
    if (hwnd && !core::Live(hwnd)) return 0;
    UINT interval = elapseMs ? elapseMs : 1;
    if (!hwnd) id = nextAnonymousTimer++;
    for (Timer& t : timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t = Timer{hwnd, id, interval, proc, GetTickCount() + interval};
            return id ? id : 1;
        }
    }
    timers.push_back(Timer{hwnd, id, interval, proc, GetTickCount() + interval});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto n = std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return n ? TRUE : FALSE;
}

DWORD GetTickCount() { return manual ? manualNow : DWORD(realClock.isValid() ? realClock.elapsed() : 0); }

long long GetWallSeconds() { return static_cast<long long>(std::time(nullptr)); }

void AdvanceClock(DWORD ms) {
    if (manual) manualNow += ms;
}

DWORD NextTimerDue(DWORD* due) {
    if (timers.empty()) return 0;
    DWORD now = GetTickCount();
    DWORD best = timers.front().due;
    for (const Timer& t : timers)
        if (LONG(t.due - best) < 0) best = t.due;
    if (due) *due = LONG(best - now) < 0 ? now : best;
    return 1;
}

}  // namespace win
