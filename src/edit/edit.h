// edit.h — the editors: everything the user does to the drawing with the
// mouse, the keys and the dialogs (Arrange Objects and its box operations,
// Draw and Letter, Edit Bonds, Draw Templates, text entry, the grid and the
// bond length). Each editor registers its mode record and its command rows
// (base/modes.h) from its own Install function; InstallEditors calls them
// all, and the shell's InstallModules calls InstallEditors.
//
// The module owns the editing state below: which structures are selected,
// which one the drawing modes work on, the pen atom, the bond selection.
// The shell reads it and changes it only through the functions here; the
// painter does not see it (a mode paints its own marks through its record).
//
// Mouse and character handlers get positions in drawing units; dc is the
// main window's context in view mapping.
//
// [SECTIONS] install · editing state · mode changes · selection and pen ·
//            picking · bond making · turtle strings and templates ·
//            atom editing · bond editing · draw mode · grid and bond length ·
//            arrange · text
#pragma once

#include "platform/win.h"
#include "store/store.h"

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------- install (install.cpp)
// Registers every editor's mode record and command rows.
void InstallEditors();

// ---------------------------------------------------------------- editing state (state.cpp)
constexpr int MaxSelBonds = 20;    // bonds that Edit Bonds can select at once
extern Struc* HeldObject;          // structure carried across a mode change, or null
extern Struc* SSt;                 // selected structure of Arrange mode, or null
extern Struc* SSt1;                // second selected structure, or null
extern Struc* Dob;                 // structure the drawing modes work on, or null (edit, shell)
extern Atom* LPt;                  // pen atom of the drawing modes, or null
extern std::int16_t nSelBd;        // number of selected bonds, 0..MaxSelBonds
extern Bond* SelBd[MaxSelBonds];   // selected bonds in order of selection
extern std::int16_t CursorMoves;   // >= 0 while the pointer was last placed by the editor, 0 (edit, shell)
extern win::BYTE NeedRedraw;       // one full repaint wanted after the current mouse message (edit, shell)
extern std::int16_t StdBlen;       // standard bond length, vertical pixels, 16; profile "StdBlen" (edit, shell)
extern float UserTheta;            // angle of the User Grid, radians, 1.047198; profile "UserTheta" (edit, shell)

// Every variable above back to its start value (start-up and shutdown).
void ResetEditState();

// ---------------------------------------------------------------- mode changes (state.cpp)
// The structure being worked on travels across a mode change in HeldObject.
// Leaving oldMode: Arrange hands over its selection (then drops it), the
// other modes their Dob; the pen and the bond selection are put away.
void HoldWork(int oldMode);
// Entering newMode: Arrange cleans every structure up and selects the held
// one; the drawing and text modes make it their Dob, without a pen.
void TakeWork(int newMode);

// ---------------------------------------------------------------- selection and pen (state.cpp)
// The selection of Arrange mode (PushSelection, DropAllSelections) is the
// arrange section's.
void LiftPen();                    // no pen atom

// ---------------------------------------------------------------- picking (draw.cpp)
// Squared pick distance of NearestAtom: 36 (6 drawing units). The turtle
// lowers it for the run of one string.
extern float PickLimit;

// The atom of s nearest to (px, py) within PickLimit, the first in list
// order among equals; null when none is that near.
Atom* NearestAtom(Struc* s, float px, float py);
// What a build made, in the order it made it, for the editor to paint
// afterwards (PaintMade) exactly as a drawing in progress shows it: a new
// point as one black pixel, a bond as it looked when it was made (a turtle
// segment is a plain line until its type is set), the circles and arcs of a
// turtle string, the solid parts of wedges and arrows.
struct MadeStep {
    enum Kind : int { NewPoint, NewBond, ShapePoint, Solid } kind;
    Atom* a;           // NewPoint, ShapePoint
    Bond* b;           // Solid: the first bond of the run (null: none)
    Bond looked;       // NewBond: the record as it was when made
    int n;             // Solid: bonds of the run
};
struct Made {
    std::vector<MadeStep> steps;
};
// Paints what was made on dc (a context of the main window in view
// mapping); nothing for a null dc.
void PaintMade(win::HDC dc, Struc* s, const Made& made);

