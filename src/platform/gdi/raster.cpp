// raster.cpp — the raster back end: pixel-exact drawing on a window's
// backing image.
//
// Every figure is first marked into a coverage mask (pen or brush per
// pixel, each pixel once), then the mask is written into the image with the
// DC's raster op. That keeps the classic rules exact: a line leaves its end
// point undrawn, Rectangle(0, 0, 10, 10) covers x 0..9, and a figure drawn
// twice with R2_NOTXORPEN leaves every pixel as it was.
//
// Coordinates arrive in window pixels; the image has `scale` image pixels
// per window pixel. Thin pens (width 0 or 1) are one window pixel wide, so
// a thin line is a run of window-pixel blocks; filled areas and curves are
// sampled at image pixel centres so they stay sharp on HiDPI screens.
#include "platform/gdi/gdi_private.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace win {

QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

static int Edge(HDC hdc, int v) { return int(std::floor(v * hdc->scale)); }

QRect ImageRect(HDC hdc, const QRect& box) {
    int l = Edge(hdc, box.x()), t = Edge(hdc, box.y());
    int r = Edge(hdc, box.x() + box.width()), b = Edge(hdc, box.y() + box.height());
    return QRect(l, t, r - l, b - t);
}

static QRect Drawable(HDC hdc) {
    QRect all = hdc->image->rect();
    return hdc->clipped ? all & hdc->clipImage : all;
}

bool Drawn(HDC hdc, const QRect& r) { return r.intersects(Drawable(hdc)); }

void Damage(HDC hdc, const QRect& r) {
    QRect written = r & Drawable(hdc);
    if (written.isEmpty()) return;
    if (hdc->bounding) hdc->bounds |= written;
    if (hdc->boundsOnly) return;                 // nothing is written
    // A box joins one it barely enlarges (the characters of a label, a line
    // drawn again one pixel over); the sides of a frame stay apart, so a
    // drag frame shows anew as four strips, not its whole box.
    auto area = [](const QRect& q) { return qint64(q.width()) * q.height(); };
    std::vector<QRect>& boxes = hdc->damage;
    for (QRect& box : boxes) {
        QRect both = box | written;
        if (area(both) <= area(box) + area(written) + 64) {
            box = both;
            return;
        }
    }
    constexpr size_t MostBoxes = 8;
    if (boxes.size() < MostBoxes) {
        boxes.push_back(written);
        return;
    }
    for (const QRect& box : boxes) written |= box;
    boxes.assign(1, written);
}

// ---------------------------------------------------------------- mask
namespace {

enum : uint8_t { None = 0, BrushMark = 1, PenMark = 2 };

struct Mask {
    QRect area;                  // image pixels, inside image and clip
    std::vector<uint8_t> cells;

    Mask(HDC hdc, const QRect& want) : area(want & Drawable(hdc)) {
        if (!area.isEmpty()) cells.assign(size_t(area.width()) * area.height(), None);
    }
    bool empty() const { return area.isEmpty(); }
    void mark(int x, int y, uint8_t v) {
        if (!area.contains(x, y)) return;
        uint8_t& c = cells[size_t(y - area.y()) * area.width() + (x - area.x())];
        if (v > c) c = v;
    }
    void span(int y, int x0, int x1, uint8_t v) {
        if (y < area.top() || y > area.bottom()) return;
        x0 = std::max(x0, area.left());
        x1 = std::min(x1, area.right() + 1);
        uint8_t* row = &cells[size_t(y - area.y()) * area.width()];
        for (int x = x0; x < x1; x++)
            if (v > row[x - area.x()]) row[x - area.x()] = v;
    }
};

}  // namespace

