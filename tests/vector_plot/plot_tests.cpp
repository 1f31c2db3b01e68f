// HP-GL output of the gallery: the file through hp2xx, the placement and the
// pen rules on the text; the serial path against a socat pseudo-terminal.
#include "gallery.h"
#include "harness/util.h"
#include "vector/plot.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <signal.h>
#include <sys/prctl.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace win;
using harness::Errors;
using harness::ReadFile;
using harness::Shell;

namespace {

// Each test starts from the same plot settings, because the dialog and DoPlot write to globals
// that would otherwise carry over from one test to the next.
class Plot : public Gallery {
protected:
    void SetUp() override
    {
        Gallery::SetUp();
        ReadPoly();
        PltName[0] = 0;
        PlotOrient = 91;
        PlotCenterH = PlotCenterV = PlotExpand = 0;
        PlotToPort = 0;
        // The clock stands still here; the held-line test puts in one that advances on every call.
        PlotSeconds = [] { return 0LL; };
    }
    void TearDown() override
    {
        FreePolys();
        Gallery::TearDown();
    }
    // Runs command 36 into a file; the dialog's OK.
    std::string PlotFile(const std::string& name = "OUT.PLT")
    {
        // The answer is queued before DoPlot, which runs the dialog itself and returns only when
        // the plot is over.
        h->ExpectDialog(310).SetText(70, name).Press(1);
        DoPlot();
        return ReadFile(h->Path(name));
    }
    // hp2xx reads it without complaint.
    void ExpectHp2xxHappy(const std::string& name)
    {
        // hp2xx runs inside the test's directory, so the bare file name is found and plot.png
        // lands where the size check looks for it.
        std::string out = Shell("cd " + h->Dir() + " && hp2xx -m png -f plot.png " + name);
        // The newline is part of the match, so the count has to be exactly 0.
        EXPECT_NE(out.find("HPGL command(s) ignored: 0\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Unexpected event(s):  0\n"), std::string::npos) << out;
        EXPECT_GT(ReadFile(h->Path("plot.png")).size(), 100u) << out;
    }
    // Offset from the left edge of the box, scaled by PlotK, then a margin of 10 plotter units: x
    // = bx0 gives 10.
    static int PX(double x, int bx0) { return nint((x - bx0) * PlotK + 10); }
    // The screen's y grows downwards and the plotter's upwards, so the distance is taken from the
    // bottom edge: y = by1 gives 10, and smaller y values land higher.
    static int PY(double y, int by1) { return nint((by1 - y) * PlotK + 10); }
};

TEST_F(Plot, GalleryFileIsReadByHp2xxAndBondsLandWhereTheScreenHasThem)
{
    // Bonds 0-1 and 1-2 share atom 1, so they should come out as one run of the pen; bond 3-4 is
    // dotted and brings in the line type command.
    Make({{100, 100}, {150, 100}, {175, 143}, {100, 200}, {120, 200, PtPoint, "CH3"}},
         {{0, 1}, {1, 2, BondSingle, Thick2}, {3, 4, BondSingle, ThickDotted}});
    Make({{300, 100}, {340, 100}, {320, 140, PtCircle}}, {{0, 1, BondSynthon1}});
    Make({{400, 100}, {420, 120, PtCaption, "Caption"}, {420, 160, PtText, "Text 12"}}, {});
    std::string t = PlotFile();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.find("\033.I"), std::string::npos) << "files get no initialisation";
    EXPECT_EQ(t.find("VS"), std::string::npos) << "nor a velocity";
    // rfind with position 0 can only match at the very start, so this is a "starts with" test.
    EXPECT_EQ(t.rfind("PU;\nSP 1;", 0), 0u);
    EXPECT_NE(t.find("SP;"), std::string::npos);
    int x0, y0, x1, y1;
    // The origin comes from the program's own box, so the expected coordinates hold whatever the
    // box includes beyond the atoms.
    CalcBB(x0, y0, x1, y1);
    char first[64];
    std::snprintf(first, sizeof first, "PA %d, %d;\nPD;PA %d, %d;\nPA %d, %d;", PX(100, x0), PY(100, y1), PX(150, x0),
                  PY(100, y1), PX(175, x0), PY(143, y1));
    EXPECT_NE(t.find(first), std::string::npos) << "joined bonds: no pen lift at the shared atom\n" << t.substr(0, 200);
    EXPECT_NE(t.find("LT 1, 0.2;\n"), std::string::npos);
    // "CH3" as strokes: the C centred on its atom, as the screen centres the
    // first character; C of Simplex starts at (8, 7) font units, 10 points.
    char c[48];
    // Font units are 1/32 of the character size, so the start lies 10 * 8 / 32 = 2.5 units right
    // of the atom and about 2.19 above it. The offset is rounded apart from the atom's position;
    // rounding the sum once could differ by one plotter unit.
    std::snprintf(c, sizeof c, "PA %d, %d;\nPD;", PX(120, x0) + nint(10 * 8 / 32.0 * PlotK),
                  PY(200, y1) + nint(10 * 7 / 32.0 * PlotK));
    EXPECT_NE(t.find(c), std::string::npos) << c;
    ExpectHp2xxHappy("OUT.PLT");
}

