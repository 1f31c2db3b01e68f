// convert.cpp — korv-convert, the program without windows, for people with
// archives of drawings: it prints the structure report of drawings,
// converts them between .NFT and .FTR (and out to EPS, HP-GL and WPG),
// lists libraries, takes drawings out of them and builds them, and reads
// drawings as chemistry (MOL, SDF, SMILES, RXN, InChI and a report).
//
// It runs the program's own readers and writers on the console front end:
// message boxes go to standard error as "caption: text" and questions take
// their safe answer, so nothing is overwritten without --force.
#include "platform/console/console.h"

#include "base/base.h"
#include "base/state.h"
#include "chem/chem.h"
#include "edit/edit.h"
#include "collections/collections.h"
#include "files/dialogs.h"
#include "files/nft.h"
#include "outputs/outputs.h"
#include "postscript/postscript.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/plot.h"
#include "shapes/shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace win;

// The usage text; its lists of formats come from the table of outputs.
static std::string Usage() {
    using K = OutputKind;
    return "usage: korv-convert [--x2y F] --report FILE...\n"
           "       korv-convert [--x2y F] [--force] [--wpg-eps] [EPS options] IN OUT\n"
           "       korv-convert [--x2y F] [--force] --to " + OutputList({K::Drawing}, true, true, "|") + " IN... DIR\n"
           "       korv-convert [--x2y F] [--force] [--wpg-eps] [EPS options] --to " +
           OutputList({K::Page}, true, true, "|") + " IN... DIR\n"
           "       korv-convert [--x2y F] [--force] [picture options] IN OUT." +
           OutputList({K::Picture}, false, true, "|OUT.") + "\n"
           "       korv-convert [--x2y F] [--force] [picture options] --to " + OutputList({K::Picture}, true, true, "|") +
           " IN... DIR\n"
           "       korv-convert [--x2y F] --to k11 IN... LIB.K11\n"
           "       korv-convert --list LIB.K11...\n"
           "       korv-convert [--x2y F] --chem-report IN...\n"
           "\n"
           "  --report    print the structures, atoms and bonds of each drawing\n"
           "  IN OUT      convert one drawing; OUT's extension (" + OutputList({K::Drawing, K::Page}, false, false, ", ") +
           ", or for the\n"
           "              drawing read as chemistry " + OutputList({K::Chemistry}, false, false, ", ") +
           ") picks the format\n"
           "  --wpg-eps   put the PostScript rendering into a .WPG file too\n"
           "  EPS options (OUT .EPS; default printer placement, pen 2, wedges filled):\n"
           "  --eps-for wordproc|printer   box at the origin, or page offset and showpage\n"
           "  --landscape                  rotate the page\n"
           "  --center h|v|hv              centre on the page (printer placement)\n"
           "  --pen 0..4                   line width 0.0, 0.4, 0.9, 1.5 or 2.5 points\n"
           "  picture options (OUT " + OutputList({K::Picture}, false, false, ", ") +
           ": the drawing cropped to the EPS box, 1 unit = 1 point):\n"
           "  --dpi N                      PNG dots per inch, 1 to 2400 (default 300)\n"
           "  --transparent                PNG without the white background\n"
           "  --margin N                   points added round the box, 0 to 1000 (default 0)\n"
           "  --to FMT    convert every IN into directory DIR, keeping its name; a whole\n"
           "              library gives one file per entry, named from the entry's name\n"
           "  --to k11    add every IN as an entry (named from the file) to LIB.K11,\n"
           "              which is made when it does not exist\n"
           "  --to " + OutputList({K::Chemistry}, true, true, "|") + "  the drawings as chemistry, one file each in DIR\n"
           "  --list      print the number and name of each entry of a library\n"
           "  --chem-report  print per molecule its formula, mass and SMILES, and every\n"
           "              label or bond that could not be read as chemistry\n"
           "  --entry N   read entry N (from 0) of a library IN; LIB.K11#N does the same\n"
           "  --capacity N  atoms and bonds a drawing may hold, 50 to 32767 (default 32767)\n"
           "  --x2y F     screen aspect factor the drawings were made with, 0.1 to 10 (default 1.0)\n"
           "  --force     write over existing files\n"
           "\n"
           "A name without " + OutputList({K::Drawing, K::Library}, false, false, ", ", " or ") +
           " is read as .NFT. Exit status: 0 success,\n"
           "1 when a drawing could not be read or written, 2 bad usage.\n";
}

