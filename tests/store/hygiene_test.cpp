// hygiene_test.cpp — self-bonds, naked atoms, normalising, the extent, list
// positions and the structure report.
#include "store/store_fixture.h"

#include <cmath>

TEST_F(StoreTest, CleanupDeletesBondsWhoseEndsCoincide) {
    struct Row {
        const char* id;
        float x1, y1;
        bool same;   // both ends the same atom
        // A bond is deleted only when its ends coincide on both axes. Offsets of 0.005 in x and y
        // count as the same place, while 0.02 in y alone is enough to keep it.
        bool deleted;
    } rows[] = {
        {"same atom", 10, 10, true, true},
        {"same place", 10, 10, false, true},
        {"within 0.01", 10.005f, 9.995f, false, true},
        {"x apart", 10.25f, 10, false, false},
        {"y apart", 10, 10.02f, false, false},
    };
    for (const Row& r : rows) {
        // The bond under test sits between two long ones, so deleting it has to join its
        // neighbours in the list.
        Struc* s = Make(0, 0, {{10, 10}, {r.x1, r.y1}, {40, 40}}, {{2, 0}, {0, r.same ? 0 : 1}, {0, 2}});
        ASSERT_NE(s, nullptr);
        Bond* middle = s->blist->blink;
        // The box is expected only for a deletion; since an unexpected box fails the test, the
        // kept rows also prove that CleanupSt stays silent.
        if (r.deleted) h->ExpectBox("CleanupSt()", "1 self-bond(s) deleted");
        CleanupSt(s);
        EXPECT_EQ(ListLength(s->blist), r.deleted ? 2 : 3) << r.id;
        EXPECT_EQ(s->blist->blink == middle, !r.deleted) << r.id;
        ReleaseStruc(s);
    }
}

TEST_F(StoreTest, CleanupCountsEverySelfBondAndUnlinksTheHead) {
    // Atoms 0 and 1 share a place, so 0-1 counts as a self-bond just as 1-1 and 2-2 do. Two in a
    // row at the head and one at the tail leave only 1-2.
    Struc* s = Make(0, 0, {{0, 0}, {0, 0}, {30, 0}}, {{0, 1}, {1, 1}, {1, 2}, {2, 2}});
    h->ExpectBox("CleanupSt()", "3 self-bond(s) deleted");
    CleanupSt(s);
    ASSERT_EQ(ListLength(s->blist), 1);
    EXPECT_EQ(s->blist->a1, ndx2LPA(2, s->alist));
    EXPECT_EQ(FreeBondCount(), PoolRecords - 4) << "deleted bonds wait for a collection";
}

TEST_F(StoreTest, ALoneSelfBondLeavesNothing) {
    Struc* s = Make(0, 0, {{5, 5}, {5, 5}}, {{0, 1}});
    h->ExpectBox("CleanupSt()", "1 self-bond(s) deleted");
    CleanupSt(s);
    // Without the bond neither atom is used or labelled, so both are removed, and a structure left
    // with no atoms gives up its slot.
    EXPECT_EQ(TrimAtoms(s, 1), 2);
    EXPECT_EQ(s->busy, 0);
    EXPECT_EQ(CountStrucs(), 0);
}

TEST_F(StoreTest, TrimAtomsKeepsWhatIsUsedOrLabelled) {
    for (int keep : {1, 0}) {
        // The bond uses atoms 1 and 2 as ends and atom 3 as a base atom. Atoms 0 and 4 are held
        // only by their labels, and atom 5 by nothing. Keeping labels therefore removes one atom,
        // and not keeping them removes three.
        Struc* s = Make(0, 0,
                        {{0, 0, PtPoint, "naked"}, {0, 0}, {10, 0}, {20, 0}, {30, 0, PtCaption, "Fig"}, {40, 0}},
                        {{1, 2, BondExoDouble, Thick1, 0, 3, -1}});
        Atom* labelled = s->alist;
        Atom* caption = ndx2LPA(4, s->alist);
        EXPECT_EQ(TrimAtoms(s, keep), keep ? 1 : 3) << keep;
        int expected = keep ? 5 : 3;   // both ends, the ep atom (and the labels)
        EXPECT_EQ(ListLength(s->alist), expected) << keep;
        // Without the labels the head itself goes, so the list has to start at a later atom.
        EXPECT_EQ(s->alist == labelled, keep == 1) << keep;
        if (keep) {
            EXPECT_EQ(LPA2ndx(s->alist, caption), 4);
        } else {
            // Removed atoms remain records of the pool, so the old pointer can still be read here.
            EXPECT_EQ(labelled->payload, nullptr) << "a removed atom's label is freed";
        }
        // nlink has to be back at zero in the atoms that stay.
        for (Atom* a = s->alist; a; a = a->alink) EXPECT_EQ(a->nlink, 0);
        EXPECT_EQ(s->busy, 1);
        ReleaseStruc(s);
    }
}

