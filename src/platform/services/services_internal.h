// services_internal.h — what the rest of the platform (core, front ends)
// calls in the services: start-up and shut-down of the profile, files,
// serial ports and clipboard. Program code never includes this; it sees
// only win.h.
#pragma once

#include "platform/win.h"

#include <string>

#include <sys/stat.h>

namespace win {

// The printer entry written into a profile that has none: the PDF driver,
// writing to korv-print.pdf in the current directory (the port must hold
// neither blanks nor commas, since the entry is split at them).
inline constexpr const char* PdfPrinterName = "PDF File";
inline constexpr const char* PdfPrinterPort = "korv-print.pdf";

// Called by Startup once the Qt application object exists. Remembers the
// front end (the Qt one puts clipboard data on the system clipboard, the
// others keep it in memory) and, when [windows] has no "device" key at all,
// writes one: the system's default printer through CUPS under the Qt front
// end when Qt reports one, else the PDF driver. An existing entry, even a
// broken one, is never touched.
void StartServices(FrontEnd frontEnd);

// Called by Shutdown: closes serial ports and files still open (a spooler
// pipe then prints what it was given) and drops the clipboard's data.
void StopServices();

// ---- between the services' own files
// The two halves of a safe file, for a host path taken as it is (the
// profile's; CreateSafeFile and CommitSafeFile add the program's names).
// MakeSafeTemp opens the new file beside target: nameless (O_TMPFILE)
// where the file system has them, else under a hidden temporary name of
// this program's pattern (*temp), locked while it is written. Its mode is
// old's when it replaces a file, else newMode less the umask. -1 when none
// could be made. PlaceSafeTemp closes fd and, when ok (every byte written
// and flushed), puts it in place of target by one rename; false when
// nothing was replaced (no temporary name stays).
int MakeSafeTemp(const std::string& target, const struct stat* old, mode_t newMode, std::string* temp,
                 bool* nameless);
bool PlaceSafeTemp(int fd, bool ok, const std::string& target, std::string temp, bool nameless);
void SeedPrinterEntry(FrontEnd frontEnd);
void SetClipboardFrontEnd(FrontEnd frontEnd);
void CloseAllFiles();
void CloseAllComms();
void DropClipboard();

}  // namespace win
