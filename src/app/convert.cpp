// convert.cpp — korv-convert, the program without windows, for people with
// archives of drawings: it prints the structure report of drawings and
// converts them between .NFT and .FTR.
//
// It runs the program's own readers and writers on the console front end:
// message boxes go to standard error as "caption: text" and questions take
// their safe answer, so nothing is overwritten without --force.
#include "base/base.h"
#include "files/dialogs.h"
#include "files/ftr.h"
#include "files/nft.h"
#include "postscript/postscript.h"
#include "render/render.h"
#include "store/store.h"
#include "vector/plot.h"
#include "shapes/shapes.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace win;

static const char Usage[] =
    "usage: korv-convert [--x2y F] --report FILE...\n"
    "       korv-convert [--x2y F] [--force] [--wpg-eps] [EPS options] IN OUT\n"
    "       korv-convert [--x2y F] [--force] --to nft|ftr IN... DIR\n"
    "\n"
    "  --report    print the structures, atoms and bonds of each drawing\n"
    "  IN OUT      convert one drawing; OUT's extension (.NFT, .FTR, .PLT, .WPG, .EPS) picks the format\n"
    "  --wpg-eps   put the PostScript rendering into a .WPG file too\n"
    "  EPS options (OUT .EPS; default printer placement, pen 2, wedges filled):\n"
    "  --eps-for wordproc|printer   box at the origin, or page offset and showpage\n"
    "  --landscape                  rotate the page\n"
    "  --center h|v|hv              centre on the page (printer placement)\n"
    "  --pen 0..4                   line width 0.0, 0.4, 0.9, 1.5 or 2.5 points\n"
    "  --to FMT    convert every IN into directory DIR, keeping its name\n"
    "  --x2y F     screen aspect factor the drawings were made with, 0.1 to 10 (default 1.0)\n"
    "  --force     write over existing files\n"
    "\n"
    "A name without .NFT or .FTR is read as .NFT. Exit status: 0 success,\n"
    "1 when a drawing could not be read or written, 2 bad usage.\n";

enum class Format { None, Nft, Ftr, Plt, Wpg, Eps };

// The aspect factors --x2y accepts: screens lie well inside.
static constexpr double MinX2Y = 0.1, MaxX2Y = 10;

struct Options {
    bool report = false;
    bool force = false;
    bool wpgEps = false;
    Format to = Format::None;        // --to
    std::vector<std::string> names;  // the other arguments
};

static bool SameText(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

static Format FormatOf(const char* name) {
    int dot = ExtensionDot(name);
    if (dot < 0) return Format::None;
    if (SameText(name + dot, ".NFT")) return Format::Nft;
    if (SameText(name + dot, ".FTR")) return Format::Ftr;
    if (SameText(name + dot, ".PLT")) return Format::Plt;
    if (SameText(name + dot, ".WPG")) return Format::Wpg;
    if (SameText(name + dot, ".EPS")) return Format::Eps;
    return Format::None;
}

static int BadUsage(const char* why) {
    std::fprintf(stderr, "korv-convert: %s\n%s", why, Usage);
    return 2;
}

// Returns 0 when the arguments make sense, else the exit status.
static int ParseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else if (a == "--report") {
            o->report = true;
        } else if (a == "--force") {
            o->force = true;
        } else if (a == "--wpg-eps") {
            o->wpgEps = true;
        } else if (a == "--landscape") {
            Landscape = 1;
            std::swap(EpsPageHeight, EpsPageWidth);
        } else if (a == "--eps-for" || a == "--center" || a == "--pen") {
            if (++i == argc) return BadUsage(("missing value after " + a).c_str());
            std::string v = argv[i];
            if (a == "--eps-for") {
                if (v != "wordproc" && v != "printer") return BadUsage("--eps-for takes wordproc or printer");
                EpsFor = v == "printer";
            } else if (a == "--center") {
                if (v != "h" && v != "v" && v != "hv" && v != "vh") return BadUsage("--center takes h, v or hv");
                CenterH = v.find('h') != std::string::npos;
                CenterV = v.find('v') != std::string::npos;
            } else {
                if (v.size() != 1 || v[0] < '0' || v[0] > '4') return BadUsage("--pen takes 0 to 4");
                EpsPen = v[0] - '0';
            }
        } else if (a == "--x2y" || a == "--to") {
            if (++i == argc) return BadUsage(("missing value after " + a).c_str());
            if (a == "--to") {
                std::string ext = std::string(".") + argv[i];
                o->to = FormatOf(ext.c_str());
                if (o->to != Format::Nft && o->to != Format::Ftr) return BadUsage("--to takes nft or ftr");
                continue;
            }
            // Far outside what a screen has, coordinates overflow the exports' integers.
            char* end;
            double v = std::strtod(argv[i], &end);
            if (*end || !(v >= MinX2Y && v <= MaxX2Y)) return BadUsage("--x2y takes a number from 0.1 to 10");
            X2Y = float(v);
        } else if (a.size() > 1 && a[0] == '-') {
            return BadUsage(("unknown option " + a).c_str());
        } else {
            o->names.push_back(a);
        }
    }
    if (o->report) {
        if (o->to != Format::None) return BadUsage("--report does not convert");
        if (o->names.empty()) return BadUsage("no drawing to report");
        return 0;
    }
    if (o->to != Format::None) return o->names.size() < 2 ? BadUsage("--to needs IN... DIR") : 0;
    if (o->names.size() != 2) return BadUsage("give IN and OUT");
    if (FormatOf(o->names[1].c_str()) == Format::None) return BadUsage("OUT must end in .NFT, .FTR, .PLT, .WPG or .EPS");
    return 0;
}

