// The command table: Start Fresh, Merge all, the style and template nags,
// the mode changes, the panel toggles and the icon panels.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless.h"
#include "edit/edit.h"
#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

// Drives the booted shell from outside, by menu commands, keys, clicks and window messages, then
// compares its global state with what the menu and the panels show. A test boots its own harness
// and starts in Arrange mode with an empty drawing. Dialogs and message boxes are scripted ahead:
// ExpectDialog and ExpectBox have to come before the action that opens the window. Mode changes
// hand the current structure between SSt and Dob, while BType, BThick, HideFlg and OpMode1 hold
// the drawing style and the armed tool. The panel tests click by cell, at column times IconX and
// row times IconY, and read pixels near a cell's corner for its highlight.
static const char StyleNag[] =
    "Bond styles are normally set in DRAW mode, where bonds are drawn, or in Bond mode, where bonds are edited.";

TEST(Commands, StartFreshAsksOnlyWhenThereIsADrawing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, CmdStartFresh);   // empty: no dialog
    MakeBondStruc(100, 50, 30, 0);
    // The name is set by hand so that its return to **Untitled** below can be seen.
    std::strcpy(FileName, "RING.NFT");
    h.ExpectDialog(130).Press(2);
    // F1 takes the same way as the menu command. Button 2 refuses, so the structure stays; button
    // 1 below clears the drawing.
    h.Key(VK_F1);
    EXPECT_EQ(CountStrucs(), 1);
    h.ExpectDialog(130).Press(1);
    h.Command(hWndMain, CmdStartFresh);
    EXPECT_EQ(CountStrucs(), 0);
    EXPECT_STREQ(FileName, "**Untitled**");
    EXPECT_EQ(OpMode, ModeArrange);
}

// No dialog is scripted here: with PowerUser set in the profile the drawing is cleared without an
// answer from the user.
TEST(Commands, StartFreshForAPowerUserAsksNothing) {
    harness::Harness h(Booting("PowerUser=1\n"));
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    h.Command(hWndMain, CmdStartFresh);   // the dialog ends as it opens
    EXPECT_EQ(CountStrucs(), 0);
}

TEST(Commands, MergeAllJoinsEveryStructureIntoTheFirstInPlace) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // MakeBondStruc takes a start point and an offset: this bond runs from (100,50) to (130,50),
    // the next one from (300,150) to (300,190).
    Struc* a = MakeBondStruc(100, 50, 30, 0);
    Struc* b = MakeBondStruc(300, 150, 0, 40);
    h.Command(hWndMain, CmdMergeAll);
    EXPECT_EQ(CountStrucs(), 1);
    // The slot of the absorbed structure is free again, so b must no longer be used as a
    // structure; its atoms and bonds now hang on a.
    EXPECT_FALSE(b->busy);
    EXPECT_EQ(SSt, a);
    EXPECT_EQ(ListLength(a->alist), 4);
    EXPECT_EQ(ListLength(a->blist), 2);
    // The box of a grows to cover both bonds: x from 100 to 300, and the lower edge at 150 + 40 =
    // 190.
    EXPECT_EQ(a->x0, 100);
    EXPECT_EQ(a->x1, 300);
    EXPECT_EQ(a->y1, 190);
    // b's atoms kept their places on the page.
    Bond* last = a->blist->blink;
    // The second bond in the list is the one that came from b. Its ends are asked for through a,
    // which owns them now, and must still give x 300 and y 190.
    EXPECT_EQ(AtomScreenX(a, last->a0), 300);
    EXPECT_EQ(AtomScreenY(a, last->a1), 190);
}

// With nothing to join, the command still makes the single structure the selected one and leaves
// its two atoms alone.
TEST(Commands, MergeAllWithOneStructureSelectsIt) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* a = MakeBondStruc(100, 50, 30, 0);
    h.Command(hWndMain, CmdMergeAll);
    EXPECT_EQ(SSt, a);
    EXPECT_EQ(ListLength(a->alist), 2);
}

TEST(Commands, TheEraserOutsideTheDrawingModesOnlyNags) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectBox("A KORV NAG !", StyleNag);
    h.Command(hWndMain, CmdEraser);
    // The eraser is refused altogether: neither the bond type nor the sub-mode changes.
    EXPECT_EQ(BType, BondSingle);
    EXPECT_EQ(OpMode1, SubIdle);
    h.ExpectBox("A KORV NAG !", StyleNag);
    h.Command(hWndMain, BondTriple);   // other styles are set after the nag
    EXPECT_EQ(BType, BondTriple);
    // The type marks work as a group, so setting Triple has to take the mark off Single.
    EXPECT_TRUE(Checked(BondTriple));
    EXPECT_FALSE(Checked(BondSingle));
}

