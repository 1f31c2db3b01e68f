// svg.cpp — the SVG back end: a picture DC that writes SVG markup itself.
//
// Each drawing call becomes one element in device units, with the pen,
// brush and text attributes a QPainter on Qt's SVG generator would give
// it; consecutive elements of one style share a group. Writing the markup
// here costs a small part of what the generator's per-call state groups
// and number formatting did, which was most of a batch's time.
#include "platform/gdi/gdi_private.h"

#include <QBuffer>
#include <QPainterPath>

#include <charconv>
#include <cmath>
#include <string_view>

namespace win {

namespace {

// A number as short as it goes: device coordinates are mostly whole or
// sixteenths (pen centres, halves of widths), written exactly; anything
// else with the six significant digits Qt's SVG generator wrote.
void Num(std::string& out, double v) {
    static const char* const sixteenths[16] = {"",      ".0625", ".125",  ".1875", ".25",  ".3125", ".375",  ".4375",
                                               ".5",    ".5625", ".625",  ".6875", ".75",  ".8125", ".875",  ".9375"};
    char buf[32];
    double k = v * 16;
    if (std::fabs(v) < 1e7 && k == std::floor(k)) {
        long long n = static_cast<long long>(std::fabs(k));
        if (v < 0 && n) out += '-';
        auto r = std::to_chars(buf, buf + sizeof buf, n / 16);
        out.append(buf, r.ptr);
        out += sixteenths[n % 16];
        return;
    }
    if (std::fabs(v) < 1e-9) v = 0;
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    out.append(buf, r.ptr);
}

void Pair(std::string& out, double x, double y) {
    Num(out, x);
    out += ',';
    Num(out, y);
}

// The x, y, width and height attributes of a rectangle.
void Place(std::string& out, const QRectF& r) {
    const std::pair<const char*, double> attributes[] = {
        {" x=\"", r.x()}, {" y=\"", r.y()}, {" width=\"", r.width()}, {" height=\"", r.height()}};
    for (auto [name, v] : attributes) {
        out += name;
        Num(out, v);
        out += '"';
    }
}

void Color(std::string& out, COLORREF c) {
    static const char digits[] = "0123456789abcdef";
    int rgb[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    out += '#';
    for (int v : rgb) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
}

std::string StrokeOf(const GdiObject* pen, double w) {
    if (pen->penStyle == PS_NULL) return " stroke=\"none\"";
    std::string s = " stroke=\"";
    Color(s, pen->color);
    s += "\" stroke-width=\"";
    Num(s, w);
    s += '"';
    bool dashed = pen->penStyle == PS_DASH || pen->penStyle == PS_DOT;
    if (dashed) {
        // Qt's dash patterns are in pen widths.
        double on = pen->penStyle == PS_DASH ? 9 : 2, off = pen->penStyle == PS_DASH ? 3 : 2;
        s += " stroke-dasharray=\"";
        Num(s, on * w);
        s += ',';
        Num(s, off * w);
        s += "\" stroke-linecap=\"butt\" stroke-linejoin=\"bevel\"";
    } else if (w > 1.0) {
        s += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    } else {
        s += " stroke-linecap=\"butt\" stroke-linejoin=\"bevel\"";
    }
    return s;
}

// The stroke of the DC's pen, as PainterPen sets it up in draw.cpp. The
// last one is kept: a drawing selects a pen of its own for every bond.
const std::string& Stroke(HDC hdc) {
    const GdiObject* pen = hdc->pen;
    double w = PenDeviceWidth(hdc, pen);
    SvgPage& page = *hdc->svg;
    SvgPage::Stroke key{pen->penStyle, w, pen->color};
    if (!page.stroke.empty() && key.style == page.strokeKey.style && key.width == page.strokeKey.width &&
        key.color == page.strokeKey.color)
        return page.stroke;
    page.strokeKey = key;
    page.stroke = StrokeOf(pen, w);
    return page.stroke;
}

std::string Fill(HDC hdc, bool withBrush) {
    if (!withBrush || hdc->brush->nullBrush) return " fill=\"none\"";
    std::string s = " fill=\"";
    Color(s, hdc->brush->color);
    return s + "\" fill-rule=\"evenodd\"";
}

std::string SolidFill(COLORREF c) {
    std::string s = " fill=\"";
    Color(s, c);
    return s + "\" stroke=\"none\"";
}

// Opens a group of the style (fill and stroke attributes) unless the last
// element's group has it.
std::string& Styled(HDC hdc, std::string_view fill, std::string_view stroke = {}) {
    SvgPage& page = *hdc->svg;
    std::string_view open = page.style;
    if (open.size() != fill.size() + stroke.size() || open.substr(0, fill.size()) != fill ||
        open.substr(fill.size()) != stroke) {
        if (!page.style.empty()) page.body += "</g>\n";
        page.style.assign(fill);
        page.style.append(stroke);
        page.body += "<g" + page.style + ">\n";
    }
    return page.body;
}

void PathOf(std::string& out, const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i) {
        QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement) {
            out += 'C';
            Pair(out, e.x, e.y);
            for (int k = 1; k <= 2 && i + 1 < path.elementCount(); ++k) {
                QPainterPath::Element d = path.elementAt(++i);
                out += ' ';
                Pair(out, d.x, d.y);
            }
        } else {
            out += e.type == QPainterPath::MoveToElement ? 'M' : 'L';
            Pair(out, e.x, e.y);
        }
    }
}

// One arc of the ellipse (centre c, radii rx, ry) from the point at a0 to
// the point at a1 degrees, counter-clockwise on the page.
void ArcTo(std::string& out, QPointF c, double rx, double ry, double a0, double a1) {
    double t = a1 * M_PI / 180;
    out += 'A';
    Pair(out, rx, ry);
    out += std::fabs(a1 - a0) > 180 ? " 0 1,0 " : " 0 0,0 ";
    Pair(out, c.x() + rx * std::cos(t), c.y() - ry * std::sin(t));
}

void Point(std::string& out, QPointF c, double rx, double ry, double a) {
    double t = a * M_PI / 180;
    Pair(out, c.x() + rx * std::cos(t), c.y() - ry * std::sin(t));
}

}  // namespace

