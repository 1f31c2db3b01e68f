// nft.cpp — reading and writing .NFT drawings and their structure records.
//
// A record that fails is given back to the store at once, so a bad file
// leaves the structures read before it and nothing half-read.
#include "files/nft.h"

#include "base/base.h"
#include "files/dialogs.h"
#include "files/files.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using namespace win;

// Version 0 packs the thickness as its offset from this code (Thick1 is 1).
constexpr int PackedThickBase = Thick1 - 1;
// A type outside the codes of the bond style commands is read as single.
constexpr int FirstStyleCode = 100;
constexpr int LastStyleCode = 143;
constexpr int Version1Block = 256;   // header block of version 1 files, ignored

// ---------------------------------------------------------------- reading

// A label: its text up to the terminating 0, of which the first MaxLabel
// bytes are kept. A longer text (no program of ours writes one) is cut,
// and reading goes on after its terminator: the rest of it is no point
// entry. False at the end of the data.
static bool ReadLabel(KFile& f, char* text) {
    int n = 0;
    for (;;) {
        int c = KGetc(f);
        if (c < 0) return false;
        if (c == 0) break;
        if (n < MaxLabel) text[n++] = char(c);
    }
    text[n] = 0;
    return true;
}

// File bytes of the binary payloads: the in-memory layout, except that a
// circle keeps only the low byte of its int16 fill code.
static int FilePayloadBytes(BYTE kind) {
    switch (kind) {
    case PtCircle: return CirclePayload - 1;
    case PtArc: return ArcPayload;
    case PtOval: return OvalPayload;
    }
    return 0;
}

static bool IsLabelKind(BYTE kind) {
    return kind == PtCaption || kind == PtLeftAlkyl || kind == PtPoint || kind == PtText ||
           kind == PtCenteredAlkyl;
}

// One atom entry into a; false (after its message for a bad type) when the
// entry is bad or the data ends inside it.
static bool ReadAtom(KFile& f, Atom* a) {
    float x = 0.0f, y = 0.0f;
    ReadFloat(f, &x);
    ReadFloat(f, &y);
    MovePoint(a, x * X2Y, y);
    BYTE kind = 0xFF;   // the end of the data reads as an unknown type
    ReadByte(f, &kind);
    if (!ValidPtType(kind)) {
        char text[32];
        std::snprintf(text, sizeof text, "%X PtType unrec", kind);
        ShowMessage(text, "FReadAtoms");
        return false;
    }
    SetKind(a, kind);
    char data[PayloadBufSize] = {};
    if (IsLabelKind(kind)) {
        if (!ReadLabel(f, data)) return false;
    } else if (int n = FilePayloadBytes(kind)) {
        if (KRead(f, data, unsigned(n)) != unsigned(n)) return false;
    }
    SetPayload(a, data);
    return true;
}

static bool ReadAtoms(KFile& f, Struc* s) {
    std::int16_t i = 0;
    for (Atom* a = s->alist; a; a = a->alink, ++i) {
        a->info = i;
        if (!ReadAtom(f, a)) return false;
    }
    return true;
}

static bool ReadBond(KFile& f, int version, Atom** table, int n, Bond* b) {
    std::int16_t i0, i1, e0, e1;
    if (!ReadWord(f, &i0) || !ReadWord(f, &i1)) return false;
    if (i0 < 0 || i0 >= n || i1 < 0 || i1 >= n) return false;
    if (!ReadWord(f, &e0) || !ReadWord(f, &e1)) return false;
    BYTE thick, hide, type;
    if (version == 0) {
        BYTE packed;
        if (!ReadByte(f, &packed)) return false;
        thick = BYTE((packed >> 3) + PackedThickBase);
        hide = packed & 1;
    } else if (!ReadByte(f, &thick) || !ReadByte(f, &hide)) {
        return false;
    }
    if (!ReadByte(f, &type)) return false;
    if (type < FirstStyleCode || type > LastStyleCode) type = BondSingle;
    SetEnds(b, table[i0], table[i1]);
    SetBase(b, e0 >= 0 && e0 < n ? table[e0] : nullptr, e1 >= 0 && e1 < n ? table[e1] : nullptr);
    SetStyle(b, StyleThick, thick);
    SetStyle(b, StyleHide, hide);
    SetStyle(b, StyleType, type);
    return true;
}

