// eps_write.h — what the two halves of the EPS writer share inside the
// module: formatted output and the page coordinates of a point.
#pragma once

#include "files/files.h"
#include "store/store.h"

// printf-style text into the document.
void Put(KFile& f, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "(", text with ( ) \ escaped, ") ", verb, line end.
void PutTextLine(KFile& f, const char* text, const char* verb);
// Page coordinates: x / X2Y + zDX, page height - y + zDY, from drawing units.
double PageX(double x);
double PageY(double y);
double PX(const Struc* s, const Atom* a);
double PY(const Struc* s, const Atom* a);
