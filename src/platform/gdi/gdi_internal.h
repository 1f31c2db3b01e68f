// gdi_internal.h — what the rest of the platform (core, front ends) calls in
// the GDI. Program code never includes this; it sees only win.h.
//
// A window's device context draws straight into the window's backing image,
// which the core owns and the front end shows. The image holds device
// pixels; the program's coordinates are window pixels (client coordinates),
// and one window pixel is `scale` device pixels (display scale / HiDPI).
// Screen drawing is aliased and pixel-exact so that raster-op figures vanish
// when drawn twice.
//
// The DC keeps only a pointer to the image and reads its size on every call,
// so the core may resize or refill the image while a DC is out (a window DC
// kept across a modal loop). Do not keep implicitly shared copies of the
// image alive while drawing (each write would detach a full copy); take a
// copy only to show it.
#pragma once

#include "platform/win.h"

#include <vector>

class QImage;

namespace win {

// A DC on an image (a window's backing image, or any plain image). The image
// must stay alive until DeleteImageDC. It is converted to
// Format_ARGB32_Premultiplied (kept opaque) when it has another format:
// that format is copied to a widget's backing store several times faster
// than RGB32, so make backing images in it. scale > 0.
HDC CreateImageDC(QImage* image, double scale);
void DeleteImageDC(HDC hdc);
// The window pixels an image DC has written, in a few boxes; none when it
// wrote none.
std::vector<RECT> ImageDamage(HDC hdc);

// Ends the painting that DCs keep open on an image; the core calls it before
// it replaces or resizes the image.
void EndImagePainting(const QImage* image);

// Clips all drawing of the DC to a rectangle in window pixels (BeginPaint's
// update rectangle); rect 0 removes the clip.
void SetDCClipRect(HDC hdc, const RECT* rect);

// A DC of the screen without a window: measures text and answers
// GetDeviceCaps with the screen's figures, draws nothing. Free with DeleteDC.
HDC CreateScreenDC();

// The screen's figures for GetDeviceCaps on window and screen DCs. The core
// sets them at start-up (from QScreen or the profile's fixed screen); until
// then a 1920 x 1080 screen of 96 dpi is assumed.
struct ScreenCaps {
    int horzRes;        // pixels
    int vertRes;
    int horzSizeMm;     // millimetres
    int vertSizeMm;
    int logPixelsX;     // dots per inch
    int logPixelsY;
};
void SetScreenCaps(const ScreenCaps& caps);
ScreenCaps GetScreenCaps();

// Draws an image (icon, cursor picture) with its top-left corner at logical
// (x, y); its size in window pixels is the image size divided by its
// device-pixel ratio. Used by DrawIcon.
BOOL DrawImageDC(HDC hdc, int x, int y, const QImage& image);

// The colour of a solid or stock brush (window class backgrounds); FALSE for
// the null brush and for handles that are not brushes.
BOOL GetBrushColor(HBRUSH brush, COLORREF* color);

// Registers the classic faces' fonts with Qt (idempotent; done on first use
// otherwise). Needs the Qt application object. FALSE when no URW font could
// be loaded (text then uses Qt's default font).
BOOL LoadClassicFonts();

}  // namespace win
