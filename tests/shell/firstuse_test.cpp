// What a new user meets at once: the caption names the drawing's file, files
// named on the command line open at start, and a read that trims what it
// read leaves the window showing the drawing as it is.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/ids.h"
#include "files/ftr.h"
#include "files/nft.h"
#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

static std::string Caption() {
    char text[300] = "";
    GetWindowText(hWndMain, text, int(sizeof text));
    return text;
}

TEST(FirstUse, TheCaptionFollowsSaveAsAndStartFresh) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    h.ExpectDialog(140).SetText(12, "copy").Press(1);
    h.Command(hWndMain, CmdSaveAs);
    EXPECT_EQ(Caption(), std::string("Korv 9000 (") + FileName + ")");
    EXPECT_NE(Caption().find("COPY"), std::string::npos);
    h.ExpectDialog(130).Press(1);
    h.Command(hWndMain, CmdStartFresh);
    EXPECT_EQ(Caption(), "Korv 9000");
}

TEST(FirstUse, FilesGivenAtStartOpenInOrderAndABadOneIsReported) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    ASSERT_EQ(NewWriteAllStr("ring.nft"), 1);
    ASSERT_EQ(WriteStr("chain.ftr"), 1);
    ResetStore();
    // Host paths keep their case; the extension picks the reader in any case.
    ASSERT_TRUE(OpenGivenFile("ring.nft"));
    EXPECT_EQ(CountStrucs(), 1);
    ASSERT_TRUE(OpenGivenFile("chain.ftr"));
    EXPECT_EQ(CountStrucs(), 2);
    EXPECT_NE(Caption().find("chain.ftr"), std::string::npos);
    h.ExpectBox("NewReadStr()", "Can't open missing.nft");
    EXPECT_EQ(OpenGivenFile("missing.nft"), nullptr);
    EXPECT_EQ(CountStrucs(), 2);
    h.ExpectBox("Open", "File name too long (255 characters at most)");
    EXPECT_EQ(OpenGivenFile(std::string(300, 'B').c_str()), nullptr);
}

TEST(FirstUse, AReadThatTrimsRepaintsWhatItPainted) {
    harness::Harness h(Booting("PowerUser=1\n"));
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(100, 50, 30, 0);
    // An unbonded stereo dot: painted as it is read, then trimmed away.
    Atom* dot = GetAtomList(1);
    ASSERT_NE(dot, AtomListFail);
    dot->X = 60;
    dot->Y = 20;
    dot->PtType = PtDot;
    dot->alink = s->alist;
    s->alist = dot;
    ASSERT_EQ(NewWriteAllStr("dotted.nft"), 1);
    ResetStore();
    h.Pump();
    ASSERT_TRUE(OpenGivenFile("dotted.nft"));
    h.Pump();
    QImage shown = h.Image(hWndMain);
    InvalidateRect(hWndMain, nullptr, TRUE);
    h.Pump();
    EXPECT_TRUE(shown == h.Image(hWndMain)) << "the window still shows the trimmed dot";
}

static std::string Status(int part) {
    char text[400] = "";
    GetStatusText(hWndMain, part, text, int(sizeof text));
    return text;
}

// The status line: the mode, the drawing's file, and what every output did
// with the full path it wrote; hidden and shown from the Prefs menu, and
// the choice kept.
TEST(FirstUse, TheStatusLineSaysTheModeTheFileAndWhatEachOutputWrote) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    EXPECT_TRUE(IsStatusLineShown(hWndMain));
    EXPECT_EQ(Status(0), "Arrange Objects");
    EXPECT_EQ(Status(1), "No file");
    h.Command(hWndMain, ModeDraw);
    EXPECT_EQ(Status(0), "Draw and Letter");
    h.Command(hWndMain, ModeArrange);
    MakeBondStruc(100, 50, 30, 0);

    h.ExpectDialog(140).SetText(12, "copy").Press(1);
    h.Command(hWndMain, CmdSaveAs);
    EXPECT_EQ(Status(2), "Wrote " + h.Path("COPY.NFT"));
    EXPECT_EQ(Status(1), std::string("File: ") + FileName);

    h.ExpectDialog(270).SetText(40, "ring.eps").Press(1);
    h.Command(hWndMain, CmdMakeEps);
    EXPECT_EQ(Status(2), "Wrote " + h.Path("RING.EPS"));

    h.Command(hWndMain, CmdHardCopy);
    EXPECT_EQ(Status(2), "Printed to " + h.Path("page.pdf"));

    // A file that cannot be written: the writer's message is the reason.
    h.ExpectDialog(270).SetText(40, "nodir\\ring.eps").Press(1);
    h.ExpectBox("DoEPS()", "Can't open \"NODIR\\RING.EPS\"");
    h.Command(hWndMain, CmdMakeEps);
    EXPECT_EQ(Status(2), "Not written: Can't open \"NODIR\\RING.EPS\"");

    h.Command(hWndMain, CmdShowStatus);
    EXPECT_FALSE(IsStatusLineShown(hWndMain));
    EXPECT_EQ(Profiled("ShowStatus"), "0");
    h.ExpectDialog(130).Press(1);
    h.Command(hWndMain, CmdStartFresh);
    EXPECT_EQ(Status(1), "No file");
}

TEST(FirstUse, AHiddenStatusLineStaysHiddenAtTheNextStart) {
    harness::Harness h(Booting("ShowStatus=0\n"));
    ASSERT_TRUE(h.Booted());
    EXPECT_FALSE(IsStatusLineShown(hWndMain));
    EXPECT_FALSE(Checked(CmdShowStatus));
}

// Every icon of the three panels has a tip: its command's menu text.
TEST(FirstUse, PanelIconsHaveTheirMenuTextAsTips) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    auto tipAt = [](HWND panel, IconEntry* e) {
        return std::string(ToolTipAt(panel, e->col + IconX / 2, e->row + IconY / 2));
    };
    EXPECT_EQ(tipAt(hWndBS, FindBSIcon(BondWedge)), "Wedge");
    EXPECT_EQ(tipAt(hWndBS, FindBSIcon(Thick1)), "Bond thickness (Thick=1..4, Dotted)");
    EXPECT_EQ(tipAt(hWndBS, FindBSIcon(CmdInFront)), "In Front");
    EXPECT_EQ(tipAt(hWndBS, FindBSIcon(CmdEraser)), "Eraser");
    EXPECT_EQ(tipAt(hWndMac, GetMacIcon(TplThinFatPh)), "Thin&&Fat Ph-");
    EXPECT_EQ(std::string(ToolTipAt(hWndModes, IconX / 2, IconY / 2)), "Arrange Objects");
    EXPECT_EQ(std::string(ToolTipAt(hWndModes, IconX / 2, 4 * IconY + IconY / 2)), "Text entry");
}
