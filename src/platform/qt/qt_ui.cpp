// qt_ui.cpp — the real-window front end: the core's Ui interface over Qt
// widgets.
//
// The core tells us what changed (a window made, moved, shown, painted; a
// menu or scroll bar changed; the cursor) and we bring the widgets in step.
// Changes that Qt makes on its own (the window system resizes the main
// window, the user changes the display factor, menus to rebuild) are noted
// and handed to the core only from WaitForInput / Poll, i.e. from inside the
// program's own GetMessage or PeekMessage, never from a Qt event handler.
//
// [SECTIONS] state · geometry · cursors · frame · realising windows · Ui ·
//            factory
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_menus.h"

#include <QApplication>
#include <QBackingStore>
#include <QDragEnterEvent>
#include <QUrl>
#include <QMimeData>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QCursor>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace win::qtfe {
namespace {

// ---------------------------------------------------------------- state
// The display factors Ctrl+Plus and Ctrl+Minus step through.
constexpr double kFactors[] = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};
constexpr int kFlashMs = 400;             // how long FlashWindow inverts a caption
constexpr int kBellMs = 100;              // how long the bell sounds (the X server's default)

struct Realised {
    QtWindow w;
    QPointer<QWidget> frameGuard;         // Qt may have deleted a child view with its parent
    QPointer<View> viewGuard;
};

std::map<HWND, std::unique_ptr<Realised>> realised;
double userFactor = 1.0;
double screenFactor = 1.0;                // the factor Ctrl+0 goes back to (ScreenFactor)
bool factorChanged = false;               // DisplayScaleChanged is due
bool reporting = false;                   // inside SetClientGeometry: the core echoes WindowMoved
bool rescaling = false;                   // inside DisplayScaleChanged: keep top-level sizes
unsigned long long posted = 0;            // input handed to the core so far
// The core's wait in progress (WaitForInput), for CoreWaitEnded.
struct CoreWait {
    unsigned long long before;            // `posted` when it began
    const QTimer* wake;                   // its timer, 0: no timer due
    bool timerOnly;                       // the caller takes nothing but its timer
};
const CoreWait* coreWait = nullptr;
bool firstFrameExit = false;              // KORV_EXIT_AFTER_FIRST_FRAME (bench/startup.sh)
bool firstFrameDone = false;
std::map<std::pair<HCURSOR, double>, QCursor> cursorCache;

bool Alive(const Realised& r) { return !r.viewGuard.isNull(); }

bool IsTopLevel(const Window& w) { return !(w.style & WS_CHILD) || !w.parent; }

int Round(double v) { return int(std::lround(v)); }

// ---------------------------------------------------------------- geometry
QRect ToQt(const RECT& r, QPointF origin = {}) {
    double f = userFactor;
    int left = Round(origin.x() + r.left * f), top = Round(origin.y() + r.top * f);
    int right = Round(origin.x() + r.right * f), bottom = Round(origin.y() + r.bottom * f);
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Places a child's view in its parent's client area.
void PlaceChild(QtWindow& qw) {
    const Window* w = WindowOf(qw.hwnd);
    QtWindow* parent = w ? Find(w->parent) : nullptr;
    if (!w || !parent || !parent->view) return;
    qw.view->setGeometry(ToQt(w->rect, parent->view->clientOrigin()));
    qw.placed = w->rect;
}

// The status line's look; its height is the same in every window.
void StyleStatus(QLabel* label) {
    label->setFrameShape(QFrame::StyledPanel);
    label->setContentsMargins(6, 1, 6, 1);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
}

int StatusHeight() {
    static int height = 0;
    if (!height) {
        QLabel probe(QStringLiteral("Xg"));
        StyleStatus(&probe);
        height = probe.sizeHint().height();
    }
    return height;
}

// Lays out a frame's menu bar, client view and scroll bars in its area.
void LayoutFrame(QtWindow& qw) {
    QSize size = qw.frame->size();
    int top = 0;
    if (qw.menuBar) {
        int h = qw.menuBar->heightForWidth(size.width());
        if (h <= 0) h = qw.menuBar->sizeHint().height();
        qw.menuBar->setGeometry(0, 0, size.width(), h);
        top = h;
    }
    int extent = qw.frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, qw.frame);
    bool horz = qw.bars[SB_HORZ] && !qw.bars[SB_HORZ]->isHidden();
    bool vert = qw.bars[SB_VERT] && !qw.bars[SB_VERT]->isHidden();
    int bottom = 0;                       // the status line, below everything
    if (qw.status && !qw.status->isHidden()) {
        bottom = StatusHeight();
        qw.status->setGeometry(0, size.height() - bottom, size.width(), bottom);
    }
    int cw = std::max(0, size.width() - (vert ? extent : 0));
    int ch = std::max(0, size.height() - top - bottom - (horz ? extent : 0));
    qw.view->setGeometry(0, top, cw, ch);
    if (qw.bars[SB_VERT]) qw.bars[SB_VERT]->setGeometry(cw, top, extent, ch);
    if (qw.bars[SB_HORZ]) qw.bars[SB_HORZ]->setGeometry(0, top + ch, cw, extent);
}

