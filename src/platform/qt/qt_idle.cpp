// qt_idle.cpp — tells a test driver when the program has settled.
//
// A driver that sends input to the real window (tests/xvfb) must know when
// the program has taken that input in and the screen shows the outcome;
// a fixed sleep is either too long or, on a loaded machine, too short. When
// KORV_IDLE_ASK and KORV_IDLE_TELL name two FIFOs, the driver writes a
// number (a line of digits) to the first after its input, and the program
// writes the same line back to the second once it has settled:
//
//   - it waits again (the core's wait with nothing posted and no timer due,
//     or a modal loop of Qt's own: a message box, a menu), and not for a
//     timer in the middle of a handler (a box that blinks before a mode
//     changes: the change comes after the last tick);
//   - every event the X server sent before the question has been taken in;
//   - nothing was left to deliver: no event, no paint, no expose;
//   - no caption is inverted for its moment (Flash): its end is a change
//     already on its way;
//   - the X server has processed everything painted (the backing store's
//     images): a property changed on a window of our own comes back as the
//     last event, after all of that.
//
// The round trip is that property, not a blocking request: Qt reads the
// connection on a thread of its own, so after a blocking reply the events
// before it may not have reached the event loop yet; the property's notice
// comes through the loop itself, behind them. A round in which anything at
// all was delivered gives no answer (the loop goes round and asks again at
// its next block), so the answer comes from a round in which nothing
// happened since the loop decided to block. Without the two variables none
// of this exists.
#include "platform/qt/qt_internal.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace win::qtfe {
namespace {

constexpr int kMarkTimeoutMs = 10000;     // a server that does not answer this long is gone
constexpr size_t kMaxQuestion = 20;       // digits of one question

// Opens a FIFO named by an environment variable, never blocking; -1 when
// the variable is unset, the name is no FIFO or cannot be opened.
int OpenFifo(const char* variable) {
    const char* path = std::getenv(variable);
    if (!path || !*path) return -1;
    int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        std::fprintf(stderr, "korv: %s=%s is not a FIFO that can be opened: no idle reports.\n", variable, path);
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

class Reports final : public QObject, public QAbstractNativeEventFilter {
public:
    Reports(int askFd, int tellFd) : ask_(askFd), tell_(tellFd) {}

    void Start()
    {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && x11->connection()) StartMarks(x11->connection());
        auto* notifier = new QSocketNotifier(ask_, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { ReadQuestions(); });
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { AboutToBlock(); });
        ReadQuestions();                  // a question written before we started
    }

protected:
    // Counts what the loop delivers to anything but our own objects.
    bool eventFilter(QObject* target, QEvent*) override
    {
        if (target != this && target->parent() != this) ++delivered_;
        return false;
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window != markWindow_ || p->atom != markAtom_) return false;
        ++marksSeen_;
        return true;
    }

private:
    void StartMarks(xcb_connection_t* c)
    {
        static const char name[] = "_KORV_IDLE_MARK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (!atom || !screen) {
            std::free(atom);
            return;
        }
        markAtom_ = atom->atom;
        std::free(atom);
        markWindow_ = xcb_generate_id(c);
        uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, markWindow_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        x_ = c;
    }

    // Takes in whole lines of digits; the last one is the question to answer.
    void ReadQuestions()
    {
        char buffer[256];
        ssize_t n;
        while ((n = read(ask_, buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                char ch = buffer[i];
                if (ch == '\n') {
                    if (!line_.empty()) {
                        question_ = line_;
                        answered_ = false;
                    }
                    line_.clear();
                } else if (ch >= '0' && ch <= '9' && line_.size() < kMaxQuestion) {
                    line_ += ch;
                }
            }
        }
    }

    void AboutToBlock()
    {
        if (settling_ || answered_ || question_.empty()) return;
        settling_ = true;
        // The filters see events only while a question waits for its answer.
        qApp->installEventFilter(this);
        if (x_) qApp->installNativeEventFilter(this);
        bool settled = Settled();
        if (x_) qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
        if (settled) {
            std::string answer = question_ + "\n";
            if (write(tell_, answer.data(), answer.size()) < 0 && errno != EAGAIN)
                std::fprintf(stderr, "korv: idle report not written: %s\n", std::strerror(errno));
            answered_ = true;
        }
        settling_ = false;
    }

    // One round: settled when nothing at all was delivered in it. Anything
    // delivered may have ended the loop that is about to block (a key that
    // answers a message box, input for the core's wait), so the loop is
    // woken to look at its own condition and, if it still waits, the next
    // time it is about to block asks again. A caption inverted for a moment
    // waits for its timer (its end is a change on its way), and so does a
    // handler that waits for its own ticks.
    bool Settled()
    {
        if (Flashing() || CoreWaitsForTimer()) return false;
        unsigned long long before = delivered_;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (x_ && !RoundTrip()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (delivered_ != before || CoreWaitEnded()) {
            QAbstractEventDispatcher::instance()->wakeUp();
            return false;
        }
        return !Flashing();
    }

    // Changes the property and takes in events until its notice comes back.
    bool RoundTrip()
    {
        ++marksSent_;
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, markWindow_, markAtom_, XCB_ATOM_CARDINAL, 32, 1,
                            &marksSent_);
        xcb_flush(x_);
        QTimer timeout(this);             // its own events are not counted
        timeout.setSingleShot(true);
        timeout.start(kMarkTimeoutMs);
        while (marksSeen_ != marksSent_ && timeout.isActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (marksSeen_ == marksSent_) return true;
        std::fprintf(stderr, "korv: the X server did not answer within %d ms: no idle report.\n", kMarkTimeoutMs);
        marksSeen_ = marksSent_;
        return false;
    }

    int ask_, tell_;
    std::string line_;                    // digits of the question being read
    std::string question_;                // the last whole question
    bool answered_ = true;
    bool settling_ = false;
    unsigned long long delivered_ = 0;
    xcb_connection_t* x_ = nullptr;       // 0 off X (offscreen): rounds without the server
    xcb_window_t markWindow_ = 0;
    xcb_atom_t markAtom_ = 0;
    uint32_t marksSent_ = 0, marksSeen_ = 0;
};

}  // namespace

void StartIdleReports() {
    if (!std::getenv("KORV_IDLE_ASK") && !std::getenv("KORV_IDLE_TELL")) return;
    int ask = OpenFifo("KORV_IDLE_ASK"), tell = OpenFifo("KORV_IDLE_TELL");
    if (ask < 0 || tell < 0) {
        if (ask >= 0) close(ask);
        if (tell >= 0) close(tell);
        return;
    }
    static Reports* reports = nullptr;   // lives as long as the application
    if (reports) return;
    reports = new Reports(ask, tell);
    reports->setParent(qApp);
    reports->Start();
}

}  // namespace win::qtfe
