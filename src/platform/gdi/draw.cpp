// draw.cpp — the drawing calls: lines, filled figures, pixels, images.
//
// Each call is recorded (for tests and metafiles), mapped to device units
// and handed to the DC's back end: the raster one on window images, the
// painter one on printer pages and export devices. Information contexts
// and the screen DC draw nothing.
#include "platform/gdi/gdi_private.h"

#include <QPainterPath>

#include <QPaintEngine>

#include <algorithm>
#include <cmath>

namespace win {

// Builds a recorder line from a name and its numbers: `Line("MoveTo", {3, 4})` gives "MoveTo 3 4".
// Callers append colours, objects or text after a space of their own.
static std::string Line(const char* name, std::initializer_list<int> values) {
    std::string s = name;
    for (int v : values) s += " " + std::to_string(v);
    return s;
}

// The first question of the drawing calls: window images take integer device points, while the SVG
// and painter branches take fractional ones. A DC that fits none of the three is still recorded
// and still returns success.
static bool Raster(HDC hdc) { return hdc->kind == DevKind::Image; }

// ---------------------------------------------------------------- painter back end
static QPen PainterPen(HDC hdc) {
    const GdiObject* pen = hdc->pen;
    // A null pen leaves the outline out, but the figure can still be filled.
    if (pen->penStyle == PS_NULL) return QPen(Qt::NoPen);
    double w = PenDeviceWidth(hdc, pen);
    QPen p(QColor(ToRgb(pen->color)), w);
    // Dashes and dots in pen widths, whatever the width: a PNG's one-point
    // hairline is several pixels wide and stays dotted.
    if (pen->penStyle == PS_DASH || pen->penStyle == PS_DOT) {
        // Qt measures the pattern in pen widths, so a dash is 9 widths with a gap of 3. Flat caps
        // keep those lengths; a round or square cap would add half a width at both ends and turn
        // the dots' gap of 2 into 1.
        p.setCapStyle(Qt::FlatCap);
        p.setDashPattern(pen->penStyle == PS_DASH ? QList<qreal>{9, 3} : QList<qreal>{2, 2});
    } else if (w > 1.0) {
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
    } else {
        p.setCapStyle(Qt::FlatCap);
    }
    return p;
}

// Sets up the painter for a figure; false when there is nothing to draw on.
static QPainter* Painter(HDC hdc, bool withBrush) {
    if (!PainterReady(hdc)) return nullptr;
    QPainter* p = hdc->painter;
    // The painter is shared by successive calls, so hint, pen, brush and composition mode are set
    // anew for each figure rather than inherited from the last one.
    p->setRenderHint(QPainter::Antialiasing, hdc->antialias);
    p->setPen(PainterPen(hdc));
    // Lines and open figures pass false and get no brush, as does a DC whose selected brush is the
    // null brush.
    if (withBrush && !hdc->brush->nullBrush) p->setBrush(QColor(ToRgb(hdc->brush->color)));
    else p->setBrush(Qt::NoBrush);
    // R2_NOTXORPEN is the one raster operation followed here, and only where the paint engine can
    // do it. Other modes, and engines without raster operations, draw plain source-over.
    bool xorMode = hdc->rop == R2_NOTXORPEN && p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    p->setCompositionMode(xorMode ? QPainter::RasterOp_NotSourceXorDestination : QPainter::CompositionMode_SourceOver);
    return p;
}

static QRectF DeviceRectF(HDC hdc, int l, int t, int r, int b) {
    // A mirrored axis, or a caller giving the corners the other way round, yields a negative width
    // or height; `normalized` puts the edges back in order.
    return QRectF(MapToDeviceF(hdc, l, t), MapToDeviceF(hdc, r, b)).normalized();
}

// ---------------------------------------------------------------- lines
DWORD MoveTo(HDC hdc, int x, int y) {
    if (!ValidDC(hdc)) return 0;
    DWORD old = MAKELONG(WORD(hdc->pos.x), WORD(hdc->pos.y));
    // The position is stored in logical units and mapped only when LineTo uses it, so a mapping
    // changed in between moves the start of the line too.
    hdc->pos = POINT{x, y};
    Record(hdc, [&] { return Line("MoveTo", {x, y}); });
    MetaInts(hdc, MetaOp::MoveTo, {x, y});
    return old;
}

BOOL LineTo(HDC hdc, int x, int y) {
    if (!ValidDC(hdc)) return FALSE;
    // The start is saved before the position moves on. The position advances on every valid DC,
    // even one that draws nothing, so that a chain of LineTo calls stays connected.
    POINT from = hdc->pos;
    hdc->pos = POINT{x, y};
    Record(hdc, [&] { return Line("LineTo", {x, y}); });
    MetaInts(hdc, MetaOp::LineTo, {x, y});
    if (Raster(hdc)) {
        RasterLine(hdc, MapToDevice(hdc, from.x, from.y), MapToDevice(hdc, x, y));
    } else if (hdc->svg) {
        SvgLine(hdc, MapToDeviceF(hdc, from.x, from.y), MapToDeviceF(hdc, x, y));
    } else if (QPainter* p = Painter(hdc, false)) {
        p->drawLine(MapToDeviceF(hdc, from.x, from.y), MapToDeviceF(hdc, x, y));
    }
    return TRUE;
}

static BOOL PolyShape(HDC hdc, const POINT* pts, int count, bool closed) {
    // Fewer than two points are refused before anything is recorded. The current position is
    // neither used nor changed by these figures.
    if (!ValidDC(hdc) || !pts || count < 2) return FALSE;
    Record(hdc, [&] {
        // Gives for example "Polygon 3: 0,0 10,0 10,10", in logical units as the caller passed
        // them.
        std::string line = std::string(closed ? "Polygon " : "Polyline ") + std::to_string(count) + ":";
        for (int i = 0; i < count; i++) line += " " + std::to_string(pts[i].x) + "," + std::to_string(pts[i].y);
        return line;
    });
    MetaPoints(hdc, closed ? MetaOp::Polygon : MetaOp::Polyline, pts, count);
    // The points are mapped into a new array; the caller's own array stays as it was.
    if (Raster(hdc)) {
        std::vector<POINT> dev(static_cast<size_t>(count));
        for (int i = 0; i < count; i++) dev[size_t(i)] = MapToDevice(hdc, pts[i].x, pts[i].y);
        RasterPolygon(hdc, dev, closed);
    } else if (hdc->svg) {
        std::vector<QPointF> dev(static_cast<size_t>(count));
        for (int i = 0; i < count; i++) dev[size_t(i)] = MapToDeviceF(hdc, pts[i].x, pts[i].y);
        SvgPoly(hdc, dev, closed);
    } else if (QPainter* p = Painter(hdc, closed)) {
        QPolygonF poly;
        for (int i = 0; i < count; i++) poly << MapToDeviceF(hdc, pts[i].x, pts[i].y);
        // The odd-even rule leaves areas that the outline encloses twice unfilled, such as the
        // middle of a five-pointed star drawn in one stroke.
        if (closed) p->drawPolygon(poly, Qt::OddEvenFill);
        else p->drawPolyline(poly);
    }
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) { return PolyShape(hdc, pts, count, true); }
BOOL Polyline(HDC hdc, const POINT* pts, int count) { return PolyShape(hdc, pts, count, false); }

// ---------------------------------------------------------------- boxes
// Device corners of a logical box, ordered; an empty box keeps one pixel.
static RECT DeviceBox(HDC hdc, int l, int t, int r, int b) {
    // The corners are ordered first, so the widening always goes right and down. With window
    // extent 10 and viewport extent 1, a box from 0 to 4 maps to 0 and 0 and becomes 0 to 1, one
    // pixel wide.
    POINT a = MapToDevice(hdc, l, t), c = MapToDevice(hdc, r, b);
    RECT box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    if (box.right == box.left) box.right++;
    if (box.bottom == box.top) box.bottom++;
    return box;
}

// A box on an SVG or PDF page goes as a path: an SVG rectangle or ellipse
// without height is not drawn at all, where every other device strokes it.
static void DrawBox(HDC hdc, QPainter* p, const QRectF& r, BoxShape shape, double rx, double ry) {
    // `vectorText` is what marks the page kinds that need the path. Other painter devices take the
    // direct calls. The radii matter only for the rounded box.
    if (!hdc->vectorText) {
        if (shape == BoxShape::Rectangle) p->drawRect(r);
        else if (shape == BoxShape::Ellipse) p->drawEllipse(r);
        else p->drawRoundedRect(r, rx, ry);
        return;
    }
    QPainterPath path;
    if (shape == BoxShape::Rectangle) path.addRect(r);
    else if (shape == BoxShape::Ellipse) path.addEllipse(r);
    else path.addRoundedRect(r, rx, ry);
    p->drawPath(path);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (!ValidDC(hdc)) return FALSE;
    Record(hdc, [&] { return Line("Rectangle", {left, top, right, bottom}); });
    MetaInts(hdc, MetaOp::Rectangle, {left, top, right, bottom});
    // The raster back end gets whole pixels, at least one each way. The other two get the
    // unrounded box, which may have no width or height.
    if (Raster(hdc)) RasterBox(hdc, DeviceBox(hdc, left, top, right, bottom), BoxShape::Rectangle, 0, 0);
    else if (hdc->svg) SvgBox(hdc, DeviceRectF(hdc, left, top, right, bottom), BoxShape::Rectangle, 0, 0);
    else if (QPainter* p = Painter(hdc, true)) DrawBox(hdc, p, DeviceRectF(hdc, left, top, right, bottom), BoxShape::Rectangle, 0, 0);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    if (!ValidDC(hdc)) return FALSE;
    Record(hdc, [&] { return Line("Ellipse", {left, top, right, bottom}); });
    MetaInts(hdc, MetaOp::Ellipse, {left, top, right, bottom});
    // Takes the same box as Rectangle would: the ellipse is given by its bounding box, not by
    // centre and radii.
    if (Raster(hdc)) RasterBox(hdc, DeviceBox(hdc, left, top, right, bottom), BoxShape::Ellipse, 0, 0);
    else if (hdc->svg) SvgBox(hdc, DeviceRectF(hdc, left, top, right, bottom), BoxShape::Ellipse, 0, 0);
    else if (QPainter* p = Painter(hdc, true)) DrawBox(hdc, p, DeviceRectF(hdc, left, top, right, bottom), BoxShape::Ellipse, 0, 0);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
    if (!ValidDC(hdc)) return FALSE;
    Record(hdc, [&] { return Line("RoundRect", {left, top, right, bottom, ellipseW, ellipseH}); });
    MetaInts(hdc, MetaOp::RoundRect, {left, top, right, bottom, ellipseW, ellipseH});
    // The arguments are the full width and height of the corner ellipse, while the back ends want
    // radii: ellipseW 10 at a horizontal scale of 2 gives rx = 10. The absolute value keeps the
    // radii positive on a mirrored axis.
    double rx = std::fabs(ellipseW * ScaleX(hdc)) / 2, ry = std::fabs(ellipseH * ScaleY(hdc)) / 2;
    if (Raster(hdc)) RasterBox(hdc, DeviceBox(hdc, left, top, right, bottom), BoxShape::RoundRect, rx, ry);
    else if (hdc->svg) SvgBox(hdc, DeviceRectF(hdc, left, top, right, bottom), BoxShape::RoundRect, rx, ry);
    else if (QPainter* p = Painter(hdc, true))
        DrawBox(hdc, p, DeviceRectF(hdc, left, top, right, bottom), BoxShape::RoundRect, rx, ry);
    return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    if (!ValidDC(hdc)) return FALSE;
    Record(hdc, [&] { return Line("Arc", {left, top, right, bottom, xStart, yStart, xEnd, yEnd}); });
    MetaInts(hdc, MetaOp::Arc, {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
    if (Raster(hdc)) {
        // The raster back end works out the arc from the mapped start and end points itself;
        // angles are needed only by the other two.
        RasterArc(hdc, DeviceBox(hdc, left, top, right, bottom), MapToDevice(hdc, xStart, yStart),
                  MapToDevice(hdc, xEnd, yEnd));
    } else if (hdc->svg || Painter(hdc, false)) {
        QRectF box = DeviceRectF(hdc, left, top, right, bottom);
        // Start and end only give directions from the centre of the box, so they need not lie on
        // the curve. The test above has already set the pen on the painter that is used below.
        QPointF c = box.center(), s = MapToDeviceF(hdc, xStart, yStart), e = MapToDeviceF(hdc, xEnd, yEnd);
        // Qt's angles also grow counter-clockwise on the screen (y down).
        double a0 = std::atan2(-(s.y() - c.y()), s.x() - c.x()) * 180 / M_PI;
        // The y difference is negated because device y grows downwards: a point straight above the
        // centre gives 90 degrees, one to the right gives 0.
        double a1 = std::atan2(-(e.y() - c.y()), e.x() - c.x()) * 180 / M_PI;
        double sweep = a1 - a0;
        // Keeps the arc running counter-clockwise from start to end: from 90 to 0 the difference
        // is -90 and becomes 270. Equal directions give 0, which becomes the whole ellipse.
        if (sweep <= 0) sweep += 360;
        // In Qt's sixteenths of a degree on every painter device.
        int start = int(std::lround(a0 * 16)), span = int(std::lround(sweep * 16));
        // SVG gets the angles after the same rounding to sixteenths, so an arc there covers the
        // same span as on a painter.
        if (hdc->svg) SvgArc(hdc, box, start / 16.0, span / 16.0);
        else hdc->painter->drawArc(box, start, span);
    }
    return TRUE;
}

// ---------------------------------------------------------------- pixels and fills
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    if (!ValidDC(hdc)) return 0xFFFFFFFF;
    // Masked before recording, so the log, the metafile, the pixel and the returned colour all
    // agree.
    color &= 0xFFFFFF;
    Record(hdc, [&] { return Line("SetPixel", {x, y}) + " " + Hex(color); });
    MetaInts(hdc, MetaOp::SetPixel, {x, y, int(color)});
    if (Raster(hdc)) {
        RasterPixel(hdc, MapToDevice(hdc, x, y), color);
    } else if (hdc->svg) {
        QPointF d = MapToDeviceF(hdc, x, y);
        // One device unit square, whatever the scale of the mapping.
        SvgFill(hdc, QRectF(d.x(), d.y(), 1, 1), color);
    } else if (PainterReady(hdc)) {
        QPointF d = MapToDeviceF(hdc, x, y);
        hdc->painter->fillRect(QRectF(d.x(), d.y(), 1, 1), QColor(ToRgb(color)));
    }
    return color;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    // Only window images can be read back; the other kinds answer with the same value as an
    // invalid DC.
    if (!ValidDC(hdc) || !Raster(hdc)) return 0xFFFFFFFF;
    return RasterGetPixel(hdc, MapToDevice(hdc, x, y));
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    // The brush comes from the caller and need not be selected into the DC, so it is checked here
    // for being alive and being a brush.
    if (!ValidDC(hdc) || !rect || !ValidObject(brush) || brush->kind != ObjKind::Brush) return 0;
    Record(hdc, [&] {
        return Line("FillRect", {rect->left, rect->top, rect->right, rect->bottom}) + " " + DescribeObject(brush);
    });
    MetaFillRect(hdc, *rect, brush);
    // Filling with the null brush counts as success and is recorded, but paints nothing.
    if (brush->nullBrush) return 1;
    if (Raster(hdc)) {
        POINT a = MapToDevice(hdc, rect->left, rect->top), b = MapToDevice(hdc, rect->right, rect->bottom);
        // The edges are ordered as in DeviceBox but not widened: a rectangle without width or
        // height stays empty instead of becoming one pixel.
        RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        RasterFill(hdc, box, brush->color);
    } else if (hdc->svg) {
        SvgFill(hdc, DeviceRectF(hdc, rect->left, rect->top, rect->right, rect->bottom), brush->color);
    } else if (PainterReady(hdc)) {
        hdc->painter->fillRect(DeviceRectF(hdc, rect->left, rect->top, rect->right, rect->bottom),
                               QColor(ToRgb(brush->color)));
    }
    return 1;
}

BOOL DrawImageDC(HDC hdc, int x, int y, const QImage& image) {
    if (!ValidDC(hdc) || image.isNull()) return FALSE;
    double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // The size comes from the picture's own device-pixel ratio: 64 pixels at ratio 2 count as 32
    // units.
    int w = int(std::lround(image.width() / ratio)), h = int(std::lround(image.height() / ratio));
    Record(hdc, [&] { return Line("DrawImage", {x, y, w, h}); });
    MetaImage(hdc, x, y, image);
    POINT a = MapToDevice(hdc, x, y);
    if (Raster(hdc)) {
        QRect target = ImageRect(hdc, QRect(a.x, a.y, w, h));
        // Noted before the test for `boundsOnly`, so a DC that only gathers bounds still learns
        // which area the picture would have covered.
        Damage(hdc, target);
        if (QPainter* p = hdc->boundsOnly ? nullptr : ImagePainter(hdc)) p->drawImage(target, image);
    } else if (hdc->svg) {
        SvgImage(hdc, QRectF(MapToDeviceF(hdc, x, y), MapToDeviceF(hdc, x + w, y + h)).normalized(), image);
    } else if (PainterReady(hdc)) {
        // The far corner goes through the mapping as well, so the picture grows with the scale.
        // Ordering the corners keeps it upright on a mirrored axis.
        QRectF target(MapToDeviceF(hdc, x, y), MapToDeviceF(hdc, x + w, y + h));
        hdc->painter->drawImage(target.normalized(), image);
    }
    return TRUE;
}

// ---------------------------------------------------------------- text
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
    // The length is given by `count`, so the text needs no terminating zero; a count of 0 is
    // accepted.
    if (!ValidDC(hdc) || !text || count < 0) return FALSE;
    Record(hdc, [&] { return Line("TextOut", {x, y}) + " " + std::string(text, size_t(count)); });
    MetaText(hdc, x, y, text, count);
    // Unlike the figures above, the choice of back end is not made here: the run goes to
    // DrawTextRun in logical coordinates.
    DrawTextRun(hdc, x, y, text, count);
    return TRUE;
}

}  // namespace win
