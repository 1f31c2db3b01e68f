// made_test.cpp — building without painting: a structure built with no
// window through the store operations and the builders, and painted
// afterwards, shows on the window exactly what drawing it there shows.
#include "edit_fixture.h"

#include "base/ids.h"

#include <QImage>

#include <functional>

using namespace edittest;
using namespace win;

namespace {

using MakeBondFn = std::function<void(Struc*, Atom*, Atom*, int)>;
using MakeTemplateFn = std::function<void(Struc*, Atom*, Atom*, int)>;

// A drawing with a step of every kind: new points, a single bond, a wedge
// and its solid triangle, a thick double bond in front, a ring sharing a
// bond, a phenyl ring with its circle, a reaction arrow and its head.
Struc* BuildDrawing(const MakeBondFn& bond, const MakeTemplateFn& tpl) {
    Struc* s = NewMol(250, 200);
    Atom* a = NewAtom(s, 0, 0);
    Atom* b = NewAtom(s, 60, 0);
    Atom* c = NewAtom(s, 60, 60);
    Atom* d = NewAtom(s, 200, 0);
    Atom* e = NewAtom(s, 250, 30);
    bond(s, a, b, BondSingle);
    bond(s, b, c, BondWedge);
    BThick = Thick3;
    HideFlg = 1;
    bond(s, c, a, BondExoDouble);
    BThick = Thick1;
    HideFlg = 0;
    tpl(s, a, b, Tpl6Ring);
    tpl(s, d, e, TplPhenylCircle);
    bond(s, c, d, BondRxnArrow);
    return s;
}

// The window as today's drawing path leaves it: each bond and template
// painted on the window as it is made.
const char* const Golden = KORV_FIXTURES "/made/drawing.png";

int Differing(const QImage& a, const QImage& b) {
    QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size()) return -1;
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) n += x.pixel(c, r) != y.pixel(c, r);
    return n;
}

// What a drawing's records are, for comparing two builds.
std::vector<std::vector<float>> Records(const Struc* s) {
    std::vector<std::vector<float>> out;
    for (const Atom* a = s->alist; a; a = a->alink) out.push_back({a->X, a->Y, float(a->PtType)});
    for (const Bond* b = s->blist; b; b = b->blink)
        out.push_back({float(LPA2ndx(s->alist, b->a0)), float(LPA2ndx(s->alist, b->a1)),
                       float(b->ep0 ? LPA2ndx(s->alist, b->ep0) : -1), float(b->type), float(b->Thick),
                       float(b->hide)});
    return out;
}

TEST(Made, HeadlessBuildPaintedAfterwardsShowsWhatDrawingShows) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    QImage golden(Golden);
    ASSERT_FALSE(golden.isNull()) << Golden;

    Struc* drawn = BuildDrawing(
        [](Struc* s, Atom* x, Atom* y, int type) { WindowDC dc; MakeBond(s, x, y, type, dc); },
        [](Struc* s, Atom* x, Atom* y, int id) { WindowDC dc; DoTemplate(s, x, y, id, dc); });
    h.Pump();
    EXPECT_EQ(Differing(h.Image(hWndMain), golden), 0) << "drawn on the window";
    auto records = Records(drawn);

    ResetStore();
    InvalidateRect(hWndMain, nullptr, TRUE);
    h.Pump();
    QImage empty = h.Image(hWndMain);
    // No window while it is built: nothing can paint, nothing may ask for it.
    HWND window = hWndMain;
    hWndMain = nullptr;
    Made made;
    Struc* built = BuildDrawing([&](Struc* s, Atom* x, Atom* y, int type) { BuildBond(s, x, y, type, &made); },
                                [&](Struc* s, Atom* x, Atom* y, int id) { BuildTemplate(s, x, y, id, &made); });
    hWndMain = window;
    EXPECT_TRUE(StoreSound());
    EXPECT_EQ(Records(built), records);
    h.Pump();
    EXPECT_EQ(Differing(h.Image(hWndMain), empty), 0) << "painted while built";
    {
        WindowDC dc;
        PaintMade(dc, built, made);
    }
    h.Pump();
    EXPECT_EQ(Differing(h.Image(hWndMain), golden), 0) << "painted afterwards";
}

// Without a Made a build records nothing and paints nothing, window or not.
TEST(Made, BuildingWithoutARecordPaintsNothing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    QImage empty = h.Image(hWndMain);
    BuildDrawing([](Struc* s, Atom* x, Atom* y, int type) { BuildBond(s, x, y, type, nullptr); },
                 [](Struc* s, Atom* x, Atom* y, int id) { BuildTemplate(s, x, y, id, nullptr); });
    EXPECT_EQ(Differing(h.Image(hWndMain), empty), 0);
    EXPECT_TRUE(StoreSound());
}

}  // namespace