// The eraser warning is counted for each mode separately. Using up both warnings in Draw mode does
// not silence the first one in Edit Bonds mode, which also has its own text and its own cursor.
TEST(Commands, StylesInDrawModeAndTheEraserWarningsTwicePerMode) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, ModeDraw);
    h.Command(hWndMain, Thick3);
    EXPECT_EQ(BThick, Thick3);
    EXPECT_TRUE(Checked(Thick3));
    h.Command(hWndMain, CmdInFront);
    EXPECT_EQ(HideFlg, 1);
    EXPECT_TRUE(Checked(CmdInFront));
    for (int i = 0; i < 3; ++i) {
        // A box is expected for i = 0 and i = 1 only; the third arming must go through without
        // one.
        if (i < 2) h.ExpectBox("A KORV NAG !", "In this mode the eraser does a job on Points. Clicking on a point "
                                               "erases it *AND* any textual info.");
        h.Command(hWndMain, CmdEraser);
        EXPECT_EQ(OpMode1, SubEraser);
        // The cursor belongs to the window class, so the armed eraser is read from the class word
        // and not from the window.
        EXPECT_EQ(GetClassWord(hWndMain, GCW_HCURSOR), reinterpret_cast<std::uintptr_t>(Cursors[CurErase]));
        // The same command disarms the eraser, and that brings no warning.
        h.Command(hWndMain, CmdEraser);
        EXPECT_EQ(OpMode1, SubIdle);
    }
    h.Command(hWndMain, ModeEditBonds);
    h.ExpectBox("A KORV NAG !", "In this mode the eraser does a job on Bonds. Clicking on a bond erases it. The "
                                "screen is then redrawn.");
    h.Command(hWndMain, CmdEraser);
    EXPECT_EQ(GetClassWord(hWndMain, GCW_HCURSOR), reinterpret_cast<std::uintptr_t>(Cursors[CurBErase]));
    h.Command(hWndMain, ModeArrange);   // leaving disarms
    EXPECT_EQ(OpMode1, SubIdle);
}

TEST(Commands, TemplatesOutsideTemplateModeNagThenSelect) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectBox("A KORV NAG !", "Templates are normally set in TEMPLATE mode, where rings etc are drawn.");
    h.Command(hWndMain, Tpl6Ring);
    // A null template has to stop the test here, because the next line reads through the pointer.
    ASSERT_NE(CurTemplate, nullptr);
    EXPECT_EQ(CurTemplate->id, Tpl6Ring);
    EXPECT_TRUE(Checked(Tpl6Ring));
    h.Command(hWndMain, ModeTemplates);
    // Inside Template mode the choice is made without a box, and the check mark moves off the
    // 6-ring.
    h.Command(hWndMain, TplC6H6Circle);
    EXPECT_EQ(CurTemplate->id, TplC6H6Circle);
    EXPECT_FALSE(Checked(Tpl6Ring));
    EXPECT_TRUE(IsWindowVisible(hWndMac));
    h.Command(hWndMain, ModeArrange);
    // Leaving for Arrange mode drops the chosen template as well as hiding its panel.
    EXPECT_EQ(CurTemplate, nullptr);
    EXPECT_FALSE(IsWindowVisible(hWndMac));
}

// Arrange mode keeps the current structure in SSt, the drawing modes keep it in Dob. A change of
// mode moves the pointer across and clears the one it left, so the two are not set together.
TEST(Commands, TheSelectedStructureTravelsAcrossModeChanges) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(100, 50, 30, 0);
    SSt = s;
    h.Command(hWndMain, ModeDraw);
    EXPECT_EQ(OpMode, ModeDraw);
    EXPECT_EQ(Dob, s);
    EXPECT_EQ(SSt, nullptr);
    EXPECT_TRUE(IsWindowVisible(hWndBS));
    EXPECT_TRUE(Grayed(CmdSaveAs));
    // Command answers false for a grayed item, so no save dialog has to be scripted.
    EXPECT_FALSE(h.Command(hWndMain, CmdSaveAs));   // file commands wait for Arrange mode
    h.Command(hWndMain, ModeEditBonds);
    EXPECT_EQ(Dob, s);
    char title[32];
    // Draw and Edit Bonds share one panel window; the title tells which of them is active.
    GetWindowText(hWndBS, title, sizeof title);
    EXPECT_STREQ(title, "EDIT BONDS");
    h.Command(hWndMain, ModeArrange);
    EXPECT_EQ(SSt, s);
    EXPECT_EQ(Dob, nullptr);
    EXPECT_FALSE(Grayed(CmdSaveAs));
    EXPECT_FALSE(IsWindowVisible(hWndBS));
}

