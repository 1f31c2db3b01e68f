// qt_input.cpp — the one place where Qt input becomes our messages.
//
// Every widget of a realised window (frame, views, scroll bars) and every
// dialog carries the filter below; its one switch turns mouse, wheel, key,
// close and move events into the core's input calls (PostMouse, PostKey,
// PostScroll, PostClose, DialogKey), which only queue messages. The input
// that arrives as widget signals (scroll-bar actions, menu items, dialog
// controls) is turned into the core's calls here as well.
#include "platform/qt/qt_internal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace win::qtfe {
namespace {

constexpr WORD kNoCode = 0xFFFF;
constexpr int kWheelPerLine = 40;         // one notch (120) scrolls three lines

QPointer<View> pressed;                    // the view holding a press that began in its client area
int wheelRest[2];                          // wheel travel not yet worth a line, per bar
int scaleRest = 0;                         // Ctrl+wheel travel not yet worth a scale step
QPoint warpEcho;                           // where a warp put the pointer (Qt global pixels)
bool warpPending = false;

UINT ButtonMessage(Qt::MouseButton b, QEvent::Type type) {
    UINT base = b == Qt::LeftButton ? WM_LBUTTONDOWN : b == Qt::RightButton ? WM_RBUTTONDOWN
              : b == Qt::MiddleButton ? WM_MBUTTONDOWN : 0;
    if (!base) return 0;
    if (type == QEvent::MouseButtonRelease) return base + 1;
    if (type == QEvent::MouseButtonDblClick) return base + 2;
    return base;
}

POINT ClientPoint(const View* v, QPointF pos) {
    double f = UserFactor();
    QPointF o = v->clientOrigin();
    return POINT{int(std::floor((pos.x() - o.x()) / f)), int(std::floor((pos.y() - o.y()) / f))};
}

// Mouse in a view: client coordinates; presses in the border or caption bar
// are not the client's, but a press that began in it is followed to its release.
bool Mouse(QObject* target, QMouseEvent* e) {
    auto* v = dynamic_cast<View*>(target);
    if (!v) return false;
    const Window* w = WindowOf(v->hwnd());
    if (!w) return true;
    POINT c = ClientPoint(v, e->position());
    bool inside = c.x >= 0 && c.y >= 0 && c.x < w->clientW && c.y < w->clientH;
    bool held = pressed == v;
    if (warpPending && e->type() == QEvent::MouseMove) {
        warpPending = false;              // only the very next move can be the echo
        if ((e->globalPosition().toPoint() - warpEcho).manhattanLength() <= 1) return true;
    }
    UINT msg = WM_MOUSEMOVE;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!inside && !held) return true;
        pressed = v;
        msg = ButtonMessage(e->button(), e->type());
        break;
    case QEvent::MouseButtonRelease:
        if (!held) return true;
        if (e->buttons() == Qt::NoButton) pressed = nullptr;
        msg = ButtonMessage(e->button(), e->type());
        break;
    default:
        if (!inside && !held) return true;
        break;
    }
    if (!msg) return true;
    PostMouse(v->hwnd(), msg, c.x, c.y, MouseKeys(e->buttons(), e->modifiers()));
    NotePosted();
    return true;
}

// The wheel scrolls in line steps of the window's scroll bars, then ends the
// scroll (the program moves the drawing once per gesture).
bool Wheel(QObject* target, QWheelEvent* e) {
    auto* v = dynamic_cast<View*>(target);
    if (!v) return false;
    QtWindow* top = FindByWidget(v->window());
    if (!top || !top->frame) return true;
    QPoint delta = e->angleDelta();
    int travel = delta.y() != 0 ? delta.y() : delta.x();
    if (e->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel steps the display scale as Ctrl+Plus and Ctrl+Minus do;
        // the program keeps the point under the pointer where it is.
        scaleRest += travel;
        int steps = scaleRest / 120;
        scaleRest %= 120;
        if (!steps || !top->view) return true;
        QPointF at = top->view->mapFromGlobal(e->globalPosition());
        POINT c = ClientPoint(top->view, at);
        PostWheelZoom(top->hwnd, steps, c.x, c.y, MouseKeys(e->buttons(), e->modifiers()));
        NotePosted();
        return true;
    }
    bool horizontal = delta.y() == 0 || (e->modifiers() & Qt::ShiftModifier);
    int bar = horizontal ? SB_HORZ : SB_VERT;
    if (!top->bars[bar] || top->bars[bar]->isHidden()) return true;
    wheelRest[bar] += travel;
    int lines = wheelRest[bar] / kWheelPerLine;
    wheelRest[bar] %= kWheelPerLine;
    if (!lines) return true;
    // The program's bars move the drawing the way their arrows point; the
    // wheel moves it as a document scrolls: towards you, the drawing goes up.
    WORD code = lines > 0 ? SB_LINEDOWN : SB_LINEUP;
    for (int i = 0; i < std::abs(lines); ++i) PostScroll(top->hwnd, bar, code, 0);
    PostScroll(top->hwnd, bar, SB_ENDSCROLL, 0);
    NotePosted();
    return true;
}

