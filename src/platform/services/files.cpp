// files.cpp — files by DOS names on a Unix file system.
//
// The program names files the DOS way: upper-cased, "\\" between
// directories, maybe a drive letter in front. Here "\\" becomes "/", a drive
// "X:" is dropped (or replaced by the directory the profile's [drives]
// section gives for it), and every part of the path that does not exist
// exactly is looked up in its directory without regard to case, so
// "RING.NFT" opens, and rewrites, an existing ring.nft. A name that matches
// nothing is used as written.
//
// Handles are the host's file descriptors, but only those opened here are
// accepted. "PRN" is the printer port: writing to it feeds the system
// spooler ("lp", started directly, no shell), which prints when the handle
// is closed. Only regular files are opened: a named pipe or a device would
// block the program or be written over.
//
// A safe file (CreateSafeFile) is written beside its target as a file with
// no name (O_TMPFILE) and given the target's name only when every byte
// reached the disk, so a full disk or a failed write never costs the old
// file, and a save killed half-way leaves nothing behind. Where the file
// system has no nameless files it is written under a hidden temporary name
// of this program's own pattern, locked while it is written; such files
// that no running program holds are what killed saves left, and the next
// save in that directory removes them.

#include "platform/services/services_internal.h"
#include "platform/services/services_test.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <spawn.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace win {

namespace {

struct OpenFile {
    pid_t spooler;            // the lp process a printer handle feeds; 0 for a file
    std::string target;       // safe file: the host path it replaces when committed
    std::string temp;         // safe file: its own (temporary) host path; "" while it has none
    bool replaces = false;    // safe file: the target exists
    bool nameless = false;    // safe file: made with O_TMPFILE, named only when committed
};

std::map<int, OpenFile> openFiles;

int writesBeforeFailure = -1;   // FailNextWrite
std::vector<std::string> changedFiles;   // TakeFileChanges
long long diskSpace = -1;       // SetDiskSpace; -1: the real disk
std::string confinedTo;         // ConfineFiles; "": names as they are
NameRules nameRules = DosNames;  // SetNameRules

SaveSync saveSync = SyncEach;
std::set<std::string> unsynced;  // SyncBatch: directories of files committed since the last sync


bool IsPrinterName(const char* name) {
    return strcasecmp(name, "PRN") == 0 || strcasecmp(name, "PRN:") == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The entry of dir that equals name without regard to case; the first in
// byte order when several do. Empty when none does.
std::string MatchInDir(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (const dirent* e = readdir(d))
        if (strcasecmp(e->d_name, name.c_str()) == 0 && (best.empty() || best > e->d_name)) best = e->d_name;
    closedir(d);
    return best;
}

// Follows the path part by part, replacing each part that does not exist
// by its case-insensitive match.
std::string Resolve(const std::string& path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::string cur = absolute ? "/" : "";
    bool exists = true;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        pos = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (part.empty()) continue;
        std::string next = Join(cur, part);
        struct stat st{};
        if (exists && part != "." && part != ".." && lstat(next.c_str(), &st) != 0) {
            std::string match = MatchInDir(cur, part);
            if (match.empty())
                exists = false;
            else
                next = Join(cur, match);
        }
        cur = next;
    }
    if (path.size() > 1 && path.back() == '/' && cur.back() != '/') cur += '/';
    return cur;
}

bool KnownFile(HFILE file) { return openFiles.count(file) != 0; }

HFILE Register(int fd, pid_t spooler) {
    openFiles[fd] = OpenFile{spooler, {}, {}};
    return fd;
}

// The write-fault hook: true when this write is the one to fail.
bool InjectedFault() {
    if (writesBeforeFailure == 0) {
        writesBeforeFailure = -1;
        return true;
    }
    if (writesBeforeFailure > 0) --writesBeforeFailure;
    return false;
}

// A pipe into "lp -s"; lp is looked up on PATH and run without a shell.
HFILE OpenSpooler() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return HFILE_ERROR;
    // A spooler that dies must give a failed write, not kill the program.
    std::signal(SIGPIPE, SIG_IGN);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    char lp[] = "lp", silent[] = "-s";
    char* argv[] = {lp, silent, nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "lp", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        return HFILE_ERROR;
    }
    return Register(fds[1], pid);
}

