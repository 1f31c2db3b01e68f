// labels.cpp — text of points: the fonts of the four text kinds at each
// structure zoom, the label markup and the label painters and measure.
//
// Markup: a digit starts a subscript run while digits follow (labels only);
// ^ starts a raised and \ a lowered run up to the next identical character;
// $ makes the next character plain, % takes it from the Special font. Runs
// are shifted by half a character height; the font keeps its size. In the
// full-page view each character is shown as a red block of one cell.
#include "render/render.h"
#include "render/markup.h"

#include "base/base.h"
#include "base/state.h"

#include <cctype>
#include <cstring>

using namespace win;

FontEntry Font0[NumTextKinds] = {{nullptr, 1.0f, 0, 0, 0, 0, 0},
                                 {nullptr, 1.0f, 0, 0, 1, 0, 0},
                                 {nullptr, 1.0f, 0, 0, 0, 0, 0},
                                 {nullptr, 1.0f, 0, 0, 0, 0, 0}};
FontEntry Fon[NumTextKinds] = {};
std::int16_t DefaultFontSize[NumTextKinds] = {8, 8, 8, 8};
FontEntry* CFont = nullptr;

HGLOBAL hPrFonts = nullptr;
int nPrFonts = 0;
BYTE PrFontSymbol[MaxPrFonts] = {};

// ---------------------------------------------------------------- fonts

static void DropFont(FontEntry& e)
{
    if (e.hfont) DeleteObject(e.hfont);
    e.hfont = nullptr;
}

void FreeFonts()
{
    for (int k = 0; k < NumTextKinds; k++) {
        DropFont(Font0[k]);
        DropFont(Fon[k]);
    }
    CFont = nullptr;
}

FontEntry* MakeFont(HDC dc, FontEntry* e, int size)
{
    DropFont(*e);
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = nint(double(e->zoom) * size);
    lf.lfWeight = e->bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = e->italic;
    if (hPrFonts && e->fontno < nPrFonts) {
        const PrFont* list = static_cast<const PrFont*>(GlobalLock(hPrFonts));
        if (list) {
            const PrFont& f = list[e->fontno];
            lf.lfCharSet = f.charSet;
            lf.lfPitchAndFamily = f.pitchAndFamily;
            std::memcpy(lf.lfFaceName, f.face, LF_FACESIZE);
            lf.lfFaceName[LF_FACESIZE - 1] = 0;
            GlobalUnlock(hPrFonts);
        }
    }
    e->hfont = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, e->hfont);
    TEXTMETRIC tm;
    std::memset(&tm, 0, sizeof tm);
    GetTextMetrics(dc, &tm);
    e->ch = std::int16_t(tm.tmAscent);
    e->cw = std::int16_t(nint(tm.tmAveCharWidth * 1.5));
    SelectObject(dc, old);
    return e;
}

static void MakeCurrent(HDC dc, FontEntry* e)
{
    CFont = e;
    SelectObject(dc, e->hfont);
}

void SelectPointFont(HDC dc, float zoom, int kind)
{
    // The Special font always has the size of the kind selected last.
    if (DefaultFontSize[kind] != DefaultFontSize[KindSpecial]) {
        DropFont(Font0[KindSpecial]);
        DropFont(Fon[KindSpecial]);
        DefaultFontSize[KindSpecial] = DefaultFontSize[kind];
    }
    if (zoom == 1.0f) {
        if (kind == KindSpecial && !Font0[KindSpecial].hfont)
            MakeFont(dc, &Font0[KindSpecial], DefaultFontSize[KindSpecial]);
        if (CFont != &Font0[kind]) MakeCurrent(dc, &Font0[kind]);
        return;
    }
    FontEntry* e = &Fon[kind];
    if (!e->hfont) {
        e->zoom = zoom;
        e->bold = Font0[kind].bold;
        e->italic = Font0[kind].italic;
        e->fontno = Font0[kind].fontno;
        MakeFont(dc, e, DefaultFontSize[kind]);
    } else if (e->zoom != zoom) {
        e->zoom = zoom;
        MakeFont(dc, e, DefaultFontSize[kind]);
    }
    MakeCurrent(dc, e);
}

