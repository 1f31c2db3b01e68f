// views.cpp — the two views and scrolling. Scrolling does not slide a view
// over the drawing: it moves every structure, so page coordinates and screen
// positions stay tied. Line and page steps are only counted while a scroll
// arrow is held and applied at once when scrolling ends, so holding an arrow
// costs one repaint, not one per step.
#include "shell/shell.h"

#include <cstdlib>

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

using namespace win;

struct ScrollSteps {
    int count;   // line or page steps since the last end of scrolling
    int kind;    // SB_ code of the last one
};
static ScrollSteps HSteps, VSteps;

void ZoomAtPointer(HWND hwnd, int steps, int x, int y) {
    double before = UserDisplayScale();
    for (int i = 0; i < std::abs(steps); ++i) StepDisplayScale(steps > 0 ? +1 : -1);
    double after = UserDisplayScale();
    // The window's corner stays where it is on the screen, so the client
    // point under the pointer becomes (x, y) * before / after: the drawing
    // moves by the difference to stay under it. The full-page view is sized
    // to the window again instead, and a drag in progress keeps its frame.
    if (after == before || ViewMode != 0 || !IsMenuMode(OpMode)) return;
    int dx = nint(x * before / after) - x, dy = nint(y * before / after) - y;
    if ((dx || dy) && MoveAll(dx, dy)) InvalidateRect(hwnd, nullptr, TRUE);
}

void SetView(HWND hwnd, int id) {
    int want = id == CmdFullPageView ? 1 : 0;
    if (ViewMode == want) return;
    CheckMenuItem(hMenu, CmdNormalView, want ? MF_UNCHECKED : MF_CHECKED);
    CheckMenuItem(hMenu, CmdFullPageView, want ? MF_CHECKED : MF_UNCHECKED);
    // The full-page view is no page to print.
    EnableMenuItem(hMenu, CmdHardCopy, want ? MF_GRAYED | MF_DISABLED : MF_ENABLED);
    ViewMode = std::int16_t(want);
    InvalidateRect(hwnd, nullptr, TRUE);
}

bool MoveAll(int dx, int dy) {
    for (int i = 0; i < MaxStrucs; ++i)
        if (StrucTab[i].busy && !OnPage(&StrucTab[i], dx, dy)) {
            ShowMessage("The drawing would go off the page: nothing moved.", "Move all");
            return false;
        }
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc& s = StrucTab[i];
        if (!s.busy) continue;
        PlaceStruc(&s, s.x0 + dx, s.y0 + dy, s.x1 + dx, s.y1 + dy);
    }
    CalcExtent();
    return true;
}

// Shared by both bars: bar, the page step for n steps and the drawing's
// extent along the bar.
static void OnScroll(HWND hwnd, int bar, ScrollSteps& steps, int code, int pos, double pageStep,
                     int extent) {
    int d = 0;
    switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        ++steps.count;
        steps.kind = code;
        return;
    case SB_THUMBPOSITION: {
        int p = pos < 0 ? 0 : pos > 100 ? 100 : pos;
        d = nint((p - GetScrollPos(hwnd, bar)) / 100.0 * extent * 2);
        SetScrollPos(hwnd, bar, p, TRUE);
        break;
    }
    case SB_ENDSCROLL: {
        int n = steps.count;
        if (n == 0) return;
        switch (steps.kind) {
        case SB_LINEUP: d = -10 * n; break;
        case SB_LINEDOWN: d = 10 * n; break;
        case SB_PAGEUP: d = -nint(pageStep * n); break;
        case SB_PAGEDOWN: d = nint(pageStep * n); break;
        }
        steps.count = 0;
        break;
    }
    default:
        return;
    }
    if (bar == SB_HORZ)
        MoveAll(d, 0);
    else
        MoveAll(0, d);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void OnHScroll(HWND hwnd, int code, int pos) {
    OnScroll(hwnd, SB_HORZ, HSteps, code, pos, 200.0 / 3, DrawExtent.xmax - DrawExtent.xmin);
}

void OnVScroll(HWND hwnd, int code, int pos) {
    OnScroll(hwnd, SB_VERT, VSteps, code, pos, 50.0, DrawExtent.ymax - DrawExtent.ymin);
}

void HomeAll(HWND hwnd) {
    if (!MoveAll(5 - DrawExtent.xmin, 5 - DrawExtent.ymin)) return;
    SetScrollPos(hwnd, SB_HORZ, 0, TRUE);
    SetScrollPos(hwnd, SB_VERT, 0, TRUE);
    MoveWindow(hWndBS, ClientX - BSWindWidth, BSWindTop, BSWindWidth, BSWindHeight, TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void CenterAll() {
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    int dx = nint((PrXpts * double(X2Y) - x1 + x0) / 2 - x0);
    int dy = (PrYpts - y1 + y0) / 2 - y0;
    MoveAll(dx, dy);
    InvalidateRect(hWndMain, nullptr, TRUE);
}