// Opening a named pipe waits for its other end, so the open does not wait
// (O_NONBLOCK) and anything but a regular file is refused before a byte
// moves; a file then works as usual, with blocking reads and writes.
int OpenRegular(const std::string& path, int flags, mode_t mode) {
    if (path.empty()) return -1;
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, flags & O_APPEND) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

HFILE OpenHost(const std::string& path, int flags, mode_t mode) {
    int fd = OpenRegular(path, flags, mode);
    if (fd < 0) return HFILE_ERROR;
    if ((flags & O_ACCMODE) != O_RDONLY) changedFiles.push_back(path);
    return Register(fd, 0);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The old file's bytes into the new one (for writers that add to a file).
bool CopyInto(int to, const std::string& from) {
    int in = OpenRegular(from, O_RDONLY, 0);
    if (in < 0) return false;
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(to, buf, size_t(n))) {
            ok = false;
            break;
        }
    }
    close(in);
    return ok && lseek(to, 0, SEEK_SET) == 0;
}

// The temporary names of safe files: hidden, named after the target when
// the name still fits the directory's limit, and marked as this program's.
constexpr char TempMark[] = ".korv-";
constexpr int TempRandom = 6;   // the XXXXXX of the pattern

std::string DirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string TempPattern(const std::string& target) {
    size_t slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = "." + base + TempMark + "XXXXXX";
    if (name.size() > NAME_MAX) name = std::string(".save") + TempMark + "XXXXXX";
    return dir + name;
}

bool IsTempName(const char* name) {
    size_t n = std::strlen(name);
    size_t mark = std::strlen(TempMark);
    return name[0] == '.' && n > mark + TempRandom &&
           std::strncmp(name + n - TempRandom - mark, TempMark, mark) == 0;
}

// Temporary files of this program's pattern in dir that no running program
// holds (a writer locks its own): left by a save that was killed.
void RemoveLeftTemps(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        if (!IsTempName(e->d_name)) continue;
        std::string path = Join(dir, e->d_name);
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat st{};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
        close(fd);
    }
    closedir(d);
}

// A free name of the pattern for the nameless file fd, linked into the
// directory at once; "" when none could be had.
std::string LinkTemp(int fd, const std::string& target) {
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string pattern = TempPattern(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern;
        for (size_t i = name.size() - TempRandom; i < name.size(); ++i)
            name[i] = letters[std::size_t(std::rand()) % (sizeof letters - 1)];
        if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
        if (errno != EEXIST) return "";
    }
    return "";
}

// Makes the new file's contents permanent in its directory: the data, the
// rename, then the directory entry.
bool SyncDirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0 || errno == EINVAL;   // some file systems cannot sync a directory
    close(fd);
    return ok;
}

bool MatchPattern(const char* pat, const char* name) {
    for (; *pat; ++pat, ++name) {
        if (*pat == '*') {
            for (const char* rest = name;; ++rest) {
                if (MatchPattern(pat + 1, rest)) return true;
                if (!*rest) return false;
            }
        }
        if (!*name) return false;
        if (*pat != '?' && std::tolower((unsigned char)*pat) != std::tolower((unsigned char)*name)) return false;
    }
    return *name == '\0';
}

// The host path of a DOS name.
std::string DosPath(const char* name) {
    std::string s = name;
    std::string drive;
    if (!confinedTo.empty()) {
        if (s.size() >= 2 && std::isalpha((unsigned char)s[0]) && s[1] == ':') s.erase(0, 2);
        std::replace(s.begin(), s.end(), '\\', '/');
        while (!s.empty() && s[0] == '/') s.erase(0, 1);
        return Resolve(Join(confinedTo, s));
    }
    if (s.size() >= 2 && std::isalpha((unsigned char)s[0]) && s[1] == ':') {
        char letter[2] = {char(std::toupper((unsigned char)s[0])), '\0'};
        char mapped[512];
        GetProfileString("drives", letter, "", mapped, sizeof mapped);
        drive = mapped;
        s.erase(0, 2);
    }
    std::replace(s.begin(), s.end(), '\\', '/');
    if (!drive.empty()) s = drive + "/" + s;
    return Resolve(s);
}


}  // namespace

