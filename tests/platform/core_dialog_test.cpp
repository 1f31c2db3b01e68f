// Modal dialogs, their controls, message boxes and the scripted user's failures.
#include "harness/harness.h"
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace win;

namespace {

// Globals, because the dialog procedure is a plain function that cannot reach the fixture; SetUp
// empties them before each test.
std::vector<std::pair<int, int>> commands;   // (id, code) the dialog procedure saw
// Counts timer calls in Blink and message boxes in CountBox; no test uses both.
int ticks;

// Ends with the id of any button; lists only report.
BOOL EndOnButton(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    // Recorded before EndDialog, so the button that closes the dialog is in the list too.
    commands.emplace_back(LOWORD(wp), HIWORD(wp));
    int id = LOWORD(wp);
    if (id == IDOK || id == IDCANCEL || id == 3 || id == 5) EndDialog(dlg, id);
    return TRUE;
}

// With failures given, the harness's complaints are collected there instead of going to its
// default handler. The lambda keeps the pointer and a Harness can still complain while it is being
// destroyed, so declare the vector before the Harness.
harness::Options Opts(std::vector<std::string>* failures = nullptr) {
    harness::Options o;
    o.resourceRoot = harness::TestResources();
    if (failures) o.fail = [failures](const std::string& s) { failures->push_back(s); };
    return o;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        commands.clear();
        ticks = 0;
    }
};

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    struct Row {
        const char* id;
        int dialog;
        bool enter;
        int want;
    } rows[] = {
        {"default button", 300, true, 5},
        {"no default button: OK", 301, true, IDOK},
        {"escape", 300, false, IDCANCEL},
        {"escape without focus on Cancel", 301, false, IDCANCEL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // A new harness for each row, so that no script or window is carried over to the next.
        harness::Harness h(Opts());
        auto& script = h.ExpectDialog(r.dialog);
        if (r.enter) script.Enter();
        else script.Escape();
        EXPECT_EQ(DialogBox(GetInstance(), r.dialog, nullptr, EndOnButton), r.want);
    }
}

void Blink(HWND, UINT, UINT id, DWORD) {
    if (id == 96) ++ticks;
}

