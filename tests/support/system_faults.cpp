// The calls of the C library that a test may put a fault into; see system_faults.h.

#include "support/system_faults.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <utility>

namespace {

// An empty path or prefix means that its fault is off, so a freshly made Faults has none set.
// Faults that fire once switch themselves off by clearing their path.
struct Faults {
    std::string fullPrefix;
    long long room = 0;
    std::string writePath;
    long long writeAfter = 0;
    std::string writeCommand;
    int writeError = 0;
    std::string openPath;
    std::string openCommand;
    std::string openWritePath;
    std::string openWriteCommand;
    std::string renamePath;
    std::string failRenamePath;
    int renameError = 0;
    std::string refusePrefix;
    int refuseError = 0;
    std::string tmpfilePrefix;
    int tmpfileError = 0;
    // By path: the syncs to let through first, and the error of the one that fails.
    std::map<std::string, std::pair<int, int>> syncFaults;
    std::string namingPrefix;
    std::string namingCommand;
    std::string readPrefix;
    long long bytesRead = 0;
    std::string powerPrefix;
    std::string powerLog;
    long long powerData = 0;
};

// Built at the first call and not as a plain global, so it is ready for faultsFromEnvironment and
// for any replaced call made while the process is still starting.
Faults& faults() {
    static Faults kept;
    return kept;
}

// RTLD_NEXT finds the definition that comes after this library in the search order. Calling write
// by its plain name from here would come back into the replacement and recurse without end.
template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

// The path a descriptor names, without the mark of a removed file.
std::string pathOf(int fd) {
    char link[64];
    char target[4096];
    ::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink adds no terminating zero, so the string is built from the length it returns.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return std::string();
    std::string path(target, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
        path.resize(path.size() - deleted.size());
    }
    return path;
}

// The path name reaches from the folder open at folder.
std::string pathAt(int folder, const char* name) {
    if (name == nullptr) return std::string();
    if (name[0] == '/') return name;
    if (folder == AT_FDCWD) {
        char here[4096];
        return ::getcwd(here, sizeof here) != nullptr ? std::string(here) + "/" + name : name;
    }
    // The parts are joined as text: "..", doubled slashes and symbolic links stay as they are. A
    // fault matches only when its path is spelled as this result is.
    return pathOf(folder) + "/" + name;
}

// A comparison of text, not of folders: the prefix "/w/a" also covers "/w/ab". The empty prefix
// covers nothing, which is what keeps an unset fault from matching every path.
bool under(const std::string& path, const std::string& prefix) {
    return !prefix.empty() && path.compare(0, prefix.size(), prefix) == 0;
}

using WriteCall = ssize_t (*)(int, const void*, size_t);

// Used for this file's own writes too, so that partial writes and log records do not meet the
// faults again.
ssize_t realWrite(int fd, const void* data, size_t size) {
    static const WriteCall call = next<WriteCall>("write");
    return call(fd, data, size);
}

// A write into a file under a fault: what it lets through, then the fault; -1 with errno, or
// the bytes written, when the fault is met; -2 when no fault applies.
ssize_t faultedWrite(int fd, const void* data, size_t size) {
    Faults& f = faults();
    // Leaves before the two extra system calls below when no write fault is set.
    if (f.fullPrefix.empty() && f.writePath.empty()) return -2;
    const std::string path = pathOf(fd);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    // Pipes, sockets and the like have no position, so no limit in bytes can apply to them.
    if (at < 0) return -2;
    const long long end = static_cast<long long>(at) + static_cast<long long>(size);
    // With writeAfter 100, a write of 50 bytes at position 80 would end at 130, so 20 bytes go
    // through before the fault. A write ending exactly at 100 passes untouched.
    if (!f.writePath.empty() && path == f.writePath && end > f.writeAfter) {
        const std::string command = f.writeCommand;
        const int error = f.writeError;
        const long long after = f.writeAfter;
        // Switched off before the command and the partial write, with the values needed already
        // copied, so the fault is met once.
        f.writePath.clear();
        if (!command.empty() && ::system(command.c_str()) != 0) {
            ::fprintf(stderr, "system_faults: the command failed: %s\n", command.c_str());
        }
        if (after > at) realWrite(fd, data, static_cast<size_t>(after - at));
        // SIGKILL cannot be caught: no handler, destructor or flush of buffers runs, and the file
        // stays as the partial write left it.
        if (error == 0) ::raise(SIGKILL);
        errno = error;
        return -1;
    }
    // The room is measured in each file by position, not summed over the files under the prefix.
    // With room 1000, a write of 300 bytes at 900 returns 100, a short write; the caller's next
    // try, at 1000, gets ENOSPC.
    if (under(path, f.fullPrefix) && end > f.room) {
        struct stat seen {};
        if (::fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) return -2;
        if (at < f.room) return realWrite(fd, data, static_cast<size_t>(f.room - at));
        errno = ENOSPC;
        return -1;
    }
    return -2;
}

// Callers run this before the real call, so the process dies with the old names still in place.
void killAtNewName(const std::string& path) {
    if (!faults().renamePath.empty() && path == faults().renamePath) ::raise(SIGKILL);
}

// Whether a rename to path is to fail (once), with errno set.
bool renameFails(const std::string& path) {
    Faults& f = faults();
    if (f.failRenamePath.empty() || path != f.failRenamePath) return false;
    f.failRenamePath.clear();
    errno = f.renameError;
    return true;
}

// system waits for the shell, so what the command changed is in place before the intercepted call
// goes on. A failing command is only reported on stderr.
void runCommand(const std::string& command) {
    if (!command.empty() && ::system(command.c_str()) != 0) {
        ::fprintf(stderr, "system_faults: the command failed: %s\n", command.c_str());
    }
}

// Runs the command set for the first rename or link whose new name starts with the prefix.
void beforeNaming(const std::string& path) {
    Faults& f = faults();
    if (!under(path, f.namingPrefix)) return;
    const std::string command = f.namingCommand;
    f.namingPrefix.clear();
    runCommand(command);
}

// Errors and end of file add nothing, and the path is looked up only while counting is on.
void countRead(int fd, ssize_t n) {
    if (n > 0 && !faults().readPrefix.empty() && under(pathOf(fd), faults().readPrefix)) {
        faults().bytesRead += n;
    }
}

// --- the log of a power cut's model ---

std::string hex(const std::string& bytes) {
    // Names may hold spaces or line breaks, which separate the fields and lines of the log, so "a
    // b" is written as 612062. An empty name becomes "-" so that its field does not vanish.
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text.empty() ? "-" : text;
}

// Opened, written and closed for each record with nothing buffered, so the records made so far
// outlive a process killed by a fault.
void powerLine(const std::string& line) {
    const std::string log = faults().powerLog + "/log";
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    realWrite(fd, line.data(), line.size());
    ::close(fd);
}

// Keeps a file about to lose a name under the watched prefix alive in the log folder, under its
// inode number, so that a disk state that still names it can be made again with that very file.
void keepVictim(int folder, const char* name) {
    Faults& f = faults();
    if (f.powerPrefix.empty() || !under(pathAt(folder, name), f.powerPrefix)) return;
    struct stat seen {};
    // A name that does not exist has nothing to keep, and only regular files are kept: folders
    // cannot be hard linked.
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) return;
    const std::string kept = f.powerLog + "/ino." + std::to_string(seen.st_ino);
    // The real linkat is called directly, so keeping a file does not set off the naming faults.
    // The result is ignored: an inode kept earlier already has this name, and the link then just
    // fails.
    static const auto call = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    call(folder, name, AT_FDCWD, kept.c_str(), 0);
}

