// gdi_fixture.h — what the GDI tests share: a Qt application, a white
// window image with its DC, and pixel helpers.
#pragma once

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/gdi_record.h"
#include "platform/win.h"

#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace gditest {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "gdi_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// Bounding box of the pixels that differ from white: left, top, right,
// bottom inclusive; all -1 when none.
struct Extent {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const Extent&) const = default;
};

inline Extent InkExtent(const QImage& img) {
    Extent e;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
            if (e.left < 0 || x < e.left) e.left = x;
            if (e.top < 0) e.top = y;
            e.right = std::max(e.right, x);
            e.bottom = y;
        }
    return e;
}

inline int InkCount(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); Reset(64, 64, 1.0); }
    void TearDown() override {
        if (dc) win::DeleteImageDC(dc);
    }
    void Reset(int w, int h, double scale) {
        if (dc) win::DeleteImageDC(dc);
        image = QImage(int(w * scale), int(h * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = win::CreateImageDC(&image, scale);
    }
    QImage image;
    win::HDC dc = nullptr;
};

}  // namespace gditest
