// bounds.cpp — the extent of the whole drawing as it will look on paper,
// for the exporters, the printer, the clipboard and "Center all", and its
// red dashed outline for "Show Bounds".
#include "render/render.h"

#include "base/base.h"
#include "base/state.h"


using namespace win;

std::int16_t IntMin(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
std::int16_t IntMax(std::int16_t a, std::int16_t b) { return a > b ? a : b; }

namespace {

struct Box {
    std::int16_t x0 = 9999, y0 = 9999, x1 = -9999, y1 = -9999;
    void Widen(int l, int t, int r, int b)
    {
        x0 = IntMin(x0, std::int16_t(l));
        y0 = IntMin(y0, std::int16_t(t));
        x1 = IntMax(x1, std::int16_t(r));
        y1 = IntMax(y1, std::int16_t(b));
    }
};

// Width of the point's label measured with the font of the kind at zoom z.
int MeasuredLabel(HDC dc, Atom* a, float z, int kind)
{
    char text[PayloadBufSize];
    GetLabel(a, text);
    SelectPointFont(dc, z, kind);
    return LabelWidth(dc, text);
}

void WidenByPoint(Box& box, HDC dc, Struc* s, Atom* a)
{
    int x = AtomScreenX(s, a), y = AtomScreenY(s, a);
    float z = s->Z;
    switch (a->PtType) {
    case PtCaption:
    case PtPoint:
    case PtText: {
        int kind = a->PtType == PtCaption ? KindCaptions : a->PtType == PtPoint ? KindLabels : KindText;
        box.Widen(x, y, x + MeasuredLabel(dc, a, z, kind), y);
        break;
    }
    case PtLeftAlkyl: box.Widen(x - MeasuredLabel(dc, a, z, KindLabels), y, x, y); break;
    case PtCenteredAlkyl: {
        int w = MeasuredLabel(dc, a, z, KindLabels) / 2;
        box.Widen(x - w, y, x + w, y);
        break;
    }
    case PtDot: {
        int r = nint(3.0 * z);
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

}  // namespace

void CalcBB(int& x0, int& y0, int& x1, int& y1)
{
    Box box;
    HDC dc = GetDC(hWndMain);
    if (dc) {
        SetViewMapping(hWndMain, dc);
        CFont = &Font0[KindLabels];
        if (CFont->hfont) SelectObject(dc, CFont->hfont);
    }
    for (int i = 0; i < MaxStrucs; i++) {
        Struc* s = &StrucTab[i];
        if (!s->busy || !s->alist) continue;
        for (Atom* a = s->alist; a; a = a->alink) {
            if (dc)
                WidenByPoint(box, dc, s, a);
            else
                box.Widen(AtomScreenX(s, a), AtomScreenY(s, a), AtomScreenX(s, a), AtomScreenY(s, a));
        }
        // The margin grows the running box, so it adds up over the structures
        // that follow the one holding an extreme.
        int m = nint(10.0 * s->Z);
        box.x0 = std::int16_t(box.x0 - m);
        box.y0 = std::int16_t(box.y0 - m);
        box.x1 = std::int16_t(box.x1 + m);
        box.y1 = std::int16_t(box.y1 + m);
    }
    if (dc) {
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        ReleaseDC(hWndMain, dc);
    }
    CFont = nullptr;
    if (box.x0 == 9999) {
        x0 = y0 = x1 = y1 = 0;
        return;
    }
    x0 = box.x0;
    y0 = box.y0;
    x1 = box.x1;
    y1 = box.y1;
}

void DrawBoundingBoxes()
{
    if (OutputMode != 0) return;
    HDC dc = GetDC(hWndMain);
    if (!dc) return;
    SetViewMapping(hWndMain, dc);
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, FillBrush[0]);
    int rop = SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, x0, y0, x1, y1);
    SetROP2(dc, rop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(hWndMain, dc);
}