// Four presses close the circle: Arrange, Draw, one further stop, Templates, and Arrange again.
TEST(Commands, TabCyclesTheModes) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Key(VK_TAB);
    EXPECT_EQ(OpMode, ModeDraw);
    h.Key(VK_TAB);
    h.Key(VK_TAB);
    EXPECT_EQ(OpMode, ModeTemplates);
    h.Key(VK_TAB);
    EXPECT_EQ(OpMode, ModeArrange);
}

TEST(Commands, ShowModesAndShowBondsStayInStep) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Draw mode comes first because the bond panel is hidden in Arrange mode, where the visibility
    // checks would prove nothing.
    h.Command(hWndMain, ModeDraw);
    // Hiding the mode panel takes the bond panel along, with its flag and check mark, and showing
    // it brings both back. The link runs one way: hiding the bonds leaves ShowModes at 1.
    h.Command(hWndMain, CmdShowModes);
    EXPECT_EQ(ShowModes, 0);
    EXPECT_EQ(ShowBonds, 0);
    EXPECT_FALSE(IsWindowVisible(hWndModes));
    EXPECT_FALSE(IsWindowVisible(hWndBS));
    EXPECT_FALSE(Checked(CmdShowBonds));
    h.Command(hWndMain, CmdShowModes);
    EXPECT_EQ(ShowBonds, 1);
    EXPECT_TRUE(IsWindowVisible(hWndModes));
    EXPECT_TRUE(IsWindowVisible(hWndBS));
    h.Command(hWndMain, CmdShowBonds);   // bonds alone may go
    EXPECT_EQ(ShowModes, 1);
    EXPECT_FALSE(IsWindowVisible(hWndBS));
}

TEST(Commands, TheMouseWindowToggleMovesTheModePanel) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, CmdShowMouse);
    EXPECT_FALSE(IsWindowVisible(hWndMouse));
    // The mode panel sits below the mouse window. It moves up to 0 when that window goes and back
    // to CharY + 2 when it returns.
    EXPECT_EQ(IconWindTop, 0);
    EXPECT_FALSE(Checked(CmdShowMouse));
    h.Command(hWndMain, CmdShowMouse);
    EXPECT_EQ(IconWindTop, CharY + 2);
    h.Click(hWndMouse, 3, 3);   // a click puts it away
    EXPECT_FALSE(IsWindowVisible(hWndMouse));
    EXPECT_EQ(IconWindTop, 0);
}

TEST(Commands, AboutClosesOnItsButton) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectDialog(100).Press(1);
    // About is reached through the system menu, so the message is WM_SYSCOMMAND and not a menu
    // command. SendMessage returns only after the dialog has ended.
    SendMessage(hWndMain, WM_SYSCOMMAND, 1, 0);
}

TEST(Commands, TheBoxDialogEndsWithTheChosenOperation) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectDialog(160).Press(8);
    // RunDialog hands back the number of the button pressed, so the caller can use it directly as
    // the chosen operation.
    EXPECT_EQ(RunDialog(DOBOXPROC, 160), 8);
    h.ExpectDialog(160).Press(2);
    EXPECT_EQ(RunDialog(DOBOXPROC, 160), 2);
}

TEST(Commands, PowerUserAndSplotsToggleTheirChecks) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, CmdPowerUser);
    EXPECT_EQ(PowerUser, 1);
    EXPECT_TRUE(Checked(CmdPowerUser));
    h.Command(hWndMain, CmdSeeSplots);
    EXPECT_EQ(ShowSplots, 1);
    EXPECT_TRUE(Checked(CmdSeeSplots));
    h.Command(hWndMain, CmdShowBounds);
    EXPECT_EQ(ShowBounds, 1);
    SendMessage(hWndMain, WM_COMMAND, CmdSplotFill, 0);
    // The three flags above come on with their first command; SplotFill is off after its own.
    EXPECT_EQ(SplotFill, 0);
}

