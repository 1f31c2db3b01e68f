// libformat.cpp — the bytes of a library file, apart from any window: the
// chain walk, a new library, appending an entry, reading one, and the one
// way a changed file reaches the disk (beside the old one, then renamed).
//
// The chain is walked over the whole file held in memory. Every length
// must cover at least an entry head and stay inside the data, so the walk
// always moves forward, ends, and never reads past the file.
#include "collections/collections.h"

#include "base/base.h"
#include "files/dialogs.h"
#include "files/files.h"
#include "files/nft.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using namespace win;


static const BYTE LibMagic[8] = {'K', 'O', 'R', 'V', 'L', 'I', 'B', 0};

static long Long32(const BYTE* p) {
    return long(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                (std::uint32_t(p[3]) << 24));
}

static void PutLong32(BYTE* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}

LibScan ScanLib(const BYTE* data, std::size_t size, std::vector<LibEntry>* entries, long* endMark) {
    entries->clear();
    *endMark = 0;
    if (size < std::size_t(LibHeaderSize) || std::memcmp(data, LibMagic, 8) != 0 || (data[8] | data[9]) == 0)
        return LibNotLibrary;
    std::size_t pos = LibHeaderSize;
    for (;;) {
        *endMark = long(pos);
        if (size - pos < 4) return LibBroken;
        // Read as unsigned: a "negative" length runs past any file.
        unsigned long length = std::uint32_t(Long32(data + pos));
        if (length == 0) return LibIntact;
        if (length < unsigned(LibEntryHead) || length > size - pos) return LibBroken;
        LibEntry e;
        e.start = long(pos);
        e.length = long(length);
        std::memcpy(e.name, data + pos + 4, LibNameBytes);
        e.name[LibNameBytes] = 0;
        e.count = std::int16_t(std::uint16_t(data[pos + 36] | (data[pos + 37] << 8)));
        entries->push_back(e);
        pos += length;
    }
}

std::vector<BYTE> NewLibBytes() {
    std::vector<BYTE> lib(LibMagic, LibMagic + 8);
    lib.insert(lib.end(), {1, 0, 0, 0, 0, 0});
    return lib;
}

void PutLibName(BYTE* field, const char* name) {
    std::size_t n = strnlen(name, LibNameBytes);
    std::memset(field, 0, LibNameBytes);
    std::memcpy(field, name, n);
}

bool AppendLibEntry(std::vector<BYTE>& lib, const char* name, Struc* s) {
    std::vector<BYTE> entry(LibEntryHead, 0);
    PutLibName(entry.data() + 4, name);
    int count = s ? 1 : CountStrucs();
    entry[36] = BYTE(count);
    entry[37] = BYTE(count >> 8);
    KFile out = MemoryWriter(entry);
    out.pos = entry.size();
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* t = &StrucTab[i];
        if (!t->busy || (s && t != s)) continue;
        FWriteStruc(out, t);
        FWriteAtoms(out, t);
        FWriteBonds(out, t);
    }
    if (out.failed) return false;
    PutLong32(entry.data(), std::uint32_t(entry.size()));
    std::vector<LibEntry> entries;
    long start;
    ScanLib(lib.data(), lib.size(), &entries, &start);
    lib.resize(std::size_t(start));
    lib.insert(lib.end(), entry.begin(), entry.end());
    lib.insert(lib.end(), {0, 0, 0, 0});
    return true;
}

void AppendLibEntries(std::vector<BYTE>& lib, const std::vector<BYTE>& from) {
    std::vector<LibEntry> entries;
    long start, end;
    ScanLib(from.data(), from.size(), &entries, &end);
    ScanLib(lib.data(), lib.size(), &entries, &start);
    lib.resize(std::size_t(start));
    lib.insert(lib.end(), from.begin() + LibHeaderSize, from.begin() + end);
    lib.insert(lib.end(), {0, 0, 0, 0});
}

