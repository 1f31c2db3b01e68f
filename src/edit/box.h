// box.h — what the two halves of Arrange mode share inside the edit
// module: arrange.cpp has the mouse, the keys and the selection, box.cpp
// the operations of dialog 160 and their dialogs.
#pragma once

#include "platform/win.h"

struct Struc;

// How the box operation was reached: a rubber band over part of a
// structure, or a double click on the whole selected structure.
enum class BoxSource { Band, Whole };

extern win::RECT BoxRect;          // the rubber band, or the double-clicked structure's box
extern BoxSource BoxFrom;

// The inverted outline of r (drawing it twice removes it), on dc or on the
// main window.
void XorFrame(win::HDC dc, const win::RECT& r);
void XorFrame(const win::RECT& r);
void ShiftRect(win::RECT& r, int dx, int dy);

// Carries out the answer of dialog 160 on BoxObject.
void DoBoxAnswer(int id);
// The mouse of Move while OpMode1 is SubMoveWait.
void MoveMouse(win::HDC dc, win::UINT msg, win::POINT p);
// Scales every atom offset of s and the sizes in its shapes by f, and its
// zoom Z. False (nothing changed) after "Zoom too big!" when the result
// would leave the 16-bit page or is not a number.
bool ScaleObject(Struc* s, float f);
// ReleaseStruc after "Are you sure ?" (unless PowerUser); 1 when erased.
int EraseObject(Struc* s);
// "%d Atoms trimmed." for n >= 1, unless PowerUser.
void ReportTrimmed(int n);
