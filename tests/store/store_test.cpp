// store_test.cpp — taking and giving back records, the free lists, garbage
// collection, payloads and style slots.
#include "store/store_fixture.h"

#include <cstring>
#include <functional>
#include <random>

// The first reset touches no record; a later one lays out what was used.
// Either way the free lists hand out every record in pool order.
TEST_F(StoreTest, ResetLeavesEveryRecordFreeInPoolOrder) {
    EXPECT_EQ(UntouchedAtoms(), 0);
    EXPECT_EQ(UntouchedBonds(), 0);
    for (const char* when : {"first reset", "reset after use"}) {
        EXPECT_EQ(FreeAtomCount(), PoolRecords) << when;
        EXPECT_EQ(FreeBondCount(), PoolRecords) << when;
        EXPECT_EQ(CountStrucs(), 0) << when;
        EXPECT_EQ(DrawExtent.xmin, 9999) << when;
        EXPECT_EQ(DrawExtent.ymax, -9999) << when;
        EXPECT_TRUE(StoreSound(true)) << when;
        Struc* s = GetStruc(PoolRecords, PoolRecords);
        ASSERT_NE(s, nullptr) << when;
        for (int i = 0; i < PoolRecords; ++i) {
            EXPECT_EQ(ndx2LPA(i, s->alist), &AtomPool[i]) << when;
            EXPECT_EQ(BondPool[i].blink, i + 1 < PoolRecords ? &BondPool[i + 1] : nullptr) << when;
        }
        EXPECT_EQ(s->blist, &BondPool[0]) << when;
        EXPECT_EQ(BondPool[10].type, BondSingle) << when;
        EXPECT_EQ(BondPool[10].Thick, Thick1) << when;
        EXPECT_EQ(UntouchedAtoms(), PoolRecords) << when;
        ResetStore();
        EXPECT_EQ(AVAILAtoms, &AtomPool[0]) << when;
        EXPECT_EQ(BondPool[49].blink, nullptr) << when;
    }
}

// The last pool atom is reset too: a label it carried must not survive.
TEST_F(StoreTest, ResetFreesTheLastAtomsPayload) {
    // Taking the whole pool is what puts its last atom into a structure, where it can be given a
    // label.
    Struc* s = GetStruc(PoolRecords, 0);
    ASSERT_NE(s, nullptr);
    Atom* last = ndx2LPA(PoolRecords - 1, s->alist);
    ASSERT_EQ(last, &AtomPool[PoolRecords - 1]);
    SetPayload(last, "OH");
    ResetStore();
    EXPECT_EQ(last->payload, nullptr);
    EXPECT_TRUE(StoreSound(true));
}

TEST_F(StoreTest, ZeroAndNegativeCountsTouchNothing) {
    EXPECT_EQ(GetAtomList(0), nullptr);
    EXPECT_EQ(GetBondList(0), nullptr);
    h->ExpectBox("GetAtomList()", "Bad param");
    h->ExpectBox("GetBondList()", "Neg bonds Forbidden");
    EXPECT_EQ(GetAtomList(-1), AtomListFail);
    EXPECT_EQ(GetBondList(-3), BondListFail);
    EXPECT_EQ(UntouchedAtoms(), 0);
    EXPECT_EQ(UntouchedBonds(), 0);
    EXPECT_EQ(FreeAtomCount(), PoolRecords);
    EXPECT_EQ(FreeBondCount(), PoolRecords);
}

TEST_F(StoreTest, TakenRecordsComeFreshInFreeListOrder) {
    GetStruc(PoolRecords, PoolRecords);   // every record laid out
    ResetStore();
    AtomPool[0].X = 5;
    AtomPool[0].info = 7;
    Atom* a = GetAtomList(3);
    ASSERT_EQ(a, &AtomPool[0]);
    EXPECT_EQ(a->alink, &AtomPool[1]);
    EXPECT_EQ(AtomPool[2].alink, nullptr);
    EXPECT_EQ(a->X, 0.0f);
    EXPECT_EQ(a->info, 0);
    EXPECT_EQ(a->PtType, PtPoint);
    EXPECT_EQ(AVAILAtoms, &AtomPool[3]);
    BondPool[0].type = BondWedge;
    Bond* b = GetBondList(2);
    ASSERT_EQ(b, &BondPool[0]);
    EXPECT_EQ(b->type, BondWedge) << "style slots keep what they held";
    EXPECT_EQ(BondPool[1].blink, nullptr);
    EXPECT_EQ(FreeBondCount(), PoolRecords - 2);
}