// ---------------------------------------------------------------- panels
TEST(Panels, TheThicknessCellCyclesThroughAllFiveAndBack) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, ModeDraw);
    // The thickness is noted before each click, so seen[0] is the starting value and seen[5] the
    // one after five clicks. Six entries are needed to see five thicknesses wrap round to Thick1.
    int seen[6];
    for (int i = 0; i < 6; ++i) {
        seen[i] = BThick;
        h.Click(hWndBS, IconX / 2, IconY / 2);
    }
    EXPECT_EQ(seen[0], Thick1);
    EXPECT_EQ(seen[1], Thick2);
    EXPECT_EQ(seen[4], ThickDotted);
    EXPECT_EQ(seen[5], Thick1);
}

// A click on the panel must have the full effect of the menu command: the type is set and the menu
// shows it.
TEST(Panels, ATypeCellSetsTheBondType) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, ModeDraw);
    h.Click(hWndBS, IconX + IconX / 2, 2 * IconY + IconY / 2);   // row 2, column 1: Wedge
    EXPECT_EQ(BType, BondWedge);
    EXPECT_TRUE(Checked(BondWedge));
}

TEST(Panels, TheEmptyTemplateCellBeepsAndComplains) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, ModeTemplates);
    // Only the growth of the list counts, so beeps from before the click do not matter.
    size_t beeps = headless::Beeps().size();
    h.ExpectBox("Yo!", "Don't Click there!");
    h.Click(hWndMac, 2 * IconX + IconX / 2, 7 * IconY + IconY / 2);
    EXPECT_GT(headless::Beeps().size(), beeps);
    EXPECT_EQ(CurTemplate, nullptr);
    h.Click(hWndMac, IconX / 2, 2 * IconY + IconY / 2);   // row 2, column 0: 6-ring
    ASSERT_NE(CurTemplate, nullptr);
    EXPECT_EQ(CurTemplate->id, Tpl6Ring);
}

TEST(Panels, TheModePanelChangesModeOnlyForAnotherRow) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Click(hWndModes, IconX / 2, IconY / 2);   // the current mode: only repainted
    EXPECT_EQ(OpMode, ModeArrange);
    // Row 3 of the mode panel is Templates; the click lands in the middle of the cell, at 3 *
    // IconY + IconY / 2.
    h.Click(hWndModes, IconX / 2, 3 * IconY + IconY / 2);
    EXPECT_EQ(OpMode, ModeTemplates);
}

TEST(Panels, NextThicknessWrapsAndComplainsAboutAnUnknownOne) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    BThick = ThickDotted;
    EXPECT_EQ(NextThickness(), Thick1);
    // 99 is no thickness: the function complains and returns the value as it got it.
    BThick = 99;
    h.ExpectBox("NextThickness", "PLPP");
    EXPECT_EQ(NextThickness(), 99);
    // BThick is a global, so a valid value is put back before the test ends.
    BThick = Thick1;
}

TEST(Panels, TheIconClickReportNamesTheNotification) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // This command switches the report on. After it a panel notification is named in a box, here
    // BN_PAINT for the template panel, which the report calls MAC.
    SendMessage(hWndMain, WM_COMMAND, CmdIconClickReport, 0);
    h.ExpectBox("YO BUDDEY !", "BN_PAINT on MAC");
    PanelClick(CmdTemplatePanel, BN_PAINT);
}

TEST(Commands, StartFreshAlsoResetsTheStyleOfNewBonds) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Each setting is moved off its default first, so that the checks below can only pass through
    // a real reset.
    h.Command(hWndMain, ModeDraw);
    h.Command(hWndMain, Thick3);
    h.Command(hWndMain, BondTriple);
    h.Command(hWndMain, CmdInFront);
    MakeBondStruc(100, 50, 30, 0);
    h.Command(hWndMain, CmdFullPageView);
    h.ExpectDialog(130).Press(1);
    h.Key(VK_F1);
    EXPECT_EQ(OpMode, ModeArrange);
    EXPECT_EQ(BThick, Thick1);
    EXPECT_EQ(BType, BondSingle);
    EXPECT_EQ(HideFlg, 0);
    EXPECT_EQ(ViewMode, 0);
    // The marks are checked beside the variables because a reset of the variables alone would
    // leave the menu showing Thick3 and Triple.
    EXPECT_TRUE(Checked(Thick1));
    EXPECT_FALSE(Checked(Thick3));
    EXPECT_TRUE(Checked(BondSingle));
    EXPECT_FALSE(Checked(BondTriple));
    EXPECT_FALSE(Checked(CmdInFront));
}

