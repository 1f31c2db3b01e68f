// The open and save dialogs: the name rules, the format chosen by the
// extension, and a drawing that goes out and comes back through them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "files/ftr.h"
#include "files/nft.h"
#include "shell_fixture.h"

using namespace shelltest;
using namespace win;
namespace fs = std::filesystem;

// Puts drawings on disk, empties the store, and reads them back through the scripted dialogs, so
// that the counts come from the files. Dialog 120 opens a typed name, 110 browses a directory, 140
// saves, 290 asks whether to save all or one, and 210 sets the directory and formats. FileName,
// DefPath, ReadNFT and WriteNFT carry the choices from one dialog to the next. Button 1 accepts
// and button 2 cancels, but a cancel does not undo everything.
TEST(FileDialogs, TypedNamesAreCompletedByTheirExtension) {
    // Only dots after the last backslash count, and the name is cut at the first of them:
    // ring.nft.bak becomes RING.NFT, while the dot in my.dir stays.
    struct {
        const char* typed;
        // The format assumed when the extension is missing or unknown. A typed .nft or .ftr wins
        // over it: ring with 0 gives RING.FTR, but Ring.Nft with 0 gives RING.NFT.
        int nft;
        const char* name;
    } rows[] = {
        {"ring", 1, "RING.NFT"},          {"ring.txt", 1, "RING.NFT"},  {"ring.ftr", 1, "RING.FTR"},
        {"ring", 0, "RING.FTR"},          {"Ring.Nft", 0, "RING.NFT"},  {"ring.nft.bak", 1, "RING.NFT"},
        {"c:\\my.dir\\ring", 1, "C:\\MY.DIR\\RING.NFT"},               {"", 1, ".NFT"},
    };
    for (auto& row : rows) {
        char name[FileNameSize];
        // The name is completed in place, so it needs a writable buffer with room for the
        // extension.
        std::strcpy(name, row.typed);
        CompleteFileName(name, sizeof name, row.nft);
        EXPECT_STREQ(name, row.name) << row.typed;
    }
}

// A drawing of two structures written to name as .NFT, then the store emptied.
static void WriteTwo(harness::Harness& h, const char* name) {
    MakeBondStruc(100, 50, 30, 0);
    MakeBondStruc(200, 80, 0, 40);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(NewWriteAllStr(name), 1);
    ResetStore();
}

TEST(FileDialogs, OpenReadsTheTypedNameWithTheAssumedFormat) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    WriteTwo(h, "ring");
    for (const char* typed : {"ring", "ring.txt"}) {
        h.ExpectDialog(120).SetText(3, typed).Check(11).Press(1);
        h.Command(hWndMain, CmdOpen);
        EXPECT_STREQ(FileName, "RING.NFT") << typed;
        EXPECT_EQ(CountStrucs(), 2) << typed;
        // Emptied so that the second round counts only what it has read itself.
        ResetStore();
    }
    char title[300];
    GetWindowText(hWndMain, title, sizeof title);
    EXPECT_STREQ(title, "Korv 9000 (RING.NFT)");
}

TEST(FileDialogs, ADotFtrNameReadsTheOldFormatWhateverTheDefault) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    ASSERT_EQ(WriteStr("ring"), 1);
    ResetStore();
    // The default must be the new format here, or the test would not show that the extension
    // overrules it.
    ASSERT_EQ(ReadNFT, 1);
    h.ExpectDialog(120).SetText(3, "ring.ftr").Press(1);
    h.Command(hWndMain, CmdOpen);
    EXPECT_STREQ(FileName, "RING.FTR");
    EXPECT_EQ(CountStrucs(), 1);
    EXPECT_EQ(ReadNFT, 1);
}

TEST(FileDialogs, TheOpenDialogStartsWithTheNameCutAtItsDot) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    std::strcpy(FileName, "RING.NFT");
    std::strcpy(DefPath, "C:\\KORV\\");
    h.ExpectDialog(120)
        .Do([](HWND dlg) {
            char text[300];
            GetDlgItemText(dlg, 3, text, sizeof text);
            EXPECT_STREQ(text, "RING");
            GetDlgItemText(dlg, 4, text, sizeof text);
            EXPECT_STREQ(text, "C:\\KORV\\");
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 11));
        })
        .Check(10)
        .Press(2);
    h.Command(hWndMain, CmdOpen);
    // The cut made for the dialog's name field stays in FileName even after a cancel.
    EXPECT_STREQ(FileName, "RING");
    EXPECT_EQ(ReadNFT, 1);   // the pending format goes only with OK
}

