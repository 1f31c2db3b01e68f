// Message queue, painting, timers, input routing and the "button" class.
#include "harness/harness.h"
#include "base/ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;

namespace {

// One recorded message. RecordProc appends one for each message that Input lets through, and the
// timer callback appends its own with a null hwnd. time is the tick count when the handler ran,
// which is how the timer test learns at what moment each timer fired.
struct Rec {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
};
// Shared by all the recording windows, in order of arrival. It is cleared by SetUp, by Top and by
// the tests themselves, so a count always means "since the last clear".
std::vector<Rec> seen;
// Holds the update rectangle of the latest WM_PAINT only; each paint overwrites it.
RECT lastPaint;

// Keeps creation, sizing, focus and similar traffic out of the record, so that tests can compare
// exact lists and counts. WM_SIZE, for one, is handled but never recorded.
bool Input(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR ||
           m == WM_COMMAND || m == WM_TIMER || m == WM_PAINT || m >= WM_USER;
}

// Records first, then handles. BeginPaint is what marks the window as painted; without it the same
// WM_PAINT would keep coming back and the pump would not run dry.
LRESULT RecordProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (Input(msg)) seen.push_back(Rec{h, msg, wp, lp, GetTickCount()});
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        lastPaint = ps.rcPaint;
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Both bounds are inclusive, so passing the same message twice selects just that message. The
// order of arrival is kept.
std::vector<UINT> Messages(UINT lo = 0, UINT hi = 0xFFFF) {
    std::vector<UINT> out;
    for (const Rec& r : seen)
        if (r.msg >= lo && r.msg <= hi) out.push_back(r.msg);
    return out;
}

class QueueTest : public ::testing::Test {
protected:
    // Every test gets a new harness, and the classes are registered again under it. The two
    // classes differ only in CS_DBLCLKS.
    void SetUp() override {
        seen.clear();
        h = std::make_unique<harness::Harness>();
        Register("Rec", 0);
        Register("RecDbl", CS_DBLCLKS);
    }
    // The class has no cursor, icon, background brush or menu. The cursor test depends on that: it
    // expects the class word for the cursor to start at 0.
    void Register(const char* name, UINT style) {
        WNDCLASS wc{style, RecordProc, GetInstance(), nullptr, nullptr, nullptr, nullptr, name};
        ASSERT_TRUE(RegisterClass(&wc));
    }
    // Creates a visible 200 x 150 window and pumps away its first paint before clearing the
    // record. The clear also drops whatever earlier windows recorded, so create all windows before
    // the action under test.
    HWND Top(const char* cls = "Rec", int x = 100, int y = 100) {
        HWND w = CreateWindow(cls, "t", WS_OVERLAPPED | WS_VISIBLE, x, y, 200, 150, nullptr, nullptr, GetInstance(), nullptr);
        h->Pump();
        seen.clear();
        return w;
    }
    std::unique_ptr<harness::Harness> h;
};

TEST_F(QueueTest, PeekMessageFiltersAndRemoves) {
    HWND a = Top(), b = Top();
    // Each row is one filter applied to the same four messages, three for a and one for b. "by
    // window" has to skip the three for a that were posted earlier.
    struct Row {
        const char* id;
        HWND hwnd;
        UINT lo, hi;
        UINT want;                        // 0: nothing matches
        HWND wantHwnd;
    } rows[] = {
        {"any", nullptr, 0, 0, WM_USER + 1, a},
        {"by window", b, 0, 0, WM_USER + 2, b},
        {"mouse range", nullptr, WM_MOUSEFIRST, WM_MOUSELAST, WM_MOUSEMOVE, a},
        {"one message", nullptr, WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, a},
        {"window and range miss", b, WM_MOUSEFIRST, WM_MOUSELAST, 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        PostMessage(a, WM_USER + 1, 0, 0);
        PostMessage(a, WM_MOUSEMOVE, 0, 0);
        PostMessage(a, WM_KEYDOWN, VK_LEFT, 0);
        PostMessage(b, WM_USER + 2, 0, 0);
        MSG m{};
        // Looking without removing must leave the message in place, so the PM_REMOVE call below
        // has to find the same one again.
        BOOL got = PeekMessage(&m, r.hwnd, r.lo, r.hi, PM_NOREMOVE);
        EXPECT_EQ(got != FALSE, r.want != 0);
        if (r.want) {
            EXPECT_EQ(m.message, r.want);
            EXPECT_EQ(m.hwnd, r.wantHwnd);
            MSG again{};
            ASSERT_TRUE(PeekMessage(&again, r.hwnd, r.lo, r.hi, PM_REMOVE));
            EXPECT_EQ(again.message, r.want);
            // Each message is posted once per round, so a further match must be a different one.
            // In the "any" row, WM_USER + 1 is gone and the mouse move is next.
            if (PeekMessage(&again, r.hwnd, r.lo, r.hi, PM_NOREMOVE)) {
                EXPECT_NE(again.message, r.want) << "removed message still there";
            }
        }
        // Drains the queue so the next row starts empty. Paints are not counted, as they were not
        // posted here: four posted less the one removed leaves 3, and a row without a match leaves
        // all 4.
        int left = 0;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) left += m.message != WM_PAINT;
        EXPECT_EQ(left, r.want ? 3 : 4);
    }
}

TEST_F(QueueTest, PaintsCoalesceAndComeOnlyWhenTheQueueIsEmpty) {
    HWND a = Top();
    // Two separate rectangles. One paint must cover both, so its bounds are the smallest left and
    // top and the largest right and bottom: 10, 5, 60, 40.
    RECT r1{10, 10, 20, 20}, r2{50, 5, 60, 40};
    InvalidateRect(a, &r1, FALSE);
    InvalidateRect(a, &r2, FALSE);
    // Posted after both invalidations, yet it must be fetched before the paint.
    PostMessage(a, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // Dispatching runs RecordProc, whose BeginPaint validates the window. The check for no second
    // paint below depends on this step.
    DispatchMessage(&m);
    EXPECT_EQ(lastPaint.left, 10);
    EXPECT_EQ(lastPaint.top, 5);
    EXPECT_EQ(lastPaint.right, 60);
    EXPECT_EQ(lastPaint.bottom, 40);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << "second paint for one invalid region";

    // A hidden window is painted only once it is shown.
    ShowWindow(a, SW_HIDE);
    InvalidateRect(a, nullptr, TRUE);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ShowWindow(a, SW_SHOW);
    h->Pump();
    // The record has not been cleared since Top, so the two are the paint dispatched above and the
    // one after the window was shown again.
    EXPECT_EQ(Messages(WM_PAINT, WM_PAINT).size(), 2u);
}

// The null hwnd marks an entry as coming from the callback; RecordProc would have stored the
// window instead.
void CALLBACKish(HWND, UINT, UINT id, DWORD) { seen.push_back(Rec{nullptr, WM_TIMER, id, 1, GetTickCount()}); }

TEST_F(QueueTest, TimersFireAtTheirIntervalsAndStopWhenKilled) {
    HWND a = Top();
    SetTimer(a, 7, 100, nullptr);
    SetTimer(a, 8, 250, CALLBACKish);
    // One tick short of the shorter interval.
    h->Advance(99);
    EXPECT_TRUE(seen.empty()) << "timer fired early";
    h->Advance(451);                      // now 550
    std::vector<std::pair<UINT, DWORD>> fired;
    // The times are compared exactly, so the clock must stop at each due moment on its way to 550;
    // a single jump would stamp every entry 550.
    for (const Rec& r : seen) fired.emplace_back(UINT(r.wParam), r.time);
    // Absolute tick counts, which hold because the new harness starts its clock at 0 and Top does
    // not move it. Up to 550, timer 7 fires five times and timer 8 twice.
    std::vector<std::pair<UINT, DWORD>> want = {{7, 100}, {7, 200}, {8, 250}, {7, 300}, {7, 400}, {8, 500}, {7, 500}};
    // Timers due at the same moment may come in either order.
    std::sort(fired.begin(), fired.end(), [](auto x, auto y) { return x.second != y.second ? x.second < y.second : x.first < y.first; });
    std::sort(want.begin(), want.end(), [](auto x, auto y) { return x.second != y.second ? x.second < y.second : x.first < y.first; });
    EXPECT_EQ(fired, want);
    for (const Rec& r : seen)
        if (r.wParam == 8) {
            EXPECT_EQ(r.hwnd, nullptr) << "a timer with a callback reached the window procedure";
        }
    EXPECT_TRUE(KillTimer(a, 7));
    EXPECT_TRUE(KillTimer(a, 8));
    // The timer is already gone, so a second kill reports failure.
    EXPECT_FALSE(KillTimer(a, 8));
    seen.clear();
    h->Advance(1000);
    EXPECT_TRUE(seen.empty());
    // A program waiting on its timer alone gets it without the harness moving the clock.
    SetTimer(a, 998, 2000, nullptr);
    DWORD start = GetTickCount();
    MSG m;
    ASSERT_TRUE(GetMessage(&m, a, WM_TIMER, WM_TIMER));
    EXPECT_EQ(m.wParam, 998u);
    // Measured from start because the clock has already run through the steps above.
    EXPECT_EQ(GetTickCount() - start, 2000u);
}

TEST_F(QueueTest, MainWindowGeometryFollowsTheSystemMetrics) {
    HWND w = CreateWindow("Rec", "Korv 9000", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, CW_USEDEFAULT, 0,
                          CW_USEDEFAULT, 0, nullptr, LoadMenu(nullptr, "none"), GetInstance(), nullptr);
    RECT rc;
    GetClientRect(w, &rc);
    EXPECT_EQ(rc.right, 1280);
    // The maximized window fills the 1280 x 1024 screen, and the caption takes its height from the
    // client area.
    EXPECT_EQ(rc.bottom, 1024 - GetSystemMetrics(SM_CYCAPTION));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.y, GetSystemMetrics(SM_CYCAPTION));
    // Giving a scroll bar a range shows it, and the client shrinks with a WM_SIZE.
    h->Pump();
    seen.clear();
    SetScrollRange(w, SB_HORZ, -10, 110, TRUE);
    GetClientRect(w, &rc);
    EXPECT_EQ(rc.bottom, 1024 - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYHSCROLL));
    // The return value is the previous position, still 0 because 0 lies within -10..110. The
    // request for 500 is then cut to 110.
    EXPECT_EQ(SetScrollPos(w, SB_HORZ, 500, TRUE), 0);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 110) << "position kept inside the range";
    EXPECT_EQ(WindowImage(w).width(), 1280);
    // The image covers the client area alone, without caption or scroll bar.
    EXPECT_EQ(WindowImage(w).height(), rc.bottom);
    EXPECT_EQ(WindowImage(w).pixel(5, 5), qRgb(255, 255, 255));
    // The window system resizes it: a new image, WM_SIZE, a repaint; the client stays put.
    seen.clear();
    // The size given is that of the client area, so neither caption nor scroll bar is subtracted
    // from the 600.
    h->Resize(w, 800, 600);
    GetClientRect(w, &rc);
    EXPECT_EQ(rc.right, 800);
    EXPECT_EQ(rc.bottom, 600);
    EXPECT_EQ(WindowImage(w).width(), 800);
    EXPECT_EQ(Messages(WM_PAINT, WM_PAINT).size(), 1u);
    POINT again{0, 0};
    ClientToScreen(w, &again);
    EXPECT_EQ(again.y, origin.y);
}

