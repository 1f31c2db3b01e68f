// Start-up: the measures it takes, the windows it makes, and the ways it
// refuses to start.
#include <gtest/gtest.h>

#include <cstring>

#include "shell_fixture.h"
#include "vector/plot.h"

using namespace shelltest;
using namespace win;

// Checks the state right after a boot from the fixture's profile, before any input. Measures that
// depend on the screen are compared with other globals such as ClientY and IconX, so the test does
// not rest on one display size.
TEST(Startup, EntersArrangeModeWithItsWindowsAndMeasures) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    EXPECT_EQ(OpMode, ModeArrange);
    EXPECT_STREQ(FileName, "**Untitled**");
    EXPECT_STREQ(PflDev, "Korv PDF");
    EXPECT_STREQ(PflDrv, "PDF");
    EXPECT_STREQ(PflPort, "page.pdf");
    // Letter at 300 dpi: the aspect is within 0.01 of 1 and snaps to it.
    EXPECT_EQ(PrX, 2550);
    EXPECT_EQ(PrY, 3300);
    EXPECT_EQ(PrX2Y, 1.0f);
    EXPECT_EQ(ViewOrgX, 2 * IconX);
    EXPECT_EQ(TrashY, ClientY - IconY);
    EXPECT_EQ(ScrPageHeight, ClientY);
    // The page takes the full client height and its width follows from the paper's proportions: a
    // client 660 high would give 660 * 2550 / 3300 = 510.
    EXPECT_EQ(ScrPageWidth, nint(double(ClientY) * PrX / PrY));
    // The mouse window is on, so the mode panel sits below it.
    EXPECT_TRUE(IsWindowVisible(hWndMouse));
    EXPECT_EQ(IconWindTop, CharY + 2);
    EXPECT_TRUE(IsWindowVisible(hWndModes));
    EXPECT_FALSE(IsWindowVisible(hWndBS));
    EXPECT_FALSE(IsWindowVisible(hWndMac));
    EXPECT_TRUE(Checked(CmdNormalView));
    EXPECT_TRUE(Checked(CmdShowModes));
    EXPECT_TRUE(Checked(CmdShowMouse));
    EXPECT_TRUE(Checked(ModeArrange));
    int lo = 0, hi = 0;
    GetScrollRange(hWndMain, SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, -10);
    EXPECT_EQ(hi, 110);
    EXPECT_EQ(GetScrollPos(hWndMain, SB_VERT), 0);
    // Panels are as large as their icon grids plus a caption bar.
    EXPECT_EQ(BSWindWidth, 3 * IconX);
    EXPECT_EQ(BSWindHeight, 9 * IconY + CaptionHeight);
    EXPECT_EQ(MWindWidth, 3 * IconX);
    EXPECT_EQ(MWindHeight, 8 * IconY + CaptionHeight);
    EXPECT_EQ(IconWindHeight, 4 * IconY + CaptionHeight);
}

// With an empty profile there is neither a printer entry nor an answer about the fonts, so the
// boot must find the one and ask for the other. The No is stored as "no", which is what keeps
// later calls quiet.
TEST(Startup, AProfileWithoutPrinterGetsOneAndAsksAboutPostScriptFontsOnce) {
    harness::Harness h(NotBooting(""));
    h.ExpectBox("Hey, man!", "Add PostScript Fonts to WIN.INI?", IDNO);
    ASSERT_TRUE(Boot());
    EXPECT_NE(PflDrv[0], 0);
    EXPECT_EQ(Profiled("PS-Fonts"), "no");
    OfferPSFonts(0);   // decided: no second question
    // The single box is the one from the boot, so the call above showed none.
    EXPECT_EQ(h.Boxes().size(), 1u);
}

// The entry names a device and a driver but no port. The parse error shows first, then the
// start-up refusal, and InitKorv returns 0.
TEST(Startup, APrinterEntryWithoutPortStopsStartUp) {
    harness::Harness h(NotBooting("[windows]\ndevice=Korv PDF,PDF\n[Korv 9000]\nPS-Fonts=no\n"));
    h.ExpectBox("Bad IC/DC", "Can't parse WIN.INI");
    h.ExpectBox("Hold on there, Honey",
                "KORV9000 Needs an official WINDOWS printer installed.\nPlease Install a printer and try again.");
    EXPECT_EQ(InitKorv(GetInstance(), nullptr, SW_SHOW), 0);
    // This must stop the test on failure, since the next line indexes the list.
    ASSERT_EQ(h.Boxes().size(), 2u);
    EXPECT_EQ(h.Boxes()[0].caption, "Bad IC/DC");
    // The entry is forgotten, so the next look reads it again.
    EXPECT_EQ(ProfileString[0], 0);
}

