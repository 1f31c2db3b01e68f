// korv-convert reading an archive of drawings as chemistry: SD files with
// their fields, SMILES, InChI, MOL and RXN, the chemistry report, and an
// archive with bad drawings in it, of which the rest still converts.
#include "chem_fixture.h"

#include "files/nft.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace chemtest;

namespace {

// A file that can't be opened gives "", so a conversion that wrote nothing shows up as a failed
// comparison in the caller.
std::string Slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The middle carbon sits at the origin and is made first, so both lines can share its index.
// Sketch has no destructor: k goes away on return, but its structure stays in the store for Save
// to write.
void Ethanol(int x, int y) {
    Sketch k(x, y);
    int c = k.Point(0, 0);
    k.Line(k.Point(-14, 8), c);
    k.Line(c, k.Point(14, -8, "OH"));
}

// The archive: drawings saved by the program's own writer.
class Archive {
public:
    explicit Archive(const std::string& dir) : dir_(dir) {}
    template <class Build>
    void Save(const std::string& name, Build build) {
        // The store is shared by all drawings of a test; without the reset each file would also
        // hold the structures saved before it.
        ResetStore();
        build();
        // A failed assertion leaves just this function, not the calling test. The name is given
        // without an extension; the commands below ask for it as NAME.NFT.
        ASSERT_EQ(NewWriteAllStr((dir_ + "/" + name).c_str()), 1);
    }
    // Runs in the archive's directory, so args can use bare file names. They go to the shell
    // unquoted and are split at spaces. The offscreen platform spares Qt a display, and a
    // converter that hangs is ended after 60 seconds, which timeout reports as status 124. The
    // returned text joins the converter's standard output and error.
    std::string Convert(const std::string& args, int* status) {
        return Shell("cd '" + dir_ + "' && QT_QPA_PLATFORM=offscreen timeout 60 '" KORV_CONVERT "' " + args, status);
    }

private:
    std::string dir_;
};

}  // namespace

