// ftr.cpp — reading and writing .FTR text drawings.
//
// The format leaves open what a reader does with lines that are not numbers,
// a file that ends early or a bond that names a missing atom; such a file is
// refused with a message naming the line, and nothing of it is kept.
//
// [SECTIONS] point texts · lines · cursor · reading · writing
#include "files/ftr.h"

#include "base/base.h"
#include "files/dialogs.h"
#include "store/store.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace win;

// Converts structures to and from .FTR text: a line of counts, a line for each atom, a line for
// each bond, then dotted flags of three bytes per bond. Reading allocates the structure from the
// counts, fills it line by line, and releases it again when a line or a coordinate is refused.
// Writing numbers the atoms through their `info` field while it writes them, and the bond lines
// then refer to those numbers, so atoms have to go first. x is scaled by 2.4 and `X2Y` on the way
// out and back on the way in; y is kept as it is.
constexpr BYTE QuoteStandIn = 128;   // a double quote inside a label, on file
constexpr BYTE CtrlZ = 26;
constexpr int LineSize = 1024;       // longer lines are cut (labels keep MaxLabel anyway)
// The arc text carries three numbers, so reading fills the fourth arc parameter with this value.
constexpr BYTE ArcSolid = 14;

// ---------------------------------------------------------------- point texts

static const BYTE Prefixes[] = {12, 11, 14, 10, 17, 16, 134};   // for PtType 128 + position

// Writing indexes the table by type and reading searches it for the byte, so both follow its
// order. PtPoint doubles as "no prefix": it is the answer for a type or byte that the table does
// not cover.
int FtrTypeCode(int code, FtrDirection direction) {
    if (direction == FtrWriting)
        return code >= PtCaption && code <= PtOval ? int(Prefixes[code - PtCaption]) : int(PtPoint);
    for (int i = 0; i < int(sizeof Prefixes); ++i)
        if (code == Prefixes[i]) return PtCaption + i;
    return PtPoint;
}

// Gives the text between the quotes of an atom line, without the prefix; buffer needs
// PayloadBufSize bytes. Shapes are rounded to two decimals, so an arc of radius 20 from 0 to 90
// becomes "20.00,0.00,90.00". Types not listed give an empty text.
void PayloadToText(const Atom* a, char* buffer) {
    buffer[0] = 0;
    switch (a->PtType) {
    case PtCaption:
    case PtLeftAlkyl:
    case PtDot:
    case PtPoint:
    case PtText:
    case PtCenteredAlkyl:
        GetPayload(a, buffer);
        // The reader ends a label at the next double quote, so one inside the label has to be
        // replaced; TextToPayload puts it back.
        for (char* p = buffer; *p; ++p)
            if (*p == '"') *p = char(QuoteStandIn);
        break;
    case PtCircle:
        std::snprintf(buffer, PayloadBufSize, "%.2f", double(GetCircle(a).radius));
        break;
    case PtArc: {
        ArcParams p = GetArc(a);
        std::snprintf(buffer, PayloadBufSize, "%.2f,%.2f,%.2f", double(p.radius), double(p.start), double(p.end));
        break;
    }
    case PtOval: {
        OvalParams p = GetOval(a);
        std::snprintf(buffer, PayloadBufSize, "%.2f,%.2f", double(p.size), double(p.angle));
        break;
    }
    case PtInvisible:
        std::strcpy(buffer, "inv");
        break;
    }
}

// Numbers separated by single commas, as "%f,%f,%f" takes them; the ones
// missing stay 0.
static void ParseFloats(const char* text, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        char* end;
        out[i] = std::strtof(text, &end);
        // For count 3, "20.00,5.00" sets the first two and stops here, because no comma follows
        // the second. What follows the last number is not looked at.
        if (end == text || (i + 1 < count && *end != ',')) return;
        // After the last number end may stand on the terminator; the loop is over then, so text is
        // not read beyond it.
        text = end + 1;
    }
}

