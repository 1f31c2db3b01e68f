// files.cpp — byte sources and sinks over platform files or memory, the
// binary field readers and writers, and the file-name rules shared by the
// readers, writers and dialogs.
#include "files/files.h"

#include "files/dialogs.h"

#include "base/base.h"
#include "base/ids.h"
#include "store/store.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace win;

// Gives the readers and writers one byte stream, `KFile`, over a platform file or memory, and
// builds on it the little-endian fields, a range check for structures and the file-name rules. One
// buffer serves both directions of a platform file, with `bufWrite` telling which, so a change of
// direction first flushes pending bytes or seeks back over read-ahead. Short writes gather in
// `failed` and come out at `KFlush` or `KCommit`. The functions at the end turn a writer's result
// into an `OutputStatus`.
void PaintAsRead(Struc* s) {
    if (hWndMain) SendMessage(hWndMain, WM_PAINTSTRUC, 0, reinterpret_cast<LPARAM>(s));
}

KFile FileOf(HFILE file) {
    KFile f;
    f.file = file;
    return f;
}

// Nothing is copied, so data must outlive the KFile that reads it.
KFile MemoryReader(const void* data, std::size_t size) {
    KFile f;
    f.src = static_cast<const BYTE*>(data);
    f.size = size;
    return f;
}

KFile MemoryWriter(std::vector<BYTE>& out) {
    KFile f;
    f.dst = &out;
    return f;
}

// HFILE_ERROR doubles as the mark of a memory stream, so a caller has to test a handle for failure
// before using the KFile made from it.
static bool IsMemory(const KFile& f) { return f.file == HFILE_ERROR; }

// `failed` stays set once a write comes up short, so a later flush that goes well still returns
// false.
bool KFlush(KFile& f) {
    if (!IsMemory(f) && f.bufWrite && f.bufLen) {
        UINT n = _lwrite(f.file, f.buf, f.bufLen);
        if (n != f.bufLen) f.failed = true;
    }
    f.bufLen = f.bufPos = 0;
    f.bufWrite = false;
    return !f.failed;
}

bool KCommit(KFile& f) {
    bool ok = KFlush(f);
    if (ok) ok = CommitSafeFile(f.file) == TRUE;
    else DiscardSafeFile(f.file);
    // Without a handle f counts as a memory stream with no dst, so a late KWrite sets `failed`
    // instead of reaching the closed file.
    f.file = HFILE_ERROR;
    return ok;
}

bool ReplaceFile(const char* name, const std::vector<BYTE>& bytes) {
    KFile f = FileOf(CreateSafeFile(name, FALSE));
    if (f.file == HFILE_ERROR) return false;
    // A short write needs no test here: it sets `failed`, and KCommit then discards the temporary
    // file.
    KWrite(f, bytes.data(), unsigned(bytes.size()));
    return KCommit(f);
}

// Gives back the read-ahead so that the platform file stands where the
// reader does.
static void DropReadAhead(KFile& f) {
    // With 16384 bytes buffered and 100 of them taken, this seeks 16284 back, so the next write
    // lands right after byte 100.
    if (!f.bufWrite && f.bufPos < f.bufLen) _llseek(f.file, -LONG(f.bufLen - f.bufPos), 1);
    f.bufLen = f.bufPos = 0;
}

unsigned KRead(KFile& f, void* buffer, unsigned count) {
    BYTE* out = static_cast<BYTE*>(buffer);
    if (IsMemory(f)) {
        // KSeek may leave pos beyond the end; without this test the unsigned subtraction below
        // would wrap to a huge count.
        if (!f.src || f.pos >= f.size) return 0;
        std::size_t n = f.size - f.pos < count ? f.size - f.pos : count;
        std::memcpy(out, f.src + f.pos, n);
        f.pos += n;
        return unsigned(n);
    }
    if (f.bufWrite) KFlush(f);
    unsigned done = 0;
    while (done < count) {
        if (f.bufPos == f.bufLen) {
            // A read error and the end of the file look alike to the caller: both end the loop and
            // give a short count.
            UINT n = _lread(f.file, f.buf, sizeof f.buf);
            if (n == UINT(HFILE_ERROR) || n == 0) break;
            f.bufLen = n;
            f.bufPos = 0;
        }
        unsigned take = f.bufLen - f.bufPos;
        if (take > count - done) take = count - done;
        std::memcpy(out + done, f.buf + f.bufPos, take);
        f.bufPos += take;
        done += take;
    }
    return done;
}

