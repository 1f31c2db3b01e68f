// Drawings built as the editor builds them, read as molecules: canonical
// SMILES and formula per drawing, and every MOL and SD file written read
// back by RDKit and by Open Babel as the same molecule.
#include "chem_fixture.h"

#include "base/ids.h"
#include "platform/win.h"

#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/FileParsers/MolSupplier.h>

#include <tuple>

using namespace chemtest;

namespace {

struct Row {
    const char* id;
    void (*build)();
    const char* smiles;    // as a chemist writes it; compared in canonical form
    const char* formula;
};

// Ethane-ol drawn as a zigzag with its oxygen as the label "OH".
void Ethanol() {
    Sketch k;
    int a = k.Point(0, 0), b = k.Point(14, -8), o = k.Point(28, 0, "OH");
    k.Line(a, b);
    k.Line(b, o);
}

// Ethanol with its methyl carbon-13.
void LabelledEthanol() {
    Sketch k;
    int a = k.Point(0, 0, "^13^CH3"), b = k.Point(14, -8), o = k.Point(28, 0, "OH");
    k.Line(a, b);
    k.Line(b, o);
}

// A Kekulé ring of Exo Double and Single bonds; the top atom gets label.
void KekuleRing(const char* top) {
    Sketch k;
    std::vector<int> h = k.Hexagon(30, 30);
    for (int i = 0; i < 6; ++i) k.Line(h[size_t(i)], h[size_t((i + 1) % 6)], i % 2 ? BondSingle : BondExoDouble);
    if (top) k.Line(h[0], k.Point(30, -2, top));
}
void Toluene() { KekuleRing("CH3"); }
void Benzene() { KekuleRing(nullptr); }

void CircleBenzene() {
    Sketch k;
    k.Template(k.Point(0, 0), k.Point(16, 0), TplC6H6Circle);
}
// A labelled atom of the ring is aromatic with it.
void Pyridine() {
    Sketch k;
    int a = k.Point(0, 0), b = k.Point(16, 0);
    k.Template(a, b, TplC6H6Circle);
    SetPayload(k.at[size_t(a)], "N");
}
// The phenyl template hangs its ring on the base bond's second atom.
void PhenylCircle() {
    Sketch k;
    k.Template(k.Point(0, 0), k.Point(16, 0), TplPhenylCircle);
}

// The Kekulé templates draw their inner lines as lines of their own.
void BondsBenzene() {
    Sketch k;
    k.Template(k.Point(0, 0), k.Point(16, 0), TplC6H6Bonds);
}
void PhenylBonds() {
    Sketch k;
    k.Template(k.Point(0, 0), k.Point(16, 0), TplPhenylBonds);
}
void Cyclopentadiene() {
    Sketch k;
    k.Template(k.Point(0, 0), k.Point(16, 0), TplC5H5Cp);
}
// Ethylene beside ethane, both drawn by hand with plain lines (and a hydroxyl
// dotted to the ethylene): the short
// line beside the first bond is its second line, the lone line far off
// another molecule.
void HandDrawn() {
    Sketch k;
    int a = k.Point(0, 0), b = k.Point(16, 0);
    k.Line(a, b);
    k.Line(k.Point(3, 3), k.Point(13, 3));
    k.Line(k.Point(0, 40), k.Point(16, 40));
    // A dotted line (a hydrogen bond) joins nothing.
    k.Line(a, k.Point(-16, 0, "OH"));
    SetStyle(k.s->blist->blink->blink->blink, StyleThick, ThickDotted);
}

// But-2-ene as a zigzag (trans) and as a U (cis): the geometry of the
// drawing is the double bond's configuration.
void TransButene() {
    Sketch k;
    int a = k.Point(0, 0), b = k.Point(14, -8), c = k.Point(28, 0), d = k.Point(42, -8);
    k.Line(a, b);
    k.Line(b, c, BondExoDouble);
    k.Line(c, d);
}
void CisButene() {
    Sketch k;
    int a = k.Point(0, -14), b = k.Point(4, 0), c = k.Point(20, 0), d = k.Point(24, -14);
    k.Line(a, b);
    k.Line(b, c, BondExoDouble);
    k.Line(c, d);
}

// Butan-2-ol with its OH up from the stereocentre, by wedge or hash.
void Butanol(int type) {
    Sketch k;
    int c1 = k.Point(0, 0), c0 = k.Point(-14, 8), c2 = k.Point(14, 8), c3 = k.Point(28, 0);
    int o = k.Point(0, -16, "OH");
    k.Line(c0, c1);
    k.Line(c1, c2);
    k.Line(c2, c3);
    k.Line(c1, o, type);
}
void WedgeButanol() { Butanol(BondWedge); }
// Both on one centre: the OH towards the viewer, the H away.
void WedgeAndHashButanol() {
    Sketch k;
    int c1 = k.Point(0, 0), c0 = k.Point(-14, 8), c2 = k.Point(14, 8), c3 = k.Point(28, 0);
    k.Line(c0, c1);
    k.Line(c1, c2);
    k.Line(c2, c3);
    k.Line(c1, k.Point(-8, -14, "OH"), BondWedge);
    k.Line(c1, k.Point(8, -14, "H"), Bond5Hatched);
}
void HashButanol() { Butanol(Bond3Hatched); }

void AceticAcid() {
    Sketch k;
    k.Line(k.Point(0, 0), k.Point(14, -8, "CO2H"));
}

void Tetramethylammonium() {
    Sketch k;
    int n = k.Point(0, 0, "N^+^");
    for (auto [x, y] : {std::pair{16.f, 0.f}, {-16.f, 0.f}, {0.f, 16.f}, {0.f, -16.f}}) k.Line(n, k.Point(x, y));
}

// Acetonitrile drawn with a Triple bond and a Left Alkyl "H3C".
void Acetonitrile() {
    Sketch k;
    int c = k.Point(16, 0);
    k.Line(k.Point(0, 0, "H3C", PtLeftAlkyl), c);
    k.Line(c, k.Point(32, 0, "N"), BondTriple);
}

// Acetonitrile again, its triple bond drawn by hand: a line with a short
// line on each side.
void HandDrawnTriple() {
    Sketch k;
    int a = k.Point(0, 0), b = k.Point(16, 0), n = k.Point(32, 0, "N");
    k.Line(a, b);
    k.Line(b, n);
    k.Line(k.Point(19, -3), k.Point(29, -3));
    k.Line(k.Point(19, 3), k.Point(29, 3));
}

// Condensed labels as they are drawn: methyl acetate's ester on a ring
// carbon, an acetamide, a carboxylate and an ammonium on either end.
void Condensed() {
    Sketch k;
    std::vector<int> h = k.Hexagon(40, 40);
    for (int i = 0; i < 6; ++i) k.Line(h[size_t(i)], h[size_t((i + 1) % 6)], i % 2 ? BondSingle : BondExoDouble);
    k.Line(h[0], k.Point(40, 8, "CO2CH3"));
    k.Line(h[2], k.Point(68, 72, "NHCOCH3"));
    k.Line(h[4], k.Point(12, 72, "^-^OOC", PtLeftAlkyl));
}

// A benzene ring drawn as the Kekulé template draws it, with labels on
// some corners (corner 0 at the top, then clockwise), each label a bond
// length out; a corner's label is Left Alkyl when it lies left of the ring.
void RingWith(std::initializer_list<std::pair<int, const char*>> labels) {
    Sketch k;
    std::vector<int> h = k.Hexagon(60, 60);
    for (int i = 0; i < 6; ++i) k.Line(h[size_t(i)], h[size_t((i + 1) % 6)], i % 2 ? BondSingle : BondExoDouble);
    for (auto [corner, label] : labels) {
        double a = (-90 + 60 * corner) * 3.14159265358979 / 180;
        float x = float(60 + 32 * std::cos(a)), y = float(60 + 32 * std::sin(a));
        k.Line(h[size_t(corner)], k.Point(x, y, label, x < 55 ? PtLeftAlkyl : PtPoint));
    }
}
void Aspirin() { RingWith({{0, "CO2H"}, {1, "OCOCH3"}}); }
void Paracetamol() { RingWith({{0, "NHCOCH3"}, {3, "OH"}}); }
void Ibuprofen() { RingWith({{0, "CH2CH(CH3)2"}, {3, "CH(CH3)COOH"}}); }
void Nitrosulfonamide() { RingWith({{1, "SO2NH2"}, {4, "O2N"}}); }
void FormylBenzoate() { RingWith({{5, "MeO2C"}, {2, "CHO"}}); }
void Anisidine() { RingWith({{4, "CH3O"}, {1, "NH3^+^"}}); }

const Row Rows[] = {
    {"ethanol", Ethanol, "CCO", "C2H6O"},
    {"13C-ethanol", LabelledEthanol, "[13CH3]CO", "C2H6O"},
    {"toluene", Toluene, "Cc1ccccc1", "C7H8"},
    {"benzene-exo", Benzene, "c1ccccc1", "C6H6"},
    {"benzene-circle", CircleBenzene, "c1ccccc1", "C6H6"},
    {"phenyl-circle", PhenylCircle, "Cc1ccccc1", "C7H8"},
    {"pyridine", Pyridine, "c1ccncc1", "C5H5N"},
    {"benzene-bonds", BondsBenzene, "c1ccccc1", "C6H6"},
    {"phenyl-bonds", PhenylBonds, "Cc1ccccc1", "C7H8"},
    {"cyclopentadiene", Cyclopentadiene, "C1=CCC=C1", "C5H6"},
    {"wedge", WedgeButanol, "C[C@@H](O)CC", "C4H10O"},
    {"hash", HashButanol, "C[C@H](O)CC", "C4H10O"},
    {"wedge-and-hash", WedgeAndHashButanol, "C[C@@H](O)CC", "C4H10O"},
    {"acetic-acid", AceticAcid, "CC(=O)O", "C2H4O2"},
    {"trans-butene", TransButene, "C/C=C/C", "C4H8"},
    {"cis-butene", CisButene, "C/C=C\\C", "C4H8"},
    {"ammonium", Tetramethylammonium, "C[N+](C)(C)C", "C4H12N+"},
    {"acetonitrile", Acetonitrile, "CC#N", "C2H3N"},
    {"hand-drawn-triple", HandDrawnTriple, "CC#N", "C2H3N"},
    {"condensed", Condensed, "COC(=O)c1cc(C(=O)[O-])cc(NC(C)=O)c1", "C11H10NO5-"},
    {"aspirin", Aspirin, "CC(=O)Oc1ccccc1C(=O)O", "C9H8O4"},
    {"paracetamol", Paracetamol, "CC(=O)Nc1ccc(O)cc1", "C8H9NO2"},
    {"ibuprofen", Ibuprofen, "CC(C)Cc1ccc(C(C)C(=O)O)cc1", "C13H18O2"},
    {"nitrobenzenesulfonamide", Nitrosulfonamide, "NS(=O)(=O)c1ccc([N+](=O)[O-])cc1", "C6H6N2O4S"},
    {"methyl-formylbenzoate", FormylBenzoate, "COC(=O)c1ccc(C=O)cc1", "C9H8O3"},
    {"anisidinium", Anisidine, "COc1ccc([NH3+])cc1", "C7H10NO+"},
};

}  // namespace

