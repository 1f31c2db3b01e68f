// replay_test.cpp — korv-replay's own tests: what the mouse and key lines
// deliver to the program (seen through a recording Arrange mode record), timers
// under `wait`, and the failures and malformed scripts with their messages.
// The scenario folders next to this file test whole runs.
#include "app/replay.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "platform/services/services_test.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using namespace win;
namespace fs = std::filesystem;

namespace {

// One mouse message as the mode's handler received it: keys is the MK_ mask of buttons and
// modifiers, x and y are the coordinates the handler was given, which the tests compare with the
// drawing points written in the script.
struct Event {
    UINT msg;
    WPARAM keys;
    int x, y;
};
// The handlers below are plain function pointers and can carry no state of their own, so what they
// record lies in these globals. SetUp empties them once per test; a test that played two scripts
// would find both runs in one list.
std::vector<Event> events;
std::vector<int> chars;

void RecordMouse(HWND, HDC, UINT msg, WPARAM keys, int x, int y) {
    // Moves are dropped until something else has been recorded, so a non-empty list starts with a
    // message other than a move. The pointer's way to the first click therefore never shows up,
    // while later moves are kept.
    if (msg != WM_MOUSEMOVE || !events.empty()) events.push_back(Event{msg, keys, x, y});
}

void RecordChar(HWND, HDC, int ch, int, int) { chars.push_back(ch); }

using MouseFn = void (*)(HWND, HDC, UINT, WPARAM, int, int);
using CharFn = void (*)(HWND, HDC, int, int, int);
// A test sets these before Play; TearDown puts them back to null so that the next test doesn't
// inherit a handler. A test that sets neither registers the mode with null handlers.
MouseFn arrangeMouse;
CharFn arrangeChar;

// Handed to RunReplay as a callback. It registers a record for ModeArrange whose other fields are
// all zero, so during these runs that mode has the test's two handlers and nothing else from here.
void InstallRecorder() {
    ModeRecord r{};
    r.mouse = arrangeMouse;
    r.chr = arrangeChar;
    RegisterMode(ModeArrange, r);
}

// What one run left behind. The tests expect status 0 for a run that went through, 1 for one that
// failed on the way and 2 for a script refused before the start; out and err hold the text of the
// two streams.
struct Outcome {
    int status;
    std::string out, err;
};

// A temporary working directory with a settled profile, for one test.
class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korv-replay-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer with its own
        // terminating zero, not the string's c_str().
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        root_ = buf.data();
        fs::create_directory(root_ + "/work");
        // PS-Fonts=no settles the question about PostScript fonts; without it the start would
        // bring up a message box that the scripts here don't answer. The temporary stream closes
        // at the end of the statement, so the file is complete before any run reads it.
        std::ofstream(root_ + "/korv.ini") << "[Korv 9000]\nPS-Fonts=no\n";
        setenv("KORV_PROFILE", (root_ + "/korv.ini").c_str(), 1);
        // The profile lies one level above the working directory, so files found in work come from
        // the test or the run and can't be confused with it.
        ASSERT_EQ(chdir((root_ + "/work").c_str()), 0);
        events.clear();
        chars.clear();
    }
    void TearDown() override {
        arrangeMouse = nullptr;
        arrangeChar = nullptr;
        // The process steps out of the directory before it is deleted, or the next test would
        // start in one that no longer exists.
        ASSERT_EQ(chdir("/"), 0);
        unsetenv("KORV_PROFILE");
        // The error_code overload reports a failed removal without throwing, so leftovers don't
        // fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The script runs with Arrange mode served by arrangeMouse and arrangeChar.
    Outcome Play(const std::string& script) {
        // The name matters: error messages begin with it, as in "s.korv:2:". A second Play in the
        // same test overwrites the file.
        std::ofstream("s.korv") << script;
        char* outText = nullptr;
        char* errText = nullptr;
        size_t outSize = 0, errSize = 0;
        std::FILE* out = open_memstream(&outText, &outSize);
        std::FILE* err = open_memstream(&errText, &errSize);
        // The run happens inside the test's own process. That is how the recorders can fill the
        // globals, and also why the environment and the current directory matter after it returns.
        int status = RunReplay("s.korv", out, err, InstallRecorder);
        // open_memstream sets the pointers and sizes reliably only on a flush or close, so both
        // streams are closed before the texts are read. The buffers then belong to the caller, who
        // copies them into the Outcome and frees them.
        std::fclose(out);
        std::fclose(err);
        Outcome r{status, outText, errText};
        std::free(outText);
        std::free(errText);
        return r;
    }

    std::string root_;
};

