// ink.cpp — ink comparison of two renderings, and a drawing without labels.
#include "ink.h"

#include "store/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Pixels that ink at a level: grey below `below` on white (transparent is paper).
static std::vector<bool> InkMask(const QImage& img, int below)
{
    std::vector<bool> mask(size_t(img.width()) * img.height());
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            QRgb c = img.pixel(x, y);
            // Composite on white first.
            int a = qAlpha(c), g = (qGray(c) * a + 255 * (255 - a)) / 255;
            mask[size_t(y) * img.width() + x] = g < below;
        }
    return mask;
}

// The mask grown by reach pixels every way (a square).
static std::vector<bool> Grown(const std::vector<bool>& m, int w, int h, int reach)
{
    std::vector<bool> across(m.size()), out(m.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (m[size_t(y) * w + x])
                for (int k = std::max(0, x - reach); k <= std::min(w - 1, x + reach); k++) across[size_t(y) * w + k] = true;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++)
            if (across[size_t(y) * w + x])
                for (int k = std::max(0, y - reach); k <= std::min(h - 1, y + reach); k++) out[size_t(k) * w + x] = true;
    return out;
}

InkAgreement CompareInk(const QImage& ref, const QImage& pic, int below, int reach)
{
    int w = std::min(ref.width(), pic.width()), h = std::min(ref.height(), pic.height());
    QImage a = ref.copy(0, 0, w, h), b = pic.copy(0, 0, w, h);
    std::vector<bool> ia = InkMask(a, below), ib = InkMask(b, below);
    std::vector<bool> ga = Grown(ia, w, h, reach), gb = Grown(ib, w, h, reach);
    InkAgreement r;
    long miss = 0, extra = 0;
    for (size_t i = 0; i < ia.size(); i++) {
        r.refInk += ia[i];
        r.picInk += ib[i];
        miss += ia[i] && !gb[i];
        extra += ib[i] && !ga[i];
    }
    r.missing = r.refInk ? double(miss) / r.refInk : (r.picInk ? 1 : 0);
    r.extra = r.picInk ? double(extra) / r.picInk : (r.refInk ? 1 : 0);
    return r;
}

// Grey and black ink (everything not paper), and black alone, so that a grey
// fill drawn black or a black one drawn grey shows.
void ExpectSameInk(const QImage& ref, const QImage& pic, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(ref.isNull());
    ASSERT_FALSE(pic.isNull());
    EXPECT_NEAR(pic.width(), ref.width(), 1);
    EXPECT_NEAR(pic.height(), ref.height(), 1);
    // A point of slack for anti-aliasing and the few design differences of
    // line widths, stereo dots and rounded corners.
    int reach = std::max(1, int(std::lround(ref.dotsPerMeterX() * 0.0254 / 72.0)));
    for (int below : {224, 80}) {
        InkAgreement r = CompareInk(ref, pic, below, reach);
        EXPECT_GT(r.refInk, 0) << "level " << below;
        EXPECT_LT(r.missing, 0.01) << "level " << below << ": inked on the EPS only, of " << r.refInk;
        EXPECT_LT(r.extra, 0.01) << "level " << below << ": inked on the picture only, of " << r.picInk;
    }
}

void LeaveOutLabels()
{
    for (int i = 0; i < MaxStrucs; i++) {
        if (!StrucTab[i].busy) continue;
        for (Atom* a = StrucTab[i].alist; a; a = a->alink)
            if (a->PtType == PtCaption || a->PtType == PtLeftAlkyl || a->PtType == PtPoint ||
                a->PtType == PtCenteredAlkyl || a->PtType == PtText)
                a->PtType = PtInvisible;
    }
}

