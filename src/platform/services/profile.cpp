// profile.cpp — the user's profile: an INI file read and written with the
// semantics of the classic profile calls.
//
// The file is kept as a list of its lines, so that comments, blank lines,
// unknown lines and the order of sections and keys survive a rewrite; only
// the lines a write touches change. Sections and keys are compared without
// regard to case, and keys may hold spaces ("Tms Rmn00"). Every write goes
// to disk at once through a temporary file and a rename, so a crash never
// leaves half a profile. A file that cannot be read reads as empty, and then
// is never rewritten (that would throw its contents away).
//
// QSettings is not used: it rewrites keys with spaces and treats "/" as a
// separator.
//
// Also here: the printer entry a fresh profile gets at start-up, since the
// program refuses to start without a printer.

#include "platform/services/services_internal.h"

#include <QGuiApplication>
#include <QPrinterInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// Larger files are not profiles; reading them as empty keeps start-up quick.
constexpr long long MaxProfileBytes = 4 << 20;

enum class LineKind { Other, Section, Key };

struct Line {
    std::string text;         // the line as in the file, without its line end
    LineKind kind;
    std::string name;         // section name or key, trimmed
    std::string value;        // key value, trimmed
};

struct Profile {
    std::vector<Line> lines;
    bool crlf = false;        // the file's lines end in CR LF
    bool readable = true;     // false: exists but could not be read
    // Identity of the file the lines came from; a change reloads them.
    std::string path;
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
};

Profile cache;

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool SameText(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

Line ParseLine(std::string text) {
    Line line{std::move(text), LineKind::Other, {}, {}};
    if (line.text.find('\0') != std::string::npos) return line;   // binary junk
    std::string t = Trim(line.text);
    if (t.empty() || t[0] == ';') return line;
    if (t[0] == '[') {
        size_t close = t.find(']');
        if (close != std::string::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(t.substr(1, close - 1));
        }
        return line;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos || eq == 0) return line;
    line.kind = LineKind::Key;
    line.name = Trim(t.substr(0, eq));
    line.value = Trim(t.substr(eq + 1));
    return line;
}

void ParseText(Profile& p, const std::string& data) {
    size_t pos = 0;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        std::string text = data.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
            p.crlf = true;
        }
        p.lines.push_back(ParseLine(std::move(text)));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
}

bool ReadAll(int fd, std::string& data) {
    char buf[8192];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        data.append(buf, size_t(n));
        if ((long long)data.size() > MaxProfileBytes) return false;
    }
}

// The profile as it is on disk now; re-read only when the file changed.
Profile& Load() {
    std::string path = ProfilePath();
    struct stat st{};
    bool exists = stat(path.c_str(), &st) == 0;
    if (path == cache.path && exists == cache.exists &&
        (!exists || (st.st_dev == cache.dev && st.st_ino == cache.ino && st.st_size == cache.size &&
                     st.st_mtim.tv_sec == cache.mtime.tv_sec && st.st_mtim.tv_nsec == cache.mtime.tv_nsec)))
        return cache;
    cache = Profile{};
    cache.path = path;
    cache.exists = exists;
    if (!exists) return cache;
    cache.dev = st.st_dev;
    cache.ino = st.st_ino;
    cache.size = st.st_size;
    cache.mtime = st.st_mtim;
    std::string data;
    int fd = S_ISREG(st.st_mode) ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    bool ok = fd >= 0 && ReadAll(fd, data);
    if (fd >= 0) close(fd);
    if (!ok) {
        cache.readable = false;
        return cache;
    }
    ParseText(cache, data);
    return cache;
}

// Index of the first line of each section with that name, in file order.
std::vector<size_t> FindSections(const Profile& p, const char* section) {
    std::vector<size_t> found;
    for (size_t i = 0; i < p.lines.size(); ++i)
        if (p.lines[i].kind == LineKind::Section && SameText(p.lines[i].name, section)) found.push_back(i);
    return found;
}

