// What a new user meets at once: the caption names the drawing's file, files
// named on the command line open at start, and a read that trims what it
// read leaves the window showing the drawing as it is.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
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

// A read into a window that is still to be painted whole (the start with a
// drawing named) leaves the painting to that repaint, which starts from
// white: the window shows what a Redraw shows, each label inked once and
// nothing stale left under a repaint that would not have erased.
TEST(FirstUse, AReadBeforeTheWholeWindowIsPaintedShowsWhatARedrawShows) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = MakeBondStruc(100, 50, 30, 0);
    s->alist->PtType = PtCaption;
    SetPayload(s->alist, "CH3 label");
    ASSERT_EQ(NewWriteAllStr("label.nft"), 1);
    ResetStore();
    h.Pump();
    HDC dc = GetDC(hWndMain);
    Rectangle(dc, 300, 300, 340, 340);   // stale ink
    ReleaseDC(hWndMain, dc);
    InvalidateRect(hWndMain, nullptr, FALSE);
    ASSERT_TRUE(OpenGivenFile("label.nft"));
    h.Pump();
    QImage shown = h.Image(hWndMain);
    InvalidateRect(hWndMain, nullptr, TRUE);
    h.Pump();
    EXPECT_TRUE(shown == h.Image(hWndMain)) << "the window after the read differs from a Redraw";
    // With nothing pending, the read paints as it reads.
    ResetStore();
    InvalidateRect(hWndMain, nullptr, TRUE);
    h.Pump();
    QImage empty = h.Image(hWndMain);
    ASSERT_TRUE(OpenGivenFile("label.nft"));
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(hWndMain, &pending, FALSE));
    EXPECT_FALSE(empty == h.Image(hWndMain)) << "nothing painted as it was read";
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

// A save as .FTR names what that format would lose and asks first; No
// writes nothing. A drawing it keeps whole, and PowerUser, ask nothing.
TEST(FirstUse, SavingAsFtrSaysWhatItWouldLose) {
    struct Case {
        const char* what;
        std::function<void()> draw;
        const char* lost;   // "" for a drawing .FTR keeps
    } cases[] = {
        {"plain and dotted", [] { SetStyle(MakeBondStruc(100, 50, 30, 0)->blist, StyleThick, ThickDotted); }, ""},
        {"wedge", [] { SetStyle(MakeBondStruc(100, 50, 30, 0)->blist, StyleType, BondWedge); },
         "bond styles other than plain or dotted"},
        {"in front", [] { SetStyle(MakeBondStruc(100, 50, 30, 0)->blist, StyleHide, 1); },
         "bond styles other than plain or dotted"},
        {"orbital and box",
         [] {
             Struc* s = MakeBondStruc(100, 50, 30, 0);
             SetStyle(s->blist, StyleType, BondOrbital);
             SetStyle(MakeBondStruc(200, 50, 30, 30)->blist, StyleType, BondShadedBox);
         },
         "fill bonds,\nboxes,\n2 structures (merged into one)"},
    };
    for (const Case& c : cases) {
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        c.draw();
        // The .FTR radio sets the write format; No writes nothing.
        h.ExpectDialog(140).Check(10).SetText(12, "ring").Press(1);
        if (c.lost[0])
            h.ExpectBox("FTR LOSES",
                        std::string("\"RING.FTR\" is a .FTR file, which cannot keep\n") + c.lost +
                            ".\nThey will be lost. Save as .FTR all the same?",
                        IDNO);
        h.Command(hWndMain, CmdSaveAs);
        EXPECT_EQ(std::filesystem::exists(h.Path("RING.ftr")), !c.lost[0]) << c.what;
        if (!c.lost[0]) continue;
        // The format stays .FTR: the next F4 on the same name asks again, and
        // Yes writes it.
        h.ExpectDialog(140).Press(1);
        h.ExpectBox("FTR LOSES", "", IDYES);
        h.Command(hWndMain, CmdSaveAs);
        EXPECT_TRUE(std::filesystem::exists(h.Path("RING.ftr"))) << c.what;
        // A power user is not asked.
        h.Command(hWndMain, CmdPowerUser);
        h.ExpectDialog(140).SetText(12, "other").Press(1);
        h.Command(hWndMain, CmdSaveAs);
        EXPECT_TRUE(std::filesystem::exists(h.Path("OTHER.ftr"))) << c.what;
    }
}

