// startup.cpp — bringing the editor up and down: the store, cursors, pens,
// window classes, the main window with its children and panels, the printer
// and screen measures, fonts and settings; the message loop; and the
// release of everything at exit. Start-up refuses to run without a mouse
// or a printer: the page size and the fonts come from the printer.
#include "shell/shell.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "chem/chem.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "files/files.h"
#include "history/history.h"
#include "postscript/postscript.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/plot.h"
#include "shapes/shapes.h"

using namespace win;

// Start values: ResetShellState, at start-up and shutdown.
HWND hWndMouse, hWndModes, hWndBS, hWndMac;
HMENU hMenu;
std::int16_t ViewOrgX, HScrollHeight;
std::int16_t IconWindTop, IconWindHeight;
std::int16_t BSWindTop, BSWindWidth, BSWindHeight;
std::int16_t MWindTop, MWindHeight;
float PrX2Y;
std::int16_t ScrX, ScrY, ScrXpts, ScrYpts;

static double PageScale;           // the display scale the full page was sized at; 0 before

void ResetShellState() {
    PageScale = 0;
    BThick = Thick1;
    BType = BondSingle;
    HideFlg = 0;
    hWndMouse = hWndModes = hWndBS = hWndMac = nullptr;
    hMenu = nullptr;
    ViewOrgX = HScrollHeight = 0;
    IconWindTop = IconWindHeight = 0;
    BSWindTop = BSWindWidth = BSWindHeight = 0;
    MWindTop = MWindHeight = 0;
    PrX2Y = 1;
    ScrX = ScrY = ScrXpts = ScrYpts = 0;
    CapacityAtoms = CapacityBonds = PoolRecords;
    ResetWindowFlags();
    ResetPanels();
    ResetReport();
}

// Every module's state to its start value, lowest first.
static void ResetAll() {
    ResetBaseState();
    ResetFilesState();
    ResetRenderState();
    ResetEpsSettings();
    ResetPlotSettings();
    ResetEditState();
    ResetCollectionsState();
    ResetShellState();
}

static const char* const CursorNames[NumCursors - 1] = {
    "MacCursor",  "XhairCursor", "PencilCursor", "CatCursor",    "Cat1cursor", "WhipCursor",
    "TextCursor", "KillCursor",  "EraseCursor",  "BEraseCursor", "FetchCursor"};

static int Fail(const char* text, const char* caption) {
    MessageBox(hWndMain, text, caption, MB_OK);
    return 0;
}

static void LoadCursors() {
    for (int i = 0; i < NumCursors - 1; ++i) Cursors[i] = LoadCursor(hInst, CursorNames[i]);
    Cursors[CurArrow] = LoadCursor(nullptr, IDC_ARROW);
    ModeCursor[ModeArrange - ModeArrange] = Cursors[CurArrow];
    ModeCursor[ModeDraw - ModeArrange] = Cursors[CurPencil];
    ModeCursor[ModeEditBonds - ModeArrange] = Cursors[CurWhip];
    ModeCursor[ModeTemplates - ModeArrange] = Cursors[CurXhair];
    ModeCursor[ModeText - ModeArrange] = Cursors[CurText];
}

// The can's double click brings structures back from the trash (or fails
// half-way when the store runs out): like the main window's input, it is
// one history entry, so its changes are a step of their own when it ends
// and an Undo right after it undoes exactly that.
static LRESULT TrashInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_LBUTTONDBLCLK) return TRASHPROC(hwnd, msg, wParam, lParam);
    HistoryEntry entry(Input::Step);
    return TRASHPROC(hwnd, msg, wParam, lParam);
}

static bool RegisterClasses() {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = KORVWINDPROC;
    wc.hInstance = hInst;
    wc.hIcon = LoadIcon(hInst, "KorvIcon");
    wc.hCursor = Cursors[CurArrow];
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "MainMenu";
    wc.lpszClassName = "Korv 9000";
    if (!RegisterClass(&wc)) return false;

    wc = {};
    wc.lpfnWndProc = MOUSEPROC;
    wc.hInstance = hInst;
    wc.hCursor = LoadCursor(hInst, "MouseCursor");
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "KMouse";
    if (!RegisterClass(&wc)) return false;

    // The can opens "Trash Talk" on a double click.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TrashInput;
    wc.hCursor = LoadCursor(hInst, "TrashCursor");
    wc.lpszClassName = "KTrash";
    return RegisterClass(&wc) != 0;
}

