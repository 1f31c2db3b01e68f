// Tests of the Qt front end on the offscreen platform: Qt events made by
// hand go through the real widgets and filter, and the messages that reach
// the queue are read back. Covers where translation can go wrong: virtual
// keys, the double-click sequence, scroll codes, the display factor, the
// non-client parts of child windows, menus, dialogs and message boxes.
#include "platform/frontend.h"
#include "base/ids.h"
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_menus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QBackingStore>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

using namespace win;
using win::qtfe::Find;
using win::qtfe::View;

namespace {

// The fixture starts the library on its Qt front end with a scratch profile, opens one maximised
// window with both scroll bars and empties the queue. Tests then send Qt events to the widgets,
// and Drain returns the resulting messages as Posted records; WM_SIZE is noted by TESTPROC in this
// list instead. Some effects, such as a frame's resize or a changed menu, take hold only when the
// program next waits, so tests call Drain before they look. A modal dialog or box blocks its test,
// so timers run the driving code inside its loop, and results come back through return values and
// file-level variables.
std::vector<WPARAM> sizes;                // WM_SIZE widths the main window received

// Notes the new client width, the low word of lParam, and still hands the message on, so the
// window otherwise behaves by default.
LRESULT TESTPROC(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE) sizes.push_back(LOWORD(std::uintptr_t(lParam)));
    return DefWindowProc(h, msg, wParam, lParam);
}

struct Posted {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    // For a message without a position these are simply the two halves of lParam: on a key message
    // x is the repeat count.
    int x, y;                             // from lParam
    // Every field takes part, so a list compared with EXPECT_EQ must also give the right window
    // and position.
    bool operator==(const Posted& o) const = default;
};

// Lets a failed comparison print the messages readably. std::dec is needed because std::hex would
// stay set for the numbers that follow.
std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << "{msg 0x" << std::hex << p.msg << std::dec << " wParam " << p.wParam << " at " << p.x
              << "," << p.y << "}";
}

class QtFrontEnd : public ::testing::Test {
protected:
    // factor: the profile's [windows] DisplayScale (tests keep 1; null: none,
    // as at a first start); dblclks: the class style.
    void Start(const char* factor = "1", bool dblclks = true) {
        // The order matters: the profile has to be written and KORV_PROFILE set before Startup, or
        // the display scale would come from another file.
        ASSERT_TRUE(dir.isValid());
        std::string profile = dir.path().toStdString() + "/korv.ini";
        if (factor) std::ofstream(profile) << "[windows]\nDisplayScale=" << factor << "\n";
        setenv("KORV_PROFILE", profile.c_str(), 1);
        ASSERT_TRUE(Startup(0, nullptr, FrontEnd::Qt));
        WNDCLASS wc{};
        wc.style = dblclks ? CS_DBLCLKS : 0;
        wc.lpfnWndProc = TESTPROC;
        wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
        wc.lpszClassName = "QtTest";
        ASSERT_TRUE(RegisterClass(&wc));
        main = CreateWindow("QtTest", "Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE |
                            WS_HSCROLL | WS_VSCROLL, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                            LoadMenu(nullptr, "MainMenu"), GetInstance(), nullptr);
        ASSERT_TRUE(main);
        // Drops what creating the window queued, so a test sees only the messages it causes
        // itself.
        Drain();
    }

    // The temporary directory is a member and goes only after this, so the profile is still there
    // while the front end shuts down.
    void TearDown() override { Shutdown(); }

    // Needs a window the front end knows: the result of Find is used unchecked.
    View* ViewOf(HWND h) { return Find(h)->view; }

    // Takes every queued input message (paints and timers stay).
    std::vector<Posted> Drain(UINT lo = WM_KEYDOWN, UINT hi = WM_MOUSELAST) {
        // The default range runs from the keys to the mouse and takes in commands and scroll
        // messages as well. Calls with a narrower range leave the other messages queued.
        std::vector<Posted> got;
        MSG m;
        while (PeekMessage(&m, nullptr, lo, hi, PM_REMOVE)) {
            // These are dispatched and not returned. A paint request comes back until the window
            // has been painted, so a loop that merely removed it would not end; Drain(WM_PAINT,
            // WM_PAINT) is how the tests get the window painted.
            if (m.message == WM_PAINT || m.message == WM_TIMER) {
                DispatchMessage(&m);
                continue;
            }
            got.push_back({m.hwnd, m.message, m.wParam, GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
            // Turns a key press into its WM_CHAR, which this same loop then picks up. That is why
            // the lists hold a character between the down and the up of a letter.
            TranslateMessage(&m);
        }
        return got;
    }

    // held names the buttons that are down after the event, as in Qt: LeftButton for a press,
    // NoButton for the release.
    void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // A move is caused by no button, so it carries NoButton as its cause even while one is
        // held.
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, mods);
        QApplication::sendEvent(w, &e);
    }

    // Sends the press and its release together. sendEvent delivers at once, so both have been
    // handled when this returns.
    void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &up);
    }

    QTemporaryDir dir;
    HWND main = nullptr;
};

