// toolkit.cpp — the molecules handed to RDKit.
//
// A molecule is built as RDKit's own MOL reader builds one (wedges read
// from the 2-D coordinates before sanitising, double-bond geometry and CIP
// labels after, explicit hydrogens removed), so that what we write reads
// back as the same molecule. RDKit reports refusals by exception: they
// are caught here and turned into the error text of the records.
#include "chem/chem.h"

#include <GraphMol/Chirality.h>
#include <GraphMol/Conformer.h>
#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <GraphMol/ChemReactions/Reaction.h>
#include <GraphMol/ChemReactions/ReactionParser.h>
#include <RDGeneral/RDLog.h>
#include <inchi_api.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// RDKit logs its warnings to standard error; our report says what matters.
void QuietRDKit() {
    // The flag makes this a one-time setup, so every path that needs quiet logs can call it
    // freely. InitLogs comes first because it sets up the loggers that disable_logs then turns
    // off.
    static bool done = false;
    if (done) return;
    done = true;
    RDLog::InitLogs();
    boost::logging::disable_logs("rdApp.*");
}

RDKit::Bond::BondType TypeOf(ChemOrder o) {
    switch (o) {
    case ChemOrder::Double: return RDKit::Bond::DOUBLE;
    case ChemOrder::Triple: return RDKit::Bond::TRIPLE;
    case ChemOrder::Quadruple: return RDKit::Bond::QUADRUPLE;
    case ChemOrder::Aromatic: return RDKit::Bond::AROMATIC;
    // Any order not listed above is handed over as a plain single bond.
    default: return RDKit::Bond::SINGLE;
    }
}

// Per bond, whether it is a double bond that could have a geometry but has
// an end the drawing does not place (inside a label: "CH=CHCH3",
// "CH=NOH"): its geometry is not known, and its layout must not make one up.
std::vector<bool> UnknownGeometry(const ChemMol& m) {
    std::vector<int> singles(m.atoms.size(), 0);
    for (const ChemBond& b : m.bonds)
        if (b.order == ChemOrder::Single) ++singles[size_t(b.a)], ++singles[size_t(b.b)];
    std::vector<bool> unknown(m.bonds.size(), false);
    for (size_t k = 0; k < m.bonds.size(); ++k) {
        const ChemBond& b = m.bonds[k];
        unknown[k] = b.order == ChemOrder::Double && (!m.atoms[size_t(b.a)].drawn || !m.atoms[size_t(b.b)].drawn) &&
                     singles[size_t(b.a)] && singles[size_t(b.b)];
    }
    return unknown;
}

