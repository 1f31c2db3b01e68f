// gdi_record.h — the GDI call recorder, for tests only.
//
// While recording is on, every drawing and state call made on any DC is
// written as one text line, both into the DC's own list and into a global
// log (which outlives the short-lived window DCs of GetDC/BeginPaint).
// Line forms, coordinates as passed (logical units):
//   "MoveTo 10 20", "LineTo 30 40", "Polygon 3: 1,2 3,4 5,6",
//   "Polyline 2: 1,2 3,4", "Rectangle 0 0 10 10", "Ellipse l t r b",
//   "RoundRect l t r b w h", "Arc l t r b xs ys xe ye", "SetPixel 5 5 #ff0000",
//   "FillRect l t r b brush solid #ffffff", "TextOut 5 5 CH3",
//   "SelectObject pen solid 1 #000000" (dash, dot, null),
//   "SelectObject brush solid #808080" / "SelectObject brush null",
//   "SelectObject font Helv 8 700 0" (face, height, weight, italic),
//   "SetROP2 10", "SetBkMode 1", "SetBkColor #ffffff", "SetTextColor #000000",
//   "SetMapMode 8", "SetWindowOrg 0 0", "SetWindowExt 1000 1000",
//   "SetViewportOrg 64 0", "SetViewportExt 1000 1000", "SetMapperFlags 1",
//   "DrawImage x y w h", "PlayMetaFile", "Escape 10" (STARTDOC), "Escape 1", "Escape 11".
// Program code never includes this header.
#pragma once

#include "platform/win.h"

#include <string>
#include <vector>

namespace win {

void SetGdiRecording(bool on);          // on: clears the global log
std::vector<std::string> GdiCalls(HDC hdc);   // this DC's lines since it was made (while on)
std::vector<std::string> GdiLog();            // every DC's lines, in call order

}  // namespace win