// One past the last line of the section whose header is at `head`.
size_t SectionEnd(const Profile& p, size_t head) {
    size_t i = head + 1;
    while (i < p.lines.size() && p.lines[i].kind != LineKind::Section) ++i;
    return i;
}

const Line* FindKey(const Profile& p, const char* section, const char* key) {
    for (size_t head : FindSections(p, section))
        for (size_t i = head + 1, end = SectionEnd(p, head); i < end; ++i)
            if (p.lines[i].kind == LineKind::Key && SameText(p.lines[i].name, key)) return &p.lines[i];
    return nullptr;
}

// Copies text into the buffer, cut to size - 1; returns the length copied.
int CopyOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    int n = int(std::min<size_t>(text.size(), size_t(size - 1)));
    std::memcpy(buffer, text.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}

// NUL-separated names ending in a double NUL, as the classic call lists keys
// and sections. When they do not fit, the list is cut and still ends in two
// NULs, and the result is size - 2.
int CopyList(const std::vector<std::string>& names, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    int pos = 0;
    for (const std::string& name : names) {
        if (pos + int(name.size()) + 1 > size - 1) {
            int room = size - 2 - pos;
            if (room > 0) std::memcpy(buffer + pos, name.data(), size_t(room));
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + pos, name.data(), name.size());
        pos += int(name.size());
        buffer[pos++] = '\0';
    }
    buffer[pos] = '\0';
    if (pos == 0 && size > 1) buffer[1] = '\0';
    return pos;
}

std::vector<std::string> ListNames(const Profile& p, const char* section) {
    std::vector<std::string> names;
    auto add = [&](const std::string& n) {
        for (const std::string& have : names)
            if (strcasecmp(have.c_str(), n.c_str()) == 0) return;
        names.push_back(n);
    };
    if (!section) {
        for (const Line& l : p.lines)
            if (l.kind == LineKind::Section) add(l.name);
        return names;
    }
    for (size_t head : FindSections(p, section))
        for (size_t i = head + 1, end = SectionEnd(p, head); i < end; ++i)
            if (p.lines[i].kind == LineKind::Key) add(p.lines[i].name);
    return names;
}

