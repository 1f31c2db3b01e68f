// Clipboard: one owner at a time, plain text in both directions with the
// program's CR LF lines, and the metafile picture out as SVG and PNG, both
// in memory (headless) and on Qt's clipboard (Qt front end).

#include "platform/gdi/gdi_internal.h"
#include "platform/services/services_internal.h"
#include "platform/services/services_test.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace win;

namespace {

// Exercises the clipboard calls: who may hold the clipboard open, how line ends change on the way
// in and out, and how a metafile picture is turned into PNG and SVG. Data enters either as a
// global memory block handed to SetClipboardData between an open and a close, or from outside
// through the test hooks or Qt's own clipboard, and is then read on the opposite side. The
// clipboard and its front end are shared by the whole process, so the fixture's teardown drops the
// contents and goes back to the headless front end before another test runs.
const HWND Korv = reinterpret_cast<HWND>(0x1000);    // the clipboard never looks inside
const HWND Other = reinterpret_cast<HWND>(0x2000);

// Qt keeps references to argc and argv for the life of the application object, so they are static.
// An existing plain QCoreApplication fails the cast, because QClipboard needs a QGuiApplication.
void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "services_clipboard";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    ASSERT_TRUE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
}

// The extra byte is the closing NUL by which a CF_TEXT reader finds the end: "x\r\ny" takes 4 + 1
// = 5 bytes. The block belongs to the caller until SetClipboardData accepts it.
HGLOBAL TextBlock(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

std::string PasteText() {
    std::string text = "<none>";
    EXPECT_TRUE(OpenClipboard(Korv));
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

// A 200 x 100 picture of one unit a point: a black frame inset by 10 and a
// diagonal.
struct Picture {
    int width = 200, height = 100;
    HGLOBAL block = nullptr;
    METAFILEPICT mfp{};
};

Picture MakePicture() {
    Picture p;
    HDC mdc = CreateMetaFile(nullptr);
    SetWindowExt(mdc, p.width, p.height);
    SelectObject(mdc, GetStockObject(NULL_BRUSH));
    Rectangle(mdc, 10, 10, p.width - 10, p.height - 10);
    MoveTo(mdc, 10, 10);
    LineTo(mdc, p.width - 10, p.height - 10);
    p.mfp.mm = MM_ANISOTROPIC;
    p.mfp.xExt = int(std::lround(p.width * 2540.0 / 72));
    p.mfp.yExt = int(std::lround(p.height * 2540.0 / 72));
    p.mfp.hMF = CloseMetaFile(mdc);
    p.block = GlobalAlloc(GHND, sizeof(METAFILEPICT));
    std::memcpy(GlobalLock(p.block), &p.mfp, sizeof p.mfp);
    GlobalUnlock(p.block);
    return p;
}

// Ink within a pixel of (x, y): lines are anti-aliased, and librsvg
// leaves the paper transparent.
bool Dark(const QImage& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Clamping keeps the 3 x 3 search inside the image at its borders. The alpha test
            // comes with the grey test because a fully transparent pixel can have grey value 0 and
            // would pass for ink.
            QRgb c = img.pixel(std::clamp(x + dx, 0, img.width() - 1), std::clamp(y + dy, 0, img.height() - 1));
            if (qAlpha(c) > 64 && qGray(c) < 160) return true;
        }
    return false;
}

class ServicesClipboard : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }
    void TearDown() override {
        DropClipboard();
        SetClipboardFrontEnd(FrontEnd::Headless);
    }
};

TEST_F(ServicesClipboard, OneOwnerAtATime) {
    EXPECT_FALSE(EmptyClipboard());                 // not open
    HGLOBAL refused = TextBlock("x");
    EXPECT_FALSE(SetClipboardData(CF_TEXT, refused));   // the block stays the caller's
    GlobalFree(refused);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(Other));
    EXPECT_FALSE(OpenClipboard(Korv));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(Korv));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ServicesClipboard, TextRoundTrip) {
    // Another program's LF lines arrive with CR LF, as the paste expects.
    test::PutClipboardText("a\tb\nc\r\nd\n");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Only a bare LF gains a CR; the CR LF after "c" must not grow into CR CR LF.
    EXPECT_EQ(PasteText(), "a\tb\r\nc\r\nd\r\n");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));

    ASSERT_TRUE(OpenClipboard(Korv));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    // An accepted block passes to the clipboard, so it is not freed here, unlike the refused one
    // in OneOwnerAtATime.
    EXPECT_TRUE(SetClipboardData(CF_TEXT, TextBlock("x\r\ny")));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(test::ClipboardText(), "x\r\ny");
    EXPECT_EQ(PasteText(), "x\r\ny");

    test::PutClipboardText("");
    EXPECT_EQ(PasteText(), "");
}

