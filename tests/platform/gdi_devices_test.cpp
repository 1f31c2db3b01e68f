// Printer and metafile devices: a PDF page read back with pdftoppm, the
// printing escapes and their failures, information contexts, metafile
// replay against direct drawing, and the SVG and PNG exports read back with
// rsvg-convert and Qt's PNG reader.
#include "gdi_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

using namespace win;
using gditest::EnsureApp;
using gditest::Extent;
using gditest::InkExtent;

namespace {

// Runs a reader; returns its exit code, with stdout and stderr in out.
int RunReader(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.start(program, args);
    // A reader that never started, for instance because it is not installed, also makes
    // waitForFinished return false. It gives -1, as one that runs past a minute does, so a
    // comparison with 0 fails in both cases.
    if (!p.waitForFinished(60000)) return -1;
    // Both streams are joined because readers write their complaints to stderr; a caller that
    // passes out can print them with its failed assertion.
    if (out) *out = p.readAllStandardOutput() + p.readAllStandardError();
    // The exit code means something only after a normal exit, so a crash is turned into -1 as
    // well.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(GdiPrinter, PdfDeviceHasLetterAt300Dpi) {
    EnsureApp();
    QTemporaryDir tmp;
    // The path lies in a temporary directory that goes away with tmp. Nothing creates the file
    // here, so its absence at the end shows that the information context did not write it.
    QString unused = tmp.filePath("unused.pdf");
    HDC ic = CreateIC("PDF", "PDF File", unused.toLocal8Bit().constData(), nullptr);
    ASSERT_NE(ic, nullptr);
    // Letter is 8.5 x 11 inches: at 300 dots per inch that is 2550 x 3300 dots, and in millimetres
    // 215.9 x 279.4, which round to 216 and 279.
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2550);
    EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 3300);
    EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), 216);
    EXPECT_EQ(GetDeviceCaps(ic, VERTSIZE), 279);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 300);
    // An information context draws nothing and has no document.
    EXPECT_EQ(Escape(ic, STARTDOC, 4, "Korv", nullptr), 0);
    // The call reports success although nothing is drawn, so code that draws while measuring need
    // not treat this context differently.
    EXPECT_TRUE(Rectangle(ic, 0, 0, 100, 100));
    EXPECT_TRUE(DeleteDC(ic));
    // Checked after DeleteDC, so a file written while the context closes would be noticed too.
    EXPECT_FALSE(QFile::exists(unused));
    // A driver name that is not known gives a null DC at creation, not a failure at STARTDOC.
    EXPECT_EQ(CreateDC("NOSUCH", "x", "y", nullptr), nullptr);
}