// ---------------------------------------------------------------- tables
TEST(QtTranslation, QtKeysGiveTheClassicVirtualKeys) {
    // A vk of 0 means the key has no virtual key here. Shifted signs give the key they share:
    // \"$\" is '4', \"^\" is '6', and \">\" gives the same 0xBE as the full stop.
    struct Row { int key; const char* text; int vk; } rows[] = {
        {Qt::Key_F1, "", VK_F1}, {Qt::Key_F10, "", VK_F10}, {Qt::Key_A, "a", 'A'}, {Qt::Key_Z, "Z", 'Z'},
        {Qt::Key_0, "0", '0'}, {Qt::Key_9, "9", '9'}, {Qt::Key_Left, "", VK_LEFT}, {Qt::Key_Up, "", VK_UP},
        {Qt::Key_Right, "", VK_RIGHT}, {Qt::Key_Down, "", VK_DOWN}, {Qt::Key_Home, "", VK_HOME},
        {Qt::Key_End, "", VK_END}, {Qt::Key_PageUp, "", VK_PRIOR}, {Qt::Key_PageDown, "", VK_NEXT},
        {Qt::Key_Tab, "\t", VK_TAB}, {Qt::Key_Backtab, "", VK_TAB}, {Qt::Key_Backspace, "\b", VK_BACK},
        {Qt::Key_Escape, "\x1b", VK_ESCAPE}, {Qt::Key_Return, "\r", VK_RETURN}, {Qt::Key_Enter, "\r", VK_RETURN},
        {Qt::Key_Space, " ", VK_SPACE}, {Qt::Key_Shift, "", VK_SHIFT}, {Qt::Key_Control, "", VK_CONTROL},
        {Qt::Key_Delete, "", VK_DELETE}, {Qt::Key_Period, ".", 0xBE}, {Qt::Key_Greater, ">", 0xBE},
        {Qt::Key_Dollar, "$", '4'}, {Qt::Key_AsciiCircum, "^", '6'}, {Qt::Key_Minus, "-", 0xBD},
        {Qt::Key_Alt, "", 0}, {Qt::Key_unknown, "", 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(qtfe::VirtualKey(r.key, QString::fromLatin1(r.text)), r.vk) << "Qt key 0x" << std::hex << r.key;
}

TEST(QtTranslation, SliderActionsGiveScrollCodes) {
    // A thumb in motion gives SB_THUMBTRACK. The last row, an action that is no scroll, gives
    // 0xFFFF.
    struct Row { int action; WORD code; } rows[] = {
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP}, {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP}, {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderToMinimum, SB_TOP}, {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
        {QAbstractSlider::SliderMove, SB_THUMBTRACK}, {QAbstractSlider::SliderNoAction, 0xFFFF},
    };
    for (const Row& r : rows) EXPECT_EQ(qtfe::ScrollCode(r.action), r.code) << "action " << r.action;
}

TEST(QtTranslation, ButtonsAndModifiersGiveKeyFlags) {
    EXPECT_EQ(qtfe::MouseKeys(Qt::LeftButton, Qt::NoModifier), MK_LBUTTON);
    // Several buttons and modifiers add up to one set of flags. Alt has no flag of its own, so on
    // the next line Ctrl and Alt together give MK_CONTROL alone.
    EXPECT_EQ(qtfe::MouseKeys(Qt::RightButton | Qt::MiddleButton, Qt::ShiftModifier), MK_RBUTTON | MK_MBUTTON | MK_SHIFT);
    EXPECT_EQ(qtfe::MouseKeys(Qt::NoButton, Qt::ControlModifier | Qt::AltModifier), MK_CONTROL);
}

// ---------------------------------------------------------------- keys
TEST_F(QtFrontEnd, KeysGiveKeyDownThenTheirCharacter) {
    Start();
    View* v = ViewOf(main);
    // F2 carries no text and so gives no WM_CHAR. With A's three messages and nothing for Alt+F,
    // five are expected.
    Key(v, Qt::Key_F2);
    Key(v, Qt::Key_A, "a");
    Key(v, Qt::Key_F, "f", Qt::AltModifier);           // a menu mnemonic, not the program's
    std::vector<Posted> want = {
        {main, WM_KEYDOWN, WPARAM(VK_F2), 1, 0}, {main, WM_KEYUP, WPARAM(VK_F2), 1, 0xC000},
        {main, WM_KEYDOWN, 'A', 1, 'a'}, {main, WM_CHAR, 'a', 1, 0}, {main, WM_KEYUP, 'A', 1, 0xC000},
    };
    std::vector<Posted> got = Drain();
    // Stops here on a wrong count, because the loop below indexes got by the length of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        // Only the message and wParam are compared; the x and y written in want are not looked at.
        EXPECT_EQ(got[i].msg, want[i].msg) << i;
        EXPECT_EQ(got[i].wParam, want[i].wParam) << i;
    }
}

// ---------------------------------------------------------------- mouse
struct ClickRow {
    const char* name;
    const char* factor;
    bool dblclks;
    QPoint at;                            // Qt pixels in the main view
    POINT client;                         // expected client position
    UINT second;                          // the message the double click becomes
};

// Start takes arguments that differ from row to row, so each test calls it itself instead of a
// SetUp doing so.
class DoubleClick : public QtFrontEnd, public ::testing::WithParamInterface<ClickRow> {};

TEST_P(DoubleClick, ArrivesAsDownUpDoubleUp) {
    const ClickRow& r = GetParam();
    Start(r.factor, r.dblclks);
    View* v = ViewOf(main);
    // Qt's own sequence for a double click: press, release, double click, release. The third event
    // stands in place of a second press, and only its message depends on the class style.
    Mouse(v, QEvent::MouseButtonPress, r.at, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(v, QEvent::MouseButtonRelease, r.at, Qt::NoButton, Qt::ShiftModifier);
    Mouse(v, QEvent::MouseButtonDblClick, r.at, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(v, QEvent::MouseButtonRelease, r.at, Qt::NoButton, Qt::ShiftModifier);
    int x = r.client.x, y = r.client.y;
    // The releases carry MK_SHIFT without MK_LBUTTON, since the button is already up when they
    // arrive.
    std::vector<Posted> want = {
        {main, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, x, y}, {main, WM_LBUTTONUP, MK_SHIFT, x, y},
        {main, r.second, MK_LBUTTON | MK_SHIFT, x, y}, {main, WM_LBUTTONUP, MK_SHIFT, x, y},
    };
    EXPECT_EQ(Drain(), want);
}

// Without CS_DBLCLKS the double click arrives as a second plain button down. At factor 2 the odd
// position (61, 81) halves to 30.5 and 40.5, and the client point is cut down to (30, 40). The
// row's name becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(QtFrontEnd, DoubleClick, ::testing::Values(
    ClickRow{"plain", "1", true, QPoint(30, 40), POINT{30, 40}, WM_LBUTTONDBLCLK},
    ClickRow{"no_CS_DBLCLKS", "1", false, QPoint(30, 40), POINT{30, 40}, WM_LBUTTONDOWN},
    ClickRow{"factor_2", "2", true, QPoint(61, 81), POINT{30, 40}, WM_LBUTTONDBLCLK}),
    [](const ::testing::TestParamInfo<ClickRow>& p) { return std::string(p.param.name); });

TEST_F(QtFrontEnd, CaptionBarOfAPanelIsNotItsClientArea) {
    Start();
    HWND panel = CreateWindow("button", "M", WS_CHILD | WS_CAPTION | WS_VISIBLE | BS_USERBUTTON, 100, 100,
                              64, 120, main, ChildId(CmdModePanel), GetInstance(), nullptr);
    ASSERT_TRUE(panel);
    View* v = ViewOf(panel);
    // The view covers the whole child window, caption included, so positions given to Mouse count
    // from the top of the caption.
    EXPECT_EQ(v->geometry(), QRect(100, 100, 64, 120));
    Mouse(v, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);    // caption bar
    Mouse(v, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
    EXPECT_TRUE(Drain().empty());
    // Qt's y 30 is client y 10, so the caption takes 20 pixels. The move to y 5 is then 5 - 20 =
    // -15: a press that began in the client area is followed out of it with negative positions.
    Mouse(v, QEvent::MouseButtonPress, QPoint(10, 30), Qt::LeftButton);
    Mouse(v, QEvent::MouseMove, QPoint(10, 5), Qt::LeftButton);            // a held press is followed out
    Mouse(v, QEvent::MouseButtonRelease, QPoint(10, 5), Qt::NoButton);
    std::vector<Posted> want = {{panel, WM_LBUTTONDOWN, MK_LBUTTON, 10, 10},
                                {panel, WM_MOUSEMOVE, MK_LBUTTON, 10, -15},
                                {panel, WM_LBUTTONUP, 0, 10, -15}};
    EXPECT_EQ(Drain(), want);
}

// ---------------------------------------------------------------- scroll bars
TEST_F(QtFrontEnd, ScrollBarStepsThenEndScrollAndTheProgramMovesTheThumb) {
    Start();
    // The range includes 0, the thumb's starting place, and leaves room on both sides for the
    // steps and the drag.
    SetScrollRange(main, SB_VERT, -10, 110, FALSE);
    QScrollBar* bar = Find(main)->bars[SB_VERT];
    ASSERT_FALSE(bar->isHidden());
    // Each action only posts its scroll code. The thumb stays at 0 because the program, and not
    // the bar, decides the new position.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar->value(), 0) << "the thumb waits for SetScrollPos";
    // Letting go of the mouse ends the series: it adds the fourth message, SB_ENDSCROLL.
    Mouse(bar, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton);
    // Splits wParam into the scroll code and the position in its high word, which is 0 here for
    // everything but the two thumb codes.
    auto code = [](const Posted& p) { return std::make_pair(LOWORD(p.wParam), HIWORD(p.wParam)); };
    std::vector<Posted> got = Drain(WM_VSCROLL, WM_VSCROLL);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(code(got[0]), std::make_pair(SB_LINEDOWN, WORD(0)));
    EXPECT_EQ(code(got[1]), std::make_pair(SB_LINEDOWN, WORD(0)));
    EXPECT_EQ(code(got[2]), std::make_pair(SB_PAGEUP, WORD(0)));
    EXPECT_EQ(code(got[3]), std::make_pair(SB_ENDSCROLL, WORD(0)));

    // Dragging the thumb: its track, then its drop position and the end.
    bar->setSliderDown(true);
    bar->setSliderPosition(50);
    Mouse(bar, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton);
    bar->setSliderDown(false);
    got = Drain(WM_VSCROLL, WM_VSCROLL);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(code(got[0]), std::make_pair(SB_THUMBTRACK, WORD(50)));
    EXPECT_EQ(code(got[1]), std::make_pair(SB_THUMBPOSITION, WORD(50)));
    EXPECT_EQ(code(got[2]), std::make_pair(SB_ENDSCROLL, WORD(0)));
    EXPECT_EQ(bar->value(), 0) << "a thumb the program did not move goes back";
    // Only this call moves the thumb for good. The bar had gone back to 0 after the drag because
    // the program had not answered it.
    SetScrollPos(main, SB_VERT, 50, TRUE);
    EXPECT_EQ(bar->value(), 50);
}

// The program's bars move the drawing the way their arrows point (a line
// down moves it down); the wheel moves it as a document scrolls.
TEST_F(QtFrontEnd, WheelMovesTheDrawingAsADocumentScrolls) {
    Start();
    SetScrollRange(main, SB_VERT, -10, 110, FALSE);
    SetScrollRange(main, SB_HORZ, -10, 110, FALSE);
    View* v = ViewOf(main);
    // Sends one wheel event and returns the scroll codes it posted to one bar. delta is the angle
    // in Qt's units, 120 for a notch; the pixel delta is left empty.
    auto turn = [&](QPoint delta, Qt::KeyboardModifiers mods, UINT msg) {
        QWheelEvent e(QPointF(50, 50), v->mapToGlobal(QPointF(50, 50)), QPoint(), delta, Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(v, &e);
        std::vector<WORD> codes;
        for (const Posted& p : Drain(msg, msg)) codes.push_back(LOWORD(p.wParam));
        return codes;
    };
    // One notch is three line steps and an end. The same lists serve both bars, since SB_LINEUP
    // also stands for a line to the left.
    const std::vector<WORD> up{SB_LINEUP, SB_LINEUP, SB_LINEUP, SB_ENDSCROLL};
    const std::vector<WORD> down{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL};
    EXPECT_EQ(turn(QPoint(0, -120), Qt::NoModifier, WM_VSCROLL), up) << "towards you: the drawing goes up";
    EXPECT_EQ(turn(QPoint(0, 120), Qt::NoModifier, WM_VSCROLL), down);
    EXPECT_EQ(turn(QPoint(0, -120), Qt::ShiftModifier, WM_HSCROLL), up) << "Shift: sideways";
    EXPECT_EQ(turn(QPoint(-120, 0), Qt::NoModifier, WM_HSCROLL), up) << "a horizontal wheel: sideways";
    // Ctrl+wheel goes to the program as steps of the display scale with the
    // pointer's client point, which the program keeps where it is.
    auto zoom = [&](QPoint delta) {
        // The same event with Ctrl held, but here whole messages are returned, because the step
        // count and the pointer position are checked too.
        QWheelEvent e(QPointF(50, 50), v->mapToGlobal(QPointF(50, 50)), QPoint(), delta, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v, &e);
        return Drain(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
    };
    QPointF o = v->clientOrigin();
    std::vector<Posted> got = zoom(QPoint(0, 240));
    ASSERT_EQ(got.size(), 1u);
    // 240 is two notches, so the high word holds 2. The cast to a signed type matters for the
    // other direction, where -1 arrives as 0xFFFF.
    EXPECT_EQ(std::int16_t(HIWORD(got[0].wParam)), 2);
    EXPECT_EQ(LOWORD(got[0].wParam), MK_CONTROL);
    // The event is at 50 in the view; the client point is that less the client area's origin,
    // rounded down.
    EXPECT_EQ(got[0].x, int(std::floor(50 - o.x())));
    EXPECT_EQ(got[0].y, int(std::floor(50 - o.y())));
    got = zoom(QPoint(0, -120));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::int16_t(HIWORD(got[0].wParam)), -1);
    EXPECT_DOUBLE_EQ(UserDisplayScale(), 1.0) << "the program changes the scale, not the front end";
}

// ---------------------------------------------------------------- geometry
TEST_F(QtFrontEnd, MaximisedWindowFillsTheScreenAndBarsShareIt) {
    Start();
    qtfe::QtWindow* qw = Find(main);
    // The offscreen platform plays a window manager with a 2-pixel frame.
    QRect frame = qw->frame->geometry();
    QRect screen = qw->frame->screen()->availableGeometry();
    // The slack of 8 pixels leaves room for the frame a window manager draws round the window.
    EXPECT_GE(frame.width(), screen.width() - 8);
    EXPECT_GE(frame.height(), screen.height() - 8);
    RECT rc;
    GetClientRect(main, &rc);
    EXPECT_EQ(rc.right, qw->view->width());
    EXPECT_EQ(rc.bottom, qw->view->height());
    // At factor 1 window pixels and Qt pixels agree, so view and vertical bar together must fill
    // the frame's width without gap or overlap.
    EXPECT_EQ(qw->view->width() + qw->bars[SB_VERT]->width(), frame.width());
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(origin.y, frame.y() + qw->menuBar->height()) << "the client starts below the menu bar";
    // Forgets the sizes from the start, so the last entry below can only come from hiding the
    // scroll bar.
    sizes.clear();
    ShowScrollBar(main, SB_VERT, FALSE);
    GetClientRect(main, &rc);
    EXPECT_EQ(rc.right, frame.width());
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(int(sizes.back()), frame.width()) << "WM_SIZE told the program";
}

TEST_F(QtFrontEnd, AResizeByTheWindowSystemReachesTheProgramOnlyWhenItWaits) {
    Start();
    qtfe::QtWindow* qw = Find(main);
    // A maximised frame is made normal first, and the sizes that causes are cleared before the
    // resize under test.
    qw->frame->showNormal();
    sizes.clear();
    qw->frame->resize(500, 400);
    QResizeEvent e(QSize(500, 400), qw->frame->size());
    // Sent by hand so that the front end's handler has run by the next line, whatever the platform
    // delivers later.
    QApplication::sendEvent(qw->frame, &e);
    EXPECT_TRUE(sizes.empty()) << "no program code from inside a Qt event";
    // This wait is where the pending size is passed on: the WM_SIZE turns up in sizes only now.
    Drain(WM_PAINT, WM_PAINT);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(int(sizes.back()), qw->view->width());
    RECT rc;
    GetClientRect(main, &rc);
    EXPECT_EQ(rc.right, 500 - qw->bars[SB_VERT]->width());
}

TEST_F(QtFrontEnd, CtrlPlusEnlargesWindowPixelsAndIsKept) {
    Start();
    View* v = ViewOf(main);
    // The widget keeps its width in Qt pixels. Enlarging means that fewer window pixels fit into
    // it, which is what the program gets to see.
    int qtWidth = v->width();
    Key(v, Qt::Key_Plus, "+", Qt::ControlModifier);
    EXPECT_TRUE(Drain().empty()) << "the display keys are not the program's";
    // DisplayScale includes the screen's device pixel ratio, while UserDisplayScale, used further
    // down, is the user's part alone.
    EXPECT_DOUBLE_EQ(DisplayScale(), 1.25 * qApp->devicePixelRatio());
    RECT rc;
    GetClientRect(main, &rc);
    // A view of 800 Qt pixels, for example, becomes 640 window pixels wide at 1.25.
    EXPECT_EQ(rc.right, int(qtWidth / 1.25));
    char kept[16];
    GetProfileString("windows", "DisplayScale", "", kept, sizeof kept);
    EXPECT_STREQ(kept, "1.25");
    // The mouse follows the new scale as well: Qt's 50 divided by 1.25 is window pixel 40.
    Mouse(v, QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
    std::vector<Posted> got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, 40);
    // Ctrl+0 goes to the scale picked for this screen.
    Key(v, Qt::Key_0, "0", Qt::ControlModifier);
    Drain();
    double picked = qtfe::ScreenFactor(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    EXPECT_DOUBLE_EQ(UserDisplayScale(), picked);
    GetClientRect(main, &rc);
    EXPECT_EQ(rc.right, int(qtWidth / picked));
}

// A first start (no DisplayScale in the profile) picks a scale from the
// screen's resolution, logical dpi / 48 in quarter steps and never below 1,
// so that labels read as large as the menu's text, and keeps it.
TEST_F(QtFrontEnd, AFirstStartPicksAReadableScaleAndKeepsIt) {
    // 110 / 48 is 2.29 and goes to the nearest quarter, 2.25. 30 dpi would give 0.625 and is
    // raised to 1, and 300 dpi would give 6.25 and is held at 4.
    struct Row { double dpi, factor; };
    for (Row r : {Row{96, 2.0}, Row{72, 1.5}, Row{60, 1.25}, Row{48, 1.0}, Row{30, 1.0}, Row{120, 2.5},
                  Row{144, 3.0}, Row{110, 2.25}, Row{192, 4.0}, Row{300, 4.0}})
        EXPECT_DOUBLE_EQ(qtfe::ScreenFactor(r.dpi), r.factor) << r.dpi << " dpi";
    // A null factor writes no profile at all, so the scale has to be picked from the screen.
    Start(nullptr);
    double picked = qtfe::ScreenFactor(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    EXPECT_DOUBLE_EQ(UserDisplayScale(), picked);
    char kept[16];
    GetProfileString("windows", "DisplayScale", "", kept, sizeof kept);
    // Compared as a number, so the test does not depend on how many digits the profile holds.
    EXPECT_DOUBLE_EQ(std::atof(kept), picked);
}

// Alt plus a menu's first letter opens that menu, F10 the first; neither
// reaches the program. The menu texts stay as they are.
TEST_F(QtFrontEnd, AltLetterAndF10OpenTheMenus) {
    Start();
    View* v = ViewOf(main);
    QMenuBar* bar = Find(main)->menuBar;
    ASSERT_TRUE(bar);
    // The test menu: "&File", "&View".
    Key(v, Qt::Key_V, "v", Qt::AltModifier);
    EXPECT_TRUE(Drain().empty());
    // The active action of the bar shows which menu was opened; the empty queue before it shows
    // that the program was not told.
    ASSERT_TRUE(bar->activeAction());
    EXPECT_EQ(bar->activeAction()->text(), "&View");
    bar->activeAction()->menu()->close();
    // The bar is cleared as well as the popup closed, or F10 below could pass on an action left
    // over from Alt+V.
    bar->setActiveAction(nullptr);
    Key(v, Qt::Key_F10, "");
    EXPECT_TRUE(Drain().empty());
    ASSERT_TRUE(bar->activeAction());
    EXPECT_EQ(bar->activeAction()->text(), "&File");
    bar->activeAction()->menu()->close();
    Key(v, Qt::Key_Q, "q", Qt::AltModifier);   // no menu starts with Q: Qt's, not the program's
    EXPECT_TRUE(Drain().empty());
}

// ---------------------------------------------------------------- painting and cursors
TEST_F(QtFrontEnd, ViewShowsTheBackingImageAtTheDisplayFactor) {
    Start("2");
    // A bordered child of 40 by 30 has a client area of 38 by 28, one pixel less on each side,
    // which is the rectangle filled in grey below.
    HWND child = CreateWindow("QtTest", nullptr, WS_CHILD | WS_BORDER | WS_VISIBLE, 50, 60, 40, 30,
                              main, ChildId(1), GetInstance(), nullptr);
    HDC hdc = GetDC(main);
    RECT r{10, 10, 20, 20};
    FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(main, hdc);
    hdc = GetDC(child);
    RECT all{0, 0, 38, 28};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    ReleaseDC(child, hdc);
    // The grab is in Qt pixels, two for each window pixel: 30 shows window pixel 15, inside the
    // black square, and 41 shows pixel 20, which FillRect leaves out as its right edge.
    QImage shown = ViewOf(main)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(30, 30), QColor(Qt::black));      // window pixel 15
    EXPECT_EQ(shown.pixelColor(41, 30), QColor(Qt::white));      // window pixel 20: not drawn
    // Position and size of the child both double, from (50, 60) and 40 by 30.
    EXPECT_EQ(ViewOf(child)->geometry(), QRect(100, 120, 80, 60));
    QImage inner = ViewOf(child)->grab().toImage();
    EXPECT_EQ(inner.pixelColor(0, 0), QColor(Qt::black)) << "border";
    EXPECT_EQ(inner.pixelColor(40, 30), QColor(128, 128, 128)) << "client";
}

// The regions Qt repaints of a widget.
class PaintSpy final : public QObject {
public:
    // Adds up over several paint events. The test empties it before each figure.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        // The spy only watches: false lets the paint event go on to the widget.
        return false;
    }
};

// A window context shows anew every pixel it changed, and only about
// those: each figure alone, the screen's repaint covers the box of the
// pixels that changed and is no larger than a few times it; a context that
// drew nothing repaints nothing.
TEST_F(QtFrontEnd, AContextShowsAnewWhatItDrewAndNotTheWholeWindow) {
    Start();
    PaintSpy spy;
    ViewOf(main)->installEventFilter(&spy);
    // Gets the first paint of the window out of the way, so it is not counted for the first
    // figure.
    QCoreApplication::processEvents();
    const std::pair<const char*, std::function<void(HDC)>> figures[] = {
        {"thin line", [](HDC dc) { MoveTo(dc, 20, 20); LineTo(dc, 60, 35); }},
        {"wide line", [](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 7, RGB(0, 0, 0));
             HGDIOBJ old = SelectObject(dc, pen);
             MoveTo(dc, 200, 40);
             LineTo(dc, 230, 90);
             // Selecting the old object returns the pen, which is then deleted. In the other order
             // the pen would still be in use by the context.
             DeleteObject(SelectObject(dc, old));
         }},
        {"text", [](HDC dc) { TextOut(dc, 300, 100, "Hgj", 3); }},
        {"polygon", [](HDC dc) {
             const POINT pts[] = {{400, 50}, {450, 60}, {420, 100}};
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Polygon(dc, pts, 3);
         }},
        {"ellipse", [](HDC dc) { Ellipse(dc, 100, 200, 140, 230); }},
        {"fill", [](HDC dc) {
             RECT r{500, 300, 520, 310};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         }},
        {"pixel", [](HDC dc) { SetPixel(dc, 600, 400, RGB(255, 0, 0)); }},
        {"nothing", [](HDC) {}},
        {"frame", [](HDC dc) {
             SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
             Rectangle(dc, 100, 300, 500, 700);
         }},
    };
    // The figures are drawn one after another in the same window without clearing, so each is
    // judged only by the pixels it changes from the image taken just before.
    for (const auto& [name, draw] : figures) {
        SCOPED_TRACE(name);
        // A deep copy is needed: the window's image goes on changing as the program draws, and
        // both states are compared afterwards.
        QImage before = WindowImage(main).copy();
        spy.painted = QRegion();
        HDC dc = GetDC(main);
        draw(dc);
        // Giving the context back comes first, then Qt delivers the paint events it asked for.
        // Only after both is the spy's region complete.
        ReleaseDC(main, dc);
        QCoreApplication::processEvents();
        const QImage& after = WindowImage(main);
        QRect changed;
        for (int y = 0; y < after.height(); y++)
            for (int x = 0; x < after.width(); x++)
                if (after.pixel(x, y) != before.pixel(x, y)) changed |= QRect(x, y, 1, 1);
        // Covers the figure that draws nothing, and any that leaves the pixels as they were: then
        // no repaint may have happened either.
        if (changed.isEmpty()) {
            EXPECT_TRUE(spy.painted.isEmpty()) << "a context that drew nothing repainted " << spy.painted.boundingRect().width()
                                               << "x" << spy.painted.boundingRect().height();
            continue;
        }
        // shown is the area Qt repainted, inked the pixels that changed, and unshown the changed
        // ones outside that area, which would stay stale on the screen.
        qint64 shown = 0, inked = 0, unshown = 0;
        for (const QRect& r : spy.painted) shown += qint64(r.width()) * r.height();
        for (int y = changed.top(); y <= changed.bottom(); y++)
            for (int x = changed.left(); x <= changed.right(); x++)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    inked++;
                    unshown += !spy.painted.contains(QPoint(x, y));
                }
        EXPECT_EQ(unshown, 0) << "changed pixels not shown anew";
        // A frame's box is mostly untouched: its four sides are shown, not the box.
        EXPECT_LE(shown, 9 * (inked + 4 * (changed.width() + changed.height()) + 16))
            << "repainted " << shown << " pixels for " << inked << " changed";
    }
}

// The main window's image is its part of the frame's backing store, not a
// second copy: what the program draws is there at once (and in a grab of
// the view); a child that hides, or a resize that makes the store again,
// has the program paint that part afresh.
TEST_F(QtFrontEnd, TheMainWindowDrawsStraightIntoTheBackingStore) {
    Start();
    qtfe::QtWindow* qw = Find(main);
    HDC hdc = GetDC(main);
    RECT r{10, 10, 20, 20};
    FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(main, hdc);
    // lent says that the window's image is at present a part of the frame's backing store.
    ASSERT_TRUE(WindowOf(main)->lent);
    // The cast relies on the store being a raster one, whose paint device is a QImage.
    auto* store = static_cast<QImage*>(qw->frame->backingStore()->paintDevice());
    // The store belongs to the whole frame, so the view's offset, with the menu bar above it, has
    // to be added to window positions.
    QPoint at = qw->view->mapTo(qw->frame, QPoint(0, 0));
    EXPECT_EQ(store->pixelColor(at + QPoint(15, 15)), QColor(Qt::black));
    EXPECT_EQ(store->pixelColor(at + QPoint(25, 15)), QColor(Qt::white)) << "a fresh surface is white";
    QImage shown = ViewOf(main)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(25, 15), QColor(Qt::white));

    HWND child = CreateWindow("QtTest", nullptr, WS_CHILD | WS_VISIBLE, 50, 60, 40, 30, main, ChildId(1),
                              GetInstance(), nullptr);
    // Lets the creation of the child settle. The next check makes sure that an invalid area found
    // later comes from hiding it.
    Drain(WM_PAINT, WM_PAINT);
    ASSERT_FALSE(WindowOf(main)->hasInvalid);
    ShowWindow(child, SW_HIDE);
    // The child covered x 50 to 90 and y 60 to 90. The area to repaint must hold that rectangle
    // but may be larger. With one shared image there is nothing kept underneath that could be put
    // back.
    RECT under = WindowOf(main)->invalid;
    EXPECT_TRUE(WindowOf(main)->hasInvalid);
    EXPECT_TRUE(under.left <= 50 && under.top <= 60 && under.right >= 90 && under.bottom >= 90);
    Drain(WM_PAINT, WM_PAINT);

    qw->frame->showNormal();
    qw->frame->resize(500, 400);
    QResizeEvent e(QSize(500, 400), qw->frame->size());
    // The resize takes effect inside the event: the image stops being lent before anything is
    // drawn again, since the store it pointed into is about to be replaced.
    QApplication::sendEvent(qw->frame, &e);
    EXPECT_FALSE(WindowOf(main)->lent) << "the old store is not drawn into again";
    EXPECT_TRUE(WindowOf(main)->hasInvalid);
    Drain(WM_PAINT, WM_PAINT);
    // Taking a context is enough to have the new store lent, even if nothing is drawn with it.
    hdc = GetDC(main);
    ReleaseDC(main, hdc);
    EXPECT_TRUE(WindowOf(main)->lent);
    EXPECT_EQ(WindowImage(main).size(), qw->view->size());
    // The black square from the start is gone: the new surface begins white and TESTPROC draws
    // nothing on it.
    EXPECT_EQ(WindowImage(main).pixelColor(15, 15), QColor(Qt::white));
}

