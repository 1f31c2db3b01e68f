// korv-convert and libraries: libraries it builds read in the editor, a
// library split into one file per entry, and the ways it refuses.
#include "collections_fixture.h"

#include <filesystem>
#include <set>

using namespace colltest;
using namespace win;
namespace fs = std::filesystem;

namespace {

// out is what harness::Shell returned; err is read from the file that the converter's stderr was
// sent to.
struct Outcome {
    int status;
    std::string out, err;
};

// korv-convert in the harness's working directory.
Outcome Convert(harness::Harness& h, const std::string& args) {
    // Starts at a value no case expects, so a status that was never set can't pass for success.
    int status = -1;
    // The cd comes first so that file names in args, and err.txt itself, are found in the
    // harness's directory. The offscreen platform lets Qt run without a display, and timeout ends
    // a hung converter after 20 seconds with a status of its own, which fails the check.
    std::string out = harness::Shell("(cd '" + h.Dir() + "' && QT_QPA_PLATFORM=offscreen timeout 20 '" KORV_CONVERT
                                     "' " + args + " 2>err.txt)",
                                     harness::Errors::Included, &status);
    return {status, out, ReadFile(h.Path("err.txt"))};
}

// Replaces everything in the store with two bonds, the first one labelled. Different labels and x
// values make the reports of two drawings differ.
void Drawing(const char* label, int x) {
    ResetStore();
    Struc* s = MakeBondStruc(x, 60, 30, 20);
    SetPayload(s->alist, label);
    MakeBondStruc(x, 160, 10, 10);
}

}  // namespace

TEST(Convert, ALibraryItBuildsReadsInTheEditor) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Drawing("A", 40);
    ASSERT_EQ(NewWriteAllStr("ONE"), 1);
    Drawing("B", 90);
    ASSERT_EQ(NewWriteAllStr("two"), 1);
    // Taken while drawing B is still in the store; the editor's reading and both converter reports
    // below are held against it.
    std::string two = StrucReport();
    ASSERT_EQ(Convert(h, "--to k11 ONE.NFT TWO.NFT lib.k11").status, 0);
    Outcome list = Convert(h, "--list lib.k11");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "0:ONE\n1:TWO\n");

    // Without this the report would also contain the drawing left over from above.
    ResetStore();
    std::snprintf(LibPath, LibPathSize, "LIB.K11");
    EXPECT_GE(ReadLibObj(1, 0), 0);
    EXPECT_EQ(StrucReport(), two);
    EXPECT_EQ(Convert(h, "--capacity 50 --report lib.k11#1").out, two);
    EXPECT_EQ(Convert(h, "--capacity 50 --entry 1 --report lib.k11").out, two);

    // A library that exists keeps its entries; entries of libraries go in too.
    EXPECT_EQ(Convert(h, "--to k11 ONE.NFT lib.k11#1 lib.k11").status, 0);
    // The old entries keep numbers 0 and 1. The new ones follow in the order of the arguments:
    // ONE.NFT as 2, then a copy of the library's own entry 1 as 3, although that library is also
    // the output.
    EXPECT_EQ(Convert(h, "--list lib.k11").out, "0:ONE\n1:TWO\n2:ONE\n3:TWO\n");
    EXPECT_EQ(CountLibObj(), 4);
}

TEST(Convert, ALibrarySplitsIntoOneFilePerEntry) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Each name tries one naming rule: a plain name is kept; slash, space and dot become
    // underscores; BENZENE differs from benzene only in case and gets "-2"; an empty name becomes
    // ENTRY with its number, 3.
    WriteBytes(h.Path("LIB.K11"), Lib()
                                      .Entry("benzene", Record(10, 10, "A"), 1)
                                      .Entry("a/b c.d", Record(20, 20, "B"), 1)
                                      .Entry("BENZENE", Record(30, 30, "C"), 1)
                                      .Entry("", Record(40, 40, "D"), 1)
                                      .End());
    fs::create_directory(h.Path("out"));
    Outcome r = Convert(h, "--to nft LIB.K11 out");
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(h.Path("out"))) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"benzene.NFT", "a_b_c_d.NFT", "BENZENE-2.NFT", "ENTRY3.NFT"}));
    // Checks contents for the two entries whose file names say least about where they came from.
    for (const auto& [file, entry] : std::vector<std::pair<std::string, int>>{{"a_b_c_d.NFT", 1}, {"ENTRY3.NFT", 3}})
        EXPECT_EQ(Convert(h, "--report out/" + file).out, Convert(h, "--report LIB.K11#" + std::to_string(entry)).out);
    // One entry to any output.
    EXPECT_EQ(Convert(h, "LIB.K11#2 c.ftr").status, 0);
    EXPECT_TRUE(fs::exists(h.Path("c.ftr")));
}

TEST(Convert, WhatItRefuses) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    WriteBytes(h.Path("LIB.K11"), Lib().Entry("a", Record(10, 10, "A"), 1).End());
    // Entry b claims 900 bytes where 38 would be right, so it runs past the end of the file. Entry
    // a before it is whole, hence "damaged after entry 0".
    WriteBytes(h.Path("BAD.K11"), Lib().Entry("a", Record(10, 10, "A"), 1).Entry("b", "", 0, 900).End());
    WriteBytes(h.Path("NOT.K11"), "not a library");
    WriteBytes(h.Path("NONE.K11"), Lib().Entry("b", "", 0, 900).End());   // no entry before the damage
    // says is looked for anywhere in the error output. Status 1 goes with a library or entry that
    // can't be used, 2 with a command line that makes no sense.
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"--list BAD.K11", 1, "BAD.K11: Open Library: \"BAD.K11\" is damaged after entry 0."},
        {"--list NOT.K11", 1, "NOT.K11: Open Library: \"NOT.K11\" not a library!"},
        {"--list NONE.K11", 1, "NONE.K11: Open Library: \"NONE.K11\" is damaged from its first entry on."},
        {"LIB.K11#7 x.nft", 1, "LIB.K11: has no entry 7: it holds "},
        {"LIB.K11 x.nft", 2, "LIB.K11: is a library: name an entry"},
        {"--entry -1 LIB.K11 x.nft", 2, "--entry takes an entry number from 0"},
        {"--to k11 LIB.K11#0 x.nft", 2, "--to k11 writes a .K11 library"},
        {"--to k11 LIB.K11#0 BAD.K11", 1, "\"BAD.K11\" is damaged after entry 0. I won't write to it."},
    };
    std::string bad = ReadFile(h.Path("BAD.K11"));
    for (const Case& c : cases) {
        Outcome r = Convert(h, c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
    // The last case names BAD.K11 as its output, so the refusal must come before a single byte is
    // changed.
    EXPECT_EQ(ReadFile(h.Path("BAD.K11")), bad);
    EXPECT_FALSE(fs::exists(h.Path("x.nft")));
}
