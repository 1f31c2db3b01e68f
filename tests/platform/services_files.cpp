// Files by DOS names: case-insensitive lookup, drives, the classic file
// calls, listings, free space, injected faults and the "PRN" spooler pipe.

#include "platform/services/services_test.h"
#include "harness/util.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace win;
using harness::ReadFile;
namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The DOS spelling of a host path: "\\" between the parts.
std::string Dos(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

class ServicesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        setenv("KORV_PROFILE", (root + "/korv.ini").c_str(), 1);
        fs::create_directory(root + "/sub");
        WriteFile(root + "/sub/ring.nft", "RING");
    }
    void TearDown() override {
        test::FailNextWrite(-1);
        test::SetDiskSpace(-1);
    }
    std::string ReadAll(HFILE f) {
        char buf[256];
        UINT n = _lread(f, buf, sizeof buf);
        return n == UINT(HFILE_ERROR) ? "<error>" : std::string(buf, n);
    }
    QTemporaryDir dir;
    std::string root;
};

TEST_F(ServicesFiles, UpperCaseNameFindsExistingFile) {
    std::string name = Dos(root) + "\\SUB\\RING.NFT";
    EXPECT_EQ(HostPath(name.c_str()), root + "/sub/ring.nft");
    HFILE f = _lopen(name.c_str(), OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(ReadAll(f), "RING");
    EXPECT_EQ(_lclose(f), 0);

    // Creating it again rewrites ring.nft, not a second RING.NFT.
    f = _lcreat(name.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "NEW", 3), 3u);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(ReadFile(root + "/sub/ring.nft"), "NEW");
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/sub"), fs::directory_iterator{}), 1);

    // A new name is created as written.
    f = _lcreat((Dos(root) + "\\SUB\\NEW.NFT").c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    EXPECT_TRUE(fs::exists(root + "/sub/NEW.NFT"));
    EXPECT_TRUE(FileExists((root + "/SUB/new.nft").c_str()));
    EXPECT_FALSE(FileExists((root + "/SUB").c_str()));   // a directory is no file
    EXPECT_EQ(_lopen((root + "/sub/none.nft").c_str(), OF_READ), HFILE_ERROR);
}

TEST_F(ServicesFiles, DriveLetters) {
    // Without a mapping the drive is dropped.
    EXPECT_EQ(HostPath(("C:" + Dos(root) + "\\SUB\\RING.NFT").c_str()), root + "/sub/ring.nft");
    EXPECT_EQ(HostPath("A:RING.NFT"), "RING.NFT");
    // With [drives] the drive stands for a directory.
    ASSERT_TRUE(WriteProfileString("drives", "A", (root + "/sub").c_str()));
    EXPECT_EQ(HostPath("A:RING.NFT"), root + "/sub/ring.nft");
    EXPECT_EQ(HostPath("a:\\RING.NFT"), root + "/sub/ring.nft");
    EXPECT_EQ(HostPath("A:"), root + "/sub/");
}

// Confined to a directory (the soak's), drives and absolute names stay in it.
TEST_F(ServicesFiles, ConfinedNamesStayInTheirDirectory) {
    ASSERT_TRUE(WriteProfileString("drives", "A", "/"));
    test::ConfineFiles(root);
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"A:\\", root + "/"},
        {"A:\\.NFT", root + "/.NFT"},
        {"C:\\SUB\\RING.NFT", root + "/sub/ring.nft"},
        {"\\SDF", root + "/SDF"},
        {"/etc/x", root + "/etc/x"},
        {"RING.K11", root + "/RING.K11"},
    };
    for (const Case& c : cases) EXPECT_EQ(HostPath(c.name), c.path) << c.name;
    test::ConfineFiles("");
    EXPECT_EQ(HostPath("\\SDF"), "/SDF");
}

TEST_F(ServicesFiles, ReadWriteSeekTruncate) {
    std::string name = root + "/data.bin";
    HFILE f = _lcreat(name.c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "0123456789", 10), 10u);
    EXPECT_EQ(_llseek(f, 2, 0), 2);
    EXPECT_EQ(ReadAll(f), "23456789");
    EXPECT_EQ(_llseek(f, -3, 2), 7);
    EXPECT_EQ(_llseek(f, 1, 1), 8);
    EXPECT_TRUE(FileTruncate(f, 4));
    EXPECT_EQ(_llseek(f, 0, 2), 4);
    EXPECT_EQ(_llseek(f, -1, 0), -1);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(ReadFile(name), "0123");

    // A read-only open refuses writes; a closed handle is refused.
    f = _lopen(name.c_str(), OF_READ);
    EXPECT_EQ(_lwrite(f, "x", 1), UINT(HFILE_ERROR));
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    char c;
    EXPECT_EQ(_lread(f, &c, 1), UINT(HFILE_ERROR));
    // Handles the program did not open here are not touched.
    EXPECT_EQ(_lread(0, &c, 1), UINT(HFILE_ERROR));
    EXPECT_EQ(_lwrite(2, "x", 1), UINT(HFILE_ERROR));

    EXPECT_TRUE(FileDelete((root + "/DATA.BIN").c_str()));
    EXPECT_FALSE(fs::exists(name));
    EXPECT_FALSE(FileDelete((root + "/DATA.BIN").c_str()));
    EXPECT_FALSE(FileDelete((root + "/sub").c_str()));
}