bool MakeParentDirs(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool WriteAllFd(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Writes the lines to the profile: a new file beside it, nameless until it
// is whole on disk (a kill in the middle leaves nothing behind), renamed
// over it. The rename goes to the file a symbolic link points at, so the
// link survives.
bool Store(Profile& p) {
    std::string path = p.path;
    if (p.exists) {
        char* real = realpath(path.c_str(), nullptr);
        if (real) {
            path = real;
            std::free(real);
        }
        if (access(path.c_str(), W_OK) != 0) return false;
    } else if (!MakeParentDirs(path)) {
        return false;
    }
    std::string data;
    for (const Line& l : p.lines) {
        data += l.text;
        data += p.crlf ? "\r\n" : "\n";
    }
    struct stat st{};
    bool replaces = p.exists && stat(path.c_str(), &st) == 0;
    std::string temp;
    bool nameless;
    int fd = MakeSafeTemp(path, replaces ? &st : nullptr, 0600, &temp, &nameless);
    if (fd < 0) return false;
    bool ok = WriteAllFd(fd, data) && fsync(fd) == 0;
    if (!PlaceSafeTemp(fd, ok, path, temp, nameless)) return false;
    // Our own write must not look like a change made by someone else.
    cache.path.clear();
    return true;
}

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

// A section, key or value that would not read back as itself (a line break,
// a "=" or a leading ";" in a key) would corrupt the lines around it.
bool Writable(const char* section, const char* key, const char* value) {
    if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    Line head = ParseLine("[" + std::string(section) + "]");
    if (head.kind != LineKind::Section || head.name.empty() || head.name != Trim(section)) return false;
    if (!key) return true;
    Line line = ParseLine(std::string(key) + "=" + (value ? value : ""));
    return line.kind == LineKind::Key && line.name == Trim(key);
}

// Changes the lines for one write; false when there is nothing to change.
bool ApplyWrite(Profile& p, const char* section, const char* key, const char* value) {
    std::vector<size_t> heads = FindSections(p, section);
    if (!key) {   // delete the section, with everything up to the next one
        for (auto it = heads.rbegin(); it != heads.rend(); ++it)
            p.lines.erase(p.lines.begin() + long(*it), p.lines.begin() + long(SectionEnd(p, *it)));
        return !heads.empty();
    }
    if (!value) {   // delete the key wherever the section has it
        bool changed = false;
        for (auto it = heads.rbegin(); it != heads.rend(); ++it)
            for (size_t i = SectionEnd(p, *it); i-- > *it + 1;)
                if (p.lines[i].kind == LineKind::Key && SameText(p.lines[i].name, key)) {
                    p.lines.erase(p.lines.begin() + long(i));
                    changed = true;
                }
        return changed;
    }
    for (size_t head : heads)
        for (size_t i = head + 1, end = SectionEnd(p, head); i < end; ++i) {
            Line& l = p.lines[i];
            if (l.kind == LineKind::Key && SameText(l.name, key)) {
                if (l.value == Trim(value)) return false;
                l = ParseLine(l.name + "=" + value);
                return true;
            }
        }
    Line line = ParseLine(std::string(key) + "=" + value);
    if (heads.empty()) {
        if (!p.lines.empty() && !Trim(p.lines.back().text).empty()) p.lines.push_back(ParseLine(""));
        p.lines.push_back(ParseLine("[" + std::string(section) + "]"));
        p.lines.push_back(std::move(line));
        return true;
    }
    // After the last line of the section that is not blank.
    size_t at = SectionEnd(p, heads.front());
    while (at > heads.front() + 1 && Trim(p.lines[at - 1].text).empty()) --at;
    p.lines.insert(p.lines.begin() + long(at), std::move(line));
    return true;
}

}  // namespace

std::string ProfilePath() {
    const char* own = std::getenv("KORV_PROFILE");
    if (own && *own) return own;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/korv9000/korv.ini";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "/tmp";
    }
    return std::string(home) + "/.config/korv9000/korv.ini";
}

int GetProfileString(const char* section, const char* key, const char* def, char* buffer, int size) {
    const Profile& p = Load();
    if (!section || !key) return CopyList(ListNames(p, section), buffer, size);
    const Line* line = FindKey(p, section, key);
    return CopyOut(line ? line->value : std::string(def ? def : ""), buffer, size);
}

UINT GetProfileInt(const char* section, const char* key, int def) {
    if (!section || !key) return UINT(def);
    const Line* line = FindKey(Load(), section, key);
    if (!line) return UINT(def);
    const char* s = line->value.c_str();
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    if (*s < '0' || *s > '9') return UINT(def);
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        if (v <= 0x7FFFFFFF) v = v * 10 + (*s - '0');
    if (negative) v = -v;
    v = std::max<long long>(std::min<long long>(v, 0x7FFFFFFF), -0x7FFFFFFFLL - 1);
    return UINT(int(v));
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    if (!Writable(section, key, value)) return FALSE;
    Profile& p = Load();
    if (!p.readable) return FALSE;
    Profile changed = p;
    if (!ApplyWrite(changed, section, key, value)) {
        // Nothing to change; still report an unwritable profile.
        if (!p.exists) return TRUE;
        return access(p.path.c_str(), W_OK) == 0 ? TRUE : FALSE;
    }
    return Store(changed) ? TRUE : FALSE;
}

void SeedPrinterEntry(FrontEnd frontEnd) {
    // Any "device" key, even an empty or broken one, is the user's.
    if (FindKey(Load(), "windows", "device")) return;
    std::string entry = std::string(PdfPrinterName) + ",PDF," + PdfPrinterPort;
    if (frontEnd == FrontEnd::Qt && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QString name = QPrinterInfo::defaultPrinterName();
        if (!name.isEmpty()) entry = name.toStdString() + ",CUPS," + name.toStdString();
    }
    WriteProfileString("windows", "device", entry.c_str());
}

}  // namespace win
