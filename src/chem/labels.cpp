// labels.cpp — atom labels read as chemistry.
//
// A label is read in three steps: the markup is taken apart into plain
// characters and superscript runs (digits and subscripts are counts either
// way, superscripts are charges), the characters are cut into units
// (abbreviations, longest first; elements; parentheses; counts; charges;
// bond marks), and the units are chained into a fragment from left to right.
// A unit with a count above one hangs that many copies on the atom before it
// ("NMe2", "CCl3"), or on the atom after it when it comes first ("Me3Si",
// "F3C"); a CH2 in parentheses with a count is a chain ("(CH2)3OH").
#include "chem/chem.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------- elements
static const char* const Elements[] = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl",
    "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se",
    "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb",
    "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er",
    "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At",
    "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No",
    "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og",
};
constexpr int NumElements = int(sizeof Elements / sizeof Elements[0]);

int ElementNumber(const char* symbol, int length) {
    for (int z = 0; z < NumElements; ++z)
        if (int(std::strlen(Elements[z])) == length && std::strncmp(Elements[z], symbol, size_t(length)) == 0)
            return z + 1;
    return 0;
}

// Usual valence of the elements that make up condensed formulas; a CH2 is
// a chain link because carbon has four.
static int UsualValence(int z) {
    switch (z) {
    case 1: case 9: case 17: case 35: case 53: return 1;
    case 8: case 16: return 2;
    case 5: case 7: case 15: return 3;
    case 6: case 14: return 4;
    default: return 0;
    }
}

// ---------------------------------------------------------------- abbreviations
// The fragment of each abbreviation in a small line notation: its first
// atom is the one the label hangs by. Lower-case atoms are aromatic, digits
// close rings, brackets give a charge.
struct Abbrev {
    const char* text;
    const char* frag;
};
static const Abbrev Abbrevs[] = {
    {"Me", "C"}, {"Et", "CC"}, {"Pr", "CCC"}, {"nPr", "CCC"}, {"iPr", "C(C)C"}, {"Bu", "CCCC"},
    {"nBu", "CCCC"}, {"iBu", "CC(C)C"}, {"sBu", "C(C)CC"}, {"tBu", "C(C)(C)C"}, {"Ph", "c1ccccc1"},
    {"Bn", "Cc1ccccc1"}, {"Bz", "C(=O)c1ccccc1"}, {"Ac", "C(C)=O"}, {"Cy", "C1CCCCC1"},
    {"OMe", "OC"}, {"OEt", "OCC"}, {"OAc", "OC(C)=O"}, {"OPh", "Oc1ccccc1"}, {"OBn", "OCc1ccccc1"},
    {"CO2H", "C(=O)O"}, {"COOH", "C(=O)O"}, {"CO2Me", "C(=O)OC"}, {"COOMe", "C(=O)OC"},
    {"CO2Et", "C(=O)OCC"}, {"COOEt", "C(=O)OCC"}, {"CHO", "C=O"}, {"CONH2", "C(N)=O"}, {"CN", "C#N"},
    {"NO2", "[N+](=O)[O-]"}, {"CF3", "C(F)(F)F"}, {"CCl3", "C(Cl)(Cl)Cl"}, {"SO3H", "S(=O)(=O)O"},
    {"SO2Me", "S(C)(=O)=O"}, {"Ts", "S(=O)(=O)c1ccc(C)cc1"}, {"OTs", "OS(=O)(=O)c1ccc(C)cc1"},
    {"Ms", "S(C)(=O)=O"}, {"OMs", "OS(C)(=O)=O"}, {"Tf", "S(=O)(=O)C(F)(F)F"},
    {"OTf", "OS(=O)(=O)C(F)(F)F"}, {"Boc", "C(=O)OC(C)(C)C"}, {"Cbz", "C(=O)OCc1ccccc1"},
    {"TMS", "[Si](C)(C)C"}, {"OTMS", "O[Si](C)(C)C"}, {"TBS", "[Si](C)(C)C(C)(C)C"},
    {"TBDMS", "[Si](C)(C)C(C)(C)C"}, {"OTBS", "O[Si](C)(C)C(C)(C)C"}, {"THP", "C1CCCCO1"},
    {"NHAc", "NC(C)=O"}, {"NHBoc", "NC(=O)OC(C)(C)C"}, {"C2H5", "CC"}, {"C3H7", "CCC"}, {"C4H9", "CCCC"},
    {"C6H5", "c1ccccc1"}, {"C6H11", "C1CCCCC1"},
};
// Left-running forms whose reading from the left would chain the wrong way.
static const Abbrev LeftAbbrevs[] = {
    {"HOOC", "C(=O)O"}, {"HO2C", "C(=O)O"}, {"MeO2C", "C(=O)OC"}, {"MeOOC", "C(=O)OC"},
    {"EtO2C", "C(=O)OCC"}, {"EtOOC", "C(=O)OCC"}, {"OHC", "C=O"}, {"H2NOC", "C(N)=O"}, {"NC", "C#N"},
    {"O2N", "[N+](=O)[O-]"}, {"HO3S", "S(=O)(=O)O"},
};

