// dc.cpp — device contexts: their life, their state (objects, modes,
// mapping), device capabilities and the call recorder.
//
// The mapping follows the classic rules: MM_TEXT is one logical unit per
// device unit with only the origins applied; MM_ANISOTROPIC scales by
// viewport extent / window extent, rounding to the nearest integer (halves
// away from zero), so DPtoLP undoes LPtoDP wherever the mapping enlarges.
// Device units are window pixels on window DCs, dots on printers.
#include "platform/gdi/gdi_private.h"
#include "platform/gdi/gdi_record.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace win {

// ---------------------------------------------------------------- recorder
static bool recording = false;
// Collects the lines of all DCs in call order and outlives them, whereas `hdc->calls` can be asked
// for only while its DC is live.
static std::vector<std::string> globalLog;
// Each DC is entered by NewDC and taken out by FreeDC. ValidDC looks a handle up here, so the set
// must match the DCs that really exist.
static std::set<HDC> liveDCs;
// Counts up and is never reset, so a serial is not handed out again when its DC is freed.
static int nextSerial = 1;

void SetGdiRecording(bool on) {
    recording = on;
    // Only the global log starts afresh; the lists in the DCs keep their earlier lines. Switching
    // off clears nothing, so the log can still be read afterwards.
    if (on) globalLog.clear();
}
std::vector<std::string> GdiCalls(HDC hdc) { return ValidDC(hdc) ? hdc->calls : std::vector<std::string>{}; }
std::vector<std::string> GdiLog() { return globalLog; }

bool Recording() { return recording; }

void RecordLine(HDC hdc, const std::string& line) {
    // `hdc` is used unchecked: callers validate the handle first.
    hdc->calls.push_back(line);
    globalLog.push_back(line);
}

static std::string Pair(const char* name, int a, int b) {
    return std::string(name) + " " + std::to_string(a) + " " + std::to_string(b);
}

// ---------------------------------------------------------------- life
HDC NewDC(DevKind kind) {
    auto* dc = new DeviceContext;
    dc->kind = kind;
    dc->serial = nextSerial++;
    dc->pen = GetStockObject(BLACK_PEN);
    dc->brush = GetStockObject(WHITE_BRUSH);
    dc->font = GetStockObject(SYSTEM_FONT);
    // The stock objects are counted as selected just as SelectObject does it, so that the three
    // releases in FreeDC balance whatever is in the slots by then.
    AddSelection(dc->pen);
    AddSelection(dc->brush);
    AddSelection(dc->font);
    liveDCs.insert(dc);
    return dc;
}

void FreeDC(HDC hdc) {
    // Callers have checked the handle already. Once it is out of the set, ValidDC refuses it and
    // EndImagePainting no longer visits it, so this must happen along with the delete.
    liveDCs.erase(hdc);
    ReleaseSelection(hdc->pen);
    ReleaseSelection(hdc->brush);
    ReleaseSelection(hdc->font);
    delete hdc;
}

// Compares the pointer with the live set without following it, so a handle that was already freed
// can be asked about.
bool ValidDC(HDC hdc) { return hdc && liveDCs.count(hdc); }

// Gives the DC's cached painter, opening one on first use or after the pixels moved, and brings
// its clip up to date. Null when the image has no pixels. The painter stays open between calls
// until EndImagePainting or a new data address drops it.
QPainter* ImagePainter(HDC hdc) {
    if (hdc->image->isNull()) return nullptr;
    // A copy of the image taken meanwhile makes the next raw write detach it:
    // the painter must follow the data.
    if (hdc->imagePainter && hdc->paintedBits != hdc->image->constBits()) hdc->imagePainter.reset();
    if (!hdc->imagePainter) {
        hdc->imagePainter = std::make_unique<QPainter>(hdc->image);
        // `constBits` reads the address without detaching the image, which `bits` could do. It is
        // taken once the painter is open, so a detach caused by opening it is already included.
        hdc->paintedBits = hdc->image->constBits();
        // What the text and pictures on the window take: plain source-over,
        // smoothed text, hard edges. Nothing else changes these.
        QPainter* p = hdc->imagePainter.get();
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        // A new painter has no clip. Saying so here makes the comparison below set the DC's clip
        // again after the painter was replaced.
        hdc->painterClipped = false;
    }
    QPainter* p = hdc->imagePainter.get();
    // The clip goes to the painter only when it changed: setting it costs
    // as much as a character.
    if (hdc->clipped != hdc->painterClipped || (hdc->clipped && hdc->clipImage != hdc->painterClip)) {
        if (hdc->clipped) p->setClipRect(hdc->clipImage);
        else p->setClipping(false);
        // Remembers what the painter now has. The rectangle is compared only while clipping is on,
        // so an old one left here does no harm.
        hdc->painterClipped = hdc->clipped;
        hdc->painterClip = hdc->clipImage;
    }
    return p;
}

