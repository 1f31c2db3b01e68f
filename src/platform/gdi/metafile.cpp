// metafile.cpp — memory metafiles: recording, replay, SVG and PNG output.
//
// A metafile DC records the GDI calls made on it, with copies of the
// objects selected, and PlayMetaFile makes the same calls on another DC: on
// a window image the replay is pixel for pixel what direct drawing gives,
// on an SVG generator or an export image it is vector or anti-aliased.
// Like the classic metafile DC it cannot measure text: the program measures
// on the window's DC.
#include "platform/gdi/gdi_private.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace win {

// ---------------------------------------------------------------- recording
HDC CreateMetaFile(const char* file) {
    if (file) return nullptr;            // only memory metafiles are kept
    HDC dc = NewDC(DevKind::Meta);
    dc->meta = new MetaFile;
    return dc;
}

HMETAFILE CloseMetaFile(HDC hdc) {
    if (!ValidDC(hdc) || hdc->kind != DevKind::Meta) return nullptr;
    MetaFile* mf = hdc->meta;
    FreeDC(hdc);
    return mf;
}

BOOL DeleteMetaFile(HMETAFILE mf) {
    delete mf;
    return mf != nullptr;
}

void MetaInts(HDC hdc, MetaOp op, std::initializer_list<int> values) {
    if (!hdc->meta) return;
    MetaRecord r{op};
    r.v = values;
    hdc->meta->records.push_back(std::move(r));
}

void MetaPoints(HDC hdc, MetaOp op, const POINT* pts, int count) {
    if (!hdc->meta) return;
    MetaRecord r{op};
    for (int i = 0; i < count; i++) {
        r.v.push_back(pts[i].x);
        r.v.push_back(pts[i].y);
    }
    hdc->meta->records.push_back(std::move(r));
}

void MetaSelect(HDC hdc, const GdiObject* obj) {
    if (!hdc->meta) return;
    MetaRecord r{MetaOp::Select};
    r.object = *obj;
    hdc->meta->records.push_back(std::move(r));
}

void MetaFillRect(HDC hdc, const RECT& rect, const GdiObject* brush) {
    if (!hdc->meta) return;
    MetaRecord r{MetaOp::FillRect};
    r.v = {rect.left, rect.top, rect.right, rect.bottom};
    r.object = *brush;
    hdc->meta->records.push_back(std::move(r));
}

void MetaText(HDC hdc, int x, int y, const char* text, int count) {
    if (!hdc->meta) return;
    MetaRecord r{MetaOp::TextOut};
    r.v = {x, y};
    r.text.assign(text, size_t(count));
    hdc->meta->records.push_back(std::move(r));
}

void MetaImage(HDC hdc, int x, int y, const QImage& image) {
    if (!hdc->meta) return;
    MetaRecord r{MetaOp::DrawImage};
    r.v = {x, y};
    r.image = image;
    hdc->meta->records.push_back(std::move(r));
}

// ---------------------------------------------------------------- replay
static bool SameObject(const GdiObject& a, const GdiObject& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case ObjKind::Pen: return a.penStyle == b.penStyle && a.penWidth == b.penWidth && a.color == b.color;
    case ObjKind::Brush: return a.nullBrush == b.nullBrush && a.color == b.color;
    case ObjKind::Font: return a.systemFont == b.systemFont && std::memcmp(&a.lf, &b.lf, sizeof a.lf) == 0;
    }
    return false;
}

// An object like the recorded one, made for the replay; one of the last
// few made is taken again when it is alike (a drawing selects a pen of its
// own for every bond, and making them cost a third of a replay).
static HGDIOBJ Remake(const GdiObject& o, std::vector<HGDIOBJ>& made) {
    constexpr size_t Recent = 8;
    for (size_t i = made.size(); i > 0 && i + Recent > made.size(); --i)
        if (made[i - 1] && SameObject(*made[i - 1], o)) return made[i - 1];
    HGDIOBJ obj = nullptr;
    switch (o.kind) {
    case ObjKind::Pen: obj = CreatePen(o.penStyle, o.penWidth, o.color); break;
    case ObjKind::Brush:
        if (o.nullBrush) return GetStockObject(NULL_BRUSH);
        obj = CreateSolidBrush(o.color);
        break;
    case ObjKind::Font:
        if (o.systemFont) return GetStockObject(SYSTEM_FONT);
        obj = CreateFontIndirect(&o.lf);
        break;
    }
    made.push_back(obj);
    return obj;
}

