// replay_script.cpp — reading a korv-replay script into records (see
// replay_script.h). Words are separated by blanks; a word in double quotes
// may hold blanks, with \" for a quote, \\ for a backslash and \n for a line
// break (any other backslash stands for itself, so DOS paths read as they
// are written); a word starting with # ends the line. Box lines are read
// raw: CAPTION | TEXT -> ANSWER.
#include "app/replay_script.h"

#include "platform/win.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace replay {

using namespace win;

namespace {

// Reads script text into Line records in one forward pass. ParseScript cuts the text into numbered
// lines; ParseOne splits each into words, or keeps a box line raw, and picks the parser by
// indentation and first word. An unindented line becomes a new record, while an indented one is
// added to the last record, so a dialog or busy line must come before its steps. Two flags owned
// by ParseScript say whether start and end were seen, and CheckPlace uses them to refuse lines out
// of place. The first failure ends the parse and its reason travels up through why.
struct Word {
    std::string text;
    bool quoted = false;
};

using Words = std::vector<Word>;

// Each reader returns false after putting the reason in *why.
bool SplitWords(const std::string& s, Words* words, std::string* why) {
    size_t i = 0;
    while (true) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i == s.size()) return true;
        Word w;
        if (s[i] == '"') {
            w.quoted = true;
            for (++i;; ++i) {
                if (i == s.size()) {
                    *why = "a quoted text is not closed";
                    return false;
                }
                if (s[i] == '"') break;
                // The escape for a line break also applies inside a path: "SUB\new" holds a line
                // break, and "SUB\\new" gives the backslash followed by new.
                if (s[i] == '\\' && i + 1 < s.size() && std::strchr("\"\\n", s[i + 1])) {
                    ++i;
                    w.text += s[i] == 'n' ? '\n' : s[i];
                } else {
                    w.text += s[i];
                }
            }
            ++i;
            // The closing quote must be followed by a blank or the end of the line, so "ab"cd is
            // refused, and so is "ab"#note.
            if (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) {
                *why = "a quoted text runs into the next word";
                return false;
            }
        } else {
            // Only a # at the start of a bare word opens a comment: OH#2 stays one word, and "#"
            // in quotes is text.
            if (s[i] == '#') return true;  // the rest of the line is a comment
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) w.text += s[i++];
        }
        // An empty pair of quotes still adds a word, with empty text, so an empty text differs
        // from a missing one.
        words->push_back(std::move(w));
    }
}

// Takes a bare word that is a decimal number from end to end. A quoted "3" fails, which is how
// callers tell text from numbers, and 0x10 fails because reading stops at the x. On failure *v
// keeps its old value.
bool ToInt(const Word& w, int* v) {
    if (w.quoted || w.text.empty()) return false;
    // strtol sets errno on overflow but never clears it, so an old error would make a good number
    // fail. The range test is needed as well where long is wider than int.
    errno = 0;
    char* end;
    long n = std::strtol(w.text.c_str(), &end, 10);
    if (*end || errno || n < INT_MIN || n > INT_MAX) return false;
    *v = int(n);
    return true;
}

