// faces.cpp — the printer's faces and the default text fonts made from
// them. Text is set in printer fonts so that the screen, the paper and the
// PostScript output agree; the editor and korv-convert set them up alike.
#include "render/render.h"

#include <cstring>

#include "base/base.h"
#include "base/state.h"

using namespace win;

int FindFace(const void* list, int count, const char* name) {
    const PrFont* fonts = static_cast<const PrFont*>(list);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(fonts[i].face, name) == 0) return i;
    return -1;
}

int ENUMPRFONTS(const LOGFONT* lf, const TEXTMETRIC*, int, LPARAM data) {
    HDC ic = reinterpret_cast<HDC>(data);
    HFONT font = CreateFontIndirect(lf);
    HGDIOBJ old = SelectObject(ic, font);
    char face[81] = {};
    GetTextFace(ic, 80, face);
    SelectObject(ic, old);
    DeleteObject(font);

    PrFont* list = static_cast<PrFont*>(GlobalLock(hPrFonts));
    if (!list) {
        MessageBox(hWndMain, "pfxxx=0", "", MB_OK);
        return 0;
    }
    if (FindFace(list, nPrFonts, face) < 0 && nPrFonts < MaxPrFonts) {
        PrFont& rec = list[nPrFonts];
        std::snprintf(rec.face, sizeof rec.face, "%s", face);
        rec.charSet = lf->lfCharSet;
        rec.pitchAndFamily = lf->lfPitchAndFamily;
        PrFontSymbol[nPrFonts] = std::strcmp(face, "ZapfDingbats") == 0 || std::strcmp(face, "Symbol") == 0;
        ++nPrFonts;
    }
    GlobalUnlock(hPrFonts);
    return 1;
}

// The first of the usual text faces the printer has, else its first face.
static int DefaultFace() {
    const void* list = GlobalLock(hPrFonts);
    int face = -1;
    for (const char* name : {"Helv", "Roman", "Courier"})
        if (face < 0) face = FindFace(list, nPrFonts, name);
    GlobalUnlock(hPrFonts);
    return face < 0 ? 0 : face;
}

int SetupFonts(HDC dc) {
    if (hPrFonts) GlobalFree(hPrFonts);
    nPrFonts = 0;
    std::memset(PrFontSymbol, 0, sizeof PrFontSymbol);
    hPrFonts = GlobalAlloc(GHND, MaxPrFonts * sizeof(PrFont));
    if (!hPrFonts) return 0;
    HDC ic = GetPrinterDC(0);
    if (!ic) return 0;
    EnumFonts(ic, nullptr, ENUMPRFONTS, reinterpret_cast<LPARAM>(ic));
    DeleteDC(ic);
    if (nPrFonts > 0) GlobalReAlloc(hPrFonts, DWORD(nPrFonts * sizeof(PrFont)), GMEM_MOVEABLE);

    int face = DefaultFace();
    for (int kind = 0; kind < NumTextKinds; ++kind) {
        Font0[kind].fontno = BYTE(face);
        Font0[kind].bold = kind == KindCaptions;
        Font0[kind].italic = 0;
        Font0[kind].zoom = 1;
        DefaultFontSize[kind] = 8;
        MakeFont(dc, &Font0[kind], 8);
    }
    return 1;
}
