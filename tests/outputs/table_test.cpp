// table_test.cpp — every row of the table of outputs is an output korv-convert
// really writes: as OUT by its extension, and into a folder when it is a
// --to choice.
#include "outputs/outputs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <strings.h>
#include <sys/wait.h>

namespace {

class OutputTable : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korv-outputs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    int Convert(const std::string& args) {
        std::string cmd = "cd '" + dir + "' && KORV_PROFILE='" + dir + "/korv.ini' QT_QPA_PLATFORM=offscreen timeout 30 '" +
                          KORV_CONVERT + "' " + args + " >/dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // The size of the one file in folder whose name is name (any case); -1 for none.
    long long FileSize(const std::string& folder, const std::string& name) {
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) return (long long)e.file_size();
        return -1;
    }
    std::string dir;
    const std::string ketone = "'" KORV_FIXTURES "/nft/ketone.nft'";
};

// A drawing without a reaction arrow gives no reaction file: that row is
// only checked to be taken as OUT.
bool NeedsReaction(const OutputRow& row) {
    return row.kind == OutputKind::Chemistry && ChemFormat(row.code) == ChemFormat::Rxn;
}

TEST_F(OutputTable, EveryRowIsWrittenByItsExtension) {
    int n;
    const OutputRow* rows = OutputRows(&n);
    for (int i = 0; i < n; ++i) {
        const OutputRow& row = rows[i];
        // --to k11 builds libraries (collections tests); the printer and the
        // clipboard are no files.
        if (row.kind == OutputKind::Library || !row.extension) continue;
        SCOPED_TRACE(row.name);
        std::string out = std::string("ONE") + row.extension;
        int status = Convert(ketone + " " + out);
        EXPECT_NE(status, 2) << "refused as OUT";
        if (NeedsReaction(row)) continue;
        EXPECT_EQ(status, 0);
        std::string written = row.writerExtension ? std::string("ONE") + row.writerExtension : out;
        EXPECT_GT(FileSize(dir, written), 0);
    }
}

TEST_F(OutputTable, EveryToChoiceFillsTheFolder) {
    int n;
    const OutputRow* rows = OutputRows(&n);
    for (int i = 0; i < n; ++i) {
        const OutputRow& row = rows[i];
        if (!row.toDirectory || row.kind == OutputKind::Library || NeedsReaction(row)) continue;
        SCOPED_TRACE(row.name);
        std::string folder = dir + "/" + row.name;
        std::filesystem::create_directory(folder);
        ASSERT_EQ(Convert(std::string("--to ") + row.name + " " + ketone + " " + row.name), 0);
        EXPECT_GT(FileSize(folder, std::string("ketone") + (row.writerExtension ? row.writerExtension : row.extension)), 0);
    }
    // A row that is no --to choice is refused as one.
    for (int i = 0; i < n; ++i)
        if (!rows[i].toDirectory) EXPECT_EQ(Convert(std::string("--to ") + rows[i].name + " " + ketone + " ."), 2);
}

}  // namespace
