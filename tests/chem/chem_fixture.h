// chem_fixture.h — drawings built through the store as the editor builds
// them (turtle bonds and templates through DoMacro and DoTemplate), RDKit's
// canonical form of a SMILES, and Open Babel run on a file.
#pragma once

#include "chem/chem.h"
#include "edit/edit.h"
#include "render/render.h"
#include "shell/shell_fixture.h"
#include "store/store.h"

#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace chemtest {

using shelltest::Booting;

// One structure of the drawing, its atoms by the index Atom() returned.
class Sketch {
public:
    explicit Sketch(int x0 = 200, int y0 = 200) {
        s = GetStruc(0, 0);
        s->x0 = std::int16_t(x0);
        s->y0 = std::int16_t(y0);
        s->x1 = std::int16_t(x0 + 40);
        s->y1 = std::int16_t(y0 + 20);
    }
    // A point at (x, y) from the origin (drawing units, y down).
    int Point(float x, float y, const char* label = nullptr, win::BYTE kind = PtPoint) {
        Atom* a = GetAtomList(1);
        a->X = x;
        a->Y = y;
        a->PtType = kind;
        if (label) SetPayload(a, label);
        Atom** end = &s->alist;
        while (*end) end = &(*end)->alink;
        *end = a;
        at.push_back(a);
        return int(at.size()) - 1;
    }
    // A bond of any line type; turtle types are built by their strings.
    void Line(int i, int j, int type = BondSingle) {
        if (IsMacroBond(type)) {
            win::HDC dc = win::GetDC(hWndMain);
            SetViewMapping(hWndMain, dc);
            DoMacro(s, at[size_t(i)], at[size_t(j)], type, dc);
            win::ReleaseDC(hWndMain, dc);
            return;
        }
        Stored(i, j, type);
    }
    // One stored line of the type, without a base pair (as a file may hold it).
    void Stored(int i, int j, int type) {
        Bond* b = GetBondList(1);
        b->a0 = at[size_t(i)];
        b->a1 = at[size_t(j)];
        SetStyle(b, StyleHide, 0);
        SetStyle(b, StyleThick, Thick1);
        SetStyle(b, StyleType, win::BYTE(type));
        Bond** end = &s->blist;
        while (*end) end = &(*end)->blink;
        *end = b;
    }
    void Template(int i, int j, int id) {
        win::HDC dc = win::GetDC(hWndMain);
        SetViewMapping(hWndMain, dc);
        DoTemplate(s, at[size_t(i)], at[size_t(j)], id, dc);
        win::ReleaseDC(hWndMain, dc);
    }
    // Six points of a hexagon of side 16 around (cx, cy), the first at the top.
    std::vector<int> Hexagon(float cx, float cy) {
        std::vector<int> h;
        for (int k = 0; k < 6; ++k) {
            double a = (-90 + 60 * k) * 3.14159265358979 / 180;
            h.push_back(Point(float(cx + 16 * std::cos(a)), float(cy + 16 * std::sin(a))));
        }
        return h;
    }

    Struc* s;
    std::vector<Atom*> at;
};

// RDKit's canonical SMILES of a SMILES, "" when it does not parse.
inline std::string Canon(const std::string& smiles) {
    std::unique_ptr<RDKit::ROMol> m(RDKit::SmilesToMol(smiles));
    return m ? RDKit::MolToSmiles(*m) : "";
}

// Output and exit status of a shell command (standard error joined).
inline std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

inline bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
}

// What Open Babel reads in a file: one SMILES per record (RDKit-canonical),
// and its messages. A record it cannot read fails the test.
inline std::vector<std::string> BabelReads(const std::string& path, const std::string& format) {
    int status = 0;
    std::string out = Shell("obabel -i" + format + " '" + path + "' -osmi", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    std::vector<std::string> smiles;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        at = end + 1;
        if (line.find("converted") != std::string::npos || line.empty()) continue;
        smiles.push_back(Canon(line.substr(0, line.find_first_of(" \t"))));
    }
    return smiles;
}

}  // namespace chemtest