static QRgb RasterOp(int rop, QRgb pen, QRgb dst) {
    QRgb p = pen & 0xFFFFFF, d = dst & 0xFFFFFF, r;
    switch (rop) {
    case 1: r = 0; break;                          // R2_BLACK
    case 2: r = ~(p | d); break;                   // R2_NOTMERGEPEN
    case 3: r = ~p & d; break;                     // R2_MASKNOTPEN
    case 4: r = ~p; break;                         // R2_NOTCOPYPEN
    case 5: r = p & ~d; break;                     // R2_MASKPENNOT
    case 6: r = ~d; break;                         // R2_NOT
    case 7: r = p ^ d; break;                      // R2_XORPEN
    case 8: r = ~(p & d); break;                   // R2_NOTMASKPEN
    case 9: r = p & d; break;                      // R2_MASKPEN
    case 10: r = ~(p ^ d); break;                  // R2_NOTXORPEN
    case 11: r = d; break;                         // R2_NOP
    case 12: r = ~p | d; break;                    // R2_MERGENOTPEN
    case 14: r = p | ~d; break;                    // R2_MERGEPENNOT
    case 15: r = p | d; break;                     // R2_MERGEPEN
    case 16: r = 0xFFFFFF; break;                  // R2_WHITE
    default: r = p; break;                         // R2_COPYPEN
    }
    return 0xFF000000u | (r & 0xFFFFFF);
}

// sides > 0: the mask is a hollow frame whose ink lies within that many
// pixels of its edges; only those strips are noted as written.
static void Apply(HDC hdc, const Mask& m, int sides = 0) {
    if (m.empty()) return;
    const QRect& a = m.area;
    if (sides > 0 && 2 * sides < std::min(a.width(), a.height())) {
        Damage(hdc, QRect(a.left(), a.top(), a.width(), sides));
        Damage(hdc, QRect(a.left(), a.bottom() - sides + 1, a.width(), sides));
        Damage(hdc, QRect(a.left(), a.top(), sides, a.height()));
        Damage(hdc, QRect(a.right() - sides + 1, a.top(), sides, a.height()));
    } else {
        Damage(hdc, a);
    }
    if (hdc->boundsOnly) return;
    QRgb pen = ToRgb(hdc->pen->color), brush = ToRgb(hdc->brush->color);
    bool frame = sides > 0 && 2 * sides < std::min(a.width(), a.height());
    for (int y = 0; y < m.area.height(); y++) {
        auto* line = reinterpret_cast<QRgb*>(hdc->image->scanLine(m.area.y() + y)) + m.area.x();
        const uint8_t* cells = &m.cells[size_t(y) * m.area.width()];
        int width = m.area.width(), x = 0;
        // Between a frame's top and bottom strips only its sides hold marks.
        bool middle = frame && y >= sides && y < a.height() - sides;
        while (x < width) {
            if (middle && x >= sides && x < width - sides) x = width - sides;
            // Skip empty cells eight at a time: frames are mostly empty inside.
            if (x + 8 <= width) {
                uint64_t eight;
                std::memcpy(&eight, cells + x, 8);
                if (!eight) {
                    x += 8;
                    continue;
                }
            }
            if (cells[x]) line[x] = RasterOp(hdc->rop, cells[x] == PenMark ? pen : brush, line[x]);
            x++;
        }
    }
}

// ---------------------------------------------------------------- pens
static bool PenVisible(HDC hdc) { return hdc->pen->penStyle != PS_NULL; }

// Window-pixel width of the current pen (1 for thin pens).
static int PenPixels(HDC hdc) {
    if (!PenVisible(hdc)) return 0;
    return std::max(1, int(std::lround(PenDeviceWidth(hdc, hdc->pen))));
}

// Dash pattern of thin pens, in window pixels: on, off.
static bool PatternOn(HDC hdc, long step) {
    switch (hdc->pen->penStyle) {
    case PS_DASH: return step % 12 < 9;
    case PS_DOT: return step % 4 < 2;
    default: return true;
    }
}

static void MarkBlock(HDC hdc, Mask& m, int x, int y) {
    if (hdc->scale == 1.0) {                  // a window pixel is an image pixel
        m.mark(x, y, PenMark);
        return;
    }
    int x0 = Edge(hdc, x), x1 = std::max(x0 + 1, Edge(hdc, x + 1));
    int y0 = Edge(hdc, y), y1 = std::max(y0 + 1, Edge(hdc, y + 1));
    for (int yy = y0; yy < y1; yy++) m.span(yy, x0, x1, PenMark);
}

