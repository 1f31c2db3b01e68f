// korv-probe — a small program written only against platform/win.h, the
// way the editor is: a main window with the "MainMenu" resource, scroll
// bars and the system menu's "About...", a child window, a "button" panel
// with a caption bar, a drawing, a dialog and a message box. It exists to
// check the real-window front end (tests/probe/window_check.sh drives it
// under Xvfb) and to time start-up against a bare Qt window
// (bench/startup.sh).
//
// It prints one line per event a checker waits for: "client-origin x y"
// and "client-size w h" after the first paint, "dialog <result>",
// "messagebox <result>", "command <id>", "about", and one line per key,
// character, mouse move and button, scroll and panel notification it
// receives. The key "w" warps the pointer to client position 500, 400.
#include "platform/win.h"

#include <cstdio>

using namespace win;

namespace {

// DoCommand's switch sees the low word of WM_COMMAND, so the Cmd ids and PanelId must differ from
// one another. SysAbout comes in by WM_SYSCOMMAND and can share the value 1 with ChildId_.
constexpr UINT CmdDialog = 10;
constexpr UINT CmdMessage = 11;
constexpr UINT CmdQuit = 12;
constexpr UINT CmdCheck = 20;
constexpr UINT SysAbout = 1;
constexpr int ProbeDialog = 300;
constexpr int PanelId = 731;
constexpr int ChildId_ = 1;

// Dialog 300's controls.
constexpr int IdcName = 101;
constexpr int IdcList = 102;
// CheckRadioButton gets this pair as the two ends of a range, so the ids between them belong to
// the same group.
constexpr int IdcRadio1 = 111;
constexpr int IdcRadio4 = 114;
constexpr int IdcCheck = 120;

HWND hMain;
HWND hPanel;
// Keeps the two geometry lines to the first paint; later paints draw without printing.
bool reportedOrigin;

// Takes formats with none, one or two int conversions, as printf ignores surplus arguments. Output
// to a pipe is held in a buffer, so without the flush a waiting checker would not see the line in
// time.
void Say(const char* fmt, int a = 0, int b = 0)
{
    std::printf(fmt, a, b);
    std::printf("\n");
    std::fflush(stdout);
}

// The value given to EndDialog becomes DialogBox's result, which DoCommand prints. TRUE means the
// message was handled.
BOOL PROBEDLGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, IdcName, "RING.NFT");
        for (const char* item : {"Benzene", "Cyclohexane", "Naphthalene"})
            SendDlgItemMessage(dlg, IdcList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // Indexes start at 0, so this picks "Cyclohexane"; the items are added in alphabetical
        // order, so a sorting list gives the same one.
        SendDlgItemMessage(dlg, IdcList, LB_SETCURSEL, 1, 0);
        // Checks 111 + 2 = 113, the third radio, and clears the rest of the range 111 to 114.
        CheckRadioButton(dlg, IdcRadio1, IdcRadio4, IdcRadio1 + 2);
        CheckDlgButton(dlg, IdcCheck, 1);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void PaintMain(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Rectangle(hdc, 100, 100, 160, 160);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The old brush is kept to be put back, because a GDI object must not be deleted while it is
    // selected into a device context. The pen below follows the same order.
    HGDIOBJ oldBrush = SelectObject(hdc, red);
    Ellipse(hdc, 200, 100, 320, 160);
    SelectObject(hdc, oldBrush);
    DeleteObject(red);
    HPEN blue = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(hdc, blue);
    MoveTo(hdc, 100, 200);
    LineTo(hdc, 320, 260);
    SelectObject(hdc, oldPen);
    DeleteObject(blue);
    const char text[] = "Korv 9000 probe";
    // sizeof counts the closing NUL, so 16 - 1 = 15 characters are drawn.
    TextOut(hdc, 100, 280, text, int(sizeof text - 1));
    EndPaint(hwnd, &ps);
    // Comes after EndPaint, so a checker that reads these lines knows the drawing calls are done.
    if (!reportedOrigin) {
        reportedOrigin = true;
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        Say("client-origin %d %d", origin.x, origin.y);
        RECT rc;
        GetClientRect(hwnd, &rc);
        // A client rectangle starts at 0, 0, so right and bottom are its width and height.
        Say("client-size %d %d", rc.right, rc.bottom);
    }
}

// Runs in answer to BN_PAINT, not to a WM_PAINT of its own, so it uses GetDC with ReleaseDC where
// PaintMain uses BeginPaint with EndPaint.
void PaintPanel()
{
    HDC hdc = GetDC(hPanel);
    RECT rc;
    GetClientRect(hPanel, &rc);
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    FillRect(hdc, &rc, yellow);
    DeleteObject(yellow);
    ReleaseDC(hPanel, hdc);
}

void DoCommand(HWND hwnd, UINT id, WORD note)
{
    switch (id) {
    case CmdDialog:
        // DialogBox returns when the dialog has ended, so the line appears after the dialog, not
        // before it.
        Say("dialog %d", DialogBox(GetInstance(), ProbeDialog, hwnd, PROBEDLGPROC));
        break;
    case CmdMessage:
        Say("messagebox %d", MessageBox(hwnd, "Erase Current Structure?", "Korv Probe",
                                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        break;
    case CmdQuit:
        // Leads to WM_DESTROY, whose PostQuitMessage ends the loop in main.
        DestroyWindow(hwnd);
        break;
    case CmdCheck: {
        HMENU menu = GetMenu(hwnd);
        // The menu item itself holds the on/off state; the program keeps no copy that could fall
        // out of step.
        UINT was = GetMenuState(menu, CmdCheck, MF_BYCOMMAND);
        CheckMenuItem(menu, CmdCheck, (was & MF_CHECKED) ? MF_UNCHECKED : MF_CHECKED);
        Say("command %d", int(id));
        break;
    }
    case PanelId:
        if (note == BN_PAINT)
            PaintPanel();
        else
            Say("panel %d", note);
        break;
    default:
        Say("command %d", int(id));
    }
}

LRESULT PROBEWINDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        PaintMain(hwnd);
        return 0;
    case WM_COMMAND:
        DoCommand(hwnd, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // Other system commands break out to DefWindowProc, which carries out closing, moving and
        // sizing.
        if (wParam == SysAbout) {
            Say("about");
            MessageBox(hwnd, "Korv 9000 probe", "About", MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        Say("key %d", int(wParam));
        return 0;
    case WM_CHAR:
        Say("char %d", int(wParam));
        if (wParam == 'w') {              // warp the pointer to client 500, 400
            POINT to{500, 400};
            // SetCursorPos takes screen coordinates, so the client position is converted first.
            ClientToScreen(hwnd, &to);
            SetCursorPos(to.x, to.y);
        }
        return 0;
    case WM_MOUSEMOVE:
        // The macros read the halves of lParam as signed, so positions left of or above the client
        // area print as negative numbers.
        Say("move %d %d", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        Say("mouse %d", int(msg), 0);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The low word is the scroll code and the high word the thumb position. The word is
        // unsigned, so a position of -10 prints as 65526.
        Say(msg == WM_HSCROLL ? "hscroll %d %d" : "vscroll %d %d", LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT PROBECHILDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
        FillRect(hdc, &rc, green);
        DeleteObject(green);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool RegisterClasses(HINSTANCE inst)
{
    WNDCLASS main{};
    // CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive; without it a second quick press is another
    // WM_LBUTTONDOWN.
    main.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    main.lpfnWndProc = PROBEWINDPROC;
    main.hInstance = inst;
    main.hIcon = LoadIcon(inst, "KorvIcon");
    main.hCursor = LoadCursor(nullptr, IDC_ARROW);
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    main.lpszMenuName = "MainMenu";
    main.lpszClassName = "Korv Probe";
    WNDCLASS child{};
    child.lpfnWndProc = PROBECHILDPROC;
    child.hInstance = inst;
    child.hCursor = LoadCursor(inst, "ProbeCursor");
    child.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    child.lpszClassName = "ProbeChild";
    return RegisterClass(&main) && RegisterClass(&child);
}

}  // namespace

// The order matters: Startup comes first, classes are registered before their windows, and the
// main window exists before its children. A failed step ends with status 1.
int main(int argc, char** argv)
{
    if (!Startup(argc, argv, FrontEnd::Qt))
        return 1;
    HINSTANCE inst = GetInstance();
    if (!RegisterClasses(inst)) {
        std::fprintf(stderr, "korv-probe: cannot register the window classes\n");
        return 1;
    }
    // WS_CLIPCHILDREN keeps the main window's painting off the child and the panel.
    hMain = CreateWindow("Korv Probe", "Korv Probe",
                         WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE | WS_CLIPCHILDREN |
                             WS_HSCROLL | WS_VSCROLL,
                         CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, inst, nullptr);
    if (!hMain) {
        std::fprintf(stderr, "korv-probe: cannot create the main window\n");
        return 1;
    }
    HWND child = CreateWindow("ProbeChild", nullptr, WS_CHILD | WS_BORDER | WS_VISIBLE, 400, 100,
                              200, 120, hMain, ChildId(ChildId_), inst, nullptr);
    hPanel = CreateWindow("button", "M", WS_CHILD | WS_CAPTION | WS_VISIBLE | BS_USERBUTTON, 650,
                          100, 64, 120, hMain, ChildId(PanelId), inst, nullptr);
    if (!child || !hPanel) {
        std::fprintf(stderr, "korv-probe: cannot create the child windows\n");
        return 1;
    }
    HMENU sys = GetSystemMenu(hMain, FALSE);
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, SysAbout, "About...");
    // The ranges start below zero, so the positions are set to 0 explicitly. The FALSE here leaves
    // the redraw to SetScrollPos.
    SetScrollRange(hMain, SB_HORZ, -10, 110, FALSE);
    SetScrollRange(hMain, SB_VERT, -10, 110, FALSE);
    SetScrollPos(hMain, SB_HORZ, 0, TRUE);
    SetScrollPos(hMain, SB_VERT, 0, TRUE);
    ShowWindow(hMain, SW_SHOWMAXIMIZED);
    UpdateWindow(hMain);

    MSG msg;
    // GetMessage gives 0 for WM_QUIT. TranslateMessage turns key presses into the WM_CHAR that
    // "char" lines and the "w" key depend on.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    Shutdown();
    // The last message is WM_QUIT, whose wParam is the value given to PostQuitMessage, here 0.
    return int(msg.wParam);
}
