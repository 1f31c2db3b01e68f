// poly.h — the super-user tool that captures a drawn outline in the polygon
// resource's text form. The outlines themselves are in shapes/shapes.h,
// below the painter; the fill-style dialog is the bond maker's (edit.h).
#pragma once

#include "platform/win.h"
#include "store/store.h"

// Super-user capture: writes the first structure, an outline of plain points
// with two texts "0" (origin) and "1" (unit point to its right), as a
// polygon block in the resource's form to the file "t" and traces the number
// of points written as "i=". Returns that number, 0 after a message.
int Rep1();
