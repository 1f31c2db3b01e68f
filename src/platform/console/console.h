// console.h — the front end of korv-convert: no windows at all.
//
// A message box is printed on stderr as "caption: text" and answered with
// its safe answer (OK, No, Cancel, Abort), so a conversion never waits for
// a user. A converter counts the boxes to tell whether anything failed.
#pragma once

#include "platform/win.h"

#include <string>

namespace win::console {

// Boxes shown since the last Startup (each one is a reported failure or a
// question the converter declined).
int BoxCount();
// The file the next boxes are about: each is printed as "subject: caption:
// text" on one line ("" prints "caption: text").
void SetSubject(const std::string& subject);
// Called for every box after it was printed (0: none).
using BoxHook = void (*)(const std::string& caption, const std::string& text, UINT flags);
void SetBoxHook(BoxHook hook);

}  // namespace win::console