// The molecule as drawn, before RDKit has looked at it; layout false
// leaves a label's further atoms where the reading put them (for a
// SMILES without stereo, which does not look at places).
std::unique_ptr<RDKit::RWMol> Raw(const ChemMol& m, bool layout = true) {
    auto mol = std::make_unique<RDKit::RWMol>();
    auto* conf = new RDKit::Conformer(unsigned(m.atoms.size()));
    conf->set3D(false);
    for (size_t i = 0; i < m.atoms.size(); ++i) {
        const ChemAtom& c = m.atoms[i];
        auto* a = new RDKit::Atom(c.element);
        a->setFormalCharge(c.charge);
        a->setIsotope(unsigned(c.isotope));
        if (c.hydrogens >= 0) {
            a->setNumExplicitHs(unsigned(c.hydrogens));
            a->setNoImplicit(true);
        }
        a->setIsAromatic(c.aromatic);
        if (c.element == 0) a->setProp(RDKit::common_properties::molFileAlias, c.alias);
        mol->addAtom(a, false, true);
        conf->setAtomPos(unsigned(i), RDGeom::Point3D(c.x, c.y, 0));
    }
    for (const ChemBond& b : m.bonds) {
        mol->addBond(unsigned(b.a), unsigned(b.b), TypeOf(b.order));
        RDKit::Bond* bd = mol->getBondBetweenAtoms(unsigned(b.a), unsigned(b.b));   // by index would walk all bonds
        if (b.order == ChemOrder::Aromatic) bd->setIsAromatic(true);
        switch (b.stereo) {
        case ChemStereo::Wedge: bd->setBondDir(RDKit::Bond::BEGINWEDGE); break;
        case ChemStereo::Hash: bd->setBondDir(RDKit::Bond::BEGINDASH); break;
        case ChemStereo::Either: bd->setBondDir(RDKit::Bond::UNKNOWN); break;
        default: break;
        }
    }
    std::vector<bool> unknown = UnknownGeometry(m);
    for (size_t k = 0; k < m.bonds.size(); ++k)
        if (unknown[k]) {
            RDKit::Bond* bd = mol->getBondBetweenAtoms(unsigned(m.bonds[k].a), unsigned(m.bonds[k].b));
            bd->setBondDir(RDKit::Bond::EITHERDOUBLE);
            bd->setStereo(RDKit::Bond::STEREOANY);
        }
    mol->addConformer(conf, true);
    // The atoms a label stands for are laid out by RDKit around the drawn
    // ones, which keep their places.
    RDGeom::INT_POINT2D_MAP fixed;
    for (size_t i = 0; i < m.atoms.size(); ++i)
        if (m.atoms[i].drawn) fixed[int(i)] = RDGeom::Point2D(m.atoms[i].x, m.atoms[i].y);
    if (layout && fixed.size() < m.atoms.size()) {
        try {
            RDDepict::compute2DCoords(*mol, &fixed, false, true);
        } catch (const std::exception&) {
            mol->clearConformers();   // our own layout, then
            auto* keep = new RDKit::Conformer(unsigned(m.atoms.size()));
            keep->set3D(false);
            for (size_t i = 0; i < m.atoms.size(); ++i)
                keep->setAtomPos(unsigned(i), RDGeom::Point3D(m.atoms[i].x, m.atoms[i].y, 0));
            mol->addConformer(keep, true);
        }
    }
    return mol;
}

// Whether the drawing marks any stereo: a wedge, a hash or a wiggly bond,
// or a double bond with neighbours at both ends outside a ring of up to
// seven atoms (whose geometry the drawing then gives). Only then is
// stereo perceived: RDKit's perception ranks the whole molecule, which
// a large drawing without stereo need not pay for.
bool MarksStereo(const ChemMol& m) {
    std::vector<std::vector<int>> next(m.atoms.size());
    for (const ChemBond& b : m.bonds) {
        if (b.stereo != ChemStereo::None) return true;
        next[size_t(b.a)].push_back(b.b);
        next[size_t(b.b)].push_back(b.a);
    }
    // A path from a to b of at most six bonds that does not take the bond a-b.
    std::vector<int> depth(m.atoms.size(), -1);
    auto smallRing = [&](int a, int b) {
        std::vector<int> queue{a};
        depth[size_t(a)] = 0;
        bool found = false;
        for (size_t q = 0; q < queue.size() && !found; ++q) {
            int at = queue[q];
            if (depth[size_t(at)] >= 6) continue;
            for (int n : next[size_t(at)]) {
                if (at == a && n == b) continue;
                if (n == b) found = true;
                if (depth[size_t(n)] < 0) depth[size_t(n)] = depth[size_t(at)] + 1, queue.push_back(n);
            }
        }
        for (int at : queue) depth[size_t(at)] = -1;
        return found;
    };
    for (const ChemBond& b : m.bonds)
        if (b.order == ChemOrder::Double && next[size_t(b.a)].size() > 1 && next[size_t(b.b)].size() > 1 &&
            !smallRing(b.a, b.b))
            return true;
    return false;
}

// One ring system with the atoms next to it, as a molecule of its own, for
// what RDKit would otherwise do over the whole molecule: its Kekulé search
// and its aromaticity look for the rings of all of it again, which grows
// with the square of its size. The atoms next to the system stand in with
// their element and bond only. Empty (no atoms) when a bond out of the
// system is aromatic.
bool ByIndex(const RDKit::Bond* a, const RDKit::Bond* b) { return a->getIdx() < b->getIdx(); }

struct Part {
    RDKit::RWMol mol;
    std::vector<std::pair<unsigned, RDKit::Bond*>> bonds;   // its bond, the molecule's
};

