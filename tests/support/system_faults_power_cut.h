#pragma once
// The model of a power cut that tests settle against: a power cut keeps of a folder only the
// names it had at its last sync, and of a file only the bytes it had at its last sync (a file
// never synced is empty). From the log that support/system_faults.h writes, the states the disk
// can be left in are the one when the log is marked and one after each later sync or mark. A
// state is made again on the disk with the very files (inodes) it names, so that what a start
// checks of identities holds as after a real cut.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "support/system_faults.h"

struct PowerCutEntry {
    QByteArray name;
    quint64 inode = 0;
    bool folder = false;
};

struct PowerCutState {
    // The names each synced folder keeps, by its path.
    std::map<QString, std::vector<PowerCutEntry>> folders;
    // The inodes whose bytes were synced, and the copy in the log that holds them.
    std::map<quint64, QByteArray> data;
    // The marks logged up to this state.
    QStringList marks;
};

class PowerCutLog {
public:
    // Logs what a power cut would leave under watched, from now until the object goes.
    explicit PowerCutLog(const QString& watched)
        : watched_(QDir(watched).absolutePath()),
          log_(QFileInfo(watched_).absolutePath() + QStringLiteral("/power-XXXXXX")) {
        systemFaultsLogPowerCut(QFile::encodeName(watched_).constData(),
                                QFile::encodeName(log_.path()).constData());
    }
    ~PowerCutLog() { stop(); }
    PowerCutLog(const PowerCutLog&) = delete;
    PowerCutLog& operator=(const PowerCutLog&) = delete;

    void stop() { systemFaultsLogPowerCut("", ""); }
    // Syncs every folder and file under the watched folder: the disk before the test's steps.
    void syncAll() const {
        syncPath(watched_);
        QDirIterator it(watched_, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) syncPath(it.next());
    }
    void mark(const char* text) const { systemFaultsPowerMark(text); }

    // The states from the first mark on.
    std::vector<PowerCutState> states() const {
        std::vector<PowerCutState> states;
        QFile file(log_.filePath(QStringLiteral("log")));
        if (!file.open(QIODevice::ReadOnly)) return states;
        PowerCutState now;
        QString folder;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> items = line.split(' ');
            if (items[0] == "folder") {
                folder = QFile::decodeName(unhex(items.value(1)));
                now.folders[folder].clear();
            } else if (items[0] == "entry" && items.size() == 4) {
                now.folders[folder].push_back(
                    {unhex(items[1]), items[2].toULongLong(), items[3] == "d"});
            } else if (items[0] == "data" && items.size() == 3) {
                now.data[items[1].toULongLong()] = items[2];
                if (!now.marks.isEmpty()) states.push_back(now);
            } else if (items[0] == "done") {
                if (!now.marks.isEmpty()) states.push_back(now);
            } else if (items[0] == "mark") {
                now.marks << QString::fromUtf8(line.mid(5));
                states.push_back(now);
            }
        }
        return states;
    }

    // Makes the disk under the watched folder hold what state keeps; false, saying why, when a
    // file it names is lost.
    bool restore(const PowerCutState& state, QString& why) const {
        std::map<quint64, bool> named;
        for (const auto& [path, entries] : state.folders) {
            const auto above = state.folders.find(QFileInfo(path).absolutePath());
            if (path != watched_ && above != state.folders.end() &&
                !listsFolder(above->second, QFile::encodeName(QFileInfo(path).fileName()))) {
                continue;  // removed with the folder above
            }
            QDir().mkpath(path);
            clear(path, entries);
            for (const PowerCutEntry& entry : entries) {
                const QByteArray to = QFile::encodeName(path) + '/' + entry.name;
                if (entry.folder) {
                    ::mkdir(to.constData(), 0700);
                    if (state.folders.count(QFile::decodeName(to)) == 0)
                        clear(QFile::decodeName(to), {});
                    continue;
                }
                if (::link(kept(entry.inode).constData(), to.constData()) != 0) {
                    why = QStringLiteral("inode %1 lost").arg(entry.inode);
                    return false;
                }
                named[entry.inode] = true;
            }
        }
        for (const auto& [inode, unused] : named) {
            const auto synced = state.data.find(inode);
            QByteArray bytes;
            if (synced != state.data.end()) {
                QFile copy(log_.filePath(QStringLiteral("data.") + synced->second));
                if (!copy.open(QIODevice::ReadOnly)) return false;
                bytes = copy.readAll();
            }
            QFile file(QFile::decodeName(kept(inode)));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(bytes) != bytes.size()) {
                why = QStringLiteral("inode %1 not written").arg(inode);
                return false;
            }
        }
        return true;
    }

private:
    static void syncPath(const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }
    static QByteArray unhex(const QByteArray& text) {
        return text == "-" ? QByteArray() : QByteArray::fromHex(text);
    }
    static bool listsFolder(const std::vector<PowerCutEntry>& entries, const QByteArray& name) {
        for (const PowerCutEntry& entry : entries) {
            if (entry.folder && entry.name == name) return true;
        }
        return false;
    }
    QByteArray kept(quint64 inode) const {
        return QFile::encodeName(log_.filePath(QStringLiteral("ino.%1").arg(inode)));
    }
    // Removes every file's name from the folder, each file kept by its inode first, and every
    // folder in it that entries does not list, with what it holds.
    void clear(const QString& path, const std::vector<PowerCutEntry>& entries) const {
        QDirIterator it(path,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString inner = it.next();
            const QByteArray name = QFile::encodeName(inner);
            struct stat seen {};
            if (::lstat(name.constData(), &seen) != 0) continue;
            if (!S_ISDIR(seen.st_mode)) {
                // Already kept when the link fails with EEXIST.
                if (S_ISREG(seen.st_mode) &&
                    ::link(name.constData(), kept(seen.st_ino).constData()) != 0) {
                }
                ::unlink(name.constData());
            } else if (!listsFolder(entries, QFile::encodeName(it.fileName()))) {
                clear(inner, {});
                QDir(inner).removeRecursively();
            }
        }
    }

    const QString watched_;
    QTemporaryDir log_;
};
