// The export as a user makes it in the editor: command 20, the dialog, the
// file, and Ghostscript's rendering against the window.
#include "shell/shell_fixture.h"

#include "eps_fixture.h"

#include <gtest/gtest.h>

using namespace win;

namespace {

TEST(Editor, MakeEpsFileRendersAsTheWindowShowsTheDrawing)
{
    harness::Harness h(shelltest::Booting());
    ASSERT_TRUE(h.Booted());
    DiscardPsFonts();   // as a fresh program has it, also when tests share a process
    Struc* s = shelltest::MakeBondStruc(150, 120, 120, 60);
    SetPayload(s->alist, "NH2");
    shelltest::MakeBondStruc(320, 120, 0, 80);
    InvalidateRect(hWndMain, nullptr, TRUE);
    h.Pump();
    QImage window = h.Image(hWndMain);

    h.ExpectDialog(270).SetText(40, "ring.eps").Check(20).Press(1);
    h.Command(hWndMain, 20);
    GsResult gs = RunGs(h.Path("RING.EPS"));
    ASSERT_TRUE(gs.ok) << gs.messages;
    // Drawing (x, y) is window pixel (x + 2 IconX, y) and page pixel
    // (x - box left, y - box top).
    int offX = EpsX0, offY = EpsPageHeight - EpsY1;
    auto darkNear = [](const QImage& img, double x, double y) {
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++) {
                int px = int(x) + dx, py = int(y) + dy;
                if (px >= 0 && py >= 0 && px < img.width() && py < img.height() && qGray(img.pixel(px, py)) < 128)
                    return true;
            }
        return false;
    };
    const double points[][2] = {{210, 150}, {270, 180}, {320, 120}, {320, 160}, {320, 200}, {250, 170}};
    for (auto& p : points) {
        EXPECT_TRUE(darkNear(window, p[0] + 2 * IconX, p[1])) << "window " << p[0] << ", " << p[1];
        EXPECT_TRUE(darkNear(gs.page, p[0] - offX, p[1] - offY)) << "eps " << p[0] << ", " << p[1];
    }
    // The label covers the bond's first end on both.
    EXPECT_TRUE(darkNear(window, 150 + 2 * IconX, 120));
    EXPECT_TRUE(darkNear(gs.page, 150 - offX, 120 - offY));
    EXPECT_NE(ReadFile(h.Path("RING.EPS")).find("(NH) show\n-1 Sh\n(2) show\n"), std::string::npos);
}

TEST(Editor, HardCopyIsForTheNormalViewOnly)
{
    harness::Harness h(shelltest::Booting());
    ASSERT_TRUE(h.Booted());
    shelltest::MakeBondStruc(150, 120, 120, 60);
    h.Command(hWndMain, 13);
    EXPECT_FALSE(h.Command(hWndMain, 18));
    EXPECT_FALSE(FileExists("page.pdf"));
    h.Command(hWndMain, 12);
    EXPECT_TRUE(h.Command(hWndMain, 18));
    EXPECT_TRUE(FileExists("page.pdf"));
}

}  // namespace
