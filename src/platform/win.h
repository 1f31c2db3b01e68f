// win.h — the windowing system the program is written against.
//
// Korv 9000 is a single-threaded, message-driven program in the style of the
// classic desktop windowing systems. Linux has no such system, so this layer
// provides one over Qt 6: windows with classes and window procedures, one
// message queue, timers, menus, dialogs from templates, message boxes,
// resources compiled into the binary, GDI-style drawing on device contexts,
// the profile, DOS-style file names, serial ports and the clipboard.
//
// This is the only header of the platform that program code includes. No Qt
// type appears here. Calls keep the names and the meaning the program expects
// of them; where a value is the platform's own choice it is noted.
//
// Ownership: the core (messages, windows, menus, dialogs, resources, memory),
// the GDI (device contexts and drawing objects) and the services (profile,
// files, serial ports, clipboard data) are separate parts of src/platform;
// each section below names the part that implements it.
//
// [SECTIONS] types · start-up · messages · windows · timers & clock · input ·
//            menus · dialogs · message boxes · resources · memory · GDI ·
//            printer · metafile & clipboard · profile · files · serial ports
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win {

// ---------------------------------------------------------------- types
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct Window;
struct DeviceContext;
struct GdiObject;
struct Menu;
struct Cursor;
struct Icon;
struct MemoryBlock;
struct Resource;
struct MetaFile;

using HWND = Window*;
using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HPEN = GdiObject*;
using HBRUSH = GdiObject*;
using HFONT = GdiObject*;
using HMENU = Menu*;
using HCURSOR = Cursor*;
using HICON = Icon*;
using HGLOBAL = MemoryBlock*;
using HLOCAL = MemoryBlock*;
using HANDLE = MemoryBlock*;
using HRSRC = Resource*;
using HMETAFILE = MetaFile*;
using HINSTANCE = void*;
using HFILE = int;                       // -1 (HFILE_ERROR) on failure
constexpr HFILE HFILE_ERROR = -1;

struct POINT { int x, y; };
struct RECT { int left, top, right, bottom; };

constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD v) { return BYTE(v & 0xFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(MAKELONG(WORD(lo), WORD(hi))); }
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return WPARAM(MAKELONG(WORD(lo), WORD(hi))); }
constexpr COLORREF RGB(int r, int g, int b) { return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16); }
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }
// Mouse positions are signed client coordinates packed in lParam.
constexpr int GET_X_LPARAM(LPARAM l) { return std::int16_t(LOWORD(std::uintptr_t(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return std::int16_t(HIWORD(std::uintptr_t(l))); }

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT msg, UINT id, DWORD time);

// ---------------------------------------------------------------- start-up (core)
// Which front end realises windows and answers boxes: real Qt widgets, the
// headless one that tests drive, or the console one of korv-convert (no
// windows; message boxes go to stderr as "caption: text" and questions take
// their safe answer: No, Cancel).
enum class FrontEnd { Qt, Headless, Console };

// Brings the platform up (Qt application object, resources, fonts, profile
// path). Returns false with a message on stderr when it cannot. A malformed
// resource is reported by name on stderr here, not crashed on.
bool Startup(int argc, char** argv, FrontEnd frontEnd);
void Shutdown();
HINSTANCE GetInstance();
// The command-line arguments left to the program after the front end took
// its own options (Qt's -platform, -display, ...), without the program name;
// null for an index out of range.
int ProgramArgCount();
const char* ProgramArg(int i);

// ---------------------------------------------------------------- messages (core)
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
// Ctrl+wheel over a window: HIWORD(wParam) = steps of the display scale
// (signed, + larger), LOWORD(wParam) = MK_ flags, lParam = the pointer in
// client coordinates of the window (GET_X_LPARAM) before the scale changes.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELAST = 0x0209;
constexpr UINT WM_DROPFILES = 0x0233;   // files dropped on a top-level window: DroppedFiles
constexpr UINT WM_USER = 0x0400;

// WM_COMMAND: LOWORD(wParam) = command or control id, HIWORD(wParam) =
// notification code, lParam = the control's HWND (0 for menus).
// WM_HSCROLL/WM_VSCROLL: LOWORD(wParam) = SB_ code, HIWORD(wParam) = position.
// WM_SIZE: LOWORD(lParam) = width, HIWORD(lParam) = height.
// Mouse messages: wParam = MK_ flags, lParam = client x, y (GET_X_LPARAM).
// WM_KEYDOWN: wParam = VK_ code; WM_CHAR: wParam = the character (byte).

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;                           // platform clock, ms
    POINT pt;                             // pointer in screen coordinates
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// GetMessage blocks until a message is there: a queued one, else a WM_PAINT
// for a window with an invalid region, else a due WM_TIMER; it returns 0 for
// WM_QUIT. hwnd 0 means any window; a non-zero filter range selects messages.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
// A loop that peeks for its input and found none waits here until new input
// comes, instead of spinning (a front end without real input returns at once).
void WaitMessage();
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Files dropped on a window (by the window system, or a scripted user): their
// paths wait for the window, which is posted WM_DROPFILES; DroppedFiles hands
// them over once and forgets them.
void DropFiles(HWND hwnd, const std::vector<std::string>& paths);
std::vector<std::string> DroppedFiles(HWND hwnd);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMessage(const MSG* msg);   // WM_KEYDOWN of a character key posts its WM_CHAR
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- windows (core)
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                      WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// The system "button" class. BS_USERBUTTON: the parent paints it and gets
// WM_COMMAND notifications BN_PAINT on paint, BN_HILITE on press,
// BN_UNHILITE then BN_CLICKED on release, BN_DOUBLECLICKED on a double click.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_USERBUTTON = 0x0008;
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_PAINT = 1;
constexpr WORD BN_HILITE = 2;
constexpr WORD BN_UNHILITE = 3;
constexpr WORD BN_DISABLE = 4;
constexpr WORD BN_DOUBLECLICKED = 5;

constexpr int CW_USEDEFAULT = int(0x80000000);

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

BOOL RegisterClass(const WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE inst, const char* className, WNDCLASS* out);
// hMenuOrId: for a top-level window its menu (0: the class menu); for a child
// window its id (cast the id with ChildId).
HWND CreateWindow(const char* className, const char* text, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU hMenuOrId, HINSTANCE inst, void* param);
inline HMENU ChildId(int id) { return reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)); }
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);   // screen coordinates
void SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
HWND GetParent(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL FlashWindow(HWND hwnd, BOOL invert);
// The status line of a top-level window: a row below its client area and
// scroll bars, outside the client area (the client size does not count it).
// Its text is StatusParts fields shown side by side; the front end adds the
// display scale. Hidden until shown.
constexpr int StatusParts = 3;
void SetStatusText(HWND hwnd, int part, const char* text);
int GetStatusText(HWND hwnd, int part, char* buffer, int size);
void ShowStatusLine(HWND hwnd, BOOL show);
BOOL IsStatusLineShown(HWND hwnd);
// Tool tips for areas of a window's client area (icons of a panel): a tip
// replaces one over the same rectangle; an empty text removes it.
void SetToolTip(HWND hwnd, const RECT& area, const char* text);
// The tip over a client point, or "" when there is none.
const char* ToolTipAt(HWND hwnd, int x, int y);
// Display scale steps as Ctrl+Plus (+1), Ctrl+Minus (-1) and Ctrl+0 (0,
// back to the scale picked for this screen) take them; the user's factor
// as it is now (1 where the front end has none).
void StepDisplayScale(int step);
double UserDisplayScale();
// Class words: the class cursor (GCW_HCURSOR) and icon (GCW_HICON) shared
// by every window of the class. Returns the previous value.
constexpr int GCW_HCURSOR = -12;
constexpr int GCW_HICON = -14;
std::uintptr_t SetClassWord(HWND hwnd, int index, std::uintptr_t value);
std::uintptr_t GetClassWord(HWND hwnd, int index);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);   // rect 0: whole client
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The part still to be painted (empty when none; FALSE then); with erase
// its background is erased now (WM_ERASEBKGND) if the repaint would erase.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
void UpdateWindow(HWND hwnd);            // sends WM_PAINT now if anything is invalid
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;                         // the update rectangle
};
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);                     // draws into the backing image at once
int ReleaseDC(HWND hwnd, HDC hdc);

