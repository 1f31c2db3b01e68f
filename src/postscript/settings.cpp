// settings.cpp — the EPS export's settings: program-wide, with fixed start
// values, never saved. The values are given once, in ResetEpsSettings,
// which also runs when the program is loaded.
#include "postscript/postscript.h"

#include <cstdio>

using namespace win;

int EpsPen;
BYTE EpsFor;
BYTE FillWedgies;
BYTE Landscape;
BYTE CenterH, CenterV;
BYTE ToPRN;
char EpsName[EpsNameSize];
int EpsPageHeight, EpsPageWidth;
int PictureDpi;
BYTE PictureTransparent;
int PictureMargin;
PictureKind PictureChosen;

void ResetEpsSettings() {
    EpsPen = 2;
    EpsFor = 1;
    FillWedgies = 1;
    Landscape = 0;
    CenterH = CenterV = 0;
    ToPRN = 0;
    std::snprintf(EpsName, sizeof EpsName, "KORV.EPS");
    EpsPageHeight = 760;
    EpsPageWidth = 570;
    PictureDpi = 300;
    PictureTransparent = 0;
    PictureMargin = 0;
    PictureChosen = PictureSvg;
    DiscardPsFonts();
}

EpsSettings CurrentEpsSettings() { return {EpsPen, EpsFor, Landscape, CenterH, CenterV}; }

PictureSettings CurrentPictureSettings() { return {PictureDpi, PictureTransparent, PictureMargin}; }

[[maybe_unused]] static const bool Loaded = (ResetEpsSettings(), true);