// The character a key types, as the byte WM_CHAR carries; 0 for none.
char KeyCharacter(const QKeyEvent* e) {
    QString t = e->text();
    if (t.size() != 1) return 0;
    char16_t u = t.at(0).unicode();
    return u < 256 ? char(u) : 0;
}

bool Key(QObject* target, QKeyEvent* e) {
    bool down = e->type() == QEvent::KeyPress;
    if (HWND dlg = DialogOfWidget(target)) {
        int k = e->key();
        int vk = (k == Qt::Key_Return || k == Qt::Key_Enter) ? VK_RETURN : k == Qt::Key_Escape ? VK_ESCAPE : 0;
        if (!vk) return false;
        if (down) {
            DialogKey(dlg, vk);
            NotePosted();
        }
        return true;
    }
    QtWindow* qw = FindByWidget(target);
    if (!qw) return false;
    if (e->modifiers() & Qt::ControlModifier) {
        int step = 2;                     // none
        switch (e->key()) {
        case Qt::Key_Plus: case Qt::Key_Equal: step = +1; break;
        case Qt::Key_Minus: step = -1; break;
        case Qt::Key_0: step = 0; break;
        default: break;
        }
        if (step != 2) {                  // the display factor keys, press and release
            if (down) ChangeUserFactor(step);
            return true;
        }
    }
    // Alt+letter opens the menu of that letter and F10 the first, as on the
    // desktop; Alt and Alt+key were system keys, never the program's.
    bool alt = e->modifiers() & Qt::AltModifier;
    bool menuKey = (alt && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) ||
                   (e->key() == Qt::Key_F10 && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)));
    if (menuKey && qw->frame) {
        if (down && !OpenMenuByLetter(*qw, e->key() == Qt::Key_F10 ? 0 : 'A' + (e->key() - Qt::Key_A)))
            return false;
        return true;
    }
    if (e->key() == Qt::Key_Alt || alt) return false;
    if (!down && e->isAutoRepeat()) return true;   // a held key repeats its WM_KEYDOWN only
    int vk = VirtualKey(e->key(), e->text());
    char ch = down ? KeyCharacter(e) : 0;
    if (!vk && !ch) return false;
    PostKey(down ? WM_KEYDOWN : WM_KEYUP, vk, ch);
    NotePosted();
    return true;
}

// Releasing a scroll bar ends the scroll: the thumb's drop position, then
// SB_ENDSCROLL, as the classic bars sent them.
void ScrollRelease(QtWindow& w, QScrollBar* sb) {
    int bar = sb == w.bars[SB_VERT] ? SB_VERT : SB_HORZ;
    if (sb->isSliderDown()) {
        PostScroll(w.hwnd, bar, SB_THUMBPOSITION, sb->sliderPosition());
        w.scrolled[bar] = true;
    }
    if (w.scrolled[bar]) {
        PostScroll(w.hwnd, bar, SB_ENDSCROLL, 0);
        NotePosted();
    }
    w.scrolled[bar] = false;
}

