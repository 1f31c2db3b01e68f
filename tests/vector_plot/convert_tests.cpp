// korv-convert IN OUT.PLT / OUT.WPG: the writers with their initial settings.
#include <gtest/gtest.h>
#include "harness/util.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using harness::Errors;
using harness::ReadFile;
using harness::Shell;

namespace {

class Convert : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the X's, so the template has to be a modifiable array and
    // not a string literal. The new directory is private to one test, and TearDown removes it with
    // its contents.
    void SetUp() override
    {
        char tmpl[] = "/tmp/korv-convert-plot.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { Shell("rm -rf " + dir); }
    std::string Run(const std::string& args, int* status)
    {
        // Changing directory first lets output names such as OUT.PLT be relative. The offscreen
        // platform makes Qt work without a display, and a profile path inside the new directory
        // keeps a user's own settings out of the result.
        return Shell("cd " + dir + " && QT_QPA_PLATFORM=offscreen KORV_PROFILE=" + dir + "/korv.ini " KORV_CONVERT " " +
                         args,
                     Errors::Included, status);
    }
    std::string dir;
};

TEST_F(Convert, PltAndWpgFromADrawing)
{
    int status;
    std::string in = KORV_FIXTURES "/nft/ketone.nft";
    std::string out = Run(in + " OUT.PLT", &status);
    ASSERT_EQ(status, 0) << out;
    std::string plt = ReadFile(dir + "/OUT.PLT");
    // With start position 0, rfind can match only at the front, so this is a prefix test.
    EXPECT_EQ(plt.rfind("PU;\nSP 1;", 0), 0u);
    out = Shell("cd " + dir + " && hp2xx -m png -f out.png OUT.PLT");
    EXPECT_NE(out.find("HPGL command(s) ignored: 0\n"), std::string::npos) << out;

    out = Run(in + " OUT.WPG", &status);
    ASSERT_EQ(status, 0) << out;
    std::string wpg = ReadFile(dir + "/OUT.WPG");
    ASSERT_GT(wpg.size(), 20u);
    EXPECT_EQ(wpg.substr(0, 4), "\xFFWPC");
    // The file header takes 16 bytes and the type and length of the first record two more, so its
    // data starts at 18 and the flags are at 19.
    EXPECT_EQ(wpg[19], 0) << "no PostScript";
    EXPECT_NE(Shell("wpg2svg " + dir + "/OUT.WPG").find("<line"), std::string::npos);

    out = Run("--wpg-eps " + in + " EPS.WPG", &status);
    ASSERT_EQ(status, 0) << out;
    std::string withEps = ReadFile(dir + "/EPS.WPG");
    EXPECT_EQ(withEps[19], 1) << "flags 01";
    EXPECT_NE(withEps.find("%!PS-Adobe-2.0 EPSF-1.2\n"), std::string::npos);
    EXPECT_NE(Shell("wpg2svg " + dir + "/EPS.WPG").find("<svg"), std::string::npos);
}

TEST_F(Convert, AnUnwritablePlotFileIsReported)
{
    int status;
    // The directory does not exist below the fresh one, so opening the output fails.
    std::string out = Run(std::string(KORV_FIXTURES "/nft/ketone.nft") + " NO/SUCH/OUT.PLT", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Cant Open"), std::string::npos) << out;
}

}  // namespace
