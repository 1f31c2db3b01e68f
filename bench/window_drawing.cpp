// window_drawing.cpp — writes the drawing bench/window.sh opens in the real
// editor: n atoms (10,000 unless told) laid out so that every structure
// lies within a 1600 x 1200 screen at display scale 1.
//
//   window_drawing OUT [atoms]      writes OUT.NFT
#include "editor_boot.h"
#include "scale_drawing.h"

#include "files/nft.h"
#include "store/store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: window_drawing OUT [atoms]\n");
        return 2;
    }
    std::string out = std::filesystem::absolute(argv[1]).string();
    int atoms = argc == 3 ? std::atoi(argv[2]) : 10000;
    if (atoms < 5 * ScaleStrucs) {
        std::fprintf(stderr, "window_drawing: at least %d atoms\n", 5 * ScaleStrucs);
        return 2;
    }
    if (!BootHeadlessEditor("window_drawing")) {
        std::fprintf(stderr, "window_drawing: the editor did not start\n");
        return 1;
    }
    // 200 rings a structure, ten to a row 26 units apart: five structures
    // side by side take 1,385 units, two rows 1,086.
    BuildScaleDrawing(atoms, 26, 10);
    if (NewWriteAllStr(out.c_str()) != 1 || CountStrucs() != ScaleStrucs) {
        std::fprintf(stderr, "window_drawing: %s.NFT was not written\n", out.c_str());
        return 1;
    }
    return 0;
}
