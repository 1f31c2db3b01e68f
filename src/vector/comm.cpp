// comm.cpp — where the plotter's HP-GL goes: a text file, or a pen plotter
// on a serial port with XON/XOFF flow control.
//
// A text is sent to the port only when all of it fits into the transmit
// queue with a byte to spare, so a command is never split; while the queue
// stays full the user is asked every 30 seconds whether to go on. File
// output is collected in memory and written when the run ends, so a large
// drawing does not cost a system call per pen move.
#include "vector/plot.h"

#include "base/base.h"
#include "files/files.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace win;


HFILE PlotFile = HFILE_ERROR;
BYTE PlotToPort = 0;
int PlotCid = -1;

static long long WallSeconds() { return GetWallSeconds(); }
long long (*PlotSeconds)() = WallSeconds;

static constexpr int BaudTable[5] = {600, 1200, 2400, 4800, 9600};
static constexpr UINT TxQueue = 512, RxQueue = 128;
static constexpr int PluggedSeconds = 30;
static std::string FileText;           // what the run wrote to the file so far

static void PortName(char* name, int size) { std::snprintf(name, size, "COM%d", PlotPortNum); }

int OpenPlotPort()
{
    if (!PlotToPort) return 0;
    char name[8];
    PortName(name, sizeof name);
    int id = OpenComm(name, RxQueue, TxQueue);
    if (id < 0) {
        char text[40];
        std::snprintf(text, sizeof text, "Plotter Open err %d", id);
        ShowMessage(text, "");
        return -1;
    }
    FlushComm(id, 0);
    FlushComm(id, 1);
    DCB dcb{};
    GetCommState(id, &dcb);
    dcb.BaudRate = UINT(PlotBaud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fOutX = 1;
    dcb.XonChar = 17;
    dcb.XoffChar = 18;
    dcb.EvtChar = 13;
    dcb.fChEvt = 1;
    if (SetCommState(&dcb) != 0) {
        ShowMessage("SetCommState Err", "");
        CloseComm(id);
        return -1;
    }
    SetCommEventMask(id, EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY);
    PlotCid = id;
    return id;
}

int SendPlot(const char* text)
{
    if (!PlotToPort) {
        FileText += text;
        return 1;
    }
    int n = int(std::strlen(text));
    long long start = PlotSeconds();
    for (;;) {
        COMSTAT stat{};
        int err = GetCommError(PlotCid, &stat);
        if (err != 0) {
            char msg[40];
            std::snprintf(msg, sizeof msg, "Comm Err %d on Send", err);
            ShowMessage(msg, "");
        }
        int room = int(TxQueue) - int(stat.cbOutQue);
        if (n < room) {
            WriteComm(PlotCid, text, n);
            return 1;
        }
        // After a cancel the run only winds down: what does not fit is dropped
        // rather than asked about again for every remaining text.
        if (PlotAbort) return 0;
        if (PlotSeconds() - start < PluggedSeconds) continue;
        int answer = MessageBox(hWndMain, "Out buffer's Plugged.\n\nKeep on truckin ?", "RS232",
                                MB_OKCANCEL | MB_ICONQUESTION);
        if (answer != IDOK) {
            PlotAbort = 1;
            return 0;
        }
        start = PlotSeconds();
    }
}

int ClosePlotPort()
{
    ReleaseStrokeFonts();
    if (!PlotToPort) {
        bool written = true;
        if (PlotFile != HFILE_ERROR) {
            KFile f = FileOf(PlotFile);
            KWrite(f, FileText.data(), unsigned(FileText.size()));
            written = KCommit(f);
        }
        PlotFile = HFILE_ERROR;
        FileText.clear();
        return written;
    }
    if (PlotCid < 0) return 1;
    CloseComm(PlotCid);
    PlotCid = -1;
    // Leave the port as other programs expect to find it.
    char name[8];
    PortName(name, sizeof name);
    int id = OpenComm(name, RxQueue, TxQueue);
    if (id < 0) return 1;
    DCB dcb{};
    GetCommState(id, &dcb);
    BuildCommDCB("COM2:9600,N,8,1,P", &dcb);
    SetCommState(&dcb);
    CloseComm(id);
    return 1;
}

static void MarkCommButtons(HWND dlg)
{
    for (int i = 0; i < 5; i++)
        if (BaudTable[i] == PlotBaud) CheckRadioButton(dlg, 10, 14, 10 + i);
    CheckRadioButton(dlg, 20, 22, 19 + PlotPortNum);
    CheckRadioButton(dlg, 30, 32, PlotVelocity);
}

BOOL COMMPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        MarkCommButtons(dlg);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    int id = LOWORD(wParam);
    if (id >= 10 && id <= 14) {
        PlotBaud = BaudTable[id - 10];
    } else if (id >= 20 && id <= 22) {
        PlotPortNum = id - 19;
    } else if (id >= 30 && id <= 32) {
        PlotVelocity = id;
    } else if (id == IDOK || id == IDCANCEL) {
        EndDialog(dlg, id);
        return TRUE;
    } else {
        return FALSE;
    }
    MarkCommButtons(dlg);
    return TRUE;
}