static void Play(HDC hdc, const MetaRecord& r, std::vector<HGDIOBJ>& made) {
    const std::vector<int>& v = r.v;
    switch (r.op) {
    case MetaOp::MoveTo: MoveTo(hdc, v[0], v[1]); break;
    case MetaOp::LineTo: LineTo(hdc, v[0], v[1]); break;
    case MetaOp::Polygon:
    case MetaOp::Polyline: {
        std::vector<POINT> pts;
        for (size_t i = 0; i + 1 < v.size(); i += 2) pts.push_back(POINT{v[i], v[i + 1]});
        if (r.op == MetaOp::Polygon) Polygon(hdc, pts.data(), int(pts.size()));
        else Polyline(hdc, pts.data(), int(pts.size()));
        break;
    }
    case MetaOp::Rectangle: Rectangle(hdc, v[0], v[1], v[2], v[3]); break;
    case MetaOp::Ellipse: Ellipse(hdc, v[0], v[1], v[2], v[3]); break;
    case MetaOp::RoundRect: RoundRect(hdc, v[0], v[1], v[2], v[3], v[4], v[5]); break;
    case MetaOp::Arc: Arc(hdc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
    case MetaOp::SetPixel: SetPixel(hdc, v[0], v[1], COLORREF(v[2])); break;
    case MetaOp::FillRect: {
        RECT rect{v[0], v[1], v[2], v[3]};
        FillRect(hdc, &rect, Remake(r.object, made));
        break;
    }
    case MetaOp::TextOut: TextOut(hdc, v[0], v[1], r.text.data(), int(r.text.size())); break;
    case MetaOp::Select: SelectObject(hdc, Remake(r.object, made)); break;
    case MetaOp::SetROP2: SetROP2(hdc, v[0]); break;
    case MetaOp::SetBkMode: SetBkMode(hdc, v[0]); break;
    case MetaOp::SetBkColor: SetBkColor(hdc, COLORREF(v[0])); break;
    case MetaOp::SetTextColor: SetTextColor(hdc, COLORREF(v[0])); break;
    case MetaOp::SetMapMode: SetMapMode(hdc, v[0]); break;
    case MetaOp::SetWindowOrg: SetWindowOrg(hdc, v[0], v[1]); break;
    case MetaOp::SetWindowExt: SetWindowExt(hdc, v[0], v[1]); break;
    case MetaOp::SetViewportOrg: SetViewportOrg(hdc, v[0], v[1]); break;
    case MetaOp::SetViewportExt: SetViewportExt(hdc, v[0], v[1]); break;
    case MetaOp::SetMapperFlags: SetMapperFlags(hdc, DWORD(v[0])); break;
    case MetaOp::DrawImage: DrawImageDC(hdc, v[0], v[1], r.image); break;
    }
}

// The replay leaves the DC as it found it: objects, modes and mapping.
BOOL PlayMetaFile(HDC hdc, HMETAFILE mf) {
    if (!ValidDC(hdc) || !mf) return FALSE;
    Record(hdc, [&] { return "PlayMetaFile"; });
    // Keep the selected objects alive through the replay; they go back in
    // afterwards, whatever the metafile selected or deleted.
    GdiObject* pen = hdc->pen;
    GdiObject* brush = hdc->brush;
    GdiObject* font = hdc->font;
    AddSelection(pen);
    AddSelection(brush);
    AddSelection(font);
    POINT pos = hdc->pos;
    int rop = hdc->rop, bkMode = hdc->bkMode, mapMode = hdc->mapMode;
    COLORREF bkColor = hdc->bkColor, textColor = hdc->textColor;
    DWORD mapperFlags = hdc->mapperFlags;
    POINT wOrg = hdc->wOrg, wExt = hdc->wExt, vOrg = hdc->vOrg, vExt = hdc->vExt;

    std::vector<HGDIOBJ> made;
    for (const MetaRecord& r : mf->records) Play(hdc, r, made);

    auto putBack = [](GdiObject*& slot, GdiObject* kept) {
        ReleaseSelection(slot);
        slot = kept;                     // takes over the reference added above
    };
    putBack(hdc->pen, pen);
    putBack(hdc->brush, brush);
    putBack(hdc->font, font);
    hdc->pos = pos;
    hdc->rop = rop;
    hdc->bkMode = bkMode;
    hdc->mapMode = mapMode;
    hdc->bkColor = bkColor;
    hdc->textColor = textColor;
    hdc->mapperFlags = mapperFlags;
    hdc->wOrg = wOrg;
    hdc->wExt = wExt;
    hdc->vOrg = vOrg;
    hdc->vExt = vExt;
    for (HGDIOBJ obj : made) DeleteObject(obj);
    return TRUE;
}

// ---------------------------------------------------------------- export
// A DC on an export device showing the logical picture (width x height)
// on deviceW x deviceH device units.
static HDC PictureDC(QPainter* painter, int width, int height, int deviceW, int deviceH) {
    HDC dc = NewDC(DevKind::Picture);
    dc->painter = painter;
    dc->antialias = true;
    dc->horzRes = deviceW;
    dc->vertRes = deviceH;
    dc->mapMode = MM_ANISOTROPIC;
    dc->wExt = POINT{std::max(1, width), std::max(1, height)};
    dc->vExt = POINT{std::max(1, deviceW), std::max(1, deviceH)};
    return dc;
}

// The SVG of the picture: its user units are the device units; the size
// attributes are written as given ("12.5mm", "90pt").
static std::string SvgOf(HMETAFILE mf, int width, int height, const std::string& w, const std::string& h) {
    SvgPage page;
    HDC dc = PictureDC(nullptr, width, height, width, height);
    dc->vectorText = true;
    dc->svg = &page;
    PlayMetaFile(dc, mf);
    FreeDC(dc);
    return SvgDocument(page, width, height, w, h);
}

// The picture on an image of scale device pixels per unit; one-unit lines
// are hairline pixels wide.
static QImage ImageOf(HMETAFILE mf, int width, int height, double scale, double hairline, bool transparent) {
    int w = std::max(1, int(std::lround(width * scale))), h = std::max(1, int(std::lround(height * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    HDC dc = PictureDC(&painter, width, height, w, h);
    dc->hairline = hairline;
    PlayMetaFile(dc, mf);
    FreeDC(dc);
    return image;
}

static std::vector<BYTE> PngOf(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) return {};
    const QByteArray& data = buffer.data();
    return std::vector<BYTE>(data.begin(), data.end());
}

// One page of width x height points; a device unit is a point.
static QByteArray PdfOf(HMETAFILE mf, int width, int height) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator("Korv 9000");
        pdf.setTitle("Korv 9000");
        pdf.setResolution(72);
        QPageSize page(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch);
        if (!pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)))) return {};
        QPainter painter;
        if (!painter.begin(&pdf)) return {};
        HDC dc = PictureDC(&painter, width, height, width, height);
        dc->vectorText = true;
        PlayMetaFile(dc, mf);
        FreeDC(dc);
        painter.end();
    }
    return buffer.data();
}

