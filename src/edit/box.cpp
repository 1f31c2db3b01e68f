// box.cpp — the operations of the "Diddle Boxed Stuff" dialog (160) on
// the atoms that a rubber band took in, or on the whole double-clicked
// structure: erase, chop, copy, move, invert, rotate, merge, clean up and
// zoom, with the rotate (170) and zoom (190) dialogs.
//
// The boxed atoms are those of BoxObject whose `info` word is 1 (the store
// lends that word to box operations). Every operation that changes
// coordinates brings the structure back into its normal form with
// Normalize and leaves OpMode at ModeArrange, except Move (it waits for its
// drag) and Rotate (its dialog comes back after each repaint).
//
// [SECTIONS] helpers · dialogs · erase · copy · move · invert and rotate ·
//            merge, clean up, zoom · answers
#include "edit/box.h"
#include "edit/edit.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/modes.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

#include <cmath>
#include <cstdio>

using namespace win;

namespace {

// Offsets from the origin are kept inside this much of the 16-bit page, so
// that Normalize's box (at least 40 by 20) still fits.
constexpr double PageLimit = 32000;
// The largest zoom a structure may be given: its fonts are made at zoom
// times their point size.
constexpr double MaxZoom = 100;

constexpr float TwoPi = 6.2832f;
constexpr float Pi = 3.14159f;

float RotAngle = 0;                // degrees of dialog 170, and the value of dialog 190
std::int16_t CutCount = 0;         // bonds CopyBox found with one end boxed
POINT MoveStart, MoveLast;
BYTE MoveButton = 0;

// ---------------------------------------------------------------- helpers
bool InUse(const Struc* s) { return s && s->busy; }

bool Boxed(const Atom* a) { return a && a->info == 1; }

void EndBoxMode() {
    AskOpMode(ModeArrange);
    OpMode1 = SubIdle;
}

// Whether atom offsets spanning these bounds keep s on the page.
bool FitsPage(const Struc* s, double minx, double miny, double maxx, double maxy) {
    if (!std::isfinite(minx) || !std::isfinite(miny) || !std::isfinite(maxx) || !std::isfinite(maxy)) return false;
    return s->x0 + minx >= -PageLimit && s->x0 + maxx <= PageLimit && s->y0 + miny >= -PageLimit &&
           s->y0 + maxy <= PageLimit;
}

float WrapAngle(float a) {
    if (a < 0) return a + TwoPi;
    if (a > TwoPi) return a - TwoPi;
    return a;
}

// The number in an edit field as "%f" reads it; text that is no number
// reads as 0.
float FieldNumber(HWND dlg, int id, int size, bool* empty) {
    char buf[128] = "";
    GetDlgItemText(dlg, id, buf, size);
    *empty = buf[0] == 0;
    float v = 0;
    if (std::sscanf(buf, "%f", &v) != 1) v = 0;
    return v;
}

}  // namespace

// ---------------------------------------------------------------- dialogs
BOOL DOBOXPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && LOWORD(wParam) >= 2 && LOWORD(wParam) <= 11) {
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

BOOL ROTATEBOXPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetDlgItemText(dlg, 3, "");
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        bool empty;
        RotAngle = FieldNumber(dlg, 3, 81, &empty);
        if (empty || !std::isfinite(RotAngle)) RotAngle = 0;
        EndDialog(dlg, empty ? 3 : 1);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        RotAngle = 0;
        EndDialog(dlg, 2);
        return TRUE;
    }
    return FALSE;
}

BOOL ZOOMBOXPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", RotAngle);
        SetDlgItemText(dlg, 4, text);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id != 1 && id != 2 && id != 3 && id != 5) return FALSE;
    bool empty;
    float v = FieldNumber(dlg, 4, 101, &empty);
    if (empty) {
        EndDialog(dlg, 2);
        return TRUE;
    }
    RotAngle = v;
    EndDialog(dlg, id);
    return TRUE;
}