// The aspect factors --x2y accepts: screens lie well inside.
static constexpr double MinX2Y = 0.1, MaxX2Y = 10;

// What the command line asks for. The writers' settings go to them as one
// record (out); nothing here sets another module's variables.
struct Options {
    bool report = false;
    bool force = false;
    bool list = false;               // --list
    bool chemReport = false;         // --chem-report
    int entry = -1;                  // --entry, -1 for none
    int capacity = MaxPoolRecords;   // --capacity: by default any file fits
    float x2y = 1.0f;                // --x2y
    const OutputRow* to = nullptr;   // --to
    OutputOptions out;               // --wpg-eps, the EPS and the picture options
    // Order matters: the last name is OUT, DIR or LIB.K11 when converting, and the ones before it
    // are inputs. With --report, --chem-report and --list every name is an input.
    std::vector<std::string> names;  // the other arguments
};

// The format of a host path, by what follows the last dot of its last part
// ("my.drawing.NFT" is a drawing): korv-convert takes host paths as they
// are, reading and writing the files named; only the editor's dialogs
// apply the DOS name rules. ExtensionAt: where that last dot is, or npos.
static size_t ExtensionAt(const std::string& name) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string::npos : dot;
}

static const OutputRow* FormatOf(const std::string& name) {
    size_t dot = ExtensionAt(name);
    return dot == std::string::npos ? nullptr : OutputForName(name.c_str() + dot);
}

static bool IsLibrary(const std::string& name) {
    const OutputRow* row = FormatOf(name);
    return row && row->kind == OutputKind::Library;
}

// A usage error is one line, with where the usage is; --help prints it.
static int BadUsage(const std::string& why) {
    std::fprintf(stderr, "korv-convert: %s (korv-convert --help)\n", why.c_str());
    return 2;
}

// A message about a file: it starts with the file, as a batch tool's do.
static void Say(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), what.c_str());
}

