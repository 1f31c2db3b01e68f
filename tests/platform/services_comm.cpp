// Serial ports: a pair of pseudo-terminals joined by socat stands in for
// the cable; the test holds the far end, as the plotter would.

#include "platform/win.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// Drives the serial calls over a live tty: a bounded output queue, XON/XOFF flow control, port
// settings, events and refused opens, plus a table of mode strings for BuildCommDCB that needs no
// port. The fixture starts socat, waits for its two linked ptys and keeps one open as the far end;
// a test opens the other with OpenComm and keeps the result in id. Bytes given to WriteComm pass
// through the port's queue and socat to the far end, where Receive collects them while polling
// GetCommError. Teardown closes what is still open and then ends socat.
extern char** environ;

using namespace win;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "services_comm";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

class ServicesComm : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        ASSERT_TRUE(dir.isValid());
        // Points the profile into the temporary directory, so the [ports] entries written by
        // OpenFailures stay out of the user's own profile.
        setenv("KORV_PROFILE", dir.filePath("korv.ini").toLocal8Bit().constData(), 1);
        near = dir.filePath("a").toStdString();
        farName = dir.filePath("b").toStdString();
        // The system picks the names of new ptys; link= gives them known paths in the test's
        // directory. Raw mode without echo keeps socat's ttys from altering the bytes or sending
        // them back.
        std::string a = "pty,raw,echo=0,link=" + near, b = "pty,raw,echo=0,link=" + farName;
        char socat[] = "socat";
        char* argv[] = {socat, a.data(), b.data(), nullptr};
        ASSERT_EQ(posix_spawnp(&socatPid, "socat", nullptr, nullptr, argv, environ), 0) << "socat is needed";
        // posix_spawnp returns before socat has made its links, so their appearance is polled for.
        // The deadline turns a socat that never gets there into a failure instead of a hang.
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!(fs::exists(near) && fs::exists(farName)) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(near) && fs::exists(farName)) << "socat made no ptys";
        // O_NONBLOCK lets the read in Receive return at once when nothing has come, so its
        // deadline holds. O_NOCTTY keeps the pty from becoming the test's controlling terminal.
        far = open(farName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(far, 0);
        termios t{};
        // In line mode the tty would hold back text such as "IN;PA0,0;" until a newline came, and
        // could translate CR or act on the XON and XOFF characters itself.
        tcgetattr(far, &t);
        cfmakeraw(&t);
        tcsetattr(far, TCSANOW, &t);
    }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp, so each resource is checked
        // against its unset value. A test that closes the port itself must set id back to -1.
        if (id >= 0) CloseComm(id);
        if (far >= 0) close(far);
        if (socatPid > 0) {
            kill(socatPid, SIGTERM);
            waitpid(socatPid, nullptr, 0);
        }
    }
    // Opens the near end as the plotter link does: 8N1, XON/XOFF 17/18.
    void OpenPlotter(UINT outQueue) {
        id = OpenComm(near.c_str(), 128, outQueue);
        ASSERT_GE(id, 0);
        DCB dcb{};
        // Starting from the current state keeps the fields not set below, among them Id, which is
        // all that tells SetCommState which port is meant.
        ASSERT_EQ(GetCommState(id, &dcb), 0);
        dcb.BaudRate = 2400;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = 1;
        dcb.fOutX = 1;
        dcb.XonChar = 17;
        dcb.XoffChar = 18;
        dcb.fChEvt = 1;
        dcb.EvtChar = 13;
        ASSERT_EQ(SetCommState(&dcb), 0);
    }
    void SendFromFar(char c) {
        ASSERT_EQ(write(far, &c, 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));   // through socat to the tty
    }
    // Polls the port as the program does and collects what reaches the
    // far end, until `want` bytes came or the time is up.
    std::string Receive(size_t want, int ms) {
        // On a timeout this returns whatever has come so far, so an expected "" shows that nothing
        // was sent. It can also return more than `want`, since a read takes up to 1024 bytes.
        std::string got;
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < want && Clock::now() < deadline) {
            COMSTAT stat{};
            GetCommError(id, &stat);
            char buf[1024];
            ssize_t n = read(far, buf, sizeof buf);
            if (n > 0) got.append(buf, size_t(n));
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return got;
    }
    UINT OutQueue() {
        COMSTAT stat{};
        EXPECT_EQ(GetCommError(id, &stat), 0);
        return stat.cbOutQue;
    }
    QTemporaryDir dir;
    std::string near, farName;
    pid_t socatPid = 0;
    int far = -1;
    int id = -1;
};

