// resource.cpp — the program's compiled-in resources.
//
// At start-up every menu, dialog template and the string table under the
// resource root (":/korv") are read and checked, and so are the icons,
// cursors and custom resources the first time a process uses that root; a
// file that does not parse is reported by name and line on stderr and left
// out, so the program later sees "no such resource" instead of a half-read one. Names are matched without regard to case. The
// text formats are described in resources/README.md.
//
// [SECTIONS] state · tokens · menus · dialogs · strings · pictures ·
//            loading · calls
#include "platform/core/core.h"
#include "platform/gdi/gdi_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <cstring>
#include <map>
#include <memory>

namespace win {

// LoadCursor and LoadIcon take these names by pointer or by equal text, case included, and try
// them before the pictures loaded from the resource root.
const char* const IDC_ARROW = "#arrow";
const char* const IDC_CROSS = "#cross";
const char* const IDC_WAIT = "#wait";
const char* const IDI_APPLICATION = "#application";

namespace {

// ---------------------------------------------------------------- state
QString root = QStringLiteral(":/korv");
// Owns each template and popup. The pointers in menuTemplates and in popup items lead here, and
// they stay good while the vector grows because the Menu objects themselves do not move.
std::vector<std::unique_ptr<Menu>> menuStore;            // templates and their popups
// Holds borrowed pointers, so it is cleared before menuStore.
std::map<std::string, Menu*> menuTemplates;              // by lower-case name
// By the number in the file's name, which ParseDialog requires to match the DIALOG statement.
std::map<int, DialogTemplate> dialogTemplates;
std::map<UINT, std::string> strings;
// Icons, cursors and custom resources are handles the program keeps in its
// own variables, possibly across a restart of the platform (tests restart it
// in one process): they are loaded once per resource root and never freed.
struct HandleSet {
    std::map<std::string, std::unique_ptr<Icon>> icons;      // by lower-case name
    std::map<std::string, std::unique_ptr<Cursor>> cursors;
    std::map<std::string, std::unique_ptr<Resource>> customs;   // "type/name", lower case
    // Set once the root's pictures and custom resources are in; a later start then finds the same
    // objects, and handles from before the restart stay good.
    bool loaded = false;
};
// A std::map does not move its elements when another root is added, so the handles pointer and the
// resources in each set keep their addresses.
std::map<QString, HandleSet> handleSets;  // by resource root
HandleSet none;                           // outside Startup..Shutdown
// Points at the empty set rather than being null, so lookups before start-up or after
// StopResources find nothing and need no extra test.
HandleSet* handles = &none;
// LoadCursor hands out addresses inside this array. MakeSystemPictures assigns the elements in
// place, so those addresses outlive a restart.
Cursor systemCursors[3];
Icon applicationIcon;

// The cast matters: tolower is undefined for negative values, which a plain char may have for
// bytes above 127.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------- tokens
struct Token {
    std::string text;
    // Tells the text "CHECKED" from the keyword CHECKED. An empty token is necessarily a quoted
    // one, because a bare token has at least one character.
    bool quoted = false;
};

struct Source {
    std::string name;                     // path under the root, for messages
    // ForStatements raises this before it looks at a line, so the first line is 1. It is still 0
    // for an error found before reading, such as a dialog file whose name is no number.
    int line = 0;
    bool failed = false;
    // Reports the first failure of a source and stays quiet about later ones. It returns void so
    // that a statement handler can leave with "return src.Fail(...)".
    void Fail(const std::string& what) {
        if (!failed) core::Report(name + ":" + std::to_string(line) + ": " + what);
        failed = true;
    }
};

// Splits one line into bare and quoted tokens: ITEM 5 "A\tB" GRAYED gives four, the third holding
// a real tab. After false, the source has failed and out may hold the tokens read so far.
bool Tokenize(const std::string& line, std::vector<Token>& out, Source& src) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a blank, so files with CRLF line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '"') {
            // The token is kept even if nothing stands between the quotes; an empty text is still
            // an argument.
            Token t{"", true};
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    src.Fail("text without its closing quote");
                    return false;
                }
                char d = line[i++];
                if (d == '"') break;
                if (d != '\\') {
                    t.text += d;
                    continue;
                }
                // A backslash at the very end of the line leaves e at 0, which matches no escape
                // and is reported below without a character.
                char e = i < line.size() ? line[i++] : 0;
                if (e == 'n') t.text += '\n';
                else if (e == 't') t.text += '\t';
                else if (e == '"' || e == '\\') t.text += e;
                else {
                    src.Fail(std::string("unknown escape \\") + (e ? std::string(1, e) : ""));
                    return false;
                }
            }
            out.push_back(t);
        } else {
            // A quote ends a bare token too, so 5"Open" is read as the number 5 and the text Open.
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '"' && line[j] != '\r') ++j;
            out.push_back(Token{line.substr(i, j - i), false});
            i = j;
        }
    }
    return true;
}

