// state.cpp — the painters' start values.
#include "render/render.h"

void ResetRenderState() {
    OutputMode = 0;
    CurDC = nullptr;
    CFont = nullptr;
    PenScale = 1;
}
