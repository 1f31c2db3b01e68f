// fonts.cpp — the classic faces and text: font matching, measuring,
// TextOut, EnumFonts.
//
// The printer and the screen offer the classic PostScript faces under their
// classic names, realised by the metric-compatible URW base-35 fonts, so the
// screen, the printer and the PostScript writer agree on text widths. The
// fonts are read from their files (not through fontconfig), measured with
// their design advances and drawn as glyph runs at exactly the measured
// positions, so what GetTextExtent says is what TextOut draws.
//
// Font heights are logical units: a positive LOGFONT height is the cell
// (ascent + descent of the font's Windows metrics), a negative one the em.
// Widths follow the DC's x mapping, heights its y mapping.
#include "platform/gdi/gdi_private.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QVarLengthArray>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>

namespace win {

static const char* const OpenTypeDir = "/usr/share/fonts/opentype/urw-base35/";
static const char* const Type1Dir = "/usr/share/fonts/type1/urw-base35/";

const std::vector<Face>& ClassicFaces() {
    static const std::vector<Face> faces = {
        {"Helv", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS,
         {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic", "NimbusSans-BoldItalic"}},
        {"Tms Rmn", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN,
         {"NimbusRoman-Regular", "NimbusRoman-Bold", "NimbusRoman-Italic", "NimbusRoman-BoldItalic"}},
        {"Courier", ANSI_CHARSET, FIXED_PITCH | FF_MODERN,
         {"NimbusMonoPS-Regular", "NimbusMonoPS-Bold", "NimbusMonoPS-Italic", "NimbusMonoPS-BoldItalic"}},
        {"Symbol", SYMBOL_CHARSET, VARIABLE_PITCH | FF_DECORATIVE,
         {"StandardSymbolsPS", "StandardSymbolsPS", "StandardSymbolsPS", "StandardSymbolsPS"}},
        {"ZapfDingbats", SYMBOL_CHARSET, VARIABLE_PITCH | FF_DECORATIVE,
         {"D050000L", "D050000L", "D050000L", "D050000L"}},
        {"Palatino", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN,
         {"P052-Roman", "P052-Bold", "P052-Italic", "P052-BoldItalic"}},
        {"Bookman", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN,
         {"URWBookman-Light", "URWBookman-Demi", "URWBookman-LightItalic", "URWBookman-DemiItalic"}},
        {"NewCenturySchlbk", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN,
         {"C059-Roman", "C059-Bold", "C059-Italic", "C059-BdIta"}},
        {"AvantGarde", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS,
         {"URWGothic-Book", "URWGothic-Demi", "URWGothic-BookOblique", "URWGothic-DemiOblique"}},
        {"ZapfChancery", ANSI_CHARSET, VARIABLE_PITCH | FF_SCRIPT,
         {"Z003-MediumItalic", "Z003-MediumItalic", "Z003-MediumItalic", "Z003-MediumItalic"}},
        {"Helvetica-Narrow", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS,
         {"NimbusSansNarrow-Regular", "NimbusSansNarrow-Bold", "NimbusSansNarrow-Oblique",
          "NimbusSansNarrow-BoldOblique"}},
    };
    return faces;
}

// ---------------------------------------------------------------- loading
namespace {

// The loaded outline of one style of a face, at its design size.
struct FaceStyle {
    QRawFont raw;                // pixel size = units per em
    double unitsPerEm = 1000;
    double winAscent = 0, winDescent = 0, lineGap = 0, avgWidth = 0, maxWidth = 0;
};

// Font sizes of a font object on a DC.
struct FontScale {
    double emLogical;            // em square in logical units (vertical)
    double xPerY;                // logical x units per logical y unit of device length
    double emDevice;             // em in device units (window pixels, printer dots)
};

}  // namespace

struct LoadedStyle {
    FaceStyle style;
    std::array<quint32, 256> glyph{};
    std::array<double, 256> advance{};   // design units
    std::string file;                    // read again for style.raw when text is first drawn
    bool rawTried = false;               // style.raw made, or the file could not be read then
};

// By file name; null when it failed. Never destroyed: Qt's font engines must
// not be released after the application object is gone.
static auto& loaded = *new std::map<std::string, LoadedStyle*>;

static QByteArray ReadFontFile(const char* base) {
    for (auto [dir, ext] : {std::pair{OpenTypeDir, ".otf"}, std::pair{Type1Dir, ".t1"}}) {
        QFile f(QString(dir) + base + ext);
        if (f.open(QIODevice::ReadOnly)) return f.readAll();
    }
    return {};
}

static quint16 U16(const QByteArray& t, int offset) {
    return t.size() >= offset + 2 ? qFromBigEndian<quint16>(t.constData() + offset) : 0;
}

static void FillMetrics(FaceStyle& s) {
    const QRawFont& raw = s.raw;
    s.unitsPerEm = raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 1000;
    QByteArray os2 = raw.fontTable("OS/2"), hhea = raw.fontTable("hhea");
    double k = s.unitsPerEm / raw.pixelSize();
    if (os2.size() >= 78) {
        s.winAscent = U16(os2, 74);
        s.winDescent = U16(os2, 76);
    } else {
        s.winAscent = raw.ascent() * k;
        s.winDescent = raw.descent() * k;
    }
    s.lineGap = hhea.size() >= 12 ? qint16(U16(hhea, 8)) : raw.leading() * k;
    s.maxWidth = hhea.size() >= 12 ? U16(hhea, 10) : raw.maxCharWidth() * k;
    if (s.winAscent + s.winDescent <= 0) s.winAscent = s.unitsPerEm;
}

// The average character width as the classic fonts gave it: the widths of
// the lower-case letters and the space weighted by their frequency in
// English text (per thousand). Newer fonts average over all their glyphs,
// capitals and symbols included, which gives a much wider figure.
static double AverageWidth(const std::array<double, 256>& advance) {
    static const int weight[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                   56, 56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2};
    double sum = advance[' '] * 166;
    for (int i = 0; i < 26; i++) sum += advance[size_t('a' + i)] * weight[i];
    return sum / 1000;
}

// The glyph of each of the 256 character codes (controls as spaces), in
// one look-up.
static void LookUpGlyphs(const QRawFont& raw, std::array<quint32, 256>& glyph) {
    QString all(256, QChar(' '));
    for (int c = 32; c < 256; c++) all[c] = QChar(c);
    QList<quint32> g = raw.glyphIndexesForString(all);
    for (int c = 0; c < 256; c++) glyph[size_t(c)] = c < g.size() ? g[c] : 0;
}

// Measures an OpenType file from its own tables (head, hhea, OS/2, hmtx and
// the Unicode cmap), as Qt's raw font would, without making a font engine:
// start-up measures every face but draws text in few of them. False when
// the file is not laid out as expected; the caller then asks Qt.
static bool ReadSfntMetrics(const QByteArray& d, LoadedStyle& ls) {
    auto u16 = [&d](qsizetype at) -> int { return at >= 0 && at + 2 <= d.size() ? qFromBigEndian<quint16>(d.constData() + at) : -1; };
    auto u32 = [&d](qsizetype at) -> qint64 { return at >= 0 && at + 4 <= d.size() ? qint64(qFromBigEndian<quint32>(d.constData() + at)) : -1; };
    std::map<std::string, qint64> table;
    int tables = u16(4);
    if (tables <= 0 || 12 + 16 * qint64(tables) > d.size()) return false;
    for (int i = 0; i < tables; i++) table[std::string(d.constData() + 12 + 16 * i, 4)] = u32(12 + 16 * i + 8);
    qint64 head = table.count("head") ? table["head"] : -1, hhea = table.count("hhea") ? table["hhea"] : -1;
    qint64 os2 = table.count("OS/2") ? table["OS/2"] : -1, hmtx = table.count("hmtx") ? table["hmtx"] : -1;
    qint64 cmap = table.count("cmap") ? table["cmap"] : -1;
    if (tables <= 0 || head < 0 || hhea < 0 || os2 < 0 || hmtx < 0 || cmap < 0) return false;
    int unitsPerEm = u16(head + 18), hMetrics = u16(hhea + 34), lineGap = u16(hhea + 8), maxWidth = u16(hhea + 10);
    int ascent = u16(os2 + 74), descent = u16(os2 + 76);
    if (unitsPerEm <= 0 || hMetrics <= 0 || lineGap < 0 || maxWidth < 0 || ascent < 0 || descent < 0) return false;
    // The Windows Unicode subtable, format 4.
    qint64 sub = -1;
    for (int i = 0, n = u16(cmap + 2); i < n; i++)
        if (u16(cmap + 4 + 8 * i) == 3 && u16(cmap + 6 + 8 * i) == 1) sub = cmap + u32(cmap + 8 + 8 * i);
    if (sub < 0 || u16(sub) != 4) return false;
    int segments = u16(sub + 6) / 2;
    if (segments <= 0) return false;
    qint64 ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
    auto glyphOf = [&](int c) -> int {
        for (int s = 0; s < segments; s++) {
            int end = u16(ends + 2 * s), start = u16(starts + 2 * s);
            if (end < c) continue;
            if (start > c) return 0;
            int delta = u16(deltas + 2 * s), range = u16(ranges + 2 * s);
            if (range == 0) return (c + delta) & 0xFFFF;
            int g = u16(ranges + 2 * s + range + 2 * (c - start));
            return g <= 0 ? 0 : (g + delta) & 0xFFFF;
        }
        return 0;
    };
    int space = glyphOf(' ');
    for (int c = 0; c < 256; c++) {
        int g = c < 32 ? space : glyphOf(c);
        if (g == 0 && c == 0xA0) g = space;   // as Qt: a missing no-break space is a space
        if (g < 0) return false;
        ls.glyph[size_t(c)] = quint32(g);
        int advance = u16(hmtx + 4 * std::min(g, hMetrics - 1));
        if (advance < 0) return false;
        ls.advance[size_t(c)] = advance;
    }
    FaceStyle& s = ls.style;
    s.unitsPerEm = unitsPerEm;
    s.winAscent = ascent;
    s.winDescent = descent;
    s.lineGap = qint16(lineGap);
    s.maxWidth = maxWidth;
    if (s.winAscent + s.winDescent <= 0) s.winAscent = s.unitsPerEm;
    s.avgWidth = AverageWidth(ls.advance);
    return true;
}

// Qt's raw font of a style, made when text is first drawn in it: the file
// is read again then, not kept from start-up (where every face is measured
// and few are drawn).
static const QRawFont& RawFont(const LoadedStyle* ls) {
    auto* style = const_cast<FaceStyle*>(&ls->style);
    if (!style->raw.isValid() && !ls->rawTried && !ls->file.empty()) {
        const_cast<LoadedStyle*>(ls)->rawTried = true;
        QByteArray data = ReadFontFile(ls->file.c_str());
        if (!data.isEmpty()) style->raw = QRawFont(data, style->unitsPerEm);
    }
    return style->raw;
}

static LoadedStyle* LoadStyle(const char* base) {
    if (!QGuiApplication::instance()) return nullptr;   // fonts need Qt's font engines
    auto it = loaded.find(base);
    if (it != loaded.end()) return it->second;
    LoadedStyle* ls = nullptr;
    QByteArray data = ReadFontFile(base);
    if (!data.isEmpty()) {
        ls = new LoadedStyle;
        if (ReadSfntMetrics(data, *ls)) {
            ls->file = base;
            loaded[base] = ls;
            return ls;
        }
        delete ls;
        ls = nullptr;
        // Text is drawn from these raw fonts directly, so they need not join
        // Qt's font database (which would cost start-up time for nothing).
        QRawFont raw(data, 1000);
        if (raw.isValid()) {
            ls = new LoadedStyle;
            if (raw.unitsPerEm() > 0 && raw.unitsPerEm() != 1000) raw.setPixelSize(raw.unitsPerEm());
            ls->style.raw = raw;
            FillMetrics(ls->style);
            LookUpGlyphs(raw, ls->glyph);
            QList<quint32> ids(ls->glyph.begin(), ls->glyph.end());
            QList<QPointF> adv = raw.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
            double k = ls->style.unitsPerEm / raw.pixelSize();
            for (int c = 0; c < 256 && c < adv.size(); c++) ls->advance[size_t(c)] = adv[c].x() * k;
            ls->style.avgWidth = AverageWidth(ls->advance);
        }
    }
    loaded[base] = ls;
    return ls;
}

// Before the Qt application exists text can still be measured, roughly:
// every character half an em wide. Nothing can be drawn then anyway.
static LoadedStyle* NoFontStyle() {
    static LoadedStyle* ls = [] {
        auto* s = new LoadedStyle;
        s->style.winAscent = 800;
        s->style.winDescent = 200;
        s->style.avgWidth = s->style.maxWidth = 500;
        s->advance.fill(500);
        return s;
    }();
    return ls;
}

// The font used when no URW file can be read at all: Qt's default.
static LoadedStyle* DefaultStyle() {
    if (!QGuiApplication::instance()) return NoFontStyle();
    static LoadedStyle* ls = [] {
        auto* s = new LoadedStyle;
        s->style.raw = QRawFont::fromFont(QFont());
        s->style.raw.setPixelSize(1000);
        FillMetrics(s->style);
        LookUpGlyphs(s->style.raw, s->glyph);
        QList<quint32> ids(s->glyph.begin(), s->glyph.end());
        QList<QPointF> adv = s->style.raw.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
        for (int c = 0; c < 256 && c < adv.size(); c++) s->advance[size_t(c)] = adv[c].x();
        s->style.avgWidth = AverageWidth(s->advance);
        return s;
    }();
    return ls;
}

BOOL LoadClassicFonts() {
    bool any = false;
    for (const Face& f : ClassicFaces())
        for (const char* file : f.files) any = LoadStyle(file) != nullptr || any;
    return any;
}

static const LoadedStyle* FindStyle(const GdiObject* font) {
    const Face* face = font->face ? font->face : &ClassicFaces()[0];
    int index = (font->lf.lfWeight >= 600 ? 1 : 0) + (font->lf.lfItalic ? 2 : 0);
    if (const LoadedStyle* s = LoadStyle(face->files[index])) return s;
    if (const LoadedStyle* s = LoadStyle(face->files[0])) return s;
    if (const LoadedStyle* s = LoadStyle(ClassicFaces()[0].files[0])) return s;
    return DefaultStyle();
}

// A font object's style, looked up once: text is drawn a character at a time.
static const LoadedStyle* Loaded(const GdiObject* font) {
    if (font->style) return font->style;
    const LoadedStyle* s = FindStyle(font);
    if (QGuiApplication::instance()) const_cast<GdiObject*>(font)->style = s;   // before it, only a stand-in
    return s;
}

static const FaceStyle* StyleOf(const GdiObject* font) { return &Loaded(font)->style; }

// ---------------------------------------------------------------- matching
static const Face* FaceNamed(const char* name) {
    for (const Face& f : ClassicFaces())
        if (strcasecmp(f.name, name) == 0) return &f;
    static const std::pair<const char*, const char*> aliases[] = {
        {"Helvetica", "Helv"}, {"Arial", "Helv"}, {"Swiss", "Helv"}, {"Nimbus Sans", "Helv"},
        {"Times", "Tms Rmn"}, {"Times-Roman", "Tms Rmn"}, {"Times New Roman", "Tms Rmn"},
        {"Nimbus Roman", "Tms Rmn"}, {"Courier New", "Courier"}, {"Nimbus Mono PS", "Courier"},
    };
    for (auto [alias, real] : aliases)
        if (strcasecmp(alias, name) == 0) return FaceNamed(real);
    return nullptr;
}

static const Face* FaceForFamily(const LOGFONT& lf) {
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    const char* name = "Helv";
    if (lf.lfCharSet == SYMBOL_CHARSET || family == FF_DECORATIVE) name = "Symbol";
    else if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) name = "Courier";
    else if (family == FF_ROMAN) name = "Tms Rmn";
    else if (family == FF_SCRIPT) name = "ZapfChancery";
    return FaceNamed(name);
}

const Face* MatchFace(const LOGFONT& lf) {
    if (const Face* f = FaceNamed(lf.lfFaceName)) return f;
    const Face* f = FaceForFamily(lf);
    static std::set<std::string> reported;
    if (lf.lfFaceName[0] && reported.insert(lf.lfFaceName).second)
        std::fprintf(stderr, "font \"%s\" not found, using \"%s\"\n", lf.lfFaceName, f->name);
    return f;
}

// ---------------------------------------------------------------- sizes
static FontScale FontScaleOf(HDC hdc, const GdiObject* font) {
    const FaceStyle& s = *StyleOf(font);
    double cellUnits = s.winAscent + s.winDescent;
    double sx = std::fabs(ScaleX(hdc)), sy = std::fabs(ScaleY(hdc));
    int h = font->lf.lfHeight;
    double em;
    if (h < 0) em = -h;
    else if (h > 0) em = h * s.unitsPerEm / cellUnits;
    else em = 12;
    FontScale fs{};
    if (font->systemFont) {
        fs.emDevice = em;
        fs.emLogical = em / sy;
    } else {
        fs.emLogical = em;
        fs.emDevice = em * sy;
    }
    fs.xPerY = sy / sx;
    return fs;
}

static bool CanMeasure(HDC hdc) { return ValidDC(hdc) && hdc->kind != DevKind::Meta; }

// Width of a string in logical units, unrounded.
static double TextWidth(HDC hdc, const char* text, int count) {
    const LoadedStyle* ls = Loaded(hdc->font);
    FontScale fs = FontScaleOf(hdc, hdc->font);
    double units = 0;
    for (int i = 0; i < count; i++) units += ls->advance[static_cast<unsigned char>(text[i])];
    return units * fs.emLogical / ls->style.unitsPerEm * fs.xPerY;
}

DWORD GetTextExtent(HDC hdc, const char* text, int count) {
    if (!CanMeasure(hdc) || !text || count < 0) return 0;
    const FaceStyle& s = *StyleOf(hdc->font);
    FontScale fs = FontScaleOf(hdc, hdc->font);
    int w = int(std::lround(TextWidth(hdc, text, count)));
    int h = int(std::lround((s.winAscent + s.winDescent) * fs.emLogical / s.unitsPerEm));
    return MAKELONG(WORD(w), WORD(h));
}

static TEXTMETRIC MetricsOf(HDC hdc, const GdiObject* font) {
    const FaceStyle& s = *StyleOf(font);
    FontScale fs = FontScaleOf(hdc, font);
    double k = fs.emLogical / s.unitsPerEm;
    TEXTMETRIC tm{};
    tm.tmHeight = int(std::lround((s.winAscent + s.winDescent) * k));
    tm.tmAscent = int(std::lround(s.winAscent * k));
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmInternalLeading = tm.tmHeight - int(std::lround(fs.emLogical));
    double typoHeight = s.unitsPerEm + s.lineGap;
    tm.tmExternalLeading = std::max(0, int(std::lround((typoHeight - s.winAscent - s.winDescent) * k)));
    tm.tmAveCharWidth = int(std::lround(s.avgWidth * k * fs.xPerY));
    tm.tmMaxCharWidth = int(std::lround(s.maxWidth * k * fs.xPerY));
    tm.tmWeight = font->lf.lfWeight ? font->lf.lfWeight : FW_NORMAL;
    tm.tmItalic = font->lf.lfItalic ? 1 : 0;
    const Face* face = font->face ? font->face : &ClassicFaces()[0];
    tm.tmCharSet = face->charSet;
    tm.tmPitchAndFamily = face->pitchAndFamily;
    return tm;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    if (!CanMeasure(hdc) || !tm) return FALSE;
    *tm = MetricsOf(hdc, hdc->font);
    return TRUE;
}

int GetTextFace(HDC hdc, int size, char* face) {
    if (!ValidDC(hdc) || !face || size <= 0) return 0;
    const Face* f = hdc->font->face ? hdc->font->face : &ClassicFaces()[0];
    int n = std::min(int(std::strlen(f->name)), size - 1);
    std::memcpy(face, f->name, size_t(n));
    face[n] = 0;
    return n;
}

// Printers offer their own (device) fonts; the screen scalable ones.
static int FontTypeOf(HDC hdc) {
    return hdc->kind == DevKind::Printer || hdc->kind == DevKind::Info ? 2 : 4;
}

int EnumFonts(HDC hdc, const char* face, FONTENUMPROC proc, LPARAM data) {
    if (!ValidDC(hdc) || !proc) return 0;
    int result = 0;
    for (const Face& f : ClassicFaces()) {
        if (face && strcasecmp(face, f.name) != 0) continue;
        GdiObject probe{ObjKind::Font};
        std::strcpy(probe.lf.lfFaceName, f.name);
        probe.lf.lfWeight = FW_NORMAL;
        probe.lf.lfCharSet = f.charSet;
        probe.lf.lfPitchAndFamily = f.pitchAndFamily;
        probe.face = &f;
        // A 12-point face on this device, in its logical units.
        double dpi = hdc->kind == DevKind::Printer || hdc->kind == DevKind::Info ? hdc->dpiY : GetScreenCaps().logPixelsY;
        probe.lf.lfHeight = -std::max(1, int(std::lround(12.0 * dpi / 72 / std::fabs(ScaleY(hdc)))));
        TEXTMETRIC tm = MetricsOf(hdc, &probe);
        probe.lf.lfHeight = tm.tmHeight;
        result = proc(&probe.lf, &tm, FontTypeOf(hdc), data);
        if (result == 0) break;
    }
    return result;
}

// ---------------------------------------------------------------- drawing
// Good until the next call.
static const QRawFont& SizedFont(const QRawFont& base, double pixels) {
    static auto& cache = *new std::map<std::pair<const void*, long>, QRawFont>;
    long key = std::lround(pixels * 64);
    auto k = std::make_pair(static_cast<const void*>(&base), key);
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    if (cache.size() > 64) cache.clear();
    QRawFont f = base;
    f.setPixelSize(key / 64.0);
    return cache.emplace(k, f).first->second;
}

// The family name the PostScript world knows a classic face by; the font
// configuration finds the same URW outline under it, so a document that
// keeps text as text names "Helvetica", not the file's family.
static const char* PsFamily(const Face* face) {
    static const std::pair<const char*, const char*> families[] = {
        {"Helv", "Helvetica"},       {"Tms Rmn", "Times"},
        {"Courier", "Courier"},      {"Palatino", "Palatino"},
        {"Bookman", "Bookman"},      {"NewCenturySchlbk", "New Century Schoolbook"},
        {"AvantGarde", "ITC Avant Garde Gothic"}, {"ZapfChancery", "ITC Zapf Chancery"},
        {"Helvetica-Narrow", "Helvetica Narrow"},
    };
    for (auto [classic, family] : families)
        if (std::strcmp(face->name, classic) == 0) return family;
    return nullptr;   // the symbol faces: their byte codes are no Unicode text
}

// A text run on the SVG back end: as text in its PostScript family, a
// symbol face as the outlines of its glyphs.
static void SvgTextRun(HDC hdc, const LoadedStyle* ls, QPointF origin, QSizeF cell, double baseline, double em,
                       const quint32* glyphs, const QPointF* positions, const char* text, int count) {
    if (hdc->bkMode == OPAQUE && count > 0) SvgFill(hdc, QRectF(origin, cell), hdc->bkColor);
    if (count <= 0 || em <= 0) return;
    const Face* face = hdc->font->face ? hdc->font->face : &ClassicFaces()[0];
    if (const char* family = PsFamily(face)) {
        SvgFont font{family, em, hdc->font->lf.lfWeight >= 600, hdc->font->lf.lfItalic != 0};
        SvgText(hdc, origin + QPointF(0, baseline), font, hdc->textColor, text, count);
        return;
    }
    const QRawFont& raw = RawFont(ls);
    if (!raw.isValid()) return;
    QRawFont sized = SizedFont(raw, em);
    QPainterPath path;
    for (int i = 0; i < count; i++) path.addPath(sized.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
    SvgFillPath(hdc, path, hdc->textColor);
}

void DrawTextRun(HDC hdc, int x, int y, const char* text, int count) {
    if (hdc->kind == DevKind::Image ? hdc->image->isNull() : !hdc->svg && !PainterReady(hdc)) return;
    const LoadedStyle* ls = Loaded(hdc->font);
    const FaceStyle& s = ls->style;
    FontScale fs = FontScaleOf(hdc, hdc->font);
    bool raster = hdc->kind == DevKind::Image;
    double k = raster ? hdc->scale : 1.0;                // device -> target pixels
    double em = fs.emDevice * k, unit = em / s.unitsPerEm;
    QPointF origin;
    if (raster) {
        POINT d = MapToDevice(hdc, x, y);
        origin = QPointF(d.x * k, d.y * k);
    } else {
        origin = MapToDeviceF(hdc, x, y);
    }
    // Labels come a character at a time: no heap block per run.
    QVarLengthArray<quint32, 16> glyphs(count);
    QVarLengthArray<QPointF, 16> positions(count);
    double pen = 0, baseline = s.winAscent * unit;
    for (int i = 0; i < count; i++) {
        auto c = static_cast<unsigned char>(text[i]);
        glyphs[i] = ls->glyph[c];
        positions[i] = QPointF(pen, baseline);
        pen += ls->advance[c] * unit;
    }
    double cellHeight = (s.winAscent + s.winDescent) * unit;
    // The glyphs may reach beyond their cells (bearings, accents): an em
    // all round holds them. A run wholly outside the clip draws nothing.
    QRect reach = QRectF(origin, QSizeF(pen, cellHeight)).adjusted(-em, -em, em, em).toAlignedRect();
    if (raster && !Drawn(hdc, reach)) return;
    if (raster && hdc->boundsOnly) {
        if (count > 0) Damage(hdc, reach);
        return;
    }
    if (hdc->svg) {
        SvgTextRun(hdc, ls, origin, QSizeF(pen, cellHeight), baseline, em, glyphs.constData(), positions.constData(),
                   text, count);
        return;
    }

    // The image painter is the DC's own and keeps what text needs
    // (ImagePainter); a painter the DC only borrows is put back as it was.
    QPainter* p = raster ? ImagePainter(hdc) : hdc->painter;
    if (!raster) {
        p->save();
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setRenderHint(QPainter::Antialiasing, hdc->antialias);
        p->setRenderHint(QPainter::TextAntialiasing, true);
    }
    QColor ink(ToRgb(hdc->textColor));
    if (hdc->bkMode == OPAQUE && count > 0) {
        QRectF cell(origin, QSizeF(pen, cellHeight));
        if (raster) cell = QRectF(cell.toRect());
        p->fillRect(cell, QColor(ToRgb(hdc->bkColor)));
    }
    const Face* face = hdc->font->face ? hdc->font->face : &ClassicFaces()[0];
    const char* family = hdc->vectorText ? PsFamily(face) : nullptr;
    const QRawFont& raw = RawFont(ls);
    if (family && count > 0 && em > 0) {
        // Advances from the outline's own table, as the glyph run has them.
        QFont font(QString::fromLatin1(family));
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setPointSizeF(em * 72.0 / std::max(1, p->device()->logicalDpiY()));
        font.setWeight(hdc->font->lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
        font.setItalic(hdc->font->lf.lfItalic != 0);
        p->setFont(font);
        p->setPen(ink);
        p->drawText(origin + QPointF(0, baseline), QString::fromLatin1(text, count));
    } else if (count > 0 && em > 0 && raw.isValid()) {
        // One run for every call: labels come a character at a time.
        static QGlyphRun& run = *new QGlyphRun;
        run.setRawFont(SizedFont(raw, em));
        run.setRawData(glyphs.constData(), positions.constData(), count);
        if (p->pen().color() != ink || p->pen().style() != Qt::SolidLine) p->setPen(ink);
        p->drawGlyphRun(origin, run);
        run.setRawData(nullptr, nullptr, 0);
    }
    if (raster && count > 0) Damage(hdc, reach);
    if (!raster) p->restore();
}

}  // namespace win
