// install.cpp — the chemistry in the editor: "Formula..." (Prefs) shows the
// formula, mass and SMILES of the structure being worked on, "Export
// Molecule..." (File) writes it as a MOL file or an SD file. Both work on
// Arrange mode's selection, else the structure the drawing modes work on,
// else the whole drawing; the toolkit is loaded on the first use.
#include "chem/chem.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "files/files.h"
#include "render/render.h"
#include "store/store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace win;

constexpr int DlgExportMolecule = 398;   // "EXPORT MOLECULE"
static const char FormulaCaption[] = "Formula";
static const char ExportCaption[] = "Export Molecule";

// Export dialog: the name field, the two formats and the buttons.
enum : int { ExportName = 12, ExportMol = 10, ExportSdf = 11 };
// Filled by the dialog on OK and read by ExportName_. It keeps its text between calls, so the next
// opening of the dialog offers the last name.
static char ExportFile[FileNameSize];
// Holds the id of the chosen radio button itself, so the dialog can hand it to CheckRadioButton
// and store LOWORD(wParam) in it without a mapping.
static int ExportFormat = ExportMol;

// Arrange mode's selection SSt wins over Dob. Each is used only while its record is busy, so a
// pointer left on a released record is passed over. Null tells MoleculesOf to read the whole
// drawing.
static const Struc* Target() {
    if (SSt && SSt->busy) return SSt;
    if (Dob && Dob->busy) return Dob;
    return nullptr;
}

// The molecules of s (all structures when null), numbered by their place
// in the drawing.
static std::vector<ChemMol> MoleculesOf(const Struc* s) {
    std::vector<ChemMol> out;
    int number = 0;
    for (int i = 0; i < MaxStrucs; ++i) {
        const Struc* t = &StrucTab[i];
        if (!t->busy) continue;
        // Counted before the filter on s, so a structure has the same number whether it is read
        // alone or with the rest. With slots 0, 2 and 5 busy, slot 5 is structure 3 in both cases.
        ++number;
        if (s && t != s) continue;
        std::vector<ChemMol> mols = InterpretStruc(t, number, StdBlen);
        out.insert(out.end(), mols.begin(), mols.end());
    }
    return out;
}

// Builds one paragraph per molecule, not per structure: a structure of two separate molecules
// gives two paragraphs with the same "Structure n" head. Ethanol as the second structure reads
// "Structure 2: C2H6O, 46.07 g/mol", with CCO on the next line. A molecule the toolkit refuses
// shows its error instead, and its notes still follow.
std::string FormulaText(const ChemKit& kit, const Struc* s) {
    std::string text;
    for (const ChemMol& m : MoleculesOf(s)) {
        if (!text.empty()) text += "\n";
        char head[48];
        std::snprintf(head, sizeof head, "Structure %d: ", m.struc);
        text += head;
        if (m.atoms.empty()) {
            text += "nothing chemical";
        } else {
            MolFacts f = kit.describe(m);
            if (f.ok) {
                char mass[32];
                std::snprintf(mass, sizeof mass, ", %.2f g/mol\n", f.mass);
                text += f.formula + mass + f.smiles;
            } else {
                text += "refused: " + f.error;
            }
        }
        // Notes go on indented lines of their own. The one about an empty structure is dropped
        // because the head line already says "nothing chemical".
        for (const std::string& n : m.notes)
            if (n != "nothing chemical in this structure") text += "\n  " + n;
    }
    return text;
}

// The count is checked before the toolkit is loaded, so an empty drawing never pays for the load.
int ShowFormula() {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return 0;
    }
    const ChemKit* kit = LoadChemKit(FormulaCaption);
    if (!kit) return 0;
    ShowMessage(FormulaText(*kit, Target()).c_str(), FormulaCaption);
    return 1;
}

// The two values change at different times: a click on a format is stored at once and survives
// Cancel, while the name is fetched only on OK.
static BOOL EXPORTMOLPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, ExportName, ExportFile);
        CheckRadioButton(dlg, ExportMol, ExportSdf, ExportFormat);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ExportMol:
        case ExportSdf:
            ExportFormat = LOWORD(wParam);
            CheckRadioButton(dlg, ExportMol, ExportSdf, ExportFormat);
            return TRUE;
        case IDOK:
            GetDlgItemText(dlg, ExportName, ExportFile, sizeof ExportFile);
            // An empty name beeps and leaves the dialog open, so after IDOK ExportFile holds at
            // least one character.
            if (!ExportFile[0]) {
                MessageBeep(0);
                return TRUE;
            }
            EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// The typed name upper-cased as the program names files; the format's
