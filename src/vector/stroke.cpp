// stroke.cpp — the five stroke fonts and the label layout of the pen outputs.
//
// A font resource is a word n, n + 2 word offsets and the glyph records
// (signed bytes: L, R, pairs, pen-up pairs (-64, 0), end byte -128). Glyph
// coordinates are scaled one by one from the glyph's origin, so rounding
// never accumulates within a glyph; the label markup is the screen's:
// digits lowered (not in text blocks), ^..^ raised, \..\ lowered, "$x" a
// plain x, "%x" an x of the special font.
#include "vector/plot.h"

#include "base/base.h"

#include <cstring>

using namespace win;

StrokeFont StrokeFonts[NumStrokeFonts];
const char* const StrokeFontNames[NumStrokeFonts] = {"Simplex", "Duplex", "Triplex", "Greek", "Gothic"};

static void TraceFontNames()
{
    for (int i = 0; i < 4; i++) {
        TraceLine("**");
        TraceLine(StrokeFontNames[i]);
    }
}

int LoadStrokeFonts()
{
    for (int i = 0; i < NumStrokeFonts; i++) {
        StrokeFont& f = StrokeFonts[i];
        if (f.res) continue;
        HRSRC r = FindResource(hInst, StrokeFontNames[i], "HPFONT");
        if (!r) {
            ShowMessage(StrokeFontNames[i], "CANT FIND FONT");
            TraceFontNames();
            return -1;
        }
        HGLOBAL h = LoadResource(hInst, r);
        const BYTE* data = h ? static_cast<const BYTE*>(LockResource(h)) : nullptr;
        DWORD size = SizeofResource(hInst, r);
        int n = data && size >= 2 ? data[0] | data[1] << 8 : 0;
        // A block too short for its own offset table is as good as missing.
        if (!data || n == 0 || size < DWORD(2 * n + 6)) {
            if (h) FreeResource(h);
            ShowMessage("Cant load FONT.", StrokeFontNames[i]);
            TraceFontNames();
            return -1;
        }
        f.n = std::uint16_t(n);
        f.offsets = data + 2;
        f.glyphs = reinterpret_cast<const signed char*>(data + 2 * n + 6);
        f.res = h;
        f.data = data;
    }
    return 0;
}

void ReleaseStrokeFonts()
{
    for (StrokeFont& f : StrokeFonts) {
        if (!f.res) continue;
        UnlockResource(f.res);
        FreeResource(f.res);
        f = StrokeFont{};
    }
}

static const signed char* GlyphIn(int font, int ch)
{
    const StrokeFont& f = StrokeFonts[font];
    if (!f.res) return nullptr;
    int i = int(static_cast<unsigned char>(ch)) - 32;
    if (i < 0 || i >= f.n) i = 0;
    return f.glyphs + (f.offsets[2 * i] | f.offsets[2 * i + 1] << 8);
}

const signed char* GlyphOf(int cls, int ch) { return GlyphIn(ClassFont[cls], ch); }

void GlyphBounds(int cls, int ch, int* L, int* R)
{
    const signed char* g = GlyphOf(cls, ch);
    *L = g ? g[0] : 0;
    *R = g ? g[1] : 0;
}

// A glyph coordinate in device units: S points per 32 font units.
static int Scale(int v, int size, float zoom, double D) { return nint(size * v / 32.0 * zoom * D); }

void ShiftBaseline(const StrokeDevice& dev, int direction, float zoom, int cls)
{
    int h = nint(ClassSize[cls] * zoom * dev.D * 0.5);
    dev.Move(*dev.x, *dev.y + direction * h);
}

