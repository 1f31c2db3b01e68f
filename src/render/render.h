// render.h — painting the drawing on any device context.
//
// The same painters serve the window, the printer and the clipboard
// metafile: they draw every structure of the store with its bonds first and
// its points (labels, circles, arcs, ovals, stereo dots) over them, on the
// context they are given. `OutputMode` tells them whether screen-only
// decorations (culling, point marks, selection frames) are wanted. Painting
// never changes the drawing.
//
// Also here: the text fonts of the four text kinds and the label markup
// (digits as subscripts, ^...^ raised, \...\ lowered, $ escapes, % special
// character), label measuring, the extent of the whole drawing (`CalcBB`)
// and the view mapping every painter and mouse conversion uses.
//
// [SECTIONS] objects · view · painters · fonts and labels · bounding boxes
#pragma once

#include "platform/win.h"
#include "store/store.h"

#include <cstdint>

// ---------------------------------------------------------------- objects
constexpr int NumBondPens = 5;     // thickness codes 101..105
constexpr int NumFills = 4;        // fill codes: clear, white, black, grey
constexpr int NumPanelBrushes = 5;
constexpr int MaxFrontBonds = 40;  // in-front bonds put aside per structure

extern int PenScale;                           // pen-width unit, 1 on the screen
extern win::HPEN BondPen[NumBondPens];         // widths 1..4 x PenScale; [4] dotted
extern win::HPEN GapPen[NumBondPens];          // white halos of in-front bonds
extern win::HBRUSH FillBrush[NumFills];        // stock: null, white, black, grey
extern win::HPEN MarkPen;                      // pure red, width 1
extern win::HBRUSH PanelBrush[NumPanelBrushes];  // [0] pure red (also the full-page text blocks)

// The painting state (output mode, kept context, current font, pen scale)
// back to its start values (start-up and shutdown). Pens and fonts are
// made and freed by MakePens and FreeFonts.
void ResetRenderState();

// Output the painters draw for: 0 screen, 1 printer, 2 clipboard metafile.
// Non-zero turns off culling, point marks and selection frames.
extern win::BYTE OutputMode;
// The current painting context: the window's while the screen is painted,
// the printer's while a page is printed. 0 when none is kept.
extern win::HDC CurDC;

// create 1: (re)makes every pen and brush with the given width unit;
// create 0: deletes what it made (stock objects are never deleted).
void MakePens(int scale, int create);

// Fill brush for a fill code; codes outside 0..3 (damaged files) paint clear.
win::HBRUSH FillBrushFor(int code);

// ---------------------------------------------------------------- view
// Normal view: one logical unit per pixel, origin at (2 * IconX, 0).
// Full-page view: the printer page (PrXpts x PrYpts) on ScrPageWidth x
// ScrPageHeight pixels from the same origin.
void SetViewMapping(win::HWND hwnd, win::HDC dc);

// Drawing position of an atom: nint(origin + offset), per axis.
int AtomScreenX(const Struc* s, const Atom* a);
int AtomScreenY(const Struc* s, const Atom* a);

// sqrt((dx / X2Y)^2 + dy^2) between the bond's ends / two atoms.
double BondLength(const Bond* b);
double AtomDistance(const Atom* a, const Atom* b);
// atan2(dy, dx / X2Y); 0 when both differences are exactly 0.
double AtomAngle(const Atom* a, const Atom* b);

// ---------------------------------------------------------------- painters
void PaintAll(win::HDC dc);                    // everything, bonds before points
// One structure over what is on the window. ownDc 1: takes the window's
// context with the view mapping; 0: paints on CurDC (or, when none is
// kept, on the window's own context as with 1).
void PaintStruc(Struc* s, int ownDc);
// The same on dc, already mapped (nothing when the window does not show s).
void PaintStrucOn(win::HDC dc, Struc* s);
// The bonds of one structure, in-front bonds last (a 41st and later ones
// beep and are drawn at once). stop, when given, is asked before each bond:
// true ends the pass with 0; else 1.
int PaintBonds(win::HDC dc, Struc* s, bool (*stop)() = nullptr);
void PaintPoints(win::HDC dc, Struc* s);
// One point by its kind, as the screen, the printer and the clipboard
// picture paint it (marks on the screen only). wdc null: painted on dc;
// else dc is the picture's metafile and text is measured on the window's
// context wdc, and kinds without a picture (invisible, unknown) are left out.
void PaintPoint(win::HDC dc, Struc* s, Atom* a, win::HDC wdc = nullptr);
void DrawBond(win::HDC dc, Struc* s, Bond* b);
void DrawBoxBond(win::HDC dc, Struc* s, Bond* b);  // shaded box 141, brackets 142
// The fill bond outline PolyTab[index] placed on A..B, filled with the brush
// of the fill style, outlined with the caller's pen; nothing for an unloaded
// entry. With "See Splots" on the screen, a red dotted line shows the bond
// it sits on.
void DrawPoly(win::HDC dc, const Struc* s, const Atom* A, const Atom* B, int fill, int index);
void DrawStereoDot(win::HDC dc, int x, int y, float zoom);
void DrawCircle(win::HDC dc, int x, int y, Atom* a);   // payload: radius, fill
void DrawArc(win::HDC dc, int x, int y, Atom* a);      // payload: radius, angles, style
void DrawOval(win::HDC dc, int x, int y, Atom* a);     // payload: size, angle, fill
void PaintPointMark(win::HDC dc, int x, int y);        // screen output only
// Inverts the marks of every point of every used structure with the pen:
// a second call erases what the first drew.
void TogglePointMarks(win::HDC dc, win::HPEN pen);
// Fills thin closed triangles and quadrilaterals of the bond list black.
void FillSplots(win::HDC dc, Struc* s);
// The splot tests on the run of bonds starting at b, the one
// implementation every output fills wedges, old thick bonds and arrow heads
// by. Triangle: b and the next two chain head to tail and close a triangle
// with two equal long sides (within 1 unit) and a short side at most a
// third as long, wherever the short side comes in the run. Quadrilateral:
// b and the next three chain and close a four-sided outline;
// SplotFatBond when opposite sides are equal and L(b)/L(b.next) >= 5,
// SplotArrowHead when L(b)/L(b.next) is within 0.1 of 2.5316 and the equal
// sides are opposite or, as the arrow head's string makes them, adjacent;
// else SplotNone.
enum SplotQuadKind { SplotNone = 0, SplotFatBond = 1, SplotArrowHead = 2 };
bool SplotTriangle(const Bond* b);
int SplotQuad(const Bond* b);
void OnPaint(win::HWND hwnd);                  // WM_PAINT of the main window

