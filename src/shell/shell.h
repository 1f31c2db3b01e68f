// shell.h — the editor shell: start-up and exit, the main window and its
// command table, operating modes, the three icon panels, scrolling and the
// two views, the settings kept in the profile, the printer fonts, and the
// diagnostics (report, resource counts, quitting).
//
// The shell is the one module that knows every other: `KORVWINDPROC` hands
// each message to the module that owns it. The editors and collections plug
// in through the mode records and the command table of base/modes.h, filled
// by InstallModules before start-up.
//
// [SECTIONS] start-up · main window · panels · views · settings · fonts ·
//            diagnostics · routing
#pragma once

#include "platform/win.h"

#include <cstdint>

struct Struc;
struct Atom;

// ---------------------------------------------------------------- start-up
// Fills the command table and the mode records: the shell's own rows, then
// the editors' and the collections' (InstallEditors, InstallCollections).
// Made before InitKorv by WinMain, the test harness's boot and korv-replay.
void InstallModules();
int WinMain(win::HINSTANCE inst, win::HINSTANCE prev, const char* cmdLine, int show);
// 1 when the editor is up, 0 after the failure message.
int InitKorv(win::HINSTANCE inst, win::HINSTANCE prev, int show);
void CloseKorv();
// Every variable of the shell back to its start value; InitKorv and
// CloseKorv call it with the other modules' resets, so that the program
// can start again in the same process.
void ResetShellState();

constexpr int MouseWindowId = 1;   // child window ids of the main window
constexpr int TrashWindowId = 2;
extern win::HWND hWndMouse;        // mouse-position window, child MouseWindowId
extern win::HWND hWndModes;        // mode panel "M", child CmdModePanel
extern win::HWND hWndBS;           // bond-style panel, child CmdBondPanel
extern win::HWND hWndMac;          // template panel, child CmdTemplatePanel
extern win::HMENU hMenu;           // the main window's menu

extern std::int16_t ViewOrgX;      // 2 * IconX: where logical x = 0 lies
extern std::int16_t HScrollHeight; // height of the horizontal scroll bar
extern std::int16_t IconWindTop, IconWindHeight;  // mode panel: below the mouse window
extern std::int16_t BSWindTop, BSWindWidth, BSWindHeight;  // bond-style panel
extern std::int16_t MWindTop, MWindHeight;         // template panel (width in state.h)
extern float PrX2Y;                // printer aspect, snapped to 1 within 0.01
extern std::int16_t ScrX, ScrY, ScrXpts, ScrYpts;  // screen pixels and points


// Size change: client size, trash can and the two right-hand panels.
void Relayout(win::HWND hwnd);

