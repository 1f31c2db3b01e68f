// change_test.cpp — the operations through which structures are built and
// edited: list order, what each leaves linked, and a sound store after each.
#include "store/store_fixture.h"

#include <vector>

namespace {

// The vector follows alink from the head to the null at the end, so one comparison checks both
// which records are in the list and their order.
std::vector<const Atom*> Atoms(const Struc* s) {
    std::vector<const Atom*> v;
    for (const Atom* a = s->alist; a; a = a->alink) v.push_back(a);
    return v;
}

std::vector<const Bond*> Bonds(const Struc* s) {
    std::vector<const Bond*> v;
    for (const Bond* b = s->blist; b; b = b->blink) v.push_back(b);
    return v;
}

}  // namespace

// New records come fresh whatever their last use left in them, at the
// head or the end as asked.
TEST_F(StoreTest, BuildingKeepsListOrderAndFreshStyles) {
    // A fresh store hands bonds out in pool order, so the first NewBond below, ab, gets this very
    // record. The thickness and hide flag planted here must not show up in it.
    BondPool[0].Thick = Thick4;
    BondPool[0].hide = 1;
    BondPool[0].ep0 = nullptr;
    Struc* s = NewMol(100, 50);
    ASSERT_NE(s, nullptr);
    // A new structure starts with a box of 20 by 20 at its origin: 100 + 20 and 50 + 20.
    EXPECT_EQ(s->x1, 120);
    EXPECT_EQ(s->y1, 70);
    Atom* a = NewAtom(s, 1, 2);
    Atom* b = NewAtom(s, 3, 4);      // head: b a
    Atom* c = AppendAtom(s, 5, 6);   // end: b a c
    Atom* d = NewAtomAfter(b, 7, 8); // b d a c
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(Atoms(s), (std::vector<const Atom*>{b, d, a, c}));
    EXPECT_EQ(d->PtType, PtPoint);
    EXPECT_EQ(d->X, 7.0f);
    Bond* ab = NewBond(s, a, b, BondWedge);
    Bond* bc = NewBond(s, b, c, BondSingle);
    Bond* cd = AppendBond(s, c, d, BondSingle);
    ASSERT_TRUE(ab && bc && cd);
    // NewBond links at the head and AppendBond at the end: ab, then bc ab, then bc ab cd.
    EXPECT_EQ(Bonds(s), (std::vector<const Bond*>{bc, ab, cd}));
    EXPECT_EQ(ab->Thick, Thick1);
    EXPECT_EQ(ab->hide, 0);
    EXPECT_EQ(ab->type, BondWedge);
    SetBase(cd, a, b);
    EXPECT_TRUE(StoreSound());
    EXPECT_EQ(FreeAtomCount(), PoolRecords - 4);
}

TEST_F(StoreTest, BuildingStopsWhenThePoolsRunOut) {
    // This structure takes both pools whole, so the collections below find nothing to bring back.
    Struc* s = GetStruc(PoolRecords, PoolRecords);
    ASSERT_NE(s, nullptr);
    for (Bond* b = s->blist; b; b = b->blink) SetEnds(b, s->alist, s->alist->alink);
    // With the free list empty, a request first runs a collection and fails only if that brings
    // too little. Hence two boxes per call, here for atoms and below for bonds.
    h->ExpectBox("Garbage Collection", "0 Atoms, 0 Bonds Available.");
    h->ExpectBox("GetAtomList()", "Out of atoms!");
    EXPECT_EQ(NewAtom(s, 0, 0), nullptr);
    h->ExpectBox("Garbage Collection", "0 Atoms, 0 Bonds Available.");
    h->ExpectBox("GetBondList()", "Out of bonds");
    EXPECT_EQ(AppendBond(s, s->alist, s->alist->alink, BondSingle), nullptr);
    EXPECT_EQ(ListLength(s->alist), PoolRecords);
    EXPECT_EQ(ListLength(s->blist), PoolRecords);
    EXPECT_TRUE(StoreSound());
}

