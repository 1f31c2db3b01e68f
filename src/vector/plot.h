// plot.h — the pen outputs: stroke fonts, HP-GL plotting (to a file or a
// serial pen plotter) and WPG files.
//
// A pen plotter and a WPG file cannot draw text, so labels, captions and
// text blocks are drawn as strokes from five built-in fonts (resources
// "HPFONT": Simplex, Duplex, Triplex, Greek, Gothic). The fonts and the
// per-class font and size settings are shared by both outputs; each output
// supplies a pen device (current position, move, draw, device factor).
//
// `DoPlot` (command 36) writes HP-GL text through `SendPlot` to a file or
// the serial port; `DoWPG` (command 45) writes WPG 1.0 records, optionally
// with the EPS rendering embedded (`MakeWPGFile`, called back by the EPS
// writer). Failures are reported with message boxes where they happen.
//
// [SECTIONS] stroke fonts · plotter · serial link · WPG
#pragma once

#include "files/files.h"
#include "platform/win.h"
#include "store/store.h"

struct EpsSettings;

#include <cstdint>
#include <string>

// ---------------------------------------------------------------- stroke fonts
constexpr int NumStrokeFonts = 5;      // 0 Simplex, 1 Duplex, 2 Triplex, 3 Greek, 4 Gothic
constexpr int NumTextClasses = 4;      // 0 Labels, 1 Captions, 2 Text, 3 Special (its font only)
constexpr int StrokePenUp = -64;       // first byte of the pen-up pair
constexpr int StrokeEnd = -128;        // ends a glyph record

struct StrokeFont {
    std::uint16_t n;                   // glyphs, characters 32 .. 32 + n - 1
    const win::BYTE* offsets;          // n + 2 little-endian words into glyphs
    const signed char* glyphs;         // glyph area
    win::HGLOBAL res;                  // loaded resource, 0 while not held
    const win::BYTE* data;             // the locked resource
};
extern StrokeFont StrokeFonts[NumStrokeFonts];
extern const char* const StrokeFontNames[NumStrokeFonts];   // "Simplex" .. "Gothic"

// Per text class, shared by the plotter and WPG dialogs, until the program ends.
extern win::BYTE ClassFont[NumTextClasses];   // font index 0..4, 0
extern win::BYTE ClassSize[NumTextClasses];   // points 6..21, 10

// The pen device of an output: current position in device units (x right,
// y up), move and draw, and D, device units per point at the output's scale.
struct StrokeDevice {
    int* x;
    int* y;
    void (*Move)(int x, int y);
    void (*Draw)(int x, int y);
    double D;
};

// Loads the five fonts; 0, or -1 after "CANT FIND FONT" / "Cant load FONT."
// and the trace lines. Fonts already held are kept.
int LoadStrokeFonts();
// Unlocks and releases the fonts that are held.
void ReleaseStrokeFonts();
// The glyph record of ch in the font of the class (class 3: the special
// font); characters outside 32 .. 32 + n - 1 give the space. Null while the
// font is not loaded.
const signed char* GlyphOf(int cls, int ch);
// (L, R) of that glyph; (0, 0) while the font is not loaded.
void GlyphBounds(int cls, int ch, int* L, int* R);
// Moves the pen up (+1) or down (-1) by half the class's size.
void ShiftBaseline(const StrokeDevice& dev, int direction, float zoom, int cls);
// Draws text with its markup from the current position, the first glyph
// centred on it.
void DrawStrokeString(const StrokeDevice& dev, const char* text, float zoom, int cls);
// The same for the label of an atom of s.
void DrawStrokeText(const StrokeDevice& dev, const Struc* s, const Atom* a, int cls);
// The visible characters: "$" and "%" dropped (the next character kept),
// the caret or backslash that opens a group and the one closing it dropped.
std::string StripMarkup(const char* text);
// Sum of (R - L) over the visible characters in class 0's font.
int StrokeWidth(const char* text);
// Justified label of PtType 129 (right-aligned) or 137 (centred): moves the
// pen left from the current position by the measured width, then draws.
void DrawJustifiedLabel(const StrokeDevice& dev, const Struc* s, const Atom* a);