class Filter final : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return Mouse(target, static_cast<QMouseEvent*>(e));
        case QEvent::MouseButtonRelease:
            if (auto* sb = qobject_cast<QScrollBar*>(target)) {
                if (QtWindow* w = FindByWidget(sb)) ScrollRelease(*w, sb);
                return false;             // the bar itself still lets go
            }
            return Mouse(target, static_cast<QMouseEvent*>(e));
        case QEvent::Wheel:
            return Wheel(target, static_cast<QWheelEvent*>(e));
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Key(target, static_cast<QKeyEvent*>(e));
        case QEvent::Close:
            if (HWND dlg = DialogOfWidget(target)) {
                DialogKey(dlg, VK_ESCAPE);   // closing a dialog is its Cancel
            } else if (QtWindow* w = FindByWidget(target); w && target == w->frame) {
                PostClose(w->hwnd);
            } else {
                return false;
            }
            NotePosted();
            e->ignore();                  // the program decides whether it goes
            return true;
        case QEvent::Move:
            if (QtWindow* w = FindByWidget(target); w && target == w->frame) NoteGeometry(*w);
            return false;
        default:
            return false;
        }
    }
};

}  // namespace

void ExpectWarpEcho(QPoint global) {
    warpEcho = global;
    warpPending = true;
}

QObject* InputFilter() {
    static QPointer<Filter> filter;
    if (!filter) {
        filter = new Filter;
        filter->setParent(QCoreApplication::instance());   // goes with the application
    }
    return filter;
}

void OnScrollAction(QtWindow& w, int bar, int action) {
    QScrollBar* sb = w.bars[bar];
    const Window* win = WindowOf(w.hwnd);
    if (!sb || !win) return;
    int pos = win->bars[bar].pos;
    if (action == QAbstractSlider::SliderMove) {
        // While dragging this is the thumb's track; once dropped the program
        // sets the thumb (or leaves it where it was).
        if (sb->isSliderDown()) {
            PostScroll(w.hwnd, bar, SB_THUMBTRACK, sb->sliderPosition());
            NotePosted();
        } else {
            sb->setSliderPosition(pos);
        }
        return;
    }
    WORD code = ScrollCode(action);
    if (code == kNoCode) return;
    PostScroll(w.hwnd, bar, code, pos);
    NotePosted();
    w.scrolled[bar] = true;
    sb->setSliderPosition(pos);           // the thumb moves when the program says so
}

void OnMenuItem(HWND owner, UINT id, bool system) {
    // The system menu's ids may repeat the menu bar's ("About..." is 1 like
    // "Start Fresh"), so it has its own message. Until the program asks for
    // its system menu it holds only Close.
    const Window* w = WindowOf(owner);
    if (!system) PostMenuCommand(owner, id);
    else if (w && w->systemMenu) PostSystemCommand(owner, id);
    else PostClose(owner);
    NotePosted();
}

void OnControl(HWND dlg, int id, ControlAction action, int index, const QString& text) {
    switch (action) {
    case ControlAction::Press: PressButton(dlg, id); break;
    case ControlAction::Toggle: ToggleButton(dlg, id); break;
    case ControlAction::Edit: SetEditText(dlg, id, text.toStdString()); return;   // no notification
    case ControlAction::Select: SelectListItem(dlg, id, index); break;
    case ControlAction::DoubleClick: DoubleClickListItem(dlg, id, index); break;
    }
    NotePosted();
}

WORD ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return kNoCode;
    }
}

int VirtualKey(int key, const QString& text) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
    }
    // Punctuation: the classic codes of the keys of a US keyboard, found by
    // the character the key types (Qt names those keys by that character).
    static const struct { const char* chars; int vk; } oem[] = {
        {";:", 0xBA}, {"=+", 0xBB}, {",<", 0xBC}, {"-_", 0xBD}, {".>", 0xBE}, {"/?", 0xBF},
        {"`~", 0xC0}, {"[{", 0xDB}, {"\\|", 0xDC}, {"]}", 0xDD}, {"'\"", 0xDE},
        {")", '0'}, {"!", '1'}, {"@", '2'}, {"#", '3'}, {"$", '4'}, {"%", '5'},
        {"^", '6'}, {"&", '7'}, {"*", '8'}, {"(", '9'},
    };
    int c = key >= 0x20 && key < 0x7F ? key : (text.size() == 1 ? text.at(0).unicode() : 0);
    if (c > 0 && c < 0x7F)
        for (const auto& row : oem)
            for (const char* p = row.chars; *p; ++p)
                if (*p == c) return row.vk;
    return 0;
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

}  // namespace win::qtfe