std::string Trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// For the raw box texts, where \n is the only escape; other backslashes, doubled ones included,
// pass through unchanged.
std::string Unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool SameWord(const std::string& a, const char* b) {
    // Equal lengths are settled first, so the loop cannot read past the end of b.
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns false in every case, so a check can be written as condition || Fail(...); the reason is
// then set only when the condition does not hold.
bool Fail(std::string* why, std::string what) {
    *why = std::move(what);
    return false;
}

// box CAPTION | TEXT -> ANSWER (rest: what follows "box")
bool ParseBox(const std::string& rest, Line* l, std::string* why) {
    // The first bar and the last arrow split the line, so the text may hold both signs but the
    // caption no bar. "Save | a -> b? -> Yes" gives caption "Save", text "a -> b?" and answer Yes.
    size_t bar = rest.find('|');
    size_t arrow = rest.rfind("->");
    if (bar == std::string::npos || arrow == std::string::npos || arrow < bar)
        return Fail(why, "box needs CAPTION | TEXT -> ANSWER");
    l->caption = Unescaped(Trimmed(rest.substr(0, bar)));
    l->text = Unescaped(Trimmed(rest.substr(bar + 1, arrow - bar - 1)));
    std::string answer = Trimmed(rest.substr(arrow + 2));
    static const struct { const char* name; int id; } answers[] = {
        {"OK", IDOK}, {"Cancel", IDCANCEL}, {"Yes", IDYES}, {"No", IDNO}};
    for (const auto& a : answers)
        if (SameWord(answer, a.name)) l->answer = a.id;
    // The answer starts as 0 and no button id in the table is 0, so 0 here means that no name
    // matched.
    return l->answer || Fail(why, "a box is answered OK, Cancel, Yes or No, not \"" + answer + "\"");
}

// Gives the virtual key code, or 0 for an unknown name. Letters and digits need no table entries
// because their codes equal their upper-case ASCII characters: z and Z both give 'Z'.
int KeyByName(const std::string& name) {
    static const struct { const char* name; int vk; } keys[] = {
        {"F1", VK_F1},         {"F2", VK_F2},          {"F3", VK_F3},         {"F4", VK_F4},
        {"F5", VK_F5},         {"F6", VK_F6},          {"F7", VK_F7},         {"F8", VK_F8},
        {"Tab", VK_TAB},       {"Backspace", VK_BACK}, {"Escape", VK_ESCAPE}, {"Home", VK_HOME},
        {"End", VK_END},       {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT}, {"Left", VK_LEFT},
        {"Up", VK_UP},         {"Right", VK_RIGHT},    {"Down", VK_DOWN},     {"Return", VK_RETURN},
        {"Enter", VK_RETURN},  {"Esc", VK_ESCAPE},     {"Delete", VK_DELETE},
    };
    for (const auto& k : keys)
        if (SameWord(name, k.name)) return k.vk;
    // A letter or digit key is named by its character (either case).
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    return 0;
}

bool Int(const Words& w, size_t i, const char* what, int* v, std::string* why) {
    // The bounds test has to come first: a word that is missing and one that is not a number then
    // fail with the same reason.
    return (i < w.size() && ToInt(w[i], v)) || Fail(why, std::string("expected ") + what);
}

// A mouse position: the window system delivers 16-bit coordinates, and
// anything beyond would overflow the view mapping.
bool Coord(const Words& w, size_t i, const char* what, int* v, std::string* why) {
    if (!Int(w, i, what, v, why)) return false;
    return (*v >= -32768 && *v <= 32767) || Fail(why, std::string(what) + " lies outside -32768..32767");
}

// The limit n counts the line's own first word, so a line with one argument passes 2.
bool NoMore(const Words& w, size_t n, std::string* why) {
    return w.size() <= n || Fail(why, "unexpected \"" + w[n].text + "\"");
}

// Trailing shift / ctrl words from position i on.
bool Modifiers(const Words& w, size_t i, Line* l, std::string* why) {
    for (; i < w.size(); ++i) {
        bool* flag = w[i].quoted ? nullptr : w[i].text == "shift" ? &l->shift : w[i].text == "ctrl" ? &l->ctrl : nullptr;
        // A modifier given twice is refused too, since its flag is already set; a quoted "shift"
        // never counts as one.
        if (!flag || *flag) return Fail(why, "unexpected \"" + w[i].text + "\" (only shift and ctrl may follow)");
        *flag = true;
    }
    return true;
}

// The last word of the line, quoted or bare.
bool LastText(const Words& w, size_t i, const char* what, std::string* text, std::string* why) {
    if (i >= w.size()) return Fail(why, std::string("expected ") + what);
    *text = w[i].text;
    return NoMore(w, i + 1, why);
}

bool ParseListPick(const Words& w, Step* s, std::string* why) {
    // A dblclick without an item is allowed and leaves index at -1 and byText false; select must
    // name its item.
    if (w.size() <= 2) return s->op == StepOp::DblClick || Fail(why, "select needs an index or an item's text");
    if (!NoMore(w, 3, why)) return false;
    // What does not read as a number is taken as the item's text: 3 is an index, while OH and "3"
    // are texts. A bare -1 does read as a number and is refused below.
    if (!ToInt(w[2], &s->index)) {
        s->byText = true;
        s->texts.push_back(w[2].text);
        return true;
    }
    return s->index >= 0 || Fail(why, "a list index is 0 or more");
}

bool ParseExpect(const Words& w, Step* s, std::string* why) {
    // Only the bare words ask for a button's state; a quoted "checked" goes on to the loop as a
    // text to compare.
    if (w.size() == 3 && !w[2].quoted && (w[2].text == "checked" || w[2].text == "unchecked")) {
        s->checked = w[2].text == "checked";
        return true;
    }
    // With no word after the control id the loop does not run, and the step passes with no texts
    // and checked still -1.
    for (size_t i = 2; i < w.size(); ++i) {
        if (!w[i].quoted) return Fail(why, "expect takes quoted texts, or checked or unchecked");
        s->texts.push_back(w[i].text);
    }
    return true;
}

bool ParseStep(const Words& w, Step* s, std::string* why) {
    const std::string& k = w[0].text;
    // Handled before the table because its number is a time, not a control id, though it is stored
    // in the same ctrl field. The order within the return matters: Int must fill ctrl before its
    // sign is tested.
    if (k == "wait") {
        s->op = StepOp::Wait;
        return Int(w, 1, "milliseconds", &s->ctrl, why) && NoMore(w, 2, why) &&
               (s->ctrl >= 0 || Fail(why, "wait takes 0 or more milliseconds"));
    }
    static const struct { const char* word; StepOp op; } ops[] = {
        {"set", StepOp::Set},       {"check", StepOp::Check},       {"uncheck", StepOp::Uncheck},
        {"select", StepOp::Select}, {"dblclick", StepOp::DblClick}, {"press", StepOp::Press},
        {"expect", StepOp::Expect},
    };
    const auto* found = std::find_if(std::begin(ops), std::end(ops), [&k](const auto& o) { return k == o.word; });
    if (found == std::end(ops)) return Fail(why, "unknown dialog step \"" + k + "\"");
    s->op = found->op;
    if (!Int(w, 1, "a control id", &s->ctrl, why)) return false;
    switch (s->op) {
    case StepOp::Set:
        // The element must exist before LastText is given the address of texts[0].
        s->texts.emplace_back();
        return LastText(w, 2, "the text to set", &s->texts[0], why);
    case StepOp::Select: case StepOp::DblClick: return ParseListPick(w, s, why);
    case StepOp::Expect: return ParseExpect(w, s, why);
    default: return NoMore(w, 2, why);
    }
}

bool ParseBusyStep(const Words& w, BusyStep* s, std::string* why) {
    const std::string& k = w[0].text;
    // No mouse message has the value 0, so 0 can stand for an unknown word.
    s->message = k == "down" ? WM_LBUTTONDOWN : k == "up" ? WM_LBUTTONUP : k == "move" ? WM_MOUSEMOVE : 0;
    if (!s->message) return Fail(why, "a busy step is down, up or move, not \"" + k + "\"");
    return Coord(w, 1, "X", &s->x, why) && Coord(w, 2, "Y", &s->y, why) && NoMore(w, 3, why);
}

bool ParseMouse(const Words& w, Line* l, std::string* why) {
    // The numbers start at word 1, and modifiers follow them: "drag 10 20 30 40 shift" fills nums
    // with 10, 20, 30, 40 and reads modifiers from word 5.
    size_t n = l->op == Op::Drag ? 4 : 2;
    static const char* const names[] = {"X", "Y", "X2", "Y2"};
    l->nums.resize(n);
    for (size_t i = 0; i < n; ++i)
        if (!Coord(w, i + 1, names[i], &l->nums[i], why)) return false;
    return Modifiers(w, n + 1, l, why);
}

// Finds the operation by exact, case-sensitive match and then reads the arguments that operation
// takes. A failure may leave the record half filled; ParseOne then drops it.
bool ParseLine(const Words& w, Line* l, std::string* why) {
    const std::string& k = w[0].text;
    static const struct { const char* word; Op op; } ops[] = {
        {"dialog", Op::Dialog},          {"busy", Op::Busy},
        {"start", Op::Start},
        {"end", Op::End},                {"click", Op::Click},
        {"rclick", Op::RClick},          {"dblclick", Op::DblClick},
        {"down", Op::Down},              {"up", Op::Up},
        {"move", Op::Move},              {"drag", Op::Drag},
        {"key", Op::Key},                {"char", Op::Char},
        {"type", Op::Type},              {"command", Op::Command},
        {"clipboard", Op::Clipboard},    {"wait", Op::Wait},
        {"report", Op::Report},          {"check-store", Op::CheckStore},
        {"expect-file", Op::ExpectFile},
        {"expect-no-file", Op::ExpectNoFile}, {"compare", Op::Compare},
        {"screenshot", Op::Screenshot},  {"pointer", Op::Pointer},
        {"pen", Op::Pen},                {"beeps", Op::Beeps},
        {"state", Op::State},
        {"clipboard-file", Op::ClipboardFile},
        {"drop", Op::Drop},
        {"status-line", Op::StatusLine},
    };
    const auto* found = std::find_if(std::begin(ops), std::end(ops), [&k](const auto& o) { return k == o.word; });
    if (found == std::end(ops)) return Fail(why, "unknown line \"" + k + "\"");
    l->op = found->op;
    switch (l->op) {
    case Op::Dialog:
        l->nums.resize(1);
        return Int(w, 1, "a dialog template id", &l->nums[0], why) && NoMore(w, 2, why);
    case Op::Busy: case Op::Start: case Op::End: case Op::Report: case Op::CheckStore: case Op::State: return NoMore(w, 1, why);
    case Op::Click: case Op::RClick: case Op::DblClick: case Op::Down: case Op::Up: case Op::Move:
    case Op::Drag:
        return ParseMouse(w, l, why);
    case Op::Key:
        // The assignment inside the condition is intended: it stores the key code and refuses the
        // line when that code is 0.
        if (w.size() < 2 || !(l->vk = KeyByName(w[1].text)))
            return Fail(why, "key takes F1..F8, Tab, Backspace, Delete, Escape, Home, End, PageUp, PageDown, "
                             "Left, Up, Right, Down, Return, a letter or a digit");
        return Modifiers(w, 2, l, why);
    case Op::Char:
        // The length is counted in bytes, so a character that takes several bytes in UTF-8 is
        // refused.
        return LastText(w, 1, "a character", &l->text, why) &&
               (l->text.size() == 1 || Fail(why, "char takes one character"));
    case Op::Type: case Op::Clipboard: case Op::Drop: case Op::StatusLine: return LastText(w, 1, "a text", &l->text, why);
    case Op::Command:
        l->nums.resize(1);
        return Int(w, 1, "a command id", &l->nums[0], why) && NoMore(w, 2, why) &&
               ((l->nums[0] > 0 && l->nums[0] <= 0xFFFF) || Fail(why, "a command id lies in 1..65535"));
    case Op::Wait:
        l->nums.resize(1);
        return Int(w, 1, "milliseconds", &l->nums[0], why) && NoMore(w, 2, why) &&
               (l->nums[0] >= 0 || Fail(why, "wait takes 0 or more milliseconds"));
    case Op::Pointer:
        l->nums.resize(2);
        // Read with Int and not Coord, so the 16-bit limits of mouse lines do not apply here.
        return Int(w, 1, "X", &l->nums[0], why) && Int(w, 2, "Y", &l->nums[1], why) && NoMore(w, 3, why);
    case Op::Pen:
        // Returns before nums is sized, because an empty nums is what marks the pen as absent. A
        // quoted "none" goes on to Int and fails.
        if (w.size() == 2 && !w[1].quoted && w[1].text == "none") return true;
        l->nums.resize(2);
        return Int(w, 1, "X (or none)", &l->nums[0], why) && Int(w, 2, "Y", &l->nums[1], why) &&
               NoMore(w, 3, why);
    case Op::Beeps:
        l->nums.resize(1);
        return Int(w, 1, "a number of beeps", &l->nums[0], why) && NoMore(w, 2, why) &&
               (l->nums[0] >= 0 || Fail(why, "beeps takes 0 or more"));
    case Op::Compare:
        // Needed before w[1] is read directly; LastText then takes the third word and refuses a
        // fourth.
        if (w.size() < 3) return Fail(why, "compare takes two file names");
        l->text = w[1].text;
        return LastText(w, 2, "a file name", &l->text2, why);
    // An operation added to the table without a case of its own ends up here and takes one file
    // name.
    default: return LastText(w, 1, "a file name", &l->text, why);   // the file lines
    }
}

// Where a line may stand: the program runs between start and end; after
// end only the files can still be looked at.
bool CheckPlace(const Line& l, bool started, bool ended, std::string* why) {
    if (l.op == Op::Start && (started || ended)) return Fail(why, "the program is started once");
    if (ended && l.op != Op::ExpectFile && l.op != Op::ExpectNoFile && l.op != Op::Compare)
        return Fail(why, "only files can be checked after end");
    // Wider than RunsProgram by the lines that inspect or feed the running program. Boxes,
    // dialogs, the two clipboard lines and the file checks are not in it and may stand before
    // start.
    bool needsProgram = RunsProgram(l.op) || l.op == Op::Report || l.op == Op::Screenshot || l.op == Op::Pointer ||
                        l.op == Op::Pen || l.op == Op::Beeps || l.op == Op::Busy || l.op == Op::CheckStore ||
                        l.op == Op::State || l.op == Op::StatusLine;
    // Start counts among the lines that run the program, so without this exception it would be
    // refused for not having been started.
    if (needsProgram && l.op != Op::Start && !started) return Fail(why, "the program is not started yet (start)");
    return true;
}

bool IsBoxLine(const std::string& body) {
    // The blank after the word is required, so a line starting with "boxes" is not a box line.
    return body.compare(0, 3, "box") == 0 && (body.size() == 3 || std::isspace(static_cast<unsigned char>(body[3])));
}

// One line that is neither blank nor a comment.
bool ParseOne(const std::string& raw, const std::string& body, int number, std::vector<Line>* lines,
              bool* started, bool* ended, std::string* why) {
    // Indentation has to be read from the raw line, as body is already trimmed. The caller skips
    // empty bodies, so raw[0] exists.
    bool indented = std::isspace(static_cast<unsigned char>(raw[0]));
    Words words;
    // Without this case "char #" would lose its character to a comment and a lone quote would
    // count as unclosed. A space must be quoted, because trimming removes it from the end of the
    // line.
    if (body.size() == 6 && body.compare(0, 5, "char ") == 0 && !indented)
        words = {Word{"char", false}, Word{body.substr(5), true}};   // any character, # and " too
    else if (!IsBoxLine(body) && !SplitWords(body, &words, why))
        return false;
    if (indented) {
        // Comments and blank lines add no record, so they may stand between a dialog or busy line
        // and its steps.
        if (lines->empty() || (lines->back().op != Op::Dialog && lines->back().op != Op::Busy))
            return Fail(why, "an indented line belongs under a dialog or busy line");
        // An indented box line was never split, so its words are empty; the step parsers read w[0]
        // and rely on this test.
        if (words.empty()) return Fail(why, "a box line is not indented");
        if (lines->back().op == Op::Busy) {
            BusyStep b;
            b.line = number;
            if (!ParseBusyStep(words, &b, why)) return false;
            lines->back().busy.push_back(b);
            return true;
        }
        Step s;
        s.line = number;
        if (!ParseStep(words, &s, why)) return false;
        lines->back().steps.push_back(std::move(s));
        return true;
    }
    Line l;
    l.line = number;
    if (IsBoxLine(body)) {
        l.op = Op::Box;
        if (!ParseBox(body.substr(3), &l, why)) return false;
    } else if (!ParseLine(words, &l, why)) {
        return false;
    }
    // Must run before the flags change: with started already set, the first start would be refused
    // as a second one.
    if (!CheckPlace(l, *started, *ended, why)) return false;
    *started |= l.op == Op::Start;
    *ended |= l.op == Op::End;
    lines->push_back(std::move(l));
    return true;
}

}  // namespace

