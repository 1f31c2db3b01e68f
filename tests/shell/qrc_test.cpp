// The resource list names every resource file, so that nothing added under
// resources/ is silently missing from the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

// Builds two sets of paths relative to resources/, one from the entries of korv.qrc and one from
// the files on disk, and compares them in both directions.
TEST(ResourceList, NamesEveryFileUnderResources) {
    fs::path root = fs::path(KORV_SOURCE_DIR) / "resources";
    std::ifstream qrc(root / "korv.qrc");
    ASSERT_TRUE(qrc) << "no resources/korv.qrc";
    std::set<std::string> listed;
    std::regex entry("<file>([^<]+)</file>");
    for (std::string line; std::getline(qrc, line);) {
        std::smatch m;
        // Only the first match on a line is taken, so the list must keep one entry per line.
        if (std::regex_search(line, m, entry)) listed.insert(m[1]);
    }
    std::set<std::string> present;
    for (auto& f : fs::recursive_directory_iterator(root)) {
        if (!f.is_regular_file()) continue;
        std::string rel = fs::relative(f.path(), root).generic_string();
        // The readme at the root, the list itself and Python scripts are not resources and need no
        // entry.
        if (rel == "README.md" || rel == "korv.qrc" || f.path().extension() == ".py") continue;
        present.insert(rel);
    }
    for (auto& name : present) EXPECT_TRUE(listed.count(name)) << name << " is not in korv.qrc";
    for (auto& name : listed) EXPECT_TRUE(present.count(name)) << name << " is listed but missing";
}
