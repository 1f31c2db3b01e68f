// report.cpp — looking at the whole program: the diagnostic report in the
// file "db" (fonts, printer and screen measures, editor state, then every
// structure), the resource counts of "See Resources", and quitting.
#include "shell/shell.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/base.h"
#include "base/state.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "files/files.h"
#include "render/render.h"
#include "store/store.h"

using namespace win;

// Builds the diagnostic text in memory, writes it to disk in one go, and holds the two commands
// that act on the whole drawing, resource counts and quitting. Report gathers one string from the
// font, printer and screen sections, the bounding box and the structure listing, and hands it to
// the file layer once it is complete. The flag below links successive reports: it decides both
// whether the header sections are written and whether the old file is carried over. SeeResources
// and QuitCommand ask the user first and act only on a Yes.
static bool Reported;   // the header sections went into "db" in this run

// Clearing the flag also makes the next report open "db" without copying the earlier contents.
void ResetReport() { Reported = false; }

// Formats into a 512-byte buffer, so one call appends at most 511 characters and cuts the rest.
// The arguments are variadic: each must match its format, and a std::string has to go in as
// c_str().
static void Add(std::string& out, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

// Handles and pointers print as the low 32 bits in hexadecimal.
static unsigned Hex(const void* p) { return unsigned(reinterpret_cast<std::uintptr_t>(p)); }

static void AddFonts(std::string& out) {
    Add(out, "\n******************  FONTS ********************\n");
    Add(out, "Printer Fonts\n");
    const PrFont* list = static_cast<const PrFont*>(GlobalLock(hPrFonts));
    // A failed lock gives a null list, and the loop then prints no faces. PrFontSymbol runs
    // parallel to the list, so both are read with the same index; a set entry puts " *" after the
    // face.
    for (int i = 0; list && i < nPrFonts; ++i)
        Add(out, "%s%s CharSet=0x%X, P&F=0x%X\n", list[i].face, PrFontSymbol[i] ? " *" : "",
            list[i].charSet, list[i].pitchAndFamily);
    GlobalUnlock(hPrFonts);
    Add(out, "*************  Fon[] & Font0[] ****************\n");
    for (int k = 0; k < NumTextKinds; ++k) {
        const FontEntry& f = Font0[k];
        Add(out, "Font0[%d]: hfont=%X, zoom=%.2f, ch, cw=%d,%d, bold=%d, italic=%d, fontno=%d, size=%d\n",
            k, Hex(f.hfont), double(f.zoom), f.ch, f.cw, f.bold, f.italic, f.fontno, DefaultFontSize[k]);
    }
    for (int k = 0; k < NumTextKinds; ++k) {
        const FontEntry& f = Fon[k];
        Add(out, "Font[%d]: hfont=%X, zoom=%.2f, ch, cw=%d,%d, bold=%d, fontno=%d\n", k, Hex(f.hfont),
            double(f.zoom), f.ch, f.cw, f.bold, f.fontno);
    }
    Add(out, "CFont=%X\n", Hex(CFont));
}

static void AddPrinter(std::string& out) {
    Add(out, "*******************  PRINTER POOP *****************\n");
    Add(out, "PrX=%d\n", PrX);
    Add(out, "PrY=%d\n", PrY);
    Add(out, "PrXpts=%d\n", PrXpts);
    Add(out, "PrYpts=%d\n", PrYpts);
    Add(out, "PrX2Y=%f\n", double(PrX2Y));
    Add(out, "DefaultFontSize[0] is %d\n", DefaultFontSize[0]);
    Add(out, "ProfileString is \"%s\"\n", ProfileString);
    Add(out, "PflDev=\"%s\", PflDrv=\"%s\", PflPort=\"%s\"\n", PflDev, PflDrv, PflPort);
}

static void AddScreen(std::string& out) {
    Add(out, "*******************  SCREEN POOP *****************\n");
    Add(out, "ScrX=%d, ScrY=%d\n", ScrX, ScrY);
    Add(out, "ScrXpts=%d, ScrYpts=%d\n", ScrXpts, ScrYpts);
    Add(out, "X2Y=%f\n", double(X2Y));
    Add(out, "ScrPageWidth=%d, ScrPageHeight=%d\n", ScrPageWidth, ScrPageHeight);
    Add(out, "ClientX=%d, ClientY=%d, TrashY=%d\n", ClientX, ClientY, TrashY);
    Add(out, "CharX=%d, CharY=%d\n", CharX, CharY);
    Add(out, "IconX=%d, IconY=%d, IconWindTop=%d, IconWindHeight=%d\n", IconX, IconY, IconWindTop,
        IconWindHeight);
    Add(out, "BSWindTop=%d, BSWindHeight=%d\n", BSWindTop, BSWindHeight);
    Add(out, "BThick=%d, HideFlg=%d, BType=%d\n", BThick, HideFlg, BType);
    Add(out, "CaptionHeight=%d, MenuHeight=%d\n", CaptionHeight, MenuHeight);
    // The size of the whole pools at their present capacity, not of the records in use.
    Add(out, "%u bytes of atoms, %u of bonds\n", unsigned(MaxAtoms * sizeof(Atom)),
        unsigned(MaxBonds * sizeof(Bond)));
    Add(out, "MWindTop=%d, MWindHeight=%d\n", MWindTop, MWindHeight);
    Add(out, "BSWindWidth=%d, MWindWidth=%d\n", BSWindWidth, MWindWidth);
    Add(out, "SSt=%d, SSt1=%d\n", SlotOf(SSt), SlotOf(SSt1));
    Add(out, "OpMode=%d, OpMode1=%d\n", OpMode, OpMode1);
    // LPt prints as its index in AtomPool, so a pointer to AtomPool + 5 gives 5. Null prints as
    // -99 because 0 is a valid index.
    Add(out, "Dob=%d, LPt=%d\n\n", SlotOf(Dob), LPt ? int(LPt - AtomPool) : -99);
}

void Report() {
    // Later reports of the run add to the file: the new file starts as a
    // copy of the old one, so a failed report leaves the earlier ones intact.
    HFILE f = CreateSafeFile("db", Reported ? TRUE : FALSE);
    // Moves to the end of the copied text (origin 2), so that the new report follows the earlier
    // ones instead of overwriting them.
    if (f != HFILE_ERROR && Reported) _llseek(f, 0, 2);
    // Leaving here keeps Reported unchanged, so a first report that could not open its file still
    // writes the headers next time.
    if (f == HFILE_ERROR) {
        ShowMessage("Cant open db.", "Report()");
        return;
    }
    std::string out;
    if (!Reported) {
        AddFonts(out);
        AddPrinter(out);
        AddScreen(out);
        Reported = true;
    }
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    Add(out, "CalcBB x0=%d, y0=%d, x1=%d, y1=%d\n", x0, y0, x1, y1);
    out += "\n";
    // Appended directly rather than through Add, whose line limit would cut the listing.
    out += StrucReport();
    KFile file = FileOf(f);
    KWrite(file, out.data(), unsigned(out.size()));
    if (!KCommit(file)) ShowMessage("Cant write db.", "Report()");
}

// Structures in use, their atoms and bonds, and the free lists.
static std::string CountText() {
    // Totals come from walking the lists of each busy slot; slots not in use are skipped.
    int atoms = 0, bonds = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        if (!StrucTab[i].busy) continue;
        atoms += ListLength(StrucTab[i].alist);
        bonds += ListLength(StrucTab[i].blist);
    }
    std::string text;
    Add(text,
        "%d Structures defined.\n%d Points in use.\n%d Bonds in use.\n%d Free points on AVAIL "
        "list.\n%d Free bonds on AVAIL list.",
        CountStrucs(), atoms, bonds, FreeAtomCount(), FreeBondCount());
    return text;
}

void SeeResources() {
    std::string ask = CountText() + "\n\nWould you like me to collect garbage?";
    if (MessageBox(hWndMain, ask.c_str(), "KORV 9000 Resource Usage", MB_YESNO) != IDYES) return;
    CollectGarbage();
    // CountText runs again here, so the second box shows the counts after the collection.
    MessageBox(hWndMain, CountText().c_str(), "KORV 9000 Resource Usage", MB_OK);
}

// An empty drawing quits without a question. Otherwise any answer but Yes returns before the trash
// is closed, leaving the session as it was.
void QuitCommand() {
    int n = CountStrucs();
    if (n > 0) {
        std::string text;
        if (n == 1)
            text = "One structure exists,\n";
        else
            Add(text, "%d structures exist,\n", n);
        text += "Oh Great Korvster.\nQuit anyway ?";
        if (MessageBox(hWndMain, text.c_str(), "QUIT ?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    CloseTrash();
    // Only posts WM_QUIT: the function returns normally and the program ends when the message loop
    // retrieves it.
    PostQuitMessage(0);
}