TEST_F(ServicesComm, FarEndReceivesWhatIsWritten) {
    OpenPlotter(512);
    EXPECT_EQ(WriteComm(id, "IN;PA0,0;", 9), 9);
    EXPECT_EQ(Receive(9, 3000), "IN;PA0,0;");
    EXPECT_EQ(OutQueue(), 0u);
}

TEST_F(ServicesComm, XoffFillsTheQueueAndXonDrainsIt) {
    OpenPlotter(512);
    // 18 is the XoffChar set in OpenPlotter, so from here on the port has to hold its output.
    SendFromFar(18);
    std::string first(300, 'a'), second(300, 'b');
    // All 300 bytes stay queued while output is halted, which leaves 512 - 300 = 212 places for
    // the second write.
    EXPECT_EQ(WriteComm(id, first.data(), 300), 300);
    EXPECT_EQ(WriteComm(id, second.data(), 300), 212);   // only what fits
    EXPECT_EQ(Receive(1, 300), "");
    EXPECT_EQ(OutQueue(), 512u);
    // A full queue yields 0, not an error; -1 is what a write to a closed port returns.
    EXPECT_EQ(WriteComm(id, "c", 1), 0);

    SendFromFar(17);
    std::string got = Receive(512, 5000);
    // The 88 bytes refused from the second block and the "c" were not queued, so they must not
    // turn up after the XON.
    EXPECT_EQ(got, first + second.substr(0, 212));
    EXPECT_EQ(OutQueue(), 0u);
}

TEST_F(ServicesComm, StateRoundTripAndEvents) {
    OpenPlotter(64);
    DCB dcb{};
    ASSERT_EQ(GetCommState(id, &dcb), 0);
    EXPECT_EQ(dcb.Id, id);
    EXPECT_EQ(dcb.BaudRate, 2400u);
    EXPECT_EQ(dcb.XoffChar, 18);
    DCB bad = dcb;
    bad.ByteSize = 9;
    EXPECT_EQ(SetCommState(&bad), IE_BYTESIZE);
    bad = dcb;
    bad.BaudRate = 0;
    EXPECT_EQ(SetCommState(&bad), IE_BAUDRATE);
    ASSERT_EQ(GetCommState(id, &dcb), 0);
    EXPECT_EQ(dcb.ByteSize, 8);   // failed changes are not kept

    // The returned pointer refers to the port's live event word, so it is fetched once and read
    // again after each GetCommError.
    UINT* events = SetCommEventMask(id, EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY);
    ASSERT_NE(events, nullptr);
    SendFromFar('x');
    COMSTAT stat{};
    GetCommError(id, &stat);
    EXPECT_EQ(stat.cbInQue, 1u);
    // 'x' is not the event character, 13, so only EV_RXCHAR may be set. EV_TXEMPTY is masked out
    // because its state is not under test here.
    EXPECT_EQ(*events & (EV_RXCHAR | EV_RXFLAG), EV_RXCHAR);
    SendFromFar(13);
    GetCommError(id, &stat);
    EXPECT_TRUE(*events & EV_RXFLAG);
    // Queue 1 is the receive queue; it still holds the 'x' and the CR, as nothing has read them.
    EXPECT_EQ(FlushComm(id, 1), 0);
    GetCommError(id, &stat);
    EXPECT_EQ(stat.cbInQue, 0u);

    EXPECT_EQ(CloseComm(id), 0);
    EXPECT_EQ(WriteComm(id, "x", 1), -1);
    EXPECT_EQ(GetCommError(id, &stat), IE_NOPEN);
    id = -1;
}

