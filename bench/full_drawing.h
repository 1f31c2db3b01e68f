// full_drawing.h — the full drawing the output benchmarks measure, and the
// headless program they measure it in.
#pragma once

#include <string>

// Starts the platform headless with a store, a main window of 1280 x 1024,
// the pens, the polygon outlines and the label fonts (face "Helv"), working
// in a fresh directory in memory (/dev/shm, else /tmp) with its own profile.
// Returns that directory, or "" when something failed. Ends the program
// with a message when the polygon outlines or the stroke fonts are missing.
std::string BootBench(const char* name);

// Ten labelled pentagons use up both pools (50 atoms, 50 bonds): labels of
// every text kind on a third of the points, thick and in-front bonds, and
// each ring closed by a fill bond (the nine outlines in turn). The
// other 90 slots are taken with nothing in them, so every pass walks the
// whole table.
void BuildFullDrawing();