// Scroll bars of a window with WS_HSCROLL / WS_VSCROLL.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_ENDSCROLL = 8;
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
void ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---------------------------------------------------------------- timers & clock (core)
// Time is the platform clock: real time under the Qt front end, a clock that
// tests advance by hand under the headless one.
UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);
DWORD GetTickCount();                     // ms since start-up
long long GetWallSeconds();               // seconds since the epoch, as time() gives

// ---------------------------------------------------------------- input (core)
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;               // VK_F1 + n - 1 is Fn
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
// Letter keys are their upper-case ASCII code, digit keys their digit.
short GetKeyState(int vk);                // high bit set while the key is down

BOOL GetCursorPos(POINT* pt);             // screen coordinates
BOOL SetCursorPos(int x, int y);          // reported back as one WM_MOUSEMOVE
void ClientToScreen(HWND hwnd, POINT* pt);
void ScreenToClient(HWND hwnd, POINT* pt);
HCURSOR SetCursor(HCURSOR cursor);        // returns the previous cursor
HWND SetCapture(HWND hwnd);
void ReleaseCapture();

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CYMENU = 15;
constexpr int SM_MOUSEPRESENT = 19;
int GetSystemMetrics(int index);
void MessageBeep(UINT type);

// ---------------------------------------------------------------- menus (core)
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
HMENU LoadMenu(HINSTANCE inst, const char* name);   // "MainMenu"
HMENU GetMenu(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text);
// Both return the previous state (MF_CHECKED / MF_GRAYED bits) or -1 when
// the item does not exist.
int CheckMenuItem(HMENU menu, UINT id, UINT flags);
int EnableMenuItem(HMENU menu, UINT id, UINT flags);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);  // 0xFFFFFFFF when missing
// The item's text as the menu holds it (key label included); 0 when missing.
int GetMenuString(HMENU menu, UINT id, char* buffer, int size, UINT flags);
void DrawMenuBar(HWND hwnd);
// Chooses a menu command as the user would: posts WM_COMMAND to the owner
// when the item exists and is enabled. Used by front ends and tests.
BOOL ChooseMenuItem(HWND owner, UINT id);