void BuildPart(RDKit::RWMol& mol, const std::vector<unsigned>& atoms, const std::vector<bool>& bridge, Part* p) {
    std::unordered_map<unsigned, unsigned> local;
    auto take = [&](unsigned a, bool inside) {
        if (local.count(a)) return;
        auto* copy = new RDKit::Atom(*mol.getAtomWithIdx(a));
        if (!inside) copy->setIsAromatic(false), copy->setNoImplicit(true), copy->setNumExplicitHs(0);
        local[a] = p->mol.addAtom(copy, false, true);
    };
    for (unsigned a : atoms) take(a, true);
    std::vector<RDKit::Bond*> bonds;   // in the molecule's order
    for (unsigned a : atoms)
        for (const auto& nb : boost::make_iterator_range(mol.getAtomBonds(mol.getAtomWithIdx(a)))) {
            RDKit::Bond* b = mol[nb];
            bool inside = !bridge[b->getIdx()];
            if (inside && b->getOtherAtomIdx(a) < a) continue;   // each bond of the system once
            if (!inside && b->getIsAromatic()) {
                p->mol = RDKit::RWMol();
                return;
            }
            bonds.push_back(b);
        }
    std::sort(bonds.begin(), bonds.end(), ByIndex);
    for (RDKit::Bond* b : bonds) {
        take(b->getBeginAtomIdx(), false);
        take(b->getEndAtomIdx(), false);
        unsigned n = p->mol.addBond(local[b->getBeginAtomIdx()], local[b->getEndAtomIdx()], b->getBondType()) - 1;
        p->mol.getBondWithIdx(n)->setIsAromatic(b->getIsAromatic());
        p->bonds.push_back({n, b});
    }
    p->mol.updatePropertyCache(false);
}

// The part's bonds and system atoms back into the molecule.
void TakePart(RDKit::RWMol& mol, const std::vector<unsigned>& atoms, const Part& p) {
    for (auto [n, b] : p.bonds) {
        const RDKit::Bond* from = p.mol.getBondWithIdx(n);
        RDKit::Bond* to = b;
        to->setBondType(from->getBondType());
        to->setIsAromatic(from->getIsAromatic());
    }
    for (size_t i = 0; i < atoms.size(); ++i)
        mol.getAtomWithIdx(atoms[i])->setIsAromatic(p.mol.getAtomWithIdx(unsigned(i))->getIsAromatic());
}

