// outputs.h — the table of outputs: every format and device the drawing
// goes out to, one row each, as the command table is for the menu commands.
// korv-convert takes its formats, its --to choices, its extension checks and
// the lists of its usage text from the rows; the editor takes from them the
// command rows of its outputs (File and Draw menus: Save as, Export
// Molecule, To ClipBoard, Export Picture, Hard Copy, Make .EPS/.PLT/.WPG),
// whose runs say what they wrote (OutputStatus, files.h) for the status
// line. A new format is one row here plus its writer.
//
// The writers stay in their modules (files, postscript, vector, render);
// a row names them through a small adapter with one signature, which gets
// the options record of the caller instead of reading the editor's
// dialog settings. The chemistry formats are written through the toolkit,
// which korv-convert links and the editor loads on first use, so their rows
// have no writer here: korv-convert writes them itself, by the row's code.
#pragma once

#include "postscript/postscript.h"

#include <initializer_list>
#include <string>

// What an output is; korv-convert's usage and checks go by it.
enum class OutputKind : unsigned char {
    Drawing,     // the program's own drawing files, read back (.NFT, .FTR)
    Library,     // a library of drawings (.K11)
    Page,        // for printers, plotters and word processors (EPS, HP-GL, WPG)
    Picture,     // for papers and slides (SVG, PDF, PNG)
    Chemistry,   // the drawing read as chemistry (MOL, SDF, SMILES, RXN, InChI)
    Printer,     // the system printer (no file format)
    Clipboard,   // the clipboard picture (no file format)
};

// The chemistry formats, the code of their rows.
enum class ChemFormat { Mol, Sdf, Smi, Rxn, Inchi };

// A caller's settings of the writers: korv-convert's options, in the
// editor the dialogs' choices.
struct OutputOptions {
    EpsSettings eps;                // EPS, and the PostScript record of a WPG file
    PictureSettings picture;        // SVG, PDF, PNG
    bool wpgPostScript = false;     // WPG: "Add PostScript Code"
};

struct OutputRow;
// Writes the drawing into the file named, exactly as named: 1 when
// written, 0 after the writer's message.
using OutputWriter = int (*)(const OutputRow& row, const char* name, const OutputOptions& options);
// Reads the drawing file FileName (files/dialogs.h) into the store: false
// after the reader's message.
using OutputReader = bool (*)();

struct OutputRow {
    const char* name;          // lower case: the --to choice ("nft")
    const char* extension;     // upper case with its dot (".NFT"); the name's extension picks the row
    OutputKind kind;
    bool toDirectory;          // a --to choice
    // The extension the program's own files of this format carry (".NFT",
    // ".ftr"), which the editor's writer puts in place of a name's and a
    // --to batch gives its files; null: the row's, in lower case.
    const char* writerExtension;
    int nameSize;              // the longest name the writer keeps, with its terminator; 0: any
    int code;                  // the writer's own code: a PictureKind, a ChemFormat; 0
    OutputWriter write;        // null: written by korv-convert itself (library, chemistry), or none
    OutputReader read;         // null: not read as a drawing file
    // The editor's command writing it (several rows may share one), the
    // settings dialog the command opens first (its template; 0 none), the
    // command itself, and whether the keyboard focus goes back to the main
    // window after it (its command row).
    int command;
    int dialog;
    OutputStatus (*run)();
    bool focusBack;
};

// Every row, in the order the usage text lists them.
const OutputRow* OutputRows(int* count);
// The row whose extension ends name (any case), or null.
const OutputRow* OutputForName(const char* name);
// The row of a --to choice or format name ("nft", any case), or null.
const OutputRow* OutputNamed(const char* name);
// The first row of a menu command, or null.
const OutputRow* OutputOfCommand(int command);

// The extensions (".NFT") or names ("nft") of the rows of the kinds, kind
// after kind in the order given and each kind in table order (toDirectory:
// only the --to choices), joined by sep; last joins the last two when given
// (", " and " or " make "nft, ftr or k11").
std::string OutputList(std::initializer_list<OutputKind> kinds, bool toDirectory, bool names, const char* sep,
                       const char* last = nullptr);