// Accepts decimal digits with an optional minus sign, and no plus sign. The range is -2147483647
// to 2147483647, since the limit is tested on the digits before the sign is applied. *v is written
// on success alone.
bool Number(const Token& t, int* v) {
    if (t.quoted || t.text.empty()) return false;
    size_t i = t.text[0] == '-' ? 1 : 0;
    if (i == t.text.size()) return false;
    long long n = 0;
    for (; i < t.text.size(); ++i) {
        if (t.text[i] < '0' || t.text[i] > '9') return false;
        n = n * 10 + (t.text[i] - '0');
        // Tested after each digit, so n stays far inside long long however many digits the token
        // has.
        if (n > 0x7FFFFFFF) return false;
    }
    *v = int(t.text[0] == '-' ? -n : n);
    return true;
}

// Calls fn(tokens) for every statement line; false once the source failed.
template <typename Fn>
bool ForStatements(const QByteArray& data, Source& src, Fn fn) {
    std::string text = data.toStdString();
    size_t pos = 0;
    std::vector<Token> tokens;
    // With <= the last line is handled even without a line end. After a final line end this gives
    // one more, empty line, which is skipped.
    while (pos <= text.size() && !src.failed) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines are counted as well, so messages give the line an editor shows.
        ++src.line;
        size_t first = line.find_first_not_of(" \t\r");
        // A # starts a comment just as the first visible character; further on it is ordinary
        // text. Past this test the line holds something, so Tokenize yields at least one token and
        // tokens[0] exists.
        if (first == std::string::npos || line[first] == '#') continue;
        if (!Tokenize(line, tokens, src)) break;
        // Because of this test the handlers can compare t[0].text with their keywords without
        // looking at its quoted flag.
        if (tokens[0].quoted) {
            src.Fail("a statement starts with a keyword");
            break;
        }
        // A handler signals an error through src.Fail; the loop condition then stops before the
        // next line.
        fn(tokens);
        if (end == text.size()) break;
    }
    return !src.failed;
}

// ---------------------------------------------------------------- menus
Menu* NewTemplateMenu() {
    menuStore.push_back(std::make_unique<Menu>());
    return menuStore.back().get();
}

// Builds the tree with a stack of open menus: POPUP "File", ITEM 1 "Open", END gives a top menu
// with one entry whose popup has one item. On failure the result is null, and the menus already
// built stay in menuStore, unlisted, until StopResources.
Menu* ParseMenu(const QByteArray& data, Source& src) {
    Menu* top = NewTemplateMenu();
    // The bottom entry is the top menu. END refuses to remove it, so open.back() exists at every
    // statement.
    std::vector<Menu*> open{top};
    bool ok = ForStatements(data, src, [&](const std::vector<Token>& t) {
        const std::string& kw = t[0].text;
        if (kw == "POPUP") {
            if (t.size() != 2 || !t[1].quoted) return src.Fail("POPUP wants one text");
            Menu* sub = NewTemplateMenu();
            // The entry goes into the enclosing menu first; once sub is pushed, open.back() is the
            // new popup and takes the statements up to its END.
            open.back()->items.push_back(MenuItem{MF_POPUP, 0, t[1].text, sub});
            open.push_back(sub);
        } else if (kw == "ITEM") {
            int id;
            // The size is tested first so that t[1] and t[2] exist. An id has to fit in 16 bits.
            if (t.size() < 3 || !Number(t[1], &id) || id < 0 || id > 0xFFFF || !t[2].quoted)
                return src.Fail("ITEM wants an id and a text");
            UINT flags = MF_STRING;
            // Flags may come in any order and be repeated, since they are or-ed together. A quoted
            // flag word is refused.
            for (size_t k = 3; k < t.size(); ++k) {
                if (t[k].text == "CHECKED" && !t[k].quoted) flags |= MF_CHECKED;
                else if (t[k].text == "GRAYED" && !t[k].quoted) flags |= MF_GRAYED;
                else if (t[k].text == "DISABLED" && !t[k].quoted) flags |= MF_DISABLED;
                else return src.Fail("unknown item flag '" + t[k].text + "'");
            }
            open.back()->items.push_back(MenuItem{flags, UINT(id), t[2].text, nullptr});
        } else if (kw == "SEPARATOR") {
            if (t.size() != 1) return src.Fail("SEPARATOR takes nothing");
            open.back()->items.push_back(MenuItem{MF_SEPARATOR, 0, "", nullptr});
        } else if (kw == "END") {
            if (t.size() != 1) return src.Fail("END takes nothing");
            if (open.size() == 1) return src.Fail("END without POPUP");
            open.pop_back();
        } else {
            src.Fail("unknown menu statement '" + kw + "'");
        }
    });
    // The message carries the number of the last line read, not that of the POPUP left open.
    if (ok && open.size() != 1) src.Fail("POPUP without END");
    return src.failed ? nullptr : top;
}

