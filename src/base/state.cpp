// state.cpp — the program-wide state declared in state.h and base.h, and
// its start values. The values are given once, in ResetBaseState, which also
// runs when the program is loaded, so that programs that never start the
// editor (korv-convert, the tests of the lower modules) see them too. The
// style of new bonds (BThick, BType, HideFlg) is the shell's to give: its
// values are bond codes of the store, which sits above this module.
#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"

std::int16_t OpMode;
std::int16_t OpMode1;
std::int16_t ViewMode;
std::int16_t PrX, PrY;
std::int16_t PrXpts, PrYpts;
std::int16_t ClientX, ClientY;
std::int16_t IconX, IconY;
std::int16_t TrashY;
std::int16_t MWindWidth;
std::int16_t ScrPageWidth, ScrPageHeight;
win::BYTE ShowSplots;
win::BYTE SplotFill;
win::BYTE ShowBounds;
int TraceX, TraceY;
std::int16_t CharX, CharY;
std::int16_t CaptionHeight, MenuHeight;
std::int16_t BThick;
std::int16_t BType;
win::BYTE HideFlg;
win::BYTE SuperUser;
Struc* FetchStruc;
win::HCURSOR Cursors[NumCursors];
win::HCURSOR ModeCursor[NumModeCursors];

win::HWND hWndMain;
win::HINSTANCE hInst;
float X2Y;
win::BYTE PowerUser;

char ProfileString[ProfileStringSize];
char PflDev[ProfileStringSize], PflDrv[ProfileStringSize], PflPort[ProfileStringSize];

void ResetBaseState() {
    OpMode = ModeNone;
    OpMode1 = SubIdle;
    ViewMode = 0;
    PrX = PrY = PrXpts = PrYpts = 0;
    ClientX = ClientY = 0;
    IconX = IconY = 0;
    TrashY = 0;
    MWindWidth = 0;
    ScrPageWidth = ScrPageHeight = 0;
    ShowSplots = 0;
    SplotFill = 1;
    ShowBounds = 0;
    TraceX = TraceY = 0;
    CharX = CharY = 0;
    CaptionHeight = MenuHeight = 0;
    SuperUser = 0;
    FetchStruc = nullptr;
    for (win::HCURSOR& c : Cursors) c = nullptr;
    for (win::HCURSOR& c : ModeCursor) c = nullptr;
    hWndMain = nullptr;
    hInst = nullptr;
    X2Y = 1.0f;
    PowerUser = 0;
    ProfileString[0] = PflDev[0] = PflDrv[0] = PflPort[0] = 0;
}

void SetScreenAspect(float x2y) { X2Y = x2y; }

win::HCURSOR CursorOfMode(int mode) {
    return IsEditorMode(mode) ? ModeCursor[mode - ModeArrange] : Cursors[CurArrow];
}

[[maybe_unused]] static const bool Loaded = (ResetBaseState(), true);