TEST_F(QtFrontEnd, FlashingACaptionIsABlink) {
    Start();
    HWND panel = CreateWindow("button", "DRAW BONDS", WS_CHILD | WS_CAPTION | WS_VISIBLE | BS_USERBUTTON,
                              300, 0, 96, 100, main, ChildId(CmdBondPanel), GetInstance(), nullptr);
    FlashWindow(panel, TRUE);
    EXPECT_TRUE(Find(panel)->flashed);
    // Nothing is called to end the flash. The test runs the message loop for 600 ms, and the
    // caption must have gone back by itself in that time.
    SetTimer(main, 9, 600, nullptr);
    MSG m;
    do {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        DispatchMessage(&m);
    } while (m.message != WM_TIMER);
    EXPECT_FALSE(Find(panel)->flashed) << "the caption is back to normal";
}

TEST_F(QtFrontEnd, ViewsShowTheirClassCursor) {
    Start();
    EXPECT_EQ(ViewOf(main)->cursor().shape(), Qt::CrossCursor);
    // Changing the cursor of the class reaches a view that already exists, at once and without a
    // wait in between.
    SetClassWord(main, GCW_HCURSOR, reinterpret_cast<std::uintptr_t>(LoadCursor(nullptr, IDC_WAIT)));
    EXPECT_EQ(ViewOf(main)->cursor().shape(), Qt::WaitCursor);
}

