// panels.cpp — the three icon panels: modes at the left, bond styles and
// templates at the right. Each is a user-drawn button; the program paints
// its icons and turns the button's notifications into the same commands as
// the menus. The panels also show the current state: mode, thickness, bond
// type, in-front flag, eraser and template are highlighted.
#include "shell/shell.h"

#include <cstdio>

#include "base/base.h"
#include "base/state.h"
#include "render/render.h"

using namespace win;

// A table entry with the name of its icon resource.
struct NamedIcon {
    IconEntry e;
    const char* name;
};

static NamedIcon BSIcons[] = {
    {{1, 0, 0, nullptr, 101}, "Line1Icon"},  {{1, 0, 0, nullptr, 102}, "Line2Icon"},
    {{1, 0, 0, nullptr, 103}, "Line3Icon"},  {{1, 0, 0, nullptr, 104}, "Line4Icon"},
    {{1, 0, 0, nullptr, 105}, "DotIcon"},    {{0, 0, 1, nullptr, 106}, "HideIcon"},
    {{2, 0, 2, nullptr, 107}, "SingleIcon"}, {{2, 1, 0, nullptr, 108}, "Exo2Icon"},
    {{2, 1, 1, nullptr, 117}, "Endo2Icon"},  {{2, 1, 2, nullptr, 109}, "TripleIcon"},
    {{2, 2, 0, nullptr, 115}, "QuadIcon"},   {{2, 2, 1, nullptr, 111}, "WedgeIcon"},
    {{2, 2, 2, nullptr, 110}, "SWedgeIcon"}, {{2, 3, 0, nullptr, 112}, "Hatch3Icon"},
    {{2, 3, 1, nullptr, 113}, "Hatch5Icon"}, {{2, 3, 2, nullptr, 114}, "JaggedIcon"},
    {{2, 4, 0, nullptr, 116}, "ThickIcon"},  {{2, 4, 1, nullptr, 118}, "RxnIcon"},
    {{2, 4, 2, nullptr, 119}, "ResIcon"},    {{2, 5, 0, nullptr, 120}, "PorbIcon"},
    {{2, 5, 1, nullptr, 121}, "RFishIcon"},  {{2, 5, 2, nullptr, 122}, "LFishIcon"},
    {{2, 6, 0, nullptr, 123}, "RLoopIcon"},  {{2, 6, 1, nullptr, 124}, "LLoopIcon"},
    {{2, 6, 2, nullptr, 125}, "RAr4Icon"},   {{2, 7, 0, nullptr, 126}, "LAr4Icon"},
    {{2, 7, 1, nullptr, 127}, "RAr2Icon"},   {{2, 7, 2, nullptr, 128}, "LAr2Icon"},
    {{2, 8, 0, nullptr, 141}, "RectIcon"},   {{2, 8, 1, nullptr, 142}, "BrackIcon"},
    {{2, 8, 2, nullptr, 140}, "EraseIcon"},
};

static NamedIcon MacIcons[] = {
    {{0, 0, 0, nullptr, 301}, "Cyc3Icon"},  {{0, 0, 1, nullptr, 302}, "Cyc4Icon"},
    {{0, 0, 2, nullptr, 317}, "Boy1Icon"},  {{0, 1, 0, nullptr, 303}, "Cyc5Icon"},
    {{0, 1, 1, nullptr, 304}, "Cyc51Icon"}, {{0, 1, 2, nullptr, 319}, "Girl1Icon"},
    {{0, 2, 0, nullptr, 305}, "Cyc6Icon"},  {{0, 2, 1, nullptr, 306}, "Cyc7Icon"},
    {{0, 2, 2, nullptr, 318}, "Boy2Icon"},  {{0, 3, 0, nullptr, 307}, "Cyc8Icon"},
    {{0, 3, 1, nullptr, 308}, "Cyc9Icon"},  {{0, 3, 2, nullptr, 320}, "Girl2Icon"},
    {{0, 4, 0, nullptr, 309}, "PhCirIcon"}, {{0, 4, 1, nullptr, 310}, "PhLiIcon"},
    {{0, 4, 2, nullptr, 321}, "Boat1Icon"}, {{0, 5, 0, nullptr, 311}, "BzCirIcon"},
    {{0, 5, 1, nullptr, 312}, "BzLiIcon"},  {{0, 5, 2, nullptr, 322}, "Boat2Icon"},
    {{0, 6, 0, nullptr, 313}, "BzSkIcon"},  {{0, 6, 1, nullptr, 314}, "BzSkTIcon"},
    {{0, 6, 2, nullptr, 323}, "TwistIcon"}, {{0, 7, 0, nullptr, 315}, "CpIcon"},
    {{0, 7, 1, nullptr, 316}, "CpFIcon"},
};

