// molread.cpp — molecule files read by RDKit for the drawing.
//
// Every record becomes RDKit's sanitised molecule without its plain
// hydrogens, then what the drawing needs of it: a 2-D layout in Å (the
// file's own when it has one, else RDKit's depiction), Kekulé bonds with
// the aromatic rings named apart, wedges where RDKit puts them for the
// stereocentres and a wiggly bond beside each double bond whose geometry
// is not known. The molecule's canonical SMILES is kept beside it, so that
// a caller can check what the drawing reads back.
//
// InChI is read by libinchi (Debian's RDKit has none): its atoms, bonds
// and 0-D parities are turned into RDKit's chiral tags and bond stereo.
#include "chem/chem.h"

#include <GraphMol/Conformer.h>
#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <RDGeneral/RDLog.h>
#include <inchi_api.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

void Quiet() {
    static bool done = false;
    if (done) return;
    done = true;
    RDLog::InitLogs();
    boost::logging::disable_logs("rdApp.*");
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        if (end == text.size()) break;
        at = end + 1;
    }
    return out;
}

// ---------------------------------------------------------------- layout

bool HasFlatLayout(const RDKit::ROMol& mol) {
    if (!mol.getNumConformers()) return false;
    const RDKit::Conformer& c = mol.getConformer();
    if (c.is3D()) return false;
    bool spread = false;
    for (unsigned i = 0; i < mol.getNumAtoms(); ++i) {
        const RDGeom::Point3D& p = c.getAtomPos(i);
        if (std::fabs(p.z) > 1e-4) return false;
        if (std::fabs(p.x) > 1e-4 || std::fabs(p.y) > 1e-4) spread = true;
    }
    return spread || mol.getNumAtoms() == 1;
}