// Tells the core where a top-level window's client area is, in window pixels.
void ReportGeometry(QtWindow& qw) {
    qw.geometryDirty = false;
    const Window* w = WindowOf(qw.hwnd);
    if (!w || !qw.frame) return;
    double f = userFactor;
    QPoint origin = qw.view->mapToGlobal(QPoint(0, 0));
    int x = Round(origin.x() / f), y = Round(origin.y() / f);
    int cw = int(qw.view->width() / f), ch = int(qw.view->height() / f);
    RECT now = ClientRectOnScreen(qw.hwnd);
    if (now.left != x || now.top != y || w->clientW != cw || w->clientH != ch) {
        bool outer = reporting;           // a WM_SIZE handler may show another window
        reporting = true;
        SetClientGeometry(qw.hwnd, x, y, cw, ch);
        reporting = outer;
        ++posted;
    }
    if (const Window* after = WindowOf(qw.hwnd)) qw.placed = after->rect;
}

// Lays the frame out again and reports the client area; inside a report
// (a WM_SIZE handler changed the bars) the report waits for the next flush.
void Relayout(QtWindow& qw) {
    LayoutFrame(qw);
    if (!reporting) {
        ReportGeometry(qw);
        return;
    }
    qw.geometryDirty = true;
    ++posted;
}

// ---------------------------------------------------------------- cursors
QCursor ToQCursor(HCURSOR c) {
    switch (c->system) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::WaitCursor;
    default: break;
    }
    auto key = std::make_pair(c, userFactor);
    auto it = cursorCache.find(key);
    if (it != cursorCache.end()) return it->second;
    double dpr = qApp->devicePixelRatio();
    QImage image = CursorImage(c);
    int side = Round(32 * userFactor * dpr);
    if (image.width() != side)
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    QCursor cursor(pixmap, Round(c->hotSpot.x() * userFactor), Round(c->hotSpot.y() * userFactor));
    cursorCache.emplace(key, cursor);
    return cursor;
}

void ApplyClassCursor(QtWindow& qw) {
    const Window* w = WindowOf(qw.hwnd);
    if (w && w->cls && w->cls->cursor) qw.view->setCursor(ToQCursor(w->cls->cursor));
    else qw.view->unsetCursor();      // a class without one shows its parent's
}

// Every view shows its class cursor; the one under the pointer shows the
// program's current cursor (SetCursor), as the classic system did.
void ApplyCursors() {
    for (auto& [hwnd, r] : realised)
        if (Alive(*r)) ApplyClassCursor(r->w);
    HCURSOR current = CurrentCursor();
    if (!current) return;
    if (auto* under = dynamic_cast<View*>(QApplication::widgetAt(QCursor::pos())))
        under->setCursor(ToQCursor(current));
}

// A top-level window shows its class icon (GCW_HICON may change it).
void ApplyClassIcon(QtWindow& qw) {
    const Window* w = WindowOf(qw.hwnd);
    HICON icon = w && w->cls ? w->cls->icon : nullptr;
    if (!qw.frame || icon == qw.icon) return;
    qw.icon = icon;
    qw.frame->setWindowIcon(icon && !IconImage(icon).isNull() ? QIcon(QPixmap::fromImage(icon->image)) : QIcon());
    if (qw.systemButton && !qw.frame->windowIcon().isNull()) qw.systemButton->setIcon(qw.frame->windowIcon());
}