// The profile is a good one, so the missing mouse is the only reason left to refuse.
TEST(Startup, NoMouseNoEditor) {
    harness::Options o = NotBooting(Profile());
    o.mousePresent = false;
    harness::Harness h(o);
    h.ExpectBox("InitKorv", "Mouse ain't attached.");
    EXPECT_EQ(InitKorv(GetInstance(), nullptr, SW_SHOW), 0);
}

TEST(Startup, TheFullPageTakesAtMostTwoThirdsOfANarrowWindow) {
    harness::Options o = Booting();
    // A tall, narrow screen, where a page as high as the client would come out too wide.
    o.screen = ScreenInfo{600, 1000, 158, 264, 1.0};
    harness::Harness h(o);
    ASSERT_TRUE(h.Booted());
    // Makes sure the limit really applies here. In a client of 600 by 900, say, the full height
    // would ask for a width of 695, above the 400 allowed; the page then becomes 400 wide and 518
    // high.
    ASSERT_GT(nint(double(ClientY) * PrX / PrY), 2 * ClientX / 3);
    EXPECT_EQ(ScrPageWidth, 2 * ClientX / 3);
    EXPECT_EQ(ScrPageHeight, nint(double(ScrPageWidth) * PrY / PrX));
}

// Start-up honours this key, whereas a later LoadParams does not pick it up.
TEST(Startup, SuperUserIsReadAtStartUp) {
    harness::Harness h(Booting("SuperUser=1\n"));
    ASSERT_TRUE(h.Booted());
    EXPECT_EQ(SuperUser, 1);
}

TEST(Startup, WinMainRunsTheLoopUntilTheQuitMessage) {
    harness::Harness h(NotBooting(Profile()));
    // Posted before WinMain is entered, so the loop finds it waiting and ends instead of blocking
    // the test. Its 7 must come back as the exit code.
    PostQuitMessage(7);
    EXPECT_EQ(WinMain(GetInstance(), nullptr, "", SW_SHOW), 7);
}

TEST(Startup, ASizeChangeMovesTheRightHandPanelsAndTheTrashCan) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MoveWindow(hWndMain, 0, 0, 900, 700, TRUE);
    h.Pump();
    RECT c;
    GetClientRect(hWndMain, &c);
    EXPECT_EQ(ClientX, c.right);
    EXPECT_EQ(TrashY, ClientY - IconY);
    RECT bs, main;
    GetWindowRect(hWndBS, &bs);
    GetWindowRect(hWndMain, &main);
    // GetWindowRect answers in screen coordinates while ClientX counts from the client's corner,
    // so that corner is converted to make the two comparable.
    POINT origin = {0, 0};
    ClientToScreen(hWndMain, &origin);
    // The panel's right edge lies on the client's right edge.
    EXPECT_EQ(bs.left - origin.x, ClientX - BSWindWidth);
}

