// wpg.cpp — the drawing as a WordPerfect Graphics 1.0 file (command 45).
//
// Bonds become line records, boxes rectangles or rounded polygons, wedge
// shapes and fill bonds filled polygons, circles, ovals, arcs and dots
// ellipse records; text is stroked with the stroke fonts into polylines
// (no text records), each label on a white patch. Units are 1/1200 inch,
// y up. A line-attributes record is written only when style, colour or
// width change. With "Add PostScript Code" the EPS writer renders the
// drawing first and calls back MakeWPGFile, which embeds that EPS file in
// a PostScript data record just before the end record.
//
// [SECTIONS] settings · records · coordinates and pen · bonds · shapes · points · file · dialog 368
#include "vector/plot.h"

#include "files/files.h"
#include "base/base.h"
#include "base/state.h"
#include "files/files.h"
#include "postscript/postscript.h"
#include "render/render.h"
#include "shapes/shapes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace win;

// ---------------------------------------------------------------- settings

static constexpr int HaloWidth103 = 48, HaloWidth104 = 96;
// Units of 1/1200 inch, indexed by WpgFontPen: Light, Bold, Heavy.
static constexpr int FontPenWidth[3] = {1, 11, 21};
// Pairs that Buf holds; WriteWPG allocates 4 bytes for each (two 16-bit words), 4000 in all.
// Change the two together.
static constexpr int PolyBufPoints = 1000;
// Positions in the colour map that Header writes, so the two must stay in step.
enum : BYTE { Black = 0, Yellow = 14, White = 15 };

// ---------------------------------------------------------------- records
static std::vector<BYTE> Out;          // the file as it is written
// The attributes last written, for LineAttr to compare with. 255 and -1 match no value a caller
// passes, so the first LineAttr of a run is written; WriteWPG puts them back after each drawing.
static int LastStyle = 255, LastColour = 255, LastWidth = -1;

static void Byte(int v) { Out.push_back(BYTE(v)); }
// Low byte first. Negative coordinates come out as two's complement, so only the range of a signed
// 16-bit word survives the masks.
static void Word(int v)
{
    Byte(v & 0xFF);
    Byte((v >> 8) & 0xFF);
}
// Long form of a record length: the marker 0xFF, then the high word with bit 15 set, then the low
// word. A length of 146 is written FF 00 80 92 00.
static void LongLength(long len)
{
    Byte(0xFF);
    Word(int((len >> 16) | 0x8000));
    Word(int(len & 0xFFFF));
}

static void FillAttr(int style, int colour)
{
    Byte(0x01);
    Byte(2);
    Byte(style);
    Byte(colour);
}

// Every change of line attributes has to go through here: a record 0x02 written by hand would
// leave the Last values stale, and a later call could then be skipped wrongly. Fill attributes
// have no such cache and are written each time.
static void LineAttr(int style, int colour, int width)
{
    if (style == LastStyle && colour == LastColour && width == LastWidth) return;
    LastStyle = style;
    LastColour = colour;
    LastWidth = width;
    Byte(0x02);
    Byte(4);
    Byte(style);
    Byte(colour);
    Word(width);
}

static void LineRec(int x1, int y1, int x2, int y2)
{
    Byte(0x05);
    Byte(8);
    Word(x1);
    Word(y1);
    Word(x2);
    Word(y2);
}

// Accepts the corners in either order; the record wants the lower left corner, then width and
// height, hence the swaps.
static void RectRec(int x0, int y0, int x1, int y1)
{
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    Byte(0x07);
    Byte(8);
    Word(x0);
    Word(y0);
    Word(x1 - x0);
    Word(y1 - y0);
}

struct WPt {
    int x, y;
};

// The length counts the word n and two words for each point: 36 points give 4 * 36 + 2 = 146. The
// long form is used whatever the size.
static void PolygonRec(const WPt* p, int n)
{
    Byte(0x08);
    LongLength(4 * n + 2);
    Word(n);
    for (int i = 0; i < n; i++) {
        Word(p[i].x);
        Word(p[i].y);
    }
}

