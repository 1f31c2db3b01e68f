// qt_stamps.cpp — frame stamps: when input came and when its frame was out.
//
// With KORV_FRAME_STAMPS=FILE the front end appends one line "WHAT NS" to
// FILE (nanoseconds since the epoch) for every input event as the X server's
// queue hands it over ("key", "key-release", "press", "release", "motion",
// "expose"), and "flushed NS" after each expose or update of a top-level
// window, once a round trip to the server has shown that it has every
// request before it, the backing store's put of the frame among them.
// bench/window.sh reads the file to measure the latency a user sees. Unset,
// nothing is installed and nothing is done.
#include "platform/qt/qt_internal.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace win::qtfe {
namespace {

std::FILE* stamps = nullptr;
xcb_connection_t* connection = nullptr;
std::uint8_t xinput = 0;                  // the XInput extension's major opcode, 0 without it

void Stamp(const char* what) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::fprintf(stamps, "%s %lld\n", what, static_cast<long long>(ns));
    std::fflush(stamps);
}

// The input an X event is, or 0 for the rest. Pointer and keys come as
// XInput 2 events where the server has the extension, else as core events.
const char* InputKind(const xcb_generic_event_t* e) {
    int type = e->response_type & 0x7f;
    if (type == XCB_GE_GENERIC) {
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
        if (!xinput || ge->extension != xinput) return nullptr;
        type = ge->event_type;            // XI_KeyPress 2 .. XI_Motion 6: the core numbers
        if (type < XCB_KEY_PRESS || type > XCB_MOTION_NOTIFY) return nullptr;
    }
    switch (type) {
    case XCB_KEY_PRESS: return "key";
    case XCB_KEY_RELEASE: return "key-release";
    case XCB_BUTTON_PRESS: return "press";
    case XCB_BUTTON_RELEASE: return "release";
    case XCB_MOTION_NOTIFY: return "motion";
    case XCB_EXPOSE: return "expose";
    default: return nullptr;
    }
}

class InputStamps final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type == "xcb_generic_event_t")
            if (const char* kind = InputKind(static_cast<const xcb_generic_event_t*>(message))) Stamp(kind);
        return false;
    }
};

// Handles a top-level window's expose and update itself, so that the stamp
// follows the flush they end with.
class FlushStamps final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* target, QEvent* e) override
    {
        if (e->type() != QEvent::Expose && e->type() != QEvent::UpdateRequest) return false;
        target->event(e);
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        std::free(reply);
        Stamp("flushed");
        return true;
    }
};

FlushStamps* flushStamps = nullptr;

}  // namespace

void StartFrameStamps() {
    const char* path = std::getenv("KORV_FRAME_STAMPS");
    if (stamps || !path || !*path) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        std::fprintf(stderr, "KORV_FRAME_STAMPS: frame stamps need the X11 platform (QT_QPA_PLATFORM=xcb)\n");
        return;
    }
    stamps = std::fopen(path, "a");
    if (!stamps) {
        std::fprintf(stderr, "KORV_FRAME_STAMPS: cannot write %s: %s\n", path, std::strerror(errno));
        return;
    }
    connection = x11->connection();
    const char name[] = "XInputExtension";
    if (auto* ext = xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr)) {
        if (ext->present) xinput = ext->major_opcode;
        std::free(ext);
    }
    QCoreApplication::instance()->installNativeEventFilter(new InputStamps);
    flushStamps = new FlushStamps(QCoreApplication::instance());
}

void StampFlushes(QtWindow& w) {
    if (!flushStamps || !w.frame) return;
    w.frame->installEventFilter(flushStamps);
    if (QWindow* handle = w.frame->windowHandle()) handle->installEventFilter(flushStamps);
}

}  // namespace win::qtfe