// ---------------------------------------------------------------- dialogs
bool ControlKindOf(const std::string& kw, ControlKind* k) {
    static const std::pair<const char*, ControlKind> kinds[] = {
        {"PUSH", ControlKind::Push},       {"DEFPUSH", ControlKind::DefPush},
        {"RADIO", ControlKind::Radio},     {"CHECK", ControlKind::Check},
        {"EDIT", ControlKind::Edit},       {"LISTBOX", ControlKind::ListBox},
        {"STATIC", ControlKind::Static},   {"ICON", ControlKind::Icon},
        {"GROUP", ControlKind::Group},     {"ROW", ControlKind::Row},
    };
    // Keywords match with case, unlike resource names. *k is left alone when nothing matches.
    for (const auto& [name, kind] : kinds)
        if (kw == name) {
            *k = kind;
            return true;
        }
    return false;
}

// Fills *out while it reads, so after false the template may be half built and the caller has to
// drop it.
bool ParseDialog(const QByteArray& data, Source& src, int fileId, DialogTemplate* out) {
    bool header = false;
    // These pointers lead into vectors nested in each other. They hold because controls are added
    // to the innermost open list alone: an outer list cannot grow, and so cannot move its
    // elements, until the inner one is closed.
    std::vector<std::vector<ControlTemplate>*> open{&out->controls};
    bool ok = ForStatements(data, src, [&](const std::vector<Token>& t) {
        const std::string& kw = t[0].text;
        if (!header) {
            int id;
            if (kw != "DIALOG" || t.size() != 3 || !Number(t[1], &id) || !t[2].quoted)
                return src.Fail("the first statement is DIALOG <id> \"caption\"");
            // LoadDialogs files the template under the number in the file name, so a different
            // number in the header would make it answer to the wrong id.
            if (id != fileId) return src.Fail("DIALOG " + std::to_string(id) + " in the file of dialog " + std::to_string(fileId));
            out->id = id;
            out->caption = t[2].text;
            header = true;
            return;
        }
        if (kw == "END") {
            if (t.size() != 1) return src.Fail("END takes nothing");
            if (open.size() == 1) return src.Fail("END without GROUP or ROW");
            open.pop_back();
            return;
        }
        ControlTemplate c;
        if (!ControlKindOf(kw, &c.kind)) return src.Fail("unknown control kind '" + kw + "'");
        size_t k = 1;
        // A bare word after the kind is the id, and it may be left out. GROUP and ROW take none,
        // so that COLUMNS is not mistaken for a bad id.
        if (k < t.size() && !t[k].quoted && c.kind != ControlKind::Group && c.kind != ControlKind::Row) {
            if (!Number(t[k], &c.id)) return src.Fail("bad control id '" + t[k].text + "'");
            ++k;
        }
        // A ROW has no text; a quoted token after it stays unread and is refused below.
        if (k < t.size() && t[k].quoted && c.kind != ControlKind::Row) c.text = t[k++].text;
        // If COLUMNS is the last word, k + 1 is out of range, the branch is skipped and the word
        // is reported as unexpected.
        if (c.kind == ControlKind::Group && k + 1 < t.size() && t[k].text == "COLUMNS" && !t[k].quoted) {
            if (!Number(t[k + 1], &c.columns) || c.columns < 1) return src.Fail("bad COLUMNS");
            k += 2;
        }
        // By now k stands behind everything understood. For GROUP "Size" COLUMNS 2 it goes from 1
        // to 2 to 4, the token count; a smaller k points at the first token left over.
        if (k != t.size()) return src.Fail("unexpected '" + t[k].text + "' after " + kw);
        open.back()->push_back(std::move(c));
        // Asks the stored control, since c has been moved from. A group or row then becomes the
        // list that takes the following controls until END.
        if (open.back()->back().kind == ControlKind::Group || open.back()->back().kind == ControlKind::Row)
            open.push_back(&open.back()->back().children);
    });
    if (ok && !header) src.Fail("no DIALOG statement");
    if (!src.failed && open.size() != 1) src.Fail("GROUP or ROW without END");
    return !src.failed;
}