// Centre, radii, rotation and the two arc angles in whole degrees, then a closing zero word: eight
// words, the 16 bytes announced. A full ellipse is 0 to 360.
static void EllipseRec(int cx, int cy, int rx, int ry, int rot, int a0, int a1)
{
    Byte(0x09);
    Byte(16);
    for (int v : {cx, cy, rx, ry, rot, a0, a1, 0}) Word(v);
}

// ---------------------------------------------------------------- coordinates and pen
static int OX, OY;                     // page shift, points
// Valid only inside WriteWPG, from the lock of its block until the block is freed. WMove and WDraw
// write through it unchecked.
static std::int16_t* Buf;              // the polyline buffer: PolyBufPoints pairs x, y
static int nBuf;
static int CurX, CurY;

// Drawing x to WPG units: divided by X2Y into points, shifted, then scaled.
static int WX(double x) { return nint((x / X2Y + OX) * WpgUnits); }
// Drawing y runs down and WPG y runs up, so y is mirrored in the page height. With OY = 0, y = 700
// gives (760 - 700) * 16.66667 = 1000.
static int WY(double y) { return nint((WpgPageH - y + OY) * WpgUnits); }
// Atom positions are relative to their structure, so its origin is added before the conversion.
static WPt WOf(const Struc* s, const Atom* a) { return {WX(s->x0 + a->X), WY(s->y0 + a->Y)}; }

// The length fits one byte as long as it stays below the marker 0xFF. 49 points take 4 * 49 + 2 =
// 198 and use the short form; from 50 points on the long form is written.
static void PolylineRec()
{
    Byte(0x06);
    int len = 4 * nBuf + 2;
    if (nBuf < 50) Byte(len);
    else LongLength(len);
    Word(nBuf);
    for (int i = 0; i < 2 * nBuf; i++) Word(Buf[i]);
}

// Starting a new stroke is what writes the previous one; a lone start point is dropped. Strokes
// therefore reach Out late: a LineAttr between a WDraw and the next WMove would land before the
// stroke and restyle it. DrawGlyph ends with a move, which keeps label strokes ahead of the next
// attributes.
static void WMove(int x, int y)
{
    if (nBuf > 1) PolylineRec();
    Buf[0] = std::int16_t(x);
    Buf[1] = std::int16_t(y);
    nBuf = 1;
    CurX = x;
    CurY = y;
}

static void WDraw(int x, int y)
{
    // A stroke longer than the buffer goes on from its last point.
    if (nBuf == PolyBufPoints) WMove(Buf[2 * nBuf - 2], Buf[2 * nBuf - 1]);
    Buf[2 * nBuf] = std::int16_t(x);
    Buf[2 * nBuf + 1] = std::int16_t(y);
    nBuf++;
    CurX = x;
    CurY = y;
}

// Lets the shared stroke font code draw through WMove and WDraw; it reads the position back
// through the two pointers, so both functions must keep CurX and CurY current.
static StrokeDevice WpgDevice() { return {&CurX, &CurY, WMove, WDraw, WpgUnits}; }

// ---------------------------------------------------------------- bonds
static void ThickAttr(int thick)
{
    switch (thick) {
    case Thick2: LineAttr(1, Black, WpgWidth[1]); break;
    case Thick3: LineAttr(1, Black, WpgWidth[2]); break;
    case Thick4: LineAttr(1, Black, WpgWidth[3]); break;
    case ThickDotted: LineAttr(3, Black, WpgWidth[0]); break;
    default: LineAttr(1, Black, WpgWidth[0]); break;
    }
}

static void BondLine(const Struc* s, const Bond* b)
{
    WPt p = WOf(s, b->a0), q = WOf(s, b->a1);
    LineRec(p.x, p.y, q.x, q.y);
}