// ---------------------------------------------------------------- main window
win::LRESULT KORVWINDPROC(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT MOUSEPROC(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// notification: the panels' BN_ code for CmdModePanel..CmdTemplatePanel, else 0.
void DoCommand(win::HWND hwnd, int id, int notification, win::LPARAM lParam);
// The one place OpMode changes (others ask with AskOpMode, base/modes.h):
// leave, window side, enter, as base/modes.h describes. Among Arrange, its
// drag, zoom and box modes and the slide show, or with alone set (a store
// reset starting the editor afresh), OpMode alone changes.
void SetOpMode(int mode, bool alone = false);
void LeaveOpMode(int newMode);
// The editor part of ResetStore: normal view, Arrange mode, no selection,
// thickness 1, not in front, single bonds, no pen.
void ResetEditor();
// The eraser of Draw and Letter and Edit Bonds (command "Eraser"): cursor,
// panel highlight and OpMode1.
void ArmEraser();
void DisarmEraser();

extern win::BYTE ShowModes;        // "Show Modes", 1
extern win::BYTE ShowBonds;        // "Show Bonds", 1
extern win::BYTE ShowScroll;       // "Show Scroll", 1
extern win::BYTE MouseShown;       // mouse window shown, 0 until start-up turns it on
extern win::BYTE IconClickReport;  // command 46, 0
void ResetWindowFlags();           // the flags above and the eraser nags to their start values

// mode 1 toggles the mouse window; 0 writes "%d %d" into it, in a smaller
// face when the system font would not fit the window.
void PutMousePos(int x, int y, int mode);

win::BOOL DONEWPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL ABOUTPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- panels
// What a cell of the bond-style panel stands for (other panels: IconPlain).
enum IconKind : win::BYTE { IconHide = 0, IconPlain = 0, IconThick = 1, IconType = 2 };
struct IconEntry {
    win::BYTE kind;                // IconKind
    std::int16_t row;              // grid row, then the cell's top in pixels
    std::int16_t col;              // grid column, then the cell's left in pixels
    win::HICON icon;
    std::int16_t id;               // the command the cell stands for
};
extern IconEntry* CurTemplate;     // highlighted template, or null

// Lays the three tables out in pixels and loads their icons (start-up; the
// super-user icons of an earlier run are gone again).
void LayoutIcons();
// The bond-style and template panels fitted to the client height: three
// columns while their rows fit, more where they do not (size changes).
void FitPanels();
void ResetPanels();                // no template chosen, no panel click pending
void PaintBSIcon(IconEntry* e, win::HBRUSH brush);
void ShowBSIcons();
void PaintModePanel();
void PaintTemplatePanel();
void SelectTemplate(int id);
IconEntry* FindBSIcon(int id);
IconEntry* GetMacIcon(int id);
int NextThickness();
void PanelClick(int panelId, int notification);
// The super-user icons replace entries of the tables (start-up).
void UseSuperUserIcons();
// Tool tips on every icon of the three panels: the command's menu text and key.
void SetPanelTips();

// ---------------------------------------------------------------- status line
// The mode field follows OpMode; the file field is the file code's. Shown
// or hidden as the profile's "ShowStatus" says (default shown).
void ShowStatusMode();
void LoadStatusLine();
void ToggleStatusLine();          // "Show Status": also kept in the profile
// Says in the status line what an output did, as its status tells: the
// full path of what it wrote, or why it wrote nothing.
struct OutputStatus;
void ReportOutput(const OutputStatus& status);
// The command rows of the outputs (the table of outputs): each runs its
// output and reports it.
void AddOutputCommands();
// A pool ran out (bonds 0: atoms): "The drawing holds N atoms (Prefs >
// Drawing capacity…)", beside the store's own box.
void ReportPoolFull(int bonds);
// An output shown in a box ("Formula..."): the status line repeats the box.
void ReportShown();
// The Arrange row of the mode panel: "JokerIcon" in 900, "Joker1Icon" else.
void SetArrangeIcon(int arranging);

// ---------------------------------------------------------------- views
void SetView(win::HWND hwnd, int id);
// Moves every structure by dx, dy; false, nothing moved, after "The drawing
// would go off the page" when a point would leave the 16-bit page.
bool MoveAll(int dx, int dy);
// Ctrl+wheel (WM_MOUSEWHEEL): steps of the display scale, keeping the
// drawing point under the pointer at client (x, y) where it is.
void ZoomAtPointer(win::HWND hwnd, int steps, int x, int y);
void OnHScroll(win::HWND hwnd, int code, int pos);
void OnVScroll(win::HWND hwnd, int code, int pos);
void HomeAll(win::HWND hwnd);
void CenterAll();

// ---------------------------------------------------------------- settings
void LoadParams();
void SaveParams();
// The pool capacities: profile keys "AtomCapacity" and "BondCapacity",
// read by LoadParams (taken at start and at Start Fresh) and written by the
// "Drawing capacity" dialog (CAPACITYPROC, 400), which takes them at once.
extern int CapacityAtoms, CapacityBonds;
void ApplyCapacity();      // empties the drawing at the capacities above
// After "Load Params": the pools take the capacities read at once, the
// drawing kept; below what it uses they are refused with the dialog's
// message and the capacities stay as the pools are.
void TakeLoadedCapacity();
// The editor's first start (a profile with neither capacity key) writes the
// largest capacity the files can number, so that a new user has room to
// draw; a profile that has the keys keeps them. Before WinMain.
void FirstStartCapacity();
win::BOOL CAPACITYPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- fonts
win::BOOL DEFFONTPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
void ListPrinterFonts();

// ---------------------------------------------------------------- diagnostics
void Report();
void ResetReport();                // the next report writes the header sections again
void SeeResources();
void QuitCommand();

// ---------------------------------------------------------------- routing
// Mouse, character and key-down messages of the main window, handed to the
// current mode.
void RouteMouse(win::HWND hwnd, win::UINT msg, win::WPARAM keys, win::LPARAM lParam);
void RouteChar(win::HWND hwnd, int ch);
void RouteKeyDown(win::HWND hwnd, int vk);