// ---------------------------------------------------------------- menus
QAction* Named(QWidget* menu, const QString& text) {
    // The text must match exactly, with the ampersand and with the tab before a key label. If
    // nothing matches the result is null, which callers check.
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// A popup of the bar opened and closed again, as a user looks into it.
QMenu* Opened(QAction* title) {
    QMenu* menu = title ? title->menu() : nullptr;
    if (!menu) return nullptr;
    // Showing the popup is what makes its items. popup returns at once, unlike exec, so it can be
    // closed on the next line.
    menu->popup(QPoint(0, 0));
    menu->close();
    return menu;
}

TEST_F(QtFrontEnd, MenuBarFollowsTheModelAndPostsCommands) {
    Start();
    qtfe::QtWindow* qw = Find(main);
    ASSERT_TRUE(qw->menuBar);
    QAction* view = Named(qw->menuBar, "&View");
    ASSERT_TRUE(view && view->menu());
    // Holds only as long as nothing has opened the popup before, so this check must stay ahead of
    // Opened.
    EXPECT_TRUE(view->menu()->actions().isEmpty()) << "a popup's items are made when it first opens";
    ASSERT_TRUE(Opened(view));
    QAction* checked = Named(view->menu(), "&Checked");
    QAction* grayed = Named(view->menu(), "&Grayed");
    ASSERT_TRUE(checked && grayed);
    EXPECT_TRUE(checked->isChecked());
    EXPECT_FALSE(grayed->isEnabled());
    HMENU menu = GetMenu(main);
    // 20 and 21 are the ids of the checked and the greyed item. The calls change the model alone,
    // and the QActions made earlier must follow at the next wait.
    CheckMenuItem(menu, 20, MF_UNCHECKED);
    EnableMenuItem(menu, 21, MF_ENABLED);
    Drain();                              // the wait brings the menus in step
    EXPECT_FALSE(checked->isChecked());
    EXPECT_TRUE(grayed->isEnabled());

    QAction* dialog = Named(Opened(Named(qw->menuBar, "&File")), "&Dialog...\tF2");
    ASSERT_TRUE(dialog);
    dialog->trigger();
    HMENU sys = GetSystemMenu(main, FALSE);
    // The equal ids are the point: a choice from the system menu can then be told from one in the
    // bar only by its message, WM_SYSCOMMAND against WM_COMMAND.
    AppendMenu(sys, MF_STRING, 10, "About...");   // the same id as "Dialog..."
    Drain(WM_PAINT, WM_PAINT);            // a wait: the system menu comes in step
    ASSERT_TRUE(qw->systemPopup);
    QAction* about = Named(qw->systemPopup, "About...");
    ASSERT_TRUE(about);
    about->trigger();
    std::vector<Posted> got = Drain(WM_COMMAND, WM_SYSCOMMAND);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, WM_COMMAND);
    EXPECT_EQ(LOWORD(got[0].wParam), 10);
    EXPECT_EQ(got[1].msg, WM_SYSCOMMAND);
    // The whole wParam is compared here, so nothing but the id may be in it.
    EXPECT_EQ(got[1].wParam, 10u);
}