TEST(GdiPrinter, PageWrittenThroughTheEscapesRendersWithTheDrawing) {
    EnsureApp();
    QTemporaryDir tmp;
    QString pdf = tmp.filePath("page.pdf");
    HDC dc = CreateDC("PDF", "PDF File", pdf.toLocal8Bit().constData(), nullptr);
    ASSERT_NE(dc, nullptr);
    // The parentheses matter: they delimit strings in PDF syntax, so a title written without
    // escaping them would not come back whole from pdfinfo below.
    const char name[] = "Korv 9000 (RING.NFT)";
    // The length is passed without the terminating zero. The test stops here on failure, since no
    // later step has a meaning without an open document.
    ASSERT_GT(Escape(dc, STARTDOC, int(std::strlen(name)), name, nullptr), 0);
    // The printing mapping: about one logical unit per dot.
    SetMapMode(dc, MM_ANISOTROPIC);
    // Equal window and viewport extents make one logical unit one dot. The coordinates below are
    // therefore dots at 300 per inch: 300 is one inch.
    SetWindowExt(dc, 1000, 1000);
    SetViewportExt(dc, 1000, 1000);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 300, 600, 900, 1200);           // 2 x 2 inches from (1, 2) inches
    LOGFONT lf{};
    lf.lfHeight = 100;
    std::strcpy(lf.lfFaceName, "Helv");
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(dc, font);
    // 1500, 2400 dots are 5 and 8 inches, which become pixel 150, 240 in the 30 dpi rendering. The
    // font height of 100 dots becomes 10 pixels there, so the 40 x 15 area copied below holds the
    // text.
    TextOut(dc, 1500, 2400, "CH3", 3);
    // NEWFRAME finishes the page and ENDDOC the document, so the drawing has to come before both.
    // The file is read back only after the DC is gone as well.
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    // The stock font goes back in first, so the DC does not hold the created font when it is
    // deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteDC(dc);

    QByteArray info;
    ASSERT_EQ(RunReader("pdfinfo", {pdf}, &info), 0) << info.constData();
    // PDF sizes are in points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_TRUE(info.contains("612 x 792 pts")) << info.constData();
    // pdfinfo pads its columns, hence the run of spaces. The line end after the digit keeps 10 or
    // more pages from matching.
    EXPECT_TRUE(QString(info).contains(QRegularExpression("Pages: +1\\n"))) << info.constData();
    EXPECT_TRUE(info.contains("Korv 9000 (RING.NFT)")) << info.constData();
    // Rendered at 30 dpi: the box covers 30..90 x 60..120 pixels.
    QString png = tmp.filePath("page");
    // With -singlefile pdftoppm leaves the page number out of the name and adds the extension
    // itself, so png is a name without one and the next line appends it.
    ASSERT_EQ(RunReader("pdftoppm", {"-r", "30", "-png", "-singlefile", pdf, png}), 0);
    QImage page(png + ".png");
    // 8.5 x 30 = 255 and 11 x 30 = 330 pixels.
    ASSERT_EQ(page.size(), QSize(255, 330));
    // The limit is far below white, so a pale antialiased edge pixel does not pass for the black
    // box.
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 100; };
    // The first two points lie 5 pixels inside the top left and bottom right corners, the next two
    // 5 pixels outside the left and right edges. A box shifted or scaled by more than that fails
    // at least one of them.
    EXPECT_TRUE(dark(35, 65));
    EXPECT_TRUE(dark(85, 115));
    EXPECT_FALSE(dark(25, 65));
    EXPECT_FALSE(dark(95, 115));
    QImage textArea = page.copy(150, 240, 40, 15);
    EXPECT_GT(gditest::InkCount(textArea), 20) << "the text is on the page";
    // Rows 150 to 229 lie between the box, which ends at 120, and the text, which starts at 240.
    // Across the full width they must be blank.
    EXPECT_EQ(gditest::InkCount(page.copy(0, 150, 255, 80)), 0);
}

TEST(GdiPrinter, UnwritableFileFailsAtStartDoc) {
    EnsureApp();
    // Creating the DC succeeds even though the directory does not exist; the failure is reported
    // when the document starts.
    HDC dc = CreateDC("PDF", "PDF File", "/nonexistent-dir/x/out.pdf", nullptr);
    ASSERT_NE(dc, nullptr);
    // Quietly: Qt's painter is not started on a file that cannot be opened.
    testing::internal::CaptureStderr();
    EXPECT_LE(Escape(dc, STARTDOC, 4, "Korv", nullptr), 0);
    // Fetching the text also ends the capture begun above, so this call must stay even if the
    // comparison is changed.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // With no document started, the later escapes must report failure too, and the DC must still
    // be deletable.
    EXPECT_LE(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_LE(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiPrinter, TwoPagesAndNoTrailingBlankPage) {
    EnsureApp();
    QTemporaryDir tmp;
    QString pdf = tmp.filePath("two.pdf");
    HDC dc = CreateDC("PDF", "PDF File", pdf.toLocal8Bit().constData(), nullptr);
    ASSERT_GT(Escape(dc, STARTDOC, 1, "x", nullptr), 0);
    Rectangle(dc, 10, 10, 100, 100);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    Rectangle(dc, 10, 10, 100, 100);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    // ENDDOC directly follows the second NEWFRAME with nothing drawn in between. A device that
    // opened the next page at NEWFRAME would leave a third, blank one, and the count below would
    // not be 2.
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    QByteArray info;
    ASSERT_EQ(RunReader("pdfinfo", {pdf}, &info), 0);
    EXPECT_TRUE(QString(info).contains(QRegularExpression("Pages: +2\\n"))) << info.constData();
}

TEST(GdiPrinter, MissingCupsPrinterDoesNotCrash) {
    EnsureApp();
    // A printer that cannot be found gives null from both calls, so a caller must test the handle
    // before using it.
    EXPECT_EQ(CreateDC("CUPS", "Korv-No-Such-Printer", "", nullptr), nullptr);
    EXPECT_EQ(CreateIC("CUPS", "Korv-No-Such-Printer", "", nullptr), nullptr);
}

TEST(GdiScreen, WindowAndScreenDCsAnswerWithTheScreensFigures) {
    EnsureApp();
    // The figures are set without naming a DC and so are shared by the whole process. They are
    // saved here and put back at the end, or later tests would see these values.
    ScreenCaps saved = GetScreenCaps();
    SetScreenCaps(ScreenCaps{1280, 1024, 338, 270, 96, 96});
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The image stands for a window of 10 x 10 units at scale 2, yet the capabilities checked
    // below are the screen's, not the image's.
    HDC window = CreateImageDC(&img, 2.0);
    HDC screen = CreateScreenDC();
    for (HDC dc : {window, screen}) {
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1024);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 338);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 270);
    }
    // The screen DC measures like a window DC but draws nowhere.
    EXPECT_EQ(GetTextExtent(screen, "Korv", 4), GetTextExtent(window, "Korv", 4));
    EXPECT_TRUE(Rectangle(screen, 0, 0, 10, 10));
    // 0xFFFFFFFF is GDI's answer for a pixel that cannot be read. The Rectangle before it reported
    // success all the same.
    EXPECT_EQ(GetPixel(screen, 1, 1), COLORREF(0xFFFFFFFF));
    EXPECT_TRUE(DeleteDC(screen));
    // A DC from CreateImageDC is released by DeleteImageDC, the screen DC by DeleteDC. The image
    // is declared earlier and outlives the DC that draws on it.
    DeleteImageDC(window);
    SetScreenCaps(saved);
}