// ---------------------------------------------------------------- dialogs (core)
// Templates are compiled-in resources identified by number. DialogBox runs
// the platform's own modal loop (timers keep running) until EndDialog.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int DialogBox(HINSTANCE inst, int templateId, HWND owner, DLGPROC proc);  // -1: no template
BOOL EndDialog(HWND dlg, int result);
HWND GetDlgItem(HWND dlg, int id);
UINT GetDlgItemText(HWND dlg, int id, char* buffer, int size);
void SetDlgItemText(HWND dlg, int id, const char* text);
UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned);
void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);
void CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId);
void CheckDlgButton(HWND dlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int id);
// List boxes. Notifications arrive as WM_COMMAND with LBN_ codes.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// Fills list box listId with the files of pathSpec ("A:\\DIR\\*.NFT" style,
// matched without regard to case) and shows the directory in staticId (0:
// none). Returns 0 when the directory cannot be read.
int DlgDirList(HWND dlg, char* pathSpec, int listId, int staticId, UINT attrs);

// ---------------------------------------------------------------- message boxes (core)
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
int MessageBox(HWND owner, const char* text, const char* caption, UINT flags);
// The text of the last message box shown ("" before the first): how an
// output that ended on a message or question tells why it wrote nothing.
const char* LastMessageBoxText();

// ---------------------------------------------------------------- resources (core)
// Names are matched without regard to case. Types used: "POLY" (the
// polygon text "POLYGONS") and "HPFONT" (the stroke fonts).
int LoadString(HINSTANCE inst, UINT id, char* buffer, int size);  // 0: no such string
HRSRC FindResource(HINSTANCE inst, const char* name, const char* type);
HGLOBAL LoadResource(HINSTANCE inst, HRSRC res);
void* LockResource(HGLOBAL res);
BOOL UnlockResource(HGLOBAL res);
BOOL FreeResource(HGLOBAL res);           // FALSE once freed, as on the classic system
DWORD SizeofResource(HINSTANCE inst, HRSRC res);
extern const char* const IDC_ARROW;
extern const char* const IDC_CROSS;
extern const char* const IDC_WAIT;
extern const char* const IDI_APPLICATION;
HCURSOR LoadCursor(HINSTANCE inst, const char* name);  // inst 0 + IDC_: system cursors
HICON LoadIcon(HINSTANCE inst, const char* name);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);      // 32 x 32 logical pixels

// ---------------------------------------------------------------- memory (core)
// Movable blocks: a handle stays valid while the block moves; Lock gives the
// current address. Allocation failures can be injected by tests.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);        // 0 on success
DWORD GlobalSize(HGLOBAL block);
HLOCAL LocalAlloc(UINT flags, UINT bytes);
void* LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
HLOCAL LocalFree(HLOCAL block);

