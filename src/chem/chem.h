// chem.h — the drawing read as chemistry.
//
// A drawing is lines and labels; this module reads it as molecules, so that
// an archive of drawings can be searched and exchanged with chemistry
// tools. The reading is ours (interpret.cpp, labels.cpp): each connected
// group of atoms of a structure becomes one molecule of plain records
// below — unlabelled vertices are carbons, labels are parsed as formulas
// or abbreviations, multi-line bonds built by turtle strings are collapsed
// through their ep0/ep1 pair into one bond between the base atoms, a circle
// inside a ring makes it aromatic, and a reaction arrow between molecules
// makes the drawing a reaction. Whatever cannot be read is kept (a label as
// an alias atom) and named in the molecule's notes.
//
// Valence, implicit hydrogens, aromaticity, canonical SMILES, formula, mass
// and the file formats are RDKit's (toolkit.cpp, the korv_chemkit library):
// the functions of the toolkit section take the plain records, so RDKit
// never shows in this header. korv-convert links the toolkit; the editor
// loads it as a library on first use (LoadChemKit), since RDKit's many
// shared libraries would cost its start-up several milliseconds.
//
// The editor's commands "Formula..." and "Export Molecule..." are here too
// (install.cpp), installed by InstallChem.
//
// [SECTIONS] records · reading a drawing · labels · toolkit · the toolkit
//            loaded on first use · editor commands
#pragma once

#include <string>
#include <vector>

struct Struc;

// ---------------------------------------------------------------- records
constexpr double StdBlenAngstrom = 1.5;   // one standard bond length of the drawing, in Å

enum class ChemStereo : unsigned char {
    None,
    Wedge,      // wedge from the bond's first atom towards the viewer
    Hash,       // hashed wedge from the first atom, away from the viewer
    Either,     // wiggly: the configuration is not known
};

enum class ChemOrder : unsigned char { Single = 1, Double = 2, Triple = 3, Quadruple = 4, Aromatic = 12 };

struct ChemAtom {
    int element = 6;         // atomic number; 0 for an alias atom
    int charge = 0;          // formal charge
    int isotope = 0;         // mass number; 0 for the natural mixture
    int hydrogens = -1;      // attached hydrogens as written; -1 leaves them to valence
    bool aromatic = false;   // in a ring marked by a circle
    std::string alias;       // the label text of an alias atom (element 0)
    double x = 0, y = 0;     // Å, y upward
    bool drawn = true;       // placed by the drawing; false for the further atoms of a label
};

struct ChemBond {
    int a = 0, b = 0;        // atom indices; a is the narrow end of a wedge
    ChemOrder order = ChemOrder::Single;
    ChemStereo stereo = ChemStereo::None;
};

// One connected group of atoms of one structure, or the empty molecule of
// a structure with nothing chemical in it.
struct ChemMol {
    int struc = 0;                   // structure number in the drawing, from 1
    std::vector<ChemAtom> atoms;
    std::vector<ChemBond> bonds;
    std::vector<std::string> notes;  // what could not be read, one line each
};

// A drawing: its molecules in structure order, and whether a reaction
// arrow makes it a reaction (molecules behind the arrow's tail are the
// reactants, beyond its head the products, beside it the agents).
struct ChemDrawing {
    std::vector<ChemMol> mols;
    bool reaction = false;
    std::vector<int> reactants, agents, products;   // indices into mols
    std::vector<std::string> notes;                 // notes of the drawing as a whole
};

// ---------------------------------------------------------------- reading a drawing (interpret.cpp)
// Reads every structure of StrucTab. blen is the drawing's standard bond
// length in drawing units (StdBlen); it becomes StdBlenAngstrom.
ChemDrawing InterpretDrawing(double blen);
// The molecules of one structure (number: its place in the drawing, from
// 1). A structure without atoms to read gives one empty molecule and a note.
std::vector<ChemMol> InterpretStruc(const Struc* s, int number, double blen);

// ---------------------------------------------------------------- labels (labels.cpp)
// A label read as a fragment: its atoms (coordinates 0) and bonds, and the
// atom by which it hangs on the point. ok false with why when the label is
// not chemistry we know.
struct LabelReading {
    bool ok = false;
    std::vector<ChemAtom> atoms;
    std::vector<ChemBond> bonds;
    int attach = 0;
    int radical = 0;   // unpaired electrons of a lone atom taken as written ("OH" on nothing)
    std::string why;
};
// Reads a label in the program's markup: an element with its hydrogens and
// charge ("CH3", "H3C", "NH2", "N^+^", "^13^CH3" for an isotope), an abbreviation (Me, Ph, CO2H, OTs,
// Boc, ...), or a short condensed formula of those ("CH2OH", "NMe2",
// "CH(CH3)2", "COCH3", "SO2NH2" with their double bonds). A left alkyl
// label (leftAlkyl) is written towards its point and hangs by its last atom
// ("H3C", "HOH2C", "^-^O2C"). bonds is the order sum of the drawn bonds on
// that atom. A formula that would leave an atom with a free valence is
// refused; a lone atom is taken as written.
LabelReading ParseLabel(const char* text, bool leftAlkyl, int bonds = 1);
// Atomic number of an element symbol ("C", "Cl"), 0 when there is none.
int ElementNumber(const char* symbol, int length);