// ---------------------------------------------------------------- metafile
// A little drawing as the painters make it: pens, brushes, shapes, text.
void Scene(HDC dc) {
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
    // The first pen, brush and font replaced are kept and selected again at the end. The scene
    // then leaves the DC as it found it, and the created objects are out of use when they are
    // deleted.
    HGDIOBJ oldPen = SelectObject(dc, wide);
    MoveTo(dc, 5, 5);
    LineTo(dc, 60, 20);
    SelectObject(dc, red);
    HGDIOBJ oldBrush = SelectObject(dc, gray);
    Ellipse(dc, 10, 25, 40, 45);
    POINT tri[] = {{50, 30}, {70, 30}, {60, 50}};
    Polygon(dc, tri, 3);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, 2, 2, 78, 58, 10, 10);
    // The box 20,5 to 50,35 has its centre at 35,20. The radials point right and then left, and
    // arcs run counter-clockwise, so this is the upper half.
    Arc(dc, 20, 5, 50, 35, 50, 20, 20, 20);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    LOGFONT lf{};
    lf.lfHeight = 14;
    std::strcpy(lf.lfFaceName, "Tms Rmn");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    TextOut(dc, 45, 40, "OH", 2);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(font);
    DeleteObject(red);
    DeleteObject(wide);
    DeleteObject(gray);
}

HMETAFILE RecordScene() {
    // A null name records in memory. A file name is refused, as EmptyPictureStillExports checks.
    HDC meta = CreateMetaFile(nullptr);
    // Recorded as the first call, which ReplayRecordsTheSameCalls relies on. OPAQUE is also GDI's
    // default, so the replay still matches a direct drawing that never sets it.
    SetBkMode(meta, OPAQUE);
    SetWindowExt(meta, 80, 60);
    SetMapperFlags(meta, ASPECT_FILTERING);
    Scene(meta);
    // Closing uses up the recording DC and returns the handle, which the caller must release with
    // DeleteMetaFile.
    return CloseMetaFile(meta);
}

TEST(GdiMetaFile, ReplayEqualsDirectDrawing) {
    EnsureApp();
    QImage direct(80, 60, QImage::Format_RGB32), replayed(80, 60, QImage::Format_RGB32);
    direct.fill(Qt::white);
    replayed.fill(Qt::white);
    HDC a = CreateImageDC(&direct, 1.0);
    Scene(a);
    DeleteImageDC(a);
    HMETAFILE mf = RecordScene();
    ASSERT_NE(mf, nullptr);
    HDC b = CreateImageDC(&replayed, 1.0);
    ASSERT_TRUE(PlayMetaFile(b, mf));
    // The replay leaves the DC as it was.
    EXPECT_EQ(SelectObject(b, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetMapMode(b), MM_TEXT);
    DeleteImageDC(b);
    EXPECT_EQ(direct, replayed);
    DeleteMetaFile(mf);
}

TEST(GdiMetaFile, ReplayRecordsTheSameCalls) {
    EnsureApp();
    HMETAFILE mf = RecordScene();
    // Recording starts after RecordScene, so the calls that built the metafile are not in the
    // list, and before the replay, so all of that is.
    SetGdiRecording(true);
    QImage img(80, 60, QImage::Format_RGB32);
    HDC dc = CreateImageDC(&img, 1.0);
    PlayMetaFile(dc, mf);
    std::vector<std::string> calls = GdiCalls(dc);
    SetGdiRecording(false);
    // Guards the fixed indexes below. The list starts with PlayMetaFile itself, followed by the
    // calls it replays; SetBkMode shows OPAQUE as the number 2.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "PlayMetaFile");
    EXPECT_EQ(calls[1], "SetBkMode 2");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TextOut 45 40 OH"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Polygon 3: 50,30 70,30 60,50"), calls.end());
    DeleteImageDC(dc);
    DeleteMetaFile(mf);
}

