// place.cpp — molecules that were read, drawn as a chemist draws them here.
//
// Carbons are plain points; every other atom is a label with its
// hydrogens and charge in the label markup, written before the element
// (a Left Alkyl label) where its bonds leave to the right. Bonds are the
// editor's own types built by their turtle strings through MakeBond: ring
// doubles as Endo Double turned to the inside of their ring, other doubles
// as Exo Double, wedges and hashes from their stereocentre, Wiggly where a
// double bond's geometry is unknown. Each label is read back before it is
// used, so that a label we could not read as the same atom is refused
// rather than drawn wrong.
#include "chem/chem.h"

#include "base/base.h"
#include "edit/edit.h"
#include "store/store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const Symbols[] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "Ar",
    "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb",
    "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba",
    "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re",
    "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu",
    "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh",
    "Fl", "Mc", "Lv", "Ts", "Og"};
constexpr int Elements = int(sizeof Symbols / sizeof Symbols[0]);

std::string ChargeMarkup(int q) {
    if (!q) return {};
    std::string n = std::abs(q) > 1 ? std::to_string(std::abs(q)) : "";
    return "^" + n + (q > 0 ? "+" : "-") + "^";
}

std::string HydrogenText(int n) { return n <= 0 ? "" : n == 1 ? "H" : "H" + std::to_string(n); }

// Whether the label reads back as the atom.
bool ReadsAs(const std::string& text, bool left, const ChemAtom& a) {
    LabelReading r = ParseLabel(text.c_str(), left);
    if (!r.ok || r.atoms.size() != 1) return false;
    const ChemAtom& b = r.atoms[0];
    return b.element == a.element && b.charge == a.charge && b.isotope == a.isotope &&
           (b.hydrogens == a.hydrogens || (b.hydrogens < 0 && a.hydrogens == 0));
}

struct Plan {
    std::vector<std::string> labels;   // per atom, "" for a plain point
    std::vector<bool> left;            // per atom, a Left Alkyl label
    std::vector<int> types;            // per bond, the bond type
    std::vector<bool> swap;            // per bond, drawn from b to a
    std::vector<int> circles;          // rings drawn with a circle inside
    double scale = 1;                  // drawing units per Å
};

// Ring centre of the smallest ring holding bond (a, b); false when none.
bool RingCentre(const MolIn& m, int a, int b, double* cx, double* cy) {
    const std::vector<int>* best = nullptr;
    for (const std::vector<int>& ring : m.rings) {
        bool ha = std::find(ring.begin(), ring.end(), a) != ring.end();
        bool hb = std::find(ring.begin(), ring.end(), b) != ring.end();
        if (ha && hb && (!best || ring.size() < best->size())) best = &ring;
    }
    if (!best) return false;
    *cx = *cy = 0;
    for (int i : *best) *cx += m.mol.atoms[size_t(i)].x, *cy += m.mol.atoms[size_t(i)].y;
    *cx /= double(best->size()), *cy /= double(best->size());
    return true;
}

