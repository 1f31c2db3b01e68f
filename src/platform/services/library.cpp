// library.cpp — LoadLibrary on dlopen.
//
// The program's own libraries sit beside the program (the build tree) or
// in its library directory (an install); the directory of /proc/self/exe
// is where a relative name is tried first.
#include "platform/win.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace win {

static std::string LastLoadError;

static std::string ProgramDir() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string p(path, size_t(n));
    return p.substr(0, p.rfind('/') + 1);
}

HMODULE LoadLibrary(const char* name) {
    if (!name || !*name) {
        LastLoadError = "no library name";
        return nullptr;
    }
    std::string n = name;
    if (n[0] != '/') {
        std::string beside = ProgramDir() + n;
        if (access(beside.c_str(), F_OK) == 0) n = beside;
    }
    void* h = dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        LastLoadError = e ? e : "the library could not be loaded";
    }
    return h;
}

void* GetProcAddress(HMODULE module, const char* symbol) {
    if (!module || !symbol) return nullptr;
    return dlsym(module, symbol);
}

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }

const char* LibraryError() { return LastLoadError.c_str(); }

}  // namespace win
