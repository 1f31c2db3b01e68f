// WPG output: the records on the bytes, and libwpg's wpg2svg reading them.
#include "gallery.h"
#include "harness/util.h"
#include "vector/plot.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace win;
using harness::Errors;
using harness::ReadFile;
using harness::Shell;

namespace {

struct WRec {
    int type;
    size_t at, len;   // data offset and length
    // Set when the length byte was 0xFF and the real length followed it.
    bool longForm;
};

// Walks the records after the 16-byte header; stops at the End record.
std::vector<WRec> Records(const std::string& d)
{
    std::vector<WRec> out;
    size_t p = 16;
    while (p + 2 <= d.size()) {
        WRec r{static_cast<unsigned char>(d[p]), 0, 0, false};
        size_t len = static_cast<unsigned char>(d[p + 1]);
        p += 2;
        if (len == 0xFF) {
            unsigned w1 = static_cast<unsigned char>(d[p]) | static_cast<unsigned char>(d[p + 1]) << 8;
            unsigned w2 = static_cast<unsigned char>(d[p + 2]) | static_cast<unsigned char>(d[p + 3]) << 8;
            // The top bit of the first word marks a 32-bit length, high part first: 0x8001 and
            // 0x0002 give 0x10002 = 65538 and take four bytes. Without that bit the word is the
            // length itself and takes two.
            len = (w1 & 0x8000) ? ((w1 & 0x7FFF) << 16 | w2) : w1;
            p += (w1 & 0x8000) ? 4 : 2;
            r.longForm = true;
        }
        r.at = p;
        r.len = len;
        out.push_back(r);
        p += len;
        // In a complete file the End record is therefore the last element, and the tests rely on
        // that.
        if (r.type == 0x10) break;
    }
    return out;
}

// Clears the WPG settings for each test, since the dialog changes globals that outlive it.
class Wpg : public Gallery {
protected:
    void SetUp() override
    {
        Gallery::SetUp();
        ReadPoly();
        WpgName[0] = 0;
        WpgPostScript = 0;
        WpgDrawPen = 0;
    }
    void TearDown() override
    {
        FreePolys();
        Gallery::TearDown();
    }
    std::string WriteWpg()
    {
        h->ExpectDialog(368).SetText(80, "OUT.WPG").Press(1);
        DoWPG();
        return ReadFile(h->Path("OUT.WPG"));
    }
    // Three structures that between them bring out polylines, ellipses and polygons. The last is a
    // wedge: two equal long sides, then a base of 10 units.
    void Gallery1()
    {
        Make({{100, 100}, {150, 100}, {175, 143}, {100, 200, PtPoint, "CH3"}, {130, 200}},
             {{0, 1}, {1, 2}, {3, 4, BondSingle, Thick2}});
        Make({{300, 100}, {340, 100}, {320, 160, PtCircle}, {360, 160, PtDot}, {380, 120, PtOval}}, {{0, 1, BondSynthon1}});
        Make({{160, 295}, {100, 300}, {160, 305}}, {{0, 1}, {1, 2}, {2, 0}});
    }
};

TEST_F(Wpg, GalleryRecordsAndLibwpgReadsThem)
{
    Gallery1();
    std::string d = WriteWpg();
    ASSERT_GT(d.size(), 100u);
    // The length is given explicitly because the header contains zero bytes, which would end an
    // ordinary literal early.
    EXPECT_EQ(d.substr(0, 16), std::string("\xFFWPC\x10\0\0\0\x01\x16\x01\0\0\0\0\0", 16));
    std::vector<WRec> recs = Records(d);
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs[0].type, 0x0F);
    EXPECT_EQ(d[recs[0].at + 1], 0) << "no PostScript: flags 00";
    EXPECT_EQ(recs.back().type, 0x10);
    // The End record has to stop exactly at the end of the file, which also shows that the lengths
    // before it add up.
    EXPECT_EQ(recs.back().at + recs.back().len, d.size());
    int lines = 0, polygons = 0, ellipses = 0, polylines = 0;
    for (const WRec& r : recs) {
        EXPECT_NE(r.type, 0x11);
        lines += r.type == 0x05;
        polygons += r.type == 0x08;
        ellipses += r.type == 0x09;
        polylines += r.type == 0x06;
        if (r.type == 0x08) {
            EXPECT_TRUE(r.longForm);
        }
        if (r.type == 0x06) {
            int n = static_cast<unsigned char>(d[r.at]) | static_cast<unsigned char>(d[r.at + 1]) << 8;
            // The writer changes form at 50 points, earlier than one length byte demands: 49
            // points take 198 bytes in the short form, 50 take 202 in the long one.
            EXPECT_EQ(r.longForm, n >= 50);
            // A two-byte count, then two words for each point.
            EXPECT_EQ(r.len, size_t(4 * n + 2));
        }
    }
    // Line attributes are not repeated between records with the same ones.
    std::string last;
    // Only neighbouring attribute records are compared; the same attributes may come back after
    // different ones.
    for (const WRec& r : recs)
        if (r.type == 0x02) {
            std::string a = d.substr(r.at, r.len);
            EXPECT_NE(a, last);
            last = a;
        }
    std::string svg = Shell("wpg2svg " + h->Path("OUT.WPG"), Errors::Dropped);
    ASSERT_NE(svg.find("<svg"), std::string::npos) << svg;
    // The leading "<" of a tag keeps "<line" from matching inside "<polyline", so adding the two
    // counts takes nothing twice.
    auto count = [&](const char* tag) {
        int n = 0;
        for (size_t p = 0; (p = svg.find(tag, p)) != std::string::npos; p++) n++;
        return n;
    };
    // libwpg draws two-point polylines as lines.
    EXPECT_EQ(count("<line") + count("<polyline"), lines + polylines);
    EXPECT_EQ(count("<polygon"), polygons);
    EXPECT_EQ(count("<ellipse") + count("<circle"), ellipses);
    EXPECT_GE(polygons, 2) << "fill bond and the wedge";
}