void SvgLine(HDC hdc, QPointF a, QPointF b) {
    std::string& out = Styled(hdc, " fill=\"none\"", Stroke(hdc));
    out += "<polyline points=\"";
    Pair(out, a.x(), a.y());
    out += ' ';
    Pair(out, b.x(), b.y());
    out += "\"/>\n";
}

void SvgPoly(HDC hdc, const std::vector<QPointF>& pts, bool closed) {
    std::string& out = Styled(hdc, Fill(hdc, closed), Stroke(hdc));
    out += closed ? "<polygon points=\"" : "<polyline points=\"";
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i) out += ' ';
        Pair(out, pts[i].x(), pts[i].y());
    }
    out += "\"/>\n";
}

// As a path: an SVG rectangle or ellipse without height is not drawn at
// all, where every other device strokes it.
void SvgBox(HDC hdc, const QRectF& r, BoxShape shape, double rx, double ry) {
    std::string& out = Styled(hdc, Fill(hdc, true), Stroke(hdc));
    out += "<path d=\"";
    double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    if (shape == BoxShape::Ellipse) {
        QPointF c = r.center();
        double ex = r.width() / 2, ey = r.height() / 2;
        out += 'M';
        Point(out, c, ex, ey, 0);
        ArcTo(out, c, ex, ey, 0, 180);
        ArcTo(out, c, ex, ey, 180, 360);
    } else {
        rx = std::min(rx, r.width() / 2);
        ry = std::min(ry, r.height() / 2);
        if (shape == BoxShape::Rectangle || rx <= 0 || ry <= 0) rx = ry = 0;
        // Clockwise from the top edge; each corner a quarter of an ellipse.
        auto corner = [&](double x, double y) {
            if (rx <= 0) return;
            out += 'A';
            Pair(out, rx, ry);
            out += " 0 0,1 ";
            Pair(out, x, y);
        };
        out += 'M';
        Pair(out, l + rx, t);
        out += 'L';
        Pair(out, rt - rx, t);
        corner(rt, t + ry);
        out += 'L';
        Pair(out, rt, b - ry);
        corner(rt - rx, b);
        out += 'L';
        Pair(out, l + rx, b);
        corner(l, b - ry);
        out += 'L';
        Pair(out, l, t + ry);
        corner(l + rx, t);
    }
    out += "Z\"/>\n";
}