bool RingHasBond(const std::vector<int>& ring, int a, int b) {
    for (size_t i = 0; i < ring.size(); ++i) {
        int p = ring[i], q = ring[(i + 1) % ring.size()];
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

double MedianBond(const ChemMol& m) {
    std::vector<double> len;
    for (const ChemBond& b : m.bonds) {
        const ChemAtom& p = m.atoms[size_t(b.a)];
        const ChemAtom& q = m.atoms[size_t(b.b)];
        double l = std::hypot(p.x - q.x, p.y - q.y);
        if (l > 1e-6) len.push_back(l);
    }
    if (len.empty()) return StdBlenAngstrom;
    std::nth_element(len.begin(), len.begin() + long(len.size() / 2), len.end());
    return len[len.size() / 2];
}

// The plan of one molecule, or why it cannot be drawn.
bool MakePlan(const MolIn& m, bool circles, Plan* p, std::string* why) {
    const ChemMol& mol = m.mol;
    size_t n = mol.atoms.size();
    std::vector<int> valence(n, 0), degree(n, 0);
    std::vector<double> dirx(n, 0), diry(n, 0);
    for (const ChemBond& b : mol.bonds) {
        int order = b.order == ChemOrder::Double ? 2 : b.order == ChemOrder::Triple ? 3 : b.order == ChemOrder::Quadruple ? 4 : 1;
        for (int k = 0; k < 2; ++k) {
            int at = k ? b.b : b.a, other = k ? b.a : b.b;
            valence[size_t(at)] += order;
            ++degree[size_t(at)];
            double dx = mol.atoms[size_t(other)].x - mol.atoms[size_t(at)].x;
            double dy = mol.atoms[size_t(other)].y - mol.atoms[size_t(at)].y;
            double l = std::hypot(dx, dy);
            if (l > 1e-9) dirx[size_t(at)] += dx / l, diry[size_t(at)] += dy / l;
        }
    }
    p->labels.assign(n, "");
    p->left.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        const ChemAtom& a = mol.atoms[i];
        int radicals = i < m.radicals.size() ? m.radicals[i] : 0;
        if (a.element == 6 && !a.charge && !a.isotope && !radicals && degree[i] && valence[i] + a.hydrogens == 4) continue;
        if (a.element <= 0 || a.element >= Elements) {
            *why = "an atom of no element";
            return false;
        }
        std::string iso = a.isotope ? "^" + std::to_string(a.isotope) + "^" : "";
        std::string sym = Symbols[a.element], h = HydrogenText(a.hydrogens), q = ChargeMarkup(a.charge);
        std::string right = iso + sym + h + q;
        // Hydrogens go first where the bonds leave to the right, and on a lone
        // chalcogen or halogen (H2O, H2S, HCl).
        bool hFirst = !degree[i] && (a.element == 8 || a.element == 16 || a.element == 34 || a.element == 9 ||
                                     a.element == 17 || a.element == 35 || a.element == 53);
        bool toRight = (hFirst || (degree[i] && dirx[i] / degree[i] > 0.5)) && (!h.empty() || !q.empty());
        if (toRight && ReadsAs(h + iso + sym + q, true, a)) {
            p->labels[i] = h + iso + sym + q;
            p->left[i] = true;
        } else if (ReadsAs(right, false, a)) {
            p->labels[i] = right;
        } else {
            *why = "an atom no label can say (" + right + (radicals ? ", a radical" : "") + ")";
            return false;
        }
    }
    p->scale = StdBlen / MedianBond(mol);
    // Rings drawn with a circle: aromatic rings whose bonds are all aromatic.
    std::vector<bool> circled(mol.bonds.size(), false);
    if (circles)
        for (size_t r = 0; r < m.rings.size(); ++r) {
            const std::vector<int>& ring = m.rings[r];
            bool all = true;
            for (size_t k = 0; k < mol.bonds.size() && all; ++k)
                if (RingHasBond(ring, mol.bonds[k].a, mol.bonds[k].b) && !(k < m.aromaticBonds.size() && m.aromaticBonds[k])) all = false;
            if (!all) continue;
            p->circles.push_back(int(r));
            for (size_t k = 0; k < mol.bonds.size(); ++k)
                if (RingHasBond(ring, mol.bonds[k].a, mol.bonds[k].b)) circled[k] = true;
        }
    p->types.assign(mol.bonds.size(), BondSingle);
    p->swap.assign(mol.bonds.size(), false);
    for (size_t k = 0; k < mol.bonds.size(); ++k) {
        const ChemBond& b = mol.bonds[k];
        int& t = p->types[k];
        if (circled[k]) continue;
        switch (b.order) {
        case ChemOrder::Double: {
            double cx, cy;
            if (!RingCentre(m, b.a, b.b, &cx, &cy)) {
                t = BondExoDouble;
                break;
            }
            // The turtle turns the second line of an Endo Double clockwise on
            // the screen (y down): to the right of a1 -> a2 in Å (y up).
            t = BondEndoDouble;
            const ChemAtom& pa = mol.atoms[size_t(b.a)];
            const ChemAtom& pb = mol.atoms[size_t(b.b)];
            double dx = pb.x - pa.x, dy = pb.y - pa.y;
            double side = dx * (cy - pa.y) - dy * (cx - pa.x);   // > 0: the centre on the left
            p->swap[k] = side > 0;
            break;
        }
        case ChemOrder::Triple: t = BondTriple; break;
        case ChemOrder::Quadruple: t = BondQuad; break;
        default:
            t = b.stereo == ChemStereo::Wedge  ? BondWedge
                : b.stereo == ChemStereo::Hash ? Bond5Hatched
                : b.stereo == ChemStereo::Either ? BondWiggly
                                                 : BondSingle;
        }
    }
    return true;
}

void Cost(int type, int* atoms, int* bonds) {
    if (type == BondSingle) {
        *atoms += 0, *bonds += 1;
        return;
    }
    int a, b;
    TurtleRecords(type, &a, &b);
    *atoms += a, *bonds += b;
}

// A drawn molecule's box, drawing units relative to its own origin.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
};

