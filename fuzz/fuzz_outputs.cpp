// fuzz_outputs.cpp — libFuzzer target for the writers: whatever the .NFT
// reader lets through is painted on the window and written as .EPS, .PLT,
// .WPG (with and without the PostScript record) and .NFT, through the same
// safe saving a user's export takes. The .NFT file must hold exactly the
// bytes the writer makes in memory, and no temporary file may be left.
#include "fuzz_common.h"

#include "base/base.h"
#include "postscript/postscript.h"
#include "render/render.h"
#include "vector/plot.h"

#include <dirent.h>

static std::vector<win::BYTE> FileBytes(const char* name) {
    std::vector<win::BYTE> bytes;
    if (FILE* f = std::fopen(name, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(win::BYTE(c));
        std::fclose(f);
    }
    return bytes;
}

static void ExpectOnlyOutputs() {
    DIR* d = opendir(".");
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.' && e->d_name[1] && !(e->d_name[1] == '.' && !e->d_name[2])) {
            std::fprintf(stderr, "a temporary file was left: %s\n", e->d_name);
            std::abort();
        }
    }
    closedir(d);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzBootEditor(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetStore();
    KFile in = MemoryReader(data, size);
    Struc* last;
    NftRead(in, 0, "fuzz", &last);
    win::HDC dc = win::GetDC(hWndMain);
    PaintAll(dc);
    win::ReleaseDC(hWndMain, dc);
    EpsFileNamed("OUT.EPS");
    PlotFileNamed("OUT.PLT");
    WPGFileNamed("OUT.WPG", 0);
    WPGFileNamed("EPS.WPG", 1);
    if (CountStrucs() > 0) {
        std::vector<win::BYTE> bytes;
        KFile out = MemoryWriter(bytes);
        NftWrite(out, nullptr);
        if (NewWriteAllStr("OUT") != 1 || FileBytes("OUT.NFT") != bytes) {
            std::fprintf(stderr, "the saved .NFT file is not what the writer made\n");
            std::abort();
        }
    }
    ExpectOnlyOutputs();
    return 0;
}