void KWrite(KFile& f, const void* buffer, unsigned count) {
    const BYTE* in = static_cast<const BYTE*>(buffer);
    if (IsMemory(f)) {
        if (!f.dst) {
            f.failed = true;
            return;
        }
        // Writing inside the data overwrites it; the vector grows when the bytes reach past its
        // end. From size 10 and pos 12, four bytes make it 16, with zeros at 10 and 11.
        if (f.dst->size() < f.pos + count) f.dst->resize(f.pos + count);
        std::memcpy(f.dst->data() + f.pos, in, count);
        f.pos += count;
        return;
    }
    if (!f.bufWrite) {
        DropReadAhead(f);
        f.bufWrite = true;
    }
    while (count) {
        // A full buffer is written when more bytes come, so the last ones wait for the next flush.
        // KFlush clears `bufWrite`, which has to be set again or the bytes added next would pass
        // for read-ahead.
        if (f.bufLen == sizeof f.buf) {
            KFlush(f);
            f.bufWrite = true;
        }
        unsigned take = unsigned(sizeof f.buf) - f.bufLen;
        if (take > count) take = count;
        std::memcpy(f.buf + f.bufLen, in, take);
        f.bufLen += take;
        in += take;
        count -= take;
    }
}

int KGetc(KFile& f) {
    if (IsMemory(f)) return f.src && f.pos < f.size ? f.src[f.pos++] : -1;
    if (!f.bufWrite && f.bufPos < f.bufLen) return f.buf[f.bufPos++];
    BYTE b;
    return KRead(f, &b, 1) == 1 ? b : -1;
}

int KPeek(KFile& f) {
    if (IsMemory(f)) return f.src && f.pos < f.size ? f.src[f.pos] : -1;
    if (!f.bufWrite && f.bufPos < f.bufLen) return f.buf[f.bufPos];
    int c = KGetc(f);
    if (c >= 0) --f.bufPos;   // KGetc has just filled the buffer
    return c;
}

bool KAtEnd(KFile& f) { return KPeek(f) < 0; }

long KSeek(KFile& f, long offset, int origin) {
    if (IsMemory(f)) {
        std::size_t end = f.dst ? f.dst->size() : f.size;
        long base = origin == 0 ? 0 : origin == 1 ? long(f.pos) : long(end);
        if (base + offset < 0) return -1;
        f.pos = std::size_t(base + offset);
        return long(f.pos);
    }
    if (f.bufWrite) {
        KFlush(f);
    } else if (origin == 1) {
        // The platform file stands ahead of the reader by the unread bytes. With 16384 buffered
        // and 100 taken, a step of 10 becomes -16274, which ends at byte 110.
        offset -= long(f.bufLen - f.bufPos);
    }
    f.bufLen = f.bufPos = 0;
    return _llseek(f.file, LONG(offset), origin);
}

// ---------------------------------------------------------------- fields (little-endian)

bool ReadByte(KFile& f, BYTE* v) {
    int c = KGetc(f);
    if (c < 0) return false;
    *v = BYTE(c);
    return true;
}

bool ReadWord(KFile& f, std::int16_t* v) {
    // The bytes are joined unsigned and then taken as signed: FF FF gives 65535, which becomes -1.
    // On a short read v keeps its old value.
    BYTE b[2];
    if (KRead(f, b, 2) != 2) return false;
    *v = std::int16_t(std::uint16_t(b[0] | (b[1] << 8)));
    return true;
}

