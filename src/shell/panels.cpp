// panels.cpp — the three icon panels: modes at the left, bond styles and
// templates at the right. Each is a user-drawn button; the program paints
// its icons and turns the button's notifications into the same commands as
// the menus. The panels also show the current state: mode, thickness, bond
// type, in-front flag, eraser and template are highlighted.
#include "shell/shell.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "edit/edit.h"
#include "render/render.h"
#include "store/store.h"

using namespace win;

// A cell of a panel as the table gives it (grid row and column, the
// command, the icon resource), and as laid out (e: pixels, loaded icon).
struct NamedIcon {
    // Decides how the bond panel treats the cell: IconThick cells are stepped through by clicks,
    // IconType cells are compared with BType, and the IconHide cell shows HideFlg.
    BYTE kind;
    std::int16_t row, col;
    std::int16_t id;
    const char* name;
    IconEntry e{};                 // filled in by the layout
};

// The five thicknesses lie on the same cell, row 0 and column 0, so ShowBSIcons draws just the one
// equal to BThick. The eraser has kind IconType although its id is a command; its highlight comes
// from OpMode1.
static NamedIcon BSIcons[] = {
    {IconThick, 0, 0, Thick1, "Line1Icon"},  {IconThick, 0, 0, Thick2, "Line2Icon"},
    {IconThick, 0, 0, Thick3, "Line3Icon"},  {IconThick, 0, 0, Thick4, "Line4Icon"},
    {IconThick, 0, 0, ThickDotted, "DotIcon"},    {IconHide, 0, 1, CmdInFront, "HideIcon"},
    {IconType, 0, 2, BondSingle, "SingleIcon"}, {IconType, 1, 0, BondExoDouble, "Exo2Icon"},
    {IconType, 1, 1, BondEndoDouble, "Endo2Icon"},  {IconType, 1, 2, BondTriple, "TripleIcon"},
    {IconType, 2, 0, BondQuad, "QuadIcon"},   {IconType, 2, 1, BondWedge, "WedgeIcon"},
    {IconType, 2, 2, BondShortWedge, "SWedgeIcon"}, {IconType, 3, 0, Bond3Hatched, "Hatch3Icon"},
    {IconType, 3, 1, Bond5Hatched, "Hatch5Icon"}, {IconType, 3, 2, BondWiggly, "JaggedIcon"},
    {IconType, 4, 0, BondThickOld, "ThickIcon"},  {IconType, 4, 1, BondRxnArrow, "RxnIcon"},
    {IconType, 4, 2, BondResonance, "ResIcon"},    {IconType, 5, 0, BondOrbital, "PorbIcon"},
    {IconType, 5, 1, BondRightHook, "RFishIcon"},  {IconType, 5, 2, BondLeftHook, "LFishIcon"},
    {IconType, 6, 0, BondSynthon1, "RLoopIcon"},  {IconType, 6, 1, BondSynthon2, "LLoopIcon"},
    {IconType, 6, 2, BondRArrow4, "RAr4Icon"},   {IconType, 7, 0, BondLArrow4, "LAr4Icon"},
    {IconType, 7, 1, BondRArrow2, "RAr2Icon"},   {IconType, 7, 2, BondLArrow2, "LAr2Icon"},
    {IconType, 8, 0, BondShadedBox, "RectIcon"},   {IconType, 8, 1, BondBrackets, "BrackIcon"},
    {IconType, 8, 2, CmdEraser, "EraseIcon"},
};