static bool ReadBonds(KFile& f, int version, Struc* s, int n) {
    HLOCAL handle;
    Atom** table = static_cast<Atom**>(GetLocalVec(unsigned(sizeof(Atom*)) * unsigned(n), &handle));
    if (!table) return false;
    int i = 0;
    for (Atom* a = s->alist; a; a = a->alink) table[i++] = a;
    bool ok = true;
    for (Bond* b = s->blist; b && ok; b = b->blink) ok = ReadBond(f, version, table, n, b);
    FreeLocalVec(handle);
    return ok;
}

int FReadStruc(KFile& f, int version) {
    std::int16_t natoms, nbonds;
    if (!ReadWord(f, &natoms) || !ReadWord(f, &nbonds)) return -1;
    int n = natoms + 1, m = nbonds + 1;
    Struc* s = GetStruc(n, m);
    if (!s) return -1;
    std::int16_t x0, y0;
    float z;
    if (!ReadWord(f, &x0) || !ReadWord(f, &y0) || !ReadFloat(f, &z)) {
        ReleaseStruc(s);
        return -1;
    }
    SetOrigin(s, x0, y0);
    SetZoom(s, z);
    if (!ReadAtoms(f, s) || !Placeable(s)) {
        ShowMessage("Bad FReadAtoms()", "FreadStruc");
        ReleaseStruc(s);
        return -1;
    }
    if (!ReadBonds(f, version, s, n)) {
        ShowMessage("Bad FReadBonds", "FReadStruc");
        ReleaseStruc(s);
        return -1;
    }
    // Normalizing rounds the origin and widens a small box to 40 by 20: a
    // structure at the page's edge can leave it only now, and one that has
    // left it would be written as a file that does not read back.
    Normalize(s, -1, -1);
    if (!OnPage(s)) {
        ShowMessage("Bad FReadAtoms()", "FreadStruc");
        ReleaseStruc(s);
        return -1;
    }
    CalcExtent();
    return SlotOf(s);
}

static void CantRead(int i, const char* name) {
    char text[FileNameSize + 40];
    std::snprintf(text, sizeof text, "Can't read Str# %d (%s)", i, name);
    ShowMessage(text, "NewReadStr()");
}

// A file too short for its header counts as an unreadable first structure.
int NftRead(KFile& f, int paint, const char* name, Struc** last) {
    *last = nullptr;
    BYTE version = 0;
    std::int16_t count = 0;
    BYTE block[Version1Block];
    if (!ReadByte(f, &version) || (version == 1 && KRead(f, block, Version1Block) != Version1Block) ||
        !ReadWord(f, &count)) {
        CantRead(1, name);
        return 0;
    }
    Struc* s = nullptr;
    for (int i = 1; i <= count; ++i) {
        int slot = FReadStruc(f, version);
        if (slot < 0) {
            CantRead(i, name);
            return 0;
        }
        s = &StrucTab[slot];
        if (paint) PaintAsRead(s);
    }
    if (!s) return 1;
    int atoms = ListLength(s->alist), bonds = ListLength(s->blist);
    CleanupSt(s);
    TrimAtoms(s, 1);
    // The structure was painted as it was read: when the clean-up took
    // anything away, the window must not go on showing it.
    bool changed = !s->busy || ListLength(s->alist) != atoms || ListLength(s->blist) != bonds;
    if (s->busy) Normalize(s, -1, -1);
    if (paint && changed && hWndMain) InvalidateRect(hWndMain, nullptr, TRUE);
    *last = s->busy ? s : nullptr;
    return 1;
}