// NearestAtom unless keys has MK_CONTROL; else (or when none is near) a new
// ordinary point at (px, py) at the head of s's atom list, shown as one
// black pixel: recorded in made, or without one painted at once on the main
// window (if any). Null after "Bail Out NOW!!!" when the store has no atom.
Atom* FindOrAddAtom(Struc* s, float px, float py, win::WPARAM keys, Made* made = nullptr);
// 1 when a bond of s joins a1 and a2 (either way round; ep pairs do not
// count), else 0.
int BondExists(Struc* s, Atom* a1, Atom* a2);

// ---------------------------------------------------------------- bond making (bonds.cpp)
// The take-back ring of the single bonds MakeBond made, newest last.
constexpr int BondRingSize = 40;
extern Bond* BondRingTab[BondRingSize];  // the ring (BondRing is the C6H6 bond type)
extern std::int16_t nBondRing;     // bonds in the ring, 0..BondRingSize
extern Bond* LastBond;             // the newest bond, null: the ring is empty

// A bond of any type from a1 to a2 of s, built and recorded in made (which
// may be null): a single bond, a fill bond (its style asked in "POLYGON
// STYLE"), a shaded box (its style asked in "Rectangle") or brackets, or a
// turtle bond type (BuildMacro; the last bond made). Null after "Out of
// bonds" (caption "MakeBond").
Bond* BuildBond(Struc* s, Atom* a1, Atom* a2, int type, Made* made);
// BuildBond, then what it made painted on dc (a null dc: nothing painted).
Bond* MakeBond(Struc* s, Atom* a1, Atom* a2, int type, win::HDC dc);
// Appends b to the ring; the 41st bond (or the first after LastBond was
// cleared) starts it again.
void RecordBond(Bond* b);
// Makes Single the current bond type again, without the style nag.
void BackToSingle();
// Forgets the ring (entering a drawing mode, a store reset).
void ClearLastBond();
// Dialog 330 "Rectangle": ends with the box style bits, RectCancelled for
// Cancel. Its working selections last for the run; MakeBond and the box
// style of bond editing preset them.
enum RectButton : int { RectSquare = 10, RectRound = 11, RectClear = 20, RectOpaque = 21 };
constexpr int RectCancelled = 999;
extern int RectCorners;            // RectSquare or RectRound
extern int RectFill;               // RectClear or RectOpaque
extern int RectShadow;             // 0 or 1
win::BOOL RECTPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// Dialog 280 "POLYGON STYLE": the fill style (0..3) of a fill bond into its
// hide byte; false, nothing changed, when the dialog gave none. The caller
// paints the bond again.
bool ChoosePolyStyle(Bond* b);
win::BOOL ORBPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- turtle strings and templates (macro.cpp)
// Base length (aspect-corrected) and heading (radians) from a1 to a2.
void BondVector(const Atom* a1, const Atom* a2, float& len, float& angle);
// Builds bond type id (108..119) on the bond a1 -> a2 from its turtle
// string; every segment carries the type and a1, a2 as its ep pair.
// Returns the last bond made, null when none was made.
Bond* BuildMacro(Struc* s, Atom* a1, Atom* a2, int id, Made* made);
// Builds template id (301..323) on a1 -> a2, its ring on the clockwise
// side; bonds that exist already are shared. Returns the last bond made.
Bond* BuildTemplate(Struc* s, Atom* a1, Atom* a2, int id, Made* made);
// Each built, then what it made painted on dc (a null dc: nothing painted).
Bond* DoMacro(Struc* s, Atom* a1, Atom* a2, int id, win::HDC dc);
void DoTemplate(Struc* s, Atom* a1, Atom* a2, int id, win::HDC dc);
// The most atoms and bonds a run of bond type or template id takes from the
// store (a point for every move, a bond for every line).
void TurtleRecords(int id, int* atoms, int* bonds);
// The same two on a turtle string given as text instead of from the table.
Bond* BuildMacroText(Struc* s, Atom* a1, Atom* a2, int id, const char* text, Made* made);
Bond* BuildTemplateText(Struc* s, Atom* a1, Atom* a2, int id, const char* text, Made* made);
Bond* DoMacroText(Struc* s, Atom* a1, Atom* a2, int id, const char* text, win::HDC dc);
void DoTemplateText(Struc* s, Atom* a1, Atom* a2, int id, const char* text, win::HDC dc);
// Whether a run stopped half-way because the store ran out of atoms or
// bonds since the last call (which forgets it). The undo history asks when
// an input ends, and gives back the whole input: no stray half of a wedge
// or a ring is left.
bool TakeStoppedRun();