double Ux(const ChemAtom& a, double scale) { return a.x * scale * X2Y; }
double Uy(const ChemAtom& a, double scale) { return -a.y * scale; }

Box BoxOf(const MolIn& m, const Plan& p) {
    Box b;
    bool first = true;
    for (size_t i = 0; i < m.mol.atoms.size(); ++i) {
        double x = Ux(m.mol.atoms[i], p.scale), y = Uy(m.mol.atoms[i], p.scale);
        // Room for a label's characters on the side it runs.
        double w = p.labels[i].empty() ? 0 : 5.0 * double(p.labels[i].size()) * X2Y;
        double lx = p.left[i] ? x - w : x - 4, rx = p.left[i] ? x + 4 : x + w;
        if (first) b = {lx, y - 6, rx, y + 6}, first = false;
        b.x0 = std::min(b.x0, lx), b.x1 = std::max(b.x1, rx);
        b.y0 = std::min(b.y0, y - 6), b.y1 = std::max(b.y1, y + 6);
    }
    return b;
}

// One molecule into s with its Å origin at (ox, oy) drawing units; false
// when the store ran out (the caller gives the structure back).
bool Draw(Struc* s, const MolIn& m, const Plan& p, double ox, double oy) {
    std::vector<Atom*> at(m.mol.atoms.size(), nullptr);
    for (size_t i = 0; i < at.size(); ++i) {
        Atom* a = AppendAtom(s, float(ox + Ux(m.mol.atoms[i], p.scale)), float(oy + Uy(m.mol.atoms[i], p.scale)));
        if (!a) return false;
        SetKind(a, p.left[i] ? PtLeftAlkyl : PtPoint);
        if (!p.labels[i].empty()) SetPayload(a, p.labels[i].c_str());
        at[i] = a;
    }
    for (size_t k = 0; k < m.mol.bonds.size(); ++k) {
        Atom* a = at[size_t(m.mol.bonds[k].a)];
        Atom* b = at[size_t(m.mol.bonds[k].b)];
        if (p.swap[k]) std::swap(a, b);
        if (!MakeBond(s, a, b, p.types[k], nullptr)) return false;
    }
    for (int r : p.circles) {
        const std::vector<int>& ring = m.rings[size_t(r)];
        double cx = 0, cy = 0;
        for (int i : ring) cx += at[size_t(i)]->X, cy += at[size_t(i)]->Y;
        cx /= double(ring.size()), cy /= double(ring.size());
        double inner = 1e9;
        for (size_t i = 0; i < ring.size(); ++i) {
            const Atom* u = at[size_t(ring[i])];
            const Atom* v = at[size_t(ring[(i + 1) % ring.size()])];
            inner = std::min(inner, std::hypot(((u->X + v->X) / 2 - cx) / X2Y, (u->Y + v->Y) / 2 - cy));
        }
        Atom* c = AppendAtom(s, float(cx), float(cy));
        if (!c) return false;
        SetCircle(c, {float(0.7 * inner), 0});
    }
    return true;
}

Atom* Caption(Struc* s, double x, double y, const char* text) {
    Atom* a = AppendAtom(s, float(x), float(y));
    if (!a) return nullptr;
    SetKind(a, PtCaption);
    SetPayload(a, text);
    return a;
}

}  // namespace

std::string MoleculeLabel(const MolIn& m, int atom, bool* left) {
    Plan p;
    std::string why;
    if (!MakePlan(m, false, &p, &why)) return {};
    if (left) *left = p.left[size_t(atom)];
    return p.labels[size_t(atom)];
}