// Returns 0 when the arguments make sense, else the exit status.
static int ParseArgs(int argc, char** argv, Options* o) {
    using K = OutputKind;
    EpsSettings& eps = o->out.eps;
    PictureSettings& picture = o->out.picture;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            std::fputs(Usage().c_str(), stdout);
            std::exit(0);
        } else if (a == "--report") {
            o->report = true;
        } else if (a == "--force") {
            o->force = true;
        } else if (a == "--wpg-eps") {
            o->out.wpgPostScript = true;
        } else if (a == "--list") {
            o->list = true;
        } else if (a == "--chem-report") {
            o->chemReport = true;
        } else if (a == "--entry") {
            if (++i == argc) return BadUsage("missing value after --entry");
            char* end;
            long v = std::strtol(argv[i], &end, 10);
            if (!*argv[i] || *end || v < 0 || v > 32767) return BadUsage("--entry takes an entry number from 0");
            o->entry = int(v);
        } else if (a == "--capacity") {
            if (++i == argc) return BadUsage("missing value after --capacity");
            char* end;
            long v = std::strtol(argv[i], &end, 10);
            if (!*argv[i] || *end || v < PoolRecords || v > MaxPoolRecords)
                return BadUsage("--capacity takes " + std::to_string(PoolRecords) + " to " +
                                std::to_string(MaxPoolRecords));
            o->capacity = int(v);
        } else if (a == "--transparent") {
            picture.transparent = 1;
        } else if (a == "--dpi" || a == "--margin") {
            if (++i == argc) return BadUsage("missing value after " + a);
            char* end;
            long v = std::strtol(argv[i], &end, 10);
            bool dpi = a == "--dpi";
            if (!*argv[i] || *end || v < (dpi ? 1 : 0) || v > (dpi ? MaxPictureDpi : MaxPictureMargin))
                return BadUsage(dpi ? "--dpi takes 1 to 2400" : "--margin takes 0 to 1000 points");
            (dpi ? picture.dpi : picture.margin) = int(v);
        } else if (a == "--landscape") {
            eps.landscape = 1;
        } else if (a == "--eps-for" || a == "--center" || a == "--pen") {
            if (++i == argc) return BadUsage("missing value after " + a);
            std::string v = argv[i];
            if (a == "--eps-for") {
                if (v != "wordproc" && v != "printer") return BadUsage("--eps-for takes wordproc or printer");
                eps.forPrinter = v == "printer";
            } else if (a == "--center") {
                if (v != "h" && v != "v" && v != "hv" && v != "vh") return BadUsage("--center takes h, v or hv");
                eps.centerH = v.find('h') != std::string::npos;
                eps.centerV = v.find('v') != std::string::npos;
            } else {
                if (v.size() != 1 || v[0] < '0' || v[0] > '4') return BadUsage("--pen takes 0 to 4");
                eps.pen = v[0] - '0';
            }
        } else if (a == "--x2y" || a == "--to") {
            if (++i == argc) return BadUsage("missing value after " + a);
            if (a == "--to") {
                o->to = OutputNamed(argv[i]);
                if (!o->to || !o->to->toDirectory)
                    return BadUsage("--to takes " +
                                    OutputList({K::Drawing, K::Page, K::Library, K::Chemistry, K::Picture}, true, true, ", ", " or "));
                continue;
            }
            // Far outside what a screen has, coordinates overflow the exports' integers.
            char* end;
            double v = std::strtod(argv[i], &end);
            if (*end || !(v >= MinX2Y && v <= MaxX2Y)) return BadUsage("--x2y takes a number from 0.1 to 10");
            o->x2y = float(v);
        } else if (a.size() > 1 && a[0] == '-') {
            return BadUsage("unknown option " + a);
        } else {
            o->names.push_back(a);
        }
    }
    if (o->list) {
        if (o->report || o->to) return BadUsage("--list does not convert");
        if (o->names.empty()) return BadUsage("no library to list");
        return 0;
    }
    if (o->chemReport) {
        if (o->report || o->to) return BadUsage("--chem-report does not convert");
        if (o->names.empty()) return BadUsage("no drawing to report");
        return 0;
    }
    if (o->report) {
        if (o->to) return BadUsage("--report does not convert");
        if (o->names.empty()) return BadUsage("no drawing to report");
        return 0;
    }
    if (o->to && o->to->kind == K::Library) {
        if (o->names.size() < 2) return BadUsage("--to k11 needs IN... LIB.K11");
        if (!IsLibrary(o->names.back())) return BadUsage("--to k11 writes a .K11 library");
        return 0;
    }
    if (o->to) return o->names.size() < 2 ? BadUsage("--to needs IN... DIR") : 0;
    if (o->names.size() != 2) return BadUsage("give IN and OUT");
    const OutputRow* out = FormatOf(o->names[1]);
    if (!out || out->kind == K::Library)
        return BadUsage("OUT must end in " +
                        OutputList({K::Drawing, K::Page, K::Picture, K::Chemistry}, false, false, ", ", " or "));
    return 0;
}

// A name longer than the buffer the program keeps it in would be cut and
// name another file: refused, before anything is read or written.
static bool NameFits(const std::string& name, size_t size) {
    // The size counts the terminator, so the comparison is strict: a buffer of 10 takes a name of
    // 9 characters and refuses one of 10.
    if (name.size() < size) return true;
    std::fprintf(stderr, "korv-convert: %.40s...: name too long (%zu characters, at most %zu fit)\n", name.c_str(),
                 name.size(), size - 1);
    return false;
}