// The rings, as sanitising finds them (the symmetrised smallest set), found
// for each ring system on its own: RDKit's search over a whole molecule of
// thousands of atoms grows with the square of its size, the ring systems
// of a drawing are small. A ring system is a set of atoms joined by bonds
// that are no bridge (a bond is a bridge when removing it parts the
// molecule), found by one depth-first search.
std::vector<std::vector<unsigned>> RingSystems(RDKit::RWMol& mol, std::vector<bool>* bridges) {
    unsigned n = mol.getNumAtoms();
    std::vector<int> order(n, -1), low(n, 0);
    std::vector<bool>& bridge = *bridges;
    bridge.assign(mol.getNumBonds(), false);
    int clock = 0;
    for (unsigned root = 0; root < n; ++root) {
        if (order[root] >= 0) continue;
        // (atom, the bond it was reached by, next neighbour to look at)
        struct Frame { unsigned atom; int via; RDKit::ROMol::OEDGE_ITER it, end; };
        std::vector<Frame> stack;
        auto enter = [&](unsigned a, int via) {
            order[a] = low[a] = clock++;
            auto [it, end] = mol.getAtomBonds(mol.getAtomWithIdx(a));
            stack.push_back({a, via, it, end});
        };
        enter(root, -1);
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.it != f.end) {
                const RDKit::Bond* b = mol[*f.it++];
                if (int(b->getIdx()) == f.via) continue;
                unsigned o = b->getOtherAtomIdx(f.atom);
                if (order[o] < 0) enter(o, int(b->getIdx()));
                else low[f.atom] = std::min(low[f.atom], order[o]);
                continue;
            }
            Frame done = f;
            stack.pop_back();
            if (stack.empty()) break;
            unsigned parent = stack.back().atom;
            low[parent] = std::min(low[parent], low[done.atom]);
            if (low[done.atom] > order[parent]) bridge[unsigned(done.via)] = true;
        }
    }
    // Ring systems: atoms joined by bonds that are no bridge.
    std::vector<int> system(n, -1);
    int systems = 0;
    for (unsigned a = 0; a < n; ++a) {
        if (system[a] >= 0) continue;
        std::vector<unsigned> queue{a};
        system[a] = systems;
        for (size_t q = 0; q < queue.size(); ++q)
            for (const auto& nb : boost::make_iterator_range(mol.getAtomBonds(mol.getAtomWithIdx(queue[q])))) {
                const RDKit::Bond* b = mol[nb];
                unsigned o = b->getOtherAtomIdx(queue[q]);
                if (bridge[b->getIdx()] || system[o] >= 0) continue;
                system[o] = systems;
                queue.push_back(o);
            }
        ++systems;
    }
    std::vector<std::vector<unsigned>> members(static_cast<size_t>(systems));
    for (unsigned a = 0; a < n; ++a) members[size_t(system[a])].push_back(a);
    RDKit::RingInfo* rings = mol.getRingInfo();
    rings->reset();
    rings->initialize();
    for (const std::vector<unsigned>& atoms : members) {
        if (atoms.size() < 3) continue;
        // The ring system alone, its atoms and bonds by their places in the molecule.
        RDKit::RWMol part;
        std::unordered_map<unsigned, unsigned> local;
        for (unsigned a : atoms) local[a] = part.addAtom(new RDKit::Atom(mol.getAtomWithIdx(a)->getAtomicNum()), false, true);
        // Its bonds in the molecule's order, which decides between rings of one size.
        std::vector<RDKit::Bond*> bondOf;
        for (unsigned a : atoms)
            for (const auto& nb : boost::make_iterator_range(mol.getAtomBonds(mol.getAtomWithIdx(a)))) {
                RDKit::Bond* b = mol[nb];
                if (b->getOtherAtomIdx(a) > a && !bridge[b->getIdx()]) bondOf.push_back(b);
            }
        std::sort(bondOf.begin(), bondOf.end(), ByIndex);
        for (const RDKit::Bond* bd : bondOf) {
            part.addBond(local[bd->getBeginAtomIdx()], local[bd->getEndAtomIdx()], bd->getBondType());
        }
        RDKit::VECT_INT_VECT found;
        RDKit::MolOps::symmetrizeSSSR(part, found);
        const RDKit::RingInfo* pr = part.getRingInfo();
        for (size_t r = 0; r < pr->atomRings().size(); ++r) {
            RDKit::INT_VECT ra, rb;
            for (int i : pr->atomRings()[r]) ra.push_back(int(atoms[size_t(i)]));
            for (int i : pr->bondRings()[r]) rb.push_back(int(bondOf[size_t(i)]->getIdx()));
            rings->addRing(ra, rb);
        }
    }
    std::vector<std::vector<unsigned>> ringSystems;
    for (std::vector<unsigned>& atoms : members)
        if (atoms.size() >= 3) ringSystems.push_back(std::move(atoms));
    return ringSystems;
}

// Sanitised as RDKit's sanitizeMol does, its rings, Kekulé structures and
// aromaticity found for each ring system on its own. False when RDKit
// cannot do that for a system: sanitizeMol over the whole then says why.
bool SanitizeBySystems(RDKit::RWMol& mol) {
    using namespace RDKit::MolOps;
    // sanitizeMol's steps in its order; sanitizeMol itself would find the rings again.
    mol.clearComputedProps();   // the rings too
    std::vector<bool> bridge;
    std::vector<std::vector<unsigned>> systems = RingSystems(mol, &bridge);
    cleanUp(mol);
    mol.updatePropertyCache(true);
    for (const std::vector<unsigned>& atoms : systems) {
        Part p;
        BuildPart(mol, atoms, bridge, &p);
        if (!p.mol.getNumAtoms()) return false;
        Kekulize(p.mol, true);
        TakePart(mol, atoms, p);
    }
    assignRadicals(mol);
    for (const std::vector<unsigned>& atoms : systems) {
        Part p;
        BuildPart(mol, atoms, bridge, &p);
        setAromaticity(p.mol);
        TakePart(mol, atoms, p);
    }
    setConjugation(mol);
    setHybridization(mol);
    cleanupChirality(mol);
    adjustHs(mol);
    return true;
}