TEST(QtMenuText, KeyLabelsAfterBlanksAreSetOff) {
    // A run of blanks before a key label becomes one tab. For a function key or a single small
    // letter one blank is enough, while a word, a digit or \"#1\" at the end stays part of the
    // name, and a text that already has a tab is left alone.
    EXPECT_EQ(qtfe::MenuText("Open         F2"), "Open\tF2");
    EXPECT_EQ(qtfe::MenuText("Change Grid  g"), "Change Grid\tg");
    EXPECT_EQ(qtfe::MenuText("Open Library F5"), "Open Library\tF5");
    EXPECT_EQ(qtfe::MenuText("Erase Points e"), "Erase Points\te");
    EXPECT_EQ(qtfe::MenuText("Merge all"), "Merge all");
    EXPECT_EQ(qtfe::MenuText("Synthon 1"), "Synthon 1");
    EXPECT_EQ(qtfe::MenuText("Boy Chair #1"), "Boy Chair #1");
    EXPECT_EQ(qtfe::MenuText("&Dialog...\tF2"), "&Dialog...\tF2");
}

// ---------------------------------------------------------------- dialogs and boxes
// What the dialog's driver does once the dialog is on the screen.
int dialogKey;
// Set by TESTDLGPROC as the dialog closes and read by the test once DialogBox has returned.
bool radioSeen;

