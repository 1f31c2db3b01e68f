// gdi_private.h — the records shared by the GDI's own files: drawing
// objects, device contexts, the font faces and the two drawing back ends.
//
// A DC draws through one of two back ends. The raster one draws on a window's
// backing image pixel by pixel, with the classic pixel rules (end points not
// drawn, right and bottom edges excluded) and the raster ops. The painter one
// drives a QPainter on a vector or print device (PDF, printer, SVG, export
// images), anti-aliased. Information contexts, the screen DC and metafiles
// have no back end: they measure, or record.
#pragma once

#include "platform/gdi/gdi_internal.h"

#include <QImage>
#include <QPainter>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

namespace win {

// ---------------------------------------------------------------- objects
enum class ObjKind { Pen, Brush, Font };

struct Face;

struct LoadedStyle;

struct GdiObject {
    explicit GdiObject(ObjKind k) : kind(k) {}
    ObjKind kind;
    bool stock = false;
    bool deleted = false;        // DeleteObject while selected: freed when deselected
    int selections = 0;          // DCs that have it selected
    // pen
    int penStyle = PS_SOLID;
    int penWidth = 1;            // logical units
    COLORREF color = 0;          // pen or brush colour
    // brush
    bool nullBrush = false;
    // font
    LOGFONT lf{};
    const Face* face = nullptr;  // the face that realises lf
    bool systemFont = false;     // height in device pixels, whatever the mapping
    const LoadedStyle* style = nullptr;   // the outline face's style, found at the first use
};

// False for null, stale and deleted-and-freed handles.
bool ValidObject(const GdiObject* obj);
// Describes an object as text for the recorder ("pen solid 1 #000000").
std::string DescribeObject(const GdiObject* obj);
// Releases a reference a DC held; frees the object if it was deleted meanwhile.
void ReleaseSelection(GdiObject* obj);
void AddSelection(GdiObject* obj);

// ---------------------------------------------------------------- faces
struct Face {
    const char* name;            // classic name, as listed by EnumFonts
    BYTE charSet;
    BYTE pitchAndFamily;
    const char* files[4];        // regular, bold, italic, bold italic (file names)
};

const std::vector<Face>& ClassicFaces();
// The face for a LOGFONT: by name (case-insensitive, with a few aliases),
// else a listed face of the same family, reported once on stderr.
const Face* MatchFace(const LOGFONT& lf);

// ---------------------------------------------------------------- device contexts
// Image: a window's backing image (raster). Screen, Info: measure only.
// Printer: a printer page (painter once the document is started). Picture:
// a painter on an export device (SVG, PNG). Meta: records a metafile.
enum class DevKind { Image, Screen, Printer, Info, Picture, Meta };

// A metafile is the list of the GDI calls made on its DC, with copies of
// the objects selected, so it replays exactly on any DC.
enum class MetaOp {
    MoveTo, LineTo, Polygon, Polyline, Rectangle, Ellipse, RoundRect, Arc, SetPixel, FillRect,
    TextOut, Select, SetROP2, SetBkMode, SetBkColor, SetTextColor, SetMapMode, SetWindowOrg,
    SetWindowExt, SetViewportOrg, SetViewportExt, SetMapperFlags, DrawImage
};
struct MetaRecord {
    explicit MetaRecord(MetaOp o) : op(o) {}
    MetaOp op;
    std::vector<int> v;          // coordinates and values, as passed
    std::string text;            // TextOut
    GdiObject object{ObjKind::Pen};   // Select, FillRect's brush
    QImage image;                // DrawImage
};
struct MetaFile {
    std::vector<MetaRecord> records;
};

struct DeviceContext {
    DevKind kind = DevKind::Image;
    int serial = 0;
    // raster: the backing image and window-pixel scale
    QImage* image = nullptr;
    double scale = 1.0;
    std::unique_ptr<QPainter> imagePainter;   // on image, kept for the DC's text and pictures
    const uchar* paintedBits = nullptr;       // the image data imagePainter began on
    bool painterClipped = false;              // the clip imagePainter has
    QRect painterClip;
    bool clipped = false;
    QRect clipImage;             // clip in image pixels
    std::vector<QRect> damage;   // image pixels written, in a few boxes (a window shows only these anew)
    bool bounding = false;       // SetBoundsRect DCB_ENABLE: keep `bounds` as well
    bool boundsOnly = false;     // DCB_ONLY: keep `bounds` and write no pixel
    QRect bounds;
    // painter back end (printer page, export images, SVG)
    QPainter* painter = nullptr;
    bool antialias = true;
    double hairline = 1.0;      // device width of a pen of width 0 or 1
    bool vectorText = false;    // text as text (SVG, PDF), not as outlines
    // printer
    std::string driver, device, port;
    std::unique_ptr<QFile> pdfFile;   // the PDF driver's output, opened before the writer
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> ownPainter;
    bool docStarted = false;
    bool pageEnded = false;      // NEWFRAME given: the next drawing starts a page
    int dpiX = 96, dpiY = 96;
    int horzRes = 0, vertRes = 0, horzSizeMm = 0, vertSizeMm = 0;
    // metafile being recorded
    MetaFile* meta = nullptr;
    // SVG back end (a picture DC without a painter): the markup written so far
    struct SvgPage* svg = nullptr;