// A question about the file answered No says so on the status line:
// nothing written, and a file that was there is as it was.
TEST(FirstUse, ADeclinedQuestionSaysNothingWasWrittenAndTheFileIsAsItWas) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    SetStyle(MakeBondStruc(100, 50, 30, 0)->blist, StyleType, BondWedge);
    auto put = [&](const char* name) {
        FILE* f = std::fopen(h.Path(name).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("old bytes", f);
        std::fclose(f);
    };
    // Saving as .FTR declined: no file yet, none made.
    h.ExpectDialog(140).Check(10).SetText(12, "ring").Press(1);
    h.ExpectBox("FTR LOSES", "", IDNO);
    h.Command(hWndMain, CmdSaveAs);
    EXPECT_EQ(Status(2), "Nothing written (answered No)");
    EXPECT_FALSE(std::filesystem::exists(h.Path("RING.ftr")));

    struct Case {
        const char* what;
        const char* file;
        std::function<void()> run;
    } cases[] = {
        {"the .FTR question", "RING.ftr",
         [&] {
             h.ExpectDialog(140).Press(1);
             h.ExpectBox("FTR LOSES", "", IDNO);
             h.Command(hWndMain, CmdSaveAs);
         }},
        {"writing over an .FTR", "RING.ftr",
         [&] {
             h.ExpectDialog(140).Press(1);
             h.ExpectBox("FTR LOSES", "", IDYES);
             h.ExpectBox("FILE EXISTS", "File \"RING.FTR\" exists.\nShall I write over it?", IDNO);
             h.Command(hWndMain, CmdSaveAs);
         }},
        {"writing over a picture", "RING.svg",
         [&] {
             h.ExpectDialog(410).Press(IDOK);
             h.ExpectBox("FILE EXISTS", "", IDNO);
             h.Command(hWndMain, CmdExportPicture);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.file);
        c.run();
        EXPECT_EQ(Status(2), "Nothing written (answered No): " + h.Path(c.file) + " is as it was");
        EXPECT_EQ(ReadFile(h.Path(c.file)), "old bytes");
    }
}

// A name no DOS file can have (the untitled drawing's among them) is
// refused with a box and the dialog stays open for another.
TEST(FirstUse, SaveAsRefusesNamesNoFileCanHave) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    auto& dialog = h.ExpectDialog(140);
    dialog.Do([](HWND dlg) {
        char text[64];
        GetDlgItemText(dlg, 12, text, sizeof text);
        EXPECT_STREQ(text, "**Untitled**");
    });
    dialog.Press(1);
    h.ExpectBox("Say What?", "\"**Untitled**\" cannot be a file name:\nit holds one of * ? \" < > |.\nType a name for "
                             "the drawing.");
    for (const char* bad : {"what?", "a\"b", "a<b", "a>b", "a|b", "dir\\*"}) {
        dialog.SetText(12, bad).Press(1);
        h.ExpectBox("Say What?", "");
    }
    dialog.SetText(12, "dir\\").Press(1);
    h.ExpectBox("Say What?", "Type a name for the drawing.");
    dialog.SetText(12, "ring").Press(1);
    h.Command(hWndMain, CmdSaveAs);
    EXPECT_TRUE(std::filesystem::exists(h.Path("RING.NFT")));
    EXPECT_EQ(Caption(), std::string("Korv 9000 (") + FileName + ")");
    for (const auto& e : std::filesystem::directory_iterator(h.Path("")))
        EXPECT_EQ(e.path().filename().string().find_first_of("*?\"<>|"), std::string::npos) << e.path();
}

// The mouse-position box shows two signed numbers of up to six characters
// whole, and a short text after a long one leaves nothing of the long one.
TEST(FirstUse, TheMousePositionBoxShowsSignedNumbersWhole) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ASSERT_TRUE(MouseShown);
    auto inkColumns = [&] {
        h.Pump();
        QImage box = h.Image(hWndMouse);
        int first = box.width(), last = -1;
        for (int y = 1; y < box.height() - 1; ++y)
            for (int x = 1; x < box.width() - 1; ++x)
                if (qGray(box.pixel(x, y)) < 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::make_pair(first, last);
    };
    PutMousePos(-32767, -32767, 0);
    auto [wideFirst, wideLast] = inkColumns();
    QImage box = h.Image(hWndMouse);
    EXPECT_GE(wideFirst, 1);
    EXPECT_LT(wideLast, box.width() - 2) << "the text runs out of the box";
    EXPECT_GT(wideLast - wideFirst, box.width() / 2) << "the text is not there";
    PutMousePos(-67, -31, 0);
    auto [shortFirst, shortLast] = inkColumns();
    EXPECT_LT(shortLast, wideLast) << "digits of the longer text are left";
    PutMousePos(5, 7, 0);
    auto small = inkColumns();
    EXPECT_LT(small.second, shortLast);
    // Painted again (a new display scale repaints every window), the box
    // keeps its numbers.
    InvalidateRect(hWndMouse, nullptr, TRUE);
    EXPECT_EQ(inkColumns(), small);
}
