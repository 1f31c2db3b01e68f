// Resources, menus and memory blocks of the platform core.
#include "harness/harness.h"
#include "base/ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace win;

namespace {

// Points the harness at the test resource folder. The names, string ids and menu contents expected
// below come from there.
harness::Options Opts() {
    harness::Options o;
    o.resourceRoot = harness::TestResources();
    return o;
}

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// The menu is named in the class and not passed to CreateWindow, so GetMenu finds one only if the
// window takes it from its class. The white brush gives the background that the icon test compares
// with.
HWND MakeWindow(const char* menu) {
    WNDCLASS wc{0, Plain, GetInstance(), nullptr, nullptr, GetStockObject(WHITE_BRUSH), menu, "Menued"};
    RegisterClass(&wc);
    return CreateWindow("Menued", "m", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                        GetInstance(), nullptr);
}

TEST(CoreResources, NamesMatchWithoutRegardToCase) {
    harness::Harness h(Opts());
    HRSRC r = FindResource(GetInstance(), "polygons", "poly");
    ASSERT_NE(r, nullptr);
    // Both spellings must give the same handle, not just equal data.
    EXPECT_EQ(r, FindResource(GetInstance(), "POLYGONS", "POLY"));
    HGLOBAL block = LoadResource(GetInstance(), r);
    ASSERT_NE(block, nullptr);
    // The text is 12 characters and a newline. No terminator is counted, hence memcmp with a
    // length below.
    ASSERT_EQ(SizeofResource(GetInstance(), r), 13u);
    EXPECT_EQ(std::memcmp(LockResource(block), "POLYGON DATA\n", 13), 0);
    UnlockResource(block);
    // FreeResource returns FALSE on success.
    EXPECT_FALSE(FreeResource(block));
    EXPECT_EQ(FindResource(GetInstance(), "SIMPLEX", "HPFONT"), nullptr);

    EXPECT_NE(LoadMenu(GetInstance(), "mainmenu"), nullptr);
    EXPECT_NE(LoadIcon(GetInstance(), "TESTICON"), nullptr);
    HCURSOR c = LoadCursor(GetInstance(), "testcursor");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->hotSpot, QPoint(5, 7));
    EXPECT_EQ(LoadCursor(GetInstance(), "NoSuchCursor"), nullptr);

    char buf[64];
    EXPECT_EQ(LoadString(GetInstance(), 108, buf, sizeof buf), 34);
    EXPECT_STREQ(buf, "Mu90,.1,d90,1,u90,.2,d90,1,U90,.1,");
    // A buffer of 5 holds four characters and the terminator; the return value counts only the
    // characters.
    EXPECT_EQ(LoadString(GetInstance(), 401, buf, 5), 4) << "cut to the buffer";
    EXPECT_STREQ(buf, "Helv");
    LoadString(GetInstance(), 401, buf, sizeof buf);
    EXPECT_STREQ(buf, "Helvetica\tBold");
    EXPECT_EQ(LoadString(GetInstance(), 999, buf, sizeof buf), 0);
}

TEST(CoreResources, IconsDrawIntoTheBackingImage) {
    harness::Harness h(Opts());
    HWND w = MakeWindow(nullptr);
    HDC dc = GetDC(w);
    ASSERT_TRUE(DrawIcon(dc, 10, 20, LoadIcon(GetInstance(), "TestIcon")));
    ReleaseDC(w, dc);
    EXPECT_EQ(h.Pixel(w, 10, 20), RGB(255, 0, 0));
    // Drawn at (10, 20), the icon covers x 10..41 and y 20..51. This is its last pixel, and (42,
    // 52) is the first one diagonally outside.
    EXPECT_EQ(h.Pixel(w, 41, 51), RGB(255, 0, 0));
    EXPECT_EQ(h.Pixel(w, 42, 52), RGB(255, 255, 255)) << "an icon is 32 x 32";
}

TEST(CoreResources, MalformedFilesAreReportedByNameAndLeftOut) {
    // The capture must start before the harness is built, because the resource files are read and
    // complained about during construction.
    testing::internal::CaptureStderr();
    harness::Harness h(Opts());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("dialogs/999.dlg:3: unknown control kind 'BUTTON'"), std::string::npos) << err;
    EXPECT_NE(err.find("menus/Broken.menu"), std::string::npos) << err;
    EXPECT_EQ(DialogBox(GetInstance(), 999, nullptr, nullptr), -1);
    EXPECT_EQ(LoadMenu(GetInstance(), "Broken"), nullptr);
    EXPECT_NE(LoadMenu(GetInstance(), "MainMenu"), nullptr) << "the good ones still load";
}

