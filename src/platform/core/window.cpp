// window.cpp — window classes, windows, painting, scroll bars, focus,
// capture, the pointer and input from the front ends.
//
// Every window has a backing image of its client area (window pixels times
// the display scale) that GetDC and BeginPaint draw into and the front end
// shows; a top-level window's image may be the front end's own surface. Geometry is kept in window pixels: a top-level window's rectangle in
// screen coordinates, a child's in its parent's client coordinates, with the
// non-client parts (frame, caption bar, menu bar, scroll bars) taken from the
// system metrics so that a program laying out panels by those metrics gets
// exactly the client areas it computed.
//
// The system "button" class is here too: a BS_USERBUTTON is painted by its
// parent, which gets BN_PAINT, BN_HILITE on press, BN_UNHILITE then
// BN_CLICKED on release and BN_DOUBLECLICKED on a double click.
//
// [SECTIONS] state · geometry · classes · create/destroy · show/move/text ·
//            painting · scroll bars · focus/capture/cursor · input ·
//            metrics · button class
#include "platform/core/core.h"
#include "platform/gdi/gdi_internal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>

namespace win {
namespace {

// ---------------------------------------------------------------- state
constexpr int kCaption = 20;              // SM_CYCAPTION
constexpr int kMenuBar = 20;              // SM_CYMENU
constexpr int kScrollBar = 17;            // SM_CYHSCROLL, and the width of a vertical bar
constexpr int kIcon = 32;                 // SM_CXICON, SM_CYICON
// Width on each side of a resizable top-level window that is not maximized; see Border.
constexpr int kThickFrame = 4;

// Destroyed windows stay here too, so an old handle still points at a Window object and code may
// look at it after a handler has destroyed it.
std::vector<std::unique_ptr<Window>> records;   // every record made since Startup
// The order counts: Under takes the last match as the topmost window, and PostKey takes the first
// one that fits.
std::vector<HWND> windows;                      // live, in creation order
// The same windows as above, kept as a set for the quick test in Live.
std::unordered_set<HWND> live;
// Windows keep a pointer to their class, so the objects must stay put while classes are added.
std::map<std::string, std::unique_ptr<WindowClass>> classes;   // by lower-case name
WindowClass buttonClass, dialogClass, controlClass;
// Lets Layout find windows being drawn on, and DropWindow and StopWindows delete contexts the
// program left open.
std::map<HDC, HWND> openDCs;                    // GetDC / BeginPaint contexts
// Follows the messages passed to TrackKeyState rather than the hardware; mouse buttons have their
// slots here as well.
std::array<bool, 256> keyDown{};
HWND focus = nullptr;
HWND capture = nullptr;                         // SetCapture
// Set by PostMouse at a press and cleared at a release; an explicit SetCapture goes before it.
HWND pressCapture = nullptr;                    // the window a button press went to
HCURSOR cursor = nullptr;
POINT pointer{0, 0};

// Null counts as empty text.
std::string Lower(const char* s) {
    std::string r = s ? s : "";
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

ScreenInfo Screen() { return core::ui ? core::ui->Screen() : ScreenInfo{}; }

// ---------------------------------------------------------------- geometry
bool HasCaption(const Window& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }

// A maximized window has no border. A resizable top-level window has 4 pixels; otherwise WS_BORDER
// gives 1, unless the window has a full caption. A child with WS_THICKFRAME falls through to the
// WS_BORDER test.
int Border(const Window& w) {
    if (w.maximized) return 0;
    if (!(w.style & WS_CHILD) && (w.style & WS_THICKFRAME)) return kThickFrame;
    return (!HasCaption(w) && (w.style & WS_BORDER)) ? 1 : 0;
}

// Declared ahead because Layout needs both functions, and BackingImage and Layout stand before
// Invalidate.
QImage& BackingImage(Window& w);
void Invalidate(Window& w, const RECT* r, bool erase);

// Recomputes the client area from the outer rectangle; true when its size changed.
bool Layout(Window& w) {
    int border = Border(w);
    // A resizable window with caption and menu has its client area 4 + 20 + 20 = 44 pixels down.
    // At 300 x 200 with a vertical scroll bar, the client area is 300 - 8 - 17 = 275 wide and 200
    // - 44 - 4 = 152 high.
    int top = border + (HasCaption(w) ? kCaption : 0) + (w.menu ? kMenuBar : 0);
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    int cw = std::max(0, width - 2 * border - (w.bars[SB_VERT].shown ? kScrollBar : 0));
    int ch = std::max(0, height - top - border - (w.bars[SB_HORZ].shown ? kScrollBar : 0) -
                             (w.statusShown && core::ui ? core::ui->StatusLineHeight() : 0));
    // Set before the early return, because the offset can change while the client size does not.
    w.clientOffset = POINT{border, top};
    if (cw == w.clientW && ch == w.clientH) return false;
    w.clientW = cw;
    w.clientH = ch;
    // Painting on the old image has to end before that image is dropped.
    EndImagePainting(&w.image);
    w.image = QImage();   // made again at its next use...
    // With no image there is no lent surface either; otherwise BackingImage would take the empty
    // image for a lent one.
    w.lent = false;
    for (const auto& [hdc, owner] : openDCs)
        if (owner == &w) BackingImage(w);   // ...or now, while a context draws on it
    return true;
}

// Two QImage objects can stand for the same pixels, so addresses are compared, not contents.
// constBits is used because bits would make a private copy of shared pixels.
bool SameMemory(const QImage& a, const QImage& b) {
    return a.constBits() == b.constBits() && a.bytesPerLine() == b.bytesPerLine() && a.size() == b.size();
}

// A top-level window draws straight into the front end's surface when it
// lends one (else a second image of the whole client area would sit beside
// the window system's backing store); an image of our own otherwise. An
// image of our own that the surface replaces gives it its pixels; a lent
// one that went is not read again: the window is painted afresh.
QImage& BackingImage(Window& w) {
    double scale = DisplayScale();
    // Rounds to the nearest pixel: a client width of 101 at scale 1.5 gives 152. The minimum of 1
    // keeps the image valid for a window with an empty client area.
    QSize size(std::max(1, int(w.clientW * scale + 0.5)), std::max(1, int(w.clientH * scale + 0.5)));
    // Children do not ask for a surface; each keeps an image of its own.
    QImage surface = core::ui && !(w.style & WS_CHILD) ? core::ui->Surface(&w, size) : QImage();
    if (!surface.isNull()) {
        // The front end still lends the same memory, so what is drawn there stands.
        if (w.lent && SameMemory(w.image, surface)) return w.image;
        EndImagePainting(&w.image);
        // Copied row by row because the two images may pad their rows differently; both are taken
        // to have 4 bytes a pixel.
        if (!w.lent && w.image.size() == size) {
            for (int y = 0; y < size.height(); ++y)
                std::memcpy(surface.scanLine(y), w.image.constScanLine(y), size_t(size.width()) * 4);
        } else {
            surface.fill(Qt::white);
            // The pixels of the former surface are not carried over, so the whole window has to be
            // painted again.
            if (w.lent) Invalidate(w, nullptr, true);
        }
        // Assigning a QImage shares its pixels, so drawing on w.image is meant to land in the
        // surface itself.
        w.image = surface;
        w.lent = true;
        return w.image;
    }
    // Reached for children and whenever no surface is lent. An image that was lent is replaced
    // even if its size would fit, since its memory belongs to the front end.
    if (w.lent || w.image.size() != size) {
        EndImagePainting(&w.image);
        if (w.lent) Invalidate(w, nullptr, true);
        w.lent = false;
        w.image = QImage(size, QImage::Format_ARGB32_Premultiplied);   // opaque; the fastest to show
        w.image.fill(Qt::white);
    }
    return w.image;
}

}  // namespace

// Not a plain read: it may make the image or swap the surface, and so mark the window for
// repainting. The reference follows the window's image; for a dead handle it is a shared null
// image.
const QImage& WindowImage(HWND hwnd) {
    static const QImage none;
    Window* w = core::Live(hwnd);
    return w ? BackingImage(*w) : none;
}

namespace {

RECT WholeClient(const Window& w) { return RECT{0, 0, w.clientW, w.clientH}; }

// Adds a rectangle, cut to the client area, to the one pending rectangle of the window; null means
// all of it. The two are joined to their bounding box: 0,0,10,10 and 50,50,60,60 become 0,0,60,60.
void Invalidate(Window& w, const RECT* r, bool erase) {
    RECT c = WholeClient(w);
    RECT n = r ? RECT{std::max(r->left, 0), std::max(r->top, 0), std::min(r->right, c.right),
                      std::min(r->bottom, c.bottom)}
               : c;
    // Nothing visible is left of the rectangle, so the erase request is dropped with it.
    if (n.right <= n.left || n.bottom <= n.top) return;
    if (w.hasInvalid) {
        w.invalid = RECT{std::min(w.invalid.left, n.left), std::min(w.invalid.top, n.top),
                         std::max(w.invalid.right, n.right), std::max(w.invalid.bottom, n.bottom)};
    } else {
        w.invalid = n;
        w.hasInvalid = true;
    }
    // Once asked for, erasing stays due until a paint, a GetUpdateRect that erases or a full
    // validation clears it.
    w.erase = w.erase || erase;
}

void SendSize(HWND h) {
    WPARAM type = h->maximized ? 2 : 0;   // SIZE_MAXIMIZED : SIZE_RESTORED
    SendMessage(h, WM_SIZE, type, MAKELPARAM(h->clientW, h->clientH));
}

// A child that goes from where it was shows its parent there again: a
// parent drawing into a lent surface holds no pixels under its children, so
// it paints that part again.
void Uncover(const Window& child) {
    // Must run before the child's rectangle or visible flag changes, since both describe the place
    // it is leaving. A child's rectangle is already in the parent's client coordinates.
    if ((child.style & WS_CHILD) && child.parent && child.parent->lent && child.visible)
        Invalidate(*child.parent, &child.rect, true);
}

// Applies a new outer rectangle: WM_MOVE / WM_SIZE, a fresh image and a full repaint on resize.
void Reshape(HWND h, RECT r) {
    bool moved = r.left != h->rect.left || r.top != h->rect.top;
    // Done while h->rect is still the old place.
    if (moved || r.right != h->rect.right || r.bottom != h->rect.bottom) Uncover(*h);
    h->rect = r;
    bool resized = Layout(*h);
    if (core::ui) core::ui->WindowMoved(h);
    if (moved) {
        // WM_MOVE reports the corner of the client area, not of the window: an outer corner at
        // 100,50 with the offset 4,44 is sent as 104,94.
        POINT o = {h->rect.left + h->clientOffset.x, h->rect.top + h->clientOffset.y};
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    // The WM_MOVE handler may have destroyed the window. Its record still exists, so h can be
    // tested.
    if (resized && core::Live(h)) {
        Invalidate(*h, nullptr, true);
        SendSize(h);
    }
}

RECT ScreenRect() {
    ScreenInfo s = Screen();
    return RECT{0, 0, s.widthPx, s.heightPx};
}

// Finds the topmost visible window at a screen point. Dialogs and their controls are left out, so
// a point over one of them gives what lies below it or null.
HWND Under(POINT screen) {
    HWND best = nullptr;
    for (HWND w : windows) {
        if (w->kind == WindowKind::Dialog || w->kind == WindowKind::Control || !IsWindowVisible(w))
            continue;
        RECT r;
        GetWindowRect(w, &r);
        // The right and bottom edges do not belong to the window, so neighbours that touch never
        // both match.
        if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom)
            best = w;                     // later windows (children) lie on top
    }
    return best;
}

WPARAM KeyFlags() {
    WPARAM f = 0;
    if (keyDown[VK_LBUTTON]) f |= MK_LBUTTON;
    if (keyDown[VK_RBUTTON]) f |= MK_RBUTTON;
    if (keyDown[VK_SHIFT]) f |= MK_SHIFT;
    if (keyDown[VK_CONTROL]) f |= MK_CONTROL;
    return f;
}

// ---------------------------------------------------------------- button class
void Notify(HWND button, WORD code) {
    if (button->parent)
        SendMessage(button->parent, WM_COMMAND, MAKEWPARAM(button->id, code),
                    reinterpret_cast<LPARAM>(button));
}

// The coordinates are signed: a release outside the button, sent to it because of the capture, can
// lie to the left of it or above it.
bool Inside(HWND h, LPARAM lParam) {
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    return x >= 0 && y >= 0 && x < h->clientW && y < h->clientH;
}

// BN_PAINT, BN_HILITE, BN_UNHILITE and BN_DOUBLECLICKED go out for BS_USERBUTTON alone; BN_CLICKED
// goes out for every kind.
LRESULT ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool user = (h->style & 0x0F) == BS_USERBUTTON;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // This empty pair settles the pending update before the parent hears of it. If the parent
        // invalidates the button again while drawing, that request stays for a later paint.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        if (user) Notify(h, BN_PAINT);
        return 0;
    }
    case WM_LBUTTONDOWN:
        h->pressed = true;
        if (user) Notify(h, BN_HILITE);
        return 0;
    case WM_LBUTTONUP:
        // The press did not start on this button, so its release is no click.
        if (!h->pressed) return 0;
        // Cleared before any notice goes out, so a handler that sends further messages cannot
        // cause a second click.
        h->pressed = false;
        if (user) Notify(h, BN_UNHILITE);
        // The parent may have destroyed the button during BN_UNHILITE. Dragging off the button
        // before letting go cancels the click.
        if (core::Live(h) && Inside(h, lParam)) Notify(h, BN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        // pressed stays false here, so the release that ends a double click sends neither
        // BN_UNHILITE nor another BN_CLICKED.
        if (user) {
            Notify(h, BN_DOUBLECLICKED);
            return 0;
        }
        // Other kinds take the second press as an ordinary one, so two quick clicks give two
        // BN_CLICKED.
        return ButtonProc(h, WM_LBUTTONDOWN, wParam, lParam);
    default:
        return DefWindowProc(h, msg, wParam, lParam);
    }
}

}  // namespace