// ---------------------------------------------------------------- frame
// A top-level window: everything inside the window system's frame.
class Frame : public QWidget {
public:
    explicit Frame(HWND hwnd) : hwnd_(hwnd) {}

protected:
    // Local files dropped on the window go to the program by path.
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (!LocalFiles(e->mimeData()).empty()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        std::vector<std::string> paths = LocalFiles(e->mimeData());
        if (paths.empty()) return;
        e->acceptProposedAction();
        DropFiles(hwnd_, paths);
    }
    static std::vector<std::string> LocalFiles(const QMimeData* mime)
    {
        std::vector<std::string> paths;
        if (mime && mime->hasUrls())
            for (const QUrl& url : mime->urls())
                if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        return paths;
    }
    void resizeEvent(QResizeEvent*) override
    {
        // The backing store is made again at the new size before the next
        // paint: the core must not keep drawing into the old one.
        SurfaceLost(hwnd_);
        if (QtWindow* qw = Find(hwnd_)) {
            LayoutFrame(*qw);
            NoteGeometry(*qw);
        }
    }

private:
    HWND hwnd_;
};

QScrollBar* MakeBar(QtWindow& qw, int bar) {
    auto* sb = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, qw.frame);
    sb->setFocusPolicy(Qt::NoFocus);
    sb->setTracking(false);               // the program moves the thumb itself
    sb->installEventFilter(InputFilter());
    HWND hwnd = qw.hwnd;
    QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [hwnd, bar](int action) {
        if (QtWindow* w = Find(hwnd)) OnScrollAction(*w, bar, action);
    });
    // Without tracking a drag triggers no action; its moves are the thumb track.
    QObject::connect(sb, &QAbstractSlider::sliderMoved, sb, [hwnd, bar](int) {
        if (QtWindow* w = Find(hwnd)) OnScrollAction(*w, bar, QAbstractSlider::SliderMove);
    });
    return sb;
}

void SyncBar(QtWindow& qw, int bar) {
    const Window* w = WindowOf(qw.hwnd);
    QScrollBar* sb = qw.bars[bar];
    if (!w || !sb) return;
    const ScrollBarState& s = w->bars[bar];
    QSignalBlocker block(sb);
    sb->setRange(std::min(s.min, s.max), std::max(s.min, s.max));
    sb->setPageStep(std::max(1, std::abs(s.max - s.min) / 10));
    sb->setValue(s.pos);
    sb->setSliderPosition(s.pos);
    sb->setVisible(s.shown);
}

// ---------------------------------------------------------------- realising windows
void RealiseTopLevel(Realised& r, const Window& w) {
    QtWindow& qw = r.w;
    auto* frame = new Frame(qw.hwnd);
    frame->setAcceptDrops(true);
    qw.frame = frame;
    frame->setWindowTitle(QString::fromStdString(w.text));
    ApplyClassIcon(qw);
    if (QtWindow* owner = Find(w.parent))
        frame->setParent(owner->view->window(), Qt::Window);
    qw.view = new View(qw.hwnd, false, frame);
    qw.view->installEventFilter(InputFilter());
    frame->installEventFilter(InputFilter());
    frame->setFocusProxy(qw.view);
    for (int bar : {SB_HORZ, SB_VERT}) qw.bars[bar] = MakeBar(qw, bar);
    qw.status = new QLabel(frame);
    StyleStatus(qw.status);
    qw.status->hide();
    if (w.menu || w.systemMenu) SyncMenus(qw);
    for (int bar : {SB_HORZ, SB_VERT}) SyncBar(qw, bar);
    if (w.maximized) frame->setGeometry(frame->screen()->availableGeometry());
    else frame->setGeometry(ToQt(w.rect));
    qw.placed = w.rect;
    LayoutFrame(qw);
    r.frameGuard = frame;
    r.viewGuard = qw.view;
}

void RealiseChild(Realised& r, const Window& w) {
    QtWindow* parent = Find(w.parent);
    if (!parent) return;
    QtWindow& qw = r.w;
    qw.view = new View(qw.hwnd, true, parent->view);
    qw.view->installEventFilter(InputFilter());
    r.viewGuard = qw.view;
    PlaceChild(qw);
    qw.view->setVisible(w.visible);
}

void Forget(HWND hwnd) {
    auto it = realised.find(hwnd);
    if (it == realised.end()) return;
    std::unique_ptr<Realised> r = std::move(it->second);
    realised.erase(it);
    if (r->frameGuard) delete r->frameGuard.data();
    else if (r->viewGuard) delete r->viewGuard.data();
}