// Erasing an atom takes every bond naming it (ends or base atoms) with it;
// fusing first gives those bonds to the atom kept.
TEST_F(StoreTest, EraseAndFuseLeaveNoBondNamingTheAtom) {
    // Atom 1 is an end of the first two bonds and a base atom of the third, 0-2; only the last
    // bond, 2-0, does without it. Atoms 0, 2 and 3 stay when it goes.
    auto build = [&] {
        return Make(0, 0, {{0, 0}, {10, 0}, {20, 0}, {10, 1, PtPoint, "OH"}},
                    {{0, 1}, {1, 2}, {0, 2, BondExoDouble, Thick1, 0, 1, 3}, {2, 0}});
    };
    Struc* s = build();
    Atom* gone = ndx2LPA(1, s->alist);
    EraseAtom(s, gone);
    EXPECT_EQ(ListLength(s->alist), 3);
    EXPECT_EQ(ListLength(s->blist), 1);   // only 2 -> 0 named neither
    EXPECT_EQ(gone->payload, nullptr);
    EXPECT_TRUE(StoreSound());

    Struc* t = build();
    Atom* keep = ndx2LPA(3, t->alist);
    gone = ndx2LPA(1, t->alist);
    // The bonds are renamed, not dropped: 0-1 becomes 0-3, 1-2 becomes 3-2, and the base atom 1 of
    // the third bond becomes 3. So one atom goes and the four bonds remain.
    FuseAtoms(t, keep, gone);
    EXPECT_EQ(ListLength(t->alist), 3);
    EXPECT_EQ(ListLength(t->blist), 4);
    for (const Bond* b : Bonds(t)) EXPECT_FALSE(BondNames(b, gone));
    EXPECT_EQ(t->blist->a1, keep);
    EXPECT_TRUE(StoreSound());

    // An atom that is not in the list is reported and the structure is left sound.
    h->ExpectBox("", "EraseAtom a->alink=0");
    EraseAtom(t, gone);   // no longer there
    EXPECT_TRUE(StoreSound());
}

TEST_F(StoreTest, ReorderingMovesOneRecordOrSaysNo) {
    Struc* s = Make(0, 0, {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 2}, {2, 0}});
    Struc* other = Make(0, 0, {{0, 0}, {1, 0}}, {{0, 1}});
    auto A = [&](int i) { return ndx2LPA(i, s->alist); };
    // The pointers are taken before any move, because A(i) counts positions in the list as it
    // stands at the call.
    Atom *a0 = A(0), *a1 = A(1), *a2 = A(2);
    Bond *b0 = s->blist, *b1 = b0->blink, *b2 = b1->blink;
    // False means nothing moved: a2 is last already and a0 is first already. The two atoms of the
    // other structure are asked to go where they do not stand in their own list, so their refusal
    // comes from not being in s.
    EXPECT_FALSE(AtomToEnd(s, a2));
    EXPECT_FALSE(AtomToHead(s, a0));
    EXPECT_FALSE(AtomToEnd(s, other->alist));
    EXPECT_FALSE(AtomToHead(s, other->alist->alink));
    EXPECT_TRUE(AtomToEnd(s, a1));
    EXPECT_EQ(Atoms(s), (std::vector<const Atom*>{a0, a2, a1}));
    EXPECT_TRUE(AtomToHead(s, a1));
    EXPECT_EQ(Atoms(s), (std::vector<const Atom*>{a1, a0, a2}));
    EXPECT_TRUE(BondToEnd(s, b0));
    EXPECT_EQ(Bonds(s), (std::vector<const Bond*>{b1, b2, b0}));
    EXPECT_TRUE(BondToHead(s, b2));
    EXPECT_EQ(Bonds(s), (std::vector<const Bond*>{b2, b1, b0}));
    EXPECT_FALSE(BondToHead(s, other->blist));
    // An unlinked bond is in no list, so the second call cannot find it. The soundness check
    // accepts such a record until the next collection.
    EXPECT_TRUE(UnlinkBond(s, b1));
    EXPECT_FALSE(UnlinkBond(s, b1));
    EXPECT_EQ(Bonds(s), (std::vector<const Bond*>{b2, b0}));
    EXPECT_TRUE(StoreSound());
}

