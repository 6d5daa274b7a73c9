// The real program, started as a process as a person starts it and ended through its File menu's
// 終了 (tests/support/program_driver.cpp answers its message boxes and ends it): where its
// per-user files go without a home folder, a folder path that is not UTF-8, a folder where no
// lock can be made, and the start after a save written in place was killed.

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "program_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path bytePath(const QByteArray& bytes) { return fs::path(bytes.toStdString()); }

// A copy of the program folder at the folder given as bytes (its name need not be UTF-8).
void copyProgramFolderTo(const QByteArray& to) {
    fs::create_directories(bytePath(to));
    for (const auto& entry : fs::directory_iterator(MORVEL_PROGRAM_FOLDER)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), bytePath(to) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
}

// One start of the real program: its working folder and program given as bytes.
class RealProgram {
public:
    RealProgram(const QByteArray& program, const QByteArray& workFolder, const QString& log)
        : program_(program), workFolder_(workFolder), log_(log) {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("MORVEL_MIDI"), QStringLiteral("record"));
        env_.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PROGRAM_DRIVER));
        env_.insert(QStringLiteral("MORVEL_DRIVER_LOG"), log);
        // The driver is preloaded ahead of the sanitizer's runtime in the sanitized build.
        const QString asan = env_.value(QStringLiteral("ASAN_OPTIONS"));
        env_.insert(QStringLiteral("ASAN_OPTIONS"),
                    asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    }
    ~RealProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void set(const QString& name, const QString& value) { env_.insert(name, value); }
    void unset(const QString& name) { env_.remove(name); }

    bool start() {
        std::vector<QByteArray> strings;
        for (const QString& line : env_.toStringList()) strings.push_back(line.toLocal8Bit());
        std::vector<char*> envp;
        for (QByteArray& s : strings) envp.push_back(s.data());
        envp.push_back(nullptr);
        QByteArray program = program_;
        char* argv[] = {program.data(), nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(workFolder_.constData()) == 0)
                ::execve(program.constData(), argv, envp.data());
            ::_exit(127);
        }
        return pid_ > 0;
    }

    // Waits for the end, at most the hang bound; the wait status, or nullopt when it did not
    // end.
    std::optional<int> waitStatus() {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > bound) return std::nullopt;
            QThread::msleep(20);
        }
        pid_ = 0;
        return status;
    }

    // Waits for the end, at most the hang bound; the exit code, or nullopt when it did not end
    // by itself.
    std::optional<int> wait() {
        const std::optional<int> status = waitStatus();
        if (!status || !WIFEXITED(*status)) return std::nullopt;
        return WEXITSTATUS(*status);
    }

    // Whether it has ended by itself, waiting until it either has or its main window shows.
    bool endedOrShown() {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < bound) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return true;
            }
            if (said().contains(QStringLiteral("frmMain"))) return false;
            QThread::msleep(20);
        }
        return false;
    }

    // The message boxes' texts, then "frmMain" once the main window showed.
    QString said() const {
        QFile f(log_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // One run to its normal end; the exit code, or -1 when it did not end by itself.
    int run() {
        if (!start()) return -1;
        return wait().value_or(-1);
    }

private:
    QByteArray program_;
    QByteArray workFolder_;
    QString log_;
    QProcessEnvironment env_;
    pid_t pid_ = 0;
};

// What stands in a folder, recursively, one line each: a file's path with its content's digest,
// a folder's path. A file of the name except is left out.
std::string contents(const QString& folder, const QString& except = QString()) {
    QStringList seen;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == except) continue;
        QFile f(path);
        seen << path + QLatin1Char(' ') +
                    (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)
                         ? QStringLiteral("folder")
                         : QString::fromLatin1(
                               QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(16)));
    }
    seen.sort();
    return seen.join(QLatin1Char('\n')).toStdString();
}

// The entries of the root of the file system and what its .config/Morvel holds.
std::string rootSnapshot() {
    return QDir(QStringLiteral("/"))
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               .join(QLatin1Char(' '))
               .toStdString() +
           "\n" + contents(QStringLiteral("/.config/Morvel"));
}

