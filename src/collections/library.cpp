// library.cpp — the current library (`LibPath`) as the user works on it:
// opening it with its checks, reading entries into the drawing, "Read to
// Point", saving, renaming, deleting and emptying, and the Library Boss
// dialog with its companions (375 New Library, 380 Library save, 385 Rename
// Structure, 390 Change Library).
//
// A library is read whole and walked in memory; every change is made on a
// copy and written back with ReplaceFile, so a failure part way leaves the
// file as it was. A library whose chain is damaged is read up to the damage
// and never written to, except by "Empty Lib".
#include "collections/collections.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "edit/edit.h"
#include "files/dialogs.h"
#include "files/files.h"
#include "render/render.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

using namespace win;

// OpenLib tests both limits, and for update mode only: 11999 free bytes is refused, 12000 to 29999
// asks, 30000 passes without a question. Its message texts spell the numbers out again, so change
// both together.
constexpr int NoWayBytes = 12000;      // below this a library is not written
constexpr int KindaFullBytes = 30000;  // below this the user is asked first

// Dialog results and controls of the Library Boss (370).
enum {
    // Most of these serve twice, as the id of a control and as the result its dialog ends with,
    // which LibraryCommand then switches on. BossReopen is a result alone and asks the caller to
    // run the same dialog again. Results 1 and 2 (IDOK, IDCANCEL) stay free for "read" and
    // "cancelled".
    BossPath = 10, BossList = 20, BossCreate = 30, BossEmpty = 40, BossRead = 50, BossDelete = 60,
    BossRename = 70, BossChange = 80, BossDeleteLib = 90, BossReplace = 100, BossAdd = 110,
    BossReadToPoint = 115, BossSlideShow = 160, BossReopen = 999,
};

// ---------------------------------------------------------------- reading the file

static bool IsLibrary(const char* name) {
    HFILE h = _lopen(name, OF_READ);
    if (h == HFILE_ERROR) return false;
    BYTE head[LibHeaderSize];
    UINT n = _lread(h, head, sizeof head);
    _lclose(h);
    if (n != sizeof head) return false;
    std::vector<LibEntry> entries;
    long end;
    // With the header alone in memory the walk finds no room for a first length and reports
    // LibBroken even for a good library. So the test is "not LibNotLibrary" rather than "intact";
    // damage further on is left to LoadLib.
    return ScanLib(head, sizeof head, &entries, &end) != LibNotLibrary;
}

// The whole library through an open handle (OpenLib's), which it closes.
static bool ReadOpened(HFILE h, std::vector<BYTE>* data) {
    bool ok = ReadAllOf(h, data);
    _lclose(h);
    return ok;
}

// The library's bytes and chain, opened in mode. False after a message
// (for a damaged chain only when writing, which is then refused).
static bool LoadLib(const char* mode, LibFile* lib, bool writing) {
    // OpenLib has already told the user why it failed, so nothing is shown here.
    HFILE h = OpenLib(mode);
    if (h == HFILE_ERROR) return false;
    if (!ReadOpened(h, &lib->bytes)) {
        char text[LibPathSize + 16];
        std::snprintf(text, sizeof text, "Can't open %s", LibPath);
        ShowMessage(text, "Open Library");
        return false;
    }
    lib->scan = ScanLib(lib->bytes.data(), lib->bytes.size(), &lib->entries, &lib->endMark);
    // A reader gets true for a broken chain too, with the entries before the damage. LibraryLines
    // looks at lib->scan afterwards and reports it; ReadLibObj and CountLibObj just use what is
    // there.
    if (writing && lib->scan != LibIntact) {
        ShowLibDamaged(LibPath, lib->entries.size(), true);
        return false;
    }
    return true;
}

