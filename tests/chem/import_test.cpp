// Molecules read from files and drawn: each drawing read back as chemistry
// must be the molecule that came in (canonical isomeric SMILES), over real
// data sets; the drawing is the editor's own (labels, bond types, layout).
#include "chem_fixture.h"

#include <GraphMol/FileParsers/FileParsers.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace chemtest;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> Fragments(const std::string& smiles) {
    std::vector<std::string> out;
    std::stringstream s(smiles);
    std::string part;
    while (std::getline(s, part, '.'))
        if (!part.empty()) out.push_back(part);
    std::sort(out.begin(), out.end());
    return out;
}

// The drawing's molecules as sorted SMILES fragments ("refused: ..." for one RDKit refuses).
std::vector<std::string> DrawnFragments() {
    std::vector<std::string> out;
    for (const ChemMol& m : InterpretDrawing(StdBlen).mols) {
        MolFacts f = DescribeMol(m);
        if (!f.ok) {
            out.push_back("refused: " + f.error);
            continue;
        }
        for (const std::string& p : Fragments(f.smiles)) out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What is wrong with the drawn layout: bonds far from StdBlen, atoms on
// top of each other ("" when nothing).
std::string LayoutFault() {
    for (const ChemMol& m : InterpretDrawing(StdBlen).mols) {
        std::vector<double> len;
        for (const ChemBond& b : m.bonds) {
            const ChemAtom& p = m.atoms[size_t(b.a)];
            const ChemAtom& q = m.atoms[size_t(b.b)];
            if (p.drawn && q.drawn) len.push_back(std::hypot(p.x - q.x, p.y - q.y));
        }
        if (!len.empty()) {
            std::sort(len.begin(), len.end());
            if (std::fabs(len[len.size() / 2] - StdBlenAngstrom) > 0.1) return " median bond " + std::to_string(len[len.size() / 2]);
            if (len.front() < 0.4 * StdBlenAngstrom) return " a bond of " + std::to_string(len.front());
        }
        for (size_t i = 0; i < m.atoms.size(); ++i)
            for (size_t j = i + 1; j < m.atoms.size(); ++j)
                if (m.atoms[i].drawn && m.atoms[j].drawn &&
                    std::hypot(m.atoms[i].x - m.atoms[j].x, m.atoms[i].y - m.atoms[j].y) < 0.25 * StdBlenAngstrom)
                    return " atoms " + std::to_string(i) + " and " + std::to_string(j) + " on one place";
    }
    return "";
}

struct Trip {
    int records = 0, same = 0, refused = 0;
    int blocks = 0;                      // MOL blocks without stereo read back
    std::vector<std::string> failures;   // the first few
};

// What is wrong with the MOL blocks of the drawing's molecules without
// stereo (the ones our own V2000 writer takes): one that does not read back
// in RDKit as the molecule's SMILES ("" when nothing). (RDKit's writer, which
// takes the others, loses the geometry of an imine with its hydrogen drawn:
// "[H]/N=C(\\N)" reads back as "N=C(N)".)
std::string BlockFault(Trip* t) {
    for (const ChemMol& m : InterpretDrawing(StdBlen).mols) {
        MolFacts f = DescribeMol(m);
        if (!f.ok || f.smiles.find_first_of("/\\@") != std::string::npos) continue;
        std::string error;
        std::string block = MolBlock({&m}, "record", &error);
        ++t->blocks;
        std::unique_ptr<RDKit::ROMol> back;
        try {
            back.reset(RDKit::MolBlockToMol(block));
        } catch (const std::exception& e) {
            return " block refused: " + std::string(e.what());
        }
        std::string smiles = back ? RDKit::MolToSmiles(*back) : "nothing";
        if (smiles != f.smiles) return " block reads back as " + smiles + "\n" + block;
    }
    return "";
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& p : v) s += (s.empty() ? "" : ".") + p;
    return s;
}

// Every record of the text drawn alone and read back.
Trip RoundTrip(const std::string& text, MolFormat format) {
    Trip t;
    MolInput in = ReadMolecules(text, format);
    for (const MolIn& m : in.mols) {
        ++t.records;
        MolInput one;
        one.mols.push_back(m);
        int atoms, bonds;
        std::vector<std::string> refused;
        if (!m.error.empty() || !DrawableMolecules(one, false, &atoms, &bonds, &refused)) {
            ++t.refused;
            continue;
        }
        ResetStore();
        ResizePools(std::max(atoms, PoolRecords), std::max(bonds, PoolRecords));
        Struc* s = BuildMolecules(one, 600, false);
        std::string got = s ? Join(DrawnFragments()) + LayoutFault() + BlockFault(&t) : "not built";
        if (got == Join(Fragments(m.smiles))) {
            ++t.same;
        } else if (t.failures.size() < 10) {
            t.failures.push_back(std::to_string(m.record) + " " + m.name + ": " + m.smiles + " drawn as " + got);
        }
    }
    return t;
}

std::string Report(const Trip& t) {
    std::string s = std::to_string(t.same) + "/" + std::to_string(t.records - t.refused) + " read back (" +
                    std::to_string(t.refused) + " refused), " + std::to_string(t.blocks) + " MOL blocks without stereo";
    for (const std::string& f : t.failures) s += "\n  " + f;
    return s;
}

TEST(ChemImport, SmilesDrawnReadBackAsThemselves) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    const char* cases =
        "CCO ethanol\n"
        "C[C@@H](O)CC (R)-butan-2-ol\n"
        "C/C=C/C trans\n"
        "C/C=C\\C cis\n"
        "CC=CC unknown\n"
        "c1ccccc1 benzene\n"
        "c1ccncc1 pyridine\n"
        "c1cc[nH]c1 pyrrole\n"
        "C[N+](C)(C)C ammonium\n"
        "CC(=O)[O-] acetate\n"
        "[13CH3]CO isotope\n"
        "N#CC#N cyanogen\n"
        "OCCN reversed\n"
        "[Na+].[Cl-] salt\n"
        "O=C1CCCCC1 cyclohexanone\n"
        "N[C@@H](Cc1ccccc1)C(=O)O phenylalanine\n"
        "C1=CC=CC=C1C=O benzaldehyde\n"
        "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O glucose\n"
        // a stereocentre on an imine of given geometry: its wedge goes to another bond
        "CN[C@@H]1C[C@@H]2N=CN(C)/C(=N\\[C@@H]3CCC[C@H](Br)C3)[C@H]2CN1 ZINC03815125\n";
    Trip t = RoundTrip(cases, MolFormat::Smiles);
    EXPECT_EQ(t.records, 19);
    EXPECT_EQ(t.same, t.records) << Report(t);
}