class StartAndEnd : public ::testing::Test {
protected:
    QString path(const QString& name) const { return base.filePath(name); }
    QTemporaryDir base;
};

// The per-user files go to XDG_CONFIG_HOME when it is an absolute path, else to HOME's .config;
// with neither (a relative value being none) nothing per user is written anywhere: not at the
// root of the file system, not in the working folder, and Qt's own (its file dialog's) neither.
// The program starts, says what is not kept, shows its file dialog and ends through 終了, which
// stores the window's place and clears the run flag where there is a place for them.
TEST_F(StartAndEnd, WithoutAHomeFolderNothingIsWrittenAtTheRoot) {
    struct Case {
        // The values given, "~" standing for the test's folder; nullptr: unset.
        const char* home;
        const char* config;
        const char* folder;  // where the per-user files go, under the test's folder; "": nowhere
    };
    const Case cases[] = {
        {nullptr, nullptr, ""},
        {nullptr, "relcfg", ""},
        {"", "", ""},
        {"~/home", "relcfg", "home/.config/Morvel"},
        {"~/home", "~/config", "config/Morvel"},
        {nullptr, "~/config", "config/Morvel"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("HOME=%1 XDG_CONFIG_HOME=%2")
                         .arg(c.home ? c.home : "(unset)", c.config ? c.config : "(unset)")
                         .toStdString());
        const QString work = path(QStringLiteral("work%1").arg(++run));
        copyProgramFolder((QDir().mkpath(work), work));
        // The program's settings file is written at its end.
        const std::string programFiles = contents(work, QStringLiteral("Morvel.ini"));
        const std::string rootBefore = rootSnapshot();
        const bool rootConfigBefore = QFileInfo::exists(QStringLiteral("/.config"));

        RealProgram program(QFile::encodeName(work + "/Quorim"), QFile::encodeName(work),
                            path(QStringLiteral("said%1").arg(run)));
        program.unset(QStringLiteral("MORVEL_REGISTRY"));
        // Its wizard confirmed, ﾌｧｲﾙ → 開く shows a file dialog, whose settings Qt keeps per user.
        program.set(QStringLiteral("MORVEL_DRIVER_RUN"), QStringLiteral("mnuFileOpen"));
        for (const auto& [name, value] :
             {std::pair{"HOME", c.home}, {"XDG_CONFIG_HOME", c.config}}) {
            if (value == nullptr) {
                program.unset(QString::fromLatin1(name));
            } else {
                program.set(QString::fromLatin1(name),
                            QString::fromUtf8(value).replace(QLatin1Char('~'), base.path()));
            }
        }
        EXPECT_EQ(program.run(), 0) << program.said().toStdString();
        const QString said = program.said();
        EXPECT_TRUE(said.contains(QStringLiteral("frmMain"))) << said.toStdString();

        // The working folder holds what it held and the empty Recovery folder.
        EXPECT_TRUE(QDir(work).rmdir(QStringLiteral("Recovery")));
        EXPECT_EQ(contents(work, QStringLiteral("Morvel.ini")), programFiles);
        EXPECT_EQ(rootSnapshot(), rootBefore);
        if (!rootConfigBefore) QDir(QStringLiteral("/.config")).removeRecursively();

        const bool nowhere = *c.folder == '\0';
        EXPECT_EQ(said.contains(QStringLiteral("ホームフォルダーが分からない")), nowhere)
            << said.toStdString();
        if (!nowhere) {
            // Written at the end: the window's place and the cleared run flag.
            QSettings kept(path(QString::fromUtf8(c.folder) + "/Morvel.conf"),
                           QSettings::IniFormat);
            EXPECT_TRUE(kept.contains(QStringLiteral("Settings/MainLeft")));
            EXPECT_TRUE(QFileInfo::exists(path(QString::fromUtf8(c.folder) + "/registry.ini")));
            EXPECT_TRUE(
                QFileInfo::exists(path(QString::fromUtf8(c.folder) + "/../QtProject.conf")));
        }
    }
}

