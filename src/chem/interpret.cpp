// interpret.cpp — a drawing read as molecules.
//
// Bonds first: every stored bond is either a plain line (one chemical
// bond), a component of a turtle-built bond (its ep0/ep1 pair names the two
// atoms the bond joins, so all components of one pair become one bond and
// their construction points are never looked at), an arrow (kept for the
// reaction), or drawing furniture (fill bonds, boxes, brackets). Atoms are
// then the ends of the chemical bonds and the labelled points; each
// connected group of them is one molecule. Labels are expanded last, so
// that a circle is matched against the rings as drawn.
#include "chem/chem.h"

#include "base/base.h"
#include "store/store.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {

struct DrawnBond {
    const Atom* a;
    const Atom* b;
    ChemOrder order;
    ChemStereo stereo;
    bool plain;        // one stored line of its own (no turtle group)
};

struct Arrow {
    double tx, ty, hx, hy;   // tail and head, Å
};

struct Reading {
    const Struc* s;
    double scale;                          // Å per drawing unit
    std::vector<const Atom*> atoms;        // the structure's atoms in list order
    std::unordered_map<const Atom*, int> pos;   // an atom's place in atoms
    std::vector<DrawnBond> bonds;
    std::vector<std::pair<double, double>> circles;
    std::vector<Arrow> arrows;
    std::vector<std::string> notes;
};

const char* TypeName(int type) {
    switch (type) {
    case BondExoDouble: return "Exo Double";
    case BondTriple: return "Triple";
    case BondShortWedge: return "Short wedge";
    case BondWedge: return "Wedge";
    case Bond3Hatched: return "3-Hatched";
    case Bond5Hatched: return "5-Hatched";
    case BondWiggly: return "Wiggly";
    case BondQuad: return "Quad";
    case BondThickOld: return "Thick";
    case BondEndoDouble: return "Endo Double";
    case BondRxnArrow: return "Rxn Arrow";
    case BondResonance: return "Resonance";
    default: return "Single";
    }
}

void BondMeaning(int type, ChemOrder* order, ChemStereo* stereo) {
    *order = ChemOrder::Single;
    *stereo = ChemStereo::None;
    switch (type) {
    case BondExoDouble: case BondEndoDouble: *order = ChemOrder::Double; break;
    case BondTriple: *order = ChemOrder::Triple; break;
    case BondQuad: *order = ChemOrder::Quadruple; break;
    case BondShortWedge: case BondWedge: *stereo = ChemStereo::Wedge; break;
    case Bond3Hatched: case Bond5Hatched: *stereo = ChemStereo::Hash; break;
    case BondWiggly: *stereo = ChemStereo::Either; break;
    default: break;
    }
}

void AtomPlace(const Reading& r, const Atom* a, double* x, double* y) {
    *x = (r.s->x0 + double(a->X)) / X2Y * r.scale;
    *y = -(r.s->y0 + double(a->Y)) * r.scale;
}

bool InStruc(const Reading& r, const Atom* a) { return a && r.pos.count(a); }

void TakeAtoms(Reading& r) {
    for (const Atom* a = r.s->alist; a; a = a->alink) {
        r.pos[a] = int(r.atoms.size());
        r.atoms.push_back(a);
    }
}

// Points a chemical bond may end on: vertices (labelled or not) and
// invisible points; a line to a caption, a text or a shape is decoration.
bool AtomKind(int t) { return t == PtPoint || t == PtLeftAlkyl || t == PtCenteredAlkyl || t == PtInvisible; }

