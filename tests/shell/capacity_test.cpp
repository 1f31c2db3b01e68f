// The drawing capacity: the profile keys read at start-up, the dialog that
// sets them, Start Fresh that applies them, and the limits that follow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "files/nft.h"
#include "store/check.h"
#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

// A chain of n atoms and n - 1 bonds, one structure.
static Struc* MakeChain(int n) {
    // Takes all records from the pools at once. When the pools cannot supply them the result is
    // null, which is passed on to the caller.
    Struc* s = GetStruc(n, n - 1);
    if (!s) return nullptr;
    int i = 0;
    for (Atom* a = s->alist; a; a = a->alink, ++i) {
        // The atoms lie in rows of 100, ten units apart: atom 250 gets X 500 and Y 20.
        a->X = float(i % 100) * 10;
        a->Y = float(i / 100) * 10;
    }
    Atom* a = s->alist;
    // Both lists are walked in step, so each bond joins an atom to the next one. There is one bond
    // fewer than atoms, so a->alink is never null here.
    for (Bond* b = s->blist; b; b = b->blink, a = a->alink) {
        b->a0 = a;
        b->a1 = a->alink;
        SetStyle(b, StyleHide, 0);
        SetStyle(b, StyleThick, Thick1);
        SetStyle(b, StyleType, BondSingle);
    }
    Normalize(s, 20, 20);
    CalcExtent();
    return s;
}

// The first structure uses up all 60 atoms and 70 bonds, so asking for a single atom more must
// fail. The three boxes are announced before that call, and the count at the end shows that no
// others appeared.
TEST(Capacity, TheProfileSetsThePoolsAndTheLimitMessagesComeThere) {
    harness::Harness h(Booting("AtomCapacity=60\nBondCapacity=70\n"));
    ASSERT_TRUE(h.Booted());
    EXPECT_EQ(MaxAtoms, 60);
    EXPECT_EQ(MaxBonds, 70);
    ASSERT_NE(GetStruc(60, 70), nullptr);
    h.ExpectBox("Garbage Collection", "0 Atoms, 0 Bonds Available.");
    h.ExpectBox("GetAtomList()", "Out of atoms!");
    h.ExpectBox("GetStruc()", "Cant get atoms");
    EXPECT_EQ(GetStruc(1, 0), nullptr);
    EXPECT_EQ(h.Boxes().size(), 3u);
}

TEST(Capacity, AValueOutsideTheBoundIsSaidAndGivesTheDefault) {
    struct Case {
        const char* keys;
        const char* text;
        int atoms, bonds;
    } cases[] = {
        {"AtomCapacity=99999\n", "AtomCapacity=99999 is not a capacity from 50 to 32767.\nThe drawing holds 50.", 50,
         50},
        {"AtomCapacity=2000\nBondCapacity=12\n",
         "BondCapacity=12 is not a capacity from 50 to 32767.\nThe drawing holds 50.", 2000, 50},
        {"BondCapacity=lots\n", "BondCapacity=lots is not a capacity from 50 to 32767.\nThe drawing holds 50.", 50,
         50},
    };
    for (const Case& c : cases) {
        // The start-up is a separate step here because the box comes up during Boot and has to be
        // announced before it.
        harness::Harness h(NotBooting(Profile(c.keys)));
        h.ExpectBox("Drawing capacity", c.text);
        ASSERT_TRUE(Boot()) << c.keys;
        // Each key is judged on its own: with AtomCapacity=2000 and BondCapacity=12 the atoms keep
        // their 2000 and only the bonds fall back to 50.
        EXPECT_EQ(MaxAtoms, c.atoms) << c.keys;
        EXPECT_EQ(MaxBonds, c.bonds) << c.keys;
        EXPECT_EQ(h.Boxes().size(), 1u) << c.keys;
    }
}

static std::string StatusOutput() {
    char text[300] = "";
    GetStatusText(hWndMain, 2, text, int(sizeof text));
    return text;
}

TEST(Capacity, TheDialogTakesTheCapacityAtOnceAndTheDrawingStays) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ASSERT_EQ(MaxAtoms, PoolRecords);
    ASSERT_NE(MakeChain(40), nullptr);
    // A bad number is said and the dialog stays open for a better one.
    h.ExpectBox("Drawing capacity", "Give the atoms and the bonds as whole numbers from 50 to 32767.");
    h.ExpectDialog(400)
        .Do([](HWND dlg) {
            char text[16];
            GetDlgItemText(dlg, 10, text, sizeof text);
            EXPECT_STREQ(text, "50");
        })
        .SetText(10, "40000")
        .Press(IDOK)
        .SetText(10, "1000")
        .SetText(11, "2000")
        .Press(IDOK);
    h.Command(hWndMain, CmdCapacity);
    EXPECT_EQ(MaxAtoms, 1000);
    EXPECT_EQ(MaxBonds, 2000);
    EXPECT_EQ(Profiled("AtomCapacity"), "1000");
    EXPECT_EQ(Profiled("BondCapacity"), "2000");
    // The drawing is kept and the new records are free for more of it.
    ASSERT_EQ(CountStrucs(), 1);
    EXPECT_EQ(StoreFault(), "");
    EXPECT_EQ(FreeAtomCount(), 1000 - 40);
    EXPECT_EQ(FreeBondCount(), 2000 - 39);
    ASSERT_NE(MakeChain(900), nullptr);
    EXPECT_EQ(StoreFault(), "");

    // Lowering below what the drawing uses is refused; the dialog stays open
    // and the capacity is what it was.
    h.ExpectBox("Drawing capacity",
                "The drawing uses 940 atoms and 938 bonds of the pools.\nErase structures or Start Fresh before "
                "lowering the capacity below that.");
    h.ExpectDialog(400).SetText(10, "300").SetText(11, "300").Press(IDOK).Press(IDCANCEL);
    h.Command(hWndMain, CmdCapacity);
    EXPECT_EQ(MaxAtoms, 1000);
    EXPECT_EQ(Profiled("AtomCapacity"), "1000");
    EXPECT_EQ(CountStrucs(), 2);

    // Down to what is used works: the free records past it are given up.
    h.ExpectDialog(400).SetText(10, "940").SetText(11, "938").Press(IDOK);
    h.Command(hWndMain, CmdCapacity);
    EXPECT_EQ(MaxAtoms, 940);
    EXPECT_EQ(FreeAtomCount(), 0);
    EXPECT_EQ(StoreFault(), "");
    // The next atom meets the limit: the box as ever, and the status line
    // says how many the drawing holds and where to change it.
    h.ExpectBox("Garbage Collection", "0 Atoms, 0 Bonds Available.");
    h.ExpectBox("GetAtomList()", "Out of atoms!");
    h.ExpectBox("GetStruc()", "Cant get atoms");
    EXPECT_EQ(GetStruc(1, 0), nullptr);
    EXPECT_EQ(StatusOutput(), "The drawing holds 940 atoms (Prefs > Drawing capacity…)");
}