// Texts that stand for any group: kept as alias atoms without complaint
// beyond saying so.
static bool IsRGroup(const std::string& t) {
    if (t == "Ar" || t == "X" || t == "Nu" || t == "Hal") return true;
    if (t.empty() || t[0] != 'R') return false;
    for (size_t i = 1; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i])) && t[i] != '\'' && t[i] != '"') return false;
    return true;
}

struct Fragment {
    std::vector<ChemAtom> atoms;
    std::vector<ChemBond> bonds;
};

static void AddBond(Fragment& f, int a, int b, ChemOrder order) {
    ChemBond bd;
    bd.a = a;
    bd.b = b;
    bd.order = order;
    f.bonds.push_back(bd);
}

// Appends an abbreviation's fragment; returns the index of its first atom.
static int AppendFrag(Fragment& f, const char* s) {
    int base = int(f.atoms.size());
    int prev = -1, stack[8], depth = 0, ring[10];
    for (int& r : ring) r = -1;
    ChemOrder order = ChemOrder::Single;
    for (const char* p = s; *p;) {
        char c = *p;
        if (c == '(') { stack[depth++] = prev; ++p; continue; }
        if (c == ')') { prev = stack[--depth]; ++p; continue; }
        if (c == '=') { order = ChemOrder::Double; ++p; continue; }
        if (c == '#') { order = ChemOrder::Triple; ++p; continue; }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            int& r = ring[c - '0'];
            if (r < 0) {
                r = prev;
            } else {
                bool arom = f.atoms[size_t(r)].aromatic && f.atoms[size_t(prev)].aromatic;
                AddBond(f, r, prev, arom ? ChemOrder::Aromatic : order);
                r = -1;
            }
            order = ChemOrder::Single;
            ++p;
            continue;
        }
        ChemAtom a;
        if (c == '[') {
            const char* e = p + 1;
            int n = std::isalpha(static_cast<unsigned char>(e[1])) && std::islower(static_cast<unsigned char>(e[1])) ? 2 : 1;
            a.element = ElementNumber(e, n);
            a.hydrogens = 0;
            e += n;
            if (*e == '+') a.charge = 1, ++e;
            if (*e == '-') a.charge = -1, ++e;
            p = e + 1;   // past ']'
        } else {
            int n = p[1] == 'l' || p[1] == 'r' ? 2 : 1;   // Cl, Br
            char up[2] = {char(std::toupper(static_cast<unsigned char>(c))), p[1]};
            a.element = ElementNumber(up, n);
            a.aromatic = std::islower(static_cast<unsigned char>(c)) != 0;
            p += n;
        }
        int idx = int(f.atoms.size());
        f.atoms.push_back(a);
        if (prev >= 0) {
            bool arom = a.aromatic && f.atoms[size_t(prev)].aromatic && order == ChemOrder::Single;
            AddBond(f, prev, idx, arom ? ChemOrder::Aromatic : order);
        }
        order = ChemOrder::Single;
        prev = idx;
    }
    return base;
}

// ---------------------------------------------------------------- markup
// One character of the label after the markup: plain, or a whole
// superscript run (a charge).
struct Piece {
    bool super = false;
    char c = 0;
    std::string text;
};