// ---------------------------------------------------------------- toolkit (toolkit.cpp, korv_chemkit)
// What RDKit makes of a molecule. ok false with error when RDKit refuses it
// (a valence it rejects); the other fields are then empty.
struct MolFacts {
    bool ok = false;
    std::string smiles;      // canonical, with stereo
    std::string formula;     // Hill order, charge appended
    double mass = 0;         // average molecular weight, g/mol
    std::string error;
};
MolFacts DescribeMol(const ChemMol& m);
// The molecules as one MOL block (V2000; an empty list gives an empty
// molecule). A molecule RDKit refuses is written as drawn, unsanitised;
// error gets its message. name goes in the header line.
std::string MolBlock(const std::vector<const ChemMol*>& mols, const std::string& name, std::string* error);
// One SD record per molecule with the fields "name" and "structure".
std::string SdfRecord(const ChemMol& m, const std::string& name, std::string* error);
// The reaction as a reaction SMILES and as an RXN file. False with error
// when a component is refused.
bool ReactionSmiles(const ChemDrawing& d, std::string* out, std::string* error);
bool RxnBlock(const ChemDrawing& d, const std::string& name, std::string* out, std::string* error);
// Standard InChI and InChIKey of a molecule (libinchi). False with error.
bool MolInchi(const ChemMol& m, std::string* inchi, std::string* key, std::string* error);

// ---------------------------------------------------------------- molecules read (molread.cpp, korv_chemkit)
// A molecule read for the drawing. mol holds RDKit's molecule without its
// plain hydrogens: every atom with its attached hydrogens (hydrogens, never
// -1) and its place in a 2-D layout (Å, y upward: the file's own, or
// RDKit's depiction for 3-D or no coordinates); Kekulé bond orders, wedges
// and hashes from the stereocentre (ChemBond::a), Either on a single bond
// beside a double bond whose geometry is not known.
struct MolIn {
    int record = 0;                          // from 1, in the order read
    std::string name;                        // the record's title or the SMILES's name
    ChemMol mol;
    std::vector<bool> aromaticBonds;         // per bond of mol
    std::vector<std::vector<int>> rings;     // smallest rings, atoms in ring order
    std::vector<int> radicals;               // per atom, unpaired electrons
    std::string smiles;                      // canonical isomeric SMILES of what was read
    std::string error;                       // why the record was refused (mol empty)
};
// What a text held: its molecules in order, and for a reaction which are
// reactants, agents and products (indices into mols).
struct MolInput {
    std::vector<MolIn> mols;
    bool reaction = false;
    std::vector<int> reactants, agents, products;
    std::string error;                       // the text as a whole is no molecule
};
enum class MolFormat { Guess, Mol, Sdf, Smiles, Inchi, Rxn };
// The format a file name's extension says, Guess for any other; the format
// a text looks like (formats.cpp, in the editor too).
MolFormat MolFormatOf(const std::string& path);
MolFormat GuessMolFormat(const std::string& text);
// Reads MOL (V2000, V3000) and SD records, SMILES lines ("SMILES name"; a
// reaction SMILES among them), InChI lines and RXN files. A record RDKit
// refuses, or one the drawing cannot hold (query atoms, R-groups, dative
// bonds, ...), keeps its place with its error.
MolInput ReadMolecules(const std::string& text, MolFormat format);
// The reaction of an RXN file or a reaction SMILES appended to in.
void ReadReaction(const std::string& text, bool smiles, MolInput& in, const std::string& name);

// ---------------------------------------------------------------- molecules into the drawing (place.cpp)
// Whether any molecule read can be drawn, and the atoms and bonds of the
// store the drawing of them takes (turtle points and lines included). The
// records the drawing cannot hold are named in refused.
bool DrawableMolecules(const MolInput& in, bool circles, int* atoms, int* bonds, std::vector<std::string>* refused);
// The label an atom of a molecule is drawn with ("" for a plain carbon
// point); left says whether it is a Left Alkyl label.
std::string MoleculeLabel(const MolIn& m, int atom, bool* left);
// The molecules (those DrawableMolecules takes) as one new structure,
// scaled so that each one's median bond is StdBlen: side by side from the
// left, a new row past width drawing units; a reaction on one line with its
// arrow, agents above it and "+" captions. Aromatic rings get a circle
// when circles is set, else alternating double bonds. Its origin is (0, 0),
// Normalize moves it. Null, nothing left in the store, when the store ran
// out or the molecules would leave the page.
Struc* BuildMolecules(const MolInput& in, int width, bool circles);