// The button messages (and the moves after the first button) of the run.
std::vector<Event> Buttons() {
    std::vector<Event> b;
    // Moves are left out, so indexes count button messages alone: a click gives two entries, a
    // double click four and a drag two, however many steps the pointer took in between.
    for (const Event& e : events)
        if (e.msg != WM_MOUSEMOVE) b.push_back(e);
    return b;
}

// The checks are EXPECTs so that one wrong message shows all its differing fields at once; the
// message number is printed in hex, the way WM_ values are usually listed.
void ExpectEvent(const Event& e, UINT msg, WPARAM keys, int x, int y) {
    EXPECT_EQ(e.msg, msg);
    EXPECT_EQ(e.keys, keys) << "message " << std::hex << msg;
    EXPECT_EQ(e.x, x) << "message " << std::hex << msg;
    EXPECT_EQ(e.y, y) << "message " << std::hex << msg;
}

TEST_F(Replay, MouseLinesArriveAtTheirDrawingCoordinates) {
    arrangeMouse = RecordMouse;
    Outcome r = Play("start\nclick 100 200\nclick 300 40 shift ctrl\nrclick 7 8\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Event> b = Buttons();
    // The count is asserted, not merely expected, because the lines below index up to b[5].
    ASSERT_EQ(b.size(), 6u);
    // The mask tells what is down after the event: a press includes its own button, a release no
    // longer does, while shift and ctrl stay in both.
    ExpectEvent(b[0], WM_LBUTTONDOWN, MK_LBUTTON, 100, 200);
    ExpectEvent(b[1], WM_LBUTTONUP, 0, 100, 200);
    ExpectEvent(b[2], WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, 300, 40);
    ExpectEvent(b[3], WM_LBUTTONUP, MK_SHIFT | MK_CONTROL, 300, 40);
    ExpectEvent(b[4], WM_RBUTTONDOWN, MK_RBUTTON, 7, 8);
    ExpectEvent(b[5], WM_RBUTTONUP, 0, 7, 8);
}

TEST_F(Replay, TheHandTravelsBeforeItClicks) {
    arrangeMouse = RecordMouse;
    // Both clicks share y 200, so the travel between them runs along x from 100 to 300. A first
    // move short of 300 shows that the pointer didn't jump straight to its target.
    Outcome r = Play("start\nclick 100 200\nclick 300 200\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Between the two clicks the pointer moves in several steps, the last on the target.
    std::vector<Event> moves;
    for (const Event& e : events)
        if (e.msg == WM_MOUSEMOVE) moves.push_back(e);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_LT(moves.front().x, 300);
    ExpectEvent(moves.back(), WM_MOUSEMOVE, 0, 300, 200);
}

TEST_F(Replay, DoubleClicksDragsAndSingleButtonLines) {
    arrangeMouse = RecordMouse;
    Outcome r = Play("start\ndblclick 50 60 shift\ndrag 10 20 90 120\ndown 5 5\nmove 25 35\nup 30 40\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Event> all = events;
    std::vector<Event> b = Buttons();
    // Entries 0 to 3 come from dblclick (down, up, double click, up), 4 and 5 from drag, 6 and 7
    // from the separate down and up lines.
    ASSERT_EQ(b.size(), 8u);
    ExpectEvent(b[0], WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 50, 60);
    ExpectEvent(b[1], WM_LBUTTONUP, MK_SHIFT, 50, 60);
    ExpectEvent(b[2], WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, 50, 60);
    ExpectEvent(b[3], WM_LBUTTONUP, MK_SHIFT, 50, 60);
    ExpectEvent(b[4], WM_LBUTTONDOWN, MK_LBUTTON, 10, 20);
    ExpectEvent(b[5], WM_LBUTTONUP, 0, 90, 120);
    ExpectEvent(b[6], WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    ExpectEvent(b[7], WM_LBUTTONUP, 0, 30, 40);
    // While the button is held the moves say so.
    bool heldMoveAt25 = false;
    // The mask must equal MK_LBUTTON exactly, so a shift left over from the dblclick line would
    // fail too. Each move at 25 35 overwrites the flag, so the last one there decides.
    for (const Event& e : all)
        if (e.msg == WM_MOUSEMOVE && e.x == 25 && e.y == 35) heldMoveAt25 = e.keys == MK_LBUTTON;
    EXPECT_TRUE(heldMoveAt25);
}

TEST_F(Replay, TheFullPageViewMapsClicksToo) {
    arrangeMouse = RecordMouse;
    Outcome r = Play("start\ncommand 13\nclick 400 300\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Event> b = Buttons();
    ASSERT_EQ(b.size(), 2u);
    // A window pixel covers more than one drawing unit there.
    EXPECT_NEAR(b[1].x, 400, 2);
    // The point goes to whole window pixels and back, which can't hit every drawing unit in this
    // view; hence the tolerance of 2 instead of equality.
    EXPECT_NEAR(b[1].y, 300, 2);
}

TEST_F(Replay, KeysAndCharactersArriveAsTyped) {
    arrangeChar = RecordChar;
    // The char lines take their character literally: # starts no comment and a lone quote opens no
    // text. Backspace and Return reach the character handler as codes 8 and 13.
    Outcome r = Play("start\ntype \"xY z\"\nchar ,\nchar #\nchar \"\nkey Backspace\nkey Return\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(chars, (std::vector<int>{'x', 'Y', ' ', 'z', ',', '#', '"', '\b', '\r'}));
}

int timerCalls;
DWORD timerLast;
std::vector<int> timerSeen;
void CountTimer(HWND, UINT, UINT, DWORD time) {
    ++timerCalls;
    timerLast = time;
}
// A left button release starts a one-second timer the first time; every
// release notes how often it has fired.
void StartTimerOnClick(HWND hwnd, HDC, UINT msg, WPARAM, int, int) {
    if (msg != WM_LBUTTONUP) return;
    // The timer is set while timerSeen is still empty, so this test has to come before the
    // push_back below; otherwise no release would ever start it.
    if (timerSeen.empty()) SetTimer(hwnd, 7, 1000, CountTimer);
    timerSeen.push_back(timerCalls);
}

TEST_F(Replay, WaitRunsTheTimersOfThatTimeAtOnce) {
    arrangeMouse = StartTimerOnClick;
    // SetUp doesn't know these globals, so the test resets them itself. A timerSeen that wasn't
    // empty would keep the timer from being started.
    timerCalls = 0;
    timerSeen.clear();
    Outcome r = Play("start\nclick 5 5\nwait 999\nclick 5 5\nwait 1\nclick 5 5\nwait 3600000\nclick 5 5\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(timerSeen.size(), 4u);
    // The timer is set at the first click and due 1000 ms later. After 999 ms it has fired 0
    // times, after 1 more once, and after 3600000 more, at 3601000 ms, 3601 times. The counts hold
    // only if the clicks add no time of their own.
    EXPECT_EQ(timerSeen[1], 0);
    EXPECT_EQ(timerSeen[2], 1);
    EXPECT_EQ(timerSeen[3], 3601);
}

std::string clipboardAtClick;
// The clipboard is read from inside the handler, which shows what the program could see during the
// run, not what remains after it.
void ReadClipboardOnClick(HWND, HDC, UINT msg, WPARAM, int, int) {
    if (msg == WM_LBUTTONUP) clipboardAtClick = test::ClipboardText();
}

TEST_F(Replay, ClipboardTextIsThereForTheProgram) {
    arrangeMouse = ReadClipboardOnClick;
    // The script holds a backslash followed by n, which must arrive as a real line break. The
    // clipboard line stands before start, so it needs no running program.
    Outcome r = Play("clipboard \"C6H6\\nline two\"\nstart\nclick 5 5\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(clipboardAtClick, "C6H6\nline two");
}

TEST_F(Replay, AScreenshotIsTheMainWindowAsDrawn) {
    fs::copy_file(std::string(KORV_SOURCE_DIR) + "/tests/fixtures/nft/ketone.nft", "KETONE.NFT");
    // A dialog's steps are written ahead of the command that opens it: they wait until command 3
    // brings up dialog 120. The name is typed in lower case without an extension and still has to
    // find KETONE.NFT.
    Outcome r = Play("start\nscreenshot empty.png\ndialog 120\n  set 3 \"ketone\"\n  press 1\ncommand 3\n"
                     "screenshot drawn.png\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;
    QImage empty("empty.png"), drawn("drawn.png");
    ASSERT_FALSE(empty.isNull());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.size(), empty.size());
    EXPECT_GT(drawn.width(), 1000);       // the client area of the maximised window
    // Counts pixels darker than mid grey, so an empty page must give exactly 0.
    auto dark = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_EQ(dark(empty), 0);
    EXPECT_GT(dark(drawn), 100);          // the two structures of the drawing
}

// The run starts from the named profile but changes a copy of it, so that
// the same replay can be run again from the same start.
TEST_F(Replay, TheRunStaysInTheCurrentDirectoryAndStartsFromTheNamedProfile) {
    // Replaces the fixture's profile with one holding an extra setting, so that the comparison at
    // the end would notice a lost or rewritten line.
    std::ofstream(root_ + "/korv.ini") << "[Korv 9000]\nPS-Fonts=no\nStdBlen=24\n";
    Outcome r = Play("start\ncommand 21\nend\n");
    ASSERT_EQ(r.status, 0) << r.err;     // the fonts question, settled in the profile, is not asked
    EXPECT_TRUE(fs::exists("db"));        // the report, written where the run was started
    // The run shares this process's environment, so the variable must name the original profile
    // again once the run is over.
    EXPECT_STREQ(std::getenv("KORV_PROFILE"), (root_ + "/korv.ini").c_str());
    std::ifstream in(root_ + "/korv.ini");
    std::string profile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(profile, "[Korv 9000]\nPS-Fonts=no\nStdBlen=24\n");
}

TEST_F(Replay, WithoutAProfileTheRunHasAFreshOneOfItsOwn) {
    // Without the variable there is no settled answer about the fonts, so the question comes up at
    // start and the script has to answer it. The answered box is also logged to out.
    unsetenv("KORV_PROFILE");
    Outcome r = Play("box Hey, man! | Add PostScript Fonts to WIN.INI? -> No\nstart\nend\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "box: Hey, man!: Add PostScript Fonts to WIN.INI? -> No\n");
    EXPECT_EQ(std::getenv("KORV_PROFILE"), nullptr);
    // The run's own profile must not be left in the current directory, nor may the variable stay
    // set.
    EXPECT_FALSE(fs::exists("korv.ini"));
}

TEST_F(Replay, MalformedScriptsAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"start\nfly 1 2\n", "s.korv:2: unknown line \"fly\"\n"},
        {"start\nclick 1\n", "s.korv:2: expected Y\n"},
        {"start\nclick 1 2 alt\n", "s.korv:2: unexpected \"alt\" (only shift and ctrl may follow)\n"},
        {"start\nkey F12\n", "s.korv:2: key takes F1..F8, Tab, Backspace, Delete, Escape, Home, End, PageUp, PageDown, "
                            "Left, Up, Right, Down, Return, a letter or a digit\n"},
        {"start\nkey ZZ\n", "s.korv:2: key takes F1..F8, Tab, Backspace, Delete, Escape, Home, End, PageUp, PageDown, "
                            "Left, Up, Right, Down, Return, a letter or a digit\n"},
        {"start\nchar ab\n", "s.korv:2: char takes one character\n"},
        {"start\ntype \"open\n", "s.korv:2: a quoted text is not closed\n"},
        {"box A | B -> Maybe\nstart\n", "s.korv:1: a box is answered OK, Cancel, Yes or No, not \"Maybe\"\n"},
        {"box A B -> OK\n", "s.korv:1: box needs CAPTION | TEXT -> ANSWER\n"},
        {"start\n  press 1\n", "s.korv:2: an indented line belongs under a dialog or busy line\n"},
        {"start\ndialog 120\n  poke 3\n", "s.korv:3: unknown dialog step \"poke\"\n"},
        {"start\nbusy\n  click 3 4\n", "s.korv:3: a busy step is down, up or move, not \"click\"\n"},
        {"start\nbusy\n  move 3\n", "s.korv:3: expected Y\n"},
        {"busy\n", "s.korv:1: the program is not started yet (start)\n"},
        {"start\ndialog 120\n  select 3\n", "s.korv:3: select needs an index or an item's text\n"},
        {"start\ndialog 120\n  expect 3 RING\n", "s.korv:3: expect takes quoted texts, or checked or unchecked\n"},
        {"report\n", "s.korv:1: the program is not started yet (start)\n"},
        {"start\nstart\n", "s.korv:2: the program is started once\n"},
        {"start\nend\nclick 1 2\n", "s.korv:3: only files can be checked after end\n"},
        {"start\nwait -5\n", "s.korv:2: wait takes 0 or more milliseconds\n"},
        {"start\ncommand 0\n", "s.korv:2: a command id lies in 1..65535\n"},
        // Beyond what a window system delivers; it would overflow the view mapping.
        {"start\nmove 2147483647 0\n", "s.korv:2: X lies outside -32768..32767\n"},
        {"start\ndrag 0 0 10 -32769\n", "s.korv:2: Y2 lies outside -32768..32767\n"},
        {"start\nbusy\n  down 1 40000\n", "s.korv:3: Y lies outside -32768..32767\n"},
        {"start\npointer 5\n", "s.korv:2: expected Y\n"},
        {"start\npen nowhere\n", "s.korv:2: expected X (or none)\n"},
        {"start\nbeeps -1\n", "s.korv:2: beeps takes 0 or more\n"},
        {"pen none\n", "s.korv:1: the program is not started yet (start)\n"},
    };
    // All cases share one directory and overwrite s.korv in turn. The whole error text is
    // compared, so a second message for the same script would fail as well.
    for (const Case& c : cases) {
        Outcome r = Play(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(r.err, c.message) << c.script;
        EXPECT_EQ(r.out, "") << c.script;
    }
    EXPECT_FALSE(fs::exists("GARBAGE.KRV"));   // the program never ran
}

// Each failure ends the run with status 1 and one message naming its line.
TEST_F(Replay, FailuresNameTheirLine) {
    // Same length, different content: compare must report both sizes as 3 bytes and the first
    // difference at byte 0. A.NFT also serves the expect-no-file case, where a.nft has to match it
    // despite the case of the letters.
    std::ofstream("A.NFT") << "one";
    std::ofstream("B.NFT") << "two";
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"start\nbox OOF! | gone -> OK\ncommand 15\nend\n",
         "s.korv:2: expected message box \"OOF!\": \"gone\" was not shown (by line 3)\n"},
        {"start\nbox No Structure Exists ! | This message normally appears if we do things like trying to save a "
         "nonexistent structure. -> Yes\ncommand 7\n",
         "s.korv:2: message box \"No Structure Exists !\": \"This message normally appears if we do things like "
         "trying to save a nonexistent structure.\" has the buttons OK: it cannot be answered Yes\n"},
        {"start\ndialog 140\n  press 2\ncommand 15\n", "s.korv:2: expected dialog 140 was not opened (by line 4)\n"},
        {"start\ndialog 120\n  press 2\ndialog 210\n  press 2\ncommand 2\ncommand 3\n",
         "s.korv:2: expected dialog 120 was not opened (by line 6)\n"},
        {"start\ndialog 120\n  set 42 \"x\"\n  press 2\ncommand 3\n", "s.korv:3: dialog 120 \"READ FILE\" has no control 42\n"},
        {"start\ndialog 120\n  expect 11 unchecked\n  press 2\ncommand 3\n", "s.korv:3: dialog 120: control 11 is checked\n"},
        {"start\ndialog 110\n  dblclick 3\ncommand 4\n", "s.korv:3: dialog 110: list 3 has no selected item to double-click\n"},
        {"start\ndialog 120\n  set 3 \"a\"\ncommand 3\n", "s.korv:3: dialog 120 \"READ FILE\" is still open after its script\n"},
        {"start\nkey Tab\ncommand 7\n", "s.korv:3: menu item 7 is disabled: it cannot be chosen now\n"},
        {"start\nclick -100 5\n", "s.korv:2: drawing point -100 5 (window pixel -36, 5) lies outside the main window\n"},
        {"start\ncommand 37\nclick 5 5\n", "s.korv:3: the program has ended (line 2)\n"},
        {"start\nexpect-file NONE.NFT\n", ""},
        {"start\nexpect-no-file a.nft\n", "s.korv:2: the file ./A.NFT exists\n"},
        {"start\ncompare A.NFT B.NFT\n", "s.korv:2: A.NFT (3 bytes) and B.NFT (3 bytes) differ from byte 0 on\n"},
        {"start\nbusy\n  down 1 1\nwait 10\n", "s.korv:2: 1 busy input(s) of this line were not taken (by line 4)\n"},
        // Draw mode: the pointer jumps onto the atom, the pen is on it, one beep
        // for clicking the pen atom again.
        {"start\ncommand 901\nbox No Object to Edit | Make new Object? -> OK\nclick 200 200\npointer 200 201\n",
         "s.korv:5: the pointer stands at drawing point 200 200, not 200 201\n"},
        {"start\ncommand 901\npen 200 200\n", "s.korv:3: there is no pen atom, not one at 200 200\n"},
        {"start\ncommand 901\nbox No Object to Edit | Make new Object? -> OK\nclick 200 200\npen none\n",
         "s.korv:5: the pen atom is at 200 200, not none\n"},
        {"start\ncommand 901\nbox No Object to Edit | Make new Object? -> OK\nclick 200 200\nclick 202 202\nbeeps 0\n",
         "s.korv:6: 1 beeps since the last count, not 0\n"},
        // A circle's rubber band still waits for the release: the run stops.
        {"start\ncommand 901\nbox No Object to Edit | Make new Object? -> OK\nclick 200 200\n"
         "dialog 180\n  check 6\n  press 1\nbusy\n  down 200 200\ndblclick 200 200\n",
         "s.korv:8: the program still reads the mouse after the last busy input\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Play(c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        // Text ahead of the first "s.korv:" is cut off before comparing. If that mark is absent,
        // find gives npos and min turns it into the length, so substr yields an empty text and a
        // plain mismatch instead of throwing.
        if (*c.message) EXPECT_EQ(r.err.substr(std::min(r.err.find("s.korv:"), r.err.size())), c.message) << c.script;
        else EXPECT_NE(r.err.find("s.korv:2: no file NONE.NFT in "), std::string::npos) << r.err;
    }
}

TEST_F(Replay, AProgramThatRefusesToStartStopsTheLinesThatNeedIt) {
    // The empty device entry means no printer is set up, so the start is refused with two message
    // boxes. PS-Fonts=no is kept so that the fonts question doesn't come in between.
    std::ofstream(root_ + "/korv.ini") << "[windows]\ndevice=\n[Korv 9000]\nPS-Fonts=no\n";
    const std::string refusal =
        "box Bad IC/DC | Can't parse WIN.INI -> OK\n"
        "box Hold on there, Honey | KORV9000 Needs an official WINDOWS printer installed.\\nPlease Install a "
        "printer and try again. -> OK\n"
        "start\n";
    Outcome r = Play(refusal + "expect-no-file GARBAGE.KRV\n");
    EXPECT_EQ(r.status, 0) << r.err;
    r = Play(refusal + "click 5 5\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("s.korv:4: the program did not start (line 3)\n"), std::string::npos) << r.err;
}

}  // namespace