// ---------------------------------------------------------------- plotter
constexpr double PlotK = 14.112;       // plotter units per point
constexpr int PlotPageW = 10365;       // landscape page, plotter units
constexpr int PlotPageH = 7962;

// Settings, until the program ends (dialog 310).
constexpr int PlotNameSize = 81;
extern char PltName[PlotNameSize];     // "" until the first run fills in "KORV.PLT"
extern int PlotOrient;                 // 90 portrait, 91 landscape (default)
extern win::BYTE PlotCenterH, PlotCenterV, PlotExpand;   // off
extern win::BYTE ClassPen[NumTextClasses];               // pens 1..4, 1

// Run state, reset by each run.
extern win::BYTE PlotAbort;            // set by a click or a cancelled send; ends the passes
extern int PlotCurX, PlotCurY;         // current position before rotation; -9999 = not set

// Command 36 "Make .PLT file": written to the file or the port, nothing
// after Cancel, else failed after its message.
OutputStatus DoPlot();
// The same without dialogs into the named file (korv-convert); 1 when written.
int PlotFileNamed(const char* name);
win::BOOL HPFONTPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Pen primitives; each sends its text through SendPlot.
void PenUp();
void PenDown();
void SelectPen(int n);
void SetVelocity();
void PenMove(int x, int y);
void PenDraw(int x, int y);
struct PlotPt {
    int x, y;
};
void HatchTriangle(PlotPt p0, PlotPt p1, PlotPt p2);

// ---------------------------------------------------------------- serial link
// Settings, until the program ends (dialog 320).
extern int PlotPortNum;                // 1..3, "COM%d", 2
extern int PlotBaud;                   // 600, 1200, 2400 (default), 4800, 9600
extern int PlotVelocity;               // 30 Pokey, 31 Slow (default), 32 Zippy

// Output target of a run: the open file (-1 none) or the port.
extern win::HFILE PlotFile;
extern win::BYTE PlotToPort;           // 1: the run goes to the serial port
extern int PlotCid;                    // open port id, -1 none

// Whole seconds for the wait in SendPlot; tests put in a clock of their own.
extern long long (*PlotSeconds)();

// Opens and sets up the port for a port run: its id, 0 for a file run, -1
// after "Plotter Open err %d" or "SetCommState Err".
int OpenPlotPort();
// 1 when sent (files always), 0 when dropped after the plugged-buffer
// question was cancelled (PlotAbort is then set).
int SendPlot(const char* text);
// Ends the run's output: the fonts released, the file written and put in
// place of the old one, or the port closed and set back to
// "COM2:9600,N,8,1,P". 0 when the file could not be written whole (the old
// file then stays as it was), else 1.
int ClosePlotPort();
win::BOOL COMMPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- WPG
constexpr double WpgUnits = 16.66667;  // WPG units per point
constexpr int WpgPageH = 760;          // points

constexpr int WpgNameSize = 81;
extern char WpgName[WpgNameSize];      // "" until the first run fills in "KORV.WPG"
extern win::BYTE WpgPostScript;        // "Add PostScript Code", off
extern int WpgDrawPen;                 // 0 Light .. 3 Heavy, 0
extern win::BYTE WpgFontPen[NumTextClasses];   // 0 Light, 1 Bold, 2 Heavy
extern int WpgWidth[4];                // bond widths of thickness 101..104, {1, 12, 24, 36}

// The plotter's and the WPG export's settings above back to their start
// values (start-up and shutdown).
void ResetPlotSettings();

// "Add PostScript Code": the pen dialog 369, the EPS writer's document
// (DoEPS(1)), then MakeWPGFile embeds it. IDCANCEL when the dialog was
// cancelled, 1 when written, 0 after a failure.
int WpgEps();

// Command 45 "Make .WPG file": written, nothing after Cancel (of either
// dialog), else failed after its message.
OutputStatus DoWPG();
// The same without the dialog into the named file, with or without the
// PostScript record (korv-convert), its document written with eps (null:
// the program's EPS settings); 1 when written.
int WPGFileNamed(const char* name, int postScript, const EpsSettings* eps = nullptr);
// Writes the WPG file with the EPS file embedded; called by the EPS writer.
// 1 when written, 0 after its message.
int MakeWPGFile(const char* epsName, int OX, int OY, int width, int height, int flag);
win::BOOL WPGFONTPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
