// Saving never costs the old file: every writer of a user's file is made to
// fail at each of its writes in turn (and on a disk that fills up), and
// must then show its message, report failure and leave the old file and the
// directory exactly as they were. A name that does not fit is refused
// before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/services/services_test.h"
#include "postscript/postscript.h"
#include "shell_fixture.h"
#include "files/ftr.h"
#include "files/nft.h"
#include "vector/plot.h"

using namespace shelltest;
using namespace win;
namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* id;
    std::vector<const char*> files;   // what it writes, as they are on disk
    std::function<int()> run;         // 1 when written
    std::string caption, text;        // its failure message (text "": any)
};

// A drawing whose outputs take several buffered writes each.
void MakeDrawing() {
    for (int i = 0; i < 12; ++i) {
        Struc* s = MakeBondStruc(60 + 40 * (i % 6), 60 + 90 * (i / 6), 30, 20);
        SetPayload(s->alist, "CH3");
        SetPayload(s->alist->alink, "NO2");
    }
}

std::vector<Writer> Writers() {
    return {
        {"nft", {"SAVED.NFT"}, [] { return NewWriteAllStr("SAVED"); }, "Bad write (NewWriteAllStr())", "SAVED.NFT"},
        {"nft-one", {"SAVED.NFT"}, [] { return NewWriteSelStr("SAVED", &StrucTab[0]); },
         "Bad write (NewWriteSelStr())", "SAVED"},
        {"ftr", {"SAVED.ftr"}, [] { return WriteStr("SAVED"); }, "Bad write (WriteStr())", "SAVED.ftr"},
        {"eps", {"SAVED.EPS"}, [] { return EpsFileNamed("SAVED.EPS"); }, "DoEPS()", "Can't write \"SAVED.EPS\""},
        {"plt", {"SAVED.PLT"}, [] { return PlotFileNamed("SAVED.PLT"); }, "Cant Write", "SAVED.PLT"},
        {"wpg", {"SAVED.WPG"}, [] { return WPGFileNamed("SAVED.WPG", 0); }, "SAVED.WPG", "File can't be written"},
        // The PostScript file first, then the WPG file that embeds it: either may fail.
        {"wpg-eps", {"KORV.EPS", "SAVED.WPG"}, [] { return WPGFileNamed("SAVED.WPG", 1); }, "", ""},
        // Later reports add to "db": a failed one leaves the earlier ones.
        {"db", {"db"}, [] { Report(); return 1; }, "Report()", "Cant write db."},
    };
}

std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

void PrintTo(const Writer& w, std::ostream* out) { *out << w.id; }

class Saving : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        harness::Options o = Booting();
        // Boxes are checked here, one run at a time.
        o.fail = [this](const std::string& what) { unexpected.push_back(what); };
        h = std::make_unique<harness::Harness>(o);
        ASSERT_TRUE(h->Booted());
        MakeDrawing();
        if (std::string(GetParam().id) == "db") Report();   // the first report, with its header
        for (const char* f : GetParam().files) {
            if (std::string(f) != "db") std::ofstream(h->Path(f)) << "the old " << f << "\n";
            old.push_back(ReadFile(h->Path(f)));
        }
        listing = Listing(h->Dir());
    }
    void TearDown() override {
        test::FailNextWrite(-1);
        test::SetDiskSpace(-1);
    }
    // After a failed run: its message, and the old files and the directory as they were.
    void ExpectNothingLost(size_t boxesBefore, int result, const std::string& when) {
        const Writer& w = GetParam();
        EXPECT_EQ(result, std::string(w.id) == "db" ? 1 : 0) << when;
        ASSERT_GT(h->Boxes().size(), boxesBefore) << when << ": no message";
        const harness::BoxRecord& box = h->Boxes().back();
        if (!w.caption.empty()) {
            EXPECT_EQ(box.caption, w.caption) << when;
        }
        if (!w.text.empty()) {
            EXPECT_EQ(box.text, w.text) << when;
        }
        for (size_t i = 0; i < w.files.size(); ++i) {
            if (std::string(w.id) != "wpg-eps" || i == 1) {   // the embedded EPS may be new already
                EXPECT_EQ(ReadFile(h->Path(w.files[i])), old[i]) << when << ": " << w.files[i] << " changed";
            }
        }
        std::set<std::string> now = Listing(h->Dir());
        if (std::string(w.id) == "wpg-eps") now.insert("KORV.EPS");
        EXPECT_EQ(now, listing) << when << ": a temporary file was left";
    }
    std::unique_ptr<harness::Harness> h;
    std::vector<std::string> unexpected;
    std::vector<std::string> old;
    std::set<std::string> listing;
};