void EndImagePainting(const QImage* image) {
    // More than one DC may draw on the same image, so all live ones are searched. Qt wants a
    // painter ended before its image goes away; the next ImagePainter call opens a new one.
    for (HDC hdc : liveDCs)
        if (hdc->image == image) hdc->imagePainter.reset();
}

HDC CreateImageDC(QImage* image, double scale) {
    // Written as `!(scale > 0)` so that a NaN is refused along with zero and negative scales; the
    // scale is later used as a divisor.
    if (!image || !(scale > 0)) return nullptr;
    // Premultiplied ARGB is what widget backing stores take fastest
    // (a plain copy); the raster back end keeps every pixel opaque.
    if (image->format() != QImage::Format_ARGB32_Premultiplied)
        *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    HDC dc = NewDC(DevKind::Image);
    // Only the pointer is kept: the image must stay in place as long as the DC draws on it. The
    // conversion above has changed the caller's own image, not a copy.
    dc->image = image;
    dc->scale = scale;
    return dc;
}

void DeleteImageDC(HDC hdc) {
    // DCs of other kinds are left alone, since printers and metafiles need their own closing
    // steps.
    if (ValidDC(hdc) && hdc->kind == DevKind::Image) FreeDC(hdc);
}

std::vector<RECT> ImageDamage(HDC hdc) {
    std::vector<RECT> drawn;
    if (!ValidDC(hdc)) return drawn;
    double s = hdc->scale;
    // Turns image pixels into window pixels, rounding outwards so that no touched pixel is left
    // out. QRect's right and bottom are inclusive, hence the + 1: at scale 1.5, columns 1 to 4
    // give floor(0.67) = 0 and ceil(3.33) = 4.
    for (const QRect& d : hdc->damage)
        drawn.push_back(RECT{int(std::floor(d.left() / s)), int(std::floor(d.top() / s)),
                             int(std::ceil((d.right() + 1) / s)), int(std::ceil((d.bottom() + 1) / s))});
    return drawn;
}

UINT SetBoundsRect(HDC hdc, const RECT*, UINT flags) {
    if (!ValidDC(hdc)) return 0;
    // The answer describes the state before this call, so it is put together ahead of the changes.
    // The rectangle argument is not used.
    UINT was = (hdc->bounding ? DCB_ENABLE : DCB_DISABLE) | (hdc->bounds.isEmpty() ? DCB_RESET : DCB_SET);
    if (flags & DCB_RESET) hdc->bounds = QRect();
    if (flags & DCB_ENABLE) hdc->bounding = true;
    // Takes effect only while bounds are being gathered. ENABLE is handled first, so ENABLE and
    // ONLY may come in one call; DISABLE comes last and wins over both.
    if (flags & DCB_ONLY) hdc->boundsOnly = hdc->bounding;
    if (flags & DCB_DISABLE) hdc->bounding = hdc->boundsOnly = false;
    return was;
}

UINT GetBoundsRect(HDC hdc, RECT* rect, UINT flags) {
    if (!ValidDC(hdc)) return 0;
    if (rect) *rect = RECT{0, 0, 0, 0};
    // With nothing gathered the caller's rectangle has already been zeroed, so it never keeps old
    // values.
    if (hdc->bounds.isEmpty()) return DCB_RESET;
    if (rect) {
        const QRect& b = hdc->bounds;
        double s = hdc->scale;
        POINT corners[2] = {{int(std::floor(b.left() / s)), int(std::floor(b.top() / s))},
                            {int(std::ceil((b.right() + 1) / s)), int(std::ceil((b.bottom() + 1) / s))}};
        // The corners are in window pixels and callers want logical units. An extent of opposite
        // sign swaps the corners, which is why the minimum and maximum are taken afterwards.
        DPtoLP(hdc, corners, 2);
        *rect = RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                     std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    }
    // Cleared only after the copy, so one call can fetch the bounds and start a new round.
    if (flags & DCB_RESET) hdc->bounds = QRect();
    return DCB_SET;
}