// A file that cannot be a drawing of the reader's format is said to be none,
// and why, before the reader runs (true when it may be one).
static bool LooksLikeDrawing(const std::string& name, const OutputRow& reader) {
    // Only a plain file is looked into (opening a pipe would wait for a
    // writer); the reader says what is wrong with anything else.
    int fd = open(FileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    struct stat st{};
    char head[64] = {};
    ssize_t got = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? read(fd, head, sizeof head - 1) : -1;
    close(fd);
    if (got < 0) return true;
    int first = got ? static_cast<unsigned char>(head[0]) : EOF;
    if (first == EOF) {
        Say(name, "not a drawing: the file is empty");
        return false;
    }
    int atoms, bonds;
    if (std::strcmp(reader.name, "ftr") == 0 && std::sscanf(head, "%d,%d", &atoms, &bonds) != 2) {
        Say(name, "not a drawing: an .FTR drawing begins with its counts of atoms and bonds, \"N,M\"");
        return false;
    }
    if (std::strcmp(reader.name, "nft") == 0 && first > 2) {
        Say(name, "not a drawing: an .NFT drawing begins with its version, 0, 1 or 2, not byte " +
                      std::to_string(first));
        return false;
    }
    return true;
}

// Reads one drawing into an empty store, choosing the reader by the
// name's last extension: a file of no known format is read as .NFT as it
// is; a name that is no file has its last extension (if any) made .NFT
// (RING and RING.TXT read RING.NFT); a name of a format without a reader is
// read as .NFT as it is. False after the reader's message.
static bool ReadDrawing(const std::string& name) {
    ResetStore();
    const OutputRow* row = FormatOf(name);
    std::string file = name;
    if (!row && !FileExists(name.c_str())) {
        size_t dot = ExtensionAt(file);
        if (dot != std::string::npos) file.resize(dot);
        file += ".NFT";
    }
    if (!NameFits(file, sizeof FileName)) return false;
    std::snprintf(FileName, sizeof FileName, "%s", file.c_str());
    const OutputRow* reader = row && row->read ? row : OutputNamed("nft");
    if (!LooksLikeDrawing(name, *reader)) return false;
    console::SetSubject(name);
    bool read = reader->read();
    console::SetSubject("");
    if (read && CountStrucs() == 0) {
        Say(name, "not a drawing: it holds no structure");
        return false;
    }
    return read;
}

// The drawing in the store into the file out, as named, through the row's
// writer, after the name check and the overwrite question.
static bool WriteDrawing(const std::string& out, const OutputRow& row, const Options& o) {
    if (row.nameSize && !NameFits(out, size_t(row.nameSize))) return false;
    if (!o.force && FileExists(out.c_str())) {
        std::fprintf(stderr, "%s exists (--force writes over it)\n", out.c_str());
        return false;
    }
    console::SetSubject(out);
    bool written = row.write(row, out.c_str(), o.out) == 1;
    console::SetSubject("");
    return written;
}

// ---------------------------------------------------------------- library entries

// One drawing to read: a drawing file, an entry of a library, or
// molecules of a molecule file (all of them, or one record).
struct Input {
    std::string file;
    int entry = -1;           // library entry, or the record of a molecule file; -1 for a whole file
    std::string entryName;    // the entry's or record's name, once read
    std::shared_ptr<const MolInput> molecules;   // the molecule file read, null for a drawing
};

// ---------------------------------------------------------------- molecules in

static bool ReadText(const std::string& name, std::string* text) {
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
    std::fclose(f);
    return true;
}

// The inputs of a molecule file: the whole file, or each record on its own
// when `whole` (a reaction stays one). False after the message.
static bool MoleculeInputs(const std::string& name, bool whole, std::vector<Input>* out) {
    std::string text;
    if (!ReadText(name, &text)) {
        Say(name, "cannot be read");
        return false;
    }
    auto in = std::make_shared<MolInput>(ReadMolecules(text, MolFormatOf(name)));
    if (!in->error.empty()) {
        Say(name, "not a molecule: " + in->error);
        return false;
    }
    if (!whole || in->reaction) {
        out->push_back({name, -1, "", in});
        return true;
    }
    for (size_t i = 0; i < in->mols.size(); ++i) out->push_back({name, int(i), in->mols[i].name, in});
    return true;
}

// Set when a record of a molecule file was refused: the exit status is 1,
// though the others were converted.
static bool RecordsRefused = false;

// The molecules of the input drawn into an empty store, at the top left of
// the page. Records refused are named; false when none was drawn.
static bool DrawMolecules(Input& in) {
    ResetStore();
    MolInput sub;
    if (in.entry < 0) {
        sub = *in.molecules;
    } else {
        sub.mols.push_back(in.molecules->mols[size_t(in.entry)]);
        if (in.entryName.empty()) in.entryName = "RECORD" + std::to_string(sub.mols[0].record);
    }
    int atoms, bonds;
    std::vector<std::string> undrawable;
    bool any = DrawableMolecules(sub, false, &atoms, &bonds, &undrawable);
    std::string refused = RefusalText(sub, undrawable);
    for (size_t at = 0; at < refused.size();) {
        size_t end = refused.find('\n', at + 1);
        if (end == std::string::npos) end = refused.size();
        Say(in.file, refused.substr(at + 1, end - at - 1));
        RecordsRefused = true;
        at = end;
    }
    if (!any) return false;
    if (atoms > MaxAtoms || bonds > MaxBonds) {
        Say(in.file, "the molecules need " + std::to_string(atoms) + " atoms and " + std::to_string(bonds) +
                         " bonds, more than a drawing holds");
        return false;
    }
    Struc* s = BuildMolecules(sub, std::max(400, int(PrXpts * X2Y) - 80), false);
    if (!s) return false;
    Normalize(s, 40, 40);
    CalcExtent();
    return true;
}

// "LIB.K11#3" names entry 3 of LIB.K11.
static bool SplitEntry(const std::string& name, Input* in) {
    size_t hash = name.rfind('#');
    if (hash == std::string::npos || hash + 1 == name.size() || name.size() - hash > 6) return false;
    for (size_t i = hash + 1; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    if (!IsLibrary(name.substr(0, hash))) return false;
    in->file = name.substr(0, hash);
    in->entry = std::atoi(name.c_str() + hash + 1);
    return true;
}

// The drawings an argument stands for; a library without an entry number
// stands for all its entries when `whole` (false after the message).
static bool Inputs(const std::string& name, const Options& o, bool whole, std::vector<Input>* out) {
    Input in;
    if (SplitEntry(name, &in)) {
        out->push_back(in);
        return true;
    }
    in.file = name;
    if (MolFormatOf(name) != MolFormat::Guess) return MoleculeInputs(name, whole, out);
    if (!IsLibrary(name)) {
        out->push_back(in);
        return true;
    }
    if (o.entry >= 0) {
        in.entry = o.entry;
        out->push_back(in);
        return true;
    }
    if (!whole) {
        Say(name, "is a library: name an entry (" + name + "#N or --entry N)");
        return false;
    }
    LibFile lib;
    console::SetSubject(name);
    bool read = NameFits(name, FileNameSize) && ReadLibFile(name.c_str(), &lib);
    console::SetSubject("");
    if (!read) return false;
    for (size_t i = 0; i < lib.entries.size(); ++i) out->push_back({name, int(i), lib.entries[i].name});
    return lib.scan == LibIntact;
}

// Reads an input into an empty store. False after the reader's message.
static bool ReadInput(Input& in) {
    if (in.molecules) return DrawMolecules(in);
    if (in.entry < 0) return ReadDrawing(in.file);
    ResetStore();
    LibFile lib;
    if (!NameFits(in.file, FileNameSize)) return false;
    console::SetSubject(in.file);
    bool read = ReadLibFile(in.file.c_str(), &lib);
    console::SetSubject("");
    if (!read) return false;
    if (size_t(in.entry) >= lib.entries.size()) {
        size_t n = lib.entries.size();
        Say(in.file, "has no entry " + std::to_string(in.entry) + ": it holds " + std::to_string(n) +
                         (n == 1 ? " entry (0)" : n ? " entries (0 to " + std::to_string(n - 1) + ")" : " entries"));
        return false;
    }
    const LibEntry& e = lib.entries[size_t(in.entry)];
    in.entryName = e.name;
    console::SetSubject(in.file + "#" + std::to_string(in.entry));
    int entry = ReadLibEntry(lib.bytes.data(), lib.bytes.size(), e);
    console::SetSubject("");
    if (entry == -2) {
        Say(in.file + "#" + std::to_string(in.entry), "the entry cannot be read");
        return false;
    }
    return true;
}

// Cuts after the last '/', '\' or ':', so DOS paths work on any host: "C:RING.NFT" gives
// "RING.NFT".
static std::string BaseName(const std::string& path) {
    size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A file name from an entry name that every host takes: letters, digits,
// "-" and "_" kept, anything else "_"; one that is taken already or empty
// gets the entry number.
static std::string EntryFileName(const Input& in, std::vector<std::string>* used) {
    std::string name;
    for (char c : in.entryName)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    auto taken = [&](const std::string& n) {
        for (const std::string& u : *used)
            if (strcasecmp(u.c_str(), n.c_str()) == 0) return true;
        return false;
    };
    if (name.empty() || taken(name)) name += (name.empty() ? "ENTRY" : "-") + std::to_string(in.entry);
    used->push_back(name);
    return name;
}

// ---------------------------------------------------------------- chemistry

// The name of a file without its folder and its last extension ("a.b" of
// "dir/a.b.NFT").
static std::string Stem(const std::string& path) {
    std::string name = BaseName(path);
    return name.substr(0, ExtensionAt(name));
}

// The drawing's name: the entry's, or the file's without its extension.
static std::string Title(const Input& in) {
    if (in.entry >= 0 && !in.entryName.empty()) return in.entryName;
    return Stem(in.file);
}

static void Complain(const std::string& title, const std::string& what) { Say(title, what); }

// The drawing in the store as a chemistry file. Molecules RDKit refuses are
// named on standard error and left out of SMILES and InChI (MOL and SDF
// keep them as drawn); the rest is written. False when anything was refused
// or the file could not be written.
static bool WriteChem(const std::string& out, ChemFormat format, bool force, const std::string& title) {
    ChemDrawing d = InterpretDrawing(StdBlen);
    bool ok = true;
    std::string text, error;
    std::vector<const ChemMol*> mols;
    for (const ChemMol& m : d.mols)
        if (!m.atoms.empty()) mols.push_back(&m);
    auto refused = [&](const ChemMol& m, const std::string& why) {
        Complain(title, "structure " + std::to_string(m.struc) + ": " + why);
        ok = false;
    };
    if (format == ChemFormat::Rxn || (format == ChemFormat::Smi && d.reaction)) {
        if (!d.reaction) {
            Complain(title, d.notes.empty() ? "no reaction arrow between molecules" : d.notes.back());
            return false;
        }
        std::string rxn;
        if (!(format == ChemFormat::Rxn ? RxnBlock(d, title, &rxn, &error) : ReactionSmiles(d, &rxn, &error))) {
            Complain(title, error);
            return false;
        }
        text = format == ChemFormat::Rxn ? rxn : rxn + " " + title + "\n";
        if (format == ChemFormat::Smi) {
            // The molecules elsewhere on the page, one line each after the reaction.
            std::vector<bool> taken(d.mols.size(), false);
            for (const std::vector<int>* side : {&d.reactants, &d.agents, &d.products})
                for (int k : *side) taken[size_t(k)] = true;
            for (size_t k = 0; k < d.mols.size(); ++k) {
                if (taken[k] || d.mols[k].atoms.empty()) continue;
                MolFacts f = DescribeMol(d.mols[k]);
                if (f.ok) text += f.smiles + " " + title + "\n";
                else refused(d.mols[k], f.error);
            }
        }
    } else if (format == ChemFormat::Mol) {
        text = MolBlock(mols, title, &error);
        if (!error.empty()) Complain(title, error), ok = false;
        if (text.empty()) return false;
    } else {
        for (const ChemMol* m : mols) {
            if (format == ChemFormat::Sdf) {
                std::string why;
                std::string rec = SdfRecord(*m, title, &why);
                if (!why.empty()) refused(*m, why);
                text += rec;
            } else if (format == ChemFormat::Smi) {
                MolFacts f = DescribeMol(*m);
                if (f.ok) text += f.smiles + " " + title + "\n";
                else refused(*m, f.error);
            } else {
                std::string inchi, key;
                if (MolInchi(*m, &inchi, &key, &error)) text += inchi + " " + title + "\n";
                else refused(*m, error);
            }
        }
        if (mols.empty()) Complain(title, "nothing chemical in the drawing");
    }
    if (!force && FileExists(out.c_str())) {
        std::fprintf(stderr, "%s exists (--force writes over it)\n", out.c_str());
        return false;
    }
    if (!ReplaceFile(out.c_str(), std::vector<BYTE>(text.begin(), text.end()))) {
        Say(out, "cannot be written");
        return false;
    }
    return ok;
}

// Text of a drawing for the terminal: its control bytes (a label may hold
// any) written as \xNN, so that they cannot drive the terminal.
static std::string Shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    return out;
}

// --chem-report: per molecule its formula, mass and SMILES, then what
// could not be read.
static void ChemReport(const std::string& title) {
    ChemDrawing d = InterpretDrawing(StdBlen);
    for (const ChemMol& m : d.mols) {
        std::printf("structure %d:", m.struc);
        if (m.atoms.empty()) {
            std::printf(" empty\n");
        } else {
            MolFacts f = DescribeMol(m);
            if (f.ok) std::printf(" %s %.3f %s\n", Shown(f.formula).c_str(), f.mass, Shown(f.smiles).c_str());
            else std::printf(" refused: %s\n", Shown(f.error).c_str());
        }
        for (const std::string& n : m.notes) std::printf("  %s\n", Shown(n).c_str());
    }
    for (const std::string& n : d.notes) std::printf("  %s\n", Shown(n).c_str());
    if (d.reaction) {
        std::string rxn, error;
        if (ReactionSmiles(d, &rxn, &error)) std::printf("reaction: %s\n", Shown(rxn).c_str());
        else std::printf("reaction refused: %s\n", Shown(error).c_str());
    }
}

static int Report(const Options& o) {
    int status = 0;
    std::vector<Input> inputs;
    for (const std::string& name : o.names)
        if (!Inputs(name, o, true, &inputs)) status = 1;
    for (Input& in : inputs) {
        // The heading is needed as soon as there can be several reports, which one library
        // argument can bring about by itself when it expands into its entries.
        if (inputs.size() > 1 || o.names.size() > 1) {
            if (in.entry < 0)
                std::printf("==> %s <==\n", in.file.c_str());
            else
                std::printf("==> %s#%d <==\n", in.file.c_str(), in.entry);
        }
        // A failed read sets the status but does not skip the report: what the store holds after
        // it, possibly nothing, is printed under the heading.
        if (!ReadInput(in)) status = 1;
        if (o.chemReport) ChemReport(Title(in));
        else std::fputs(StrucReport().c_str(), stdout);
    }
    return status;
}

static int List(const Options& o) {
    int status = 0;
    for (const std::string& name : o.names) {
        if (o.names.size() > 1) std::printf("==> %s <==\n", name.c_str());
        LibFile lib;
        console::SetSubject(name);
        if (!NameFits(name, FileNameSize) || !ReadLibFile(name.c_str(), &lib) || lib.scan != LibIntact) status = 1;
        console::SetSubject("");
        char line[LibNameSize + 16];
        for (size_t i = 0; i < lib.entries.size(); ++i) {
            LibLine(line, sizeof line, int(i), lib.entries[i].name);
            std::printf("%s\n", line);
        }
    }
    return status;
}

// --to k11: every input an entry of the library, which keeps what it held.
// The entries are made first; the library is locked only for its
// read-modify-write, so that other programs adding to it lose nothing.
static int BuildLibrary(const Options& o) {
    const std::string& out = o.names.back();
    if (!NameFits(out, FileNameSize)) return 1;
    int status = 0;
    std::vector<Input> inputs;
    for (size_t i = 0; i + 1 < o.names.size(); ++i)
        if (!Inputs(o.names[i], o, true, &inputs)) status = 1;
    std::vector<BYTE> added = NewLibBytes();
    for (Input& in : inputs) {
        if (!ReadInput(in)) {
            status = 1;
            continue;
        }
        std::string name = in.entry >= 0 && !in.entryName.empty() ? in.entryName : Stem(in.file);
        name.resize(std::min<size_t>(name.size(), LibNameBytes - 1));
        if (!AppendLibEntry(added, name.c_str(), nullptr)) status = 1;
    }
    LibLock lock(out.c_str());
    if (!lock.held) return 1;
    LibFile lib;
    if (FileExists(out.c_str())) {
        if (!ReadLibFile(out.c_str(), &lib, LibUse::Writing)) return 1;
    } else {
        lib.bytes = NewLibBytes();
    }
    AppendLibEntries(lib.bytes, added);
    if (!ReplaceFile(out.c_str(), lib.bytes)) {
        Say(out, "cannot be written");
        return 1;
    }
    return status;
}

// One output of the drawing in the store, by its row.
static bool WriteOutput(const std::string& out, const OutputRow& row, const Options& o, const Input& in) {
    if (row.kind == OutputKind::Chemistry) return WriteChem(out, ChemFormat(row.code), o.force, Title(in));
    return WriteDrawing(out, row, o);
}

static int Convert(const Options& o) {
    if (o.to && o.to->kind == OutputKind::Library) return BuildLibrary(o);
    if (!o.to) {
        std::vector<Input> inputs;
        if (!Inputs(o.names[0], o, false, &inputs)) return 2;
        if (!ReadInput(inputs[0])) return 1;
        return WriteOutput(o.names[1], *FormatOf(o.names[1]), o, inputs[0]) ? 0 : 1;
    }
    std::string dir = o.names.back();
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    int status = 0;
    std::vector<Input> inputs;
    for (size_t i = 0; i + 1 < o.names.size(); ++i)
        if (!Inputs(o.names[i], o, true, &inputs)) status = 1;
    std::vector<std::string> used;
    for (Input& in : inputs) {
        if (!ReadInput(in)) {
            status = 1;
            continue;
        }
        // The input's name with the format's extension in place of its last
        // one: a.b.NFT gives a.b.eps (the program's own formats keep the
        // spelling of their files: a.b.NFT, a.b.ftr).
        std::string out = in.entry < 0 ? Stem(in.file) : EntryFileName(in, &used);
        if (o.to->writerExtension)
            out += o.to->writerExtension;
        else
            for (const char* e = o.to->extension; *e; ++e) out += char(std::tolower(static_cast<unsigned char>(*e)));
        if (!WriteOutput(dir + out, *o.to, o, in)) status = 1;
    }
    return status;
}

int main(int argc, char** argv) {
    Options o;
    if (int status = ParseArgs(argc, argv, &o)) return status;
    SetScreenAspect(o.x2y);
    if (!Startup(argc, argv, FrontEnd::Console)) return 1;
    std::int16_t init = InitStore();
    if (init != 1) {
        char text[48];
        std::snprintf(text, sizeof text, "Memory Initialization Error: %d", init);
        ShowMessage(text, "Out of Memory (Oh Dear.)");
        Shutdown();
        return 1;
    }
    SetPoolCapacity(o.capacity, o.capacity);
    ReadPoly();   // the fill-bond outlines of the plotter, WPG and EPS output
    MakePens(1, 1);   // the screen's pens and brushes, which the pictures are painted with
    // The printer's faces and the default text fonts, measured on the
    // screen, and the PostScript names of the faces, as the editor has them.
    HDC screen = GetDC(nullptr);
    SetupFonts(screen);
    // A batch syncs its new files once, at its end, not one by one; its
    // names are host paths.
    SetSaveSync(SyncBatch);
    SetNameRules(HostNames);
    int status = o.list ? List(o) : o.report || o.chemReport ? Report(o) : Convert(o);
    if (RecordsRefused && status == 0) status = 1;
    if (!SyncCommittedFiles()) {
        std::fprintf(stderr, "korv-convert: the files written could not be synced to the disk\n");
        status = 1;
    }
    FreePolys();
    FreeFonts();
    MakePens(1, 0);
    ReleaseDC(nullptr, screen);
    std::fflush(stdout);
    CloseStore();
    Shutdown();
    return status;
}
