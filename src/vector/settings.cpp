// settings.cpp — the plotter's and the WPG export's settings: program-wide,
// with fixed start values, never saved. The values are given once, in
// ResetPlotSettings, which also runs when the program is loaded.
#include "vector/plot.h"

using namespace win;

char PltName[PlotNameSize];
int PlotOrient;
BYTE PlotCenterH, PlotCenterV, PlotExpand;
BYTE ClassPen[NumTextClasses];
BYTE ClassFont[NumTextClasses];
BYTE ClassSize[NumTextClasses];
int PlotPortNum;
int PlotBaud;
int PlotVelocity;
char WpgName[WpgNameSize];
BYTE WpgPostScript;
int WpgDrawPen;
BYTE WpgFontPen[NumTextClasses];
int WpgWidth[4];

void ResetPlotSettings() {
    PltName[0] = 0;
    PlotOrient = 91;
    PlotCenterH = PlotCenterV = PlotExpand = 0;
    for (int c = 0; c < NumTextClasses; ++c) {
        ClassPen[c] = 1;
        ClassFont[c] = 0;
        ClassSize[c] = 10;
        WpgFontPen[c] = 0;
    }
    PlotPortNum = 2;
    PlotBaud = 2400;
    PlotVelocity = 31;
    WpgName[0] = 0;
    WpgPostScript = 0;
    WpgDrawPen = 0;
    static const int widths[4] = {1, 12, 24, 36};
    for (int i = 0; i < 4; ++i) WpgWidth[i] = widths[i];
}

[[maybe_unused]] static const bool Loaded = (ResetPlotSettings(), true);
