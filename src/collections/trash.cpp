// trash.cpp — the trash can window in the lower left corner of the main
// window.
#include "collections/collections.h"

#include "base/base.h"

using namespace win;

void DisplayTrash(int show) {
    if (hWndTrash) ShowWindow(hWndTrash, show && TrashShown ? SW_SHOW : SW_HIDE);
}

LRESULT TRASHPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DrawIcon(dc, 0, 0, LoadIcon(hInst, "TrashIcon"));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
