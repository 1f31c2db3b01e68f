// print.cpp — the hard copy: one page on the profile's printer, drawn by
// the screen's painters, and the busy state that lets a click stop it.
//
// The printer gets a mapping of about one logical unit per printer dot;
// instead of scaling the surface, the drawing is scaled up by the printer's
// dots per point for the page and back afterwards. Pens are made wider by
// the same unit while the page is drawn, so lines weigh on paper what they
// weigh on the screen.
#include "render/output.h"

#include "base/base.h"
#include "base/state.h"
#include "files/dialogs.h"
#include "render/render.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace win;

// ---------------------------------------------------------------- busy state

static bool Busy = false;
static std::uintptr_t BusyClassCursor;   // class cursor before the busy state
static HCURSOR BusyShownCursor;          // cursor shown before it

static void EndBusy()
{
    MSG msg;
    while (PeekMessage(&msg, hWndMain, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    SetClassWord(hWndMain, GCW_HCURSOR, BusyClassCursor);
    SetCursor(BusyShownCursor);
    Busy = false;
}

int BusyCheck(int mode)
{
    if (mode == 0) {
        if (Busy) EndBusy();
        return 1;
    }
    if (!Busy) {
        HCURSOR kill = LoadCursor(hInst, "KillCursor");
        BusyClassCursor = SetClassWord(hWndMain, GCW_HCURSOR, std::uintptr_t(kill));
        BusyShownCursor = SetCursor(kill);
        Busy = true;
        return 0;
    }
    MSG msg;
    if (!PeekMessage(&msg, hWndMain, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) return 0;
    EndBusy();
    return 1;
}

// ---------------------------------------------------------------- scaling

static std::int16_t ScaledOrigin(std::int16_t v, double f)
{
    long r = nint(v * f);
    return std::int16_t(r > SHRT_MAX ? SHRT_MAX : r < SHRT_MIN ? SHRT_MIN : r);
}

void ScaleDrawing(double fy, double fx)
{
    for (int i = 0; i < MaxStrucs; i++) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        for (Atom* a = s->alist; a; a = a->alink) {
            MovePoint(a, float(a->X * fx), float(a->Y * fy));
            if ((a->PtType == PtCircle || a->PtType == PtArc || a->PtType == PtOval) && a->payload)
                SetShapeSize(a, float(GetShapeSize(a) * fy));   // radius or size
        }
        SetOrigin(s, ScaledOrigin(s->x0, fx), ScaledOrigin(s->y0, fy));
        SetZoom(s, float(s->Z * fy));
        if (s->Z > 0.99f && s->Z < 1.01f) SetZoom(s, 1.0f);
    }
}

DrawingScale ScaleUp(double f)
{
    DrawingScale d{f, {}, {}};
    // Rounding the origins there and back could move a structure by a unit
    // (or overflow one far off the page), and a zoom near 1 is snapped: they
    // are put back as they were.
    for (int i = 0; i < MaxStrucs; i++) {
        d.origins.push_back({StrucTab[i].x0, StrucTab[i].y0});
        d.zooms.push_back(StrucTab[i].Z);
    }
    ScaleDrawing(f, f);
    PenScale = nint(f);
    MakePens(PenScale, 1);
    return d;
}

void ScaleBack(const DrawingScale& d)
{
    MakePens(1, 1);
    ScaleDrawing(1.0 / d.f, 1.0 / d.f);
    for (int i = 0; i < MaxStrucs; i++)
        if (StrucTab[i].busy) {
            SetOrigin(&StrucTab[i], d.origins[size_t(i)].first, d.origins[size_t(i)].second);
            SetZoom(&StrucTab[i], d.zooms[size_t(i)]);
        }
}

// ---------------------------------------------------------------- the passes

// A click during the bond pass stops the page.
static bool BondPassStopped()
{
    if (!BusyCheck(1)) return false;
    ShowMessage("MOUSEKILL", "PRSKEL");
    return true;
}

int PrintBonds(HDC dc)
{
    for (int i = 0; i < MaxStrucs; i++)
        if (StrucTab[i].busy && !PaintBonds(dc, &StrucTab[i], BondPassStopped)) return 0;
    if (SplotFill)
        for (int i = 0; i < MaxStrucs; i++)
            if (StrucTab[i].busy) FillSplots(dc, &StrucTab[i]);
    return 1;
}

int PrintPoints(HDC dc)
{
    CFont = &Font0[KindLabels];
    if (CFont->hfont) SelectObject(dc, CFont->hfont);
    int done = 1;
    for (int i = 0; i < MaxStrucs && done; i++) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        for (Atom* a = s->alist; a; a = a->alink) {
            if (BusyCheck(1)) {
                done = 0;
                break;
            }
            PaintPoint(dc, s, a);
        }
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    CFont = nullptr;
    return done;
}

// ---------------------------------------------------------------- the page

// An escape that fails shows its result with the escape's name.
static bool EscapeOk(int result, const char* name)
{
    if (result > 0) return true;
    char text[32];
    std::snprintf(text, sizeof text, "i=%d", result);
    ShowMessage(text, name);
    return false;
}

static void DrawPage(HDC pdc)
{
    SetMapMode(pdc, MM_ANISOTROPIC);
    SetWindowOrg(pdc, 0, 0);
    SetWindowExt(pdc, nint(X2Y * 1000.0), 1000);
    SetViewportOrg(pdc, 2 * IconX, 0);
    SetViewportExt(pdc, 1000, 1000);

    DrawingScale scale = ScaleUp(float(PrX) / float(PrXpts));

    OutputMode = 1;
    HDC was = CurDC;
    CurDC = pdc;
    SetMapperFlags(pdc, ASPECT_FILTERING);
    BusyCheck(1);
    if (PrintBonds(pdc)) PrintPoints(pdc);
    BusyCheck(0);
    CurDC = was;
    OutputMode = 0;

    ScaleBack(scale);
}

OutputStatus HardCopy()
{
    HDC pdc = GetPrinterDC(1);
    if (!pdc) {
        MessageBox(hWndMain, "No Valid Printer in WIN.INI", "Wo!", MB_OK);
        return NotWritten(OutputStatus::Printer);
    }
    char doc[FileNameSize + 16];
    std::snprintf(doc, sizeof doc, "Korv 9000 (%s)", FileName);
    if (EscapeOk(Escape(pdc, STARTDOC, int(std::strlen(doc)), doc, nullptr), "STARTDOC")) {
        DrawPage(pdc);
        if (EscapeOk(Escape(pdc, NEWFRAME, 0, nullptr, nullptr), "NEWFRAME"))
            EscapeOk(Escape(pdc, ENDDOC, 0, nullptr, nullptr), "ENDDOC");
    }
    DeleteDC(pdc);
    // A printer that is a file (PDF) is named by the file.
    return Wrote(std::strcmp(PflDrv, "PDF") == 0 ? PflPort : PflDev, OutputStatus::Printer);
}