// ---------------------------------------------------------------- strings
void ParseStrings(const QByteArray& data, Source& src) {
    // Collected aside, so a file with one bad line adds no strings at all.
    std::map<UINT, std::string> table;
    ForStatements(data, src, [&](const std::vector<Token>& t) {
        int id;
        if (t.size() != 2 || !Number(t[0], &id) || id < 0 || !t[1].quoted)
            return src.Fail("a string is <id> \"text\"");
        // emplace keeps the first entry and returns false for an id already there.
        if (!table.emplace(UINT(id), t[1].text).second) src.Fail("string " + std::to_string(id) + " given twice");
    });
    if (!src.failed) strings = std::move(table);
}

// ---------------------------------------------------------------- pictures
// A 32 x 32 logical picture; bigger PNGs are HiDPI versions.
QImage LoadPicture(const QString& path, const std::string& name) {
    QFile f(path);
    // A file that cannot be opened gives a null image without a message, unlike one that cannot be
    // decoded.
    if (!f.open(QIODevice::ReadOnly)) return QImage();
    QByteArray data = f.readAll();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(data);
        if (!svg.isValid()) {
            core::Report(name + ": not a readable SVG picture");
            return QImage();
        }
        // Drawn at 64 x 64 pixels and marked with ratio 2 below, which makes 32 x 32 logical units
        // with detail to spare for HiDPI screens.
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        svg.render(&p);
        p.end();
        img.setDevicePixelRatio(2.0);
        return img;
    }
    // Naming the format spares Qt probing every image plugin at start-up.
    QImage img;
    const char* format = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "PNG" : nullptr;
    if (!img.loadFromData(data, format)) {
        core::Report(name + ": not a readable picture");
        return QImage();
    }
    // Square pictures with sides of 32, 64, 96 and so on pass.
    if (img.width() != img.height() || img.width() % 32 != 0) {
        core::Report(name + ": not a 32 x 32 picture");
        return QImage();
    }
    // A 96 pixel picture gets ratio 3 and so still measures 32 logical units.
    img.setDevicePixelRatio(img.width() / 32.0);
    return img;
}

// Files of a resource folder: lower-case base name -> path.
std::map<std::string, QString> Folder(const QString& dir) {
    std::map<std::string, QString> out;
    // Files come sorted by name; if two share a base name apart from case or extension, the later
    // one replaces the earlier.
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files, QDir::Name))
        out[Lower(fi.completeBaseName().toStdString())] = fi.filePath();
    return out;
}

// Cuts the root and its slash: ":/korv/menus/main.txt" becomes "menus/main.txt". The path has to
// begin with the current root.
QString Rel(const QString& path) { return path.mid(root.size() + 1); }

// A missing file is no error; every cursor then keeps the hot spot (0, 0).
void LoadHotSpots(std::map<std::string, QPoint>& spots) {
    QFile f(root + "/cursors/hotspots.txt");
    if (!f.open(QIODevice::ReadOnly)) return;
    Source src{"cursors/hotspots.txt"};
    // The result is not used: spots read before a faulty line are kept, and the lines after it are
    // not read.
    ForStatements(f.readAll(), src, [&](const std::vector<Token>& t) {
        int x, y;
        if (t.size() != 3 || !Number(t[1], &x) || !Number(t[2], &y) || x < 0 || y < 0 || x >= 32 || y >= 32)
            return src.Fail("a hot spot is <Name> <x> <y>, inside 32 x 32");
        spots[Lower(t[0].text)] = QPoint(x, y);
    });
}