TEST(ChemDrawings, EachReadsAsItsMoleculeAndReadsBackFromMolAndSdf) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.id);
        ResetStore();
        row.build();
        ChemDrawing d = InterpretDrawing(16);
        ASSERT_EQ(d.mols.size(), 1u);
        const ChemMol& m = d.mols[0];
        EXPECT_TRUE(m.notes.empty()) << m.notes[0];
        MolFacts f = DescribeMol(m);
        ASSERT_TRUE(f.ok) << f.error;
        EXPECT_EQ(f.smiles, Canon(row.smiles));
        EXPECT_EQ(f.formula, row.formula);
        // Construction points of the turtle bonds are not atoms (a drawn H is).
        std::unique_ptr<RDKit::ROMol> built(RDKit::SmilesToMol(row.smiles));
        size_t heavy = 0;
        for (const ChemAtom& at : m.atoms) heavy += at.element != 1;
        EXPECT_EQ(heavy, built->getNumAtoms());

        std::string error;
        std::string block = MolBlock({&m}, row.id, &error);
        EXPECT_EQ(error, "");
        std::unique_ptr<RDKit::ROMol> back(RDKit::MolBlockToMol(block));
        ASSERT_TRUE(back);
        EXPECT_EQ(RDKit::MolToSmiles(*back), f.smiles);
        std::string mol = h.Dir() + "/" + row.id + ".mol", sdf = h.Dir() + "/" + row.id + ".sdf";
        ASSERT_TRUE(WriteText(mol, block));
        std::string record = SdfRecord(m, row.id, &error);
        ASSERT_TRUE(WriteText(sdf, record + record));
        RDKit::SDMolSupplier supplier(sdf);
        int n = 0;
        while (!supplier.atEnd()) {
            std::unique_ptr<RDKit::ROMol> r(supplier.next());
            ASSERT_TRUE(r);
            EXPECT_EQ(RDKit::MolToSmiles(*r), f.smiles);
            EXPECT_EQ(r->getProp<std::string>("name"), row.id);
            EXPECT_EQ(r->getProp<std::string>("structure"), "1");
            ++n;
        }
        EXPECT_EQ(n, 2);
        EXPECT_EQ(BabelReads(mol, "mol"), std::vector<std::string>{f.smiles});
        // Our InChI (libinchi on the drawing) is Open Babel's of the MOL file.
        std::string inchi, key;
        ASSERT_TRUE(MolInchi(m, &inchi, &key, &error)) << error;
        std::string babel = Shell("obabel -imol '" + mol + "' -oinchi");
        size_t at = babel.find("InChI=");   // past a warning about charges
        std::string theirs = at == std::string::npos ? babel : babel.substr(at);
        EXPECT_EQ(theirs.substr(0, theirs.find_first_of(" \t\n")), inchi) << babel;
        EXPECT_EQ(key.size(), 27u);
        EXPECT_EQ(BabelReads(sdf, "sdf"), (std::vector<std::string>{f.smiles, f.smiles}));
    }
}