// A timer calls this inside the dialog's own loop, the only place where code can run while
// DialogBox blocks the test. The timer is killed first, so it acts once.
void DRIVEPROC(HWND dlg, UINT, UINT id, DWORD) {
    KillTimer(dlg, id);
    QWidget* w = qtfe::DialogWidget(dlg);
    ASSERT_TRUE(w && w->isVisible());
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
        if (r->text() == "14 points") r->click();
    // The key goes to the dialog widget itself and not to a button, so it is the dialog that must
    // find the default or the cancel button.
    QKeyEvent key(QEvent::KeyPress, dialogKey, Qt::NoModifier);
    QApplication::sendEvent(w, &key);
}

BOOL TESTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetTimer(dlg, 1, 10, DRIVEPROC);
        SetTimer(dlg, 2, 5000, nullptr);  // watchdog: a lost key fails, not hangs
        return TRUE;
    }
    if (msg == WM_TIMER && wParam == 2) {
        EndDialog(dlg, -99);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // 114 is the radio \"14 points\" that the driver clicked. Its state has to be read while
        // the dialog is still open.
        radioSeen = IsDlgButtonChecked(dlg, 114) != 0;
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST_F(QtFrontEnd, DialogEnterPressesTheDefaultButtonEscapeCancels) {
    Start();
    struct Row { int key; int result; } rows[] = {{Qt::Key_Return, IDOK}, {Qt::Key_Escape, IDCANCEL}};
    for (const Row& r : rows) {
        // Has to be set before DialogBox, which returns only when the driver has sent the key and
        // the dialog has ended.
        dialogKey = r.key;
        radioSeen = false;
        EXPECT_EQ(DialogBox(GetInstance(), 300, main, TESTDLGPROC), r.result);
        EXPECT_TRUE(radioSeen) << "the click on a radio reached the dialog's state";
        // Once the dialog has closed no widget may be left for it, so the second row starts clean.
        EXPECT_FALSE(qtfe::DialogWidget(ActiveDialog()));
    }
}

// A radio group is one tab stop: its checked radio (the first while none
// is); the arrow keys move within the group and pick as they go.
std::vector<std::string> radioSteps;

void RADIODRIVEPROC(HWND dlg, UINT, UINT id, DWORD) {
    KillTimer(dlg, id);
    QWidget* w = qtfe::DialogWidget(dlg);
    ASSERT_TRUE(w);
    auto radios = w->findChildren<QRadioButton*>();
    auto stops = [&] {
        // Joins the texts of the radios the Tab key can reach. For a group with one stop that is a
        // single name, so a second stop would show up as a longer string.
        std::string s;
        for (QRadioButton* r : radios)
            if (r->focusPolicy() & Qt::TabFocus) s += r->text().toStdString() + ";";
        return s;
    };
    auto named = [&](const char* text) {
        for (QRadioButton* r : radios)
            if (r->text() == text) return r;
        return static_cast<QRadioButton*>(nullptr);
    };
    // The first entry is taken before any click, while no radio is checked: the stop is then the
    // first of the group.
    radioSteps.push_back(stops());
    named("12 points")->click();
    radioSteps.push_back(stops());
    for (const char* from : {"12 points", "14 points"}) {
        // Down is sent to the radio that should have been picked by the step before: from 12 it
        // goes to 14, and from 14, the last, round to 8.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(named(from), &down);
        radioSteps.push_back(stops());
    }
    // Escape ends the dialog through IDCANCEL, where the procedure turns the final choice into the
    // result.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
}

BOOL RADIODLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetTimer(dlg, 1, 10, RADIODRIVEPROC);
        SetTimer(dlg, 2, 5000, nullptr);  // watchdog
        return TRUE;
    }
    if (msg == WM_TIMER && wParam == 2) {
        EndDialog(dlg, -99);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) >= 111 && LOWORD(wParam) <= 114) {
        // The dialog itself keeps the group exclusive: it checks the radio reported and clears the
        // others from 111 to 114.
        CheckRadioButton(dlg, 111, 114, LOWORD(wParam));
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // Puts the checked radio into the result: 214 for the last, 211 for the first, and 100 for
        // neither. None of them can be taken for the watchdog's -99.
        EndDialog(dlg, 100 + int(IsDlgButtonChecked(dlg, 114) ? 114 : IsDlgButtonChecked(dlg, 111) ? 111 : 0));
        return TRUE;
    }
    return FALSE;
}

