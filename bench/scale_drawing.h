// scale_drawing.h — the drawings of a chosen size that the size benchmarks
// measure: labelled pentagons, each closed by a fill bond, in ten
// structures, in the store of an editor already booted.
#pragma once

constexpr int ScaleStrucs = 10;   // structures of a drawing

// n atoms and n bonds in ScaleStrucs structures: pentagons on a grid
// `pitch` units apart (perRow to a row, 0: as many rows as columns), labels
// of every text kind on a third of the points, thick and in-front bonds,
// each ring closed by a fill bond (the outlines in turn). The structures
// stand in rows of five. The pools are made large enough first.
void BuildScaleDrawing(int n, int pitch = 80, int perRow = 0);
