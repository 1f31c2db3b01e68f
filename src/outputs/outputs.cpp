// outputs.cpp — the table of outputs and the adapters through which its
// rows call the writers of the other modules.
#include "outputs/outputs.h"

#include "files/dialogs.h"
#include "files/ftr.h"
#include "files/nft.h"
#include "postscript/postscript.h"
#include "vector/plot.h"

#include <cctype>
#include <iterator>
#include <vector>

using namespace win;

namespace {

int WriteNft(const OutputRow&, const char* name, const OutputOptions&) { return NewWriteAllStr(name); }
int WriteFtr(const OutputRow&, const char* name, const OutputOptions&) { return WriteStr(name); }
int WritePlt(const OutputRow&, const char* name, const OutputOptions&) { return PlotFileNamed(name); }
int WriteWpg(const OutputRow&, const char* name, const OutputOptions& o) {
    return WPGFileNamed(name, o.wpgPostScript, &o.eps);
}
int WriteEps(const OutputRow&, const char* name, const OutputOptions& o) { return EpsFileNamed(name, o.eps); }
int WritePictureFile(const OutputRow& row, const char* name, const OutputOptions& o) {
    return WritePicture(name, PictureKind(row.code), o.picture);
}

bool ReadNft() {
    Struc* last;
    return NewReadFile(0, &last) == 1;
}
bool ReadFtr() { return ReadStr() != nullptr; }

using K = OutputKind;
const OutputRow Rows[] = {
    // name     extension  kind         --to   writer's ext  name size     code          writer            reader
    {"nft",     ".NFT",    K::Drawing,   true,  ".NFT",      FileNameSize, 0,            WriteNft,         ReadNft},
    {"ftr",     ".FTR",    K::Drawing,   true,  ".ftr",      FileNameSize, 0,            WriteFtr,         ReadFtr},
    {"plt",     ".PLT",    K::Page,      false, nullptr,     PlotNameSize, 0,            WritePlt,         nullptr},
    {"wpg",     ".WPG",    K::Page,      false, nullptr,     WpgNameSize,  0,            WriteWpg,         nullptr},
    {"eps",     ".EPS",    K::Page,      false, nullptr,     0,            0,            WriteEps,         nullptr},
    {"svg",     ".SVG",    K::Picture,   true,  nullptr,     FileNameSize, PictureSvg,   WritePictureFile, nullptr},
    {"pdf",     ".PDF",    K::Picture,   true,  nullptr,     FileNameSize, PicturePdf,   WritePictureFile, nullptr},
    {"png",     ".PNG",    K::Picture,   true,  nullptr,     FileNameSize, PicturePng,   WritePictureFile, nullptr},
    {"mol",     ".MOL",    K::Chemistry, true,  nullptr,     0,            int(ChemFormat::Mol), nullptr,          nullptr},
    {"sdf",     ".SDF",    K::Chemistry, true,  nullptr,     0,            int(ChemFormat::Sdf), nullptr,          nullptr},
    {"smi",     ".SMI",    K::Chemistry, true,  nullptr,     0,            int(ChemFormat::Smi), nullptr,          nullptr},
    {"rxn",     ".RXN",    K::Chemistry, false, nullptr,     0,            int(ChemFormat::Rxn), nullptr,          nullptr},
    {"inchi",   ".INCHI",  K::Chemistry, false, nullptr,     0,            int(ChemFormat::Inchi), nullptr,          nullptr},
    {"k11",     ".K11",    K::Library,   true,  nullptr,     FileNameSize, 0,            nullptr,          nullptr},
};

bool SameText(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

}  // namespace

const OutputRow* OutputRows(int* count) {
    *count = int(std::size(Rows));
    return Rows;
}

const OutputRow* OutputForName(const char* name) {
    int dot = ExtensionDot(name);
    if (dot < 0) return nullptr;
    for (const OutputRow& row : Rows)
        if (SameText(name + dot, row.extension)) return &row;
    return nullptr;
}

const OutputRow* OutputNamed(const char* name) {
    for (const OutputRow& row : Rows)
        if (SameText(name, row.name)) return &row;
    return nullptr;
}

std::string OutputList(std::initializer_list<OutputKind> kinds, bool toDirectory, bool names, const char* sep,
                       const char* last) {
    std::vector<const char*> items;
    for (OutputKind kind : kinds)
        for (const OutputRow& row : Rows)
            if (row.kind == kind && (row.toDirectory || !toDirectory)) items.push_back(names ? row.name : row.extension);
    std::string list;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) list += last && i + 1 == items.size() ? last : sep;
        list += items[i];
    }
    return list;
}