void TextToPayload(Atom* a, const char* text, BYTE kind) {
    FreePayload(a);
    SetKind(a, kind);
    char data[PayloadBufSize] = {};
    float v[3] = {};
    switch (kind) {
    case PtCircle:   // radius, fill 0
        ParseFloats(text, v, 1);
        SetCircle(a, {v[0], 0});
        return;
    case PtArc:      // radius, start, end, solid
        ParseFloats(text, v, 3);
        SetArc(a, {v[0], v[1], v[2], ArcSolid});
        return;
    case PtOval:     // size, angle, fill 0
        ParseFloats(text, v, 2);
        SetOval(a, {v[0], v[1], 0});
        return;
    case PtPoint:
        // An invisible point has no prefix of its own on reading: it arrives as a point with the
        // label "inv". A point with other text falls through and is kept as a label.
        if (std::strcmp(text, "inv") == 0) {
            SetKind(a, PtInvisible);
            return;
        }
        [[fallthrough]];
    case PtCaption:
    case PtLeftAlkyl:
    case PtText:
    case PtCenteredAlkyl: {
        int n = 0;
        // Stops one short of the buffer, which was zeroed above, so a cut label is still
        // terminated.
        for (; text[n] && n < PayloadBufSize - 1; ++n)
            data[n] = BYTE(text[n]) == QuoteStandIn ? '"' : text[n];
        break;
    }
    default:
        return;
    }
    SetPayload(a, data);
}

// ---------------------------------------------------------------- lines

// Bytes up to a CR or the end, without Ctrl-Z, then the LF after the CR.
// Keeps at most LineSize - 1 bytes. False when the data had already ended.
static bool ReadLine(KFile& f, char* line) {
    // Tested before reading, so that an empty line returns true while data that has ended returns
    // false. A last line without a CR still counts as a line.
    if (KAtEnd(f)) {
        line[0] = 0;
        return false;
    }
    int n = 0;
    for (int c; (c = KGetc(f)) >= 0 && c != '\r';)
        if (c != CtrlZ && n < LineSize - 1) line[n++] = char(c);
    line[n] = 0;
    // Takes the byte after the CR without looking at it; at the end of the data this does nothing.
    // An LF alone does not end a line.
    KGetc(f);
    return true;
}

// "%d,%d" at the start of text.
static bool ParseTwoInts(const char* text, int* a, int* b) {
    long v[2];
    for (int i = 0; i < 2; ++i) {
        char* end;
        errno = 0;
        v[i] = std::strtol(text, &end, 10);
        if (end == text) return false;
        // Held to half the int range so that the callers can add 1 to a count without overflow. An
        // oversized atom number stays large and fails the range test in ReadLines.
        if (v[i] > INT_MAX / 2) v[i] = INT_MAX / 2;
        if (v[i] < INT_MIN / 2) v[i] = INT_MIN / 2;
        if (i == 0 && *end != ',') return false;
        // The text after the second number is ignored, which is how the slope and intercept of a
        // bond line are passed over.
        text = end + 1;
    }
    *a = int(v[0]);
    *b = int(v[1]);
    return true;
}

static void LineFault(int line, const char* what) {
    char text[64];
    std::snprintf(text, sizeof text, "Line %d: %s", line, what);
    ShowMessage(text, "ReadStr()");
}

// ---------------------------------------------------------------- cursor

static std::uintptr_t SetNamedCursor(const char* name) {
    // Returns the previous cursor for RestoreCursor. Programs without a main window get 0, and
    // both calls then do nothing.
    if (!hWndMain) return 0;
    return SetClassWord(hWndMain, GCW_HCURSOR, std::uintptr_t(LoadCursor(hInst, name)));
}

static void RestoreCursor(std::uintptr_t old) {
    if (hWndMain) SetClassWord(hWndMain, GCW_HCURSOR, old);
}

// ---------------------------------------------------------------- reading

