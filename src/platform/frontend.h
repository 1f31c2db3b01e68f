// frontend.h — the line between the platform core and a front end.
//
// The core owns every piece of window state: window records, backing images,
// menus, dialog models, the message queue, timers and the clock. A front end
// (qt: real widgets; headless: none, driven by tests; console: no windows at
// all) only shows that state and turns the user's input into posted
// messages. The core tells the front end what changed through the `Ui`
// interface below; the front end calls back only through the functions in
// "calls into the core", which never run program code directly (they post
// messages; the program's own loop dispatches them).
//
// Internal to src/platform (and the test harness): program code never
// includes this header, so it may use Qt types.
//
// [SECTIONS] model · the Ui interface · front-end factories · calls into the
//            core · hooks for tests
#pragma once

#include "platform/win.h"

#include <QImage>
#include <QPoint>

#include <string>
#include <vector>

namespace win {

// ---------------------------------------------------------------- model
// Read-only for front ends: change state only through the calls below.

struct WindowClass {
    std::string name;
    UINT style = 0;                       // CS_ bits
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;             // class cursor (GCW_HCURSOR)
    HBRUSH background = nullptr;
    std::string menuName;                 // menu resource of the class ("" none)
};

struct MenuItem {
    UINT flags = 0;                       // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;                          // command id (0 for popups and separators)
    std::string text;                     // "&" marks the mnemonic, "\t" may separate a key label
    Menu* popup = nullptr;                // owned, for MF_POPUP
};

struct Menu {
    std::vector<MenuItem> items;
    HWND owner = nullptr;                 // the window showing it (bar or system menu); 0 while unattached
};

// The system menu's own item; choosing it closes the window.
constexpr UINT SC_CLOSE = 0xF060;

// Kinds of dialog controls in reading order; Group and Row hold children.
enum class ControlKind {
    Push,        // push button
    DefPush,     // default push button (Enter)
    Radio,       // radio button; one group = the radios of one Group (or one run of radios)
    Check,       // check box
    Edit,        // one-line edit field
    ListBox,     // single-selection list
    Static,      // static text
    Icon,        // icon by resource name (text)
    Group,       // group box with a caption, children laid out in `columns` columns
    Row,         // children side by side, no frame (button rows)
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = -1;                          // -1: none
    std::string text;                     // caption, initial text, icon name
    int columns = 1;                      // Group only
    std::vector<ControlTemplate> children;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    std::vector<ControlTemplate> controls;
    std::string source;                   // resource name, for messages
};

enum class WindowKind { Normal, Button, Dialog, Control };

struct ScrollBarState {
    int min = 0, max = 100, pos = 0;
    bool shown = false;                   // WS_HSCROLL / WS_VSCROLL at creation, then ShowScrollBar
};

// A control of a dialog (kind Control windows).
struct ControlState {
    const ControlTemplate* tmpl = nullptr;
    UINT checked = 0;                     // radios and check boxes: 0 or 1
    std::vector<std::string> items;       // list boxes
    int selection = -1;                   // list boxes: -1 none
    int limit = 0;                        // edit fields: EM_LIMITTEXT, 0 none
    int radioGroup = 0;                   // radios of the same group share the number
};

// A modal dialog (kind Dialog windows).
struct DialogState {
    const DialogTemplate* tmpl = nullptr;
    DLGPROC proc = nullptr;
    bool ended = false;
    int result = 0;
    std::vector<HWND> controls;           // in reading order (groups and rows included)
};

struct Window {
    WindowClass* cls = nullptr;
    WindowKind kind = WindowKind::Normal;
    std::string text;                     // caption, button text, control text
    DWORD style = 0;                      // WS_ and BS_ bits; WS_VISIBLE follows `visible`
    HWND parent = nullptr;                // parent (children) or owner (dialogs)
    int id = 0;                           // child id
    RECT rect{};                          // outer rectangle: screen (top-level) or parent client coordinates
    POINT clientOffset{};                 // client origin within `rect`
    int clientW = -1, clientH = -1;       // client size in window pixels; -1 before the first layout
    bool visible = false;
    bool enabled = true;
    bool maximized = false;
    Menu* menu = nullptr;                 // menu bar (top-level windows)
    Menu* systemMenu = nullptr;
    ScrollBarState bars[2];               // SB_HORZ, SB_VERT
    QImage image;                         // backing image: client size x display scale,
                                          // ARGB32_Premultiplied kept opaque, white at first;
                                          // no device-pixel ratio set
    bool lent = false;                    // image is the front end's surface (Ui::Surface)
    RECT invalid{};                       // pending update rectangle (window pixels)
    bool hasInvalid = false;
    bool erase = false;                   // WM_ERASEBKGND due before the next paint
    bool pressed = false;                 // "button" class: between press and release
    DialogState* dialog = nullptr;        // kind Dialog
    ControlState* control = nullptr;      // kind Control
    void* feData = nullptr;               // the front end's own object for this window
    std::string status[StatusParts];      // status line fields (top-level windows)
    bool statusShown = false;
    struct Tip {
        RECT area;
        std::string text;
    };
    std::vector<Tip> tips;                // tool tips by client rectangle
};

struct Cursor {
    std::string name;                     // resource name, or "IDC_ARROW" etc.
    QString path;                         // its picture file until read (CursorImage)
    QImage image;                         // 32 x 32 once read (null for system cursors)
    QPoint hotSpot;
    int system = 0;                       // 0 resource cursor; else 1 arrow, 2 cross, 3 wait
};

struct Icon {
    std::string name;
    QString path;                         // its picture file until read (IconImage)
    QImage image;                         // 32 x 32 logical pixels (device-pixel ratio set) once read
};

// The picture of an icon or a cursor. A resource picture is read from its
// file at its first use, not at start-up (most are never shown); a file
// that is not a readable 32 x 32 picture is reported then, and gives a null
// image.
const QImage& IconImage(HICON icon);
const QImage& CursorImage(HCURSOR cursor);

// Live windows in creation order (parents before their children).
const std::vector<HWND>& AllWindows();
const Window* WindowOf(HWND hwnd);        // 0 when hwnd is not a live window
HCURSOR CurrentCursor();                  // the last SetCursor, or the class cursor of the last mouse move
POINT PointerPos();                       // screen coordinates, as GetCursorPos
HWND CaptureWindow();
HWND ActiveDialog();                      // innermost open modal dialog, 0 none
RECT ClientRectOnScreen(HWND hwnd);
HWND WindowFromPoint(POINT screen);       // topmost visible window there (not dialogs), 0 none
double DisplayScale();                    // device pixels per window pixel
// The window's backing image, made (white) on first use after a size
// change, so that the resizes of start-up don't each fill a fresh image.
const QImage& WindowImage(HWND hwnd);     // a null image when hwnd is not live

// ---------------------------------------------------------------- the Ui interface
struct ScreenInfo {
    int widthPx = 1280, heightPx = 1024;
    int widthMm = 330, heightMm = 264;    // square pixels at the default size
    double scale = 1.0;                   // device-pixel ratio times the user's display factor
};

struct WaitInfo {
    int timeoutMs = -1;                   // until the next due timer; -1: no timer pending
    bool timerOnly = false;               // the caller waits for a WM_TIMER and nothing else
    HWND dialog = nullptr;                // innermost open modal dialog
};

class Ui {
public:
    virtual ~Ui() = default;

