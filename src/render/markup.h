// markup.h — the label markup, walked the same way by the painters and by
// the clipboard picture's twins (inside the render module only).
//
// Digits (in labels) and backslash runs are set half a character height
// lower, caret runs higher; a run ends at the next identical character or
// the end of the text; "$" makes the next character plain and "%" takes it
// from the Special font; a prefix at the very end ends the text.
#pragma once

inline bool IsMarkupDigit(char c) { return c >= '0' && c <= '9'; }

// Walks text with the pen's y in py, h the half height; plain(c) and
// special(c) draw one character and advance the pen.
template <class Plain, class Special>
void WalkMarkup(const char* text, int& py, int h, bool digitRuns, Plain plain, Special special)
{
    // One character at text[i] with its $ or % prefix; the index after it.
    auto one = [&](int i) {
        char c = text[i];
        if (c != '$' && c != '%') {
            plain(c);
            return i + 1;
        }
        if (!text[i + 1]) return i + 1;
        if (c == '$')
            plain(text[i + 1]);
        else
            special(text[i + 1]);
        return i + 2;
    };
    int i = 0;
    while (text[i]) {
        char c = text[i];
        if (digitRuns && IsMarkupDigit(c)) {
            py += h;
            while (IsMarkupDigit(text[i])) plain(text[i++]);
            py -= h;
        } else if (c == '^' || c == '\\') {
            int shift = c == '^' ? -h : h;
            py += shift;
            i++;
            while (text[i] && text[i] != c) i = one(i);
            if (text[i]) i++;
            py -= shift;
        } else {
            i = one(i);
        }
    }
}

// The visible characters of a label, with the sum of width(c) over them.
template <class Width>
int VisibleWidth(const char* text, Width width, int* count)
{
    int n = 0, w = 0;
    for (int i = 0; text[i]; i++) {
        char c = text[i];
        if (c == '^' || c == '\\') continue;
        if (c == '$' || c == '%') {
            if (!text[i + 1]) break;
            c = text[++i];
        }
        n++;
        w += width(c);
    }
    *count = n;
    return w;
}