static void ReadAtomLine(const char* line, Atom* a) {
    float xy[2] = {};
    ParseFloats(line, xy, 2);
    // Undoes the scaling of WriteAtomLine: with `X2Y` at 1, a 24.00 in the file becomes x 10.
    MovePoint(a, float(double(xy[0]) / 2.4 * double(X2Y)), xy[1]);
    char field[LineSize] = {};
    if (const char* open = std::strchr(line, '"')) {
        const char* close = std::strchr(open + 1, '"');
        // Without a closing quote the label runs to the end of the line. The line is shorter than
        // LineSize, so field keeps its terminating zero.
        size_t n = close ? size_t(close - open - 1) : std::strlen(open + 1);
        std::memcpy(field, open + 1, n);
    }
    // The first byte of the label picks the type. A point has no prefix, so its text starts at
    // once; for the others that byte is skipped. An empty label is a point with empty text.
    BYTE kind = BYTE(FtrTypeCode(BYTE(field[0]), FtrReading));
    TextToPayload(a, kind == PtPoint ? field : field + 1, kind);
}

// ParseFloats leaves 0 for what it cannot read, so a bad line has to be caught here before it
// turns into a point at 0. Words such as "nan" pass as numbers and are refused later by Placeable.
static bool AtomLineIsNumbers(const char* line) {
    char* end;
    std::strtof(line, &end);
    if (end == line || *end != ',') return false;
    const char* y = end + 1;
    std::strtof(y, &end);
    return end != y;
}

// Atom and bond lines into s; false after the message of the first bad line.
static bool ReadLines(KFile& f, Struc* s, int natoms) {
    char line[LineSize];
    int lineNo = 1;
    for (Atom* a = s->alist; a; a = a->alink) {
        ++lineNo;
        if (!ReadLine(f, line)) return LineFault(lineNo, "unexpected end of file"), false;
        if (!AtomLineIsNumbers(line)) return LineFault(lineNo, "not numbers"), false;
        ReadAtomLine(line, a);
    }
    SetNamedCursor("Cat1cursor");
    HLOCAL handle;
    // Bonds name their atoms by position in the file, counted from 0; the table finds them without
    // walking the list for each bond.
    Atom** table =
        static_cast<Atom**>(GetLocalVec(unsigned(sizeof(Atom*)) * unsigned(natoms), &handle));
    if (!table) return false;
    int i = 0;
    for (Atom* a = s->alist; a; a = a->alink) table[i++] = a;
    bool ok = true;
    for (Bond* b = s->blist; b && ok; b = b->blink) {
        ++lineNo;
        int i0, i1;
        if (!ReadLine(f, line)) {
            LineFault(lineNo, "unexpected end of file");
            ok = false;
        } else if (!ParseTwoInts(line, &i0, &i1)) {
            LineFault(lineNo, "not numbers");
            ok = false;
        } else if (i0 < 0 || i0 >= natoms || i1 < 0 || i1 >= natoms) {
            // Has to come before the table is indexed, since these numbers come straight from the
            // file.
            LineFault(lineNo, "atom number out of range");
            ok = false;
        } else {
            SetEnds(b, table[i0], table[i1]);
        }
    }
    FreeLocalVec(handle);
    return ok;
}

// Three bytes per bond, the middle one "1" for dotted; missing flags are 0.
static void ReadDottedFlags(KFile& f, Struc* s) {
    bool flags = !KAtEnd(f);
    for (Bond* b = s->blist; b; b = b->blink) {
        char group[3] = {};
        // After a short group the remaining bonds are plain. The bytes it did get still count:
        // data that ends in " 1" makes that bond dotted.
        if (flags && KRead(f, group, 3) < 3) flags = false;
        SetStyle(b, StyleThick, group[1] == '1' ? ThickDotted : Thick1);
        SetStyle(b, StyleHide, 0);
        SetStyle(b, StyleType, BondSingle);
        SetBase(b, nullptr, nullptr);
    }
}

