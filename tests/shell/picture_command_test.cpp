// "Export Picture... F9": the dialog names the file after its type, asks
// before writing over a file, and refuses an empty drawing before asking.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <QImage>

#include "edit/edit.h"
#include "history/history.h"
#include "postscript/postscript.h"
#include "render/output.h"
#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

TEST(ExportPictureCommand, TheDialogWritesTheChosenType) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectBox("No Structure Exists !", "");
    h.Key(VK_F9);   // nothing drawn: no dialog
    EXPECT_EQ(h.Boxes().size(), 1u);

    MakeBondStruc(100, 50, 30, 0);
    std::strcpy(FileName, "RING.NFT");
    // The name follows the type; the dots per inch must be a number.
    h.ExpectBox("Export Picture", "Give the dots per inch as a whole number from 1 to 2400.");
    h.ExpectDialog(410)
        .Do([](HWND dlg) {
            char text[64];
            GetDlgItemText(dlg, 10, text, sizeof text);
            EXPECT_STREQ(text, "RING.svg");
        })
        .Press(22)
        .Do([](HWND dlg) {
            char text[64];
            GetDlgItemText(dlg, 10, text, sizeof text);
            EXPECT_STREQ(text, "RING.png");
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 22));
        })
        .SetText(30, "none")
        .Press(IDOK)
        .SetText(30, "96")
        .Press(IDOK);
    h.Key(VK_F9);
    ASSERT_TRUE(std::filesystem::exists(h.Path("RING.png")));
    EXPECT_EQ(PictureDpi, 96);

    // A typed extension says the type.
    h.ExpectDialog(410).SetText(10, "typed.pdf").Press(IDOK);
    h.Command(hWndMain, CmdExportPicture);
    EXPECT_EQ(ReadFile(h.Path("typed.pdf")).rfind("%PDF", 0), 0u);

    // The type chosen last comes first; a file that is there is asked about.
    h.ExpectDialog(410).Press(21).Press(IDOK);
    h.Command(hWndMain, CmdExportPicture);
    EXPECT_EQ(ReadFile(h.Path("RING.pdf")).rfind("%PDF", 0), 0u);
    h.ExpectDialog(410)
        .Do([](HWND dlg) { EXPECT_TRUE(IsDlgButtonChecked(dlg, 21)); })
        .Press(IDOK);
    h.ExpectBox("FILE EXISTS", "File \"RING.pdf\" exists.\nShall I write over it?", IDNO);
    auto before = std::filesystem::last_write_time(h.Path("RING.pdf"));
    h.Command(hWndMain, CmdExportPicture);
    EXPECT_EQ(std::filesystem::last_write_time(h.Path("RING.pdf")), before);
}

// A name of several dots keeps them: the type is its last extension, and
// choosing another type changes that one (it was added after the others).
TEST(ExportPictureCommand, ANameOfSeveralDotsKeepsThem) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MakeBondStruc(100, 50, 30, 0);
    auto name = [](HWND dlg) {
        char text[64];
        GetDlgItemText(dlg, 10, text, sizeof text);
        return std::string(text);
    };
    h.ExpectDialog(410)
        .SetText(10, "fig.v2")
        .Press(22)
        .Do([&](HWND dlg) { EXPECT_EQ(name(dlg), "fig.v2.png"); })
        .Press(21)
        .Do([&](HWND dlg) { EXPECT_EQ(name(dlg), "fig.v2.pdf"); })
        .Press(20)
        .Do([&](HWND dlg) { EXPECT_EQ(name(dlg), "fig.v2.svg"); })
        .Press(IDOK);
    h.Command(hWndMain, CmdExportPicture);
    EXPECT_NE(ReadFile(h.Path("fig.v2.svg")).find("<svg"), std::string::npos);
    // A typed extension says the type, behind other dots too.
    h.ExpectDialog(410).SetText(10, "my.figure.pdf").Press(IDOK);
    h.Command(hWndMain, CmdExportPicture);
    EXPECT_EQ(ReadFile(h.Path("my.figure.pdf")).rfind("%PDF", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(h.Path("my.figure.pdf.svg")));
}

