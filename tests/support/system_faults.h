#pragma once
// Faults put into the system calls of the process from outside the program's code: the library
// behind this header replaces the C library's write, read, sync, rename, link, unlink, open and
// access calls and passes each one on unless a fault set here matches it. Linked into a test
// executable, or preloaded into the real program (LD_PRELOAD, with the variables
// MORVEL_FAULT_WRITE, _AFTER, _ERROR and _COMMAND for systemFaultsAtWrite, and
// MORVEL_FAULT_NO_TMPFILE for systemFaultsRefuseUnnamedFiles with EOPNOTSUPP), it changes only
// what a call returns, or ends the process at it. Paths are absolute; a file is known by the
// path its descriptor names (/proc/self/fd).

extern "C" {
// Writes into any file under prefix fail with ENOSPC once the file would grow past room bytes
// (the bytes up to there are written); an empty prefix lifts it.
void systemFaultsFullDisk(const char* prefix, long long room);
// At the first write into the file at path that would take it past after bytes from its
// start, command (when not empty) is run by the shell, as another program would, then the
// bytes up to after are written, then the process is killed (error 0) or the write fails with
// error. Once only; an empty path lifts it.
void systemFaultsAtWrite(const char* path, long long after, const char* command, int error);
// At the first open of the file at path (as the path reads through the folder it is opened
// in), command is run by the shell before the open goes on. Once only.
void systemFaultsAtOpen(const char* path, const char* command);
// The same at the first open of that file for writing.
void systemFaultsAtOpenForWriting(const char* path, const char* command);
// A rename or link whose new name is path kills the process before it is made.
void systemFaultsKillAtRename(const char* path);
// A rename whose new name is path fails with error, once.
void systemFaultsFailRename(const char* path, int error);
// Whether a file under prefix may be written (access W_OK) is answered with error.
void systemFaultsRefuseWrites(const char* prefix, int error);
// An unnamed file (O_TMPFILE) asked for in a folder under prefix is refused with error, as a
// file system without them refuses it (EOPNOTSUPP).
void systemFaultsRefuseUnnamedFiles(const char* prefix, int error);
// The next fsync or fdatasync of the file or folder at path fails with error, once.
void systemFaultsFailSync(const char* path, int error);
// The same for the sync of path that follows `passed` syncs of it that go through. A sync fault
// set for one path leaves those of others as they are.
void systemFaultsFailLaterSync(const char* path, int passed, int error);
// At the first rename or link whose new name starts with prefix, command is run by the shell
// before the call goes on. Once only.
void systemFaultsBeforeNaming(const char* prefix, const char* command);
// Counts from now the bytes read from files under prefix; systemFaultsBytesRead says how many.
void systemFaultsCountReads(const char* prefix);
long long systemFaultsBytesRead();
// Logs into logFolder (on the same file system, outside prefix) what a power cut would leave
// under prefix: after each sync of a folder its names and their inodes, after each sync of a
// file a copy of its bytes; a file about to lose a name is kept there by its inode. See
// support/system_faults_power_cut.h. An empty prefix stops the log.
void systemFaultsLogPowerCut(const char* prefix, const char* logFolder);
// A line of the test's own in that log ("returned" once a save has returned, say).
void systemFaultsPowerMark(const char* text);
// Lifts every fault.
void systemFaultsClear();
}

// Every fault lifted at the end of the scope.
struct SystemFaultsCleared {
    SystemFaultsCleared() = default;
    SystemFaultsCleared(const SystemFaultsCleared&) = delete;
    SystemFaultsCleared& operator=(const SystemFaultsCleared&) = delete;
    ~SystemFaultsCleared() { systemFaultsClear(); }
};
