// outputs.cpp — the table of outputs and the adapters through which its
// rows call the writers of the other modules.
#include "outputs/outputs.h"

#include "base/ids.h"
#include "chem/chem.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "files/ftr.h"
#include "files/nft.h"
#include "postscript/postscript.h"
#include "render/output.h"
#include "vector/plot.h"

#include <strings.h>
#include <iterator>
#include <vector>

using namespace win;

namespace {

// The writer's result is handed back unchanged, so each writer must itself keep the 1 or 0 of
// OutputWriter. The row and the options go unnamed here because these formats take nothing but the
// name.
int WriteNft(const OutputRow&, const char* name, const OutputOptions&) { return NftFileNamed(name); }
int WriteFtr(const OutputRow&, const char* name, const OutputOptions&) { return FtrFileNamed(name); }
int WritePlt(const OutputRow&, const char* name, const OutputOptions&) { return PlotFileNamed(name); }
// The EPS settings are passed by address even when wpgPostScript is false; the flag goes with
// them.
int WriteWpg(const OutputRow&, const char* name, const OutputOptions& o) {
    return WPGFileNamed(name, o.wpgPostScript, &o.eps);
}
int WriteEps(const OutputRow&, const char* name, const OutputOptions& o) { return EpsFileNamed(name, o.eps); }
// One adapter serves the SVG, PDF and PNG rows, which differ only in their code. The cast holds
// only for Picture rows: in a Chemistry row the same field is a ChemFormat.
int WritePictureFile(const OutputRow& row, const char* name, const OutputOptions& o) {
    return WritePicture(name, PictureKind(row.code), o.picture);
}

// Only a result of exactly 1 counts as read. The call needs somewhere to put last, which is not
// used afterwards.
bool ReadNft() {
    Struc* last;
    return NewReadFile(0, &last) == 1;
}
bool ReadFtr() { return ReadStr() != nullptr; }

OutputStatus SaveAsCommand() { return SaveAs(SSt); }
// Export Picture offers the selected structures beside the whole drawing.
OutputStatus ExportPictureCommand() { return ExportPicture(SSt, SSt1); }

// The chemistry goes beside the picture, for chemistry programs.
OutputStatus CopyDrawing() {
    // The chemistry is added only once the picture is written, and the status returned is the
    // picture's alone: the outcome of CopyChemistry does not reach the caller.
    OutputStatus copied = CopyToClipboard();
    if (copied.written()) CopyChemistry();
    return copied;
}

using K = OutputKind;
using Chem = ChemFormat;
// Short names for the nameSize column, to keep each row narrow. They count the terminator, so a
// name may have one character less.
constexpr int P = PlotNameSize, W = WpgNameSize, F = FileNameSize;

// The dialogs the commands open first: Save as (140), the EPS settings
// (270), the plotter's (310), the WPG export's (368), Export Picture (410),
// Export Molecule (398).
const OutputRow Rows[] = {
    // name, extension, kind, --to, writer's extension, name size, code, writer, reader,
    // menu command, its dialog, its run, focus back
    {"nft", ".NFT", K::Drawing, true, ".NFT", F, 0, WriteNft, ReadNft, CmdSaveAs, 140, SaveAsCommand, true},
    {"ftr", ".FTR", K::Drawing, true, ".ftr", F, 0, WriteFtr, ReadFtr, CmdSaveAs, 140, SaveAsCommand, true},
    {"plt", ".PLT", K::Page, true, nullptr, P, 0, WritePlt, nullptr, CmdMakePlt, 310, DoPlot, false},
    {"wpg", ".WPG", K::Page, true, nullptr, W, 0, WriteWpg, nullptr, CmdMakeWpg, 368, DoWPG, true},
    {"eps", ".EPS", K::Page, true, nullptr, 0, 0, WriteEps, nullptr, CmdMakeEps, 270, [] { return DoEPS(0); }, false},
    {"svg", ".SVG", K::Picture, true, nullptr, F, PictureSvg, WritePictureFile, nullptr, CmdExportPicture, 410,
     ExportPictureCommand, true},
    {"pdf", ".PDF", K::Picture, true, nullptr, F, PicturePdf, WritePictureFile, nullptr, CmdExportPicture, 410,
     ExportPictureCommand, true},
    {"png", ".PNG", K::Picture, true, nullptr, F, PicturePng, WritePictureFile, nullptr, CmdExportPicture, 410,
     ExportPictureCommand, true},
    {"mol", ".MOL", K::Chemistry, true, nullptr, 0, int(Chem::Mol), nullptr, nullptr, CmdExportMolecule, 398,
     ExportMolecule, true},
    {"sdf", ".SDF", K::Chemistry, true, nullptr, 0, int(Chem::Sdf), nullptr, nullptr, CmdExportMolecule, 398,
     ExportMolecule, true},
    {"smi", ".SMI", K::Chemistry, true, nullptr, 0, int(Chem::Smi), nullptr, nullptr, 0, 0, nullptr, false},
    {"rxn", ".RXN", K::Chemistry, false, nullptr, 0, int(Chem::Rxn), nullptr, nullptr, 0, 0, nullptr, false},
    {"inchi", ".INCHI", K::Chemistry, false, nullptr, 0, int(Chem::Inchi), nullptr, nullptr, 0, 0, nullptr, false},
    {"k11", ".K11", K::Library, true, nullptr, F, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {"printer", nullptr, K::Printer, false, nullptr, 0, 0, nullptr, nullptr, CmdHardCopy, 0, HardCopy, false},
    {"clipboard", nullptr, K::Clipboard, false, nullptr, 0, 0, nullptr, nullptr, CmdToClipboard, 0, CopyDrawing,
     true},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and is never
// freed. count must not be null.
const OutputRow* OutputRows(int* count) {
    *count = int(std::size(Rows));
    return Rows;
}

// For "ring.svg" with the dot at 4, ".svg" is compared with each extension and matches ".SVG".
// Rows without an extension are passed over first, as strcasecmp cannot take null.
const OutputRow* OutputForName(const char* name) {
    int dot = ExtensionDot(name);
    if (dot < 0) return nullptr;
    for (const OutputRow& row : Rows)
        if (row.extension && strcasecmp(name + dot, row.extension) == 0) return &row;
    return nullptr;
}

// This also finds rows that are no --to choice, such as "rxn" or "printer"; a caller that needs
// one must check toDirectory.
const OutputRow* OutputNamed(const char* name) {
    for (const OutputRow& row : Rows)
        if (strcasecmp(name, row.name) == 0) return &row;
    return nullptr;
}

// Where rows share a command, table order decides: CmdSaveAs gives the nft row and
// CmdExportPicture the svg row. Pass a real command, since 0 marks the rows that have none.
const OutputRow* OutputOfCommand(int command) {
    for (const OutputRow& row : Rows)
        if (row.command == command) return &row;
    return nullptr;
}

// Printer and Clipboard rows have no extension, so list those kinds by name only.
std::string OutputList(std::initializer_list<OutputKind> kinds, bool toDirectory, bool names, const char* sep,
                       const char* last) {
    // The items are gathered before joining because the last one must be known to place last. They
    // point into the table, and a kind given twice is listed twice.
    std::vector<const char*> items;
    for (OutputKind kind : kinds)
        for (const OutputRow& row : Rows)
            if (row.kind == kind && (row.toDirectory || !toDirectory)) items.push_back(names ? row.name : row.extension);
    std::string list;
    for (size_t i = 0; i < items.size(); ++i) {
        // Picture extensions with ", " and " and " give ".SVG, .PDF and .PNG": sep comes before
        // item 1, last before item 2. Two items get last alone, one item gets no separator, and
        // none gives an empty string.
        if (i) list += last && i + 1 == items.size() ? last : sep;
        list += items[i];
    }
    return list;
}