// ---------------------------------------------------------------- loading
void LoadMenus() {
    for (const auto& [name, path] : Folder(root + "/menus")) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        Source src{Rel(path).toStdString()};
        // ParseMenu returns null for a file with an error, so just complete menus get a name.
        if (Menu* m = ParseMenu(f.readAll(), src)) menuTemplates[name] = m;
    }
}

void LoadDialogs() {
    for (const auto& [name, path] : Folder(root + "/dialogs")) {
        Source src{Rel(path).toStdString()};
        int id;
        // The name is checked before the file is opened, because ParseDialog needs the number to
        // compare with the header.
        if (!Number(Token{name, false}, &id)) {
            src.Fail("a dialog file is named by its number");
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        DialogTemplate t;
        t.source = src.name;
        if (ParseDialog(f.readAll(), src, id, &t)) dialogTemplates[id] = std::move(t);
    }
}

// Notes names and paths and decodes nothing; Read does that when a picture is first wanted. Writes
// through handles, so LoadResources must have pointed it at the root's set.
void LoadPictures() {
    for (const auto& [name, path] : Folder(root + "/icons"))
        handles->icons[name] = std::make_unique<Icon>(Icon{QFileInfo(path).completeBaseName().toStdString(), path, {}});
    std::map<std::string, QPoint> spots;
    LoadHotSpots(spots);
    for (const auto& [name, path] : Folder(root + "/cursors")) {
        // The hot spot list lies in the same folder as the cursors.
        if (path.endsWith(QLatin1String(".txt"))) continue;
        auto c = std::make_unique<Cursor>();
        c->name = QFileInfo(path).completeBaseName().toStdString();
        c->path = path;
        c->hotSpot = spots.count(name) ? spots[name] : QPoint(0, 0);
        handles->cursors[name] = std::move(c);
    }
}

// Reads a resource picture at its first use.
const QImage& Read(QString& path, QImage& image) {
    // A path still present means the picture has not been tried. It is cleared even after a
    // failure, so a bad file is reported once and its image stays null. System pictures have no
    // path and pass straight through.
    if (!path.isEmpty()) {
        image = LoadPicture(path, Rel(path).toStdString());
        path.clear();
    }
    return image;
}

void LoadCustom() {
    // Each folder under custom is a type and each file in it a resource. The extension stays part
    // of the name, so custom/wave/Beep.wav is found as "wave/beep.wav".
    for (const QFileInfo& type : QDir(root + "/custom").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo& file : QDir(type.filePath()).entryInfoList(QDir::Files)) {
            QFile f(file.filePath());
            if (!f.open(QIODevice::ReadOnly)) {
                core::Report(Rel(file.filePath()).toStdString() + ": cannot be read");
                continue;
            }
            auto r = std::make_unique<Resource>();
            r->type = type.fileName().toStdString();
            r->name = file.fileName().toStdString();
            r->data = f.readAll();
            // std::move is just a cast here; the key is built from r before the assignment takes
            // the object over.
            handles->customs[Lower(r->type) + "/" + Lower(r->name)] = std::move(r);
        }
    }
}

void MakeSystemPictures() {
    const char* names[3] = {"IDC_ARROW", "IDC_CROSS", "IDC_WAIT"};
    // These have neither path nor image, so CursorImage returns a null image for them.
    for (int i = 0; i < 3; ++i) systemCursors[i] = Cursor{names[i], {}, QImage(), QPoint(0, 0), i + 1};
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    // With a one pixel pen the outline reaches one pixel beyond the given size, so 31 puts it on
    // the last row and column, 31.
    p.drawRect(0, 0, 31, 31);
    p.end();
    applicationIcon = Icon{"IDI_APPLICATION", {}, img};
}

}  // namespace

// Null or empty text goes back to the built-in root. What is already loaded stays; the new root is
// read at the next LoadResources.
void SetResourceRoot(const char* path) { root = QString::fromUtf8(path && *path ? path : ":/korv"); }

