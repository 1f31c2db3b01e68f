// replay_script.h — the lines of a korv-replay script as records.
//
// ParseScript reads the whole script before anything runs, so a malformed
// script is refused (exit status 2) without starting the program. The
// vocabulary is described in docs/scenarios.md.
#pragma once

#include <string>
#include <vector>

namespace replay {

enum class Op {
    Box, Dialog, Busy, Start, End,
    Click, RClick, DblClick, Down, Up, Move, Drag,
    Key, Char, Type, Command, Clipboard, Wait,
    Report, CheckStore, ExpectFile, ExpectNoFile, Compare, Screenshot,
    Pointer, Pen, Beeps,
    State, ClipboardFile, Drop, StatusLine,
};

enum class StepOp { Set, Check, Uncheck, Select, DblClick, Press, Wait, Expect };

// One indented line under a `dialog` line.
struct Step {
    int line = 0;
    StepOp op = StepOp::Press;
    int ctrl = 0;                          // control id (Wait: milliseconds)
    int index = -1;                        // Select / DblClick by list index; -1 none
    bool byText = false;                   // Select / DblClick by item text (texts[0])
    int checked = -1;                      // Expect: 1 checked, 0 unchecked, -1 texts instead
    std::vector<std::string> texts;        // Set: the text; Expect: the text, or a list's items
};

// One indented line under a `busy` line: a single mouse message.
struct BusyStep {
    int line = 0;
    int message = 0;                       // WM_MOUSEMOVE, WM_LBUTTONDOWN or WM_LBUTTONUP
    int x = 0, y = 0;                      // drawing coordinates
};

struct Line {
    int line = 0;                          // 1-based line number in the script
    Op op = Op::Start;
    std::vector<int> nums;                 // coordinates, ids, milliseconds, counts (Pen: none when empty)
    bool shift = false, ctrl = false;      // modifiers of mouse and key lines
    int vk = 0;                            // Key: virtual key
    std::string caption, text;             // Box: caption and text; Type/Char/Clipboard: text; files
    std::string text2;                     // Compare: the second file
    int answer = 0;                        // Box: IDOK, IDCANCEL, IDYES or IDNO
    std::vector<Step> steps;               // Dialog
    std::vector<BusyStep> busy;            // Busy
};

// Lines that let the program run (and so can meet the boxes and dialogs
// expected before them).
bool RunsProgram(Op op);

// False with "LINE: what" in *error when the script is malformed.
bool ParseScript(const std::string& text, std::vector<Line>* lines, std::string* error);

// Text as the script writes it: line breaks as \n.
std::string Escaped(const std::string& text);

}  // namespace replay
