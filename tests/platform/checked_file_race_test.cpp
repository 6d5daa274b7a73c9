// Saves and reads while the real system changes under them: a thread or child process renames
// folders and files in a loop, with no seam of the program's.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "file_test_folder.h"
#include "platform/checked_file.h"
#include "support/child_process.h"

namespace {

// The names in the folder, joined, so that a failure shows them.
std::string entries(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(QLatin1Char(' '))
        .toStdString();
}

// Swaps a folder for a link to another folder and back, again and again, until it is stopped;
// the folder is then back in its place.
class FolderSwapper {
public:
    FolderSwapper(const QString& folder, const QString& other)
        : folder_(QFile::encodeName(folder)),
          aside_(QFile::encodeName(folder + ".real")),
          other_(QFile::encodeName(other)),
          thread_([this] { run(); }) {}
    ~FolderSwapper() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int swaps() const { return swaps_; }

private:
    void run() {
        while (!stop_) {
            if (::rename(folder_.constData(), aside_.constData()) != 0) continue;
            [[maybe_unused]] const int linked = ::symlink(other_.constData(), folder_.constData());
            std::this_thread::yield();
            ::unlink(folder_.constData());
            ::rename(aside_.constData(), folder_.constData());
            ++swaps_;
            std::this_thread::yield();
        }
    }

