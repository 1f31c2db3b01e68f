// The label reader: formulas, abbreviations and condensed groups, each
// hung on a methyl and compared by canonical SMILES; and the labels it
// must refuse, with the reason it gives.
#include "chem_fixture.h"

using namespace chemtest;

namespace {

// CH3 bonded to the label's attach atom.
std::string OnMethyl(const char* label, bool left, std::string* why) {
    // The two-argument call gives no count of outside bonds, unlike the one in OnMethyls, which
    // passes the number of methyls.
    LabelReading r = ParseLabel(label, left);
    *why = r.why;
    // The reason is already in why, so a row that should have read fails its comparison against a
    // SMILES and prints the reason beside it.
    if (!r.ok) return "refused";
    ChemMol m;
    m.atoms = r.atoms;
    m.bonds = r.bonds;
    // A default ChemAtom stands for the methyl's carbon: "O" has to come out as "CO". It goes
    // after the label's atoms, because r.bonds and r.attach are indices into r.atoms and would
    // point at the wrong atoms if anything were put in front.
    m.atoms.push_back(ChemAtom{});
    ChemBond b;
    // The index of the atom just pushed. For a label of two atoms, 0 and 1, the methyl is atom 2.
    // The bond's other fields keep their defaults, which the expected strings read as a single
    // bond.
    b.a = int(m.atoms.size()) - 1;
    b.b = r.attach;
    m.bonds.push_back(b);
    MolFacts f = DescribeMol(m);
    // An error comes back as text with a prefix, so it can't equal an expected SMILES and the
    // failed comparison shows it.
    return f.ok ? f.smiles : "rdkit: " + f.error;
}

// The SMILES is that of the whole molecule, methyl included: "Me" expects ethane, "CC", and "Et"
// propane, "CCC". It goes through Canon before comparing, so a new row may use whichever valid
// spelling is easiest to read.
struct Row {
    const char* label;
    bool left;
    const char* smiles;   // of CH3-label
};

// The left flag is the reading direction, and some labels must give the same group either way:
// "H3C" stands here with both values and expects "CC" each time. Markup may not change the
// chemistry either: "C\2\H5" is read as C2H5 and expects "CCC".
const Row Read[] = {
    {"OH", false, "CO"},          {"HO", true, "CO"},           {"CH3", false, "CC"},
    {"H3C", true, "CC"},          {"H3C", false, "CC"},         {"NH2", false, "CN"},
    {"H2N", true, "CN"},          {"O", false, "CO"},           {"Cl", false, "CCl"},
    {"N^+^", false, "C[NH3+]"},   {"O^-^", false, "C[O-]"},     {"NH3^+^", false, "C[NH3+]"},
    {"NH3+", false, "C[NH3+]"},   {"CH$3", false, "CC"},        {"C\\2\\H5", false, "CCC"},
    {"Me", false, "CC"},          {"Et", false, "CCC"},         {"Pr", false, "CCCC"},
    {"iPr", false, "CC(C)C"},     {"tBu", false, "CC(C)(C)C"},  {"Ph", false, "Cc1ccccc1"},
    {"Bn", false, "CCc1ccccc1"},  {"Ac", false, "CC(C)=O"},     {"OMe", false, "COC"},
    {"OEt", false, "CCOC"},       {"OAc", false, "COC(C)=O"},   {"CO2H", false, "CC(=O)O"},
    {"COOH", false, "CC(=O)O"},   {"CO2Me", false, "COC(C)=O"}, {"CN", false, "CC#N"},
    {"NO2", false, "C[N+](=O)[O-]"}, {"CF3", false, "CC(F)(F)F"}, {"SO3H", false, "CS(=O)(=O)O"},
    {"OTs", false, "COS(=O)(=O)c1ccc(C)cc1"}, {"Boc", false, "CC(=O)OC(C)(C)C"},
    {"NHBoc", false, "CNC(=O)OC(C)(C)C"}, {"CH2OH", false, "CCO"}, {"CH2CH3", false, "CCC"},
    {"NMe2", false, "CN(C)C"},    {"N(CH3)2", false, "CN(C)C"}, {"CH(CH3)2", false, "CC(C)C"},
    {"C(CH3)3", false, "CC(C)(C)C"}, {"(CH2)2OH", false, "CCCO"}, {"CH2Ph", false, "CCc1ccccc1"},
    {"OCH3", false, "COC"},       {"C6H5", false, "Cc1ccccc1"},  {"H", false, "[H]C"},       {"CCl3", false, "CC(Cl)(Cl)Cl"},
    // Left-running labels hang by their last atom.
    {"MeO", true, "COC"},         {"HOH2C", true, "CCO"},       {"HOOC", true, "CC(=O)O"},
    {"MeO2C", true, "COC(C)=O"},  {"F3C", true, "CC(F)(F)F"},   {"O2N", true, "C[N+](=O)[O-]"},
    {"NC", true, "CC#N"},         {"Me3Si", true, "C[Si](C)(C)C"}, {"AcHN", true, "CNC(C)=O"},
    {"PhCH2", true, "CCc1ccccc1"},
    // Isotopes: a mass number raised before its element.
    {"^13^CH3", false, "[13CH3]C"}, {"H3^13^C", true, "[13CH3]C"}, {"^18^OH", false, "C[18OH]"},
};

// A label on n methyls (0: the label alone), its bonds as the drawing gives them.
std::string OnMethyls(const char* label, bool left, int n, std::string* why) {
    // The count matters to the reading, not just to the molecule built below. With n = 2 "CO"
    // reads as a ketone, while CondensedRefused expects the same label, read without a count, to
    // be refused because its carbon would be a radical.
    LabelReading r = ParseLabel(label, left, n);
    *why = r.why;
    if (!r.ok) return "refused";
    ChemMol m;
    m.atoms = r.atoms;
    m.bonds = r.bonds;
    // Every methyl is bonded to the same attach atom, so "NH" with n = 2 gives "CNC". With n = 0
    // the loop adds nothing and r.attach goes unused, which leaves an ion such as "NH4^+^" on its
    // own.
    for (int k = 0; k < n; ++k) {
        m.atoms.push_back(ChemAtom{});
        ChemBond b;
        b.a = int(m.atoms.size()) - 1;
        b.b = r.attach;
        m.bonds.push_back(b);
    }
    MolFacts f = DescribeMol(m);
    if (!f.ok) return "rdkit: " + f.error;
    return f.smiles;
}

// methyls is used twice: as the count handed to ParseLabel and as the number of carbons hung on
// the result. The SMILES includes those carbons.
struct Condensed {
    const char* label;
    bool left;
    int methyls;
    const char* smiles;
};

// Condensed formulas mean their double bonds: C=O, S=O, N=C, N=N.
const Condensed Condensed_[] = {
    {"COCH3", false, 1, "CC(C)=O"},        {"CO2CH3", false, 1, "COC(C)=O"},
    {"COOCH3", false, 1, "COC(C)=O"},      {"COCl", false, 1, "CC(=O)Cl"},
    {"C(O)CH3", false, 1, "CC(C)=O"},      {"C(=O)CH3", false, 1, "CC(C)=O"},
    {"SO2CH3", false, 1, "CS(C)(=O)=O"},   {"SO2NH2", false, 1, "CS(N)(=O)=O"},
    {"CONHMe", false, 1, "CNC(C)=O"},      {"OCOCH3", false, 1, "COC(C)=O"},
    {"NHCOCH3", false, 1, "CNC(C)=O"},     {"COO^-^", false, 1, "CC(=O)[O-]"},
    {"CO2^-^", false, 1, "CC(=O)[O-]"},    {"NCO", false, 1, "CN=C=O"},
    {"NCS", false, 1, "CN=C=S"},           {"SCN", false, 1, "CSC#N"},
    {"OCN", false, 1, "COC#N"},            {"N3", false, 1, "CN=[N+]=[N-]"},
    {"CH2N3", false, 1, "CCN=[N+]=[N-]"},  {"NMe3^+^", false, 1, "C[N+](C)(C)C"},
    {"CH2NMe3^+^", false, 1, "CC[N+](C)(C)C"}, {"SO3^-^", false, 1, "CS(=O)(=O)[O-]"},
    {"OSO3^-^", false, 1, "COS(=O)(=O)[O-]"}, {"CO2tBu", false, 1, "CC(=O)OC(C)(C)C"},
    {"CH2CHO", false, 1, "CCC=O"},         {"CH2COCH3", false, 1, "CCC(C)=O"},
    {"CSNH2", false, 1, "CC(N)=S"},        {"CON(CH3)2", false, 1, "CC(=O)N(C)C"},
    {"SOCH3", false, 1, "CS(C)=O"},        {"NO", false, 1, "CN=O"},
    {"CH=CH2", false, 1, "CC=C"},          {"C#CH", false, 1, "CC#C"},
    {"CH(OH)CH3", false, 1, "CC(C)O"},    {"CH2OCH3", false, 1, "CCOC"},         {"CF2OCF3", false, 1, "CC(F)(F)OC(F)(F)F"},
    // In a chain: a ketone and a sulfone written on their point.
    {"CO", false, 2, "CC(C)=O"},           {"SO2", false, 2, "CS(C)(=O)=O"},
    {"NH", false, 2, "CNC"},
    // Ions on their own.
    {"SO4^2-^", false, 0, "O=S(=O)([O-])[O-]"}, {"CO3^2-^", false, 0, "O=C([O-])[O-]"},
    {"PO4^3-^", false, 0, "O=P([O-])([O-])[O-]"}, {"NH4^+^", false, 0, "[NH4+]"},
    // Written towards their point.
    {"^+^H3N", true, 1, "C[NH3+]"},        {"^-^O2C", true, 1, "CC(=O)[O-]"},
    {"^-^OOC", true, 1, "CC(=O)[O-]"},     {"H3COC", true, 1, "CC(C)=O"},
    {"H3CO2C", true, 1, "COC(C)=O"},       {"H3COOC", true, 1, "COC(C)=O"},
    {"Me3N^+^", true, 1, "C[N+](C)(C)C"},  {"(H3C)2N", true, 1, "CN(C)C"},
    {"AcO", true, 1, "COC(C)=O"},          {"H2NO2S", true, 1, "CS(N)(=O)=O"}, {"H2NSO2", true, 1, "CS(N)(=O)=O"},
    {"N3", true, 1, "CN=[N+]=[N-]"},       {"OCN", true, 1, "CN=C=O"},
    {"HO3S", true, 1, "CS(=O)(=O)O"},      {"SO3H", true, 1, "CS(=O)(=O)O"},
    // Towards their point in reading order, and as written on the right.
    {"CH3O", true, 1, "COC"},              {"CH3CONH", true, 1, "CNC(C)=O"},
    {"CH3S", true, 1, "CSC"},              {"CH3OCH2", true, 1, "CCOC"},
    {"CH3CO2", true, 1, "COC(C)=O"},       {"CH3OCO", true, 1, "COC(C)=O"},
    {"PhCH2O", true, 1, "COCc1ccccc1"},    {"CH3O2C", true, 1, "COC(C)=O"},
    {"C2H5OOC", true, 1, "CCOC(C)=O"},     {"NO2", true, 1, "C[N+](=O)[O-]"},
    {"CN", true, 1, "CC#N"},               {"OMe", true, 1, "COC"},
    // Protecting and other named groups.
    {"Fmoc", false, 1, "CC(=O)OCC1c2ccccc2-c2ccccc21"}, {"NHFmoc", false, 1, "CNC(=O)OCC1c2ccccc2-c2ccccc21"},
    {"PMBO", true, 1, "COCc1ccc(OC)cc1"}, {"OTIPS", false, 1, "CO[Si](C(C)C)(C(C)C)C(C)C"},
    {"Bpin", false, 1, "CB1OC(C)(C)C(C)(C)O1"}, {"Piv", false, 1, "CC(=O)C(C)(C)C"},
    {"MOMO", true, 1, "COCOC"},            {"Tr", false, 1, "CC(c1ccccc1)(c1ccccc1)c1ccccc1"},
    // Deuterium, written D or ^2^H.
    {"CD3", false, 1, "[2H]C([2H])([2H])C"}, {"D3C", true, 1, "[2H]C([2H])([2H])C"},
    {"C^2^H3", false, 1, "[2H]C([2H])([2H])C"}, {"OD", false, 1, "[2H]OC"},
    {"D", false, 1, "[2H]C"},              {"D2O", false, 0, "[2H]O[2H]"},
    {"CD2OD", false, 1, "[2H]OC([2H])([2H])C"},
};

// The reason is compared whole, not searched for, so rewording a message in the reader means
// changing its row here too.
struct Refusal {
    const char* label;
    const char* why;
};

// These are read with left false and no count. The reason for "CH3 " ends in two spaces: one
// belongs to the message, the other is the refused character itself. The last two rows go one past
// the limit: beryllium has 4 electrons and can't lose 5, lithium has 3 and can't lose 4. The long
// run of plus signs is refused earlier, as text that is no charge at all.
const Refusal Refused[] = {
    {"Xy", "no element Xy"},
    {"Q", "no element Q"},
    {"R1", "an R-group"},
    {"Ar", "an R-group"},
    {"CH^+", "markup without its closing ^"},
    {"C\\2", "markup without its closing \\"},
    {"%aOH", "a character of the Special font"},
    {"N^x^", "superscript \"x\" is not a charge"},
    {"CH3 ", "the character  "},
    {"2", "a count without its group"},
    {"C(CH3", "a ( without its )"},
    {"CH3)", "a ) without its ("},
    {"hO", "no element begins with h"},
    {"C0", "a count of 0"},
    {"Cl2", "a group with nothing to hang on"},
    {"^13^Me", "a mass number before a group"},
    // More charge than an atom can carry.
    {"N^++++++++++++++++++++++^", "superscript \"++++++++++++++++++++++\" is not a charge"},
    {"Be^5+^", "a charge of +5 on an atom of 4 electrons"},
    {"Li^4+^", "a charge of +4 on an atom of 3 electrons"},
};

// What a condensed formula cannot mean is refused, never made a radical.
const Refusal CondensedRefused[] = {
    {"CO", "C would be a radical"},
    {"CH2CH", "C would be a radical"},
    {"COCH2", "C would be a radical"},
};

}  // namespace