// The real data sets of the Debian packages: PubChem and NCI records (2-D),
// ChEMBL SMILES, 3-D ligands, and the CML collection by way of Open Babel.
struct DataSet {
    const char* path;
    MolFormat format;
};
const DataSet Sets[] = {
    {"/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf", MolFormat::Sdf},
    {"/usr/share/RDKit/Data/NCI/first_200.props.sdf", MolFormat::Sdf},
    {"/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf", MolFormat::Sdf},
    {"/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf", MolFormat::Sdf},
    {"/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf", MolFormat::Sdf},
    {"/usr/share/RDKit/Contrib/fraggle/data/ChEMBL_11265_actives.smi", MolFormat::Smiles},
    {"/usr/share/RDKit/Contrib/FreeWilson/data/CHEMBL2321810.smi", MolFormat::Smiles},
    {"/usr/share/RDKit/Projects/DbCLI/testData/bzr.smi", MolFormat::Smiles},
};

TEST(ChemImport, RealDataSetsReadBackAsThemselves) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    for (const DataSet& set : Sets) {
        SCOPED_TRACE(set.path);
        std::string text = ReadAll(set.path);
        ASSERT_FALSE(text.empty()) << "missing: install rdkit-data";
        Trip t = RoundTrip(text, set.format);
        std::printf("%s: %s\n", set.path, Report(t).c_str());
        EXPECT_GE(t.records, 10);
        EXPECT_EQ(t.same, t.records - t.refused) << Report(t);
        EXPECT_EQ(t.refused, 0) << Report(t);
    }
    // The CML collection (with 3-D coordinates), as Open Babel writes it in SD records.
    std::string sdf = h.Dir() + "/structures.sdf";
    int status = 0;
    Shell("obabel /usr/share/chemical-structures/*/*.cml -osdf -O '" + sdf + "'", &status);
    ASSERT_EQ(status, 0) << "install chemical-structures-data";
    Trip t = RoundTrip(ReadAll(sdf), MolFormat::Sdf);
    std::printf("chemical-structures: %s\n", Report(t).c_str());
    EXPECT_GE(t.records, 500);
    EXPECT_EQ(t.same, t.records - t.refused) << Report(t);
    EXPECT_LE(t.refused, 5) << Report(t);   // radicals no label can say
}

}  // namespace