// Two structures and a reaction arrow between them, in a third.
TEST(ChemDrawings, AnArrowBetweenMoleculesMakesAReaction) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    {
        Sketch a(100, 200);
        int c = a.Point(0, 0), o = a.Point(14, -8, "OH");
        a.Line(a.Point(-14, 8), c);
        a.Line(c, o);
        Sketch w(160, 200);
        w.Line(w.Point(0, 0), w.Point(40, 0), BondRxnArrow);
        Sketch b(240, 200);
        int c2 = b.Point(0, 0);
        b.Line(b.Point(-14, 8), c2);
        b.Line(c2, b.Point(14, -8, "O"), BondExoDouble);
        Sketch agent(180, 170);   // above the arrow
        agent.Point(0, 0, "Pd");
        // Elsewhere on the page: a row below, far beyond the product, far
        // above the arrow.
        for (auto [x, y, label] : {std::tuple{240, 300, "Cl"}, {600, 200, "Br"}, {180, 60, "I"}}) {
            Sketch other(x, y);
            other.Line(other.Point(0, 0), other.Point(16, 0, label));
        }
        Sketch second(60, 200);   // a second reactant, in the row behind the first
        second.Line(second.Point(-16, 0), second.Point(0, 0, "NH2"));
    }
    ChemDrawing d = InterpretDrawing(16);
    ASSERT_TRUE(d.reaction);
    ASSERT_EQ(d.reactants.size(), 2u);
    ASSERT_EQ(d.products.size(), 1u);
    ASSERT_EQ(d.agents.size(), 1u);
    std::string rxn, error;
    ASSERT_TRUE(ReactionSmiles(d, &rxn, &error)) << error;
    EXPECT_EQ(rxn, "CCO.CN>[Pd]>CC=O");
    ASSERT_EQ(d.mols.size(), 8u);   // the others stay molecules of their own
    for (int k : {4, 5, 6}) EXPECT_EQ(DescribeMol(d.mols[size_t(k)]).smiles.substr(0, 1), "C");
    std::string block;
    ASSERT_TRUE(RxnBlock(d, "oxidation", &block, &error)) << error;
    std::string path = h.Dir() + "/r.rxn";
    ASSERT_TRUE(WriteText(path, block));
    int status = 0;
    std::string out = Shell("obabel -irxn '" + path + "' -osmi", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("1 molecule converted"), std::string::npos) << out;
    // The arrow's structure holds nothing chemical.
    EXPECT_TRUE(d.mols[1].atoms.empty());
    EXPECT_EQ(d.mols[1].notes, std::vector<std::string>{"nothing chemical in this structure"});
}