static NamedIcon ModeIcons[] = {
    {{0, 0, 0, nullptr, 900}, "ArrIcon"},  {{0, 1, 0, nullptr, 901}, "DrawIcon"},
    {{0, 2, 0, nullptr, 902}, "BChkIcon"}, {{0, 3, 0, nullptr, 903}, "TempIcon"},
    {{0, 4, 0, nullptr, 904}, "TextIcon"},
};

IconEntry* CurTemplate;
static int LastModeNote = -1;   // the mode panel's previous notification
static HICON JokerIcon, Joker1Icon;

template <size_t N> static void Layout(NamedIcon (&table)[N], std::int16_t* width, std::int16_t* height) {
    int rows = 0, cols = 0;
    for (NamedIcon& n : table) {
        n.e.icon = LoadIcon(hInst, n.name);
        if (n.e.row > rows) rows = n.e.row;
        if (n.e.col > cols) cols = n.e.col;
        n.e.row = std::int16_t(n.e.row * IconY);
        n.e.col = std::int16_t(n.e.col * IconX);
    }
    if (width) *width = std::int16_t((cols + 1) * IconX);
    if (height) *height = std::int16_t((rows + 1) * IconY + CaptionHeight);
}

void LayoutIcons() {
    Layout(BSIcons, &BSWindWidth, &BSWindHeight);
    Layout(MacIcons, &MWindWidth, &MWindHeight);
    Layout(ModeIcons, nullptr, nullptr);
    BSWindTop = MWindTop = 0;
    IconWindHeight = std::int16_t(4 * IconY + CaptionHeight);
}

void UseSuperUserIcons() {
    JokerIcon = LoadIcon(hInst, "JokerIcon");
    Joker1Icon = LoadIcon(hInst, "Joker1Icon");
    ModeIcons[2].e.icon = LoadIcon(hInst, "BootIcon");
    ModeIcons[0].e.icon = OpMode == 900 ? JokerIcon : Joker1Icon;
}

void SetArrangeIcon(int arranging) { ModeIcons[0].e.icon = arranging ? JokerIcon : Joker1Icon; }

static HBRUSH White() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

// Fills a cell of a panel and draws its icon over it.
static void PaintCell(HDC dc, const IconEntry& e, HBRUSH brush) {
    RECT r = {e.col, e.row, e.col + IconX, e.row + IconY};
    FillRect(dc, &r, brush);
    if (e.icon) DrawIcon(dc, e.col, e.row, e.icon);
}

static void FillWhite(HWND panel, HDC dc) {
    RECT r;
    GetClientRect(panel, &r);
    FillRect(dc, &r, White());
}

void PaintBSIcon(IconEntry* e, HBRUSH brush) {
    if (!e) {
        MessageBox(hWndMain, "ZERO ICON*", "PaintBSIcon()", MB_OK);
        return;
    }
    HDC dc = GetDC(hWndBS);
    PaintCell(dc, *e, brush);
    ReleaseDC(hWndBS, dc);
}

IconEntry* FindBSIcon(int id) {
    for (NamedIcon& n : BSIcons)
        if (n.e.id == id) return &n.e;
    return nullptr;
}

IconEntry* GetMacIcon(int id) {
    for (NamedIcon& n : MacIcons)
        if (n.e.id == id) return &n.e;
    char text[48];
    std::snprintf(text, sizeof text, "Can't find ICON id=%d", id);
    MessageBox(hWndMain, text, "GetMacIcon()", MB_OK);
    return nullptr;
}

void ShowBSIcons() {
    HDC dc = GetDC(hWndBS);
    FillWhite(hWndBS, dc);
    IconEntry* thick = nullptr;
    IconEntry* type = nullptr;
    for (NamedIcon& n : BSIcons) {
        if (n.e.kind == 1 && n.e.id == BThick) thick = &n.e;
        if (n.e.kind == 2 && n.e.id == BType) type = &n.e;
    }
    if (thick)
        PaintCell(dc, *thick, White());
    else
        MessageBox(hWndMain, "Can't find BThick Icon!", "ShowBSIcons()", MB_OK);
    if (type)
        PaintCell(dc, *type, PanelBrush[1]);
    else
        MessageBox(hWndMain, "Can't find BType Icon!", "ShowBSIcons()", MB_OK);
    for (NamedIcon& n : BSIcons) {
        if (n.e.kind == 0) PaintCell(dc, n.e, HideFlg ? PanelBrush[2] : White());
        if (n.e.kind == 2 && &n.e != type && n.e.icon) DrawIcon(dc, n.e.col, n.e.row, n.e.icon);
    }
    ReleaseDC(hWndBS, dc);
    if (OpMode1 == 8) PaintBSIcon(FindBSIcon(140), PanelBrush[4]);
}

