// install.cpp — the chemistry in the editor: "Formula..." (Prefs) shows the
// formula, mass and SMILES of the structure being worked on, "Export
// Molecule..." (File) writes it as a MOL file or an SD file. Both work on
// Arrange mode's selection, else the structure the drawing modes work on,
// else the whole drawing; the toolkit is loaded on the first use.
#include "chem/chem.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "collections/collections.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "files/ftr.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using namespace win;

constexpr int DlgExportMolecule = 398;   // "EXPORT MOLECULE"
static const char FormulaCaption[] = "Formula";
static const char ExportCaption[] = "Export Molecule";

// Export dialog: the name field, the two formats and the buttons.
enum : int { ExportName = 12, ExportMol = 10, ExportSdf = 11 };
static char ExportFile[FileNameSize];
static int ExportFormat = ExportMol;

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
        ++number;
        if (s && t != s) continue;
        std::vector<ChemMol> mols = InterpretStruc(t, number, StdBlen);
        out.insert(out.end(), mols.begin(), mols.end());
    }
    return out;
}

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
        for (const std::string& n : m.notes)
            if (n != "nothing chemical in this structure") text += "\n  " + n;
    }
    return text;
}

static void FormulaCommand(HWND, int, int, LPARAM) {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return;
    }
    const ChemKit* kit = LoadChemKit(FormulaCaption);
    if (!kit) return;
    ShowMessage(FormulaText(*kit, Target()).c_str(), FormulaCaption);
}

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

static void ExportCommand(HWND, int, int, LPARAM) {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return;
    }
    if (RunDialog(EXPORTMOLPROC, DlgExportMolecule) != IDOK) return;
    int format = ExportFormat;
    std::string name = ExportName_(&format);
    if (name.size() >= FileNameSize) {
        ShowMessage("The file name is too long.", ExportCaption);
        return;
    }
    std::vector<ChemMol> mols = MoleculesOf(Target());
    std::vector<const ChemMol*> chem;
    for (const ChemMol& m : mols)
        if (!m.atoms.empty()) chem.push_back(&m);
    if (chem.empty()) {
        ShowMessage("Nothing chemical to export.", ExportCaption);
        return;
    }
    const ChemKit* kit = LoadChemKit(ExportCaption);
    if (!kit || !ConfirmOverwrite(name.c_str())) return;
    // The drawing's name: the file it was read from or saved as.
    std::string title = FileName[0] ? FileName : "untitled";
    size_t cut = title.find_last_of("\\/:");
    if (cut != std::string::npos) title = title.substr(cut + 1);
    int dot = ExtensionDot(title.c_str());
    if (dot >= 0) title.resize(size_t(dot));
    std::string text, refused;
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
        return;
    }
    if (!refused.empty())
        ShowMessage(("Written as drawn, but RDKit refused it:\n" + refused).c_str(), ExportCaption);
}

void InstallChem() {
    static const CommandRow rows[] = {
        {CmdFormula, FormulaCommand, true},
        {CmdExportMolecule, ExportCommand, true},
    };
    AddCommands(rows);
}
