// The trash can: the records it writes, recovering all or the last one,
// damaged records, its window and its dialog.
#include "collections_fixture.h"

#include <filesystem>

using namespace colltest;
using namespace win;
namespace fs = std::filesystem;

namespace {

// A structure of three points and two bonds, its first point labelled.
Struc* Chain(int x, int y, const char* label) {
    Struc* s = GetStruc(3, 2);
    float X = 0;
    for (Atom* a = s->alist; a; a = a->alink, X += 16) {
        a->X = X;
        a->Y = X == 16 ? 8 : 0;
    }
    SetPayload(s->alist, label);
    Bond* b = s->blist;
    b->a0 = s->alist;
    b->a1 = s->alist->alink;
    b->blink->a0 = s->alist->alink;
    b->blink->a1 = s->alist->alink->alink;
    for (Bond* c = s->blist; c; c = c->blink) {
        SetStyle(c, StyleHide, 0);
        SetStyle(c, StyleThick, Thick1);
        SetStyle(c, StyleType, BondSingle);
    }
    Normalize(s, x, y);
    return s;
}

// A trash record as the can writes it.
std::string TrashRecord(const std::string& record, long length = -1) {
    std::string r;
    Put32(r, std::uint32_t(length >= 0 ? length : long(258 + record.size())));
    r += std::string(252, ' ');
    Put16(r, 1);
    return r + record;
}

}  // namespace

TEST(Trash, ADropWritesOneRecordOfSpacesCountAndStructure) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    EXPECT_EQ(ReadFile(h.Path("GARBAGE.KRV")), "") << "the trash starts empty";
    EXPECT_TRUE(IsWindowVisible(hWndTrash));
    Struc* s = Chain(100, 100, "A");
    std::string record = RecordOf(s);
    ASSERT_EQ(WRITETRASH(s), 1);
    std::string file = ReadFile(h.Path("GARBAGE.KRV"));
    ASSERT_EQ(file.size(), 258 + record.size());
    EXPECT_EQ(Get32(file, 0), 256 + 2 + record.size());
    EXPECT_EQ(file.substr(4, 252), std::string(252, ' '));
    EXPECT_EQ(file.substr(256, 2), std::string("\1\0", 2));
    EXPECT_EQ(file.substr(258), record);
    EXPECT_EQ(TrashCount, 1);
    EXPECT_EQ(TrashFull, 1);
}

TEST(Trash, RecoverLastTwiceAfterThreeDropsLeavesTheFirst) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    for (const char* label : {"A", "B", "C"}) {
        Struc* s = Chain(100, 100, label);
        WRITETRASH(s);
        ReleaseStruc(s);
    }
    std::string first = ReadFile(h.Path("GARBAGE.KRV")).substr(0, 258 + RecordOf(Chain(1, 1, "A")).size());
    ResetStore();
    ReadTopTrash();
    EXPECT_EQ(Labels(), "C");
    ReadTopTrash();
    EXPECT_EQ(Labels(), "C B");
    EXPECT_EQ(ReadFile(h.Path("GARBAGE.KRV")), first);
    EXPECT_EQ(TrashCount, 1);
    EXPECT_EQ(StrucTab[0].x0, 100) << "a recovered structure keeps its place";
    ReadTopTrash();
    EXPECT_EQ(TrashFull, 0) << "the last record emptied the trash";
    h.ExpectBox("GET TRASH", "Trash Can Empty.");
    ReadTopTrash();
}

TEST(Trash, RecoverAll) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    h.ExpectBox("GET TRASH", "Trash Can Empty.");
    ReadAllTrash();
    WRITETRASH(Chain(100, 100, "A"));
    WRITETRASH(Chain(200, 100, "B"));
    ResetStore();
    h.ExpectBox("ReadAllTrash", "2 Structures recovered");
    ReadAllTrash();
    EXPECT_EQ(Labels(), "A B");
    EXPECT_EQ(TrashFull, 0);
    EXPECT_EQ(TrashCount, 0);
    EXPECT_EQ(ReadFile(h.Path("GARBAGE.KRV")), "");
}

