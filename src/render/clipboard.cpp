// clipboard.cpp — the drawing recorded as a metafile picture, for the
// clipboard and the exported pictures.
//
// The picture is recorded with the screen's bond painters; its text is set
// by twins of the label painters that draw on the metafile but measure on
// the window's context with the same fonts, since a metafile cannot measure
// text. The picture's window is the box it is given, so a drawing far from
// the page origin still fills the picture.
#include "render/output.h"

#include "base/base.h"
#include "base/state.h"
#include "render/render.h"
#include "render/markup.h"
#include "shapes/shapes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>

using namespace win;

namespace {

// One label being recorded: pen position, the recording and the measuring
// context.
struct MetaPen {
    HDC wdc, mdc;
    int px, py;
};

void SelectBoth(MetaPen& p, FontEntry* e)
{
    CFont = e;
    SelectObject(p.wdc, e->hfont);
    SelectObject(p.mdc, e->hfont);
}

void MetaChar(MetaPen& p, char c)
{
    TextOut(p.mdc, p.px, p.py, &c, 1);
    p.px += LOWORD(GetTextExtent(p.wdc, &c, 1));
}

// The Special font for the zoom of the current entry, in both contexts;
// no baseline correction on the picture.
void MetaSpecialChar(MetaPen& p, char c)
{
    FontEntry* was = CFont;
    SelectPointFont(p.wdc, was->zoom, KindSpecial);
    SelectBoth(p, CFont);
    MetaChar(p, c);
    SelectBoth(p, was);
}

void MetaMarkup(HDC wdc, HDC mdc, int x, int y, const char* text, bool digitRuns)
{
    if (!text[0]) return;
    if (!CFont) SelectPointFont(wdc, 1.0f, KindLabels);
    MetaPen p{wdc, mdc, x - CFont->cw / 2, y - CFont->ch / 2};
    SelectBoth(p, CFont);
    WalkMarkup(text, p.py, nint(CFont->ch / 2.0), digitRuns, [&p](char c) { MetaChar(p, c); },
               [&p](char c) { MetaSpecialChar(p, c); });
}

// Width of the visible characters less a cell, measured as the normal view
// shows them, whatever view the window is in.
int MetaLabelWidth(HDC wdc, const char* text)
{
    int n;
    int w = VisibleWidth(text, [wdc](char c) { return int(LOWORD(GetTextExtent(wdc, &c, 1))); }, &n);
    if (n == 0 || !CFont) return 0;
    return w - CFont->cw;
}

}  // namespace

void MetaLabel(HDC wdc, HDC mdc, int x, int y, const char* text) { MetaMarkup(wdc, mdc, x, y, text, true); }

void MetaLeftLabel(HDC wdc, HDC mdc, int x, int y, const char* text)
{
    MetaLabel(wdc, mdc, x - MetaLabelWidth(wdc, text), y, text);
}

void MetaCentredLabel(HDC wdc, HDC mdc, int x, int y, const char* text)
{
    MetaLabel(wdc, mdc, x - MetaLabelWidth(wdc, text) / 2, y, text);
}

void MetaText(HDC wdc, HDC mdc, Struc* s, Atom* a)
{
    char text[PayloadBufSize];
    GetLabel(a, text);
    if (!text[0]) return;
    SelectPointFont(wdc, s->Z, KindText);
    MetaMarkup(wdc, mdc, AtomScreenX(s, a), AtomScreenY(s, a), text, false);
}

void PaintPointsMeta(HDC wdc, HDC mdc, Struc* s)
{
    for (Atom* a = s->alist; a; a = a->alink) PaintPoint(mdc, s, a, wdc);
}

// PictureUnits, or fewer when an origin or a corner of the box would leave
// 16 bits.
static int RecordingUnits(int x0, int y0, int x1, int y1)
{
    int reach = std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)});
    for (int i = 0; i < MaxStrucs; i++)
        if (StrucTab[i].busy) reach = std::max({reach, std::abs(int(StrucTab[i].x0)), std::abs(int(StrucTab[i].y0))});
    int units = PictureUnits;
    while (units > 1 && reach * units > SHRT_MAX) units /= 2;
    return units;
}

static Struc* PictureOnly[2];

void PictureOf(Struc* first, Struc* second)
{
    PictureOnly[0] = first;
    PictureOnly[1] = second;
}

bool InPicture(const Struc* s)
{
    if (!s->busy) return false;
    if (!PictureOnly[0] && !PictureOnly[1]) return true;
    return s == PictureOnly[0] || s == PictureOnly[1];
}

HMETAFILE RecordPicture(HDC wdc, int x0, int y0, int x1, int y1)
{
    HDC mdc = CreateMetaFile(nullptr);
    if (!mdc) return nullptr;
    SetMapMode(wdc, MM_TEXT);
    SetViewportOrg(wdc, 2 * IconX, 0);
    int units = RecordingUnits(x0, y0, x1, y1);
    DrawingScale scale = ScaleUp(units);
    SetBkMode(mdc, OPAQUE);
    SetWindowOrg(mdc, x0 * units, y0 * units);
    SetWindowExt(mdc, (x1 - x0) * units, (y1 - y0) * units);
    OutputMode = 2;
    SetMapperFlags(mdc, ASPECT_FILTERING);
    for (int i = 0; i < MaxStrucs; i++)
        if (InPicture(&StrucTab[i])) PaintBonds(mdc, &StrucTab[i]);
    if (SplotFill)
        for (int i = 0; i < MaxStrucs; i++)
            if (InPicture(&StrucTab[i])) FillSplots(mdc, &StrucTab[i]);
    // The labels font measures on the window's context from the first label on.
    CFont = &Font0[KindLabels];
    if (CFont->hfont) SelectObject(wdc, CFont->hfont);
    for (int i = 0; i < MaxStrucs; i++)
        if (InPicture(&StrucTab[i])) PaintPointsMeta(wdc, mdc, &StrucTab[i]);
    SelectObject(wdc, GetStockObject(SYSTEM_FONT));
    SelectObject(mdc, GetStockObject(SYSTEM_FONT));
    CFont = nullptr;
    OutputMode = 0;
    ScaleBack(scale);
    return CloseMetaFile(mdc);
}
