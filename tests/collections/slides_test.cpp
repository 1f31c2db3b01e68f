// Slide shows: what each script shows and when, the messages of bad
// scripts, Escape, and the script editor (dialogs 396 and 397).
#include "collections_fixture.h"

#include <functional>

#include "store/check.h"

using namespace colltest;
using namespace win;

namespace {

// What the window showed after each step, as "seconds:labels" (labels of
// the structures in the drawing), and where the show ended.
std::vector<std::string> Shown;

// The buffer holds only the number and the colon; the labels are appended as a string, so a long
// list of them is not cut.
void Note() {
    char line[64];
    std::snprintf(line, sizeof line, "%lu:", (unsigned long)(GetTickCount() / 1000));
    Shown.push_back(line + Labels());
}

// Notes after the real step, so an entry tells what that step left in the drawing. The last step
// leaves it empty, which is why the expected lists end in a bare "seconds:".
void RecordedStep() {
    ScriptStep();
    Note();
}

// A library of n entries, entry i holding one structure labelled "E<i>".
std::string Entries(int n) {
    // Entry i carries the label "E<i>", so a script line "2" that works shows up as "E2".
    Lib lib;
    for (int i = 0; i < n; ++i) lib.Entry("slide" + std::to_string(i), Record(40 * i, 40, "E" + std::to_string(i)), 1);
    return lib.End();
}

// One booted editor with its own library and script file. The harness is the first member, so the
// editor is started before the constructor body writes files and looks up the mode.
struct Show {
    harness::Harness h{Booting()};
    unsigned long start = 0;
    Show(int entries, const std::string& script) {
        WriteBytes(h.Path("LIB.K11"), Entries(entries));
        std::snprintf(LibPath, LibPathSize, "LIB.K11");
        std::snprintf(shoScript, LibPathSize, "SHOW.TXT");
        WriteBytes(h.Path("SHOW.TXT"), script);
        const ModeRecord* show = ModeFor(ModeSlideShow);
        // Works on a copy of the mode's record, so that only the step is replaced and the other
        // handlers stay as the editor registered them.
        ModeRecord recorded = *show;
        recorded.step = RecordedStep;
        RegisterMode(ModeSlideShow, recorded);
        // Shown is shared by all the tests and would otherwise still hold the steps of the
        // previous show.
        Shown.clear();
    }
    // Plays the script; Shown then begins with what the first step showed,
    // in seconds from the start.
    void Play() {
        // The answer has to be queued first, because SlideShow opens the dialog itself. Button 19
        // starts the show.
        h.ExpectDialog(396).Press(19);
        start = GetTickCount() / 1000;
        SlideShow();
        // SlideShow takes the first step itself, not through RecordedStep, so it is noted here;
        // the later ones are recorded while Pump runs.
        Note();
        h.Pump();
        // Both times are cut to whole seconds, yet pauses of whole seconds come out exact: from
        // 1.9 to 3.9 gives 3 - 1 = 2.
        for (std::string& s : Shown) {
            unsigned long t = std::stoul(s);
            s = std::to_string(t - start) + s.substr(s.find(':'));
        }
    }
};

}  // namespace

