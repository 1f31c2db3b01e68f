// collections.h — libraries, slide shows and the trash can.
//
// A library (".K11") is one file of named entries, each a saved drawing of
// one or more structure records of the .NFT format: the "KORVLIB" magic and
// a flag word, then a chain of entries linked by their 32-bit lengths, ended
// by a 32-bit 0. The "Open Library F5" command browses it in the "Library
// Boss" dialog; a slide show plays its entries under a script; the trash can
// keeps what Arrange mode erased in "GARBAGE.KRV" for the length of a run.
//
// Every edit of a library writes the changed library beside the old one and
// puts it in the old one's place only when it is complete, so a full disk or
// a killed process leaves the library as it was. Readers walk a library or
// a trash file held in memory and never read past an entry or a record.
//
// [SECTIONS] install · state · library format · library · slide shows · trash can
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Struc;

// ---------------------------------------------------------------- install
// Registers the slide-show mode and the commands "Use Trash can" and
// "Open Library F5"; the shell's InstallModules calls it.
void InstallCollections();

// ---------------------------------------------------------------- state (state.cpp)
// The shell reads and writes the paths when it loads and saves the settings,
// and shows or hides the trash can when Arrange mode is entered or left.
constexpr int LibPathSize = 79;        // 78 characters and the terminator
extern char LibPath[LibPathSize];      // library file, profile "LibPath"
extern char LibDirPath[LibPathSize];   // library directory, profile "LibDirPath"
extern char shoScript[LibPathSize];    // slide-show script, profile "shoScript"
extern win::BYTE TrashOn;              // "Use Trash can", initially 1
extern win::BYTE TrashShown;           // the can may be shown (Arrange mode), initially 0 (shell)
extern win::HWND hWndTrash;            // the trash can, child id 2 of the main window, made by start-up (shell)

// Every variable of this module back to its start value (start-up and shutdown).
void ResetCollectionsState();

// ---------------------------------------------------------------- library format
constexpr long LibHeaderSize = 10;      // "KORVLIB\0" and the flag word
constexpr long LibEntryHead = 38;       // length, 32-byte name, count
constexpr int LibNameBytes = 32;        // the name field of an entry
constexpr int LibNameSize = LibNameBytes + 1;   // a name field that may lack its NUL, and a terminator

struct LibEntry {
    long start;                         // offset of the entry's length field
    long length;                        // its length field: to the next entry
    char name[LibNameSize];             // the 32 name bytes up to their first NUL
    std::int16_t count;                 // structure records it claims
};

enum LibScan {
    LibIntact,        // the chain ends at an end mark inside the data
    LibBroken,        // a length is below an entry head or runs past the data
    LibNotLibrary,    // magic or flag word wrong
};
// Walks the chain of a whole library file. entries gets every entry before
// the end mark (or before the bad length); *endMark the end mark's offset
// (the bad length's when broken).
LibScan ScanLib(const win::BYTE* data, std::size_t size, std::vector<LibEntry>* entries, long* endMark);
// Appends the entries of the intact library from at the end mark of lib.
void AppendLibEntries(std::vector<win::BYTE>& lib, const std::vector<win::BYTE>& from);
// A change of a library is a read-modify-write: for its length the
// library's directory is locked against the other programs changing
// libraries there (another editor, korv-convert), which would otherwise
// lose each other's entries. The directory rather than the file, so that
// the lock holds while the file is made or replaced. When another program
// holds it for longer than a moment, held is false after the message
// "... is being changed by another program." (caption "Library in use").
class LibLock {
public:
    explicit LibLock(const char* path);
    ~LibLock();
    LibLock(const LibLock&) = delete;
    LibLock& operator=(const LibLock&) = delete;
    bool held = true;
    static constexpr win::UINT LockWaitMs = 3000;

private:
    win::HFILE dir_ = win::HFILE_ERROR;
};

// An empty library: magic, flag word 1 and the end mark (14 bytes).
std::vector<win::BYTE> NewLibBytes();
// Appends an entry holding structure s, or every structure in use when s is
// null, at the end mark of lib (an intact library) and writes a new end mark.
// False, lib unchanged, when a structure cannot be written (FWriteAtoms).
bool AppendLibEntry(std::vector<win::BYTE>& lib, const char* name, Struc* s);
// The 32-byte name field of an entry: name cut to 32 bytes, zero-filled (a
// name of all 32 characters fills it without a terminator).
void PutLibName(win::BYTE* field, const char* name);
// A library file read whole, with its chain.
struct LibFile {
    std::vector<win::BYTE> bytes;
    std::vector<LibEntry> entries;
    long endMark = 0;
    LibScan scan = LibNotLibrary;
};
// Reads and walks the library `name`. False after "Can't open NAME" or
// "\"NAME\" not a library!" (caption "Open Library"); a damaged chain is
// reported (ShowLibDamaged) and the entries before the damage are kept, or,
// for writing, refused (false).
enum class LibUse { Reading, Writing };
bool ReadLibFile(const char* name, LibFile* lib, LibUse use = LibUse::Reading);
// "\"NAME\" is damaged after entry N." (caption "Open Library"), or
// "... is damaged from its first entry on." when no entry reads, with
// "I won't write to it." when writing was asked for.
void ShowLibDamaged(const char* name, std::size_t entries, bool writing);
// Adds the structures of entry e (of the library data) to the drawing.
// Returns the slot of the last one, -1 when the entry holds none, -2 after
// FReadStruc's message for a bad record (the earlier ones stay).
int ReadLibEntry(const win::BYTE* data, std::size_t size, const LibEntry& e);
// The line of an entry in the lists: "%d:" and its name.
void LibLine(char* out, int size, int index, const char* name);
// Upper case, cut at the first ".", ".K11" appended.
void NormalizeLibName(char* name, int size);
// The whole file, or false when it cannot be read; ReadAllOf reads an open
// file from its start.
bool ReadWholeFile(const char* name, std::vector<win::BYTE>* out);
bool ReadAllOf(win::HFILE h, std::vector<win::BYTE>* out);