// ---------------------------------------------------------------- GDI (gdi)
constexpr int MM_TEXT = 1;
constexpr int MM_ANISOTROPIC = 8;
constexpr int R2_COPYPEN = 13;
constexpr int R2_NOTXORPEN = 10;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr DWORD ASPECT_FILTERING = 1;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;

constexpr int LF_FACESIZE = 32;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

struct LOGFONT {
    int lfHeight;                         // logical units; > 0 cell height
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;                         // 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmCharSet;
    BYTE tmPitchAndFamily;
};

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirect(const LOGFONT* lf);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);   // returns the previous object of that kind
BOOL DeleteObject(HGDIOBJ obj);               // stock objects are never deleted

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
DWORD SetWindowOrg(HDC hdc, int x, int y);     // previous, MAKELONG(x, y)
DWORD SetWindowExt(HDC hdc, int x, int y);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD SetViewportExt(HDC hdc, int x, int y);
BOOL DPtoLP(HDC hdc, POINT* pts, int count);
// Bounds of what a context draws: with DCB_ENABLE it keeps the box of the
// pixels its drawing covers on its image; DCB_RESET empties the box,
// DCB_DISABLE stops keeping it. GetBoundsRect gives the box in logical
// units and returns DCB_SET, or DCB_RESET when it is empty. Ours: with
// DCB_ONLY as well the context keeps the bounds and draws nothing (until
// DCB_DISABLE).
constexpr UINT DCB_RESET = 0x0001, DCB_ACCUMULATE = 0x0002, DCB_SET = DCB_RESET | DCB_ACCUMULATE,
               DCB_ENABLE = 0x0004, DCB_DISABLE = 0x0008, DCB_ONLY = 0x1000;
UINT SetBoundsRect(HDC hdc, const RECT* unused, UINT flags);
UINT GetBoundsRect(HDC hdc, RECT* rect, UINT flags);
BOOL LPtoDP(HDC hdc, POINT* pts, int count);

DWORD MoveTo(HDC hdc, int x, int y);           // previous position, MAKELONG(x, y)
BOOL LineTo(HDC hdc, int x, int y);            // the end point is not drawn
BOOL Polygon(HDC hdc, const POINT* pts, int count);
BOOL Polyline(HDC hdc, const POINT* pts, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseW, int ellipseH);
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);                            // counter-clockwise from start to end radial
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int SetROP2(HDC hdc, int mode);                // returns the previous mode
int GetROP2(HDC hdc);
int SetBkMode(HDC hdc, int mode);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF SetTextColor(HDC hdc, COLORREF color);
DWORD SetMapperFlags(HDC hdc, DWORD flags);

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);  // top-left reference
DWORD GetTextExtent(HDC hdc, const char* text, int count);         // MAKELONG(width, height)
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
int GetTextFace(HDC hdc, int size, char* face);
using FONTENUMPROC = int (*)(const LOGFONT* lf, const TEXTMETRIC* tm, int fontType, LPARAM data);
int EnumFonts(HDC hdc, const char* face, FONTENUMPROC proc, LPARAM data);

constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(HDC hdc, int index);
BOOL DeleteDC(HDC hdc);

// ---------------------------------------------------------------- printer (gdi)
// Drivers: "PDF" writes the page to the file named by the port (Letter at
// 300 dpi); "CUPS" prints on the system printer named by the device.
// CreateIC gives an information context: measures and fonts, no drawing.
HDC CreateDC(const char* driver, const char* device, const char* port, const void* init);
HDC CreateIC(const char* driver, const char* device, const char* port, const void* init);
constexpr int NEWFRAME = 1;
constexpr int STARTDOC = 10;
constexpr int ENDDOC = 11;
int Escape(HDC hdc, int escape, int count, const void* in, void* out);  // > 0 success