void SetDCClipRect(HDC hdc, const RECT* rect) {
    if (!ValidDC(hdc)) return;
    // A null rectangle lifts the clip. `clipImage` then keeps its old value, which nobody looks at
    // while `clipped` is false. An open painter learns of the change at the next ImagePainter
    // call.
    hdc->clipped = rect != nullptr;
    // The rectangle is in window pixels and does not go through the DC's mapping; ImageRect turns
    // it into image pixels.
    if (rect) hdc->clipImage = ImageRect(hdc, QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
}

HDC CreateScreenDC() { return NewDC(DevKind::Screen); }

// ---------------------------------------------------------------- screen figures
static ScreenCaps screenCaps{1920, 1080, 508, 286, 96, 96};
// The figures are read at each query, so DCs that already exist report the new ones too.
void SetScreenCaps(const ScreenCaps& caps) { screenCaps = caps; }
ScreenCaps GetScreenCaps() { return screenCaps; }

int GetDeviceCaps(HDC hdc, int index) {
    if (!ValidDC(hdc)) return 0;
    // A metafile has no device of its own here and answers with the screen's figures. Printer and
    // information DCs answer with the fields they carry.
    bool screen = hdc->kind == DevKind::Image || hdc->kind == DevKind::Screen || hdc->kind == DevKind::Meta;
    switch (index) {
    case HORZRES: return screen ? screenCaps.horzRes : hdc->horzRes;
    case VERTRES: return screen ? screenCaps.vertRes : hdc->vertRes;
    case HORZSIZE: return screen ? screenCaps.horzSizeMm : hdc->horzSizeMm;
    case VERTSIZE: return screen ? screenCaps.vertSizeMm : hdc->vertSizeMm;
    case LOGPIXELSX: return screen ? screenCaps.logPixelsX : hdc->dpiX;
    case LOGPIXELSY: return screen ? screenCaps.logPixelsY : hdc->dpiY;
    }
    return 0;
}

// ---------------------------------------------------------------- objects
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    if (!ValidDC(hdc) || !ValidObject(obj) || obj->deleted) return nullptr;
    // Whatever is neither pen nor brush goes to the font slot, so a new object kind would need its
    // own case here.
    GdiObject** slot = obj->kind == ObjKind::Pen ? &hdc->pen : obj->kind == ObjKind::Brush ? &hdc->brush : &hdc->font;
    GdiObject* previous = *slot;
    Record(hdc, [&] { return "SelectObject " + DescribeObject(obj); });
    if (hdc->meta) MetaSelect(hdc, obj);
    // Selecting the same object again is still recorded, but must not raise its selection count,
    // since only one release will follow.
    if (previous == obj) return previous;
    AddSelection(obj);
    *slot = obj;
    // The previous object stays valid for the caller to put back, unless it
    // was deleted while selected.
    if (previous && previous->deleted && previous->selections == 1) {
        // This DC held the last selection of a deleted object. The test stands before the release
        // because the object must not be touched after it, and the caller gets null instead of a
        // dead handle.
        ReleaseSelection(previous);
        return nullptr;
    }
    ReleaseSelection(previous);
    return previous;
}

// ---------------------------------------------------------------- modes
int SetROP2(HDC hdc, int mode) {
    // A refused mode leaves the old one in force and returns 0, which is not a valid mode.
    if (!ValidDC(hdc) || (mode < 1 || mode > 16)) return 0;
    int old = hdc->rop;
    hdc->rop = mode;
    Record(hdc, [&] { return "SetROP2 " + std::to_string(mode); });
    MetaInts(hdc, MetaOp::SetROP2, {mode});
    return old;
}
int GetROP2(HDC hdc) { return ValidDC(hdc) ? hdc->rop : 0; }