// Each id serves as menu command and as template number: SelectTemplate passes the same value to
// ChooseTemplate and to the menu.
static NamedIcon MacIcons[] = {
    {IconPlain, 0, 0, Tpl3Ring, "Cyc3Icon"},  {IconPlain, 0, 1, Tpl4Ring, "Cyc4Icon"},
    {IconPlain, 0, 2, TplBoyChair1, "Boy1Icon"},  {IconPlain, 1, 0, Tpl5Ring, "Cyc5Icon"},
    {IconPlain, 1, 1, TplFlat5Ring, "Cyc51Icon"}, {IconPlain, 1, 2, TplGirlChair1, "Girl1Icon"},
    {IconPlain, 2, 0, Tpl6Ring, "Cyc6Icon"},  {IconPlain, 2, 1, Tpl7Ring, "Cyc7Icon"},
    {IconPlain, 2, 2, TplBoyChair2, "Boy2Icon"},  {IconPlain, 3, 0, Tpl8Ring, "Cyc8Icon"},
    {IconPlain, 3, 1, Tpl9Ring, "Cyc9Icon"},  {IconPlain, 3, 2, TplGirlChair2, "Girl2Icon"},
    {IconPlain, 4, 0, TplPhenylCircle, "PhCirIcon"}, {IconPlain, 4, 1, TplPhenylBonds, "PhLiIcon"},
    {IconPlain, 4, 2, TplBoatView1, "Boat1Icon"}, {IconPlain, 5, 0, TplC6H6Circle, "BzCirIcon"},
    {IconPlain, 5, 1, TplC6H6Bonds, "BzLiIcon"},  {IconPlain, 5, 2, TplBoatView2, "Boat2Icon"},
    {IconPlain, 6, 0, TplThinPh, "BzSkIcon"},  {IconPlain, 6, 1, TplThinFatPh, "BzSkTIcon"},
    {IconPlain, 6, 2, TplTwistBoat, "TwistIcon"}, {IconPlain, 7, 0, TplC5H5Cp, "CpIcon"},
    {IconPlain, 7, 1, TplC5H5FlatCp, "CpFIcon"},
};

// The order is fixed: PaintModePanel and PanelClick compute a row as mode minus ModeArrange, and
// the super user icons are put in by index, 0 for Arrange and 2 for Edit Bonds.
static NamedIcon ModeIcons[] = {
    {IconPlain, 0, 0, ModeArrange, "ArrIcon"},  {IconPlain, 1, 0, ModeDraw, "DrawIcon"},
    {IconPlain, 2, 0, ModeEditBonds, "BChkIcon"}, {IconPlain, 3, 0, ModeTemplates, "TempIcon"},
    {IconPlain, 4, 0, ModeText, "TextIcon"},
};

// Points into MacIcons, or is null while no template is chosen; the table is static, so the
// pointer stays valid.
IconEntry* CurTemplate;
static int LastModeNote = -1;   // the mode panel's previous notification
static HICON JokerIcon, Joker1Icon;

// The -1 equals no button notification, so the first click on the mode panel finds no earlier
// release to pair with.
void ResetPanels() {
    CurTemplate = nullptr;
    LastModeNote = -1;
    JokerIcon = Joker1Icon = nullptr;
}

// The icons of a table, its cells as the table places them.
template <size_t N> static void Layout(NamedIcon (&table)[N]) {
    for (NamedIcon& n : table)
        n.e = IconEntry{n.kind, std::int16_t(n.row * IconY), std::int16_t(n.col * IconX), LoadIcon(hInst, n.name), n.id};
}

// A panel of the right: its table and how many columns it has now.
template <size_t N> struct RightPanel {
    NamedIcon (&table)[N];
    int cols = 0;
};
static RightPanel<std::size(BSIcons)> BondPanel{BSIcons};
static RightPanel<std::size(MacIcons)> TemplatePanel{MacIcons};

// Lays the cells out in cols columns in the table's reading order (its
// rows left to right); the entries of one cell stay together. Returns
// the number of rows.
template <size_t N> static int Place(NamedIcon (&table)[N], int cols) {
    int cell = -1;
    const NamedIcon* prev = nullptr;
    for (NamedIcon& n : table) {
        if (!prev || n.row != prev->row || n.col != prev->col) ++cell;
        prev = &n;
        n.e.row = std::int16_t(cell / cols * IconY);
        n.e.col = std::int16_t(cell % cols * IconX);
    }
    return cell / cols + 1;
}

template <size_t N> static void TipCells(HWND panel, NamedIcon (&table)[N]);
template <size_t N> static void UntipCells(HWND panel, NamedIcon (&table)[N]);

// A right-hand panel keeps the table's columns while its rows fit the
// client height; where they do not (a large display scale), it takes as
// many more columns as the height asks, so that every cell stays within
// the window. The tips move with the cells.
template <size_t N>
static void Fit(RightPanel<N>& p, HWND panel, int height, std::int16_t* width, std::int16_t* panelHeight) {
    int cols = 0, cells = 0;
    const NamedIcon* prev = nullptr;
    for (const NamedIcon& n : p.table) {
        cols = std::max(cols, n.col + 1);
        if (!prev || n.row != prev->row || n.col != prev->col) ++cells;
        prev = &n;
    }
    int rows = IconY > 0 ? std::max(1, (height - CaptionHeight) / IconY) : cells;
    cols = std::max(cols, (cells + rows - 1) / rows);
    bool moved = cols != p.cols;
    if (moved && panel) UntipCells(panel, p.table);
    p.cols = cols;
    rows = Place(p.table, cols);
    if (moved && panel) TipCells(panel, p.table);
    *width = std::int16_t(cols * IconX);
    *panelHeight = std::int16_t(rows * IconY + CaptionHeight);
}