LibLock::LibLock(const char* path) {
    dir_ = OpenDirectoryOf(path);
    if (dir_ == HFILE_ERROR || LockOpenFile(dir_, LockWaitMs)) return;   // nothing there to lock: the write says so
    _lclose(dir_);
    dir_ = HFILE_ERROR;
    held = false;
    char text[FileNameSize + 80];
    std::snprintf(text, sizeof text, "\"%s\" is being changed by another program.\nTry again in a moment.", path);
    ShowMessage(text, "Library in use");
}

LibLock::~LibLock() {
    if (dir_ != HFILE_ERROR) _lclose(dir_);
}

int ReadLibEntry(const BYTE* data, std::size_t size, const LibEntry& e) {
    if (e.count < 0 || e.start < 0 || std::size_t(e.start + e.length) > size) return -2;
    // The records are read from the entry's own bytes only.
    KFile f = MemoryReader(data + e.start + LibEntryHead, std::size_t(e.length - LibEntryHead));
    int last = -1;
    for (int i = 0; i < e.count; ++i) {
        last = FReadStruc(f, NftVersion);
        if (last < 0) return -2;
    }
    return last;
}

void LibLine(char* out, int size, int index, const char* name) {
    std::snprintf(out, std::size_t(size), "%d:%s", index, name);
}

void NormalizeLibName(char* name, int size) {
    for (char* p = name; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
    // The extension is looked for in the last part only: a dot in a
    // directory name ("..\LIBS\RING") is no extension.
    int dot = ExtensionDot(name);
    if (dot >= 0) name[dot] = 0;
    std::size_t n = std::strlen(name);
    if (n + 5 > std::size_t(size)) n = std::size_t(size) - 5;
    std::memcpy(name + n, ".K11", 5);
}

bool ReadAllOf(HFILE h, std::vector<BYTE>* out) {
    out->clear();
    LONG size = _llseek(h, 0, 2);
    if (size < 0 || _llseek(h, 0, 0) != 0) return false;
    out->resize(std::size_t(size));
    UINT n = size ? _lread(h, out->data(), UINT(size)) : 0;
    if (n == UINT(HFILE_ERROR)) return false;
    out->resize(n);   // a file that shrank meanwhile gives what it has
    return true;
}

bool ReadWholeFile(const char* name, std::vector<BYTE>* out) {
    out->clear();
    HFILE h = _lopen(name, OF_READ);
    if (h == HFILE_ERROR) return false;
    bool ok = ReadAllOf(h, out);
    _lclose(h);
    return ok;
}

void ShowLibDamaged(const char* name, std::size_t entries, bool writing) {
    char text[FileNameSize + 96];
    // With no entry to read before the damage there is no entry to name.
    if (entries == 0)
        std::snprintf(text, sizeof text, "\"%s\" is damaged from its first entry on.%s", name,
                      writing ? "\nI won't write to it." : "");
    else
        std::snprintf(text, sizeof text, "\"%s\" is damaged after entry %d.%s", name, int(entries) - 1,
                      writing ? "\nI won't write to it." : "");
    ShowMessage(text, "Open Library");
}

bool ReadLibFile(const char* name, LibFile* lib, LibUse use) {
    char text[FileNameSize + 32];
    if (!ReadWholeFile(name, &lib->bytes)) {
        std::snprintf(text, sizeof text, "Can't open %s", name);
        ShowMessage(text, "Open Library");
        return false;
    }
    lib->scan = ScanLib(lib->bytes.data(), lib->bytes.size(), &lib->entries, &lib->endMark);
    if (lib->scan == LibNotLibrary) {
        std::snprintf(text, sizeof text, "\"%s\" not a library!", name);
        ShowMessage(text, "Open Library");
        return false;
    }
    if (lib->scan == LibBroken) ShowLibDamaged(name, lib->entries.size(), use == LibUse::Writing);
    return lib->scan == LibIntact || use == LibUse::Reading;
}

