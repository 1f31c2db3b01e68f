// trash.cpp — the trash can: the small window in the lower left corner of
// the main window, the trash file "GARBAGE.KRV" of the structures dropped on
// it, and the "Trash Talk" dialog (360) that empties the trash or brings the
// structures back.
//
// A record is a 32-bit length (of the whole record), 252 spaces, a count
// word 1 and one structure record. Records are read from the file held in
// memory, each from its own bytes only; a length that is too small or runs
// past the file stops the reading at that record.
#include "collections/collections.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "edit/edit.h"
#include "files/files.h"
#include "files/nft.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <utility>

using namespace win;

static HICON EmptyIcon, FullIcon, ShownIcon;
static HFILE TrashHeld = HFILE_ERROR;     // the trash file, open and locked for the run

constexpr UINT CopyBlock = 512;
constexpr int TrashNames = 9;             // GARBAGE.KRV, then GARBAG2.KRV .. GARBAG9.KRV

// Dialog 360.
enum { TalkEmpty = 10, TalkRecoverAll = 11, TalkRecoverLast = 12, TalkTurnOff = 13 };

// Low byte first: the bytes 2C 01 00 00 give 300. The shifts are done unsigned, so a high top byte
// cannot overflow a signed int.
static long Long32(const BYTE* p) {
    return long(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                (std::uint32_t(p[3]) << 24));
}

// The length of the record at pos, or 0 when it is not a whole record.
static std::size_t RecordLength(const BYTE* data, std::size_t size, std::size_t pos) {
    // Callers pass pos below size, so the unsigned difference cannot wrap. The length field is
    // read only once a whole head is known to remain.
    if (size - pos < std::size_t(TrashRecordHead)) return 0;
    unsigned long length = std::uint32_t(Long32(data + pos));
    if (length < unsigned(TrashRecordHead) || length > size - pos) return 0;
    return length;
}

static bool ReadRecord(const BYTE* data, std::size_t pos, std::size_t length) {
    // The reader gets only the bytes behind this record's head. A result of zero from FReadStruc
    // still counts as success.
    KFile f = MemoryReader(data + pos + TrashRecordHead, length - TrashRecordHead);
    return FReadStruc(f, NftVersion) >= 0;
}

// ---------------------------------------------------------------- the window

static void RepaintCan() {
    // A hidden can must stay hidden: the hide and show pair below would otherwise bring it up.
    if (!hWndTrash || !IsWindowVisible(hWndTrash)) return;
    ShowWindow(hWndTrash, SW_HIDE);
    ShowWindow(hWndTrash, SW_SHOW);
    InvalidateRect(hWndTrash, nullptr, TRUE);
}

void DisplayTrash(int flag) {
    if (hWndTrash) ShowWindow(hWndTrash, flag && TrashShown ? SW_SHOW : SW_HIDE);
}

static void CheckTrashItem() {
    if (hWndMain) CheckMenuItem(GetMenu(hWndMain), CmdUseTrashCan, TrashOn ? MF_CHECKED : MF_UNCHECKED);
}

// The trash file of this editor, locked for the run, so that a second
// editor started in the same directory neither empties nor deletes it: that
// one takes the next free name. Emptied when taken; said once when no
// trash file can be had here.
static void TakeTrashFile() {
    TrashHeld = HFILE_ERROR;
    for (int n = 1; n <= TrashNames; ++n) {
        if (n == 1)
            std::snprintf(TrashFile, sizeof TrashFile, "GARBAGE.KRV");
        else
            std::snprintf(TrashFile, sizeof TrashFile, "GARBAG%d.KRV", n);
        HFILE h = _lopen(TrashFile, OF_READWRITE);
        if (h == HFILE_ERROR && !FileExists(TrashFile)) h = _lcreat(TrashFile, 0);
        if (h == HFILE_ERROR) break;   // this directory takes no trash file
        if (LockOpenFile(h, 0)) {
            FileTruncate(h, 0);
            TrashHeld = h;
            return;
        }
        _lclose(h);   // another editor's
    }
    std::snprintf(TrashFile, sizeof TrashFile, "GARBAGE.KRV");
    ShowMessage("The trash can cannot be kept here:\nstructures dropped on it are not saved\nand stay in the drawing.",
                "Trash Can");
}