int NewReadFile(int paint, Struc** last) {
    *last = nullptr;
    HFILE h = _lopen(FileName, OF_READ);
    if (h == HFILE_ERROR) {
        char text[FileNameSize + 16];
        std::snprintf(text, sizeof text, "Can't open %s", FileName);
        ShowMessage(text, "NewReadStr()");
        return 0;
    }
    for (char* p = FileName; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
    ShowFileTitle(FileName);
    KFile f = FileOf(h);
    int ok = NftRead(f, paint, FileName, last);
    _lclose(h);
    return ok;
}

Struc* NewReadStr(int paint) {
    Struc* last;
    return NewReadFile(paint, &last) ? last : nullptr;
}

// ---------------------------------------------------------------- writing

void FWriteStruc(KFile& f, Struc* s) {
    WriteWord(f, std::int16_t(ListLength(s->alist) - 1));
    WriteWord(f, std::int16_t(ListLength(s->blist) - 1));
    WriteWord(f, s->x0);
    WriteWord(f, s->y0);
    WriteFloat(f, s->Z);
}

// A structure the reader would refuse is not written: the file fails as a
// short write does, so the save that began it keeps the old file.
static bool Writable(KFile& f, Struc* s) {
    for (Atom* a = s->alist; a; a = a->alink)
        if (!ValidPtType(a->PtType)) {
            char text[32];
            std::snprintf(text, sizeof text, "%X PtType Unrec", a->PtType);
            ShowMessage(text, "FWriteAtoms()");
            f.failed = true;
            return false;
        }
    if (!Placeable(s)) {
        ShowMessage("A point lies off the page", "FWriteAtoms()");
        f.failed = true;
        return false;
    }
    return true;
}

void FWriteAtoms(KFile& f, Struc* s) {
    std::int16_t i = 0;
    for (Atom* a = s->alist; a; a = a->alink) a->info = i++;
    if (!Writable(f, s)) return;
    for (Atom* a = s->alist; a; a = a->alink) {
        WriteFloat(f, a->X / X2Y);
        WriteFloat(f, a->Y);
        WriteByte(f, a->PtType);
        char data[PayloadBufSize] = {};
        GetPayload(a, data);
        if (IsLabelKind(a->PtType))
            KWrite(f, data, unsigned(std::strlen(data) + 1));
        else if (int n = FilePayloadBytes(a->PtType))
            KWrite(f, data, unsigned(n));
    }
}

// Relies on the numbering FWriteAtoms left in info.
void FWriteBonds(KFile& f, Struc* s) {
    for (Bond* b = s->blist; b; b = b->blink) {
        WriteWord(f, b->a0->info);
        WriteWord(f, b->a1->info);
        WriteWord(f, b->ep0 ? b->ep0->info : std::int16_t(-1));
        WriteWord(f, b->ep1 ? b->ep1->info : std::int16_t(-1));
        WriteByte(f, b->Thick);
        WriteByte(f, b->hide);
        WriteByte(f, b->type);
    }
}

static void WriteRecord(KFile& f, Struc* s) {
    FWriteStruc(f, s);
    FWriteAtoms(f, s);
    FWriteBonds(f, s);
}

void NftWrite(KFile& f, Struc* s) {
    WriteByte(f, NftVersion);
    WriteWord(f, std::int16_t(s ? 1 : CountStrucs()));
    if (s) {
        WriteRecord(f, s);
        return;
    }
    for (int i = 0; i < MaxStrucs; ++i)
        if (StrucTab[i].busy) WriteRecord(f, &StrucTab[i]);
}

// Writes the file named exactly; shown names: the file's for
// NewWriteAllStr, the caller's for NewWriteSelStr.
static int WriteNftTo(const char* file, Struc* s, const char* shown, const char* who) {
    char caption[48];
    HFILE h = CreateSafeFile(file, FALSE);
    if (h == HFILE_ERROR) {
        std::snprintf(caption, sizeof caption, "Bad open (%s)", who);
        ShowMessage(shown ? shown : file, caption);
        return 0;
    }
    KFile f = FileOf(h);
    NftWrite(f, s);
    if (!KCommit(f)) {
        // A full disk must not pass for a saved drawing.
        std::snprintf(caption, sizeof caption, "Bad write (%s)", who);
        ShowMessage(shown ? shown : file, caption);
        return 0;
    }
    return 1;
}

// The name cut at its "." + ".NFT", as the editor names its files.
static int WriteNftFile(const char* name, Struc* s, const char* shown, const char* who) {
    char file[FileNameSize];
    if (!WriterFileName(file, sizeof file, name, ".NFT")) {
        ShowNameTooLong(who, FileNameSize - 1);
        return 0;
    }
    return WriteNftTo(file, s, shown, who);
}

int NewWriteAllStr(const char* name) {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return 0;
    }
    return WriteNftFile(name, nullptr, nullptr, "NewWriteAllStr()");
}

int NftFileNamed(const char* file) {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return 0;
    }
    return WriteNftTo(file, nullptr, nullptr, "NewWriteAllStr()");
}

int NewWriteSelStr(const char* name, Struc* s) {
    if (!s || s->busy == 0) return 0;
    return WriteNftFile(name, s, name, "NewWriteSelStr()");
}