static QRect BlockBounds(HDC hdc, POINT a, POINT b, int grow) {
    QRect r(QPoint(std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow),
            QPoint(std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow));
    return ImageRect(hdc, QRect(r.x(), r.y(), r.width(), r.height()));
}

// Lines reaching beyond this many pixels from the origin are cut there
// first (far outside any image), so a drawing with absurd coordinates is not
// walked pixel by pixel for billions of steps. The cut is made on the
// ordered segment, so both directions still cover the same pixels.
static constexpr double FarPixels = 1 << 20;

static bool CutFar(POINT& from, POINT& to) {
    double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y, t0 = 0, t1 = 1;
    double d[2] = {x1 - x0, y1 - y0}, p[2] = {x0, y0};
    for (int k = 0; k < 2; k++) {
        for (double edge : {-FarPixels, FarPixels}) {
            if (d[k] == 0) {
                if ((edge < 0 && p[k] < edge) || (edge > 0 && p[k] > edge)) return false;
                continue;
            }
            double t = (edge - p[k]) / d[k];
            bool entering = (edge < 0) == (d[k] > 0);
            if (entering) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    from = POINT{int(std::lround(x0 + t0 * d[0])), int(std::lround(y0 + t0 * d[1]))};
    to = POINT{int(std::lround(x0 + t1 * d[0])), int(std::lround(y0 + t1 * d[1]))};
    return true;
}

// A thin line from a towards b, Bresenham, b itself left out unless asked:
// visit(x, y) for each window pixel drawn. The pixels are walked from the
// same end whichever way the line is drawn, so a line wiped by drawing it
// back from b to a removes exactly its pixels.
template <typename Visit>
static void WalkThinLine(HDC hdc, POINT a, POINT b, bool withEnd, Visit visit) {
    bool reversed = b.x < a.x || (b.x == a.x && b.y < a.y);
    POINT from = reversed ? b : a, to = reversed ? a : b;
    auto far = [](const POINT& p) { return std::abs(double(p.x)) > FarPixels || std::abs(double(p.y)) > FarPixels; };
    if ((far(from) || far(to)) && !CutFar(from, to)) return;
    long long dx = std::llabs((long long)to.x - from.x), dy = -std::llabs((long long)to.y - from.y);
    int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    long long err = dx + dy;
    int x = from.x, y = from.y;
    long count = long(std::max(dx, -dy) + 1), i = 0;
    while (true) {
        bool isEnd = x == b.x && y == b.y;
        // Dashes count from the start of the call.
        long step = reversed ? count - 1 - i : i;
        if ((withEnd || !isEnd) && PatternOn(hdc, step)) visit(x, y);
        if (x == to.x && y == to.y) break;
        i++;
        long long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

static void ThinLine(HDC hdc, Mask& m, POINT a, POINT b, bool withEnd) {
    WalkThinLine(hdc, a, b, withEnd, [&](int x, int y) { MarkBlock(hdc, m, x, y); });
}

// A lone thin line needs no mask: its window pixels are distinct and, at a
// scale of 1 or more, so are their blocks of image pixels, so each image
// pixel is written once straight away (a pen-atom drag redraws dozens of
// long lines per mouse move).
static void DirectThinLine(HDC hdc, POINT a, POINT b) {
    QRect clip = Drawable(hdc);
    Damage(hdc, BlockBounds(hdc, a, b, 1));
    if (hdc->boundsOnly) return;
    QRgb pen = ToRgb(hdc->pen->color);
    int rop = hdc->rop;
    uchar* bits = hdc->image->bits();
    qsizetype stride = hdc->image->bytesPerLine();
    auto pixel = [&](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(bits + y * stride)[x]; };
    if (hdc->scale == 1.0) {
        WalkThinLine(hdc, a, b, false, [&](int x, int y) {
            if (clip.contains(x, y)) pixel(x, y) = RasterOp(rop, pen, pixel(x, y));
        });
        return;
    }
    // At a whole display scale a window pixel is a k by k block.
    int k = int(hdc->scale);
    bool whole = k == hdc->scale;
    bool copy = rop == R2_COPYPEN;
    QRgb ink = RasterOp(R2_COPYPEN, pen, 0);
    WalkThinLine(hdc, a, b, false, [&](int x, int y) {
        int l = whole ? x * k : Edge(hdc, x), t = whole ? y * k : Edge(hdc, y);
        int r = whole ? l + k : std::max(l + 1, Edge(hdc, x + 1)), bot = whole ? t + k : std::max(t + 1, Edge(hdc, y + 1));
        int x0 = std::max(l, clip.left()), x1 = std::min(r, clip.right() + 1);
        int y0 = std::max(t, clip.top()), y1 = std::min(bot, clip.bottom() + 1);
        for (int yy = y0; yy < y1; yy++)
            for (int xx = x0; xx < x1; xx++) pixel(xx, yy) = copy ? ink : RasterOp(rop, pen, pixel(xx, yy));
    });
}

// A wide line: image pixels whose centres lie within half the width of the
// segment between the two window pixels' centres (round ends). The band is
// convex, so each row of it is one run of pixels: span(y, x0, x1) for the
// pixels x0 <= x < x1 of row y, rows and runs kept inside `area`.
template <typename Span>
static void WideSpans(HDC hdc, const QRect& area, POINT a, POINT b, int width, Span span) {
    double s = hdc->scale, r = width * s / 2;
    // The centre line runs through pixel centres for odd widths and along
    // pixel edges for even ones, so the band is exactly `width` pixels wide.
    bool odd = int(std::lround(width * s)) % 2 == 1;
    auto centre = [&](int v) { return std::floor((v + 0.5) * s) + (odd ? 0.5 : 0.0); };
    double ax = centre(a.x), ay = centre(a.y), bx = centre(b.x), by = centre(b.y);
    double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy, len = std::sqrt(len2);
    int x0 = int(std::floor(std::min(ax, bx) - r)), x1 = int(std::ceil(std::max(ax, bx) + r));
    int y0 = int(std::floor(std::min(ay, by) - r)), y1 = int(std::ceil(std::max(ay, by) + r));
    x0 = std::max(x0, area.left()); x1 = std::min(x1, area.right() + 1);
    y0 = std::max(y0, area.top()); y1 = std::min(y1, area.bottom() + 1);
    if (x0 >= x1) return;
    // The test of one pixel; it alone decides, the estimate below only
    // says where to look.
    auto inside = [&](int x, double py) {
        double px = x + 0.5 - ax;
        double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
        double qx = px - t * vx, qy = py - t * vy;
        return qx * qx + qy * qy <= r * r;
    };
    for (int y = y0; y < y1; y++) {
        double py = y + 0.5 - ay;
        // Where the row crosses the two round ends and the band between them.
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (auto [cx, cy] : {std::pair{0.0, py}, std::pair{vx, py - vy}}) {
            if (cy * cy <= r * r) {
                double h = std::sqrt(r * r - cy * cy);
                lo = std::min(lo, cx - h);
                hi = std::max(hi, cx + h);
            }
        }
        if (len > 0) {
            // The band: within r of the centre line, and between the ends.
            double blo = -HUGE_VAL, bhi = HUGE_VAL;
            if (vy != 0) {
                double k = r * len / std::fabs(vy), mid = py * vx / vy;
                blo = mid - k;
                bhi = mid + k;
            } else if (std::fabs(py) > r) {
                blo = HUGE_VAL;
            }
            if (vx != 0) {
                double e0 = -py * vy / vx, e1 = (len2 - py * vy) / vx;
                blo = std::max(blo, std::min(e0, e1));
                bhi = std::min(bhi, std::max(e0, e1));
            } else if (py * vy < 0 || py * vy > len2) {
                blo = HUGE_VAL;
            }
            if (blo <= bhi) {
                lo = std::min(lo, blo);
                hi = std::max(hi, bhi);
            }
        }
        if (lo > hi) continue;
        int first = std::max(x0, int(std::floor(lo + ax - 0.5)) - 1);
        int last = std::min(x1 - 1, int(std::ceil(hi + ax - 0.5)) + 1);
        while (first <= last && !inside(first, py)) first++;
        while (last >= first && !inside(last, py)) last--;
        if (first <= last) span(y, first, last + 1);
    }
}

static void WideLine(HDC hdc, Mask& m, POINT a, POINT b, int width) {
    WideSpans(hdc, m.area, a, b, width, [&](int y, int x0, int x1) { m.span(y, x0, x1, PenMark); });
}

static void Segment(HDC hdc, Mask& m, POINT a, POINT b, int width, bool withEnd) {
    if (width <= 1) ThinLine(hdc, m, a, b, withEnd);
    else WideLine(hdc, m, a, b, width);
}

// A lone wide line needs no mask either: each pixel of its band is in one
// run of one row, so it is written once.
static void DirectWideLine(HDC hdc, POINT a, POINT b, int width) {
    QRgb pen = ToRgb(hdc->pen->color);
    int rop = hdc->rop;
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    WideSpans(hdc, Drawable(hdc), a, b, width, [&](int y, int x0, int x1) {
        if (!hdc->boundsOnly) {
            auto* line = reinterpret_cast<QRgb*>(hdc->image->scanLine(y));
            for (int x = x0; x < x1; x++) line[x] = RasterOp(rop, pen, line[x]);
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    });
    if (left < right) Damage(hdc, QRect(QPoint(left, top), QPoint(right - 1, bottom)));
}

void RasterLine(HDC hdc, POINT a, POINT b) {
    int width = PenPixels(hdc);
    if (width == 0) return;
    if (width == 1 && hdc->scale >= 1) {
        DirectThinLine(hdc, a, b);
        return;
    }
    if (width > 1) {
        DirectWideLine(hdc, a, b, width);
        return;
    }
    Mask m(hdc, BlockBounds(hdc, a, b, width));
    Segment(hdc, m, a, b, width, false);
    Apply(hdc, m);
}

// ---------------------------------------------------------------- polygons
// Even-odd fill of the image pixels whose centres lie inside the polygon
// (vertices taken as window-pixel corners).
static void FillPolygon(HDC hdc, Mask& m, const std::vector<POINT>& pts) {
    double s = hdc->scale;
    std::vector<double> xs;
    for (int y = m.area.top(); y <= m.area.bottom(); y++) {
        double yc = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < pts.size(); i++) {
            const POINT& p = pts[i];
            const POINT& q = pts[(i + 1) % pts.size()];
            double py = p.y * s, qy = q.y * s;
            if ((py <= yc) == (qy <= yc)) continue;
            xs.push_back(p.x * s + (yc - py) * (q.x - p.x) * s / (qy - py));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            m.span(y, int(std::ceil(xs[i] - 0.5)), int(std::ceil(xs[i + 1] - 0.5)), BrushMark);
    }
}

void RasterPolygon(HDC hdc, const std::vector<POINT>& pts, bool closed) {
    if (pts.empty()) return;
    int width = PenPixels(hdc);
    int minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
    for (const POINT& p : pts) {
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
    Mask m(hdc, BlockBounds(hdc, POINT{minX, minY}, POINT{maxX, maxY}, std::max(width, 1)));
    if (m.empty()) return;
    if (closed && pts.size() >= 3 && !hdc->brush->nullBrush) FillPolygon(hdc, m, pts);
    if (width > 0) {
        size_t edges = closed ? pts.size() : pts.size() - 1;
        for (size_t i = 0; i < edges; i++) Segment(hdc, m, pts[i], pts[(i + 1) % pts.size()], width, false);
        // A polygon shows its vertices, even one collapsed to a point.
        if (closed && width <= 1)
            for (const POINT& p : pts) MarkBlock(hdc, m, p.x, p.y);
    }
    Apply(hdc, m);
}

// ---------------------------------------------------------------- boxes
namespace {

// A box with elliptic corners, in image pixels: rx = half width gives an
// ellipse, rx = 0 a rectangle.
struct RoundBox {
    double l, t, r, b, rx, ry;

    RoundBox shrunk(double d) const {
        return RoundBox{l + d, t + d, r - d, b - d, std::max(0.0, rx - d), std::max(0.0, ry - d)};
    }
    bool empty() const { return r <= l || b <= t; }
    // The x range [x0, x1) of the row whose centre is yc; false when none.
    bool span(double yc, double& x0, double& x1) const {
        if (empty() || yc < t || yc >= b) return false;
        double d = 0;
        if (ry > 0 && yc < t + ry) d = t + ry - yc;
        else if (ry > 0 && yc > b - ry) d = yc - (b - ry);
        double k = d > 0 ? std::sqrt(std::max(0.0, 1 - (d / ry) * (d / ry))) : 1.0;
        x0 = l + rx - rx * k;
        x1 = r - rx + rx * k;
        return x1 > x0;
    }
};

}  // namespace

static int FirstCentre(double x) { return int(std::ceil(x - 0.5)); }

// Marks the pen ring (outer minus inner) and, when wanted, the brush inside.
// keep, when given, filters ring pixels (the angle range of an arc).
template <typename Keep>
static void MarkRing(Mask& m, const RoundBox& outer, const RoundBox& inner, bool ring, bool fill, Keep keep) {
    for (int y = std::max(m.area.top(), int(std::floor(outer.t))); y <= m.area.bottom() && y < outer.b; y++) {
        double yc = y + 0.5, ox0, ox1, ix0 = 0, ix1 = 0;
        if (!outer.span(yc, ox0, ox1)) continue;
        bool hasInner = inner.span(yc, ix0, ix1);
        int a = FirstCentre(ox0), b = FirstCentre(ox1);
        int ia = hasInner ? FirstCentre(ix0) : b, ib = hasInner ? FirstCentre(ix1) : b;
        if (fill && hasInner) m.span(y, ia, ib, BrushMark);
        if (!ring) continue;
        // The ring is what lies left and right of the inner span, within
        // the mask (a huge figure may be mostly off the image).
        int left = m.area.left(), right = m.area.right() + 1;
        for (int x = std::max(a, left); x < std::min(std::max(a, ia), right); x++)
            if (keep(x + 0.5, yc)) m.mark(x, y, PenMark);
        for (int x = std::max({ib, a, left}); x < std::min(b, right); x++)
            if (keep(x + 0.5, yc)) m.mark(x, y, PenMark);
    }
}

static RoundBox OuterBox(HDC hdc, RECT box, BoxShape shape, double rx, double ry, int width) {
    double s = hdc->scale, grow = width > 1 ? (width - 1) / 2.0 * s : 0.0;
    RoundBox o{box.left * s - grow, box.top * s - grow, box.right * s + grow, box.bottom * s + grow, 0, 0};
    if (shape == BoxShape::Ellipse) {
        o.rx = (o.r - o.l) / 2;
        o.ry = (o.b - o.t) / 2;
    } else if (shape == BoxShape::RoundRect) {
        o.rx = std::min(rx * s + grow, (o.r - o.l) / 2);
        o.ry = std::min(ry * s + grow, (o.b - o.t) / 2);
    }
    return o;
}

static double RingWidth(HDC hdc, int width) { return std::max(1.0, std::round(std::max(width, 1) * hdc->scale)); }

void RasterBox(HDC hdc, RECT box, BoxShape shape, double rx, double ry) {
    int width = PenPixels(hdc);
    RoundBox outer = OuterBox(hdc, box, shape, rx, ry, width);
    QRect want(int(std::floor(outer.l)), int(std::floor(outer.t)), int(std::ceil(outer.r - outer.l)) + 1,
               int(std::ceil(outer.b - outer.t)) + 1);
    Mask m(hdc, want);
    if (m.empty()) return;
    bool fill = !hdc->brush->nullBrush;
    if (width == 0) {
        // Without a pen the whole figure is brush.
        if (fill) MarkRing(m, outer, outer, false, true, [](double, double) { return true; });
        Apply(hdc, m);
        return;
    }
    RoundBox inner = outer.shrunk(RingWidth(hdc, width));
    long step = 0;
    bool patterned = width <= 1 && hdc->pen->penStyle != PS_SOLID;
    double cx = (outer.l + outer.r) / 2, cy = (outer.t + outer.b) / 2;
    double meanRadius = ((outer.r - outer.l) + (outer.b - outer.t)) / 4 / hdc->scale;
    MarkRing(m, outer, inner, true, fill, [&](double x, double y) {
        if (!patterned) return true;
        if (shape == BoxShape::Rectangle) {
            // Along the perimeter: distance from the top-left corner.
            step = long((x - outer.l) / hdc->scale + (y - outer.t) / hdc->scale);
            return PatternOn(hdc, step);
        }
        double a = std::atan2(-(y - cy), x - cx);
        if (a < 0) a += 2 * M_PI;
        return PatternOn(hdc, long(a * meanRadius));
    });
    // An empty rectangle is ink only in its ring (two pixels more for the
    // roundings of the edges).
    bool frame = !fill && shape == BoxShape::Rectangle && rx == 0 && ry == 0;
    Apply(hdc, m, frame ? int(std::ceil(inner.l - outer.l)) + 2 : 0);
}

void RasterArc(HDC hdc, RECT box, POINT start, POINT end) {
    int width = PenPixels(hdc);
    if (width == 0) return;
    RoundBox outer = OuterBox(hdc, box, BoxShape::Ellipse, 0, 0, width);
    RoundBox inner = outer.shrunk(RingWidth(hdc, width));
    QRect want(int(std::floor(outer.l)), int(std::floor(outer.t)), int(std::ceil(outer.r - outer.l)) + 1,
               int(std::ceil(outer.b - outer.t)) + 1);
    Mask m(hdc, want);
    if (m.empty()) return;
    double s = hdc->scale, cx = (outer.l + outer.r) / 2, cy = (outer.t + outer.b) / 2;
    // Angles with y pointing up, so that increasing angles run
    // counter-clockwise on the screen.
    auto angle = [&](double x, double y) {
        double a = std::atan2(-(y - cy), x - cx);
        return a < 0 ? a + 2 * M_PI : a;
    };
    double a0 = angle(start.x * s, start.y * s), a1 = angle(end.x * s, end.y * s);
    double sweep = a1 - a0;
    if (sweep <= 0) sweep += 2 * M_PI;
    bool patterned = width <= 1 && hdc->pen->penStyle != PS_SOLID;
    double meanRadius = ((outer.r - outer.l) + (outer.b - outer.t)) / 4 / s;
    MarkRing(m, outer, inner, true, false, [&](double x, double y) {
        double d = angle(x, y) - a0;
        if (d < 0) d += 2 * M_PI;
        if (d > sweep) return false;
        return !patterned || PatternOn(hdc, long(d * meanRadius));
    });
    Apply(hdc, m);
}

// ---------------------------------------------------------------- pixels
void RasterPixel(HDC hdc, POINT p, COLORREF c) {
    QRect block = ImageRect(hdc, QRect(p.x, p.y, 1, 1)) & Drawable(hdc);
    Damage(hdc, block);
    if (hdc->boundsOnly) return;
    QRgb v = ToRgb(c);
    for (int y = block.top(); y <= block.bottom(); y++) {
        auto* line = reinterpret_cast<QRgb*>(hdc->image->scanLine(y));
        for (int x = block.left(); x <= block.right(); x++) line[x] = v;
    }
}

COLORREF RasterGetPixel(HDC hdc, POINT p) {
    int x = Edge(hdc, p.x), y = Edge(hdc, p.y);
    if (!hdc->image->rect().contains(x, y)) return 0xFFFFFFFF;
    QRgb v = hdc->image->pixel(x, y);
    return RGB(qRed(v), qGreen(v), qBlue(v));
}

void RasterFill(HDC hdc, RECT box, COLORREF c) {
    QRect area = ImageRect(hdc, QRect(box.left, box.top, box.right - box.left, box.bottom - box.top)) & Drawable(hdc);
    Damage(hdc, area);
    if (hdc->boundsOnly) return;
    QRgb v = ToRgb(c);
    for (int y = area.top(); y <= area.bottom(); y++) {
        auto* line = reinterpret_cast<QRgb*>(hdc->image->scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, v);
    }
}

}  // namespace win