static void MoveFirstAtomToEnd(Struc* s) {
    if (s->alist) AtomToEnd(s, s->alist);
}

Struc* FtrRead(KFile& f) {
    char line[LineSize];
    int natoms, nbonds;
    if (!ReadLine(f, line)) {
        LineFault(1, "unexpected end of file");
        return nullptr;
    }
    if (!ParseTwoInts(line, &natoms, &nbonds)) {
        LineFault(1, "not numbers");
        return nullptr;
    }
    // The file gives the highest atom and bond numbers, not counts: "2,1" stands for 3 atoms and 2
    // bonds.
    Struc* s = GetStruc(natoms + 1, nbonds + 1);
    if (!s) return nullptr;
    std::uintptr_t cursor = SetNamedCursor("CatCursor");
    SetOrigin(s, 0, 0);   // the file's coordinates are absolute
    bool read = ReadLines(f, s, natoms + 1);
    if (read && !Placeable(s)) {
        ShowMessage("A point lies outside the drawing space.", "ReadStr()");
        read = false;
    }
    if (!read) {
        // A refused file leaves no partly filled structure behind, and the cursor returns to what
        // it was before reading.
        ReleaseStruc(s);
        RestoreCursor(cursor);
        return nullptr;
    }
    ReadDottedFlags(f, s);
    CleanupSt(s);
    std::int16_t trimmed = TrimAtoms(s, 1);
    RestoreCursor(cursor);
    // Cleaning up and trimming can leave nothing of the structure; its slot is then out of use, so
    // there is nothing to release.
    if (s->busy == 0) {
        ShowMessage("Null structure read.", "Foiled!");
        return nullptr;
    }
    if (trimmed && !PowerUser) {
        char text[48];
        std::snprintf(text, sizeof text, "%d naked atom(s) removed.", trimmed);
        ShowMessage(text, "ReadStr()");
    }
    // Placed at (10, 10), a drawing wider than the page less that margin
    // would leave it.
    Normalize(s, 10, 10);
    // Normalize has just moved the structure, so the Placeable test above does not cover the new
    // position. The cursor is already back, which leaves the structure to release.
    if (!OnPage(s)) {
        ShowMessage("A point lies outside the drawing space.", "ReadStr()");
        ReleaseStruc(s);
        return nullptr;
    }
    CalcExtent();
    MoveFirstAtomToEnd(s);
    return s;
}

// Reads the file that `FileName` names, so the caller sets it first. The caption changes once the
// file opens, even if its contents are then refused; null follows the message in either case.
Struc* ReadStr() {
    HFILE h = _lopen(FileName, OF_READ);
    if (h == HFILE_ERROR) {
        char text[FileNameSize + 16];
        std::snprintf(text, sizeof text, "Can't open %s", FileName);
        ShowMessage(text, "ReadStr()");
        return nullptr;
    }
    ShowFileTitle(FileName);
    KFile f = FileOf(h);
    Struc* s = FtrRead(f);
    _lclose(h);
    return s;
}

// ---------------------------------------------------------------- writing

