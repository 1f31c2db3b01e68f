// Every gallery sheet goes out through "Save as..." and comes back through
// the directory browser unchanged: the same bytes on disk and the same
// structure lines in the diagnostic report.
#include "gallery_editor.h"

using namespace win;
using namespace gallery;

// The report blocks appended to "db", one per report: each starts with its
// "CalcBB" line (the first report also carries the header sections before).
static std::vector<std::string> ReportBlocks(const std::string& db) {
    std::vector<std::string> blocks;
    for (std::size_t at = db.find("CalcBB "); at != std::string::npos;) {
        std::size_t next = db.find("CalcBB ", at + 1);
        blocks.push_back(db.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return blocks;
}

TEST_F(Editor, SavedSheetsReopenByteForByteWithTheSameReport) {
    for (int n = 0; n < GallerySheetCount; n++) {
        std::string name = GallerySheetNames[n], copy = "COPY" + std::to_string(n + 1);
        OpenTyped(name);
        SendMessage(hWndMain, WM_COMMAND, CmdReport, 0);   // the report
        SaveAs(copy);
        EXPECT_EQ(shelltest::ReadFile(h->Path(copy + ".NFT")), shelltest::ReadFile(SheetFile(n))) << name;
        StartFresh();
        OpenPicked(copy + ".NFT");
        char caption[300];
        GetWindowText(hWndMain, caption, sizeof caption);
        EXPECT_EQ(std::string(caption), "Korv 9000 (" + copy + ".NFT)");
        SendMessage(hWndMain, WM_COMMAND, CmdReport, 0);
        std::vector<std::string> blocks = ReportBlocks(shelltest::ReadFile(h->Path("db")));
        ASSERT_EQ(blocks.size(), std::size_t(2 * n + 2)) << name;
        EXPECT_EQ(blocks[blocks.size() - 2], blocks.back()) << name;
        EXPECT_NE(blocks.back().find("Struc#0:"), std::string::npos) << name;
        StartFresh();
    }
    EXPECT_TRUE(h->Boxes().empty());
}