void SvgArc(HDC hdc, const QRectF& box, double start, double sweep) {
    std::string& out = Styled(hdc, " fill=\"none\"", Stroke(hdc));
    QPointF c = box.center();
    double rx = box.width() / 2, ry = box.height() / 2;
    out += "<path d=\"M";
    Point(out, c, rx, ry, start);
    // No single SVG arc closes a circle: a full sweep goes in two halves.
    if (sweep >= 360) {
        ArcTo(out, c, rx, ry, start, start + 180);
        ArcTo(out, c, rx, ry, start + 180, start + 360);
    } else {
        ArcTo(out, c, rx, ry, start, start + sweep);
    }
    out += "\"/>\n";
}

void SvgFill(HDC hdc, const QRectF& r, COLORREF color) {
    if (r.width() <= 0 || r.height() <= 0) return;
    std::string& out = Styled(hdc, SolidFill(color));
    out += "<rect";
    Place(out, r);
    out += "/>\n";
}

void SvgFillPath(HDC hdc, const QPainterPath& path, COLORREF color) {
    if (path.isEmpty()) return;
    std::string& out = Styled(hdc, SolidFill(color));
    out += "<path fill-rule=\"nonzero\" d=\"";
    PathOf(out, path);
    out += "\"/>\n";
}

void SvgText(HDC hdc, QPointF at, const SvgFont& font, COLORREF color, const char* text, int count) {
    std::string style = SolidFill(color) + " font-family=\"" + font.family + "\" font-size=\"";
    Num(style, font.size);
    style += font.bold ? "\" font-weight=\"700\"" : "\" font-weight=\"400\"";
    style += font.italic ? " font-style=\"italic\"" : " font-style=\"normal\"";
    std::string& out = Styled(hdc, style);
    out += "<text xml:space=\"preserve\" x=\"";
    Num(out, at.x());
    out += "\" y=\"";
    Num(out, at.y());
    out += "\">";
    for (int i = 0; i < count; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            // A control byte is no character XML may hold: the file would
            // not be read at all. It shows as a space.
            if (c < 0x20 || c == 0x7F) out += ' ';
            else if (c < 0x80) out += char(c);
            else out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));   // Latin-1 in UTF-8
        }
    }
    out += "</text>\n";
}

void SvgImage(HDC hdc, const QRectF& target, const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return;
    std::string& out = Styled(hdc, " fill=\"none\" stroke=\"none\"");
    out += "<image preserveAspectRatio=\"none\"";
    Place(out, target);
    out += " xlink:href=\"data:image/png;base64,";
    out += buffer.data().toBase64().toStdString();
    out += "\"/>\n";
}

std::string SvgDocument(const SvgPage& page, int width, int height, const std::string& w, const std::string& h) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"" + w +
                      "\" height=\"" + h + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                      "\"\n xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                      " version=\"1.2\" baseProfile=\"tiny\">\n<title>Korv 9000</title>\n";
    out.reserve(out.size() + page.body.size() + 16);
    out += page.body;
    if (!page.style.empty()) out += "</g>\n";
    out += "</svg>\n";
    return out;
}

}  // namespace win