void FitPanels() {
    Fit(BondPanel, hWndBS, ClientY, &BSWindWidth, &BSWindHeight);
    Fit(TemplatePanel, hWndMac, ClientY, &MWindWidth, &MWindHeight);
}

void LayoutIcons() {
    Layout(BSIcons);
    Layout(MacIcons);
    Layout(ModeIcons);
    BondPanel.cols = TemplatePanel.cols = 0;
    FitPanels();
    BSWindTop = MWindTop = 0;
    IconWindHeight = std::int16_t(4 * IconY + CaptionHeight);
}

void UseSuperUserIcons() {
    JokerIcon = LoadIcon(hInst, "JokerIcon");
    Joker1Icon = LoadIcon(hInst, "Joker1Icon");
    ModeIcons[2].e.icon = LoadIcon(hInst, "BootIcon");
    // Picks the icon for the mode in force now; later changes come through SetArrangeIcon.
    ModeIcons[0].e.icon = OpMode == ModeArrange ? JokerIcon : Joker1Icon;
}

// Changes the table only. The panel shows the new icon at its next painting, which SetOpMode does
// through PaintModePanel after both the leaving and the entering step.
void SetArrangeIcon(int arranging) { ModeIcons[0].e.icon = arranging ? JokerIcon : Joker1Icon; }

static HBRUSH White() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

// Fills a cell of a panel and draws its icon over it.
static void PaintCell(HDC dc, const IconEntry& e, HBRUSH brush) {
    // A RECT starts with left and top, so col, the x position, comes before row.
    RECT r = {e.col, e.row, e.col + IconX, e.row + IconY};
    FillRect(dc, &r, brush);
    if (e.icon) DrawIcon(dc, e.col, e.row, e.icon);
}

static void FillWhite(HWND panel, HDC dc) {
    RECT r;
    GetClientRect(panel, &r);
    FillRect(dc, &r, White());
}

// Repaints one cell with a device context of its own, so a highlight can change without redrawing
// the panel. Null, as FindBSIcon returns for an unknown id, is reported and not drawn.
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

// Unlike FindBSIcon, it tells the user about an unknown id before it returns null, so callers need
// only stop.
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
    // Both entries are found before anything is drawn. The kind is tested along with the id so
    // that a thickness is compared only with BThick and a bond type only with BType.
    for (NamedIcon& n : BSIcons) {
        if (n.e.kind == IconThick && n.e.id == BThick) thick = &n.e;
        if (n.e.kind == IconType && n.e.id == BType) type = &n.e;
    }
    if (thick)
        PaintCell(dc, *thick, White());
    else
        MessageBox(hWndMain, "Can't find BThick Icon!", "ShowBSIcons()", MB_OK);
    if (type)
        PaintCell(dc, *type, PanelBrush[1]);
    else
        MessageBox(hWndMain, "Can't find BType Icon!", "ShowBSIcons()", MB_OK);
    // The chosen type is left out because its highlight is already painted, and the thicknesses
    // because they would pile up in one cell. The other types need no fill: the panel is already
    // white.
    for (NamedIcon& n : BSIcons) {
        if (n.e.kind == IconHide) PaintCell(dc, n.e, HideFlg ? PanelBrush[2] : White());
        if (n.e.kind == IconType && &n.e != type && n.e.icon) DrawIcon(dc, n.e.col, n.e.row, n.e.icon);
    }
    ReleaseDC(hWndBS, dc);
    // The loop above drew the eraser plain, so its highlight must come after it.
    if (OpMode1 == SubEraser) PaintBSIcon(FindBSIcon(CmdEraser), PanelBrush[4]);
}