// A client too low for the right-hand panels' rows (a large display scale)
// gives them more columns: every cell stays within the window and a click
// on the last one picks it, its tip with it. The full height gives back the
// tables' three columns.
TEST(Startup, PanelsTooHighForTheWindowTakeMoreColumns) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.Command(hWndMain, ModeDraw);
    // Kept so that the last part of the test can restore exactly this size.
    RECT before;
    GetWindowRect(hWndMain, &before);
    MoveWindow(hWndMain, 0, 0, 900, 260, TRUE);
    h.Pump();
    // Guards the test itself: nine rows and a caption must not fit, or there would be nothing to
    // wrap.
    ASSERT_LT(ClientY, 9 * IconY + CaptionHeight);
    EXPECT_LE(BSWindHeight, ClientY);
    EXPECT_LE(MWindHeight, ClientY);
    EXPECT_GT(BSWindWidth, 3 * IconX);
    EXPECT_GT(MWindWidth, 3 * IconX);
    RECT bs;
    GetClientRect(hWndBS, &bs);
    // An entry's row and col are pixel offsets within its panel, not indices, so adding IconY or
    // IconX gives the cell's far edge.
    IconEntry* eraser = FindBSIcon(CmdEraser);
    EXPECT_LE(eraser->row + IconY, bs.bottom);
    EXPECT_LE(eraser->col + IconX, bs.right);
    EXPECT_EQ(std::string(ToolTipAt(hWndBS, eraser->col + IconX / 2, eraser->row + IconY / 2)), "Eraser");
    // Choosing the eraser shows this box during the click, so it has to be expected beforehand.
    h.ExpectBox("A KORV NAG !", "In this mode the eraser does a job on Points. Clicking on a point erases it *AND* any textual info.");
    h.Click(hWndBS, eraser->col + IconX / 2, eraser->row + IconY / 2);
    EXPECT_EQ(OpMode1, SubEraser);

    h.Command(hWndMain, ModeTemplates);
    IconEntry* last = GetMacIcon(TplC5H5FlatCp);
    RECT mac;
    GetClientRect(hWndMac, &mac);
    EXPECT_LE(last->row + IconY, mac.bottom);
    h.Click(hWndMac, last->col + IconX / 2, last->row + IconY / 2);
    EXPECT_EQ(CurTemplate, last);

    // MoveWindow takes a width and a height, not a right and bottom edge, hence the differences.
    MoveWindow(hWndMain, before.left, before.top, before.right - before.left, before.bottom - before.top, TRUE);
    h.Pump();
    EXPECT_EQ(BSWindWidth, 3 * IconX);
    EXPECT_EQ(BSWindHeight, 9 * IconY + CaptionHeight);
    // The layout rewrites the entries in place, so the pointers fetched earlier show the new
    // positions. The eraser is back in the ninth row and third column, at 8 * IconY and 2 * IconX.
    EXPECT_EQ(eraser->row, 8 * IconY);
    EXPECT_EQ(eraser->col, 2 * IconX);
    EXPECT_EQ(last->row, 7 * IconY);
    EXPECT_EQ(last->col, IconX);
    EXPECT_EQ(std::string(ToolTipAt(hWndBS, eraser->col + IconX / 2, eraser->row + IconY / 2)), "Eraser");
}

// A device name may contain blanks, as "My PDF" does, so only a comma ends it. After that a blank
// separates as well, and "PDF out.pdf" gives driver and port.
TEST(Startup, ThePrinterEntryIsSplitAtTheFirstCommaThenAtCommasOrBlanks) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    struct {
        const char* entry;
        const char* dev;
        const char* drv;
        const char* port;
    } good[] = {
        {"My PDF,PDF,out.pdf", "My PDF", "PDF", "out.pdf"},
        {"My PDF,PDF out.pdf", "My PDF", "PDF", "out.pdf"},
        {"My PDF, PDF , out.pdf", "My PDF", "PDF", "out.pdf"},
    };
    for (auto& row : good) {
        WriteProfileString("windows", "device", row.entry);
        // The entry is cached here; unless it is emptied, GetPrinterDC would go on using the
        // previous row.
        ProfileString[0] = 0;
        HDC ic = GetPrinterDC(0);
        EXPECT_NE(ic, nullptr) << row.entry;
        if (ic) DeleteDC(ic);
        EXPECT_STREQ(PflDev, row.dev);
        EXPECT_STREQ(PflDrv, row.drv);
        EXPECT_STREQ(PflPort, row.port);
    }
    // The bad rows lack, in turn, everything after the device, the port, the device name, and a
    // driver that is more than blanks.
    for (const char* bad : {"My PDF", "My PDF,PDF", ",PDF,out.pdf", "My PDF, ,"}) {
        WriteProfileString("windows", "device", bad);
        ProfileString[0] = 0;
        h.ExpectBox("Bad IC/DC", "Can't parse WIN.INI");
        EXPECT_EQ(GetPrinterDC(1), nullptr) << bad;
        // A failed parse must leave the cache empty, so that a corrected profile is read at the
        // next call.
        EXPECT_EQ(ProfileString[0], 0);
    }
}

TEST(Startup, TheEntryIsReadOnceUntilItIsForgotten) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // ProfileString is deliberately not cleared this time, so the printer found at the boot stays
    // in use although the profile now names another.
    WriteProfileString("windows", "device", "Other,PDF,other.pdf");
    HDC ic = GetPrinterDC(0);
    ASSERT_NE(ic, nullptr);
    DeleteDC(ic);
    EXPECT_STREQ(PflDev, "Korv PDF");
}