TEST(CoreMenus, StateChangesAndChoices) {
    harness::Harness h(Opts());
    HWND w = MakeWindow("MainMenu");
    HMENU m = GetMenu(w);
    ASSERT_NE(m, nullptr);
    // CheckMenuItem returns the state before the call, so this also shows that item 12 starts out
    // checked.
    EXPECT_EQ(CheckMenuItem(m, 12, MF_UNCHECKED), int(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(m, 50, MF_CHECKED), 0) << "found in a nested popup";
    EXPECT_EQ(GetMenuState(m, 50, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m, 777, MF_CHECKED), -1);
    // An unknown item gives all bits set. Test for that before masking, since MF_CHECKED would
    // appear to be set.
    EXPECT_EQ(GetMenuState(m, 777, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(m->items[1].popup->items[1].popup->items[0].text, "Deep \"quoted\" item");

    MSG msg;
    EXPECT_FALSE(ChooseMenuItem(w, 3)) << "a grayed item cannot be chosen";
    EXPECT_EQ(EnableMenuItem(m, 3, MF_ENABLED), int(MF_GRAYED));
    EXPECT_TRUE(ChooseMenuItem(w, 3));
    // The choice is queued and not sent, so it can be fetched here with the item id in the low
    // word.
    ASSERT_TRUE(PeekMessage(&msg, w, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), 3);

    HMENU sys = GetSystemMenu(w, FALSE);
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, SysAbout, "About...");
    PostSystemCommand(w, SysAbout);
    ASSERT_TRUE(PeekMessage(&msg, w, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(SysAbout));
    EXPECT_FALSE(PeekMessage(&msg, w, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) << "the menu bar's item 1 was not chosen";
    // Plain passes everything to DefWindowProc, so the default handling of SC_CLOSE does the
    // destroying.
    h.SystemCommand(w, SC_CLOSE);
    EXPECT_FALSE(IsWindow(w)) << "Close from the system menu destroys the window";
}

TEST(CoreMemory, InjectedAllocationFailure) {
    harness::Harness h(Opts());
    // The next two allocations succeed and later ones fail. The allocations for a and b use them
    // up, so their order before the failing calls matters.
    FailAllocationsAfter(2);
    HGLOBAL a = GlobalAlloc(GHND, 16), b = LocalAlloc(LMEM_MOVEABLE, 8);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 16), nullptr);
    // Finding the resource still works; loading it needs memory and fails.
    EXPECT_EQ(LoadResource(GetInstance(), FindResource(GetInstance(), "POLYGONS", "POLY")), nullptr);
    char* p = static_cast<char*>(GlobalLock(a));
    std::strcpy(p, "kept");
    GlobalUnlock(a);
    EXPECT_EQ(GlobalReAlloc(a, 4096, GMEM_MOVEABLE), nullptr);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(a)), "kept") << "a failed ReAlloc leaves the block";
    GlobalUnlock(a);
    // Turns the injected failure off again, so that the same reallocation now succeeds.
    FailAllocationsAfter(-1);
    ASSERT_EQ(GlobalReAlloc(a, 4096, GMEM_MOVEABLE), a) << "the handle survives a move";
    EXPECT_EQ(GlobalSize(a), 4096u);
    p = static_cast<char*>(GlobalLock(a));
    EXPECT_STREQ(p, "kept");
    // The block had 16 bytes, so the last of the 4096 lies in the grown part.
    EXPECT_EQ(p[4095], 0) << "grown bytes are zero";
    GlobalUnlock(a);
    // GlobalFree returns null on success and the handle itself on failure, as the second call
    // shows.
    EXPECT_EQ(GlobalFree(a), nullptr);
    EXPECT_EQ(GlobalFree(a), a) << "a stale handle is refused";
    EXPECT_EQ(GlobalLock(a), nullptr);
    EXPECT_EQ(LocalFree(b), nullptr);
}

}  // namespace