// RDKit's legacy stereo perception ranks the whole molecule and takes
// seconds beyond a few hundred atoms; its newer one scales, but writes
// some ring stereo otherwise (trans-1,4-cyclohexanes), so molecules of
// ordinary size keep the legacy one and read as they always have.
constexpr unsigned LegacyStereoAtoms = 300;

void AssignStereo(RDKit::RWMol& mol) {
    struct Restore {
        bool legacy = RDKit::Chirality::getUseLegacyStereoPerception();
        ~Restore() { RDKit::Chirality::setUseLegacyStereoPerception(legacy); }
    } restore;
    RDKit::Chirality::setUseLegacyStereoPerception(mol.getNumAtoms() <= LegacyStereoAtoms);
    RDKit::MolOps::assignStereochemistry(mol, true, true, true);
}

// Sanitised with its stereo perceived where the drawing marks it (stereo);
// false with error when RDKit refuses.
bool Perceive(RDKit::RWMol& mol, std::string* error, bool stereo = true) {
    try {
        if (stereo) RDKit::DetectAtomStereoChemistry(mol, &mol.getConformer());
        bool sanitized = false;
        {
            RDKit::RWMol trial(mol);
            try {
                sanitized = SanitizeBySystems(trial);
            } catch (const std::exception&) {
                sanitized = false;
            }
            if (sanitized) mol = trial;
        }
        if (!sanitized) RDKit::MolOps::sanitizeMol(mol);
        if (stereo) {
            RDKit::DetectBondStereoChemistry(mol, &mol.getConformer());
            AssignStereo(mol);
        } else {
            mol.setProp(RDKit::common_properties::_StereochemDone, 1, true);
        }
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
}

// The molecules side by side as one record.
ChemMol Merged(const std::vector<const ChemMol*>& mols) {
    ChemMol all;
    for (const ChemMol* m : mols) {
        // Bond ends are shifted by the atoms already present: after a first molecule of 6 atoms, a
        // bond 0-1 of the second becomes 6-7. The loop copies each bond, so the source molecules
        // stay unchanged.
        int base = int(all.atoms.size());
        all.atoms.insert(all.atoms.end(), m->atoms.begin(), m->atoms.end());
        for (ChemBond b : m->bonds) {
            b.a += base;
            b.b += base;
            all.bonds.push_back(b);
        }
    }
    return all;
}

// ---------------------------------------------------------------- V2000 of our own
// A molecule without stereo marks, aromatic flags or alias atoms needs of
// sanitising only what the block says: its valences checked (and the
// implicit hydrogens they give), the charge-separated forms of cleanUp,
// the radicals. Its perception and RDKit's writer cost more than the rest
// of a conversion; the block reads back as the same molecule.
bool PlainForBlock(const ChemMol& m) {
    for (const ChemAtom& a : m.atoms)
        if (a.element == 0 || a.aromatic) return false;
    for (const ChemBond& b : m.bonds)
        if (b.order == ChemOrder::Aromatic || b.order == ChemOrder::Quadruple) return false;
    return !MarksStereo(m);
}

// Right-aligned in its columns, as "%*d" and "%10.4f" would write it
// (formatting was a tenth of the writing).
void Padded(std::string& out, const char* text, const char* end, size_t width) {
    size_t n = size_t(end - text);
    if (n < width) out.append(width - n, ' ');
    out.append(text, n);
}

void Coordinate(std::string& out, double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    Padded(out, buf, r.ptr, 10);
}

constexpr char NoZ[] = "    0.0000";   // the z of a 2-D block

void Field(std::string& out, int v, int width = 3) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    Padded(out, buf, r.ptr, size_t(width));
}

// "M  CHG"-style property lines, eight entries a line.
void PropertyLines(std::string& out, const char* tag, const std::vector<std::pair<int, int>>& entries) {
    for (size_t at = 0; at < entries.size(); at += 8) {
        size_t n = std::min<size_t>(8, entries.size() - at);
        out += "M  ";
        out += tag;
        Field(out, int(n));
        for (size_t i = at; i < at + n; ++i) {
            out += ' ';
            Field(out, entries[i].first);
            out += ' ';
            Field(out, entries[i].second);
        }
        out += '\n';
    }
}

