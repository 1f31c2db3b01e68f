// Fonts and text: the classic faces realised by the URW fonts, measuring
// against the fonts' own metrics, TextOut's background, EnumFonts and the
// fallback for unknown faces; and the anisotropic mapping.
#include "gdi_fixture.h"

#include <QFile>
#include <QRawFont>
#include <QtEndian>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace win;
using gditest::ImageTest;
using gditest::InkCount;

namespace {

// Creates fonts by their classic face names and checks widths, metrics and mapped points against
// figures worked out separately, from the AFM files or from the font tables as Qt reads them.
// MakeFont serves nearly all of these tests: a negative height sets the em and a positive one the
// whole cell, and the zeroed struct with the shortened copy keeps the face name terminated.
// Drawing tests use the image fixture, while the others open their own screen, printer, metafile
// or image DC and close it themselves. The URW base35 fonts must be installed at the paths used
// here.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Advance widths (1/1000 em) by character code from an AFM file.
std::map<int, int> AfmWidths(const char* path) {
    std::map<int, int> widths;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        int code, wx;
        // Header lines do not match both fields and are skipped, as are glyphs with code -1, which
        // have no character code. A file that cannot be opened gives an empty map.
        if (std::sscanf(line.c_str(), "C %d ; WX %d", &code, &wx) == 2 && code >= 0) widths[code] = wx;
    }
    return widths;
}

class GdiText : public ImageTest {};

TEST_F(GdiText, HelvExtentEqualsNimbusSansAdvances) {
    auto afm = AfmWidths("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm");
    ASSERT_FALSE(afm.empty()) << "fonts-urw-base35 is needed";
    const std::string samples[] = {"CH3", "H3C", "SO4", "Korv 9000", "OH", "i", "W"};
    for (int em : {1000, 12, 33}) {
        HFONT font = MakeFont("Helv", -em);
        HGDIOBJ old = SelectObject(dc, font);
        for (const std::string& s : samples) {
            long units = 0;
            // The cast keeps the key in 0 to 255, as in the map. A code missing from the AFM file
            // counts as 0.
            for (char c : s) units += afm[static_cast<unsigned char>(c)];
            DWORD ext = GetTextExtent(dc, s.c_str(), int(s.size()));
            // The sum is rounded once for the whole string. Rounding letter by letter could be off
            // by half a unit for each, up to 4.5 for "Korv 9000".
            EXPECT_EQ(LOWORD(ext), std::lround(units * em / 1000.0)) << s << " at " << em;
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

TEST_F(GdiText, HeightIsTheCellWhenPositiveAndTheEmWhenNegative) {
    HFONT cell = MakeFont("Helv", 40);
    SelectObject(dc, cell);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 40);
    // The cell is ascent plus descent and includes the internal leading, so the em of this font is
    // smaller than 40.
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 40);
    EXPECT_GT(tm.tmInternalLeading, 0);
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "H", 1)), 40);

    HFONT em = MakeFont("Helv", -1000);
    SelectObject(dc, em);
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // Taking the internal leading off the cell height leaves the em. At 1000 a logical unit equals
    // an AFM unit, so the widths below need no scaling.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 1000);
    // The classic average: lower case and space weighted by frequency, from
    // the Nimbus Sans widths (the font's own OS/2 figure, 639, counts
    // capitals and symbols too).
    auto afm = AfmWidths("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm");
    // Weights for a to z in order. They add up to 834, and with 166 for the space to 1000, which
    // is the divisor below.
    const int weight[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2};
    double sum = afm[' '] * 166;
    for (int i = 0; i < 26; i++) sum += afm['a' + i] * weight[i];
    EXPECT_EQ(tm.tmAveCharWidth, std::lround(sum / 1000));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteObject(em);
}

TEST_F(GdiText, BoldUsesTheBoldFace) {
    HFONT normal = MakeFont("Helv", -100), bold = MakeFont("Helv", -100, FW_BOLD);
    SelectObject(dc, normal);
    // At an em of 100, 556 units give 55.6, rounded to 56, and 611 give 61. The letter a has the
    // same width in both faces, so the b is what tells them apart.
    int w = LOWORD(GetTextExtent(dc, "a", 1));
    SelectObject(dc, bold);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(w, 56);                                   // Nimbus Sans a: 556
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "a", 1)), 56);   // the bold a is as wide
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "b", 1)), 61);   // bold b: 611, regular 556
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(normal);
    DeleteObject(bold);
}