// A file may hold a turtle type as one line without its base pair: it is
// then the bond between the line's ends.
TEST(ChemDrawings, ATurtleTypeStoredAsOneLineIsThatBond) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Sketch k;
    int a = k.Point(0, 0), b = k.Point(16, 0), c = k.Point(32, 0, "N");
    k.Stored(a, b, BondSingle);
    k.Stored(b, c, BondTriple);
    ChemDrawing d = InterpretDrawing(16);
    ASSERT_EQ(d.mols.size(), 1u);
    EXPECT_EQ(DescribeMol(d.mols[0]).smiles, "CC#N");
    EXPECT_EQ(d.mols[0].notes, std::vector<std::string>{"a Triple line without its base atoms read as one bond"});
}

TEST(ChemDrawings, AShortLineBesideABondIsItsSecondLine) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    HandDrawn();
    ChemDrawing d = InterpretDrawing(16);
    ASSERT_EQ(d.mols.size(), 3u);   // the label alone is a molecule of its own
    EXPECT_EQ(DescribeMol(d.mols[2]).smiles, "[OH]");
    EXPECT_EQ(d.mols[2].notes, std::vector<std::string>{"label \"OH\": a radical (1 unpaired electron)"});
    EXPECT_EQ(DescribeMol(d.mols[0]).smiles, "C=C");
    EXPECT_EQ(DescribeMol(d.mols[1]).smiles, "CC");
    EXPECT_EQ(d.mols[0].notes, std::vector<std::string>{"a dotted line left out"});
}

