// Every gallery sheet as .PLT and .WPG, through the real readers: hp2xx
// without complaint and with the bond ends where the screen has the atoms;
// wpg2svg showing the records of the file, with and without PostScript.
#include "gallery.h"
#include "harness/util.h"
#include "postscript/postscript.h"
#include "sheets.h"
#include "vector/plot.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using namespace win;
using harness::Errors;
using harness::ReadFile;
using harness::Shell;

namespace {

// Advances one character after each hit, so the text is scanned to its end. The tag is matched as
// a bare prefix; the angle bracket is what keeps "<line" from also counting "<polyline".
int Tags(const std::string& text, const char* tag)
{
    int n = 0;
    for (size_t p = 0; (p = text.find(tag, p)) != std::string::npos; p++) n++;
    return n;
}

class PenGallery : public Gallery, public ::testing::WithParamInterface<int> {
protected:
    // Plot and WPG options are globals that outlive a test, so each run sets them again. The
    // outlines are loaded before the sheet is built, so that bonds drawn from them are available
    // to the writers.
    void SetUp() override
    {
        Gallery::SetUp();
        ReadPoly();
        PltName[0] = WpgName[0] = 0;
        PlotOrient = 91;
        PlotCenterH = PlotCenterV = PlotExpand = 0;
        PlotToPort = 0;
        WpgPostScript = 0;
        ASSERT_EQ(BuildGallerySheet(GetParam()), 1);
    }
    void TearDown() override
    {
        FreePolys();
        Gallery::TearDown();
    }
};

// Types outside this list return before their payload is read. The buffer starts zeroed, and an
// empty payload counts as no label.
bool HasTextLabel(const Atom* a)
{
    if (a->PtType != PtCaption && a->PtType != PtLeftAlkyl && a->PtType != PtPoint && a->PtType != PtText &&
        a->PtType != PtCenteredAlkyl)
        return false;
    char buf[PayloadBufSize] = {};
    GetPayload(a, buf);
    return buf[0] != 0;
}

TEST_P(PenGallery, PlotIsReadByHp2xxAndBondEndsSitOnTheAtoms)
{
    h->ExpectDialog(310).SetText(70, "SHEET.PLT").Press(1);
    DoPlot();
    std::string t = ReadFile(h->Path("SHEET.PLT"));
    ASSERT_GT(t.size(), 20u);
    std::string out = Shell("cd " + h->Dir() + " && hp2xx -m png -f sheet.png SHEET.PLT");
    EXPECT_NE(out.find("HPGL command(s) ignored: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Unexpected event(s):  0\n"), std::string::npos) << out;
    EXPECT_GT(ReadFile(h->Path("sheet.png")).size(), 100u) << out;

    // Every pair the pen went to, from plain and hatch commands alike.
    std::vector<std::pair<int, int>> pairs;
    // Matches do not overlap, so a command with the coordinates 1, 2, 3, 4 yields the pairs (1, 2)
    // and (3, 4) and not (2, 3).
    std::regex num("(-?\\d+), (-?\\d+)");
    for (std::sregex_iterator n(t.begin(), t.end(), num), end; n != end; ++n)
        pairs.push_back({std::stoi((*n)[1]), std::stoi((*n)[2])});
    int x0, y0, x1, y1;
    // The left edge x0 and the bottom edge y1 become the plot's origin with a margin of 10. Plot y
    // grows upwards while screen y grows downwards, so it is measured from y1. With a PlotK of 4,
    // an atom 25 to the right of x0 would be expected at 25 * 4 + 10 = 110.
    CalcBB(x0, y0, x1, y1);
    int checked = 0;
    for (int i = 0; i < MaxStrucs; i++) {
        Struc* s = &StrucTab[i];
        if (!s->busy) continue;
        for (Bond* b = s->blist; b; b = b->blink) {
            int type = GetStyle(b, StyleType);
            if (IsFillBond(type)) continue;
            for (Atom* a : {b->a0, b->a1}) {
                bool nearLabel = false;
                // The atom itself is in this list at distance 0, so a labelled bond end is left
                // out as well as one close to another atom's label.
                for (Atom* o = s->alist; o; o = o->alink)
                    if (HasTextLabel(o) && AtomDistance(o, a) < 5 * s->Z) nearLabel = true;
                if (nearLabel) continue;
                // Where the screen puts the atom, through the plotter's transform.
                int px = nint((AtomScreenX(s, a) - x0) * PlotK + 10), py = nint((y1 - AtomScreenY(s, a)) * PlotK + 10);
                // The pen needs to have been within 8 plot units in both directions; this leaves
                // room for rounding and line ends that are slightly off.
                bool found = false;
                for (auto& p : pairs)
                    if (std::abs(p.first - px) <= 8 && std::abs(p.second - py) <= 8) found = true;
                EXPECT_TRUE(found) << "bond end of type " << type << " at " << AtomScreenX(s, a) << ","
                                   << AtomScreenY(s, a);
                checked++;
            }
        }
    }
    // Without this a sheet on which every bond end was skipped would pass with nothing compared.
    EXPECT_GT(checked, 0);
}

TEST_P(PenGallery, WpgIsReadByLibwpgWithAndWithoutPostScript)
{
    for (int withPs : {0, 1}) {
        SCOPED_TRACE(withPs);
        harness::DialogScript& d = h->ExpectDialog(368).SetText(80, "SHEET.WPG");
        if (withPs) {
            d.Press(65);
            // Asking for PostScript brings up a second dialog, so its answer must be queued before
            // DoWPG runs.
            h->ExpectDialog(369).Press(1);
        }
        d.Press(1);
        DoWPG();
        std::string w = ReadFile(h->Path("SHEET.WPG"));
        ASSERT_GT(w.size(), 100u);
        EXPECT_EQ(w[16 + 2 + 1], char(withPs)) << "flags of the start record";
        int lines = 0, polys = 0, ellipses = 0, strokes = 0, ps = 0, rects = 0;
        size_t p = 16;
        int last = 0;
        while (p + 2 <= w.size()) {
            int type = static_cast<unsigned char>(w[p]);
            size_t len = static_cast<unsigned char>(w[p + 1]);
            p += 2;
            // A length byte of FF announces a long length in two words, the high one first with
            // its top bit set as a marker. The bytes 01 80 00 00 give hi = 8001 and lo = 0, hence
            // 65536 bytes of data.
            if (len == 0xFF) {
                unsigned hi = static_cast<unsigned char>(w[p]) | static_cast<unsigned char>(w[p + 1]) << 8;
                unsigned lo = static_cast<unsigned char>(w[p + 2]) | static_cast<unsigned char>(w[p + 3]) << 8;
                ASSERT_TRUE(hi & 0x8000);
                len = (hi & 0x7FFF) << 16 | lo;
                p += 4;
            }
            lines += type == 0x05;
            polys += type == 0x08;
            ellipses += type == 0x09;
            strokes += type == 0x06;
            rects += type == 0x07;
            ps += type == 0x11;
            p += len;
            // Leaves before last is updated, so last names the record in front of the End record.
            // The length of the End record is already added, which lets p be compared with the
            // file size.
            if (type == 0x10) break;
            last = type;
        }
        EXPECT_EQ(p, w.size()) << "the End record closes the file";
        EXPECT_EQ(ps, withPs);
        if (withPs) {
            EXPECT_EQ(last, 0x11) << "the PostScript record comes just before the End record";
        }
        std::string svg = Shell("wpg2svg " + h->Path("SHEET.WPG"), Errors::Dropped);
        ASSERT_NE(svg.find("<svg"), std::string::npos) << svg.substr(0, 300);
        // The reader may show a line record as either element, so the two kinds are compared as a
        // sum. The same holds for ellipses below, which can also come out as paths.
        EXPECT_EQ(Tags(svg, "<line") + Tags(svg, "<polyline"), lines + strokes);
        EXPECT_EQ(Tags(svg, "<polygon"), polys);
        EXPECT_EQ(Tags(svg, "<ellipse") + Tags(svg, "<circle") + Tags(svg, "<path"), ellipses);
        EXPECT_EQ(Tags(svg, "<rect"), rects);
        WpgPostScript = 0;
    }
}

// The sheet names become part of the test names, so they must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Sheets, PenGallery, ::testing::Range(0, GallerySheetCount),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(GallerySheetNames[i.param]); });

}  // namespace