TEST_F(GdiText, ExtentFollowsTheMapping) {
    HFONT font = MakeFont("Courier", -60);
    SelectObject(dc, font);
    // The em is 60, so a letter takes 600 * 60 / 1000 = 36 units and two take 72.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "ab", 2)), 72);   // 600 units each
    int height = HIWORD(GetTextExtent(dc, "ab", 2));
    // Half the device size per logical unit in x only: the glyphs keep their
    // shape on the device, so they take twice the logical width.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 200, 100);
    SetViewportExt(dc, 100, 100);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "ab", 2)), 144);
    // The y axis still maps 100 to 100, so the logical height stays as it was; the stretch shows
    // in the width alone.
    EXPECT_EQ(HIWORD(GetTextExtent(dc, "ab", 2)), height);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(GdiText, OpaqueTextBlanksItsCellTransparentDoesNot) {
    // Makes room for two samples side by side, at x 10 and x 60. The new DC is also back to its
    // default text colour and background mode.
    Reset(120, 60, 1.0);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    RECT all{0, 0, 120, 60};
    // Gray differs from both the white of an opaque cell and the black of the glyph, so all three
    // can be told apart.
    FillRect(dc, &all, GetStockObject(GRAY_BRUSH));
    HFONT font = MakeFont("Helv", 20);
    SelectObject(dc, font);
    DWORD ext = GetTextExtent(dc, "i", 1);
    int w = LOWORD(ext), h = HIWORD(ext);
    TextOut(dc, 10, 10, "i", 1);
    // The default background is opaque white: the cell's corners turn white.
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 10 + w - 1, 10 + h - 1), RGB(255, 255, 255));
    // The cell ends at column 10 + w - 1; this point lies beyond it and must keep the gray.
    EXPECT_EQ(GetPixel(dc, 10 + w + 1, 10), RGB(128, 128, 128));

    // SetBkMode returns the mode it replaces, which confirms that the first sample was drawn with
    // the default.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    TextOut(dc, 60, 10, "i", 1);
    EXPECT_EQ(GetPixel(dc, 60, 10), RGB(128, 128, 128));
    int dark = 0;
    for (int y = 10; y < 10 + h; y++)
        for (int x = 60; x < 60 + w; x++) dark += GetRValue(GetPixel(dc, x, y)) < 64;
    EXPECT_GT(dark, 5) << "the glyph is drawn";
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(GdiText, TextIsDrawnBelowAndRightOfItsReferencePoint) {
    Reset(100, 60, 1.0);
    HFONT font = MakeFont("Helv", 30);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 20, 15, "HH", 2);
    gditest::Extent e = gditest::InkExtent(image);
    DWORD ext = GetTextExtent(dc, "HH", 2);
    // The reference point is the top left corner of the text cell. The right and bottom limits
    // leave one pixel of slack, since the box is inclusive and the cell ends one pixel before
    // them.
    EXPECT_GE(e.left, 20);
    EXPECT_GE(e.top, 15);
    EXPECT_LE(e.right, 20 + LOWORD(ext));
    EXPECT_LE(e.bottom, 15 + HIWORD(ext));
    // The opaque white cell adds no ink on a white image, so the count comes from the letters and
    // asks for more than a few stray pixels.
    EXPECT_GT(InkCount(image), 50);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// The caller passes its map through the LPARAM. A face reported several times ends up as one
// entry. Returning 1 asks for the next font, and EnumFonts hands back the last value returned,
// hence the 1 expected by the caller. EXPECT is used because ASSERT needs a function returning
// void.
int CollectFaces(const LOGFONT* lf, const TEXTMETRIC* tm, int type, LPARAM data) {
    auto* faces = reinterpret_cast<std::map<std::string, BYTE>*>(data);
    (*faces)[lf->lfFaceName] = lf->lfCharSet;
    EXPECT_GT(tm->tmHeight, 0);
    return 1;
}