// Draws the bond twice, first as a wide white line, then in black on top, so lines already in the
// file look interrupted where it crosses them. The halo must be wider than the bond: with the
// start widths {1, 12, 24, 36} a Thick2 bond of 12 gets a halo of 72, Thick3 of 24 gets 96 and
// Thick4 of 36 gets 192.
static void FrontBond(const Struc* s, const Bond* b)
{
    int k = GetStyle(b, StyleThick);
    int halo = k <= Thick2   ? 2 * WpgWidth[3]
               : k == Thick3 ? 2 * HaloWidth103
               : k == Thick4 ? 2 * HaloWidth104
                             : WpgWidth[2];
    LineAttr(1, White, halo);
    BondLine(s, b);
    // The comparison and the subtraction rely on Thick1 to Thick4 being consecutive with
    // ThickDotted above them. A code below Thick1 takes width 0.
    if (k >= ThickDotted) LineAttr(3, Black, WpgWidth[1]);
    else LineAttr(1, Black, WpgWidth[k >= Thick1 ? k - Thick1 : 0]);
    BondLine(s, b);
}

// Fill of a polygon bond, from its hide style. Fill style 0 is hollow, where the colour does not
// show. An unlisted value gives solid black, unlike FillByCode, where it gives hollow.
static void FillByStyle(int fill)
{
    switch (fill) {
    case 0: FillAttr(0, Yellow); break;
    case 1: FillAttr(1, White); break;
    case 3: FillAttr(1, Yellow); break;
    default: FillAttr(1, Black); break;
    }
}

static void wpgDrawPoly(const Struc* s, const Bond* b)
{
    int index = PolyIndex(GetStyle(b, StyleType));
    if (index < 0) {
        ShowMessage("Cant find poly", "wpgDrawPoly");
        return;
    }
    // A known outline whose points are not loaded is passed over without a message.
    if (!PolyTab[index].pts) return;
    PolyPt pts[MaxPolyPts];
    LoadPoly(s, b->a0, b->a1, pts, index);
    WPt p[MaxPolyPts];
    int n = PolyTab[index].npoints;
    // The points go through WX and WY without adding s->x0 and s->y0, so they are taken as page
    // coordinates, not as positions relative to the structure.
    for (int i = 0; i < n; i++) p[i] = {WX(pts[i].x), WY(pts[i].y)};
    LineAttr(1, Black, WpgWidth[0]);
    FillByStyle(GetStyle(b, StyleHide));
    PolygonRec(p, n);
}

