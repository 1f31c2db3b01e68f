// poly.cpp — loading, placing and painting the fill-bond outlines, and the
// fill-style dialog.
//
// The resource is CR LF text ended by Ctrl-Z: per polygon a title line, a
// header "id,count" and count lines "x,y,". The reader never goes past the
// resource's size, even when the Ctrl-Z is missing.
#include "vector/poly.h"

#include "base/base.h"
#include "base/state.h"
#include "render/render.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace win;

PolyEntry PolyTab[NumPolys] = {
    {120, nullptr, 22}, {121, nullptr, 36}, {122, nullptr, 36}, {123, nullptr, 9},  {124, nullptr, 11},
    {125, nullptr, 38}, {126, nullptr, 38}, {127, nullptr, 50}, {128, nullptr, 50},
};

static constexpr char CtrlZ = 0x1A;

int ReadPolyLine(const char* text, int size, char* buf, int limit, int pos)
{
    int n = 0;
    while (n < limit) {
        if (pos >= size || text[pos] == CtrlZ) break;
        if (text[pos] == '\r') {
            pos += 2;
            break;
        }
        buf[n++] = text[pos++];
    }
    buf[n] = 0;
    return pos;
}

static void Unload(PolyEntry& e)
{
    if (e.pts) GlobalFree(e.pts);
    e.pts = nullptr;
}

void FreePolys()
{
    for (PolyEntry& e : PolyTab) Unload(e);
}

int ReadPolyText(const char* text, int size)
{
    char line[PolyLineMax + 1];
    int pos = 0;
    for (int i = 0; i < NumPolys; i++) {
        PolyEntry& e = PolyTab[i];
        Unload(e);
        pos = ReadPolyLine(text, size, line, PolyLineMax, pos);
        pos = ReadPolyLine(text, size, line, PolyLineMax, pos);
        int id = -1, count = -1;
        std::sscanf(line, "%d,%d", &id, &count);
        if (id != e.id) {
            char msg[64];
            std::snprintf(msg, sizeof msg, "Polygon #%d Not Found.", i);
            ShowMessage(msg, "ReadPoly");
            return i;
        }
        if (count != e.npoints) {
            ShowMessage("KORVPOLY npts CORRUPTED", "ReadPoly()");
            return i;
        }
        HGLOBAL block = GlobalAlloc(GHND, DWORD(count) * sizeof(PolyPt));
        PolyPt* pts = block ? static_cast<PolyPt*>(GlobalLock(block)) : nullptr;
        if (!pts) {
            if (block) GlobalFree(block);
            ShowMessage("Cant allocate storage for Polys", "ReadPoly");
            return i;
        }
        for (int k = 0; k < count; k++) {
            pos = ReadPolyLine(text, size, line, PolyLineMax, pos);
            std::sscanf(line, "%f,%f", &pts[k].x, &pts[k].y);
        }
        GlobalUnlock(block);
        e.pts = block;
    }
    return NumPolys;
}

int ReadPoly()
{
    HRSRC res = FindResource(hInst, "POLYGONS", "POLY");
    HGLOBAL data = res ? LoadResource(hInst, res) : nullptr;
    const char* text = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    if (!text) {
        if (data) FreeResource(data);
        ShowMessage("Resource POLY not found.\n\nPolygons not loaded.", "LoadPoly()");
        return 0;
    }
    int loaded = ReadPolyText(text, int(SizeofResource(hInst, res)));
    UnlockResource(data);
    FreeResource(data);
    return loaded;
}

int PolyIndex(int type)
{
    for (int i = 0; i < NumPolys; i++)
        if (PolyTab[i].id == type) return i;
    return -1;
}

void LoadPoly(const Struc* s, const Atom* A, const Atom* B, PolyPt* out, int index)
{
    const PolyEntry* e = (index >= 0 && index < NumPolys) ? &PolyTab[index] : nullptr;
    const PolyPt* pts = e && e->pts ? static_cast<const PolyPt*>(GlobalLock(e->pts)) : nullptr;
    if (!pts) {
        ShowMessage("Polygon not avail.", "LoadPoly");
        return;
    }
    float ax = s->x0 + A->X, ay = s->y0 + A->Y;
    float dx = (B->X - A->X) / X2Y, dy = B->Y - A->Y;
    float len = std::sqrt(dx * dx + dy * dy);
    float theta = (dx == 0 && dy == 0) ? 0.0f : std::atan2(dy, dx);
    float c = std::cos(theta), sn = std::sin(theta);
    for (int k = 0; k < e->npoints; k++) {
        float px = pts[k].x, py = pts[k].y;
        out[k].x = (px * c - py * sn) * len * X2Y + ax;
        out[k].y = (py * c + px * sn) * len + ay;
    }
    GlobalUnlock(e->pts);
}