// The bonds of the structure, turtle components collapsed onto their pairs.
void ReadBonds(Reading& r) {
    std::map<std::pair<const Atom*, const Atom*>, size_t> byPair;   // unordered pair -> bonds index
    std::map<std::pair<const Atom*, const Atom*>, bool> arrowSeen;
    auto add = [&](const Atom* a, const Atom* b, int type) {
        if (a == b) return;
        if (!AtomKind(a->PtType) || !AtomKind(b->PtType)) {
            r.notes.push_back(std::string("a ") + TypeName(type) + " line to a point that is no atom left out");
            return;
        }
        DrawnBond d{a, b, ChemOrder::Single, ChemStereo::None, !IsMacroBond(type)};
        BondMeaning(type, &d.order, &d.stereo);
        auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        auto it = byPair.find(key);
        if (it == byPair.end()) {
            byPair[key] = r.bonds.size();
            r.bonds.push_back(d);
            return;
        }
        // A bond drawn over another between the same atoms: the richer one counts.
        DrawnBond& old = r.bonds[it->second];
        if (int(d.order) > int(old.order) || (d.order == old.order && d.stereo != ChemStereo::None)) old = d;
    };
    for (const Bond* b = r.s->blist; b; b = b->blink) {
        int type = b->type;
        if (IsFillBond(type) || IsBoxBond(type)) continue;
        // A dotted line is a hydrogen bond or a partial bond, not a bond to count.
        if (b->Thick == ThickDotted && !IsMacroBond(type)) {
            r.notes.push_back("a dotted line left out");
            continue;
        }
        if (!InStruc(r, b->a0) || !InStruc(r, b->a1)) continue;
        if (type == BondSingle || type == BondRing || (type == BondThickOld && !b->ep0)) {
            add(b->a0, b->a1, type);
            continue;
        }
        if (!IsMacroBond(type)) {
            r.notes.push_back("a bond of unknown type " + std::to_string(type) + " left out");
            continue;
        }
        if (!InStruc(r, b->ep0) || !InStruc(r, b->ep1) || b->ep0 == b->ep1) {
            // Without its pair the line stands for the whole bond between its ends.
            r.notes.push_back(std::string("a ") + TypeName(type) + " line without its base atoms read as one bond");
            if (type != BondRxnArrow && type != BondResonance) add(b->a0, b->a1, type);
            continue;
        }
        if (type == BondRxnArrow) {
            auto key = std::make_pair(b->ep0, b->ep1);
            if (arrowSeen[key]) continue;
            arrowSeen[key] = true;
            Arrow w;
            AtomPlace(r, b->ep0, &w.tx, &w.ty);
            AtomPlace(r, b->ep1, &w.hx, &w.hy);
            r.arrows.push_back(w);
            continue;
        }
        if (type == BondResonance) continue;
        add(b->ep0, b->ep1, type);
    }
}

bool LabelKind(int t) { return t == PtPoint || t == PtLeftAlkyl || t == PtCenteredAlkyl; }

std::string LabelOf(const Atom* a) {
    if (!LabelKind(a->PtType)) return {};
    char buf[PayloadBufSize] = {};
    GetPayload(a, buf);
    return buf;
}

// Bonds by where their midpoints lie, in square cells twice as wide as the
// median bond, so that the bonds near a point are found in the cells
// around it rather than among all bonds of a large drawing. The few bonds
// longer than a cell are near every point.
struct BondGrid {
    double cell = 1;
    std::unordered_map<long long, std::vector<size_t>> cells;
    std::vector<size_t> longer;
};

long long CellKey(long long cx, long long cy) { return cx * 1000003 + cy; }

// mids and lengths per bond.
BondGrid MakeGrid(const std::vector<std::pair<double, double>>& mids, const std::vector<double>& lengths) {
    BondGrid g;
    std::vector<double> sorted(lengths);
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    if (!sorted.empty() && sorted[sorted.size() / 2] > 1e-9) g.cell = 2 * sorted[sorted.size() / 2];
    for (size_t k = 0; k < mids.size(); ++k) {
        if (lengths[k] > g.cell) {
            g.longer.push_back(k);
            continue;
        }
        g.cells[CellKey(std::llround(std::floor(mids[k].first / g.cell)), std::llround(std::floor(mids[k].second / g.cell)))]
            .push_back(k);
    }
    return g;
}