// A rectangle, or with rounded corners one polygon of four quarter circles.
static void BoxShape(int x0, int y0, int x1, int y1, bool rounded)
{
    if (!rounded) {
        RectRec(x0, y0, x1, y1);
        return;
    }
    // Corner radius is an eighth of the shorter side: a box of 800 by 400 gets 50. The corners
    // must come in sorted, x0 <= x1 and y0 <= y1, or the radius turns negative.
    int r = std::min(x1 - x0, y1 - y0) / 8;
    const WPt centre[4] = {{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
    WPt p[36];
    for (int c = 0; c < 4; c++)
        for (int i = 0; i < 9; i++) {
            // Nine points make a quarter circle in eight steps of 11.25 degrees. The centres run
            // counterclockwise from the top right, so each quarter ends level with the start of
            // the next, and the polygon's own edges form the straight sides.
            double a = c * 1.5707963 + i * 0.196349375;
            p[9 * c + i] = {centre[c].x + nint(r * std::cos(a)), centre[c].y + nint(r * std::sin(a))};
        }
    PolygonRec(p, 36);
}

static void BoxBond(const Struc* s, const Bond* b)
{
    ThickAttr(GetStyle(b, StyleThick));
    WPt a = WOf(s, b->a0), c = WOf(s, b->a1);
    int X0 = a.x, Y0 = a.y, X1 = c.x, Y1 = c.y;
    // Shadow offset, a tenth of each side, taken before the corners are sorted so that its sign
    // keeps the direction in which the box was drawn. From (0, 500) to (1000, 0), dx = 100 and dy
    // = -50, and the shadow lies 100 to the left and 50 lower.
    int dx = (X1 - X0) / 10, dy = (Y1 - Y0) / 10;
    if (X0 > X1) std::swap(X0, X1);
    if (Y0 > Y1) std::swap(Y0, Y1);
    if (GetStyle(b, StyleType) == BondBrackets) {
        // Each bracket is three lines, its arms a tenth of the width. Brackets return here, before
        // any fill is looked at.
        int t = (X1 - X0) / 10;
        LineRec(X0 + t, Y0, X0, Y0);
        LineRec(X0, Y0, X0, Y1);
        LineRec(X0, Y1, X0 + t, Y1);
        LineRec(X1 - t, Y1, X1, Y1);
        LineRec(X1, Y1, X1, Y0);
        LineRec(X1, Y0, X1 - t, Y0);
        return;
    }
    // Bit 1 rounds the corners, bit 2 adds a black shadow under a white box, bit 4 makes the box
    // white without a shadow; bit 2 wins over bit 4. With neither, the box is hollow and what lies
    // behind shows through.
    int bits = GetStyle(b, StyleHide);
    bool rounded = bits & 1;
    if (bits & 2) {
        FillAttr(1, Black);
        BoxShape(X0 - dx, Y0 + dy, X1 - dx, Y1 + dy, rounded);
        FillAttr(1, White);
    } else if (bits & 4) {
        FillAttr(1, White);
    } else {
        FillAttr(0, Yellow);
    }
    BoxShape(X0, Y0, X1, Y1, rounded);
}

// Later records cover earlier ones, so front bonds are held back until the other bonds of their
// structure are written; only then can their halos cut through them. This holds per structure: one
// later in the table is still drawn over the front bonds of an earlier one.
static void BondsPass()
{
    LineAttr(1, Black, WpgWidth[0]);
    std::vector<const Bond*> front;
    for (int i = 0; i < MaxStrucs; i++) {
        const Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        front.clear();
        for (const Bond* b = s->blist; b; b = b->blink) {
            int type = GetStyle(b, StyleType);
            if (IsFillBond(type)) {
                wpgDrawPoly(s, b);
            } else if (IsBoxBond(type)) {
                BoxBond(s, b);
            } else if (IsFrontBond(GetStyle(b, StyleHide), type)) {
                front.push_back(b);
            } else {
                ThickAttr(GetStyle(b, StyleThick));
                BondLine(s, b);
            }
        }
        for (const Bond* b : front) FrontBond(s, b);
    }
}

// ---------------------------------------------------------------- shapes
static void ShapesPass()
{
    bool filled = false;
    for (int i = 0; i < MaxStrucs; i++) {
        const Struc* s = &StrucTab[i];
        if (!s->busy || s == FetchStruc) continue;
        // A match takes up n bonds that follow each other in the list, and the first atom of each
        // is one corner. The walk then goes on after the whole shape, so none of its bonds starts
        // another; without a match it moves on by one bond.
        for (const Bond* b = s->blist; b;) {
            int n = SplotTriangle(b) ? 3 : SplotQuad(b) ? 4 : 0;
            if (!n) {
                b = b->blink;
                continue;
            }
            // One fill record serves the whole pass, since nothing else here changes the fill. It
            // is left out when there are no such shapes.
            if (!filled) FillAttr(1, Black);
            filled = true;
            WPt p[4];
            for (int k = 0; k < n; k++, b = b->blink) p[k] = WOf(s, b->a0);
            PolygonRec(p, n);
        }
    }
}

// ---------------------------------------------------------------- points
static std::string TextOf(const Atom* a)
{
    char buf[PayloadBufSize] = {};
    GetPayload(a, buf);
    buf[MaxLabel] = 0;
    return buf;
}

// Font units to WPG units, 32 font units to the class's size in points: a width of 64 at size 10
// and zoom 1 is 64 / 32 * 10 * 16.66667 = 333.
static int LabelWidthW(const Struc* s, const std::string& text, int cls)
{
    return nint(StrokeWidth(text.c_str()) / 32.0 * ClassSize[cls] * s->Z * WpgUnits);
}

// Blanks what lies under a label, so it must be written after the bonds and before the strokes.
// The pen stands at the centre of the first glyph, which is why the patch reaches half a text
// height to the left and above and below. Line style 0 keeps it without a border; the last call
// restores a solid line.
static void WhiteBox(const Struc* s, const std::string& text, int cls)
{
    int w = LabelWidthW(s, text, cls), h = nint(ClassSize[cls] * WpgUnits);
    LineAttr(0, Black, 1);
    FillAttr(1, White);
    RectRec(CurX - h / 2, CurY - h / 2, CurX + h / 3 + w, CurY + h / 2);
    LineAttr(1, Black, 1);
}

// With placed set, the caller has already moved the pen and written the white patch; otherwise
// both happen here, at the atom itself.
static void Text(const Struc* s, const Atom* a, int cls, bool placed)
{
    if (!placed) {
        WPt p = WOf(s, a);
        WMove(p.x, p.y);
        WhiteBox(s, TextOf(a), cls);
    }
    // A pen index outside the table falls back to the light pen.
    LineAttr(1, Black, FontPenWidth[WpgFontPen[cls] < 3 ? WpgFontPen[cls] : 0]);
    DrawStrokeText(WpgDevice(), s, a, cls);
}

static void JustifiedLabel(const Struc* s, const Atom* a)
{
    WPt p = WOf(s, a);
    WMove(p.x, p.y);
    std::string text = TextOf(a);
    int w = LabelWidthW(s, text, 0);
    // Right-aligned labels step back by the whole width, centred ones by half: 333 units wide, a
    // centred label starts 166 to the left. The step comes before WhiteBox because the patch is
    // laid around the current position.
    WMove(CurX - (a->PtType == PtLeftAlkyl ? w : w / 2), CurY);
    WhiteBox(s, text, 0);
    Text(s, a, 0, true);
}

// Fill of circles and ovals, numbered differently from FillByStyle: here 2 is black and an
// unlisted code is hollow.
static void FillByCode(int code)
{
    switch (code) {
    case 1: FillAttr(1, White); break;
    case 2: FillAttr(1, Black); break;
    case 3: FillAttr(1, Yellow); break;
    default: FillAttr(0, Yellow); break;
    }
}

static void Circle(const Struc* s, const Atom* a)
{
    CircleParams p = GetCircle(a);
    LineAttr(1, Black, WpgWidth[0]);
    FillByCode(p.fill);
    WPt c = WOf(s, a);
    int r = nint(p.radius * WpgUnits);
    EllipseRec(c.x, c.y, r, r, 0, 0, 360);
}

static void Dot(const Struc* s, const Atom* a)
{
    FillAttr(1, Black);
    LineAttr(1, Black, WpgWidth[0]);
    WPt c = WOf(s, a);
    // Three points at zoom 1, which is 50 units.
    int r = nint(s->Z * 3 * WpgUnits);
    EllipseRec(c.x, c.y, r, r, 0, 0, 360);
}

static void Oval(const Struc* s, const Atom* a)
{
    OvalParams o = GetOval(a);
    LineAttr(1, Black, WpgWidth[0]);
    int e = nint(o.angle / 0.017453);
    // The angle changes sign because y runs up here. A positive one then gets a half turn, which
    // leaves an ellipse unchanged and avoids a negative word: 30 degrees becomes -30 + 180 = 150.
    int rot = -e + (e >= 1 ? 180 : 0);
    FillByCode(o.fill);
    WPt c = WOf(s, a);
    int r = nint(o.size * WpgUnits);
    EllipseRec(c.x, c.y, r, r / 2, rot, 0, 360);
}

static void Arc(const Struc* s, const Atom* a)
{
    ArcParams p = GetArc(a);
    // Angles are negated for the upward y, and a negative result gets one full turn: a start of
    // 1.5708 becomes 4.7124, written as 270 degrees.
    double b1 = -p.start, b2 = -p.end;
    if (b1 < 0) b1 += 6.2832;
    if (b2 < 0) b2 += 6.2832;
    LineAttr(p.style == ArcDotted ? 3 : 1, Black, WpgWidth[0]);
    WPt c = WOf(s, a);
    int r = nint(p.radius * WpgUnits);
    EllipseRec(c.x, c.y, r, r, 0, nint(b1 / 0.017453), nint(b2 / 0.017453));
    LineAttr(1, Black, WpgWidth[0]);
}

// Runs last of the three passes, so the white patches and filled shapes cover bonds. The class
// passed on chooses font, size and pen: 0 labels, 1 captions, 2 text blocks, whose digits are not
// lowered.
static void AtomsPass()
{
    for (int i = 0; i < MaxStrucs; i++) {
        const Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        for (const Atom* a = s->alist; a; a = a->alink) {
            switch (a->PtType) {
            case PtCaption: Text(s, a, 1, false); break;
            case PtLeftAlkyl: case PtCenteredAlkyl: JustifiedLabel(s, a); break;
            case PtDot: Dot(s, a); break;
            case PtCircle: Circle(s, a); break;
            case PtArc: Arc(s, a); break;
            case PtOval: Oval(s, a); break;
            case PtPoint:
                // A bare vertex has no label and must be skipped, or its white patch would blank
                // the ends of the bonds that meet there.
                if (!TextOf(a).empty()) Text(s, a, 0, false);
                break;
            case PtText: Text(s, a, 2, false); break;
            default: break;
            }
        }
    }
}

// ---------------------------------------------------------------- file
static void Header(int width, int height, int flags)
{
    static const BYTE head[16] = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16, 1, 0, 0, 0, 0, 0};
    static const BYTE rec19[7] = {0x19, 0x05, 0x00, 0x02, 0x00, 0x0F, 0x00};
    static const BYTE map[16][3] = {{0, 0, 0},       {0, 0, 255},     {0, 255, 0},    {0, 255, 255},
                                    {255, 0, 0},     {255, 0, 255},   {255, 255, 0},  {170, 170, 170},
                                    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
                                    {255, 85, 85},   {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
    Out.insert(Out.end(), head, head + 16);
    Byte(0x0F);
    Byte(6);
    Byte(1);
    Byte(flags);
    Word(width);
    Word(height);
    Out.insert(Out.end(), rec19, rec19 + 7);
    // The colour map record: two words and 16 entries of three bytes, 4 + 48 = 52, the 0x34 below.
    Byte(0x0E);
    Byte(0x34);
    Word(0);
    Word(16);
    for (const auto& c : map) Out.insert(Out.end(), c, c + 3);
    FillAttr(1, White);
    // Sets the starting line for the passes and fills the cache, so BondsPass's own first call
    // with the same values adds nothing.
    LineAttr(1, Black, WpgWidth[0]);
}

static int wpgAddEPSFile(const char* epsName, int width, int height)
{
    HFILE in = _lopen(epsName, OF_READ);
    if (in == HFILE_ERROR) {
        ShowMessage("Cant Open", "wpgAddEPSFile()");
        return 0;
    }
    // The size is found by seeking to the end, as the record's length goes before its data. Both
    // checks come before the first Byte, so a failure here leaves Out as it was.
    LONG size = _llseek(in, 0, 2);
    if (size < 0 || _llseek(in, 0, 0) != 0) {
        ShowMessage("OOPS1", "wpg...");
        _lclose(in);
        return 0;
    }
    Byte(0x11);
    // The eight extra bytes are the four words written next.
    LongLength(long(size) + 8);
    for (int v : {0, 0, width, height}) Word(v);
    size_t at = Out.size();
    Out.resize(at + size_t(size));
    UINT got = size ? _lread(in, Out.data() + at, UINT(size)) : 0;
    if (got != UINT(size)) Out.resize(at + (got == UINT(HFILE_ERROR) ? 0 : got));
    _lclose(in);
    return 1;
}

// Steps 5 to 9 of a WPG run, shared by DoWPG and MakeWPGFile.
static bool WriteWPG(int ox, int oy, int width, int height, int flags, const char* oomText, const char* epsName,
                     int epsW, int epsH)
{
    // Each early return must release what has been taken so far: nothing yet here, the block once
    // the file cannot be created.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, PolyBufPoints * 4);
    if (!block) {
        ShowMessage(oomText, "");
        return false;
    }
    HFILE file = CreateSafeFile(WpgName, FALSE);
    if (file == HFILE_ERROR) {
        GlobalFree(block);
        ShowMessage("File can't be opened", WpgName);
        return false;
    }
    Buf = static_cast<std::int16_t*>(GlobalLock(block));
    // Without this, the first WMove could write points left from another run.
    nBuf = 0;
    OX = ox;
    OY = oy;
    Out.clear();
    // The page is 16 units, just under a point, larger than the drawing each way.
    Header(width + 16, height + 16, flags);
    BondsPass();
    ShapesPass();
    // Needed before AtomsPass, which measures and strokes every label with these fonts. While a
    // font is not loaded its glyphs are null and DrawGlyph draws nothing.
    LoadStrokeFonts();
    AtomsPass();
    // Not a drawing step: it writes the last stroke still waiting in the buffer. It has to come
    // before the EPS and end records.
    WMove(0, 0);
    // The next file starts with no attributes set, so the cache must be forgotten, or its header
    // could lose its line record.
    LastStyle = LastColour = 255;
    LastWidth = -1;
    ReleaseStrokeFonts();
    if (epsName) wpgAddEPSFile(epsName, epsW, epsH);
    Byte(0x10);
    Byte(0);
    // Only a file written whole replaces the old one.
    KFile f = FileOf(file);
    KWrite(f, Out.data(), unsigned(Out.size()));
    bool written = KCommit(f);
    Out.clear();
    Buf = nullptr;
    GlobalUnlock(block);
    GlobalFree(block);
    if (!written) ShowMessage("File can't be written", WpgName);
    return written;
}

// The EPS writer's document (with eps: those settings), then the WPG file
// around it.
static int EmbedEps(int askPen, const EpsSettings* eps = nullptr)
{
    EpsPlaced e;
    int r = EpsForWpg(askPen, &e, eps);
    // Only 1 goes on to the WPG file; any other result, IDCANCEL among them, is handed back as it
    // is.
    if (r == 1) return MakeWPGFile(e.name, e.ox, e.oy, e.right, e.top, 1);
    return r;
}

int WpgEps() { return EmbedEps(1); }

// From the PostScript choice on: the EPS writer's run (askPen: with the pen
// dialog), or the file here.
// 1 when written, IDCANCEL when the pen dialog was cancelled, else 0.
static int RunWPG(int askPen, const EpsSettings* eps = nullptr)
{
    if (WpgPostScript) return EmbedEps(askPen, eps);
    int left, top, right, bottom;
    EpsScreenExtent(&left, &top, &right, &bottom);
    left = int(left / X2Y);
    right = int(right / X2Y);
    // Both edges are turned to run upwards, then the shifts move the lower left corner to the
    // origin. A drawing from y = 100 to 700 gives top 660 and bottom 60, so oy = -60 and the
    // height is 600 points, 10000 units.
    bottom = WpgPageH - bottom;
    top = WpgPageH - top;
    int ox = -left, oy = -bottom;
    return WriteWPG(ox, oy, nint((right + ox) * WpgUnits), nint((top + oy) * WpgUnits), 0, "O.O.M in DoWPG",
                    nullptr, 0, 0);
}

OutputStatus DoWPG()
{
    if (!WpgName[0]) std::strcpy(WpgName, "KORV.WPG");
    if (RunDialog(WPGFONTPROC, 368) == IDCANCEL) return {};
    int done = RunWPG(1);
    if (done == IDCANCEL) return {};
    return WroteIf(done, WpgName);
}

int WPGFileNamed(const char* name, int postScript, const EpsSettings* eps)
{
    // Name and PostScript choice go into the program-wide settings, since RunWPG and WriteWPG read
    // them there; they stay set afterwards.
    std::snprintf(WpgName, sizeof WpgName, "%s", name);
    WpgPostScript = BYTE(postScript != 0);
    return RunWPG(0, eps) == 1;
}

int MakeWPGFile(const char* epsName, int ox, int oy, int width, int height, int flag)
{
    // The size comes in points and is used twice: in WPG units for the page, unconverted for the
    // PostScript record.
    return WriteWPG(ox, oy, nint(width * WpgUnits), nint(height * WpgUnits), flag, "O.O.M in MakeWPGFile", epsName, width,
             height);
}

// ---------------------------------------------------------------- dialog 368
static BYTE WorkFont[NumTextClasses], WorkSize[NumTextClasses], WorkPen[NumTextClasses];
// Index of the class whose font, size and pen the radio buttons show, and to which clicks on them
// apply.
static int ShownClass;

// Control numbers carry the values: 40, 50 and 60 are bases to add the index to, while 6 to 21 are
// the point sizes themselves.
static void ShowClass(HWND dlg)
{
    CheckRadioButton(dlg, 40, 43, 40 + ShownClass);
    CheckRadioButton(dlg, 50, 54, 50 + WorkFont[ShownClass]);
    CheckRadioButton(dlg, 6, 21, WorkSize[ShownClass]);
    CheckRadioButton(dlg, 60, 62, 60 + WorkPen[ShownClass]);
}

BOOL WPGFONTPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        // Font, size and pen of each class are edited in copies and stored only on OK, so Cancel
        // leaves them as they were.
        for (int k = 0; k < NumTextClasses; k++) {
            WorkFont[k] = ClassFont[k];
            WorkSize[k] = ClassSize[k];
            WorkPen[k] = WpgFontPen[k];
        }
        ShownClass = 0;
        ShowClass(dlg);
        CheckRadioButton(dlg, 70, 73, 70 + WpgDrawPen);
        CheckDlgButton(dlg, 65, WpgPostScript);
        SetDlgItemText(dlg, 80, WpgName);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id >= 40 && id <= 43) {
        ShownClass = id - 40;
    } else if (id >= 50 && id <= 54) {
        WorkFont[ShownClass] = BYTE(id - 50);
    } else if (id >= 6 && id <= 21) {
        WorkSize[ShownClass] = BYTE(id);
    } else if (id >= 60 && id <= 62) {
        WorkPen[ShownClass] = BYTE(id - 60);
    } else if (id == 65) {
        // This box and the drawing pen act on the settings directly. They do not depend on the
        // class shown, so they return without ShowClass.
        WpgPostScript = !WpgPostScript;
        CheckDlgButton(dlg, 65, WpgPostScript);
        return TRUE;
    } else if (id >= 70 && id <= 73) {
        WpgDrawPen = id - 70;
        CheckRadioButton(dlg, 70, 73, id);
        return TRUE;
    } else if (id == IDOK) {
        // A name too long is said, as the other dialogs say it; the dialog stays.
        if (!GetDlgName(dlg, 80, WpgName, WpgNameSize)) return TRUE;
        static constexpr int Base[4] = {4, 8, 16, 32};
        for (int k = 0; k < NumTextClasses; k++) {
            ClassFont[k] = WorkFont[k];
            ClassSize[k] = WorkSize[k];
            WpgFontPen[k] = WorkPen[k];
        }
        // Replaces the four bond widths, including the start values: Light gives 4, 8, 16, 32 and
        // Heavy 16, 32, 64, 128. Even at Heavy, the fixed halos of 96 and 192 stay wider than
        // their bonds of 64 and 128.
        for (int i = 0; i < 4; i++) WpgWidth[i] = (WpgDrawPen + 1) * Base[i];
        EndDialog(dlg, IDOK);
        return TRUE;
    } else if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    } else {
        return FALSE;
    }
    // Reached after a change of class, font, size or pen; for a new class it brings up that
    // class's own choices.
    ShowClass(dlg);
    return TRUE;
}