// ---------------------------------------------------------------- erase
// The boxed atoms go with their payloads and every bond that touches one;
// what is left without a bond and a label goes too.
static void EraseBoxed(Struc* s, bool asking) {
    if (asking && !PowerUser &&
        MessageBox(hWndMain, "Are you sure ?", "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        AskOpMode(ModeArrange);
        return;
    }
    for (Atom* a = s->alist; a; a = a->alink)
        if (Boxed(a)) FreePayload(a);
    UnlinkBonds(s, [](const Bond* b) {
        return Boxed(b->a0) || Boxed(b->a1) || (b->ep0 && Boxed(b->ep0)) || (b->ep1 && Boxed(b->ep1));
    });
    AskOpMode(ModeArrange);
    TrimAtoms(s, 1);
    if (s->busy)
        Normalize(s, -1, -1);
    else
        DropSelection(s);
    CalcExtent();
    // When no bond crossed the box edge a chopped copy lies exactly over
    // what went, and the picture needs no repaint.
    if (asking || CutCount != 0) NeedRedraw = 1;
}

// ---------------------------------------------------------------- copy
// A group whose base atoms lie outside the box has no base in the copy:
// its parts become plain bonds there (CopyPart).
Struc* CopyBox(Struc* s) {
    CutCount = 0;
    int na = 0;
    for (Atom* a = s->alist; a; a = a->alink) na += Boxed(a);
    for (Bond* b = s->blist; b; b = b->blink)
        if (Boxed(b->a0) + Boxed(b->a1) == 1) ++CutCount;
    if (na == 0) {
        ShowMessage("Zero na", "CopyBox()");
        return nullptr;
    }
    Struc* cp = CopyPart(s, Boxed);
    if (!cp) return nullptr;
    Normalize(cp, -1, -1);
    CalcExtent();
    AskOpMode(ModeArrange);
    return cp;
}

// ---------------------------------------------------------------- move
// Move waits in ModeBox for a drag of the box frame; the release shifts the
// boxed atoms, and bonds to atoms outside the box stretch.
static void StartMove() {
    OpMode1 = SubMoveWait;
    MoveButton = 0;
    XorFrame(BoxRect);
}

void MoveMouse(HDC dc, UINT msg, POINT p) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        MoveStart = MoveLast = p;
        MoveButton = 1;
        break;
    case WM_MOUSEMOVE:
        if (!MoveButton) break;
        XorFrame(dc, BoxRect);
        ShiftRect(BoxRect, p.x - MoveLast.x, p.y - MoveLast.y);
        MoveLast = p;
        XorFrame(dc, BoxRect);
        break;
    case WM_LBUTTONUP: {
        // The release that ended the double click comes before any press.
        if (!MoveButton) break;
        MoveButton = 0;
        EndBoxMode();
        Struc* s = BoxObject;
        if (!InUse(s)) break;
        float dx = float(p.x - MoveStart.x), dy = float(p.y - MoveStart.y);
        for (Atom* a = s->alist; a; a = a->alink)
            if (Boxed(a)) MovePoint(a, a->X + dx, a->Y + dy);
        Normalize(s, -1, -1);
        CalcExtent();
        NeedRedraw = 1;
        break;
    }
    }
}

// ---------------------------------------------------------------- invert and rotate
// A mirror image left to right; text hanging off a point keeps facing away
// from it.
static void InvertBox(Struc* s) {
    float minX = 9999, maxX = -9999;
    for (Atom* a = s->alist; a; a = a->alink)
        if (Boxed(a)) {
            minX = std::fmin(minX, a->X);
            maxX = std::fmax(maxX, a->X);
        }
    for (Atom* a = s->alist; a; a = a->alink) {
        if (!Boxed(a)) continue;
        MovePoint(a, (minX + maxX) - a->X, a->Y);
        switch (a->PtType) {
        case PtOval:
            if (a->payload) {
                OvalParams o = GetOval(a);
                o.angle = Pi - o.angle;
                if (o.angle < -TwoPi)
                    o.angle += TwoPi;
                else if (o.angle > TwoPi)
                    o.angle -= TwoPi;
                SetOval(a, o);
            }
            break;
        case PtArc:
            if (a->payload) {
                ArcParams c = GetArc(a);
                float start = Pi - c.end, end = Pi - c.start;
                c.start = start < 0 ? start + TwoPi : start;
                c.end = end < 0 ? end + TwoPi : end;
                SetArc(a, c);
            }
            break;
        case PtCaption: SetKind(a, PtLeftAlkyl); break;
        case PtLeftAlkyl: SetKind(a, PtCaption); break;
        }
    }
    Normalize(s, -1, -1);
    CalcExtent();
    NeedRedraw = 1;
    AskOpMode(ModeArrange);
}