TEST_F(StoreTest, NormalizeRebasesAndKeepsTheDrawingInPlace) {
    Struc* s = Make(100, 200, {{30.0f, 12.6f}, {130.0f, 52.0f}, {80, 30}}, {{0, 1}, {1, 2}});
    // With -1 for both arguments the drawing stays where it is. The smallest x and y, 30 and 12.6,
    // move from the points into the origin: 100 + 30 = 130, and 200 + 12.6 rounds to 213.
    Normalize(s, -1, -1);
    EXPECT_FLOAT_EQ(s->alist->X, 0.0f);
    EXPECT_FLOAT_EQ(s->alist->Y, 0.0f);
    EXPECT_FLOAT_EQ(s->alist->alink->X, 100.0f);
    EXPECT_NEAR(s->alist->alink->Y, 39.4f, 1e-5);
    EXPECT_EQ(s->x0, 130);
    EXPECT_EQ(s->y0, 213);
    EXPECT_EQ(s->x1 - s->x0, 100);
    // The points span 52 - 12.6 = 39.4 in height, which the integer box holds as 39.
    EXPECT_EQ(s->y1 - s->y0, 39);
    for (Atom* a = s->alist; a; a = a->alink) EXPECT_EQ(a->nlink, 0);
    // Given a position, the origin goes there and the box keeps its size: 10 + 39 = 49.
    Normalize(s, 10, 10);
    EXPECT_EQ(s->x0, 10);
    EXPECT_EQ(s->y1, 49);
}

TEST_F(StoreTest, NormalizeGivesSmallStructuresTheSmallestBox) {
    // A single atom spans nothing, so the box takes the least size, 40 by 20, from the origin (7 +
    // 3, 8 + 4).
    Struc* label = Make(7, 8, {{3, 4, PtCaption, "Fig. 1"}}, {});
    Normalize(label, -1, -1);
    EXPECT_EQ(label->x0, 10);
    EXPECT_EQ(label->y0, 12);
    EXPECT_EQ(label->x1, 50);
    EXPECT_EQ(label->y1, 32);
    // Nothing to measure: the origin stays, the box is the smallest one.
    Struc* empty = GetStruc(0, 0);
    empty->x0 = 50;
    empty->y0 = 60;
    Normalize(empty, -1, -1);
    EXPECT_EQ(empty->x0, 50);
    EXPECT_EQ(empty->y0, 60);
    EXPECT_EQ(empty->x1, 90);
    EXPECT_EQ(empty->y1, 80);
    Struc* gone = Make(5, 5, {{1, 1}}, {});
    // Only the flag is cleared; the slot still has its atom and origin, which a move to (40, 40)
    // would otherwise change.
    gone->busy = 0;
    Normalize(gone, 40, 40);
    EXPECT_EQ(gone->x0, 5) << "a free slot is left alone";
}

// Damaged files bring coordinates no drawing has: far beyond 99999, or not
// numbers at all. The normal form still holds, and a second pass changes nothing.
TEST_F(StoreTest, NormalizeCopesWithWildCoordinates) {
    Struc* far = Make(100, 100, {{2e5f, 3e5f}, {2e5f + 50, 3e5f + 10}}, {{0, 1}});
    Normalize(far, -1, -1);
    EXPECT_EQ(far->alist->X, 0.0f);
    EXPECT_EQ(far->alist->Y, 0.0f);
    EXPECT_EQ(far->x1 - far->x0, 50);
    // 100 + 200000 does not fit the 16-bit origin, so no particular value is expected, only that a
    // second pass leaves it alone.
    std::int16_t x0 = far->x0;
    Normalize(far, -1, -1);
    EXPECT_EQ(far->x0, x0);
    // Each axis is measured from its finite values alone: 7 in x and 5 in y, giving the origin
    // (107, 105). With one usable value per axis, the height falls back to the least, 20.
    Struc* nan = Make(100, 100, {{NAN, 5}, {7, INFINITY}}, {{0, 1}});
    Normalize(nan, -1, -1);
    EXPECT_EQ(nan->x0, 107);
    EXPECT_EQ(nan->y0, 105);
    EXPECT_EQ(nan->alist->alink->X, 0.0f);
    Normalize(nan, -1, -1);
    EXPECT_EQ(nan->x0, 107);
    EXPECT_EQ(nan->y1 - nan->y0, 20);
}

// The report is the main window's work: the store asks for it with the
// command the main window runs it by.
TEST_F(StoreTest, NormalizeClearsForeignBaseAtoms) {
    StandInMainWindow();
    Struc* other = Make(0, 0, {{0, 0}, {10, 0}}, {{0, 1}});
    Struc* s = Make(0, 0, {{0, 0}, {10, 0}, {20, 0}}, {{0, 1, BondExoDouble, Thick1, 0, 0, 1}, {1, 2, BondExoDouble, Thick1, 0, 0, 1}});
    // Only ep1 of the second bond is foreign, yet both of its base atoms are cleared below: the
    // pair is kept or dropped together.
    s->blist->blink->ep1 = other->alist;
    h->ExpectBox("Normalize()", "Bad ep0/ep1. Report() called.");
    Normalize(s, -1, -1);
    EXPECT_EQ(MainLog.reports, 1);
    EXPECT_EQ(s->blist->ep0, s->alist) << "a sound bond keeps its pair";
    EXPECT_EQ(s->blist->blink->ep0, nullptr);
    EXPECT_EQ(s->blist->blink->ep1, nullptr);
    // The foreign atom must come out of the check unmarked too.
    EXPECT_EQ(other->alist->nlink, 0);
}

