// dialogs.cpp — the Open, Open..., Save as... and Set IO Mode dialogs and the
// name rules behind them. What the user typed or picked becomes `FileName`;
// the extension of that name picks the reader or the writer.
#include "files/dialogs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/base.h"
#include "base/state.h"
#include "files/files.h"
#include "files/ftr.h"
#include "files/nft.h"
#include "store/store.h"

using namespace win;

// Working values of dialogs 120 and 210 until their OK.
static BYTE PendingRead;
static BYTE PendingWrite;

// size is the whole buffer with its terminator: a longer text is cut to size - 1 characters, and
// the result ends in a zero byte. The two buffers must not overlap.
static void CopyText(char* to, const char* from, int size) {
    std::snprintf(to, size_t(size), "%s", from);
}

static void UpperCase(char* s) {
    // The cast keeps characters above 127 from reaching toupper as negative values, for which its
    // result is undefined.
    for (; *s; ++s) *s = char(std::toupper(static_cast<unsigned char>(*s)));
}

// A directory typed into a dialog ends in ":" or "\\" unless it is empty.
static void EndDirectory(char* dir, int size) {
    size_t n = std::strlen(dir);
    if (n == 0 || dir[n - 1] == ':' || dir[n - 1] == '\\') return;
    // The backslash and a new terminator need n + 2 bytes. With a size of 81, a directory of up to
    // 79 characters gets its backslash; a longer one stays as typed.
    if (n + 1 < size_t(size)) {
        dir[n] = '\\';
        dir[n + 1] = 0;
    }
}

// ExtensionDot lives beside the readers (files.cpp), which need it without the dialogs.

// Cuts a name at the first "." of its last part, in place.
static void CutAtDot(char* name) {
    int dot = ExtensionDot(name);
    if (dot >= 0) name[dot] = 0;
}

// Keeps an extension of .NFT or .FTR and replaces another one by the format nft asks for:
// "ring.dat" becomes "RING.DAT", then "RING", then "RING.NFT" when nft is nonzero. When the result
// is false, name has already been changed to upper case and perhaps cut.
bool CompleteFileName(char* name, int size, int nft) {
    UpperCase(name);
    int dot = ExtensionDot(name);
    if (dot >= 0 && std::strcmp(name + dot, ".NFT") != 0 && std::strcmp(name + dot, ".FTR") != 0)
        name[dot] = 0;
    if (ExtensionDot(name) >= 0) return true;
    // Four characters of extension and the terminator must fit: in a buffer of 20 bytes the
    // longest bare name is 15 characters.
    if (std::strlen(name) + 4 >= size_t(size)) return false;
    std::strcat(name, nft ? ".NFT" : ".FTR");
    return true;
}

// The comparison minds case, so it relies on the upper case CompleteFileName gives. A name without
// an extension counts as not FTR.
static bool IsFtrName(const char* name) {
    int dot = ExtensionDot(name);
    return dot >= 0 && std::strcmp(name + dot + 1, "FTR") == 0;
}


// Reads `FileName` as .FTR or .NFT; the structures read are painted.
static Struc* ReadAs(bool ftr) {
    if (ftr) {
        Struc* s = ReadStr();
        if (s) PaintAsRead(s);
        return s;
    }
    return NewReadStr(1);
}

// An entry from the list is a bare file name, so DefPath goes in front and its extension stays. A
// typed name stands as its own path and is completed by ReadNFT. The reader is then chosen from
// the finished name, so a typed "X.FTR" is read as FTR even while ReadNFT is set.
Struc* OpenByName(int fromList) {
    bool fits;
    if (fromList) {
        // snprintf returns the length the full text would have had, so a value of the buffer size
        // or more means the path was cut.
        fits = std::snprintf(FileName, sizeof FileName, "%s%s", DefPath, OpenName) < int(sizeof FileName);
    } else {
        CopyText(FileName, OpenName, sizeof FileName);
        fits = CompleteFileName(FileName, sizeof FileName, ReadNFT);
    }
    if (!fits) {   // a cut name would open another file
        FileName[0] = 0;
        ShowNameTooLong("OpenByName()", FileNameSize - 1);
        return nullptr;
    }
    return ReadAs(IsFtrName(FileName));
}

Struc* OpenGivenFile(const char* path) {
    // Checked before the copy, so a path that is too long leaves FileName as it was.
    if (std::strlen(path) >= sizeof FileName) {
        char text[64];
        std::snprintf(text, sizeof text, "File name too long (%d characters at most)", FileNameSize - 1);
        ShowMessage(text, "Open");
        return nullptr;
    }
    CopyText(FileName, path, sizeof FileName);
    // A host path keeps its case; only the format is read from its extension.
    int dot = ExtensionDot(path);
    // "a.ftr" is read as FTR, and a name with another extension goes to the NFT reader; ReadNFT
    // decides only when there is no extension.
    return ReadAs(dot >= 0 ? strcasecmp(path + dot + 1, "FTR") == 0 : !ReadNFT);
}