// The bonds whose midpoints may lie within reach cells of (x, y), and the
// longer ones, in their order.
std::vector<size_t> Near(const BondGrid& g, double x, double y, double reach) {
    std::vector<size_t> out(g.longer);
    long long n = std::llround(std::ceil(reach));
    long long cx = std::llround(std::floor(x / g.cell)), cy = std::llround(std::floor(y / g.cell));
    for (long long i = cx - n; i <= cx + n; ++i)
        for (long long j = cy - n; j <= cy + n; ++j) {
            auto it = g.cells.find(CellKey(i, j));
            if (it != g.cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
    std::sort(out.begin(), out.end());
    return out;
}

// The second line of a double bond drawn as a line of its own (the inner
// lines of the Kekulé ring templates, a hand-drawn double): a plain line
// whose two ends touch nothing else, lying beside a single bond, shorter
// than it and within a third of its length. The bond becomes double and
// the line goes. A second such line on the other side makes it triple.
void MergeSecondLines(Reading& r) {
    std::unordered_map<const Atom*, int> degree;
    for (const DrawnBond& b : r.bonds) ++degree[b.a], ++degree[b.b];
    auto loose = [&](const Atom* a) { return degree[a] == 1 && LabelOf(a).empty(); };
    std::vector<bool> gone(r.bonds.size(), false);
    std::vector<int> side(r.bonds.size(), 0);   // the side of a bond's second line, once merged
    std::vector<std::pair<double, double>> mids(r.bonds.size());
    std::vector<double> lengths(r.bonds.size());
    for (size_t k = 0; k < r.bonds.size(); ++k) {
        double ax, ay, bx, by;
        AtomPlace(r, r.bonds[k].a, &ax, &ay);
        AtomPlace(r, r.bonds[k].b, &bx, &by);
        mids[k] = {(ax + bx) / 2, (ay + by) / 2};
        lengths[k] = std::hypot(bx - ax, by - ay);
    }
    BondGrid grid = MakeGrid(mids, lengths);
    for (size_t k = 0; k < r.bonds.size(); ++k) {
        const DrawnBond& c = r.bonds[k];
        if (!c.plain || c.order != ChemOrder::Single || !loose(c.a) || !loose(c.b)) continue;
        double ax, ay, bx, by;
        AtomPlace(r, c.a, &ax, &ay);
        AtomPlace(r, c.b, &bx, &by);
        double mx = (ax + bx) / 2, my = (ay + by) / 2, cl = std::hypot(bx - ax, by - ay);
        size_t best = r.bonds.size();
        double bestDist = 0;
        int bestSide = 0;
        // The line's middle lies within 0.54 of the length of the bond it belongs to.
        for (size_t j : Near(grid, mx, my, 0.6)) {
            const DrawnBond& p = r.bonds[j];
            if (j == k || gone[j] || !p.plain || p.stereo != ChemStereo::None) continue;
            if (p.order != ChemOrder::Single && !(p.order == ChemOrder::Double && side[j])) continue;
            double px, py, qx, qy;
            AtomPlace(r, p.a, &px, &py);
            AtomPlace(r, p.b, &qx, &qy);
            double dx = qx - px, dy = qy - py, pl = std::hypot(dx, dy);
            if (pl < 1e-9 || cl > 1.05 * pl) continue;
            double cross = std::fabs(dx * (by - ay) - dy * (bx - ax)) / (pl * cl);
            if (cross > 0.2) continue;   // not parallel (about 12 degrees)
            double t = ((mx - px) * dx + (my - py) * dy) / (pl * pl);
            double signed_ = (dx * (my - py) - dy * (mx - px)) / pl;
            double dist = std::fabs(signed_);
            if (t < 0.1 || t > 0.9 || dist < 0.05 * pl || dist > 0.35 * pl) continue;
            int s = signed_ > 0 ? 1 : -1;
            if (side[j] == s) continue;   // the same side twice is no triple
            if (best == r.bonds.size() || dist < bestDist) best = j, bestDist = dist, bestSide = s;
        }
        if (best == r.bonds.size()) continue;
        DrawnBond& p = r.bonds[best];
        p.order = p.order == ChemOrder::Single ? ChemOrder::Double : ChemOrder::Triple;
        side[best] = bestSide;
        gone[k] = true;
    }
    std::vector<DrawnBond> kept;
    for (size_t k = 0; k < r.bonds.size(); ++k)
        if (!gone[k]) kept.push_back(r.bonds[k]);
    r.bonds = kept;
}

// ---------------------------------------------------------------- rings
// The smallest ring of the molecule whose outline holds the point: each
// bond's shortest cycle is a candidate.
bool Inside(const std::vector<int>& ring, const ChemMol& m, double px, double py) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const ChemAtom& a = m.atoms[size_t(ring[i])];
        const ChemAtom& b = m.atoms[size_t(ring[j])];
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double Area(const std::vector<int>& ring, const ChemMol& m) {
    double s = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        s += m.atoms[size_t(ring[j])].x * m.atoms[size_t(ring[i])].y - m.atoms[size_t(ring[i])].x * m.atoms[size_t(ring[j])].y;
    return std::fabs(s) / 2;
}

// Per atom, its bonds (indices into m.bonds).
using Adjacency = std::vector<std::vector<size_t>>;

// Shortest path from -> to that does not use bond skip (atom indices, to
// first), at most MaxRing atoms long; empty when there is none.
constexpr int MaxRing = 12;
// The search's marks, kept for all searches of a molecule: an atom is seen
// in this search when its stamp is the search's.
struct Walk {
    std::vector<int> prev, depth;
    std::vector<unsigned> stamp;
    unsigned now = 0;
    explicit Walk(size_t atoms) : prev(atoms), depth(atoms), stamp(atoms, 0) {}
};

std::vector<int> ShortestCycle(const ChemMol& m, const Adjacency& adj, size_t skip, Walk& w) {
    int from = m.bonds[skip].a, to = m.bonds[skip].b;
    ++w.now;
    auto seen = [&](int a) { return w.stamp[size_t(a)] == w.now; };
    w.stamp[size_t(from)] = w.now, w.prev[size_t(from)] = -1, w.depth[size_t(from)] = 0;
    std::vector<int> queue{from};
    for (size_t q = 0; q < queue.size(); ++q) {
        int at = queue[q];
        if (at == to) break;
        if (w.depth[size_t(at)] >= MaxRing) continue;
        for (size_t k : adj[size_t(at)]) {
            if (k == skip) continue;
            const ChemBond& b = m.bonds[k];
            int next = b.a == at ? b.b : b.a;
            if (seen(next)) continue;
            w.stamp[size_t(next)] = w.now;
            w.prev[size_t(next)] = at;
            w.depth[size_t(next)] = w.depth[size_t(at)] + 1;
            queue.push_back(next);
        }
    }
    std::vector<int> ring;
    if (!seen(to)) return ring;
    for (int at = to; at != -1; at = w.prev[size_t(at)]) ring.push_back(at);
    return ring;
}

void MarkAromatic(ChemMol& m, const Adjacency& adj, const BondGrid& grid, Walk& walk, double cx, double cy) {
    std::vector<int> best;
    double bestArea = 0;
    for (size_t k : Near(grid, cx, cy, 2.5)) {
        // Only the bonds near the circle can be of a ring around it.
        const ChemAtom& a = m.atoms[size_t(m.bonds[k].a)];
        const ChemAtom& b = m.atoms[size_t(m.bonds[k].b)];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        if (std::hypot((a.x + b.x) / 2 - cx, (a.y + b.y) / 2 - cy) > 2.5 * len) continue;
        std::vector<int> ring = ShortestCycle(m, adj, k, walk);
        if (ring.size() < 3 || !Inside(ring, m, cx, cy)) continue;
        double area = Area(ring, m);
        if (best.empty() || area < bestArea) best = ring, bestArea = area;
    }
    for (size_t i = 0; i < best.size(); ++i) {
        int a = best[i], b = best[(i + 1) % best.size()];
        m.atoms[size_t(a)].aromatic = true;
        for (size_t k : adj[size_t(a)]) {
            ChemBond& bd = m.bonds[k];
            if ((bd.a == a && bd.b == b) || (bd.a == b && bd.b == a)) bd.order = ChemOrder::Aromatic;
        }
    }
}

// ---------------------------------------------------------------- labels

// Replaces atom i (a labelled point) by its label's fragment: the attach
// atom takes the point's place, the others go out away from its bonds.
// drawn: the drawn bonds on the point (indices into m.bonds).
void ExpandLabel(ChemMol& m, int i, const std::vector<size_t>& drawnBonds, const std::string& text, bool left) {
    int drawn = 0;   // the order sum of the drawn bonds on the point
    for (size_t k : drawnBonds) drawn += m.bonds[k].order == ChemOrder::Aromatic ? 1 : int(m.bonds[k].order);
    LabelReading r = ParseLabel(text.c_str(), left, drawn);
    ChemAtom& at = m.atoms[size_t(i)];
    if (!r.ok) {
        at.element = 0;
        at.hydrogens = -1;
        at.alias = text;
        m.notes.push_back("label \"" + text + "\": " + r.why + "; kept as an alias");
        return;
    }
    if (r.radical && !at.aromatic)
        m.notes.push_back("label \"" + text + "\": a radical (" + std::to_string(r.radical) + " unpaired electron" +
                          (r.radical > 1 ? "s" : "") + ")");
    double px = at.x, py = at.y;
    // Direction away from the point's neighbours.
    double dx = 0, dy = 0;
    for (size_t k : drawnBonds) {
        const ChemBond& b = m.bonds[k];
        int o = b.a == i ? b.b : b.a;
        dx += px - m.atoms[size_t(o)].x;
        dy += py - m.atoms[size_t(o)].y;
    }
    double len = std::hypot(dx, dy);
    if (len < 1e-9) dx = left ? -1 : 1, dy = 0, len = 1;
    dx /= len, dy /= len;
    std::vector<int> index(r.atoms.size(), -1);
    index[size_t(r.attach)] = i;
    bool arom = at.aromatic;
    at = r.atoms[size_t(r.attach)];
    at.aromatic = at.aromatic || arom;
    at.x = px, at.y = py;
    for (size_t k = 0; k < r.atoms.size(); ++k) {
        if (int(k) == r.attach) continue;
        index[k] = int(m.atoms.size());
        m.atoms.push_back(r.atoms[k]);
        m.atoms.back().drawn = false;
    }
    // Breadth first from the attach atom, each child a bond length further
    // out, fanned around the parent's direction.
    std::vector<int> queue{r.attach};
    std::vector<double> dirx(r.atoms.size(), dx), diry(r.atoms.size(), dy);
    std::vector<bool> placed(r.atoms.size(), false);
    placed[size_t(r.attach)] = true;
    static const double Fan[] = {0, 60, -60, 120, -120, 180};
    for (size_t q = 0; q < queue.size(); ++q) {
        int p = queue[q];
        int nth = 0;
        for (const ChemBond& b : r.bonds) {
            int c = b.a == p ? b.b : b.b == p ? b.a : -1;
            if (c < 0 || placed[size_t(c)]) continue;
            placed[size_t(c)] = true;
            double ang = (Fan[std::min(nth++, 5)] + (q % 2 ? 30 : -30)) * 3.14159265358979 / 180;
            double cx = dirx[size_t(p)] * std::cos(ang) - diry[size_t(p)] * std::sin(ang);
            double cy = dirx[size_t(p)] * std::sin(ang) + diry[size_t(p)] * std::cos(ang);
            dirx[size_t(c)] = cx, diry[size_t(c)] = cy;
            ChemAtom& ca = m.atoms[size_t(index[size_t(c)])];
            const ChemAtom& pa = m.atoms[size_t(index[size_t(p)])];
            ca.x = pa.x + cx * StdBlenAngstrom;
            ca.y = pa.y + cy * StdBlenAngstrom;
            queue.push_back(c);
        }
    }
    for (const ChemBond& b : r.bonds) {
        ChemBond nb = b;
        nb.a = index[size_t(b.a)];
        nb.b = index[size_t(b.b)];
        m.bonds.push_back(nb);
    }
}

}  // namespace

// ---------------------------------------------------------------- molecules
std::vector<ChemMol> InterpretStruc(const Struc* s, int number, double blen) {
    Reading r;
    r.s = s;
    r.scale = StdBlenAngstrom / (blen > 0 ? blen : 16);
    TakeAtoms(r);
    ReadBonds(r);
    MergeSecondLines(r);
    for (const Atom* a : r.atoms)
        if (a->PtType == PtCircle) {
            double x, y;
            AtomPlace(r, a, &x, &y);
            r.circles.push_back({x, y});
        }
    // The atoms of the molecules: bond ends and labelled points, in list order.
    std::unordered_map<const Atom*, int> index;
    std::vector<const Atom*> chem;
    auto take = [&](const Atom* a) {
        if (index.count(a)) return;
        index[a] = int(chem.size());
        chem.push_back(a);
    };
    for (const DrawnBond& b : r.bonds) take(b.a), take(b.b);
    for (const Atom* a : r.atoms)
        if (LabelKind(a->PtType) && !LabelOf(a).empty()) take(a);
    std::sort(chem.begin(), chem.end(), [&](const Atom* a, const Atom* b) { return r.pos[a] < r.pos[b]; });
    for (size_t i = 0; i < chem.size(); ++i) index[chem[i]] = int(i);
    // Connected groups (union-find).
    std::vector<int> root(chem.size());
    for (size_t i = 0; i < root.size(); ++i) root[i] = int(i);
    auto find = [&](int x) {
        while (root[size_t(x)] != x) x = root[size_t(x)] = root[size_t(root[size_t(x)])];
        return x;
    };
    for (const DrawnBond& b : r.bonds) root[size_t(find(index[b.a]))] = find(index[b.b]);
    std::vector<ChemMol> mols;
    std::unordered_map<int, size_t> molOf;   // root -> mols index
    std::vector<std::pair<size_t, int>> place(chem.size());   // molecule, atom index in it
    for (size_t i = 0; i < chem.size(); ++i) {
        int g = find(int(i));
        if (!molOf.count(g)) {
            molOf[g] = mols.size();
            mols.emplace_back();
            mols.back().struc = number;
        }
        ChemMol& m = mols[molOf[g]];
        ChemAtom a;
        AtomPlace(r, chem[i], &a.x, &a.y);
        place[i] = {molOf[g], int(m.atoms.size())};
        m.atoms.push_back(a);
    }
    std::vector<std::vector<size_t>> drawnAt(chem.size());   // per atom, its bonds in its molecule
    for (const DrawnBond& b : r.bonds) {
        auto [mi, ai] = place[size_t(index[b.a])];
        ChemBond cb;
        cb.a = ai;
        cb.b = place[size_t(index[b.b])].second;
        cb.order = b.order;
        cb.stereo = b.stereo;
        drawnAt[size_t(index[b.a])].push_back(mols[mi].bonds.size());
        drawnAt[size_t(index[b.b])].push_back(mols[mi].bonds.size());
        mols[mi].bonds.push_back(cb);
    }
    if (!r.circles.empty())
        for (ChemMol& m : mols) {
            Adjacency adj(m.atoms.size());
            std::vector<std::pair<double, double>> mids(m.bonds.size());
            std::vector<double> lengths(m.bonds.size());
            for (size_t k = 0; k < m.bonds.size(); ++k) {
                const ChemAtom& a = m.atoms[size_t(m.bonds[k].a)];
                const ChemAtom& b = m.atoms[size_t(m.bonds[k].b)];
                adj[size_t(m.bonds[k].a)].push_back(k);
                adj[size_t(m.bonds[k].b)].push_back(k);
                mids[k] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
                lengths[k] = std::hypot(b.x - a.x, b.y - a.y);
            }
            BondGrid grid = MakeGrid(mids, lengths);
            Walk walk(m.atoms.size());
            for (auto [cx, cy] : r.circles) MarkAromatic(m, adj, grid, walk, cx, cy);
        }
    for (size_t i = 0; i < chem.size(); ++i) {
        std::string text = LabelOf(chem[i]);
        if (!text.empty())
            ExpandLabel(mols[place[i].first], place[i].second, drawnAt[i], text, chem[i]->PtType == PtLeftAlkyl);
    }
    if (mols.empty()) {
        mols.emplace_back();
        mols.back().struc = number;
        mols.back().notes.push_back("nothing chemical in this structure");
    }
    // Notes of the structure's bonds go with its first molecule.
    mols[0].notes.insert(mols[0].notes.begin(), r.notes.begin(), r.notes.end());
    return mols;
}

// ---------------------------------------------------------------- the drawing
namespace {

// The arrows of one structure (the same reading as InterpretStruc's).
std::vector<Arrow> ArrowsOf(const Struc* s, double blen) {
    Reading r;
    r.s = s;
    r.scale = StdBlenAngstrom / (blen > 0 ? blen : 16);
    TakeAtoms(r);
    ReadBonds(r);
    return r.arrows;
}

// A molecule's extent along the arrow (from its tail, towards its head)
// and across it (to its left), over the atoms placed by the drawing.
struct Extent {
    double along0, along1, across0, across1;
};

Extent ExtentOf(const ChemMol& m, const Arrow& w) {
    double ax = w.hx - w.tx, ay = w.hy - w.ty, len = std::hypot(ax, ay);
    ax /= len, ay /= len;
    Extent e{1e300, -1e300, 1e300, -1e300};
    for (const ChemAtom& a : m.atoms) {
        if (!a.drawn) continue;
        double s = (a.x - w.tx) * ax + (a.y - w.ty) * ay, d = (a.y - w.ty) * ax - (a.x - w.tx) * ay;
        e.along0 = std::min(e.along0, s), e.along1 = std::max(e.along1, s);
        e.across0 = std::min(e.across0, d), e.across1 = std::max(e.across1, d);
    }
    return e;
}

// The molecules of the reaction its arrow draws: the reactants in a row
// behind its tail and the products in a row beyond its head, each on the
// arrow's line (within a bond length of it) and each within Gap of the
// arrow or of the next molecule of the row; the agents beside the arrow,
// above or below it within Beside. Molecules elsewhere on the page are no
// part of it.
constexpr double Gap = 4 * StdBlenAngstrom, Beside = 3 * StdBlenAngstrom;

void ReadArrow(ChemDrawing& d, const Arrow& w) {
    double len = std::hypot(w.hx - w.tx, w.hy - w.ty);
    if (len < 1e-9) return;
    std::vector<std::pair<double, int>> behind, beyond;   // (distance from the arrow, molecule)
    for (size_t k = 0; k < d.mols.size(); ++k) {
        if (d.mols[k].atoms.empty()) continue;
        Extent e = ExtentOf(d.mols[k], w);
        if (e.along0 > e.along1) continue;
        double mid = (e.along0 + e.along1) / 2;
        bool onLine = e.across0 <= StdBlenAngstrom && e.across1 >= -StdBlenAngstrom;
        if (mid >= 0 && mid <= len) {
            if (e.across0 <= Beside && e.across1 >= -Beside) d.agents.push_back(int(k));
        } else if (onLine && mid < 0) {
            behind.push_back({-e.along1, int(k)});
        } else if (onLine) {
            beyond.push_back({e.along0 - len, int(k)});
        }
    }
    // Each row from the arrow outwards, as far as its gaps are short.
    auto row = [&](std::vector<std::pair<double, int>>& side, std::vector<int>* out, bool before) {
        std::sort(side.begin(), side.end());
        double reach = Gap;   // how far from the arrow the next molecule may begin
        for (auto [dist, k] : side) {
            if (dist > reach) break;
            out->push_back(k);
            Extent e = ExtentOf(d.mols[size_t(k)], w);
            reach = std::max(reach, (before ? -e.along0 : e.along1 - len) + Gap);
        }
        std::sort(out->begin(), out->end());
    };
    row(behind, &d.reactants, true);
    row(beyond, &d.products, false);
}

}  // namespace

ChemDrawing InterpretDrawing(double blen) {
    ChemDrawing d;
    std::vector<Arrow> arrows;
    int number = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        const Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        std::vector<ChemMol> mols = InterpretStruc(s, ++number, blen);
        for (ChemMol& m : mols) d.mols.push_back(std::move(m));
        std::vector<Arrow> w = ArrowsOf(s, blen);
        arrows.insert(arrows.end(), w.begin(), w.end());
    }
    if (arrows.empty()) return d;
    if (arrows.size() > 1)
        d.notes.push_back(std::to_string(arrows.size()) + " reaction arrows: only the first is read");
    ReadArrow(d, arrows[0]);
    if (d.reactants.empty() || d.products.empty()) {
        d.notes.push_back("a reaction arrow without molecules on both sides: not read as a reaction");
        d.reactants.clear(), d.agents.clear(), d.products.clear();
        return d;
    }
    d.reaction = true;
    return d;
}