// The timer belongs to the dialog's parent, not to the dialog, so closing the dialog does not end
// it. KillTimer must name the same window and id, and comes before EndDialog.
BOOL Orient(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetTimer(GetParent(dlg), 96, 500, Blink);
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        KillTimer(GetParent(dlg), 96);
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST_F(DialogTest, TimerCallbackRunsInsideTheModalLoop) {
    harness::Harness h(Opts());
    WNDCLASS wc{0, Plain, GetInstance(), nullptr, nullptr, nullptr, nullptr, "Main"};
    RegisterClass(&wc);
    HWND main = CreateWindow("Main", "m", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, GetInstance(), nullptr);
    // 2000 ms at one call each 500 ms makes 4 ticks, all while DialogBox has not yet returned. Had
    // the timer survived, the Advance below would bring the count to 8.
    h.ExpectDialog(200).Wait(2000).Press(3);
    EXPECT_EQ(DialogBox(GetInstance(), 200, main, Orient), 3);
    EXPECT_EQ(ticks, 4);
    h.Advance(2000);
    EXPECT_EQ(ticks, 4) << "the timer outlived the dialog";
}

TEST_F(DialogTest, ControlCallsKeepTheirState) {
    harness::Harness h(Opts());
    QDir(QString::fromStdString(h.Dir())).mkdir("DATA");
    // Empty files in mixed case, with one of another extension: the pattern *.NFT must later find
    // the first two whatever their case, and leave out old.ftr.
    for (const char* f : {"DATA/RING.NFT", "DATA/benz.nft", "DATA/old.ftr"}) QFile(QString::fromStdString(h.Path(f))).open(QIODevice::WriteOnly);
    auto text = [](HWND dlg, int id) {
        char buf[64];
        GetDlgItemText(dlg, id, buf, sizeof buf);
        return std::string(buf);
    };
    auto item = [](HWND dlg, int i) {
        char buf[64] = "";
        LRESULT n = SendDlgItemMessage(dlg, 11, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
        return n == LB_ERR ? std::string("<err>") : std::string(buf);
    };
    h.ExpectDialog(300)
        .Do([&](HWND dlg) {
            EXPECT_EQ(text(dlg, 10), "start");
            // Group 21 to 23 starts at 22 and group 41 to 42 at 41. The scripted Check(23) must
            // then clear 22 and leave 41 alone.
            CheckRadioButton(dlg, 21, 23, 22);
            CheckRadioButton(dlg, 41, 42, 41);
            CheckDlgButton(dlg, 30, 1);
            SendDlgItemMessage(dlg, 11, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
            SendDlgItemMessage(dlg, 11, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("c"));
            // The list is now a, b, c. Selecting index 2 picks c; deleting a returns the 2 items
            // left and moves the selection to 1. The search from -1 starts at the top and finds c
            // for "C", so case does not count.
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("a")), 0);
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_SETCURSEL, 2, 0), 2);
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_DELETESTRING, 0, 0), 2);
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_GETCURSEL, 0, 0), 1) << "selection follows its item";
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("C")), 1);
            EXPECT_EQ(item(dlg, 0), "b");
            EXPECT_EQ(item(dlg, 5), "<err>");
            // An index past the end is an error and also clears the selection, so LB_GETCURSEL
            // reports LB_ERR afterwards.
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_SETCURSEL, 9, 0), LB_ERR);
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_GETCURSEL, 0, 0), LB_ERR);
            // Set before the scripted SetText(10, "abcdef"), which is then cut to "abc" as typing
            // would be.
            SendDlgItemMessage(dlg, 10, EM_LIMITTEXT, 3, 0);
        })
        .Check(23)
        .Uncheck(30)
        .SetText(10, "abcdef")
        .DoubleClick(11, 0)
        .Do([&](HWND dlg) {
            EXPECT_EQ(IsDlgButtonChecked(dlg, 22), 0u) << "a radio group has one choice";
            EXPECT_EQ(IsDlgButtonChecked(dlg, 23), 1u);
            EXPECT_EQ(IsDlgButtonChecked(dlg, 41), 1u) << "another group is untouched";
            EXPECT_EQ(IsDlgButtonChecked(dlg, 30), 0u);
            EXPECT_EQ(text(dlg, 10), "abc") << "the edit limit holds";
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_GETCURSEL, 0, 0), 0);
            // Numbers in edit fields.
            struct Num {
                const char* text;
                BOOL isSigned;
                BOOL ok;
                // Blanks around a number are accepted. A minus sign without isSigned, trailing
                // letters and an empty field all fail, giving 0 with ok false; the value alone
                // cannot tell a failure from a real 0.
                UINT value;
            } nums[] = {{" 42 ", FALSE, TRUE, 42}, {"-5", TRUE, TRUE, UINT(-5)}, {"-5", FALSE, FALSE, 0}, {"4x", FALSE, FALSE, 0}, {"", FALSE, FALSE, 0}};
            for (const Num& n : nums) {
                SetDlgItemText(dlg, 50, n.text);
                BOOL ok;
                EXPECT_EQ(GetDlgItemInt(dlg, 50, &ok, n.isSigned), n.value) << n.text;
                EXPECT_EQ(ok, n.ok) << n.text;
            }
            // A writable array and not a literal, since DlgDirList may change the path it is
            // given.
            char spec[] = "DATA\\*.NFT";
            EXPECT_EQ(DlgDirList(dlg, spec, 11, 50, 0), 1);
            // The list held two items before as well (b and c), so it is the text of entry 0 below
            // that proves it was refilled.
            EXPECT_EQ(SendDlgItemMessage(dlg, 11, LB_GETCOUNT, 0, 0), 2);
            char listed[32] = "";
            SendDlgItemMessage(dlg, 11, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(listed));
            EXPECT_STREQ(listed, "BENZ.NFT") << "files are listed by their DOS names";
            EXPECT_EQ(text(dlg, 50), "DATA\\");
            char missing[] = "NOPE\\*.NFT";
            EXPECT_EQ(DlgDirList(dlg, missing, 11, 0, 0), 0);
        })
        .Press(2);
    EXPECT_EQ(DialogBox(GetInstance(), 300, nullptr, EndOnButton), 2);
    // What the scripted user did, in order: the double click first reports a selection change,
    // then itself. The calls made inside the Do blocks, such as CheckRadioButton and LB_SETCURSEL,
    // leave no entry, and neither do text changes.
    std::vector<std::pair<int, int>> want = {{23, BN_CLICKED}, {30, BN_CLICKED}, {11, LBN_SELCHANGE}, {11, LBN_DBLCLK}, {2, BN_CLICKED}};
    EXPECT_EQ(commands, want);
}

