// poly.h — the fill-style dialog of the fill bonds and the super-user tool
// that captures a drawn outline in the polygon resource's text form. The
// outlines themselves are in shapes/shapes.h, below the painter.
#pragma once

#include "platform/win.h"
#include "store/store.h"

// Dialog 280 "POLYGON STYLE": the fill style of a fill bond, then the bond
// is painted again on the window. Returns the style chosen.
int ChoosePolyStyle(Struc* s, Bond* b);
win::BOOL ORBPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Super-user capture: writes the first structure, an outline of plain points
// with two texts "0" (origin) and "1" (unit point to its right), as a
// polygon block in the resource's form to the file "t" and traces the number
// of points written as "i=". Returns that number, 0 after a message.
int Rep1();
