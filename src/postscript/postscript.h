// postscript.h — the drawing as Encapsulated PostScript.
//
// `DoEPS` writes the whole drawing as one EPS document, for a printer (page
// offset, optional centring, "showpage") or for a word processor (the box
// starts at the origin), to a file or to the printer port "PRN". The body is
// two passes over the structures: `EpsBonds` writes every bond as paths and
// filled groups, `EpsPoints` the dots, circles, arcs, ovals and text, with
// the procedures the prolog defines. A left-button release on the main
// window stops a running export (the file keeps what was written).
//
// Settings live while the program runs and are not saved. The PostScript
// font names come from the profile and are read once per program run, again
// only after a font change (`DiscardPsFonts`).
#pragma once

#include "files/files.h"
#include "platform/win.h"

// ---------------------------------------------------------------- settings
constexpr int EpsNameSize = 41;            // 40 characters and the terminator
extern int EpsPen;                         // pen choice 0..4, initially 2
extern win::BYTE EpsFor;                   // 1 printer, 0 word processor; 1
extern win::BYTE FillWedgies;              // fill wedge outlines; 1
extern win::BYTE Landscape;                // page rotated; 0
extern win::BYTE CenterH, CenterV;         // centre the drawing (printer mode); 0
extern win::BYTE ToPRN;                    // write to "PRN"; 0, reset when the dialog opens
extern char EpsName[EpsNameSize];          // output file, upper case; "KORV.EPS"
extern int EpsPageHeight, EpsPageWidth;    // points, 760 x 570; swapped by Landscape
// The settings above back to their start values, the PostScript names read
// again at the next export (start-up and shutdown).
void ResetEpsSettings();
// Working values of the current export: the box in points and the shift.
extern int EpsX0, EpsY0, EpsX1, EpsY1;
extern int zDX, zDY;

// Line width of pen choice 0..4, points.
float EpsPenWidth(int pen);

// The settings of one export as a record, for a caller without the dialog
// (korv-convert): the same meanings and start values as the variables above.
struct EpsSettings {
    int pen = 2;
    win::BYTE forPrinter = 1;              // EpsFor
    win::BYTE landscape = 0;               // the page turned, its height and width swapped
    win::BYTE centerH = 0, centerV = 0;
};
// The settings the dialog left.
EpsSettings CurrentEpsSettings();

// ---------------------------------------------------------------- fonts
struct PsFontEntry {
    char name[33];                         // PostScript font name, "" when the profile has none
    float size;                            // points, from DefaultFontSize
};
extern PsFontEntry PsFont[4];              // text kinds: labels, captions, text, special
// Forgets the table, so the next export reads the names again (font change).
void DiscardPsFonts();

// ---------------------------------------------------------------- export
// mode 0: the command (dialog 270, then the file); mode 1: for the WPG
// export, no dialog, "KORV.EPS" in word-processor mode with a white
// background (EpsForWpg). Written when a document was written (also after
// an abort by click; to "PRN" the printer's), nothing after Cancel, else
// failed after its message.
OutputStatus DoEPS(int mode);
// The document with the settings s (by default the current ones), no
// dialog, into any file name (korv-convert); 1 when written, 0 after "Can't
// open". The program's settings are as they were afterwards.
int EpsFileNamed(const char* name, const EpsSettings& s);
inline int EpsFileNamed(const char* name) { return EpsFileNamed(name, CurrentEpsSettings()); }
win::BOOL PSPOOPPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL PSPENPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- for the WPG export
// All the WPG writer asks of this one: where the drawing lies, and the
// document its "Add PostScript Code" embeds.
//
// The drawing's extent as the EPS document measures it, in screen units
// (left, top, right, bottom); all 0 for an empty drawing.
void EpsScreenExtent(int* x0, int* y0, int* x1, int* y1);
// The document written for embedding and where its drawing lies in points.
struct EpsPlaced {
    const char* name;      // the file written ("KORV.EPS")
    int ox, oy;            // the page shift zDX, zDY
    int right, top;        // the upper corner of the box, shifted
};
// askPen 1: dialog 369 first (IDCANCEL when cancelled). Then DoEPS(1); 1
// with placed filled, 0 when nothing was written. With s, the document is
// written with its pen (and the rest of DoEPS(1)'s placement), the program's
// settings as they were afterwards.
int EpsForWpg(int askPen, EpsPlaced* placed, const EpsSettings* s = nullptr);

// The body passes; 1, or 0 when a click stopped them.
int EpsBonds(KFile& f);
int EpsPoints(KFile& f);

// The PostScript font offer: unless always, asks "Add PostScript Fonts to
// WIN.INI?" once ("PS-Fonts" keeps the answer); yes or always writes
// "PS-Fonts=yes" and the four face keys of every family of the string table.
// An export runs it with always when "PS-Fonts" is empty or "no".
void OfferPSFonts(int always);

// ---------------------------------------------------------------- pictures
// "Export Picture...": the drawing as an SVG, PDF or PNG file for papers and
// slides, rendered from the clipboard's recording (RecordPicture), cropped
// to the EPS document's box plus PictureMargin points on every side, at true
// size: a unit is a point (x divided by X2Y, as in the EPS document).
extern int PictureDpi;                 // PNG dots per inch, 300
extern win::BYTE PictureTransparent;   // PNG: nothing behind the drawing
extern int PictureMargin;              // points round the box, 0
extern win::PictureKind PictureChosen; // the type the dialog offers first, SVG
constexpr int MaxPictureDpi = 2400;
constexpr int MaxPictureMargin = 1000;
// The picture settings as a record (korv-convert's options; the dialog's
// choices): the same meanings and start values as the variables above.
struct PictureSettings {
    int dpi = 300;
    win::BYTE transparent = 0;
    int margin = 0;
};
// The kind a name's extension asks for (.SVG, .PDF, .PNG in any case), or -1.
int PictureKindOf(const char* name);
// Writes the picture to name with the settings s (by default the current
// ones), replacing a file only once the new one is complete. 1 when written;
// 0 after ShowNoStruc (nothing drawn) or the message "Can't open \"name\""
// (caption "WritePicture()").
int WritePicture(const char* name, win::PictureKind kind, const PictureSettings& s);
// The settings the dialog left.
PictureSettings CurrentPictureSettings();
inline int WritePicture(const char* name, win::PictureKind kind) {
    return WritePicture(name, kind, CurrentPictureSettings());
}
// "To ClipBoard": the picture WritePicture writes (the same box and size)
// as a metafile picture on the clipboard; an empty drawing gives one of
// extent 0 by 0. Written when handed over, its note "" or that its PNG has
// fewer dots per inch than ClipboardPngDpi, the picture being too large;
// failed when the clipboard is in use ("ClibBoard busy!", caption "Oh
// Dear"), nothing changed then.
OutputStatus CopyToClipboard();
// The File menu command: dialog 410 "Export Picture" (name, type, PNG dots
// per inch, transparency, and the whole drawing or, when first or second
// is a structure in use, the "Selection": only those), the overwrite
// question, then WritePicture.
OutputStatus ExportPicture(Struc* first, Struc* second);
win::BOOL PICTUREPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
