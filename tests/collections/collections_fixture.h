// collections_fixture.h — the editor booted for the library, slide-show and
// trash tests, and library and trash files written from their byte layouts.
#pragma once

#include "../shell/shell_fixture.h"
#include "files/nft.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace colltest {

using namespace shelltest;

inline void Put16(std::string& s, int v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
inline void PutFloat(std::string& s, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(s, u);
}

// One structure record: two points at (0, 0) and (w, 10), the first labelled,
// joined by a single bond; origin (x0, y0).
inline std::string Record(int x0, int y0, const std::string& label, float w = 20) {
    std::string r;
    Put16(r, 1);   // natoms - 1
    Put16(r, 0);   // nbonds - 1
    Put16(r, x0);
    Put16(r, y0);
    PutFloat(r, 1.0f);
    PutFloat(r, 0);
    PutFloat(r, 0);
    r += char(PtPoint);
    r += label;
    r += '\0';
    PutFloat(r, w);
    PutFloat(r, 10);
    r += char(PtPoint);
    r += '\0';
    Put16(r, 0);
    Put16(r, 1);
    Put16(r, -1);
    Put16(r, -1);
    r += char(Thick1);
    r += '\0';
    r += char(BondSingle);
    return r;
}

// A library file built field by field.
struct Lib {
    std::string bytes = std::string("KORVLIB\0\1\0", 10);
    // An entry; length -1: the right one (4 + 32 + 2 + the records).
    Lib& Entry(const std::string& name, const std::string& records, int count, long length = -1) {
        Put32(bytes, std::uint32_t(length >= 0 ? length : long(38 + records.size())));
        std::string field = name.substr(0, 32);
        field.resize(32, '\0');
        bytes += field;
        Put16(bytes, count);
        bytes += records;
        return *this;
    }
    std::string End() const { return bytes + std::string(4, '\0'); }
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The 32-bit little-endian value at offset at.
inline std::uint32_t Get32(const std::string& s, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(s[at + size_t(i)]);
    return v;
}

// The bytes of structure s as a record (the writers of the .NFT format).
inline std::string RecordOf(Struc* s) {
    std::vector<win::BYTE> out;
    KFile f = MemoryWriter(out);
    FWriteStruc(f, s);
    FWriteAtoms(f, s);
    FWriteBonds(f, s);
    return std::string(out.begin(), out.end());
}

// The label of the first atom of every structure in use, in slot order.
inline std::string Labels() {
    std::string all;
    for (int i = 0; i < MaxStrucs; ++i) {
        if (!StrucTab[i].busy) continue;
        char text[PayloadBufSize] = {};
        if (StrucTab[i].alist) GetPayload(StrucTab[i].alist, text);
        all += all.empty() ? "" : " ";
        all += text;
    }
    return all;
}

}  // namespace colltest