TEST_F(Plot, ShortBondBetweenLabelsIsLeftOutAndLongOnesArePulledBack)
{
    // Bond 0-1 is 3 units long, less than the two pull-backs of 5 take away. Bond 2-3 is 40 long
    // and keeps 30, from y = 105 to y = 135.
    Make({{100, 100, PtPoint, "O"}, {103, 100, PtPoint, "H"}, {100, 100}, {100, 140, PtPoint, "N"}},
         {{0, 1}, {2, 3}});
    std::string t = PlotFile();
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    // The O-H bond comes first in the list but is too short to plot: the
    // first stroke is the long bond; the labels are drawn after it.
    size_t firstPD = t.find("PD;");
    char want[64];
    // Its first atom lies on the "O" atom: both ends are pulled back 5 units.
    std::snprintf(want, sizeof want, "PA %d, %d;\nPD;PA %d, %d;", PX(100, x0), PY(105, y1), PX(100, x0),
                  PY(135, y1));
    // Searching backwards from the first pen-down finds the move that leads to it. If the wanted
    // text starts at that very move, no stroke was drawn before the long bond.
    EXPECT_EQ(t.find(want), t.rfind("PA", firstPD)) << t.substr(0, 300);
}

TEST_F(Plot, ExpandToFillPageScalesTheLargerDimension)
{
    Make({{100, 100}, {200, 100}, {200, 120}}, {{0, 1}, {1, 2}});
    PlotExpand = 1;
    std::string t = PlotFile();
    EXPECT_TRUE(PlotCenterH && PlotCenterV) << "expanding switches centring on";
    int x0, y0, x1, y1;
    CalcBB(x0, y0, x1, y1);
    // The smaller of the two ratios wins, so neither side leaves the 10365 by 7962 page. For the
    // atoms alone, 100 by 20 units, the width gives 103.65 / PlotK and the height 398.1 / PlotK,
    // so the width decides.
    float s = float(std::fmin(10365 / ((x1 - x0) * PlotK), 7962 / ((y1 - y0) * PlotK)));
    char want[32];
    // The margin of 10 is added after scaling and does not grow with the drawing.
    std::snprintf(want, sizeof want, "PA %d, ", nint((200 - x0) * PlotK * s + 10));
    EXPECT_NE(t.find(want), std::string::npos) << t;
    EXPECT_NEAR(nint((x1 - x0) * PlotK * s), 10365, 1);
}

TEST_F(Plot, ArcsAreLedByTwoNewlinesAndThickBondsHaveParallelStrokes)
{
    Atom* arc;
    Struc* s = Make({{100, 100, PtArc}, {200, 100}, {260, 100}}, {{1, 2, BondSingle, Thick4}});
    arc = AtomOf(s, 0);
    // Make sets only the type and position of this atom; the arc's own values are attached
    // afterwards.
    SetArc(arc, {20, 0, 3.14159f, 0});
    std::string t = PlotFile();
    // A pen lift may stand between the two newlines and the move, hence the optional PU.
    EXPECT_TRUE(std::regex_search(t, std::regex("\n\n(PU;)?PA ")));
    // Thickness 104 draws the 5 strokes of 103: 1 + 4 + 4 pen-down points.
    std::regex stroke("PD;(PA -?\\d+, -?\\d+;\n)+");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(t, m, stroke));
    int pas = 0;
    for (size_t p = 0; (p = m.str().find("PA", p)) != std::string::npos; p++) pas++;
    EXPECT_EQ(pas, 9);
    ExpectHp2xxHappy("OUT.PLT");
}