TEST_F(StoreTest, ExhaustionCollectsOnceThenFails) {
    Struc* s = GetStruc(45, 0);
    ASSERT_NE(s, nullptr);
    h->ExpectBox("Garbage Collection", "5 Atoms, 50 Bonds Available.");
    h->ExpectBox("GetAtomList()", "Out of atoms!");
    EXPECT_EQ(GetAtomList(6), AtomListFail);
    ASSERT_EQ(h->Boxes().size(), 2u);
    EXPECT_EQ(h->Boxes()[0].caption, "Garbage Collection");
    EXPECT_EQ(FreeAtomCount(), 5);
    EXPECT_TRUE(StoreSound(true));
}

TEST_F(StoreTest, CollectionFindsTheRecordsThatEditingDropped) {
    Struc* s = Make(0, 0, {{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {1, 2}});
    ASSERT_NE(s, nullptr);
    Atom* dropped = s->alist->alink->alink;   // unlinked by an editor
    s->alist->alink->alink = nullptr;
    // The second bond ends on the dropped atom, so it has to be unlinked as well. That leaves 50 -
    // 2 = 48 atoms and 50 - 1 = 49 bonds for the collection to find.
    s->blist->blink = nullptr;
    SetPayload(dropped, "Cl");
    s->alist->info = 1;                        // a box operation's mark
    h->ExpectBox("Garbage Collection", "48 Atoms, 49 Bonds Available.");
    CollectGarbage();
    EXPECT_EQ(s->alist->info, 0);
    EXPECT_EQ(s->alist->alink->info, 0);
    EXPECT_EQ(dropped->payload, nullptr);
    EXPECT_EQ(dropped->PtType, 0);
    // Pushed on the front one by one: descending pool order.
    EXPECT_EQ(AVAILAtoms, &AtomPool[PoolRecords - 1]);
    EXPECT_EQ(AVAILAtoms->alink, &AtomPool[PoolRecords - 2]);
    // Atoms 0 and 1 are in use, so the free list runs from 49 down to 2, and index 47 is its last
    // entry.
    EXPECT_EQ(ndx2LPA(47, AVAILAtoms), &AtomPool[2]);
    EXPECT_EQ(AVAILBonds, &BondPool[PoolRecords - 1]);
    EXPECT_TRUE(StoreSound(true));
}

TEST_F(StoreTest, ReleaseGoesInFrontOfTheFreeLists) {
    Struc* s = Make(0, 0, {{0, 0, PtPoint, "CH3"}, {10, 0}, {20, 0}, {30, 0}}, {{0, 1}, {1, 2}, {2, 3}});
    ASSERT_NE(s, nullptr);
    Atom* first = s->alist;
    Bond* firstBond = s->blist;
    int before = FreeAtomCount();
    Atom* oldHead = AVAILAtoms;
    ReleaseStruc(s);
    EXPECT_EQ(s->busy, 0);
    EXPECT_EQ(FreeAtomCount(), before + 4);
    EXPECT_EQ(AVAILAtoms, first);
    EXPECT_EQ(ndx2LPA(4, AVAILAtoms), oldHead);
    EXPECT_EQ(AVAILBonds, firstBond);
    EXPECT_EQ(first->payload, nullptr);
    EXPECT_EQ(firstBond->a0, nullptr);
    EXPECT_EQ(s->alist, first) << "the slot keeps its old lists";
    EXPECT_TRUE(StoreSound(true));
    // Giving back a free structure again must not link its records twice.
    ReleaseStruc(s);
    EXPECT_EQ(FreeAtomCount(), PoolRecords);
    EXPECT_TRUE(StoreSound(true));
}

TEST_F(StoreTest, TheHundredAndFirstStructureFails) {
    for (int i = 0; i < MaxStrucs; ++i) ASSERT_NE(GetStruc(0, 0), nullptr);
    h->ExpectBox("GetStruc()", "Too many structures");
    EXPECT_EQ(GetStruc(1, 1), nullptr);
    EXPECT_EQ(CountStrucs(), MaxStrucs);
    EXPECT_EQ(FreeAtomCount(), PoolRecords);
    EXPECT_EQ(FreeBondCount(), PoolRecords);
}

TEST_F(StoreTest, AStructureWithoutBondsGivesItsSlotBack) {
    ASSERT_NE(Make(0, 0, {{0, 0}, {9, 9}}, std::vector<BondSpec>(45, BondSpec{0, 1})), nullptr);
    // The new structure's atoms are still held while its bonds are collected for.
    h->ExpectBox("Garbage Collection", "45 Atoms, 5 Bonds Available.");
    h->ExpectBox("GetBondList()", "Out of bonds");
    h->ExpectBox("GetStruc()", "Cant get bonds");
    EXPECT_EQ(GetStruc(3, 10), nullptr);
    EXPECT_EQ(StrucTab[1].busy, 0);
    EXPECT_EQ(CountStrucs(), 1);
    EXPECT_EQ(FreeAtomCount(), 45);
    // The next collection reclaims them.
    h->ExpectBox("Garbage Collection", "48 Atoms, 5 Bonds Available.");
    CollectGarbage();
    EXPECT_TRUE(StoreSound(true));
}

TEST_F(StoreTest, AStructureWithoutAtomsGivesItsSlotBack) {
    h->ExpectBox("Garbage Collection", "50 Atoms, 50 Bonds Available.");
    h->ExpectBox("GetAtomList()", "Out of atoms!");
    h->ExpectBox("GetStruc()", "Cant get atoms");
    // One atom more than the pool holds can never be had. Atoms are taken first, so no box about
    // bonds is expected.
    EXPECT_EQ(GetStruc(PoolRecords + 1, 1), nullptr);
    EXPECT_EQ(CountStrucs(), 0);
    EXPECT_TRUE(StoreSound(true));
}

// A reused slot's old list must not be marked by the collection that taking
// its new records runs: those records are on the free list by then.
TEST_F(StoreTest, AReusedSlotsOldListIsNotKeptByTheCollection) {
    Struc* big = GetStruc(40, 0);
    Struc* other = GetStruc(5, 0);
    ASSERT_TRUE(big && other);
    other->alist = nullptr;   // dropped by an editor: only a collection brings them back
    ReleaseStruc(big);
    h->ExpectBox("Garbage Collection", "50 Atoms, 50 Bonds Available.");
    // After the release 45 atoms are free and 5 are adrift, so asking for 48 forces a collection.
    // It must find all 50; marking the slot's old list would hold 40 of them back.
    Struc* again = GetStruc(48, 0);
    ASSERT_EQ(again, big);
    EXPECT_EQ(ListLength(again->alist), 48);
    EXPECT_TRUE(StoreSound());
}

TEST_F(StoreTest, PayloadsAreSizedByKind) {
    Atom* a = GetAtomList(1);
    // Text is stored with its closing zero, so CH3 takes 4 bytes and Fig. 1 takes 7. Shapes take a
    // fixed size however long the data is, and dots, invisible atoms and unknown kinds store
    // nothing.
    struct Row {
        const char* id;
        win::BYTE type;
        const char* data;
        int bytes;            // stored size; 0 = nothing stored
    } rows[] = {
        {"label", PtPoint, "CH3", 4},
        {"empty label", PtPoint, "", 0},
        {"caption", PtCaption, "Fig. 1", 7},
        {"dot", PtDot, "x", 0},
        {"invisible", PtInvisible, "x", 0},
        {"circle", PtCircle, "\x01\x02\x03\x04\x05\x06\x07", CirclePayload},
        {"arc", PtArc, "abcdefghijklmnop", ArcPayload},
        {"oval", PtOval, "abcdefghijklm", OvalPayload},
        {"bad kind", 40, "CH3", 0},
    };
    for (const Row& r : rows) {
        // The kind must be set first, because SetPayload takes the size from it. One atom serves
        // all rows, so a row that stores nothing must also drop the payload of the row before.
        a->PtType = r.type;
        SetPayload(a, r.data);
        if (r.bytes == 0) {
            EXPECT_EQ(a->payload, nullptr) << r.id;
            continue;
        }
        ASSERT_NE(a->payload, nullptr) << r.id;
        EXPECT_EQ(win::GlobalSize(a->payload), win::DWORD(r.bytes)) << r.id;
        char out[PayloadBufSize];
        // The filler makes a byte written past the payload's end visible.
        std::memset(out, 'Z', sizeof out);
        GetPayload(a, out);
        EXPECT_EQ(std::memcmp(out, r.data, size_t(r.bytes)), 0) << r.id;
        EXPECT_EQ(out[r.bytes], 'Z') << r.id << ": copied too much";
    }
    a->PtType = PtPoint;
    SetPayload(a, "");
    char out[PayloadBufSize] = "junk";
    // A label without a payload reads as an empty string and overwrites the buffer, unlike the
    // shape below.
    GetPayload(a, out);
    EXPECT_STREQ(out, "");
    a->PtType = PtCircle;
    std::strcpy(out, "keep");
    GetPayload(a, out);
    EXPECT_STREQ(out, "keep") << "a shape without payload leaves the buffer";
    FreePayload(a);
}

TEST_F(StoreTest, LabelsKeepTwoHundredCharacters) {
    Atom* a = GetAtomList(1);
    // Text over the limit is cut to MaxLabel characters without a message box.
    std::string longText(250, 'C');
    SetPayload(a, longText.c_str());
    EXPECT_EQ(Label(a), std::string(MaxLabel, 'C'));
    // A kind changed after the payload was stored reads only what is there.
    SetPayload(a, "O");
    a->PtType = PtArc;
    char out[PayloadBufSize] = {};
    GetPayload(a, out);
    EXPECT_STREQ(out, "O");
    FreePayload(a);
}

TEST_F(StoreTest, StyleSlots) {
    Bond* b = GetBondList(1);
    SetStyle(b, StyleHide, 3);
    SetStyle(b, StyleThick, Thick4);
    SetStyle(b, StyleType, BondShadedBox);
    // Slot 3 does not exist: setting it changes nothing and says nothing, while reading it raises
    // a box and gives 0.
    SetStyle(b, 3, 99);
    EXPECT_EQ(b->hide, 3);
    EXPECT_EQ(b->Thick, Thick4);
    EXPECT_EQ(b->type, BondShadedBox);
    EXPECT_EQ(GetStyle(b, StyleThick), Thick4);
    h->ExpectBox("GetStyle", "Invalid flg");
    EXPECT_EQ(GetStyle(b, 3), 0);
}

TEST_F(StoreTest, LocalVectorsAndTheNoStructureNotice) {
    win::HLOCAL handle;
    void* p = GetLocalVec(40, &handle);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, 40);
    FreeLocalVec(handle);
    // With 0 the very next allocation fails; -1 turns the failures off again.
    win::FailAllocationsAfter(0);
    h->ExpectBox("GetLocalVec()", "Out of local memory");
    EXPECT_EQ(GetLocalVec(40, &handle), nullptr);
    win::FailAllocationsAfter(-1);
    h->ExpectBox("No Structure Exists !",
                 "This message normally appears if we do things like trying to save a nonexistent structure.");
    ShowNoStruc();
    // The mask lets the box carry other flags besides the icon.
    EXPECT_EQ(h->Boxes().back().flags & win::MB_ICONQUESTION, win::MB_ICONQUESTION);
}

