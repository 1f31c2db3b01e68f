// comm.cpp — serial ports with the classic comm calls, over QSerialPort.
//
// "COM1".."COM3" are the devices the profile names in [ports] (COM2=
// /dev/ttyUSB0), by default /dev/ttyS0../dev/ttyS2; a device path works too.
// The transmit queue has the size given to OpenComm: WriteComm takes what
// fits into it and never blocks, and GetCommError tells how much is still
// unsent (our buffer plus the driver's). XON/XOFF is the tty driver's, with
// the characters of the DCB, so a plotter's XOFF stops the line at once and
// the queue fills up.
//
// The program is single-threaded and does not run the Qt event loop while
// it waits for room in the queue, so every call here moves the port on
// itself: it writes what the line takes and reads what came in.

#include "platform/services/services_internal.h"

#include <QSerialPort>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace win {

namespace {

constexpr int MaxPorts = 8;
constexpr int MaxComNumber = 9;
// GetCommError bits.
constexpr int CE_RXOVER = 0x0001;      // the receive queue overflowed
constexpr int CE_IOE = 0x0400;         // the device failed

struct CommPort {
    QSerialPort* port = nullptr;       // null: slot free
    std::string device;
    UINT inQueue = 0;                  // bytes
    UINT outQueue = 0;
    DCB dcb{};
    std::string received;              // receive queue, at most inQueue bytes
    UINT events = 0;                   // EV_ bits seen, within eventMask
    UINT eventMask = 0;
    int errors = 0;                    // CE_ bits since the last GetCommError
};

CommPort ports[MaxPorts];

CommPort* Port(int id) {
    if (id < 0 || id >= MaxPorts || !ports[id].port) return nullptr;
    return &ports[id];
}

// The device for "COMn" (or "COMn:"), or a path given as it is; empty when
// the name is neither.
std::string DeviceFor(const char* name) {
    if (!name) return {};
    if (name[0] == '/') return name;
    if (strncasecmp(name, "COM", 3) != 0 || !std::isdigit((unsigned char)name[3])) return {};
    char* end = nullptr;
    long n = std::strtol(name + 3, &end, 10);
    if ((*end == ':' ? end[1] : *end) != '\0' || n < 1 || n > MaxComNumber) return {};
    char key[8], device[256];
    std::snprintf(key, sizeof key, "COM%ld", n);
    std::string fallback = n <= 3 ? "/dev/ttyS" + std::to_string(n - 1) : "";
    GetProfileString("ports", key, fallback.c_str(), device, sizeof device);
    return device;
}

UINT OutQueued(const CommPort& p) {
    int driver = 0;
    if (ioctl(p.port->handle(), TIOCOUTQ, &driver) != 0 || driver < 0) driver = 0;
    return UINT(p.port->bytesToWrite()) + UINT(driver);
}

// Qt reports a read or write that would have blocked (nothing has come in
// yet, the line is held by XOFF) as a read or write error, with the
// system's text for EAGAIN. That is no failure of the device.
bool WouldBlock(const QSerialPort& q) {
    return q.errorString() == QString::fromLocal8Bit(std::strerror(EAGAIN)) ||
           q.errorString() == QString::fromLocal8Bit(std::strerror(EWOULDBLOCK));
}

// Writes what the line takes and collects what came in. With waitMs > 0 it
// waits that long for the line while bytes are still queued, so that a
// program polling for room does not spin the processor.
void Pump(CommPort& p, int waitMs) {
    UINT before = OutQueued(p);
    for (int i = 0; i < 16 && p.port->bytesToWrite() > 0; ++i)
        if (!p.port->waitForBytesWritten(i == 0 ? waitMs : 0)) break;
    if (p.port->bytesToWrite() == 0) p.port->waitForReadyRead(OutQueued(p) > 0 ? waitMs : 0);
    QSerialPort::SerialPortError error = p.port->error();
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && !WouldBlock(*p.port)) p.errors |= CE_IOE;
    p.port->clearError();

    QByteArray in = p.port->readAll();
    if (!in.isEmpty()) {
        p.events |= EV_RXCHAR;
        if (p.dcb.fChEvt && in.contains(p.dcb.EvtChar)) p.events |= EV_RXFLAG;
        size_t room = p.inQueue - std::min<size_t>(p.inQueue, p.received.size());
        if (size_t(in.size()) > room) p.errors |= CE_RXOVER;
        p.received.append(in.constData(), std::min<size_t>(room, size_t(in.size())));
    }
    if (before > 0 && OutQueued(p) == 0) p.events |= EV_TXEMPTY;
    p.events &= p.eventMask;
}