// ---------------------------------------------------------------- the toolkit loaded on first use (kit.cpp)
// The toolkit functions the editor uses, as the loaded library hands them
// over (its one exported symbol, ChemKitEntry, returns the table). The
// table is made from this one list, member name and function: a function
// added here is in the table, in the library's entry and in its check.
#define KORV_CHEMKIT_FUNCTIONS(X) \
    X(describe, DescribeMol)      \
    X(molBlock, MolBlock)         \
    X(sdfRecord, SdfRecord)       \
    X(readMolecules, ReadMolecules)

// The check that program and library were built with the same interface:
// a hash of every function of the table with its full signature (as the
// compiler spells the types) and of the sizes of the records they take.
// A stale library, one without a function added since or with a record
// changed, has another check and is refused.
namespace chemkit {
template <class T>
constexpr const char* Spelling() {
    return __PRETTY_FUNCTION__;   // names T, with every type in it
}
constexpr unsigned Hash(const char* s, unsigned h) {
    for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h;
}
constexpr unsigned Hash(unsigned v, unsigned h) {
    for (int k = 0; k < 4; ++k, v >>= 8) h = (h ^ (v & 0xffu)) * 16777619u;
    return h;
}
constexpr unsigned Records(unsigned h) {
    for (unsigned size : {unsigned(sizeof(ChemAtom)), unsigned(sizeof(ChemBond)), unsigned(sizeof(ChemMol)),
                          unsigned(sizeof(MolFacts)), unsigned(sizeof(ChemDrawing)), unsigned(sizeof(MolIn)),
                          unsigned(sizeof(MolInput)), unsigned(sizeof(std::string))})
        h = Hash(size, h);
    return h;
}
}  // namespace chemkit
// The check of a list like KORV_CHEMKIT_FUNCTIONS.
#define KORV_CHEMKIT_HASH(member, fn) h = chemkit::Hash(chemkit::Spelling<decltype(&fn)>(), chemkit::Hash(#member, h));
#define KORV_CHEMKIT_CHECK(LIST)                       \
    [] {                                               \
        unsigned h = chemkit::Records(2166136261u);    \
        LIST(KORV_CHEMKIT_HASH)                        \
        return h;                                      \
    }()
constexpr unsigned ChemKitAbi = KORV_CHEMKIT_CHECK(KORV_CHEMKIT_FUNCTIONS);

#define KORV_CHEMKIT_MEMBER(member, fn) decltype(&fn) member;
struct ChemKit {
    unsigned abi;   // ChemKitAbi of the library's build
    KORV_CHEMKIT_FUNCTIONS(KORV_CHEMKIT_MEMBER)
};
#undef KORV_CHEMKIT_MEMBER
using ChemKitEntryFn = const ChemKit* (*)();
constexpr char ChemKitLibrary[] = "libkorv-chemkit.so";      // beside the program (build tree)
constexpr char ChemKitInstalled[] = "../lib/korv9000/libkorv-chemkit.so";   // from the program's bin/
constexpr char ChemKitEntry[] = "KorvChemKit";
// The toolkit, loaded on the first call; null (every later call too) after
// the message "The chemistry library could not be loaded: ..." with
// caption caption (later calls beep). A null caption asks quietly: the
// clipboard's chemistry is only an extra beside the picture.
const ChemKit* LoadChemKit(const char* caption);

// ---------------------------------------------------------------- editor commands (install.cpp)
// "Formula..." (CmdFormula, a row of the shell's), "Import Molecule..." and
// the molecule paste (their rows added by InstallChem) and "Export Molecule..."
// (CmdExportMolecule, a row of the table of outputs) work on the selected
// structure of Arrange mode, or the structure the drawing modes work on,
// else the whole drawing.
void InstallChem();
// "Formula...": the box of the formula, mass and SMILES (1), or 0 after a
// message (nothing drawn, no toolkit). The shell's row repeats the box on
// the status line.
int ShowFormula();
// "Export Molecule...": the MOL or SD file, or nothing after Cancel, else
// failed after its message.
struct OutputStatus;
OutputStatus ExportMolecule();
// The text "Formula..." shows for the structures (all when s is null).
std::string FormulaText(const ChemKit& kit, const Struc* s);
// "Import Molecule..." (CmdImportMolecule), the command line and Ctrl+V
// (CmdPasteMolecule) bring molecules in: one new structure at the visible
// centre of the page, selected. The records that cannot be read or drawn
// are named in a message, the others come in; a drawing too small for them
// says so and names the capacity setting. False when no molecule came in
// (quietWhenNone: without a message, for the paste that then takes text).
bool ImportMolecules(const std::string& text, MolFormat format, bool quietWhenNone);
bool ImportMoleculeFile(const char* path);
// The named records in one message of refusals.
std::string RefusalText(const MolInput& in, const std::vector<std::string>& undrawable);
// Puts the chemistry of Arrange mode's selection (else of the whole
// drawing) beside the picture on the clipboard: a MOL block as
// "chemical/x-mdl-molfile", its SMILES as text.
void CopyChemistry();