void InitTrash() {
    EmptyIcon = LoadIcon(hInst, "TrashIcon");
    FullIcon = LoadIcon(hInst, "Trash1Icon");
    ShownIcon = EmptyIcon;
    CheckTrashItem();
    TrashOn = 1;
    TrashShown = 1;
    TrashCount = 0;
    TrashFull = 0;
    DisplayTrash(1);
    TakeTrashFile();
}

void CloseTrash() {
    if (TrashHeld == HFILE_ERROR) return;
    FileDelete(TrashFile);
    _lclose(TrashHeld);
    TrashHeld = HFILE_ERROR;
}

void ToggleTrash() {
    TrashOn = !TrashOn;
    CheckTrashItem();
    // In other modes only the flag and the menu mark change.
    if (OpMode == ModeArrange) DisplayTrash(TrashOn);
}

BOOL TRASHTALKPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case TalkEmpty:
        case TalkRecoverAll:
        case TalkRecoverLast:
        case TalkTurnOff:
        case IDCANCEL:
            // The button's id is the dialog's result. IDCANCEL matches no case in TrashTalk, so
            // cancelling changes nothing.
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

static void TrashTalk() {
    switch (RunDialog(TRASHTALKPROC, 360)) {
    case TalkEmpty: EmptyTrash(); break;
    case TalkRecoverAll: ReadAllTrash(); break;
    case TalkRecoverLast: ReadTopTrash(); break;
    case TalkTurnOff: ToggleTrash(); break;
    }
}

LRESULT TRASHPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (ShownIcon) DrawIcon(dc, 0, 0, ShownIcon);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONUP:
        if (OpMode == ModeDrag && SSt) {
            POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The point goes through screen coordinates because each window has its own origin.
            // With the main client area at (100,100) and the can's at (110,400), a release at
            // (5,5) becomes (15,305).
            ClientToScreen(hwnd, &p);
            ScreenToClient(hWndMain, &p);
            TrashDrop(SSt, msg, wParam, MAKELPARAM(p.x, p.y));
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        TrashTalk();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool TrashDrop(Struc* dragged, UINT msg, WPARAM keys, LPARAM lParam) {
    if (!dragged || (dragged != SSt && dragged != SSt1)) return false;
    // The structure dropped becomes the newest selection (its highlight
    // stays as it is).
    if (dragged == SSt1) PushSelection(dragged);
    bool kept = WRITETRASH(dragged);
    PostMessage(hWndMain, msg, keys, lParam);
    // A structure the trash could not take stays in the drawing.
    if (kept) PostMessage(hWndMain, WM_CHAR, 8, 0);
    return kept;
}

int DragReleased(Struc* s, int x, int y) {
    if (!hWndTrash || !IsWindowVisible(hWndTrash)) return 0;
    POINT p = {x, y};
    ClientToScreen(hWndMain, &p);
    RECT can;
    GetWindowRect(hWndTrash, &can);
    if (p.x < can.left || p.x >= can.right || p.y < can.top || p.y >= can.bottom) return 0;
    return TrashDrop(s, WM_LBUTTONUP, 0, MAKELPARAM(x, y)) ? 2 : 1;
}

// ---------------------------------------------------------------- the file

int WRITETRASH(Struc* s) {
    ShownIcon = FullIcon;
    TrashFull = 1;
    HFILE h = _lopen(TrashFile, OF_READWRITE);
    if (h == HFILE_ERROR) {
        ShowMessage("Cant open", "WRITETRASH");
        return 0;
    }
    // The old end of the file is where this record starts; it is kept to fill in the length later,
    // or to cut the record off again.
    LONG start = _llseek(h, 0, 2);
    KFile f = FileOf(h);
    BYTE head[TrashHead];
    // The length is unknown until the structure is written, so its four bytes hold spaces for now.
    std::memset(head, ' ', sizeof head);
    KWrite(f, head, sizeof head);
    WriteWord(f, 1);
    FWriteStruc(f, s);
    FWriteAtoms(f, s);
    FWriteBonds(f, s);
    // The flush comes before the position is asked for, so that end covers everything written
    // through f.
    bool ok = KFlush(f) && start >= 0;
    LONG end = _llseek(h, 0, 1);
    // A record from 1000 to 1600 has length 600, stored as 58 02 00 00.
    std::uint32_t length = std::uint32_t(end - start);
    BYTE field[4] = {BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)};
    ok = ok && _llseek(h, start, 0) == start && _lwrite(h, field, 4) == 4;
    if (!ok) {
        // A record cut short would hide every record after it: it goes.
        if (start >= 0) FileTruncate(h, start);
        _lclose(h);
        ShowMessage("Cant write", "WRITETRASH");
        return 0;
    }
    _lclose(h);
    RepaintCan();
    ++TrashCount;
    return 1;
}