// The fixture is not used here because its SetUp already needs InitStore to succeed.
TEST(StoreInit, FailedAllocationsGiveTheirCodes) {
    harness::Harness h;
    // Each code names the allocation that failed: with none let through it is -1, after one -2,
    // after two -3.
    for (auto [after, code] : {std::pair{0, -1}, {1, -2}, {2, -3}}) {
        win::FailAllocationsAfter(after);
        EXPECT_EQ(InitStore(), code) << "after " << after;
        win::FailAllocationsAfter(-1);
        // Closing has to cope with a store that was only partly set up, and it leaves the next
        // round a clean start.
        CloseStore();
    }
    EXPECT_EQ(h.Boxes().size(), 0u);
}

// Random editing against the one-place rule: every record is in exactly one
// structure list, on a free list, or nowhere until the next collection.
TEST_F(StoreTest, RandomEditingKeepsEveryRecordInOnePlace) {
    // The fixed seed and the plain remainder in pick give the same steps in every run, so a
    // failing step number can be reached again.
    std::mt19937 rng(9000);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Boxes come thick and fast here (collections, exhausted pools); any is fine.
    win::headless::SetBoxAnswerer([](const win::headless::BoxEvent&) { return win::IDOK; });
    auto busy = [] {
        std::vector<Struc*> v;
        for (int i = 0; i < MaxStrucs; ++i)
            if (StrucTab[i].busy) v.push_back(&StrucTab[i]);
        return v;
    };
    for (int step = 0; step < 3000; ++step) {
        // Taken anew at each step, since slots come into use and fall free as the test goes on.
        std::vector<Struc*> live = busy();
        Struc* s = live.empty() ? nullptr : live[size_t(pick(int(live.size())))];
        switch (pick(6)) {
        case 0: {   // take
            Struc* t = GetStruc(pick(8), 0);
            // A label puts payloads into play, so releases and collections have some to free.
            if (t && t->alist) SetPayload(t->alist, "N");
            break;
        }
        case 1:   // link a new atom in front
            if (s) {
                Atom* a = GetAtomList(1);
                if (a != AtomListFail) {
                    a->alink = s->alist;
                    s->alist = a;
                }
            }
            break;
        case 2:   // link a new bond between two of its atoms
            if (s && s->alist) {
                Bond* b = GetBondList(1);
                if (b != BondListFail) {
                    int n = ListLength(s->alist);
                    b->a0 = ndx2LPA(pick(n), s->alist);
                    b->a1 = ndx2LPA(pick(n), s->alist);
                    b->blink = s->blist;
                    s->blist = b;
                }
            }
            break;
        case 3:   // unlink a bond, or an atom no bond uses, without giving it back
            if (s && s->blist && pick(2)) {
                s->blist = s->blist->blink;
            } else if (s && s->alist) {
                // An atom that a bond still names must stay linked, or the test itself would break
                // the structure. Only a0 and a1 are looked at because no bond made here gets base
                // atoms.
                bool used = false;
                for (Bond* b = s->blist; b; b = b->blink) used |= b->a0 == s->alist || b->a1 == s->alist;
                if (!used) s->alist = s->alist->alink;
            }
            break;
        case 4:
            // With no structure in use s is null, and the release has to accept that.
            ReleaseStruc(s);
            break;
        case 5:
            // Collecting only now and then lets dropped records pile up in between. The strict
            // check fits only right after a collection, so the one at the end of each step uses
            // the plain form.
            if (pick(4) == 0) {
                CollectGarbage();
                ASSERT_TRUE(StoreSound(true)) << "step " << step;
            }
            break;
        }
        ASSERT_TRUE(StoreSound()) << "step " << step;
    }
}