static bool Demarkup(const char* s, std::vector<Piece>* out, std::string* why) {
    for (const char* p = s; *p; ++p) {
        char c = *p;
        if (c == '$') {   // the next character is plain
            if (!p[1]) break;
            out->push_back({false, *++p, {}});
        } else if (c == '%') {
            *why = "a character of the Special font";
            return false;
        } else if (c == '^' || c == '\\') {
            const char* end = std::strchr(p + 1, c);
            if (!end) {
                *why = std::string("markup without its closing ") + c;
                return false;
            }
            std::string run(p + 1, size_t(end - p - 1));
            if (c == '^') {
                out->push_back({true, 0, run});
            } else {
                for (char r : run) out->push_back({false, r, {}});   // a subscript run: counts
            }
            p = end;
        } else {
            out->push_back({false, c, {}});
        }
    }
    return true;
}

// A charge as superscripts write it: "+", "-", "2+", "+2", "2-", "-2", "++".
static bool ReadCharge(const std::string& t, int* charge) {
    if (t.empty()) return false;
    int n = 0, sign = 0, signs = 0;
    for (char c : t) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            n = n * 10 + (c - '0');
            if (n > 8) return false;
        } else if (c == '+' || c == '-') {
            int s = c == '+' ? 1 : -1;
            if (sign && s != sign) return false;
            sign = s;
            ++signs;
        } else {
            return false;
        }
    }
    if (!sign || (n && signs > 1)) return false;
    *charge = sign * (n ? n : signs);
    return true;
}

// ---------------------------------------------------------------- units
enum class UnitKind { Element, Abbrev, Open, Close, Count, Charge, Bond, Isotope };
struct Unit {
    UnitKind kind;
    int value = 0;              // atomic number, count, charge or bond order
    const char* frag = nullptr; // abbreviation fragment
};

static bool Cut(const std::vector<Piece>& ps, bool left, std::vector<Unit>* out, std::string* why) {
    std::string plain;   // the plain characters, for matching abbreviations
    for (const Piece& p : ps) plain += p.super ? '\x01' : p.c;
    size_t n = ps.size();
    for (size_t i = 0; i < n;) {
        if (ps[i].super) {
            // Digits raised before an element are its mass number.
            const std::string& t = ps[i].text;
            bool digits = !t.empty() && t.size() <= 3 && t.find_first_not_of("0123456789") == std::string::npos;
            if (digits && i + 1 < n && !ps[i + 1].super && std::isupper(static_cast<unsigned char>(ps[i + 1].c))) {
                out->push_back({UnitKind::Isotope, std::atoi(t.c_str())});
                ++i;
                continue;
            }
            int q;
            if (!ReadCharge(ps[i].text, &q)) {
                *why = "superscript \"" + ps[i].text + "\" is not a charge";
                return false;
            }
            out->push_back({UnitKind::Charge, q});
            ++i;
            continue;
        }
        char c = ps[i].c;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            int v = 0;
            while (i < n && !ps[i].super && std::isdigit(static_cast<unsigned char>(ps[i].c))) {
                v = v * 10 + (ps[i].c - '0');
                if (v > 20) {
                    *why = "a count above 20";
                    return false;
                }
                ++i;
            }
            if (v == 0) {
                *why = "a count of 0";
                return false;
            }
            out->push_back({UnitKind::Count, v});
            continue;
        }
        if (c == '+' || c == '-') {
            // Signs that end the label are a charge; a dash inside joins two groups.
            size_t j = i;
            std::string signs;
            while (j < n && !ps[j].super && (ps[j].c == '+' || ps[j].c == '-')) signs += ps[j++].c;
            int q;
            if (j == n && ReadCharge(signs, &q)) {
                out->push_back({UnitKind::Charge, q});
                i = j;
                continue;
            }
            if (c == '-' && signs.size() == 1 && !out->empty()) {
                out->push_back({UnitKind::Bond, 1});
                ++i;
                continue;
            }
            *why = "a misplaced " + std::string(1, c);
            return false;
        }
        if (c == '=') { out->push_back({UnitKind::Bond, 2}); ++i; continue; }
        if (c == '(') { out->push_back({UnitKind::Open}); ++i; continue; }
        if (c == ')') { out->push_back({UnitKind::Close}); ++i; continue; }
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            *why = std::string("the character ") + c;
            return false;
        }
        // The longest abbreviation that ends before a lower-case letter.
        const Abbrev* best = nullptr;
        size_t bestLen = 0;
        auto consider = [&](const Abbrev& a) {
            size_t len = std::strlen(a.text);
            if (len <= bestLen || plain.compare(i, len, a.text) != 0) return;
            if (i + len < n && std::islower(static_cast<unsigned char>(plain[i + len]))) return;
            best = &a;
            bestLen = len;
        };
        for (const Abbrev& a : Abbrevs) consider(a);
        if (left)
            for (const Abbrev& a : LeftAbbrevs) consider(a);
        if (best) {
            out->push_back({UnitKind::Abbrev, 0, best->frag});
            i += bestLen;
            continue;
        }
        if (!std::isupper(static_cast<unsigned char>(c))) {
            *why = "no element begins with " + std::string(1, c);
            return false;
        }
        int z = 0, len = 1;
        if (i + 1 < n && std::islower(static_cast<unsigned char>(plain[i + 1]))) {
            z = ElementNumber(plain.c_str() + i, 2);
            len = 2;
        }
        if (!z) {
            if (len == 2) {
                *why = "no element " + plain.substr(i, 2);
                return false;
            }
            z = ElementNumber(plain.c_str() + i, 1);
        }
        if (!z) {
            *why = "no element " + plain.substr(i, 1);
            return false;
        }
        out->push_back({UnitKind::Element, z});
        i += size_t(len);
    }
    return true;
}

