// poly_tests.cpp — reading the polygon text and placing outlines on bonds.
#include "platform/services/services_test.h"
#include "base/base.h"
#include "base/state.h"
#include "harness/harness.h"
#include "render/render.h"
#include "store/store.h"
#include "shapes/shapes.h"
#include "vector/poly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace win;

namespace {

// Runs the polygon text through the reader, checks the PolyTab entries it fills, then places those
// outlines on bonds with LoadPoly and writes one back out as text with Rep1. The expected values
// come from the shipped resource text, used whole, edited or cut short. PolyTab and X2Y are
// globals that outlive a test, so the fixture clears them afterwards, and a test that needs
// outlines must load them itself.
std::string ShippedPolygons()
{
    // Binary mode keeps the CR LF pairs and any Ctrl-Z as they are; the searches for "\r\n" below
    // depend on that. A file that cannot be opened gives an empty string.
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/resources/custom/POLY/POLYGONS", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Points(int index) { return PolyTab[index].npoints; }

// The point is copied out while the block is locked, because the pointer must not be used after
// GlobalUnlock. Nothing is range checked: the outline must be loaded and k must be below npoints.
PolyPt Pt(int index, int k)
{
    const PolyPt* p = static_cast<const PolyPt*>(GlobalLock(PolyTab[index].pts));
    PolyPt v = p[k];
    GlobalUnlock(PolyTab[index].pts);
    return v;
}

class Poly : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::Options o;
        o.resourceRoot = KORV_SOURCE_DIR "/resources";
        h = std::make_unique<harness::Harness>(o);
        ASSERT_EQ(InitStore(), 1);
    }
    // X2Y goes back to 1 because some tests leave it at 2. The harness was created before the
    // store was opened, so it goes last.
    void TearDown() override
    {
        FreePolys();
        X2Y = 1.0f;
        CloseStore();
        h.reset();
    }
    std::unique_ptr<harness::Harness> h;
    // A point of the first structure at an absolute position.
    Atom* Point(Struc* s, int i, float x, float y, BYTE type = PtPoint, const char* text = nullptr)
    {
        // Walks i links from the head without a null check, so i must be below the number of atoms
        // asked of GetStruc.
        Atom* a = s->alist;
        while (i-- > 0) a = a->alink;
        a->X = x;
        a->Y = y;
        a->PtType = type;
        if (text) SetPayload(a, text);
        return a;
    }
    // A structure at (x0, y0) with the two end atoms of one bond.
    Struc* Bonded(int x0, int y0, float ax, float ay, float bx, float by)
    {
        Struc* s = GetStruc(2, 0);
        s->x0 = std::int16_t(x0);
        s->y0 = std::int16_t(y0);
        s->alist->X = ax;
        s->alist->Y = ay;
        s->alist->alink->X = bx;
        s->alist->alink->Y = by;
        return s;
    }
};

}  // namespace

TEST(PolyLine, LinesEndAtCrLfCtrlZTheLimitOrTheData)
{
    // A null line stands for fifty x's, the text cut at the limit. In the first row the line ends
    // at the CR at index 2 and both end characters are skipped, giving 4. A CR is counted as a
    // pair even when no LF follows, so next can be one past the data (4 for three bytes). Ctrl-Z
    // is not consumed: reading again from there gives empty lines at the same position.
    struct Row {
        const char* id;
        std::string text;
        int pos, limit;
        const char* line;
        int next;
    } rows[] = {
        {"crlf", "ab\r\ncd", 0, 50, "ab", 4},
        {"second line", "ab\r\ncd\r\n", 4, 50, "cd", 8},
        {"ctrl-z stays", "ab\x1A" "cd", 2, 50, "", 2},
        {"ctrl-z ends a line", "ab\x1A", 0, 50, "ab", 2},
        {"cut at the limit", std::string(60, 'x'), 0, 50, nullptr, 50},
        {"end of data", "ab", 0, 50, "ab", 2},
        {"past the end", "ab", 2, 50, "", 2},
        {"cr at the very end", "ab\r", 0, 50, "ab", 4},
    };
    for (const Row& r : rows) {
        char buf[PolyLineMax + 1];
        int next = ReadPolyLine(r.text.data(), int(r.text.size()), buf, r.limit, r.pos);
        EXPECT_EQ(next, r.next) << r.id;
        EXPECT_EQ(std::string(buf), r.line ? std::string(r.line) : std::string(50, 'x')) << r.id;
    }
}