// "To ClipBoard F7" says on the status line what it copied, and when the
// picture is too large for the clipboard PNG's dots per inch, how many it got.
TEST(ClipboardCommand, TheStatusLineSaysAPngHasFewerDots) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    auto status = [] {
        char text[300] = "";
        GetStatusText(hWndMain, 2, text, int(sizeof text));
        return std::string(text);
    };
    MakeBondStruc(100, 50, 30, 0);
    h.Command(hWndMain, CmdToClipboard);
    EXPECT_EQ(status(), "Copied to the clipboard");
    MakeBondStruc(100, 100, 10000, 10000);
    h.Command(hWndMain, CmdToClipboard);
    std::string said = status();
    EXPECT_EQ(said.rfind("Copied to the clipboard, its PNG at ", 0), 0u) << said;
    EXPECT_NE(said.find(" dots per inch (too large for 300)"), std::string::npos) << said;
}

// The pictures are drawn on a drawing scaled up and back: the clipboard and
// an exported picture leave every point, size and zoom as it was (a zoom a
// hair from a quarter would be snapped to one on the way up) and make no
// step to undo.
TEST(ClipboardCommand, PicturesLeaveTheDrawingAndTheHistoryAlone) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s;
    Atom* a;
    {
        HistoryEntry drawn(Input::Step);
        s = MakeBondStruc(100, 100, 40, 10);
        a = s->alist;
        a->PtType = PtCircle;
        SetCircle(a, {12.3f, 2});
        a->alink->PtType = PtOval;
        SetOval(a->alink, {7.7f, 0.3f, 3});
        s->Z = 0.2502f;
    }
    int steps = HistorySteps();
    ASSERT_EQ(steps, 1);
    float x = a->alink->X, y = a->alink->Y;
    int x0 = s->x0, y0 = s->y0;
    h.Command(hWndMain, CmdToClipboard);
    {
        HistoryEntry exported(Input::Step);
        EXPECT_EQ(WritePicture(h.Path("P.svg").c_str(), PictureSvg), 1);
    }
    EXPECT_EQ(s->Z, 0.2502f);
    EXPECT_EQ(GetCircle(a).radius, 12.3f);
    EXPECT_EQ(GetOval(a->alink).size, 7.7f);
    EXPECT_EQ(a->alink->X, x);
    EXPECT_EQ(a->alink->Y, y);
    EXPECT_EQ(s->x0, x0);
    EXPECT_EQ(s->y0, y0);
    EXPECT_EQ(HistorySteps(), steps);
}

// With structures selected the dialog offers "Selection": the picture of
// the selected structures is the picture of a drawing that holds only them.
TEST(ExportPictureCommand, TheSelectionIsPicturedAlone) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* mine = MakeBondStruc(100, 50, 30, 20);
    SetPayload(mine->alist, "CH3");
    Struc* other = MakeBondStruc(400, 300, 60, 0);
    // Nothing selected: only the whole drawing is offered.
    h.ExpectDialog(410)
        .Do([](HWND dlg) {
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 40));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 41)));
        })
        .SetText(10, "whole.png")
        .Press(IDOK);
    h.Command(hWndMain, CmdExportPicture);
    PushSelection(mine);
    h.ExpectDialog(410)
        .Do([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 41))); })
        .Check(41)
        .SetText(10, "selection.png")
        .Press(IDOK);
    h.Command(hWndMain, CmdExportPicture);
    DropAllSelections();
    ReleaseStruc(other);
    CalcExtent();
    h.ExpectDialog(410).SetText(10, "alone.png").Press(IDOK);
    h.Command(hWndMain, CmdExportPicture);

    QImage whole(QString::fromStdString(h.Path("whole.png"))), selection(QString::fromStdString(h.Path("selection.png"))),
        alone(QString::fromStdString(h.Path("alone.png")));
    ASSERT_FALSE(selection.isNull());
    ASSERT_FALSE(alone.isNull());
    EXPECT_GT(whole.width(), selection.width() + 200);
    EXPECT_TRUE(selection.convertToFormat(QImage::Format_ARGB32) == alone.convertToFormat(QImage::Format_ARGB32))
        << selection.width() << "x" << selection.height() << " against " << alone.width() << "x" << alone.height();
}