TEST(ChemConvert, AnArchiveConvertsAroundItsBadDrawings) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Archive a(h.Dir());
    a.Save("ETHANOL", [] { Ethanol(100, 100); });
    a.Save("TWO", [] {
        Ethanol(100, 100);
        // A second Sketch is a second structure, so this drawing should give two SD records.
        Sketch k(200, 100);
        k.Line(k.Point(0, 0), k.Point(14, -8, "CO2H"));
    });
    // A carbon with five bonds, an unknown element, markup left open and a
    // label of 200 characters.
    a.Save("BAD", [] {
        Sketch k(100, 100);
        // The label brings three hydrogens and the two lines below add two bonds: 3 + 2 = 5, the
        // valence in the expected message. As the first point of its structure it is atom 0 there.
        int c = k.Point(0, 0, "CH3");
        k.Line(c, k.Point(16, 0));
        k.Line(c, k.Point(-16, 0));
        Sketch l(200, 100);
        int x = l.Point(0, 0, "Xy");
        l.Line(x, l.Point(16, 0, "OH^"));
        l.Line(x, l.Point(0, 16, std::string(MaxLabel, 'C').c_str()));
        l.Line(x, l.Point(0, -16, "\x1b]2;Zz\x07"));   // a label that would drive the terminal
    });
    a.Save("CAPTION", [] {
        // Points of the caption and text kinds with no lines: a drawing that has content but no
        // molecule.
        Sketch k(100, 100);
        k.Point(0, 0, "Figure 1", PtCaption);
        k.Point(0, 20, "a text", PtText);
    });

    int status = 0;
    std::filesystem::create_directory(h.Dir() + "/out");
    std::string err = a.Convert("--to sdf ETHANOL.NFT TWO.NFT BAD.NFT CAPTION.NFT out", &status);
    // BAD and CAPTION make the whole run end with 1, while the files checked below are still
    // written.
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("BAD: structure 1: Explicit valence for atom # 0 C, 5, is greater than permitted"),
              std::string::npos) << err;
    EXPECT_NE(err.find("CAPTION: nothing chemical in the drawing"), std::string::npos) << err;
    EXPECT_EQ(BabelReads(h.Dir() + "/out/ETHANOL.sdf", "sdf"), std::vector<std::string>{"CCO"});
    EXPECT_EQ(BabelReads(h.Dir() + "/out/TWO.sdf", "sdf"), (std::vector<std::string>{"CCO", "CC(=O)O"}));
    std::string two = Slurp(h.Dir() + "/out/TWO.sdf");
    // Matches the tail of a record, from its fields to the closing $$$$. Structures are numbered
    // from 1, and both records carry the drawing's name.
    EXPECT_NE(two.find(">  <name>\nTWO\n\n>  <structure>\n1\n\n$$$$\n"), std::string::npos) << two;
    EXPECT_NE(two.find(">  <name>\nTWO\n\n>  <structure>\n2\n\n$$$$\n"), std::string::npos) << two;
    // The refused molecule is kept as drawn; the aliases read as any atom.
    std::string bad = Slurp(h.Dir() + "/out/BAD.sdf");
    EXPECT_EQ(std::count(bad.begin(), bad.end(), '$'), 8) << bad;   // two records
    // The alias line counts atoms from 1, so Xy, the first point of its structure, is atom 1 here.
    EXPECT_NE(bad.find("A    1\nXy\n"), std::string::npos) << bad;

    std::string report = a.Convert("--chem-report ETHANOL.NFT BAD.NFT CAPTION.NFT", &status);
    // A refused structure is a finding of the report, not a failure of the run, unlike in the
    // conversion above.
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("==> ETHANOL.NFT <==\nstructure 1: C2H6O 46.069 CCO\n"), std::string::npos) << report;
    EXPECT_NE(report.find("structure 1: refused: Explicit valence for atom # 0 C, 5, is greater than permitted\n"),
              std::string::npos) << report;
    EXPECT_NE(report.find("  label \"Xy\": no element Xy; kept as an alias\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  label \"OH^\": markup without its closing ^; kept as an alias\n"), std::string::npos)
        << report;
    // The 200 in the message is written out while the label is built from MaxLabel, so a change of
    // MaxLabel needs this text changed too.
    EXPECT_NE(report.find("  label \"" + std::string(MaxLabel, 'C') +
                          "\": too long for a formula (200 characters); kept as an alias\n"),
              std::string::npos) << report;
    EXPECT_NE(report.find("==> CAPTION.NFT <==\nstructure 1: empty\n  nothing chemical in this structure\n"),
              std::string::npos) << report;
    // Control bytes of labels reach the terminal escaped.
    EXPECT_NE(report.find("\\x1B]2;Zz\\x07"), std::string::npos) << report;
    EXPECT_EQ(report.find('\x1b'), std::string::npos);
    EXPECT_EQ(report.find('\x07'), std::string::npos);
}

