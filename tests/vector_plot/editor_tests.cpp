// The pen outputs as a user makes them in the editor: commands 36 and 45,
// their dialogs and files.
#include "shell/shell_fixture.h"
#include "vector/plot.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace win;

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(Editor, MakePltAndWpgFilesFromTheMenu)
{
    harness::Harness h(shelltest::Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = shelltest::MakeBondStruc(150, 120, 120, 60);
    SetPayload(s->alist, "NH2");

    h.ExpectDialog(310).SetText(70, "ring.plt").Press(1);
    h.Command(hWndMain, 36);
    std::string plt = Slurp(h.Path("ring.plt"));
    EXPECT_EQ(plt.rfind("PU;\nSP 1;", 0), 0u) << plt.substr(0, 40);
    EXPECT_EQ(plt.substr(plt.size() - 3), "SP;") << "the pen is put away";

    h.ExpectDialog(368).SetText(80, "ring.wpg").Press(1);
    h.Command(hWndMain, 45);
    std::string wpg = Slurp(h.Path("ring.wpg"));
    ASSERT_GT(wpg.size(), 100u);
    EXPECT_EQ(wpg[19], 0);

    // With the PostScript code: the pen dialog, then the EPS file inside.
    h.ExpectDialog(368).SetText(80, "ps.wpg").Press(65).Press(1);
    h.ExpectDialog(369).Press(1);
    h.Command(hWndMain, 45);
    std::string ps = Slurp(h.Path("ps.wpg"));
    EXPECT_EQ(ps[19], 1);
    std::string eps = Slurp(h.Path("KORV.EPS"));
    ASSERT_FALSE(eps.empty());
    EXPECT_NE(ps.find(eps), std::string::npos);
    EXPECT_EQ(ps.substr(ps.size() - 2), std::string("\x10\0", 2));
}

}  // namespace