TEST_P(Saving, AFailureAtAnyWriteKeepsTheOldFile) {
    const Writer& w = GetParam();
    int n = 0;
    for (;; ++n) {
        ASSERT_LT(n, 500) << "the writer never got through";
        test::FailNextWrite(n);
        size_t boxes = h->Boxes().size();
        int result = w.run();
        h->Pump();
        if (h->Boxes().size() == boxes) {   // no fault left to meet: the writer got through
            EXPECT_EQ(result, 1);
            break;
        }
        ExpectNothingLost(boxes, result, "write " + std::to_string(n) + " failing");
        if (HasFatalFailure()) return;
    }
    test::FailNextWrite(-1);
    EXPECT_GE(n, 2) << "at least one write and the flush to disk";
    for (size_t i = 0; i < w.files.size(); ++i) EXPECT_NE(ReadFile(h->Path(w.files[i])), old[i]);
    EXPECT_EQ(Listing(h->Dir()).size(), listing.size()) << "only the target files";
    EXPECT_EQ(unexpected.size(), h->Boxes().size()) << "each failure showed exactly one box";
}

TEST_P(Saving, ADiskThatFillsUpKeepsTheOldFile) {
    test::SetDiskSpace(40);
    size_t boxes = h->Boxes().size();
    int result = GetParam().run();
    h->Pump();
    ExpectNothingLost(boxes, result, "disk full");
}

INSTANTIATE_TEST_SUITE_P(Writers, Saving, ::testing::ValuesIn(Writers()),
                         [](const auto& info) {
                             std::string id = info.param.id;
                             for (char& c : id)
                                 if (c == '-') c = '_';
                             return id;
                         });

// A new file gets the permissions a new file gets; a file written over keeps
// its own, and a symbolic link keeps pointing at the file it named.
TEST(SavingFiles, ModesAndLinksSurviveASave) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeDrawing();
    ASSERT_EQ(NewWriteAllStr("NEW"), 1);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(h.Path("NEW.NFT")).permissions(), fs::perms(0666 & ~mask));
    std::ofstream(h.Path("kept.nft")) << "old";
    fs::permissions(h.Path("kept.nft"), fs::perms(0640));
    fs::create_symlink("kept.nft", h.Path("link.nft"));
    ASSERT_EQ(NewWriteAllStr("LINK"), 1);
    EXPECT_TRUE(fs::is_symlink(h.Path("link.nft")));
    EXPECT_EQ(fs::status(h.Path("kept.nft")).permissions(), fs::perms(0640));
    EXPECT_EQ(ReadFile(h.Path("kept.nft")), ReadFile(h.Path("NEW.NFT")));
}

// Names that do not fit the program's buffers are refused, not cut.
TEST(SavingFiles, ANameThatDoesNotFitWritesNothing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeDrawing();
    std::string longName(300, 'B');
    h.ExpectBox("NewWriteAllStr()", "That name is too long.\nAt most 255 characters fit.");
    EXPECT_EQ(NewWriteAllStr(std::string(253, 'B').c_str()), 0);
    h.ExpectBox("WriteStr()", "That name is too long.\nAt most 255 characters fit.");
    EXPECT_EQ(WriteStr(std::string(252, 'B').c_str()), 0);
    // Save as...: the dialog keeps a name that cannot fit its field and stays
    // open; one that fits the field but not with its extension is refused.
    h.ExpectBox("Say What?", "That name is too long.\nAt most 255 characters fit.");
    h.ExpectDialog(140).SetText(12, longName).Press(1).Press(2);
    h.Command(hWndMain, CmdSaveAs);
    h.ExpectBox("SaveAs()", "That name is too long.\nAt most 251 characters fit.");
    h.ExpectDialog(140).SetText(12, std::string(252, 'B')).Press(1);
    h.Command(hWndMain, CmdSaveAs);
    // Open: the typed name does not fit its field.
    h.ExpectBox("Say What?", "That name is too long.\nAt most 255 characters fit.");
    h.ExpectDialog(120).SetText(3, longName).Press(1).Press(2);
    h.Command(hWndMain, CmdOpen);
    // The EPS dialog's name field holds 40 characters.
    h.ExpectBox("Say What?", "That name is too long.\nAt most 40 characters fit.");
    h.ExpectDialog(270).SetText(40, std::string(41, 'E') + ".EPS").Press(50).Press(2);
    h.Command(hWndMain, CmdMakeEps);
    EXPECT_EQ(ToPRN, 0) << "a refused name does not leave the printer port chosen";
    h.Pump();
    for (const auto& e : fs::directory_iterator(h.Dir()))
        EXPECT_LT(e.path().filename().string().size(), 200u) << "written: " << e.path().filename();
}

}  // namespace