// The edit field of the open and save dialogs starts with the current name
// without its extension (the cut is kept), or the default directory.
static void FillNameField(HWND dlg, int id) {
    // Without the cut an old ".NFT" would stay in the field, and CompleteFileName would let it win
    // over the format button chosen this time.
    CutAtDot(FileName);
    SetDlgItemText(dlg, id, FileName[0] ? FileName : DefPath);
}

BOOL DOOPENPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        FillNameField(dlg, 3);
        SetDlgItemText(dlg, 4, DefPath);
        PendingRead = ReadNFT;
        CheckRadioButton(dlg, 10, 11, PendingRead ? 11 : 10);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 10:
        case 11:
            PendingRead = LOWORD(wParam) == 11;
            CheckRadioButton(dlg, 10, 11, LOWORD(wParam));
            return TRUE;
        case 1:
            // Without a name the dialog stays open and ReadNFT is untouched; the format chosen by
            // the buttons is stored only along with a name.
            if (!GetDlgName(dlg, 3, OpenName, FileNameSize)) return TRUE;
            ReadNFT = PendingRead;
            EndDialog(dlg, 1);
            return TRUE;
        case 2:
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

static void FillFileList(HWND dlg) {
    char pattern[DefPathSize + 8];
    std::snprintf(pattern, sizeof pattern, "%s%s", DefPath, ReadNFT ? "*.nft" : "*.ftr");
    SendDlgItemMessage(dlg, 3, LB_RESETCONTENT, 0, 0);
    // DlgDirList may write to its pattern, hence the local buffer rather than DefPath itself.
    DlgDirList(dlg, pattern, 3, 0, 0);
}

// Copies the selected list entry into name (FileNameSize bytes); false
// without a selection.
static bool TakeSelection(HWND dlg, char* name) {
    LRESULT sel = SendDlgItemMessage(dlg, 3, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) return false;
    // LB_GETTEXT takes no buffer size, so the length is asked first. It excludes the terminator,
    // so FileNameSize - 1 is the longest entry that fits.
    LRESULT len = SendDlgItemMessage(dlg, 3, LB_GETTEXTLEN, WPARAM(sel), 0);
    if (len < 0 || len >= FileNameSize) return false;
    SendDlgItemMessage(dlg, 3, LB_GETTEXT, WPARAM(sel), LPARAM(name));
    return true;
}

// OK has two meanings here. A changed directory is stored and the dialog ends with 999, so that
// OpenDotCommand shows it again with the new list; with the directory unchanged, the selected
// entry is opened. With no entry to take, the dialog stays open.
static void OpenDotOk(HWND dlg) {
    char dir[81];
    if (!GetDlgName(dlg, 4, dir, sizeof dir - 1)) return;   // room for the "\\" to end it
    EndDirectory(dir, sizeof dir);
    UpperCase(dir);
    char current[DefPathSize];
    CopyText(current, DefPath, sizeof current);
    UpperCase(current);
    // Both sides are upper-case copies, so a difference in case alone does not count as a new
    // directory.
    if (std::strcmp(dir, current) != 0) {
        CopyText(DefPath, dir, sizeof DefPath);
        EndDialog(dlg, 999);
        return;
    }
    if (TakeSelection(dlg, OpenName)) EndDialog(dlg, 1);
}

// Answers 1 to open OpenName, 2 to give up and 999 to be run again, which refills the list from
// DefPath and ReadNFT. Button 6 is labelled with the format it would switch to.
BOOL OPENDOTPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, 4, DefPath);
        SetDlgItemText(dlg, 6, ReadNFT ? "See .FTR" : "See .NFT");
        FillFileList(dlg);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 3:
            if (HIWORD(wParam) == LBN_DBLCLK && TakeSelection(dlg, OpenName)) EndDialog(dlg, 1);
            return TRUE;
        case 1:
            OpenDotOk(dlg);
            return TRUE;
        case 5: {
            // A buffer of its own, so that deleting a file does not change OpenName.
            char picked[FileNameSize];
            if (TakeSelection(dlg, picked)) {
                char victim[DefPathSize + FileNameSize];
                std::snprintf(victim, sizeof victim, "%s%s", DefPath, picked);
                FileDelete(victim);
            }
            EndDialog(dlg, 999);
            return TRUE;
        }
        case 6:
            // Takes effect at once, since the rerun needs it to choose the list's pattern; a later
            // Cancel does not take it back.
            ReadNFT = !ReadNFT;
            EndDialog(dlg, 999);
            return TRUE;
        case 2:
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// A name typed for a save: one with a character no DOS name holds (the
// untitled drawing's "**Untitled**" among them) would write a file no
// other program can open; it is refused with a box, the dialog staying open.
static bool SaveableName(const char* name) {
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == ':' || *p == '/') base = p + 1;
    if (!std::strpbrk(base, "*?\"<>|") && *base) return true;
    char text[FileNameSize + 96];
    std::snprintf(text, sizeof text,
                  *base ? "\"%s\" cannot be a file name:\nit holds one of * ? \" < > |.\nType a name for the drawing."
                        : "Type a name for the drawing.",
                  base);
    ShowMessage(text, "Say What?");
    return false;
}