// Turns the boxed atoms about the centre of their bounding rectangle (y
// points down, so a positive angle turns clockwise). The dialog comes back
// after the repaint until it is cancelled or left empty.
void RotateBox(Struc* s) {
    // A repaint while the dialog is up must not open a second one.
    static bool asking = false;
    if (asking) return;
    OpMode1 = SubRotateLoop;
    asking = true;
    RunDialog(ROTATEBOXPROC, 170);
    asking = false;
    if (RotAngle == 0 || !InUse(s)) {
        EndBoxMode();
        return;
    }
    float r = RotAngle * 0.017453f;
    float sn = std::sin(r), cs = std::cos(r);
    int left = 9999, top = 9999, right = -9999, bottom = -9999;
    for (Atom* a = s->alist; a; a = a->alink)
        if (Boxed(a)) {
            int x = nint(a->X), y = nint(a->Y);
            left = x < left ? x : left;
            right = x > right ? x : right;
            top = y < top ? y : top;
            bottom = y > bottom ? y : bottom;
        }
    float cx = float(right - left) / 2 + float(left), cy = float(bottom - top) / 2 + float(top);
    auto turned = [&](const Atom* a, float* x, float* y) {
        float u = (a->X - cx) / X2Y, v = a->Y - cy;
        *x = (u * cs - v * sn) * X2Y + cx;
        *y = u * sn + v * cs + cy;
    };
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    for (Atom* a = s->alist; a; a = a->alink) {
        float x = a->X, y = a->Y;
        if (Boxed(a)) turned(a, &x, &y);
        minx = std::fmin(minx, x), maxx = std::fmax(maxx, x);
        miny = std::fmin(miny, y), maxy = std::fmax(maxy, y);
    }
    if (!FitsPage(s, minx, miny, maxx, maxy)) {
        MessageBeep(0);
        EndBoxMode();
        return;
    }
    for (Atom* a = s->alist; a; a = a->alink) {
        if (!Boxed(a)) continue;
        float x, y;
        turned(a, &x, &y);
        MovePoint(a, x, y);
        if (!a->payload) continue;
        if (a->PtType == PtOval) {
            OvalParams o = GetOval(a);
            o.angle = WrapAngle(o.angle + r);
            SetOval(a, o);
        } else if (a->PtType == PtArc) {
            ArcParams c = GetArc(a);
            c.start = WrapAngle(c.start + r);
            c.end = WrapAngle(c.end + r);
            SetArc(a, c);
        }
    }
    Normalize(s, -1, -1);
    CalcExtent();
    // This also runs after a repaint, outside any mouse message.
    InvalidateRect(hWndMain, nullptr, TRUE);
}

void ArrangeAfterPaint() {
    if (OpMode != ModeBox || OpMode1 != SubRotateLoop) return;
    if (InUse(BoxObject))
        RotateBox(BoxObject);
    else
        EndBoxMode();
}

// ---------------------------------------------------------------- merge, clean up, zoom
// q's atoms and bonds join p; q's slot is free afterwards.
static Struc* MergeObjects(Struc* p, Struc* q) {
    if (!InUse(p) || !InUse(q) || p == q) {
        MessageBeep(0);
        ShowMessage("Can't merge < 2 obj's", "Merge");
        return nullptr;
    }
    DropSelection(p);
    DropSelection(q);
    SpliceStruc(p, q);
    return p;
}

void MergeAll() {
    DropAllSelections();
    Struc* t = nullptr;
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        if (!t)
            t = s;
        else
            SpliceStruc(t, s);
    }
    if (!t) return;
    Normalize(t, -1, -1);
    CalcExtent();
    PushSelection(t);
    InvalidateRect(hWndMain, nullptr, TRUE);
}

