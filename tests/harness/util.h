// util.h — small helpers the tests share: the bytes of a file and the
// output of a shell command (the real readers hp2xx, wpg2svg, gs…).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace harness {

// The whole file, "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class Errors { Included, Dropped };

// Runs cmd through the shell and returns its standard output, with its
// standard error included or dropped; *status gets the exit status (-1 when
// it did not exit).
inline std::string Shell(const std::string& cmd, Errors errors = Errors::Included, int* status = nullptr) {
    std::string out;
    FILE* p = popen((cmd + (errors == Errors::Included ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    int rc = p ? pclose(p) : -1;
    if (status) *status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

}  // namespace harness