namespace {

// One molecule given in each format, and the errors of bad input by record.
TEST(ChemImport, EachFormatAndItsErrors) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    std::unique_ptr<RDKit::RWMol> alanine(RDKit::SmilesToMol("C[C@H](N)C(=O)O"));
    std::string v3000 = RDKit::MolToV3KMolBlock(*alanine);
    std::string v2000 = RDKit::MolToMolBlock(*alanine);
    std::string inchi, key, error;
    ChemMol plain;
    {
        MolInput in = ReadMolecules("C[C@H](N)C(=O)O", MolFormat::Smiles);
        ASSERT_EQ(in.mols.size(), 1u);
        plain = in.mols[0].mol;
    }
    ASSERT_TRUE(MolInchi(plain, &inchi, &key, &error)) << error;
    struct Case {
        std::string text;
        MolFormat format;
    } cases[] = {{v2000, MolFormat::Guess}, {v3000, MolFormat::Mol}, {inchi + " alanine", MolFormat::Guess},
                 {v2000 + "$$$$\n" + v3000 + "$$$$\n", MolFormat::Guess}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Trip t = RoundTrip(c.text, c.format);
        EXPECT_GE(t.records, 1);
        EXPECT_EQ(t.same, t.records) << Report(t);
        EXPECT_EQ(ReadMolecules(c.text, c.format).mols[0].smiles, Canon("C[C@H](N)C(=O)O"));
    }
    // A reaction, as SMILES and as an RXN file: reactants, agents, products.
    for (const std::string& text : {std::string("CC(=O)O.OCC>[H+]>CC(=O)OCC.O esterification"),
                                    std::string("$RXN\n\n      RDKit\n\n  1  1\n$MOL\n") + v2000 + "$MOL\n" + v2000}) {
        MolInput in = ReadMolecules(text, MolFormat::Guess);
        EXPECT_TRUE(in.reaction);
        EXPECT_GE(in.reactants.size(), 1u);
        EXPECT_GE(in.products.size(), 1u);
        for (const MolIn& m : in.mols) EXPECT_EQ(m.error, "");
    }
    // Bad records are named; the others are read.
    MolInput bad = ReadMolecules("CCO good\nC1CC bad-ring\nC(C)(C)(C)(C)C too-many\n", MolFormat::Smiles);
    ASSERT_EQ(bad.mols.size(), 3u);
    EXPECT_EQ(bad.mols[0].error, "");
    EXPECT_NE(bad.mols[1].error, "");
    EXPECT_NE(bad.mols[2].error, "");
    EXPECT_EQ(bad.mols[2].name, "too-many");
    MolInput sd = ReadMolecules(v2000 + "$$$$\n$$$$\n" + v2000 + "$$$$\n", MolFormat::Sdf);
    ASSERT_EQ(sd.mols.size(), 3u);
    EXPECT_EQ(sd.mols[1].error, "an empty record");
    EXPECT_EQ(sd.mols[2].error, "");
    MolInput query = ReadMolecules("C*", MolFormat::Smiles);
    EXPECT_NE(query.mols[0].error.find("cannot hold"), std::string::npos) << query.mols[0].error;
    EXPECT_NE(ReadMolecules("  \n", MolFormat::Guess).error, "");
}