// The status line: the program's fields side by side, then the display scale.
void ShowStatus(QtWindow& qw) {
    const Window* w = WindowOf(qw.hwnd);
    if (!w || !qw.status) return;
    QStringList fields;
    for (const std::string& part : w->status)
        if (!part.empty()) fields << QString::fromStdString(part);
    fields << QStringLiteral("Scale %1").arg(userFactor);
    qw.status->setText(fields.join(QStringLiteral("   \u2502   ")));
    if (qw.status->isHidden() == w->statusShown) {
        qw.status->setVisible(w->statusShown);
        Relayout(qw);
    }
}

// Hands the core what Qt changed since the last call: rebuilt menus, a new
// display factor, windows the window system moved or resized.
void Flush() {
    if (factorChanged) {
        factorChanged = false;
        cursorCache.clear();
        rescaling = true;
        DisplayScaleChanged();
        rescaling = false;
        for (auto& [hwnd, r] : realised)
            if (Alive(*r) && !r->w.frame) PlaceChild(r->w);
        for (auto& [hwnd, r] : realised)
            if (Alive(*r) && r->w.frame) {
                LayoutFrame(r->w);
                r->w.geometryDirty = true;
            }
        ApplyCursors();
        for (auto& [hwnd, r] : realised)
            if (Alive(*r) && r->w.frame) ShowStatus(r->w);
        ++posted;
    }
    std::vector<HWND> dirty;
    for (auto& [hwnd, r] : realised) {
        if (!Alive(*r)) continue;
        if (r->w.menuDirty) {
            SyncMenus(r->w);
            if (r->w.frame) {             // the bar may have grown a line
                LayoutFrame(r->w);
                r->w.geometryDirty = true;
            }
        }
        if (r->w.geometryDirty) dirty.push_back(hwnd);
    }
    // Reporting sends WM_SIZE, whose handler may create or destroy windows.
    for (HWND hwnd : dirty)
        if (QtWindow* qw = Find(hwnd)) ReportGeometry(*qw);
}

// ---------------------------------------------------------------- Ui
class QtUi final : public Ui {
public:
    explicit QtUi(std::unique_ptr<QApplication> app) : app_(std::move(app)) {}

    ~QtUi() override
    {
        while (!realised.empty()) Forget(realised.begin()->first);
        cursorCache.clear();
    }

