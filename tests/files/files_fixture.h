// files_fixture.h — the store fixture plus the drawing-file fixtures of
// tests/fixtures, copied into the harness's working directory under short
// names so that messages naming the file are predictable.
#pragma once

#include "files/dialogs.h"
#include "files/files.h"
#include "store/store_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<unsigned char>;
using BoxList = std::vector<std::pair<std::string, std::string>>;   // caption, text

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

inline std::string FixturePath(const std::string& rel) { return std::string(KORV_FIXTURES) + "/" + rel; }

class FilesTest : public StoreTest {
protected:
    // Copies fixture rel into the working directory as name and makes it the current file.
    void Place(const std::string& rel, const std::string& name) {
        Bytes data = ReadBytes(FixturePath(rel));
        ASSERT_TRUE(!data.empty() || rel.find("empty") != std::string::npos) << "missing fixture " << rel;
        WriteBytes(h->Path(name), data);
        std::snprintf(FileName, sizeof FileName, "%s", name.c_str());
    }
    bool Exists(const std::string& name) { return std::ifstream(h->Path(name)).good(); }

    void Expect(const BoxList& boxes) {
        for (const auto& [caption, text] : boxes) h->ExpectBox(caption, text);
    }
    // The boxes shown, in order, are exactly these.
    ::testing::AssertionResult Shown(const BoxList& boxes) {
        BoxList shown;
        for (const harness::BoxRecord& b : h->Boxes()) shown.emplace_back(b.caption, b.text);
        if (shown == boxes) return ::testing::AssertionSuccess();
        auto out = ::testing::AssertionFailure() << "boxes shown:";
        for (const auto& [caption, text] : shown) out << "\n  " << caption << ": " << text;
        return out;
    }
};
