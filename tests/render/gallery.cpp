// gallery.cpp — the painter tests' window, fonts and structure builders.
#include "gallery.h"

#include <cstdio>
#include <cstring>

using namespace win;

namespace {

// Builds and takes down the world a painter test runs in: fresh global state, an open store, a
// visible window that repaints through OnPaint, pens, a face list and fonts. The order in SetUp
// matters, as the page size comes from the client area and the fonts are made on the context after
// it is mapped. Make then fills the linked lists of a new structure, and Texts, Count and Find
// read back the GDI log.
LRESULT TestWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        OnPaint(h);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

void MakeFaceList()
{
    static const char* faces[] = {"Helv", "Symbol"};
    // GHND zeroes the block, so the fields not set below are 0; it is also movable, hence the lock
    // around the writes.
    hPrFonts = GlobalAlloc(GHND, 2 * sizeof(PrFont));
    PrFont* list = static_cast<PrFont*>(GlobalLock(hPrFonts));
    for (int i = 0; i < 2; i++) std::strcpy(list[i].face, faces[i]);
    list[0].pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    list[1].charSet = SYMBOL_CHARSET;
    GlobalUnlock(hPrFonts);
    nPrFonts = 2;
    PrFontSymbol[1] = 1;
}

}  // namespace

void Gallery::SetUp()
{
    harness::Options o;
    o.resourceRoot = KORV_SOURCE_DIR "/resources";
    // The harness carries the headless platform, so it is made before the first window call and is
    // the last thing TearDown lets go.
    h = std::make_unique<harness::Harness>(o);
    // Program-wide state starts afresh even when the tests share a process.
    ViewMode = 0;
    OutputMode = 0;
    ShowSplots = ShowBounds = 0;
    SplotFill = 1;
    CFont = nullptr;
    X2Y = 1.0f;
    OpMode = ModeNone;
    PowerUser = 0;
    TrashY = MWindWidth = 0;
    ASSERT_EQ(InitStore(), 1);
    WNDCLASS wc = {};
    wc.lpfnWndProc = TestWindowProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "RenderTest";
    RegisterClass(&wc);
    hWndMain = CreateWindow("RenderTest", "render", WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWndMain, nullptr);
    RECT r;
    GetClientRect(hWndMain, &r);
    ClientX = std::int16_t(r.right);
    ClientY = std::int16_t(r.bottom);
    IconX = 0;                          // logical units are window pixels in the normal view
    PrXpts = 612;
    PrYpts = 792;
    ScrPageHeight = ClientY;
    // Keeps the 612 to 792 shape of the page at the window's height: a client height of 396 would
    // give a width of 306.
    ScrPageWidth = std::int16_t(ClientY * 612 / 792);
    MakePens(1, 1);
    dc = GetDC(hWndMain);
    SetViewMapping(hWndMain, dc);
    MakeFaceList();
    for (int k = 0; k < NumTextKinds; k++) {
        // The last field picks the entry of the face list: 1, Symbol, for KindSpecial and 0, Helv,
        // for the other kinds.
        Font0[k] = FontEntry{nullptr, 1.0f, 0, 0, 0, 0, BYTE(k == KindSpecial ? 1 : 0)};
        DefaultFontSize[k] = FontSize;
    }
    // Stops before KindSpecial, whose font stays null until it is selected.
    for (int k = 0; k < KindSpecial; k++) MakeFont(dc, &Font0[k], FontSize);
}

void Gallery::TearDown()
{
    SetGdiRecording(false);
    // TearDown also runs when an ASSERT in SetUp gave up early, and dc is then still null.
    if (dc) ReleaseDC(hWndMain, dc);
    FreeFonts();
    MakePens(1, 0);
    FreePolys();
    CloseStore();
    h.reset();
}

Struc* Gallery::Make(const std::vector<GPoint>& pts, const std::vector<GBond>& bonds)
{
    Struc* s = GetStruc(int(pts.size()), int(bonds.size()));
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    s->x0 = s->y0 = 0;
    Atom* a = s->alist;
    for (const GPoint& p : pts) {
        a->X = p.x;
        a->Y = p.y;
        a->PtType = BYTE(p.type);
        // A null label leaves the payload alone, while an empty string is stored as an empty
        // label.
        if (p.label) SetPayload(a, p.label);
        a = a->alink;
    }
    Bond* b = s->blist;
    for (const GBond& g : bonds) {
        b->a0 = AtomOf(s, g.a);
        b->a1 = AtomOf(s, g.b);
        SetStyle(b, StyleType, BYTE(g.type));
        SetStyle(b, StyleThick, BYTE(g.thick));
        SetStyle(b, StyleHide, BYTE(g.hide));
        b = b->blink;
    }
    if (!pts.empty()) Normalize(s, -1, -1);
    return s;
}

Atom* Gallery::AtomOf(Struc* s, int i)
{
    // An index past the end gives null, so the bonds handed to Make must name existing points.
    Atom* a = s->alist;
    while (i-- > 0 && a) a = a->alink;
    return a;
}

Bond* Gallery::BondOf(Struc* s, int i)
{
    Bond* b = s->blist;
    while (i-- > 0 && b) b = b->blink;
    return b;
}

std::vector<std::string> Gallery::Log() { return GdiLog(); }

std::vector<GText> Gallery::Texts()
{
    std::vector<GText> out;
    for (const std::string& line : Log()) {
        int x, y;
        if (std::sscanf(line.c_str(), "TextOut %d %d", &x, &y) != 2) continue;
        // Finds the third space, after the name and both numbers, so the text may hold spaces
        // itself: in "TextOut 10 20 CH" it is at 13 and the text starts at 14.
        std::size_t p = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
        out.push_back({x, y, p == std::string::npos ? "" : line.substr(p + 1)});
    }
    return out;
}

int Gallery::Count(const std::vector<std::string>& log, const std::string& prefix)
{
    int n = 0;
    // rfind with position 0 matches at the start of the line and nowhere else.
    for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
}

int Gallery::Find(const std::vector<std::string>& log, const std::string& prefix, int from)
{
    for (int i = from; i < int(log.size()); i++)
        if (log[std::size_t(i)].rfind(prefix, 0) == 0) return i;
    return -1;
}
