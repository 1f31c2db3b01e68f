// toolkit.cpp — the molecules handed to RDKit.
//
// A molecule is built as RDKit's own MOL reader builds one (wedges read
// from the 2-D coordinates before sanitising, double-bond geometry and CIP
// labels after, explicit hydrogens removed), so that what we write reads
// back as the same molecule. RDKit reports refusals by exception: they
// are caught here and turned into the error text of the records.
#include "chem/chem.h"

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

#include <cstdio>
#include <cstring>

#include <memory>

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

// The molecule as drawn, before RDKit has looked at it.
std::unique_ptr<RDKit::RWMol> Raw(const ChemMol& m) {
    // Atoms are added in the order of m.atoms and bonds in the order of m.bonds, so index i means
    // the same atom here and in ChemMol. The bond ends b.a and b.b and the atom loop in MolInchi
    // depend on that.
    auto mol = std::make_unique<RDKit::RWMol>();
    auto* conf = new RDKit::Conformer(unsigned(m.atoms.size()));
    conf->set3D(false);
    for (size_t i = 0; i < m.atoms.size(); ++i) {
        const ChemAtom& c = m.atoms[i];
        auto* a = new RDKit::Atom(c.element);
        a->setFormalCharge(c.charge);
        a->setIsotope(unsigned(c.isotope));
        // A count of zero or more is taken as stated: it is set explicitly and RDKit may add no
        // implicit hydrogens to it. A negative count leaves the number for RDKit to work out from
        // the valence.
        if (c.hydrogens >= 0) {
            a->setNumExplicitHs(unsigned(c.hydrogens));
            a->setNoImplicit(true);
        }
        a->setIsAromatic(c.aromatic);
        // Element 0 is a label RDKit cannot interpret. Keeping its text as the MOL alias property
        // lets it survive into a written block.
        if (c.element == 0) a->setProp(RDKit::common_properties::molFileAlias, c.alias);
        // The last argument passes ownership of the atom to the molecule, so it must not be
        // deleted here.
        mol->addAtom(a, false, true);
        conf->setAtomPos(unsigned(i), RDGeom::Point3D(c.x, c.y, 0));
    }
    for (const ChemBond& b : m.bonds) {
        // addBond returns the new number of bonds, not an index, hence n - 1 below.
        unsigned n = mol->addBond(unsigned(b.a), unsigned(b.b), TypeOf(b.order));
        RDKit::Bond* bd = mol->getBondWithIdx(n - 1);
        if (b.order == ChemOrder::Aromatic) bd->setIsAromatic(true);
        // The direction is relative to the begin atom, so b.a is the narrow end of a wedge or
        // hash.
        switch (b.stereo) {
        case ChemStereo::Wedge: bd->setBondDir(RDKit::Bond::BEGINWEDGE); break;
        case ChemStereo::Hash: bd->setBondDir(RDKit::Bond::BEGINDASH); break;
        case ChemStereo::Either: bd->setBondDir(RDKit::Bond::UNKNOWN); break;
        default: break;
        }
    }
    // The molecule owns the conformer from here on, and the layout below may replace it, so conf
    // must not be used after this line.
    mol->addConformer(conf, true);
    // The atoms a label stands for are laid out by RDKit around the drawn
    // ones, which keep their places.
    RDGeom::INT_POINT2D_MAP fixed;
    for (size_t i = 0; i < m.atoms.size(); ++i)
        if (m.atoms[i].drawn) fixed[int(i)] = RDGeom::Point2D(m.atoms[i].x, m.atoms[i].y);
    // When every atom was drawn the map is full and the coordinates stay exactly as given, with no
    // layout run.
    if (fixed.size() < m.atoms.size()) {
        try {
            // No canonical orientation (false), so the drawing is not turned; the old conformer is
            // cleared (true), leaving the new layout as the only one.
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

// Sanitised with its stereo perceived; false with error when RDKit refuses.
bool Perceive(RDKit::RWMol& mol, std::string* error) {
    try {
        // Fetched inside the try because getConformer throws when the molecule has none.
        const RDKit::Conformer& conf = mol.getConformer();
        RDKit::DetectAtomStereoChemistry(mol, &conf);
        RDKit::MolOps::sanitizeMol(mol);
        RDKit::DetectBondStereoChemistry(mol, &conf);
        // The flags clean out old labels, force a fresh assignment even if one was done before,
        // and mark possible stereocentres too.
        RDKit::MolOps::assignStereochemistry(mol, true, true, true);
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
        // The molecule may be left half sanitised, so callers must drop it or build a new one.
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

// A refused molecule still gives a block, so a non-empty result can come with error filled in;
// only an empty string means there is no block. Hydrogens drawn as atoms stay in, since only Ready
// removes them. error may be null.
std::string Block(const ChemMol& m, const std::string& name, std::string* error) {
    QuietRDKit();
    std::unique_ptr<RDKit::RWMol> mol = Raw(m);
    std::string why;
    bool ok = Perceive(*mol, &why);
    if (!ok) {
        if (error) *error = why;
        // Built afresh because the failed attempt may have changed the first molecule.
        mol = Raw(m);   // as drawn
        // Non-strict, so that the hydrogen counts the writer needs are computed without throwing
        // on the very valence that may have caused the refusal.
        mol->updatePropertyCache(false);
    }
    mol->setProp(RDKit::common_properties::_Name, name);
    try {
        // Kekulisation is asked for only when sanitising succeeded; on a refused structure it
        // could throw again and lose the block.
        return RDKit::MolToMolBlock(*mol, true, -1, ok);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return {};
    }
}

// The sanitised molecule without its explicit hydrogens, or null.
std::unique_ptr<RDKit::RWMol> Ready(const ChemMol& m, std::string* error) {
    QuietRDKit();
    std::unique_ptr<RDKit::RWMol> mol = Raw(m);
    if (!Perceive(*mol, error)) return nullptr;
    try {
        // Removing atoms renumbers the rest, so indices into m.atoms no longer apply to the
        // result.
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
    // Ready would not do here: it removes hydrogen atoms, and the loops below need the indices of
    // mol and m to match.
    std::unique_ptr<RDKit::RWMol> mol = Raw(m);
    if (!Perceive(*mol, error)) return false;
    try {
        // Sanitising marks rings such as benzene aromatic, with bonds of order 1.5. Left so, the
        // order test below would send all six as single bonds; after this they alternate 1 and 2.
        RDKit::MolOps::Kekulize(*mol, true);   // InChI wants single and double bonds
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    std::vector<inchi_Atom> atoms(m.atoms.size());
    for (size_t i = 0; i < m.atoms.size(); ++i) {
        inchi_Atom& ia = atoms[i];
        // num_bonds must start at zero, as it serves as the fill counter in the bond loop.
        std::memset(&ia, 0, sizeof ia);
        const RDKit::Atom* a = mol->getAtomWithIdx(unsigned(i));
        ia.x = m.atoms[i].x;
        ia.y = m.atoms[i].y;
        std::snprintf(ia.elname, sizeof ia.elname, "%s", a->getSymbol().c_str());
        // False leaves out hydrogens that are atoms of their own, since they have their own
        // entries. A methane carbon with one hydrogen drawn reports 3 here, and the fourth comes
        // through its bond.
        ia.num_iso_H[0] = S_CHAR(a->getTotalNumHs(false));
        ia.charge = S_CHAR(a->getFormalCharge());
        ia.isotopic_mass = AT_NUM(m.atoms[i].isotope);
        ia.radical = a->getNumRadicalElectrons() ? INCHI_RADICAL_DOUBLET : INCHI_RADICAL_NONE;
    }
    // Each bond once, in the list of its first atom (the wedge's narrow end).
    for (const ChemBond& b : m.bonds) {
        inchi_Atom& ia = atoms[size_t(b.a)];
        // MAXVAL is the size of the neighbour arrays, so this must be tested before writing the
        // next slot.
        if (ia.num_bonds >= MAXVAL) {
            *error = "an atom with more than " + std::to_string(MAXVAL) + " bonds";
            return false;
        }
        // The order comes from the kekulised molecule, while the stereo mark below comes from the
        // drawing, whose wedges perception does not touch.
        const RDKit::Bond* rb = mol->getBondBetweenAtoms(unsigned(b.a), unsigned(b.b));
        double order = rb ? rb->getBondTypeAsDouble() : 1;
        ia.neighbor[ia.num_bonds] = AT_NUM(b.b);
        ia.bond_type[ia.num_bonds] = S_CHAR(order == 2 ? INCHI_BOND_TYPE_DOUBLE
                                            : order == 3 ? INCHI_BOND_TYPE_TRIPLE
                                                         : INCHI_BOND_TYPE_SINGLE);
        ia.bond_stereo[ia.num_bonds] = S_CHAR(b.stereo == ChemStereo::Wedge    ? INCHI_BOND_STEREO_SINGLE_1UP
                                              : b.stereo == ChemStereo::Hash   ? INCHI_BOND_STEREO_SINGLE_1DOWN
                                              : b.stereo == ChemStereo::Either ? INCHI_BOND_STEREO_SINGLE_1EITHER
                                                                               : INCHI_BOND_STEREO_NONE);
        ++ia.num_bonds;
    }
    inchi_Input in;
    std::memset(&in, 0, sizeof in);
    in.atom = atoms.data();
    in.num_atoms = AT_NUM(atoms.size());
    // szOptions is a non-const pointer, so it is given a writable array rather than a literal.
    char options[] = "";
    in.szOptions = options;
    inchi_Output out;
    std::memset(&out, 0, sizeof out);
    int rc = GetStdINCHI(&in, &out);
    // A warning still counts as success as long as a string came back; its message is not passed
    // on.
    bool ok = (rc == inchi_Ret_OKAY || rc == inchi_Ret_WARNING) && out.szInChI;
    if (ok) {
        *inchi = out.szInChI;
        char k[32] = {};
        // If the key cannot be made, key keeps its old value and the call still succeeds with the
        // InChI alone.
        if (GetStdINCHIKeyFromStdINCHI(out.szInChI, k) == INCHIKEY_OK) *key = k;
    } else {
        *error = out.szMessage && *out.szMessage ? out.szMessage : "InChI refused the molecule";
    }
    // Needed after failure as well as success, and only after the strings above have been copied,
    // because it releases the buffers that out points to.
    FreeStdINCHI(&out);
    return ok;
}
