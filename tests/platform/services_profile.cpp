// Profile: classic lookup semantics, rewrites that keep the file as it was,
// files that cannot be read or written, and the printer entry seeded at
// start-up.

#include "harness/harness.h"
#include "harness/util.h"
#include "platform/services/services_internal.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace win;
using harness::ReadFile;
namespace fs = std::filesystem;

namespace {

// Checks the profile calls against the exact bytes of an ini file: lookup, number parsing, edits,
// deletion, refused input, the choice of path and the seeding of the printer entry. A typical test
// writes a file, changes or queries it through the profile calls, and compares the result through
// Get or ReadFile. The file in use is chosen by the KORV_PROFILE environment variable, which is
// shared by the whole process; the fixture sets it before each of its tests, so a test may point
// it elsewhere. The last test starts the whole harness instead. Files are written in binary so
// that their line ends arrive unchanged.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class ServicesProfile : public ::testing::Test {
protected:
    // Only the path is set; no file is made, so a test that writes none starts without a profile.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("korv.ini").toStdString();
        setenv("KORV_PROFILE", path.c_str(), 1);
    }
    std::string Get(const char* section, const char* key, const char* def = "<none>") {
        char buf[256];
        GetProfileString(section, key, def, buf, sizeof buf);
        return buf;
    }
    QTemporaryDir dir;
    std::string path;
};

// Comments, blank lines and mixed-case names stand around the entries that get edited, so that an
// edit which disturbs its neighbours shows in the comparison.
const char* const Sample =
    "; Korv settings\n"
    "[windows]\n"
    "device=PDF File,PDF,out.pdf\n"
    "\n"
    "[Korv 9000]\n"
    "; fonts\n"
    "Tms Rmn00=Times-Roman\n"
    "StdBlen=16\n"
    "\n"
    "[other]\n"
    "x=1\n";

TEST_F(ServicesProfile, RewriteKeepsCommentsOrderAndSpacedKeys) {
    WriteFile(path, Sample);
    // The value is replaced in place and the key keeps the file's spelling, "StdBlen".
    EXPECT_TRUE(WriteProfileString("korv 9000", "stdblen", "20"));   // other case, same key
    // A new key goes after the last entry of its section, ahead of the blank line that separates
    // it from the next one. A new section goes to the end of the file after a blank line.
    EXPECT_TRUE(WriteProfileString("Korv 9000", "Tms Rmn10", "Times-Bold"));
    EXPECT_TRUE(WriteProfileString("New", "a", "b"));
    EXPECT_EQ(ReadFile(path),
              "; Korv settings\n"
              "[windows]\n"
              "device=PDF File,PDF,out.pdf\n"
              "\n"
              "[Korv 9000]\n"
              "; fonts\n"
              "Tms Rmn00=Times-Roman\n"
              "StdBlen=20\n"
              "Tms Rmn10=Times-Bold\n"
              "\n"
              "[other]\n"
              "x=1\n"
              "\n"
              "[New]\n"
              "a=b\n");
    // No temporary file is left beside the profile.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator{}), 1);
}

TEST_F(ServicesProfile, LookupIgnoresCaseAndSpacesAroundNames) {
    WriteFile(path, "[ Korv 9000 ]\r\n  TMS RMN00 =  Times-Roman  \r\nEmpty=\r\n");
    EXPECT_EQ(Get("korv 9000", "tms rmn00"), "Times-Roman");
    EXPECT_EQ(Get("KORV 9000", "Tms Rmn00"), "Times-Roman");
    // An empty value counts as found, so the default is not used.
    EXPECT_EQ(Get("Korv 9000", "Empty"), "");
    EXPECT_EQ(Get("Korv 9000", "Tms Rmn01"), "<none>");
    // The whole section name has to match; "Korv" must not find "Korv 9000".
    EXPECT_EQ(Get("Korv", "Tms Rmn00"), "<none>");
    // A rewrite keeps the file's CR LF line ends.
    EXPECT_TRUE(WriteProfileString("Korv 9000", "Empty", "1"));
    EXPECT_EQ(ReadFile(path), "[ Korv 9000 ]\r\n  TMS RMN00 =  Times-Roman  \r\nEmpty=1\r\n");
}