// RDKit lays the fragments of one molecule out together, in a time that
// grows faster than the square of their number (200 phenols in one SMILES
// took 2.7 s, 900 minutes, with the window frozen): each fragment is laid
// out alone, and they are set in rows, left to right, top to bottom, a
// gap of about a bond between them.
void LayOut(RDKit::RWMol& mol) {
    std::vector<std::vector<int>> atomsOf;
    std::vector<RDKit::ROMOL_SPTR> frags = RDKit::MolOps::getMolFrags(mol, false, nullptr, &atomsOf);
    if (frags.size() < 2) {
        RDDepict::compute2DCoords(mol);
        return;
    }
    constexpr double Gap = 1.5;   // RDKit's bond length
    const double rowWidth = std::max(20.0, 4.0 * std::sqrt(double(mol.getNumAtoms())));
    auto conf = std::make_unique<RDKit::Conformer>(mol.getNumAtoms());
    conf->set3D(false);
    double x = 0, y = 0, rowHeight = 0;
    for (std::size_t i = 0; i < frags.size(); ++i) {
        RDKit::RWMol frag(*frags[i]);
        if (!frag.getRingInfo()->isInitialized()) RDKit::MolOps::findSSSR(frag);
        RDDepict::compute2DCoords(frag);
        const RDKit::Conformer& fc = frag.getConformer();
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (unsigned j = 0; j < frag.getNumAtoms(); ++j) {
            const RDGeom::Point3D& p = fc.getAtomPos(j);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        if (x > 0 && x + (x1 - x0) > rowWidth) {
            x = 0;
            y -= rowHeight + Gap;
            rowHeight = 0;
        }
        for (unsigned j = 0; j < frag.getNumAtoms(); ++j) {
            const RDGeom::Point3D& p = fc.getAtomPos(j);
            conf->setAtomPos(unsigned(atomsOf[i][j]), RDGeom::Point3D(p.x - x0 + x, p.y - y1 + y, 0));
        }
        x += x1 - x0 + Gap;
        rowHeight = std::max(rowHeight, y1 - y0);
    }
    mol.clearConformers();
    mol.addConformer(conf.release(), true);
}

// ---------------------------------------------------------------- the record for the drawing

std::string Refusal(const RDKit::ROMol& mol) {
    for (const RDKit::Atom* a : mol.atoms()) {
        if (a->hasQuery()) return "a query atom (atom " + std::to_string(a->getIdx() + 1) + ")";
        if (a->getAtomicNum() == 0) return "an R-group or dummy atom (atom " + std::to_string(a->getIdx() + 1) + ")";
        if (a->getNumRadicalElectrons() && !a->getTotalNumHs() && a->getAtomicNum() != 6)
            return "a radical on " + a->getSymbol() + " (atom " + std::to_string(a->getIdx() + 1) + ")";
    }
    for (const RDKit::Bond* b : mol.bonds()) {
        if (b->hasQuery()) return "a query bond";
        switch (b->getBondType()) {
        case RDKit::Bond::SINGLE: case RDKit::Bond::DOUBLE: case RDKit::Bond::TRIPLE:
        case RDKit::Bond::QUADRUPLE: case RDKit::Bond::AROMATIC: break;
        case RDKit::Bond::DATIVE: case RDKit::Bond::DATIVEONE: case RDKit::Bond::DATIVEL: case RDKit::Bond::DATIVER:
            return "a dative bond";
        case RDKit::Bond::ZERO: return "a zero-order bond";
        case RDKit::Bond::HYDROGEN: return "a hydrogen bond";
        default: return "a bond of order " + std::to_string(b->getBondTypeAsDouble());
        }
    }
    return {};
}

bool BesideStereoDouble(const RDKit::ROMol& mol, const RDKit::Atom* a) {
    for (const RDKit::Bond* b : mol.atomBonds(a))
        if (b->getBondType() == RDKit::Bond::DOUBLE && b->getStereo() > RDKit::Bond::STEREOANY) return true;
    return false;
}

// A wedge on a bond that also fixes a double bond's geometry makes the
// drawing unreadable (the two directions clash): such a wedge moves to
// another single bond of its stereocentre that touches no such double
// bond. Returns the wedges moved, by bond, with their stereocentre.
std::map<unsigned, unsigned> AwayFromStereoDoubles(RDKit::RWMol& mol, const RDKit::Conformer& conf) {
    std::map<unsigned, unsigned> moved;
    for (RDKit::Bond* b : mol.bonds()) {
        RDKit::Bond::BondDir dir = b->getBondDir();
        if (dir != RDKit::Bond::BEGINWEDGE && dir != RDKit::Bond::BEGINDASH) continue;
        const RDKit::Atom* centre = b->getBeginAtom();
        if (!BesideStereoDouble(mol, b->getEndAtom()) && !BesideStereoDouble(mol, centre)) continue;
        for (RDKit::Bond* other : mol.atomBonds(centre)) {
            const RDKit::Atom* far = other->getOtherAtom(centre);
            if (other == b || other->getBondType() != RDKit::Bond::SINGLE || other->getBondDir() != RDKit::Bond::NONE ||
                BesideStereoDouble(mol, far) || far->getChiralTag() != RDKit::Atom::CHI_UNSPECIFIED)
                continue;
            RDKit::Bond::BondDir d = RDKit::DetermineBondWedgeState(other, centre->getIdx(), &conf);
            if (d != RDKit::Bond::BEGINWEDGE && d != RDKit::Bond::BEGINDASH) continue;
            b->setBondDir(RDKit::Bond::NONE);
            other->setBondDir(d);
            moved[other->getIdx()] = centre->getIdx();
            break;
        }
    }
    return moved;
}

// Fills in the record from RDKit's sanitised molecule (hydrogens removed).
void Describe(RDKit::RWMol& mol, MolIn& out) {
    if (!mol.getNumAtoms()) {
        out.error = "an empty record";
        return;
    }
    std::string why = Refusal(mol);
    if (!why.empty()) {
        out.error = "the drawing cannot hold " + why;
        return;
    }
    // Atom maps and the like are no part of the drawing.
    for (RDKit::Atom* a : mol.atoms()) a->setAtomMapNum(0);
    out.smiles = RDKit::MolToSmiles(mol);
    if (!HasFlatLayout(mol)) LayOut(mol);
    const RDKit::Conformer& conf = mol.getConformer();
    // Wedges for the stereocentres, a wiggly line by each double bond that
    // could be cis or trans but is given as neither.
    RDKit::WedgeMolBonds(mol, &conf);
    std::map<unsigned, unsigned> centreOf = AwayFromStereoDoubles(mol, conf);
    {
        RDKit::RWMol probe(mol);
        RDKit::MolOps::findPotentialStereoBonds(probe, false);
        for (RDKit::Bond* b : mol.bonds())
            if (b->getBondType() == RDKit::Bond::DOUBLE && b->getStereo() == RDKit::Bond::STEREONONE &&
                probe.getBondWithIdx(b->getIdx())->getStereo() == RDKit::Bond::STEREOANY)
                b->setStereo(RDKit::Bond::STEREOANY);
        RDKit::addWavyBondsForStereoAny(mol, true, RDKit::StereoBondThresholds::DBL_BOND_NO_STEREO);
    }
    RDKit::MolOps::Kekulize(mol, false);   // keeps the aromatic flags beside the Kekulé orders
    out.mol.atoms.resize(mol.getNumAtoms());
    out.radicals.assign(mol.getNumAtoms(), 0);
    for (const RDKit::Atom* a : mol.atoms()) {
        ChemAtom& c = out.mol.atoms[a->getIdx()];
        c.element = a->getAtomicNum();
        c.charge = a->getFormalCharge();
        c.isotope = int(a->getIsotope());
        c.hydrogens = int(a->getTotalNumHs());
        c.aromatic = a->getIsAromatic();
        const RDGeom::Point3D& p = conf.getAtomPos(a->getIdx());
        c.x = p.x, c.y = p.y;
        out.radicals[a->getIdx()] = int(a->getNumRadicalElectrons());
    }
    for (const RDKit::Bond* b : mol.bonds()) {
        ChemBond c;
        c.a = int(b->getBeginAtomIdx());
        c.b = int(b->getEndAtomIdx());
        switch (b->getBondType()) {
        case RDKit::Bond::DOUBLE: c.order = ChemOrder::Double; break;
        case RDKit::Bond::TRIPLE: c.order = ChemOrder::Triple; break;
        case RDKit::Bond::QUADRUPLE: c.order = ChemOrder::Quadruple; break;
        default: c.order = ChemOrder::Single; break;
        }
        auto moved = centreOf.find(b->getIdx());
        if (moved != centreOf.end() && int(moved->second) != c.a) std::swap(c.a, c.b);
        switch (b->getBondDir()) {
        case RDKit::Bond::BEGINWEDGE: c.stereo = ChemStereo::Wedge; break;
        case RDKit::Bond::BEGINDASH: c.stereo = ChemStereo::Hash; break;
        case RDKit::Bond::UNKNOWN: c.stereo = ChemStereo::Either; break;
        default: break;
        }
        if (c.order != ChemOrder::Single) c.stereo = ChemStereo::None;
        out.mol.bonds.push_back(c);
        out.aromaticBonds.push_back(b->getIsAromatic());
    }
    for (const std::vector<int>& ring : mol.getRingInfo()->atomRings()) out.rings.push_back(ring);
}

// Sanitises, removes plain hydrogens and describes; RDKit's refusal becomes the error.
void Take(RDKit::RWMol* raw, MolIn& out) {
    std::unique_ptr<RDKit::RWMol> mol(raw);
    if (!mol) {
        if (out.error.empty()) out.error = "not a molecule RDKit can read";
        return;
    }
    try {
        if (out.name.empty()) mol->getPropIfPresent(RDKit::common_properties::_Name, out.name);
        out.name = Trim(out.name);
        RDKit::MolOps::sanitizeMol(*mol);
        RDKit::MolOps::removeHs(*mol);
        RDKit::MolOps::assignStereochemistry(*mol, true, true, true);
        Describe(*mol, out);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    if (!out.error.empty()) out.mol = ChemMol(), out.rings.clear(), out.radicals.clear(), out.aromaticBonds.clear();
}

// ---------------------------------------------------------------- InChI

RDKit::RWMol* FromInchi(const std::string& text, std::string* error) {
    inchi_InputINCHI in;
    std::string copy = text;
    char options[] = "";
    in.szInChI = copy.data();
    in.szOptions = options;
    inchi_OutputStruct out;
    std::memset(&out, 0, sizeof out);
    int rc = GetStructFromINCHI(&in, &out);
    if ((rc != inchi_Ret_OKAY && rc != inchi_Ret_WARNING) || !out.num_atoms) {
        *error = out.szMessage && *out.szMessage ? std::string("InChI: ") + out.szMessage : "not an InChI libinchi can read";
        FreeStructFromINCHI(&out);
        return nullptr;
    }
    auto* mol = new RDKit::RWMol();
    for (int i = 0; i < out.num_atoms; ++i) {
        const inchi_Atom& ia = out.atom[i];
        auto* a = new RDKit::Atom(std::string(ia.elname) == "D" || std::string(ia.elname) == "T"
                                      ? 1 : RDKit::PeriodicTable::getTable()->getAtomicNumber(ia.elname));
        a->setFormalCharge(ia.charge);
        int h = ia.num_iso_H[0] > 0 ? ia.num_iso_H[0] : 0;
        a->setNumExplicitHs(unsigned(h));
        a->setNoImplicit(true);
        if (ia.isotopic_mass) {
            int mass = ia.isotopic_mass >= ISOTOPIC_SHIFT_FLAG - ISOTOPIC_SHIFT_MAX
                           ? int(std::lround(RDKit::PeriodicTable::getTable()->getMostCommonIsotope(a->getAtomicNum()))) +
                                 ia.isotopic_mass - ISOTOPIC_SHIFT_FLAG
                           : ia.isotopic_mass;
            a->setIsotope(unsigned(mass));
        }
        if (ia.radical == INCHI_RADICAL_DOUBLET) a->setNumRadicalElectrons(1);
        mol->addAtom(a, false, true);
    }
    for (int i = 0; i < out.num_atoms; ++i) {
        const inchi_Atom& ia = out.atom[i];
        for (int k = 0; k < ia.num_bonds; ++k) {
            int j = ia.neighbor[k];
            if (j < i) continue;
            RDKit::Bond::BondType t = ia.bond_type[k] == INCHI_BOND_TYPE_DOUBLE   ? RDKit::Bond::DOUBLE
                                      : ia.bond_type[k] == INCHI_BOND_TYPE_TRIPLE ? RDKit::Bond::TRIPLE
                                                                                  : RDKit::Bond::SINGLE;
            mol->addBond(unsigned(i), unsigned(j), t);
        }
    }
    // The 0-D parities: 'e' tetrahedral means the last three neighbours turn
    // clockwise seen from the first (from the centre itself for three); a
    // double bond X-A=B-Y is 'e' when X and Y are trans.
    for (int k = 0; k < out.num_stereo0D; ++k) {
        const inchi_Stereo0D& st = out.stereo0D[k];
        int parity = st.parity & 7;
        if (parity != INCHI_PARITY_EVEN && parity != INCHI_PARITY_ODD) continue;
        bool even = parity == INCHI_PARITY_EVEN;
        if (st.type == INCHI_StereoType_Tetrahedral && st.central_atom >= 0) {
            RDKit::Atom* c = mol->getAtomWithIdx(unsigned(st.central_atom));
            std::vector<int> order;   // RDKit's neighbour order, by the atom's bonds
            for (const RDKit::Bond* b : mol->atomBonds(c)) order.push_back(int(b->getOtherAtomIdx(c->getIdx())));
            std::vector<int> given;
            bool three = st.neighbor[0] == st.central_atom;
            for (int n = three ? 1 : 0; n < 4; ++n) given.push_back(st.neighbor[n]);
            if (given.size() != order.size()) continue;
            // Parity of the permutation from given to order.
            std::vector<int> p = given;
            int swaps = 0;
            for (size_t i = 0; i < p.size(); ++i)
                for (size_t j = i + 1; j < p.size(); ++j)
                    if (std::find(order.begin(), order.end(), p[i]) > std::find(order.begin(), order.end(), p[j])) ++swaps;
            bool cw = three ? !even : even;
            if (swaps % 2) cw = !cw;
            c->setChiralTag(cw ? RDKit::Atom::CHI_TETRAHEDRAL_CW : RDKit::Atom::CHI_TETRAHEDRAL_CCW);
        } else if (st.type == INCHI_StereoType_DoubleBond) {
            RDKit::Bond* b = mol->getBondBetweenAtoms(unsigned(st.neighbor[1]), unsigned(st.neighbor[2]));
            if (!b || b->getBondType() != RDKit::Bond::DOUBLE) continue;
            int x = st.neighbor[0], y = st.neighbor[3];
            if (int(b->getBeginAtomIdx()) != st.neighbor[1]) std::swap(x, y);
            b->setStereoAtoms(unsigned(x), unsigned(y));
            b->setStereo(even ? RDKit::Bond::STEREOTRANS : RDKit::Bond::STEREOCIS);
        }
    }
    FreeStructFromINCHI(&out);
    return mol;
}

// ---------------------------------------------------------------- formats

void ReadSmilesLine(const std::string& line, int record, MolInput& in) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') return;
    size_t cut = t.find_first_of(" \t");
    std::string smiles = t.substr(0, cut);
    std::string name = cut == std::string::npos ? "" : Trim(t.substr(cut));
    if (smiles.find('>') != std::string::npos) {
        ReadReaction(smiles, true, in, name);
        return;
    }
    MolIn m;
    m.record = record;
    m.name = name;
    RDKit::SmilesParserParams params;
    params.sanitize = false;
    params.removeHs = false;
    RDKit::RWMol* raw = nullptr;
    try {
        raw = RDKit::SmilesToMol(smiles, params);
    } catch (const std::exception& e) {
        m.error = e.what();
    }
    if (!raw && m.error.empty()) m.error = "RDKit cannot read the SMILES \"" + smiles + "\"";
    Take(raw, m);
    in.mols.push_back(std::move(m));
}

}  // namespace