void PaintModePanel() {
    HDC dc = GetDC(hWndModes);
    FillWhite(hWndModes, dc);
    if (IsEditorMode(OpMode)) {
        // ModeArrange gives row 0; a mode two above it gives row 2, a band from 2 * IconY to 3 *
        // IconY.
        int row = OpMode - ModeArrange;
        RECT r = {0, row * IconY, IconX, (row + 1) * IconY};
        FillRect(dc, &r, PanelBrush[3]);
    }
    // Drawn without filling the cells, which would wipe out the highlight band.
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

// Keeps the template, the menu check mark and the panel highlight in step. An id of 0 clears the
// choice without repainting; LeaveOpMode hides the panel before it asks for that.
void SelectTemplate(int id) {
    ChooseTemplate(id);
    // The old mark goes before the new one is set, so choosing the same template again leaves it
    // checked.
    if (CurTemplate) CheckMenuItem(hMenu, UINT(CurTemplate->id), MF_UNCHECKED);
    if (id == 0) {
        CurTemplate = nullptr;
        return;
    }
    CheckMenuItem(hMenu, UINT(id), MF_CHECKED);
    IconEntry* e = GetMacIcon(id);
    if (!e) return;
    HDC dc = GetDC(hWndMac);
    // White first, highlight second: if both entries are the same cell, it ends highlighted.
    if (CurTemplate) PaintCell(dc, *CurTemplate, White());
    PaintCell(dc, *e, PanelBrush[1]);
    ReleaseDC(hWndMac, dc);
    CurTemplate = e;
}

// Returns the thickness after BThick in a ring without changing BThick; PostCell posts the result
// as a command. From ThickDotted, i is 4 and (4 + 1) % 5 is 0, so Thick1 follows.
int NextThickness() {
    static const int order[] = {Thick1, Thick2, Thick3, Thick4, ThickDotted};
    for (int i = 0; i < 5; ++i)
        if (order[i] == BThick && FindBSIcon(order[i])) return order[(i + 1) % 5];
    MessageBox(hWndMain, "PLPP", "NextThickness", MB_OK);
    return BThick;
}

// The entry whose cell holds the point, or null.
template <size_t N> static IconEntry* CellAt(NamedIcon (&table)[N], int x, int y) {
    // Division rounds toward zero, so without this test a point just above or left of the panel
    // would count as row or column 0.
    if (x < 0 || y < 0) return nullptr;
    // Rounds down to the cell's corner: with cells 32 pixels high, y = 70 gives 70 / 32 * 32 = 64,
    // the top of row 2.
    int top = y / IconY * IconY, left = x / IconX * IconX;
    for (NamedIcon& n : table)
        if (n.e.row == top && n.e.col == left) return &n.e;
    return nullptr;
}

// The panel name is indexed without a check here, so panelId must already have passed the range
// test in PanelClick.
static void ReportClick(int panelId, int note) {
    static const char* const notes[] = {"CLICKED", "PAINT", "HILITE", "UNHILITE", "DISABLE", "DBLClick"};
    static const char* const panels[] = {"MODE", "BONDSTYLE", "MAC"};
    char text[64];
    std::snprintf(text, sizeof text, "BN_%s on %s", note >= 0 && note <= 5 ? notes[note] : "?",
                  panels[panelId - CmdModePanel]);
    MessageBox(hWndMain, text, "YO BUDDEY !", MB_OK);
}

// A click in a cell of a right-hand panel posts the cell's command.
static void PostCell(HWND panel, IconEntry* e) {
    // Null means an empty place in the grid, such as row 7, column 2 of the templates.
    if (!e) {
        MessageBeep(0);
        MessageBox(panel, "Don't Click there!", "Yo!", MB_OK);
        return;
    }
    // CellAt returns the first thickness entry whatever is current, so its id says nothing and the
    // next one is worked out from BThick.
    int id = e->kind == IconThick ? NextThickness() : e->id;
    PostMessage(hWndMain, WM_COMMAND, WPARAM(id), 0);
}

void PanelClick(int panelId, int note) {
    if (panelId < CmdModePanel || panelId > CmdTemplatePanel) return;
    if (IconClickReport) ReportClick(panelId, note);
    HWND panel = panelId == CmdModePanel ? hWndModes : panelId == CmdBondPanel ? hWndBS : hWndMac;
    POINT p;
    // The notification brings no position, so the cell is found from where the pointer is now.
    GetCursorPos(&p);
    ScreenToClient(panel, &p);
    // Keys are decoded by the main window; the clicked button must not keep the keyboard.
    SetFocus(hWndMain);
    switch (panelId) {
    case CmdModePanel: {
        // Saved before the early return below, since a BN_UNHILITE that returns there is what the
        // next call looks for.
        int before = LastModeNote;
        LastModeNote = note;
        if (note != BN_CLICKED && note != BN_PAINT) return;
        int row = p.y >= 0 ? p.y / IconY : -1;
        // The rows show the modes in order, Arrange Objects at the top.
        int mode = ModeArrange + row;
        // The mode changes only if BN_CLICKED or BN_PAINT directly follows BN_UNHILITE, the
        // release of the button. Otherwise the panel is just repainted; SetOpMode does that
        // itself.
        if (before == BN_UNHILITE && row >= 0 && IsEditorMode(mode) && mode != OpMode)
            SetOpMode(mode);
        else
            PaintModePanel();
        break;
    }
    case CmdBondPanel:
        // Here the release itself posts the command, and BN_CLICKED is ignored, so one click does
        // not post twice.
        if (note == BN_PAINT)
            ShowBSIcons();
        else if (note == BN_UNHILITE || note == BN_DOUBLECLICKED)
            PostCell(hWndBS, CellAt(BSIcons, p.x, p.y));
        break;
    case CmdTemplatePanel:
        if (note == BN_PAINT)
            PaintTemplatePanel();
        else if (note == BN_UNHILITE || note == BN_DOUBLECLICKED)
            PostCell(hWndMac, CellAt(MacIcons, p.x, p.y));
        break;
    }
}

// ---------------------------------------------------------------- tool tips
// The tip of a cell: its command's menu text, with the key the text names
// ("Erase Points e", "Open         F2") set apart.
static void MenuTip(int id, char* tip, int size) {
    char text[64] = "";
    if (id == ModeText)
        std::snprintf(text, sizeof text, "Text entry");
    else
        GetMenuString(hMenu, UINT(id), text, int(sizeof text), MF_BYCOMMAND);
    // Three marks cut the text: end after the last word, key at its start, gap after the words
    // before it. "Erase Points e" gives end 14, key 13 and gap 12.
    int end = int(std::strlen(text));
    while (end > 0 && text[end - 1] == ' ') --end;
    text[end] = 0;
    int key = end;
    while (key > 0 && text[key - 1] != ' ') --key;
    int gap = key;
    while (gap > 0 && text[gap - 1] == ' ') --gap;
    // Accepts F with one or two digits, such as F2 or F12.
    auto functionKey = [&] {
        if (text[key] != 'F' || end - key < 2 || end - key > 3) return false;
        for (int i = key + 1; i < end; ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        return true;
    };
    // The last word counts as a key if two or more spaces precede it, or it is a function key, or
    // a single small letter. A text of one word has key 0 and stays whole.
    bool label = key > 0 && (key - gap >= 2 || functionKey() ||
                             (end - key == 1 && std::islower(static_cast<unsigned char>(text[key]))));
    if (label) {
        // Ends the first part in place, so one buffer holds both strings and the tip reads "Erase
        // Points (e)".
        text[gap] = 0;
        std::snprintf(tip, size_t(size), "%s (%s)", text, text + key);
    } else {
        std::snprintf(tip, size_t(size), "%s", text);
    }
}

template <size_t N> static void TipCells(HWND panel, NamedIcon (&table)[N]) {
    for (NamedIcon& n : table) {
        char tip[80];
        // The five thicknesses share one cell, which steps through them.
        if (n.e.kind == IconThick)
            std::snprintf(tip, sizeof tip, "Bond thickness (Thick=1..4, Dotted)");
        else
            MenuTip(n.e.id, tip, int(sizeof tip));
        SetToolTip(panel, RECT{n.e.col, n.e.row, n.e.col + IconX, n.e.row + IconY}, tip);
    }
}

template <size_t N> static void UntipCells(HWND panel, NamedIcon (&table)[N]) {
    for (NamedIcon& n : table) SetToolTip(panel, RECT{n.e.col, n.e.row, n.e.col + IconX, n.e.row + IconY}, nullptr);
}

// Needs the menu, the three panel windows and the layout from LayoutIcons, because the tips take
// their texts and rectangles from these.
void SetPanelTips() {
    TipCells(hWndModes, ModeIcons);
    TipCells(hWndBS, BSIcons);
    TipCells(hWndMac, MacIcons);
}