// After a sync under the watched prefix: what the disk now keeps of that folder or file.
void logSync(int fd) {
    Faults& f = faults();
    if (f.powerPrefix.empty()) return;
    const std::string path = pathOf(fd);
    if (!under(path, f.powerPrefix)) return;
    struct stat seen {};
    if (::fstat(fd, &seen) != 0) return;
    if (S_ISDIR(seen.st_mode)) {
        std::string text = "folder " + hex(path) + "\n";
        // Opening "." anew gives the listing a position of its own, and closedir closes this new
        // descriptor, not the caller's.
        DIR* dir = ::fdopendir(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir == nullptr) return;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat one {};
            if (::fstatat(::dirfd(dir), entry->d_name, &one, AT_SYMLINK_NOFOLLOW) != 0) continue;
            text += "entry " + hex(name) + " " + std::to_string(one.st_ino) +
                    (S_ISDIR(one.st_mode) ? " d\n" : " f\n");
        }
        ::closedir(dir);
        // The whole listing goes out as one record. PowerCutLog takes a state at "done", when all
        // the entries are in.
        powerLine(text + "done\n");
    } else if (S_ISREG(seen.st_mode)) {
        // Each sync gets a new copy, since earlier states still need the older bytes. If the
        // second copy made is of inode 42, the line reads "data 42 2".
        const long long n = ++f.powerData;
        const std::string copy = f.powerLog + "/data." + std::to_string(n);
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0) return;
        // Opened again for reading: the file may be open for writing only.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const int in = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[65536];
        // The real pread keeps this copying out of the count of bytes read, and its explicit
        // offsets leave the caller's file position alone.
        static const auto readCall = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
        for (off_t at = 0; in >= 0;) {
            const ssize_t got = readCall(in, buffer, sizeof buffer, at);
            if (got <= 0) break;
            realWrite(out, buffer, static_cast<size_t>(got));
            at += got;
        }
        if (in >= 0) ::close(in);
        ::close(out);
        // Logged after the copy is closed, so a process killed during the copying leaves no line
        // that names it.
        powerLine("data " + std::to_string(seen.st_ino) + " " + std::to_string(n) + "\n");
    }
}