TEST_F(ServicesClipboard, PictureGoesOutAsSvgAndPng) {
    Picture p = MakePicture();
    ASSERT_TRUE(OpenClipboard(Korv));
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardData(CF_METAFILEPICT, p.block));
    EXPECT_EQ(GetClipboardData(CF_METAFILEPICT), p.block);
    CloseClipboard();

    // The PNG: ClipboardPngDpi, said in the file, the frame where it was drawn.
    std::vector<BYTE> png = test::ClipboardPng();
    QImage img = QImage::fromData(png.data(), int(png.size()), "PNG");
    ASSERT_FALSE(img.isNull());
    double k = ClipboardPngDpi / 72.0;
    EXPECT_EQ(img.width(), std::lround(k * p.width));
    EXPECT_EQ(img.height(), std::lround(k * p.height));
    EXPECT_EQ(img.dotsPerMeterX(), std::lround(ClipboardPngDpi / 0.0254));
    EXPECT_TRUE(Dark(img, int(10 * k), int(50 * k)));     // left edge of the frame
    EXPECT_FALSE(Dark(img, int(5 * k), int(50 * k)));
    EXPECT_TRUE(Dark(img, int(100 * k), int(50 * k)));    // middle of the diagonal
    EXPECT_FALSE(Dark(img, int(100 * k), int(20 * k)));

    // The SVG, read by librsvg: its physical size is the picture's extent.
    std::string svg = test::ClipboardSvg();
    char mm[64];
    std::snprintf(mm, sizeof mm, "width=\"%gmm\"", p.mfp.xExt / 100.0);
    EXPECT_NE(svg.find(mm), std::string::npos) << svg.substr(0, 300);
    QTemporaryDir dir;
    std::string in = dir.filePath("pic.svg").toStdString(), out = dir.filePath("pic.png").toStdString();
    std::ofstream(in) << svg;
    ASSERT_EQ(std::system(("rsvg-convert --dpi-x 96 --dpi-y 96 -o '" + out + "' '" + in + "'").c_str()), 0);
    QImage rendered(QString::fromStdString(out));
    ASSERT_FALSE(rendered.isNull());
    EXPECT_NEAR(rendered.width(), p.mfp.xExt / 2540.0 * 96, 1.0);
    double sx = rendered.width() / double(p.width), sy = rendered.height() / double(p.height);
    EXPECT_TRUE(Dark(rendered, int(10 * sx), int(50 * sy)));
    EXPECT_TRUE(Dark(rendered, int(100 * sx), int(50 * sy)));
    EXPECT_FALSE(Dark(rendered, int(100 * sx), int(20 * sy)));

    // Emptying gives the block and its metafile back.
    ASSERT_TRUE(OpenClipboard(Korv));
    EmptyClipboard();
    EXPECT_EQ(GetClipboardData(CF_METAFILEPICT), nullptr);
    CloseClipboard();
    EXPECT_TRUE(test::ClipboardSvg().empty());
}

TEST_F(ServicesClipboard, QtFrontEndUsesTheSystemClipboard) {
    SetClipboardFrontEnd(FrontEnd::Qt);
    QClipboard* system = QGuiApplication::clipboard();
    system->setText("l1\nl2");
    EXPECT_EQ(PasteText(), "l1\r\nl2");

    Picture p = MakePicture();
    ASSERT_TRUE(OpenClipboard(Korv));
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardData(CF_METAFILEPICT, p.block));
    CloseClipboard();
    const QMimeData* mime = system->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->data("image/svg+xml").startsWith("<?xml"));
    QImage img = QImage::fromData(mime->data("image/png"), "PNG");
    EXPECT_EQ(img.width(), std::lround(ClipboardPngDpi / 72.0 * p.width));
    EXPECT_FALSE(mime->hasText());

    ASSERT_TRUE(OpenClipboard(Korv));
    EmptyClipboard();
    EXPECT_TRUE(SetClipboardData(CF_TEXT, TextBlock("x\r\ny")));
    CloseClipboard();
    EXPECT_EQ(system->text().toStdString(), "x\ny");
}

}  // namespace
