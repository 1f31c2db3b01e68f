// output.h — the drawing on paper and on the clipboard: the hard copy on
// the system printer, the busy state that lets a click stop a long output
// (shared with the PostScript writer), and the clipboard picture.
//
// Both outputs use the screen's painters with another device context and an
// `OutputMode` that turns the screen-only marks off. The printer gets about
// one logical unit per printer dot, and the drawing itself is scaled up by
// the printer's dots per point while the page is drawn, then scaled back.
#pragma once

#include "files/files.h"
#include "platform/win.h"
#include "store/store.h"

#include <cstdint>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- printing
// "Hard Copy": the whole drawing as one page on the printer of the profile.
// Written to the printer (its device, or the file of a PDF printer) when a
// page was produced (also after a click stopped it), failed when there is no
// printer ("No Valid Printer in WIN.INI").
OutputStatus HardCopy();
// Multiplies every structure's geometry: x by fx, y, radii, sizes and zoom
// by fy; origins are rounded (and kept inside their 16-bit range).
void ScaleDrawing(double fy, double fx);
// The drawing scaled up f times for an output drawn finer than its units
// (the printed page, the pictures), with pens nint(f) units wide (PenScale).
// ScaleBack undoes it: pens of one unit, and the origins and zooms exactly
// as they were.
struct DrawingScale {
    double f;
    std::vector<std::pair<std::int16_t, std::int16_t>> origins;
    std::vector<float> zooms;
};
DrawingScale ScaleUp(double f);
void ScaleBack(const DrawingScale& scale);
// The bond and point passes of the page, without culling. 0 when a click
// stopped them (the bond pass says "MOUSEKILL" first), else 1.
int PrintBonds(win::HDC dc);
int PrintPoints(win::HDC dc);

// mode 1: starts the busy state (the "KillCursor" is shown; result 0) or,
// when busy, removes a waiting left-button release of the main window, ends
// the busy state and returns 1 (stop), else 0. mode 0: ends the busy state,
// dropping the mouse messages still queued for the main window; result 1.
int BusyCheck(int mode);

// ---------------------------------------------------------------- clipboard
// Recording units per drawing unit of the pictures: they are drawn finer
// than their units, as the printed page is, so that ovals, circles and
// outlines keep their curves at one unit a point. A power of two takes the
// drawing's reals there and back exactly. A drawing whose origins would
// leave their 16 bits is recorded at fewer, down to 1.
constexpr int PictureUnits = 4;
// The drawing recorded as the clipboard has it, its window the box x0, y0 to
// x1, y1 (drawing units); text measured on wdc. Null when no metafile can be
// made. The clipboard and the exported pictures (SVG, PDF, PNG) are both
// rendered from it.
win::HMETAFILE RecordPicture(win::HDC wdc, int x0, int y0, int x1, int y1);
// The structures a picture holds: every one in use, or, once PictureOf has
// named one or two, only those (a picture of the selection) until
// PictureOf(nullptr, nullptr). RecordPicture and the EPS box it is cropped
// to (MeasureDrawing) ask InPicture.
void PictureOf(Struc* first, Struc* second);
bool InPicture(const Struc* s);
// The point pass on the metafile, measuring text on the window's context.
void PaintPointsMeta(win::HDC wdc, win::HDC mdc, Struc* s);
// Label painters of the metafile: as PaintLabel, PaintLeftLabel,
// PaintCentredLabel and PaintText, drawing on mdc and measuring on wdc.
void MetaLabel(win::HDC wdc, win::HDC mdc, int x, int y, const char* text);
void MetaLeftLabel(win::HDC wdc, win::HDC mdc, int x, int y, const char* text);
void MetaCentredLabel(win::HDC wdc, win::HDC mdc, int x, int y, const char* text);
void MetaText(win::HDC wdc, win::HDC mdc, Struc* s, Atom* a);
