// fuzz_profile.cpp — libFuzzer target for the profile reader and writer:
// any file must read, list its sections and keys, and take a write and a
// deletion that read back as written while every other key keeps its value.
#include "fuzz_common.h"
#include "platform/headless/headless.h"
#include "platform/win.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

using namespace win;

static std::vector<std::string> Names(const char* section) {
    std::vector<char> buf(1 << 16);
    int n = GetProfileString(section, nullptr, "", buf.data(), int(buf.size()));
    std::vector<std::string> names;
    for (int i = 0; i < n; i += int(std::strlen(buf.data() + i)) + 1) names.emplace_back(buf.data() + i);
    return names;
}

static std::string Value(const std::string& section, const std::string& key) {
    char buf[4096];
    GetProfileString(section.c_str(), key.c_str(), "\x01missing", buf, sizeof buf);
    return buf;
}

using Where = std::pair<std::string, std::string>;   // section, key

// Sections and keys are one whatever their case.
static bool Same(const Where& a, const Where& b) {
    return strcasecmp(a.first.c_str(), b.first.c_str()) == 0 && strcasecmp(a.second.c_str(), b.second.c_str()) == 0;
}

static void Fail(const char* what, const std::string& section, const std::string& key) {
    std::fprintf(stderr, "%s: [%s] %s\n", what, section.c_str(), key.c_str());
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("KORV_PROFILE", (std::string(FuzzWorkDir("korv-fuzz-profile")) + "/korv.ini").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!Startup(*argc, *argv, FrontEnd::Headless)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A new file under the profile's name (a new inode, so it is read afresh).
    FILE* f = std::fopen("next.ini", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (std::rename("next.ini", "korv.ini") != 0) std::abort();

    std::vector<std::pair<Where, std::string>> all;
    for (const std::string& section : Names(nullptr))
        for (const std::string& key : Names(section.c_str())) all.push_back({{section, key}, Value(section, key)});
    GetProfileInt("Korv 9000", "PowerUser", 0);
    if (all.empty()) return 0;
    // Write the first key anew and delete the last; the rest stays.
    const Where changed = all.front().first, deleted = all.back().first;
    if (!WriteProfileString(changed.first.c_str(), changed.second.c_str(), "fuzzed value")) return 0;
    if (Value(changed.first, changed.second) != "fuzzed value")
        Fail("a written key did not read back", changed.first, changed.second);
    int copies = 0;   // a key written twice is deleted one line at a time
    for (const auto& entry : all) copies += Same(entry.first, deleted);
    if (!Same(deleted, changed) && copies == 1 &&
        WriteProfileString(deleted.first.c_str(), deleted.second.c_str(), nullptr) &&
        Value(deleted.first, deleted.second) != "\x01missing")
        Fail("a deleted key is still there", deleted.first, deleted.second);
    for (const auto& [where, value] : all) {
        if (Same(where, changed) || Same(where, deleted)) continue;
        if (Value(where.first, where.second) != value)
            Fail("a key that was not written changed", where.first, where.second);
    }
    return 0;
}
