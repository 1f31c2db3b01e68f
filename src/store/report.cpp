// report.cpp — the structure part of the diagnostic report: every structure
// in use with its atoms and bonds, then the lengths of the free lists. The
// shell's report writes it to "db" after its header sections; korv-convert
// prints it for a file.
#include "store/store.h"

#include <cstdarg>
#include <cstdio>

static void Append(std::string& out, const char* format, ...) {
    char line[PayloadBufSize + 64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

// Base atoms (ep0, ep1) are named by their position in the atom pool, -99 for none.
static int PoolIndex(const Atom* a) { return a ? int(a - AtomPool) : -99; }

static void ReportStruc(std::string& out, int slot, Struc& s) {
    Append(out, "Struc#%d: %d Atoms, %d Bonds [%d,%d]-[%d,%d], Z=%.2f\n", slot, ListLength(s.alist),
           ListLength(s.blist), s.x0, s.y0, s.x1, s.y1, double(s.Z));
    int n = 0;
    for (Atom* a = s.alist; a; a = a->alink, ++n) {
        Append(out, "ATOM[%d]: info=%d, PtType=%xX, [X,Y]=%4.1f, %4.1f", n, a->info, a->PtType,
               double(a->X), double(a->Y));
        char text[PayloadBufSize + 1] = {};
        GetPayload(a, text);
        if (text[0])
            Append(out, " Pt=\"%s\"\n", text);
        else
            out += "\n";
    }
    n = 0;
    for (Bond* b = s.blist; b; b = b->blink, ++n)
        Append(out, " BOND[%d]: A%d-A%d, Thick=%d, hide=%d, type=%d, ep[%d]-[%d]\n", n,
               LPA2ndx(s.alist, b->a0), LPA2ndx(s.alist, b->a1), b->Thick, b->hide, b->type,
               PoolIndex(b->ep0), PoolIndex(b->ep1));
}

std::string StrucReport() {
    std::string out;
    int used = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        if (StrucTab[i].busy == 0) continue;
        ReportStruc(out, i, StrucTab[i]);
        ++used;
    }
    if (!used) out += "No Strucs\n";
    Append(out, "%d Free Atoms\n", FreeAtomCount());
    Append(out, "%d Free Bonds\n", FreeBondCount());
    return out;
}
