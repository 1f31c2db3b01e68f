// Checks the string table and the main menu as text resources: the syntax
// of resources/README.md, every id the program asks for and no other, turtle
// strings the interpreters can read within their 200-character buffer and
// whose rings close, font families for every printer face, and a menu bar
// holding each command once, in the menu the command belongs to.

#include <gtest/gtest.h>

#include "base/ids.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const char* path) {
    std::ifstream f(std::string(KORV_SOURCE_DIR) + "/resources/" + path);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
}

bool Skipped(const std::string& l) {
    auto p = l.find_first_not_of(" \t");
    return p == std::string::npos || l[p] == '#';
}

// A quoted text with the README's escapes; false when malformed.
bool Unquote(const std::string& q, std::string& out) {
    if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
    out.clear();
    for (size_t i = 1; i + 1 < q.size(); ++i) {
        char c = q[i];
        if (c == '"') return false;
        if (c == '\\') {
            if (i + 2 >= q.size()) return false;
            char e = q[++i];
            if (e == 'n') c = '\n';
            else if (e == 't') c = '\t';
            else if (e == '"' || e == '\\') c = e;
            else return false;
        }
        out += c;
    }
    return true;
}

std::map<int, std::string> StringTable() {
    std::map<int, std::string> table;
    const std::regex row(R"(\s*(\d+)\s+(".*")\s*)");
    for (const auto& l : Lines("strings.txt")) {
        if (Skipped(l)) continue;
        std::smatch m;
        std::string text;
        EXPECT_TRUE(std::regex_match(l, m, row) && Unquote(m[2], text)) << "bad line '" << l << "'";
        if (m.empty()) continue;
        EXPECT_TRUE(table.emplace(std::stoi(m[1]), text).second) << "id " << m[1] << " twice";
    }
    return table;
}

std::set<int> Range(int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

TEST(StringTable, HoldsExactlyTheTurtleStringsAndFontFamilies) {
    auto table = StringTable();
    std::set<int> ids, wanted = Range(108, 119);
    for (auto& [id, text] : table) ids.insert(id);
    wanted.merge(Range(301, 323));
    wanted.merge(Range(401, 411));
    EXPECT_EQ(ids, wanted);
}

struct Step {
    char op;
    double a, l;
};

// The turtle grammar: a mode letter L or M, then "X a,l," steps or "c r,".
bool ParseTurtle(const std::string& s, std::vector<Step>& steps) {
    static const std::regex step(R"(([A-Za-z])([-+]?(?:\d+\.?\d*|\.\d+)),(?:([-+]?(?:\d+\.?\d*|\.\d+)),)?)");
    if (s.empty() || (s[0] != 'L' && s[0] != 'M')) return false;
    size_t pos = 1;
    while (pos < s.size()) {
        std::smatch m;
        std::string rest = s.substr(pos);
        if (!std::regex_search(rest, m, step, std::regex_constants::match_continuous)) return false;
        bool circle = m[1] == "c";
        if (circle == m[3].matched) return false;  // "c" takes one number, moves two
        steps.push_back({m.str(1)[0], std::stod(m[2]), circle ? 0.0 : std::stod(m[3])});
        pos += m.length(0);
    }
    return true;
}

TEST(StringTable, TurtleStringsParseAndFitTheBuffer) {
    for (auto& [id, text] : StringTable()) {
        if (id > 400) continue;
        std::vector<Step> steps;
        EXPECT_TRUE(ParseTurtle(text, steps)) << id << ": '" << text << "'";
        EXPECT_LT(text.size(), 200u) << id << " does not fit the 200-character buffer";
        if (id < 300) {
            for (auto& s : steps) EXPECT_NE(s.op, 'c') << id << ": circles belong to templates";
        }
    }
}

// Where a shape is meant to close (rings, wedges, the thick bar, the arrow
// heads), its last step must land on a point made before, within the pick
// limit the interpreter snaps with (about a tenth of the bond), or the shape
// would be left open.
TEST(StringTable, ClosedShapesReturnToAPointAlreadyMade) {
    auto table = StringTable();
    std::vector<int> closing = {110, 111, 114, 116, 118, 119, 301, 302, 303, 304, 305, 306,
                                307, 308, 313, 317, 318, 319, 320, 321, 322, 323};
    for (int id : closing) {
        std::vector<Step> steps;
        ASSERT_TRUE(ParseTurtle(table[id], steps)) << id;
        std::vector<std::pair<double, double>> made = {{0, 0}, {1, 0}};
        double h = 0, x = 1, y = 0;
        for (size_t k = 0; k < steps.size(); ++k) {
            if (steps[k].op == 'c') continue;
            h += steps[k].a * 0.017453;
            x += std::cos(h) * steps[k].l;
            y += std::sin(h) * steps[k].l;
            double best = 1e9;
            for (auto [px, py] : made) best = std::fmin(best, std::hypot(px - x, py - y));
            if (k + 1 == steps.size()) {
                EXPECT_LT(best, 0.1) << id << " ends " << best << " away from any point";
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(steps[k].op)))
                    << id << " must end on an existing atom (upper case)";
            }
            made.push_back({x, y});
        }
    }
}

