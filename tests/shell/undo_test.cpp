// The undo history kept under the editor: its limits, payloads that change
// in place of one another, the pool capacities, and the menu items' state.
// What the user does with Undo and Redo is in the scenarios (undo-redo,
// undo-failed-run) and in the undo check every scenario runs under.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "history/history.h"
#include "store/check.h"
#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

namespace {

bool Greyed(int id) { return (GetMenuState(hMenu, UINT(id), MF_BYCOMMAND) & MF_GRAYED) != 0; }

// f runs as one input of the user would: one step.
template <typename F> void AsInput(F f) {
    HistoryEntry entry(Input::Step);
    f();
}

std::string Label(const Atom* a) {
    char text[PayloadBufSize] = {};
    GetPayload(a, text);
    return text;
}

}  // namespace

TEST(History, TheProfileLimitsTheStepsAndTheOldestGoFirst) {
    harness::Harness h(Booting("UndoSteps=3\n"));
    ASSERT_TRUE(h.Booted());
    EXPECT_EQ(HistoryLimit(), 3);
    for (int i = 0; i < 5; ++i) AsInput([&] { MakeBondStruc(100, 50 + 30 * i, 20, 0); });
    EXPECT_EQ(HistorySteps(), 3);
    for (int i = 0; i < 3; ++i) Undo();
    EXPECT_EQ(CountStrucs(), 2);
    size_t beeps = h.Beeps().size();
    Undo();
    EXPECT_EQ(h.Beeps().size(), beeps + 1);
    EXPECT_EQ(CountStrucs(), 2);
    EXPECT_EQ(StoreFault(), "");
}

TEST(History, TheMemoryBoundDropsTheOldestStepsButKeepsTheNewest) {
    harness::Harness h(Booting("UndoMemory=8\n"));
    ASSERT_TRUE(h.Booted());
    EXPECT_EQ(HistoryMemory(), std::size_t(8) << 20);
    ASSERT_TRUE(SetPoolCapacity(MaxPoolRecords, MaxPoolRecords));
    StartHistory();
    // Every step takes or gives back the whole atom pool: megabytes each.
    for (int i = 0; i < 12; ++i)
        AsInput([&] {
            if (i % 2) return ResetStore();
            if (Struc* s = GetStruc(MaxPoolRecords - 10, 0)) Normalize(s, 100, 100);
        });
    EXPECT_LE(HistoryBytes(), HistoryMemory());
    EXPECT_LT(HistorySteps(), 12);
    EXPECT_GE(HistorySteps(), 2);
    Undo();
    EXPECT_EQ(CountStrucs(), 1);
    EXPECT_EQ(ListLength(StrucTab[0].alist), MaxPoolRecords - 10);
    EXPECT_EQ(StoreFault(), "");
}

// A label replaced by another often gets the freed block's address: the
// history compares the bytes, not only the handle.
TEST(History, ALabelChangedInPlaceComesBack) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* s = nullptr;
    AsInput([&] { s = MakeBondStruc(100, 100, 20, 0); });
    Atom* a = s->alist;
    const char* labels[] = {"CH3", "OH", "NH2", "Cl"};
    for (const char* text : labels) AsInput([&] { SetPayload(a, text); });
    for (int i = 3; i > 0; --i) {
        Undo();
        EXPECT_EQ(Label(a), labels[i - 1]);
    }
    for (int i = 1; i < 4; ++i) {
        Redo();
        EXPECT_EQ(Label(a), labels[i]);
    }
}

// Start Fresh with new capacities is undone with its capacities.
TEST(History, ACapacityChangeIsUndoneWithTheDrawing) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    AsInput([] { MakeBondStruc(100, 100, 20, 0); });
    AsInput([] { SetPoolCapacity(400, 300); });
    ASSERT_EQ(CountStrucs(), 0);
    Undo();
    EXPECT_EQ(MaxAtoms, PoolRecords);
    EXPECT_EQ(MaxBonds, PoolRecords);
    EXPECT_EQ(CountStrucs(), 1);
    EXPECT_EQ(StoreFault(), "");
    Redo();
    EXPECT_EQ(MaxAtoms, 400);
    EXPECT_EQ(MaxBonds, 300);
    EXPECT_EQ(CountStrucs(), 0);
    EXPECT_EQ(StoreFault(true), "");
}

// Scratch fields alone (a save numbers the atoms) make no step; a new change
// after an undo drops what could be redone.
TEST(History, ScratchMakesNoStepAndANewChangeDropsTheRedo) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    EXPECT_TRUE(Greyed(CmdUndo));
    EXPECT_TRUE(Greyed(CmdRedo));
    Struc* s = nullptr;
    AsInput([&] { s = MakeBondStruc(100, 100, 20, 0); });
    EXPECT_FALSE(Greyed(CmdUndo));
    AsInput([&] { s->alist->info = 7; });
    EXPECT_EQ(HistorySteps(), 1);
    AsInput([] { MakeBondStruc(100, 200, 20, 0); });
    Undo();
    EXPECT_FALSE(Greyed(CmdRedo));
    AsInput([] { MakeBondStruc(100, 300, 20, 0); });
    EXPECT_TRUE(Greyed(CmdRedo));
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(HistorySteps(), 2);
    Undo();
    Undo();
    EXPECT_EQ(CountStrucs(), 0);
    EXPECT_TRUE(Greyed(CmdUndo));
}

// At the largest capacity the pools stay untouched until the drawing uses
// them; undoing the first drawing makes its records untouched again, all
// zero, and redoing it brings back the same bytes.
TEST(History, UndoingTheFirstDrawingLeavesItsRecordsUntouched) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ASSERT_TRUE(SetPoolCapacity(MaxPoolRecords, MaxPoolRecords));
    StartHistory();
    ASSERT_EQ(UntouchedAtoms(), 0);
    ASSERT_EQ(UntouchedBonds(), 0);
    AsInput([] { MakeBondStruc(100, 100, 20, 0); });
    int atoms = UntouchedAtoms(), bonds = UntouchedBonds();
    ASSERT_GT(atoms, 0);
    ASSERT_GT(bonds, 0);
    auto bytes = [&] {
        std::string b(reinterpret_cast<const char*>(AtomPool), sizeof(Atom) * std::size_t(atoms));
        return b + std::string(reinterpret_cast<const char*>(BondPool), sizeof(Bond) * std::size_t(bonds));
    };
    const std::string drawn = bytes();
    Undo();
    EXPECT_EQ(UntouchedAtoms(), 0);
    EXPECT_EQ(UntouchedBonds(), 0);
    EXPECT_EQ(bytes(), std::string(drawn.size(), '\0'));
    EXPECT_EQ(FreeAtomCount(), MaxPoolRecords);
    EXPECT_EQ(StoreFault(true), "");
    Redo();
    EXPECT_EQ(UntouchedAtoms(), atoms);
    EXPECT_EQ(bytes(), drawn);
    EXPECT_EQ(CountStrucs(), 1);
    EXPECT_EQ(StoreFault(), "");
}