// A reset after any use leaves the pools as the first reset did: the same
// records free in the same order, laid out alike once taken (checked byte
// for byte with every record taken), after taking, giving back, collecting
// and changing the capacity; and it touches no record the use left alone.
TEST_F(StoreTest, EveryResetLeavesThePoolsAsTheFirstDid) {
    win::headless::SetBoxAnswerer([](const win::headless::BoxEvent&) { return win::IDOK; });
    ASSERT_TRUE(SetPoolCapacity(300, 300));
    auto takenImage = [] {
        GetStruc(MaxAtoms, MaxBonds);
        std::vector<unsigned char> bytes(sizeof(Atom) * MaxAtoms + sizeof(Bond) * MaxBonds);
        std::memcpy(bytes.data(), AtomPool, sizeof(Atom) * MaxAtoms);
        std::memcpy(bytes.data() + sizeof(Atom) * MaxAtoms, BondPool, sizeof(Bond) * MaxBonds);
        ResetStore();
        return bytes;
    };
    ReleaseStruc(GetStruc(7, 5));
    ResetStore();
    EXPECT_EQ(UntouchedAtoms(), 7);
    EXPECT_EQ(UntouchedBonds(), 5);
    const std::vector<unsigned char> fresh = takenImage();
    struct Use {
        const char* what;
        std::function<void()> run;
    };
    const Use uses[] = {
        {"take a few", [] { GetStruc(7, 5); }},
        {"take, label, give back, take", [] {
             Struc* s = GetStruc(20, 20);
             SetPayload(s->alist, "OH");
             SetStyle(s->blist, StyleType, BondExoDouble);
             ReleaseStruc(s);
             GetStruc(3, 3);
         }},
        {"take all of it", [] { GetStruc(300, 300); }},
        {"collect", [] {
             Struc* s = GetStruc(40, 40);
             s->alist = s->alist->alink;   // one atom dropped for the collector
             CollectGarbage();
             GetStruc(5, 5);
         }},
        {"raise the capacity", [] {
             GetStruc(10, 10);
             ASSERT_TRUE(ResizePools(600, 600));
             ReleaseStruc(GetStruc(400, 400));
             ASSERT_TRUE(ResizePools(300, 300));
         }},
    };
    for (const Use& u : uses) {
        u.run();
        ResetStore();
        EXPECT_TRUE(StoreSound(true)) << u.what;
        EXPECT_EQ(FreeAtomCount(), 300) << u.what;
        EXPECT_TRUE(takenImage() == fresh) << u.what;
    }
}

