// objects.cpp — pens, brushes and fonts: creation, the stock objects and
// deletion.
//
// Stock objects live for the whole run and are never deleted. Deleting an
// object that a DC still has selected is harmless: the object is only
// marked, and freed when the last DC lets go of it.
#include "platform/gdi/gdi_private.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace win {

// Every object alive, so that a stale or doubly deleted handle is refused
// (as the classic GDI refuses invalid handles) instead of touching freed
// memory.
static std::unordered_set<const GdiObject*>& Live() {
    static auto& live = *new std::unordered_set<const GdiObject*>;
    return live;
}

static GdiObject* Born(GdiObject* o) {
    Live().insert(o);
    return o;
}

static void Free(GdiObject* o) {
    Live().erase(o);
    delete o;
}

bool ValidObject(const GdiObject* obj) { return obj && Live().count(obj); }

static GdiObject* MakeStockPen(int style, COLORREF c) {
    auto* o = new GdiObject{ObjKind::Pen};
    o->stock = true;
    o->penStyle = style;
    o->penWidth = 1;
    o->color = c;
    return Born(o);
}

static GdiObject* MakeStockBrush(COLORREF c, bool null) {
    auto* o = new GdiObject{ObjKind::Brush};
    o->stock = true;
    o->color = c;
    o->nullBrush = null;
    return Born(o);
}

static GdiObject* MakeSystemFont() {
    auto* o = new GdiObject{ObjKind::Font};
    o->stock = true;
    o->systemFont = true;
    o->lf.lfHeight = 16;            // device pixels: the classic system font cell
    o->lf.lfWeight = FW_BOLD;
    o->lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(o->lf.lfFaceName, "Helv");
    return Born(o);
}

HGDIOBJ GetStockObject(int index) {
    static GdiObject* const stock[] = {
        MakeStockBrush(RGB(255, 255, 255), false),   // WHITE_BRUSH
        MakeStockBrush(RGB(192, 192, 192), false),   // LTGRAY_BRUSH
        MakeStockBrush(RGB(128, 128, 128), false),   // GRAY_BRUSH
        MakeStockBrush(RGB(64, 64, 64), false),      // DKGRAY_BRUSH
        MakeStockBrush(RGB(0, 0, 0), false),         // BLACK_BRUSH
        MakeStockBrush(0, true),                     // NULL_BRUSH
        MakeStockPen(PS_SOLID, RGB(255, 255, 255)),  // WHITE_PEN
        MakeStockPen(PS_SOLID, RGB(0, 0, 0)),        // BLACK_PEN
        MakeStockPen(PS_NULL, 0),                    // NULL_PEN
    };
    static GdiObject* const systemFont = MakeSystemFont();
    if (index >= 0 && index <= NULL_PEN) return stock[index];
    if (index == SYSTEM_FONT) {
        if (!systemFont->face) systemFont->face = MatchFace(systemFont->lf);
        return systemFont;
    }
    return nullptr;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) style = PS_SOLID;
    auto* o = new GdiObject{ObjKind::Pen};
    o->penStyle = style;
    o->penWidth = width < 0 ? 0 : width;
    o->color = color & 0xFFFFFF;
    return Born(o);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* o = new GdiObject{ObjKind::Brush};
    o->color = color & 0xFFFFFF;
    return Born(o);
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return nullptr;
    auto* o = new GdiObject{ObjKind::Font};
    o->lf = *lf;
    o->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    o->face = MatchFace(o->lf);
    return Born(o);
}

BOOL DeleteObject(HGDIOBJ obj) {
    if (!ValidObject(obj)) return FALSE;
    if (obj->stock) return TRUE;
    if (obj->deleted) return FALSE;
    obj->deleted = true;
    if (obj->selections == 0) Free(obj);
    return TRUE;
}

void AddSelection(GdiObject* obj) {
    if (obj) obj->selections++;
}

void ReleaseSelection(GdiObject* obj) {
    if (!obj) return;
    obj->selections--;
    if (obj->deleted && obj->selections == 0 && !obj->stock) Free(obj);
}

BOOL GetBrushColor(HBRUSH brush, COLORREF* color) {
    if (!ValidObject(brush) || brush->kind != ObjKind::Brush || brush->nullBrush) return FALSE;
    if (color) *color = brush->color;
    return TRUE;
}

std::string Hex(COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

std::string DescribeObject(const GdiObject* obj) {
    if (!obj) return "none";
    char buf[96];
    switch (obj->kind) {
    case ObjKind::Pen: {
        static const char* const styles[] = {"solid", "dash", "dot", "solid", "solid", "null"};
        std::snprintf(buf, sizeof buf, "pen %s %d %s", styles[obj->penStyle], obj->penWidth,
                      Hex(obj->color).c_str());
        return buf;
    }
    case ObjKind::Brush:
        if (obj->nullBrush) return "brush null";
        return "brush solid " + Hex(obj->color);
    case ObjKind::Font:
        std::snprintf(buf, sizeof buf, "font %s %d %d %d", obj->lf.lfFaceName, obj->lf.lfHeight,
                      obj->lf.lfWeight, obj->lf.lfItalic ? 1 : 0);
        return buf;
    }
    return "?";
}

}  // namespace win
