// grid.cpp — the two settings of the keyboard pointer: the cursor grid (the
// directions of the diagonal cursor keys) and the standard bond length (one
// Shift+cursor-key step). Neither touches what is drawn already.
#include "edit/edit.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"

#include <cmath>
#include <cstdio>

using namespace win;

std::int16_t GridMode = GridHex;
float GridCos = 0.866f, GridSin = 0.5f;

static BYTE GridSel;               // working selection of dialog 150
static std::int16_t StdBlenSel;    // working selection of dialog 365
static BYTE LengthNags = 2;        // the bond-length warning is shown twice per run

constexpr int AngleField = 20;     // dialog 150: the User Grid angle in degrees
constexpr double DegToRad = 0.017453;

// ---------------------------------------------------------------- cursor grid
// The angle field as a number of degrees; false for anything else (empty,
// not a number, infinite), which would leave the grid without directions.
static bool ReadAngle(HWND dlg, float* degrees) {
    char text[40];
    GetDlgItemText(dlg, AngleField, text, sizeof text);
    float v;
    if (std::sscanf(text, "%f", &v) != 1 || !std::isfinite(v)) return false;
    *degrees = v;
    return true;
}

BOOL GRIDPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        CheckRadioButton(dlg, GridHex, GridPlain, GridMode);
        GridSel = BYTE(GridMode);
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", double(UserTheta) / DegToRad);
        SetDlgItemText(dlg, AngleField, text);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= GridHex && id <= GridPlain) {
            GridSel = BYTE(id);
            CheckRadioButton(dlg, GridHex, GridPlain, id);
            return TRUE;
        }
        if (id == IDOK) {
            if (GridSel == GridUser) {
                // An entry that is not a number keeps the angle as it was.
                float degrees;
                if (ReadAngle(dlg, &degrees))
                    UserTheta = float(degrees * DegToRad);
                else
                    MessageBeep(0);
            }
            EndDialog(dlg, GridSel);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, GridMode);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

void ChangeGrid() {
    switch (RunDialog(GRIDPROC, 150)) {
    case GridHex:
        GridMode = GridHex;
        GridCos = 0.866f;
        GridSin = 0.5f;
        break;
    case GridUser:
        GridMode = GridUser;
        GridCos = float(std::cos(double(UserTheta)));
        GridSin = float(std::sin(double(UserTheta)));
        break;
    case GridSquare:
        GridMode = GridSquare;
        GridCos = GridSin = 0.7071f;
        break;
    case GridPlain:
        GridMode = GridPlain;
        GridCos = GridSin = 1.0f;
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- standard bond length
constexpr int ShortestBlen = ShortestBondLength, LongestBlen = LongestBondLength;   // ids of dialog 365

BOOL SETBLPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(dlg, ShortestBlen, LongestBlen, StdBlen);
        StdBlenSel = StdBlen;
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= ShortestBlen && id <= LongestBlen) {
            StdBlenSel = std::int16_t(id);
            CheckRadioButton(dlg, ShortestBlen, LongestBlen, id);
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dlg, id);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

void SetBondLength() {
    if (RunDialog(SETBLPROC, 365) != IDOK) return;
    if (!PowerUser && LengthNags > 0) {
        --LengthNags;
        if (MessageBox(hWndMain, "This controls cursor movement only.\nAlready drawn structures are NOT affected.",
                       "Do You Unnerstand?", MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
            return;
    }
    StdBlen = StdBlenSel;
}

void InstallGrid() {
    // Every run starts on the hex grid, whatever User Grid angle was saved.
    GridMode = GridHex;
    GridCos = 0.866f;
    GridSin = 0.5f;
    LengthNags = 2;
    static const CommandRow rows[] = {
        {CmdChangeGrid, [](HWND, int, int, LPARAM) { ChangeGrid(); }, false},
        {CmdSetBondLength, [](HWND, int, int, LPARAM) { SetBondLength(); }, true},
    };
    AddCommands(rows);
}