// A record whose length is wrong stops the reading there; the records
// before it stay recovered and nothing past the file is read.
TEST(Trash, ADamagedRecordStopsRecovery) {
    struct Case {
        const char* id;
        long length;   // of the second record
        std::string tail;
    };
    const std::vector<Case> cases = {
        {"too-short", 100, ""},
        {"past-the-file", 100000, ""},
        {"negative", -16 & 0xFFFFFFFF, ""},
        {"zero", 0, ""},
        {"cut-record", -1, "cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        harness::Harness h(Booting());
        ASSERT_TRUE(h.Booted());
        std::string second = TrashRecord(Record(5, 5, "B"), c.length);
        if (!c.tail.empty()) second.resize(second.size() - 6);
        WriteBytes(h.Path("GARBAGE.KRV"), TrashRecord(Record(1, 1, "A")) + second);
        TrashCount = 2;
        TrashFull = 1;
        h.ExpectBox("READALLTRASH", "BAD VAL");
        h.ExpectBox("ReadAllTrash", "1 Structures recovered");
        ReadAllTrash();
        EXPECT_EQ(Labels(), "A");
        WriteBytes(h.Path("GARBAGE.KRV"), TrashRecord(Record(1, 1, "A")) + second);
        TrashCount = 2;
        TrashFull = 1;
        ResetStore();
        h.ExpectBox("READTOPTRASH", "BAD VAL");
        ReadTopTrash();
        EXPECT_EQ(CountStrucs(), 0);
    }
}

TEST(Trash, ReleasingADragOverTheCanNeedsTheDraggedStructureSelected) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    Struc* a = Chain(100, 100, "A");
    Struc* b = Chain(200, 100, "B");
    SSt = a;
    SSt1 = nullptr;
    TrashDrop(b, WM_LBUTTONUP, 0, MAKELPARAM(5, ClientY - 5));
    EXPECT_EQ(ReadFile(h.Path("GARBAGE.KRV")), "");
    // The second selected one becomes the first and is trashed; the release
    // and a Backspace (which erases SSt in Arrange mode) go to the main window.
    SSt1 = b;
    TrashDrop(b, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(5, ClientY - 5));
    EXPECT_EQ(TrashCount, 1);
    EXPECT_EQ(SSt, b);
    EXPECT_EQ(SSt1, a);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hWndMain, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(MK_SHIFT));
    EXPECT_EQ(msg.lParam, MAKELPARAM(5, ClientY - 5));
    ASSERT_TRUE(PeekMessage(&msg, hWndMain, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(8));
}

TEST(Trash, ADragOntoTheCanTrashesAndErasesTheStructure) {
    harness::Harness h(Booting("PowerUser=1\n"));
    ASSERT_TRUE(h.Booted());
    Struc* s = Chain(200, 200, "A");
    h.Click(hWndMain, 210 + ViewOrgX, 205);
    ASSERT_EQ(SSt, s);
    // The drag starts inside the structure's box and ends over the can.
    h.Press(hWndMain, 210 + ViewOrgX, 205);
    h.MoveTo(hWndMain, 212 + ViewOrgX, 207, MK_LBUTTON);
    h.MoveTo(hWndMain, 10, TrashY + 10, MK_LBUTTON);
    h.Release(hWndMain, 10, TrashY + 10);
    EXPECT_EQ(TrashCount, 1);
    EXPECT_EQ(CountStrucs(), 0);
    ReadTopTrash();
    EXPECT_EQ(Labels(), "A");
    // The can writes the structure before the release it reposts ends the
    // drag: it is kept, and comes back, where it stood before the drag.
    EXPECT_EQ(StrucTab[0].x0, 200) << "trashed where it stood before the drag";
}

TEST(Trash, TheCanTakesDoubleClicksAndTheMenuTurnsItOff) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    EXPECT_TRUE(Checked(CmdUseTrashCan));
    WRITETRASH(Chain(100, 100, "A"));
    ResetStore();
    h.ExpectDialog(360).Press(12);
    h.DoubleClick(hWndTrash, 10, 10);
    EXPECT_EQ(Labels(), "A");
    h.ExpectDialog(360).Press(13);
    h.DoubleClick(hWndTrash, 10, 10);
    EXPECT_FALSE(IsWindowVisible(hWndTrash));
    EXPECT_FALSE(Checked(CmdUseTrashCan));
    h.Command(hWndMain, CmdUseTrashCan);
    EXPECT_TRUE(IsWindowVisible(hWndTrash));
    // Quitting removes the trash file.
    h.ExpectBox("QUIT ?", "", IDYES);
    h.Command(hWndMain, CmdQuit);
    EXPECT_FALSE(fs::exists(h.Path("GARBAGE.KRV")));
}