// One glyph at the current position, then the pen steps to the origin of
// the next character (next as written, in the class font).
static void DrawGlyph(const StrokeDevice& dev, int ch, int next, float zoom, int cls, int fontCls)
{
    int x0 = *dev.x, y0 = *dev.y, size = ClassSize[cls];
    const signed char* g = GlyphOf(fontCls, ch);
    if (!g) return;
    auto at = [&](const signed char* p, void (*op)(int, int)) {
        op(x0 + Scale(p[0], size, zoom, dev.D), y0 + Scale(p[1], size, zoom, dev.D));
    };
    const signed char* p = g + 2;
    if (*p != StrokeEnd) {
        at(p, dev.Move);
        for (p += 2; *p != StrokeEnd; p += 2) {
            if (p[0] == StrokePenUp && p[1] == 0) {
                at(p + 2, dev.Move);
                at(p + 4, dev.Draw);
                p += 4;
            } else {
                at(p, dev.Draw);
            }
        }
    }
    int L, R;
    GlyphBounds(cls, next ? next : ' ', &L, &R);
    dev.Move(x0 + Scale(g[1], size, zoom, dev.D) - Scale(L, size, zoom, dev.D), y0);
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void DrawStrokeString(const StrokeDevice& dev, const char* t, float zoom, int cls)
{
    int i = 0;
    while (t[i]) {
        char c = t[i];
        if (IsDigit(c)) {
            if (cls != 2) ShiftBaseline(dev, -1, zoom, cls);
            for (; IsDigit(t[i]); i++) DrawGlyph(dev, t[i], t[i + 1], zoom, cls, cls);
            if (cls != 2) ShiftBaseline(dev, 1, zoom, cls);
        } else if (c == '^' || c == '\\') {
            int dir = c == '^' ? 1 : -1;
            ShiftBaseline(dev, dir, zoom, cls);
            for (i++; t[i] && t[i] != c;) {
                if (t[i] == '$' || t[i] == '%') {
                    if (!t[i + 1]) {
                        i++;
                        break;
                    }
                    DrawGlyph(dev, t[i + 1], t[i + 2], zoom, cls, t[i] == '%' ? 3 : cls);
                    i += 2;
                } else {
                    DrawGlyph(dev, t[i], t[i + 1], zoom, cls, cls);
                    i++;
                }
            }
            ShiftBaseline(dev, -dir, zoom, cls);
            if (t[i] == c) i++;
        } else {
            while (t[i] && !IsDigit(t[i]) && t[i] != '^' && t[i] != '\\') {
                if (t[i] == '$' || t[i] == '%') {
                    if (!t[i + 1]) return;
                    DrawGlyph(dev, t[i + 1], t[i + 2], zoom, cls, t[i] == '%' ? 3 : cls);
                    i += 2;
                } else {
                    DrawGlyph(dev, t[i], t[i + 1], zoom, cls, cls);
                    i++;
                }
            }
        }
    }
}

static std::string LabelOf(const Atom* a)
{
    char buf[PayloadBufSize] = {};
    GetPayload(a, buf);
    buf[MaxLabel] = 0;
    return buf;
}

void DrawStrokeText(const StrokeDevice& dev, const Struc* s, const Atom* a, int cls)
{
    DrawStrokeString(dev, LabelOf(a).c_str(), s->Z, cls);
}

std::string StripMarkup(const char* t)
{
    std::string out;
    char open = 0;
    for (int i = 0; t[i]; i++) {
        char c = t[i];
        if (c == '$' || c == '%') {
            if (t[i + 1]) out += t[++i];
        } else if (open && c == open) {
            open = 0;
        } else if (!open && (c == '^' || c == '\\')) {
            open = c;
        } else {
            out += c;
        }
    }
    return out;
}

int StrokeWidth(const char* text)
{
    int w = 0;
    for (char c : StripMarkup(text)) {
        int L, R;
        GlyphBounds(0, c, &L, &R);
        w += R - L;
    }
    return w;
}

void DrawJustifiedLabel(const StrokeDevice& dev, const Struc* s, const Atom* a)
{
    std::string text = LabelOf(a);
    int W = StrokeWidth(text.c_str());
    if (a->PtType == PtCenteredAlkyl) W /= 2;
    dev.Move(*dev.x - nint(W / 32.0 * s->Z * ClassSize[0] * dev.D), *dev.y);
    DrawStrokeString(dev, text.c_str(), s->Z, 0);
}