bool OrganicSubset(int element) {
    switch (element) {
    case 1: case 5: case 6: case 7: case 8: case 9: case 15: case 16: case 17: case 35: case 53: return true;
    default: return false;
    }
}

// The sanitised plain molecule as a V2000 block: atoms with their charges,
// isotopes, radicals and valences,
// bonds with an unknown double-bond geometry marked "either".
std::string PlainBlock(const RDKit::RWMol& mol, const std::string& name) {
    std::string out = name.substr(0, std::min<size_t>(name.size(), 80));
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    out += "\n     RDKit          2D\n\n";   // RDKit's valences and forms: its header, as before
    Field(out, int(mol.getNumAtoms()));
    Field(out, int(mol.getNumBonds()));
    out += "  0  0  0  0  0  0  0  0999 V2000\n";
    const RDKit::Conformer& conf = mol.getConformer();
    std::vector<std::pair<int, int>> charges, isotopes, radicals;
    for (const RDKit::Atom* a : mol.atoms()) {
        const RDGeom::Point3D& p = conf.getAtomPos(a->getIdx());
        Coordinate(out, p.x);
        Coordinate(out, p.y);
        out += NoZ;
        out += ' ';
        std::string symbol = a->getSymbol();
        symbol.resize(3, ' ');
        out += symbol;
        // A radical, or an element outside the organic subset, has its
        // valence written (15: none), as RDKit writes it.
        int valence = 0;
        if (a->getNumRadicalElectrons() || !OrganicSubset(a->getAtomicNum()))
            valence = a->getTotalDegree() == 0 ? 15 : int(a->getTotalValence()) % 15;
        out += " 0  0  0  0  0";
        Field(out, valence);
        out += "  0  0  0  0  0  0\n";
        int number = int(a->getIdx()) + 1;
        if (a->getFormalCharge()) charges.push_back({number, a->getFormalCharge()});
        if (a->getIsotope()) isotopes.push_back({number, int(a->getIsotope())});
        // V2000 radicals: 2 doublet (one electron), 3 triplet (two).
        if (unsigned r = a->getNumRadicalElectrons()) radicals.push_back({number, r == 1 ? 2 : 3});
    }
    for (const RDKit::Bond* b : mol.bonds()) {
        Field(out, int(b->getBeginAtomIdx()) + 1);
        Field(out, int(b->getEndAtomIdx()) + 1);
        Field(out, int(b->getBondTypeAsDouble()));
        Field(out, b->getBondDir() == RDKit::Bond::EITHERDOUBLE ? 3 : 0);
        out += '\n';
    }
    PropertyLines(out, "CHG", charges);
    PropertyLines(out, "ISO", isotopes);
    PropertyLines(out, "RAD", radicals);
    out += "M  END\n";
    return out;
}

// The block of a plain molecule; false when RDKit refuses it (the whole
// perception then says why).
bool PlainMolBlock(const ChemMol& m, const std::string& name, std::string* block) {
    std::unique_ptr<RDKit::RWMol> mol = Raw(m);
    try {
        RDKit::MolOps::cleanUp(*mol);
        mol->updatePropertyCache(true);
        RDKit::MolOps::assignRadicals(*mol);
    } catch (const std::exception&) {
        return false;
    }
    for (const RDKit::Atom* a : mol->atoms())
        if (a->getNumRadicalElectrons() > 2) return false;   // no V2000 code for it
    *block = PlainBlock(*mol, name);
    return true;
}

std::string Block(const ChemMol& m, const std::string& name, std::string* error) {
    QuietRDKit();
    std::string plain;
    if (PlainForBlock(m) && PlainMolBlock(m, name, &plain)) return plain;
    std::unique_ptr<RDKit::RWMol> mol = Raw(m);
    std::string why;
    bool ok = Perceive(*mol, &why);
    if (!ok) {
        if (error) *error = why;
        mol = Raw(m);   // as drawn
        mol->updatePropertyCache(false);
    }
    mol->setProp(RDKit::common_properties::_Name, name);
    try {
        return RDKit::MolToMolBlock(*mol, true, -1, ok);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return {};
    }
}