    virtual ScreenInfo Screen() = 0;
    virtual bool MousePresent() { return true; }
    virtual bool ManualClock() { return false; }      // true: the clock moves only by AdvanceClock

    // Window state changed; the front end re-reads the record.
    virtual void WindowCreated(HWND) {}
    virtual void WindowDestroyed(HWND) {}             // the record is about to go
    virtual void WindowShown(HWND) {}                 // `visible` changed
    virtual void WindowMoved(HWND) {}                 // rect or client size changed (new image)
    virtual void WindowTextChanged(HWND) {}
    virtual void WindowStyleChanged(HWND) {}          // enabled, maximized, style bits
    virtual void MenuChanged(HWND owner) {}           // its bar or system menu changed
    virtual void ScrollBarChanged(HWND, int bar) {}
    virtual void Present(HWND, const RECT& dirty) {}  // the backing image changed inside dirty
    // A top-level window's backing image may be the front end's own surface
    // (its part of the window system's backing store), so that its pixels
    // are held once: an image of that device size over the surface's memory,
    // or a null image when there is none of that size now. The core draws
    // into it and presents it as its own image; the front end calls
    // SurfaceLost before that memory goes or moves.
    virtual QImage Surface(HWND, QSize) { return {}; }
    virtual void CursorChanged() {}                   // current or class cursor changed
    virtual void WarpPointer(POINT screen) {}         // SetCursorPos; the core already reported it
    virtual void FocusChanged(HWND) {}
    virtual void Beep(UINT type) {}
    virtual void Flash(HWND) {}
    virtual void StatusChanged(HWND) {}               // status text or shown state changed
    // Window pixels a shown status line takes below the client area; 0 where
    // the front end draws none (headless: layouts stay as without it).
    virtual int StatusLineHeight() { return 0; }
    // A display scale step (+1, -1, 0 the screen's own); false: none here.
    virtual bool StepScale(int step) { return false; }
    virtual double UserScale() { return 1.0; }