TEST(GdiFonts, EnumFontsOnThePrinterListsTheClassicFaces) {
    gditest::EnsureApp();
    // An information context serves queries and not output, so the path can point into a directory
    // that does not exist.
    HDC ic = CreateIC("PDF", "PDF File", "/nonexistent/never-written.pdf", nullptr);
    ASSERT_NE(ic, nullptr);
    std::map<std::string, BYTE> faces;
    EXPECT_EQ(EnumFonts(ic, nullptr, CollectFaces, reinterpret_cast<LPARAM>(&faces)), 1);
    std::map<std::string, BYTE> expected = {
        {"Helv", ANSI_CHARSET},       {"Tms Rmn", ANSI_CHARSET},          {"Courier", ANSI_CHARSET},
        {"Symbol", SYMBOL_CHARSET},   {"ZapfDingbats", SYMBOL_CHARSET},   {"Palatino", ANSI_CHARSET},
        {"Bookman", ANSI_CHARSET},    {"NewCenturySchlbk", ANSI_CHARSET}, {"AvantGarde", ANSI_CHARSET},
        {"ZapfChancery", ANSI_CHARSET}, {"Helvetica-Narrow", ANSI_CHARSET}};
    // Comparing whole maps also catches a face too many or a wrong character set, not just a
    // missing one.
    EXPECT_EQ(faces, expected);
    // Each face offered comes back under its own name when created.
    for (auto& [name, charset] : expected) {
        HFONT f = MakeFont(name.c_str(), 30);
        SelectObject(ic, f);
        char got[80];
        GetTextFace(ic, sizeof got, got);
        EXPECT_EQ(std::string(got), name);
        SelectObject(ic, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    // Names from the full listing would otherwise still be counted for the single-face query.
    faces.clear();
    EnumFonts(ic, "Courier", CollectFaces, reinterpret_cast<LPARAM>(&faces));
    EXPECT_EQ(faces.size(), 1u);
    DeleteDC(ic);
}

// Counts its calls through the LPARAM and returns 0 to end the enumeration, which EnumFonts then
// passes on as its own result.
int StopAtFirst(const LOGFONT*, const TEXTMETRIC*, int, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return 0;
}

TEST(GdiFonts, EnumerationStopsWhenTheCallbackSaysSo) {
    gditest::EnsureApp();
    HDC screen = CreateScreenDC();
    int calls = 0;
    EXPECT_EQ(EnumFonts(screen, nullptr, StopAtFirst, reinterpret_cast<LPARAM>(&calls)), 0);
    EXPECT_EQ(calls, 1);
    DeleteDC(screen);
}

TEST(GdiFonts, FacesMeasureDifferently) {
    gditest::EnsureApp();
    HDC screen = CreateScreenDC();
    // A set drops duplicates, so two faces that fell back to the same font would leave fewer than
    // nine widths.
    std::set<int> widths;
    for (const char* face : {"Helv", "Tms Rmn", "Courier", "Palatino", "Bookman", "NewCenturySchlbk", "AvantGarde",
                             "ZapfChancery", "Helvetica-Narrow"}) {
        HFONT f = MakeFont(face, -100);
        SelectObject(screen, f);
        widths.insert(LOWORD(GetTextExtent(screen, "Hamburgefonstiv", 15)));
        SelectObject(screen, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    EXPECT_EQ(widths.size(), 9u) << "every face is realised by its own font";
    DeleteDC(screen);
}

// Widths and the ascent come from the font files' own tables; they must be
// what Qt's font engine makes of the same files, for every face and style
// and every character code.
TEST(GdiFonts, EveryFaceMeasuresAsQtsRawFont) {
    gditest::EnsureApp();
    HDC screen = CreateScreenDC();
    struct Face {
        const char* name;
        // Indexed by the bold flag below. Symbol and ZapfDingbats have a single file, so a bold
        // request must measure like the regular one.
        const char* files[2];   // regular, bold
    } faces[] = {{"Helv", {"NimbusSans-Regular", "NimbusSans-Bold"}},
                 {"Tms Rmn", {"NimbusRoman-Regular", "NimbusRoman-Bold"}},
                 {"Courier", {"NimbusMonoPS-Regular", "NimbusMonoPS-Bold"}},
                 {"Palatino", {"P052-Roman", "P052-Bold"}},
                 {"Helvetica-Narrow", {"NimbusSansNarrow-Regular", "NimbusSansNarrow-Bold"}},
                 {"Symbol", {"StandardSymbolsPS", "StandardSymbolsPS"}},
                 {"ZapfDingbats", {"D050000L", "D050000L"}}};
    for (const Face& face : faces) {
        for (int bold : {0, 1}) {
            QFile f(QString("/usr/share/fonts/opentype/urw-base35/%1.otf").arg(face.files[bold]));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << face.files[bold];
            QRawFont raw(f.readAll(), 1000);
            ASSERT_TRUE(raw.isValid());
            // With the pixel size equal to the units per em, Qt reports advances in the font's
            // design units. The GDI font below gets the same em, so both sides compare without
            // scaling.
            raw.setPixelSize(raw.unitsPerEm());
            HFONT font = MakeFont(face.name, -raw.unitsPerEm(), bold ? FW_BOLD : FW_NORMAL);
            SelectObject(screen, font);
            for (int c = 32; c < 256; c++) {
                QList<quint32> g = raw.glyphIndexesForString(QString(QChar(c)));
                ASSERT_EQ(g.size(), 1);
                // Design metrics keep hinting from adjusting the advances, which would make them
                // differ from the table values.
                QList<QPointF> adv = raw.advancesForGlyphIndexes(g, QRawFont::UseDesignMetrics);
                // Codes above 127 turn negative where char is signed, so GetTextExtent has to read
                // the character as an unsigned byte to match.
                char ch = char(c);
                EXPECT_EQ(LOWORD(GetTextExtent(screen, &ch, 1)), std::lround(adv[0].x())) << face.name << " bold " << bold << " code " << c;
            }
            TEXTMETRIC tm{};
            GetTextMetrics(screen, &tm);
            QByteArray os2 = raw.fontTable("OS/2");
            // usWinAscent sits at offset 74 of the OS/2 table as a big-endian 16-bit number. The
            // size check keeps the read below inside the table.
            ASSERT_GE(os2.size(), 78);
            EXPECT_EQ(tm.tmAscent, qFromBigEndian<quint16>(os2.constData() + 74)) << face.name;
            SelectObject(screen, GetStockObject(SYSTEM_FONT));
            DeleteObject(font);
        }
    }
    DeleteDC(screen);
}

TEST(GdiFonts, AMissingFaceFallsBackAndSaysSoOnce) {
    gditest::EnsureApp();
    HDC screen = CreateScreenDC();
    // The capture spans both creations, because the message comes when a font is created, not when
    // it is selected or measured.
    testing::internal::CaptureStderr();
    HFONT a = MakeFont("Comic Sans Deluxe", 20);
    HFONT b = MakeFont("Comic Sans Deluxe", 24);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Comic Sans Deluxe"), std::string::npos);
    // First and last position agree only if the name occurs once, though two fonts of different
    // heights were requested.
    EXPECT_EQ(err.find("Comic Sans Deluxe"), err.rfind("Comic Sans Deluxe")) << err;
    SelectObject(screen, a);
    char face[80];
    GetTextFace(screen, sizeof face, face);
    // GetTextFace gives the name of the substitute, not the one asked for.
    EXPECT_STREQ(face, "Helv");
    EXPECT_GT(LOWORD(GetTextExtent(screen, "abc", 3)), 0);

    LOGFONT roman{};
    roman.lfHeight = 20;
    // The family decides the fallback: a roman one leads to Tms Rmn, where the request above
    // without a family got Helv. MakeFont leaves this field at zero, so the struct is filled by
    // hand.
    roman.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    std::strcpy(roman.lfFaceName, "Old Roman Face");
    testing::internal::CaptureStderr();
    HFONT c = CreateFontIndirect(&roman);
    testing::internal::GetCapturedStderr();
    SelectObject(screen, c);
    GetTextFace(screen, sizeof face, face);
    EXPECT_STREQ(face, "Tms Rmn");
    SelectObject(screen, GetStockObject(SYSTEM_FONT));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(c);
    DeleteDC(screen);
}

TEST(GdiFonts, MetafilesCannotMeasure) {
    gditest::EnsureApp();
    HDC meta = CreateMetaFile(nullptr);
    // A metafile records calls and has no device to measure on, so the extent is 0 and the metrics
    // call reports failure.
    EXPECT_EQ(GetTextExtent(meta, "abc", 3), 0u);
    TEXTMETRIC tm;
    EXPECT_FALSE(GetTextMetrics(meta, &tm));
    // Closing ends the DC and yields the metafile handle, which is what has to be deleted.
    DeleteMetaFile(CloseMetaFile(meta));
}

// ---------------------------------------------------------------- mapping
TEST(GdiMapping, AnisotropicRoundTripsWhereTheMappingEnlarges) {
    gditest::EnsureApp();
    // The DC is given a pointer to this image, so the image has to outlive it.
    QImage img(10, 10, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&img, 1.0);
    // The full-page view: 612 x 792 points shown on 300 x 388 pixels.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrg(dc, 0, 0);
    SetWindowExt(dc, 612, 792);
    SetViewportOrg(dc, 64, 0);
    SetViewportExt(dc, 300, 388);
    // A device pixel spans 2.04 logical units, so rounding to a whole unit moves a point by less
    // than a quarter pixel and the way back lands on the same one. For x -50: -114 * 2.04 =
    // -232.56, rounded to -233, which maps to -114.2, then -114, and with the origin 64 back to
    // -50.
    for (int x = -50; x < 400; x += 7)
        for (int y = -30; y < 420; y += 11) {
            POINT p{x, y};
            DPtoLP(dc, &p, 1);
            LPtoDP(dc, &p, 1);
            ASSERT_EQ(p.x, x);
            ASSERT_EQ(p.y, y);
        }
    POINT corner{612, 792};
    LPtoDP(dc, &corner, 1);
    EXPECT_EQ(corner.x, 64 + 300);
    EXPECT_EQ(corner.y, 388);
    // Halves round away from zero: 1 logical unit = 0.5 device units.
    SetWindowExt(dc, 2, 2);
    SetViewportExt(dc, 1, 1);
    // The old origin of 64 would be added to the x results below.
    SetViewportOrg(dc, 0, 0);
    POINT half[] = {{1, -1}, {3, -3}};
    LPtoDP(dc, half, 2);
    // 1 maps to 0.5 and becomes 1, and 3 maps to 1.5 and becomes 2; the negative values mirror
    // them.
    EXPECT_EQ(half[0].x, 1);
    EXPECT_EQ(half[0].y, -1);
    EXPECT_EQ(half[1].x, 2);
    EXPECT_EQ(half[1].y, -2);
    DeleteImageDC(dc);
}

TEST(GdiMapping, PrinterMappingRoundTripsLogicalPoints) {
    gditest::EnsureApp();
    QImage img(10, 10, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&img, 1.0);
    SetMapMode(dc, MM_ANISOTROPIC);
    // Here a device pixel is larger than a logical unit in x, so the round trip can be off by one:
    // 12 / 1.042 = 11.52 becomes 12, and 12 * 1.042 = 12.504 becomes 13. In y the scale is 1 and
    // the result must be exact.
    SetWindowExt(dc, 1042, 1000);     // X2Y 1.042
    SetViewportOrg(dc, 64, 0);
    SetViewportExt(dc, 1000, 1000);
    for (int x = -100; x < 3000; x += 13) {
        POINT p{x, x / 2};
        LPtoDP(dc, &p, 1);
        DPtoLP(dc, &p, 1);
        ASSERT_LE(std::abs(p.x - x), 1);
        ASSERT_EQ(p.y, x / 2);
    }
    // MM_TEXT maps one to one and ignores the extents, but the origins still count: the viewport
    // origin of 64 set earlier is part of the result below.
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_ANISOTROPIC);
    SetWindowOrg(dc, 5, 0);
    POINT p{10, 10};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 10 - 5 + 64);
    EXPECT_EQ(p.y, 10);
    EXPECT_EQ(SetWindowExt(dc, 0, 5), 0u);
    DeleteImageDC(dc);
}

}  // namespace