// The atoms a label stands for get places of their own around the drawn
// atoms, which keep theirs.
TEST(ChemDrawings, ALabelsFurtherAtomsAreLaidOutAroundTheDrawing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    AceticAcid();
    ChemDrawing d = InterpretDrawing(16);
    ASSERT_EQ(d.mols.size(), 1u);
    const ChemMol& m = d.mols[0];
    std::string error;
    std::unique_ptr<RDKit::ROMol> back(RDKit::MolBlockToMol(MolBlock({&m}, "acid", &error), true, false));
    ASSERT_TRUE(back);
    const RDKit::Conformer& conf = back->getConformer();
    for (unsigned i = 0; i < back->getNumAtoms(); ++i) {
        if (m.atoms[i].drawn) {
            EXPECT_NEAR(conf.getAtomPos(i).x, m.atoms[i].x, 1e-3);
            EXPECT_NEAR(conf.getAtomPos(i).y, m.atoms[i].y, 1e-3);
        }
        for (unsigned j = 0; j < i; ++j) EXPECT_GT((conf.getAtomPos(i) - conf.getAtomPos(j)).length(), 1.0);
    }
}

// The loaded toolkit's check covers its whole table: a library built
// without a function added since, or with one of another signature, is
// refused.
#define WITH_INCHI(X) KORV_CHEMKIT_FUNCTIONS(X) X(inchi, MolInchi)
#define OTHER_SIGNATURE(X) X(describe, DescribeMol) X(molBlock, SdfRecord) X(sdfRecord, SdfRecord)
TEST(ChemKit, TheCheckCoversEveryFunctionAndSignature) {
    static_assert(KORV_CHEMKIT_CHECK(WITH_INCHI) != ChemKitAbi);
    static_assert(KORV_CHEMKIT_CHECK(OTHER_SIGNATURE) != ChemKitAbi);
    static_assert(KORV_CHEMKIT_CHECK(KORV_CHEMKIT_FUNCTIONS) == ChemKitAbi);
    // The library as built beside the programs has the program's check.
    win::HMODULE lib = win::LoadLibrary(KORV_CHEMKIT_LIB);
    ASSERT_TRUE(lib) << win::LibraryError();
    auto entry = reinterpret_cast<ChemKitEntryFn>(win::GetProcAddress(lib, ChemKitEntry));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry()->abi, ChemKitAbi);
    ChemMol ethanol;
    ethanol.atoms.resize(3);
    ethanol.atoms[2].element = 8;
    ethanol.atoms[1].x = 1.3, ethanol.atoms[2].x = 2.6;
    ethanol.bonds = {ChemBond{0, 1}, ChemBond{1, 2}};
    EXPECT_EQ(entry()->describe(ethanol).smiles, "CCO");
}