static void ReadClientSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    ClientX = std::int16_t(r.right - r.left);
    ClientY = std::int16_t(r.bottom - r.top);
}

// The page in full-page view keeps its proportions and takes at most two
// thirds of the client width.
static void SizeFullPage() {
    PageScale = UserDisplayScale();
    ScrPageHeight = ClientY;
    ScrPageWidth = std::int16_t(nint(double(ScrPageHeight) * PrX / PrY));
    if (ScrPageWidth > 2 * ClientX / 3) {
        ScrPageWidth = std::int16_t(2 * ClientX / 3);
        ScrPageHeight = std::int16_t(nint(double(ScrPageWidth) * PrY / PrX));
    }
}

void Relayout(HWND hwnd) {
    ReadClientSize(hwnd);
    // A new display scale changes the client area in the program's pixels:
    // the full page is sized again so that it still fits the window.
    if (PageScale && UserDisplayScale() != PageScale) SizeFullPage();
    TrashY = std::int16_t(ClientY - IconY);
    FitPanels();
    if (hWndBS) MoveWindow(hWndBS, ClientX - BSWindWidth, 0, BSWindWidth, BSWindHeight, TRUE);
    if (hWndMac) MoveWindow(hWndMac, ClientX - MWindWidth, 0, MWindWidth, MWindHeight, TRUE);
    if (hWndTrash) MoveWindow(hWndTrash, 0, TrashY, IconX, IconY, TRUE);
}

static void MeasureSystemFont() {
    HDC dc = GetDC(hWndMain);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hWndMain, dc);
    CharX = std::int16_t(tm.tmAveCharWidth);
    CharY = std::int16_t(tm.tmHeight + tm.tmExternalLeading);
}

static HWND MakePanel(const char* text, int x, int y, int w, int h, int id) {
    return CreateWindow("button", text, WS_CHILD | WS_CAPTION | BS_USERBUTTON, x, y, w, h, hWndMain,
                        ChildId(id), hInst, nullptr);
}

// Page size in points from millimetres, truncated.
static std::int16_t Points(int mm) { return std::int16_t(mm * 2.835); }

static void MeasurePrinter(HDC ic) {
    PrX = std::int16_t(GetDeviceCaps(ic, HORZRES));
    PrY = std::int16_t(GetDeviceCaps(ic, VERTRES));
    PrXpts = Points(GetDeviceCaps(ic, HORZSIZE));
    PrYpts = Points(GetDeviceCaps(ic, VERTSIZE));
    PrX2Y = (float(PrYpts) / float(PrY)) / (float(PrXpts) / float(PrX));
    if (std::fabs(PrX2Y - 1.0f) < 0.01f) PrX2Y = 1.0f;
}

static void MeasureScreen(HDC dc) {
    ScrX = std::int16_t(GetDeviceCaps(dc, HORZRES));
    ScrY = std::int16_t(GetDeviceCaps(dc, VERTRES));
    ScrXpts = Points(GetDeviceCaps(dc, HORZSIZE));
    ScrYpts = Points(GetDeviceCaps(dc, VERTSIZE));
    X2Y = (float(ScrYpts) / float(ScrY)) / (float(ScrXpts) / float(ScrX));
}


static int CreateWindows() {
    hWndMain = CreateWindow("Korv 9000", "Korv 9000",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE | WS_CLIPCHILDREN | WS_HSCROLL |
                                WS_VSCROLL,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            hInst, nullptr);
    if (!hWndMain) return 0;
    MeasureSystemFont();
    ReadClientSize(hWndMain);
    CaptionHeight = std::int16_t(GetSystemMetrics(SM_CYCAPTION));
    HScrollHeight = std::int16_t(GetSystemMetrics(SM_CYHSCROLL));
    TrashY = std::int16_t(ClientY - IconY);
    MenuHeight = std::int16_t(GetSystemMetrics(SM_CYMENU));
    IconWindTop = std::int16_t(CharY + 2);

    LayoutIcons();

    hWndTrash = CreateWindow("KTrash", nullptr, WS_CHILD, 0, TrashY, IconX, IconY, hWndMain, ChildId(TrashWindowId),
                             hInst, nullptr);
    hWndMouse = CreateWindow("KMouse", nullptr, WS_CHILD | WS_BORDER, 0, 0, 8 * CharX, CharY + 2, hWndMain,
                             ChildId(MouseWindowId), hInst, nullptr);
    hWndModes = MakePanel("M", 0, IconWindTop, IconX, IconWindHeight, CmdModePanel);
    if (!hWndTrash || !hWndMouse || !hWndModes) return 0;

    HMENU sys = GetSystemMenu(hWndMain, FALSE);
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, SysAbout, "About...");
    hMenu = GetMenu(hWndMain);
    ShowWindow(hWndModes, SW_SHOW);
    ReadClientSize(hWndMain);

    hWndBS = MakePanel("DRAW BONDS", ClientX - BSWindWidth, BSWindTop, BSWindWidth, BSWindHeight, CmdBondPanel);
    hWndMac = MakePanel("Templates", ClientX - MWindWidth, MWindTop, MWindWidth, MWindHeight, CmdTemplatePanel);
    if (!hWndBS || !hWndMac) return 0;
    SetPanelTips();
    return 1;
}

