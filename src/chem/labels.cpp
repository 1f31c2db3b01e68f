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

#include <algorithm>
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
    if (length < 1) return 0;
    // The first letter first: a label's parse asks for every piece it tries.
    for (int z = 0; z < NumElements; ++z)
        if (Elements[z][0] == symbol[0] && int(std::strlen(Elements[z])) == length &&
            std::strncmp(Elements[z], symbol, size_t(length)) == 0)
            return z + 1;
    return 0;
}

// Usual valence of the elements that make up condensed formulas; a CH2 is
// a chain link because carbon has four.
static int UsualValence(int z) {
    switch (z) {
    case 1: case 9: case 17: case 35: case 53: return 1;
    case 8: case 16: case 34: return 2;
    case 5: case 7: case 15: case 33: return 3;
    case 6: case 14: return 4;
    default: return 0;
    }
}

// The valences an atom of a formula may have, its charge counted: a charged
// atom has the valences of the element it is isoelectronic with (N+ four,
// O- one, C+ three, B- four). Up to three, ascending; none for the elements
// we do not fill.
static int Valences(int z, int charge, int out[3]) {
    int v = UsualValence(z), n = 0;
    if (!v || z == 1) return 0;
    int shift = z == 6 || z == 14 ? -std::abs(charge) : z == 5 ? -charge : charge;
    out[n++] = v + shift;
    if (z == 15 || z == 33) out[n++] = 5 + shift;            // P(V), As(V)
    if (z == 16 || z == 34) out[n++] = 4 + shift, out[n++] = 6 + shift;   // S(IV), S(VI)
    return out[0] < 0 ? 0 : n;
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
    {"C6H5", "c1ccccc1"}, {"C6H11", "C1CCCCC1"}, {"N3", "N=[N+]=[N-]"}, {"PO3H2", "P(=O)(O)O"},
    {"OPO3H2", "OP(=O)(O)O"}, {"Fmoc", "C(=O)OCC1c2ccccc2-c2ccccc21"}, {"PMB", "Cc1ccc(OC)cc1"},
    {"MOM", "COC"}, {"SEM", "COCC[Si](C)(C)C"}, {"Piv", "C(=O)C(C)(C)C"}, {"Alloc", "C(=O)OCC=C"},
    {"Troc", "C(=O)OCC(Cl)(Cl)Cl"}, {"TIPS", "[Si](C(C)C)(C(C)C)C(C)C"}, {"TES", "[Si](CC)(CC)CC"},
    {"TBDPS", "[Si](c1ccccc1)(c1ccccc1)C(C)(C)C"}, {"Tr", "C(c1ccccc1)(c1ccccc1)c1ccccc1"},
    {"Trt", "C(c1ccccc1)(c1ccccc1)c1ccccc1"}, {"Tol", "c1ccc(C)cc1"}, {"Mes", "c1c(C)cc(C)cc1C"},
    {"Bpin", "B1OC(C)(C)C(C)(C)O1"}, {"Nf", "S(=O)(=O)C(F)(F)C(F)(F)C(F)(F)C(F)(F)F"},
    {"Dmb", "Cc1ccc(OC)cc1OC"}, {"Ns", "S(=O)(=O)c1ccc([N+](=O)[O-])cc1"},
};
// Left-running forms whose reading from the left would chain the wrong way.
static const Abbrev LeftAbbrevs[] = {
    {"HOOC", "C(=O)O"}, {"HO2C", "C(=O)O"}, {"MeO2C", "C(=O)OC"}, {"MeOOC", "C(=O)OC"},
    {"EtO2C", "C(=O)OCC"}, {"EtOOC", "C(=O)OCC"}, {"OHC", "C=O"}, {"H2NOC", "C(N)=O"}, {"NC", "C#N"},
    {"O2N", "[N+](=O)[O-]"}, {"HO3S", "S(=O)(=O)O"}, {"N3", "N=[N+]=[N-]"},
    // Esters written in reading order up to their C(=O).
    {"CH3OOC", "C(=O)OC"}, {"CH3O2C", "C(=O)OC"}, {"C2H5OOC", "C(=O)OCC"}, {"C2H5O2C", "C(=O)OCC"},
    {"CH3CH2OOC", "C(=O)OCC"}, {"CH3CH2O2C", "C(=O)OCC"}, {"tBuOOC", "C(=O)OC(C)(C)C"},
    {"tBuO2C", "C(=O)OC(C)(C)C"}, {"BnOOC", "C(=O)OCc1ccccc1"}, {"BnO2C", "C(=O)OCc1ccccc1"},
};