QSerialPort::Parity QtParity(BYTE parity) {
    switch (parity) {
    case ODDPARITY: return QSerialPort::OddParity;
    case EVENPARITY: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

// Puts the DCB into effect; 0 or an IE_ code.
int ApplyState(CommPort& p, const DCB& dcb) {
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8) return IE_BYTESIZE;
    if (dcb.BaudRate == 0 || dcb.BaudRate > 4000000) return IE_BAUDRATE;
    if (dcb.Parity > 4 || dcb.StopBits > 2) return IE_DEFAULT;
    QSerialPort& q = *p.port;
    if (!q.setBaudRate(qint32(dcb.BaudRate))) return IE_BAUDRATE;
    if (!q.setDataBits(QSerialPort::DataBits(dcb.ByteSize))) return IE_BYTESIZE;
    QSerialPort::StopBits stop = dcb.StopBits == TWOSTOPBITS ? QSerialPort::TwoStop
                                 : dcb.StopBits == 1         ? QSerialPort::OneAndHalfStop
                                                             : QSerialPort::OneStop;
    if (!q.setParity(QtParity(dcb.Parity)) || !q.setStopBits(stop) ||
        !q.setFlowControl(QSerialPort::NoFlowControl))
        return IE_DEFAULT;
    // Qt knows XON/XOFF only with the default characters and both ways at
    // once; the tty driver takes the DCB's as they are.
    termios tio{};
    if (tcgetattr(q.handle(), &tio) != 0) return IE_DEFAULT;
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK);
    if (dcb.fOutX) tio.c_iflag |= IXON;
    if (dcb.fInX) tio.c_iflag |= IXOFF;
    if (dcb.fParity && dcb.Parity != NOPARITY) tio.c_iflag |= INPCK;
    tio.c_cc[VSTART] = cc_t(dcb.XonChar);
    tio.c_cc[VSTOP] = cc_t(dcb.XoffChar);
    if (tcsetattr(q.handle(), TCSANOW, &tio) != 0) return IE_DEFAULT;
    p.dcb = dcb;
    return 0;
}

// Closes the port. Qt puts back the line settings it found at open, but a
// serial port keeps the last state the program gave it (the plotter link
// leaves its ports at a known mode that way), so that state is applied to
// the device again once Qt is done with it.
void Release(CommPort& p) {
    termios kept{};
    bool haveState = tcgetattr(p.port->handle(), &kept) == 0;
    p.port->close();
    delete p.port;
    if (haveState) {
        int fd = open(p.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            tcsetattr(fd, TCSANOW, &kept);
            close(fd);
        }
    }
    p = CommPort{};
}

// Sends what is queued before the port closes, as long as the line keeps
// taking bytes; a device that holds the line for ten seconds loses the rest.
void Drain(CommPort& p) {
    constexpr int StallMs = 10000, StepMs = 50;
    UINT left = OutQueued(p);
    for (int stalled = 0; left > 0 && stalled < StallMs; stalled += StepMs) {
        if (p.port->bytesToWrite() > 0)
            p.port->waitForBytesWritten(StepMs);
        else
            usleep(StepMs * 1000);   // only the driver's queue is left
        UINT now = OutQueued(p);
        if (now < left) stalled = -StepMs;
        left = now;
    }
}

// Reads one number; returns the text after it, or null when there is none.
const char* ReadNumber(const char* s, long* v) {
    if (!std::isdigit((unsigned char)*s)) return nullptr;
    char* end = nullptr;
    *v = std::strtol(s, &end, 10);
    return end;
}

const char* SkipBlanks(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    return s;
}

// One field of a mode text: from s to the next "," or the end, trimmed.
std::string Field(const char*& s) {
    s = SkipBlanks(s);
    const char* start = s;
    while (*s && *s != ',') ++s;
    const char* end = s;
    while (end > start && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (*s == ',') ++s;
    return std::string(start, end);
}

}  // namespace