// ---------------------------------------------------------------- model access
const std::vector<HWND>& AllWindows() { return windows; }

const Window* WindowOf(HWND hwnd) { return core::Live(hwnd); }

HCURSOR CurrentCursor() { return cursor; }

POINT PointerPos() { return pointer; }

// A window named by SetCapture goes before the one that holds a press.
HWND CaptureWindow() { return capture ? capture : pressCapture; }

RECT ClientRectOnScreen(HWND hwnd) {
    if (!core::Live(hwnd)) return RECT{};
    POINT o = core::ClientOrigin(hwnd);
    return RECT{o.x, o.y, o.x + hwnd->clientW, o.y + hwnd->clientH};
}

HWND WindowFromPoint(POINT screen) { return Under(screen); }

// Falls back to 1 if there is no usable scale, so callers can multiply and size images without a
// test.
double DisplayScale() {
    double s = Screen().scale;
    return s > 0 ? s : 1.0;
}

namespace core {

// Needs core::ui in place to put the pointer at the middle of the screen. Assigning the three
// system classes afresh also undoes any icon or cursor SetClassWord gave them.
void StartWindows() {
    StopWindows();
    buttonClass = WindowClass{"button", CS_DBLCLKS, ButtonProc, nullptr, nullptr, nullptr, ""};
    dialogClass = WindowClass{"#dialog", 0, DialogWindowProc, nullptr, nullptr, nullptr, ""};
    controlClass = WindowClass{"#control", 0, ControlProc, nullptr, nullptr, nullptr, ""};
    ScreenInfo s = Screen();
    pointer = POINT{s.widthPx / 2, s.heightPx / 2};
}

void StopWindows() {
    // Contexts go first, because they draw on images that belong to the window records cleared
    // below.
    for (auto& [hdc, hwnd] : openDCs) DeleteImageDC(hdc);
    openDCs.clear();
    // Windows vanish without WM_DESTROY here; no program code runs during the clean-up.
    windows.clear();
    live.clear();
    records.clear();
    classes.clear();
    keyDown.fill(false);
    focus = capture = pressCapture = nullptr;
    cursor = nullptr;
}

// Looks the handle up by its value and does not follow it, so null and handles of destroyed
// windows can be passed. It gives back the same pointer, or null.
Window* Live(HWND hwnd) { return hwnd && live.count(hwnd) ? hwnd : nullptr; }

// A window counts as its own child. The walk follows the parent link of top-level windows too, so
// an owned window belongs to its owner here.
bool IsChildOf(HWND child, HWND parent) {
    for (HWND w = child; w; w = w->parent)
        if (w == parent) return true;
    return false;
}

WindowClass* SystemClass(WindowKind kind) {
    switch (kind) {
    case WindowKind::Button: return &buttonClass;
    case WindowKind::Dialog: return &dialogClass;
    case WindowKind::Control: return &controlClass;
    default: return nullptr;
    }
}

// A double click message stands in place of a second press, so it marks the button as down as
// well.
void TrackKeyState(const MSG& m) {
    switch (m.message) {
    case WM_KEYDOWN: keyDown[m.wParam & 0xFF] = true; break;
    case WM_KEYUP: keyDown[m.wParam & 0xFF] = false; break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: keyDown[VK_LBUTTON] = true; break;
    case WM_LBUTTONUP: keyDown[VK_LBUTTON] = false; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: keyDown[VK_RBUTTON] = true; break;
    case WM_RBUTTONUP: keyDown[VK_RBUTTON] = false; break;
    default: break;
    }
}

// A dialog or message box opened by a press takes the input from then on:
// the press's release goes to it (or is held back by the window system) and
// never reaches the window that was pressed. Without this, that window would
// still hold the press and take the next click made anywhere, and the button
// would still count as down.
void EndPress() {
    pressCapture = nullptr;
    keyDown[VK_LBUTTON] = keyDown[VK_RBUTTON] = false;
}

void BeforeDispatch(const MSG& m) {
    if (m.message != WM_MOUSEMOVE) return;
    Window* w = Live(m.hwnd);
    // Gives the pointer the cursor of the class when the mouse moves over a window. A class
    // without a cursor leaves the current one alone.
    if (w && w->cls && w->cls->cursor && cursor != w->cls->cursor) {
        cursor = w->cls->cursor;
        if (ui) ui->CursorChanged();
    }
}

// Adds up positions from the window to its top-level window. A child at 10,20 without a border, in
// a window at 100,50 whose client offset is 4,44, starts at 114,114. A dead handle gives 0,0.
POINT ClientOrigin(HWND hwnd) {
    POINT o{0, 0};
    for (Window* w = Live(hwnd); w; w = w->parent) {
        o.x += w->rect.left + w->clientOffset.x;
        o.y += w->rect.top + w->clientOffset.y;
        // A top-level window is already in screen coordinates, and its parent is just an owner, so
        // the sum ends here.
        if (!(w->style & WS_CHILD)) break;
    }
    return o;
}

// Makes the record and lists it, but sends no message, tells the front end nothing and leaves the
// rectangle to the caller.
HWND NewWindow(WindowClass* cls, WindowKind kind, const std::string& text, DWORD style,
               HWND parent, int id) {
    auto rec = std::make_unique<Window>();
    HWND h = rec.get();
    h->cls = cls;
    h->kind = kind;
    h->text = text;
    h->style = style;
    h->parent = parent;
    h->id = id;
    // Set before the first Layout, which takes the bars' width off the client area.
    h->bars[SB_HORZ].shown = (style & WS_HSCROLL) != 0;
    h->bars[SB_VERT].shown = (style & WS_VSCROLL) != 0;
    // Moves the ownership, not the object, so h stays right.
    records.push_back(std::move(rec));
    windows.push_back(h);
    live.insert(h);
    return h;
}

// Takes a window out of use without sending it a message. Its children are not touched;
// DestroyWindow drops them first.
void DropWindow(HWND hwnd) {
    if (!Live(hwnd)) return;
    // Contexts still open on the window are deleted here, and their entries go too. EndPaint and
    // ReleaseDC see from the missing entry that they must not delete them again.
    for (auto it = openDCs.begin(); it != openDCs.end();) {
        if (it->second == hwnd) {
            DeleteImageDC(it->first);
            it = openDCs.erase(it);
        } else {
            ++it;
        }
    }
    // After this and the removal from live, the old handle fails every Live test.
    ForgetWindowMessages(hwnd);
    std::erase(windows, hwnd);
    live.erase(hwnd);
    if (focus == hwnd) focus = nullptr;
    if (capture == hwnd) capture = nullptr;
    if (pressCapture == hwnd) pressCapture = nullptr;
    // The record stays until Shutdown: the program may still hold the handle.
}

}  // namespace core