// A reaction's molecules are read one by one as plain molecules (RDKit's
// reaction templates are queries, which the drawing would refuse): the
// components of a reaction SMILES between its dots, the $MOL blocks of an
// RXN file counted by its fifth line.
void ReadReaction(const std::string& text, bool smiles, MolInput& in, const std::string& name) {
    Quiet();
    std::vector<std::string> parts[3];   // reactants, agents, products
    if (smiles) {
        size_t g1 = text.find('>'), g2 = g1 == std::string::npos ? g1 : text.find('>', g1 + 1);
        if (g2 == std::string::npos) {
            MolIn m;
            m.record = int(in.mols.size()) + 1;
            m.name = name;
            m.error = "not a reaction SMILES (reactants>agents>products)";
            in.mols.push_back(std::move(m));
            return;
        }
        std::string side[3] = {text.substr(0, g1), text.substr(g1 + 1, g2 - g1 - 1), text.substr(g2 + 1)};
        for (int k = 0; k < 3; ++k) {
            int depth = 0;
            std::string cur;
            for (char c : side[k]) {
                if (c == '(' || c == '[') ++depth;
                if (c == ')' || c == ']') --depth;
                if (c == '.' && depth == 0) {
                    if (!cur.empty()) parts[k].push_back(cur);
                    cur.clear();
                    continue;
                }
                cur += c;
            }
            if (!cur.empty()) parts[k].push_back(cur);
        }
    } else {
        std::vector<std::string> lines = Lines(text);
        int counts[3] = {0, 0, 0};   // reactants, products, agents as the file counts them
        if (lines.size() > 4)
            for (int k = 0; k < 3; ++k) {
                std::string field = lines[4].size() >= size_t(3 * k + 3) ? lines[4].substr(size_t(3 * k), 3) : "";
                counts[k] = std::atoi(field.c_str());
            }
        std::vector<std::string> blocks;
        for (size_t i = 5; i < lines.size(); ++i) {
            if (lines[i].rfind("$MOL", 0) == 0) {
                blocks.emplace_back();
                continue;
            }
            if (!blocks.empty()) blocks.back() += lines[i] + "\n";
        }
        size_t at = 0;
        const int sideOf[3] = {0, 2, 1};
        for (int k = 0; k < 3; ++k)
            for (int n = 0; n < counts[k] && at < blocks.size(); ++n) parts[sideOf[k]].push_back(blocks[at++]);
        if (blocks.empty() || at != blocks.size()) {
            MolIn m;
            m.record = int(in.mols.size()) + 1;
            m.name = name;
            m.error = "not an RXN file RDKit can read (its counts do not match its molecules)";
            in.mols.push_back(std::move(m));
            return;
        }
    }
    in.reaction = true;
    std::vector<int>* into[3] = {&in.reactants, &in.agents, &in.products};
    for (int k = 0; k < 3; ++k)
        for (const std::string& part : parts[k]) {
            MolIn m;
            m.record = int(in.mols.size()) + 1;
            m.name = name;
            RDKit::RWMol* raw = nullptr;
            try {
                if (smiles) {
                    RDKit::SmilesParserParams params;
                    params.sanitize = false;
                    params.removeHs = false;
                    raw = RDKit::SmilesToMol(part, params);
                } else {
                    raw = RDKit::MolBlockToMol(part, false, false, false);
                }
            } catch (const std::exception& e) {
                m.error = e.what();
            }
            if (raw || m.error.empty()) Take(raw, m);
            into[k]->push_back(int(in.mols.size()));
            in.mols.push_back(std::move(m));
        }
}

