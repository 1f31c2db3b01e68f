// Checks the icon and cursor pictures and the cursors' hot spots: every name
// the program loads is there, 32x32 with a transparent background, drawn in
// black ink (the panels paint their highlight colours behind the icons), no
// two alike, and a few pictures say what they stand for the right way round.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kIcons = {
    // bond-style panel
    "Line1Icon", "Line2Icon", "Line3Icon", "Line4Icon", "DotIcon", "HideIcon", "SingleIcon",
    "Exo2Icon", "Endo2Icon", "TripleIcon", "QuadIcon", "WedgeIcon", "SWedgeIcon", "Hatch3Icon",
    "Hatch5Icon", "JaggedIcon", "ThickIcon", "RxnIcon", "ResIcon", "PorbIcon", "RFishIcon",
    "LFishIcon", "RLoopIcon", "LLoopIcon", "RAr4Icon", "LAr4Icon", "RAr2Icon", "LAr2Icon",
    "RectIcon", "BrackIcon", "EraseIcon",
    // template panel
    "Cyc3Icon", "Cyc4Icon", "Boy1Icon", "Cyc5Icon", "Cyc51Icon", "Girl1Icon", "Cyc6Icon",
    "Cyc7Icon", "Boy2Icon", "Cyc8Icon", "Cyc9Icon", "Girl2Icon", "PhCirIcon", "PhLiIcon",
    "Boat1Icon", "BzCirIcon", "BzLiIcon", "Boat2Icon", "BzSkIcon", "BzSkTIcon", "TwistIcon",
    "CpIcon", "CpFIcon",
    // mode panel, super-user, program and trash can
    "ArrIcon", "DrawIcon", "BChkIcon", "TempIcon", "TextIcon", "BootIcon", "JokerIcon",
    "Joker1Icon", "KorvIcon", "TrashIcon", "Trash1Icon"};

const std::vector<std::string> kCursors = {
    "MacCursor",  "XhairCursor", "PencilCursor", "CatCursor",    "Cat1cursor",
    "WhipCursor", "TextCursor",  "KillCursor",   "EraseCursor",  "BEraseCursor",
    "FetchCursor", "MouseCursor", "TrashCursor"};

QImage Load(const std::string& dir, const std::string& name) {
    QImage img(QString::fromStdString(KORV_SOURCE_DIR "/resources/" + dir + "/" + name + ".png"));
    return img.convertToFormat(QImage::Format_ARGB32);
}

bool Ink(QRgb c) { return qAlpha(c) > 128 && qGray(c) < 64; }

int InkCount(const QImage& img, int x0 = 0, int y0 = 0, int x1 = 32, int y1 = 32) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Ink(img.pixel(x, y));
    return n;
}

TEST(Pictures, EveryIconIs32By32BlackInkOnTransparent) {
    std::map<QByteArray, std::string> seen;
    for (const auto& name : kIcons) {
        SCOPED_TRACE(name);
        QImage raw(QString::fromStdString(KORV_SOURCE_DIR "/resources/icons/" + name + ".png"));
        ASSERT_FALSE(raw.isNull()) << "missing or unreadable";
        EXPECT_EQ(raw.size(), QSize(32, 32));
        EXPECT_TRUE(raw.hasAlphaChannel());
        QImage img = raw.convertToFormat(QImage::Format_ARGB32);
        for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            EXPECT_EQ(qAlpha(img.pixel(corner)), 0) << "background at " << corner.x() << ","
                                                    << corner.y();
        EXPECT_GE(InkCount(img), 20) << "hardly anything drawn";
        if (name != "KorvIcon") {  // the program's own icon may have colour
            int coloured = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    QRgb c = img.pixel(x, y);
                    coloured += qAlpha(c) > 0 && (std::abs(qRed(c) - qGreen(c)) > 8 ||
                                                  std::abs(qGreen(c) - qBlue(c)) > 8);
                }
            EXPECT_EQ(coloured, 0) << "coloured pixels would clash with the highlights";
        }
        QByteArray bytes(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
        auto [it, fresh] = seen.emplace(bytes, name);
        EXPECT_TRUE(fresh) << "same picture as " << it->second;
    }
}

TEST(Pictures, IconsShowTheirStyleTheRightWayRound) {
    // Thickness icons get heavier from Thick=1 to Thick=4.
    int last = 0;
    for (const char* name : {"Line1Icon", "Line2Icon", "Line3Icon", "Line4Icon"}) {
        int n = InkCount(Load("icons", name));
        EXPECT_GT(n, last) << name;
        last = n;
    }
    // Bonds run from the lower left (first atom) to the upper right (second):
    // a wedge is wide at its second atom, a reaction arrow's head is there.
    for (const char* name : {"WedgeIcon", "RxnIcon"}) {
        QImage img = Load("icons", name);
        int upper = 0, lower = 0;  // either side of the diagonal across the bond
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) (x > y ? upper : lower) += Ink(img.pixel(x, y));
        EXPECT_GT(upper, lower + lower / 10) << name;
    }
    // Left and right variants differ.
    EXPECT_NE(Load("icons", "RFishIcon"), Load("icons", "LFishIcon"));
    EXPECT_NE(Load("icons", "TrashIcon"), Load("icons", "Trash1Icon"));
}

TEST(Pictures, CursorsHaveAHotSpotOnTheirDrawing) {
    std::ifstream f(KORV_SOURCE_DIR "/resources/cursors/hotspots.txt");
    ASSERT_TRUE(f) << "hotspots.txt missing";
    std::map<std::string, QPoint> spots;
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream in(line);
        std::string name, rest;
        int x = -1, y = -1;
        ASSERT_TRUE(in >> name >> x >> y) << "bad line '" << line << "'";
        EXPECT_FALSE(in >> rest) << "trailing text in '" << line << "'";
        EXPECT_TRUE(spots.emplace(name, QPoint(x, y)).second) << name << " listed twice";
    }
    std::set<std::string> listed, wanted(kCursors.begin(), kCursors.end());
    for (auto& [name, p] : spots) listed.insert(name);
    EXPECT_EQ(listed, wanted);

    for (const auto& name : kCursors) {
        SCOPED_TRACE(name);
        QImage img = Load("cursors", name);
        ASSERT_FALSE(img.isNull()) << "missing or unreadable";
        EXPECT_EQ(img.size(), QSize(32, 32));
        QPoint hot = spots[name];
        ASSERT_TRUE(QRect(0, 0, 32, 32).contains(hot));
        bool near = false;
        for (int y = hot.y() - 4; y <= hot.y() + 4; ++y)
            for (int x = hot.x() - 4; x <= hot.x() + 4; ++x)
                near = near || (img.valid(x, y) && qAlpha(img.pixel(x, y)) > 128);
        EXPECT_TRUE(near) << "the hot spot lies away from the drawing";
        // Black ink with a white rim, so that the pointer shows on black
        // fills as well as on the white page; the rest stays see-through.
        int white = 0, clear = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                QRgb c = img.pixel(x, y);
                white += qAlpha(c) > 200 && qGray(c) > 200;
                clear += qAlpha(c) == 0;
            }
        EXPECT_GE(InkCount(img), 15);
        EXPECT_GE(white, 15);
        EXPECT_GE(clear, 32 * 32 / 4);
    }
}

}  // namespace