int MakeSafeTemp(const std::string& target, const struct stat* old, mode_t newMode, std::string* temp,
                 bool* nameless) {
    // Once a run for each directory: a batch saving a thousand files into
    // one directory would list it a thousand times.
    static std::set<std::string> cleaned;
    if (cleaned.insert(DirOf(target)).second) RemoveLeftTemps(DirOf(target));
    temp->clear();
    // A nameless new file takes its mode from the umask as it is made; a
    // named one, or a replacement, gets it afterwards.
    int fd = open(DirOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, old ? 0600 : newMode);
    *nameless = fd >= 0;
    if (!*nameless) {
        *temp = TempPattern(target);
        fd = mkostemp(temp->data(), O_CLOEXEC);
        if (fd < 0) return -1;
    }
    // Held until the rename (a nameless file has its temporary name for that
    // instant): no other program takes it for a killed save's leftover.
    flock(fd, LOCK_EX);
    if (old) {
        fchmod(fd, old->st_mode & 07777);
    } else if (!*nameless) {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, newMode & ~mask);
    }
    return fd;
}

// A whole nameless file that is new takes its name at once, with one
// directory change instead of a temporary name and a rename. A link never
// replaces a file: one made meanwhile by another program (false) is
// replaced by the rename, as any other.
static bool LinkNew(int fd, const std::string& target) {
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool PlaceSafeTemp(int fd, bool ok, const std::string& target, std::string temp, bool nameless) {
    // A nameless file gets a temporary name only now, for the instant
    // before the rename puts it in place of the target.
    if (ok && nameless) {
        temp = LinkTemp(fd, target);
        ok = !temp.empty();
    }
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), target.c_str()) != 0) {
        if (!temp.empty()) unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string HostPath(const char* name) {
    if (!name || !*name) return {};
    if (nameRules == HostNames && confinedTo.empty()) return name;
    return DosPath(name);
}

HFILE _lopen(const char* name, int mode) {
    if (!name) return HFILE_ERROR;
    int access = mode & 3;
    if (IsPrinterName(name)) return access == OF_READ ? HFILE_ERROR : OpenSpooler();
    int flags = access == OF_WRITE ? O_WRONLY : access == OF_READWRITE ? O_RDWR : O_RDONLY;
    HFILE file = OpenHost(HostPath(name), flags, 0);
    // Under HostNames a name that is no file as it stands is still matched
    // as a DOS name, so that "ring.nft" opens the RING.NFT a writer made.
    if (file == HFILE_ERROR && errno == ENOENT && nameRules == HostNames && confinedTo.empty())
        file = OpenHost(DosPath(name), flags, 0);
    return file;
}

HFILE _lcreat(const char* name, int attributes) {
    if (!name) return HFILE_ERROR;
    if (IsPrinterName(name)) return OpenSpooler();
    // Attribute bit 0 is "read-only" (for later opens; this handle can write).
    mode_t mode = (attributes & 1) ? 0444 : 0666;
    return OpenHost(HostPath(name), O_RDWR | O_CREAT | O_TRUNC, mode);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    if (!KnownFile(file) || (!buffer && count)) return UINT(HFILE_ERROR);
    UINT done = 0;
    while (done < count) {
        ssize_t n = read(file, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done ? done : UINT(HFILE_ERROR);
        if (n == 0) break;
        done += UINT(n);
    }
    return done;
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    if (!KnownFile(file) || (!buffer && count)) return UINT(HFILE_ERROR);
    if (InjectedFault()) return UINT(HFILE_ERROR);
    bool onDisk = openFiles[file].spooler == 0;
    UINT want = count;
    if (onDisk && diskSpace >= 0) want = UINT(std::min<long long>(count, diskSpace));
    UINT done = 0;
    while (done < want) {
        ssize_t n = write(file, static_cast<const char*>(buffer) + done, want - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (done == 0) return UINT(HFILE_ERROR);
            break;
        }
        done += UINT(n);
    }
    if (onDisk && diskSpace >= 0) diskSpace -= done;
    return done;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    if (!KnownFile(file) || origin < 0 || origin > 2) return -1;
    off_t at = lseek(file, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    if (at < 0 || at > 0x7FFFFFFF) return -1;
    return LONG(at);
}

HFILE _lclose(HFILE file) {
    auto it = openFiles.find(file);
    if (it == openFiles.end()) return HFILE_ERROR;
    if (!it->second.target.empty()) {   // never committed: the target stays as it was
        DiscardSafeFile(file);
        return HFILE_ERROR;
    }
    pid_t spooler = it->second.spooler;
    OpenFile closing = std::move(it->second);
    openFiles.erase(it);
    bool ok = close(file) == 0;
    if (spooler) {
        int status = 0;
        while (waitpid(spooler, &status, 0) < 0 && errno == EINTR) {
        }
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok ? 0 : HFILE_ERROR;
}

HFILE CreateSafeFile(const char* name, BOOL keepOld) {
    if (!name) return HFILE_ERROR;
    if (IsPrinterName(name)) return OpenSpooler();
    std::string target = HostPath(name);
    if (target.empty() || target.back() == '/') return HFILE_ERROR;
    struct stat st{};
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists) {
        // The rename replaces what a symbolic link points at, not the link.
        if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) return HFILE_ERROR;
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    } else if (errno != ENOENT) {
        return HFILE_ERROR;
    }
    std::string temp;
    bool nameless;
    int fd = MakeSafeTemp(target, exists ? &st : nullptr, 0666, &temp, &nameless);
    if (fd < 0) return HFILE_ERROR;
    if (keepOld && exists && !CopyInto(fd, target)) {
        close(fd);
        if (!nameless) unlink(temp.c_str());
        return HFILE_ERROR;
    }
    openFiles[fd] = OpenFile{0, target, temp, exists, nameless};
    return fd;
}

BOOL CommitSafeFile(HFILE file) {
    auto it = openFiles.find(file);
    if (it == openFiles.end()) return FALSE;
    if (it->second.target.empty()) return _lclose(file) == 0 ? TRUE : FALSE;   // "PRN", or a plain file
    OpenFile f = it->second;
    // The flush to disk counts as a write for the fault hook.
    bool flush = saveSync == SyncEach || f.replaces;
    bool ok = !InjectedFault() && (!flush || fsync(file) == 0);
    openFiles.erase(it);
    if (ok && f.nameless && !f.replaces && LinkNew(file, f.target)) {
        if (close(file) != 0) {
            unlink(f.target.c_str());
            return FALSE;
        }
    } else if (!PlaceSafeTemp(file, ok, f.target, f.temp, f.nameless)) {
        return FALSE;
    }
    // The new file is in place; an unsynced entry costs nothing now.
    if (saveSync == SyncEach) SyncDirectoryOf(f.target);
    else unsynced.insert(f.target.substr(0, f.target.find_last_of('/') + 1));
    changedFiles.push_back(f.target);
    return TRUE;
}

void SetSaveSync(SaveSync mode) { saveSync = mode; }

void SetNameRules(NameRules rules) { nameRules = rules; }

BOOL SyncCommittedFiles() {
    bool ok = true;
    for (const std::string& dir : unsynced) {
        int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = fd >= 0 && syncfs(fd) == 0 && ok;
        if (fd >= 0) close(fd);
    }
    unsynced.clear();
    return ok ? TRUE : FALSE;
}

void DiscardSafeFile(HFILE file) {
    auto it = openFiles.find(file);
    if (it == openFiles.end()) return;
    std::string temp = it->second.temp;
    if (it->second.target.empty()) {
        _lclose(file);
        return;
    }
    openFiles.erase(it);
    close(file);
    if (!temp.empty()) unlink(temp.c_str());
}

BOOL LockOpenFile(HFILE file, UINT waitMs) {
    if (!KnownFile(file) || openFiles[file].spooler) return FALSE;
    constexpr UINT StepMs = 25;
    for (UINT waited = 0;; waited += StepMs) {
        if (flock(file, LOCK_EX | LOCK_NB) == 0) return TRUE;
        // A file system without locks has no other holder to wait for.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return TRUE;
        if (errno != EWOULDBLOCK && errno != EINTR) return FALSE;
        if (waited >= waitMs) return FALSE;
        usleep(StepMs * 1000);
    }
}

HFILE OpenDirectoryOf(const char* name) {
    if (!name || IsPrinterName(name)) return HFILE_ERROR;
    std::string path = HostPath(name);
    if (path.empty()) return HFILE_ERROR;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return HFILE_ERROR;
    return Register(fd, 0);
}

BOOL FileTruncate(HFILE file, LONG size) {
    if (!KnownFile(file) || openFiles[file].spooler || size < 0) return FALSE;
    return ftruncate(file, size) == 0 ? TRUE : FALSE;
}

BOOL FileDelete(const char* name) {
    if (!name || IsPrinterName(name)) return FALSE;
    std::string path = HostPath(name);
    struct stat st{};
    if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
    if (unlink(path.c_str()) != 0) return FALSE;
    changedFiles.push_back(path);
    return TRUE;
}

BOOL FileExists(const char* name) {
    if (!name) return FALSE;
    std::string path = HostPath(name);
    struct stat st{};
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

std::vector<std::string> ListFiles(const char* dir, const char* pattern) {
    std::string path = HostPath(dir);
    if (path.empty()) path = ".";
    std::string pat = pattern && *pattern ? pattern : "*";
    bool all = pat == "*.*";   // as on DOS, also the names without a "."
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    if (!d) return names;
    while (const dirent* e = readdir(d)) {
        struct stat st{};
        if (stat(Join(path, e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (all || MatchPattern(pat.c_str(), e->d_name)) names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

long long DiskFree(const char* name) {
    if (diskSpace >= 0) return diskSpace;
    std::string path = HostPath(name);
    if (path.empty()) path = ".";
    // A file that is still to be written: ask about the directory above it.
    for (;;) {
        struct statvfs vfs{};
        if (statvfs(path.c_str(), &vfs) == 0) return (long long)vfs.f_bavail * (long long)vfs.f_frsize;
        if ((errno != ENOENT && errno != ENOTDIR) || path == "." || path == "/") return -1;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        size_t slash = path.find_last_of('/');
        path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
}

char CurrentDrive() {
    char here[4096];
    if (!getcwd(here, sizeof here)) return 'C';
    std::string cwd = here;
    for (char letter = 'A'; letter <= 'E'; ++letter) {
        char key[2] = {letter, 0};
        char mapped[512];
        GetProfileString("drives", key, "", mapped, sizeof mapped);
        std::string dir = mapped;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (dir.empty()) continue;
        char real[4096];
        if (realpath(dir.c_str(), real)) dir = real;
        if (cwd == dir || (cwd.size() > dir.size() && cwd.compare(0, dir.size(), dir) == 0 && cwd[dir.size()] == '/'))
            return letter;
    }
    return 'C';
}

void CloseAllFiles() {
    while (!openFiles.empty()) _lclose(openFiles.begin()->first);
}

namespace test {

void FailNextWrite(int after) { writesBeforeFailure = after; }

void ConfineFiles(const std::string& dir) { confinedTo = dir; }
void SetDiskSpace(long long bytes) { diskSpace = bytes; }

std::vector<std::string> TakeFileChanges() {
    std::vector<std::string> taken;
    taken.swap(changedFiles);
    return taken;
}

}  // namespace test

}  // namespace win