// extension is added when the name has none of .MOL and .SDF, which
// otherwise decides the format.
static std::string ExportName_(int* format) {
    // A typed "ethanol.sdf" gives "ETHANOL.SDF" and switches the format to SD whatever button was
    // set. Any other extension counts as part of the name: "a.txt" as a MOL file becomes
    // "A.TXT.MOL".
    std::string name = ExportFile;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    int dot = ExtensionDot(name.c_str());
    std::string ext = dot < 0 ? "" : name.substr(size_t(dot));
    if (ext == ".MOL" || ext == ".SDF") {
        *format = ext == ".MOL" ? ExportMol : ExportSdf;
        return name;
    }
    return name + (*format == ExportMol ? ".MOL" : ".SDF");
}

OutputStatus ExportMolecule() {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return NotWritten();
    }
    if (RunDialog(EXPORTMOLPROC, DlgExportMolecule) != IDOK) return {};
    // A copy, so that an extension typed in the name decides this export without changing the
    // format the dialog offers next time.
    int format = ExportFormat;
    std::string name = ExportName_(&format);
    // Tested after the extension was added, since its four characters can push a name that fitted
    // the field past the limit. The size includes the closing null, hence >= and not >.
    if (name.size() >= FileNameSize) {
        ShowMessage("The file name is too long.", ExportCaption);
        return NotWritten();
    }
    // chem below points into this vector, so mols must stay alive and unchanged until the text is
    // built.
    std::vector<ChemMol> mols = MoleculesOf(Target());
    std::vector<const ChemMol*> chem;
    for (const ChemMol& m : mols)
        if (!m.atoms.empty()) chem.push_back(&m);
    if (chem.empty()) {
        ShowMessage("Nothing chemical to export.", ExportCaption);
        return NotWritten();
    }
    const ChemKit* kit = LoadChemKit(ExportCaption);
    if (!kit) return NotWritten();
    // Asked last, once there is something to write and a toolkit to write it with, so nobody
    // agrees to replace a file that then cannot be produced.
    if (!ConfirmOverwrite(name.c_str())) return Declined(name.c_str());
    // The drawing's name: the file it was read from or saved as.
    std::string title = FileName[0] ? FileName : "untitled";
    // The directory goes first, then the extension, so "work/cell.abc" gives the title "cell".
    size_t cut = title.find_last_of("\\/:");
    if (cut != std::string::npos) title = title.substr(cut + 1);
    int dot = ExtensionDot(title.c_str());
    if (dot >= 0) title.resize(size_t(dot));
    std::string text, refused;
    // A MOL file takes all molecules in one block and so has one error at most. An SD file has a
    // record for each molecule, and its errors are gathered one per line with the structure
    // number, as several records may share a structure.
    if (format == ExportMol) {
        std::string error;
        text = kit->molBlock(chem, title, &error);
        if (!error.empty()) refused = error;
    } else {
        for (const ChemMol* m : chem) {
            std::string error;
            text += kit->sdfRecord(*m, title, &error);
            if (!error.empty()) refused += (refused.empty() ? "" : "\n") + std::string("Structure ") +
                                           std::to_string(m->struc) + ": " + error;
        }
    }
    if (text.empty() || !ReplaceFile(name.c_str(), std::vector<BYTE>(text.begin(), text.end()))) {
        ShowMessage(("Could not write " + name).c_str(), ExportCaption);
        return NotWritten();
    }
    if (!refused.empty())
        ShowMessage(("Written as drawn, but RDKit refused it:\n" + refused).c_str(), ExportCaption);
    return Wrote(name);
}

// ---------------------------------------------------------------- molecules in

constexpr int DlgImportMolecule = 399;   // "IMPORT MOLECULE"
enum : int { ImportName = 12 };
static const char ImportCaption[] = "Import Molecule";
static char ImportFile[FileNameSize];
constexpr char MolfileType[] = "chemical/x-mdl-molfile";
constexpr size_t MaxNamedRefusals = 8;   // records named in one message, the rest counted

// The visible centre of the page, in drawing units.
static POINT VisibleCentre() {
    RECT r{};
    GetClientRect(hWndMain, &r);
    POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HDC dc = GetDC(hWndMain);
    // DPtoLP converts through the mapping set on this device context, so the view's mapping must
    // be in place first; without it the result would not be in drawing units.
    SetViewMapping(hWndMain, dc);
    DPtoLP(dc, &c, 1);
    ReleaseDC(hWndMain, dc);
    return c;
}