    const QByteArray folder_;
    const QByteArray aside_;
    const QByteArray other_;
    std::atomic<bool> stop_{false};
    std::atomic<int> swaps_{0};
    std::thread thread_;
};

// A bound that only a hang reaches: the loops run until both sides did their share.
class HangBound {
public:
    bool passed() const { return std::chrono::steady_clock::now() > end_; }

private:
    std::chrono::steady_clock::time_point end_ =
        std::chrono::steady_clock::now() + std::chrono::minutes(3);
};

using CheckedFileRaceTest = FileTestFolder;

// The recovery folder and its record folder are the program's own: while Recovery/ is now and
// then a link to another folder, no recovery write reaches that folder, and none leaves a
// temporary or a record behind in either.
TEST_F(CheckedFileRaceTest, ARecoveryFolderSwappedForALinkIsNeverWrittenThrough) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("Recovery/saving"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    put("other/#rec00.tab", "theirs\r\n");
    checkedfile::setSaveRecordFolder(path("Recovery/saving"));
    int written = 0;
    FolderSwapper swapper(path("Recovery"), path("other"));
    // Until both did their share: writes that got through and swaps; only a hang ends it early.
    const HangBound bound;
    for (int i = 0; i < 200 || written == 0 || swapper.swaps() == 0; ++i) {
        ASSERT_FALSE(bound.passed()) << written << " written, " << swapper.swaps() << " swaps";
        QString error;
        written += checkedfile::replaceOwnFile(path("Recovery/#rec00.tab"),
                                               QByteArray(4096, static_cast<char>('a' + i % 26)),
                                               error, checkedfile::Flush::Copy);
    }
    swapper.stop();
    EXPECT_GT(written, 0);
    EXPECT_GT(swapper.swaps(), 0);
    EXPECT_EQ(entries(path("other")), "#rec00.tab");
    EXPECT_EQ(bytes("other/#rec00.tab"), QByteArray("theirs\r\n"));
    EXPECT_EQ(entries(path("Recovery")), "#rec00.tab saving");
    EXPECT_EQ(entries(path("Recovery/saving")), "");
    EXPECT_EQ(bytes("Recovery/#rec00.tab").size(), 4096);
}

// A row's folder swapped for a link to another folder during saves: each save is made whole in
// one folder, and none leaves a temporary behind in either, nor a record.
TEST_F(CheckedFileRaceTest, ASaveWhoseFolderIsSwappedLeavesNoTemporaryInEitherFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("rows"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    put("rows/row.tab", "old\r\n");
    put("elsewhere/row.tab", "theirs\r\n");
    checkedfile::setSaveRecordFolder(path("records"));
    QSet<QByteArray> saved{"old\r\n", "theirs\r\n"};
    FolderSwapper swapper(path("rows"), path("elsewhere"));
    const HangBound bound;
    for (int i = 0; i < 200 || swapper.swaps() == 0; ++i) {
        ASSERT_FALSE(bound.passed()) << swapper.swaps() << " swaps";
        const QByteArray bytes = "save " + QByteArray::number(i) + QByteArray(4096, 'x');
        saved << bytes;
        QString error;
        checkedfile::replaceFile(path("rows/row.tab"), bytes, error);
    }
    swapper.stop();
    EXPECT_GT(swapper.swaps(), 0);
    for (const char* folder : {"rows", "elsewhere"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(entries(path(folder)), "row.tab");
        EXPECT_TRUE(saved.contains(bytes(QString(folder) + "/row.tab")));
    }
    EXPECT_EQ(entries(path("records")), "");
}

// A save goes only where it was checked: with the row's folder swapped for a link now and then,
// a save checked in the row's own folder never lands in the other one.
TEST_F(CheckedFileRaceTest, ASaveCheckedInItsFolderNeverLandsInTheFolderSwappedIn) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("rows"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    put("rows/row.tab", "old\r\n");
    put("elsewhere/row.tab", "theirs\r\n");
    struct stat rows {};
    ASSERT_EQ(::stat(QFile::encodeName(path("rows")).constData(), &rows), 0);
    const checkedfile::DiskIdentity ownFolder{static_cast<quint64>(rows.st_dev),
                                              static_cast<quint64>(rows.st_ino)};
    int landed = 0;
    FolderSwapper swapper(path("rows"), path("elsewhere"));
    const HangBound bound;
    for (int i = 0; i < 200 || landed == 0 || swapper.swaps() == 0; ++i) {
        ASSERT_FALSE(bound.passed()) << landed << " landed, " << swapper.swaps() << " swaps";
        // A check that finds the link is a question the person is asked; here the answer is no.
        const checkedfile::SaveCheck checked = checkedfile::checkBeforeSave(path("rows/row.tab"));
        if (checked.folder != ownFolder) continue;
        QString error;
        if (checkedfile::replaceCheckedFile(path("rows/row.tab"), "save\r\n", checked, error)) {
            ++landed;
        }
    }
    swapper.stop();
    EXPECT_GT(swapper.swaps(), 0);
    EXPECT_GT(landed, 0);
    EXPECT_EQ(bytes("elsewhere/row.tab"), QByteArray("theirs\r\n"));
    EXPECT_EQ(entries(path("elsewhere")), "row.tab");
    EXPECT_EQ(entries(path("rows")), "row.tab");
}

// The folder swapped for a link after the check and swapped back while the save holds it open:
// the save opened the other folder, and the check of that handle, not of the name, refuses to
// make the new file there. The swaps are made at the save's own open of the file, so that no
// scheduler decides.
TEST_F(CheckedFileRaceTest, AFolderSwappedBackWhileTheSaveHoldsItIsNotWritten) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("rows"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    const checkedfile::SaveCheck checked = checkedfile::checkBeforeSave(path("rows/new.tab"));
    const QByteArray rows = QFile::encodeName(path("rows"));
    ASSERT_EQ(::rename(rows.constData(), (rows + ".real").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("elsewhere")).constData(), rows.constData()), 0);
    const QByteArray back = "rm '" + rows + "' && mv '" + rows + ".real' '" + rows + "'";
    systemFaultsAtOpen(QFile::encodeName(path("elsewhere/new.tab")).constData(), back.constData());
    QString error;
    EXPECT_FALSE(checkedfile::replaceCheckedFile(path("rows/new.tab"), "save\r\n", checked, error));
    EXPECT_FALSE(QFileInfo(path("rows")).isSymLink()) << "the swap back was not made";
    EXPECT_EQ(entries(path("elsewhere")), "");
    EXPECT_EQ(entries(path("rows")), "");
}

// What changed between the check and the write, one case at a time: nothing is written, in
// either place, and the reason is said.
TEST_F(CheckedFileRaceTest, AFolderOrFileChangedSinceTheCheckIsNotWritten) {
    struct Case {
        const char* name;
        // Given the row's folder and the other folder.
        std::function<void(const QByteArray&, const QByteArray&)> change;
    };
    const Case cases[] = {
        {"folder swapped for a link",
         [](const QByteArray& rows, const QByteArray& elsewhere) {
             ASSERT_EQ(::rename(rows.constData(), (rows + ".real").constData()), 0);
             ASSERT_EQ(::symlink(elsewhere.constData(), rows.constData()), 0);
         }},
        {"file renamed over", [](const QByteArray& rows, const QByteArray&) {
             QFile fresh(QFile::decodeName(rows + "/fresh.tab"));
             ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
             fresh.write("fresh\r\n");
             fresh.close();
             ASSERT_EQ(::rename((rows + "/fresh.tab").constData(), (rows + "/row.tab").constData()),
                       0);
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("rows")).removeRecursively();
        ::unlink(QFile::encodeName(path("rows")).constData());
        QDir(path("rows.real")).removeRecursively();
        QDir(path("elsewhere")).removeRecursively();
        ASSERT_TRUE(QDir(dir.path()).mkdir("rows"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
        put("rows/row.tab", "old\r\n");
        put("elsewhere/row.tab", "theirs\r\n");
        const checkedfile::SaveCheck checked = checkedfile::checkBeforeSave(path("rows/row.tab"));
        c.change(QFile::encodeName(path("rows")), QFile::encodeName(path("elsewhere")));
        const QByteArray before = bytes("rows/row.tab");
        QString error;
        EXPECT_FALSE(
            checkedfile::replaceCheckedFile(path("rows/row.tab"), "save\r\n", checked, error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(bytes("rows/row.tab"), before);
        EXPECT_EQ(bytes("elsewhere/row.tab"), QByteArray("theirs\r\n"));
        EXPECT_EQ(entries(path("elsewhere")), "row.tab");
    }
    // Unchanged, it is written.
    const checkedfile::SaveCheck checked = checkedfile::checkBeforeSave(path("elsewhere/row.tab"));
    QString error;
    EXPECT_TRUE(
        checkedfile::replaceCheckedFile(path("elsewhere/row.tab"), "save\r\n", checked, error))
        << error.toStdString();
    EXPECT_EQ(bytes("elsewhere/row.tab"), QByteArray("save\r\n"));
}

// A FIFO renamed over a row's file, again and again, while the file is read (as opening a row,
// the check before a save and a project load read it): every read ends at once, with the bytes
// of the file or a refusal, and none waits for a writer that never comes.
TEST_F(CheckedFileRaceTest, AFifoRenamedOverTheFileNeverHoldsARead) {
    const QByteArray row = QFile::encodeName(path("row.tab"));
    const QByteArray fifo = QFile::encodeName(path("fifo"));
    const QByteArray fresh = QFile::encodeName(path("fresh"));
    put("row.tab", "row\r\n");
    const pid_t swapper = ::fork();
    if (swapper == 0) {
        for (;;) {
            ::mkfifo(fifo.constData(), 0600);
            ::rename(fifo.constData(), row.constData());
            const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            [[maybe_unused]] const ssize_t n = ::write(fd, "row\r\n", 5);
            ::close(fd);
            ::rename(fresh.constData(), row.constData());
        }
    }
    ASSERT_GT(swapper, 0);
    const ChildEnd end = runInChild([&]() -> QString {
        int read = 0;
        int refused = 0;
        // On a busy machine one kind may take a while to come round: read on until both have.
        const HangBound bound;
        for (int i = 0; i < 2000 || read == 0 || refused == 0; ++i) {
            if (bound.passed()) break;
            // One read that hangs ends the child by this alarm; a slow loop does not.
            ::alarm(60);
            QString error;
            const std::optional<QByteArray> bytes =
                checkedfile::readFile(path("row.tab"), 1000, error);
            if (bytes && *bytes != "row\r\n") return QStringLiteral("read %1").arg(*bytes);
            if (!bytes && error != QStringLiteral("通常のファイルではありません。") &&
                error != QStringLiteral("ファイルかフォルダーがありません。")) {
                return error;
            }
            (bytes ? read : refused)++;
        }
        return QStringLiteral("%1 %2").arg(read > 0).arg(refused > 0);
    });
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    EXPECT_EQ(end.signal, 0) << "a read hung";
    EXPECT_EQ(end.said, QStringLiteral("1 1"));
}

}  // namespace
