// The order in which a save forces its steps to the disk, read from the real system calls: this
// test program saves in a child of strace, which logs each call with the files its descriptors
// name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

#include "file_test_folder.h"
#include "platform/checked_file.h"

namespace {

// The calls of one save, one a line, as strace logs them.
QStringList tracedSave(const QString& folder, const char* kind) {
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return {};
    const QString log = QDir(folder).filePath("strace.log");
    // A leak checker cannot run under ptrace: the sanitized build leaves it off in the child.
    const QByteArray command =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" MORVEL_SYNC_FOLDER='" +
        QFile::encodeName(folder) + "' MORVEL_SYNC_SAVE=" + kind + " strace -f -y -qq -o '" +
        QFile::encodeName(log) +
        "' -e trace=write,fsync,fdatasync,rename,renameat,renameat2,linkat,unlinkat '" + self +
        "' --gtest_also_run_disabled_tests --gtest_filter=CheckedFileSyncSave.DISABLED_Saves"
        " >/dev/null 2>&1";
    if (std::system(command.constData()) != 0) return {};
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    file.close();
    QFile::remove(log);
    return lines;
}

// The index of the first line at or after from that matches pattern; -1 when none does.
int firstFrom(const QStringList& lines, const QString& pattern, int from) {
    const QRegularExpression re(pattern);
    for (int i = std::max(from, 0); i < lines.size(); ++i) {
        if (re.match(lines[i]).hasMatch()) return i;
    }
    return -1;
}

// Each pattern is matched after the one before it; the line of each step found, -1 from the
// first that is missing.
std::vector<int> inOrder(const QStringList& lines, const QStringList& patterns) {
    std::vector<int> found;
    int at = 0;
    for (const QString& pattern : patterns) {
        at = at < 0 ? -1 : firstFrom(lines, pattern, at);
        found.push_back(at);
        if (at >= 0) ++at;
    }
    return found;
}

using CheckedFileSyncTest = FileTestFolder;

// A file replaced through a new one: the new bytes are synced, then the record and its folder,
// then the temporary is linked in and renamed over the file, then the folder is synced.
// Written in place: the backup is synced, then the record, then the backup's name and its
// folder; only then is the file written and synced, and the backup removed and its folder
// synced before the record goes.
TEST_F(CheckedFileSyncTest, ASaveForTheDiskIsSyncedInAnOrderThatCanAlwaysBeSettled) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
    const QString folder = QRegularExpression::escape(dir.path());
    const QString records = folder + "/records";
    struct Case {
        const char* kind;
        QStringList steps;
    };
    const Case cases[] = {
        {"rename",
         {"fsync\\(\\d+<" + folder + "/#\\d+>\\(deleted\\)",
          "fsync\\(\\d+<" + records + "/\\w{6}\\.new>", "rename.*\\d+<" + records + ">, \"\\w{6}\"",
          "fsync\\(\\d+<" + records + ">", "linkat\\(.*<" + folder + ">, \"row\\.tab\\.\\w{6}\"",
          "rename.*\"row\\.tab\\.\\w{6}\", \\d+<" + folder + ">, \"row\\.tab\"",
          "fsync\\(\\d+<" + folder + ">\\)"}},
        {"inplace",
         {"fsync\\(\\d+<" + folder + "/#\\d+>\\(deleted\\)",
          "fsync\\(\\d+<" + records + "/\\w{6}\\.new>", "fsync\\(\\d+<" + records + ">",
          "linkat\\(.*<" + folder + ">, \"row\\.tab\\.\\w{6}\"", "fsync\\(\\d+<" + folder + ">\\)",
          "write\\(\\d+<" + folder + "/row\\.tab>", "fsync\\(\\d+<" + folder + "/row\\.tab>",
          "unlinkat\\(\\d+<" + folder + ">, \"row\\.tab\\.\\w{6}\"",
          "fsync\\(\\d+<" + folder + ">\\)", "unlinkat\\(\\d+<" + records + ">, \"\\w{6}\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QStringList lines = tracedSave(dir.path(), c.kind);
        ASSERT_FALSE(lines.isEmpty()) << "the traced save did not run";
        const std::vector<int> found = inOrder(lines, c.steps);
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_GE(found[i], 0)
                << "step " << i << " missing or out of order: " << c.steps[i].toStdString() << "\n"
                << lines.filter(QRegularExpression("fsync|link|rename|row"))
                       .join('\n')
                       .toStdString();
        }
        EXPECT_EQ(bytes("row.tab"), QByteArray("saved\r\n"));
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }
}

// Run only by the test above, under strace: one save of the kind named.
TEST(CheckedFileSyncSave, DISABLED_Saves) {
    const QString folder = QFile::decodeName(qgetenv("MORVEL_SYNC_FOLDER"));
    ASSERT_FALSE(folder.isEmpty());
    const QString row = QDir(folder).filePath("row.tab");
    QFile file(row);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\r\n");
    file.close();
    if (qgetenv("MORVEL_SYNC_SAVE") == "inplace") {
        ASSERT_EQ(::link(QFile::encodeName(row).constData(),
                         QFile::encodeName(QDir(folder).filePath("other.tab")).constData()),
                  0);
    }
    checkedfile::setSaveRecordFolder(QDir(folder).filePath("records"));
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(row, "saved\r\n", error)) << error.toStdString();
    checkedfile::setSaveRecordFolder(QString());
}

}  // namespace