TEST_F(Plot, WedgesAreHatchedInOneCommand)
{
    // Two equal long sides first, then the short base: the triangle test.
    Make({{160, 95}, {100, 100}, {160, 105}}, {{0, 1}, {1, 2}, {2, 0}});
    std::string t = PlotFile();
    // One PA carries all the hatch lines: four numbers for each line, its two end points, with a
    // space and no comma after each group of four.
    std::regex hatch("PA(-?\\d+, -?\\d+, -?\\d+, -?\\d+ )+;\n");
    EXPECT_TRUE(std::regex_search(t, hatch)) << t;
    ExpectHp2xxHappy("OUT.PLT");
}

TEST_F(Plot, FailuresStopBeforeAnythingIsWritten)
{
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    h->ExpectDialog(310).SetText(70, "NO\\SUCH\\DIR\\OUT.PLT").Press(1);
    h->ExpectBox("Cant Open", "NO\\SUCH\\DIR\\OUT.PLT");
    DoPlot();
    // With the store emptied DoPlot has to give up before its dialog, so only the message box is
    // queued.
    ResetStore();
    h->ExpectBox("No Structure Exists !", "");
    DoPlot();
}

TEST_F(Plot, AClickDuringTheRunEndsItButThePenIsStillParked)
{
    std::vector<GPoint> pts;
    std::vector<GBond> bonds;
    // A zigzag of 20 atoms joined by 19 bonds. Plotted in full it takes 20 PA commands for the
    // bonds alone, one move and 19 strokes, so fewer than 20 proves that the run was cut short.
    for (int i = 0; i < 20; i++) {
        pts.push_back({float(100 + 20 * i), float(100 + 10 * (i % 2))});
        if (i) bonds.push_back({i - 1, i});
    }
    Make(pts, bonds);
    h->ExpectDialog(310).SetText(70, "OUT.PLT").Press(1);
    // The click is arranged beforehand, since it has to arrive while DoPlot is still running.
    h->ClickWhileBusy(hWndMain, 50, 50, 3);
    DoPlot();
    std::string t = ReadFile(h->Path("OUT.PLT"));
    int pas = 0;
    for (size_t p = 0; (p = t.find("PA", p)) != std::string::npos; p++) pas++;
    EXPECT_GT(pas, 0);
    EXPECT_LT(pas, 20) << "the run stopped after a few bonds";
    // The last six characters lift the pen and put it back in its holder; an aborted run must
    // still send them.
    EXPECT_EQ(t.substr(t.size() - 6), "PU;SP;");
    MSG m;
    // PM_NOREMOVE only looks at the queue. A click left there would reach the main window after
    // the plot as an ordinary one.
    EXPECT_FALSE(PeekMessage(&m, hWndMain, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) << "the click is used up";
}

TEST_F(Plot, DialogWorkingCopiesAndImmediateCheckBoxes)
{
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    // Cancel drops the font, size and pen changes but keeps the check boxes.
    h->ExpectDialog(310).Press(41).Press(52).Press(14).Press(32).Press(90).Press(80).Press(2);
    DoPlot();
    EXPECT_EQ(ClassFont[1], 0);
    EXPECT_EQ(ClassSize[1], 10);
    EXPECT_EQ(ClassPen[1], 1);
    EXPECT_EQ(PlotOrient, 91);
    EXPECT_EQ(PlotCenterH, 1);
    // SetUp cleared the name, so this is the default DoPlot fills in, and it stays after Cancel.
    EXPECT_STREQ(PltName, "KORV.PLT");
    h->ExpectDialog(310).Press(41).Press(52).Press(14).Press(32).Press(40).Press(33).SetText(70, "X.PLT").Press(1);
    DoPlot();
    EXPECT_EQ(ClassFont[1], 2);
    EXPECT_EQ(ClassSize[1], 14);
    EXPECT_EQ(ClassPen[1], 3);
    EXPECT_EQ(ClassPen[0], 4);
    EXPECT_EQ(ClassFont[0], 0);
    EXPECT_STREQ(PltName, "X.PLT");
    std::string t = ReadFile(h->Path("X.PLT"));
    EXPECT_NE(t.find("SP 4;"), std::string::npos) << "the labels' pen is taken for the points";
    PlotCenterH = 0;
}

// A plain test with its own harness, because the resource root has to be chosen before the harness
// is built.
TEST(PlotFonts, AMissingFontStopsThePlotBeforeAnythingIsWrittenAndClosesTheFile)
{
    harness::Options o;
    o.resourceRoot = harness::TestResources();   // no HPFONT there
    harness::Harness h(o);
    ASSERT_EQ(InitStore(), 1);
    Struc* s = GetStruc(2, 1);
    // The smallest plottable structure, built by hand: two atoms in the list, 40 units apart, and
    // one bond whose ends are pointed at them.
    s->alist->alink->X = 40;
    s->blist->a0 = s->alist;
    s->blist->a1 = s->alist->alink;
    SetStyle(s->blist, StyleType, BondSingle);
    SetStyle(s->blist, StyleThick, Thick1);
    h.ExpectBox("CANT FIND FONT", "Simplex");
    EXPECT_EQ(PlotFileNamed("NOFONT.PLT"), 0);
    // Outside the Plot fixture this name is the program's file handle, not the fixture's method.
    EXPECT_EQ(PlotFile, HFILE_ERROR) << "the target is closed";
    EXPECT_TRUE(ReadFile(h.Path("NOFONT.PLT")).empty());
    // No fixture cleans up here, so the test closes the store it opened, while the harness is
    // still alive.
    CloseStore();
}

// ---------------------------------------------------------------- serial plotter
// socat's two ends: the program's ("plotter side") and the test's.
struct PtyPair {
    // Stays below zero if fork fails, and the destructor then has nothing to stop.
    pid_t pid = -1;
    std::string program, test;
    explicit PtyPair(const std::string& dir)
    {
        program = dir + "/ttyPROG";
        test = dir + "/ttyTEST";
        pid = fork();
        if (pid == 0) {
            // socat ends with the test, and keeps off its output.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            std::string a = "pty,raw,echo=0,link=" + program, b = "pty,raw,echo=0,link=" + test;
            execlp("socat", "socat", a.c_str(), b.c_str(), (char*)nullptr);
            // Reached only if socat could not be started. _exit leaves without running the exit
            // handlers and flushing the buffers that the child copied from the test program.
            _exit(127);
        }
        // access gives 0 once a link exists, so this waits for both of them, at most 200 * 10 ms =
        // 2 s. A timeout is not reported here; SetUp checks the program's link.
        for (int i = 0; i < 200 && (access(program.c_str(), F_OK) || access(test.c_str(), F_OK)); i++) usleep(10000);
    }
    ~PtyPair()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            // Collects the ended child, so no zombie is left and socat is gone before the rest of
            // the teardown.
            waitpid(pid, nullptr, 0);
        }
    }
};