TEST_F(QtFrontEnd, ARadioGroupIsOneTabStopAndTheArrowsMoveInIt) {
    Start();
    // The list is a global that the driver only adds to, so it is emptied before the dialog opens.
    radioSteps.clear();
    EXPECT_EQ(DialogBox(GetInstance(), 300, main, RADIODLGPROC), 211) << "Down twice from 12 wraps to 8 points";
    EXPECT_EQ(radioSteps, (std::vector<std::string>{"8 points;", "12 points;", "14 points;", "8 points;"}));
}

// A list box double click and typing in an edit field, through the widgets.
std::string typed;

void LISTDRIVEPROC(HWND dlg, UINT, UINT id, DWORD) {
    KillTimer(dlg, id);
    QWidget* w = qtfe::DialogWidget(dlg);
    ASSERT_TRUE(w);
    auto* edit = w->findChild<QLineEdit*>();
    auto* list = w->findChild<QListWidget*>();
    ASSERT_TRUE(edit && list);
    // If an assertion fails here the driver just returns with the dialog still open, and the
    // watchdog timer closes it.
    ASSERT_EQ(list->count(), 3) << "the items the dialog added";
    edit->setFocus();
    QTest::keyClicks(edit, "RING");
    QCoreApplication::processEvents();    // the list lays its new items out
    // Row 2 is the last of the three. The layout has to be done by now, or the rectangle would be
    // empty and the click would miss.
    QRect item = list->visualItemRect(list->item(2));
    ASSERT_FALSE(item.isEmpty());
    // The event sequence X delivers for a double click.
    QWidget* port = list->viewport();
    QPoint at = item.center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, port->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    }
}

