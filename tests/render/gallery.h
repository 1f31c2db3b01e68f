// gallery.h — a drawing window, pens, fonts and a store for the painter
// tests, with builders for small structures and readers for what was drawn
// (pixels of the window's image and the GDI call log).
#pragma once

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "harness/harness.h"
#include "platform/gdi/gdi_record.h"
#include "render/render.h"
#include "store/store.h"
#include "shapes/shapes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct GPoint {
    float x, y;                    // absolute drawing position
    int type = PtPoint;
    const char* label = nullptr;
};
struct GBond {
    int a, b;                      // indexes into the structure's points
    int type = BondSingle;
    int thick = Thick1;
    int hide = 0;
};
// One TextOut of the log: where and what.
struct GText {
    int x, y;
    std::string s;
};

class Gallery : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A structure of the given points and bonds, normalised in place, so the
    // points keep their absolute positions.
    Struc* Make(const std::vector<GPoint>& pts, const std::vector<GBond>& bonds);
    Atom* AtomOf(Struc* s, int i);
    Bond* BondOf(Struc* s, int i);

    void Record() { win::SetGdiRecording(true); }
    std::vector<std::string> Log();                // calls since Record()
    std::vector<GText> Texts();                    // the TextOut calls of Log()
    static int Count(const std::vector<std::string>& log, const std::string& prefix);
    static int Find(const std::vector<std::string>& log, const std::string& prefix, int from = 0);

    win::COLORREF Pixel(int x, int y) { return win::GetPixel(dc, x, y); }
    bool Black(int x, int y) { return Pixel(x, y) == win::RGB(0, 0, 0); }
    bool White(int x, int y) { return Pixel(x, y) == win::RGB(255, 255, 255); }

    std::unique_ptr<harness::Harness> h;   // the headless platform and its scripted user
    win::HDC dc = nullptr;         // the window's context in the view mapping
    static constexpr int FontSize = 20;
};