TEST(ChemConvert, OneDrawingToEachFormat) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Archive a(h.Dir());
    a.Save("RXN", [] {
        Ethanol(100, 100);
        // The arrow is a structure of its own, running from x 160 to 200 between the ethanol at
        // 100 and the aldehyde at 240.
        Sketch w(160, 100);
        w.Line(w.Point(0, 0), w.Point(40, 0), BondRxnArrow);
        Sketch b(240, 100);
        int c = b.Point(0, 0);
        b.Line(b.Point(-14, 8), c);
        b.Line(c, b.Point(14, -8, "O"), BondExoDouble);
        Sketch other(100, 300);   // no part of the reaction
        other.Line(other.Point(0, 0), other.Point(16, 0, "Cl"));
    });
    a.Save("TWO", [] {
        Ethanol(100, 100);
        Ethanol(200, 100);
    });
    int status = 0;
    std::string err = a.Convert("RXN.NFT rxn.smi", &status);
    EXPECT_EQ(status, 0) << err;
    // The reaction takes one line, and the molecule outside it follows on a line of its own with
    // the same title.
    EXPECT_EQ(Slurp(h.Dir() + "/rxn.smi"), "CCO>>CC=O RXN\nCCl RXN\n");
    err = a.Convert("RXN.NFT rxn.sdf", &status);
    EXPECT_EQ(status, 0) << err;
    // One record per molecule; the arrow's structure adds none.
    EXPECT_EQ(BabelReads(h.Dir() + "/rxn.sdf", "sdf"), (std::vector<std::string>{"CCO", "CC=O", "CCl"}));
    err = a.Convert("RXN.NFT rxn.rxn", &status);
    EXPECT_EQ(status, 0) << err;
    // BabelReads would hand the whole reaction to Canon, which reads molecules, so the line is cut
    // at ">>" and each side made canonical by itself.
    std::string out = Shell("obabel -irxn '" + h.Dir() + "/rxn.rxn' -osmi");
    size_t arrow = out.find(">>"), end = out.find_first_of(" \t\n", arrow);
    ASSERT_NE(arrow, std::string::npos) << out;
    // With no newline before the arrow, rfind gives npos, and adding 1 wraps it to 0.
    size_t start = out.rfind('\n', arrow) + 1;   // after "1 molecule converted" or at 0
    EXPECT_EQ(Canon(out.substr(start, arrow - start)), "CCO") << out;
    EXPECT_EQ(Canon(out.substr(arrow + 2, end - arrow - 2)), "CC=O") << out;
    err = a.Convert("TWO.NFT two.smi", &status);
    EXPECT_EQ(status, 0) << err;
    // Equal molecules are not merged: two structures, two lines.
    EXPECT_EQ(Slurp(h.Dir() + "/two.smi"), "CCO TWO\nCCO TWO\n");
    err = a.Convert("TWO.NFT two.inchi", &status);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(Slurp(h.Dir() + "/two.inchi"), "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3 TWO\n"
                                             "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3 TWO\n");
    // A MOL file holds the whole drawing; a second run does not overwrite it.
    err = a.Convert("TWO.NFT two.mol", &status);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(BabelReads(h.Dir() + "/two.mol", "mol"), std::vector<std::string>{"CCO.CCO"});
    // A different drawing is sent to the same name, so an overwrite would change what Open Babel
    // reads from it.
    a.Convert("RXN.NFT two.mol", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(BabelReads(h.Dir() + "/two.mol", "mol"), std::vector<std::string>{"CCO.CCO"});
    // A drawing without an arrow is no reaction.
    err = a.Convert("TWO.NFT two.rxn", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("TWO: no reaction arrow between molecules"), std::string::npos) << err;
}

// A library's entries convert one file each, named and titled by the entry.
TEST(ChemConvert, LibraryEntriesConvertOneFileEach) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Archive a(h.Dir());
    a.Save("ETHANOL", [] { Ethanol(100, 100); });
    a.Save("ACID", [] {
        Sketch k(100, 100);
        k.Line(k.Point(0, 0), k.Point(14, -8, "COOH"));
    });
    int status = 0;
    // Several drawings with a .K11 target are gathered into one library; the steps below all read
    // it, hence the ASSERT.
    std::string err = a.Convert("--to k11 ETHANOL.NFT ACID.NFT LIB.K11", &status);
    ASSERT_EQ(status, 0) << err;
    std::filesystem::create_directory(h.Dir() + "/out");
    err = a.Convert("--to smi LIB.K11 out", &status);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(Slurp(h.Dir() + "/out/ETHANOL.smi"), "CCO ETHANOL\n");
    EXPECT_EQ(Slurp(h.Dir() + "/out/ACID.smi"), "CC(=O)O ACID\n");
    // Entries count from 0 in the order given: ETHANOL is 0, ACID is 1. Inside a word the shell
    // takes # literally, so it starts no comment.
    err = a.Convert("LIB.K11#1 acid.sdf", &status);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(Slurp(h.Dir() + "/acid.sdf").find(">  <name>\nACID\n"), std::string::npos);
}