// A name longer than the buffer the program keeps it in would be cut and
// name another file: refused, before anything is read or written.
static bool NameFits(const std::string& name, size_t size) {
    if (name.size() < size) return true;
    std::fprintf(stderr, "korv-convert: %.40s...: name too long (%zu characters, at most %zu fit)\n", name.c_str(),
                 name.size(), size - 1);
    return false;
}

// Reads one drawing into an empty store, choosing the reader by extension
// as the Open command does. False after the reader's message.
static bool ReadDrawing(const std::string& name) {
    ResetStore();
    Format format = FormatOf(name.c_str());
    if (!NameFits(name, format == Format::None ? sizeof FileName - 4 : sizeof FileName)) return false;
    std::snprintf(FileName, sizeof FileName, "%s", name.c_str());
    if (format == Format::None) {
        int dot = ExtensionDot(FileName);
        if (dot >= 0) FileName[dot] = 0;
        std::strcat(FileName, ".NFT");
        format = Format::Nft;
    }
    if (format == Format::Ftr) return ReadStr() != nullptr;
    Struc* last;
    return NewReadFile(0, &last) == 1;
}

static bool WriteDrawing(const std::string& out, Format format, bool force, bool wpgEps = false) {
    // The plotter and WPG writers take the name as it is, with their initial settings.
    if (format == Format::Plt || format == Format::Wpg || format == Format::Eps) {
        if (format != Format::Eps && !NameFits(out, format == Format::Plt ? PlotNameSize : WpgNameSize)) return false;
        if (!force && !ConfirmOverwrite(out.c_str())) return false;
        if (format == Format::Eps) return EpsFileNamed(out.c_str()) == 1;
        return format == Format::Plt ? PlotFileNamed(out.c_str()) == 1 : WPGFileNamed(out.c_str(), wpgEps) == 1;
    }
    const char* ext = format == Format::Nft ? ".NFT" : ".ftr";
    int dot = ExtensionDot(out.c_str());
    if (!NameFits(out.substr(0, dot < 0 ? std::string::npos : size_t(dot)) + ext, FileNameSize)) return false;
    char file[FileNameSize];
    WriterFileName(file, sizeof file, out.c_str(), ext);
    if (!force && !ConfirmOverwrite(file)) return false;
    return format == Format::Nft ? NewWriteAllStr(out.c_str()) == 1 : WriteStr(out.c_str()) == 1;
}

static int Report(const Options& o) {
    int status = 0;
    for (const std::string& name : o.names) {
        if (o.names.size() > 1) std::printf("==> %s <==\n", name.c_str());
        if (!ReadDrawing(name)) status = 1;
        std::fputs(StrucReport().c_str(), stdout);
    }
    return status;
}

static std::string BaseName(const std::string& path) {
    size_t cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

static int Convert(const Options& o) {
    if (o.to == Format::None) {
        Format format = FormatOf(o.names[1].c_str());
        return ReadDrawing(o.names[0]) && WriteDrawing(o.names[1], format, o.force, o.wpgEps) ? 0 : 1;
    }
    std::string dir = o.names.back();
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    int status = 0;
    for (size_t i = 0; i + 1 < o.names.size(); ++i) {
        const std::string& in = o.names[i];
        if (!ReadDrawing(in) || !WriteDrawing(dir + BaseName(in), o.to, o.force)) status = 1;
    }
    return status;
}

int main(int argc, char** argv) {
    Options o;
    if (int status = ParseArgs(argc, argv, &o)) return status;
    if (!Startup(argc, argv, FrontEnd::Console)) return 1;
    std::int16_t init = InitStore();
    if (init != 1) {
        char text[48];
        std::snprintf(text, sizeof text, "Memory Initialization Error: %d", init);
        ShowMessage(text, "Out of Memory (Oh Dear.)");
        Shutdown();
        return 1;
    }
    ReadPoly();   // the fill-bond outlines of the plotter, WPG and EPS output
    // The printer's faces and the default text fonts, measured on the
    // screen, and the PostScript names of the faces, as the editor has them.
    HDC screen = GetDC(nullptr);
    SetupFonts(screen);
    int status = o.report ? Report(o) : Convert(o);
    FreePolys();
    FreeFonts();
    ReleaseDC(nullptr, screen);
    std::fflush(stdout);
    CloseStore();
    Shutdown();
    return status;
}