namespace {

// Polygon records (type 8) of a WPG file by their number of points.
std::map<int, int> WpgPolygons(const std::string& w)
{
    std::map<int, int> byPoints;
    for (size_t p = 16; p + 2 <= w.size();) {
        int type = static_cast<unsigned char>(w[p]);
        size_t len = static_cast<unsigned char>(w[p + 1]);
        p += 2;
        if (len == 0xFF) {
            unsigned hi = static_cast<unsigned char>(w[p]) | static_cast<unsigned char>(w[p + 1]) << 8;
            unsigned lo = static_cast<unsigned char>(w[p + 2]) | static_cast<unsigned char>(w[p + 3]) << 8;
            len = (hi & 0x7FFF) << 16 | lo;
            p += 4;
        }
        // The data of a polygon record begins with its number of points as a word, low byte first,
        // and that word is the key.
        if (type == 0x08) byPoints[static_cast<unsigned char>(w[p]) | static_cast<unsigned char>(w[p + 1]) << 8]++;
        if (type == 0x10) break;
        p += len;
    }
    return byPoints;
}

// Unlike the fixture above, this one builds no sheet, because its test goes through several.
class TurtleRuns : public Gallery {
protected:
    void SetUp() override
    {
        Gallery::SetUp();
        ReadPoly();
        WpgPostScript = 0;
    }
};

// The wedges (strings 110, 111: long, short, long) and arrow heads (118,
// 119: long, short, short, long) as the turtle strings build them are
// filled in the EPS and WPG files as on the screen: the writers use the
// painter's splot tests.
TEST_F(TurtleRuns, WedgesAndArrowHeadsAreFilledInTheFiles)
{
    struct Row {
        int sheet;
        int triangles, quads;   // wedges; arrow heads (and the old thick bond)
        const char* eps;        // the EPS group of each
        int groups;
    } rows[] = {
        {2, 2, 1, "% WEDGE", 2},
        {3, 0, 3, "% ARROW", 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(GallerySheetNames[r.sheet]);
        // Clears the structures of the previous row; otherwise its wedges would be counted again
        // in the files of the next sheet.
        ResetStore();
        ASSERT_EQ(BuildGallerySheet(r.sheet), 1);
        EpsFor = 0;
        ASSERT_EQ(EpsFileNamed("RUNS.EPS"), 1);
        std::string eps = ReadFile(h->Path("RUNS.EPS"));
        EXPECT_EQ(Tags(eps, r.eps), r.groups);
        ASSERT_EQ(WPGFileNamed("RUNS.WPG", 0), 1);
        std::map<int, int> polys = WpgPolygons(ReadFile(h->Path("RUNS.WPG")));
        // A key that is not in the map reads as 0, which is what the arrow sheet expects for
        // triangles. On the wedge sheet the single quad is the thick bond, so the EPS groups match
        // the triangles there and the quads on the other sheet.
        EXPECT_EQ(polys[3], r.triangles);
        EXPECT_EQ(polys[4], r.quads);
    }
}

}  // namespace
