#pragma once
// Runs a part of a test in a child process: one the kernel may kill in the middle of a write,
// or one in a user namespace of its own, where it may mount file systems as root of that
// namespace. The child tells its result through a pipe; nothing it does reaches the parent's
// memory.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstring>
#include <functional>

struct ChildEnd {
    // What the body returned, or "skip: " and why the namespace could not be made.
    QString said;
    // The signal that ended the child, 0 when it ended by itself.
    int signal = 0;
    bool skipped() const { return said.startsWith(QStringLiteral("skip: ")); }
};

namespace childprocess {

inline bool writeText(const char* path, const QByteArray& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.constData(), text.size()) == text.size();
    ::close(fd);
    return written;
}

// Makes this (single-threaded) process root of a new user namespace with a mount namespace of
// its own whose mounts stay private; empty, or why it cannot.
inline QString enterUserNamespace() {
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray gid = QByteArray::number(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return QStringLiteral("no user namespace here (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + gid + " 1") ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return QStringLiteral("the user namespace cannot mount (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return QString();
}

}  // namespace childprocess

// Runs body in a child process, in a user namespace of its own when inNamespace is set, and
// waits for its end.
inline ChildEnd runInChild(const std::function<QString()>& body, bool inNamespace = false) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {QStringLiteral("no pipe"), 0};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        QString said = inNamespace ? childprocess::enterUserNamespace() : QString();
        said = said.isEmpty() ? body() : QStringLiteral("skip: ") + said;
        const QByteArray bytes = said.toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(pipe[1], bytes.constData(), bytes.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            said.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {QString::fromUtf8(said), WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}
