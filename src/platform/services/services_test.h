// services_test.h — test hooks of the services: file faults and the
// in-memory clipboard of the headless and console front ends. Only tests
// include this.
#pragma once

#include "platform/win.h"

#include <string>
#include <vector>

namespace win::test {

// The write that comes after `after` more successful _lwrite calls fails
// with HFILE_ERROR, once; committing a safe file (its flush to disk) counts
// as a write. -1 cancels a pending failure.
void FailNextWrite(int after = 0);

// The host paths of the files the program changed through the file calls
// since the last call: committed safe files, files created or opened for
// writing, deleted files. Lets a test tell what the program wrote from what
// changed behind its back.
std::vector<std::string> TakeFileChanges();

// Keeps every file call inside dir (a test's or the soak's working
// directory): a drive ("A:\\", "C:") and an absolute name ("\\X", "/x") are
// taken inside dir instead of the drive or the root; the profile's
// [drives] are not used. "" ends it.
void ConfineFiles(const std::string& dir);

// Makes every file system look as if only `bytes` were free: writes past
// that are cut short and DiskFree reports what is left. -1 ends it.
void SetDiskSpace(long long bytes);

// What the clipboard holds now (empty when it holds nothing of that kind).
std::string ClipboardSvg();
std::vector<BYTE> ClipboardPng();
std::string ClipboardText();
// Places text on the clipboard as another program would.
void PutClipboardText(const std::string& text);

}  // namespace win::test