void PaintModePanel() {
    HDC dc = GetDC(hWndModes);
    FillWhite(hWndModes, dc);
    int row = OpMode - 900;
    if (row >= 0 && row <= 4) {
        RECT r = {0, row * IconY, IconX, (row + 1) * IconY};
        FillRect(dc, &r, PanelBrush[3]);
    }
    for (NamedIcon& n : ModeIcons)
        if (n.e.icon) DrawIcon(dc, n.e.col, n.e.row, n.e.icon);
    ReleaseDC(hWndModes, dc);
}

void PaintTemplatePanel() {
    HDC dc = GetDC(hWndMac);
    FillWhite(hWndMac, dc);
    for (NamedIcon& n : MacIcons) PaintCell(dc, n.e, &n.e == CurTemplate ? PanelBrush[1] : White());
    ReleaseDC(hWndMac, dc);
}

void SelectTemplate(int id) {
    if (CurTemplate) CheckMenuItem(hMenu, UINT(CurTemplate->id), MF_UNCHECKED);
    if (id == 0) {
        CurTemplate = nullptr;
        return;
    }
    CheckMenuItem(hMenu, UINT(id), MF_CHECKED);
    IconEntry* e = GetMacIcon(id);
    if (!e) return;
    HDC dc = GetDC(hWndMac);
    if (CurTemplate) PaintCell(dc, *CurTemplate, White());
    PaintCell(dc, *e, PanelBrush[1]);
    ReleaseDC(hWndMac, dc);
    CurTemplate = e;
}

int NextThickness() {
    static const int order[] = {101, 102, 103, 104, 105};
    for (int i = 0; i < 5; ++i)
        if (order[i] == BThick && FindBSIcon(order[i])) return order[(i + 1) % 5];
    MessageBox(hWndMain, "PLPP", "NextThickness", MB_OK);
    return BThick;
}

// The entry whose cell holds the point, or null.
template <size_t N> static IconEntry* CellAt(NamedIcon (&table)[N], int x, int y) {
    if (x < 0 || y < 0) return nullptr;
    int top = y / IconY * IconY, left = x / IconX * IconX;
    for (NamedIcon& n : table)
        if (n.e.row == top && n.e.col == left) return &n.e;
    return nullptr;
}

static void ReportClick(int panelId, int note) {
    static const char* const notes[] = {"CLICKED", "PAINT", "HILITE", "UNHILITE", "DISABLE", "DBLClick"};
    static const char* const panels[] = {"MODE", "BONDSTYLE", "MAC"};
    char text[64];
    std::snprintf(text, sizeof text, "BN_%s on %s", note >= 0 && note <= 5 ? notes[note] : "?",
                  panels[panelId - 731]);
    MessageBox(hWndMain, text, "YO BUDDEY !", MB_OK);
}

// A click in a cell of a right-hand panel posts the cell's command.
static void PostCell(HWND panel, IconEntry* e) {
    if (!e) {
        MessageBeep(0);
        MessageBox(panel, "Don't Click there!", "Yo!", MB_OK);
        return;
    }
    int id = e->kind == 1 ? NextThickness() : e->id;
    PostMessage(hWndMain, WM_COMMAND, WPARAM(id), 0);
}

void PanelClick(int panelId, int note) {
    if (panelId < 731 || panelId > 733) return;
    if (IconClickReport) ReportClick(panelId, note);
    HWND panel = panelId == 731 ? hWndModes : panelId == 732 ? hWndBS : hWndMac;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(panel, &p);
    SetFocus(hWndMain);
    switch (panelId) {
    case 731: {
        int before = LastModeNote;
        LastModeNote = note;
        if (note != BN_CLICKED && note != BN_PAINT) return;
        int row = p.y >= 0 ? p.y / IconY : -1;
        if (before == BN_UNHILITE && row >= 0 && row <= 4 && 900 + row != OpMode)
            SetOpMode(900 + row);
        else
            PaintModePanel();
        break;
    }
    case 732:
        if (note == BN_PAINT)
            ShowBSIcons();
        else if (note == BN_UNHILITE || note == BN_DOUBLECLICKED)
            PostCell(hWndBS, CellAt(BSIcons, p.x, p.y));
        break;
    case 733:
        if (note == BN_PAINT)
            PaintTemplatePanel();
        else if (note == BN_UNHILITE || note == BN_DOUBLECLICKED)
            PostCell(hWndMac, CellAt(MacIcons, p.x, p.y));
        break;
    }
}