TEST(ChemLabels, FormulasAbbreviationsAndCondensedGroupsRead) {
    for (const Row& row : Read) {
        SCOPED_TRACE(std::string(row.label) + (row.left ? " (left)" : ""));
        std::string why;
        // why is filled by the call inside the comparison. That works because the message after <<
        // is only put together once the comparison has failed.
        EXPECT_EQ(OnMethyl(row.label, row.left, &why), Canon(row.smiles)) << why;
    }
}

TEST(ChemLabels, CondensedFormulasReadWithTheirMultipleBonds) {
    for (const Condensed& row : Condensed_) {
        // The trace names side and count because a label alone doesn't identify its row: "N3" and
        // "SO3H" are read from both sides.
        SCOPED_TRACE(std::string(row.label) + (row.left ? " (left)" : "") + " on " + std::to_string(row.methyls));
        std::string why;
        EXPECT_EQ(OnMethyls(row.label, row.left, row.methyls, &why), Canon(row.smiles)) << why;
    }
    // In "CH2CH" the last carbon has one bond to carbon and one to hydrogen, two short of four,
    // and its neighbour is already full, so no double bond can make up the difference. No molecule
    // is built; the reading itself must refuse.
    for (const Refusal& r : CondensedRefused) {
        SCOPED_TRACE(r.label);
        LabelReading lr = ParseLabel(r.label, false);
        EXPECT_FALSE(lr.ok);
        EXPECT_EQ(lr.why, r.why);
    }
}