int GetCommDevice(const char* name, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string device = DeviceFor(name);
    int n = int(std::min<size_t>(device.size(), size_t(size - 1)));
    std::memcpy(buffer, device.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

int OpenComm(const char* name, UINT inQueue, UINT outQueue) {
    std::string device = DeviceFor(name);
    if (device.empty()) return IE_BADID;
    int id = -1;
    for (int i = MaxPorts - 1; i >= 0; --i) {
        if (ports[i].port && ports[i].device == device) return IE_OPEN;
        if (!ports[i].port) id = i;
    }
    if (id < 0) return IE_OPEN;
    CommPort& p = ports[id];
    p.port = new QSerialPort;
    p.port->setPortName(QString::fromStdString(device));
    if (!p.port->open(QIODevice::ReadWrite)) {
        delete p.port;
        p = CommPort{};
        return IE_HARDWARE;
    }
    p.device = device;
    p.inQueue = inQueue;
    p.outQueue = outQueue;
    DCB dcb{};
    dcb.Id = BYTE(id);
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = 1;
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    if (ApplyState(p, dcb) != 0) {
        Release(p);
        return IE_DEFAULT;
    }
    return id;
}

int SetCommState(const DCB* dcb) {
    if (!dcb) return IE_DEFAULT;
    CommPort* p = Port(dcb->Id);
    return p ? ApplyState(*p, *dcb) : IE_NOPEN;
}

int GetCommState(int id, DCB* dcb) {
    CommPort* p = Port(id);
    if (!p) return IE_NOPEN;
    if (!dcb) return IE_DEFAULT;
    *dcb = p->dcb;
    return 0;
}

// "COM2:9600,N,8,1,P": port, baud (also the two-digit short forms, "96"),
// parity N/O/E/M/S, data bits 5-8, stop bits 1/1.5/2, and an optional "P"
// (retry on time-outs: writes here never time out, so nothing to set).
// Fields left out or empty keep the DCB's values; Id is not touched, since
// it is the handle of the port the DCB belongs to.
int BuildCommDCB(const char* mode, DCB* dcb) {
    if (!mode || !dcb) return -1;
    DCB out = *dcb;
    const char* s = SkipBlanks(mode);
    if (strncasecmp(s, "COM", 3) == 0) {
        long n = 0;
        s = ReadNumber(s + 3, &n);
        if (!s || n < 1 || n > MaxComNumber) return -1;
        s = SkipBlanks(s);
        if (*s == ':') ++s;
    }
    std::string baud = Field(s), parity = Field(s), data = Field(s), stop = Field(s), retry = Field(s);
    if (*SkipBlanks(s)) return -1;
    if (!baud.empty()) {
        static const struct { long brief, rate; } shortForms[] = {
            {11, 110}, {15, 150}, {30, 300}, {60, 600}, {12, 1200},
            {24, 2400}, {48, 4800}, {96, 9600}, {19, 19200}};
        long v = 0;
        const char* end = ReadNumber(baud.c_str(), &v);
        if (!end || *end || v <= 0 || v > 4000000) return -1;
        for (const auto& f : shortForms)
            if (v == f.brief) v = f.rate;
        out.BaudRate = UINT(v);
    }
    if (!parity.empty()) {
        static const char letters[] = "NOEMS";
        const char* at = parity.size() == 1 ? std::strchr(letters, std::toupper((unsigned char)parity[0])) : nullptr;
        if (!at || !*at) return -1;
        out.Parity = BYTE(at - letters);
    }
    if (!data.empty()) {
        if (data.size() != 1 || data[0] < '5' || data[0] > '8') return -1;
        out.ByteSize = BYTE(data[0] - '0');
    }
    if (!stop.empty()) {
        if (stop == "1") out.StopBits = ONESTOPBIT;
        else if (stop == "1.5") out.StopBits = 1;
        else if (stop == "2") out.StopBits = TWOSTOPBITS;
        else return -1;
    }
    if (!retry.empty() && !(retry.size() == 1 && std::toupper((unsigned char)retry[0]) == 'P')) return -1;
    *dcb = out;
    return 0;
}

int WriteComm(int id, const void* buffer, int count) {
    CommPort* p = Port(id);
    if (!p || (!buffer && count > 0)) return -1;
    if (count <= 0) return 0;
    Pump(*p, 0);
    UINT queued = OutQueued(*p);
    int room = int(p->outQueue - std::min(p->outQueue, queued));
    int n = std::min(count, room);
    if (n > 0) {
        p->port->write(static_cast<const char*>(buffer), n);
        Pump(*p, 0);
    }
    return n;
}

int GetCommError(int id, COMSTAT* stat) {
    CommPort* p = Port(id);
    if (!p) return IE_NOPEN;
    Pump(*p, 1);
    if (stat) {
        stat->status = 0;
        stat->cbInQue = UINT(p->received.size());
        stat->cbOutQue = OutQueued(*p);
    }
    int errors = p->errors;
    p->errors = 0;
    return errors;
}

int FlushComm(int id, int queue) {
    CommPort* p = Port(id);
    if (!p) return IE_NOPEN;
    if (queue == 0) {
        p->port->clear(QSerialPort::Output);
    } else if (queue == 1) {
        p->port->clear(QSerialPort::Input);
        p->received.clear();
    } else {
        return IE_DEFAULT;
    }
    return 0;
}

UINT* SetCommEventMask(int id, UINT mask) {
    CommPort* p = Port(id);
    if (!p) return nullptr;
    p->eventMask = mask;
    p->events &= mask;
    return &p->events;
}

int CloseComm(int id) {
    CommPort* p = Port(id);
    if (!p) return IE_NOPEN;
    Drain(*p);
    Release(*p);
    return 0;
}

void CloseAllComms() {
    for (int id = 0; id < MaxPorts; ++id)
        if (ports[id].port) CloseComm(id);
}

}  // namespace win