// ---------------------------------------------------------------- metafile & clipboard (gdi, services)
HDC CreateMetaFile(const char* file);          // 0: in memory
HMETAFILE CloseMetaFile(HDC hdc);
BOOL PlayMetaFile(HDC hdc, HMETAFILE mf);
BOOL DeleteMetaFile(HMETAFILE mf);
// Renders a recorded picture of the given logical size into SVG text or PNG
// bytes; widthMm/heightMm give the physical size written into the SVG.
std::string MetaFileToSvg(HMETAFILE mf, int width, int height, double widthMm, double heightMm);
// The picture as a file of its own, on a page of width x height points:
// SVG (text kept as text), PDF (fonts embedded) or PNG at dpi dots per inch,
// anti-aliased, a one-unit line one point wide, white or transparent
// behind. Empty when it could not be made.
enum PictureKind { PictureSvg, PicturePdf, PicturePng };
std::vector<BYTE> MetaFileToPicture(HMETAFILE mf, int width, int height, PictureKind kind, int dpi, BOOL transparent);
// The dots per inch, dpi or fewer, at which a PNG of width x height points
// stays within maxPixels pixels and 32767 a side.
int PictureDpiWithin(int width, int height, int dpi, double maxPixels);
constexpr double MaxPicturePixels = 64e6;      // an exported PNG
// The clipboard's picture is one unit a point (its extents say so) and its
// PNG has ClipboardPngDpi dots per inch, fewer when it would have more than
// MaxClipboardPixels: programs that paste refuse larger images (Qt's reader
// stops at 128 MB).
constexpr int ClipboardPngDpi = 300;
constexpr double MaxClipboardPixels = 16e6;

struct METAFILEPICT {
    int mm;                                // mapping mode, MM_ANISOTROPIC
    int xExt;                              // hundredths of a millimetre
    int yExt;
    HMETAFILE hMF;
};
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_METAFILEPICT = 3;
BOOL OpenClipboard(HWND owner);           // FALSE while another owner holds it
BOOL EmptyClipboard();
// CF_METAFILEPICT: data is a block holding a METAFILEPICT; the picture goes
// out as SVG and PNG. CF_TEXT: a block holding NUL-terminated text.
BOOL SetClipboardData(UINT format, HGLOBAL data);
// A format of its own by name (a MIME type such as "chemical/x-mdl-molfile"),
// its number the same for the same name: a block of NUL-terminated bytes
// both ways, on the system clipboard under that type.
UINT RegisterClipboardFormat(const char* name);
HGLOBAL GetClipboardData(UINT format);     // CF_TEXT: a block with the text
BOOL IsClipboardFormatAvailable(UINT format);
BOOL CloseClipboard();

// ---------------------------------------------------------------- profile (services)
// The profile of classic semantics: sections and keys compared without
// regard to case, keys may hold spaces, comments and order kept on rewrite,
// every write goes to disk at once. Path: $KORV_PROFILE, else
// $XDG_CONFIG_HOME/korv9000/korv.ini. A missing or unreadable file reads as
// empty; WriteProfileString returns FALSE when the file cannot be written.
int GetProfileString(const char* section, const char* key, const char* def, char* buffer, int size);
UINT GetProfileInt(const char* section, const char* key, int def);
BOOL WriteProfileString(const char* section, const char* key, const char* value);  // value 0: delete key
std::string ProfilePath();

// ---------------------------------------------------------------- files (services)
// Names are DOS names: "\\" separates directories, a drive letter and ":"
// may lead, names are upper-cased by the program. A name that does not exist
// exactly is matched without regard to case against its directory, so
// "RING.NFT" opens an existing ring.nft. "PRN" opens a pipe to the system
// spooler (writing only).
// HostNames (a converter's command line) takes a name as the host path it
// is; only _lopen still matches one that is no file as it stands. A batch
// writing a thousand new files into a directory would otherwise list it for
// each, and a new "a.eps" is never taken for an existing "A.EPS".
enum NameRules { DosNames, HostNames };
void SetNameRules(NameRules rules);
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
HFILE _lopen(const char* name, int mode);            // existing regular file
HFILE _lcreat(const char* name, int attributes);     // create or truncate, read-write
UINT _lread(HFILE file, void* buffer, UINT count);   // bytes read; 0 at the end; HFILE_ERROR as UINT on error
UINT _lwrite(HFILE file, const void* buffer, UINT count);  // bytes written
LONG _llseek(HFILE file, LONG offset, int origin);   // 0 begin, 1 current, 2 end; -1 error
HFILE _lclose(HFILE file);
BOOL FileTruncate(HFILE file, LONG size);
// An exclusive lock on an open file (or directory) against other programs,
// released when the handle is closed. While another holds it, tries again
// for up to waitMs; FALSE when it is still held then. A file system that
// has no locks counts as locked.
BOOL LockOpenFile(HFILE file, UINT waitMs);
// The directory holding name, opened only to be locked (LockOpenFile) and
// closed; HFILE_ERROR when it cannot be opened.
HFILE OpenDirectoryOf(const char* name);
// Writing a file without risking the old one: CreateSafeFile opens a new
// temporary file beside `name` (keepOld: holding a copy of the old file's
// bytes, positioned at the start), which _lwrite, _lread and _llseek use as
// any file. CommitSafeFile flushes it to disk and renames it over `name`;
// only then is the old file replaced. On a failed commit, DiscardSafeFile or
// _lclose the temporary file is removed and the old file stays as it was.
// Refused (HFILE_ERROR): a target that exists but is no regular file or
// cannot be written, a directory that does not exist. "PRN" gives the
// spooler pipe, which streams; committing it is closing it.
HFILE CreateSafeFile(const char* name, BOOL keepOld);
BOOL CommitSafeFile(HFILE file);                     // FALSE: nothing replaced
void DiscardSafeFile(HFILE file);
// When committed files reach the disk. SyncEach (the default, the editor's
// saves): each file's data before it takes the name, its directory after.
// SyncBatch (a converter's batch): the data of a file that replaces another
// is still synced before the rename, so an old file is never replaced by
// one that is not on the disk; new files and the directories are synced
// together by SyncCommittedFiles, once, at the batch's end.
enum SaveSync { SyncEach, SyncBatch };
void SetSaveSync(SaveSync mode);
BOOL SyncCommittedFiles();                           // FALSE: a file system could not be synced
BOOL FileDelete(const char* name);
BOOL FileExists(const char* name);
std::string HostPath(const char* name);              // the host path a DOS name maps to
// Names (not paths) of the regular files in directory dir matching pattern
// ("*.NFT", "*.*"), without regard to case, sorted.
std::vector<std::string> ListFiles(const char* dir, const char* pattern);
long long DiskFree(const char* name);                // bytes free on the file system holding name; -1 unknown
// The drive letter of the current directory: the letter of the profile's
// [drives] section whose directory holds it, else 'C'. Always 'A'..'E'.
char CurrentDrive();