// ---------------------------------------------------------------- painting

namespace {

// One label being set: the pen position and the context it is drawn on.
struct Pen {
    HDC dc;
    int px, py;
};

bool FullPage() { return ViewMode == 1; }

void RedBlock(Pen& p)
{
    HGDIOBJ old = SelectObject(p.dc, PanelBrush[0]);
    Rectangle(p.dc, p.px, p.py, p.px + CFont->cw, p.py + CFont->ch);
    SelectObject(p.dc, old);
    p.px += CFont->cw;
}

int CharWidth(HDC dc, char c) { return LOWORD(GetTextExtent(dc, &c, 1)); }

void PlainChar(Pen& p, char c)
{
    if (FullPage()) {
        RedBlock(p);
        return;
    }
    TextOut(p.dc, p.px, p.py, &c, 1);
    p.px += CharWidth(p.dc, c);
}

bool IsSymbolFace(int fontno) { return fontno >= 0 && fontno < nPrFonts && PrFontSymbol[fontno]; }

void SpecialChar(Pen& p, char c)
{
    if (FullPage()) {
        RedBlock(p);
        return;
    }
    FontEntry* was = CFont;
    SelectPointFont(p.dc, was->zoom, KindSpecial);
    // Printer symbol faces sit higher than the text faces.
    int y = p.py;
    if (OutputMode != 0 && IsSymbolFace(CFont->fontno)) y += was->ch;
    TextOut(p.dc, p.px, y, &c, 1);
    p.px += CharWidth(p.dc, c);
    MakeCurrent(p.dc, was);
}

void PaintMarkup(HDC dc, int x, int y, const char* text, bool digitRuns)
{
    if (!CFont) SelectPointFont(dc, 1.0f, KindLabels);
    Pen p{dc, x - CFont->cw / 2, y - CFont->ch / 2};
    WalkMarkup(text, p.py, nint(CFont->ch / 2.0), digitRuns, [&p](char c) { PlainChar(p, c); },
               [&p](char c) { SpecialChar(p, c); });
}

// On paper an empty label is nothing; on the screen it shows as one pixel.
bool EmptyLabel(HDC dc, int x, int y, const char* text)
{
    if (text[0]) return false;
    if (OutputMode == 0) SetPixel(dc, x, y, RGB(0, 0, 0));
    return true;
}

}  // namespace

void GetLabel(const Atom* a, char* buf)
{
    buf[0] = 0;
    GetPayload(a, buf);
    buf[MaxLabel - 1] = 0;
}

void PaintLabel(HDC dc, int x, int y, const char* text)
{
    if (EmptyLabel(dc, x, y, text)) return;
    PaintMarkup(dc, x, y, text, true);
}

void PaintLeftLabel(HDC dc, int x, int y, const char* text)
{
    PaintLabel(dc, x - LabelWidth(dc, text), y, text);
}

void PaintCentredLabel(HDC dc, int x, int y, const char* text)
{
    PaintLabel(dc, x - LabelWidth(dc, text) / 2, y, text);
}

void PaintText(HDC dc, Struc* s, Atom* a)
{
    int x = AtomScreenX(s, a), y = AtomScreenY(s, a);
    char text[PayloadBufSize];
    GetLabel(a, text);
    if (EmptyLabel(dc, x, y, text)) return;
    SelectPointFont(dc, s->Z, KindText);
    PaintMarkup(dc, x, y, text, false);
    if (ShowSplots) PaintPointMark(dc, x, y);
}

int LabelWidth(HDC dc, const char* text)
{
    int n;
    int w = VisibleWidth(text, [dc](char c) { return FullPage() ? 0 : CharWidth(dc, c); }, &n);
    if (n == 0 || !CFont) return 0;
    return FullPage() ? (n - 1) * CFont->cw : w - CFont->cw;
}
