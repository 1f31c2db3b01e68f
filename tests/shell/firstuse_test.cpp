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