TEST(Startup, ASecondInstanceDoesNotRegisterTheClassesAgain) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    HWND first = hWndMain;
    // The second argument is the previous instance, which 16-bit Windows passed to a further copy
    // of a program. Being non-null, it tells InitKorv that the window classes exist already.
    ASSERT_EQ(InitKorv(GetInstance(), GetInstance(), SW_SHOW), 1);
    EXPECT_NE(hWndMain, first);
    WNDCLASS wc;
    EXPECT_TRUE(GetClassInfo(GetInstance(), "Korv 9000", &wc));
}

// Every module comes back to its start values at shutdown, so a second
// start in the same process finds the editor as a first one does.
TEST(Startup, ASecondBootInOneProcessStartsAfresh) {
    {
        // The inner block ends the first harness before the second is made, so the two runs follow
        // one another and never overlap.
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        MakeBondStruc(100, 100, 30, 0);
        h.Command(hWndMain, CmdMergeAll);   // selects it
        ASSERT_NE(SSt, nullptr);
        h.Command(hWndMain, CmdPowerUser);
        h.Command(hWndMain, ModeDraw);
        h.Command(hWndMain, CmdShowModes);
        h.Command(hWndMain, CmdShowMouse);
        h.Command(hWndMain, CmdSeeSplots);
        h.Command(hWndMain, CmdFullPageView);
        h.Command(hWndMain, Thick3);
        h.Command(hWndMain, BondWedge);
        h.Command(hWndMain, CmdInFront);
        h.Command(hWndMain, CmdUseTrashCan);
        // What the export dialogs would leave behind.
        Landscape = 1;
        std::snprintf(EpsName, sizeof EpsName, "OTHER.EPS");
        WpgPostScript = 1;
        ClassSize[0] = 20;
        // These two confirm that the first run really left its start state; otherwise the checks
        // after the second boot would prove nothing.
        ASSERT_EQ(OpMode, ModeDraw);
        ASSERT_NE(Dob, nullptr);
    }
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    EXPECT_EQ(OpMode, ModeArrange);
    EXPECT_EQ(OpMode1, SubIdle);
    EXPECT_EQ(CountStrucs(), 0);
    EXPECT_EQ(SSt, nullptr);
    // Pointers into the first run's drawing must be gone too, or the second run would start with a
    // selection or a held object that no longer exists.
    EXPECT_EQ(Dob, nullptr);
    EXPECT_EQ(HeldObject, nullptr);
    EXPECT_EQ(PowerUser, 0);
    EXPECT_EQ(ViewMode, 0);
    EXPECT_EQ(ShowSplots, 0);
    EXPECT_EQ(BThick, Thick1);
    EXPECT_EQ(BType, BondSingle);
    EXPECT_EQ(HideFlg, 0);
    EXPECT_EQ(TrashOn, 1);
    EXPECT_STREQ(FileName, "**Untitled**");
    EXPECT_EQ(Landscape, 0);
    EXPECT_STREQ(EpsName, "KORV.EPS");
    EXPECT_EQ(WpgPostScript, 0);
    // The first run set this to 20 directly, so 10 shows that plain tables are restored as well,
    // not only what commands change.
    EXPECT_EQ(ClassSize[0], 10);
    EXPECT_TRUE(ShowModes && ShowBonds && MouseShown);
    EXPECT_TRUE(IsWindowVisible(hWndMouse));
    EXPECT_TRUE(IsWindowVisible(hWndModes));
    EXPECT_TRUE(Checked(CmdShowModes));
    EXPECT_TRUE(Checked(CmdShowMouse));
    EXPECT_TRUE(Checked(CmdNormalView));
    EXPECT_TRUE(Checked(ModeArrange));
    EXPECT_FALSE(Checked(ModeDraw));
    EXPECT_TRUE(Checked(Thick1));
    EXPECT_TRUE(Checked(BondSingle));
    EXPECT_EQ(BSWindWidth, 3 * IconX) << "the panels are laid out from their grids again";
    EXPECT_EQ(MWindHeight, 8 * IconY + CaptionHeight);
    // The command table is whole again: a mode change still works.
    h.Command(hWndMain, ModeEditBonds);
    EXPECT_EQ(OpMode, ModeEditBonds);
    // The panel is hidden in arrange mode, so seeing it shows that the mode change took full
    // effect.
    EXPECT_TRUE(IsWindowVisible(hWndBS));
}
