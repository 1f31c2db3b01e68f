// poly.cpp — Rep1, the capture of a drawn outline as a polygon block.
#include "vector/poly.h"

#include "base/base.h"
#include "base/state.h"
#include "render/render.h"
#include "shapes/shapes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace win;

// ---------------------------------------------------------------- Rep1

namespace {

bool ShortWrite = false;   // a write of the file t came up short

void WriteText(HFILE f, const char* text) {
    UINT n = UINT(std::strlen(text));
    if (_lwrite(f, text, n) != n) ShortWrite = true;
}

// Finds A0 and A1 among the first structure's points, numbering the atoms
// in their info words; 0 after the message when the layout is wrong.
bool FindUnitPoints(Struc* s, Atom*& a0, Atom*& a1, int& n)
{
    a0 = a1 = nullptr;
    n = 0;
    char text[PayloadBufSize];
    for (Atom* a = s->alist; a; a = a->alink) {
        // The number is the atom's place in the list, which WriteOutline later uses to find A1's
        // entry in its point array.
        a->info = std::int16_t(n++);
        if (a->PtType == PtText) {
            text[0] = 0;
            GetPayload(a, text);
            // Only the first character decides, and if a mark occurs twice the later atom in the
            // list wins.
            if (text[0] == '0') {
                a0 = a;
            } else if (text[0] == '1') {
                a1 = a;
            } else {
                ShowMessage(text, "Bad TEXT in Rep1");
                return false;
            }
        } else if (a->payload) {
            ShowMessage("NonTEXT", "Rep1()");
            return false;
        }
    }
    if (!a0) ShowMessage("No A0", "REP1");
    else if (!a1) ShowMessage("No A1", "REP1");
    return a0 && a1;
}

int WriteOutline(HFILE f)
{
    Struc* s = nullptr;
    for (int i = 0; i < MaxStrucs && !s; i++)
        if (StrucTab[i].busy) s = &StrucTab[i];
    if (!s) {
        WriteText(f, "No strucs in rep1");
        return 0;
    }
    Atom *a0, *a1;
    int n;
    if (!FindUnitPoints(s, a0, a1, n)) return 0;
    // One slot more than there are atoms: the last repeats the first point, which closes the
    // outline.
    std::vector<PolyPt> p(std::size_t(n) + 1);
    int k = 0;
    // Coordinates become relative to A0. The two marker atoms stay in the list as outline points
    // like the others.
    for (Atom* a = s->alist; a; a = a->alink, k++) p[std::size_t(k)] = {(a->X - a0->X) / X2Y, a->Y - a0->Y};
    p[std::size_t(n)] = p[0];
    // A1's x offset is the unit length for both axes. With A1 at x = 40, a point at (20, 10) is
    // written as 0.5000,0.2500 and A1 itself gets x = 1. An offset near zero is refused because
    // every coordinate is divided by it.
    float u = p[std::size_t(a1->info)].x;
    if (std::fabs(u) < 0.001f) {
        ShowMessage("x1=0", "");
        return 0;
    }
    char line[64];
    WriteText(f, "File t BS_RFISH\n");
    std::snprintf(line, sizeof line, "%d,%d\n", int(BondRightHook), n + 1);
    WriteText(f, line);
    for (PolyPt& q : p) {
        std::snprintf(line, sizeof line, "%.4f,%.4f,\n", q.x / u, q.y / u);
        WriteText(f, line);
    }
    return n + 1;
}

}  // namespace

int Rep1()
{
    // Saved as every file is: a failed write keeps the t there was.
    HFILE f = CreateSafeFile("t", FALSE);
    if (f == HFILE_ERROR) {
        ShowMessage("Cannot create the file t.", "Rep1()");
        return 0;
    }
    ShortWrite = false;
    int count = WriteOutline(f);
    if (ShortWrite || !CommitSafeFile(f)) {
        DiscardSafeFile(f);
        ShowMessage("Cannot write the file t.", "Rep1()");
        return 0;
    }
    if (count > 0) TraceLine("i=", count);
    return count;
}
