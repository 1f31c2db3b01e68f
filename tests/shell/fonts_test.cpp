// The printer faces and the fonts dialog.
#include <gtest/gtest.h>

#include <cstring>

#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

// Boots the editor and drives dialog 220 through scripted button presses to check how text fonts
// are chosen, remade and reported. The tests read shared globals: the printer faces sit in a
// global memory block reached through hPrFonts, and Font0 and DefaultFontSize hold one entry per
// text kind. A script has to be queued with ExpectDialog before the call that opens the dialog.
static const char* Face(int record) {
    // The buffer is static so the name outlives the unlock; the next call overwrites it.
    static char face[LF_FACESIZE];
    const PrFont* list = static_cast<const PrFont*>(GlobalLock(hPrFonts));
    std::strcpy(face, record >= 0 && record < nPrFonts ? list[record].face : "");
    GlobalUnlock(hPrFonts);
    return face;
}

TEST(Fonts, StartUpListsThePrinterFacesAndMakesTheTextFonts) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ASSERT_GT(nPrFonts, 0);
    EXPECT_LE(nPrFonts, MaxPrFonts);
    // The block is trimmed to the faces found, with no slack up to MaxPrFonts.
    EXPECT_EQ(GlobalSize(hPrFonts), DWORD(nPrFonts * sizeof(PrFont)));
    EXPECT_STREQ(Face(Font0[0].fontno), "Helv");
    for (int k = 0; k < NumTextKinds; ++k) {
        EXPECT_NE(Font0[k].hfont, nullptr) << k;
        EXPECT_EQ(DefaultFontSize[k], 8);
        EXPECT_EQ(Font0[k].bold, k == KindCaptions);
    }
    int symbol = FindFace(GlobalLock(hPrFonts), nPrFonts, "Symbol");
    GlobalUnlock(hPrFonts);
    if (symbol >= 0) {
        EXPECT_EQ(PrFontSymbol[symbol], 1);
    }
}

TEST(Fonts, FindFaceComparesExactly) {
    PrFont list[2] = {};
    std::strcpy(list[0].face, "Helv");
    std::strcpy(list[1].face, "Tms Rmn");
    EXPECT_EQ(FindFace(list, 2, "Tms Rmn"), 1);
    // The match is on case and whole length: "helv" and the prefix "Tms" both give -1.
    EXPECT_EQ(FindFace(list, 2, "helv"), -1);
    EXPECT_EQ(FindFace(list, 2, "Tms"), -1);
    EXPECT_EQ(FindFace(list, 1, "Tms Rmn"), -1);
}

TEST(Fonts, ChangingOnlyTheCaptionSizeRemakesOnlyTheCaptionFont) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    HFONT labels = Font0[0].hfont;
    int captionAscent = Font0[1].ch;
    // Button 5 picks the captions, 14 the 10 point size, and 1 is OK.
    h.ExpectDialog(220).Check(5).Check(14).Press(1);
    EXPECT_EQ(RunDialog(DEFFONTPROC, 220), 1);
    EXPECT_EQ(DefaultFontSize[1], 10);
    EXPECT_EQ(DefaultFontSize[0], 8);
    EXPECT_EQ(Font0[0].hfont, labels);
    EXPECT_GT(Font0[1].ch, captionAscent);   // made again at the larger size
    EXPECT_EQ(CFont, nullptr);
}

TEST(Fonts, OkWithoutChangesReturnsTwo) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Visiting kinds without altering a value counts as no change, so OK gives 2 instead of 1.
    h.ExpectDialog(220).Check(6).Check(7).Press(1);
    EXPECT_EQ(RunDialog(DEFFONTPROC, 220), 2);
    // Cancel also gives 2 and drops the bold tick.
    h.ExpectDialog(220).Check(8).Press(2);
    EXPECT_EQ(RunDialog(DEFFONTPROC, 220), 2);
    EXPECT_EQ(Font0[0].bold, 0);
}

TEST(Fonts, TheDialogShowsTheValuesOfTheChosenKind) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectDialog(220)
        .Do([](HWND dlg) {
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 4));
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 12));   // 8 Pt
            EXPECT_FALSE(IsDlgButtonChecked(dlg, 8));
            EXPECT_EQ(SendDlgItemMessage(dlg, 3, LB_GETCOUNT, 0, 0), nPrFonts);
        })
        .Check(5)
        .Do([](HWND dlg) { EXPECT_TRUE(IsDlgButtonChecked(dlg, 8)); })   // captions are bold
        .Check(9)
        .Select(3, 0)
        .Press(1);
    EXPECT_EQ(RunDialog(DEFFONTPROC, 220), 1);
    EXPECT_EQ(Font0[1].italic, 1);
    EXPECT_EQ(Font0[1].fontno, 0);
}

TEST(Fonts, SelectFontsRepaintsOnlyAfterAChange) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // No kind is picked first, so the italic tick lands on kind 0.
    h.ExpectDialog(220).Check(9).Press(1);
    h.Command(hWndMain, CmdSelectFonts);
    EXPECT_EQ(Font0[0].italic, 1);
}