static void Print(KFile& f, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void Print(KFile& f, const char* format, ...) {
    char text[LineSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needed, so a longer text is held to what really
    // is in the buffer.
    if (n > 0) KWrite(f, text, unsigned(n < LineSize ? n : LineSize - 1));
}

// A negative slot chooses every structure in use, any other just that one.
static bool Chosen(int i, int slot) { return StrucTab[i].busy && (slot < 0 || i == slot); }

// The numbers of the atom and bond lines: what "%.2f" and "%.2E" print, by
// the faster std::to_chars (the same digits: both round the exact value).
static char* Fixed2(char* p, char* end, double v) {
    return std::to_chars(p, end, v, std::chars_format::fixed, 2).ptr;
}

static char* Exp2(char* p, char* end, double v) {
    char* q = std::to_chars(p, end, v, std::chars_format::scientific, 2).ptr;
    for (char* c = p; c < q; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');   // E, and NAN / INF as %E has them
    return q;
}

static char* Int(char* p, char* end, int v) { return std::to_chars(p, end, v).ptr; }

// Adds no terminator and stops at end; the lines are written by length, p minus line.
static char* Text(char* p, char* end, const char* text) {
    while (*text && p < end) *p++ = *text++;
    return p;
}

static void WriteAtomLine(KFile& f, const Struc& s, const Atom* a) {
    char text[PayloadBufSize + 1];
    int prefix = FtrTypeCode(a->PtType, FtrWriting);
    int at = 0;
    // The prefix goes inside the quotes as the first byte of the label, which is where
    // ReadAtomLine looks for it; text has one byte extra for it.
    if (prefix != PtPoint) text[at++] = char(prefix);
    PayloadToText(a, text + at);
    char line[LineSize];
    char* end = line + sizeof line;
    char* p = Fixed2(line, end, double(float(s.x0 + a->X)) * 2.4 / double(X2Y));
    p = Text(p, end, ",");
    p = Fixed2(p, end, double(float(s.y0 + a->Y)));
    p = Text(p, end, ",\"");
    p = Text(p, end, text);
    p = Text(p, end, "\"\r\n");
    KWrite(f, line, unsigned(p - line));
}

static void WriteBondLine(KFile& f, const Struc& s, const Bond* b) {
    double dx = double(b->a1->X - b->a0->X) * 2.4 / double(X2Y);
    double dy = double(b->a1->Y - b->a0->Y);
    // A nearly vertical bond is treated as if dx were 0.1, which avoids dividing by zero: dy 12
    // gives slope 120. Otherwise, from (24, 10) to (48, 22) in file units, the slope is 12 / 24 =
    // 0.5 and the intercept 10 - 0.5 * 24 = -2.
    double slope = std::fabs(dx) > 0.1 ? dy / dx : dy * 10.0;
    double intercept = double(float(s.y0 + b->a0->Y)) -
                       slope * double(float(s.x0 + b->a0->X)) * 2.4 / double(X2Y);
    char line[LineSize];
    char* end = line + sizeof line;
    // The `info` fields hold the numbers that FtrWrite gave the atoms, so both ends must have been
    // written before this line.
    char* p = Int(line, end, b->a0->info);
    p = Text(p, end, ",");
    p = Int(p, end, b->a1->info);
    p = Text(p, end, ",");
    p = Exp2(p, end, slope);
    p = Text(p, end, ",");
    p = Exp2(p, end, intercept);
    p = Text(p, end, "\r\n");
    KWrite(f, line, unsigned(p - line));
}

// What of the structures (every one in use for slot < 0) a .FTR file cannot
// keep, for the question below; "" when it keeps them all.
static std::string FtrLosses(int slot) {
    bool styles = false, fills = false, boxes = false;
    int structures = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc& s = StrucTab[i];
        if (!s.busy || (slot >= 0 && i != slot)) continue;
        ++structures;
        for (const Bond* b = s.blist; b; b = b->blink) {
            // Each bond counts under one heading, fill before box before style. Thick1 and
            // ThickDotted are the two thicknesses the flags at the end of the file can tell apart.
            if (IsFillBond(b->type))
                fills = true;
            else if (IsBoxBond(b->type))
                boxes = true;
            else if (b->type != BondSingle || b->hide || (b->Thick != Thick1 && b->Thick != ThickDotted))
                styles = true;
        }
    }
    std::string lost;
    auto add = [&lost](const std::string& what) { lost += (lost.empty() ? "" : ",\n") + what; };
    if (styles) add("bond styles other than plain or dotted");
    if (fills) add("fill bonds");
    if (boxes) add("boxes");
    if (structures > 1) add(std::to_string(structures) + " structures (merged into one)");
    return lost;
}

// Returns 1 to go ahead, without asking when nothing would be lost or for PowerUser. The writers
// below do not call it, so whoever saves has to ask first.
int ConfirmFtrLoss(int slot, const char* name) {
    if (PowerUser) return 1;
    std::string lost = FtrLosses(slot);
    if (lost.empty()) return 1;
    std::string text = std::string("\"") + name + "\" is a .FTR file, which cannot keep\n" + lost +
                       ".\nThey will be lost. Save as .FTR all the same?";
    return MessageBox(hWndMain, text.c_str(), "FTR LOSES", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void FtrWrite(KFile& f, int slot) {
    int natoms = 0, nbonds = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        if (!Chosen(i, slot)) continue;
        natoms += ListLength(StrucTab[i].alist);
        nbonds += ListLength(StrucTab[i].blist);
    }
    // Highest numbers rather than counts, as FtrRead expects: 3 atoms and 2 bonds give "2,1".
    Print(f, "%d,%d\r\n", natoms - 1, nbonds - 1);
    // Numbering runs on across structures, which merges them: after one with 3 atoms, the next
    // starts at 3. It overwrites `info` in every atom written.
    std::int16_t n = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        if (!Chosen(i, slot)) continue;
        for (Atom* a = StrucTab[i].alist; a; a = a->alink) {
            WriteAtomLine(f, StrucTab[i], a);
            a->info = n++;
        }
    }
    SetNamedCursor("Cat1cursor");
    for (int i = 0; i < MaxStrucs; ++i)
        if (Chosen(i, slot))
            for (Bond* b = StrucTab[i].blist; b; b = b->blink) WriteBondLine(f, StrucTab[i], b);
    // The flags follow the same order as the bond lines, since the reader matches them by
    // position. " 1 " and " 0 " are the three-byte groups of ReadDottedFlags.
    for (int i = 0; i < MaxStrucs; ++i)
        if (Chosen(i, slot))
            for (Bond* b = StrucTab[i].blist; b; b = b->blink)
                Print(f, " %d ", b->Thick == ThickDotted ? 1 : 0);
    Print(f, "\r\n");
}

// Into the file named exactly. Nothing is written when the file cannot be
// made; the cursor comes back in every case.
static int WriteFtrTo(const char* file, int slot) {
    std::uintptr_t cursor = SetNamedCursor("CatCursor");
    HFILE h = CreateSafeFile(file, FALSE);
    if (h == HFILE_ERROR) {
        RestoreCursor(cursor);
        ShowMessage(file, "Bad open (WriteStr())");
        return 0;
    }
    KFile f = FileOf(h);
    FtrWrite(f, slot);
    // KCommit closes the file whether or not it succeeds, so nothing is left to close on either
    // path below.
    bool ok = KCommit(f);
    RestoreCursor(cursor);
    if (!ok) {
        ShowMessage(file, "Bad write (WriteStr())");
        return 0;
    }
    return 1;
}

// The name cut at its "." + ".ftr", as the editor names its files.
static int WriteFtrFile(const char* name, int slot) {
    char file[FileNameSize];
    if (!WriterFileName(file, sizeof file, name, ".ftr")) {
        ShowNameTooLong("WriteStr()", FileNameSize - 1);
        return 0;
    }
    return WriteFtrTo(file, slot);
}

int WriteStr(const char* name) {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return 0;
    }
    return WriteFtrFile(name, -1);
}

// Uses the name as given, while WriteStr and WriteOneStr replace its extension with ".ftr".
int FtrFileNamed(const char* file) {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return 0;
    }
    return WriteFtrTo(file, -1);
}

int WriteOneStr(int slot, const char* name) {
    // The range test has to come first, as it guards the table index. It also keeps a negative
    // slot from reaching FtrWrite, where it would mean every structure.
    if (slot < 0 || slot >= MaxStrucs || StrucTab[slot].busy != 1) {
        ShowMessage("Structure undefd", "WriteStr()");
        return 0;
    }
    return WriteFtrFile(name, slot);
}