    // A message box: blocks until answered; returns IDOK, IDYES, ...
    virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                           UINT flags) = 0;

    // Dialogs: the model lives in the core; the front end shows it and turns
    // user actions into the control actions below.
    virtual void DialogOpened(HWND dlg) {}
    virtual void DialogChanged(HWND dlg, HWND control) {}   // control text, check, list, enable
    virtual void DialogClosed(HWND dlg) {}

    // Waits until input has been posted or info.timeoutMs has passed. Returns
    // false when no input can ever arrive (a test script ran out): the core
    // then ends the wait with WM_QUIT.
    virtual bool WaitForInput(const WaitInfo& info) = 0;
    // Takes whatever input is pending without waiting (busy loops that peek).
    virtual void Poll() {}
    // Waits until new input has been posted, for WaitMessage; a front end
    // whose input comes from peeking loops (headless) returns at once.
    virtual void WaitForNewInput() {}
};

// ---------------------------------------------------------------- front-end factories
// Each creates the Qt application object it needs if there is none yet.
Ui* CreateQtUi(int& argc, char** argv);   // qt/
Ui* CreateHeadlessUi();                   // headless/
Ui* CreateConsoleUi();                    // console/
// Makes a QGuiApplication (offscreen unless QT_QPA_PLATFORM says otherwise)
// when the process has no Qt application object yet: fonts and images need one.
void EnsureGuiApplication();

// ---------------------------------------------------------------- calls into the core
// Input, in CLIENT coordinates of the window the event happened in. The core
// routes to the capture window, makes double clicks into down messages for
// classes without CS_DBLCLKS, updates the pointer and posts the message.
// msg: WM_MOUSEMOVE, WM_[LRM]BUTTONDOWN / UP / DBLCLK; keys: MK_ flags.
// Dropped while a modal dialog is open (its owner takes no input).
void PostMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys);
// A key to the focus window (else the first visible top-level window);
// while a modal dialog is open, Enter and Escape go to DialogKey.
// ch is the character the key types (0 none): TranslateMessage posts it as
// WM_CHAR. It travels in bits 16-23 of the WM_KEYDOWN lParam.
void PostKey(UINT msg, int vk, char ch);      // WM_KEYDOWN / WM_KEYUP
void PostMenuCommand(HWND owner, UINT id);    // an item of the menu bar, as ChooseMenuItem
void PostSystemCommand(HWND owner, UINT id);  // an item of the system menu: WM_SYSCOMMAND
void PostScroll(HWND hwnd, int bar, WORD code, int pos);
// Ctrl+wheel: steps of the display scale with the pointer at client x, y
// (WM_MOUSEWHEEL); the program changes the scale and keeps its point.
void PostWheelZoom(HWND hwnd, int steps, int x, int y, WPARAM keys);
void PostClose(HWND hwnd);                    // the user closes the window
// The window system resized or moved a window: the core replaces the
// backing image, sends WM_SIZE / WM_MOVE and invalidates.
void SetClientGeometry(HWND hwnd, int screenX, int screenY, int clientW, int clientH);
void DisplayScaleChanged();                   // re-reads Screen().scale; every window repaints
// The window's surface (Ui::Surface) is about to go: the core draws no more
// into it, and the window is painted again on its next one.
void SurfaceLost(HWND hwnd);

// Dialog control actions: the state changes at once, the notification is
// posted to the dialog (WM_COMMAND id, code).
void PressButton(HWND dlg, int id);           // BN_CLICKED
void SetEditText(HWND dlg, int id, const std::string& text);   // no notification
void ToggleButton(HWND dlg, int id);          // check box flips, radio checks (group unchecked); BN_CLICKED
void SelectListItem(HWND dlg, int id, int index);         // LBN_SELCHANGE
void DoubleClickListItem(HWND dlg, int id, int index);    // selects, LBN_SELCHANGE, then LBN_DBLCLK
void DialogKey(HWND dlg, int vk);             // VK_RETURN: the default button (IDOK if none); VK_ESCAPE: IDCANCEL

// ---------------------------------------------------------------- hooks for tests
// Manual clock (headless): moves the clock; due timers then come from the
// queue as usual. Only when Ui::ManualClock().
void AdvanceClock(DWORD ms);
DWORD NextTimerDue(DWORD* due);               // 1 and the clock time of the next timer, 0 none
// The next `count` allocations succeed, the ones after fail (Global*/Local*
// and LoadResource); -1 turns failures off.
void FailAllocationsAfter(int count);
// Where the resources are read from (before Startup); default ":/korv".
void SetResourceRoot(const char* path);

}  // namespace win