// An untouched record counts as written by a field, not by the bytes between
// the fields: an undo puts an untouched record's image back as a whole copy,
// whose padding holds whatever its copy had there.
TEST_F(StoreTest, TheCheckLooksAtAnUntouchedRecordsFieldsNotItsPadding) {
    ASSERT_TRUE(StoreSound(true));
    const int atom = UntouchedAtoms(), bond = UntouchedBonds();
    ASSERT_LT(atom, MaxAtoms);
    ASSERT_LT(bond, MaxBonds);
    Atom& a = AtomPool[atom];
    Bond& b = BondPool[bond];
    auto padded = [&] {
        std::memset(static_cast<void*>(&a), 0xA5, sizeof a);
        std::memset(static_cast<void*>(&b), 0xA5, sizeof b);
        a.info = a.nlink = 0;
        a.alink = nullptr;
        a.payload = nullptr;
        a.X = a.Y = 0.0f;
        a.PtType = 0;
        b.info = 0;
        b.blink = nullptr;
        b.a0 = b.a1 = b.ep0 = b.ep1 = nullptr;
        b.hide = b.Thick = b.type = 0;
    };
    padded();
    const Atom zeroAtom{};
    const Bond zeroBond{};
    ASSERT_NE(std::memcmp(&a, &zeroAtom, sizeof a), 0);   // the padding is there to see
    ASSERT_NE(std::memcmp(&b, &zeroBond, sizeof b), 0);
    EXPECT_TRUE(StoreSound(true));
    struct Write {
        const char* what;
        std::function<void()> write;
        std::string fault;
    };
    const std::string atomFault = "untouched atom " + std::to_string(atom) + " written";
    const std::string bondFault = "untouched bond " + std::to_string(bond) + " written";
    const Write writes[] = {
        {"an atom's X of -0.0", [&] { a.X = -0.0f; }, atomFault},
        {"an atom's kind", [&] { a.PtType = PtCaption; }, atomFault},
        {"a bond's thickness", [&] { b.Thick = Thick1; }, bondFault},
        {"a bond's base atom", [&] { b.ep1 = &AtomPool[0]; }, bondFault},
    };
    for (const Write& w : writes) {
        w.write();
        EXPECT_EQ(StoreFault(), w.fault) << w.what;
        padded();
    }
    std::memset(static_cast<void*>(&a), 0, sizeof a);
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    EXPECT_TRUE(StoreSound(true));
}