std::string MetaFileToSvg(HMETAFILE mf, int width, int height, double widthMm, double heightMm) {
    if (!mf) return {};
    width = std::max(1, width);
    height = std::max(1, height);
    return SvgOf(mf, width, height, QString("%1mm").arg(std::max(0.0, widthMm), 0, 'g', 8).toStdString(),
                 QString("%1mm").arg(std::max(0.0, heightMm), 0, 'g', 8).toStdString());
}

int PictureDpiWithin(int width, int height, int dpi, double maxPixels) {
    constexpr double MaxSide = 32767;
    if (width < 1 || height < 1 || dpi < 1) return std::max(1, dpi);
    double scale = dpi / 72.0;
    double fit = std::min({1.0, std::sqrt(maxPixels / (double(width) * height)) / scale,
                           MaxSide / (std::max(width, height) * scale)});
    return fit >= 1.0 ? dpi : std::max(1, int(dpi * fit));
}

std::vector<BYTE> MetaFileToPicture(HMETAFILE mf, int width, int height, PictureKind kind, int dpi, BOOL transparent) {
    if (!mf || width < 1 || height < 1) return {};
    QByteArray bytes;
    if (kind == PictureSvg) {
        std::string svg = SvgOf(mf, width, height, std::to_string(width) + "pt", std::to_string(height) + "pt");
        return std::vector<BYTE>(svg.begin(), svg.end());
    } else if (kind == PicturePdf) {
        bytes = PdfOf(mf, width, height);
    } else {
        if (dpi < 1) return {};
        double scale = dpi / 72.0;
        QImage image = ImageOf(mf, width, height, scale, std::max(1.0, scale), transparent);
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        return PngOf(image);
    }
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

}  // namespace win