TEST_F(Wpg, WithPostScriptCodeOneType11RecordJustBeforeTheEnd)
{
    Gallery1();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // MakeWPGFile reads it.
    std::ofstream(h->Path("KORV.EPS")) << "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 0 0 100 100\nshowpage\n";
    std::snprintf(WpgName, sizeof WpgName, "%s", "PS.WPG");
    MakeWPGFile("KORV.EPS", 0, 0, 200, 100, 1);
    std::string d = ReadFile(h->Path("PS.WPG"));
    std::vector<WRec> recs = Records(d);
    ASSERT_GE(recs.size(), 3u);
    EXPECT_EQ(d[recs[0].at + 1], 1) << "flags 01";
    int n11 = 0;
    for (const WRec& r : recs) n11 += r.type == 0x11;
    EXPECT_EQ(n11, 1);
    const WRec& ps = recs[recs.size() - 2];
    ASSERT_EQ(ps.type, 0x11);
    EXPECT_TRUE(ps.longForm);
    std::string eps = ReadFile(h->Path("KORV.EPS"));
    // Eight bytes stand before the EPS text in the record, and the text follows them unchanged.
    EXPECT_EQ(ps.len, eps.size() + 8);
    EXPECT_EQ(d.substr(ps.at + 8, eps.size()), eps);
    EXPECT_NE(Shell("wpg2svg " + h->Path("PS.WPG"), Errors::Dropped).find("<svg"), std::string::npos);

    // A missing EPS file still completes the WPG file, without the record.
    std::snprintf(WpgName, sizeof WpgName, "%s", "NOPS.WPG");
    h->ExpectBox("wpgAddEPSFile()", "Cant Open");
    MakeWPGFile("MISSING.EPS", 0, 0, 200, 100, 1);
    recs = Records(ReadFile(h->Path("NOPS.WPG")));
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back().type, 0x10);
    for (const WRec& r : recs) EXPECT_NE(r.type, 0x11);
}

TEST_F(Wpg, EmptyLabelsKeepTheirWhiteBoxAndFailuresAreReported)
{
    Make({{100, 100, PtText}, {150, 100}}, {{0, 1}});
    std::string d = WriteWpg();
    int rects = 0;
    for (const WRec& r : Records(d))
        if (r.type == 0x07) {
            rects++;
            int w = static_cast<std::int16_t>(static_cast<unsigned char>(d[r.at + 4]) | d[r.at + 5] << 8);
            int h10 = nint(10 * WpgUnits);
            // The empty label's box is half plus a third of the text height, each division cut off
            // by itself: a height of 11 gives 5 + 3 = 8, where 11 * 5 / 6 would give 9.
            EXPECT_EQ(w, h10 / 2 + h10 / 3);
        }
    EXPECT_EQ(rects, 1);

    h->ExpectDialog(368).SetText(80, "NO\\SUCH\\DIR\\X.WPG").Press(1);
    h->ExpectBox("NO\\SUCH\\DIR\\X.WPG", "File can't be opened");
    DoWPG();
    // With the PostScript code, cancelling the pen dialog writes nothing.
    h->ExpectDialog(368).SetText(80, "PS.WPG").Press(65).Press(1);
    h->ExpectDialog(369).Press(2);
    DoWPG();
    EXPECT_FALSE(FileExists("PS.WPG"));
    EXPECT_FALSE(FileExists("KORV.EPS"));
    // Cleared so that the next DoWPG does not ask for the pen dialog, for which no answer is
    // queued.
    WpgPostScript = 0;

    // No room for the polyline buffer: nothing is written.
    h->ExpectBox("", "O.O.M in DoWPG");
    // Allocations begin to fail only from inside the dialog, so the dialog itself still comes up
    // and the failure hits the code after it.
    h->ExpectDialog(368).SetText(80, "OOM.WPG").Do([](HWND) { FailAllocationsAfter(0); }).Press(1);
    DoWPG();
    // Ends the failures before later calls need memory.
    FailAllocationsAfter(-1);
    EXPECT_FALSE(FileExists("OOM.WPG"));
}

}  // namespace