TEST(GdiMetaFile, SvgParsesWithItsPhysicalSize) {
    EnsureApp();
    HMETAFILE mf = RecordScene();
    std::string svg = MetaFileToSvg(mf, 80, 60, 25.4, 12.7);
    ASSERT_FALSE(svg.empty());
    EXPECT_NE(svg.find("width=\"25.4mm\" height=\"12.7mm\""), std::string::npos) << svg.substr(0, 300);
    EXPECT_NE(svg.find("viewBox=\"0 0 80 60\""), std::string::npos);
    QTemporaryDir tmp;
    QFile f(tmp.filePath("pic.svg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(svg.data(), qint64(svg.size()));
    f.close();
    QByteArray out;
    ASSERT_EQ(RunReader("rsvg-convert", {"-o", tmp.filePath("pic.png"), f.fileName()}, &out), 0) << out.constData();
    QImage png(tmp.filePath("pic.png"));
    // 80 x 60 units have another aspect ratio than 96 x 48 pixels, so this size can come only from
    // the millimetres given, not from the viewBox.
    EXPECT_EQ(png.size(), QSize(96, 48)) << "one inch by half an inch at 96 dpi";
    EXPECT_GT(gditest::InkCount(png.convertToFormat(QImage::Format_RGB32)), 0);
    DeleteMetaFile(mf);
}

// Every figure the SVG writer has, beside the scene's: dashed, dotted and
// wide lines, a flat ellipse (an SVG ellipse without height is not drawn),
// a full circle by Arc, fills, text on an opaque cell in bold
// italic, a symbol face (outlines), and XML's own characters in a label.
HMETAFILE RecordFigures() {
    HDC dc = CreateMetaFile(nullptr);
    SetWindowExt(dc, 120, 90);
    Scene(dc);
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 255)), dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0)),
         wide = CreatePen(PS_SOLID, 4, RGB(0, 128, 0));
    HGDIOBJ old = SelectObject(dc, dash);
    MoveTo(dc, 5, 70);
    LineTo(dc, 115, 70);
    SelectObject(dc, dot);
    MoveTo(dc, 5, 75);
    LineTo(dc, 115, 85);
    SelectObject(dc, wide);
    POINT zig[] = {{85, 5}, {95, 20}, {105, 5}, {115, 20}};
    Polyline(dc, zig, 4);
    Ellipse(dc, 85, 30, 115, 30);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 82, 40, 118, 60);
    // Both radials go through the same point 98,42. Equal start and end mean a whole turn, not an
    // empty arc.
    Arc(dc, 90, 42, 106, 58, 98, 42, 98, 42);
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    RECT box{60, 80, 75, 88};
    FillRect(dc, &box, red);
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    std::strcpy(lf.lfFaceName, "Helv");
    HFONT bold = CreateFontIndirect(&lf);
    // The structure is reused for the second font. The bold one already has its own values, as the
    // weight and style found in the SVG show.
    std::strcpy(lf.lfFaceName, "Symbol");
    lf.lfWeight = 400;
    lf.lfItalic = 0;
    HFONT symbol = CreateFontIndirect(&lf);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 0));
    HGDIOBJ oldFont = SelectObject(dc, bold);
    // Three of the five characters are special in XML, so the export must write them as
    // R&amp;&lt;S&gt;.
    TextOut(dc, 5, 50, "R&<S>", 5);
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, symbol);
    TextOut(dc, 45, 52, "abg", 3);
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    HMETAFILE mf = CloseMetaFile(dc);
    // The objects are deleted before the metafile is ever played, so the recording must carry its
    // own descriptions of them.
    for (HGDIOBJ o : {HGDIOBJ(dash), HGDIOBJ(dot), HGDIOBJ(wide), HGDIOBJ(red), HGDIOBJ(bold), HGDIOBJ(symbol)})
        DeleteObject(o);
    return mf;
}