    ScreenInfo Screen() override
    {
        ScreenInfo info;
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s) return info;
        QRect g = s->geometry();
        info.widthPx = int(g.width() / userFactor);
        info.heightPx = int(g.height() / userFactor);
        QSizeF mm = s->physicalSize();
        if (mm.width() > 0 && mm.height() > 0) {
            info.widthMm = Round(mm.width());
            info.heightMm = Round(mm.height());
        }
        info.scale = s->devicePixelRatio() * userFactor;
        return info;
    }

    void WindowCreated(HWND hwnd) override
    {
        const Window* w = WindowOf(hwnd);
        if (!w || (w->kind != WindowKind::Normal && w->kind != WindowKind::Button)) return;
        auto r = std::make_unique<Realised>();
        r->w.hwnd = hwnd;
        Realised& ref = *r;
        realised[hwnd] = std::move(r);
        if (IsTopLevel(*w)) RealiseTopLevel(ref, *w);
        else RealiseChild(ref, *w);
        if (!Alive(ref)) realised.erase(hwnd);
        else ApplyClassCursor(ref.w);
    }

    void WindowDestroyed(HWND hwnd) override
    {
        SurfaceLost(hwnd);
        Forget(hwnd);
    }

    void WindowShown(HWND hwnd) override
    {
        QtWindow* qw = Find(hwnd);
        const Window* w = WindowOf(hwnd);
        if (!qw || !w) return;
        if (!qw->frame) {
            qw->view->setVisible(w->visible);
            return;
        }
        if (!w->visible) {
            SurfaceLost(hwnd);
            qw->frame->hide();
            return;
        }
        if (w->maximized) {
            // No window manager (Xvfb) maximises nothing: cover the screen ourselves.
            qw->frame->setGeometry(qw->frame->screen()->availableGeometry());
            qw->frame->showMaximized();
        } else {
            qw->frame->show();
        }
        NoteShown(*qw);
        StampFlushes(*qw);
        Relayout(*qw);
        if (QtWindow* again = Find(hwnd)) {
            again->frame->activateWindow();
            again->view->setFocus();
        }
    }

    void WindowMoved(HWND hwnd) override
    {
        QtWindow* qw = Find(hwnd);
        const Window* w = WindowOf(hwnd);
        if (!qw || !w) return;
        qw->view->update();
        if (!qw->frame) {
            PlaceChild(*qw);
            for (auto& [child, r] : realised)   // its children follow its client area
                if (Alive(*r) && !r->w.frame && WindowOf(child) && WindowOf(child)->parent == hwnd)
                    PlaceChild(r->w);
            return;
        }
        bool bars = false;                // ShowScrollBar comes here
        for (int bar : {SB_HORZ, SB_VERT})
            if (w->bars[bar].shown == qw->bars[bar]->isHidden()) {
                SyncBar(*qw, bar);
                bars = true;
            }
        if (reporting || rescaling) {
            qw->placed = w->rect;
            if (bars) Relayout(*qw);
            return;
        }
        RECT p = qw->placed;
        bool moved = p.left != w->rect.left || p.top != w->rect.top || p.right != w->rect.right ||
                     p.bottom != w->rect.bottom;
        if (moved) {
            if (w->maximized) qw->frame->setGeometry(qw->frame->screen()->availableGeometry());
            else qw->frame->setGeometry(ToQt(w->rect));
        }
        if (moved || bars) Relayout(*qw);
    }

    void WindowTextChanged(HWND hwnd) override
    {
        QtWindow* qw = Find(hwnd);
        const Window* w = WindowOf(hwnd);
        if (!qw || !w) return;
        if (qw->frame) qw->frame->setWindowTitle(QString::fromStdString(w->text));
        else qw->view->update();
    }

    void WindowStyleChanged(HWND hwnd) override
    {
        QtWindow* qw = Find(hwnd);
        const Window* w = WindowOf(hwnd);
        if (!qw || !w) return;
        QWidget* outer = qw->frame ? qw->frame : qw->view;
        outer->setEnabled(w->enabled);
        if (qw->frame && w->visible) {
            if (w->maximized && !qw->frame->isMaximized()) qw->frame->showMaximized();
            else if (!w->maximized && qw->frame->isMaximized()) qw->frame->showNormal();
        }
        qw->view->update();
    }

    void MenuChanged(HWND owner) override
    {
        if (QtWindow* qw = Find(owner)) qw->menuDirty = true;
    }

    void ScrollBarChanged(HWND hwnd, int bar) override
    {
        QtWindow* qw = Find(hwnd);
        if (!qw || !qw->frame || (bar != SB_HORZ && bar != SB_VERT)) return;
        bool was = !qw->bars[bar]->isHidden();
        SyncBar(*qw, bar);
        if (was != !qw->bars[bar]->isHidden()) Relayout(*qw);
    }

    // A shown top-level window's client view lends its part of the frame's
    // backing store, sized now so that no image of our own is filled before
    // the first paint. Only where it holds the core's pixels exactly: one
    // device pixel per image pixel, 32 bits, a window without alpha (the
    // backing store would clear a window with alpha before each paint).
    QImage Surface(HWND hwnd, QSize size) override
    {
        QtWindow* qw = Find(hwnd);
        if (!qw || !qw->frame || !qw->frame->isVisible() || qw->frame->devicePixelRatio() != 1) return {};
        QBackingStore* store = qw->frame->backingStore();
        if (!store) return {};
        if (store->size() != qw->frame->size()) store->resize(qw->frame->size());
        QPaintDevice* device = store->paintDevice();
        if (!device || device->devType() != QInternal::Image) return {};
        auto* image = static_cast<QImage*>(device);
        QRect client(qw->view->mapTo(qw->frame, QPoint(0, 0)), qw->view->size());
        bool opaque = image->format() == QImage::Format_RGB32 ||
                      (image->format() == QImage::Format_ARGB32_Premultiplied && qw->frame->windowHandle() &&
                       !qw->frame->windowHandle()->format().hasAlpha());
        if (!opaque || client.size() != size || !image->rect().contains(client)) return {};
        auto* bits = const_cast<uchar*>(image->constBits()) + client.y() * image->bytesPerLine() + client.x() * 4;
        return QImage(bits, client.width(), client.height(), image->bytesPerLine(),
                      QImage::Format_ARGB32_Premultiplied);
    }

    void Present(HWND hwnd, const RECT& dirty) override
    {
        QtWindow* qw = Find(hwnd);
        if (!qw) return;
        qw->presented = true;
        qw->view->update(ToQt(dirty, qw->view->clientOrigin()).adjusted(-1, -1, 1, 1));
    }

    // The current cursor or a class word (cursor or icon) changed.
    void CursorChanged() override
    {
        ApplyCursors();
        for (auto& [hwnd, r] : realised)
            if (Alive(*r)) ApplyClassIcon(r->w);
    }

    // Where the window system refuses (Wayland), the core has still
    // reported the new position to the program.
    void WarpPointer(POINT screen) override
    {
        QPoint to(Round(screen.x * userFactor), Round(screen.y * userFactor));
        if (QCursor::pos() == to) return;
        ExpectWarpEcho(to);
        QCursor::setPos(to);
    }

    void FocusChanged(HWND hwnd) override
    {
        if (FocusControl(hwnd)) return;
        if (QtWindow* qw = Find(hwnd)) qw->view->setFocus(Qt::OtherFocusReason);
    }

    // A bell sounds for a moment: the beeps that come while it sounds (a
    // repaint that beeps once per bond) ring it once, not once each with a
    // trip to the window system.
    void Beep(UINT) override
    {
        if (bell_.isValid() && bell_.elapsed() < kBellMs) return;
        bell_.start();
        QApplication::beep();
    }

    void StatusChanged(HWND hwnd) override
    {
        if (QtWindow* qw = Find(hwnd); qw && qw->frame) ShowStatus(*qw);
    }

    bool StepScale(int step) override
    {
        ChangeUserFactor(step);
        return true;
    }

    double UserScale() override { return userFactor; }

    int StatusLineHeight() override { return int(std::ceil(StatusHeight() / userFactor)); }

    // A blink of the caption bar: it draws attention and does not stay
    // inverted (the program never turns a flash back).
    void Flash(HWND hwnd) override
    {
        QtWindow* qw = Find(hwnd);
        if (!qw) return;
        if (qw->frame) QApplication::alert(qw->frame);
        qw->flashed = true;
        qw->view->update();
        QTimer::singleShot(kFlashMs, qw->view, [hwnd] {
            if (QtWindow* w = Find(hwnd)) {
                w->flashed = false;
                w->view->update();
            }
        });
    }

    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) override
    {
        Flush();
        QWidget* parent = ActiveDialog() ? DialogWidget(ActiveDialog()) : nullptr;
        if (!parent)
            if (QtWindow* qw = Find(owner)) parent = qw->view->window();
        return RunMessageBox(parent, text, caption, flags);
    }

    void DialogOpened(HWND dlg) override
    {
        Flush();
        OpenDialog(dlg);
    }

    void DialogChanged(HWND dlg, HWND control) override { SyncDialog(dlg, control); }

    void DialogClosed(HWND dlg) override { CloseDialog(dlg); }

    bool WaitForInput(const WaitInfo& info) override
    {
        Flush();
        unsigned long long before = posted;
        if (info.timeoutMs == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            Flush();
            return true;
        }
        // Wakes the event loop when the program's next timer is due.
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        if (info.timeoutMs > 0) wake.start(info.timeoutMs);
        const CoreWait wait{before, info.timeoutMs < 0 ? nullptr : &wake, info.timerOnly};
        const CoreWait* outer = std::exchange(coreWait, &wait);
        // The single-shot timer, not the deadline, ends a bounded wait: a
        // loop woken a hair early must not block again with nothing to come.
        while (!CoreWaitEnded()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            Flush();
        }
        coreWait = outer;
        return true;
    }

    // Input the last poll took in is new to the peeking loop: it looks again.
    void WaitForNewInput() override
    {
        if (posted == beforePoll_) WaitForInput(WaitInfo{-1, false, ActiveDialog()});
    }

    void Poll() override
    {
        beforePoll_ = posted;
        Flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        Flush();
    }

