// files.h — what the drawing-file readers and writers share with each other
// and with the libraries and the trash can: a byte source or sink that is a
// platform file or a memory buffer (`KFile`), the little-endian fields of the
// binary formats, the writers' name rule, and the message by which a reader
// asks the main window to show what it read.
//
// Reads never go past the data: a short read returns what there was and the
// field readers return false. Reads and writes of a platform file are
// buffered, so a caller that walks a file (library entries, trash records)
// seeks with KSeek on the same KFile, never with _llseek on its handle; a
// short write sets `failed`, which `KFlush` reports.
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Struc;

struct KFile {
    win::HFILE file = win::HFILE_ERROR;     // platform file, HFILE_ERROR for memory
    const win::BYTE* src = nullptr;         // memory being read, `size` bytes
    std::vector<win::BYTE>* dst = nullptr;  // memory being written
    std::size_t size = 0;
    std::size_t pos = 0;                    // memory position
    win::BYTE buf[16384];                   // platform file buffer: a large drawing writes megabytes
    unsigned bufLen = 0, bufPos = 0;        // bytes in buf, next byte
    bool bufWrite = false;                  // buf holds bytes not yet written
    bool failed = false;                    // a write came up short
};

KFile FileOf(win::HFILE file);                         // the caller opens and closes it
KFile MemoryReader(const void* data, std::size_t size);
KFile MemoryWriter(std::vector<win::BYTE>& out);       // writes at the position, growing out

unsigned KRead(KFile& f, void* buffer, unsigned count);   // bytes read, 0 at the end
void KWrite(KFile& f, const void* buffer, unsigned count);
int KGetc(KFile& f);                                       // next byte, -1 at the end
int KPeek(KFile& f);                                       // the same, left unread
bool KAtEnd(KFile& f);
// As _llseek (origin 0 start, 1 current, 2 end): the new position or -1.
// Pending writes are written first.
long KSeek(KFile& f, long offset, int origin);
// Writes what is buffered; false when any write of f came up short.
bool KFlush(KFile& f);

// Every writer of a user's file saves this way, so that a failed save never
// costs the old file:
//     KFile f = FileOf(CreateSafeFile(name, FALSE));   // f.file: HFILE_ERROR when refused
//     ... write ...
//     if (!KCommit(f)) ... the writer's own failure message ...
// KCommit writes what is buffered and, when every write went through, puts
// the file in place of its target (win::CommitSafeFile); otherwise the
// temporary file goes and the target stays as it was. The file is closed in
// either case. False when nothing was saved.
bool KCommit(KFile& f);
// The same for a file made whole in memory: bytes become the file name,
// which is replaced only when every byte reached the disk. False (name
// untouched, no message) otherwise.
bool ReplaceFile(const char* name, const std::vector<win::BYTE>& bytes);

bool ReadByte(KFile& f, win::BYTE* v);
bool ReadWord(KFile& f, std::int16_t* v);
bool ReadFloat(KFile& f, float* v);
void WriteByte(KFile& f, win::BYTE v);
void WriteWord(KFile& f, std::int16_t v);
void WriteFloat(KFile& f, float v);

// What a reader may add to the drawing: every point within the 16-bit
// drawing space the window system can show (absolute coordinates and the
// radii and sizes of circles, arcs and ovals), finite angles, and a zoom
// above 0 and at most 1000. Larger numbers overflow the integer arithmetic
// of the painters and exports; no drawing made on a screen holds them.
bool Placeable(const Struc* s);

// The writers' name rule: name cut at the first "." of its last part, then
// ext appended ("RING.FTR" + ".NFT" gives "RING.NFT"). False when the result
// does not fit size bytes (out then holds a cut name that must not be used).
bool WriterFileName(char* out, int size, const char* name, const char* ext);

// A name longer than its buffer is refused, never cut (a cut name would
// write another file): the box "That name is too long.\nAt most M
// characters fit." with the caller's caption.
void ShowNameTooLong(const char* caption, int most);
// The text of edit control id of a dialog into buffer (size bytes) when it
// fits; otherwise the box above (caption "Say What?") and false, buffer
// unchanged, so the dialog can stay open.
bool GetDlgName(win::HWND dlg, int id, char* buffer, int size);

// What an output did, as its writer says it (the editor's status line
// reports it): the file it wrote as the program names it, the printer or
// port it went to, or why it wrote nothing — the text of the message or
// question it ended on. Nothing: cancelled, or a question answered No
// (where: the file it was about).
struct OutputStatus {
    enum Result : unsigned char { Nothing, Written, Failed };
    enum Target : unsigned char { File, Printer, Port, Clipboard };
    Result result = Nothing;
    Target target = File;
    std::string where;   // Written: the file, the printer, the port ("COM2"); Nothing: the file declined
    std::string why;     // Failed
    std::string note;    // Written: what the output adds to its report ("", or the clipboard's PNG resolution)
    bool written() const { return result == Written; }
};
OutputStatus Wrote(const std::string& where, OutputStatus::Target target = OutputStatus::File,
                   const std::string& note = "");
// Failed, for the message or question the writer has just shown: its text.
OutputStatus NotWritten(OutputStatus::Target target = OutputStatus::File);
// Nothing, for a question about file name answered No (it would be written
// over, or lose what its format cannot keep): that file stays as it was.
OutputStatus Declined(const char* name);
// A writer's 1 (written to name) or 0 (after its message).
OutputStatus WroteIf(int done, const std::string& name);

// Asks the main window, if there is one, to paint s at once (WM_PAINTSTRUC):
// the readers show each structure as soon as it is read.
void PaintAsRead(Struc* s);