// Pixels with ink in `a` that have none in `b` within `reach` pixels.
int InkMissing(const QImage& a, const QImage& b, int reach) {
    // A pixel counts by its darkest channel. Yellow (255, 255, 0) is ink through its blue of 0,
    // while a pale edge of (200, 200, 200) is not.
    auto ink = [](const QImage& img, int x, int y) { QRgb p = img.pixel(x, y); return std::min({qRed(p), qGreen(p), qBlue(p)}) < 160; };
    int missing = 0;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < a.width(); x++) {
            if (!ink(a, x, y)) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; dy++)
                for (int dx = -reach; dx <= reach && !near; dx++) {
                    int u = x + dx, v = y + dy;
                    // A position outside b counts as having no ink. With a reach of 2 up to 25
                    // pixels are looked at, and both loops end at the first hit.
                    near = u >= 0 && v >= 0 && u < b.width() && v < b.height() && ink(b, u, v);
                }
            missing += !near;
        }
    // This works one way only: ink in b that a lacks goes unnoticed, so the caller asks twice with
    // the images swapped.
    return missing;
}

// The SVG as librsvg shows it is the picture the export image paints, ink
// both ways, and it is well-formed XML with its text as text.
TEST(GdiMetaFile, SvgShowsWhatTheExportImagePaints) {
    EnsureApp();
    HMETAFILE mf = RecordFigures();
    std::vector<BYTE> pngBytes = MetaFileToPicture(mf, 120, 90, PicturePng, 288, FALSE);
    QImage painted = QImage::fromData(pngBytes.data(), int(pngBytes.size()), "PNG").convertToFormat(QImage::Format_RGB32);
    // At 72 units per inch, 288 dpi is four pixels per unit: 120 x 90 becomes 480 x 360.
    ASSERT_EQ(painted.size(), QSize(480, 360));
    std::vector<BYTE> svg = MetaFileToPicture(mf, 120, 90, PictureSvg, 0, FALSE);
    std::string text(svg.begin(), svg.end());
    EXPECT_NE(text.find(">R&amp;&lt;S&gt;</text>"), std::string::npos) << text;
    EXPECT_NE(text.find("font-weight=\"700\" font-style=\"italic\""), std::string::npos);
    QTemporaryDir tmp;
    QFile f(tmp.filePath("figures.svg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(svg.data()), qint64(svg.size()));
    f.close();
    QByteArray out;
    // Zoom 4 at 72 dpi gives the same 480 x 360 pixels as the export. The white background keeps
    // unpainted areas from counting as ink.
    ASSERT_EQ(RunReader("rsvg-convert", {"-z", "4", "--dpi-x", "72", "--dpi-y", "72", "-b", "white", "-o", tmp.filePath("figures.png"), f.fileName()}, &out), 0)
        << out.constData();
    QImage shown = QImage(tmp.filePath("figures.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), painted.size());
    int inkPainted = gditest::InkCount(painted), inkShown = gditest::InkCount(shown);
    // Two blank images would agree perfectly, so a minimum of ink is asked for before comparing.
    // The counts may then differ by a twentieth, as two renderers smooth edges differently.
    EXPECT_GT(inkShown, 10000);
    EXPECT_NEAR(inkShown, inkPainted, inkPainted / 20);
    // Two pixels are half a logical unit at this scale, which leaves room for edge smoothing but
    // not for a missing or misplaced figure.
    EXPECT_EQ(InkMissing(painted, shown, 2), 0);
    EXPECT_EQ(InkMissing(shown, painted, 2), 0);
    DeleteMetaFile(mf);
}

TEST(GdiMetaFile, PngHasTheScaledSizeAndTheDrawing) {
    EnsureApp();
    HMETAFILE mf = RecordScene();
    std::vector<BYTE> bytes = MetaFileToPicture(mf, 80, 60, PicturePng, 144, FALSE);
    QImage png = QImage::fromData(bytes.data(), int(bytes.size()), "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), QSize(160, 120));
    // The gray ellipse around (25, 35) logical.
    EXPECT_EQ(png.pixel(50, 70) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(png.pixel(159, 119) & 0xFFFFFF, 0xFFFFFFu);
    DeleteMetaFile(mf);
}

TEST(GdiMetaFile, EmptyPictureStillExports) {
    EnsureApp();
    HMETAFILE mf = CloseMetaFile(CreateMetaFile(nullptr));
    // An SVG can be written for a picture without size, but a PNG of no pixels cannot, so that
    // export returns no bytes.
    EXPECT_FALSE(MetaFileToSvg(mf, 0, 0, 0, 0).empty());
    EXPECT_TRUE(MetaFileToPicture(mf, 0, 0, PicturePng, 72, FALSE).empty());
    EXPECT_EQ(CreateMetaFile("PICTURE.WMF"), nullptr);
    DeleteMetaFile(mf);
}

}  // namespace