TEST_F(Poly, ShippedTextLoadsNineClosedOutlines)
{
    std::string text = ShippedPolygons();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(ReadPolyText(text.data(), int(text.size())), NumPolys);
    const int counts[NumPolys] = {22, 36, 36, 9, 11, 38, 38, 50, 50};
    for (int i = 0; i < NumPolys; i++) {
        ASSERT_NE(PolyTab[i].pts, nullptr) << i;
        EXPECT_EQ(Points(i), counts[i]);
        // The closing point is stored as a point of its own, so the counts above include it.
        PolyPt a = Pt(i, 0), z = Pt(i, Points(i) - 1);
        EXPECT_FLOAT_EQ(a.x, z.x) << i;
        EXPECT_FLOAT_EQ(a.y, z.y) << i;
    }
    EXPECT_FLOAT_EQ(Pt(0, 1).x, 0.8536f);             // orbital: tangent point of the lobe
    EXPECT_FLOAT_EQ(Pt(0, 1).y, -0.3535f);
    EXPECT_FLOAT_EQ(Pt(3, 3).x, 1.0f);                // synthon 1: head on the second atom
    EXPECT_EQ(PolyIndex(BondOrbital), 0);
    EXPECT_EQ(PolyIndex(BondLArrow2), 8);
    // Bond types without an outline give -1, which must not be used to index PolyTab.
    EXPECT_EQ(PolyIndex(BondResonance), -1);
    EXPECT_EQ(PolyIndex(BondShadedBox), -1);
}

TEST_F(Poly, PlacementScalesTurnsAndMovesTheUnitFrame)
{
    std::string text = ShippedPolygons();
    ASSERT_EQ(ReadPolyText(text.data(), int(text.size())), NumPolys);
    const int hook = PolyIndex(BondRightHook);
    struct Row {
        const char* id;
        float x2y;
        float bx, by;          // second atom; the first sits at (5, 7) of a structure at (10, 20)
        float ux, uy;          // unit vectors of the frame's x and y in drawing units
        float vx, vy;
    } rows[] = {
        {"rightwards", 1.0f, 105, 7, 100, 0, 0, 100},
        {"leftwards turns by 180", 1.0f, -95, 7, -100, 0, 0, -100},
        {"downwards", 1.0f, 5, 57, 0, 50, -50, 0},
        {"coincident atoms", 1.0f, 5, 7, 0, 0, 0, 0},
        // 200 horizontal pixels are 100 units when pixels are twice as narrow
        {"non-square pixels", 2.0f, 205, 7, 200, 0, 0, 100},
    };
    for (const Row& r : rows) {
        X2Y = r.x2y;
        Struc* s = Bonded(10, 20, 5, 7, r.bx, r.by);
        PolyPt out[MaxPolyPts];
        LoadPoly(s, s->alist, s->alist->alink, out, hook);
        for (int k = 0; k < Points(hook); k++) {
            PolyPt p = Pt(hook, k);
            // The origin is the structure's corner plus the first atom: 10 + 5 = 15 and 20 + 7 =
            // 27. A frame point (0.5, 0.5) lands at (65, 77) on the rightwards bond, and at (115,
            // 77) with X2Y 2, where only x is stretched. Coincident atoms collapse the whole
            // outline onto (15, 27).
            EXPECT_NEAR(out[k].x, 15 + p.x * r.ux + p.y * r.vx, 1e-3) << r.id << " k=" << k;
            EXPECT_NEAR(out[k].y, 27 + p.x * r.uy + p.y * r.vy, 1e-3) << r.id << " k=" << k;
        }
        ReleaseStruc(s);
    }
}

namespace {

// The shipped text with one piece replaced, or cut before a piece.
std::string Edited(const std::string& from, const std::string& to)
{
    std::string t = ShippedPolygons();
    // Only the first match is replaced. A missing piece is reported by name here, before replace
    // throws on npos.
    std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
}

}  // namespace

TEST_F(Poly, FaultyTextStopsAtTheFaultyBlock)
{
    std::string text = ShippedPolygons();
    // Steps back from the header "128,50" to the start of the line before it, so the cut removes
    // that line along with the header.
    std::size_t ninth = text.rfind("\r\n", text.find("\r\n128,50\r\n") - 1) + 2;
    // The match is 10 characters long, so the cut falls just after the header. The sixth outline
    // still counts as loaded, since its point lines read as empty, and the error comes at the next
    // header, index 6.
    std::size_t sixth = text.find("\r\n125,38\r\n") + 10;
    struct Row {
        const char* id;
        std::string text;
        const char *caption, *message;
        int loaded;
    } rows[] = {
        {"wrong id", Edited("\r\n123,9\r\n", "\r\n999,9\r\n"), "ReadPoly", "Polygon #3 Not Found.", 3},
        {"wrong count", Edited("\r\n124,11\r\n", "\r\n124,12\r\n"), "ReadPoly()", "KORVPOLY npts CORRUPTED", 4},
        // Ctrl-Z before the ninth block: an empty header has no id 128.
        {"ninth block missing", text.substr(0, ninth) + "\x1A", "ReadPoly", "Polygon #8 Not Found.", 8},
        // No Ctrl-Z at all: the end of the data reads as empty lines.
        {"cut after a header", text.substr(0, sixth), "ReadPoly", "Polygon #6 Not Found.", 6},
    };
    for (const Row& r : rows) {
        h->ExpectBox(r.caption, r.message);
        EXPECT_EQ(ReadPolyText(r.text.data(), int(r.text.size())), r.loaded) << r.id;
        // Outlines before the faulty block stay loaded; the faulty one and those after it have no
        // handle.
        for (int i = 0; i < NumPolys; i++) EXPECT_EQ(PolyTab[i].pts != nullptr, i < r.loaded) << r.id << " " << i;
        // Empties the table so that the next row's null checks do not see this row's outlines.
        FreePolys();
    }
}

