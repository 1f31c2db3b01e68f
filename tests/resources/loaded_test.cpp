// Loads the resource files through the platform's own resource reader, as
// the program does at start-up, so that a file the reader rejects (and
// leaves out, reporting it only on stderr) fails here by name.

#include "harness/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace win;

// KORV_SOURCE_DIR is joined to the path by literal concatenation, so it has to be a string
// literal. The other options keep their defaults.
harness::Options FromSourceTree() {
    harness::Options o;
    o.resourceRoot = KORV_SOURCE_DIR "/resources";
    return o;
}

TEST(LoadedResources, MenuStringsPolygonsPicturesAllArrive) {
    harness::Harness h(FromSourceTree());
    HINSTANCE inst = GetInstance();

    // The name is asked for in lower case although the menu is spelt MainMenu, so the lookup has
    // to ignore case.
    HMENU menu = LoadMenu(inst, "mainmenu");
    ASSERT_NE(menu, nullptr) << "MainMenu was not accepted";
    EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // An id without an item answers 0xFFFFFFFF, in which the MF_CHECKED bit is set too, so this
    // line fails for a missing 102 as well as for a checked one.
    EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(menu, 323, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuState(menu, 904, MF_BYCOMMAND), 0xFFFFFFFFu) << "904 has no menu item";

    char buf[200];
    // Walks the gaps as well as the ranges: 12 + 23 + 11 = 46 ids must give text and the other 274
    // must give length 0, so a stray string fails as surely as a lost one.
    for (UINT id = 100; id < 420; ++id) {
        bool wanted = (id >= 108 && id <= 119) || (id >= 301 && id <= 323) || (id >= 401 && id <= 411);
        EXPECT_EQ(LoadString(inst, id, buf, sizeof buf) > 0, wanted) << "string " << id;
    }
    ASSERT_GT(LoadString(inst, 108, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Mu90,.1,d90,1,u90,.2,d90,1,U90,.1,");

    HRSRC res = FindResource(inst, "polygons", "poly");
    ASSERT_NE(res, nullptr);
    // Binary mode keeps CR LF pairs and Ctrl-Z as they are, so the byte counts can be compared
    // exactly.
    std::ifstream f(KORV_SOURCE_DIR "/resources/custom/POLY/POLYGONS", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(SizeofResource(inst, res), file.size());

    for (const char* name : {"MacCursor", "XhairCursor", "PencilCursor", "CatCursor", "Cat1cursor",
                             "WhipCursor", "TextCursor", "KillCursor", "EraseCursor", "BEraseCursor",
                             "FetchCursor", "MouseCursor", "TrashCursor"})
        EXPECT_NE(LoadCursor(inst, name), nullptr) << name;
    for (const char* name : {"SingleIcon", "EraseIcon", "TwistIcon", "ArrIcon", "TextIcon",
                             "BootIcon", "Joker1Icon", "KorvIcon", "TrashIcon", "Trash1Icon"})
        EXPECT_NE(LoadIcon(inst, name), nullptr) << name;
}

}  // namespace