bool DrawableMolecules(const MolInput& in, bool circles, int* atoms, int* bonds, std::vector<std::string>* refused) {
    *atoms = *bonds = 0;
    int drawn = 0;
    for (const MolIn& m : in.mols) {
        if (!m.error.empty()) continue;
        Plan p;
        std::string why;
        if (!MakePlan(m, circles, &p, &why)) {
            refused->push_back("record " + std::to_string(m.record) + (m.name.empty() ? "" : " (" + m.name + ")") + ": the drawing cannot hold " + why);
            continue;
        }
        ++drawn;
        *atoms += int(m.mol.atoms.size() + p.circles.size());
        for (int t : p.types) Cost(t, atoms, bonds);
    }
    // The reaction arrow and its two points, a caption between molecules.
    if (in.reaction) {
        int a, b;
        TurtleRecords(BondRxnArrow, &a, &b);
        *atoms += a + 2 + drawn, *bonds += b;
    }
    return drawn > 0;
}

Struc* BuildMolecules(const MolInput& in, int width, bool circles) {
    struct Item {
        const MolIn* m;
        Plan p;
        Box box;
    };
    std::vector<Item> items(in.mols.size());
    std::vector<bool> ok(in.mols.size(), false);
    for (size_t i = 0; i < in.mols.size(); ++i) {
        const MolIn& m = in.mols[i];
        items[i].m = &m;
        if (!m.error.empty()) continue;
        std::string why;
        if (!MakePlan(m, circles, &items[i].p, &why)) continue;   // DrawableMolecules named it
        items[i].box = BoxOf(m, items[i].p);
        ok[i] = true;
    }
    Struc* s = NewMol(0, 0);
    if (!s) return nullptr;
    double gap = 1.5 * StdBlen * X2Y;
    bool built = true;
    if (in.reaction) {
        // One line: reactants + ... -> products, agents above the arrow.
        double x = 0, mid = 0;
        auto side = [&](const std::vector<int>& which) {
            bool first = true;
            for (int k : which) {
                if (!ok[size_t(k)] || !built) continue;
                const Item& it = items[size_t(k)];
                if (!first) {
                    built = Caption(s, x + gap / 2, mid + 4, "+") != nullptr;
                    x += gap;
                }
                first = false;
                built = built && Draw(s, *it.m, it.p, x - it.box.x0, mid - (it.box.y0 + it.box.y1) / 2);
                x += it.box.w() + gap / 2;
            }
        };
        side(in.reactants);
        double agentsWidth = 0;
        for (int k : in.agents)
            if (ok[size_t(k)]) agentsWidth += items[size_t(k)].box.w() + gap / 2;
        double length = std::max(3.0 * StdBlen * X2Y, agentsWidth + gap / 2);
        double tail = x + gap / 2, head = tail + length;
        double ax = tail + (length - agentsWidth + gap / 2) / 2;
        for (int k : in.agents) {
            if (!ok[size_t(k)] || !built) continue;
            const Item& it = items[size_t(k)];
            built = Draw(s, *it.m, it.p, ax - it.box.x0, mid - 6 - it.box.y1);
            ax += it.box.w() + gap / 2;
        }
        Atom* t = built ? AppendAtom(s, float(tail), float(mid)) : nullptr;
        Atom* h = t ? AppendAtom(s, float(head), float(mid)) : nullptr;
        built = h && MakeBond(s, t, h, BondRxnArrow, nullptr);
        x = head + gap;
        side(in.products);
    } else {
        // Left to right, a new row where the page's width is reached.
        double x = 0, y = 0, rowHeight = 0;
        for (size_t i = 0; i < items.size() && built; ++i) {
            if (!ok[i]) continue;
            const Box& b = items[i].box;
            if (x > 0 && x + b.w() > width) {
                x = 0;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            built = Draw(s, *items[i].m, items[i].p, x - b.x0, y - b.y0);
            x += b.w() + gap;
            rowHeight = std::max(rowHeight, b.h());
        }
    }
    // Nothing is left half drawn: a structure without a whole drawing goes back.
    bool inPage = true;
    for (const Atom* a = s->alist; a; a = a->alink)
        if (!std::isfinite(a->X) || !std::isfinite(a->Y) || std::fabs(a->X) > 30000 || std::fabs(a->Y) > 30000)
            inPage = false;
    if (!built || !inPage || !s->alist) {
        if (built && !inPage) ShowMessage("The molecules do not fit on the drawing's page.", "Import Molecule");
        ReleaseStruc(s);
        ClearLastBond();
        return nullptr;
    }
    ClearLastBond();   // the import is no bond drawing for "u" to take back
    Normalize(s, 0, 0);
    return s;
}