// The drawing as a chemist makes it: labels with hydrogens and charges,
// Left Alkyl where the bonds go right, ring doubles inside their ring,
// bonds of StdBlen, no two atoms on one place, a given layout kept.
// A SMILES of many fragments (a large selection copied as one SMILES) is
// laid out fragment by fragment and set in rows: RDKit's layout of them
// all together took minutes for these 900, the window frozen. No two
// fragments' boxes meet, and the rows run left to right, top to bottom.
TEST(ChemImport, ManyFragmentsAreLaidOutInRows) {
    std::string smiles;
    for (int i = 0; i < 900; ++i) smiles += i ? ".c1ccccc1O" : "c1ccccc1O";
    MolInput in = ReadMolecules(smiles + " many", MolFormat::Smiles);
    ASSERT_EQ(in.mols.size(), 1u);
    const ChemMol& m = in.mols[0].mol;
    ASSERT_EQ(m.atoms.size(), 900u * 7);
    struct Box {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    };
    std::vector<Box> boxes(900);
    for (std::size_t i = 0; i < m.atoms.size(); ++i) {   // SMILES order: seven atoms a fragment
        Box& b = boxes[i / 7];
        b.x0 = std::min(b.x0, m.atoms[i].x), b.x1 = std::max(b.x1, m.atoms[i].x);
        b.y0 = std::min(b.y0, m.atoms[i].y), b.y1 = std::max(b.y1, m.atoms[i].y);
    }
    int rows = 1;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        const Box &a = boxes[i - 1], &b = boxes[i];
        if (b.x0 > a.x1) continue;                       // beside it in the same row
        EXPECT_LT(b.y1, a.y0) << "fragment " << i << " neither beside nor below the one before";
        ++rows;
    }
    EXPECT_GT(rows, 10);
    EXPECT_LT(rows, 60);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            ASSERT_TRUE(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0) << i << " meets " << j;
        }
}

TEST(ChemImport, DrawnAsAChemistDraws) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MolInput in = ReadMolecules("OCC[NH3+]", MolFormat::Smiles);
    ASSERT_EQ(in.mols.size(), 1u);
    std::map<std::string, bool> labels;
    for (int i = 0; i < 4; ++i) {
        bool left = false;
        std::string l = MoleculeLabel(in.mols[0], i, &left);
        if (!l.empty()) labels[l] = left;
    }
    // The depiction puts one end left and one right.
    EXPECT_TRUE((labels.count("HO") && labels["HO"] && labels.count("NH3^+^")) ||
                (labels.count("OH") && labels.count("H3N^+^") && labels["H3N^+^"]))
        << labels.size();
    ResetStore();
    MolInput enone = ReadMolecules("O=C1C=CCCC1 cyclohexenone", MolFormat::Smiles);
    Struc* s = BuildMolecules(enone, 600, false);
    ASSERT_TRUE(s);
    // The ring's atoms: the ends of its bonds, not the turtle's points.
    std::set<const Atom*> ring;
    for (const Bond* b = s->blist; b; b = b->blink) {
        if (b->type == BondSingle) ring.insert(b->a0), ring.insert(b->a1);
        if (b->ep0) ring.insert(b->ep0), ring.insert(b->ep1);
    }
    double cx = 0, cy = 0;
    int n = 0;
    for (const Atom* a : ring)
        if (!a->payload) cx += a->X, cy += a->Y, ++n;
    ASSERT_EQ(n, 6);
    cx /= n, cy /= n;
    auto away = [&](const Bond* b) { return std::hypot((b->a0->X + b->a1->X) / 2 - cx, (b->a0->Y + b->a1->Y) / 2 - cy); };
    int endo = 0;
    for (const Bond* b = s->blist; b; b = b->blink)
        if (b->type == BondEndoDouble && !(b->a0 == b->ep0 && b->a1 == b->ep1)) {
            ++endo;
            for (const Bond* base = s->blist; base; base = base->blink)
                if (base->type == BondEndoDouble && base->a0 == base->ep0 && base->a1 == base->ep1)
                    EXPECT_LT(away(b), away(base));
        }
    EXPECT_EQ(endo, 1);
    ChemDrawing d = InterpretDrawing(StdBlen);
    ASSERT_EQ(d.mols.size(), 1u);
    EXPECT_EQ(DescribeMol(d.mols[0]).smiles, Canon("O=C1C=CCCC1"));
}

}  // namespace