// The keys of the file commands work in Arrange mode only; the letters
// post their commands in every mode.
TEST(Commands, FunctionKeysAndLettersReachTheFileCommands) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // F2 and "f" lead to the open dialog 120, F3 and "F" to the browser 110, so the case of the
    // letter matters. Button 2 cancels each of them.
    h.ExpectDialog(120).Press(2);
    h.Key(VK_F2);
    h.ExpectDialog(110).Press(2);
    h.Key(VK_F3);
    // With an empty drawing F4 and "s" end in this box, before any save dialog.
    h.ExpectBox("No Structure Exists !", "");
    h.Key(VK_F4);
    h.ExpectDialog(120).Press(2);
    h.Type("f");
    h.ExpectDialog(110).Press(2);
    h.Type("F");
    h.ExpectBox("No Structure Exists !", "");
    h.Type("s");
    h.Command(hWndMain, ModeDraw);
    h.Key(VK_F2);   // outside Arrange mode: nothing
    h.Key(VK_F4);
    // The two boxes come from F4 and "s" in Arrange mode; the keys pressed in Draw mode must not
    // add a third.
    EXPECT_EQ(h.Boxes().size(), 2u);
}

TEST(Commands, MouseMovesCountDownWithoutWrappingRound) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    CursorMoves = 1;
    h.MoveTo(hWndMain, 300, 300);
    EXPECT_EQ(CursorMoves, 0);
    // One step above the lowest 16-bit value: the first move reaches -32768 and the second has to
    // leave it there. Without that stop a 16-bit counter would jump to 32767.
    CursorMoves = INT16_MIN + 1;
    h.MoveTo(hWndMain, 310, 300);
    h.MoveTo(hWndMain, 320, 300);
    EXPECT_EQ(CursorMoves, INT16_MIN);
}

TEST(Commands, CapitalCRepaintsOnlyTheCurrentStructure) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Paints still waiting are done first; otherwise one of them could draw the new bond before
    // the key does.
    h.Pump();
    Struc* s = MakeBondStruc(100, 50, 30, 0);
    // x lies 10 units along the bond from 100 to 130. The pixel is white at first because making a
    // structure does not paint it.
    int x = ViewOrgX + 110;
    ASSERT_EQ(h.Pixel(hWndMain, x, 50), RGB(255, 255, 255));
    h.Type("C");   // nothing current: a full repaint, as "c"
    EXPECT_EQ(h.Pixel(hWndMain, x, 50), RGB(0, 0, 0));
    // The second bond is added after the full repaint, so its place at y 150 stays white unless
    // "C" paints too much.
    Struc* other = MakeBondStruc(100, 150, 30, 0);
    SSt = s;
    h.Type("C");
    EXPECT_EQ(h.Pixel(hWndMain, x, 50), RGB(0, 0, 0));
    EXPECT_EQ(h.Pixel(hWndMain, x, 150), RGB(255, 255, 255));   // not repainted
    (void)other;
}