TEST(FileDialogs, SavingWithoutExtensionInTheOldFormatWritesALowerCaseFtr) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    h.ExpectDialog(140).SetText(12, "ring").Check(10).Press(1);
    h.Command(hWndMain, CmdSaveAs);
    // Unlike a cancelled choice, the format accepted with button 1 becomes the new default.
    EXPECT_EQ(WriteNFT, 0);
    EXPECT_TRUE(fs::exists(h.Path("RING.ftr")));
}

TEST(FileDialogs, TwoStructuresWithoutSelectionAreSavedWithoutAsking) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    MakeBondStruc(200, 80, 0, 40);
    // Dialog 290 is not scripted: with nothing selected there is no choice between all and one.
    h.ExpectDialog(140).SetText(12, "both").Press(1);
    h.Command(hWndMain, CmdSaveAs);
    ResetStore();
    // NewReadStr takes the file from FileName, so the name is set before the call.
    std::strcpy(FileName, "BOTH.NFT");
    ASSERT_NE(NewReadStr(0), nullptr);
    EXPECT_EQ(CountStrucs(), 2);
}

TEST(FileDialogs, WithASelectionTheUserChoosesAllOrOne) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    Struc* two = MakeBondStruc(200, 80, 0, 40);
    SSt = two;
    // Button 4 saves the selected structure alone.
    h.ExpectDialog(290).Press(4);
    h.ExpectDialog(140).SetText(12, "one").Press(1);
    h.Command(hWndMain, CmdSaveAs);
    h.ExpectDialog(290).Press(2);   // Cancel: no save dialog follows
    h.Command(hWndMain, CmdSaveAs);
    // Cleared before the store is emptied, so that the selection does not point at a freed slot.
    SSt = nullptr;
    ResetStore();
    std::strcpy(FileName, "ONE.NFT");
    Struc* back = NewReadStr(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(CountStrucs(), 1);
    // The start at x 200 tells the second structure from the first, which begins at 100.
    EXPECT_EQ(back->x0, 200);
}

TEST(FileDialogs, CancellingTheSaveDialogKeepsTheNameCut) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    std::strcpy(FileName, "RING.NFT");
    h.ExpectDialog(140).Press(2);
    h.Command(hWndMain, CmdSaveAs);
    EXPECT_STREQ(FileName, "RING");
    EXPECT_FALSE(fs::exists(h.Path("RING.NFT")));
}

// The empty drawing is noticed before the save dialog would open.
TEST(FileDialogs, SaveAsWithNothingToSaveSaysSo) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectBox("No Structure Exists !", "");
    h.Command(hWndMain, CmdSaveAs);
}

TEST(FileDialogs, SavingOverAFileAsksFirst) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // save looks for the file.
    std::ofstream(h.Path("RING.NFT")) << "old";
    h.ExpectDialog(140).SetText(12, "ring").Press(1);
    h.ExpectBox("FILE EXISTS", "", IDNO);
    h.Command(hWndMain, CmdSaveAs);
    EXPECT_EQ(ReadFile(h.Path("RING.NFT")), "old");
}

TEST(FileDialogs, TheBrowserFollowsATypedDirectoryThenOpensThePickedFile) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    fs::create_directory(h.Path("sub"));
    WriteTwo(h, "sub/ring");
    // One command goes through two rounds of dialog 110: button 1 first takes over the changed
    // directory, and only the next press opens the selected file.
    h.ExpectDialog(110).SetText(4, "sub").Press(1);   // a new directory: the list is refilled
    h.ExpectDialog(110)
        .Do([](HWND dlg) {
            char text[300];
            GetDlgItemText(dlg, 4, text, sizeof text);
            // The directory comes back in upper case with a closing backslash, ready to have a
            // file name put after it.
            EXPECT_STREQ(text, "SUB\\");
            EXPECT_EQ(SendDlgItemMessage(dlg, 3, LB_GETCOUNT, 0, 0), 1);
        })
        .Select(3, 0)
        .Press(1);
    h.Command(hWndMain, CmdOpenDialog);
    EXPECT_STREQ(DefPath, "SUB\\");
    EXPECT_EQ(CountStrucs(), 2);
}