// The sanitised molecule without its explicit hydrogens, or null.
std::unique_ptr<RDKit::RWMol> Ready(const ChemMol& m, std::string* error) {
    QuietRDKit();
    bool stereo = MarksStereo(m);
    std::unique_ptr<RDKit::RWMol> mol = Raw(m, stereo);
    if (!Perceive(*mol, error, stereo)) return nullptr;
    bool hydrogens = false;
    for (const ChemAtom& a : m.atoms) hydrogens = hydrogens || a.element == 1;
    if (!hydrogens) return mol;   // removing none would sanitise it all again
    try {
        RDKit::MolOps::removeHs(*mol);
    } catch (const std::exception& e) {
        *error = e.what();
        return nullptr;
    }
    return mol;
}

}  // namespace

// Failure is reported through the result: f.error holds the reason, and f.ok is set only once all
// three values are in place.
MolFacts DescribeMol(const ChemMol& m) {
    MolFacts f;
    std::unique_ptr<RDKit::RWMol> mol = Ready(m, &f.error);
    if (!mol) return f;
    try {
        f.smiles = RDKit::MolToSmiles(*mol);
        f.formula = RDKit::Descriptors::calcMolFormula(*mol);
        // The average molecular weight, from natural isotope abundances. It is the last call that
        // can throw, so the handler has only the two strings to clear.
        f.mass = RDKit::Descriptors::calcAMW(*mol);
        f.ok = true;
    } catch (const std::exception& e) {
        f.error = e.what();
        f.smiles.clear(), f.formula.clear();
    }
    return f;
}

std::string MolBlock(const std::vector<const ChemMol*>& mols, const std::string& name, std::string* error) {
    return Block(Merged(mols), name, error);
}

std::string SdfRecord(const ChemMol& m, const std::string& name, std::string* error) {
    std::string block = Block(m, name, error);
    // No block means no record at all, rather than data fields without a structure.
    if (block.empty()) return {};
    return block + ">  <name>\n" + name + "\n\n>  <structure>\n" + std::to_string(m.struc) + "\n\n$$$$\n";
}

// Each side is its structures' SMILES joined by dots, and the sides are joined by ">". Ethanol to
// acetaldehyde with no agents gives "CCO>>CC=O", the empty middle keeping its place. One refused
// structure fails the whole reaction, and out is then left untouched.
bool ReactionSmiles(const ChemDrawing& d, std::string* out, std::string* error) {
    std::string parts[3];
    const std::vector<int>* sides[3] = {&d.reactants, &d.agents, &d.products};
    for (int s = 0; s < 3; ++s)
        for (int k : *sides[s]) {
            MolFacts f = DescribeMol(d.mols[size_t(k)]);
            if (!f.ok) {
                *error = "structure " + std::to_string(d.mols[size_t(k)].struc) + ": " + f.error;
                return false;
            }
            parts[s] += (parts[s].empty() ? "" : ".") + f.smiles;
        }
    *out = parts[0] + ">" + parts[1] + ">" + parts[2];
    return true;
}

