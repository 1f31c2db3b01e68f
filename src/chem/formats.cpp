// formats.cpp — which molecule format a file or a text is. Shared by the
// toolkit's reader and the editor, which decides before it loads RDKit.
#include "chem/chem.h"

#include <cctype>

MolFormat MolFormatOf(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return MolFormat::Guess;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "mol" || ext == "mdl") return MolFormat::Mol;
    if (ext == "sdf" || ext == "sd") return MolFormat::Sdf;
    if (ext == "smi" || ext == "smiles" || ext == "ism" || ext == "can") return MolFormat::Smiles;
    if (ext == "inchi") return MolFormat::Inchi;
    if (ext == "rxn") return MolFormat::Rxn;
    return MolFormat::Guess;
}

// What a text is when nothing says: an RXN file, MOL or SD records, InChI
// lines, else SMILES lines.
MolFormat GuessMolFormat(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    std::string head = start == std::string::npos ? "" : text.substr(start, 4096);
    if (head.rfind("$RXN", 0) == 0) return MolFormat::Rxn;
    if (text.find("M  END") != std::string::npos || text.find("V2000") != std::string::npos ||
        text.find("V3000") != std::string::npos)
        return text.find("$$$$") != std::string::npos ? MolFormat::Sdf : MolFormat::Mol;
    if (head.rfind("InChI=", 0) == 0) return MolFormat::Inchi;
    return MolFormat::Smiles;
}