// The show flag is not used: the main window always starts maximised.
int InitKorv(HINSTANCE inst, HINSTANCE prev, int) {
    ResetAll();
    hInst = inst;
    int mem = InitStore();
    if (mem < 1) {
        char text[64];
        std::snprintf(text, sizeof text, "Memory Initialization Error: %d", mem);
        return Fail(text, "Out of Memory (Oh Dear.)");
    }
    ReadPoly();

    LoadCursors();
    SetCursor(Cursors[CurMac]);
    MakePens(1, 1);
    IconX = std::int16_t(GetSystemMetrics(SM_CXICON));
    IconY = std::int16_t(GetSystemMetrics(SM_CYICON));
    ViewOrgX = std::int16_t(2 * IconX);

    if (!prev && !RegisterClasses()) return 0;
    if (!CreateWindows()) return 0;
    // The status line takes its row before the client area is measured.
    LoadStatusLine();

    CheckMenuItem(hMenu, CmdNormalView, MF_CHECKED);
    CheckMenuItem(hMenu, CmdShowModes, MF_CHECKED);
    ViewMode = 0;
    for (int bar : {SB_HORZ, SB_VERT}) {
        SetScrollRange(hWndMain, bar, -10, 110, FALSE);
        SetScrollPos(hWndMain, bar, 0, TRUE);
    }
    if (!GetSystemMetrics(SM_MOUSEPRESENT)) return Fail("Mouse ain't attached.", "InitKorv");
    PutMousePos(0, 0, 1);

    HDC ic = GetPrinterDC(0);
    if (!ic)
        return Fail("KORV9000 Needs an official WINDOWS printer installed.\nPlease Install a printer and try again.",
                    "Hold on there, Honey");
    MeasurePrinter(ic);
    DeleteDC(ic);

    HDC dc = GetDC(hWndMain);
    MeasureScreen(dc);
    SizeFullPage();
    SetupFonts(dc);
    ReleaseDC(hWndMain, dc);

    OfferPSFonts(0);
    std::snprintf(FileName, FileNameSize, "**Untitled**");
    SuperUser = BYTE(GetProfileInt("Korv 9000", "SuperUser", SuperUser));
    if (SuperUser) UseSuperUserIcons();
    LoadParams();
    if (CapacityAtoms != MaxAtoms || CapacityBonds != MaxBonds) ApplyCapacity();
    // The trash can and its empty file come once nothing can stop the start.
    InitTrash();
    SetOpMode(ModeArrange);
    StartHistory();
    return 1;
}

void CloseKorv() {
    StopHistory();
    FreeFonts();
    MakePens(1, 0);
    CloseStore();
    if (hPrFonts) GlobalFree(hPrFonts);
    hPrFonts = nullptr;
    nPrFonts = 0;
    FreePolys();
    ResetModes();
    ResetAll();
}

int WinMain(HINSTANCE inst, HINSTANCE prev, const char*, int show) {
    InstallModules();
    if (!InitKorv(inst, prev, show)) return 0;
    // Drawings named on the command line (a file manager's "Open with") are
    // read in order as Open reads them; one that fails has had its message.
    // A molecule file comes in as an import; any other is a drawing to open.
    for (int i = 0; i < ProgramArgCount(); ++i)
        if (MolFormatOf(ProgramArg(i)) != MolFormat::Guess)
            ImportMoleculeFile(ProgramArg(i));
        else
            OpenGivenFile(ProgramArg(i));
    MSG msg = {};
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    CloseKorv();
    return int(msg.wParam);
}
