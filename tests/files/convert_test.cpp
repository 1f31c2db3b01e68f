// convert_test.cpp — korv-convert as its users run it: reports, conversions,
// the overwrite rule and the exit status.
#include "files/files_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Runs korv-convert as a child process and checks its exit status, its two output streams and the
// files it leaves. Each test gets a temporary directory of its own; Convert runs a command line
// there and returns the status with the captured streams. A later run replaces out.txt and
// err.txt, but converted files stay, so one step can read what an earlier one wrote. Status 0
// stands for success, 1 for a file that failed and 2 for arguments that make no sense.
struct Outcome {
    int status;
    std::string out, err;
};

class ConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korv-convert-XXXXXX";
        // mkdtemp fills in the X's in place, so the template must be a writable array and dir can
        // take the name only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs korv-convert in the temporary directory.
    Outcome Convert(const std::string& args) {
        // A run that hangs fails (status 124) rather than blocking the tests.
        std::string cmd = "cd '" + dir + "' && env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen timeout 20 '" KORV_CONVERT "' " + args +
                          " > out.txt 2> err.txt";
        int rc = std::system(cmd.c_str());
        Outcome r{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Text("out.txt"), Text("err.txt")};
        return r;
    }
    std::string Text(const std::string& name) {
        Bytes b = ReadBytes(dir + "/" + name);
        return std::string(b.begin(), b.end());
    }
    static std::string Fx(const std::string& rel) { return "'" + FixturePath(rel) + "'"; }

    std::string dir;
};