TEST_F(ServicesProfile, StringBufferAndKeyList) {
    WriteFile(path, "[s]\nlong=abcdefgh\nb=2\nc=3\n");
    char buf[6];
    // The count leaves out the NUL: a 6-byte buffer holds 5 characters. A default is cut in the
    // same way, and a null default reads as "".
    EXPECT_EQ(GetProfileString("s", "long", "", buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(GetProfileString("s", "missing", "default text", buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "defau");
    EXPECT_EQ(GetProfileString("s", "missing", nullptr, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    char list[32];
    int n = GetProfileString("s", nullptr, "", list, sizeof list);
    // A null key lists the section's key names. The count includes the NUL after each name but not
    // the final one: 5 + 2 + 2 = 9.
    EXPECT_EQ(n, 9);
    EXPECT_EQ(std::string(list, 10), std::string("long\0b\0c\0\0", 10));
    // Cut short, the list still ends in two NULs.
    char small[8];
    n = GetProfileString("s", nullptr, "", small, sizeof small);
    // With 8 bytes "c" no longer fits. When the list is cut the count is the buffer size less the
    // two closing NULs, 8 - 2 = 6.
    EXPECT_EQ(n, 6);
    EXPECT_EQ(std::string(small, 8), std::string("long\0b\0\0", 8));
    // A missing section lists nothing.
    n = GetProfileString("none", nullptr, "", list, sizeof list);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(list[0], '\0');
    EXPECT_EQ(list[1], '\0');
}

TEST_F(ServicesProfile, IntegerCases) {
    // Leading digits are enough, so "12abc" gives 12. Without any digit, as in "abc", an empty
    // value or a lone "-", the default 99 comes back.
    WriteFile(path, "[s]\nplain=12\ntrail=12abc\nword=abc\nempty=\nneg=-3\nspaced=  7\nsign=-\n");
    struct Case { const char* key; int expected; } cases[] = {
        {"plain", 12}, {"trail", 12}, {"word", 99}, {"empty", 99}, {"neg", -3},
        {"spaced", 7}, {"sign", 99}, {"missing", 99},
    };
    for (const Case& c : cases) EXPECT_EQ(int(GetProfileInt("s", c.key, 99)), c.expected) << c.key;
}

TEST_F(ServicesProfile, DeleteKeyAndSection) {
    WriteFile(path, Sample);
    // A null value deletes the key, and a null key deletes the section with its header and the
    // blank line after it. The comment above [windows] stays, since it stands before the header.
    EXPECT_TRUE(WriteProfileString("KORV 9000", "stdblen", nullptr));
    EXPECT_EQ(Get("Korv 9000", "StdBlen"), "<none>");
    EXPECT_EQ(Get("Korv 9000", "Tms Rmn00"), "Times-Roman");
    EXPECT_TRUE(WriteProfileString("windows", nullptr, nullptr));
    EXPECT_EQ(ReadFile(path),
              "; Korv settings\n"
              "[Korv 9000]\n"
              "; fonts\n"
              "Tms Rmn00=Times-Roman\n"
              "\n"
              "[other]\n"
              "x=1\n");
}

TEST_F(ServicesProfile, GarbledFileReadsAsMissing) {
    // The literal is split after \x7f because E is a hex digit and would be taken into the escape.
    static const char junk[] = "\x7f" "ELF\0\0[s]\0key=1\nno section=2\n[s\nkey=3\n=4\n";
    // The explicit length keeps the embedded NULs, at which a plain C string would end; the - 1
    // drops only the literal's own terminator.
    WriteFile(path, std::string(junk, sizeof junk - 1));
    // No section s ever begins: the first "[s]" is not at the start of its line, and the second
    // lacks its closing bracket.
    EXPECT_EQ(Get("s", "key"), "<none>");
    EXPECT_EQ(Get("s", "no section"), "<none>");
    EXPECT_EQ(int(GetProfileInt("s", "key", 5)), 5);
    // Writing keeps what was there and adds the key.
    std::string before = ReadFile(path);
    EXPECT_TRUE(WriteProfileString("s", "key", "9"));
    EXPECT_EQ(Get("s", "key"), "9");
    // The old bytes must still stand at the front, so the new entry can only have been added
    // behind them.
    EXPECT_EQ(ReadFile(path).substr(0, before.size()), before);
}

TEST_F(ServicesProfile, UnreadableProfileReadsEmptyAndIsNotReplaced) {
    fs::create_directory(path);   // a directory where the file should be
    EXPECT_EQ(Get("s", "key"), "<none>");
    // Reading treats such a profile as empty, but writing on that basis would throw away what is
    // there, so the write has to fail.
    EXPECT_FALSE(WriteProfileString("s", "key", "1"));
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(ServicesProfile, UnwritableProfileFailsOnlyTheWrite) {
    // The profile's directory cannot be made: its parent is a file.
    std::string blocker = dir.filePath("plain").toStdString();
    WriteFile(blocker, "x");
    std::string inside = blocker + "/korv9000/korv.ini";
    setenv("KORV_PROFILE", inside.c_str(), 1);
    EXPECT_FALSE(WriteProfileString("s", "key", "1"));
    EXPECT_EQ(Get("s", "key"), "<none>");

    // A read-only profile: reads work, writes fail, the file stays. Root
    // may write anyway, so this half runs for other users only.
    setenv("KORV_PROFILE", path.c_str(), 1);
    WriteFile(path, "[s]\nkey=1\n");
    if (geteuid() != 0) {
        // The directory stays writable, so renaming a new file over this one would succeed in
        // spite of mode 0444. The write has to respect the mode of the file itself.
        chmod(path.c_str(), 0444);
        EXPECT_FALSE(WriteProfileString("s", "key", "2"));
        EXPECT_FALSE(WriteProfileString("s", "other", "2"));
        EXPECT_EQ(Get("s", "key"), "1");
        EXPECT_EQ(ReadFile(path), "[s]\nkey=1\n");
    }
}

TEST_F(ServicesProfile, RejectsTextThatWouldMakeOtherLines) {
    WriteFile(path, "[s]\nkey=1\n");
    // Each refused text would read back as something else: the newline would start a [windows]
    // section, "a=b" would become key a, ";c" a comment, and "s]x" would end the section name
    // early.
    EXPECT_FALSE(WriteProfileString("s", "key", "2\n[windows]\ndevice=x"));
    EXPECT_FALSE(WriteProfileString("s", "a=b", "2"));
    EXPECT_FALSE(WriteProfileString("s", ";c", "2"));
    EXPECT_FALSE(WriteProfileString("s]x", "k", "2"));
    EXPECT_FALSE(WriteProfileString(nullptr, "k", "2"));
    EXPECT_EQ(ReadFile(path), "[s]\nkey=1\n");
}

TEST_F(ServicesProfile, WriteCreatesDirectoriesAndKeepsSymlink) {
    std::string nested = dir.filePath("a/b/korv.ini").toStdString();
    setenv("KORV_PROFILE", nested.c_str(), 1);
    EXPECT_TRUE(WriteProfileString("s", "k", "v"));
    EXPECT_EQ(ReadFile(nested), "[s]\nk=v\n");

    std::string link = dir.filePath("link.ini").toStdString();
    // Renaming a new file over the link would replace it with a plain file and leave the real
    // profile stale, so the write has to reach the link's target.
    fs::create_symlink(nested, link);
    setenv("KORV_PROFILE", link.c_str(), 1);
    EXPECT_TRUE(WriteProfileString("s", "k", "w"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(nested), "[s]\nk=w\n");
}

TEST_F(ServicesProfile, SeesChangesMadeByOthers) {
    WriteFile(path, "[s]\nk=1\n");
    EXPECT_EQ(Get("s", "k"), "1");
    // A copy kept from the first read must not be served again; the removal below has to be
    // noticed as well.
    WriteFile(path, "[s]\nk=22\n");
    EXPECT_EQ(Get("s", "k"), "22");
    fs::remove(path);
    EXPECT_EQ(Get("s", "k"), "<none>");
}

// Shows the order of choice: KORV_PROFILE as it stands, then an absolute XDG_CONFIG_HOME, then
// .config under HOME. Only the path is computed, so none of these directories need exist.
TEST(ServicesProfilePath, FromEnvironment) {
    setenv("HOME", "/home/someone", 1);
    setenv("KORV_PROFILE", "/x/own.ini", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(ProfilePath(), "/x/own.ini");
    unsetenv("KORV_PROFILE");
    EXPECT_EQ(ProfilePath(), "/cfg/korv9000/korv.ini");
    setenv("XDG_CONFIG_HOME", "relative", 1);   // not absolute: ignored
    EXPECT_EQ(ProfilePath(), "/home/someone/.config/korv9000/korv.ini");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ProfilePath(), "/home/someone/.config/korv9000/korv.ini");
}

// Seeding depends on whether the device key is present, not on its value: a [windows] section
// without it gains the entry and keeps "load", while "broken" and even an empty device are left
// alone.
TEST_F(ServicesProfile, PrinterSeededOnlyWithoutDeviceKey) {
    WriteFile(path, "[windows]\nload=\n");
    SeedPrinterEntry(FrontEnd::Headless);
    EXPECT_EQ(Get("windows", "device"), std::string(PdfPrinterName) + ",PDF," + PdfPrinterPort);
    EXPECT_EQ(Get("windows", "load"), "");

    for (const char* existing : {"broken", ""}) {
        WriteFile(path, std::string("[windows]\ndevice=") + existing + "\n");
        SeedPrinterEntry(FrontEnd::Headless);
        EXPECT_EQ(ReadFile(path), std::string("[windows]\ndevice=") + existing + "\n");
    }
}

TEST(ServicesStartup, FreshProfileGetsAPrinterBrokenOneStays) {
    {
        // The inner block ends the first harness before the second one is built with its own
        // profile.
        harness::Options fresh;
        fresh.profile = "";   // no profile file at all
        harness::Harness h(fresh);
        char device[128];
        GetProfileString("windows", "device", "", device, sizeof device);
        EXPECT_EQ(std::string(device), std::string(PdfPrinterName) + ",PDF," + PdfPrinterPort);
        EXPECT_NE(ReadFile(h.ProfileFile()).find("[windows]\ndevice="), std::string::npos);
    }
    harness::Options options;
    // This entry has two comma-separated fields where the seeded one has three. Start-up must
    // still leave the file byte for byte as it was.
    options.profile = "[windows]\ndevice=HP LaserJet,PCL\n";
    harness::Harness h(options);
    EXPECT_EQ(ReadFile(h.ProfileFile()), options.profile);
}

}  // namespace
