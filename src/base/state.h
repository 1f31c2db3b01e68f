// state.h — program-wide state that higher modules own but lower ones read.
//
// The painters, exporters and file code sit below the shell and the editors,
// yet they must know the operating mode, the view, the page and window
// measures, the selection and the drawing toggles. Those variables live here
// with their start values; the trailing comment names the module that sets
// them. Nothing below the owner writes them.
//
// Calls from low modules into higher ones (the editors' marks and frames) go
// through the hooks at the end: a null hook means "nothing to draw", which is
// what a program without editors (korv-convert, the tests) wants.
#pragma once

#include "platform/win.h"

#include <cstdint>

struct Struc;
struct Atom;
struct Bond;

// ---- shell: modes, view, measures
extern std::int16_t OpMode;        // 900..904, 1..3, 10; 0 until start-up enters 900 (shell)
extern std::int16_t OpMode1;       // sub-state of the mode, 0 when idle (shell, edit)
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
extern int TraceX, TraceY;         // where the next trace line goes on the main window (shell)
extern std::int16_t CharX, CharY;  // system font average width; height + external leading (shell)
extern std::int16_t CaptionHeight, MenuHeight;  // system metrics (shell)
extern std::int16_t BThick;        // thickness of new bonds, 101..105, initially 101 (shell)
extern std::int16_t BType;         // type of new bonds, 107..128, 141, 142, initially 107 (shell)
extern win::BYTE HideFlg;          // new bonds drawn in front, initially 0 (shell)
extern win::BYTE SuperUser;        // profile "SuperUser" read at start-up, initially 0 (shell)
extern Struc* HeldObject;          // structure carried across a mode change (shell)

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

// ---- edit: current structures, pen atom, bond selection
constexpr int MaxSelBonds = 20;    // bonds that Edit Bonds can select at once
extern Struc* SSt;                 // selected structure of Arrange mode, or null (edit)
extern Struc* SSt1;                // second selected structure, or null (edit)
extern Struc* Dob;                 // structure the drawing modes work on, or null (edit)
extern Atom* LPt;                  // pen atom of the drawing modes, or null (edit)
extern std::int16_t nSelBd;        // number of selected bonds, 0..MaxSelBonds (edit)
extern Bond* SelBd[MaxSelBonds];   // selected bonds in order of selection (edit)
extern std::int16_t CursorMoves;   // >= 0 while the pointer was last placed by the editor, 0 (edit)
extern win::BYTE NeedRedraw;       // one full repaint wanted after the current mouse message (edit)

extern std::int16_t StdBlen;       // standard bond length, vertical pixels, 16; profile "StdBlen" (edit)
extern float UserTheta;            // angle of the User Grid, radians, 1.047198; profile "UserTheta" (edit)

// ---- collections
extern Struc* FetchStruc;          // structure dragged in from a library, never painted (collections)
constexpr int LibPathSize = 79;    // 78 characters and the terminator
extern char LibPath[LibPathSize];      // library file, profile "LibPath" (collections)
extern char LibDirPath[LibPathSize];   // library directory, profile "LibDirPath" (collections)
extern char shoScript[LibPathSize];    // slide-show script, profile "shoScript" (collections)
extern win::BYTE TrashOn;          // "Use Trash can", initially 1 (collections)
extern win::BYTE TrashShown;       // the can may be shown (Arrange mode), initially 0 (collections)

// ---- hooks into higher modules, null = nothing
// The XOR selection frame of a structure (Arrange mode).
extern void (*DrawSelectionFrameHook)(win::HDC dc, Struc* s);
// The mark of a selected bond, on = 1 red, 0 black (Edit Bonds).
extern void (*DrawBondMarkHook)(win::HDC dc, Struc* s, Bond* b, int on);
// The XOR pen-position marker around an atom (draw mode).
extern void (*MarkAtomHook)(win::HDC dc, Struc* s, Atom* a);