BOOL DOSAVEASPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        FillNameField(dlg, 12);
        SetDlgItemText(dlg, 13, DefPath);
        CheckRadioButton(dlg, 10, 11, WriteNFT ? 11 : 10);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 10:
        case 11:
            WriteNFT = LOWORD(wParam) == 11;
            CheckRadioButton(dlg, 10, 11, LOWORD(wParam));
            return TRUE;
        case 1: {
            char name[FileNameSize];
            if (!GetDlgName(dlg, 12, name, FileNameSize) || !SaveableName(name)) return TRUE;
            CopyText(FileName, name, sizeof FileName);
            EndDialog(dlg, 1);
            return TRUE;
        }
        case 2:
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

BOOL IOMODEPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, 7, DefPath);
        PendingRead = ReadNFT;
        PendingWrite = WriteNFT;
        CheckRadioButton(dlg, 3, 4, PendingRead ? 4 : 3);
        CheckRadioButton(dlg, 5, 6, PendingWrite ? 6 : 5);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 3:
        case 4:
            PendingRead = LOWORD(wParam) == 4;
            CheckRadioButton(dlg, 3, 4, LOWORD(wParam));
            return TRUE;
        case 5:
        case 6:
            PendingWrite = LOWORD(wParam) == 6;
            CheckRadioButton(dlg, 5, 6, LOWORD(wParam));
            return TRUE;
        case 1:
            // The directory comes first: if it cannot be taken, the dialog stays open and neither
            // format changes.
            if (!GetDlgName(dlg, 7, DefPath, DefPathSize - 1)) return TRUE;   // room for the "\\"
            EndDirectory(DefPath, DefPathSize);
            ReadNFT = PendingRead;
            WriteNFT = PendingWrite;
            EndDialog(dlg, 1);
            return TRUE;
        case 2:
            EndDialog(dlg, 2);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Passes the button's id on as the answer; SaveAs reads 2 as cancel, 3 as all structures and 4 as
// the selected one.
BOOL SAVEOBJECTSPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 2:
        case 3:
        case 4:
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}

Struc* OpenCommand() {
    if (RunDialog(DOOPENPROC, 120) != 1) return nullptr;
    return OpenByName(0);
}

Struc* OpenDotCommand() {
    int result;
    do result = RunDialog(OPENDOTPROC, 110);
    while (result == 999);
    if (result != 1) return nullptr;
    return OpenByName(1);
}

void IoModeCommand() { RunDialog(IOMODEPROC, 210); }

int ConfirmOverwrite(const char* name) {
    if (PowerUser) return 1;
    HFILE h = _lopen(name, OF_READ);
    if (h == HFILE_ERROR) return 1;
    _lclose(h);
    char text[FileNameSize + 48];
    std::snprintf(text, sizeof text, "File \"%s\" exists.\nShall I write over it?", name);
    return MessageBox(hWndMain, text, "FILE EXISTS", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

OutputStatus SaveAs(Struc* selected) {
    if (CountStrucs() == 0) {
        ShowNoStruc();
        return NotWritten();
    }
    int choice = 3;
    if (selected && CountStrucs() > 1) choice = RunDialog(SAVEOBJECTSPROC, 290);
    if (choice == 2) return {};
    if (RunDialog(DOSAVEASPROC, 140) != 1) return {};
    if (!CompleteFileName(FileName, sizeof FileName, WriteNFT)) {
        ShowNameTooLong("SaveAs()", FileNameSize - 5);   // the name and its extension must fit
        return NotWritten();
    }
    bool one = choice == 4, ftr = IsFtrName(FileName);
    // A save as .FTR says first what that format would lose; the write
    // format it leaves stays as the dialog set it.
    if (ftr && !ConfirmFtrLoss(one ? SlotOf(selected) : -1, FileName)) return Declined(FileName);
    if (!ConfirmOverwrite(FileName)) return Declined(FileName);
    int written;
    if (ftr)
        written = one ? WriteOneStr(SlotOf(selected), FileName) : WriteStr(FileName);
    else
        written = one ? NewWriteSelStr(FileName, selected) : NewWriteAllStr(FileName);
    if (written != 1) return NotWritten();
    // The caption names the file the drawing now lives in.
    ShowFileTitle(FileName);
    char file[FileNameSize];
    WriterFileName(file, sizeof file, FileName, ftr ? ".ftr" : ".NFT");
    return Wrote(file);
}