// Takes the complete new file, not a change to it. Callers take a LibLock first, and those that
// change an existing chain take it before LoadLib, so that the image they write back is not built
// on bytes another program has since replaced.
static bool WriteLib(const std::vector<BYTE>& bytes) {
    if (ReplaceFile(LibPath, bytes)) return true;
    char text[LibPathSize + 64];
    std::snprintf(text, sizeof text, "Can't write \"%s\".\nThe library is as it was.", LibPath);
    ShowMessage(text, "Write Library");
    return false;
}

// ---------------------------------------------------------------- OpenLib

static int NewLibrary();

// The free bytes of the library's drive for writing; 0 after a message
// when the drive is not one of A..E or its free space cannot be told.
static long long LibDiskFree() {
    // "c:\libs\a.k11" gives 'C'; a path without a drive letter, such as "libs\a.k11", is judged by
    // the current drive.
    char drive = std::isalpha(static_cast<unsigned char>(LibPath[0])) && LibPath[1] == ':'
                     ? char(std::toupper(static_cast<unsigned char>(LibPath[0])))
                     : CurrentDrive();
    if (drive < 'A' || drive > 'E') {
        ShowMessage(LibPath, "BAD Drive");
        // Zero lies below NoWayBytes, so OpenLib refuses the write and its own message follows
        // this one.
        return 0;
    }
    long long free = DiskFree(LibPath);
    if (free < 0) {
        ShowMessage(LibPath, "Bad ct FreeDisk");
        return 0;
    }
    return free;
}

