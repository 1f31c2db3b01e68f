// state.cpp — start values of the program-wide state declared in state.h.
#include "base/state.h"

std::int16_t OpMode = 0;
std::int16_t OpMode1 = 0;
std::int16_t ViewMode = 0;
std::int16_t PrX = 0, PrY = 0;
std::int16_t PrXpts = 0, PrYpts = 0;
std::int16_t ClientX = 0, ClientY = 0;
std::int16_t IconX = 0, IconY = 0;
std::int16_t TrashY = 0;
std::int16_t MWindWidth = 0;
std::int16_t ScrPageWidth = 0, ScrPageHeight = 0;
win::BYTE ShowSplots = 0;
win::BYTE SplotFill = 1;
win::BYTE ShowBounds = 0;
int TraceX = 0, TraceY = 0;
std::int16_t CharX = 0, CharY = 0;
std::int16_t CaptionHeight = 0, MenuHeight = 0;
std::int16_t BThick = 101;
std::int16_t BType = 107;
win::BYTE HideFlg = 0;
win::BYTE SuperUser = 0;

Struc* FetchStruc = nullptr;
