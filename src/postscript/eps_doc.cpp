// eps_doc.cpp — the EPS document around the body: the export settings and
// their two dialogs, the PostScript font table, the bounding box and the
// placement on the page, the prolog of procedures and fonts, the trailer.
//
// Boxes are measured in screen units with the label fonts, as the screen
// shows the drawing, then turned into points: x divided by the screen
// aspect, y counted up from the bottom of the page.
#include "postscript/postscript.h"
#include "postscript/eps_write.h"

#include "base/base.h"
#include "files/dialogs.h"
#include "render/output.h"
#include "render/render.h"
#include "shapes/shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

using namespace win;

int EpsX0, EpsY0, EpsX1, EpsY1;
int zDX, zDY;
PsFontEntry PsFont[4];

static constexpr int PrinterOffset = 20;   // points, x and y, printer mode
static constexpr int LandscapeShift = 612; // points: "90 rotate 0 -612 tr"
static bool PsFontsRead = false;
static bool NothingDrawn = false;          // the measured drawing had no points

float EpsPenWidth(int pen)
{
    static const float widths[] = {0.0f, 0.4f, 0.9f, 1.5f, 2.5f};
    return widths[pen >= 0 && pen <= 4 ? pen : 2];
}

// ---------------------------------------------------------------- output

// printf's "%.<places>f" of v, places 0..2, without printf's arbitrary
// precision: v is mant x 2^-shift exactly, and mant times 100 still fits
// 64 bits, so the quotient and remainder by 2^shift are exact and an exact
// half rounds to even as printf does. The text is the same at a tenth of
// the cost (a large drawing writes hundreds of thousands of numbers).
static int FixedText(char* out, double v, int places)
{
    static const std::uint64_t Scale[] = {1, 10, 100};
    if (!std::isfinite(v) || std::fabs(v) >= 1e12 || places < 0 || places > 2)
        return std::snprintf(out, 64, "%.*f", places, v);
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    int exponent = int((bits >> 52) & 0x7ff);
    std::uint64_t mant = bits & ((std::uint64_t(1) << 52) - 1);
    if (exponent) mant |= std::uint64_t(1) << 52;
    else exponent = 1;
    int shift = 1075 - exponent;   // v = mant / 2^shift
    std::uint64_t prod = mant * Scale[places], n = 0;
    if (shift <= 0) {
        n = prod << -shift;
    } else if (shift < 64) {
        n = prod >> shift;
        std::uint64_t rest = prod & ((std::uint64_t(1) << shift) - 1), half = std::uint64_t(1) << (shift - 1);
        if (rest > half || (rest == half && (n & 1))) ++n;
    }   // else under a sixteenth of the last place: 0
    char digits[32];
    int len = 0;
    do {
        digits[len++] = char('0' + n % 10);
        n /= 10;
    } while (n || len <= places);
    char* p = out;
    if (std::signbit(v)) *p++ = '-';
    while (len > places) *p++ = digits[--len];
    if (places) *p++ = '.';
    while (len) *p++ = digits[--len];
    return int(p - out);
}

// Only %%, %d, %s and %.<digit>f are written by hand; any other format goes
// to vsnprintf whole.
static bool PlainFormat(const char* format)
{
    for (const char* p = format; (p = std::strchr(p, '%')); p += 2) {
        char c = p[1];
        if (c == '.' && std::isdigit(static_cast<unsigned char>(p[2])) && p[3] == 'f') p += 2;
        else if (c != '%' && c != 'd' && c != 's') return false;
    }
    return true;
}

void Put(KFile& f, const char* format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    if (!PlainFormat(format)) {
        int n = std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        if (n > 0) KWrite(f, buf, unsigned(n < int(sizeof buf) ? n : int(sizeof buf) - 1));
        return;
    }
    // Each piece goes straight into the file's buffer.
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            size_t run = next ? size_t(next - p) : std::strlen(p);
            KWrite(f, p, unsigned(run));
            p += run - 1;
            continue;
        }
        char c = *++p;
        if (c == '%') {
            KWrite(f, "%", 1);
        } else if (c == 'd') {
            KWrite(f, buf, unsigned(std::snprintf(buf, sizeof buf, "%d", va_arg(ap, int))));
        } else if (c == 's') {
            const char* text = va_arg(ap, const char*);
            KWrite(f, text, unsigned(std::strlen(text)));
        } else {   // ".<digit>f"
            KWrite(f, buf, unsigned(FixedText(buf, va_arg(ap, double), p[1] - '0')));
            p += 2;
        }
    }
    va_end(ap);
}