// A sync: failed as set, else made and then logged.
int faultedSync(int fd, int (*call)(int)) {
    Faults& f = faults();
    const auto fault = f.syncFaults.empty() ? f.syncFaults.end() : f.syncFaults.find(pathOf(fd));
    // The count is tested before it is lowered. With 2 syncs to let through, the first sees 2, the
    // second 1, and the third sees 0 and fails; the entry is then erased, so later syncs pass.
    if (fault != f.syncFaults.end() && fault->second.first-- == 0) {
        errno = fault->second.second;
        f.syncFaults.erase(fault);
        return -1;
    }
    const int done = call(fd);
    // Only a sync that succeeded is logged, as a failed one promises nothing about the disk.
    if (done == 0) logSync(fd);
    return done;
}

// An unset variable counts as 0, so MORVEL_FAULT_WRITE alone kills the process at the first write
// of at least one byte.
long long number(const char* text) { return text != nullptr ? ::atoll(text) : 0; }

// Faults given to a preloaded copy through its environment.
__attribute__((constructor)) void faultsFromEnvironment() {
    const char* noTemporary = ::getenv("MORVEL_FAULT_NO_TMPFILE");
    if (noTemporary != nullptr && *noTemporary != '\0') {
        systemFaultsRefuseUnnamedFiles(noTemporary, EOPNOTSUPP);
    }
    const char* path = ::getenv("MORVEL_FAULT_WRITE");
    if (path == nullptr || *path == '\0') return;
    const char* command = ::getenv("MORVEL_FAULT_WRITE_COMMAND");
    systemFaultsAtWrite(path, number(::getenv("MORVEL_FAULT_WRITE_AFTER")),
                        command != nullptr ? command : "",
                        static_cast<int>(number(::getenv("MORVEL_FAULT_WRITE_ERROR"))));
}

}  // namespace