// "Load Params" takes the profile's capacity at once as the dialog does:
// the drawing stays; below what it uses it is refused with the same message.
TEST(Capacity, LoadParamsTakesTheCapacityAtOnce) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ASSERT_NE(MakeChain(40), nullptr);
    WriteProfileString("Korv 9000", "AtomCapacity", "500");
    WriteProfileString("Korv 9000", "BondCapacity", "600");
    h.Command(hWndMain, CmdLoadParams);
    EXPECT_EQ(MaxAtoms, 500);
    EXPECT_EQ(MaxBonds, 600);
    EXPECT_EQ(CountStrucs(), 1);
    EXPECT_EQ(FreeAtomCount(), 500 - 40);
    EXPECT_EQ(StoreFault(), "");
    ASSERT_NE(MakeChain(300), nullptr);
    WriteProfileString("Korv 9000", "AtomCapacity", "100");
    h.ExpectBox("Drawing capacity",
                "The drawing uses 340 atoms and 338 bonds of the pools.\nErase structures or Start Fresh before "
                "lowering the capacity below that.");
    h.Command(hWndMain, CmdLoadParams);
    EXPECT_EQ(MaxAtoms, 500);
    EXPECT_EQ(CapacityAtoms, 500);
    EXPECT_EQ(CountStrucs(), 2);
    EXPECT_EQ(StoreFault(), "");
}

TEST(Capacity, TheEditorsFirstStartHasRoomAndAnOldProfileKeepsItsCapacity) {
    {
        harness::Harness h(NotBooting(Profile()));
        FirstStartCapacity();
        ASSERT_TRUE(Boot());
        EXPECT_EQ(MaxAtoms, MaxPoolRecords);
        EXPECT_EQ(MaxBonds, MaxPoolRecords);
        EXPECT_EQ(Profiled("AtomCapacity"), "32767");
        EXPECT_EQ(Profiled("BondCapacity"), "32767");
        // It starts in Arrange as every start does: the status line and the
        // menu say so.
        char mode[40] = "";
        GetStatusText(hWndMain, 0, mode, int(sizeof mode));
        EXPECT_STREQ(mode, "Arrange Objects");
        EXPECT_TRUE(Checked(ModeArrange));
    }
    for (const char* keys : {"AtomCapacity=50\n", "BondCapacity=70\n"}) {
        harness::Harness h(NotBooting(Profile(keys)));
        FirstStartCapacity();
        ASSERT_TRUE(Boot()) << keys;
        EXPECT_EQ(MaxAtoms, PoolRecords) << keys;
        EXPECT_EQ(Profiled("AtomCapacity"), keys[0] == 'A' ? "50" : "") << keys;
    }
}

TEST(Capacity, ADrawingReadsBackWhereTheCapacityHoldsIt) {
    harness::Harness h(Booting("AtomCapacity=2000\nBondCapacity=2000\n"));
    ASSERT_TRUE(h.Booted());
    ASSERT_NE(MakeChain(1500), nullptr);
    ASSERT_EQ(NewWriteAllStr(h.Path("BIG").c_str()), 1);
    // The drawing in memory and the one read back would need 3000 atoms together, more than the
    // 2000 there are, so the store is emptied first.
    ResetStore();
    // NewReadStr takes the path from the global FileName, which therefore has to be filled before
    // each read.
    std::snprintf(FileName, FileNameSize, "%s", h.Path("BIG.NFT").c_str());
    Struc* s = NewReadStr(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ListLength(s->alist), 1500);
    EXPECT_EQ(ListLength(s->blist), 1499);

    // At the default capacity the same file is refused with the pool's messages.
    CapacityAtoms = CapacityBonds = PoolRecords;
    // Setting the two variables alone does not resize anything; this call puts them into effect.
    // The box below then reports all 50 atoms and 50 bonds as free, so the structure read before
    // holds none of them.
    ApplyCapacity();
    h.ExpectBox("Garbage Collection", "50 Atoms, 50 Bonds Available.");
    h.ExpectBox("GetAtomList()", "Out of atoms!");
    h.ExpectBox("GetStruc()", "Cant get atoms");
    h.ExpectBox("NewReadStr()", "");
    std::snprintf(FileName, FileNameSize, "%s", h.Path("BIG.NFT").c_str());
    EXPECT_EQ(NewReadStr(0), nullptr);
    // A refused read must not leave a partly built structure in the drawing.
    EXPECT_EQ(CountStrucs(), 0);
}
