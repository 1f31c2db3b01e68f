// Settings in the profile: the round trip, the tolerant readers, and the
// PostScript font keys written from the string table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "shell_fixture.h"

using namespace shelltest;
using namespace win;

// Saves non-default values, wrecks the copies in memory, then loads, so the final checks can pass
// only on what went through the profile. A setting added to SaveParams and LoadParams needs a line
// in all three places here.
TEST(Settings, SaveThenLoadGivesBackEveryValue) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    ReadNFT = 0;
    WriteNFT = 0;
    PowerUser = 1;
    std::strcpy(DefPath, "C:\\KORV\\");
    std::strcpy(LibPath, "C:\\KORV\\RINGS.K11");
    std::strcpy(LibDirPath, "C:\\LIBS\\");
    std::strcpy(shoScript, "SHOW.TXT");
    StdBlen = 24;
    UserTheta = 0.5f;
    Font0[2].fontno = 3;
    Font0[2].bold = 1;
    Font0[2].italic = 1;
    DefaultFontSize[2] = 12;
    SaveParams();
    // The raw text is pinned as well as the round trip: the float has six decimals, and one font
    // key holds number, bold, italic and size in that order, so 3, 1, 1 and 12 become "3,1,1,12".
    EXPECT_EQ(Profiled("UserTheta"), "0.500000");
    EXPECT_EQ(Profiled("Font#2"), "3,1,1,12");
    EXPECT_EQ(Profiled("WriteFormat"), "0");

    // Without these other values the checks after LoadParams would pass on what the test itself
    // had set above.
    ReadNFT = WriteNFT = 1;
    PowerUser = 0;
    DefPath[0] = LibPath[0] = LibDirPath[0] = shoScript[0] = 0;
    StdBlen = 16;
    UserTheta = 1;
    Font0[2] = FontEntry{};
    DefaultFontSize[2] = 8;
    LoadParams();
    EXPECT_EQ(ReadNFT, 0);
    EXPECT_EQ(WriteNFT, 0);
    EXPECT_EQ(PowerUser, 1);
    EXPECT_TRUE(Checked(CmdPowerUser));
    EXPECT_STREQ(DefPath, "C:\\KORV\\");
    EXPECT_STREQ(LibPath, "C:\\KORV\\RINGS.K11");
    EXPECT_STREQ(LibDirPath, "C:\\LIBS\\");
    EXPECT_STREQ(shoScript, "SHOW.TXT");
    EXPECT_EQ(StdBlen, 24);
    EXPECT_FLOAT_EQ(UserTheta, 0.5f);
    EXPECT_EQ(Font0[2].fontno, 3);
    EXPECT_EQ(Font0[2].bold, 1);
    EXPECT_EQ(Font0[2].italic, 1);
    EXPECT_EQ(DefaultFontSize[2], 12);
}

// Text that is no number leaves StdBlen at 16 and UserTheta at 1.047198 rather than 0, but a font
// key that stops early gives 0 for the fields it lacks: "3,1" sets number and bold, and italic and
// size become 0.
TEST(Settings, ShortFontKeysAndBadNumbersAreTakenAsFarAsTheyGo) {
    harness::Harness h(Booting("Font#2=3,1\nStdBlen=abc\nUserTheta=wide\nFont#0=1 0 1 9\n"));
    ASSERT_TRUE(h.Booted());
    EXPECT_EQ(Font0[2].fontno, 3);
    EXPECT_EQ(Font0[2].bold, 1);
    EXPECT_EQ(Font0[2].italic, 0);
    EXPECT_EQ(DefaultFontSize[2], 0);
    EXPECT_EQ(StdBlen, 16);
    EXPECT_FLOAT_EQ(UserTheta, 1.047198f);
    // After the first comma blanks separate too; before it they do not.
    EXPECT_EQ(Font0[0].fontno, 1);
    // "1 0 1 9" has no comma, so only its leading 1 is taken; the later 1 and 9 never reach italic
    // and size.
    EXPECT_EQ(Font0[0].italic, 0);
    EXPECT_EQ(DefaultFontSize[0], 0);
    // Kinds without a key keep the fonts of start-up.
    EXPECT_EQ(DefaultFontSize[1], 8);
    EXPECT_EQ(Font0[1].bold, 1);
}

// A profile that cannot be written (a full disk, a directory that is not
// there) is said, as every failed write is; nothing is said when it can.
TEST(Settings, SaveParamsThatCannotBeWrittenSaysSo) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // Copied into a string because setenv may invalidate the pointer getenv returned. The variable
    // must already be set here, as a string cannot be built from null.
    std::string named = std::getenv("KORV_PROFILE");
    std::string blocked = h.Path("file") + "/korv.ini";
    // A path below a regular file cannot be opened whatever the user's rights, so the save fails
    // even when the tests run as root.
    std::ofstream(h.Path("file")) << "a file where the profile's directory would be";
    setenv("KORV_PROFILE", blocked.c_str(), 1);
    h.ExpectBox("Save Params", "Can't write the settings to\n" + blocked + ".");
    SaveParams();
    setenv("KORV_PROFILE", named.c_str(), 1);
    size_t boxes = h.Boxes().size();
    SaveParams();
    EXPECT_EQ(h.Boxes().size(), boxes);
}

TEST(Settings, SuperUserIsNeitherLoadedLaterNorSaved) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // The key is written after the boot, so LoadParams alone could pick it up now.
    WriteProfileString("Korv 9000", "SuperUser", "1");
    LoadParams();
    EXPECT_EQ(SuperUser, 0);
    // A null value deletes the key; whatever Profiled found afterwards would have been written by
    // SaveParams.
    WriteProfileString("Korv 9000", "SuperUser", nullptr);
    SaveParams();
    EXPECT_EQ(Profiled("SuperUser"), "");
}

TEST(Settings, AnsweringYesWritesTheFontFamiliesOfTheStringTable) {
    harness::Harness h(NotBooting("[windows]\ndevice=Korv PDF,PDF,page.pdf\n"));
    // The boot itself asks this, so the box is expected first and Boot is called by hand.
    h.ExpectBox("Hey, man!", "Add PostScript Fonts to WIN.INI?", IDYES);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Profiled("PS-Fonts"), "yes");
    struct {
        const char* key;
        const char* name;
    } rows[] = {
        {"Helv00", "Helvetica"},          {"Helv10", "Helvetica-Bold"},
        {"Helv01", "Helvetica-Oblique"},  {"Helv11", "Helvetica-BoldOblique"},
        {"Tms Rmn10", "Times-Bold"},      {"Palatino00", "Palatino-Roman"},
        {"ZapfChancery11", "ZapfChancery-MediumItalic"},
        {"Helvetica-Narrow01", "Helvetica-Narrow-Oblique"},
    };
    // The two digits after the family name are bold, then italic: "Helv10" is the bold face and
    // "Helv01" the oblique one.
    for (auto& row : rows) EXPECT_EQ(Profiled(row.key), row.name) << row.key;
}

TEST(Settings, TheExportersWriteTheFontKeysWithoutAsking) {
    harness::Harness h(Booting());
    ASSERT_TRUE(h.Booted());
    // The fixture's profile says PS-Fonts=no, yet an argument of 1 writes the keys with no box and
    // turns the answer into "yes".
    OfferPSFonts(1);
    EXPECT_EQ(Profiled("PS-Fonts"), "yes");
    EXPECT_EQ(Profiled("Courier11"), "Courier-BoldOblique");
}