private:
    std::unique_ptr<QApplication> app_;   // only when this front end made it
    unsigned long long beforePoll_ = 0;   // `posted` when the last Poll began
    QElapsedTimer bell_;                  // since the bell last rang
};

}  // namespace

// ---------------------------------------------------------------- shared with the other files
QtWindow* Find(HWND hwnd) {
    auto it = hwnd ? realised.find(hwnd) : realised.end();
    if (it == realised.end() || !Alive(*it->second)) return nullptr;
    return &it->second->w;
}

QtWindow* FindByWidget(const QObject* widget) {
    for (auto& [hwnd, r] : realised) {
        if (!Alive(*r)) continue;
        QtWindow& w = r->w;
        if (widget == w.view || widget == w.frame || widget == w.bars[SB_HORZ] || widget == w.bars[SB_VERT])
            return &w;
    }
    return nullptr;
}

double UserFactor() { return userFactor; }

double ScreenFactor(double logicalDpi) {
    double f = std::round(logicalDpi / 48.0 * 4.0) / 4.0;
    return std::clamp(f, 1.0, kFactors[std::size(kFactors) - 1]);
}

void ChangeUserFactor(int step) {
    double next = screenFactor;
    if (step > 0) {
        next = kFactors[std::size(kFactors) - 1];
        for (double f : kFactors)
            if (f > userFactor + 1e-9) { next = f; break; }
    } else if (step < 0) {
        next = kFactors[0];
        for (double f : kFactors)
            if (f < userFactor - 1e-9) next = f;
    }
    if (std::abs(next - userFactor) < 1e-9) return;
    userFactor = next;
    factorChanged = true;
    char text[32];
    std::snprintf(text, sizeof text, "%g", next);
    WriteProfileString("windows", "DisplayScale", text);
    NotePosted();
}