// A group's name (Me, Ph, iPr, Boc, TMS) rather than a formula (OMe, CN,
// CO2H, NO2): a formula read from the other end is another group ("OCN"
// written towards its point is an isocyanate), so left-running labels
// match names only, besides their own forms below.
static bool IsGroupName(const char* t) {
    bool element = std::isupper(static_cast<unsigned char>(t[0])) && ElementNumber(t, 1) != 0;
    if (!(element && !std::islower(static_cast<unsigned char>(t[1])))) return true;
    // Capitals that are no elements: PMB, MOM, SEM.
    for (const char* p = t; *p; ++p)
        if (!std::isupper(static_cast<unsigned char>(*p))) return false;
    for (const char* p = t; *p; ++p)
        if (!ElementNumber(p, 1)) return true;
    return false;
}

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
    bool plainSingle = false;
    for (const char* p = s; *p;) {
        char c = *p;
        if (c == '(') { stack[depth++] = prev; ++p; continue; }
        if (c == ')') { prev = stack[--depth]; ++p; continue; }
        if (c == '=') { order = ChemOrder::Double; ++p; continue; }
        if (c == '#') { order = ChemOrder::Triple; ++p; continue; }
        if (c == '-') { plainSingle = true; ++p; continue; }   // between two aromatic rings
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
            bool arom = a.aromatic && f.atoms[size_t(prev)].aromatic && order == ChemOrder::Single && !plainSingle;
            AddBond(f, prev, idx, arom ? ChemOrder::Aromatic : order);
        }
        order = ChemOrder::Single;
        plainSingle = false;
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