// First call: starts the blinking preview of id on a1 -> a2 (timer 96,
// DMPROC; a fill bond's outline is drawn once). Second call: stops it and
// removes what is shown.
void PreviewTemplate(Struc* s, Atom* a1, Atom* a2, int id, win::HDC dc);
// Draws the preview of the last request, or removes it (inverting drawing).
void DrawMacro();
void DMPROC(win::HWND hwnd, win::UINT msg, win::UINT id, win::DWORD time);
// The template placed in template mode (301..323), 0 when none is chosen;
// set from the Rings and Alicyclics commands and the template panel.
extern std::int16_t TemplateSel;
void ChooseTemplate(int id);
// Registers mode "Draw Templates" (ModeTemplates).
void InstallTemplates();
// Dialog 200: ends with 1 OK, 2 Cancel or OrientFlip.
constexpr int OrientFlip = 3;
win::BOOL ORIENTBOXPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- drawing context (atom.cpp)
// The context an editor draws on: dc, or when dc is 0 the main window's own
// in the view mapping, given back when this goes out of scope. For the
// editing steps that run both from a mouse handler and from elsewhere.
class EditDC {
public:
    explicit EditDC(win::HDC dc);
    ~EditDC();
    EditDC(const EditDC&) = delete;
    EditDC& operator=(const EditDC&) = delete;
    operator win::HDC() const { return dc_; }

private:
    win::HDC dc_;
    bool own_;
};

// ---------------------------------------------------------------- atom editing (atom.cpp)
// Dialog 180 "EDIT ATOM" for the pen atom LPt of Dob, then the choice is
// applied: a text or shape type, or one of the point operations.
void EditAtom(win::HDC dc);
win::BOOL EDITATOMPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL OVALPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL CIRCLEPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// Mouse-driven shaping of LPt: they read the main window's mouse messages
// from the queue until the shape is done.
void MakeCircle(win::HDC dc);
void MakeArc(win::HDC dc);
void MakeOval(win::HDC dc);
// Point operations on LPt within Dob.
void SnuggleAtoms();
void FuseAtom();
void MoveAtomFront();
void MoveAtomBack();
// Wipes the structure's box, 20 units larger on every side, and paints it
// again (after recomputing the box), with every other structure that
// reaches into the wiped box. dc 0: the window's own context.
void RepaintObject(Struc* s, win::HDC dc);

// ---------------------------------------------------------------- bond editing (web.cpp)
// Registers mode "Edit Bonds" (ModeEditBonds) with the marks of the
// selected bonds.
void InstallBondEdit();
// The bond of Dob within 5 units of (x, y) (drawing units) whose ends the
// foot of the perpendicular lies between; the nearest, the earlier in the
// list on a tie. Null when there is none.
Bond* FindBond(int x, int y);
// Adds b to the selection and draws its mark; "nSelBd too big" (caption
// "web") beyond MaxSelBonds.
void SelectBond(Bond* b, win::HDC dc);
int IsBondSelected(const Bond* b);
// Empties the bond selection (also on mode changes and arming the eraser);
// OpMode1 back to idle, the take-back ring starts again.
void ClearBondSelection();
// The line between the bond's end atoms: red (on 1) or black (0). dc 0:
// the window's own context.
void DrawBondMark(win::HDC dc, Struc* s, Bond* b, int on);
// Empties the selection, wipes the bond's line and unlinks it from s;
// "Bond not found" (caption "EraseBond()") when it is not in the list. The
// atoms stay.
void EraseBond(Struc* s, Bond* b, win::HDC dc);
// Takes back the newest bond of the take-back ring ("u"); "Nuttin' to
// unbond." when there is none.
void UnBond(win::HDC dc);
// Rebuilds the selected bond or group as one bond of type BType between
// the group's base atoms (or the bond's ends); a directed type is
// confirmed first with the preview and dialog 200.
void TransformBond(Bond* b, win::HDC dc);
// Dialog 350 (thickness, hide), the fill-style dialog for fill bonds,
// dialog 330 for shaded boxes.
void ChangeBondStyle(Struc* s, Bond* b, win::HDC dc);
void EditBoxStyle(Struc* s, Bond* b, win::HDC dc);
// Cuts B where the crossing bond nearest to (x, y) passes over it: two
// Single halves that stop 4 units short of the crossing; the window is
// repainted. "No Crossing Bonds" or "BAD B" and nothing changed otherwise.
void BreakBond(Struc* s, Bond* B, int x, int y);

