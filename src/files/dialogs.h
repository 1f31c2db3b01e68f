// dialogs.h — the user's side of the drawing files: the Open, Open...,
// Save as... and Set IO Mode dialogs, the rules that turn what the user typed
// or picked into a full file name, and the choice of format (.NFT or .FTR)
// by that name's extension.
//
// The readers and writers themselves live beside this file; they read the
// current name from `FileName`. The default directory and the two default
// formats are kept in the profile by the settings of the shell.
#pragma once

#include "files/files.h"
#include "platform/win.h"

constexpr int DefPathSize = 101;           // 100 characters and the terminator
constexpr int FileNameSize = 256;          // 255 characters and the terminator

extern char DefPath[DefPathSize];          // default directory; "" or ends in ":" or "\\"
extern win::BYTE ReadNFT;                  // 1: names without extension open as .NFT, 0: .FTR; initially 1 (files, shell)
extern win::BYTE WriteNFT;                 // 1: names without extension save as .NFT, 0: .FTR; initially 1 (files, shell)
// The current drawing file, "" at first; the readers read the file it
// names, so korv-convert names its inputs here.
extern char FileName[FileNameSize];        // (files, shell, app)

// Name to open, set by dialogs 120 (typed) and 110 (picked from the list).
extern char OpenName[FileNameSize];

// The variables above back to their start values (start-up and shutdown).
void ResetFilesState();

// Builds `FileName` from `OpenName` and reads the file: fromList 1 takes
// `DefPath` + the picked name as it is, 0 applies the typed-name rules. The
// format follows the extension; the structures read are painted. Returns the
// last structure read (null when nothing was read).
struct Struc;
Struc* OpenByName(int fromList);
// A file named on the command line: the host path as given (its case
// kept), .FTR or .NFT by its extension in any case, else the default read
// format. The structures read are painted; null after the reader's message.
Struc* OpenGivenFile(const char* path);

// The Open (dialog 120) and Open... (dialog 110) commands: run the dialog,
// then `OpenByName`. Return the structure read or null.
Struc* OpenCommand();
Struc* OpenDotCommand();

// The "Save as..." command; selected is Arrange mode's selection (null:
// none), which may be saved alone. Says what it wrote.
OutputStatus SaveAs(Struc* selected);

// 1 when name may be written: PowerUser, no such file, or Yes to
// "File \"name\" exists.\nShall I write over it?" (every output asks it
// before it writes over a file).
int ConfirmOverwrite(const char* name);

// The "Set IO Mode" command (dialog 210).
void IoModeCommand();

// Main window caption "Korv 9000 (name)"; plain "Korv 9000" for no name.
void ShowFileTitle(const char* name);

// Turns a typed name into a file name as both open and save do: upper-cased,
// an extension other than .NFT/.FTR dropped, and .NFT (nft 1) or .FTR
// (nft 0) appended when none is left. The extension is looked for in the last
// part of the name only, so a dot in a directory name is no extension.
// False when the extension does not fit size bytes (name is then without it).
bool CompleteFileName(char* name, int size, int nft);

// Position of the first "." of the last part of a name, or -1.
int ExtensionDot(const char* name);

win::BOOL DOOPENPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL OPENDOTPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL DOSAVEASPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL IOMODEPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL SAVEOBJECTSPROC(win::HWND dlg, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