bool RunsProgram(Op op) {
    switch (op) {
    case Op::Start: case Op::End: case Op::Click: case Op::RClick: case Op::DblClick: case Op::Down:
    case Op::Up: case Op::Move: case Op::Drag: case Op::Key: case Op::Char: case Op::Type:
    case Op::Command: case Op::Wait: case Op::Drop:
        return true;
    // A new operation counts as not running the program until it is listed above, and CheckPlace
    // relies on this answer too.
    default:
        return false;
    }
}

// Appends to *lines without clearing it, and after a failure the records read before the bad line
// remain there. Empty text gives true and no records.
bool ParseScript(const std::string& text, std::vector<Line>* lines, std::string* error) {
    bool started = false, ended = false;
    size_t pos = 0;
    // Blank and comment lines are counted too, so the numbers match the script: "start", an empty
    // line and "foo" give an error that begins with "3: ".
    for (int number = 1; pos < text.size(); ++number) {
        size_t eol = text.find('\n', pos);
        std::string raw = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? text.size() : eol + 1;
        // Trimmed removes only spaces and tabs, so without this step a script with CRLF line ends
        // would keep the \r and a box answer "OK" would not match.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string body = Trimmed(raw);
        if (body.empty() || body[0] == '#') continue;
        std::string why;
        if (!ParseOne(raw, body, number, lines, &started, &ended, &why)) {
            *error = std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// Counterpart of Unescaped for box lines: backslashes are not doubled, so a text that already
// holds a backslash before an n reads back with a line break there.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace replay