TEST_F(DialogTest, MessageBoxesAreAnsweredFromTheScript) {
    std::vector<std::string> failures;
    {
        // The inner block ends the harness before the last checks, because an expectation that was
        // never met is reported only when the harness goes away.
        harness::Harness h(Opts(&failures));
        h.ExpectBox("Q", "Sure?", IDYES);
        EXPECT_EQ(MessageBox(nullptr, "Sure?", "Q", MB_YESNO), IDYES);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(MessageBox(nullptr, "Mouse ain't attached.", "InitKorv", MB_OK), IDOK);
        // No box was announced here, so the harness records a failure and answers with the choice
        // that does nothing: OK when it is the only button, otherwise Cancel.
        EXPECT_EQ(MessageBox(nullptr, "Keep on truckin ?", "RS232", MB_OKCANCEL), IDCANCEL) << "the safe answer";
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_NE(failures[0].find("InitKorv"), std::string::npos);
        EXPECT_NE(failures[0].find("Mouse ain't attached."), std::string::npos);
        // The log holds all three boxes, foreseen or not; the expected flag tells them apart.
        ASSERT_EQ(h.Boxes().size(), 3u);
        EXPECT_TRUE(h.Boxes()[0].expected);
        EXPECT_FALSE(h.Boxes()[1].expected);
        h.ExpectBox("Never", "shown");
    }
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[2].find("Never"), std::string::npos) << "an unmet expectation fails at the end";
}

TEST_F(DialogTest, UnforeseenDialogsFailAndAreCancelled) {
    std::vector<std::string> failures;
    harness::Harness h(Opts(&failures));
    EXPECT_EQ(DialogBox(GetInstance(), 301, nullptr, EndOnButton), IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("unexpected dialog 301"), std::string::npos) << failures[0];
    // The script fills a field but presses no button. When its steps run out with the dialog still
    // open, that is a failure, and the dialog is cancelled so that DialogBox returns.
    h.ExpectDialog(300).SetText(10, "x");
    EXPECT_EQ(DialogBox(GetInstance(), 300, nullptr, EndOnButton), IDCANCEL);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[1].find("still open after its script"), std::string::npos) << failures[1];
    EXPECT_EQ(DialogBox(GetInstance(), 12345, nullptr, EndOnButton), -1) << "no such template";
}

TEST_F(DialogTest, WaitingForeverFailsInsteadOfHanging) {
    std::vector<std::string> failures;
    harness::Harness h(Opts(&failures));
    MSG m;
    // With no window, timer or script there is nothing that could send a message, so a real wait
    // would hang the test run. GetMessage returns FALSE only for WM_QUIT.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0)) << "the wait ends with WM_QUIT";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("never comes"), std::string::npos) << failures[0];
    MessageBeep(1);
    EXPECT_EQ(h.Beeps(), std::vector<UINT>{1});
}