namespace core {

// Menus, dialogs and strings are read anew at each call, while pictures and custom resources are
// read once per root.
void LoadResources() {
    StopResources();
    MakeSystemPictures();
    LoadMenus();
    LoadDialogs();
    QFile f(root + "/strings.txt");
    if (f.open(QIODevice::ReadOnly)) {
        Source src{"strings.txt"};
        ParseStrings(f.readAll(), src);
    }
    // Creates an empty set the first time a root is used. This has to come before LoadPictures and
    // LoadCustom, which store through handles.
    handles = &handleSets[root];
    if (!handles->loaded) {
        LoadPictures();
        LoadCustom();
        handles->loaded = true;
    }
}

// Ends the life of every menu and dialog template handed out. The handle sets are left alone; they
// are just no longer searched.
void StopResources() {
    menuTemplates.clear();
    menuStore.clear();
    dialogTemplates.clear();
    strings.clear();
    handles = &none;
}

// The pointer is good until the next StopResources, and so until the next LoadResources, which
// calls it.
const DialogTemplate* FindDialogTemplate(int id) {
    auto it = dialogTemplates.find(id);
    return it == dialogTemplates.end() ? nullptr : &it->second;
}

const Menu* FindMenuTemplate(const std::string& name) {
    auto it = menuTemplates.find(Lower(name));
    return it == menuTemplates.end() ? nullptr : it->second;
}

}  // namespace core

// ---------------------------------------------------------------- calls
int LoadString(HINSTANCE, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied first, so an unknown id leaves an empty text along with the result 0.
    buffer[0] = 0;
    auto it = strings.find(id);
    if (it == strings.end()) return 0;
    // Leaves room for the closing zero: "Hello" in a buffer of 4 gives "Hel" and returns 3.
    int n = std::min(int(it->second.size()), size - 1);
    std::memcpy(buffer, it->second.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

// Takes the name before the type, while the key is built the other way round, as LoadCustom does.
HRSRC FindResource(HINSTANCE, const char* name, const char* type) {
    if (!name || !type) return nullptr;
    auto it = handles->customs.find(Lower(type) + "/" + Lower(name));
    return it == handles->customs.end() ? nullptr : it->second.get();
}

// Makes a new block at each call, so two loads of one resource need two calls of FreeResource.
HGLOBAL LoadResource(HINSTANCE, HRSRC res) {
    if (!res) return nullptr;
    return core::NewBlock(GMEM_MOVEABLE, res->data.constData(), DWORD(res->data.size()));
}

void* LockResource(HGLOBAL res) { return GlobalLock(res); }

BOOL UnlockResource(HGLOBAL res) { return GlobalUnlock(res); }

BOOL FreeResource(HGLOBAL res) { return GlobalFree(res) ? TRUE : FALSE; }   // FALSE: freed, as classic

DWORD SizeofResource(HINSTANCE, HRSRC res) { return res ? DWORD(res->data.size()) : 0; }

HCURSOR LoadCursor(HINSTANCE, const char* name) {
    if (!name) return nullptr;
    // Same order as systemCursors, since the index found here selects the element there.
    const char* system[3] = {IDC_ARROW, IDC_CROSS, IDC_WAIT};
    for (int i = 0; i < 3; ++i)
        if (name == system[i] || std::strcmp(name, system[i]) == 0) return &systemCursors[i];
    auto it = handles->cursors.find(Lower(name));
    return it == handles->cursors.end() ? nullptr : it->second.get();
}

HICON LoadIcon(HINSTANCE, const char* name) {
    if (!name) return nullptr;
    if (name == IDI_APPLICATION || std::strcmp(name, IDI_APPLICATION) == 0) return &applicationIcon;
    auto it = handles->icons.find(Lower(name));
    return it == handles->icons.end() ? nullptr : it->second.get();
}

// Decodes the picture at the first call. The icon is used at once, so it must not be null.
const QImage& IconImage(HICON icon) { return Read(icon->path, icon->image); }

const QImage& CursorImage(HCURSOR cursor) { return Read(cursor->path, cursor->image); }

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    // The IconImage call also fills icon->image, which the next line draws.
    if (!hdc || !icon || IconImage(icon).isNull()) return FALSE;
    return DrawImageDC(hdc, x, y, icon->image);
}

}  // namespace win