void PutTextLine(KFile& f, const char* text, const char* verb)
{
    std::string line = "(";
    for (const char* p = text; *p; p++) {
        if (*p == '(' || *p == ')' || *p == '\\') line += '\\';
        line += *p;
    }
    line += ") ";
    line += verb;
    line += '\n';
    KWrite(f, line.data(), unsigned(line.size()));
}

double PageX(double x) { return x / X2Y + zDX; }
double PageY(double y) { return EpsPageHeight - y + zDY; }
double PX(const Struc* s, const Atom* a) { return PageX(double(s->x0) + a->X); }
double PY(const Struc* s, const Atom* a) { return PageY(double(s->y0) + a->Y); }

// ---------------------------------------------------------------- fonts

void DiscardPsFonts() { PsFontsRead = false; }

// The printer face behind a text kind, "" when the list does not have it.
static std::string FaceOf(int kind)
{
    std::string face;
    const PrFont* list = hPrFonts ? static_cast<const PrFont*>(GlobalLock(hPrFonts)) : nullptr;
    if (list && Font0[kind].fontno < nPrFonts) {
        const char* name = list[Font0[kind].fontno].face;
        face.assign(name, strnlen(name, LF_FACESIZE));
    }
    if (list) GlobalUnlock(hPrFonts);
    return face;
}

static void ReadPsFonts()
{
    for (int k = 0; k < 4; k++) {
        std::string key = FaceOf(k) + (Font0[k].bold ? "1" : "0") + (Font0[k].italic ? "1" : "0");
        char name[51];
        GetProfileString("Korv 9000", key.c_str(), "", name, sizeof name);
        std::snprintf(PsFont[k].name, sizeof PsFont[k].name, "%.32s", name);
        PsFont[k].size = DefaultFontSize[k];
    }
    PsFontsRead = true;
}

// ---------------------------------------------------------------- dialogs

BOOL PSPOOPPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        ToPRN = 0;
        if (!EpsName[0]) std::strcpy(EpsName, "KORV.EPS");
        SetDlgItemText(dlg, 40, EpsName);
        CheckRadioButton(dlg, 10, 14, 10 + EpsPen);
        CheckRadioButton(dlg, 20, 21, EpsFor ? 21 : 20);
        CheckDlgButton(dlg, 22, FillWedgies);
        CheckDlgButton(dlg, 23, Landscape);
        CheckDlgButton(dlg, 24, CenterH);
        CheckDlgButton(dlg, 25, CenterV);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    switch (id) {
    case 23:
        Landscape = !Landscape;
        std::swap(EpsPageHeight, EpsPageWidth);
        CheckDlgButton(dlg, 23, Landscape);
        return TRUE;
    case 24:
        CenterH = !CenterH;
        CheckDlgButton(dlg, 24, CenterH);
        return TRUE;
    case 25:
        CenterV = !CenterV;
        CheckDlgButton(dlg, 25, CenterV);
        return TRUE;
    case 50:
    case IDOK: {
        // A name that does not fit is refused with the dialog left open.
        char name[EpsNameSize];
        if (!GetDlgName(dlg, 40, name, sizeof name)) return TRUE;
        if (id == 50) ToPRN = 1;
        // Pen, mode and wedge filling are taken from the controls only now.
        for (int pen = 0; pen <= 4; pen++)
            if (IsDlgButtonChecked(dlg, 10 + pen)) EpsPen = pen;
        EpsFor = IsDlgButtonChecked(dlg, 21) ? 1 : 0;
        FillWedgies = IsDlgButtonChecked(dlg, 22) ? 1 : 0;
        for (char* p = name; *p; p++) *p = char(std::toupper(static_cast<unsigned char>(*p)));
        std::snprintf(EpsName, sizeof EpsName, "%s", name[0] ? name : "KORV.EPS");
        EndDialog(dlg, 1);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    }
    return FALSE;
}