TEST(SlideShow, ScriptsShowTheirEntriesInTurn) {
    struct Case {
        const char* id;
        int entries;
        const char* script;
        std::vector<std::string> shown;
        std::vector<std::tuple<std::string, std::string, int>> boxes;
    };
    const std::vector<Case> cases = {
        // Automatic play starts after entry 0.
        {"new-script", 4, "a\n", {"0:", "0:E1", "0:E2", "0:E3", "0:"}, {}},
        {"pauses", 3, "0\nT2\n1\n2\n", {"0:E0", "2:E1", "4:E2", "6:"}, {}},
        {"lower-case", 3, "0\nt1\n+1\nx\n", {"0:E0", "1:E0 E1", "2:"}, {}},
        {"labels", 3, ":top\n0\ng end\n1\n: end\n2\n", {"0:E0", "0:E2", "0:"}, {}},
        {"delay-cut-to-65-s", 2, "T100\n0\n", {"65:E0", "130:"}, {}},
        {"missing-label", 2, "0\nGNOWHERE\n1\n", {"0:E0", "0:"}, {{"Cant find label", "GNOWHERE\n", IDOK}}},
        // A label is matched whole, with its line end: "G EN" is not ": END",
        // also when the "G" line is the last one and has no line end.
        {"label-not-a-prefix", 2, "0\nG EN\n1\n: END\n", {"0:E0", "0:"}, {{"Cant find label", "G EN\n", IDOK}}},
        {"last-line-label", 2, "GSTART\n:LOOPS\n0\nX\n:LOOP\n1\nX\n:START\nGLOOP", {"0:E1", "0:"}, {}},
        {"plus-out-of-range", 3, "0\n+3\n1\n", {"0:E0", "0:E0", "0:E1", "0:"}, {{"Slide is", "Out Range", IDOK}}},
        {"number-out-of-range", 2, "99999999999\n1\n", {"0:", "0:E1", "0:"}, {{"Slide is", "Out Range", IDOK}}},
        {"unknown-go-on", 2, "0\nQ\n1\n", {"0:E0", "0:E1", "0:"},
         {{"INVALID SCRIPT COMMAND", "Command Q\n\nDoesn't compute.\nContinue with script anyway ?", IDYES}}},
        {"unknown-stop", 2, "0\nQ\n1\n", {"0:E0", "0:"},
         {{"INVALID SCRIPT COMMAND", "Command Q\n\nDoesn't compute.\nContinue with script anyway ?", IDNO}}},
        {"round-without-slides", 2, ":L\nGL\n", {"0:"},
         {{"INVALID SCRIPT COMMAND", "The script goes round without showing a slide.", IDOK}}},
        {"entry-that-fails", 2, "+-1\n1\n", {"0:", "0:E1", "0:"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Show show(c.entries, c.script);
        ASSERT_TRUE(show.h.Booted());
        char caption[80];
        GetWindowText(hWndMain, caption, sizeof caption);
        for (const auto& [cap, text, answer] : c.boxes) show.h.ExpectBox(cap, text, answer);
        show.Play();
        EXPECT_EQ(Shown, c.shown);
        EXPECT_EQ(OpMode, ModeArrange);
        char after[80];
        GetWindowText(hWndMain, after, sizeof after);
        EXPECT_STREQ(after, caption);
    }
}

TEST(SlideShow, EscapeEndsAShow) {
    Show show(3, "0\n1\n2\n");
    ASSERT_TRUE(show.h.Booted());
    show.h.ExpectDialog(396).Press(19);
    SlideShow();
    EXPECT_EQ(OpMode, ModeSlideShow);
    char caption[80];
    GetWindowText(hWndMain, caption, sizeof caption);
    EXPECT_STREQ(caption, "KORV9000 Slide Show!");
    // The status line says it too, and Arrange again after.
    auto mode = [] {
        char text[40] = "";
        GetStatusText(hWndMain, 0, text, int(sizeof text));
        return std::string(text);
    };
    EXPECT_EQ(mode(), "Slide show");
    show.h.Key(VK_ESCAPE, 27);
    EXPECT_EQ(mode(), "Arrange Objects");
    EXPECT_EQ(OpMode, ModeArrange);
    EXPECT_EQ(CountStrucs(), 0);
    EXPECT_TRUE(Shown.empty()) << "no step after Escape";
}

// The drawing on the page before the show, its selection, file name and
// caption come back when the show ends, whichever way it ends.
TEST(SlideShow, TheDrawingComesBackWhenTheShowEnds) {
    struct Case {
        const char* id;
        const char* script;
        bool escape;
    } cases[] = {{"script-end", "0\n1\n", false}, {"x", "0\nX\n1\n", false}, {"escape", "0\n1\n2\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Show show(3, c.script);
        ASSERT_TRUE(show.h.Booted());
        int first = ReadLibObj(2, 0), second = ReadLibObj(0, 0);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        StrucTab[second].x0 += 50;   // moved by the user after reading
        PushSelection(&StrucTab[first]);
        std::snprintf(FileName, FileNameSize, "MINE.NFT");
        SetWindowText(hWndMain, "Korv 9000 (MINE.NFT)");
        const std::string before = Labels(), one = RecordOf(&StrucTab[first]), two = RecordOf(&StrucTab[second]);
        if (c.escape) {
            show.h.ExpectDialog(396).Press(19);
            SlideShow();
            ASSERT_EQ(OpMode, ModeSlideShow);
            EXPECT_EQ(Labels(), "E0");
            show.h.Key(VK_ESCAPE, 27);
        } else {
            show.Play();
        }
        EXPECT_EQ(OpMode, ModeArrange);
        EXPECT_EQ(Labels(), before);
        ASSERT_TRUE(SSt && SSt->busy);
        EXPECT_EQ(RecordOf(SSt), one);
        EXPECT_EQ(SSt1, nullptr);
        int other = SlotOf(SSt) == 0 ? 1 : 0;
        EXPECT_EQ(RecordOf(&StrucTab[other]), two);
        EXPECT_STREQ(FileName, "MINE.NFT");
        char caption[80];
        GetWindowText(hWndMain, caption, sizeof caption);
        EXPECT_STREQ(caption, "Korv 9000 (MINE.NFT)");
        EXPECT_EQ(StoreFault(true), "");
    }
}

TEST(SlideShow, TheScriptEditor) {
    Show show(2, "0\n\n1\n");
    ASSERT_TRUE(show.h.Booted());
    // Reads list 11, the script lines, back from the dialog as they stand at that moment.
    auto lines = [](HWND dlg) {
        std::vector<std::string> all;
        int n = int(SendDlgItemMessage(dlg, 11, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char line[90] = {};
            SendDlgItemMessage(dlg, 11, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line));
            all.push_back(line);
        }
        return all;
    };
    auto edit = [](HWND dlg) {
        char text[90];
        GetDlgItemText(dlg, 13, text, sizeof text);
        return std::string(text);
    };
    // The chain is only queued here and runs inside SlideShow below, so the lambdas may capture
    // the locals by reference.
    show.h.ExpectDialog(396)
        .Do([&](HWND dlg) {
            EXPECT_EQ(SendDlgItemMessage(dlg, 10, LB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(lines(dlg), (std::vector<std::string>{"0", "1"})) << "empty lines are dropped";
            EXPECT_EQ(edit(dlg), "0");
            char name[90];
            GetDlgItemText(dlg, 20, name, sizeof name);
            EXPECT_STREQ(name, "SHOW.TXT");
        })
        .Enter()    // OK and Cancel do nothing here
        .Escape()
        .Select(11, 1)
        .Do([&](HWND dlg) { EXPECT_EQ(edit(dlg), "1"); })
        .SetText(13, "T3")
        .Press(14)
        .Do([&](HWND dlg) { EXPECT_EQ(lines(dlg), (std::vector<std::string>{"0", "T3", "1"})); })
        .Select(11, 0)
        .SetText(13, "+1")
        .Press(16)
        .Do([&](HWND dlg) {
            // Button 14 put T3 before the selected line, while 16 overwrote the selected line "0"
            // in place.
            EXPECT_EQ(lines(dlg), (std::vector<std::string>{"+1", "T3", "1"}));
            EXPECT_EQ(edit(dlg), "+1");
        })
        .Select(11, 2)
        .Press(15)
        .Do([&](HWND dlg) {
            // Button 15 removed the last line; the field moves to the line that is now last.
            EXPECT_EQ(lines(dlg), (std::vector<std::string>{"+1", "T3"}));
            EXPECT_EQ(edit(dlg), "T3");
        })
        .Press(17);
    SlideShow();
    EXPECT_EQ(ReadFile(show.h.Path("SHOW.TXT")), "+1\nT3\n");
    EXPECT_EQ(OpMode, ModeArrange);

    // "Restart" reads the file again; "New Script File" asks for a name,
    // and a script that is not there is offered with the line "a".
    show.h.ExpectDialog(396).SetText(13, "X").Press(14).Press(18).Do([&](HWND dlg) {
        // The X added by button 14 was never saved, so reading the file again loses it.
        EXPECT_EQ(lines(dlg), (std::vector<std::string>{"+1", "T3"}));
    }).Press(21);
    // All of these are met within the one SlideShow call below: the editor, the name dialog, the
    // question, then the editor again with the new script.
    show.h.ExpectDialog(397).SetText(12, "other.txt").Press(1);
    show.h.ExpectBox("File Dont Exist", "Shall I Create File ?", IDYES);
    show.h.ExpectDialog(396).Do([&](HWND dlg) { EXPECT_EQ(lines(dlg), std::vector<std::string>{"a"}); }).Press(23);
    SlideShow();
    // The name was typed in lower case and is kept in capitals.
    EXPECT_STREQ(shoScript, "OTHER.TXT");
    EXPECT_EQ(ReadFile(show.h.Path("OTHER.TXT")), "a\n");
}