// Maps COM2 to one end of the socat pair and keeps the other open as the plotter, so a test can
// read what was sent and answer with control characters.
class PlotPort : public Plot {
protected:
    void SetUp() override
    {
        Plot::SetUp();
        pty = std::make_unique<PtyPair>(h->Dir());
        ASSERT_EQ(access(pty->program.c_str(), F_OK), 0) << "socat did not start";
        WriteProfileString("ports", "COM2", pty->program.c_str());
        PlotPortNum = 2;
        PlotBaud = 2400;
        // This is the number of the dialog's control, not a speed: 31 comes out as VS10, and
        // pressing 32 stores 32.
        PlotVelocity = 31;
        // O_NONBLOCK lets Received see "nothing there" instead of hanging, and O_NOCTTY keeps the
        // terminal from becoming the controlling one.
        fd = open(pty->test.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the descriptor first, then socat, and last the base fixture,
        // whose directory holds the links.
        if (fd >= 0) close(fd);
        pty.reset();
        Plot::TearDown();
    }
    // Reads until 20 tries in a row, 5 ms apart, bring nothing, about 100 ms of silence; any data
    // starts the count again. Call it after DoPlot has returned, or a pause in the plot would pass
    // for its end.
    std::string Received()
    {
        std::string got;
        char buf[4096];
        for (int idle = 0; idle < 20;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                got.append(buf, size_t(n));
                idle = 0;
            } else {
                usleep(5000);
                idle++;
            }
        }
        return got;
    }
    std::unique_ptr<PtyPair> pty;
    int fd = -1;
};