TEST_F(ConvertTest, ReportsADrawing) {
    // The capacity fixes the last two lines of the report: 50 - 2 atoms leaves 48 free, 50 - 1
    // bond leaves 49.
    Outcome r = Convert("--capacity 50 --report " + Fx("nft/v0-packed.nft"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Struc#0: 2 Atoms, 1 Bonds [10,10]-[50,30], Z=1.00\n"
              "ATOM[0]: info=0, PtType=86X, [X,Y]= 0.0,  0.0\n"
              "ATOM[1]: info=1, PtType=86X, [X,Y]=16.0,  0.0 Pt=\"OH\"\n"
              " BOND[0]: A0-A1, Thick=103, hide=1, type=111, ep[-99]-[-99]\n"
              "48 Free Atoms\n49 Free Bonds\n");
}

// Each file starts from an empty store; a bad one is reported and fails the run.
TEST_F(ConvertTest, ReportsSeveralAndTellsAFailure) {
    // The bad file stands in the middle, so the report of two.ftr shows that the run goes on after
    // a failure while the status still becomes 1.
    Outcome r = Convert("--capacity 50 --report " + Fx("nft/count0.nft") + " " + Fx("nft/bad-pttype.nft") + " " + Fx("ftr/two.ftr"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("nft/count0.nft <==\nNo Strucs\n50 Free Atoms\n"), std::string::npos) << r.out;
    // This is the first structure of bad-pttype.nft: its second one fails, but what was read
    // before it is kept and reported.
    EXPECT_NE(r.out.find("Struc#0: 7 Atoms, 4 Bonds"), std::string::npos);
    EXPECT_NE(r.out.find("two.ftr <==\nStruc#0: 7 Atoms, 6 Bonds [10,10]-[132,126]"), std::string::npos);
    EXPECT_NE(r.err.find("FReadAtoms: 50 PtType unrec\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NewReadStr(): Can't read Str# 2 ("), std::string::npos);
}

TEST_F(ConvertTest, ConvertsBothWays) {
    Outcome r = Convert(Fx("nft/ketone.nft") + " copy.nft");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadBytes(dir + "/copy.nft") == ReadBytes(FixturePath("nft/ketone.nft")));
    ASSERT_EQ(Convert("copy.nft old.FTR").status, 0);
    EXPECT_EQ(Text("old.FTR").substr(0, 25), "14,6\r\n96.00,68.00,\"CH3\"\r\n");
    r = Convert("old.ftr back.nft");
    EXPECT_EQ(r.status, 0) << r.err;
    // A name without a known extension is read as .NFT.
    EXPECT_EQ(Convert("--force copy.txt again.nft").status, 0);
    EXPECT_TRUE(ReadBytes(dir + "/again.nft") == ReadBytes(FixturePath("nft/ketone.nft")));
}

// Host paths are taken as they are: the format is the last extension, and
// the file read is the file named, dots and all.
TEST_F(ConvertTest, ReadsTheFileNamedWithItsDots) {
    std::filesystem::copy_file(FixturePath("nft/ketone.nft"), dir + "/my.drawing.NFT");
    std::filesystem::copy_file(FixturePath("gallery/GALLERY1.NFT"), dir + "/my.NFT");
    Outcome r = Convert("--report my.drawing.NFT");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Struc#0: 7 Atoms, 4 Bonds"), std::string::npos) << r.out;
    ASSERT_EQ(Convert("my.drawing.NFT copy.ftr").status, 0);
    EXPECT_EQ(Text("copy.ftr").substr(0, 25), "14,6\r\n96.00,68.00,\"CH3\"\r\n");
}

// The file written is the one named, dots and all, whatever the format; in
// a batch the input's last extension gives way to the format's.
TEST_F(ConvertTest, WritesTheFileNamedWithItsDots) {
    std::filesystem::copy_file(FixturePath("nft/ketone.nft"), dir + "/a.b.NFT");
    std::filesystem::create_directory(dir + "/to");
    auto files = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const struct {
        const char *to, *batch;   // the --to choice, the extension a batch gives
    } formats[] = {{"eps", ".eps"}, {"plt", ".plt"}, {"wpg", ".wpg"}, {"nft", ".NFT"}, {"ftr", ".ftr"},
                   {"svg", ".svg"}, {"mol", ".mol"}};
    for (const auto& f : formats) {
        std::string out = std::string("out.v2.") + f.to;
        Outcome r = Convert("a.b.NFT " + out);
        ASSERT_EQ(r.status, 0) << out << ": " << r.err;
        std::vector<std::string> want = {"a.b.NFT", "err.txt", out, "out.txt", "to"};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(files(dir), want) << out;
        Bytes alone = ReadBytes(dir + "/" + out);
        std::filesystem::remove(dir + "/" + out);
        r = Convert(std::string("--to ") + f.to + " a.b.NFT to");
        ASSERT_EQ(r.status, 0) << f.to << ": " << r.err;
        std::string batch = std::string("a.b") + f.batch;
        EXPECT_EQ(files(dir + "/to"), std::vector<std::string>{batch}) << f.to;
        EXPECT_FALSE(alone.empty()) << out;
        EXPECT_TRUE(ReadBytes(dir + "/to/" + batch) == alone) << batch;
        std::filesystem::remove(dir + "/to/" + batch);
    }
    EXPECT_TRUE(ReadBytes(dir + "/a.b.NFT") == ReadBytes(FixturePath("nft/ketone.nft")));
}

TEST_F(ConvertTest, TheAspectFactorScalesX) {
    // With a factor of 2 the first X is 96 / 2 = 48.00, while Y stays 68.00.
    ASSERT_EQ(Convert("--x2y 2 " + Fx("nft/ketone.nft") + " k.ftr").status, 0);
    EXPECT_EQ(Text("k.ftr").substr(0, 25), "14,6\r\n48.00,68.00,\"CH3\"\r\n");
}

TEST_F(ConvertTest, NeverOverwritesUnasked) {
    WriteBytes(dir + "/out.NFT", {1, 2, 3});
    Outcome r = Convert(Fx("nft/ketone.nft") + " out.NFT");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "out.NFT exists (--force writes over it)\n");
    EXPECT_EQ(ReadBytes(dir + "/out.NFT").size(), 3u);
    EXPECT_EQ(Convert("--force " + Fx("nft/ketone.nft") + " out.NFT").status, 0);
    EXPECT_TRUE(ReadBytes(dir + "/out.NFT") == ReadBytes(FixturePath("nft/ketone.nft")));
}

// Names are host paths: a new OUT.eps is written beside an out.eps, which
// stays; only a drawing to read that is no file as named is looked for
// without regard to case.
TEST_F(ConvertTest, NamesDifferingInCaseAreTwoFiles) {
    WriteBytes(dir + "/out.eps", {1, 2, 3});
    std::filesystem::copy_file(FixturePath("nft/ketone.nft"), dir + "/KETONE.NFT");
    Outcome r = Convert("ketone.nft OUT.eps");
    EXPECT_EQ(r.status, 0) << r.err;
    r = Convert("--to sdf ketone.nft .");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir + "/out.eps").size(), 3u);
    EXPECT_EQ(Text("OUT.eps").substr(0, 11), "%!PS-Adobe-");
    EXPECT_EQ(Text("ketone.sdf").substr(0, 7), "ketone\n");
}