void NotePosted() { ++posted; }

bool Flashing() {
    return std::any_of(realised.begin(), realised.end(),
                       [](const auto& r) { return Alive(*r.second) && r.second->w.flashed; });
}

bool CoreWaitEnded() {
    return coreWait && (posted != coreWait->before || (coreWait->wake && !coreWait->wake->isActive()));
}

bool CoreWaitsForTimer() { return coreWait && coreWait->timerOnly && coreWait->wake; }

void NoteGeometry(QtWindow& w) {
    if (w.frame && !reporting) {
        w.geometryDirty = true;
        ++posted;
    }
}

// bench/startup.sh reads these lines: "mapped NS" when the window system
// first shows the main window, "first-frame NS" when its first frame is
// painted (nanoseconds since the epoch).
void PrintStamp(const char* what) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::printf("%s %lld\n", what, static_cast<long long>(ns));
    std::fflush(stdout);
}

class MappedStamp final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* target, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(target)->isExposed()) {
            PrintStamp("mapped");
            target->removeEventFilter(this);
        }
        return false;
    }
};

void NoteShown(QtWindow& w) {
    if (!firstFrameExit || firstFrameDone || !w.frame->windowHandle()) return;
    w.frame->windowHandle()->installEventFilter(new MappedStamp(w.frame));
}

void NoteFirstFrame(QtWindow& w) {
    if (!firstFrameExit || firstFrameDone || !w.presented) return;
    firstFrameDone = true;
    PrintStamp("first-frame");
    PostQuitMessage(0);
    NotePosted();
}

// ---------------------------------------------------------------- View
View::View(HWND hwnd, bool child, QWidget* parent) : QWidget(parent), hwnd_(hwnd), child_(child) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

QPointF View::clientOrigin() const {
    const Window* w = child_ ? WindowOf(hwnd_) : nullptr;
    if (!w) return {};
    return QPointF(w->clientOffset.x * userFactor, w->clientOffset.y * userFactor);
}

// Tool tips come from the areas the program gave the window.
bool View::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    double f = UserFactor();
    QPointF o = clientOrigin();
    const char* tip = ToolTipAt(hwnd_, int(std::floor((help->pos().x() - o.x()) / f)),
                                int(std::floor((help->pos().y() - o.y()) / f)));
    if (*tip) QToolTip::showText(help->globalPos(), QString::fromUtf8(tip), this);
    else QToolTip::hideText();
    return true;
}