// A molecule of hundreds of atoms keeps the stereo its drawing marks (its
// stereo is perceived in the way that scales), and one without marks reads
// the same as ever.
TEST(ChemDrawings, ALargeMoleculeKeepsItsMarkedStereo) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ASSERT_TRUE(SetPoolCapacity(1000, 1000));
    for (int type : {BondWedge, BondSingle}) {
        SCOPED_TRACE(type);
        ResetStore();
        Sketch k(20, 200);
        int c1 = k.Point(0, 0);
        k.Line(k.Point(-14, 8), c1);
        k.Line(c1, k.Point(0, -16, "OH"), type);
        int last = c1;
        constexpr int Chain = 400;
        for (int i = 1; i <= Chain; ++i) {
            int next = k.Point(float(14 * i), i % 2 ? 8.f : 0.f);
            k.Line(last, next);
            last = next;
        }
        ChemDrawing d = InterpretDrawing(16);
        ASSERT_EQ(d.mols.size(), 1u);
        MolFacts f = DescribeMol(d.mols[0]);
        ASSERT_TRUE(f.ok) << f.error;
        std::string tail(Chain, 'C');
        EXPECT_EQ(f.smiles, Canon((type == BondWedge ? "C[C@@H](O)" : "CC(O)") + tail));
    }
    ResetStore();
    SetPoolCapacity(PoolRecords, PoolRecords);
}

// A double bond inside a label has no geometry the drawing gives: the
// layout of the label's atoms makes none up, in SMILES, MOL or InChI.
TEST(ChemDrawings, ADoubleBondInsideALabelHasNoGeometry) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    const std::pair<const char*, const char*> rows[] = {
        {"CH=CHCH3", "CCC=CC"}, {"CH=CHPh", "CCC=Cc1ccccc1"}, {"CH=NOH", "CCC=NO"}, {"N=NPh", "CCN=Nc1ccccc1"}};
    for (auto [label, smiles] : rows) {
        SCOPED_TRACE(label);
        ResetStore();
        Sketch k;
        int a = k.Point(0, 0), b = k.Point(14, -8), c = k.Point(28, 0, label);
        k.Line(a, b);
        k.Line(b, c);
        ChemDrawing d = InterpretDrawing(16);
        ASSERT_EQ(d.mols.size(), 1u);
        const ChemMol& m = d.mols[0];
        EXPECT_EQ(DescribeMol(m).smiles, Canon(smiles));
        std::string error;
        std::unique_ptr<RDKit::ROMol> back(RDKit::MolBlockToMol(MolBlock({&m}, label, &error)));
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(RDKit::MolToSmiles(*back), Canon(smiles));
        std::string inchi, key;
        ASSERT_TRUE(MolInchi(m, &inchi, &key, &error)) << error;
        EXPECT_EQ(inchi.find("/b"), std::string::npos) << inchi;
    }
}
