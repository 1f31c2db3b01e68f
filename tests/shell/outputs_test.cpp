// outputs_test.cpp — the editor's output commands as the table of outputs
// gives them: each is an item of the menu, a cancel at its settings dialog
// writes nothing and says so, and each says in the status line what it did.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "base/ids.h"
#include "outputs/outputs.h"
#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

static std::string Status() {
    char text[400] = "";
    GetStatusText(hWndMain, 2, text, int(sizeof text));
    return text;
}

static size_t FilesIn(const std::string& dir) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

TEST(OutputCommands, EachIsAMenuItemAndACancelWritesNothing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    std::string menu = ReadFile(std::string(KORV_SOURCE_DIR) + "/resources/menus/MainMenu.menu");
    int count;
    const OutputRow* rows = OutputRows(&count);
    std::set<int> commands;
    for (int i = 0; i < count; ++i) {
        const OutputRow& row = rows[i];
        if (!row.command || !commands.insert(row.command).second) continue;
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(std::regex_search(menu, std::regex("ITEM " + std::to_string(row.command) + " ")));
        if (!row.dialog) continue;
        size_t files = FilesIn(h.Dir());
        h.ExpectDialog(row.dialog).Press(IDCANCEL);
        h.Command(hWndMain, row.command);
        EXPECT_EQ(Status(), "Nothing written");
        EXPECT_EQ(FilesIn(h.Dir()), files);
    }
    EXPECT_GE(commands.size(), 8u) << "Save as, Export Molecule, To ClipBoard, Export Picture, Hard Copy, EPS, PLT, WPG";
}

// What each output wrote, from its own status: the plotter and WPG files,
// the clipboard, a picture; and a WPG file that cannot be made.
TEST(OutputCommands, EachSaysWhatItWrote) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    h.ExpectDialog(310).SetText(70, "ring.plt").Press(IDOK);
    h.Command(hWndMain, CmdMakePlt);
    EXPECT_EQ(Status(), "Wrote " + h.Path("ring.plt"));
    h.ExpectDialog(368).SetText(80, "ring.wpg").Press(IDOK);
    h.Command(hWndMain, CmdMakeWpg);
    EXPECT_EQ(Status(), "Wrote " + h.Path("ring.wpg"));
    h.Command(hWndMain, CmdToClipboard);
    EXPECT_EQ(Status(), "Copied to the clipboard");
    h.ExpectDialog(410).Press(IDOK);
    h.Command(hWndMain, CmdExportPicture);
    EXPECT_EQ(Status(), "Wrote " + h.Path("KORV.svg"));

    h.ExpectDialog(368).SetText(80, "nodir/ring.wpg").Press(IDOK);
    h.ExpectBox("nodir/ring.wpg", "File can't be opened");
    h.Command(hWndMain, CmdMakeWpg);
    EXPECT_EQ(Status(), "Not written: File can't be opened");
}