TEST(ChemLabels, WhatIsNotChemistryIsRefusedWithItsReason) {
    for (const Refusal& r : Refused) {
        SCOPED_TRACE(r.label);
        LabelReading lr = ParseLabel(r.label, false);
        EXPECT_FALSE(lr.ok);
        EXPECT_EQ(lr.why, r.why);
    }
    // A label of exactly MaxLabel characters is already too long. Its letters are all valid carbon
    // symbols, so the length has to be the reason given. The expected text spells out 200 and must
    // follow if the limit changes.
    std::string longest(MaxLabel, 'C');
    LabelReading lr = ParseLabel(longest.c_str(), false);
    EXPECT_FALSE(lr.ok);
    EXPECT_EQ(lr.why, "too long for a formula (200 characters)");
}

// Counted groups are copied with the bonds inside them only: "SO4" once
// copied the bond that joins the group on, to atoms that do not exist.
TEST(ChemLabels, CountedGroupsKeepTheirBondsInside) {
    for (const char* label : {"SO4^2-^", "C(CH2CH3)3", "(CH2)3OH", "Me3Si", "NEt2"}) {
        SCOPED_TRACE(label);
        // The first letter chooses the count, so another label beginning with S added to this list
        // would also be read with no outside bond.
        LabelReading r = ParseLabel(label, false, label[0] == 'S' ? 0 : 1);   // the sulfate ion on its own
        // Stops the test here, since the atoms and bonds of a refused reading are not worth
        // checking.
        ASSERT_TRUE(r.ok) << r.why;
        for (const ChemBond& b : r.bonds) {
            // The cast catches negative indices as well: -1 becomes the largest size_t and fails
            // the same comparison as an index past the end.
            EXPECT_LT(size_t(b.a), r.atoms.size());
            EXPECT_LT(size_t(b.b), r.atoms.size());
        }
    }
    std::string why;
    // Indices in range could still join the wrong atoms, so the whole structure is compared too: a
    // central carbon holding the methyl and three separate ethyls.
    EXPECT_EQ(OnMethyl("C(CH2CH3)3", false, &why), Canon("CC(CC)(CC)CC")) << why;
    EXPECT_EQ(OnMethyl("NEt2", false, &why), Canon("CN(CC)CC")) << why;
}

// ElementNumber takes the symbol and its length and gives the atomic number, or 0 where there is
// no such element. Case decides: "Cl" is 17 but "CL" is nothing. Og, 118, tries the far end of the
// periodic table.
TEST(ChemLabels, ElementSymbolsAreCaseExact) {
    EXPECT_EQ(ElementNumber("C", 1), 6);
    EXPECT_EQ(ElementNumber("Cl", 2), 17);
    EXPECT_EQ(ElementNumber("Og", 2), 118);
    EXPECT_EQ(ElementNumber("CL", 2), 0);
    EXPECT_EQ(ElementNumber("J", 1), 0);
}