TEST(StringTable, FontFamiliesCoverEveryPrinterFace) {
    auto table = StringTable();
    std::set<std::string> faces;
    for (int id : Range(401, 411)) {
        std::vector<std::string> f;
        std::stringstream in(table[id]);
        for (std::string part; std::getline(in, part, ',');) f.push_back(part);
        ASSERT_EQ(f.size(), 5u) << id << ": face and four PostScript names";
        for (auto& part : f) EXPECT_FALSE(part.empty() || part.find(' ') == 0) << id;
        for (size_t k = 1; k < 5; ++k)
            EXPECT_EQ(f[k].find(' '), std::string::npos) << id << ": PostScript names have no blank";
        faces.insert(f[0]);
    }
    EXPECT_EQ(faces, (std::set<std::string>{"Helv", "Tms Rmn", "Courier", "Symbol", "ZapfDingbats",
                                            "Palatino", "Bookman", "NewCenturySchlbk",
                                            "AvantGarde", "ZapfChancery", "Helvetica-Narrow"}));
}

struct Item {
    std::string popup, text;
    bool checked = false;
};

std::map<int, Item> MainMenu() {
    std::map<int, Item> items;
    std::vector<std::string> open;
    const std::regex popup(R"(\s*POPUP\s+(".*")\s*)");
    const std::regex item(R"(\s*ITEM\s+(-?\d+)\s+("(?:[^"\\]|\\.)*")((?:\s+(?:CHECKED|GRAYED|DISABLED))*)\s*)");
    const std::regex plain(R"(\s*(END|SEPARATOR)\s*)");
    for (const auto& l : Lines("menus/MainMenu.menu")) {
        if (Skipped(l)) continue;
        std::smatch m;
        std::string text;
        if (std::regex_match(l, m, popup) && Unquote(m[1], text)) {
            open.push_back(text);
        } else if (std::regex_match(l, m, item) && Unquote(m[2], text)) {
            EXPECT_FALSE(open.empty()) << "item outside a popup: '" << l << "'";
            Item it{open.empty() ? "" : open.back(), text, m.str(3).find("CHECKED") != std::string::npos};
            EXPECT_TRUE(items.emplace(std::stoi(m[1]), it).second) << "id " << m[1] << " twice";
        } else if (std::regex_match(l, m, plain)) {
            if (m[1] == "END") {
                EXPECT_FALSE(open.empty()) << "END without POPUP";
                if (!open.empty()) open.pop_back();
            }
        } else {
            ADD_FAILURE() << "bad line '" << l << "'";
        }
    }
    EXPECT_TRUE(open.empty()) << "popup '" << (open.empty() ? "" : open.back()) << "' not ended";
    return items;
}

TEST(MainMenuResource, EveryCommandOnceInItsMenu) {
    auto items = MainMenu();
    ASSERT_FALSE(items.empty()) << "resources/menus/MainMenu.menu missing or empty";
    const std::map<std::string, std::set<int>> menus = {
        {"File", {1, 3, 4, 7, 2, CmdImportMolecule, CmdExportMolecule, 41, 35, CmdExportPicture, 5, 37}},
        {"Edit", {CmdUndo, CmdRedo, 900, 901, 902, 903, 8, 9, 10, 11, 38}},
        {"Draw", {12, 13, 15, 16, 19, 44, 18, 20, 36, 45}},
        {"Prefs", {22, 23, 24, 26, 50, 47, 48, 49, 25, 39, CmdCapacity, 29, 30, 27, 28, CmdFormula, 40}},
        {"Bonds", Range(101, 119)},
        {"Fill-Bonds", Range(120, 128)},
        {"Rings", Range(301, 316)},
        {"Alicyclics", Range(317, 323)},
    };
    std::set<int> all;
    for (auto& [menu, ids] : menus) {
        for (int id : ids) {
            all.insert(id);
            ASSERT_TRUE(items.count(id)) << "command " << id << " has no item";
            EXPECT_EQ(items[id].popup, menu) << "command " << id;
            EXPECT_FALSE(items[id].text.empty()) << "command " << id;
        }
    }
    for (int id : {140, 141, 142}) {
        all.insert(id);
        ASSERT_TRUE(items.count(id)) << "command " << id << " has no item";
        EXPECT_EQ(items[id].popup, "Bonds") << "command " << id;
    }
    // Commands without an item (17, 21, 42, 46, 904) and strays stay out.
    for (auto& [id, it] : items) EXPECT_TRUE(all.count(id)) << "unexpected item " << id << " '" << it.text << "'";
}

TEST(MainMenuResource, CheckMarksStartOnTheInitialSettings) {
    auto items = MainMenu();
    std::set<int> checked;
    for (auto& [id, it] : items)
        if (it.checked) checked.insert(id);
    // Normal view, the panels and scroll bars, Thick=1, Single, the trash
    // can, the status line: the settings that are on when the program
    // starts. The handlers only move these marks, so one on a wrong item
    // would stay wrong.
    EXPECT_EQ(checked, (std::set<int>{12, 22, 23, 24, 39, 50, 101, 107}));
}

}  // namespace