bool ReadFloat(KFile& f, float* v) {
    BYTE b[4];
    if (KRead(f, b, 4) != 4) return false;
    std::uint32_t u = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                      (std::uint32_t(b[3]) << 24);
    std::memcpy(v, &u, 4);
    return true;
}

void WriteByte(KFile& f, BYTE v) { KWrite(f, &v, 1); }

void WriteWord(KFile& f, std::int16_t v) {
    std::uint16_t u = std::uint16_t(v);
    BYTE b[2] = {BYTE(u & 0xFF), BYTE(u >> 8)};
    KWrite(f, b, 2);
}

void WriteFloat(KFile& f, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    BYTE b[4] = {BYTE(u), BYTE(u >> 8), BYTE(u >> 16), BYTE(u >> 24)};
    KWrite(f, b, 4);
}

// ---------------------------------------------------------------- drawing space

static bool Within(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

bool Placeable(const Struc* s) {
    constexpr double Space = 32767, MaxZoom = 1000;
    if (!std::isfinite(s->Z) || s->Z <= 0 || s->Z > MaxZoom) return false;
    for (const Atom* a = s->alist; a; a = a->alink) {
        if (!Within(s->x0 + double(a->X), Space) || !Within(s->y0 + double(a->Y), Space)) return false;
        // The payload of these three types starts with that many floats, checked below; other
        // types are held to their coordinates alone.
        int floats = a->PtType == PtCircle ? 1 : a->PtType == PtArc ? 3 : a->PtType == PtOval ? 2 : 0;
        if (!floats) continue;
        char data[PayloadBufSize];
        GetPayload(a, data);
        for (int i = 0; i < floats; ++i) {
            float v;
            std::memcpy(&v, data + 4 * i, 4);
            if (!Within(v, Space)) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- names

int ExtensionDot(const char* name) {
    // Each separator restarts the last part: in "C:\A.B\RING.FTR" it begins at 7 and the result is
    // 11, while "C:\A.B\RING" gives -1.
    const char* part = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') part = p + 1;
    const char* dot = std::strchr(part, '.');
    return dot ? int(dot - name) : -1;
}

bool WriterFileName(char* out, int size, const char* name, const char* ext) {
    int dot = ExtensionDot(name);
    int keep = dot >= 0 ? dot : int(std::strlen(name));
    int n = std::snprintf(out, std::size_t(size), "%.*s%s", keep, name, ext);
    // snprintf returns the length it needed without the terminator, so n equal to size is already
    // too long: "RING.NFT" needs 9 bytes.
    return n >= 0 && n < size;
}

void ShowNameTooLong(const char* caption, int most) {
    char text[64];
    std::snprintf(text, sizeof text, "That name is too long.\nAt most %d characters fit.", most);
    ShowMessage(text, caption);
}

bool GetDlgName(HWND dlg, int id, char* buffer, int size) {
    // An edit field holds at most 32767 characters.
    std::string text(32768, '\0');
    // The text is fetched whole rather than into buffer, so that an overlong name shows by its
    // length instead of arriving cut.
    int n = GetWindowText(GetDlgItem(dlg, id), text.data(), int(text.size()));
    if (n >= size) {
        ShowNameTooLong("Say What?", size - 1);
        return false;
    }
    std::memcpy(buffer, text.data(), std::size_t(n) + 1);
    return true;
}

OutputStatus Wrote(const std::string& where, OutputStatus::Target target, const std::string& note) {
    return {OutputStatus::Written, target, where, "", note};
}

// Takes the text of the latest message box, so the writer has to show its message before this call
// and no other box may come between.
OutputStatus NotWritten(OutputStatus::Target target) {
    return {OutputStatus::Failed, target, "", LastMessageBoxText(), ""};
}

OutputStatus Declined(const char* name) { return {OutputStatus::Nothing, OutputStatus::File, name, "", ""}; }

OutputStatus WroteIf(int done, const std::string& name) { return done == 1 ? Wrote(name) : NotWritten(); }