TEST_F(ConvertTest, ConvertsIntoAFolder) {
    std::filesystem::create_directory(dir + "/ftr");
    // A folder has no extension to tell the format, so --to gives it; each output takes its
    // source's base name.
    Outcome r = Convert("--to ftr " + Fx("nft/ketone.nft") + " " + Fx("nft/v1-block.nft") + " ftr");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Text("ftr/ketone.ftr").substr(0, 6), "14,6\r\n");
    EXPECT_EQ(Text("ftr/v1-block.ftr").substr(0, 5), "1,0\r\n");
    // The good file comes before the missing one and must still be converted, although the run
    // ends with status 1.
    r = Convert("--to nft " + Fx("nft/ketone.nft") + " missing.nft ftr");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("NewReadStr(): Can't open missing.nft"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/ftr/ketone.NFT"));
}

// The page formats in a batch: one file per drawing, each what converting
// that drawing alone writes.
TEST_F(ConvertTest, ConvertsPagesIntoAFolder) {
    std::filesystem::create_directory(dir + "/pages");
    for (const char* to : {"eps", "plt", "wpg"}) {
        Outcome r = Convert(std::string("--to ") + to + " " + Fx("nft/ketone.nft") + " " + Fx("nft/v1-block.nft") +
                            " pages");
        EXPECT_EQ(r.status, 0) << to << ": " << r.err;
        for (const char* name : {"ketone", "v1-block"}) {
            std::string one = std::string(name) + "." + to;
            ASSERT_EQ(Convert("--force " + Fx(std::string("nft/") + name + ".nft") + " " + one).status, 0) << one;
            Bytes batch = ReadBytes(dir + "/pages/" + one), alone = ReadBytes(dir + "/" + one);
            EXPECT_FALSE(batch.empty()) << one;
            // An EPS names the drawing it came from in its title: compare the rest.
            if (std::string(to) == "eps") {
                auto untitled = [](const Bytes& e) {
                    std::string t(e.begin(), e.end());
                    size_t at = t.find("%%Title:");
                    return at == std::string::npos ? t : t.erase(at, t.find('\n', at) - at);
                };
                EXPECT_EQ(untitled(batch), untitled(alone)) << one;
            } else {
                EXPECT_TRUE(batch == alone) << one;
            }
        }
    }
}

// A name that does not fit is refused whole, never cut into another name.
TEST_F(ConvertTest, RefusesNamesThatDoNotFit) {
    std::string b300(300, 'B');
    // The last two names have 85 and 81 characters. Both would pass the limit of 255 that input
    // names have, so they test the shorter limit of these outputs.
    for (const std::string& out : {b300, b300 + ".nft", b300 + ".ftr", std::string(81, 'P') + ".plt",
                                   std::string(77, 'W') + ".wpg"}) {
        Outcome r = Convert(Fx("nft/ketone.nft") + " " + out);
        EXPECT_EQ(r.status, out == b300 ? 2 : 1) << out;   // without an extension OUT has no format
        if (out != b300) {
            EXPECT_NE(r.err.find(": name too long ("), std::string::npos) << r.err;
        }
    }
    // 260 letters and the four of .nft make the 264 in the message.
    Outcome r = Convert("--report " + std::string(260, 'I') + ".nft");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("name too long (264 characters, at most 255 fit)"), std::string::npos) << r.err;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_LT(e.path().filename().string().size(), 80u) << "written: " << e.path().filename();
}

// A named pipe is no drawing: reading it fails at once instead of waiting
// for a writer, and writing over it is refused.
TEST_F(ConvertTest, APipeIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((dir + "/FIFO.NFT").c_str(), 0600), 0);
    Outcome r = Convert("--report FIFO.NFT");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("FIFO.NFT: NewReadStr(): Can't open FIFO.NFT"), std::string::npos) << r.err;
    r = Convert("--force " + Fx("nft/ketone.nft") + " FIFO.NFT");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Bad open (NewWriteAllStr()): FIFO.NFT"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_fifo(dir + "/FIFO.NFT"));
}