TEST_F(StoreTest, SpliceMovesPointsToTheNewOrigin) {
    Struc* p = Make(100, 100, {{0, 0}, {10, 0}}, {{0, 1}});
    Struc* q = Make(130, 90, {{0, 0}, {5, 5}}, {{0, 1}});
    Atom* qa = q->alist;
    Bond* qb = q->blist;
    // The two origins differ by 130 - 100 = 30 and 90 - 100 = -10. Adding that to q's points keeps
    // them in place on the drawing, so its first atom goes from (0, 0) to (30, -10).
    SpliceStruc(p, q);
    EXPECT_EQ(q->busy, 0);
    EXPECT_EQ(q->alist, nullptr);
    EXPECT_EQ(ListLength(p->alist), 4);
    // The records themselves move, behind those of p. The emptied list of q keeps them from being
    // in two structures at once.
    EXPECT_EQ(ndx2LPA(2, p->alist), qa);
    EXPECT_EQ(p->blist->blink, qb);
    EXPECT_EQ(qa->X, 30.0f);
    EXPECT_EQ(qa->Y, -10.0f);
    // Splicing a structure into itself must change nothing.
    SpliceStruc(p, p);
    EXPECT_EQ(ListLength(p->alist), 4);
    EXPECT_TRUE(StoreSound());
}

// The copy holds the kept atoms with their labels and the bonds between
// them; a group whose base atom is left out becomes plain bonds.
TEST_F(StoreTest, CopyPartCopiesWhatIsKept) {
    Struc* s = Make(40, 60, {{0, 0, PtText, "abc"}, {10, 0}, {20, 0}, {30, 0}},
                    {{0, 1}, {1, 2, BondExoDouble, Thick2, 1, 1, 2}, {1, 2, BondExoDouble, Thick1, 0, 0, 3},
                     {2, 3}});
    SetZoom(s, 2);
    // This drops only atom 3, at x = 30. Bond 2-3 loses an end and is not copied, while the other
    // three bonds have both ends among the kept atoms.
    auto kept = [](const Atom* a) { return a->X < 25; };
    Struc* cp = CopyPart(s, kept);
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->x0, 40);
    EXPECT_EQ(cp->Z, 2.0f);
    ASSERT_EQ(ListLength(cp->alist), 3);
    EXPECT_EQ(Label(cp->alist), "abc");
    EXPECT_EQ(cp->alist->PtType, PtText);
    // The copy owns a label of its own, so freeing one structure's label leaves the other's
    // intact.
    EXPECT_NE(cp->alist->payload, s->alist->payload);
    std::vector<const Bond*> b = Bonds(cp);
    ASSERT_EQ(b.size(), 3u);
    // Ends and base atoms must point into the copy's list, not back at the source atoms.
    EXPECT_EQ(b[1]->a0, cp->alist->alink);
    EXPECT_EQ(b[1]->ep0, cp->alist->alink);   // both base atoms copied
    EXPECT_EQ(b[1]->Thick, Thick2);
    EXPECT_EQ(b[1]->hide, 1);
    EXPECT_EQ(b[2]->ep0, nullptr);            // base atom 3 left out
    EXPECT_EQ(b[2]->type, BondExoDouble);
    for (const Atom* a : Atoms(s)) EXPECT_EQ(a->nlink, 0);
    EXPECT_TRUE(StoreSound());
    // Keeping no atom gives null and uses up no slot: s and cp are still the only two structures.
    EXPECT_EQ(CopyPart(s, [](const Atom*) { return false; }), nullptr);
    EXPECT_EQ(CountStrucs(), 2);
}