// The most signs a charge is written with: no atom carries more.
constexpr int MaxChargeSigns = 8;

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
            if (++signs > MaxChargeSigns) return false;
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
        if (c == '#') { out->push_back({UnitKind::Bond, 3}); ++i; continue; }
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
        for (const Abbrev& a : Abbrevs)
            if (!left || IsGroupName(a.text)) consider(a);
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
        if (!z && plain[i] == 'D' && len == 1) {   // deuterium, as ^2^H
            out->push_back({UnitKind::Isotope, 2});
            z = 1;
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

// ---------------------------------------------------------------- left-running labels
// A left alkyl label is written towards its point ("H3C", "MeO2C",
// "^-^OOC", "^+^H3N"): its units are put in reading order from the point
// outwards, so that it chains as the same group written the usual way
// ("CH3", "CO2Me", "COO^-^", "NH3^+^"). A unit keeps its mass number
// before it and its count and charge after it; a group in parentheses is
// turned round inside too; a charge written before everything goes with
// the first atom that is not hydrogen.
static std::vector<Unit> Reversed(const std::vector<Unit>& u, size_t from, size_t to) {
    std::vector<std::vector<Unit>> tokens;
    std::vector<Unit> leading;   // charges before any atom
    for (size_t i = from; i < to;) {
        std::vector<Unit> t;
        if (u[i].kind == UnitKind::Charge && tokens.empty()) {
            leading.push_back(u[i++]);
            continue;
        }
        if (u[i].kind == UnitKind::Open) {
            size_t j = i + 1;
            for (int depth = 1; j < to; ++j) {
                if (u[j].kind == UnitKind::Open) ++depth;
                if (u[j].kind == UnitKind::Close && --depth == 0) break;
            }
            if (j == to) return std::vector<Unit>(u.begin() + long(from), u.begin() + long(to));   // unbalanced: as written, refused later
            t.push_back(u[i]);
            std::vector<Unit> inner = Reversed(u, i + 1, j);
            t.insert(t.end(), inner.begin(), inner.end());
            t.push_back(u[j]);
            i = j + 1;
        } else {
            if (u[i].kind == UnitKind::Isotope && i + 1 < to) t.push_back(u[i++]);
            t.push_back(u[i++]);
        }
        if (t.back().kind != UnitKind::Bond)
            while (i < to && (u[i].kind == UnitKind::Count || u[i].kind == UnitKind::Charge)) t.push_back(u[i++]);
        tokens.push_back(t);
    }
    if (!leading.empty()) {
        for (auto& t : tokens)
            if (!(t[0].kind == UnitKind::Element && t[0].value == 1)) {
                t.insert(t.end(), leading.begin(), leading.end());
                leading.clear();
                break;
            }
    }
    std::vector<Unit> out(leading);
    for (size_t k = tokens.size(); k-- > 0;) out.insert(out.end(), tokens[k].begin(), tokens[k].end());
    return out;
}

// ---------------------------------------------------------------- chaining
struct Chain {
    Fragment& f;
    const std::vector<Unit>& u;
    int bonds;          // the order sum of the drawn bonds on the atom the label hangs by
    size_t at = 0;
    std::string why;
    int attach = -1;    // that atom, once read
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

static int BondSum(const Fragment& f, int atom) {
    int sum = 0;
    for (const ChemBond& b : f.bonds)
        if (b.a == atom || b.b == atom) sum += b.order == ChemOrder::Aromatic ? 1 : int(b.order);
    return sum;
}

// The valence an atom written in the formula has left: its smallest
// valence that holds its hydrogens and bonds (the drawn ones on the atom
// the label hangs by counted), or its largest; what a higher valence would
// add in *more. -1 for an atom of an abbreviation or an element we do not
// fill.
static int Room(const Chain& c, int atom, bool largest, int* more = nullptr) {
    const ChemAtom& a = c.f.atoms[size_t(atom)];
    int v[3];
    int n = a.hydrogens < 0 ? 0 : Valences(a.element, a.charge, v);
    if (more) *more = 0;
    if (!n) return -1;
    int used = a.hydrogens + BondSum(c.f, atom) + (atom == c.attach ? c.bonds : 0);
    if (largest) return v[n - 1] - used;
    for (int k = 0; k < n; ++k)
        if (v[k] >= used) {
            if (more && k + 1 < n) *more = v[k + 1] - v[k];
            return v[k] - used;
        }
    return 0;   // overfull: RDKit says so
}

// Whether another atom joins this sequence after the unit at c.at.
static bool MoreAtoms(const Chain& c) {
    for (size_t i = c.at; i < c.u.size(); ++i) {
        const Unit& u = c.u[i];
        if (u.kind == UnitKind::Close) return false;
        if ((u.kind == UnitKind::Element && u.value != 1) || u.kind == UnitKind::Abbrev || u.kind == UnitKind::Open)
            return true;
    }
    return false;
}

// How many of count oxygens (or sulfurs) written after the atom x are
// doubly bonded to it, as condensed formulas mean them: "COCH3" is an
// acetyl, "CO2CH3" a methyl ester, "SO2NH2" a sulfonamide, "COO^-^" a
// carboxylate. As many as x has room for while one bond is left for what
// follows (a single oxygen left over carries the chain, more are
// branches); 0 when x has no room for one.
static int OxoCount(const Chain& c, int x, int count) {
    int z = c.f.atoms[size_t(x)].element;
    if (z != 6 && z != 7 && z != 15 && z != 16 && z != 34) return 0;
    int room = Room(c, x, true);
    bool more = MoreAtoms(c);
    for (int k = count; k > 0; --k) {
        int rest = count - k;
        int need = rest == 1 ? 1 : rest + (more ? 1 : 0);
        if (room - 2 * k >= need) return k;
    }
    return 0;
}

// The negative charge of an oxo-anion ("SO4^2-^", "CO3^2-^", "PO4^3-^")
// goes on its singly bonded oxygens, one each. False when the atom has
// not enough of them.
static bool SpreadOnOxygens(Fragment& f, int atom, int charge) {
    int z = f.atoms[size_t(atom)].element;
    if (charge >= 0 || z == 8 || UsualValence(z) < 2) return false;
    std::vector<int> ends;
    for (const ChemBond& b : f.bonds) {
        int o = b.a == atom ? b.b : b.b == atom ? b.a : -1;
        if (o < 0 || b.order != ChemOrder::Single) continue;
        const ChemAtom& a = f.atoms[size_t(o)];
        if ((a.element == 8 || a.element == 16) && a.hydrogens == 0 && a.charge == 0 && BondSum(f, o) == 1) ends.push_back(o);
    }
    if (int(ends.size()) < -charge) return false;
    for (int k = 0; k < -charge; ++k) f.atoms[size_t(ends[size_t(k)])].charge = -1;
    return true;
}

static bool ReadSeq(Chain& c, SeqEnds* ends, bool nested) {
    Fragment& f = c.f;
    int cursor = -1;            // the atom the next unit joins
    int pendingH = 0;           // hydrogens written before their atom
    int isotope = 0;            // mass number written before its element
    int pendingCharge = 0;      // a charge written before its atom
    std::vector<int> pending;   // groups written before the atom they hang on
    ChemOrder order = ChemOrder::Single;
    auto join = [&](int atom) {
        if (cursor >= 0) AddBond(f, cursor, atom, order);
        order = ChemOrder::Single;
        for (int p : pending) AddBond(f, atom, p, ChemOrder::Single);
        pending.clear();
        if (ends->first < 0) ends->first = atom;
        if (!nested && c.attach < 0) c.attach = atom;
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
            // An element cannot give up more electrons than it has.
            if (cursor >= 0 && f.atoms[size_t(cursor)].element > 0 && u.value > f.atoms[size_t(cursor)].element) {
                c.why = "a charge of +" + std::to_string(u.value) + " on an atom of " +
                        std::to_string(f.atoms[size_t(cursor)].element) + " electrons";
                return false;
            }
            // The charge of the chain's last atom ("NMe3^+^" is on the N,
            // "COO^-^" on the last O), or of the atom still to come.
            if (cursor < 0) {
                pendingCharge = u.value;
            } else if (!SpreadOnOxygens(f, cursor, u.value)) {
                f.atoms[size_t(cursor)].charge = u.value;
            }
            continue;
        }
        if (u.kind == UnitKind::Bond) {
            order = ChemOrder(u.value);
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
            // Deuterium and tritium are atoms of their own ("CD3", "OD", "D2O").
            for (int k = 0; k < count; ++k) {
                ChemAtom d;
                d.element = 1;
                d.isotope = isotope;
                d.hydrogens = 0;
                f.atoms.push_back(d);
                int at = int(f.atoms.size()) - 1;
                if (cursor >= 0) AddBond(f, cursor, at, ChemOrder::Single);
                else pending.push_back(at);
            }
            isotope = 0;
            continue;
        }
        if (u.kind == UnitKind::Element && u.value == 1) {   // hydrogens go to their atom
            if (cursor < 0) pendingH += count;
            else f.atoms[size_t(cursor)].hydrogens += count;
            continue;
        }
        // Oxygens (sulfurs) on the atom before them, without hydrogens of
        // their own: the doubly bonded ones hang on it, the chain goes on.
        bool bare = !pendingH && !isotope && !pendingCharge && order == ChemOrder::Single &&
                    !(c.at < c.u.size() && c.u[c.at].kind == UnitKind::Element && c.u[c.at].value == 1);
        int oxo = u.kind == UnitKind::Element && (u.value == 8 || u.value == 16) && cursor >= 0 && bare
                      ? OxoCount(c, cursor, count)
                      : 0;
        for (int k = 0; k < oxo; ++k) {
            ChemAtom a;
            a.element = u.value;
            a.hydrogens = 0;
            f.atoms.push_back(a);
            AddBond(f, cursor, int(f.atoms.size()) - 1, ChemOrder::Double);
        }
        count -= oxo;
        if (count == 0) continue;
        // One copy of the unit: its atoms [from, to), its chain ends.
        int from = int(f.atoms.size());
        size_t bondFrom = f.bonds.size();
        SeqEnds g;
        int ownH = 0;   // hydrogens written before a counted unit are the first copy's ("HO3S")
        if (u.kind == UnitKind::Element) {
            ChemAtom a;
            a.element = u.value;
            a.hydrogens = count > 1 ? 0 : pendingH;
            if (count > 1) ownH = pendingH;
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
        if (pendingCharge) {
            // Written before a left-running group ("^-^OOC"): its outermost atom.
            f.atoms[size_t(u.kind == UnitKind::Abbrev ? to - 1 : g.first)].charge = pendingCharge;
            pendingCharge = 0;
        }
        // A lone atom with hydrogens and room for two bonds (CH2) repeats as
        // a chain; anything else repeats as branches.
        const ChemAtom& head = f.atoms[size_t(g.first)];
        bool link = count > 1 && to - from == 1 && u.kind != UnitKind::Abbrev && head.hydrogens > 0 &&
                    UsualValence(head.element) - head.hydrogens == 2;
        if (count == 1 && u.kind == UnitKind::Open && cursor >= 0) {   // a branch: "CH(OH)CH3"
            AddBond(f, cursor, g.first, order);
            order = ChemOrder::Single;
            continue;
        }
        if (count == 1 || link) {
            join(g.first);
            cursor = g.last;
            for (int k = 1; k < count; ++k) {
                int shift = CopyRange(f, from, to, bondFrom);
                join(g.first + shift);
                cursor = g.last + shift;
            }
            f.atoms[size_t(g.first)].hydrogens += ownH;
            continue;
        }
        std::vector<int> heads{g.first};
        for (int k = 1; k < count; ++k) heads.push_back(g.first + CopyRange(f, from, to, bondFrom));
        f.atoms[size_t(g.first)].hydrogens += ownH;
        if (cursor >= 0) {
            for (int h : heads) AddBond(f, cursor, h, ChemOrder::Single);
        } else {
            pending.insert(pending.end(), heads.begin(), heads.end());
        }
    }
    if (pendingH) {
        if (cursor >= 0) {
            f.atoms[size_t(cursor)].hydrogens += pendingH;
        } else if (!nested && f.atoms.empty()) {   // a label that is hydrogen only
            ChemAtom h;
            h.element = 1;
            h.hydrogens = pendingH - 1;
            h.charge = pendingCharge;
            pendingCharge = 0;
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
    if (pendingCharge) {
        c.why = "a charge without its atom";
        return false;
    }
    if (!nested && cursor < 0 && pending.size() == 1 && f.atoms.size() == 1) {   // "D" on its own
        ends->first = cursor = pending[0];
        pending.clear();
    }
    if (!pending.empty()) {   // "Cl2", "(CH3)3" with no atom after them
        c.why = "a group with nothing to hang on";
        return false;
    }
    ends->last = cursor;
    return true;
}

// The multiple bonds a formula leaves unwritten ("NCO" is N=C=O, "C(O)CH3"
// an acetyl): neighbours that both have room share it, the ends of chains
// first. False with the atom when one keeps room it cannot share, which
// the formula would make a radical.
static bool FillValences(Chain& c) {
    Fragment& f = c.f;
    std::vector<int> room(f.atoms.size()), more(f.atoms.size());
    for (size_t i = 0; i < room.size(); ++i) room[i] = Room(c, int(i), false, &more[i]);
    auto open = [&](const ChemBond& b) {
        return room[size_t(b.a)] > 0 && room[size_t(b.b)] > 0 && int(b.order) < 3;
    };
    auto other = [](const ChemBond& b, int i) { return b.a == i ? b.b : b.b == i ? b.a : -1; };
    for (;;) {
        for (bool changed = true; changed;) {
            changed = false;
            // An atom with room and one neighbour to share it with takes it
            // first; when every such atom has several, any pair goes.
            for (int pass = 0; pass < 2 && !changed; ++pass)
                for (size_t i = 0; i < room.size() && !changed; ++i) {
                    if (room[i] <= 0) continue;
                    ChemBond* only = nullptr;
                    int n = 0;
                    for (ChemBond& b : f.bonds)
                        if (other(b, int(i)) >= 0 && open(b)) only = &b, ++n;
                    if (!n || (pass == 0 && n > 1)) continue;
                    only->order = ChemOrder(int(only->order) + 1);
                    --room[size_t(only->a)], --room[size_t(only->b)];
                    changed = true;
                }
        }
        // Room left beside a sulfur or phosphorus that has a higher valence
        // ("H2NSO2"): it takes the next one, and the sharing goes on.
        int raise = -1;
        for (size_t i = 0; i < room.size() && raise < 0; ++i)
            if (room[i] > 0)
                for (const ChemBond& b : f.bonds) {
                    int j = other(b, int(i));
                    if (j >= 0 && room[size_t(j)] == 0 && more[size_t(j)] > 0 && int(b.order) < 3) raise = j;
                }
        if (raise < 0) break;
        room[size_t(raise)] += more[size_t(raise)];
        more[size_t(raise)] = Room(c, raise, true) > room[size_t(raise)] ? 2 : 0;   // S(IV) to S(VI)
    }
    for (size_t i = 0; i < room.size(); ++i)
        if (room[i] > 0) {
            c.why = std::string(Elements[f.atoms[i].element - 1]) + " would be a radical";
            return false;
        }
    return true;
}

// The fragment of units chained from the left, hung by its first atom or,
// attachLast, by its last.
static LabelReading Chained(const std::vector<Unit>& units, int bonds, bool attachLast, const std::string& text) {
    LabelReading r;
    Fragment f;
    Chain c{f, units, bonds, 0, {}, -1};
    SeqEnds ends;
    if (!ReadSeq(c, &ends, false)) {
        r.why = c.why;
        return r;
    }
    if (ends.first < 0) {
        r.why = "no atom in it";
        return r;
    }
    c.attach = attachLast ? ends.last : ends.first;
    // A lone element without hydrogens written gets them from its valence
    // ("O" on a single bond is a hydroxyl, "N^+^" in a ring an NH+ as needed);
    // a lone atom with its hydrogens is taken as written, a radical if so.
    if (f.atoms.size() == 1 && f.atoms[0].element != 1 && f.atoms[0].hydrogens == 0 && text.find('H') == std::string::npos)
        f.atoms[0].hydrogens = -1;
    if (f.atoms.size() == 1) r.radical = std::max(0, Room(c, 0, false));
    if (f.atoms.size() > 1 && !FillValences(c)) {
        r.why = c.why;
        return r;
    }
    r.ok = true;
    r.atoms = std::move(f.atoms);
    r.bonds = std::move(f.bonds);
    r.attach = c.attach;
    return r;
}

LabelReading ParseLabel(const char* text, bool leftAlkyl, int bonds) {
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
    if (!leftAlkyl) return Chained(units, bonds, false, t);
    // Towards its point a label is written mirrored ("HOOC", "H3C") or in
    // reading order with the point after it ("CH3O", "CH3CONH"). Last, a
    // group written as on the right ("NO2", "CN", "OMe" on the left of
    // their point) hangs by its first atom.
    r = Chained(Reversed(units, 0, units.size()), bonds, false, t);
    if (r.ok) return r;
    LabelReading other = Chained(units, bonds, true, t);
    if (other.ok) return other;
    std::vector<Unit> asRight;
    std::string why;
    if (Cut(pieces, false, &asRight, &why)) other = Chained(asRight, bonds, false, t);
    return other.ok ? other : r;
}