// ---------------------------------------------------------------- classes
BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    std::string key = Lower(wc->lpszClassName);
    // Names are compared without case. The system's button class cannot be replaced, nor can a
    // class be registered twice.
    if (key == "button" || classes.count(key)) return FALSE;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    // The class keeps its own copy of the names, so the caller's texts need not outlive this call.
    c->menuName = wc->lpszMenuName ? wc->lpszMenuName : "";
    classes[key] = std::move(c);
    return TRUE;
}

static WindowClass* FindClass(const char* name) {
    std::string key = Lower(name);
    if (key == "button") return &buttonClass;
    auto it = classes.find(key);
    return it == classes.end() ? nullptr : it->second.get();
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
    WindowClass* c = FindClass(className);
    // The name and menu name put into *out point into the class itself and are good as long as it
    // stays registered.
    if (!c || !out) return FALSE;
    *out = WNDCLASS{c->style, c->proc, GetInstance(), c->icon, c->cursor, c->background,
                    c->menuName.empty() ? nullptr : c->menuName.c_str(), c->name.c_str()};
    return TRUE;
}

// ---------------------------------------------------------------- create/destroy
HWND CreateWindow(const char* className, const char* text, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU hMenuOrId, HINSTANCE, void* param) {
    WindowClass* cls = FindClass(className);
    if (!cls) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    // A child needs a living parent for its coordinates. A top-level window may have none.
    if (child && !core::Live(parent)) return nullptr;
    WindowKind kind = cls == &buttonClass ? WindowKind::Button : WindowKind::Normal;
    // The one argument is a control id for a child and a menu for a top-level window.
    int id = child ? int(reinterpret_cast<std::intptr_t>(hMenuOrId)) : 0;
    // Made hidden even if WS_VISIBLE was asked for. ShowWindow sets the flag at the end; if it
    // were set already, ShowWindow would see no change and send nothing.
    HWND h = core::NewWindow(cls, kind, text ? text : "", style & ~WS_VISIBLE, parent, id);
    if (!child) {
        // A menu passed in goes before the one named by the class. It is attached before Layout
        // because the menu bar takes 20 pixels off the client height.
        Menu* menu = hMenuOrId ? hMenuOrId : (cls->menuName.empty() ? nullptr : LoadMenu(nullptr, cls->menuName.c_str()));
        if (menu) core::AttachMenu(menu, h);
    }
    RECT scr = ScreenRect();
    // A default x replaces y as well, whatever y was: on a screen of 1600 x 1200 the window starts
    // at 200,150, and a default width below makes it 1200 x 900. A child gets zeros.
    if (x == CW_USEDEFAULT) x = child ? 0 : scr.right / 8, y = child ? 0 : scr.bottom / 8;
    if (width == CW_USEDEFAULT)
        width = child ? 0 : scr.right * 3 / 4, height = child ? 0 : scr.bottom * 3 / 4;
    h->maximized = !child && (style & WS_MAXIMIZE);
    // Negative sizes count as 0. Maximized windows take the whole screen, whatever was asked for.
    h->rect = h->maximized ? scr : RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    // Before the front end and WM_CREATE, so that both find the client size worked out.
    Layout(*h);
    if (core::ui) core::ui->WindowCreated(h);
    // The answer -1 refuses the window. It is then destroyed in the usual way and so still gets
    // WM_DESTROY.
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // The handler may have destroyed the window itself and still returned another value.
    if (!core::Live(h)) return nullptr;
    // Sent even for a window that stays hidden, so the program learns its first client size before
    // anything is shown.
    SendSize(h);
    if (style & WS_VISIBLE) ShowWindow(h, h->maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    return h;
}

static void SendDestroy(HWND h, std::vector<HWND>& order) {
    // Noted before the message, so order holds parents ahead of their children.
    order.push_back(h);
    SendMessage(h, WM_DESTROY, 0, 0);
    // The children are gathered after WM_DESTROY, when the handler may have removed some, and into
    // a list of their own, since handlers can change windows during the loop below.
    std::vector<HWND> kids;
    for (HWND w : windows)
        if (w->parent == h && (w->style & WS_CHILD)) kids.push_back(w);
    for (HWND k : kids)
        if (core::Live(k)) SendDestroy(k, order);
}

// Works in two passes: first all WM_DESTROY messages, parent before child, while every handle
// still works; then the windows are dropped from the end of the list. A parent P with children A
// and B gets messages as P, A, B and is dropped as B, A, P.
BOOL DestroyWindow(HWND hwnd) {
    if (!core::Live(hwnd)) return FALSE;
    std::vector<HWND> order;
    SendDestroy(hwnd, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // A handler may have destroyed this window in a nested call already.
        if (!core::Live(*it)) continue;
        if (core::ui) core::ui->WindowDestroyed(*it);
        core::DropWindow(*it);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return core::Live(hwnd) ? TRUE : FALSE; }

// ---------------------------------------------------------------- show/move/text
BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = core::Live(hwnd);
    if (!w) return FALSE;
    // The result tells whether the window was visible before, not whether the call worked.
    bool was = w->visible;
    bool show = cmd != SW_HIDE;
    // Maximizing comes before showing, so the window first appears at its full size. Other
    // commands do not undo it; MoveWindow does.
    if (cmd == SW_SHOWMAXIMIZED && !w->maximized && !(w->style & WS_CHILD)) {
        w->maximized = true;
        Reshape(w, ScreenRect());
        if (core::ui) core::ui->WindowStyleChanged(w);
    }
    if (show != was) {
        // Needs the visible flag still set, since Uncover ignores hidden children.
        if (!show) Uncover(*w);
        w->visible = show;
        w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        SendMessage(w, WM_SHOWWINDOW, show, 0);
        if (show) Invalidate(*w, nullptr, true);
        // The focus must not stay inside a hidden window. It goes to the parent, or to no window
        // if there is none.
        if (!show && focus && core::IsChildOf(focus, w)) SetFocus(w->parent);
        if (core::ui && core::Live(w)) core::ui->WindowShown(w);
    }
    return was ? TRUE : FALSE;
}

// A child is visible only if all its parents up to the top-level window are. The owner of a
// top-level window does not matter.
BOOL IsWindowVisible(HWND hwnd) {
    for (Window* w = core::Live(hwnd); w; w = (w->style & WS_CHILD) ? w->parent : nullptr)
        if (!w->visible) return FALSE;
    return core::Live(hwnd) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = core::Live(hwnd);
    if (!w) return FALSE;
    if (w->maximized && !(w->style & WS_CHILD)) {
        // Cleared before Reshape, because Border gives a maximized window no frame and the client
        // area would come out too large.
        w->maximized = false;
        if (core::ui) core::ui->WindowStyleChanged(w);
    }
    Reshape(w, RECT{x, y, x + std::max(0, width), y + std::max(0, height)});
    // Reshape has repainted already if the client size changed; this also covers a plain move.
    if (repaint && core::Live(w)) Invalidate(*w, nullptr, true);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = core::Live(hwnd);
    if (!w || !rect) return FALSE;
    *rect = WholeClient(*w);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = core::Live(hwnd);
    if (!w || !rect) return FALSE;
    POINT o{0, 0};
    // A child's rectangle is kept relative to its parent's client area and is turned into screen
    // coordinates here.
    if ((w->style & WS_CHILD) && w->parent) o = core::ClientOrigin(w->parent);
    *rect = RECT{w->rect.left + o.x, w->rect.top + o.y, w->rect.right + o.x, w->rect.bottom + o.y};
    return TRUE;
}

void SetWindowText(HWND hwnd, const char* text) {
    Window* w = core::Live(hwnd);
    if (!w) return;
    w->text = text ? text : "";
    if (!core::ui) return;
    // A control is shown by its dialog, so the front end is told about the dialog and which of its
    // controls changed.
    if (w->kind == WindowKind::Control) core::ui->DialogChanged(w->parent, w);
    else core::ui->WindowTextChanged(w);
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    Window* w = core::Live(hwnd);
    if (!buffer || size <= 0) return 0;
    // The buffer is emptied even for a dead handle, so the caller can use it without looking at
    // the result.
    buffer[0] = 0;
    if (!w) return 0;
    int n = std::min(int(w->text.size()), size - 1);
    std::memcpy(buffer, w->text.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

HWND GetParent(HWND hwnd) {
    Window* w = core::Live(hwnd);
    return w ? w->parent : nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = core::Live(hwnd);
    return w ? w->id : 0;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const Window* w = core::Live(hwnd);
    return w && w->enabled;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = core::Live(hwnd);
    if (!w) return FALSE;
    // As in the classic call, the result is the former state: TRUE if the window was disabled
    // before.
    BOOL wasDisabled = w->enabled ? FALSE : TRUE;
    w->enabled = enable != FALSE;
    if (core::ui) {
        if (w->kind == WindowKind::Control) core::ui->DialogChanged(w->parent, w);
        else core::ui->WindowStyleChanged(w);
    }
    return wasDisabled;
}

BOOL FlashWindow(HWND hwnd, BOOL) {
    if (!core::Live(hwnd)) return FALSE;
    if (core::ui) core::ui->Flash(hwnd);
    return TRUE;
}

// ---------------------------------------------------------------- status line and tips
void SetStatusText(HWND hwnd, int part, const char* text) {
    Window* w = core::Live(hwnd);
    if (!w || part < 0 || part >= StatusParts) return;
    std::string now = text ? text : "";
    // Setting the same text again causes no redraw, so a program may do it as often as it likes.
    if (w->status[part] == now) return;
    w->status[part] = std::move(now);
    if (core::ui) core::ui->StatusChanged(w);
}

int GetStatusText(HWND hwnd, int part, char* buffer, int size) {
    const Window* w = core::Live(hwnd);
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (!w || part < 0 || part >= StatusParts) return 0;
    int n = int(std::min<size_t>(w->status[part].size(), size_t(size - 1)));
    std::memcpy(buffer, w->status[part].data(), size_t(n));
    // At most size - 1 characters are copied, which leaves this place for the closing zero.
    buffer[n] = 0;
    return n;
}

void ShowStatusLine(HWND hwnd, BOOL show) {
    Window* w = core::Live(hwnd);
    // Nothing changes for a repeated call, so no stray WM_SIZE is sent.
    if (!w || w->statusShown == bool(show)) return;
    w->statusShown = show;
    // The row comes out of the window, not out of its client coordinates:
    // the client area gets shorter, as it does for a scroll bar.
    if (Layout(*w)) {
        Invalidate(*w, nullptr, true);
        SendSize(w);
    }
    // The WM_SIZE handler may have destroyed the window.
    if (core::ui && core::Live(w)) core::ui->StatusChanged(w);
}

BOOL IsStatusLineShown(HWND hwnd) {
    const Window* w = core::Live(hwnd);
    return w && w->statusShown;
}

void SetToolTip(HWND hwnd, const RECT& area, const char* text) {
    Window* w = core::Live(hwnd);
    if (!w) return;
    auto same = [&](const Window::Tip& t) {
        return t.area.left == area.left && t.area.top == area.top && t.area.right == area.right &&
               t.area.bottom == area.bottom;
    };
    // A tip belongs to exactly this rectangle: a new text replaces the old one, and null or empty
    // text removes it. Overlapping areas with other edges are kept.
    std::erase_if(w->tips, same);
    if (text && *text) w->tips.push_back(Window::Tip{area, text});
}

const char* ToolTipAt(HWND hwnd, int x, int y) {
    const Window* w = core::Live(hwnd);
    if (!w) return "";
    // Where areas overlap, the tip set first is taken. The text belongs to the window and is good
    // until its tips change.
    for (const Window::Tip& t : w->tips)
        if (x >= t.area.left && x < t.area.right && y >= t.area.top && y < t.area.bottom) return t.text.c_str();
    return "";
}

void StepDisplayScale(int step) {
    if (core::ui) core::ui->StepScale(step);
}

double UserDisplayScale() { return core::ui ? core::ui->UserScale() : 1.0; }

// Changes the class, and so all windows that share it. An index other than the two below changes
// nothing and gives 0.
std::uintptr_t SetClassWord(HWND hwnd, int index, std::uintptr_t value) {
    Window* w = core::Live(hwnd);
    if (!w || !w->cls) return 0;
    std::uintptr_t old = 0;
    if (index == GCW_HCURSOR) {
        old = reinterpret_cast<std::uintptr_t>(w->cls->cursor);
        w->cls->cursor = reinterpret_cast<HCURSOR>(value);
    } else if (index == GCW_HICON) {
        old = reinterpret_cast<std::uintptr_t>(w->cls->icon);
        w->cls->icon = reinterpret_cast<HICON>(value);
    }
    // The current cursor variable is not changed here; BeforeDispatch takes up the new class
    // cursor at the next mouse move.
    if (core::ui) core::ui->CursorChanged();
    return old;
}

std::uintptr_t GetClassWord(HWND hwnd, int index) {
    Window* w = core::Live(hwnd);
    if (!w || !w->cls) return 0;
    if (index == GCW_HCURSOR) return reinterpret_cast<std::uintptr_t>(w->cls->cursor);
    if (index == GCW_HICON) return reinterpret_cast<std::uintptr_t>(w->cls->icon);
    return 0;
}

// ---------------------------------------------------------------- painting
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    // No window means all of them, children included.
    if (!hwnd) {
        for (HWND w : windows) Invalidate(*w, nullptr, erase);
        return TRUE;
    }
    Window* w = core::Live(hwnd);
    if (!w) return FALSE;
    Invalidate(*w, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = core::Live(hwnd);
    if (!w) return FALSE;
    // One rectangle per window: only a rectangle covering it all clears it.
    if (!rect || (rect->left <= w->invalid.left && rect->top <= w->invalid.top &&
                  rect->right >= w->invalid.right && rect->bottom >= w->invalid.bottom)) {
        w->hasInvalid = false;
        w->erase = false;
    }
    return TRUE;
}

// Reports the pending rectangle without settling it; the update stays due until BeginPaint or
// ValidateRect.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = core::Live(hwnd);
    bool pending = w && w->hasInvalid;
    if (rect) *rect = pending ? w->invalid : RECT{0, 0, 0, 0};
    if (!pending) return FALSE;
    if (erase && w->erase) {
        // Cleared before the message goes out, so the background is not erased a second time by
        // BeginPaint.
        w->erase = false;
        HDC hdc = CreateImageDC(&BackingImage(*w), DisplayScale());
        if (!hdc) return TRUE;
        // While listed here, the context keeps its image through a resize, and it is deleted with
        // the window if the handler destroys that.
        openDCs[hdc] = w;
        SetDCClipRect(hdc, &w->invalid);
        SendMessage(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        // erase gives 0 if DropWindow has deleted the context meanwhile; deleting it twice is
        // avoided that way.
        if (openDCs.erase(hdc)) DeleteImageDC(hdc);
    }
    return TRUE;
}

void UpdateWindow(HWND hwnd) {
    Window* w = core::Live(hwnd);
    // Calls the window procedure at once instead of going through the queue, and does nothing if
    // no update is due or the window is hidden.
    if (w && w->hasInvalid && IsWindowVisible(w)) SendMessage(w, WM_PAINT, 0, 0);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = core::Live(hwnd);
    if (!w || !ps) return nullptr;
    // Copied before the flags are cleared. With nothing pending the rectangle is empty, and so is
    // the clip set from it.
    ps->rcPaint = w->hasInvalid ? w->invalid : RECT{0, 0, 0, 0};
    bool erase = w->erase;
    // Cleared before BackingImage and WM_ERASEBKGND, either of which may invalidate the window
    // again. Such a request then survives this paint instead of being lost with it.
    w->hasInvalid = false;
    w->erase = false;
    HDC hdc = CreateImageDC(&BackingImage(*w), DisplayScale());
    if (!hdc) return nullptr;
    openDCs[hdc] = w;
    ps->hdc = hdc;
    SetDCClipRect(hdc, &ps->rcPaint);
    // Tells the program to erase the background itself: true if erasing was due and the handler
    // answered 0, as DefWindowProc does for a class without a brush.
    ps->fErase = erase && !SendMessage(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps || !ps->hdc) return;
    // The entry is gone if the window was destroyed while painting, and its context with it.
    if (openDCs.erase(ps->hdc)) DeleteImageDC(ps->hdc);
    if (core::ui && core::Live(hwnd)) core::ui->Present(hwnd, ps->rcPaint);
}

HDC GetDC(HWND hwnd) {
    // This context is not listed in openDCs; ReleaseDC with a null window deletes it directly.
    if (!hwnd) return CreateScreenDC();
    Window* w = core::Live(hwnd);
    if (!w) return nullptr;
    HDC hdc = CreateImageDC(&BackingImage(*w), DisplayScale());
    if (hdc) openDCs[hdc] = w;
    return hdc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (!hdc) return 0;
    if (!hwnd) return DeleteDC(hdc);
    // A context not on the list was released before or went with its window.
    if (!openDCs.erase(hdc)) return 0;
    // Only what the context drew is shown anew: a mouse move that draws a
    // frame copies the frame's box to the screen, not the whole window.
    std::vector<RECT> drawn = ImageDamage(hdc);
    // The damage list is taken first, since it belongs to the context deleted here.
    DeleteImageDC(hdc);
    if (core::ui && core::Live(hwnd))
        for (const RECT& box : drawn) core::ui->Present(hwnd, box);
    return 1;
}

// ---------------------------------------------------------------- scroll bars
static void ForBars(HWND hwnd, int bar, void (*fn)(Window&, int, void*), void* arg) {
    // Runs fn for the bar asked for, or for the horizontal and then the vertical one with SB_BOTH.
    // The callbacks capture nothing, so their data travels through arg.
    Window* w = core::Live(hwnd);
    if (!w) return;
    if (bar == SB_HORZ || bar == SB_BOTH) fn(*w, SB_HORZ, arg);
    if (bar == SB_VERT || bar == SB_BOTH) fn(*w, SB_VERT, arg);
}

static void ShowBar(Window& w, int bar, bool show) {
    if (w.bars[bar].shown == show) return;
    w.bars[bar].shown = show;
    // The client area is worked out again at once, because a bar takes its 17 pixels from it.
    if (Layout(w)) {
        Invalidate(w, nullptr, true);
        SendSize(&w);
    }
    // The front end is told even if the client size stayed the same, for example in a window too
    // small to have any client area.
    if (core::ui && core::Live(&w)) core::ui->WindowMoved(&w);
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL) {
    int range[2] = {minPos, maxPos};
    ForBars(hwnd, bar, [](Window& w, int b, void* a) {
        int* r = static_cast<int*>(a);
        ScrollBarState& s = w.bars[b];
        s.min = r[0];
        s.max = r[1];
        // The range may run backwards, but std::clamp needs its lower bound first. With a new
        // range of 0 to 50, a position of 80 becomes 50.
        s.pos = std::clamp(s.pos, std::min(s.min, s.max), std::max(s.min, s.max));
        // As the classic system did: an empty range hides the bar, any other shows it.
        ShowBar(w, b, r[0] != r[1]);
        // Showing or hiding the bar may have sent WM_SIZE, whose handler can destroy the window.
        if (core::ui && core::Live(&w)) core::ui->ScrollBarChanged(&w, b);
    }, range);
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    Window* w = core::Live(hwnd);
    // Anything but SB_VERT reads the horizontal bar.
    int b = bar == SB_VERT ? SB_VERT : SB_HORZ;
    if (minPos) *minPos = w ? w->bars[b].min : 0;
    if (maxPos) *maxPos = w ? w->bars[b].max : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
    Window* w = core::Live(hwnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    ScrollBarState& s = w->bars[bar];
    int old = s.pos;
    // Kept inside the range, whichever way round its ends are. The result is the position before
    // the call.
    s.pos = std::clamp(pos, std::min(s.min, s.max), std::max(s.min, s.max));
    if (core::ui) core::ui->ScrollBarChanged(w, bar);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window* w = core::Live(hwnd);
    return w && (bar == SB_HORZ || bar == SB_VERT) ? w->bars[bar].pos : 0;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    bool on = show != FALSE;
    ForBars(hwnd, bar, [](Window& w, int b, void* a) { ShowBar(w, b, *static_cast<bool*>(a)); }, &on);
}

// ---------------------------------------------------------------- focus/capture/cursor
HWND SetFocus(HWND hwnd) {
    HWND old = focus;
    // A dead handle leaves the focus where it is.
    if (hwnd && !core::Live(hwnd)) return nullptr;
    if (hwnd == old) return old;
    // Changed before the messages, so a handler that calls GetFocus sees the new window.
    focus = hwnd;
    // Each window is tested just before its message, since the first handler may destroy the
    // second window.
    if (core::Live(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (core::Live(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    // Passes focus rather than hwnd: a handler may have moved the focus on, and the front end
    // should hear where it ended up.
    if (core::ui) core::ui->FocusChanged(focus);
    return old;
}

HWND GetFocus() { return focus; }

HWND SetCapture(HWND hwnd) {
    HWND old = CaptureWindow();
    // Null or a dead handle ends the explicit capture; one that comes from a button press goes on.
    capture = core::Live(hwnd);
    return old;
}

void ReleaseCapture() {
    capture = nullptr;
    // The press is let go too, so moves go to the window under the pointer even while the button
    // is still down.
    pressCapture = nullptr;
}

HCURSOR SetCursor(HCURSOR c) {
    HCURSOR old = cursor;
    if (c != cursor) {
        cursor = c;
        if (core::ui) core::ui->CursorChanged();
    }
    return old;
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    *pt = pointer;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    pointer = POINT{x, y};
    if (core::ui) core::ui->WarpPointer(pointer);
    // The classic system reported a warp as one mouse move.
    HWND target = CaptureWindow() ? CaptureWindow() : Under(pointer);
    // Over none of the program's windows there is nobody to tell.
    if (target) {
        POINT c = pointer;
        ScreenToClient(target, &c);
        core::PostInput(MSG{target, WM_MOUSEMOVE, KeyFlags(), MAKELPARAM(c.x, c.y), GetTickCount(), pointer});
    }
    return TRUE;
}

void ClientToScreen(HWND hwnd, POINT* pt) {
    if (!pt || !core::Live(hwnd)) return;
    POINT o = core::ClientOrigin(hwnd);
    pt->x += o.x;
    pt->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* pt) {
    if (!pt || !core::Live(hwnd)) return;
    POINT o = core::ClientOrigin(hwnd);
    pt->x -= o.x;
    pt->y -= o.y;
}

// The top bit of the result stands for a key that is down, which makes the value negative.
short GetKeyState(int vk) { return (vk >= 0 && vk < 256 && keyDown[size_t(vk)]) ? short(0x8000) : 0; }

// ---------------------------------------------------------------- input
void PostMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys) {
    Window* w = core::Live(hwnd);
    // While a modal dialog is open its owner takes no input, as on the classic system.
    if (!w || ActiveDialog()) return;
    // The front end gives the point relative to hwnd. It goes through screen coordinates because
    // the message may be for another window, whose own coordinates are worked out at the end.
    POINT screen{x, y};
    ClientToScreen(w, &screen);
    pointer = screen;
    bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
    // Chosen before the press capture is changed below, so a release still reaches the window that
    // got the press, wherever the pointer is by then.
    HWND target = CaptureWindow() ? CaptureWindow() : w;
    // A second button pressed meanwhile does not take over; the first release of any button ends
    // the press.
    if (down && !CaptureWindow()) pressCapture = w;
    if (up && pressCapture) pressCapture = nullptr;
    // A class without CS_DBLCLKS gets an ordinary press instead. One subtraction serves all three
    // buttons, because each has its double click message the same distance after its press
    // message.
    bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    if (dbl && !(target->cls && (target->cls->style & CS_DBLCLKS)))
        msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    POINT c = screen;
    ScreenToClient(target, &c);
    core::PostInput(MSG{target, msg, keys, MAKELPARAM(c.x, c.y), GetTickCount(), screen});
}

void PostKey(UINT msg, int vk, char ch) {
    // An open dialog takes the keyboard: Enter and Escape are passed to it when pressed, and all
    // other keys are dropped here.
    HWND dlg = ActiveDialog();
    if (dlg) {
        if (msg == WM_KEYDOWN && (vk == VK_RETURN || vk == VK_ESCAPE)) DialogKey(dlg, vk);
        return;
    }
    HWND target = focus;
    if (!target) {
        // Without a focus window, keys go to the oldest visible top-level window of the program.
        for (HWND w : windows)
            if (!(w->style & WS_CHILD) && w->kind == WindowKind::Normal && w->visible) {
                target = w;
                break;
            }
    }
    if (!target) return;
    // The low word is a repeat count of 1, and the character stands in bits 16 to 23: 'A' gives
    // 0x00410001.
    LPARAM lp = LPARAM(1 | (std::uintptr_t(BYTE(ch)) << 16));
    // Bits 30 and 31 mark a key that was down and is now released.
    if (msg == WM_KEYUP) lp |= LPARAM(0xC0000000u);
    core::PostInput(MSG{target, msg, WPARAM(vk & 0xFF), lp, GetTickCount(), pointer});
}

void PostScroll(HWND hwnd, int bar, WORD code, int pos) {
    if (!core::Live(hwnd)) return;
    UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The code goes into the low word and the position into the high word, which holds 16 bits.
    PostMessage(hwnd, msg, MAKEWPARAM(code, pos), 0);
}

void PostWheelZoom(HWND hwnd, int steps, int x, int y, WPARAM keys) {
    // Zero steps would be a wheel message without movement, so none is posted.
    if (core::Live(hwnd) && steps)
        PostMessage(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(int(keys), steps), MAKELPARAM(x, y));
}

void PostClose(HWND hwnd) {
    // Posted as a request: the window's procedure decides, and DefWindowProc answers it by
    // destroying the window.
    if (core::Live(hwnd)) PostMessage(hwnd, WM_CLOSE, 0, 0);
}

// Takes what the front end knows, the client area on the screen, and works back to the outer
// rectangle that Reshape wants.
void SetClientGeometry(HWND hwnd, int screenX, int screenY, int clientW, int clientH) {
    Window* w = core::Live(hwnd);
    if (!w) return;
    POINT o{0, 0};
    if ((w->style & WS_CHILD) && w->parent) o = core::ClientOrigin(w->parent);
    int left = screenX - o.x - w->clientOffset.x, top = screenY - o.y - w->clientOffset.y;
    // Frame, bars and status line together. If the window is 300 wide with a client area of 275,
    // the difference is 25, and a new client width of 400 makes it 425.
    int extraW = (w->rect.right - w->rect.left) - w->clientW;
    int extraH = (w->rect.bottom - w->rect.top) - w->clientH;
    Reshape(w, RECT{left, top, left + clientW + extraW, top + clientH + extraH});
}

void SurfaceLost(HWND hwnd) {
    Window* w = core::Live(hwnd);
    if (!w || !w->lent) return;
    // Painting must end before the image is let go. BackingImage finds a new surface or makes an
    // image at the next use.
    EndImagePainting(&w->image);
    w->image = QImage();
    w->lent = false;
    Invalidate(*w, nullptr, true);
}

void DisplayScaleChanged() {
    for (HWND w : windows) {
        if (w->kind == WindowKind::Dialog || w->kind == WindowKind::Control) continue;
        // Window pixels do not depend on the scale, so the client size often stays. The image is
        // made anew at its next use, where BackingImage finds that its pixel size no longer fits.
        Layout(*w);
        Invalidate(*w, nullptr, true);
        if (core::ui) core::ui->WindowMoved(w);
    }
}

// ---------------------------------------------------------------- default procedure
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = core::Live(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE: DestroyWindow(w); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are not part of its code and are masked off.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(w, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Painting nothing still matters: the pair erases the background if that is due and clears
        // the update, which would otherwise stay pending.
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        COLORREF c;
        // The answer 0 makes BeginPaint set fErase, so the program knows the background is still
        // to be painted.
        if (!w->cls || !w->cls->background || !GetBrushColor(w->cls->background, &c)) return 0;
        // BeginPaint has clipped the context to the update rectangle.
        RECT r = WholeClient(*w);
        FillRect(reinterpret_cast<HDC>(wParam), &r, w->cls->background);
        return 1;
    }
    default: return 0;
    }
}

// ---------------------------------------------------------------- metrics
int GetSystemMetrics(int index) {
    ScreenInfo s = Screen();
    switch (index) {
    case SM_CXSCREEN: return s.widthPx;
    case SM_CYSCREEN: return s.heightPx;
    case SM_CYHSCROLL: return kScrollBar;
    case SM_CYCAPTION: return kCaption;
    case SM_CXICON: case SM_CYICON: return kIcon;
    case SM_CYMENU: return kMenuBar;
    case SM_MOUSEPRESENT: return core::ui && core::ui->MousePresent() ? 1 : 0;
    default: return 0;
    }
}

void MessageBeep(UINT type) {
    if (core::ui) core::ui->Beep(type);
}

}  // namespace win