// Every event inotify saw in one folder: the entry's name ("" for the folder itself) with what
// was done.
class FolderWatch {
public:
    explicit FolderWatch(const QByteArray& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.constData(), IN_ALL_EVENTS);
    }
    ~FolderWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool valid() const { return fd_ >= 0; }
    std::string events() const {
        QStringList seen;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                seen << QStringLiteral("%1 %2")
                            .arg(event->len ? codepage::fromCp932Lenient(event->name) : QString())
                            .arg(event->mask, 0, 16);
                p += sizeof(inotify_event) + event->len;
            }
        }
        return seen.join(QLatin1Char(',')).toStdString();
    }

private:
    int fd_;
};

// A program folder or working folder named in code page 932 bytes (モーベル) reads as U+FFFD
// in its place, and every path made from it names a UTF-8 look-alike folder beside it. The
// program refuses to start, naming the folder as it reads in code page 932, and reads, writes and
// loads nothing in either: the look-alike's settings file, program and component (a library that
// leaves a mark when loaded) stay untouched, no lock and no Recovery folder appear.
TEST_F(StartAndEnd, AFolderPathThatIsNotUtf8IsRefusedBeforeAnythingIsTouched) {
    const QByteArray name = *codepage::toCp932(QStringLiteral("モーベル"));
    const QByteArray parent = QFile::encodeName(base.path()) + '/';
    const QByteArray cp932 = parent + name;
    const QByteArray lookAlike = QFile::encodeName(QFile::decodeName(cp932));
    ASSERT_NE(lookAlike, cp932);
    copyProgramFolderTo(cp932);
    const QString utf8 = path(QStringLiteral("program"));
    copyProgramFolder((QDir().mkpath(utf8), utf8));
    // The look-alike: a settings file, the program, and a component that marks its loading.
    const QString alike = QFile::decodeName(lookAlike);
    ASSERT_TRUE(QDir().mkpath(alike));
    ASSERT_TRUE(QFile::copy(utf8 + "/Morvel.ini", alike + "/Morvel.ini"));
    ASSERT_TRUE(QFile::copy(utf8 + "/Quorim", alike + "/Quorim"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MARKING_LIBRARY), alike + "/libParlex.so"));
    const QString mark = path(QStringLiteral("mark"));
    // Where a start would register the component it loads.
    const QString registry = path(QStringLiteral("registry.ini"));

    struct Case {
        const char* what;
        QByteArray program;
        QByteArray workFolder;
        // The folder named in the refusal.
        const char* said;
    };
    const Case cases[] = {
        {"program and working folder", cp932 + "/Quorim", cp932, "プログラムのフォルダー「"},
        {"program folder", cp932 + "/Quorim", QFile::encodeName(utf8), "プログラムのフォルダー「"},
        {"working folder", QFile::encodeName(utf8) + "/Quorim", cp932, "作業フォルダー「"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto alikeBefore = contents(alike);
        const auto utf8Before = contents(utf8);
        const FolderWatch watchCp932(cp932);
        const FolderWatch watchAlike(lookAlike);
        ASSERT_TRUE(watchCp932.valid() && watchAlike.valid());

        RealProgram program(c.program, c.workFolder, path(QStringLiteral("said%1").arg(++run)));
        program.set(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("user")));
        program.set(QStringLiteral("MORVEL_REGISTRY"), registry);
        program.set(QStringLiteral("MORVEL_TEST_MARK"), mark);
        EXPECT_EQ(program.run(), 0);
        // Before this test looks into them itself.
        const std::string seenAlike = watchAlike.events();
        const QString seenCp932 = QString::fromStdString(watchCp932.events());
        const QString said = program.said();

        EXPECT_TRUE(
            said.contains(QString::fromUtf8(c.said) + base.path() + QStringLiteral("/モーベル」")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("UTF-8"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("frmMain"))) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(mark));
        EXPECT_EQ(contents(alike), alikeBefore);
        EXPECT_EQ(contents(utf8), utf8Before);
        EXPECT_FALSE(fs::exists(bytePath(cp932) / "Morvel.lock"));
        EXPECT_FALSE(fs::exists(bytePath(cp932) / "Recovery"));
        EXPECT_FALSE(QFileInfo::exists(registry));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("user"))));
        // Nothing was opened in the look-alike; in the folder of code page 932 bytes only the
        // program the system started.
        EXPECT_EQ(seenAlike, "");
        for (const QString& event : seenCp932.split(',')) {
            EXPECT_TRUE(event.isEmpty() || event.startsWith(QStringLiteral("Quorim ")))
                << event.toStdString();
        }
    }
    // Qt cannot name it to remove it.
    fs::remove_all(bytePath(cp932));
}