// ---------------------------------------------------------------- draw mode (draw.cpp)
// "Draw and Letter": a click picks the atom under the pointer (or makes one)
// and bonds it to the pen atom LPt of Dob; the keyboard pen steps the
// pointer along the cursor grid and clicks at it. The drawing position of
// an atom is render's AtomScreenX / AtomScreenY.

// Registers mode "Draw and Letter" (ModeDraw).
void InstallDraw();

constexpr int MaxAttachedBonds = 50;   // bonds gathered around the pen atom, not more
extern win::BYTE LButtonDown;          // a press seen in the drawing window, release not handled yet
extern win::BYTE RButtonDown;
// The keyboard pen in screen coordinates, as reals: steps accumulate here
// and only the pointer position is rounded. Valid while CursorMoves >= 0.
extern float PenX, PenY;

// The atom a click of the drawing modes picks in Dob, at the keyboard pen
// while the editor placed the pointer last, else at (x, y); found or made
// as FindOrAddAtom does. The keyboard pen and the pointer go onto it.
Atom* PickAtPen(int x, int y, win::WPARAM keys);
// Moves the pen marker from LPt to a (null: lifts the pen).
void SetPenAtom(Atom* a);
// The pen marker (red circle, radius 3) around a, inverted: drawing it twice
// removes it. dc 0: the main window's own context.
void MarkAtom(Struc* s, Atom* a, win::HDC dc);
// Moves the host pointer onto a (nothing when a is null); the pointer move
// the window system reports back does not count as the user's.
void PointerToAtom(Struc* s, Atom* a);
// Flashes s's box eight times on timer 999 (50 ms), waiting for its ticks.
void BlinkObject(Struc* s);
// The cursor keys outside Arrange mode (PageUp, PageDown, End, Home and the
// arrows; others are ignored): one unit, or one StdBlen with Shift, along
// the cursor grid. The key handler of every drawing mode.
void StepPointer(win::HWND hwnd, int vk, int shift);
// A left click (keys: MK_CONTROL or 0) or a right click at the pointer,
// posted to hwnd as the mouse would send it: the drawing keys ".", ">", "/"
// and "x".
void ClickAtPointer(win::HWND hwnd, win::WPARAM keys);
void RightClickAtPointer(win::HWND hwnd);
// The pen keys that draw and template mode share: "." and ">" click at the
// pointer (">" with Ctrl), "/" lifts the pen and clicks, "x" lifts it with a
// right click, "u" takes the last bond back and lifts it. 1 when ch was one.
int PenKey(win::HWND hwnd, win::HDC dc, int ch);

