// The calls of the C library that a test may put a fault into; see system_faults.h.

#include "support/system_faults.h"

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
#include <string>

namespace {

struct Faults {
    std::string fullPrefix;
    long long room = 0;
    std::string writePath;
    long long writeAfter = 0;
    std::string writeCommand;
    int writeError = 0;
    std::string openPath;
    std::string openCommand;
    std::string renamePath;
    std::string failRenamePath;
    int renameError = 0;
    std::string refusePrefix;
    int refuseError = 0;
};

Faults& faults() {
    static Faults kept;
    return kept;
}

template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

// The path a descriptor names, without the mark of a removed file.
std::string pathOf(int fd) {
    char link[64];
    char target[4096];
    ::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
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
    return pathOf(folder) + "/" + name;
}

bool under(const std::string& path, const std::string& prefix) {
    return !prefix.empty() && path.compare(0, prefix.size(), prefix) == 0;
}

using WriteCall = ssize_t (*)(int, const void*, size_t);

ssize_t realWrite(int fd, const void* data, size_t size) {
    static const WriteCall call = next<WriteCall>("write");
    return call(fd, data, size);
}

// A write into a file under a fault: what it lets through, then the fault; -1 with errno, or
// the bytes written, when the fault is met; -2 when no fault applies.
ssize_t faultedWrite(int fd, const void* data, size_t size) {
    Faults& f = faults();
    if (f.fullPrefix.empty() && f.writePath.empty()) return -2;
    const std::string path = pathOf(fd);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) return -2;
    const long long end = static_cast<long long>(at) + static_cast<long long>(size);
    if (!f.writePath.empty() && path == f.writePath && end > f.writeAfter) {
        const std::string command = f.writeCommand;
        const int error = f.writeError;
        const long long after = f.writeAfter;
        f.writePath.clear();
        if (!command.empty() && ::system(command.c_str()) != 0) {
            ::fprintf(stderr, "system_faults: the command failed: %s\n", command.c_str());
        }
        if (after > at) realWrite(fd, data, static_cast<size_t>(after - at));
        if (error == 0) ::raise(SIGKILL);
        errno = error;
        return -1;
    }
    if (under(path, f.fullPrefix) && end > f.room) {
        struct stat seen {};
        if (::fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) return -2;
        if (at < f.room) return realWrite(fd, data, static_cast<size_t>(f.room - at));
        errno = ENOSPC;
        return -1;
    }
    return -2;
}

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

long long number(const char* text) { return text != nullptr ? ::atoll(text) : 0; }

// Faults given to a preloaded copy through its environment.
__attribute__((constructor)) void faultsFromEnvironment() {
    const char* path = ::getenv("MORVEL_FAULT_WRITE");
    if (path == nullptr || *path == '\0') return;
    const char* command = ::getenv("MORVEL_FAULT_WRITE_COMMAND");
    systemFaultsAtWrite(path, number(::getenv("MORVEL_FAULT_WRITE_AFTER")),
                        command != nullptr ? command : "",
                        static_cast<int>(number(::getenv("MORVEL_FAULT_WRITE_ERROR"))));
}

}  // namespace

extern "C" {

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

void systemFaultsKillAtRename(const char* path) { faults().renamePath = path; }

void systemFaultsFailRename(const char* path, int error) {
    faults().failRenamePath = path;
    faults().renameError = error;
}

void systemFaultsRefuseWrites(const char* prefix, int error) {
    faults().refusePrefix = prefix;
    faults().refuseError = error;
}

void systemFaultsClear() { faults() = Faults(); }

ssize_t write(int fd, const void* data, size_t size) {
    const ssize_t faulted = faultedWrite(fd, data, size);
    return faulted != -2 ? faulted : realWrite(fd, data, size);
}

int rename(const char* from, const char* to) {
    killAtNewName(pathAt(AT_FDCWD, to));
    if (renameFails(pathAt(AT_FDCWD, to))) return -1;
    static const auto call = next<int (*)(const char*, const char*)>("rename");
    return call(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    killAtNewName(pathAt(toFolder, to));
    if (renameFails(pathAt(toFolder, to))) return -1;
    static const auto call = next<int (*)(int, const char*, int, const char*)>("renameat");
    return call(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    killAtNewName(pathAt(toFolder, to));
    if (renameFails(pathAt(toFolder, to))) return -1;
    static const auto call =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return call(fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    killAtNewName(pathAt(toFolder, to));
    static const auto call = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return call(fromFolder, from, toFolder, to, flags);
}

int openat(int folder, const char* name, int flags, ...) {
    mode_t mode = 0;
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
        if (::system(command.c_str()) != 0) {
            ::fprintf(stderr, "system_faults: the command failed: %s\n", command.c_str());
        }
    }
    static const auto call = next<int (*)(int, const char*, int, ...)>("openat");
    return call(folder, name, flags, mode);
}

int faccessat(int folder, const char* name, int mode, int flags) {
    if ((mode & W_OK) != 0 && under(pathAt(folder, name), faults().refusePrefix)) {
        errno = faults().refuseError;
        return -1;
    }
    static const auto call = next<int (*)(int, const char*, int, int)>("faccessat");
    return call(folder, name, mode, flags);
}

}  // extern "C"