TEST_F(PlotPort, InitialisationFirstVelocityAndPortraitTurnsEveryPair)
{
    Make({{160, 95}, {100, 100}, {160, 105}, {200, 100}}, {{0, 1}, {1, 2}, {2, 0}, {0, 3}});
    PlotOrient = 90;
    // Button 60 leads on to the port dialog 320, and OK there starts the plot.
    h->ExpectDialog(310).Press(60);
    h->ExpectDialog(320).Press(1);
    DoPlot();
    std::string t = Received();
    // 17 and 18 are the decimal codes of XON and XOFF, the bytes the held-line test sends as the
    // plotter.
    ASSERT_EQ(t.rfind("\033.I128;;17:\033.N;18:IN;PU;\nPU;\nSP 1;VS10;", 0), 0u) << t.substr(0, 80);
    EXPECT_EQ(PlotOrient, 90);
    // Every pair is turned: (x, y) -> (y, 7962 - x); the park at (0, 7962) becomes (7962, 7962).
    EXPECT_NE(t.find("PA 7962, 7962;\n"), std::string::npos);
    std::regex hatch("PA(-?\\d+, -?\\d+, -?\\d+, -?\\d+ )+;\n");
    EXPECT_TRUE(std::regex_search(t, hatch));
    // After the run the port is left at "COM2:9600,N,8,1,P", though the plot ran at 2400.
    int dev = open(pty->program.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(dev, 0);
    termios mode{};
    // Line settings belong to the terminal device, not to a descriptor, so they can be read
    // through a new one after the run.
    ASSERT_EQ(tcgetattr(dev, &mode), 0);
    close(dev);
    EXPECT_EQ(cfgetospeed(&mode), speed_t(B9600));
    EXPECT_EQ(mode.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(mode.c_cflag & PARENB);
}

// The number pairs of the hatch commands of a plot.
static std::vector<std::pair<int, int>> HatchPairs(const std::string& t)
{
    std::vector<std::pair<int, int>> out;
    // The outer pattern takes the whole number list of a command and the inner one splits it into
    // pairs, in order, so two plots can be compared index by index.
    std::regex hatch("PA((-?\\d+, -?\\d+, -?\\d+, -?\\d+ )+);\n"), num("(-?\\d+), (-?\\d+)");
    for (std::sregex_iterator h(t.begin(), t.end(), hatch), end; h != end; ++h) {
        // A named copy is needed because the inner iterators point into it.
        std::string body = (*h)[1];
        for (std::sregex_iterator n(body.begin(), body.end(), num); n != end; ++n)
            out.push_back({std::stoi((*n)[1]), std::stoi((*n)[2])});
    }
    return out;
}

TEST_F(PlotPort, PortraitTurnsThePairsInsideHatchCommandsToo)
{
    Make({{160, 95}, {100, 100}, {160, 105}}, {{0, 1}, {1, 2}, {2, 0}});
    h->ExpectDialog(310).Press(60);
    h->ExpectDialog(320).Press(1);
    DoPlot();
    std::vector<std::pair<int, int>> land = HatchPairs(Received());
    PlotOrient = 90;
    h->ExpectDialog(310).Press(60);
    h->ExpectDialog(320).Press(1);
    DoPlot();
    std::vector<std::pair<int, int>> port = HatchPairs(Received());
    // Two empty lists would have equal sizes and pass the loop without a single comparison.
    ASSERT_FALSE(land.empty());
    ASSERT_EQ(land.size(), port.size());
    // The portrait page is 2403 units taller, so the drawing sits that much
    // higher before it is turned: (x, y) -> (y + 2403, 7962 - x).
    for (size_t i = 0; i < land.size(); i++) {
        // For example, the landscape pair (1000, 500) becomes (2903, 6962).
        EXPECT_EQ(port[i].first, land[i].second + (10365 - 7962)) << i;
        EXPECT_EQ(port[i].second, 7962 - land[i].first) << i;
    }
}

TEST_F(PlotPort, AHeldLineAsksAfterTheWaitAndCancelAbortsWithoutSplitting)
{
    // Far more text than the pseudo-terminals can hold.
    static std::string longText(190, 'W');
    Make({{100, 100}, {150, 100}, {120, 140, PtText, longText.c_str()}, {120, 180, PtText, longText.c_str()},
          {120, 220, PtText, longText.c_str()}},
         {{0, 1}});
    // Static because the PlotSeconds lambda captures nothing; it is set to 0 apart from its
    // definition so that a repeated run starts afresh.
    static long long clock;
    clock = 0;
    char xoff = 18;
    h->ExpectDialog(310).Press(60);
    h->ExpectDialog(320).Press(1);
    static std::atomic<bool> aborted;
    aborted = false;
    h->ExpectBox("RS232", "Out buffer's Plugged.\n\nKeep on truckin ?", IDCANCEL);
    // Each call counts as one second, so the program's wait runs out without real time passing. It
    // also passes PlotAbort on to the plotter thread through an atomic.
    PlotSeconds = [] {
        if (PlotAbort) aborted = true;
        return clock++;
    };
    // The plotter says XOFF as soon as the first bytes arrive.
    std::thread plotter([&] {
        char c;
        for (int i = 0; i < 400 && read(fd, &c, 1) != 1; i++) usleep(5000);
        ssize_t w = write(fd, &xoff, 1);
        // Once the user has cancelled, the plotter takes data again.
        for (int i = 0; i < 2000 && !aborted.load(); i++) usleep(5000);
        char xon = 17;
        w = write(fd, &xon, 1);
        (void)w;
    });
    DoPlot();
    // Both the thread and Received read fd, so the thread has to be finished first.
    plotter.join();
    EXPECT_EQ(PlotAbort, 1);
    // The thread took the first byte off the line to notice the start; it is put back here.
    std::string t = "\033" + Received();
    ASSERT_EQ(t.rfind("\033.I128;;17:", 0), 0u);
    // Whole texts only: everything after the initialisation is a run of complete commands.
    std::string body = t.substr(t.find("IN;PU;\n") + 7);
    std::regex one("\n*(PU;|PD;|SP \\d;|SP;|VS10;|PA -?\\d+, -?\\d+;|LT[^;]*;)\n?");
    size_t pos = 0;
    for (size_t semi; (semi = body.find(';', pos)) != std::string::npos; ) {
        // A command ends after its semicolon, or after the newline that directly follows it.
        size_t end = semi + 1 < body.size() && body[semi + 1] == '\n' ? semi + 2 : semi + 1;
        std::string cmd = body.substr(pos, end - pos);
        ASSERT_TRUE(std::regex_match(cmd, one)) << "a split text at " << pos << ": " << cmd;
        pos = end;
    }
    // Only newlines may follow the last semicolon; anything else would be the beginning of a
    // command that was cut off.
    EXPECT_EQ(body.find_first_not_of('\n', pos), std::string::npos) << body.substr(pos);
}

TEST_F(PlotPort, Com3ThenCancelKeepsThePortAndSendsNothing)
{
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    h->ExpectDialog(310).Press(60);
    // The port, speed and velocity choices act on the globals at once, so the Cancel that follows
    // stops the plot but does not undo them.
    h->ExpectDialog(320).Press(22).Press(10).Press(32).Press(2);
    DoPlot();
    EXPECT_EQ(PlotPortNum, 3);
    EXPECT_EQ(PlotBaud, 600);
    EXPECT_EQ(PlotVelocity, 32);
    EXPECT_TRUE(Received().empty());
}

TEST_F(PlotPort, APortThatCannotBeOpenedIsReported)
{
    Make({{100, 100}, {150, 100}}, {{0, 1}});
    WriteProfileString("ports", "COM3", (h->Dir() + "/no-such-tty").c_str());
    h->ExpectDialog(310).Press(60);
    h->ExpectDialog(320).Check(22).Press(22).Press(1);
    h->ExpectBox("", "");
    DoPlot();
    ASSERT_FALSE(h->Boxes().empty());
    // Only the start of the message is compared; what follows "err " is left open.
    EXPECT_EQ(h->Boxes().back().text.rfind("Plotter Open err ", 0), 0u);
    EXPECT_EQ(PlotPortNum, 3);
}

}  // namespace