MolInput ReadMolecules(const std::string& text, MolFormat format) {
    Quiet();
    MolInput in;
    if (format == MolFormat::Guess) format = GuessMolFormat(text);
    if (Trim(text).empty()) {
        in.error = "there is nothing in it";
        return in;
    }
    switch (format) {
    case MolFormat::Rxn: ReadReaction(text, false, in, ""); break;
    case MolFormat::Mol:
    case MolFormat::Sdf: {
        // Records end at "$$$$"; each is read on its own, so that one bad
        // record is named and the others are kept.
        std::vector<std::string> lines = Lines(text);
        std::string block;
        int record = 0;
        auto flush = [&](bool last) {
            if (last && Trim(block).empty()) return;
            MolIn m;
            m.record = ++record;
            RDKit::RWMol* raw = nullptr;
            if (Trim(block).empty()) {
                m.error = "an empty record";
            } else {
                try {
                    raw = RDKit::MolBlockToMol(block, false, false, false);
                } catch (const std::exception& e) {
                    m.error = e.what();
                }
                if (!raw && m.error.empty()) m.error = "not a molecule RDKit can read";
            }
            if (raw || m.error.empty()) Take(raw, m);
            if (!raw && m.name.empty()) m.name = Trim(block.substr(0, block.find('\n')));
            in.mols.push_back(std::move(m));
            block.clear();
        };
        for (const std::string& line : lines) {
            if (line.rfind("$$$$", 0) == 0) {
                flush(false);
                continue;
            }
            block += line + "\n";
        }
        flush(true);
        break;
    }
    case MolFormat::Inchi: {
        int record = 0;
        for (const std::string& line : Lines(text)) {
            std::string t = Trim(line);
            if (t.empty()) continue;
            size_t cut = t.find_first_of(" \t");
            MolIn m;
            m.record = ++record;
            if (cut != std::string::npos) m.name = Trim(t.substr(cut));
            RDKit::RWMol* raw = FromInchi(t.substr(0, cut), &m.error);
            if (raw) Take(raw, m);
            in.mols.push_back(std::move(m));
        }
        break;
    }
    default: {
        int record = 0;
        for (const std::string& line : Lines(text)) {
            if (Trim(line).empty()) continue;
            ReadSmilesLine(line, ++record, in);
        }
        break;
    }
    }
    if (in.mols.empty()) in.error = "there is no molecule in it";
    return in;
}
