// fuzz_common.h — what the drawing targets share: the platform brought up
// headless with every message box answered silently, a store (or the whole
// editor, for the writers), and the check run on whatever a reader accepted.
#pragma once

#include "files/files.h"
#include "files/ftr.h"
#include "files/nft.h"
#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "store/store.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

inline void FuzzStart(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Headless rather than the console: boxes are answered without a line
    // on stderr each, which would drown the fuzzer's own output.
    if (!win::Startup(*argc, *argv, win::FrontEnd::Headless)) std::abort();
    win::headless::SetBoxAnswerer([](const win::headless::BoxEvent& b) { return win::headless::SafeAnswer(b.flags); });
    if (InitStore() != 1) std::abort();
}

// A fresh directory under /dev/shm (saving syncs every file; memory makes
// that cheap) becomes the current one; it goes when the run ends.
inline const char* FuzzWorkDir(const char* prefix) {
    static std::string dir;
    dir = std::string("/dev/shm/") + prefix + "-XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    std::atexit([] {
        if (chdir("/") == 0) std::filesystem::remove_all(dir);
    });
    return dir.c_str();
}

// The editor as the user starts it, in a fresh directory of its own on a
// memory file system (saving syncs every file), with a PDF printer and the
// PostScript fonts question settled; dialogs are cancelled.
inline void FuzzBootEditor(int* argc, char*** argv) {
    std::string profile = std::string(FuzzWorkDir("korv-fuzz")) + "/korv.ini";
    if (FILE* f = std::fopen(profile.c_str(), "w")) {
        std::fputs("[windows]\ndevice=Korv PDF,PDF,PRINTER.PDF\n\n[Korv 9000]\nPS-Fonts=no\n", f);
        std::fclose(f);
    }
    setenv("KORV_PROFILE", profile.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!win::Startup(*argc, *argv, win::FrontEnd::Headless)) std::abort();
    win::headless::SetBoxAnswerer([](const win::headless::BoxEvent& b) { return win::headless::SafeAnswer(b.flags); });
    win::headless::SetDialogDriver([](win::HWND dlg) { return win::EndDialog(dlg, win::IDCANCEL) != 0; });
    InstallModules();
    if (InitKorv(win::GetInstance(), nullptr, win::SW_SHOWMAXIMIZED) != 1) std::abort();
}

// Whatever was read must report, write as .FTR and .NFT, and the .NFT it
// writes must read back. Reading trims only the last structure, so each
// pass may drop one emptied structure from the end; apart from that the
// drawing must come back the same.
inline void FuzzCheckDrawing() {
    StrucReport();
    std::vector<win::BYTE> text;
    KFile ftr = MemoryWriter(text);
    FtrWrite(ftr, -1);
    std::vector<win::BYTE> before;
    std::string report;
    for (int pass = 0, limit = CountStrucs() + 2;; ++pass) {
        std::vector<win::BYTE> bytes;
        KFile out = MemoryWriter(bytes);
        NftWrite(out, nullptr);
        if (bytes == before) return;
        if (pass == limit) {
            std::fprintf(stderr, "writing what was read keeps changing the drawing:\n%s---\n%s", report.c_str(),
                         StrucReport().c_str());
            std::abort();
        }
        int count = CountStrucs();
        report = StrucReport();
        ResetStore();
        KFile in = MemoryReader(bytes.data(), bytes.size());
        Struc* last;
        if (NftRead(in, 0, "fuzz", &last) != 1 || CountStrucs() < count - 1) {
            std::fprintf(stderr, "a written drawing did not read back (pass %d)\n", pass);
            std::abort();
        }
        before.swap(bytes);
    }
}