TEST_F(StoreTest, CalcExtentSpansTheStructuresInUse) {
    CalcExtent();
    // With no structure in use the extent is inside out, its minimum above its maximum, so
    // whatever is measured first replaces both.
    EXPECT_EQ(DrawExtent.xmin, 9999);
    EXPECT_EQ(DrawExtent.xmax, -9999);
    Struc* a = Make(0, 0, {{0, 0}, {100, 50}}, {{0, 1}});
    Struc* b = Make(0, 0, {{0, 0}, {10, 10}}, {{0, 1}});
    Struc* c = Make(0, 0, {{0, 0}, {10, 10}}, {{0, 1}});
    Normalize(a, 20, 30);
    Normalize(b, -5, -5);
    Normalize(c, 500, 500);
    // c keeps its box at 500 but is no longer in use, so it must not stretch the extent. The
    // maximum comes from a, 20 + 100 and 30 + 50, and the zeros come from b.
    c->busy = 0;
    CalcExtent();
    EXPECT_EQ(DrawExtent.xmin, 0);
    EXPECT_EQ(DrawExtent.ymin, 0);
    EXPECT_EQ(DrawExtent.xmax, 120);
    EXPECT_EQ(DrawExtent.ymax, 80);
}

TEST_F(StoreTest, ListPositions) {
    // On a fresh store these are pool records 0, 1 and 2 in order, which lets the rows name the
    // expected atom by its pool index.
    Atom* chain = GetAtomList(3);
    struct Row {
        int ndx;
        Atom* first;
        Atom* result;
        bool message;
    } rows[] = {
        {0, nullptr, nullptr, false}, {0, chain, chain, false},   {2, chain, &AtomPool[2], false},
        {3, chain, nullptr, false},   {4, chain, nullptr, true},  {-1, chain, nullptr, true},
        {1, nullptr, nullptr, true},
    };
    for (const Row& r : rows) {
        if (r.message) h->ExpectBox("ndx2LPA()", "Fell off end");
        EXPECT_EQ(ndx2LPA(r.ndx, r.first), r.result) << r.ndx;
    }
    EXPECT_EQ(LPA2ndx(chain, &AtomPool[1]), 1);
    h->ExpectBox("LPA2ndx", "Fell off end");
    // The way back is stricter: null is not taken as the end position but reported and answered
    // with -1, like an atom outside the chain.
    EXPECT_EQ(LPA2ndx(chain, nullptr), -1);
    h->ExpectBox("LPA2ndx", "Fell off end");
    EXPECT_EQ(LPA2ndx(chain, &AtomPool[3]), -1);
}

TEST_F(StoreTest, ReportListsStructuresAtomsAndBonds) {
    EXPECT_EQ(StrucReport(), "No Strucs\n50 Free Atoms\n50 Free Bonds\n");
    Struc* s = Make(10, 20, {{0, 0, PtPoint, "CH3"}, {16, 0}, {8, 12.5f, PtCaption, "a \"b\""}},
                    {{0, 1}, {1, 2, 108, 105, 1, 0, 1}});
    s->Z = 1.5f;
    // The points span 16 by 12.5, so the report shows the least box, from (10, 20) to (50, 40).
    Normalize(s, -1, -1);
    // This takes slot 1 without any records and frees it at once; the report must pass over it.
    GetStruc(0, 0)->busy = 0;
    s->alist->info = 3;
    // Base atoms appear as list positions, with -99 where a bond has none. Quotes inside a label
    // are printed as they are. The free counts are 50 - 3 and 50 - 2.
    EXPECT_EQ(StrucReport(),
              "Struc#0: 3 Atoms, 2 Bonds [10,20]-[50,40], Z=1.50\n"
              "ATOM[0]: info=3, PtType=86X, [X,Y]= 0.0,  0.0 Pt=\"CH3\"\n"
              "ATOM[1]: info=0, PtType=86X, [X,Y]=16.0,  0.0\n"
              "ATOM[2]: info=0, PtType=80X, [X,Y]= 8.0, 12.5 Pt=\"a \"b\"\"\n"
              " BOND[0]: A0-A1, Thick=101, hide=0, type=107, ep[-99]-[-99]\n"
              " BOND[1]: A1-A2, Thick=105, hide=1, type=108, ep[0]-[1]\n"
              "47 Free Atoms\n48 Free Bonds\n");
}