// Where no lock can be made (the working folder made immutable, its Recovery folder not), two
// copies could run there at once, each removing the other's recovery copies at its end and
// settling the other's save records at its start. A copy without the lock does not run: both
// copies say why, and another copy's recovery copy, save record and temporary stay as they are.
TEST_F(StartAndEnd, ACopyThatCannotLockTheFolderDoesNotRunAndLeavesAnothersFiles) {
    const QString work = path(QStringLiteral("work"));
    copyProgramFolder((QDir().mkpath(work), work));
    ASSERT_TRUE(QDir(work).mkpath(QStringLiteral("Recovery/saving")));
    // What a running copy keeps there: a row's recovery copy and the record of a save under way
    // with its temporary.
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(work + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QFile::copy(QStringLiteral(MORVEL_RENDER_FIXTURES "/repeat_end_six_strings.tab"),
                work + "/Recovery/#rec00.tab");
    put(QStringLiteral("song.tab"), "old");
    put(QStringLiteral("song.tab.Ab3dEf"), "new");
    put(QStringLiteral("Recovery/saving/Ab3dEf"),
        (work + "/song.tab\n" + work + "/song.tab.Ab3dEf\n").toUtf8());
    const auto before = contents(work);
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), work}) != 0) {
        GTEST_SKIP() << "no immutable folders on this file system";
    }
    struct Unfreeze {
        QString folder;
        ~Unfreeze() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder}); }
    } unfreeze{work};

    // The first copy stays running if it starts; the second ends through 終了.
    RealProgram first(QFile::encodeName(work + "/Quorim"), QFile::encodeName(work),
                      path(QStringLiteral("said1")));
    RealProgram second(QFile::encodeName(work + "/Quorim"), QFile::encodeName(work),
                       path(QStringLiteral("said2")));
    for (RealProgram* copy : {&first, &second}) {
        copy->set(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("user")));
        copy->set(QStringLiteral("MORVEL_REGISTRY"), path(QStringLiteral("registry.ini")));
    }
    first.set(QStringLiteral("MORVEL_DRIVER_END"), QStringLiteral("0"));
    ASSERT_TRUE(first.start());
    const bool firstEnded = first.endedOrShown();
    EXPECT_EQ(second.run(), 0);
    EXPECT_EQ(contents(work), before);

    EXPECT_TRUE(firstEnded);
    for (const RealProgram* copy : {&first, &second}) {
        const QString said = copy->said();
        EXPECT_TRUE(said.contains(QStringLiteral("ロックファイル「Morvel.lock」を作れない")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("この操作は許可されていません。")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("frmMain"))) << said.toStdString();
    }
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes bytes over the file at file with plain system calls, as another program does.
bool writeAsAnotherProgram(const QString& file, const QByteArray& bytes, int flags) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | flags, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    return ::close(fd) == 0 && written;
}