namespace {

std::string Convert(const std::string& dir, const std::string& args, int* status) {
    return Shell("cd '" + dir + "' && QT_QPA_PLATFORM=offscreen timeout 60 '" KORV_CONVERT "' " + args, status);
}

// korv-convert takes molecule files in: one drawing of all records, one
// file or library entry per record named from its title; a refused record
// is named and the rest converted, with exit status 1.
TEST(ChemImport, KorvConvertDrawsMoleculeFiles) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    std::string dir = h.Dir();
    ASSERT_TRUE(WriteText(dir + "/in.smi", "CCO ethanol\nC1CC broken\nc1ccccc1O phenol\n"));
    int status = -1;
    std::string out = Convert(dir, "in.smi all.nft", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("in.smi: record 2 (broken): RDKit cannot read the SMILES \"C1CC\""), std::string::npos) << out;
    out = Convert(dir, "--chem-report ALL.NFT", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(" CCO"), std::string::npos) << out;
    EXPECT_NE(out.find(" Oc1ccccc1"), std::string::npos) << out;

    // A 3-D SD file into a library, one entry per record, and into files.
    std::string sdf = "/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf";
    out = Convert(dir, "--to k11 '" + sdf + "' LIG.K11", &status);
    EXPECT_EQ(status, 0) << out;
    out = Convert(dir, "--list LIG.K11", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("ZINC03814457"), std::string::npos) << out;
    MolInput cdk2 = ReadMolecules(ReadAll(sdf), MolFormat::Sdf);
    EXPECT_NE(out.find(std::to_string(cdk2.mols.size() - 1) + ":" + cdk2.mols.back().name), std::string::npos) << out;
    EXPECT_EQ(out.find(std::to_string(cdk2.mols.size()) + ":"), std::string::npos) << out;
    std::filesystem::create_directory(dir + "/each");
    out = Convert(dir, "--to nft in.smi each", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/each/ethanol.NFT")) << out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/each/phenol.NFT")) << out;
    out = Convert(dir, "--chem-report each/phenol.NFT", &status);
    EXPECT_NE(out.find(" Oc1ccccc1"), std::string::npos) << out;
    // Not a molecule at all.
    ASSERT_TRUE(WriteText(dir + "/junk.mol", "this is no molfile\n"));
    out = Convert(dir, "junk.mol junk.nft", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/JUNK.NFT"));
}

}  // namespace

namespace {

// A reaction drawn: reactants, the arrow with its agent above, products,
// "+" between; read back as the same reaction.
TEST(ChemImport, AReactionIsDrawnAndReadBack) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    MolInput in = ReadMolecules("CC(=O)O.OCC>OS(=O)(=O)O>CC(=O)OCC.O esterification", MolFormat::Smiles);
    ASSERT_TRUE(in.reaction);
    ResetStore();
    ASSERT_TRUE(BuildMolecules(in, 600, false));
    int plus = 0, arrows = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        if (!StrucTab[i].busy) continue;
        for (const Atom* a = StrucTab[i].alist; a; a = a->alink) {
            char text[PayloadBufSize] = {};
            GetPayload(a, text);
            plus += a->PtType == PtCaption && std::string(text) == "+";
        }
        for (const Bond* b = StrucTab[i].blist; b; b = b->blink) arrows += b->type == BondRxnArrow && b->a0 == b->ep0;
    }
    EXPECT_EQ(plus, 2);
    EXPECT_EQ(arrows, 1);
    ChemDrawing d = InterpretDrawing(StdBlen);
    ASSERT_TRUE(d.reaction);
    std::string smiles, error;
    ASSERT_TRUE(ReactionSmiles(d, &smiles, &error)) << error;
    auto canon = [](const std::string& side) { return Join(Fragments(Canon(side))); };
    size_t g1 = smiles.find('>'), g2 = smiles.find('>', g1 + 1);
    EXPECT_EQ(canon(smiles.substr(0, g1)), canon("CC(=O)O.OCC")) << smiles;
    EXPECT_EQ(canon(smiles.substr(g1 + 1, g2 - g1 - 1)), canon("OS(=O)(=O)O")) << smiles;
    EXPECT_EQ(canon(smiles.substr(g2 + 1)), canon("CC(=O)OCC.O")) << smiles;
}

}  // namespace
