// korv-convert IN OUT.EPS: the document with the settings' start values or
// the options' choices, readable by Ghostscript; bad option values refused.
#include "eps_fixture.h"

#include <cstdlib>
#include <regex>

namespace {

class Convert : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/korv-eps-convert.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { Shell("rm -rf '" + dir + "'"); }
    // Runs the converter on the ketone drawing with its own profile.
    int Run(const std::string& args, const std::string& out)
    {
        std::string cmd = "cd '" + dir + "' && KORV_PROFILE='" + dir + "/korv.ini' QT_QPA_PLATFORM=offscreen '" +
                          KORV_CONVERT + "' " + args + " '" + KORV_FIXTURES + "/nft/ketone.nft' " + out +
                          " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dir;
};

TEST_F(Convert, WritesTheDocumentWithTheStartSettings)
{
    ASSERT_EQ(Run("", "ring.eps"), 0);
    std::string doc = ReadFile(dir + "/ring.eps");
    EXPECT_EQ(doc.rfind("%!PS-Adobe-2.0 EPSF-1.2\n", 0), 0u);
    EXPECT_NE(doc.find("0.9 setlinewidth\n1 setlinejoin\n20 20 tr\n"), std::string::npos);
    EXPECT_NE(doc.find("/F0 8 /Helvetica F def\n"), std::string::npos);
    EXPECT_EQ(doc.substr(doc.size() - 12), "showpage\nR\n\x04");
    GsResult gs = RunGs(dir + "/ring.eps");
    EXPECT_TRUE(gs.ok) << gs.messages;
}

TEST_F(Convert, OptionsPickTheDialogsChoices)
{
    ASSERT_EQ(Run("--eps-for wordproc --landscape --center hv --pen 0", "RING.EPS"), 0);
    std::string doc = ReadFile(dir + "/RING.EPS");
    // The landscape turn puts the drawing against the right edge of the page.
    EXPECT_TRUE(std::regex_search(doc, std::regex("%%BoundingBox: [0-9]+ 0 612 [0-9]+\n")));
    EXPECT_NE(doc.find("0.0 setlinewidth\n1 setlinejoin\n90 rotate 0 -612 tr\n1 setlinecap\n"), std::string::npos);
    EXPECT_EQ(doc.substr(doc.size() - 3), "\nR\n");
    EXPECT_TRUE(RunGs(dir + "/RING.EPS").ok);
    // Printer placement centred across the page.
    ASSERT_EQ(Run("--force --center h", "RING.EPS"), 0);
    EXPECT_EQ(ReadFile(dir + "/RING.EPS").find("% zDX = 0,"), std::string::npos);
}

// An option given twice is the same choice, not a second turn of the page.
TEST_F(Convert, ARepeatedOptionIsOneChoice)
{
    ASSERT_EQ(Run("--landscape --center hv", "ONCE.EPS"), 0);
    ASSERT_EQ(Run("--landscape --landscape --center hv", "TWICE.EPS"), 0);
    EXPECT_EQ(ReadFile(dir + "/ONCE.EPS"), ReadFile(dir + "/TWICE.EPS"));
}

TEST_F(Convert, BadOptionValuesAreRefused)
{
    for (const char* args : {"--pen 5", "--pen", "--center x", "--eps-for plotter"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args, "RING.EPS"), 2);
    }
}

}  // namespace