TEST_F(ServicesComm, ThePortKeepsItsLastStateAfterClosing) {
    OpenPlotter(64);
    DCB dcb{};
    ASSERT_EQ(GetCommState(id, &dcb), 0);
    // The "COM2" in the text does not redirect the change: Id keeps the value from GetCommState,
    // so the settings go to the open pty.
    ASSERT_EQ(BuildCommDCB("COM2:9600,N,8,1,P", &dcb), 0);
    ASSERT_EQ(SetCommState(&dcb), 0);
    EXPECT_EQ(CloseComm(id), 0);
    id = -1;
    // Reads the tty directly, past the port layer. A close that put back earlier settings would
    // show up as a speed other than 9600.
    int fd = open(near.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_iflag & IXON);
}

TEST_F(ServicesComm, OpenFailures) {
    EXPECT_LT(OpenComm(dir.filePath("none").toLocal8Bit().constData(), 128, 512), 0);
    ASSERT_TRUE(WriteProfileString("ports", "COM2", dir.filePath("none").toLocal8Bit().constData()));
    EXPECT_LT(OpenComm("COM2", 128, 512), 0);
    EXPECT_EQ(OpenComm("LPT1", 128, 512), IE_BADID);
    EXPECT_EQ(OpenComm("COM0", 128, 512), IE_BADID);
    // COM3 named in the profile reaches the pty; a second open is refused.
    ASSERT_TRUE(WriteProfileString("ports", "com3", near.c_str()));
    // The entry was written as "com3" and is opened as "COM3:", so neither case nor the trailing
    // colon may matter.
    id = OpenComm("COM3:", 128, 512);
    EXPECT_GE(id, 0);
    EXPECT_EQ(OpenComm("COM3", 128, 512), IE_OPEN);
    // The refusal goes by the device, not by the name used: the pty's own path is refused as well.
    EXPECT_EQ(OpenComm(near.c_str(), 128, 512), IE_OPEN);
}

// Runs mode strings through BuildCommDCB. The short speed "96" stands for 9600, blanks around
// fields are ignored, and 1.5 stop bits are stored as the code 1.
TEST(ServicesBuildCommDCB, ParsesModeText) {
    struct Case {
        const char* mode;
        int result;
        UINT baud;
        BYTE parity, bits, stop;
    } cases[] = {
        {"COM2:9600,N,8,1,P", 0, 9600, NOPARITY, 8, ONESTOPBIT},
        {"COM1:96,e,7,2", 0, 9600, EVENPARITY, 7, TWOSTOPBITS},
        {"com3: 1200 , O , 8 , 1.5", 0, 1200, ODDPARITY, 8, 1},
        {"COM2:600", 0, 600, EVENPARITY, 5, TWOSTOPBITS},   // the rest stays
        {"COM2:9600,Q,8,1", -1, 0, 0, 0, 0},
        {"COM2:9600,N,9,1", -1, 0, 0, 0, 0},
        {"COM2:9600,N,8,3", -1, 0, 0, 0, 0},
        {"COM2:fast,N,8,1", -1, 0, 0, 0, 0},
        {"COM2:9600,N,8,1,P,x", -1, 0, 0, 0, 0},
        {"COM2:9600,N,8,1,Z", -1, 0, 0, 0, 0},
        {"COM0:9600", -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DCB dcb{};
        // Known starting values show which fields were left alone: "COM2:600" changes 110 to 600
        // but keeps even parity, 5 bits and two stop bits. Id stays 7 whichever port the text
        // names.
        dcb.Id = 7;
        dcb.BaudRate = 110;
        dcb.Parity = EVENPARITY;
        dcb.ByteSize = 5;
        dcb.StopBits = TWOSTOPBITS;
        DCB before = dcb;
        EXPECT_EQ(BuildCommDCB(c.mode, &dcb), c.result) << c.mode;
        if (c.result != 0) {
            // A string can go wrong late: "COM2:9600,N,8,1,Z" fails only at its last field, yet
            // none of the good values before it may reach the caller's DCB.
            EXPECT_EQ(std::memcmp(&dcb, &before, sizeof dcb), 0) << c.mode << ": changed on failure";
            continue;
        }
        EXPECT_EQ(dcb.BaudRate, c.baud) << c.mode;
        EXPECT_EQ(dcb.Parity, c.parity) << c.mode;
        EXPECT_EQ(dcb.ByteSize, c.bits) << c.mode;
        EXPECT_EQ(dcb.StopBits, c.stop) << c.mode;
        EXPECT_EQ(dcb.Id, 7) << c.mode;
    }
}

}  // namespace
