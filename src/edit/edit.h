// edit.h — the editors: everything the user does to the drawing with the
// mouse, the keys and the dialogs. Each editor registers its mode record and
// command rows (base/modes.h) from its Install function.
//
// Mouse and character handlers get positions in drawing units; dc is the
// main window's context in view mapping.
//
// [SECTIONS] atom editing · bond editing
#pragma once

#include "platform/win.h"

#include <cstdint>

struct Struc;
struct Atom;
struct Bond;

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
// again (after recomputing the box). dc 0: the window's own context.
void RepaintObject(Struc* s, win::HDC dc);

// ---------------------------------------------------------------- bond editing (web.cpp)
// Registers mode "Edit Bonds" (ModeEditBonds).
void InstallBondEdit();
// Empties the bond selection (also on mode changes and arming the eraser);
// OpMode1 back to idle, the take-back ring starts again.
void ClearBondSelection();
// Takes back the newest bond of the take-back ring ("u").
void UnBond(win::HDC dc);
// Unlinks b from s's bond list after wiping its line; "Bond not found"
// (caption "EraseBond()") when it is not there.
void EraseBond(Struc* s, Bond* b, win::HDC dc);