void View::paintEvent(QPaintEvent* event) {
    const Window* w = WindowOf(hwnd_);
    if (!w) return;
    QPainter p(this);
    QPointF origin = clientOrigin();
    QRectF client(origin, QSizeF(w->clientW * userFactor, w->clientH * userFactor));
    // Outside the client: a bordered child's frame is black to the image's
    // edge (no seam at fractional factors); anything else is white.
    bool framed = child_ && w->clientOffset.x > 0;
    QRegion outside = QRegion(event->rect()) - client.toRect();
    for (const QRect& r : outside) p.fillRect(r, framed ? Qt::black : Qt::white);
    QRectF target = QRectF(event->rect()).intersected(client);
    const QImage& image = WindowImage(hwnd_);
    // A lent surface is already where it is shown; a grab of the view
    // paints elsewhere and takes it as any image.
    QtWindow* qw = Find(hwnd_);
    QBackingStore* store = qw && qw->frame ? qw->frame->backingStore() : nullptr;
    bool inPlace = w->lent && store && p.paintEngine() && p.paintEngine()->paintDevice() == store->paintDevice();
    if (!inPlace && !target.isEmpty() && !image.isNull() && client.width() > 0 && client.height() > 0) {
        double sx = image.width() / client.width(), sy = image.height() / client.height();
        // Each rectangle of the region by itself: a drag frame's four sides,
        // not their whole box under a clip.
        for (const QRect& part : event->region()) {
            QRectF piece = QRectF(part).intersected(client);
            if (piece.isEmpty()) continue;
            QRectF source((piece.x() - origin.x()) * sx, (piece.y() - origin.y()) * sy, piece.width() * sx,
                          piece.height() * sy);
            p.drawImage(piece, image, source);
        }
    }
    if (child_) paintNonClient(p, *w);
    else if (qw) NoteFirstFrame(*qw);
}

// The border and the caption bar of a child window, in the window's own
// metrics so that they fill exactly the non-client part the core computed.
void View::paintNonClient(QPainter& p, const Window& w) {
    double f = userFactor;
    QtWindow* qw = Find(hwnd_);
    bool flashed = qw && qw->flashed;
    int border = w.clientOffset.x, top = w.clientOffset.y;
    double line = std::max(1.0, f);
    if ((w.style & WS_CAPTION) != WS_CAPTION || top <= border) return;
    QRectF bar(border * f, border * f, width() - 2 * border * f, (top - border) * f);
    QColor fill = palette().color(flashed ? QPalette::Window : QPalette::Highlight);
    QColor ink = palette().color(flashed ? QPalette::WindowText : QPalette::HighlightedText);
    p.fillRect(bar, fill);
    p.setPen(QPen(palette().color(QPalette::Shadow), line));
    p.drawRect(bar.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    QFont font = p.font();
    font.setPixelSize(std::max(6, Round(bar.height() * 0.6)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(bar, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(w.text));
}

}  // namespace win::qtfe

namespace win {

// ---------------------------------------------------------------- factory
Ui* CreateQtUi(int& argc, char** argv) {
    // QApplication keeps references to argc and argv for its whole life.
    static int appArgc;
    static std::vector<std::string> appArgs;
    static std::vector<char*> appArgv;
    std::unique_ptr<QApplication> app;
    if (!QApplication::instance()) {
        appArgs.assign(argv, argv + std::max(0, argc));
        if (appArgs.empty()) appArgs.push_back("korv");
        appArgv.clear();
        for (std::string& a : appArgs) appArgv.push_back(a.data());
        appArgv.push_back(nullptr);
        appArgc = int(appArgs.size());
        app = std::make_unique<QApplication>(appArgc, appArgv.data());
        // Qt took its own options out of the list: hand back what is left.
        for (int i = 0; i < appArgc && i < argc; ++i) argv[i] = appArgv[size_t(i)];
        argc = std::min(argc, appArgc);
        // The program quits with WM_QUIT; Qt must not end a message box's
        // loop because the last window went away.
        app->setQuitOnLastWindowClosed(false);
    }
    else if (!qobject_cast<QApplication*>(QApplication::instance())) return nullptr;   // no widgets possible
    // A first start picks the scale that makes the drawing readable on this
    // screen and keeps it; later starts take what the user chose.
    QScreen* screen = QGuiApplication::primaryScreen();
    qtfe::screenFactor = qtfe::ScreenFactor(screen ? screen->logicalDotsPerInch() : 96.0);
    char text[32] = "";
    if (GetProfileString("windows", "DisplayScale", "", text, int(sizeof text)) == 0) {
        std::snprintf(text, sizeof text, "%g", qtfe::screenFactor);
        WriteProfileString("windows", "DisplayScale", text);
    }
    double f = std::atof(text);
    qtfe::userFactor = (f >= 0.25 && f <= 8) ? f : 1.0;
    qtfe::factorChanged = false;
    const char* exitAfter = std::getenv("KORV_EXIT_AFTER_FIRST_FRAME");
    qtfe::firstFrameExit = exitAfter && *exitAfter && *exitAfter != '0';
    qtfe::firstFrameDone = false;
    qtfe::StartFrameStamps();
    qtfe::StartIdleReports();
    return new qtfe::QtUi(std::move(app));
}

}  // namespace win