void DrawPoly(HDC dc, const Struc* s, const Atom* A, const Atom* B, int fill, int index)
{
    if (index < 0 || index >= NumPolys || !PolyTab[index].pts) return;
    PolyPt placed[2 * MaxPolyPts];
    LoadPoly(s, A, B, placed, index);
    int n = PolyTab[index].npoints;
    POINT pts[2 * MaxPolyPts];
    for (int k = 0; k < n; k++) pts[k] = {nint(placed[k].x), nint(placed[k].y)};
    SelectObject(dc, FillBrushFor(fill));
    Polygon(dc, pts, n);
    if (ShowSplots && OutputMode == 0) {
        HPEN red = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, red);
        MoveTo(dc, nint(s->x0 + A->X), nint(s->y0 + A->Y));
        LineTo(dc, nint(s->x0 + B->X), nint(s->y0 + B->Y));
        SelectObject(dc, old);
        DeleteObject(red);
    }
}

BOOL ORBPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return FALSE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= 0 && id <= 3) {
            EndDialog(dlg, id);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

int ChoosePolyStyle(Struc* s, Bond* b)
{
    int style = RunDialog(ORBPROC, 280);
    if (style < 0 || style > 3) return GetStyle(b, 0);
    SetStyle(b, 0, BYTE(style));
    HDC dc = GetDC(hWndMain);
    if (dc) {
        SetViewMapping(hWndMain, dc);
        DrawBond(dc, s, b);
        ReleaseDC(hWndMain, dc);
    }
    return style;
}

// ---------------------------------------------------------------- Rep1

namespace {

void WriteText(HFILE f, const char* text) { _lwrite(f, text, UINT(std::strlen(text))); }

// Finds A0 and A1 among the first structure's points, numbering the atoms
// in their info words; 0 after the message when the layout is wrong.
bool FindUnitPoints(Struc* s, Atom*& a0, Atom*& a1, int& n)
{
    a0 = a1 = nullptr;
    n = 0;
    char text[PayloadBufSize];
    for (Atom* a = s->alist; a; a = a->alink) {
        a->info = std::int16_t(n++);
        if (a->PtType == PtText) {
            text[0] = 0;
            GetPayload(a, text);
            if (text[0] == '0') {
                a0 = a;
            } else if (text[0] == '1') {
                a1 = a;
            } else {
                ShowMessage(text, "Bad TEXT in Rep1");
                return false;
            }
        } else if (a->payload) {
            ShowMessage("NonTEXT", "Rep1()");
            return false;
        }
    }
    if (!a0) ShowMessage("No A0", "REP1");
    else if (!a1) ShowMessage("No A1", "REP1");
    return a0 && a1;
}

int WriteOutline(HFILE f)
{
    Struc* s = nullptr;
    for (int i = 0; i < MaxStrucs && !s; i++)
        if (StrucTab[i].busy) s = &StrucTab[i];
    if (!s) {
        WriteText(f, "No strucs in rep1");
        return 0;
    }
    Atom *a0, *a1;
    int n;
    if (!FindUnitPoints(s, a0, a1, n)) return 0;
    std::vector<PolyPt> p(std::size_t(n) + 1);
    int k = 0;
    for (Atom* a = s->alist; a; a = a->alink, k++) p[std::size_t(k)] = {(a->X - a0->X) / X2Y, a->Y - a0->Y};
    p[std::size_t(n)] = p[0];
    float u = p[std::size_t(a1->info)].x;
    if (std::fabs(u) < 0.001f) {
        ShowMessage("x1=0", "");
        return 0;
    }
    char line[64];
    WriteText(f, "File t BS_RFISH\n");
    std::snprintf(line, sizeof line, "%d,%d\n", 121, n + 1);
    WriteText(f, line);
    for (PolyPt& q : p) {
        std::snprintf(line, sizeof line, "%.4f,%.4f,\n", q.x / u, q.y / u);
        WriteText(f, line);
    }
    return n + 1;
}

}  // namespace

int Rep1()
{
    HFILE f = _lcreat("t", 0);
    if (f == HFILE_ERROR) {
        ShowMessage("Cannot create the file t.", "Rep1()");
        return 0;
    }
    int count = WriteOutline(f);
    _lclose(f);
    if (count > 0) TraceLine("i=", count);
    return count;
}