// A save written in place (the file has a second hard link, other.tab), killed by the preloaded
// system faults library at the first write into the file, 200 bytes into it. Then the file is
// left as the kill left it, another program writes newer content into it, or another file is
// made at its name. The next start puts the old content back only into the file the save wrote
// and only while it holds what the write could have left; otherwise it touches nothing, keeps
// the backup and names both the file and the backup in its message.
TEST_F(StartAndEnd, AStartPutsBackASaveKilledInPlaceOnlyIntoWhatTheWriteLeft) {
    enum class Then { Nothing, Written, Replaced };
    struct Case {
        const char* what;
        Then then;
    };
    const Case cases[] = {
        {"left as the kill left it", Then::Nothing},
        {"written by another program", Then::Written},
        {"another file made at its name", Then::Replaced},
    };
    const QByteArray old =
        bytesOf(QStringLiteral(MORVEL_RENDER_FIXTURES "/repeat_end_six_strings.tab"));
    const QByteArray newer =
        bytesOf(QStringLiteral(MORVEL_RENDER_FIXTURES "/slur_from_far_left.tab"));
    ASSERT_FALSE(old.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++run;
        QString work = path(QStringLiteral("work%1").arg(run));
        copyProgramFolder((QDir().mkpath(work), work));
        // As the fault library reads the path back from the system.
        work = QFileInfo(work).canonicalFilePath();
        const QString song = work + QStringLiteral("/song.tab");
        const QString other = work + QStringLiteral("/other.tab");
        ASSERT_TRUE(writeAsAnotherProgram(song, old, O_CREAT | O_EXCL));
        ASSERT_EQ(::link(QFile::encodeName(song).constData(), QFile::encodeName(other).constData()),
                  0);

        const auto program = [&](const QString& said) {
            auto started = std::make_unique<RealProgram>(QFile::encodeName(work + "/Quorim"),
                                                         QFile::encodeName(work), said);
            started->set(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("user")));
            started->set(QStringLiteral("MORVEL_REGISTRY"), path(QStringLiteral("registry.ini")));
            return started;
        };
        // ﾌｧｲﾙ → 開く song.tab, then 保存, which writes the row whether changed or not.
        const auto first = program(path(QStringLiteral("said%1-1").arg(run)));
        first->set(QStringLiteral("MORVEL_DRIVER_RUN"), QStringLiteral("mnuFileOpen,mnuFileSave"));
        first->set(QStringLiteral("MORVEL_DRIVER_OPEN"), song);
        first->set(QStringLiteral("LD_PRELOAD"),
                   QStringLiteral(PROGRAM_DRIVER " " SYSTEM_FAULTS_LIBRARY));
        first->set(QStringLiteral("MORVEL_FAULT_WRITE"), song);
        first->set(QStringLiteral("MORVEL_FAULT_WRITE_AFTER"), QStringLiteral("200"));
        ASSERT_TRUE(first->start());
        const std::optional<int> status = first->waitStatus();
        ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL)
            << first->said().toStdString();
        const QStringList backups =
            QDir(work).entryList({QStringLiteral("song.tab.*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(backups.size(), 1) << backups.join(' ').toStdString();
        const QString backup = work + QLatin1Char('/') + backups.front();
        ASSERT_TRUE(bytesOf(backup).startsWith(old));
        const QByteArray torn = bytesOf(song);
        // The write had begun: its first bytes are in the file.
        ASSERT_NE(torn, old);

        if (c.then == Then::Written) {
            ASSERT_TRUE(writeAsAnotherProgram(song, newer, O_TRUNC));
        } else if (c.then == Then::Replaced) {
            ASSERT_TRUE(QFile::remove(song));
            ASSERT_TRUE(writeAsAnotherProgram(song, newer, O_CREAT | O_EXCL));
        }

        const auto second = program(path(QStringLiteral("said%1-2").arg(run)));
        EXPECT_EQ(second->run(), 0);
        const QString said = second->said();
        const QString named = QStringLiteral("「%1」（「%2」の元の内容）").arg(backup, song);
        struct stat songSeen {};
        struct stat otherSeen {};
        ASSERT_EQ(::stat(QFile::encodeName(song).constData(), &songSeen), 0);
        ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &otherSeen), 0);
        if (c.then == Then::Nothing) {
            EXPECT_EQ(bytesOf(song), old);
            EXPECT_EQ(otherSeen.st_ino, songSeen.st_ino);
            EXPECT_FALSE(QFileInfo::exists(backup));
            EXPECT_FALSE(said.contains(named)) << said.toStdString();
        } else {
            EXPECT_EQ(bytesOf(song), newer);
            // The file the save wrote: the other name still reaches it, as it was.
            EXPECT_EQ(bytesOf(other), c.then == Then::Written ? newer : torn);
            EXPECT_TRUE(bytesOf(backup).startsWith(old));
            EXPECT_TRUE(said.contains(QStringLiteral("ほかのプログラムが書き換えたか")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(named)) << said.toStdString();
        }
        EXPECT_TRUE(said.contains(QStringLiteral("frmMain"))) << said.toStdString();
    }
}

}  // namespace