TEST_F(ServicesFiles, ListByPattern) {
    for (const char* n : {"b.NFT", "a.nft", "C.ftr", "noext", "x.nft.bak"}) WriteFile(root + "/sub/" + n, "");
    fs::create_directory(root + "/sub/dir.nft");
    struct Case { const char* pattern; std::vector<std::string> names; } cases[] = {
        {"*.NFT", {"a.nft", "b.NFT", "ring.nft"}},
        {"*.*", {"a.nft", "b.NFT", "C.ftr", "noext", "ring.nft", "x.nft.bak"}},
        {"?.FTR", {"C.ftr"}},
        {"R*", {"ring.nft"}},
        {"*.wpg", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListFiles((Dos(root) + "\\SUB\\").c_str(), c.pattern), c.names) << c.pattern;
    EXPECT_TRUE(ListFiles((root + "/missing").c_str(), "*.*").empty());
}

TEST_F(ServicesFiles, DiskFreeAndInjectedFaults) {
    EXPECT_GT(DiskFree(root.c_str()), 0);
    EXPECT_GT(DiskFree((root + "/not/yet/there.nft").c_str()), 0);

    HFILE f = _lcreat((root + "/out").c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    test::FailNextWrite(1);
    EXPECT_EQ(_lwrite(f, "ab", 2), 2u);
    EXPECT_EQ(_lwrite(f, "cd", 2), UINT(HFILE_ERROR));
    EXPECT_EQ(_lwrite(f, "ef", 2), 2u);

    test::SetDiskSpace(3);
    EXPECT_EQ(DiskFree(root.c_str()), 3);
    EXPECT_EQ(_lwrite(f, "12345", 5), 3u);
    EXPECT_EQ(DiskFree(root.c_str()), 0);
    EXPECT_EQ(_lwrite(f, "6", 1), 0u);
    _lclose(f);
    EXPECT_EQ(ReadFile(root + "/out"), "abef123");
}

// A safe file replaces its target only when committed; a discarded one, a
// closed one or a failed commit leaves the target and no temporary file.
TEST_F(ServicesFiles, SafeFilesReplaceOnlyWhenCommitted) {
    std::string target = root + "/sub/ring.nft";
    auto entries = [&] { return std::distance(fs::directory_iterator(root + "/sub"), fs::directory_iterator{}); };
    std::string dos = Dos(root) + "\\SUB\\RING.NFT";
    HFILE f = CreateSafeFile(dos.c_str(), TRUE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(ReadAll(f), "RING") << "keepOld starts from the old bytes";
    EXPECT_EQ(_lwrite(f, "S", 1), 1u);
    EXPECT_EQ(ReadFile(target), "RING") << "nothing changes before the commit";
    EXPECT_TRUE(CommitSafeFile(f));
    EXPECT_EQ(ReadFile(target), "RINGS");
    EXPECT_EQ(entries(), 1);

    for (int way = 0; way < 3; ++way) {
        f = CreateSafeFile(dos.c_str(), FALSE);
        ASSERT_NE(f, HFILE_ERROR);
        _lwrite(f, "new", 3);
        if (way == 0) {
            DiscardSafeFile(f);
        } else if (way == 1) {
            EXPECT_EQ(_lclose(f), HFILE_ERROR);
        } else {
            test::FailNextWrite(0);   // the flush to disk fails
            EXPECT_FALSE(CommitSafeFile(f));
        }
        EXPECT_EQ(ReadFile(target), "RINGS") << way;
        EXPECT_EQ(entries(), 1) << way;
    }
    // A new file appears whole at its commit; one another program made
    // meanwhile is replaced as an old file is.
    for (bool madeMeanwhile : {false, true}) {
        std::string fresh = root + "/sub/fresh" + std::to_string(madeMeanwhile) + ".nft";
        f = CreateSafeFile(fresh.c_str(), FALSE);
        ASSERT_NE(f, HFILE_ERROR);
        EXPECT_EQ(_lwrite(f, "whole", 5), 5u);
        if (madeMeanwhile) WriteFile(fresh, "another program's");
        EXPECT_EQ(fs::exists(fresh), madeMeanwhile);
        EXPECT_TRUE(CommitSafeFile(f));
        EXPECT_EQ(ReadFile(fresh), "whole") << madeMeanwhile;
    }
    EXPECT_EQ(entries(), 3);
    EXPECT_EQ(CreateSafeFile((root + "/missing/x.nft").c_str(), FALSE), HFILE_ERROR);
    EXPECT_EQ(CreateSafeFile((root + "/sub").c_str(), FALSE), HFILE_ERROR);
    // A new name too long for a hidden name beside it still gets its temporary file.
    std::string longName = root + "/" + std::string(250, 'L');
    f = CreateSafeFile(longName.c_str(), FALSE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_TRUE(CommitSafeFile(f));
    EXPECT_TRUE(fs::exists(longName));
}

// A save being written has no name in the directory (nothing stays behind
// when it is killed); the temporary files that killed saves left on a file
// system without nameless files go at the next save there, unless a running
// save still holds one.
TEST_F(ServicesFiles, ASafeFileHasNoNameUntilCommittedAndLeftoversGo) {
    std::string sub = root + "/sub";
    auto names = [&] {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(sub)) n.insert(e.path().filename().string());
        return n;
    };
    WriteFile(sub + "/.ring.nft.korv-a1b2c3", "left by a killed save");
    WriteFile(sub + "/.other.korv-held00", "a save still running");
    WriteFile(sub + "/.mine.XXXXXX", "not of this program's pattern");
    int held = open((sub + "/.other.korv-held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    HFILE f = CreateSafeFile((sub + "/ring.nft").c_str(), FALSE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "NEW", 3), 3u);
    std::set<std::string> during = {".mine.XXXXXX", ".other.korv-held00", "ring.nft"};
    EXPECT_EQ(names(), during) << "the save has no name yet, the leftover went";
    EXPECT_TRUE(CommitSafeFile(f));
    EXPECT_EQ(names(), during);
    EXPECT_EQ(ReadFile(sub + "/ring.nft"), "NEW");
    close(held);
}

// Named pipes and devices are no files: reading one fails at once instead of
// waiting for a writer, writing over one is refused.
TEST_F(ServicesFiles, OnlyRegularFilesOpen) {
    std::string fifo = root + "/PIPE.NFT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (int mode : {OF_READ, OF_WRITE, OF_READWRITE}) EXPECT_EQ(_lopen(fifo.c_str(), mode), HFILE_ERROR) << mode;
    EXPECT_EQ(_lcreat(fifo.c_str(), 0), HFILE_ERROR);
    EXPECT_EQ(CreateSafeFile(fifo.c_str(), FALSE), HFILE_ERROR);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(_lopen("/dev/zero", OF_READ), HFILE_ERROR);
    EXPECT_EQ(CreateSafeFile("/dev/null", FALSE), HFILE_ERROR);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A fake spooler on PATH: "lp" that stores its arguments and its input.
class ServicesSpooler : public ServicesFiles {
protected:
    void SetUp() override {
        ServicesFiles::SetUp();
        bin = root + "/bin";
        fs::create_directory(bin);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", bin.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        ServicesFiles::TearDown();
    }
    void FakeLp(const std::string& body) {
        WriteFile(bin + "/lp", "#!/bin/sh\n" + body);
        fs::permissions(bin + "/lp", fs::perms::owner_all);
    }
    std::string bin, oldPath;
};

TEST_F(ServicesSpooler, PrnFeedsTheSpooler) {
    FakeLp("echo \"$@\" > '" + root + "/args'\n/bin/cat > '" + root + "/printed'\n");
    HFILE f = _lcreat("PRN", 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "%!PS\n", 5), 5u);
    EXPECT_EQ(_lwrite(f, "showpage\n", 9), 9u);
    EXPECT_FALSE(FileTruncate(f, 0));
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(ReadFile(root + "/printed"), "%!PS\nshowpage\n");
    EXPECT_EQ(ReadFile(root + "/args"), "-s\n");
    // Opened for writing with _lopen too, never for reading.
    f = _lopen("prn", OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lopen("PRN", OF_READ), HFILE_ERROR);
}

TEST_F(ServicesSpooler, SpoolerFailures) {
    // No lp at all: the open fails.
    EXPECT_EQ(_lcreat("PRN", 0), HFILE_ERROR);
    // An lp that refuses the job: the close reports it.
    FakeLp("/bin/cat > /dev/null\nexit 1\n");
    HFILE f = _lcreat("PRN", 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "x", 1), 1u);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    // An lp that quits without reading: writes fail, the program lives on.
    FakeLp("exit 0\n");
    f = _lcreat("PRN", 0);
    ASSERT_NE(f, HFILE_ERROR);
    std::string big(1 << 20, 'x');
    UINT total = 0;
    for (int i = 0; i < 4; ++i) {
        UINT n = _lwrite(f, big.data(), UINT(big.size()));
        if (n == UINT(HFILE_ERROR)) break;
        total += n;
    }
    EXPECT_LT(total, 4u * big.size());
    _lclose(f);
}

}  // namespace
