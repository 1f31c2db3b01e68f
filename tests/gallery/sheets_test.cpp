// The gallery sheets themselves: the committed files are what the generator
// makes today, and together they hold one of everything.
#include "gallery_editor.h"

#include "files/nft.h"

#include <cstring>
#include <map>
#include <set>

using namespace win;
using namespace gallery;

// Rebuilds the gallery sheets in the shared store and checks them in two ways. The first test
// writes each sheet to an NFT file and compares its bytes with the committed fixture, so a change
// in the builder or in the file format fails until the fixtures are made again. The second walks
// the structures, atoms and bonds of StrucTab, gathers what it meets into sets that live across
// the sheets, and asserts on the union at the end. ResetStore has to come before each build, or a
// sheet would also contain the structures of the one before.
TEST(GallerySheets, TheCommittedFilesAreWhatTheGeneratorMakes) {
    harness::Harness h(shelltest::Booting());
    ASSERT_TRUE(h.Booted());
    for (int n = 0; n < GallerySheetCount; n++) {
        ResetStore();
        ASSERT_EQ(BuildGallerySheet(n), 1) << GallerySheetNames[n];
        ASSERT_EQ(NewWriteAllStr(GallerySheetNames[n]), 1);
        EXPECT_EQ(shelltest::ReadFile(h.Path(std::string(GallerySheetNames[n]) + ".NFT")),
                  shelltest::ReadFile(SheetFile(n)))
            << GallerySheetNames[n] << ": run make_gallery tests/fixtures/gallery";
    }
}

// Bonds of each turtle-built type: one group per structure, every component
// with the type and the same two base atoms, as many as the string draws.
static int DrawnSegments(int id) {
    // The initialiser zeroes the whole buffer, so if no string is loaded n is 0 and the scan from
    // text + 1 stops at once.
    char text[200] = "";
    LoadString(GetInstance(), UINT(id), text, sizeof text);
    // A leading L counts as one segment, and after it each D or d counts as one more: "LUDd" would
    // give 1 + 2 = 3.
    int n = text[0] == 'L';
    for (const char* p = text + 1; *p; p++) n += *p == 'D' || *p == 'd';
    return n;
}

TEST(GallerySheets, TogetherTheyHoldOneOfEverything) {
    harness::Harness h(shelltest::Booting());
    ASSERT_TRUE(h.Booted());
    std::set<int> kinds, types, thicks, boxBits, zooms;
    std::set<std::pair<int, int>> fills;
    std::map<int, int> turtleBonds;
    std::string markup;
    int inFront = 0;
    for (int n = 0; n < GallerySheetCount; n++) {
        ResetStore();
        ASSERT_EQ(BuildGallerySheet(n), 1);
        for (int i = 0; i < MaxStrucs; i++) {
            Struc* s = &StrucTab[i];
            if (!s->busy) continue;
            // Zoom is kept as whole tenths so it can be compared exactly: 1.5 becomes 15.
            zooms.insert(int(s->Z * 10));
            for (Atom* a = s->alist; a; a = a->alink) {
                kinds.insert(a->PtType);
                char text[PayloadBufSize] = {};
                // Circles, arcs and ovals are not read as text; for them the freshly zeroed buffer
                // adds nothing to markup.
                if (a->PtType != PtCircle && a->PtType != PtArc && a->PtType != PtOval) GetPayload(a, text);
                markup += text;
            }
            // Declared inside the structure loop, so the same bond type may have other base atoms
            // in another structure.
            std::map<int, std::pair<Atom*, Atom*>> base;
            for (Bond* b = s->blist; b; b = b->blink) {
                int t = b->type;
                types.insert(t);
                thicks.insert(b->Thick);
                if (IsFillBond(t)) fills.insert({t, b->hide});
                // For a shaded box hide is a set of bits, whereas for a fill bond it is one style
                // from 0 to 3. A hide of 5 records bits 0 and 2.
                if (t == BondShadedBox)
                    for (int bit = 0; bit < 3; bit++)
                        if (b->hide & (1 << bit)) boxBits.insert(bit);
                if (IsFrontBond(b->hide, t)) inFront++;
                if (IsMacroBond(t)) {
                    turtleBonds[t]++;
                    ASSERT_NE(b->ep0, nullptr) << t;
                    ASSERT_NE(b->ep1, nullptr) << t;
                    // insert keeps an existing entry, so the first bond of a type fixes the pair
                    // and later ones must match it in the same order.
                    auto [it, fresh] = base.insert({t, {b->ep0, b->ep1}});
                    EXPECT_TRUE(fresh || (it->second.first == b->ep0 && it->second.second == b->ep1)) << t;
                } else {
                    EXPECT_EQ(b->ep0, nullptr) << t;
                }
            }
        }
    }
    for (int k = PtCaption; k <= PtCenteredAlkyl; k++) EXPECT_TRUE(kinds.count(k)) << "point kind " << k;
    for (int t : {BondSingle, BondExoDouble, BondTriple, BondShortWedge, BondWedge, Bond3Hatched, Bond5Hatched,
                  BondWiggly, BondQuad, BondThickOld, BondEndoDouble, BondRxnArrow, BondResonance, BondRing,
                  BondShadedBox, BondBrackets})
        EXPECT_TRUE(types.count(t)) << "bond type " << t;
    for (int t = BondOrbital; t <= BondLArrow2; t++)
        for (int f = 0; f < 4; f++) EXPECT_TRUE(fills.count({t, f})) << "fill bond " << t << " style " << f;
    // The bond type is also the id of its turtle string. The counts add up over all the sheets, so
    // a type built twice fails as well as one with a missing segment; a type never built reads as
    // 0.
    for (int t = BondExoDouble; t <= BondResonance; t++) EXPECT_EQ(turtleBonds[t], DrawnSegments(t)) << "turtle bond " << t;
    // Set equality works both ways: a missing thickness fails, and so does one not listed here.
    EXPECT_EQ(thicks, (std::set<int>{Thick1, Thick2, Thick3, Thick4, ThickDotted}));
    EXPECT_EQ(boxBits, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(zooms, (std::set<int>{10, 15, 20}));
    EXPECT_GE(inFront, 2);
    for (const char* mark : {"3", "^", "\\", "$", "%"}) EXPECT_NE(markup.find(mark), std::string::npos) << mark;
}
