// base.h — the few program-wide helpers and values every module of the
// program uses: the rounding rule, the one way failures are reported, and
// the values the shell measures at start-up that the lower modules read.
//
// The shell owns the window and the screen, but the store and the file
// formats sit below it and still need the main window (to own their message
// boxes), the screen aspect `X2Y` and the `PowerUser` flag; they live here so
// that every module can reach them without depending on the shell.
#pragma once

#include "platform/win.h"

// Nearest integer, halves away from zero: the program's one rounding rule.
int nint(double v);

// A message box over the main window with an OK button.
void ShowMessage(const char* text, const char* caption);

// A modal dialog from template templateId, owned by the main window. Returns
// the value the dialog ended with, -1 when there is no such template.
int RunDialog(win::DLGPROC proc, int templateId);

// Debug text down the main window at (TraceX, TraceY) of state.h in the
// system font; the position moves down a line. The variants append a
// number: "%s %d", "%s %.2f", "%s%.2f, %.2f", "%s %d, %d".
void TraceLine(const char* text);
void TraceLine(const char* text, int n);
void TraceLine(const char* text, double v);
void TraceLine(const char* text, double a, double b);
void TraceLine(const char* text, int a, int b);
// The next trace line goes to the top of the window, in column x.
void TraceAtTop(int x);

extern win::HWND hWndMain;      // the main window; 0 before it exists and in korv-convert (shell)
extern win::HINSTANCE hInst;    // the program instance (shell)
extern float X2Y;               // screen aspect factor; 1.0 until the screen is measured (shell)
extern win::BYTE PowerUser;     // skip confirmations; profile "PowerUser", initially 0 (shell)

// The screen aspect the drawings are read and written with, for a program
// that measures no screen: korv-convert's --x2y.
void SetScreenAspect(float x2y);

// Every variable of base.h and state.h back to its start value (start-up
// and shutdown; also when the program is loaded).
void ResetBaseState();