TEST_F(QueueTest, TheHeadlessScreenHasAnAspectOfExactlyOne) {
    HWND w = Top();
    HDC dc = GetDC(w);
    // Both sizes are cut to whole numbers before the division. The ratio is 1 when yPts is to xPts
    // as VERTRES is to HORZRES, so changing the screen's millimetre sizes can break this through
    // rounding alone.
    int xPts = int(GetDeviceCaps(dc, HORZSIZE) * 2.835), yPts = int(GetDeviceCaps(dc, VERTSIZE) * 2.835);
    float x2y = (float(yPts) / float(GetDeviceCaps(dc, VERTRES))) / (float(xPts) / float(GetDeviceCaps(dc, HORZRES)));
    ReleaseDC(w, dc);
    EXPECT_EQ(GetDeviceCaps(dc = GetDC(w), HORZRES), 1280);
    ReleaseDC(w, dc);
    EXPECT_EQ(x2y, 1.0f);
}

TEST_F(QueueTest, UserButtonNotifiesItsParentInOrder) {
    HWND parent = Top("Rec", 0, 0);
    // The caption height is added to the window height so that exactly 4 * 32 = 128 remains for
    // the client area.
    HWND b = CreateWindow("button", "M", WS_CHILD | WS_VISIBLE | WS_CAPTION | BS_USERBUTTON, 0, 0, 32,
                          4 * 32 + GetSystemMetrics(SM_CYCAPTION), parent, ChildId(CmdModePanel), GetInstance(), nullptr);
    RECT rc;
    GetClientRect(b, &rc);
    EXPECT_EQ(rc.right, 32);
    EXPECT_EQ(rc.bottom, 128) << "the caption bar is not client area";
    // Returns the notification codes the parent got from this button and clears the record, so
    // each call covers only what happened since the previous one. The child id is in the low word
    // of wParam, the code in the high word, and lParam is the button.
    auto codes = [&] {
        std::vector<int> out;
        for (const Rec& r : seen)
            if (r.hwnd == parent && r.msg == WM_COMMAND && LOWORD(r.wParam) == CmdModePanel) {
                EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(b));
                out.push_back(HIWORD(r.wParam));
            }
        seen.clear();
        return out;
    };
    h->Pump();
    EXPECT_EQ(codes(), (std::vector<int>{BN_PAINT}));
    h->Click(b, 10, 40);
    EXPECT_EQ(codes(), (std::vector<int>{BN_HILITE, BN_UNHILITE, BN_CLICKED}));
    h->Press(b, 10, 40);
    h->Release(b, 300, 40);               // let go outside: no click
    // The highlight is still taken back although no click follows.
    EXPECT_EQ(codes(), (std::vector<int>{BN_HILITE, BN_UNHILITE}));
    h->DoubleClick(b, 10, 40);
    // The second press of a double click adds only BN_DOUBLECLICKED, with no second pair of
    // highlight codes.
    EXPECT_EQ(codes(), (std::vector<int>{BN_HILITE, BN_UNHILITE, BN_CLICKED, BN_DOUBLECLICKED}));
}