namespace {

// Fonts of our own making: "A" of Simplex is one stroke of 60 points,
// "B" one of 1100, longer than the polyline buffer.
std::string MakeLongStrokeFonts()
{
    // mkdtemp writes the final name into its argument, so this has to be a writable array.
    char tmpl[] = "/tmp/korv-longfont.XXXXXX";
    std::string root = mkdtemp(tmpl);
    std::string dir = root + "/custom/HPFONT";
    std::system(("mkdir -p " + dir + " && cp " KORV_SOURCE_DIR "/resources/custom/HPFONT/* " + dir).c_str());
    std::string d = ReadFile(dir + "/SIMPLEX");
    int n = static_cast<unsigned char>(d[0]) | static_cast<unsigned char>(d[1]) << 8;
    // A font file is a count word n, n + 2 offset words and then the glyphs, so the glyph data
    // begins at 2 + 2 * (n + 2) = 2n + 6.
    size_t area = 2 * n + 6;
    auto offset = [&](int i) {
        return size_t(static_cast<unsigned char>(d[2 + 2 * i]) | static_cast<unsigned char>(d[3 + 2 * i]) << 8);
    };
    std::vector<std::string> glyphs;
    // Glyph i runs from its own offset to the next one; the extra offset at the end closes the
    // last glyph.
    for (int i = 0; i <= n; i++) glyphs.push_back(d.substr(area + offset(i), offset(i + 1) - offset(i)));
    // Two leading bytes, then x and y for each point, and -128 as the end mark. The coordinates
    // stay within -8 to 8 and cannot be taken for the mark, and x alternates, so no two
    // neighbouring points coincide.
    auto zigzag = [](int points) {
        std::string g = {char(-9), char(9)};
        for (int k = 0; k < points; k++) {
            g += char(k % 2 ? 5 : -5);
            g += char(k % 17 - 8);
        }
        return g + char(-128);
    };
    // The table starts at the space, code 32, so 'A' is entry 33.
    glyphs['A' - 32] = zigzag(60);
    glyphs['B' - 32] = zigzag(1100);
    std::string out = d.substr(0, 2), body;
    // The offsets are written anew as low byte, high byte, since the new glyphs move everything
    // behind them. They are 16 bits wide, so all glyphs together must stay below 65536 bytes; "B"
    // alone takes 2203.
    for (const std::string& g : glyphs) {
        out += char(body.size() & 0xFF);
        out += char(body.size() >> 8);
        body += g;
    }
    out += char(body.size() & 0xFF);
    out += char(body.size() >> 8);
    std::ofstream(dir + "/SIMPLEX", std::ios::binary) << out << body;
    return root;
}

TEST(WpgStrokes, FiftyPointsTakeTheLongFormAndAFullBufferGoesOnFromItsLastPoint)
{
    std::string root = MakeLongStrokeFonts();
    {
        harness::Options o;
        // Only the pointer is handed over here, so root is declared outside the block and outlives
        // the harness.
        o.resourceRoot = root.c_str();
        harness::Harness h(o);
        ASSERT_EQ(InitStore(), 1);
        // Font 0 is Simplex, the file that was changed, so the label uses it whatever its text
        // class.
        for (int k = 0; k < NumTextClasses; k++) ClassFont[k] = 0;
        Struc* s = GetStruc(1, 0);
        s->x0 = s->y0 = 100;
        s->alist->PtType = PtText;
        SetPayload(s->alist, "AB");
        EXPECT_EQ(WPGFileNamed("LONG.WPG", 0), 1);
        std::string d = ReadFile(h.Path("LONG.WPG"));
        std::vector<int> counts;
        std::vector<bool> forms;
        std::vector<std::pair<int, int>> ends, starts;
        for (const WRec& r : Records(d)) {
            if (r.type != 0x06) continue;
            auto word = [&](size_t at) { return int(std::int16_t(static_cast<unsigned char>(d[at]) | d[at + 1] << 8)); };
            int n = word(r.at);
            counts.push_back(n);
            forms.push_back(r.longForm);
            starts.push_back({word(r.at + 2), word(r.at + 4)});
            // The last point starts at 2 + 4 * (n - 1) = 4n - 2: with 60 points its words lie at
            // 238 and 240 of a 242-byte record.
            ends.push_back({word(r.at + 4 * n - 2), word(r.at + 4 * n)});
        }
        // "A" fits in one record. "B" fills the buffer with 1000 points, and the remaining 100
        // follow after a repeat of the last one, which makes 101.
        ASSERT_EQ(counts, (std::vector<int>{60, 1000, 101}));
        EXPECT_EQ(forms, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(starts[2], ends[1]) << "the stroke goes on from the last point written";
        EXPECT_NE(Shell("wpg2svg " + h.Path("LONG.WPG"), Errors::Dropped).find("<polyline"), std::string::npos);
        CloseStore();
    }
    // The fonts are deleted only after the inner block has ended and the harness using them is
    // gone.
    std::system(("rm -rf " + root).c_str());
}

}  // namespace