// ---------------------------------------------------------------- chaining
struct Chain {
    Fragment& f;
    bool left;
    const std::vector<Unit>& u;
    size_t at = 0;
    std::string why;
};

// The result of one sequence: its first and last chain atoms.
struct SeqEnds {
    int first = -1, last = -1;
};

static bool ReadSeq(Chain& c, SeqEnds* ends, bool nested);

// Copies atoms [from, to) with the bonds among them (made since bondFrom);
// returns the offset of the copy.
static int CopyRange(Fragment& f, int from, int to, size_t bondFrom) {
    int shift = int(f.atoms.size()) - from;
    for (int i = from; i < to; ++i) f.atoms.push_back(f.atoms[size_t(i)]);
    size_t nb = f.bonds.size();
    for (size_t b = bondFrom; b < nb; ++b) {
        ChemBond bd = f.bonds[b];
        if (bd.a < from || bd.a >= to || bd.b < from || bd.b >= to) continue;   // a bond that joins the copy on
        bd.a += shift;
        bd.b += shift;
        f.bonds.push_back(bd);
    }
    return shift;
}

static bool ReadSeq(Chain& c, SeqEnds* ends, bool nested) {
    Fragment& f = c.f;
    int cursor = -1;            // the atom the next unit joins
    int pendingH = 0;           // hydrogens written before their atom
    int isotope = 0;            // mass number written before its element
    std::vector<int> pending;   // groups written before the atom they hang on
    ChemOrder order = ChemOrder::Single;
    int lastAtom = -1;          // the atom a charge belongs to
    auto join = [&](int atom) {
        if (cursor >= 0) AddBond(f, cursor, atom, order);
        order = ChemOrder::Single;
        for (int p : pending) AddBond(f, atom, p, ChemOrder::Single);
        pending.clear();
        if (ends->first < 0) ends->first = atom;
        cursor = atom;
    };
    while (c.at < c.u.size()) {
        const Unit& u = c.u[c.at];
        if (u.kind == UnitKind::Close) {
            if (!nested) {
                c.why = "a ) without its (";
                return false;
            }
            break;
        }
        ++c.at;
        if (u.kind == UnitKind::Count) {
            c.why = "a count without its group";
            return false;
        }
        if (u.kind == UnitKind::Charge) {
            if (lastAtom < 0) {
                c.why = "a charge before any atom";
                return false;
            }
            f.atoms[size_t(lastAtom)].charge = u.value;
            continue;
        }
        if (u.kind == UnitKind::Bond) {
            order = u.value == 2 ? ChemOrder::Double : ChemOrder::Single;
            continue;
        }
        if (u.kind == UnitKind::Isotope) {
            isotope = u.value;
            continue;
        }
        if (isotope && u.kind != UnitKind::Element) {
            c.why = "a mass number before a group";
            return false;
        }
        int count = 1;
        if (c.at < c.u.size() && c.u[c.at].kind == UnitKind::Count) count = c.u[c.at++].value;
        if (u.kind == UnitKind::Element && u.value == 1 && isotope) {
            c.why = "an isotope of hydrogen";
            return false;
        }
        if (u.kind == UnitKind::Element && u.value == 1) {   // hydrogens go to their atom
            if (c.left || cursor < 0) pendingH += count;
            else f.atoms[size_t(cursor)].hydrogens += count;
            continue;
        }
        // One copy of the unit: its atoms [from, to), its chain ends.
        int from = int(f.atoms.size());
        size_t bondFrom = f.bonds.size();
        SeqEnds g;
        if (u.kind == UnitKind::Element) {
            ChemAtom a;
            a.element = u.value;
            a.hydrogens = pendingH;
            a.isotope = isotope;
            pendingH = 0;
            isotope = 0;
            f.atoms.push_back(a);
            g.first = g.last = from;
        } else if (u.kind == UnitKind::Abbrev) {
            g.first = g.last = AppendFrag(f, u.frag);
        } else {   // a group in parentheses
            if (!ReadSeq(c, &g, true)) return false;
            if (c.at == c.u.size()) {
                c.why = "a ( without its )";
                return false;
            }
            ++c.at;   // ')'
            if (c.at < c.u.size() && c.u[c.at].kind == UnitKind::Count) count = c.u[c.at++].value;
            if (g.first < 0) {
                c.why = "an empty ( )";
                return false;
            }
        }
        int to = int(f.atoms.size());
        lastAtom = to - 1;
        // A lone atom with hydrogens and room for two bonds (CH2) repeats as
        // a chain; anything else repeats as branches.
        const ChemAtom& head = f.atoms[size_t(g.first)];
        bool link = count > 1 && to - from == 1 && u.kind != UnitKind::Abbrev && head.hydrogens > 0 &&
                    UsualValence(head.element) - head.hydrogens == 2;
        if (count == 1 || link) {
            join(g.first);
            cursor = g.last;
            for (int k = 1; k < count; ++k) {
                int shift = CopyRange(f, from, to, bondFrom);
                join(g.first + shift);
                cursor = g.last + shift;
            }
            lastAtom = int(f.atoms.size()) - 1;
            continue;
        }
        std::vector<int> heads{g.first};
        for (int k = 1; k < count; ++k) heads.push_back(g.first + CopyRange(f, from, to, bondFrom));
        if (cursor >= 0) {
            for (int h : heads) AddBond(f, cursor, h, ChemOrder::Single);
        } else {
            pending.insert(pending.end(), heads.begin(), heads.end());
        }
        lastAtom = int(f.atoms.size()) - 1;
    }
    if (pendingH) {
        if (cursor >= 0) {
            f.atoms[size_t(cursor)].hydrogens += pendingH;
        } else if (!nested && f.atoms.empty()) {   // a label that is hydrogen only
            ChemAtom h;
            h.element = 1;
            h.hydrogens = pendingH - 1;
            f.atoms.push_back(h);
            ends->first = cursor = 0;
        } else {
            c.why = "hydrogens without their atom";
            return false;
        }
    }
    if (isotope) {
        c.why = "a mass number without its element";
        return false;
    }
    if (!pending.empty()) {   // "Cl2", "(CH3)3" with no atom after them
        c.why = "a group with nothing to hang on";
        return false;
    }
    ends->last = cursor;
    return true;
}