// Unlike Block, there is no fallback to the structure as drawn: the first refusal ends the call,
// with the structure's number in the error.
bool RxnBlock(const ChemDrawing& d, const std::string& name, std::string* out, std::string* error) {
    RDKit::ChemicalReaction rxn;
    const std::vector<int>* sides[3] = {&d.reactants, &d.agents, &d.products};
    for (int s = 0; s < 3; ++s)
        for (int k : *sides[s]) {
            std::string why;
            std::unique_ptr<RDKit::RWMol> mol = Raw(d.mols[size_t(k)]);
            QuietRDKit();
            if (!Perceive(*mol, &why)) {
                *error = "structure " + std::to_string(d.mols[size_t(k)].struc) + ": " + why;
                return false;
            }
            // The reaction holds its templates by shared pointer, so it gets its own copy and the
            // working molecule is freed at the end of each turn.
            RDKit::ROMOL_SPTR p(new RDKit::ROMol(*mol));
            if (s == 0) rxn.addReactantTemplate(p);
            else if (s == 1) rxn.addAgentTemplate(p);
            else rxn.addProductTemplate(p);
        }
    rxn.setProp(RDKit::common_properties::_Name, name);
    try {
        *out = RDKit::ChemicalReactionToRxnBlock(rxn);
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- InChI
// Debian's RDKit has no InChI: libinchi gets the molecule as drawn (2-D
// coordinates and wedges), with the hydrogens RDKit worked out.
bool MolInchi(const ChemMol& m, std::string* inchi, std::string* key, std::string* error) {
    QuietRDKit();
    if (m.atoms.empty()) {
        *error = "an empty molecule has no InChI";
        return false;
    }
    if (m.atoms.size() >= 1024) {
        *error = "too many atoms for InChI";
        return false;
    }
    for (const ChemAtom& a : m.atoms)
        if (a.element == 0) {
            *error = "the alias \"" + a.alias + "\" has no InChI";
            return false;
        }
    std::unique_ptr<RDKit::RWMol> mol = Raw(m);
    if (!Perceive(*mol, error)) return false;
    try {
        RDKit::MolOps::Kekulize(*mol, true);   // InChI wants single and double bonds
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    std::vector<inchi_Atom> atoms(m.atoms.size());
    for (size_t i = 0; i < m.atoms.size(); ++i) {
        inchi_Atom& ia = atoms[i];
        std::memset(&ia, 0, sizeof ia);
        const RDKit::Atom* a = mol->getAtomWithIdx(unsigned(i));
        ia.x = m.atoms[i].x;
        ia.y = m.atoms[i].y;
        std::snprintf(ia.elname, sizeof ia.elname, "%s", a->getSymbol().c_str());
        ia.num_iso_H[0] = S_CHAR(a->getTotalNumHs(false));
        ia.charge = S_CHAR(a->getFormalCharge());
        ia.isotopic_mass = AT_NUM(m.atoms[i].isotope);
        ia.radical = a->getNumRadicalElectrons() ? INCHI_RADICAL_DOUBLET : INCHI_RADICAL_NONE;
    }
    // Each bond once, in the list of its first atom (the wedge's narrow end).
    std::vector<bool> unknown = UnknownGeometry(m);
    for (size_t k = 0; k < m.bonds.size(); ++k) {
        const ChemBond& b = m.bonds[k];
        inchi_Atom& ia = atoms[size_t(b.a)];
        if (ia.num_bonds >= MAXVAL) {
            *error = "an atom with more than " + std::to_string(MAXVAL) + " bonds";
            return false;
        }
        const RDKit::Bond* rb = mol->getBondBetweenAtoms(unsigned(b.a), unsigned(b.b));
        double order = rb ? rb->getBondTypeAsDouble() : 1;
        ia.neighbor[ia.num_bonds] = AT_NUM(b.b);
        ia.bond_type[ia.num_bonds] = S_CHAR(order == 2 ? INCHI_BOND_TYPE_DOUBLE
                                            : order == 3 ? INCHI_BOND_TYPE_TRIPLE
                                                         : INCHI_BOND_TYPE_SINGLE);
        ia.bond_stereo[ia.num_bonds] = S_CHAR(unknown[k]                       ? INCHI_BOND_STEREO_DOUBLE_EITHER
                                              : b.stereo == ChemStereo::Wedge  ? INCHI_BOND_STEREO_SINGLE_1UP
                                              : b.stereo == ChemStereo::Hash   ? INCHI_BOND_STEREO_SINGLE_1DOWN
                                              : b.stereo == ChemStereo::Either ? INCHI_BOND_STEREO_SINGLE_1EITHER
                                                                               : INCHI_BOND_STEREO_NONE);
        ++ia.num_bonds;
    }
    inchi_Input in;
    std::memset(&in, 0, sizeof in);
    in.atom = atoms.data();
    in.num_atoms = AT_NUM(atoms.size());
    char options[] = "";
    in.szOptions = options;
    inchi_Output out;
    std::memset(&out, 0, sizeof out);
    int rc = GetStdINCHI(&in, &out);
    bool ok = (rc == inchi_Ret_OKAY || rc == inchi_Ret_WARNING) && out.szInChI;
    if (ok) {
        *inchi = out.szInChI;
        char k[32] = {};
        if (GetStdINCHIKeyFromStdINCHI(out.szInChI, k) == INCHIKEY_OK) *key = k;
    } else {
        *error = out.szMessage && *out.szMessage ? out.szMessage : "InChI refused the molecule";
    }
    FreeStdINCHI(&out);
    return ok;
}
