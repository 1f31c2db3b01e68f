// gdi_bench.cpp — the GDI's hot paths on a window's backing image.
//
// Present: showing a full 1920 x 1080 backing image, copied into a widget-
// sized image the way the qt front end's paint event does it
// (QPainter::drawImage of the exposed rectangle). Target: under 2 ms.
// The others time what a repaint of a drawing is made of: bond lines,
// per-character label text, raster-op frames.
#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "targets.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace win;

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "gdi_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

void Present(benchmark::State& state) {
    EnsureApp();
    double scale = double(state.range(0)) / 100;
    QImage backing(int(1920 * scale), int(1080 * scale), QImage::Format_RGB32);
    backing.fill(Qt::white);
    HDC dc = CreateImageDC(&backing, scale);   // the format the GDI keeps
    DeleteImageDC(dc);
    // The widget's backing store: the same device size, premultiplied.
    QImage widget(backing.size(), QImage::Format_ARGB32_Premultiplied);
    QRectF target(0, 0, 1920, 1080);
    widget.setDevicePixelRatio(scale);
    for (auto _ : state) {
        QPainter p(&widget);
        p.drawImage(target, backing, QRectF(backing.rect()));
        p.end();
        benchmark::DoNotOptimize(widget.constBits());
    }
}
BENCHMARK(Present)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

struct Window {
    QImage image{1280, 1024, QImage::Format_RGB32};
    HDC dc;
    Window() {
        EnsureApp();
        image.fill(Qt::white);
        dc = CreateImageDC(&image, 1.0);
    }
    ~Window() { DeleteImageDC(dc); }
};

void BondLines(benchmark::State& state) {
    Window w;
    HPEN pens[] = {CreatePen(PS_SOLID, 1, 0), CreatePen(PS_SOLID, 3, 0)};
    int i = 0;
    for (auto _ : state) {
        SelectObject(w.dc, pens[i & 1]);
        int x = (i * 37) % 1200, y = (i * 53) % 1000;
        MoveTo(w.dc, x, y);
        LineTo(w.dc, x + 16, y + 9);
        i++;
    }
    SelectObject(w.dc, GetStockObject(BLACK_PEN));
    for (HPEN p : pens) DeleteObject(p);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BondLines);

void LabelCharacters(benchmark::State& state) {
    Window w;
    LOGFONT lf{};
    lf.lfHeight = 10;
    std::strcpy(lf.lfFaceName, "Helv");
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(w.dc, font);
    int i = 0;
    for (auto _ : state) {
        int x = (i * 37) % 1200, y = (i * 53) % 1000;
        const char* c = &"CH3OSN"[i % 6];
        TextOut(w.dc, x, y, c, 1);
        benchmark::DoNotOptimize(GetTextExtent(w.dc, c, 1));
        i++;
    }
    SelectObject(w.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LabelCharacters);

void XorFrame(benchmark::State& state) {
    Window w;
    SelectObject(w.dc, GetStockObject(NULL_BRUSH));
    SetROP2(w.dc, R2_NOTXORPEN);
    for (auto _ : state) Rectangle(w.dc, 100, 100, 900, 700);
}
BENCHMARK(XorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, {{"Present", 2, "ms"}});
}