TEST(HarnessDeathTest, TheWatchdogEndsATestThatRunsTooLong) {
    // The threadsafe style runs the test program anew for the child instead of going on from a
    // fork, which matters once other threads exist. The statement loops without handling messages,
    // so only the watchdog can end it, with exit code 3 and its word on stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            harness::Options o = Opts();
            o.watchdogSeconds = 1;
            harness::Harness h(o);
            for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        ::testing::ExitedWithCode(3), "watchdog");
}

// A dialog or message box that a press opens takes the press's release (the
// window system holds it back from the pressed window): afterwards nothing is
// pressed, and the next click goes where it is made.
bool pressOpensBox;
std::vector<std::pair<HWND, UINT>> buttons;   // button messages and their windows

LRESULT PressOpensProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) buttons.emplace_back(h, msg);
    // Only the first button message opens something. The count includes the message just added, so
    // the later click on the other window is recorded without opening a second dialog. The box
    // runs its own message loop inside this call, before DefWindowProc sees the press.
    if (msg == WM_LBUTTONDOWN && buttons.size() == 1) {
        if (pressOpensBox)
            MessageBox(h, "Sure?", "Q", MB_OK);
        else
            DialogBox(GetInstance(), 300, h, EndOnButton);
    }
    return DefWindowProc(h, msg, wp, lp);
}

TEST_F(DialogTest, APressThatOpensADialogLeavesNothingPressed) {
    for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "message box" : "dialog");
        pressOpensBox = box;
        // SetUp does not clear this list, and PressOpensProc opens its dialog only when the list
        // holds exactly one entry, so each pass must start empty.
        buttons.clear();
        harness::Harness h(Opts());
        WNDCLASS wc{0, PressOpensProc, GetInstance(), nullptr, nullptr, nullptr, nullptr, "PressOpens"};
        ASSERT_TRUE(RegisterClass(&wc));
        HWND a = CreateWindow("PressOpens", "a", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                              GetInstance(), nullptr);
        HWND b = CreateWindow("PressOpens", "b", WS_OVERLAPPED | WS_VISIBLE, 400, 0, 200, 150, nullptr, nullptr,
                              GetInstance(), nullptr);
        if (box)
            h.ExpectBox("Q", "Sure?");
        else
            h.ExpectDialog(300).Escape();
        h.Press(a, 10, 10);               // its release never comes
        EXPECT_EQ(GetKeyState(VK_LBUTTON), 0) << "the button still counts as down";
        h.Click(b, 20, 20);
        // Window a gets the press but never a release; b gets both halves of its click. If a still
        // held the mouse, b's messages would show up under a.
        std::vector<std::pair<HWND, UINT>> want{{a, WM_LBUTTONDOWN}, {b, WM_LBUTTONDOWN}, {b, WM_LBUTTONUP}};
        EXPECT_EQ(buttons, want) << "the click after the dialog went to the window pressed before it";
    }
}

void CountBox(const std::string&, const std::string&, UINT) { ++ticks; }

TEST_F(DialogTest, ConsoleAnswersSafelyAndCountsBoxes) {
    // Started directly with the console front end, without a harness, so no script answers the
    // boxes: each gets its refusing choice, No for yes/no and Cancel wherever there is one.
    ASSERT_TRUE(Startup(0, nullptr, FrontEnd::Console));
    console::SetBoxHook(CountBox);
    // The console writes each box to stderr as "Caption: text"; capturing starts before the first
    // box so that the text can be checked.
    testing::internal::CaptureStderr();
    struct Row {
        UINT flags;
        int want;
    } rows[] = {{MB_OK, IDOK}, {MB_YESNO, IDNO}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}};
    for (const Row& r : rows) EXPECT_EQ(MessageBox(nullptr, "text", "Caption", r.flags), r.want);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Caption: text\n"), std::string::npos);
    // One box for each of the four rows, counted both by the console and through the hook.
    EXPECT_EQ(console::BoxCount(), 4);
    EXPECT_EQ(ticks, 4);
    // The hook is taken out again so that boxes in later tests do not add to ticks.
    console::SetBoxHook(nullptr);
    Shutdown();
}

}  // namespace