BOOL LISTDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        // The names are added in alphabetical order, so RING.NFT is row 2 whether or not the list
        // sorts its items.
        for (const char* s : {"BENZENE.NFT", "HEXANE.NFT", "RING.NFT"})
            SendDlgItemMessage(dlg, 102, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SetTimer(dlg, 1, 10, LISTDRIVEPROC);
        SetTimer(dlg, 2, 5000, nullptr);  // watchdog: a lost double click fails, not hangs
        return TRUE;
    }
    if (msg == WM_TIMER && wParam == 2) {
        EndDialog(dlg, -99);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == 102 && HIWORD(wParam) == LBN_DBLCLK) {
        char text[32];
        // The field has to be read before EndDialog, while its control still exists.
        GetDlgItemText(dlg, 101, text, sizeof text);
        typed = text;
        // 100 plus the selected row: row 2 gives 102. That this equals the list's own id is
        // chance.
        EndDialog(dlg, 100 + int(SendDlgItemMessage(dlg, 102, LB_GETCURSEL, 0, 0)));
        return TRUE;
    }
    return FALSE;
}

TEST_F(QtFrontEnd, DialogListDoubleClickAndTypingReachTheDialog) {
    Start();
    EXPECT_EQ(DialogBox(GetInstance(), 300, main, LISTDLGPROC), 102);
    EXPECT_EQ(typed, "RING");
}

TEST_F(QtFrontEnd, MessageBoxAnswersWithItsDefaultAndEscape) {
    Start();
    // Without a default flag Enter takes the first button, here Yes. Escape on a box that has only
    // OK answers IDOK, as there is no Cancel to give.
    struct Row { UINT flags; int key; int answer; } rows[] = {
        {MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
        {MB_YESNO, Qt::Key_Return, IDYES},
        {MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION, Qt::Key_Return, IDCANCEL},
        {MB_OK | MB_ICONEXCLAMATION, Qt::Key_Escape, IDOK},
    };
    for (const Row& r : rows) {
        int key = r.key;
        // Declared before it is filled, so that the lambda can name itself and try again every 10
        // ms until the box is up. Holding it by reference is sound because MessageBox keeps this
        // scope alive until the key has worked.
        std::function<void()> press;
        press = [key, &press] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return QTimer::singleShot(10, press);
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &e);
        };
        QTimer::singleShot(10, press);
        // Belongs to the one row and is destroyed with it, so it cannot close the box of the next.
        // The -99 it ends with is no button's answer.
        QTimer watchdog;                  // a lost key fails the row instead of hanging
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(-99);
        });
        watchdog.start(5000);
        EXPECT_EQ(MessageBox(main, "Erase Current Structure?", "Korv", r.flags), r.answer) << "flags " << r.flags;
    }
}

// ---------------------------------------------------------------- waiting
TEST_F(QtFrontEnd, WaitingEndsWhenTheNextTimerIsDue) {
    Start();
    SetTimer(main, 7, 40, nullptr);
    DWORD start = GetTickCount();
    MSG m;
    do {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        DispatchMessage(&m);
    } while (m.message != WM_TIMER);
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(m.wParam, 7u);
    // The lower bound is a little under the 40 ms asked for, to allow for a coarse tick count. The
    // upper one catches a wait that overlooked the timer.
    EXPECT_GE(took, 35u);
    EXPECT_LT(took, 1000u);
}

TEST_F(QtFrontEnd, StartsAgainAfterShutdown) {
    Start();
    // The messages of this key are left unread on purpose, to see whether they survive the
    // shutdown.
    Key(ViewOf(main), Qt::Key_A, "a");
    // The test ends the first run itself; TearDown then ends the second.
    Shutdown();
    ASSERT_TRUE(Startup(0, nullptr, FrontEnd::Qt));
    WNDCLASS wc{};
    wc.lpfnWndProc = TESTPROC;
    wc.lpszClassName = "Again";
    // Registered anew for the second run, under another name and without a style or cursor.
    ASSERT_TRUE(RegisterClass(&wc));
    HWND again = CreateWindow("Again", "Again", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                              nullptr, GetInstance(), nullptr);
    ASSERT_TRUE(again);
    Key(ViewOf(again), Qt::Key_B, "b");
    std::vector<Posted> got = Drain();
    ASSERT_FALSE(got.empty());
    // An 'A' at the front would mean that the queue had outlived Shutdown.
    EXPECT_EQ(got[0].wParam, WPARAM('B')) << "nothing left over from the first run";
}

TEST_F(QtFrontEnd, ClosingTheFrameAsksTheProgram) {
    Start();
    // Qt's close request is refused for the moment: the frame stays up, and the program gets
    // WM_CLOSE to answer in its own time.
    Find(main)->frame->close();
    EXPECT_TRUE(Find(main)->frame->isVisible()) << "the program decides";
    MSG m;
    bool closed = false;
    while (PeekMessage(&m, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) closed = true;
    EXPECT_TRUE(closed);
}

}  // namespace