TEST(FileDialogs, TheBrowserDeletesWithoutAskingAndTogglesTheFormat) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    WriteTwo(h, "gone");
    // Button 5 deletes the selected file; the next round must find the list empty. Button 6 there
    // switches the format.
    h.ExpectDialog(110).Select(3, 0).Press(5);
    h.ExpectDialog(110)
        .Do([](HWND dlg) { EXPECT_EQ(SendDlgItemMessage(dlg, 3, LB_GETCOUNT, 0, 0), 0); })
        .Press(6);
    h.ExpectDialog(110).Press(2);
    h.Command(hWndMain, CmdOpenDialog);
    EXPECT_FALSE(fs::exists(h.Path("gone.NFT")));
    // The switch takes effect at once and outlasts the cancel, unlike the format buttons in dialog
    // 120.
    EXPECT_EQ(ReadNFT, 0);
}

TEST(FileDialogs, SetIoModeSetsTheDirectoryAndBothFormats) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // The same entries are cancelled first and accepted afterwards, so both outcomes are compared
    // from equal input. Accepting also adds the backslash to the directory.
    h.ExpectDialog(210).SetText(7, "C:\\KORV").Check(3).Check(5).Press(2);
    h.Command(hWndMain, CmdSetIoMode);
    EXPECT_EQ(ReadNFT, 1);
    EXPECT_STREQ(DefPath, "");
    h.ExpectDialog(210).SetText(7, "C:\\KORV").Check(3).Check(5).Press(1);
    h.Command(hWndMain, CmdSetIoMode);
    EXPECT_STREQ(DefPath, "C:\\KORV\\");
    EXPECT_EQ(ReadNFT, 0);
    EXPECT_EQ(WriteNFT, 0);
}

// The whole way: open through dialog 120, save through dialog 140, open the
// saved file again and find the same drawing.
TEST(FileDialogs, ADrawingSurvivesOpenSaveAndReopen) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* made = MakeBondStruc(120, 60, 48, 16);
    made->alist->PtType = PtCaption;
    SetPayload(made->alist, "NH2");
    SetStyle(made->blist, StyleType, BondTriple);
    ASSERT_EQ(NewWriteAllStr("first"), 1);
    ResetStore();

    h.ExpectDialog(120).SetText(3, "first").Press(1);
    h.Command(hWndMain, CmdOpen);
    ASSERT_EQ(CountStrucs(), 1);
    h.ExpectDialog(140)
        .Do([](HWND dlg) {
            char text[300];
            GetDlgItemText(dlg, 12, text, sizeof text);
            // The open left FIRST.NFT as the file name; the save dialog offers it without the
            // extension.
            EXPECT_STREQ(text, "FIRST");
        })
        .SetText(12, "second")
        .Press(1);
    h.Command(hWndMain, CmdSaveAs);
    // Without this the first drawing would still be there and the count below would not speak for
    // the second file.
    ResetStore();
    h.ExpectDialog(120).SetText(3, "second").Press(1);
    h.Command(hWndMain, CmdOpen);

    ASSERT_EQ(CountStrucs(), 1);
    Struc* s = &StrucTab[0];
    EXPECT_EQ(s->x0, 120);
    EXPECT_EQ(s->y0, 60);
    EXPECT_EQ(ListLength(s->alist), 2);
    ASSERT_EQ(ListLength(s->blist), 1);
    EXPECT_EQ(GetStyle(s->blist, StyleType), BondTriple);
    char text[PayloadBufSize] = {};
    bool labelled = false;
    // All atoms are searched, so the test does not depend on the order in which the file gives
    // them back.
    for (Atom* a = s->alist; a; a = a->alink) {
        GetPayload(a, text);
        if (std::strcmp(text, "NH2") == 0 && a->PtType == PtCaption) labelled = true;
    }
    EXPECT_TRUE(labelled);
}

// Names are upper-cased the DOS way; on a host with lower-case directories
// the file must still be found.
TEST(FileDialogs, AnAbsoluteDirectoryTypedInTheBrowserStillFindsItsFiles) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    fs::create_directory(h.Path("drawings"));
    WriteTwo(h, h.Path("drawings/ring").c_str());
    std::string dir = h.Path("drawings");
    // The path is typed in the host's own case. A count of one in the next round shows that the
    // directory was found in spite of the upper-casing.
    h.ExpectDialog(110).SetText(4, dir).Press(1);
    h.ExpectDialog(110)
        .Do([](HWND dlg) { EXPECT_EQ(SendDlgItemMessage(dlg, 3, LB_GETCOUNT, 0, 0), 1); })
        .Select(3, 0)
        .Press(1);
    h.Command(hWndMain, CmdOpenDialog);
    EXPECT_EQ(CountStrucs(), 2);
}
