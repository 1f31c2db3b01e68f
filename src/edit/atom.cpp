// atom.cpp — the atom editor: dialog 180 "EDIT ATOM" on the pen atom, the
// shaping of circles, arcs and ovals with the mouse, their fill dialogs 240
// and 250, and the point operations (copy, erase, snuggle, fuse, move to the
// front or the back of the painting order). RepaintObject, the repaint of
// one structure in place, lives here too.
//
// The shaping loops take the main window's mouse messages straight from the
// queue, so that nothing else reacts to the mouse while a shape is dragged.
#include "edit/edit.h"

#include "base/base.h"
#include "base/ids.h"
#include "base/state.h"
#include "render/render.h"
#include "store/store.h"

#include <cmath>
#include <cstring>

using namespace win;

namespace {

// Button ids of dialog 180: a point kind's button is PtType - TypeButtonBase.
constexpr int TypeButtonBase = 125;
constexpr int IdLabel = 20;
enum AtomOp { OpCopy = 21, OpErase, OpSnuggle, OpFuse, OpFront, OpBack };
constexpr int FirstTypeButton = PtCaption - TypeButtonBase;
constexpr int LastTypeButton = PtCenteredAlkyl - TypeButtonBase;
constexpr int FirstFillButton = 10;   // dialogs 240 and 250: "Transparent" .. "Opaque Gray"
constexpr int LastFillButton = 13;
constexpr BYTE ArcDotted = 15, ArcSolid = 14;

int Chosen;                           // button id chosen in dialog 180
char TextBuf[MaxLabel];               // up to 199 characters and the terminator
int FillChosen, FillOpened;           // dialogs 240 and 250

bool IsTextButton(int id) {
    int t = id + TypeButtonBase;
    return t == PtCaption || t == PtLeftAlkyl || t == PtPoint || t == PtText || t == PtCenteredAlkyl;
}
bool IsShapeButton(int id) {
    int t = id + TypeButtonBase;
    return t >= PtDot && t <= PtOval;
}

void CopyLabelField(HWND dlg) { GetDlgItemText(dlg, IdLabel, TextBuf, MaxLabel); }

// The fill code a circle or oval opens its dialog with: its own, or 0 for
// a point not yet of that kind.
int CurrentFill(const Atom* a, int kind) {
    if (a->PtType != kind || !a->payload) return 0;
    BYTE p[PayloadBufSize] = {};
    GetPayload(a, p);
    int code = kind == PtCircle ? p[4] | p[5] << 8 : p[8];
    return code >= 0 && code <= LastFillButton - FirstFillButton ? code : 0;
}

BOOL FillProc(HWND dlg, UINT msg, WPARAM wParam, int kind) {
    switch (msg) {
    case WM_INITDIALOG:
        FillOpened = FillChosen = LPt ? CurrentFill(LPt, kind) : 0;
        CheckRadioButton(dlg, FirstFillButton, LastFillButton, FirstFillButton + FillChosen);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= FirstFillButton && id <= LastFillButton) {
            FillChosen = id - FirstFillButton;
            CheckRadioButton(dlg, FirstFillButton, LastFillButton, id);
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dlg, id == IDOK ? FillChosen : FillOpened);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

// ---------------------------------------------------------------- shaping
// One shape being dragged: the centre in drawing units and in window
// pixels, and the figure last drawn.
struct Shaping {
    HDC dc;
    POINT c;                          // centre, drawing units
    POINT cWin;                       // centre, window pixels
    POINT last;                       // mouse position of the figure on the screen
};

void DrawLine(HDC dc, POINT a, POINT b) {
    MoveTo(dc, a.x, a.y);
    LineTo(dc, b.x, b.y);
}

int CircleRadius(const Shaping& sh, POINT m) { return std::abs(m.x - sh.c.x); }

void DrawCircleFigure(const Shaping& sh, POINT m) {
    int r = CircleRadius(sh, m);
    int rx = nint(r * X2Y);
    Ellipse(sh.dc, sh.c.x - rx, sh.c.y - r, sh.c.x + rx, sh.c.y + r);
}

void DrawRadiusFigure(const Shaping& sh, POINT m) { DrawLine(sh.dc, sh.c, m); }

// The arc's sweep: radius and box fixed by the start point S.
struct Sweep {
    double r;
    RECT box;
    POINT s;
    double a1;
};

POINT ArcEnd(const Shaping& sh, const Sweep& w, POINT m, double* a2) {
    *a2 = std::atan2(double(m.y - sh.c.y), (m.x - sh.c.x) / X2Y);
    return POINT{sh.c.x + nint(std::cos(*a2) * w.r * X2Y), sh.c.y + nint(std::sin(*a2) * w.r)};
}

// The next mouse message of the main window, taken from the queue, with
// its position in drawing units. False when the program is quitting.
bool NextMouse(const Shaping& sh, MSG* m, POINT* at) {
    for (;;) {
        if (PeekMessage(m, hWndMain, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            // The quit message ends any wait; it stays for the main loop.
            if (m->message == WM_QUIT) {
                PostQuitMessage(int(m->wParam));
                return false;
            }
            *at = POINT{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
            DPtoLP(sh.dc, at, 1);
            return true;
        }
        MSG quit;
        if (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return false;
        WaitMessage();
    }
}

// Step 1: the pointer waits on the centre until the left button goes down.
bool WaitForPress(Shaping& sh, Struc* s, Atom* a) {
    PointerToAtom(s, a);
    MSG m;
    POINT at;
    while (NextMouse(sh, &m, &at)) {
        if (m.message == WM_LBUTTONDOWN) {
            sh.last = at;
            return true;
        }
        if (m.message == WM_MOUSEMOVE &&
            (GET_X_LPARAM(m.lParam) != sh.cWin.x || GET_Y_LPARAM(m.lParam) != sh.cWin.y))
            PointerToAtom(s, a);
    }
    return false;
}

// Step 2: a rubber band drawn by figure until a message of kind end; each
// move wipes the old figure with the white pen and draws the new one with
// the context's own pen. The end position is returned in *end.
bool RubberBand(Shaping& sh, void (*figure)(const Shaping&, POINT), UINT end, POINT* endAt) {
    MSG m;
    POINT at;
    figure(sh, sh.last);
    while (NextMouse(sh, &m, &at)) {
        if (m.message == WM_MOUSEMOVE) {
            HGDIOBJ pen = SelectObject(sh.dc, GetStockObject(WHITE_PEN));
            figure(sh, sh.last);
            SelectObject(sh.dc, pen);
            sh.last = at;
            figure(sh, sh.last);
        } else if (m.message == end) {
            *endAt = at;
            return true;
        }
    }
    return false;
}

// Brings up a shaping session on LPt; false when there is nothing to shape.
bool StartShaping(Shaping* sh, HDC dc) {
    if (!LPt || !Dob) return false;
    sh->dc = dc;
    sh->c = POINT{AtomScreenX(Dob, LPt), AtomScreenY(Dob, LPt)};
    sh->cWin = sh->c;
    LPtoDP(dc, &sh->cWin, 1);
    return true;
}

// Step 3, however the shaping ended.
void EndShaping() {
    LButtonDown = 0;
    SetPenAtom(nullptr);
}

void PutFloat(BYTE* p, float v) { std::memcpy(p, &v, 4); }


}  // namespace

// ---------------------------------------------------------------- dialogs
BOOL EDITATOMPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (!LPt) {
        if (msg == WM_INITDIALOG || msg == WM_COMMAND) EndDialog(dlg, 0);
        return TRUE;
    }
    switch (msg) {
    case WM_INITDIALOG:
        TextBuf[0] = 0;
        Chosen = LPt->PtType - TypeButtonBase;
        CheckRadioButton(dlg, FirstTypeButton, LastTypeButton, Chosen);
        if (IsTextButton(Chosen)) {
            char text[PayloadBufSize];
            GetPayload(LPt, text);
            SetDlgItemText(dlg, IdLabel, text);
        }
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK) {
            CopyLabelField(dlg);
            EndDialog(dlg, 1);
        } else if (id == IDCANCEL) {
            EndDialog(dlg, 2);
        } else if (IsTextButton(id) || IsShapeButton(id)) {
            Chosen = id;
            CheckRadioButton(dlg, FirstTypeButton, LastTypeButton, id);
            if (PowerUser) {
                if (IsTextButton(id)) CopyLabelField(dlg);
                EndDialog(dlg, 1);
            }
        } else if (id >= OpCopy && id <= OpBack) {
            Chosen = id;
            EndDialog(dlg, 1);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    }
    return FALSE;
}

BOOL OVALPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) { return FillProc(dlg, msg, wParam, PtOval); }
BOOL CIRCLEPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) { return FillProc(dlg, msg, wParam, PtCircle); }

// ---------------------------------------------------------------- shaping
namespace {

void ShapeCircle(HDC dc) {
    Shaping sh;
    if (!StartShaping(&sh, dc)) return;
    Atom* a = LPt;
    HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    POINT end;
    bool done = WaitForPress(sh, Dob, a) && RubberBand(sh, DrawCircleFigure, WM_LBUTTONUP, &end);
    SelectObject(dc, brush);
    if (done) {
        BYTE p[CirclePayload];
        PutFloat(p, float(CircleRadius(sh, end)));
        std::int16_t fill = std::int16_t(RunDialog(CIRCLEPROC, 250));
        std::memcpy(p + 4, &fill, 2);
        SetKind(a, PtCircle);
        SetPayload(a, p);
    }
    EndShaping();
}

void ShapeOval(HDC dc) {
    Shaping sh;
    if (!StartShaping(&sh, dc)) return;
    Atom* a = LPt;
    POINT end;
    if (WaitForPress(sh, Dob, a) && RubberBand(sh, DrawRadiusFigure, WM_LBUTTONUP, &end)) {
        if (end.x == sh.c.x && end.y == sh.c.y) {
            MessageBeep(0);
            MessageBox(hWndMain, "Zero Oval is a no-no!", "Oh-Oh !", MB_OK);
        } else {
            double dx = (end.x - sh.c.x) / X2Y, dy = end.y - sh.c.y;
            BYTE p[OvalPayload];
            PutFloat(p, float(std::sqrt(dx * dx + dy * dy)));
            PutFloat(p + 4, float(std::atan2(dy, dx)));
            p[8] = BYTE(RunDialog(OVALPROC, 240));
            SetKind(a, PtOval);
            SetPayload(a, p);
        }
    }
    EndShaping();
}

void ShapeArc(HDC dc) {
    Shaping sh;
    if (!StartShaping(&sh, dc)) return;
    Atom* a = LPt;
    POINT s;
    if (!WaitForPress(sh, Dob, a) || !RubberBand(sh, DrawRadiusFigure, WM_LBUTTONUP, &s)) {
        EndShaping();
        return;
    }
    double dx = (s.x - sh.c.x) / X2Y, dy = s.y - sh.c.y;
    Sweep w;
    w.r = std::sqrt(dx * dx + dy * dy);
    int rx = nint(w.r * X2Y), ry = nint(w.r);
    w.box = RECT{sh.c.x - rx, sh.c.y - ry, sh.c.x + rx, sh.c.y + ry};
    w.s = s;
    w.a1 = std::atan2(dy, dx);
    double a2 = w.a1;
    POINT e = s;
    MSG m;
    POINT at;
    bool done = false;
    while (!done && NextMouse(sh, &m, &at)) {
        if (m.message == WM_MOUSEMOVE) {
            HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
            Arc(dc, w.box.left, w.box.top, w.box.right, w.box.bottom, w.s.x, w.s.y, e.x, e.y);
            SelectObject(dc, pen);
            e = ArcEnd(sh, w, at, &a2);
            Arc(dc, w.box.left, w.box.top, w.box.right, w.box.bottom, w.s.x, w.s.y, e.x, e.y);
        } else if (m.message == WM_LBUTTONDOWN) {
            done = true;
        }
    }
    if (done) {
        int dotted = MessageBox(hWndMain, "Dotted Arc ?", "Arc-Poop", MB_YESNO | MB_DEFBUTTON2) == IDYES;
        BYTE p[ArcPayload];
        PutFloat(p, float(w.r));
        PutFloat(p + 4, float(w.a1));
        PutFloat(p + 8, float(a2));
        p[12] = dotted ? ArcDotted : ArcSolid;
        SetKind(a, PtArc);
        SetPayload(a, p);
    }
    EndShaping();
}

}  // namespace

void MakeCircle(HDC dc) {
    EditDC d(dc);
    if (d) ShapeCircle(d);
}
void MakeOval(HDC dc) {
    EditDC d(dc);
    if (d) ShapeOval(d);
}
void MakeArc(HDC dc) {
    EditDC d(dc);
    if (d) ShapeArc(d);
}

// ---------------------------------------------------------------- point operations
// Distances here are on the stored coordinates, without the aspect.
void SnuggleAtoms() {
    if (!Dob || !LPt) return;
    for (Atom* a = Dob->alist; a; a = a->alink) {
        if (a == LPt) continue;
        float dx = a->X - LPt->X, dy = a->Y - LPt->Y;
        if (dx * dx + dy * dy < PickLimit) MovePoint(a, LPt->X, LPt->Y);
    }
}

void FuseAtom() {
    if (!Dob || !LPt) return;
    Atom* mate = nullptr;
    float best = 9999.0f;
    for (Atom* a = Dob->alist; a; a = a->alink) {
        if (a == LPt) continue;
        float dx = a->X - LPt->X;
        if (dx * dx > PickLimit) continue;
        float dy = a->Y - LPt->Y, d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            mate = a;
        }
    }
    if (!mate || best > PickLimit) {
        MessageBox(hWndMain, "No Mate!", "", MB_OK);
        return;
    }
    if (mate->payload &&
        MessageBox(hWndMain, "Mate has info. Toss it?", "", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    FuseAtoms(Dob, LPt, mate);
}

void MoveAtomFront() {
    if (Dob && LPt) AtomToEnd(Dob, LPt);
}

void MoveAtomBack() {
    if (Dob && LPt) AtomToHead(Dob, LPt);
}

// ---------------------------------------------------------------- the editor
namespace {

// The copy of the pen atom takes its place as the pen; it lies on the same
// spot, so the marker stays as it is.
void CopyPenAtom() {
    Atom* copy = CopyAtom(Dob, LPt);
    if (!copy) {
        SetPenAtom(nullptr);
        return;
    }
    LPt = copy;
}

void Finish(HDC dc) {
    MessageBeep(0);
    if (PowerUser)
        RepaintObject(Dob, dc);
    else
        InvalidateRect(hWndMain, nullptr, TRUE);
}

// A text kind: nothing when kind and text are as they were.
void ApplyText(int kind, HDC dc) {
    Atom* a = LPt;
    if (a->PtType == kind) {
        char text[PayloadBufSize];
        GetPayload(a, text);
        if (std::strcmp(text, TextBuf) == 0) return;
    }
    SetKind(a, BYTE(kind));
    SetPenAtom(nullptr);
    SetPayload(a, TextBuf);
    Finish(dc);
}

}  // namespace

void EditAtom(HDC dc) {
    CursorMoves = -1;
    int result = RunDialog(EDITATOMPROC, 180);
    if (result == 2) {
        SetPenAtom(nullptr);
        return;
    }
    if (result != 1 || !LPt || !Dob) return;
    Atom* a = LPt;
    if (IsTextButton(Chosen)) {
        ApplyText(Chosen + TypeButtonBase, dc);
        return;
    }
    switch (Chosen + TypeButtonBase) {
    case PtDot:
        SetPenAtom(nullptr);
        SetKind(a, PtDot);
        SetPayload(a, "");
        Finish(dc);
        return;
    case PtCircle: MakeCircle(dc); Finish(dc); return;
    case PtArc: MakeArc(dc); Finish(dc); return;
    case PtOval: MakeOval(dc); Finish(dc); return;
    }
    switch (Chosen) {
    case OpCopy: CopyPenAtom(); return;
    case OpErase:
        SetPenAtom(nullptr);
        EraseAtom(Dob, a);
        Finish(dc);
        return;
    case OpSnuggle: SnuggleAtoms(); return;
    case OpFuse: FuseAtom(); return;
    case OpFront: MoveAtomFront(); return;
    case OpBack: MoveAtomBack(); return;
    }
}

void RepaintObject(Struc* s, HDC dc) {
    if (!s || !s->busy) return;
    if (s->alist) Normalize(s, -1, -1);
    RECT wiped{s->x0 - 20, s->y0 - 20, s->x1 + 20, s->y1 + 20};
    {
        EditDC d(dc);
        if (!d) return;
        HGDIOBJ pen = SelectObject(d, GetStockObject(NULL_PEN));
        HGDIOBJ brush = SelectObject(d, GetStockObject(WHITE_BRUSH));
        Rectangle(d, wiped.left, wiped.top, wiped.right, wiped.bottom);
        SelectObject(d, brush);
        SelectObject(d, pen);
    }
    // The white box also wiped what other structures had inside it: they
    // are painted again with s, in the painting order of the whole drawing.
    for (int i = 0; i < MaxStrucs; ++i) {
        Struc* t = &StrucTab[i];
        if (t->busy && (t == s || (t->x0 - 20 < wiped.right && t->x1 + 20 > wiped.left && t->y0 - 20 < wiped.bottom &&
                                   t->y1 + 20 > wiped.top)))
            PaintStruc(t, 1);
    }
}

EditDC::EditDC(HDC dc) : dc_(dc), own_(!dc) {
    if (!own_) return;
    dc_ = GetDC(hWndMain);
    if (dc_) SetViewMapping(hWndMain, dc_);
}

EditDC::~EditDC() {
    if (own_ && dc_) ReleaseDC(hWndMain, dc_);
}