// ---------------------------------------------------------------- libraries (services)
// Code loaded when first needed, so that start-up does not pay for it. A
// relative name is looked for beside the program first, then where the
// system keeps its libraries. LoadLibrary gives null when the library
// cannot be loaded; LibraryError says why (the loader's own text).
using HMODULE = void*;
HMODULE LoadLibrary(const char* name);
void* GetProcAddress(HMODULE module, const char* symbol);   // null when it has none
BOOL FreeLibrary(HMODULE module);
const char* LibraryError();

// ---------------------------------------------------------------- serial ports (services)
// "COM1".."COM3" map to the devices named in the profile ([ports] COM2=...,
// defaults /dev/ttyS0../dev/ttyS2).
constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE TWOSTOPBITS = 2;
constexpr UINT EV_RXCHAR = 0x0001;
constexpr UINT EV_RXFLAG = 0x0002;
constexpr UINT EV_TXEMPTY = 0x0004;
constexpr int IE_BADID = -1;
constexpr int IE_OPEN = -2;
constexpr int IE_NOPEN = -3;
constexpr int IE_MEMORY = -4;
constexpr int IE_DEFAULT = -5;
constexpr int IE_HARDWARE = -10;
constexpr int IE_BYTESIZE = -11;
constexpr int IE_BAUDRATE = -12;

struct DCB {
    BYTE Id;
    UINT BaudRate;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    BYTE fBinary;                          // raw mode: no end-of-file processing
    BYTE fParity;                          // parity checking
    BYTE fOutX;                            // XON/XOFF on output
    BYTE fInX;
    BYTE fChEvt;                           // report the event character
    char XonChar;
    char XoffChar;
    char EvtChar;
};
struct COMSTAT {
    BYTE status;
    UINT cbInQue;
    UINT cbOutQue;                         // bytes waiting to be sent
};
int OpenComm(const char* name, UINT inQueue, UINT outQueue);   // id >= 0, or IE_ code
// The host device a port name stands for ("COM2" -> the profile's [ports]
// COM2=, else /dev/ttyS1); its length, 0 when the name is no port.
int GetCommDevice(const char* name, char* buffer, int size);
int SetCommState(const DCB* dcb);          // 0 on success
int GetCommState(int id, DCB* dcb);        // 0 on success
int BuildCommDCB(const char* mode, DCB* dcb);   // "COM2:9600,N,8,1,P"; 0 on success
int WriteComm(int id, const void* buffer, int count);  // bytes taken, never blocks
int GetCommError(int id, COMSTAT* stat);  // error bits, 0 for none
int FlushComm(int id, int queue);          // 0 transmit, 1 receive
UINT* SetCommEventMask(int id, UINT mask);
int CloseComm(int id);

}  // namespace win