// Atoms and bonds of the structures, the records the drawing holds now.
static void RecordsInDrawing(int* atoms, int* bonds) {
    *atoms = *bonds = 0;
    for (int i = 0; i < MaxStrucs; ++i)
        if (StrucTab[i].busy) *atoms += ListLength(StrucTab[i].alist), *bonds += ListLength(StrucTab[i].blist);
}

// Every line begins with a line break, so callers can append the text straight after a colon, and
// an empty result means that nothing was refused. Reading errors come before the undrawable
// records. Ten refusals give eight lines and "and 2 more".
std::string RefusalText(const MolInput& in, const std::vector<std::string>& undrawable) {
    std::vector<std::string> lines;
    for (const MolIn& m : in.mols)
        if (!m.error.empty())
            lines.push_back("record " + std::to_string(m.record) + (m.name.empty() ? "" : " (" + m.name + ")") + ": " + m.error);
    lines.insert(lines.end(), undrawable.begin(), undrawable.end());
    std::string text;
    for (size_t i = 0; i < lines.size() && i < MaxNamedRefusals; ++i) text += "\n" + lines[i];
    if (lines.size() > MaxNamedRefusals) text += "\nand " + std::to_string(lines.size() - MaxNamedRefusals) + " more";
    return text;
}

// Reads, checks the room, builds, places and selects, in that order, so the drawing is untouched
// until the molecules are known to fit. quietWhenNone silences only the message that no molecule
// was read; a toolkit that fails to load or a full drawing is still reported.
bool ImportMolecules(const std::string& text, MolFormat format, bool quietWhenNone) {
    const ChemKit* kit = LoadChemKit(ImportCaption);
    if (!kit) return false;
    MolInput in = kit->readMolecules(text, format);
    int atoms = 0, bonds = 0;
    std::vector<std::string> undrawable;
    bool circles = GetProfileInt("Korv 9000", "AromaticCircles", 0) != 0;
    // A text refused as a whole never reaches DrawableMolecules: the counts stay 0, undrawable
    // stays empty, and the message below shows in.error alone.
    bool any = in.error.empty() && DrawableMolecules(in, circles, &atoms, &bonds, &undrawable);
    std::string refusals = RefusalText(in, undrawable);
    if (!any) {
        if (!quietWhenNone)
            ShowMessage(("No molecule could be read" + (in.error.empty() ? ":" + refusals : ": " + in.error)).c_str(), ImportCaption);
        return false;
    }
    int usedAtoms, usedBonds;
    RecordsInDrawing(&usedAtoms, &usedBonds);
    // Compared before building, so that the user gets the numbers needed to choose a larger
    // capacity.
    if (usedAtoms + atoms > MaxAtoms || usedBonds + bonds > MaxBonds) {
        char message[400];
        std::snprintf(message, sizeof message,
                      "The molecules need %d atoms and %d bonds; the drawing holds %d atoms and %d bonds and uses %d "
                      "and %d.\nRaise the capacity under Prefs > \"Drawing capacity…\".",
                      atoms, bonds, MaxAtoms, MaxBonds, usedAtoms, usedBonds);
        ShowMessage(message, ImportCaption);
        // True although nothing was added: the text was chemistry, and the paste command must not
        // go on to insert it as a caption.
        return true;
    }
    // Rows wrap at the page width less a margin of 40, but never below 400. A page of 612 points
    // with X2Y at 1 gives 572; with no page size known, PrXpts is 0 and the width is 400.
    int width = std::max(400, int(PrXpts * X2Y) - 40);
    Struc* s = BuildMolecules(in, width, circles);
    if (!s) return true;
    POINT c = VisibleCentre();
    // Centres the structure on the view, but keeps its corner from going negative. With the centre
    // at x = 300, a width of 100 starts at 250, while a width of 800 would start at -100 and is
    // set to 0.
    Normalize(s, std::max(0, int(c.x) - (s->x1 - s->x0) / 2), std::max(0, int(c.y) - (s->y1 - s->y0) / 2));
    CalcExtent();
    PushSelection(s);
    PaintStruc(s, 1);
    if (!refusals.empty()) ShowMessage(("Imported; these were left out:" + refusals).c_str(), ImportCaption);
    return true;
}

bool ImportMoleculeFile(const char* path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        ShowMessage((std::string("Could not open ") + path).c_str(), ImportCaption);
        return false;
    }
    std::stringstream text;
    text << f.rdbuf();
    // An extension that names no format yields Guess, which leaves the decision to the contents.
    return ImportMolecules(text.str(), MolFormatOf(path), false);
}