// ---------------------------------------------------------------- library
extern std::int16_t LibSel;             // selected entry, -1 when none
extern char LibName[LibNameSize];       // the entry name being worked on
extern win::BYTE ReadToPoint;           // the next read is placed at a click

// The "Open Library F5" command (41).
void LibraryCommand();
// An open file at offset 10, or HFILE_ERROR after its message. mode "r",
// "rb" or "r+b"; "r+b" checks the free space of the library's drive.
win::HFILE OpenLib(const char* mode);
// Reads library entry `entry` into the drawing: the slot of its last
// structure, or -1 (after a message). repaint invalidates the window.
int ReadLibObj(int entry, int repaint);
// One "n:name" line per entry of the current library; false (after a
// message) when it cannot be read. ListLibrary puts them into list box
// listId of dlg (0 when they cannot be had).
bool LibraryLines(std::vector<std::string>* lines);
int ListLibrary(win::HWND dlg, int listId);
// Saves structure s, or every structure in use when s is null, as a new
// last entry named name of the current library: the drive checks of
// OpenLib ("r+b"), then the changed library written safely. 1 when written.
int SaveLibEntry(const char* name, Struc* s);
// Number of entries of the current library (0 when it cannot be read).
int CountLibObj();
// Finishes "Read to Point": the remembered structure's last atom goes to
// (x, y) in drawing units. Arrange mode calls it on the left-button release
// while OpMode1 is SubPlaceLibObj (message WM_PLACELIBOBJ). Nothing happens
// without a structure.
void PlaceLibObj(int x, int y);
// A pending "Read to Point" put back by the undo history: s (a structure in
// use, in Arrange mode) waits to be placed as after its read; null, or any
// other, ends the wait without placing anything.
void RestorePendingRead(Struc* s);

win::BOOL LIBBOSSPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL LIBCHANGEPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL NEWLIBPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL LIBSAVEPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL LIBRENAMEPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- slide shows
constexpr int ScriptLineSize = 80;      // 79 characters and the terminator

extern std::int16_t ShowLine;           // last script line read, -1 at the start
extern std::int16_t ShowSlide;          // last entry shown by number
extern std::int16_t ShowCount;          // library entries, counted at the start
extern int ShowDelay;                   // seconds before each step
extern win::BYTE ShowAuto;              // "A": every further entry in turn

// The "Slide Show" button of the Library Boss.
void SlideShow();
// One step of a running show (message 0x401 while OpMode is ModeSlideShow).
void ScriptStep();
// Ends the show: empty drawing, Arrange mode, the caption of before.
void StopShow();
// Line `index` (from 0) of a script, line end removed and cut to 79
// characters; false when the script has no such line.
bool ScriptLineAt(const win::BYTE* data, std::size_t size, int index, char* line);
// Index of the first label line whose text after its ":" begins with label
// (as the show reads lines: with their line ends, so that a label read from
// a "G" line matches a whole label), upper-cased; or -1.
int FindScriptLabel(const win::BYTE* data, std::size_t size, const char* label);

win::BOOL SLIDESHOWPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL SHOFILEPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// ---------------------------------------------------------------- trash can
// This editor's trash file: "GARBAGE.KRV", or "GARBAG2.KRV" .. "GARBAG9.KRV"
// while other editors in the same directory hold the names before it.
extern char TrashFile[16];
constexpr long TrashHead = 256;         // length field and filler of a record
constexpr long TrashRecordHead = TrashHead + 2;   // and the count word

extern std::int16_t TrashCount;         // records written since the trash was emptied
extern win::BYTE TrashFull;             // a record was written since

// Start-up: icons, check mark of "Use Trash can", an empty trash file of
// this editor's own, locked for the run.
void InitTrash();
// Quit: the trash file goes and its lock with it.
void CloseTrash();
// Shows the can when flag and TrashShown are set, hides it otherwise.
void DisplayTrash(int flag);
// The can's window (class "KTrash").
win::LRESULT TRASHPROC(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// A drag of `dragged` released over the can: the structure goes to the
// trash, then the release (msg, keys, point in the main window's client
// pixels) and a Backspace are posted to the main window, which end the drag
// and erase the structure. Nothing unless dragged is SSt or SSt1; true
// when it went. When the trash cannot take it, only the release is posted:
// the structure stays in the drawing.
bool TrashDrop(Struc* dragged, win::UINT msg, win::WPARAM keys, win::LPARAM lParam);
// A drag of s released at (x, y), client pixels of the main window: over
// the can, when it is shown, TrashDrop: 2 when the trash took it, 1 when
// it could not (the drag then leaves the structure where it stood), 0
// elsewhere.
int DragReleased(Struc* s, int x, int y);
// Appends s to the trash file: 1, or 0 after a message.
int WRITETRASH(Struc* s);
void ReadAllTrash();
void ReadTopTrash();
void EmptyTrash();
// The command "Use Trash can" (39) and "Turn off Trash." of dialog 360.
void ToggleTrash();
// Copies n bytes from one open file to another in 512-byte blocks: 1, or 0
// after "IO Error 1" / "IO Error 2".
int FCopy(win::HFILE from, win::HFILE to, long n);
// The structures of a trash file's records added to the drawing: how many,
// with *ok false after "BAD VAL" for a bad record.
int ReadTrashRecords(const win::BYTE* data, std::size_t size, bool* ok);

win::BOOL TRASHTALKPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
