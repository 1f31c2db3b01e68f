// qt_internal.h — what the files of the qt front end share.
//
// The front end realises each platform window as widgets: a top-level
// window is a Frame (menu bar, system-menu button, the client view, scroll
// bars); a child window or "button" panel is a View placed in its parent's
// view, painting its border and caption bar around the client image. Views
// only show the backing image the core owns; a top-level window's image is
// its part of the frame's backing store (Ui::Surface), already in place. Every Qt input event passes
// through the one filter in qt_input.cpp, which posts it to the core as our
// messages, and the widget signals that are input (scroll bars, menus,
// dialog controls) end there too; nothing here calls program code from a Qt
// event.
//
// Coordinates: the program sees window pixels. A window pixel is `UserFactor`
// Qt (device-independent) pixels, so the display scale the core uses is the
// screen's device-pixel ratio times `UserFactor`.
#pragma once

class QLabel;

#include "platform/frontend.h"

#include <QWidget>

class QMenuBar;
class QMenu;
class QScrollBar;
class QToolButton;

namespace win::qtfe {

class View;

// The front end's side of one platform window (kinds Normal and Button).
struct QtWindow {
    HWND hwnd = nullptr;
    QWidget* frame = nullptr;             // top level: the frame; child: 0
    View* view = nullptr;                 // the client view (top level) or the whole window (child)
    QMenuBar* menuBar = nullptr;          // top level with a menu
    QToolButton* systemButton = nullptr;  // opens the system menu, left of the menu bar
    QMenu* systemPopup = nullptr;
    QScrollBar* bars[2] = {};             // SB_HORZ, SB_VERT (top level only)
    QLabel* status = nullptr;             // the status line below the scroll bars (top level)
    bool menuDirty = false;               // rebuild the menus on the next flush
    bool geometryDirty = false;           // Qt moved or resized it: report on the next flush
    bool presented = false;               // the core has shown an image in it
    bool flashed = false;                 // caption drawn inverted for a moment (FlashWindow)
    bool scrolled[2] = {};                // a scroll action since the bar was pressed
    RECT placed{};                        // the rect the widgets were last placed for
    HICON icon = nullptr;                 // the class icon the frame shows
};

// Shows a window's backing image; a child view also draws the window's
// border and caption bar.
class View : public QWidget {
public:
    View(HWND hwnd, bool child, QWidget* parent);
    HWND hwnd() const { return hwnd_; }
    // Client origin within the view, in Qt pixels.
    QPointF clientOrigin() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }   // Tab is a key for the program

private:
    void paintNonClient(QPainter& p, const Window& w);
    HWND hwnd_;
    bool child_;
};

// ------------------------------------------------------------ qt_ui.cpp
QtWindow* Find(HWND hwnd);
QtWindow* FindByWidget(const QObject* widget);   // frame, view or scroll bar of a window
double UserFactor();
void ChangeUserFactor(int step);          // +1 larger, -1 smaller, 0 back to the screen's own
// The factor that makes a label about as tall in millimetres as on the
// 60-pixels-per-inch screens the program was drawn for: the screen's
// logical resolution / 64, in quarter steps, never below 1.
double ScreenFactor(double logicalDpi);
// Opens the menu of the menu bar whose title starts with letter (any case),
// or the first menu for 0; false when there is none.
bool OpenMenuByLetter(QtWindow& w, int letter);
void NotePosted();                        // input went to the core: a wait may end
void NoteGeometry(QtWindow& w);           // Qt resized or moved it: report later
void NoteFirstFrame(QtWindow& w);         // a top-level view finished painting
void NoteShown(QtWindow& w);              // a top-level frame was shown: stamp its mapping
// True while the core waits and its wait has ended (input was posted or its
// timer is due) but the loop has not returned to it yet; false outside a
// core wait (a message box's own loop).
bool CoreWaitEnded();
// True while the core waits for its own timer and nothing else: a handler
// in the middle of its work (a box that blinks before a mode changes).
bool CoreWaitsForTimer();
bool Flashing();                          // a caption is inverted for a moment (Flash)

// ------------------------------------------------------------ qt_idle.cpp
// With KORV_IDLE_ASK and KORV_IDLE_TELL set (two FIFOs), answers each number
// written to the first, on the second, once the program has settled: see
// qt_idle.cpp. Does nothing without them.
void StartIdleReports();

// ------------------------------------------------------------ qt_stamps.cpp
// KORV_FRAME_STAMPS=FILE: input arrivals and frame flushes stamped in FILE.
void StartFrameStamps();                  // once the application exists
void StampFlushes(QtWindow& w);           // a top-level frame was shown

// ------------------------------------------------------------ qt_input.cpp
// The event filter every widget of a window and every dialog carries.
QObject* InputFilter();
// Widget signals that are the user's input end here as well:
// a QScrollBar action (QAbstractSlider::SliderAction) on bar SB_HORZ / SB_VERT,
void OnScrollAction(QtWindow& w, int bar, int action);
// a menu item chosen (system: from the system menu),
void OnMenuItem(HWND owner, UINT id, bool system);
// and a dialog control used.
enum class ControlAction { Press, Toggle, Edit, Select, DoubleClick };
void OnControl(HWND dlg, int id, ControlAction action, int index = -1, const QString& text = {});
// A pointer warp is coming back from the window system as a mouse move: the
// core has already reported it, so that move is not posted again.
void ExpectWarpEcho(QPoint global);
// Translation helpers, exposed for the tests.
int VirtualKey(int qtKey, const QString& text);
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
WORD ScrollCode(int sliderAction);        // 0xFFFF for actions that post nothing

// ------------------------------------------------------------ qt_dialogs.cpp
void OpenDialog(HWND dlg);
void SyncDialog(HWND dlg, HWND control);  // control 0: every control
void CloseDialog(HWND dlg);
QWidget* DialogWidget(HWND dlg);          // 0 when not shown
HWND DialogOfWidget(const QObject* widget);   // the dialog a dialog widget shows, else 0
bool FocusControl(HWND control);          // false when control is no shown dialog control
int RunMessageBox(QWidget* parent, const std::string& text, const std::string& caption, UINT flags);

}  // namespace win::qtfe