// Exactly "r+b" means update; every other mode string opens for reading and skips the disk space
// checks. The caller owns the handle returned and must close it. HFILE_ERROR comes after a message
// or after the user's own refusal, and the two cannot be told apart.
HFILE OpenLib(const char* mode) {
    // A missing file leads to the New Library dialog, which can put another name into LibPath, so
    // everything below reads LibPath afresh.
    if (!FileExists(LibPath) && !NewLibrary()) return HFILE_ERROR;
    char text[LibPathSize + 32];
    if (!IsLibrary(LibPath)) {
        std::snprintf(text, sizeof text, "\"%s\" not a library!", LibPath);
        ShowMessage(text, "Open Library");
        return HFILE_ERROR;
    }
    bool update = std::strcmp(mode, "r+b") == 0;
    if (update) {
        long long free = LibDiskFree();
        if (free < NoWayBytes) {
            MessageBox(hWndMain, "Lib Disk has < 12000 free bytes.\nI won't write to it.\nMight frag disk.",
                       "NO WAY write to Library", MB_OK | MB_ICONHAND);
            return HFILE_ERROR;
        }
        if (free < KindaFullBytes &&
            MessageBox(hWndMain, "Lib disk has < 30000 free bytes.\nProceed anyway?", "KINDA FULL write to Library",
                       MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return HFILE_ERROR;
    }
    HFILE h = _lopen(LibPath, update ? OF_READWRITE : OF_READ);
    // The handle is left just behind the header. ReadAllOf seeks for itself, so LoadLib does not
    // depend on this position.
    if (h == HFILE_ERROR || _llseek(h, LibHeaderSize, 0) != LibHeaderSize) {
        if (h != HFILE_ERROR) _lclose(h);
        std::snprintf(text, sizeof text, "Can't open %s", LibPath);
        ShowMessage(text, "Open Library");
        return HFILE_ERROR;
    }
    return h;
}

// ---------------------------------------------------------------- creating

static bool CreateLib() {
    // Whatever stands at LibPath is replaced without a question here: NewLibrary asks first, and
    // ChangeLibrary comes here only when there is no such file. A lock that is not held has
    // already shown its message.
    LibLock lock(LibPath);
    if (!lock.held) return false;
    if (ReplaceFile(LibPath, NewLibBytes())) return true;
    char text[LibPathSize + 24];
    std::snprintf(text, sizeof text, "Can't open \"%s\"", LibPath);
    ShowMessage(text, "Create Lib");
    return false;
}

// "New Library": 1 when LibPath then names a library.
static int NewLibrary() {
    // NEWLIBPROC writes the typed name straight into LibPath. It stays there even when 0 is
    // returned further down, which is why ChangeLibrary keeps a copy of the old path.
    if (RunDialog(NEWLIBPROC, 375) != 1) return 0;
    // "rings" becomes "RINGS.K11", and "ring.old" becomes "RING.K11".
    NormalizeLibName(LibPath, LibPathSize);
    if (FileExists(LibPath)) {
        // An existing library is taken over as it is, not emptied.
        if (IsLibrary(LibPath)) return 1;
        char text[LibPathSize + 40];
        std::snprintf(text, sizeof text, "File \"%s\" not a library.\nDestroy?", LibPath);
        if (MessageBox(hWndMain, text, "Create Lib", MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    }
    return CreateLib() ? 1 : 0;
}

// ---------------------------------------------------------------- reading entries

// Read to Point: s waits for the click that places it, under the fetch cursor.
static void AwaitPlacing(Struc* s) {
    // The waiting state is three things that must change together: the class cursor, OpMode1 and
    // FetchStruc. FetchStruc points into StrucTab and owns nothing, so its slot can be freed while
    // it waits; users of it check busy.
    SetClassWord(hWndMain, GCW_HCURSOR, reinterpret_cast<std::uintptr_t>(Cursors[CurFetch]));
    OpMode1 = SubPlaceLibObj;
    FetchStruc = s;
}

static void EndPlacing() {
    FetchStruc = nullptr;
    OpMode1 = SubIdle;
    SetClassWord(hWndMain, GCW_HCURSOR, reinterpret_cast<std::uintptr_t>(CursorOfMode(OpMode)));
}

// Makes s the structure that waits for its click, or ends the waiting when s is null. A slot that
// is no longer busy, or a mode other than ModeArrange, counts as null.
void RestorePendingRead(Struc* s) {
    if (s && (!s->busy || OpMode != ModeArrange)) s = nullptr;
    if (s == FetchStruc) return;
    // Mode and cursor are reset only while placing is still the sub-mode. If OpMode1 has moved on
    // to something else, just the pointer is dropped, so the newer sub-mode is not disturbed.
    if (s)
        AwaitPlacing(s);
    else if (OpMode1 == SubPlaceLibObj)
        EndPlacing();
    else
        FetchStruc = nullptr;
}

// Adds the entry's structures to the store and returns the slot of the last one read. -1 means
// failure, but also an entry that holds no structures, and that case shows no message. With
// repaint 0 the caller does the painting, as the slide show does.
int ReadLibObj(int entry, int repaint) {
    if (entry < 0) return -1;
    LibFile lib;
    if (!LoadLib("rb", &lib, false)) {
        ShowMessage("Cant open", "");
        return -1;
    }
    // With three entries 0 to 2 are valid, and 3 is reported as the end.
    if (std::size_t(entry) >= lib.entries.size()) {
        ShowMessage("At End of Lib", "ReadLibObj");
        return -1;
    }
    const LibEntry& e = lib.entries[std::size_t(entry)];
    std::memcpy(LibName, e.name, LibNameSize);
    int last = ReadLibEntry(lib.bytes.data(), lib.bytes.size(), e);
    if (last == -2) {
        ShowMessage("BAD READ", "");
        return -1;
    }
    // In an entry of several structures only the last one waits for the click; the others stay
    // where they were read.
    if (ReadToPoint && last >= 0) {
        AwaitPlacing(&StrucTab[last]);
    } else if (repaint && hWndMain) {
        InvalidateRect(hWndMain, nullptr, TRUE);
    }
    return last;
}

// 0 stands for an unreadable library as well as an empty one. In a damaged library the entries
// before the damage are counted.
int CountLibObj() {
    LibFile lib;
    if (!LoadLib("rb", &lib, false)) return 0;
    return int(lib.entries.size());
}

// Moves the waiting structure so that its last atom lies under the click, then paints and selects
// it.
void PlaceLibObj(int x, int y) {
    Struc* s = FetchStruc;
    if (!s) return;
    // FetchStruc is cleared here, hence the copy in s. The waiting ends before the busy test, so a
    // freed slot cannot leave the program stuck in placing.
    EndPlacing();
    if (!s->busy) return;
    if (Atom* last = s->alist) {
        while (last->alink) last = last->alink;
        // Atom coordinates are relative to the structure's origin: a click at x 200 with the last
        // atom at X 30 gives the origin 170. OnPage takes the shift from the present origin,
        // SetOrigin the new origin itself.
        int x0 = nint(x - last->X), y0 = nint(y - last->Y);
        // Placed there it would leave the page: it stays where it was read.
        if (OnPage(s, x0 - s->x0, y0 - s->y0))
            SetOrigin(s, x0, y0);
        else
            MessageBeep(0);
    }
    Normalize(s, -1, -1);
    PaintStruc(s, 1);
    PushSelection(s);
}

// ---------------------------------------------------------------- changing entries

int SaveLibEntry(const char* name, Struc* s) {
    // The lock spans load, change and write. Without it, two programs adding at once would both
    // start from the same bytes, and the later write would drop the other's entry.
    LibLock lock(LibPath);
    if (!lock.held) return 0;
    LibFile lib;
    if (!LoadLib("r+b", &lib, true)) return 0;
    // A null s packs every busy structure into one entry. When packing fails nothing is written
    // and no message appears.
    if (!AppendLibEntry(lib.bytes, name, s)) return 0;
    return WriteLib(lib.bytes) ? 1 : 0;
}

// Saves the drawing, or the current structure, as a new entry named
// LibName. 1 when the entry was written.
static int SaveToLib() {
    // 3 saves the whole drawing, 4 the current structure alone, and anything else cancels. The
    // question is asked only when the answer matters: with a current structure and at least one
    // more beside it.
    int choice = 3;
    if (SSt && CountStrucs() > 1) choice = RunDialog(SAVEOBJECTSPROC, 290);
    if (choice != 3 && choice != 4) return 0;
    return SaveLibEntry(LibName, choice == 4 ? SSt : nullptr);
}

static void DeleteLibEntry(int e) {
    LibLock lock(LibPath);
    if (!lock.held) return;
    LibFile lib;
    if (!LoadLib("r+b", &lib, true)) {
        ShowMessage("Cant open", "");
        return;
    }
    // The file was read again after the dialog listed it and may be shorter by now, so the index
    // is checked against the fresh chain. This also catches -1, no selection.
    if (e < 0 || std::size_t(e) >= lib.entries.size()) return;
    const LibEntry& entry = lib.entries[std::size_t(e)];
    // The chain holds lengths, not positions, and a length covers its own head, so cutting one
    // entry out whole leaves the rest valid. An entry at 110 of length 300 loses bytes 110 to 409,
    // and what stood at 410 follows its predecessor directly.
    lib.bytes.erase(lib.bytes.begin() + entry.start, lib.bytes.begin() + entry.start + entry.length);
    WriteLib(lib.bytes);
}

static void RenameLibEntry(int e) {
    // The dialog runs before the lock is taken, so other programs are not shut out while the user
    // types.
    if (RunDialog(LIBRENAMEPROC, 385) != 1) return;
    LibLock lock(LibPath);
    if (!lock.held) return;
    LibFile lib;
    if (!LoadLib("r+b", &lib, true)) {
        ShowMessage("Cant open", "");
        return;
    }
    if (e < 0 || std::size_t(e) >= lib.entries.size()) return;
    // The name field follows the 4 length bytes and has a fixed width, so a rename changes neither
    // the entry's length nor the place of any other.
    PutLibName(lib.bytes.data() + lib.entries[std::size_t(e)].start + 4, LibName);
    WriteLib(lib.bytes);
}

// ---------------------------------------------------------------- the dialogs

static void EditText(HWND dlg, int id, char* out, int size, int limit) {
    // limit counts characters, while GetDlgItemText counts the closing NUL too: limit 31 asks for
    // 32, or less when the buffer is smaller.
    int n = limit + 1 < size ? limit + 1 : size;
    GetDlgItemText(dlg, id, out, n);
}

bool LibraryLines(std::vector<std::string>* lines) {
    lines->clear();
    LibFile lib;
    if (!LoadLib("rb", &lib, false)) return false;
    char line[LibNameSize + 16];
    for (std::size_t i = 0; i < lib.entries.size(); ++i) {
        LibLine(line, sizeof line, int(i), lib.entries[i].name);
        lines->push_back(line);
    }
    // Reported after the lines are collected, and the result stays true: the entries before the
    // damage can still be listed and read.
    if (lib.scan == LibBroken) ShowLibDamaged(LibPath, lib.entries.size(), false);
    return true;
}

// Callers use the list position as the entry index, so the list box must keep the order of adding.
// Sorted as text, "10:" would come before "2:". On 0 the dialogs that call this close themselves.
int ListLibrary(HWND dlg, int listId) {
    std::vector<std::string> lines;
    if (!LibraryLines(&lines)) return 0;
    for (const std::string& line : lines)
        SendDlgItemMessage(dlg, listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    return 1;
}

// LibName from the selected line: its first 31 characters, less the "n:".
static void NameFromSelection(HWND dlg) {
    // LB_GETTEXT is given no buffer size, so this array must stay as large as the one in which
    // LibraryLines builds its lines.
    char line[LibNameSize + 16] = {};
    SendDlgItemMessage(dlg, BossList, LB_GETTEXT, WPARAM(LibSel), reinterpret_cast<LPARAM>(line));
    // The cut comes before the prefix is taken off: behind "12:" 28 characters of the name remain.
    line[31] = 0;
    // The first colon is the one LibLine wrote after the index; colons inside the name come later
    // and are kept.
    const char* colon = std::strchr(line, ':');
    std::snprintf(LibName, sizeof LibName, "%s", colon ? colon + 1 : line);
}

static void ReadPressed(HWND dlg) {
    char name[LibPathSize] = {};
    GetDlgItemText(dlg, BossPath, name, sizeof name);
    NormalizeLibName(name, sizeof name);
    // A changed path wins over the selection, since the list still shows the old library. The
    // dialog is run again to list the new one, and nothing is read yet.
    if (std::strcmp(name, LibPath) != 0) {
        std::memcpy(LibPath, name, sizeof name);
        EndDialog(dlg, BossReopen);
        return;
    }
    // Without a selection the press does nothing and the dialog stays open.
    if (LibSel >= 0) EndDialog(dlg, 1);
}

// Changes no library itself: it records the selection in LibSel and ends with a result, and
// LibraryCommand does the work once the dialog is gone.
BOOL LIBBOSSPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, BossPath, LibPath);
        if (!ListLibrary(dlg, BossList)) {
            EndDialog(dlg, 2);
            return TRUE;
        }
        if (LibSel >= 0) SendDlgItemMessage(dlg, BossList, LB_SETCURSEL, WPARAM(LibSel), 0);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Fetched on every command, so each case below sees the current selection. LB_ERR, when
        // nothing is selected, becomes -1.
        LibSel = std::int16_t(SendDlgItemMessage(dlg, BossList, LB_GETCURSEL, 0, 0));
        if (LibSel < 0) LibSel = -1;
        switch (id) {
        case BossList:
            if (HIWORD(wParam) == LBN_DBLCLK) ReadPressed(dlg);
            return TRUE;
        case BossReadToPoint:
            ReadToPoint = 1;
            ReadPressed(dlg);
            return TRUE;
        case IDOK:
        case BossRead:
            ReadPressed(dlg);
            return TRUE;
        case BossRename:
        case BossReplace:
            if (LibSel < 0) return TRUE;
            // The text must be taken while the list box still exists. RenameLibEntry offers this
            // name for editing, and Replace saves the new entry under it.
            NameFromSelection(dlg);
            EndDialog(dlg, id);
            return TRUE;
        case BossDelete:
            if (LibSel >= 0) EndDialog(dlg, id);
            return TRUE;
        case BossCreate:
        case BossEmpty:
        case BossChange:
        case BossDeleteLib:
        case BossAdd:
        case BossSlideShow:
        case IDCANCEL:
            EndDialog(dlg, id);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

// Leaves the name in LibPath as typed; NewLibrary gives it capitals and the extension afterwards.
BOOL NEWLIBPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, 10, LibPath);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // A name cut to fit would name another file: it is refused.
            if (!GetDlgName(dlg, 10, LibPath, LibPathSize)) return TRUE;
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Collects just the name. The saving is done by SaveToLib, which takes it from LibName.
BOOL LIBSAVEPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        char text[LibPathSize + 16];
        std::snprintf(text, sizeof text, "Library: %s", LibPath);
        SetDlgItemText(dlg, 10, text);
        SetDlgItemText(dlg, 20, LibName);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            std::memset(LibName, 0, sizeof LibName);
            EditText(dlg, 20, LibName, sizeof LibName, 31);
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

BOOL LIBRENAMEPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, 10, LibName);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EditText(dlg, 10, LibName, sizeof LibName, LibNameBytes);
            EndDialog(dlg, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// "Change to..." and a double click: the picked file in LibDirPath.
static void ChangeTo(HWND dlg, bool fromList) {
    char dir[LibPathSize] = {};
    if (!GetDlgName(dlg, 10, dir, sizeof dir)) return;
    // Directories are compared by strcmp below, so case must not make two spellings of one
    // directory differ.
    for (char* p = dir; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
    std::size_t n = std::strlen(dir);
    // An empty field is the current directory, not the root.
    if (n && dir[n - 1] != ':' && dir[n - 1] != '\\' && n + 1 < sizeof dir) std::strcat(dir, "\\");
    // OK with an edited directory lists that directory first. A double click ignores the edited
    // field, because the picked name belongs to LibDirPath, from which the list was filled.
    if (!fromList && std::strcmp(dir, LibDirPath) != 0) {
        std::memcpy(LibDirPath, dir, sizeof dir);
        EndDialog(dlg, BossReopen);
        return;
    }
    int sel = int(SendDlgItemMessage(dlg, 20, LB_GETCURSEL, 0, 0));
    if (sel < 0) return;
    char file[FileNameSize] = {};
    SendDlgItemMessage(dlg, 20, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(file));
    // The sum must leave room for the closing NUL: LibPathSize - 1 characters at most. LibPath is
    // untouched until this has passed.
    if (std::strlen(LibDirPath) + std::strlen(file) >= std::size_t(LibPathSize)) {
        ShowNameTooLong("Change Library", LibPathSize - 1);
        return;
    }
    std::strcpy(LibPath, LibDirPath);
    std::strcat(LibPath, file);
    EndDialog(dlg, 1);
}

BOOL LIBCHANGEPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, 10, LibDirPath);
        for (const std::string& name : ListFiles(LibDirPath, "*.K11"))
            SendDlgItemMessage(dlg, 20, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            ChangeTo(dlg, false);
            return TRUE;
        case 20:
            if (HIWORD(wParam) == LBN_DBLCLK) ChangeTo(dlg, true);
            return TRUE;
        // The button shares its id with BossCreate, so ChangeLibrary can hand the result on to
        // LibraryCommand unchanged.
        case BossCreate:
        case IDCANCEL:
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// "Change Library": 2 cancelled, 30 "Create New Lib.", 1 changed, 0 not.
static int ChangeLibrary() {
    char old[LibPathSize];
    std::memcpy(old, LibPath, sizeof old);
    int result;
    // Each round lists LibDirPath anew after the user typed another directory.
    do result = RunDialog(LIBCHANGEPROC, 390);
    while (result == BossReopen);
    if (result != 1) return result == BossCreate ? BossCreate : 2;
    NormalizeLibName(LibPath, LibPathSize);
    if (!FileExists(LibPath)) {
        char text[LibPathSize + 40];
        std::snprintf(text, sizeof text, "Lib \"%s\" ain't there.\n Create?", LibPath);
        if (MessageBox(hWndMain, text, "Create Lib", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            std::memcpy(LibPath, old, sizeof old);
            return 0;
        }
        if (!CreateLib()) return 0;
    }
    // A picked file that is no library goes through NewLibrary, which lets the user choose another
    // name or agree to overwrite it.
    if (IsLibrary(LibPath) || NewLibrary()) return 1;
    std::memcpy(LibPath, old, sizeof old);
    return 0;
}

// ---------------------------------------------------------------- the command

static bool Confirm(const char* text, const char* caption) {
    return MessageBox(hWndMain, text, caption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void LibraryCommand() {
    // A remembered path that no longer names a library is dropped, so the user starts with the New
    // Library dialog.
    if (!IsLibrary(LibPath)) LibPath[0] = 0;
    if (!LibPath[0] && !NewLibrary()) return;
    // Opened and closed again as a trial, so that a library that cannot be opened ends the command
    // before the dialog appears.
    HFILE h = OpenLib("r");
    if (h == HFILE_ERROR) return;
    _lclose(h);
    // Cleared once per command, so a plain Read does not inherit "Read to Point" from an earlier
    // one.
    ReadToPoint = 0;
    for (;;) {
        int result = RunDialog(LIBBOSSPROC, 370);
        if (result == BossChange) {
            int changed = ChangeLibrary();
            if (changed == 2) return;
            // Changed or not, the selection is dropped, as its index may belong to another
            // library. Only "Create New Lib." goes on to the switch, as if Create had been pressed
            // here.
            if (changed != BossCreate) {
                LibSel = -1;
                continue;
            }
            result = BossCreate;
        }
        switch (result) {
        case 1:
            if (LibSel >= 0) ReadLibObj(LibSel, 1);
            return;
        case BossEmpty: {
            // Written without loading the old bytes, so a broken chain does not stand in the way.
            LibLock lock(LibPath);
            if (lock.held) WriteLib(NewLibBytes());
            LibSel = -1;
            return;
        }
        case BossDelete:
            if (!PowerUser && !Confirm("Delete Library Object?", "oooooooh Mr Bill!")) return;
            DeleteLibEntry(LibSel);
            // The entries behind the deleted one have moved down by one, so the old index would
            // name a different entry.
            LibSel = -1;
            continue;
        case BossReopen:
            continue;
        case BossRename:
            // The selection stays, since a rename moves no entry.
            RenameLibEntry(LibSel);
            continue;
        case BossCreate:
            NewLibrary();
            LibSel = -1;
            continue;
        case BossDeleteLib:
            if (!Confirm("Delete KORV 9000 Library?\nThat's permanent like death.", "HEY WOOOOO!")) return;
            FileDelete(LibPath);
            LibPath[0] = 0;
            LibSel = -1;
            continue;
        // Saving appends at the end, so LibSel still names the old entry when it is deleted. The
        // replacement does not take the old place: replacing 1 among 0 to 4 leaves the new entry
        // as 4, and the former 2, 3 and 4 become 1, 2 and 3.
        case BossReplace:
            // The new version goes in first: the old one is deleted only
            // when the save went through.
            if (!CountStrucs())
                ShowNoStruc();
            else if (SaveToLib())
                DeleteLibEntry(LibSel);
            return;
        case BossAdd:
            if (!CountStrucs())
                ShowNoStruc();
            else if (RunDialog(LIBSAVEPROC, 380) == 1)
                SaveToLib();
            return;
        case BossSlideShow:
            // Returns once the first step has run; the rest of the show runs from window messages,
            // so the command must end here rather than reopen the dialog.
            SlideShow();
            return;
        default:
            return;
        }
    }
}