// ---------------------------------------------------------------- fonts and labels
enum TextKindId { KindLabels = 0, KindCaptions = 1, KindText = 2, KindSpecial = 3 };
constexpr int NumTextKinds = 4;

struct FontEntry {
    win::HFONT hfont;      // 0 when not made yet
    float zoom;            // zoom the font was made for
    std::int16_t ch;       // ascent: character height used for placement
    std::int16_t cw;       // round(1.5 x average width): character cell
    win::BYTE bold;        // non-zero: weight 700
    win::BYTE italic;
    win::BYTE fontno;      // record of the printer font list
};
extern FontEntry Font0[NumTextKinds];          // kinds at zoom 1 (render, shell)
extern FontEntry Fon[NumTextKinds];            // one cached font per kind for another zoom (render, shell)
extern std::int16_t DefaultFontSize[NumTextKinds];  // points; [3] is the Special font's size (render, shell)
extern FontEntry* CFont;                       // entry selected for point painting, or 0 (render, postscript, shell)

// The printer font list, filled by SetupFonts: a movable block of records,
// their count, and per record whether it is a symbol face.
constexpr int MaxPrFonts = 20;
struct PrFont {
    char face[win::LF_FACESIZE];   // NUL-terminated
    win::BYTE charSet;
    win::BYTE pitchAndFamily;
};
static_assert(sizeof(PrFont) == 34, "printer font records are 34 bytes");
extern win::HGLOBAL hPrFonts;                // block of nPrFonts records, 0 when none (render, shell)
extern int nPrFonts;                           // records in hPrFonts (render, shell)
extern win::BYTE PrFontSymbol[MaxPrFonts];     // "Symbol", "ZapfDingbats"

// Lists the printer's faces (EnumFonts with ENUMPRFONTS) and makes the four
// text kinds at 8 points in the first usual face ("Helv", "Roman",
// "Courier", else the first), measured on dc. 0 without a printer.
int SetupFonts(win::HDC dc);
int ENUMPRFONTS(const win::LOGFONT* lf, const win::TEXTMETRIC* tm, int fontType, win::LPARAM data);
// The record of list (count records) whose face is name exactly, or -1.
int FindFace(const void* list, int count, const char* name);

// Makes CFont the entry for the kind at the zoom and selects its font.
void SelectPointFont(win::HDC dc, float zoom, int kind);
// (Re)creates the entry's font at round(zoom x size) and measures ch, cw.
FontEntry* MakeFont(win::HDC dc, FontEntry* entry, int size);
// Deletes the fonts of both tables (exit, font changes).
void FreeFonts();

// The point's text as the painters take it: at most MaxLabel - 1
// characters. buf holds PayloadBufSize bytes.
void GetLabel(const Atom* a, char* buf);
void PaintLabel(win::HDC dc, int x, int y, const char* text);         // first character centred
void PaintLeftLabel(win::HDC dc, int x, int y, const char* text);     // ends at the point
void PaintCentredLabel(win::HDC dc, int x, int y, const char* text);  // centred on the point
void PaintText(win::HDC dc, Struc* s, Atom* a);                        // text point, digits plain
// Width of the visible characters in CFont less one character cell; 0 when
// there are none.
int LabelWidth(win::HDC dc, const char* text);

// ---------------------------------------------------------------- bounding boxes
// The extent of the drawing as it will look on paper, labels and shapes
// included, plus a margin per structure; all 0 for an empty drawing.
void CalcBB(int& x0, int& y0, int& x1, int& y1);
// Inverts a dashed red rectangle around CalcBB on the main window.
void DrawBoundingBoxes();
std::int16_t IntMin(std::int16_t a, std::int16_t b);
std::int16_t IntMax(std::int16_t a, std::int16_t b);