// Returns the number of records read before the end or the first bad one; those structures stay in
// the store. An empty file gives 0 with *ok true.
int ReadTrashRecords(const BYTE* data, std::size_t size, bool* ok) {
    *ok = true;
    int n = 0;
    for (std::size_t pos = 0; pos < size;) {
        std::size_t length = RecordLength(data, size, pos);
        if (!length || !ReadRecord(data, pos, length)) {
            *ok = false;
            ShowMessage("BAD VAL", "READALLTRASH");
            break;
        }
        ++n;
        pos += length;
    }
    return n;
}

void EmptyTrash() {
    HFILE h = _lcreat(TrashFile, 0);
    if (h != HFILE_ERROR) _lclose(h);
    ShownIcon = EmptyIcon;
    TrashFull = 0;
    TrashCount = 0;
    RepaintCan();
}

static void RepaintMain() {
    if (hWndMain) InvalidateRect(hWndMain, nullptr, TRUE);
}

void ReadAllTrash() {
    if (TrashCount == 0) {
        ShowMessage("Trash Can Empty.", "GET TRASH");
        return;
    }
    std::vector<BYTE> data;
    if (!ReadWholeFile(TrashFile, &data)) {
        ShowMessage("Cant open trash file", "ReadAllTrash()");
        return;
    }
    bool ok;
    int n = ReadTrashRecords(data.data(), data.size(), &ok);
    EmptyTrash();
    char text[40];
    std::snprintf(text, sizeof text, "%d Structures recovered", n);
    ShowMessage(text, "ReadAllTrash");
    RepaintMain();
}

// Copies exactly n bytes from the current positions: 1300 go as two blocks of 512 and a rest of
// 276. A short read or write fails, and n = 0 succeeds.
int FCopy(HFILE from, HFILE to, long n) {
    BYTE block[CopyBlock];
    for (; n >= long(CopyBlock); n -= long(CopyBlock)) {
        if (_lread(from, block, CopyBlock) != CopyBlock || _lwrite(to, block, CopyBlock) != CopyBlock) {
            ShowMessage("IO Error 1", "FCopy");
            return 0;
        }
    }
    if (n > 0 && (_lread(from, block, UINT(n)) != UINT(n) || _lwrite(to, block, UINT(n)) != UINT(n))) {
        ShowMessage("IO Error 2", "FCopy");
        return 0;
    }
    return 1;
}

void ReadTopTrash() {
    if (!TrashFull) {
        ShowMessage("Trash Can Empty.", "GET TRASH");
        return;
    }
    std::vector<BYTE> data;
    if (!ReadWholeFile(TrashFile, &data)) {
        ShowMessage("Cant open trash file", "ReadAllTrash()");
        return;
    }
    std::size_t last = 0, length = 0;
    for (std::size_t pos = 0; pos < data.size(); pos += length) {
        length = RecordLength(data.data(), data.size(), pos);
        if (!length) {
            ShowMessage("BAD VAL", "READTOPTRASH");
            return;
        }
        last = pos;
    }
    if (!length) {
        ShowMessage("Trash Can Empty.", "GET TRASH");
        return;
    }
    if (!ReadRecord(data.data(), last, length)) {
        ShowMessage("BAD VAL", "READTOPTRASH");
        return;
    }
    // The trash is cut to its first records in place: no copy of it is
    // made anywhere.
    HFILE h = _lopen(TrashFile, OF_READWRITE);
    if (h != HFILE_ERROR) {
        FileTruncate(h, LONG(last));
        _lclose(h);
    }
    if (TrashCount > 0) --TrashCount;
    if (last == 0) EmptyTrash();
    RepaintMain();
}
