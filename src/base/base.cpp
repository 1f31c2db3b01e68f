/*
 * Rounds numbers and opens modal boxes over hWndMain.
 */
#include "base/base.h"

#include <cmath>

using namespace win;

// -2.5 gives -3, not -2.
int nint(double v) { return int(std::lround(v)); }

void ShowMessage(const char* text, const char* caption) { MessageBox(hWndMain, text, caption, MB_OK); }

// The template is looked up in hInst's resources.
int RunDialog(DLGPROC proc, int templateId) { return DialogBox(hInst, templateId, hWndMain, proc); }