BOOL PSPENPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        CheckRadioButton(dlg, 10, 14, 10 + EpsPen);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        for (int pen = 0; pen <= 4; pen++)
            if (IsDlgButtonChecked(dlg, 10 + pen)) EpsPen = pen;
        EndDialog(dlg, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- the box

namespace {

struct ScreenBox {
    int x0 = 9999, y0 = 9999, x1 = -9999, y1 = -9999;
    void Widen(int l, int t, int r, int b)
    {
        if (l < x0) x0 = l;
        if (t < y0) y0 = t;
        if (r > x1) x1 = r;
        if (b > y1) y1 = b;
    }
};

int LabelOf(HDC dc, const Struc* s, const Atom* a, int kind)
{
    char text[PayloadBufSize];
    GetLabel(a, text);
    SelectPointFont(dc, s->Z, kind);
    return LabelWidth(dc, text);
}

void WidenByPoint(ScreenBox& box, HDC dc, const Struc* s, const Atom* a)
{
    int x = AtomScreenX(s, a), y = AtomScreenY(s, a);
    switch (a->PtType) {
    case PtLeftAlkyl: box.Widen(x - 3 * LabelOf(dc, s, a, KindLabels) / 2, y, x, y); break;
    case PtCenteredAlkyl: {
        int half = (LabelOf(dc, s, a, KindLabels) / 2) * 3 / 2;
        box.Widen(x - half, y, x + half, y);
        break;
    }
    case PtCaption:
    case PtPoint:
    case PtText: {
        int kind = a->PtType == PtCaption ? KindCaptions : a->PtType == PtText ? KindText : KindLabels;
        box.Widen(x, y, x + 3 * LabelOf(dc, s, a, kind) / 2, y);
        break;
    }
    case PtDot: {
        int r = nint(3.0 * s->Z) + 3;
        box.Widen(x - r, y - r, x + r, y + r);
        break;
    }
    case PtCircle:
    case PtArc:
    case PtOval: {
        int r = nint(GetShapeSize(a));
        box.Widen(x - r, y - r, x + r, y + r);
        break;
    }
    default: box.Widen(x, y, x, y); break;
    }
}

// Fill bonds reach out to their outlines (an unloaded one is not written
// either), shaded boxes to their shadows: an eighth of the span.
void WidenByBonds(ScreenBox& box, const Struc* s)
{
    for (const Bond* b = s->blist; b; b = b->blink) {
        int l, t, r, bt;
        if (OutlineExtent(s, b, &l, &t, &r, &bt)) box.Widen(l, t, r, bt);
        if (GetStyle(b, StyleType) != BondShadedBox) continue;
        int xa = AtomScreenX(s, b->a0), ya = AtomScreenY(s, b->a0);
        int xb = AtomScreenX(s, b->a1), yb = AtomScreenY(s, b->a1);
        if (xa > xb) std::swap(xa, xb);
        if (ya > yb) std::swap(ya, yb);
        box.Widen(xa - (xb - xa) / 8, ya - (yb - ya) / 8, xb + (xb - xa) / 8, yb + (yb - ya) / 8);
    }
}

ScreenBox MeasureDrawing()
{
    ScreenBox box;
    HDC dc = GetDC(hWndMain);
    if (hWndMain) SetViewMapping(hWndMain, dc);
    CFont = &Font0[KindLabels];
    if (CFont->hfont) SelectObject(dc, CFont->hfont);
    for (int i = 0; i < MaxStrucs; i++) {
        const Struc* s = &StrucTab[i];
        if (!InPicture(s) || !s->alist) continue;
        for (const Atom* a = s->alist; a; a = a->alink) WidenByPoint(box, dc, s, a);
        WidenByBonds(box, s);
        int m = nint(10.0 * s->Z);
        box.x0 -= m;
        box.y0 -= m;
        box.x1 += m;
        box.y1 += m;
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    ReleaseDC(hWndMain, dc);
    CFont = nullptr;
    return box;
}

// The box in points and the shift that places it on the page.
void PlaceDrawing()
{
    zDX = zDY = 0;
    ScreenBox box = MeasureDrawing();
    NothingDrawn = box.x0 == 9999;
    if (NothingDrawn) {
        EpsX0 = EpsY0 = EpsX1 = EpsY1 = 0;
    } else {
        EpsX0 = int(box.x0 / X2Y);
        EpsX1 = int(box.x1 / X2Y);
        EpsY0 = EpsPageHeight - box.y1;
        EpsY1 = EpsPageHeight - box.y0;
    }
    int width = EpsX1 - EpsX0, height = EpsY1 - EpsY0;
    if (EpsFor) {
        if (CenterH) zDX = (EpsPageWidth - width) / 2 - EpsX0;
        if (CenterV) zDY = (EpsPageHeight - height) / 2 - EpsY0;
    } else {
        zDX = -EpsX0;
        zDY = -EpsY0;
    }
}

// ---------------------------------------------------------------- prolog

const char* const ShortNames[] = {
    "/l /lineto load def\n", "/m /moveto load def\n",     "/rm /rmoveto load def\n", "/rl /rlineto load def\n",
    "/sg /setgray load def\n", "/tr /translate load def\n", "/sf /setfont load def\n", "/sc /scale load def\n",
    "/sw /stringwidth load def\n", "/st /stroke load def\n", "/S /save load def\n", "/R /restore load def\n",
    "/gS /gsave load def\n", "/gR /grestore load def\n", "/BF 1.0 def\n", "/F {findfont exch scalefont} bind def\n",
};

const char* const Procedures[] = {
    "/PC {\n",
    "  0 0 moveto\n",
    "  false charpath flattenpath pathbbox\n",
    "  /ury exch def /urx exch def /lly exch def /llx exch def\n",
    "  newpath moveto\n",
    "  llx urx add 2 div neg\n",
    "  ury lly add 2 div neg\n",
    "  /dy ury lly sub abs 0.7 mul def\n",
    "  rm} bind def\n",
    "/WhiteBox {\n",
    "  sw pop /wx exch def\n",
    "  /wy exch def\n",
    "  0 wy 2 div neg tr\n",
    "  S 0 wy 8 div neg rm\n",
    "  wx 0 rl \n",
    "  0 wy rl\n",
    "  wx neg 0 rl \n",
    "  closepath 1 sg fill 0 sg\n",
    "  R } bind def\n",
    "/Box {\n",
    "  stroke moveto -2.343 BF mul -4 BF mul rm\n",
    "  3.314 BF mul 0 rl 2.343 BF mul 2.343 BF mul rl \n",
    "  0 3.314 BF mul rl -2.343 BF mul 2.343 BF mul rl \n",
    "  -3.314 BF mul 0 rl -2.343 BF mul -2.343 BF mul rl \n",
    "  0 -3.314 BF mul rl closepath 1 sg fill 0 sg\n",
    "  } bind def\n",
    "/Sh {dy mul 0 exch rm} bind def\n",
    "/Oval {\n",
    "  tr\n",
    "  neg rotate\n",
    "  1 0.5 scale\n",
    "  0 0 3 -1 roll 0 360 arc\n",
    "  } bind def\n",
    "/Dot {gS newpath 0 360 arc 0 sg fill gR} bind def\n",
};

// Where a point of the body lands on the page: the body is shifted by
// zDX, zDY, then the prolog turns a landscape page and moves a printer
// page by the offset.
void OnPage(int& x, int& y)
{
    if (EpsFor) {
        x += PrinterOffset;
        y += PrinterOffset;
    }
    if (Landscape) {
        int turned = LandscapeShift - y;
        y = x;
        x = turned;
    }
}

// The box of the drawing where the content lands: left, bottom, right, top.
// A document that draws nothing keeps the box as measured.
void DeclaredBox(int box[4])
{
    if (NothingDrawn) {
        box[0] = EpsX0 + zDX;
        box[1] = EpsY0 + zDY;
        box[2] = EpsX1 + zDX;
        box[3] = EpsY1 + zDY;
        return;
    }
    const int xs[2] = {EpsX0 + zDX, EpsX1 + zDX}, ys[2] = {EpsY0 + zDY, EpsY1 + zDY};
    box[0] = box[1] = 1 << 30;
    box[2] = box[3] = -(1 << 30);
    for (int x : xs)
        for (int y : ys) {
            int px = x, py = y;
            OnPage(px, py);
            box[0] = std::min(box[0], px);
            box[1] = std::min(box[1], py);
            box[2] = std::max(box[2], px);
            box[3] = std::max(box[3], py);
        }
}

void Lines(KFile& f, const char* const* lines, int n)
{
    for (int i = 0; i < n; i++) KWrite(f, lines[i], unsigned(std::strlen(lines[i])));
}

void Prolog(KFile& f, int mode)
{
    Put(f, "%%!PS-Adobe-2.0 EPSF-1.2\n");
    Put(f, "%%%%Creator: KORV 9000\n");
    Put(f, "%%%%Title: %s\n", FileName);
    int box[4];
    DeclaredBox(box);
    Put(f, "%%%%BoundingBox: %d %d %d %d\n", box[0], box[1], box[2], box[3]);
    std::time_t now = std::time_t(GetWallSeconds());
    std::tm day;
    localtime_r(&now, &day);
    Put(f, "%%%%CreationDate: %02d/%02d/%02d\n", day.tm_mon + 1, day.tm_mday, day.tm_year % 100);
    Put(f, "%% Width is %d, Height is %d Points\n", EpsX1 - EpsX0, EpsY1 - EpsY0);
    Put(f, "%% zDX = %d, zDY = %d\n", zDX, zDY);
    Put(f, "save\n");
    Put(f, "\n%% Function definition section.\n");
    Lines(f, ShortNames, int(std::size(ShortNames)));
    Lines(f, Procedures, int(std::size(Procedures)));
    Put(f, "%% End of function definition\n\n");
    for (int i = 0; i < 3; i++) {
        Put(f, "/F%d %d /%s F def\n", i, int(PsFont[i].size), PsFont[i].name);
        Put(f, "/F%dA %d /%s F def\n", i, int(PsFont[i].size), PsFont[3].name);
    }
    Put(f, "%.1f setlinewidth\n", double(EpsPenWidth(EpsPen)));
    Put(f, "1 setlinejoin\n");
    if (Landscape) Put(f, "90 rotate 0 %d tr\n", -LandscapeShift);
    if (EpsFor) Put(f, "%d %d tr\n", PrinterOffset, PrinterOffset);
    Put(f, "1 setlinecap\n");
    if (mode == 1) {
        int x0 = EpsX0 + zDX, y0 = EpsY0 + zDY, x1 = EpsX1 + zDX, y1 = EpsY1 + zDY;
        Put(f, "1 setgray newpath %d %d m\n", x0 - 32, y0 - 32);
        Put(f, "%d %d l %d %d l\n", x1 + 32, y0 - 32, x1 + 32, y1 + 32);
        Put(f, "%d %d l %d %d l fill\n", x0 - 32, y1 + 32, x0 - 32, y0 - 32);
        Put(f, "0 setgray\n");
    }
}

}  // namespace

// ---------------------------------------------------------------- the command

// Writes the document into the named file ("PRN": the printer port).
// Mode 1 adds the white background for the WPG export.
static int WriteEps(const char* name, int mode)
{
    PlaceDrawing();
    char answer[81];
    GetProfileString("Korv 9000", "PS-Fonts", "", answer, sizeof answer);
    if (!answer[0] || std::strcmp(answer, "no") == 0) OfferPSFonts(1);
    if (!PsFontsRead) ReadPsFonts();

    HFILE file = CreateSafeFile(name, FALSE);
    if (file == HFILE_ERROR) {
        std::string text = std::string("Can't open \"") + name + "\"";
        ShowMessage(text.c_str(), "DoEPS()");
        EpsName[0] = 0;
        return 0;
    }
    KFile f = FileOf(file);
    BusyCheck(1);
    Prolog(f, mode);
    bool done = EpsBonds(f) && EpsPoints(f);
    BusyCheck(0);
    if (done && EpsFor) Put(f, "showpage\n");
    Put(f, "R\n");
    if (!done || EpsFor) Put(f, "\x04");
    // A document cut short by a full disk is no export; the old file stays.
    if (!KCommit(f)) {
        std::string text = std::string("Can't write \"") + name + "\"";
        ShowMessage(text.c_str(), "DoEPS()");
        return 0;
    }
    return 1;
}

OutputStatus DoEPS(int mode)
{
    if (mode == 0) {
        if (RunDialog(PSPOOPPROC, 270) != 1) return {};
    } else {
        std::strcpy(EpsName, "KORV.EPS");
        EpsFor = 0;
        ToPRN = 0;
    }
    const char* name = ToPRN ? "PRN" : EpsName;
    if (!WriteEps(name, mode)) return NotWritten();
    return Wrote(name, ToPRN ? OutputStatus::Printer : OutputStatus::File);
}

// Runs write with s in place of the program's settings, which come back
// afterwards: a caller's export leaves the dialog's choices alone.
template <typename Write> static int WithSettings(const EpsSettings& s, Write write)
{
    EpsSettings kept = CurrentEpsSettings();
    auto use = [](const EpsSettings& e) {
        if (e.landscape != Landscape) std::swap(EpsPageHeight, EpsPageWidth);
        EpsPen = e.pen;
        EpsFor = e.forPrinter;
        Landscape = e.landscape;
        CenterH = e.centerH;
        CenterV = e.centerV;
    };
    use(s);
    int done = write();
    use(kept);
    return done;
}

int EpsFileNamed(const char* name, const EpsSettings& s)
{
    return WithSettings(s, [name] { return WriteEps(name, 0); });
}

int EpsForWpg(int askPen, EpsPlaced* placed, const EpsSettings* s)
{
    if (askPen && RunDialog(PSPENPROC, 369) != 1) return IDCANCEL;
    auto write = [] { return int(DoEPS(1).written()); };
    if (!(s ? WithSettings(*s, write) : write())) return 0;
    *placed = {EpsName, zDX, zDY, EpsX1 + zDX, EpsY1 + zDY};
    return 1;
}

void EpsScreenExtent(int* x0, int* y0, int* x1, int* y1)
{
    ScreenBox box = MeasureDrawing();
    bool empty = box.x0 == 9999;
    *x0 = empty ? 0 : box.x0;
    *y0 = empty ? 0 : box.y0;
    *x1 = empty ? 0 : box.x1;
    *y1 = empty ? 0 : box.y1;
}