    // state
    GdiObject* pen = nullptr;
    GdiObject* brush = nullptr;
    GdiObject* font = nullptr;
    POINT pos{0, 0};
    int rop = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF textColor = 0;
    DWORD mapperFlags = 0;
    int mapMode = MM_TEXT;
    POINT wOrg{0, 0}, wExt{1, 1}, vOrg{0, 0}, vExt{1, 1};

    std::vector<std::string> calls;   // recorder
};

// A painter on a raster DC's image, begun once and kept until the DC goes
// or the image changes: beginning one per text run cost more than the text.
// Clipped to the DC's clip. Null when the image is null.
QPainter* ImagePainter(HDC hdc);
// Notes image pixels the DC writes (raster back end, text and pictures).
void Damage(HDC hdc, const QRect& imagePixels);
bool Drawn(HDC hdc, const QRect& imagePixels);   // false when wholly outside the image or the clip

// Makes a DC with the default state (black pen, white brush, system font).
HDC NewDC(DevKind kind);
void FreeDC(HDC hdc);
bool ValidDC(HDC hdc);
// The recorder of gdi_record.h. A call's line is made only while the
// recorder runs: painting pays nothing for it otherwise.
bool Recording();
void RecordLine(HDC hdc, const std::string& line);
template <typename MakeLine>
void Record(HDC hdc, MakeLine&& line) {
    if (Recording()) RecordLine(hdc, line());
}
std::string Hex(COLORREF c);

// Mapping. Integer forms round as the classic mapping does; the real forms
// serve the painter back end.
POINT MapToDevice(HDC hdc, int x, int y);
QPointF MapToDeviceF(HDC hdc, double x, double y);
double ScaleX(HDC hdc);          // device units per logical unit, signed
double ScaleY(HDC hdc);
// Pen width in device units: 0 or 1 stays one device pixel.
double PenDeviceWidth(HDC hdc, const GdiObject* pen);
// Ensures the printer page is open for drawing (after NEWFRAME).
bool PainterReady(HDC hdc);

// Metafile recording: each is a no-op unless the DC records a metafile.
void MetaInts(HDC hdc, MetaOp op, std::initializer_list<int> values);
void MetaPoints(HDC hdc, MetaOp op, const POINT* pts, int count);   // x0, y0, x1, y1 ...
void MetaSelect(HDC hdc, const GdiObject* obj);
void MetaFillRect(HDC hdc, const RECT& rect, const GdiObject* brush);
void MetaText(HDC hdc, int x, int y, const char* text, int count);
void MetaImage(HDC hdc, int x, int y, const QImage& image);

// Ends a printer DC's document (if any) and frees its devices.
void ClosePrinter(HDC hdc);

// ---------------------------------------------------------------- back ends
// Raster back end: shapes in device (window-pixel) coordinates, drawn with
// the DC's pen, brush and raster op. Boxes are corners, normalised
// (left < right, top < bottom); rx, ry are corner radii.
void RasterLine(HDC hdc, POINT a, POINT b);
void RasterPolygon(HDC hdc, const std::vector<POINT>& pts, bool closed);
enum class BoxShape { Rectangle, Ellipse, RoundRect };
void RasterBox(HDC hdc, RECT box, BoxShape shape, double rx, double ry);
void RasterArc(HDC hdc, RECT box, POINT start, POINT end);
void RasterPixel(HDC hdc, POINT p, COLORREF c);
COLORREF RasterGetPixel(HDC hdc, POINT p);
void RasterFill(HDC hdc, RECT box, COLORREF c);
QRect ImageRect(HDC hdc, const QRect& deviceBox);   // device corners (x, y, w, h) -> image pixels
QRgb ToRgb(COLORREF c);

// Text on any back end; x, y logical, the top-left of the cell.
void DrawTextRun(HDC hdc, int x, int y, const char* text, int count);

// SVG back end (svg.cpp): shapes in device units, drawn with the DC's pen
// and brush as the painter back end would draw them on Qt's SVG generator.
// Angles in degrees, counter-clockwise on the page.
struct SvgPage {
    std::string body;            // the elements, in groups of one style
    std::string style;           // the open group's attributes; "" before the first
    struct Stroke {
        int style;
        double width;
        COLORREF color;
    } strokeKey{};               // the pen of the last stroke written
    std::string stroke;          // its attributes; "" before the first
};
struct SvgFont {
    std::string family;
    double size = 0;             // em, device units
    bool bold = false, italic = false;
};
void SvgLine(HDC hdc, QPointF a, QPointF b);
void SvgPoly(HDC hdc, const std::vector<QPointF>& pts, bool closed);
void SvgBox(HDC hdc, const QRectF& r, BoxShape shape, double rx, double ry);
void SvgArc(HDC hdc, const QRectF& box, double start, double sweep);
void SvgFill(HDC hdc, const QRectF& r, COLORREF color);
void SvgFillPath(HDC hdc, const class QPainterPath& path, COLORREF color);
void SvgText(HDC hdc, QPointF baseline, const SvgFont& font, COLORREF color, const char* text, int count);
void SvgImage(HDC hdc, const QRectF& target, const QImage& image);
// The whole document: width x height device units shown at the size w x h
// ("12.5mm", "90pt").
std::string SvgDocument(const SvgPage& page, int width, int height, const std::string& w, const std::string& h);

}  // namespace win
