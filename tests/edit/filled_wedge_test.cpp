// A wedge and an arrow head drawn by their turtle strings are filled when
// drawn and stay filled when the window is painted again: the painter's
// splot tests take the runs the strings make.
#include "edit_fixture.h"

#include "base/ids.h"

using namespace edittest;
using namespace win;

namespace {

bool Black(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 64; }

TEST(FilledWedge, DrawnWedgeAndArrowHeadStayFilledAfterARepaint) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    struct Row {
        int id;
        float inside;   // along the base, as a fraction of its length: within the filled run
        float across;   // off the axis, units (the arrow's shaft runs along it)
    } rows[] = {{BondWedge, 0.7f, 0}, {BondShortWedge, 0.5f, 0}, {BondRxnArrow, 0.93f, 1.5f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ResetStore();
        Base b = TwoAtoms(300, 300, 160, 0);
        {
            WindowDC dc;
            ASSERT_NE(DoMacro(b.s, b.a1, b.a2, r.id, dc), nullptr);
        }
        int x = 2 * IconX + 300 + int(160 * r.inside), y = 300 + int(r.across);
        h.Pump();
        EXPECT_TRUE(Black(h.Image(hWndMain), x, y)) << "as drawn";
        InvalidateRect(hWndMain, nullptr, TRUE);
        h.Pump();
        EXPECT_TRUE(Black(h.Image(hWndMain), x, y)) << "repainted";
    }
}

}  // namespace