TEST_F(Poly, ProgramResourceLoadsAtStartUp)
{
    EXPECT_EQ(ReadPoly(), NumPolys);
    EXPECT_EQ(Points(8), 50);
    EXPECT_TRUE(h->Boxes().empty());
}

TEST_F(Poly, UnloadedOutlineIsReportedByLoadPolyOnly)
{
    Struc* s = Bonded(0, 0, 0, 0, 100, 0);
    // Zeroed so that the check below can tell that LoadPoly left the buffer alone.
    PolyPt out[MaxPolyPts] = {};
    h->ExpectBox("LoadPoly", "Polygon not avail.");
    LoadPoly(s, s->alist, s->alist->alink, out, 0);
    EXPECT_EQ(out[0].x, 0.0f);
    DrawPoly(nullptr, s, s->alist, s->alist->alink, 2, 0);   // silent, draws nothing
    EXPECT_EQ(h->Boxes().size(), 1u);
    h->ExpectBox("LoadPoly", "Polygon not avail.");
    // Valid indexes end at NumPolys - 1, so this is the first one past the table.
    LoadPoly(s, s->alist, s->alist->alink, out, NumPolys);   // not a table index
    EXPECT_EQ(h->Boxes().size(), 2u);
}

TEST_F(Poly, Rep1WritesTheOutlineInUnitsOfA0A1)
{
    X2Y = 2.0f;
    Struc* s = GetStruc(4, 0);
    Point(s, 0, 10, 5, PtText, "0");
    Point(s, 1, 210, 5, PtText, "1");      // 100 units right of A0 at X2Y 2
    Point(s, 2, 110, 55);
    // Coordinates are taken from A0 and divided by the A0A1 length of (210 - 10) / 2 = 100 units.
    // The third atom gives (110 - 10) / 2 / 100 = 0.5 and (55 - 5) / 100 = 0.5. This fourth atom
    // lies on A0 and gives 0,0. Four atoms make five lines because the first point is repeated at
    // the end.
    Point(s, 3, 10, 5);
    CharY = 16;
    int traceY = TraceY;
    EXPECT_EQ(Rep1(), 5);
    EXPECT_EQ(TraceY, traceY + 16) << "the point count is traced";
    std::ifstream in(h->Path("t"));
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "File t BS_RFISH\n121,5\n0.0000,0.0000,\n1.0000,0.0000,\n0.5000,0.5000,\n"
                         "0.0000,0.0000,\n0.0000,0.0000,\n");
    // A write that fails keeps the t there was, and says so.
    win::test::FailNextWrite(1);
    h->ExpectBox("Rep1()", "Cannot write the file t.");
    EXPECT_EQ(Rep1(), 0);
    std::ifstream again(h->Path("t"));
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), got.str());
}

TEST_F(Poly, Rep1RefusesBadLayouts)
{
    // In the first row A1 has the same x as A0, so the x difference is 0 and the layout is
    // refused. In the second both labels read "0", which leaves no A1.
    struct Row {
        const char* id;
        const char* a1text;
        BYTE a1type;
        float a1x, a1y;
        const char *caption, *message;
    } rows[] = {
        {"unit point above the origin", "1", PtText, 10, -95, "", "x1=0"},
        {"no unit point", "0", PtText, 50, 5, "REP1", "No A1"},
        {"label on a point", "N", PtPoint, 50, 5, "Rep1()", "NonTEXT"},
        {"text of another kind", "Q", PtText, 50, 5, "Bad TEXT in Rep1", "Q"},
    };
    for (const Row& r : rows) {
        Struc* s = GetStruc(3, 0);
        Point(s, 0, 10, 5, PtText, "0");
        Point(s, 1, r.a1x, r.a1y, r.a1type, r.a1text);
        Point(s, 2, 60, 60);
        h->ExpectBox(r.caption, r.message);
        EXPECT_EQ(Rep1(), 0) << r.id;
        // Rep1 takes no argument and finds the structure in the store, so each row's structure
        // must be gone before the next is made.
        ReleaseStruc(s);
    }
    h->Pump();
    std::ifstream in(h->Path("t"));
    // Each call above returned 0, yet t can be opened, so a result of 0 does not mean that there
    // is no file.
    EXPECT_TRUE(in.good());
}
