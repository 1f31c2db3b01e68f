// state.h — program-wide state that higher modules own but lower ones read.
//
// The painters, exporters and file code sit below the shell and the editors,
// yet they must know the operating mode, the view, the page and window
// measures and the drawing toggles. Those variables live here; their start
// values are given by ResetBaseState (base.h; the style of new bonds by
// ResetShellState, as its codes are the store's), and the trailing comment
// names the module that sets them. Nothing below the owner writes them.
// The editing state proper (selection, pen, bond selection) is the editors'
// own (edit/edit.h): the painter does not read it.
//
// Lower modules never call higher ones by name: the painter reaches the
// current mode's marks through its record (base/modes.h), and the store and
// the files send the main window a message (base/ids.h).
#pragma once

#include "platform/win.h"

#include <cstdint>

struct Struc;
struct Atom;
struct Bond;

// ---- shell: modes, view, measures, the style of new bonds (BThick, BType
// and HideFlg are here because the editors, below the shell, draw with them)
extern std::int16_t OpMode;        // OpModeId (base/ids.h); ModeNone until start-up enters ModeArrange (shell)
extern std::int16_t OpMode1;       // SubStateId of the mode, SubIdle when idle (shell, edit, collections)
extern std::int16_t ViewMode;      // 0 normal view, 1 full-page view (shell)
extern std::int16_t PrX, PrY;      // printer resolution, pixels (shell)
extern std::int16_t PrXpts, PrYpts;  // printer page in points (shell)
extern std::int16_t ClientX, ClientY;  // main window client size (shell)
extern std::int16_t IconX, IconY;  // system icon size; view origin x = 2 * IconX (shell)
extern std::int16_t TrashY;        // top of the trash can icon: ClientY - IconY (shell)
extern std::int16_t MWindWidth;    // width of the template panel at the right edge (shell)
extern std::int16_t ScrPageWidth, ScrPageHeight;  // page size in full-page view, pixels (shell)
extern win::BYTE ShowSplots;       // "See Splots": point marks and anchor lines, 0 (shell)
extern win::BYTE SplotFill;        // fill thin closed triangles and quadrilaterals, 1 (shell)
extern win::BYTE ShowBounds;       // "Show Bounds": draw the drawing's extent, 0 (shell)
extern int TraceX, TraceY;         // where the next trace line goes on the main window (base; TraceAtTop)
extern std::int16_t CharX, CharY;  // system font average width; height + external leading (shell)
extern std::int16_t CaptionHeight, MenuHeight;  // system metrics (shell)
extern std::int16_t BThick;        // thickness of new bonds, Thick1..ThickDotted, initially Thick1 (shell)
extern std::int16_t BType;         // type of new bonds, initially BondSingle (shell)
extern win::BYTE HideFlg;          // new bonds drawn in front, initially 0 (shell)
extern win::BYTE SuperUser;        // profile "SuperUser" read at start-up, initially 0 (shell)

// ---- shell: the cursors, loaded at start-up; the collections and the
// editors set the class cursor from them too
constexpr int NumCursors = 12;
enum CursorId {
    CurMac, CurXhair, CurPencil, CurCat, CurCat1, CurWhip, CurText, CurKill, CurErase,
    CurBErase, CurFetch, CurArrow
};
extern win::HCURSOR Cursors[NumCursors];  // (shell)
constexpr int NumModeCursors = 5;
extern win::HCURSOR ModeCursor[NumModeCursors];  // per mode ModeArrange..ModeText: arrow, pencil, whip, cross-hair, text (shell)
// The class cursor of OpMode value mode: its mode cursor, or the arrow for
// the short-lived modes.
win::HCURSOR CursorOfMode(int mode);

// ---- shell: the printer named by the profile's [windows] device= entry
constexpr int ProfileStringSize = 128;
extern char ProfileString[ProfileStringSize];   // the entry as read, "" until read (shell)
extern char PflDev[ProfileStringSize];          // its device, driver and port (shell)
extern char PflDrv[ProfileStringSize];
extern char PflPort[ProfileStringSize];
// A device context (wantDC 1) or an information context (0) on the printer,
// or 0: after "Can't parse WIN.INI" (caption "Bad IC/DC") when a part of
// the entry is missing; the entry is then read again next time.
win::HDC GetPrinterDC(int wantDC);

// ---- collections
// The library's structure being dragged in is in the table but not yet part
// of the drawing: the painter and the exporters skip it. It lives here, not
// with the collections, because those sit above the painter.
extern Struc* FetchStruc;          // structure dragged in from a library, never painted (collections, shell)