LabelReading ParseLabel(const char* text, bool leftAlkyl) {
    LabelReading r;
    size_t len = std::strlen(text);
    if (len > 40) {
        r.why = "too long for a formula (" + std::to_string(len) + " characters)";
        return r;
    }
    std::string t(text);
    if (IsRGroup(t)) {
        r.why = "an R-group";
        return r;
    }
    std::vector<Piece> pieces;
    if (!Demarkup(text, &pieces, &r.why)) return r;
    std::vector<Unit> units;
    if (!Cut(pieces, leftAlkyl, &units, &r.why)) return r;
    Fragment f;
    Chain c{f, leftAlkyl, units, 0, {}};
    SeqEnds ends;
    if (!ReadSeq(c, &ends, false)) {
        r.why = c.why;
        return r;
    }
    if (ends.first < 0) {
        r.why = "no atom in it";
        return r;
    }
    // A lone element without hydrogens written gets them from its valence
    // ("O" on a single bond is a hydroxyl, "N^+^" in a ring an NH+ as needed).
    if (f.atoms.size() == 1 && f.atoms[0].element != 1 && f.atoms[0].hydrogens == 0 && t.find('H') == std::string::npos)
        f.atoms[0].hydrogens = -1;
    r.ok = true;
    r.atoms = std::move(f.atoms);
    r.bonds = std::move(f.bonds);
    r.attach = leftAlkyl ? ends.last : ends.first;
    return r;
}