int SetBkMode(HDC hdc, int mode) {
    if (!ValidDC(hdc) || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    int old = hdc->bkMode;
    hdc->bkMode = mode;
    Record(hdc, [&] { return "SetBkMode " + std::to_string(mode); });
    MetaInts(hdc, MetaOp::SetBkMode, {mode});
    return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    if (!ValidDC(hdc)) return 0xFFFFFFFF;
    COLORREF old = hdc->bkColor;
    // Only the low 24 bits are kept, so a returned old colour set this way cannot be mistaken for
    // the error value 0xFFFFFFFF. The recorder shows the colour as passed.
    hdc->bkColor = color & 0xFFFFFF;
    Record(hdc, [&] { return "SetBkColor " + Hex(color); });
    MetaInts(hdc, MetaOp::SetBkColor, {int(color & 0xFFFFFF)});
    return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    if (!ValidDC(hdc)) return 0xFFFFFFFF;
    COLORREF old = hdc->textColor;
    hdc->textColor = color & 0xFFFFFF;
    Record(hdc, [&] { return "SetTextColor " + Hex(color); });
    MetaInts(hdc, MetaOp::SetTextColor, {int(color & 0xFFFFFF)});
    return old;
}

// Font choice is ours anyway (the URW faces keep their proportions on any
// device), so the flag is only kept and reported back.
DWORD SetMapperFlags(HDC hdc, DWORD flags) {
    if (!ValidDC(hdc)) return 0xFFFFFFFF;
    DWORD old = hdc->mapperFlags;
    hdc->mapperFlags = flags;
    Record(hdc, [&] { return "SetMapperFlags " + std::to_string(flags); });
    MetaInts(hdc, MetaOp::SetMapperFlags, {int(flags)});
    return old;
}

// ---------------------------------------------------------------- mapping
int SetMapMode(HDC hdc, int mode) {
    if (!ValidDC(hdc) || (mode != MM_TEXT && mode != MM_ANISOTROPIC)) return 0;
    int old = hdc->mapMode;
    hdc->mapMode = mode;
    // MM_TEXT drops the extents, so a later switch to MM_ANISOTROPIC starts at 1:1. The origins
    // are kept in both modes.
    if (mode == MM_TEXT) hdc->wExt = hdc->vExt = POINT{1, 1};
    Record(hdc, [&] { return "SetMapMode " + std::to_string(mode); });
    MetaInts(hdc, MetaOp::SetMapMode, {mode});
    return old;
}
int GetMapMode(HDC hdc) { return ValidDC(hdc) ? hdc->mapMode : 0; }

static DWORD SetPoint(HDC hdc, POINT& field, int x, int y, const char* name, MetaOp op) {
    // The old point comes back as two 16-bit halves, x in the low word: -5 reads as 0xFFFB and has
    // to be sign-extended by the caller.
    DWORD old = MAKELONG(WORD(field.x), WORD(field.y));
    field = POINT{x, y};
    Record(hdc, [&] { return Pair(name, x, y); });
    MetaInts(hdc, op, {x, y});
    return old;
}

DWORD SetWindowOrg(HDC hdc, int x, int y) {
    if (!ValidDC(hdc)) return 0;
    return SetPoint(hdc, hdc->wOrg, x, y, "SetWindowOrg", MetaOp::SetWindowOrg);
}
DWORD SetViewportOrg(HDC hdc, int x, int y) {
    if (!ValidDC(hdc)) return 0;
    return SetPoint(hdc, hdc->vOrg, x, y, "SetViewportOrg", MetaOp::SetViewportOrg);
}

// Extents count only in MM_ANISOTROPIC (a metafile keeps them for its
// player); zero extents are refused.
DWORD SetWindowExt(HDC hdc, int x, int y) {
    // A zero would become a divisor: the window extent divides in MapToDevice, the viewport extent
    // in DPtoLP.
    if (!ValidDC(hdc) || x == 0 || y == 0) return 0;
    // Outside MM_ANISOTROPIC the call only reports the extents; it changes and records nothing.
    if (hdc->mapMode != MM_ANISOTROPIC && !hdc->meta) return MAKELONG(WORD(hdc->wExt.x), WORD(hdc->wExt.y));
    return SetPoint(hdc, hdc->wExt, x, y, "SetWindowExt", MetaOp::SetWindowExt);
}
DWORD SetViewportExt(HDC hdc, int x, int y) {
    if (!ValidDC(hdc) || x == 0 || y == 0) return 0;
    if (hdc->mapMode != MM_ANISOTROPIC && !hdc->meta) return MAKELONG(WORD(hdc->vExt.x), WORD(hdc->vExt.y));
    return SetPoint(hdc, hdc->vExt, x, y, "SetViewportExt", MetaOp::SetViewportExt);
}

// a * b / c rounded to the nearest integer, halves away from zero.
static int MulDiv(long long a, long long b, long long c) {
    // The product is taken in 64 bits, as two ints can overflow 32. Adding half the divisor
    // rounds: 5 * 3 / 2 gives (30 + 2) / 4 = 8 for 7.5. Working on absolute values makes -7.5 come
    // out as -8.
    long long n = a * b;
    bool negative = (n < 0) != (c < 0);
    long long q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return int(negative ? -q : q);
}

static bool Scaled(HDC hdc) { return hdc->mapMode == MM_ANISOTROPIC; }

POINT MapToDevice(HDC hdc, int x, int y) {
    // The extents are ignored here even if a metafile DC has stored some while in MM_TEXT.
    if (!Scaled(hdc)) return POINT{x - hdc->wOrg.x + hdc->vOrg.x, y - hdc->wOrg.y + hdc->vOrg.y};
    // With window extent 100, viewport extent 250 and no origins, x = 3 gives 7.5, rounded to 8.
    // DPtoLP then takes 8 to 3.2 and back to 3.
    return POINT{MulDiv(x - hdc->wOrg.x, hdc->vExt.x, hdc->wExt.x) + hdc->vOrg.x,
                 MulDiv(y - hdc->wOrg.y, hdc->vExt.y, hdc->wExt.y) + hdc->vOrg.y};
}

QPointF MapToDeviceF(HDC hdc, double x, double y) {
    // The same mapping without the rounding, for back ends that place things between device units:
    // 7.5 stays 7.5.
    return QPointF((x - hdc->wOrg.x) * ScaleX(hdc) + hdc->vOrg.x, (y - hdc->wOrg.y) * ScaleY(hdc) + hdc->vOrg.y);
}

// Negative when the two extents differ in sign, that is when the axis is mirrored; callers that
// need a size take the absolute value.
double ScaleX(HDC hdc) { return Scaled(hdc) ? double(hdc->vExt.x) / hdc->wExt.x : 1.0; }
double ScaleY(HDC hdc) { return Scaled(hdc) ? double(hdc->vExt.y) / hdc->wExt.y : 1.0; }

BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
    // A null array is accepted when there are no points to convert.
    if (!ValidDC(hdc) || (!pts && count > 0)) return FALSE;
    for (int i = 0; i < count; i++) pts[i] = MapToDevice(hdc, pts[i].x, pts[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
    if (!ValidDC(hdc) || (!pts && count > 0)) return FALSE;
    for (int i = 0; i < count; i++) {
        POINT& p = pts[i];
        if (!Scaled(hdc)) {
            p = POINT{p.x - hdc->vOrg.x + hdc->wOrg.x, p.y - hdc->vOrg.y + hdc->wOrg.y};
        } else {
            // Window and viewport swap roles compared with MapToDevice. A mapping that shrinks
            // loses detail: at extents 4 to 1, x = 5 becomes 1 and returns as 4.
            p = POINT{MulDiv(p.x - hdc->vOrg.x, hdc->wExt.x, hdc->vExt.x) + hdc->wOrg.x,
                      MulDiv(p.y - hdc->vOrg.y, hdc->wExt.y, hdc->vExt.y) + hdc->wOrg.y};
        }
    }
    return TRUE;
}

double PenDeviceWidth(HDC hdc, const GdiObject* pen) {
    // Widths 0 and 1 give the device's hairline whatever the mapping. Wider pens follow the
    // horizontal scale alone, so a stroke is equally wide in both directions.
    if (pen->penWidth <= 1) return hdc->hairline;
    return pen->penWidth * std::fabs(ScaleX(hdc));
}

// ---------------------------------------------------------------- deletion
BOOL DeleteDC(HDC hdc) {
    if (!ValidDC(hdc)) return FALSE;
    // Printer and information DCs are closed while the record still exists, as FreeDC deletes it.
    // Image and screen DCs need nothing beyond FreeDC.
    switch (hdc->kind) {
    case DevKind::Printer:
    case DevKind::Info: ClosePrinter(hdc); break;
    case DevKind::Meta: return FALSE;     // closed by CloseMetaFile
    default: break;
    }
    FreeDC(hdc);
    return TRUE;
}

}  // namespace win