// ---------------------------------------------------------------- grid and bond length (grid.cpp)
// Registers "Change Grid" and "Set Bond Length".
void InstallGrid();
// The cursor grid of StepPointer: GridHex, GridUser (UserTheta), GridSquare,
// GridPlain (no aspect correction). Every run starts on the hex grid.
enum GridModeId : int { GridHex = 3, GridUser = 4, GridSquare = 5, GridPlain = 6 };
extern std::int16_t GridMode;
extern float GridCos, GridSin;     // x and y factors of the diagonal cursor keys
void ChangeGrid();                 // dialog 150
void SetBondLength();              // dialog 365, then the warning while it is due
// The standard bond lengths dialog 365 offers (its button ids are the
// lengths), and the one a run starts with.
constexpr int ShortestBondLength = 8, LongestBondLength = 60, DefaultBondLength = 16;
win::BOOL GRIDPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL SETBLPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- arrange (arrange.cpp, box.cpp)
// Arrange Objects: selection of up to two structures, drags of a whole
// structure (ModeDrag), the corner zoom (ModeZoom), the rubber band and the
// box operations of dialog 160 (ModeBox). Registers the mode record of
// ModeArrange and the row of CmdErasePoints.
void InstallArrange();

// The selection: SSt the newest, SSt1 the one before. Selecting a third
// drops the oldest; every change redraws the XOR highlights at once.
bool IsSelected(const Struc* s);
void PushSelection(Struc* s);
void DropSelection(Struc* s);
void DropAllSelections();
// The XOR outline of s's box and its 10 by 10 zoom handle in the bottom
// right corner; drawing it twice removes it.
void HighlightStruc(win::HDC dc, Struc* s);

// The structure the box operations work on, or null.
extern Struc* BoxObject;
// The arrange part of a store reset: no box object, no drag, no buttons.
void ResetArrange();

// Copies the boxed atoms (info 1) of s and the bonds between them into a
// new structure lying exactly over them (the caller selects it). Null after "Zero na" / "CopyBox()" (nothing boxed) or a store
// failure.
Struc* CopyBox(Struc* s);
// "Merge All": every structure joins the first in slot order, which becomes
// the selection; the window is repainted.
void MergeAll();
// Cleans up and trims the naked points of every structure; "%d Atoms
// trimmed." unless PowerUser. Returns how many points went.
int TrimAll();
// Rotates the boxed atoms of s by the angle asked in dialog 170.
void RotateBox(Struc* s);
// For the main window after each repaint: while OpMode is ModeBox and
// OpMode1 SubRotateLoop, the rotate dialog comes back for BoxObject.
void ArrangeAfterPaint();

win::BOOL DOBOXPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL ROTATEBOXPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL ZOOMBOXPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- text (text.cpp, paste.cpp)
// Registers text entry (ModeText, which ignores the mouse) and the row of
// CmdPasteText.
void InstallText();
// Draw mode's Shift double click, after the click made or picked LPt of
// Dob: dialog 260 for LPt, then a new point a bond length below, until the
// dialog is cancelled.
void TextEntry();
win::BOOL TEXTPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// Draw mode's click at (x, y) with the key flags, as a left button release
// makes it: text entry places its next point with it.
void DoDrawLClick(win::HDC dc, int x, int y, win::WPARAM keys);

// "Paste Text": dialog 395, then one text point per line of the
// clipboard's plain text in a new structure, which becomes the newest
// selection.
void PasteText();
win::BOOL PASTEPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
extern std::int16_t PasteTabs;     // 0, 1, 2: tabs every 4, 6, 8 columns; 0
extern std::int16_t PasteSpacing;  // 0, 1, 2: lines 10, 15, 20 units apart; 0

// ---------------------------------------------------------------- references into the store (state.cpp)
// What the editors name in the drawing: the undo history keeps a copy with
// each step and puts it back with the drawing.
struct EditRefs {
    int mode;                       // the mode they were taken in (drags and box work count as Arrange)
    Struc* HeldObject;
    Struc* SSt;
    Struc* SSt1;
    Struc* Dob;
    Struc* BoxObject;
    Atom* LPt;
    std::int16_t nSelBd;
    Bond* SelBd[MaxSelBonds];
    std::int16_t nBondRing;
    Bond* BondRingTab[BondRingSize];
    Bond* LastBond;
};
EditRefs SaveEditRefs();
// Puts refs back exactly when they were taken in the current mode, with the
// drawing they were taken with. References of another mode would mean
// nothing here: the current ones stay instead, less whatever names a record
// no longer in the drawing (structures not in use, a pen atom, selected or
// take-back bonds on no list of one).
void RestoreEditRefs(const EditRefs& refs);