// The panels show the state: the colours of the highlighted cells.
TEST(Panels, HighlightsFollowTheModeTheStyleAndTheEraser) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    const COLORREF white = RGB(255, 255, 255), type = RGB(255, 64, 255), hide = RGB(255, 64, 64),
                   mode = RGB(255, 192, 0), eraser = RGB(0, 128, 0);
    // Pixel (1,1) of a cell shows its background. Row 0 is Arrange and row 1 is Draw, so the
    // highlight moves down one row with the mode change.
    EXPECT_EQ(h.Pixel(hWndModes, 1, 1), mode);
    EXPECT_EQ(h.Pixel(hWndModes, 1, IconY + 1), white);
    h.Command(hWndMain, ModeDraw);
    EXPECT_EQ(h.Pixel(hWndModes, 1, 1), white);
    EXPECT_EQ(h.Pixel(hWndModes, 1, IconY + 1), mode);
    EXPECT_EQ(h.Pixel(hWndBS, 2 * IconX + 1, 1), type);         // Single
    h.Command(hWndMain, BondTriple);
    EXPECT_EQ(h.Pixel(hWndBS, 2 * IconX + 1, 1), white);
    EXPECT_EQ(h.Pixel(hWndBS, 2 * IconX + 1, IconY + 1), type);  // Triple
    h.Command(hWndMain, CmdInFront);
    EXPECT_EQ(h.Pixel(hWndBS, IconX + 1, 1), hide);
    h.ExpectBox("A KORV NAG !", "");
    h.Command(hWndMain, CmdEraser);
    EXPECT_EQ(h.Pixel(hWndBS, 2 * IconX + 1, 8 * IconY + 1), eraser);
    h.Command(hWndMain, CmdEraser);
    // Disarming must also take the colour off the eraser cell, in column 2 of row 8.
    EXPECT_EQ(h.Pixel(hWndBS, 2 * IconX + 1, 8 * IconY + 1), white);
    h.Command(hWndMain, CmdInFront);
    EXPECT_EQ(h.Pixel(hWndBS, IconX + 1, 1), white);
    // A repaint of the whole panel shows the same.
    ShowBSIcons();
    EXPECT_EQ(h.Pixel(hWndBS, 2 * IconX + 1, IconY + 1), type);
    EXPECT_EQ(h.Pixel(hWndBS, 2 * IconX + 1, 1), white);
}

// The rings lie side by side in row 2, the 6-ring in column 0 and the 7-ring in column 1. Choosing
// the second must clear the first, and a full repaint must agree.
TEST(Panels, TheTemplatePanelHighlightsTheCurrentTemplate) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, ModeTemplates);
    h.Command(hWndMain, Tpl6Ring);
    EXPECT_EQ(h.Pixel(hWndMac, 1, 2 * IconY + 1), RGB(255, 64, 255));
    h.Command(hWndMain, Tpl7Ring);
    EXPECT_EQ(h.Pixel(hWndMac, 1, 2 * IconY + 1), RGB(255, 255, 255));
    EXPECT_EQ(h.Pixel(hWndMac, IconX + 1, 2 * IconY + 1), RGB(255, 64, 255));
    PaintTemplatePanel();
    EXPECT_EQ(h.Pixel(hWndMac, IconX + 1, 2 * IconY + 1), RGB(255, 64, 255));
}

TEST(Commands, HardCopyPrintsOnThePrinterOfTheProfile) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 300, 200);
    h.Command(hWndMain, CmdHardCopy);
    // rfind with position 0 can match only at the very start, so this tests for the PDF header.
    EXPECT_EQ(ReadFile(h.Path("page.pdf")).rfind("%PDF", 0), 0u);
}

TEST(Commands, ToClipboardPutsThePictureThere) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 300, 200);
    h.Command(hWndMain, CmdToClipboard);
    // Only the presence of the metafile format is checked, not the picture in it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
}

TEST(Commands, MakeEpsWritesTheDocumentNamedInItsDialog) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 300, 200);
    h.ExpectDialog(270).SetText(40, "ring.eps").Press(1);
    h.Command(hWndMain, CmdMakeEps);
    // The typed name is upper-cased on its way to the disk, so ring.eps is read back as RING.EPS.
    std::string eps = ReadFile(h.Path("RING.EPS"));
    EXPECT_EQ(eps.rfind("%!PS-Adobe", 0), 0u);
    EXPECT_NE(eps.find("%%BoundingBox"), std::string::npos);
}

// A font change makes the EPS writer read the PostScript names again.
TEST(Commands, AFontChangeReachesTheNextEpsExport) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(100, 50, 300, 200);
    // The label gives the export some text; without it no label font would be needed in the file.
    SetPayload(s->alist, "CH3");
    h.ExpectDialog(270).SetText(40, "one.eps").Press(1);
    h.Command(hWndMain, CmdMakeEps);
    h.ExpectDialog(220).Check(9).Press(1);   // labels italic
    h.Command(hWndMain, CmdSelectFonts);
    h.ExpectDialog(270).SetText(40, "two.eps").Press(1);
    h.Command(hWndMain, CmdMakeEps);
    std::string one = ReadFile(h.Path("ONE.EPS")), two = ReadFile(h.Path("TWO.EPS"));
    // The first file is the control: the oblique font must be missing before the change and
    // present after it.
    EXPECT_EQ(one.find("Helvetica-Oblique"), std::string::npos);
    EXPECT_NE(two.find("Helvetica-Oblique"), std::string::npos);
}
