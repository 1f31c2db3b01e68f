// editor_boot.h — the whole editor booted headless for a benchmark, as a
// power user (no questions), in a working directory of its own.
#pragma once

// Boots once per program, in BenchDir(name); false when it did not start.
bool BootHeadlessEditor(const char* name);
// Dispatches every message the queue holds.
void DrainMessages();