TEST_F(ConvertTest, BadUsage) {
    for (const char* args : {"", "a.nft", "a.nft b.txt", "--x2y 0 a.nft b.nft", "--x2y", "--bogus a b.nft",
                             "--to rxn a.nft .", "--report", "--x2y 1e-30 a.nft b.wpg", "--x2y 11 a.nft b.eps",
                             "--x2y nan a.nft b.nft", "--x2y 0.09 a.nft b.nft"}) {
        Outcome r = Convert(args);
        EXPECT_EQ(r.status, 2) << args;
        // One line, saying where the usage is.
        EXPECT_EQ(r.err.rfind("korv-convert: ", 0), 0u) << args << ": " << r.err;
        EXPECT_NE(r.err.find(" (korv-convert --help)\n"), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
    Outcome help = Convert("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, 6), "usage:");
}

}  // namespace

// A drawing file of one chain of n atoms (n - 1 bonds).
static Bytes ChainNft(int n) {
    Bytes b;
    // Low byte first, as the file has it; -1 becomes FF FF.
    auto word = [&](int v) {
        b.push_back(static_cast<unsigned char>(v & 0xff));
        b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    };
    auto real = [&](float f) {
        unsigned char raw[4];
        std::memcpy(raw, &f, 4);
        b.insert(b.end(), raw, raw + 4);
    };
    b.push_back(2);
    word(1);
    // Both counts are stored less one: 20000 atoms give 19999, and their 19999 bonds give 19998.
    word(n - 1);
    word(n - 2);
    word(10);
    word(10);
    real(1.0f);
    for (int i = 0; i < n; ++i) {
        // Rows of 100 keep the chain compact: 20000 atoms reach only X 1584 and Y 3184. A single
        // long row could leave the drawing space, and the reader refuses such points.
        real(float(i % 100) * 16);
        real(float(i / 100) * 16);
        // 134 is hex 86, the ordinary point; the zero after it ends an empty label.
        b.push_back(134);
        b.push_back(0);
    }
    for (int i = 0; i + 1 < n; ++i) {
        word(i);
        word(i + 1);
        // A negative index means no ep atom. The three bytes that follow are Thick, hide and type.
        word(-1);
        word(-1);
        b.push_back(101);
        b.push_back(0);
        b.push_back(107);
    }
    return b;
}

// By default any drawing fits; --capacity sets the limit, and a capacity
// outside 50..32767 is said and the default taken.
TEST_F(ConvertTest, TheCapacityHoldsAnyDrawingUnlessItIsSet) {
    WriteBytes(dir + "/BIG.NFT", ChainNft(20000));
    Outcome r = Convert("BIG.NFT BIG.FTR");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Text("BIG.FTR").substr(0, 13), "19999,19998\r\n");
    r = Convert("--report BIG.FTR");
    EXPECT_NE(r.out.find("Struc#0: 20000 Atoms, 19999 Bonds"), std::string::npos) << r.err;

    r = Convert("--capacity 1000 --report BIG.NFT");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("BIG.NFT: Garbage Collection: 1000 Atoms, 1000 Bonds Available.\nBIG.NFT: GetAtomList(): "
                         "Out of atoms!\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("1000 Free Atoms\n"), std::string::npos) << r.out;

    // A bad capacity is a usage error like any bad option.
    for (const char* bad : {"40000", "49", "many"}) {
        r = Convert(std::string("--capacity ") + bad + " --report BIG.NFT");
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.err, "korv-convert: --capacity takes 50 to 32767 (korv-convert --help)\n") << bad;
        EXPECT_EQ(r.out, "") << bad;
    }
}

// korv-convert speaks as a batch tool: each message starts with the file it
// is about and says what is wrong in one line; Qt's own warnings (a missing
// runtime directory) are not on its standard error.
TEST_F(ConvertTest, EveryMessageStartsWithItsFile) {
    WriteBytes(dir + "/TEXT.NFT", {'h', 'e', 'l', 'l', 'o', '\n'});
    WriteBytes(dir + "/EMPTY.NFT", {});
    WriteBytes(dir + "/NONE.NFT", {2, 0, 0});
    WriteBytes(dir + "/TEXT.FTR", {'h', 'i', '\r', '\n'});
    struct Case {
        const char* args;
        int status;
        const char* err;
    } cases[] = {
        {"TEXT.NFT a.eps", 1, "TEXT.NFT: not a drawing: an .NFT drawing begins with its version, 0, 1 or 2, not byte 104\n"},
        {"EMPTY.NFT a.eps", 1, "EMPTY.NFT: not a drawing: the file is empty\n"},
        {"NONE.NFT a.eps", 1, "NONE.NFT: not a drawing: it holds no structure\n"},
        {"TEXT.FTR a.eps", 1,
         "TEXT.FTR: not a drawing: an .FTR drawing begins with its counts of atoms and bonds, \"N,M\"\n"},
        {"MISSING.NFT a.eps", 1, "MISSING.NFT: NewReadStr(): Can't open MISSING.NFT\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Convert(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}
