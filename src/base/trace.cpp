// trace.cpp — debug lines written straight onto the main window, one under
// the other; painting puts the position back at the top.
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/state.h"

using namespace win;

void TraceAtTop(int x) {
    TraceX = x;
    TraceY = 0;
}

void TraceLine(const char* text) {
    HDC dc = GetDC(hWndMain);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TextOut(dc, TraceX, TraceY, text, int(std::strlen(text)));
    SelectObject(dc, old);
    ReleaseDC(hWndMain, dc);
    TraceY += CharY;
}

void TraceLine(const char* text, int n) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %d", text, n);
    TraceLine(line);
}

void TraceLine(const char* text, double v) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %.2f", text, v);
    TraceLine(line);
}

void TraceLine(const char* text, double a, double b) {
    char line[256];
    std::snprintf(line, sizeof line, "%s%.2f, %.2f", text, a, b);
    TraceLine(line);
}

void TraceLine(const char* text, int a, int b) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %d, %d", text, a, b);
    TraceLine(line);
}