TEST_F(QueueTest, ButtonPressKeepsTheMouseUntilRelease) {
    HWND a = Top("Rec", 0, 0), b = Top("Rec", 400, 0);
    h->Press(a, 10, 10);
    // Drops the press and the pointer's way to it, leaving only the move and the release to count.
    seen.clear();
    h->MoveTo(b, 5, 5, MK_LBUTTON);
    h->Release(b, 5, 5);
    ASSERT_EQ(seen.size(), 2u);
    for (const Rec& r : seen) {
        EXPECT_EQ(r.hwnd, a) << "message " << r.msg << " escaped the capture";
        // The point is 5 in b, and b starts 400 to the right of a, so a sees 400 + 5 = 405.
        EXPECT_EQ(GET_X_LPARAM(r.lParam), 405) << "coordinates are the capturing window's";
    }
    seen.clear();
    // The release ended the capture, so the window under the pointer gets the move again.
    h->MoveTo(b, 6, 6);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hwnd, b);
    // SetCapture holds the mouse without a press.
    SetCapture(b);
    seen.clear();
    h->MoveTo(a, 1, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].hwnd, b);
    ReleaseCapture();
}

TEST_F(QueueTest, SetCursorPosReportsOneMouseMove) {
    HWND a = Top("Rec", 100, 100);
    POINT p{30, 40};
    // SetCursorPos takes screen coordinates, while the message must carry the client point (30,
    // 40) again.
    ClientToScreen(a, &p);
    ASSERT_TRUE(SetCursorPos(p.x, p.y));
    POINT now;
    GetCursorPos(&now);
    EXPECT_EQ(now.x, p.x);
    EXPECT_EQ(now.y, p.y);
    h->Pump();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(seen[0].msg, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(seen[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(seen[0].lParam), 40);
    // Outside every window: nothing to report.
    SetCursorPos(1279, 1023);
    h->Pump();
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(QueueTest, DoubleClicksOnlyForClassesThatAskForThem) {
    struct Row {
        const char* cls;
        std::vector<UINT> want;
    } rows[] = {
        {"RecDbl", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"Rec", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cls);
        HWND w = Top(r.cls);
        h->DoubleClick(w, 20, 20);
        // The range starts just above WM_MOUSEMOVE, which leaves the pointer's travel out of the
        // comparison.
        EXPECT_EQ(Messages(WM_LBUTTONDOWN, WM_MOUSELAST), r.want);
        EXPECT_GE(Messages(WM_MOUSEMOVE, WM_MOUSEMOVE).size(), 2u) << "the pointer travels before a click";
        // Both rows put their window in the same place, so the first has to go before the second
        // is clicked.
        DestroyWindow(w);
    }
}

TEST_F(QueueTest, KeysTranslateToCharactersAndKeepTheirState) {
    HWND a = Top();
    SetFocus(a);
    h->Key(VK_LEFT);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    seen.clear();
    h->Type("L");
    // A capital letter needs Shift: Shift down, L down, the character, L up, Shift up. The arrow
    // key above yields no character at all.
    std::vector<UINT> want = {WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP};
    EXPECT_EQ(Messages(), want);
    for (const Rec& r : seen)
        if (r.msg == WM_CHAR) {
            EXPECT_EQ(r.wParam, WPARAM('L'));
        }
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    h->KeyDown(VK_SHIFT);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "high bit while down";
    h->KeyUp(VK_SHIFT);
}

TEST_F(QueueTest, ClassCursorFollowsThePointer) {
    HWND a = Top();
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS), arrow = LoadCursor(nullptr, IDC_ARROW);
    EXPECT_EQ(SetClassWord(a, GCW_HCURSOR, reinterpret_cast<std::uintptr_t>(cross)), 0u);
    h->MoveTo(a, 3, 3);
    EXPECT_EQ(CurrentCursor(), cross);
    // SetCursor returns the cursor it replaces, here the one installed by moving over the window.
    // The class keeps its own cursor, as the last check shows.
    EXPECT_EQ(SetCursor(arrow), cross);
    EXPECT_EQ(CurrentCursor(), arrow);
    EXPECT_EQ(GetClassWord(a, GCW_HCURSOR), reinterpret_cast<std::uintptr_t>(cross));
}

TEST_F(QueueTest, BusyLoopsSeeAClickThatArrivesWhileTheyPeek) {
    HWND a = Top();
    h->ClickWhileBusy(a, 5, 6, 2);
    int polls = 0;
    MSG m;
    // The click arrives after two empty polls, numbers 0 and 1, so the third one finds it with
    // polls at 2. The limit of 100 turns a click that never arrives into a failure instead of a
    // hang.
    for (; polls < 100; ++polls)
        if (PeekMessage(&m, a, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) break;
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 6);
    ASSERT_TRUE(PeekMessage(&m, a, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(m.message, WM_LBUTTONDOWN) << "the press stays queued until someone takes it";
}

TEST_F(QueueTest, TheHandPassesOverTheWindowsOnItsWay) {
    HWND a = Top("Rec", 0, 0), b = Top("Rec", 300, 0);
    // Fixes the starting point of the travel; the move it causes is cleared away.
    SetCursorPos(10, 10);
    h->Pump();
    seen.clear();
    h->Travel(b, 190, 10);                // hops at x 130 (a), 250 (between), 370 and 490 (b)
    // The hop between the windows reports nothing, so four hops give three messages. In b's
    // coordinates the last two are 370 - 300 = 70 and 490 - 300 = 190.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].hwnd, a);
    EXPECT_EQ(seen[1].hwnd, b);
    EXPECT_EQ(GET_X_LPARAM(seen[1].lParam), 70);
    EXPECT_EQ(seen[2].hwnd, b);
    EXPECT_EQ(GET_X_LPARAM(seen.back().lParam), 190);
}

TEST_F(QueueTest, NoMouseCanBeReported) {
    EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 1);
    // Destroys the old harness before the new one is built. Assigning directly would construct the
    // second while the first still exists.
    h.reset();
    harness::Options o;
    o.mousePresent = false;
    h = std::make_unique<harness::Harness>(o);
    EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
}

}  // namespace