extern "C" {

// Here and in the functions below the strings are copied, so the caller may pass temporaries, but
// none may be null.
void systemFaultsFullDisk(const char* prefix, long long room) {
    faults().fullPrefix = prefix;
    faults().room = room;
}

void systemFaultsAtWrite(const char* path, long long after, const char* command, int error) {
    faults().writePath = path;
    faults().writeAfter = after;
    faults().writeCommand = command;
    faults().writeError = error;
}

void systemFaultsAtOpen(const char* path, const char* command) {
    faults().openPath = path;
    faults().openCommand = command;
}

void systemFaultsAtOpenForWriting(const char* path, const char* command) {
    faults().openWritePath = path;
    faults().openWriteCommand = command;
}

void systemFaultsKillAtRename(const char* path) { faults().renamePath = path; }

void systemFaultsFailRename(const char* path, int error) {
    faults().failRenamePath = path;
    faults().renameError = error;
}

void systemFaultsRefuseWrites(const char* prefix, int error) {
    faults().refusePrefix = prefix;
    faults().refuseError = error;
}

void systemFaultsRefuseUnnamedFiles(const char* prefix, int error) {
    faults().tmpfilePrefix = prefix;
    faults().tmpfileError = error;
}

void systemFaultsFailSync(const char* path, int error) {
    systemFaultsFailLaterSync(path, 0, error);
}

// Setting a path again replaces its count and error.
void systemFaultsFailLaterSync(const char* path, int passed, int error) {
    faults().syncFaults[path] = {passed, error};
}

void systemFaultsBeforeNaming(const char* prefix, const char* command) {
    faults().namingPrefix = prefix;
    faults().namingCommand = command;
}

void systemFaultsCountReads(const char* prefix) {
    faults().readPrefix = prefix;
    faults().bytesRead = 0;
}

long long systemFaultsBytesRead() { return faults().bytesRead; }

// The log folder must exist already: the log file is created on demand, its folder is not.
void systemFaultsLogPowerCut(const char* prefix, const char* logFolder) {
    faults().powerPrefix = prefix;
    faults().powerLog = logFolder;
}

void systemFaultsPowerMark(const char* text) {
    if (!faults().powerPrefix.empty()) powerLine(std::string("mark ") + text + "\n");
}

// This also stops the power-cut log and sets the count of bytes read and the numbering of copies
// back to 0.
void systemFaultsClear() { faults() = Faults(); }

// With C linkage and the C library's own name, this definition is found first when the program
// calls fsync. The real one is looked up once and kept.
int fsync(int fd) {
    static const auto call = next<int (*)(int)>("fsync");
    return faultedSync(fd, call);
}

int fdatasync(int fd) {
    static const auto call = next<int (*)(int)>("fdatasync");
    return faultedSync(fd, call);
}

ssize_t read(int fd, void* data, size_t size) {
    static const auto call = next<ssize_t (*)(int, void*, size_t)>("read");
    const ssize_t n = call(fd, data, size);
    countRead(fd, n);
    return n;
}

ssize_t pread(int fd, void* data, size_t size, off_t at) {
    static const auto call = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    const ssize_t n = call(fd, data, size, at);
    countRead(fd, n);
    return n;
}

// Goes through the pread above, so its bytes are counted once.
ssize_t pread64(int fd, void* data, size_t size, off_t at) { return pread(fd, data, size, at); }

int unlinkat(int folder, const char* name, int flags) {
    // The file must be kept before the call: removing its last name could free the inode. Removing
    // a folder leaves nothing to link.
    if ((flags & AT_REMOVEDIR) == 0) keepVictim(folder, name);
    static const auto call = next<int (*)(int, const char*, int)>("unlinkat");
    return call(folder, name, flags);
}

int unlink(const char* name) {
    keepVictim(AT_FDCWD, name);
    static const auto call = next<int (*)(const char*)>("unlink");
    return call(name);
}

ssize_t write(int fd, const void* data, size_t size) {
    const ssize_t faulted = faultedWrite(fd, data, size);
    // -2 marks "no fault", since -1 is a failed write and 0 or more a count of bytes.
    return faulted != -2 ? faulted : realWrite(fd, data, size);
}

int rename(const char* from, const char* to) {
    // The order matters. The command may create or replace the file at the new name, so it runs
    // before keepVictim looks for what the rename will displace. The kill and the failure come
    // last, with the rename not yet made.
    beforeNaming(pathAt(AT_FDCWD, to));
    keepVictim(AT_FDCWD, to);
    killAtNewName(pathAt(AT_FDCWD, to));
    if (renameFails(pathAt(AT_FDCWD, to))) return -1;
    static const auto call = next<int (*)(const char*, const char*)>("rename");
    return call(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    beforeNaming(pathAt(toFolder, to));
    keepVictim(toFolder, to);
    killAtNewName(pathAt(toFolder, to));
    if (renameFails(pathAt(toFolder, to))) return -1;
    static const auto call = next<int (*)(int, const char*, int, const char*)>("renameat");
    return call(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    beforeNaming(pathAt(toFolder, to));
    // With RENAME_NOREPLACE an existing file at the new name makes the call fail, so no file there
    // can lose its name.
    if ((flags & RENAME_NOREPLACE) == 0) keepVictim(toFolder, to);
    killAtNewName(pathAt(toFolder, to));
    if (renameFails(pathAt(toFolder, to))) return -1;
    static const auto call =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return call(fromFolder, from, toFolder, to, flags);
}

// A link never replaces an existing name, so there is no file to keep. The fault of
// systemFaultsFailRename is not consulted here.
int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    beforeNaming(pathAt(toFolder, to));
    killAtNewName(pathAt(toFolder, to));
    static const auto call = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return call(fromFolder, from, toFolder, to, flags);
}

int openat(int folder, const char* name, int flags, ...) {
    mode_t mode = 0;
    // The mode argument is there only when a file may be created. O_TMPFILE shares a bit with
    // O_DIRECTORY, so the whole mask is compared; testing for any bit would take a plain open of a
    // folder for an unnamed file.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    Faults& f = faults();
    if (!f.openPath.empty() && pathAt(folder, name) == f.openPath) {
        const std::string command = f.openCommand;
        f.openPath.clear();
        runCommand(command);
    }
    // Tested after the fault for any open, so one open for writing can run both commands, that one
    // first.
    if ((flags & (O_WRONLY | O_RDWR)) != 0 && !f.openWritePath.empty() &&
        pathAt(folder, name) == f.openWritePath) {
        const std::string command = f.openWriteCommand;
        f.openWritePath.clear();
        runCommand(command);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && under(pathAt(folder, name), f.tmpfilePrefix)) {
        errno = f.tmpfileError;
        return -1;
    }
    static const auto call = next<int (*)(int, const char*, int, ...)>("openat");
    return call(folder, name, flags, mode);
}

int faccessat(int folder, const char* name, int mode, int flags) {
    // Only the question is answered here: an open for writing under the prefix still goes through,
    // as do checks that do not ask for W_OK.
    if ((mode & W_OK) != 0 && under(pathAt(folder, name), faults().refusePrefix)) {
        errno = faults().refuseError;
        return -1;
    }
    static const auto call = next<int (*)(int, const char*, int, int)>("faccessat");
    return call(folder, name, mode, flags);
}

}  // extern "C"