// Works as the export dialog does: the name is taken on OK only, and an empty one beeps and keeps
// the dialog open.
static BOOL IMPORTMOLPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: SetDlgItemText(dlg, ImportName, ImportFile); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            GetDlgItemText(dlg, ImportName, ImportFile, sizeof ImportFile);
            if (!ImportFile[0]) {
                MessageBeep(0);
                return TRUE;
            }
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

static void ImportCommand(HWND, int, int, LPARAM) {
    if (RunDialog(IMPORTMOLPROC, DlgImportMolecule) == IDOK) ImportMoleculeFile(ImportFile);
}

// ---------------------------------------------------------------- the clipboard

// Text of a clipboard format, "" when there is none.
static std::string ClipboardText(UINT format) {
    // The clipboard must be open here. The handle remains the clipboard's, so it is unlocked after
    // copying but not freed.
    HGLOBAL h = GetClipboardData(format);
    const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
    if (!p) return {};
    // The length is bounded by the block, as other programs may leave out the closing null. The
    // block may also be larger than its text: 16 bytes holding "CCO" and a null give three
    // characters.
    std::string text(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
    return text;
}

// Needs the clipboard open. The block is ours until SetClipboardData accepts it and the system's
// from then on, so it is freed only on the failing paths.
static bool PutClipboardText(UINT format, const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
    char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return false;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (SetClipboardData(format, block)) return true;
    GlobalFree(block);
    return false;
}

void CopyChemistry() {
    // The selected structures of Arrange mode, else the whole drawing.
    std::vector<ChemMol> mols;
    for (Struc* s : {SSt1, SSt})
        if (s && s->busy) {
            std::vector<ChemMol> m = MoleculesOf(s);
            mols.insert(mols.end(), m.begin(), m.end());
        }
    // Reached only when neither selection gave a molecule record. A selected structure with
    // nothing chemical still gives an empty one, so then nothing is copied, rather than the whole
    // drawing.
    if (mols.empty()) mols = MoleculesOf(nullptr);
    std::vector<const ChemMol*> chem;
    for (const ChemMol& m : mols)
        if (!m.atoms.empty()) chem.push_back(&m);
    if (chem.empty()) return;
    const ChemKit* kit = LoadChemKit(nullptr);
    if (!kit) return;
    std::string error, smiles;
    std::string block = kit->molBlock(chem, "", &error);
    // The parts are joined with dots, the SMILES sign for separate molecules: CCO and C give
    // "CCO.C". A refused molecule is missing from this text.
    for (const ChemMol* m : chem) {
        MolFacts f = kit->describe(*m);
        if (f.ok) smiles += (smiles.empty() ? "" : ".") + f.smiles;
    }
    // Opened only when both texts are ready, so other programs are not kept waiting during the
    // toolkit's work. There is no EmptyClipboard, which would discard the picture already placed
    // there.
    if (!OpenClipboard(hWndMain)) return;
    if (!block.empty()) PutClipboardText(RegisterClipboardFormat(MolfileType), block);
    if (!smiles.empty()) PutClipboardText(CF_TEXT, smiles);
    CloseClipboard();
}

// A molfile, else a SMILES or InChI text, from the clipboard as a molecule;
// any other text is pasted as text.
static void PasteMoleculeCommand(HWND, int, int, LPARAM) {
    if (!OpenClipboard(hWndMain)) {
        ShowMessage("Can't open clipboard", "PASTE");
        return;
    }
    // Both texts are copied out before the clipboard is closed, so it is not held during the
    // import and its messages.
    std::string molfile = ClipboardText(RegisterClipboardFormat(MolfileType));
    std::string text = ClipboardText(CF_TEXT);
    CloseClipboard();
    // The molfile goes first because it carries the layout, which a SMILES lacks. If it yields no
    // molecule, the plain text still gets its turn.
    if (!molfile.empty() && ImportMolecules(molfile, MolFormat::Guess, true)) return;
    // Clipboard text ends its lines with CR and LF; without the CR, "CCO\r\n" reaches the reader
    // as "CCO\n".
    std::string plain;
    for (char c : text)
        if (c != '\r') plain += c;
    if (!plain.empty() && ImportMolecules(plain, MolFormat::Guess, true)) return;
    PasteText();
}

void InstallChem() {
    // Every run starts with the dialog's first answer (a replay of one run
    // among several in one process must not inherit another's).
    ExportFile[0] = 0;
    ExportFormat = ExportMol;
    // Both commands end in ImportMolecules, one by way of the file dialog, the other from the
    // clipboard.
    static const CommandRow rows[] = {
        {CmdImportMolecule, ImportCommand, true},
        {CmdPasteMolecule, PasteMoleculeCommand, true},
    };
    AddCommands(rows);
}