static void CleanUp() {
    Struc* s = BoxObject;
    CleanupSt(s);
    int n = TrimAtoms(s, 0);
    if (n > 0) {
        if (s->busy)
            Normalize(s, -1, -1);
        else
            DropSelection(s);
        CalcExtent();
        ReportTrimmed(n);
        NeedRedraw = 1;
    }
    EndBoxMode();
}

bool ScaleObject(Struc* s, float f) {
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    for (Atom* a = s->alist; a; a = a->alink) {
        minx = std::fmin(minx, double(a->X) * f), maxx = std::fmax(maxx, double(a->X) * f);
        miny = std::fmin(miny, double(a->Y) * f), maxy = std::fmax(maxy, double(a->Y) * f);
    }
    double z = double(s->Z) * f;
    if (!(f > 0) || !std::isfinite(z) || z > MaxZoom || !FitsPage(s, minx, miny, maxx, maxy)) {
        ShowMessage("Zoom too big!", "OOK!");
        return false;
    }
    for (Atom* a = s->alist; a; a = a->alink) {
        MovePoint(a, a->X * f, a->Y * f);
        // Radii of circles and arcs and the size of ovals; angles stay.
        if ((a->PtType == PtCircle || a->PtType == PtArc || a->PtType == PtOval) && a->payload)
            SetShapeSize(a, GetShapeSize(a) * f);
    }
    SetZoom(s, float(z));
    return true;
}

// Z records the structure's size relative to the size it had when it was
// made or last given "Assign 1 to Zoom".
static void ZoomObject(Struc* s) {
    if (!InUse(s)) {
        TraceLine("p undefd:", SlotOf(s));
        return;
    }
    RotAngle = s->Z;
    float f;
    switch (RunDialog(ZOOMBOXPROC, 190)) {
    case 1:
        if (std::fabs(RotAngle) < 0.1f) {
            ShowMessage("Zoom too small!", "OOK!");
            return;
        }
        if (RotAngle < 0) {
            ShowMessage("Zoom's Negative!", "EEK");
            return;
        }
        f = RotAngle / s->Z;
        break;
    case 3:
        if (std::fabs(s->Z - 1) < 0.01f) return;
        f = 1 / s->Z;
        break;
    case 5:
        SetZoom(s, 1);
        NeedRedraw = 1;
        return;
    default: return;
    }
    if (!ScaleObject(s, f)) return;
    Normalize(s, -1, -1);
    CalcExtent();
    NeedRedraw = 1;
}

// ---------------------------------------------------------------- answers
void DoBoxAnswer(int id) {
    Struc* s = BoxObject;
    bool whole = BoxFrom == BoxSource::Whole;
    switch (id) {
    case 3:
        if (!whole) {
            EraseBoxed(s, true);
            return;
        }
        if (EraseObject(s)) NeedRedraw = 1;
        break;
    case 4:
        // Without its copy a chop would only erase.
        if (Struc* cp = CopyBox(s)) {
            PushSelection(cp);
            EraseBoxed(s, false);
        }
        break;
    case 5:
        // A copy that failed does not leave the band waiting for a click
        // that would ask about the same box again.
        if (Struc* cp = CopyBox(s)) PushSelection(cp);
        break;
    case 6: StartMove(); return;
    case 7: InvertBox(s); return;
    case 8: RotateBox(s); return;
    case 9:
        if (whole) {
            if (Struc* m = MergeObjects(s, SSt)) {
                Normalize(m, -1, -1);
                CalcExtent();
                PushSelection(m);
            }
        } else if (!PowerUser) {
            MessageBeep(0);
            ShowMessage("Please Double-click to merge", "");
        }
        break;
    case 10: CleanUp(); return;
    case 11:
        if (whole) {
            ZoomObject(s);
        } else if (!PowerUser) {
            MessageBeep(0);
            ShowMessage("Please Double-click to Zoom", "");
        }
        break;
    default: break;   // 2 Cancel
    }
    EndBoxMode();
}
