// Saved work in the running editor: writes on a full disk, saves that are cancelled or fail
// while rows close, save dialogs that keep to their own kind of file, and what a save killed
// before its rename leaves for the next start.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "documents/program_start.h"
#include "documents/recovery.h"
#include "documents/tab_file.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "platform/checked_file.h"
#include "platform/message_box_widget.h"
#include "program_fixture.h"
#include "support/child_process.h"
#include "support/fullest_tab_row.h"
#include "support/on_modal.h"
#include "support/system_faults.h"

namespace {

constexpr int kYes = 6;

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The cases of the tables below drive the program through its helpers.
class SavedWork : public TableProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(start());
        main->Timer1.Interval = 20;
    }
    void TearDown() override {
        systemFaultsClear();
        ProgramFixture::TearDown();
        setScoreWindowArea(nullptr);
    }

public:
    // A new row saved under name in the program folder.
    void savedRow(const QString& name) {
        newRow();
        dialogs.answer(path(name));
        trigger("mnuFileSave");
    }
    // The score of the open rows, composed.
    void composed() {
        trigger("mnuEditGakufu");
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return !GakufuComposing() && gakufuInstance() != nullptr; }, 5000));
        QApplication::processEvents();
    }
    int messagesNaming(const QString& file, const QString& reason) const {
        int n = 0;
        for (const ShownMessage& m : box.shown) {
            if (m.text.contains(file) && m.text.contains(reason)) ++n;
        }
        return n;
    }
};

// ---- Every writer on a full disk ----

struct FullDiskCase {
    const char* name;
    // Makes the file with a first good write; gives its path.
    std::function<QString(SavedWork&)> prepare;
    // Writes it again.
    std::function<void(SavedWork&)> write;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public SavedWork, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, KeepsTheFileAndSaysWhichAndWhyOnce) {
    const QString file = GetParam().prepare(*this);
    const QByteArray before = bytesOf(file);
    ASSERT_NE(before, QByteArray("(missing)"));
    box.shown.clear();

    systemFaultsFullDisk(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), 0);
    GetParam().write(*this);
    systemFaultsClear();

    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(messagesNaming(file, QStringLiteral("デバイスに空き容量がありません。")), 1);
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({QFileInfo(file).fileName() + ".*"}),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FullDisk,
    ::testing::Values(FullDiskCase{"TabSave",
                                   [](SavedWork& t) {
                                       t.savedRow("melody.tab");
                                       return t.path("melody.tab");
                                   },
                                   [](SavedWork& t) { t.trigger("mnuFileSave"); }},
                      FullDiskCase{"Settings", [](SavedWork& t) { return t.path("Morvel.ini"); },
                                   [](SavedWork& t) {
                                       t.trigger("mnuSeteiGakki(1)");
                                       // Not stored, so not in force: the menu shows what the file
                                       // holds.
                                       EXPECT_TRUE(t.main->mnuSeteiGakki[0].Checked);
                                       EXPECT_EQ(state().GakkiCode, 0);
                                   }},
                      FullDiskCase{"ScorePicture",
                                   [](SavedWork& t) {
                                       t.newRow();
                                       t.composed();
                                       t.dialogs.answer(t.path("score.bmp"));
                                       t.trigger("mnuFileSaveAs");
                                       return t.path("score.bmp");
                                   },
                                   [](SavedWork& t) {
                                       t.dialogs.answer(t.path("score.bmp"));
                                       t.trigger("mnuFileSaveAs");
                                   }}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

// ---- A save that is cancelled or fails keeps the row from closing ----

struct CloseCase {
    const char* name;
    std::function<void(SavedWork&)> close;  // answers the questions before the save question
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseAfterSave : public SavedWork,
                       public ::testing::WithParamInterface<std::tuple<CloseCase, bool>> {};

TEST_P(CloseAfterSave, KeepsTheRowAndItsRecoveryCopy) {
    const auto& [how, writeFails] = GetParam();
    newRow();
    ASSERT_TRUE(SaveRecoveryTabFile(RecoveryWrite::Now));
    const QString copy = path("Recovery/#rec00.tab");
    const QByteArray kept = bytesOf(copy);
    if (writeFails) {
        dialogs.answer(path("new.tab"));
        systemFaultsFullDisk(
            QFile::encodeName(QFileInfo(path("new.tab")).absolutePath()).constData(), 0);
    }
    how.close(*this);
    systemFaultsClear();

    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->Caption, QStringLiteral("1段目"));
    EXPECT_TRUE(rows()[0]->subWindow()->isVisible());
    EXPECT_EQ(bytesOf(copy), kept);
    EXPECT_FALSE(QFileInfo::exists(path("new.tab")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(GetUserSetting(RunFlagKey(), QString()), QStringLiteral("1"));
    if (writeFails) {
        EXPECT_EQ(messagesNaming(path("new.tab"), QStringLiteral("new.tab")), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CloseAfterSave,
    ::testing::Combine(
        ::testing::
            Values(CloseCase{"Close",
                             [](SavedWork& t) {
                                 t.box.answer(kYes);
                                 t.trigger("mnuFileClose");
                             }},
                   CloseCase{"CloseAll",
                             [](SavedWork& t) {
                                 t.box.answer(kYes);  // ask about each row
                                 t.box.answer(kYes);
                                 t.trigger("mnuFileCloseAll");
                             }},
                   CloseCase{"SaveAll",
                             [](SavedWork& t) {
                                 t.box.answer(kYes);  // save all rows
                                 t.box.answer(kYes);
                                 t.trigger("mnuFileSaveAll");
                             }},
                   CloseCase{"OpenProject",
                             [](SavedWork& t) {
                                 t.box.answer(kYes);
                                 t.throughWizard("mnuFileProjectOpen");
                             }},
                   CloseCase{"ComposeProject",
                             [](SavedWork& t) {
                                 t.box.answer(kYes);
                                 t.throughWizard("mnuFileProjectToGakufu");
                             }},
                   CloseCase{
                       "Exit",
                       [](SavedWork& t) {
                           t.box.answer(kYes);
                           t.trigger("mnuFileExit");
                           QApplication::processEvents();
                       }}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<CloseCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "WriteFails" : "Cancelled");
    });

// The question of closing a row with unsaved work names only はい and いいえ: Escape and the
// window's close button answer neither, the box stays and is read with both answers, and the row is
// kept until one of them is pressed.
TEST_F(SavedWork, EscapeAndTheCloseButtonDoNotAnswerTheQuestionOfClosingARow) {
    msgbox::WidgetMessageBoxService boxes;
    msgbox::setService(&boxes);
    newRow();
    ASSERT_EQ(rows().size(), 1u);
    bool afterEscape = false;
    bool afterClose = false;
    QStringList answers;
    onModal<QMessageBox>([&](QMessageBox& question) {
        QPointer<QMessageBox> open(&question);
        QWidget* focused = question.focusWidget() ? question.focusWidget() : &question;
        QTest::keyClick(focused, Qt::Key_Escape);
        QApplication::processEvents();
        afterEscape = open && open->isVisible();
        if (!afterEscape) return;
        question.close();
        QApplication::processEvents();
        afterClose = open && open->isVisible();
        if (!afterClose) return;
        for (QAbstractButton* button : question.buttons()) {
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button))
                answers << face->text(QAccessible::Name);
        }
        question.button(QMessageBox::Yes)->click();
    });
    dialogs.answer(path("kept.tab"));
    trigger("mnuFileClose");
    msgbox::setService(&box);

    EXPECT_TRUE(afterEscape);
    EXPECT_TRUE(afterClose);
    EXPECT_EQ(answers.size(), 2) << answers.join(' ').toStdString();
    // はい saved the row, and then it closed.
    EXPECT_TRUE(QFileInfo::exists(path("kept.tab")));
    EXPECT_TRUE(rows().empty());
}

// ---- Save dialogs keep to their own kind ----

struct KindCase {
    const char* name;
    const char* extension;
    bool addsExtension;  // to a name typed without one
    std::function<void(SavedWork&)> prepare;
    std::function<void(SavedWork&)> save;  // shows the save dialog
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class SaveDialogKind : public SavedWork, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SaveDialogKind, StartsFromItsOwnKindAndRefusesAnotherKind) {
    const KindCase& c = GetParam();
    // A row saved under another name leaves that name in the common dialog.
    savedRow("melody2.tab");
    c.prepare(*this);
    const QByteArray row = bytesOf(path("melody2.tab"));

    dialogs.answer(path("typed"));
    c.save(*this);
    const QString name = dialogs.shown.back().name;
    EXPECT_TRUE(name.isEmpty() || name.endsWith(c.extension)) << name.toStdString();
    const QString withExtension = path(QStringLiteral("typed") + c.extension);
    EXPECT_EQ(QFileInfo(withExtension).isFile(), c.addsExtension);
    EXPECT_EQ(QFileInfo(path("typed")).isFile(), !c.addsExtension);

    box.shown.clear();
    dialogs.answer(path("melody2.tab"));
    c.save(*this);
    if (QString::fromLatin1(c.extension) != QStringLiteral(".tab")) {
        EXPECT_EQ(bytesOf(path("melody2.tab")), row);
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_TRUE(box.shown[0].text.contains(path("melody2.tab")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveDialogKind,
    ::testing::Values(KindCase{"Row", ".tab", true, [](SavedWork& t) { t.newRow(); },
                               [](SavedWork& t) { t.trigger("mnuFileTABSave"); }},
                      KindCase{"Project", ".tbp", true, [](SavedWork&) {},
                               [](SavedWork& t) { t.throughWizard("mnuProjectNew"); }},
                      KindCase{"ScorePicture", ".bmp", false, [](SavedWork& t) { t.composed(); },
                               [](SavedWork& t) { t.trigger("mnuFileSaveAs"); }}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

// ---- A file that is not a regular file ----

// Opening a FIFO waits for a writer that never comes: it is refused before it is opened.
TEST_F(SavedWork, OpeningAFifoNamedLikeATabFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.tab")).constData(), 0600), 0);
    dialogs.answer(path("pipe.tab"));
    throughWizard("mnuFileOpen");
    EXPECT_EQ(messagesNaming(path("pipe.tab"), QStringLiteral("通常のファイルではありません")), 1);
    for (RowWindow* r : rows()) EXPECT_NE(r->Tag, "00" + path("pipe.tab"));
}

// ---- A name that is not UTF-8 ----

// The names of a folder as the disk holds them, bytes and all.
QList<QByteArray> namesOnDisk(const QString& folder) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << name;
    }
    ::closedir(dir);
    return names;
}

// "テスト.tab" in code page 932, as unpacked from a Windows archive: the bytes are not UTF-8, and
// a file dialog hands the program its path as text, each such byte read as U+FFFD. The row is
// neither opened nor saved under a name that only looks like it.
TEST_F(SavedWork, ANameThatIsNotUtf8IsRefusedNamingItAndNothingIsWritten) {
    savedRow(QStringLiteral("melody.tab"));
    const QByteArray content = bytesOf(path("melody.tab"));
    ASSERT_TRUE(QDir().mkpath(path("archive")));
    const QByteArray name("\x83\x65\x83\x58\x83\x67.tab");
    const QByteArray file = QFile::encodeName(path("archive")) + '/' + name;
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.constData(), content.size()), content.size());
    ::close(fd);
    // What a file dialog hands over: its path as text, the bytes read as UTF-8.
    const QString shown = QFile::decodeName(file);
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));

    box.shown.clear();
    dialogs.answer(shown);
    trigger("mnuFileTABSave");
    EXPECT_EQ(messagesNaming(shown, QStringLiteral("UTF-8でない")), 1);
    EXPECT_EQ(rows().back()->Tag.mid(2), path("melody.tab"));

    box.shown.clear();
    dialogs.answer(shown);
    throughWizard("mnuFileOpen");
    EXPECT_EQ(messagesNaming(shown, QStringLiteral("UTF-8でない")), 1);
    EXPECT_EQ(messagesNaming(shown, QStringLiteral("「テスト.tab」")), 1);
    for (RowWindow* r : rows()) EXPECT_NE(r->Tag.mid(2), shown);

    EXPECT_EQ(namesOnDisk(path("archive")), QList<QByteArray>{name});
    QFile original;
    ASSERT_TRUE(original.open(::open(file.constData(), O_RDONLY), QIODevice::ReadOnly,
                              QFileDevice::AutoCloseHandle));
    EXPECT_EQ(original.readAll(), content);
    // The temporary folder's clean-up does not see the name either.
    for (const QByteArray& left : namesOnDisk(path("archive"))) {
        ::unlink((QFile::encodeName(path("archive")) + '/' + left).constData());
    }
}

// ---- A save killed between its temporary and its rename ----

struct KilledCase {
    const char* name;
    const char* file;
    // Saves the file under this path through the windows.
    std::function<void(SavedWork&, const QString&)> save;
};

void PrintTo(const KilledCase& c, std::ostream* os) { *os << c.name; }

class KilledSave : public SavedWork,
                   public ::testing::WithParamInterface<std::tuple<KilledCase, bool>> {
protected:
    QTemporaryDir elsewhere;
};

TEST_P(KilledSave, TheNextStartNamesTheTemporaryOrRemovesItWhenTheFileIsNewer) {
    const auto& [c, fileNewer] = GetParam();
    const QString file = QDir(elsewhere.path()).filePath(c.file);
    c.save(*this, file);
    const QByteArray saved = bytesOf(file);
    ASSERT_NE(saved, QByteArray("(missing)"));

    // The same save again, through the windows, in a child process killed just before its
    // rename.
    const ChildEnd killed = runInChild([&] {
        systemFaultsKillAtRename(QFile::encodeName(file).constData());
        if (QByteArray(c.name) == "Project") {
            // The project wizard paints scaled pictures on the GUI's thread pool, whose threads
            // a fork does not copy: the project's own writer is called instead.
            QString error;
            checkedfile::replaceFile(file, saved, error);
        } else {
            c.save(*this, file);
        }
        return QStringLiteral("not killed");
    });
    ASSERT_EQ(killed.signal, SIGKILL) << killed.said.toStdString();
    const QStringList left =
        QDir(elsewhere.path()).entryList({QString::fromLatin1(c.file) + ".*"}, QDir::Files);
    ASSERT_EQ(left.size(), 1);
    const QString temporary = QDir(elsewhere.path()).filePath(left[0]);
    {
        QFile touched(fileNewer ? file : temporary);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        const QDateTime other = QFileInfo(fileNewer ? temporary : file).lastModified();
        touched.setFileTime(other.addSecs(60), QFileDevice::FileModificationTime);
    }

    endProcess();
    box.shown.clear();
    ASSERT_TRUE(start());

    EXPECT_EQ(bytesOf(file), saved);
    EXPECT_EQ(QFileInfo::exists(temporary), !fileNewer);
    EXPECT_EQ(messagesNaming(temporary, file), fileNewer ? 0 : 1);
    // A temporary left for the person keeps its record, to be named at every start until it is
    // gone.
    EXPECT_EQ(QDir(path("Recovery/saving")).isEmpty(), fileNewer);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, KilledSave,
    ::testing::Combine(::testing::Values(KilledCase{"Row", "good.tab",
                                                    [](SavedWork& t, const QString& file) {
                                                        if (t.rows().empty()) {
                                                            t.newRow();
                                                            t.dialogs.answer(file);
                                                        }
                                                        t.trigger("mnuFileSave");
                                                    }},
                                         KilledCase{"Project", "song.tbp",
                                                    [](SavedWork& t, const QString& file) {
                                                        t.dialogs.answer(file);
                                                        t.throughWizard("mnuProjectNew");
                                                    }},
                                         KilledCase{"ScorePicture", "score.bmp",
                                                    [](SavedWork& t, const QString& file) {
                                                        if (gakufuInstance() == nullptr) {
                                                            t.newRow();
                                                            t.composed();
                                                        }
                                                        t.dialogs.answer(file);
                                                        t.trigger("mnuFileSaveAs");
                                                    }}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<KilledCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "FileNewer" : "TemporaryNewer");
    });

// ---- Names near the limit, files changed on disk, read-only file systems ----

// The fullest rows a file holds, their notes' staff positions left empty, as the writer writes
// a row never drawn: opening one draws it and fills them. What opens is saved, its recovery copy
// written, and both open again; the file of the limit's length is refused when opened, since
// drawn it would pass the limit.
TEST_F(SavedWork, EveryFullestRowThatOpensIsDrawnSavedAndOpenedAgain) {
    const QByteArray base = FullestTabRow(100, 100, 6);
    const QByteArray firstNote = "\r\n0,0,24,1,";
    QFile file(path("base.tab"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(base);
    file.close();
    dialogs.answer(path("base.tab"));
    throughWizard("mnuFileOpen");
    ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
    const QByteArray drawn = TabFileBytes();
    const QByteArray undrawn =
        drawn.left(drawn.indexOf(firstNote) + 2) + base.mid(base.indexOf(firstNote) + 2);
    ASSERT_NE(undrawn, drawn);
    // One caption longer: the file as long as given, or as long as the limit allows drawn.
    const qsizetype at = undrawn.indexOf(QByteArray(128, 'M'));
    ASSERT_GT(at, 0);
    const qint64 limit = 20768624;
    const struct {
        const char* name;
        qint64 room;
    } files[] = {{"fullest.tab", limit - TabFileMostBytes(drawn)},
                 {"limit.tab", limit - undrawn.size()}};
    QStringList refused;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        QFile out(path(f.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(undrawn).insert(at, QByteArray(f.room, 'W')));
        out.close();
        box.shown.clear();
        dialogs.answer(path(f.name));
        throughWizard("mnuFileOpen");
        // Refused: the row stays empty and untitled.
        if (!box.shown.empty()) {
            ASSERT_EQ(box.shown.size(), 1u);
            EXPECT_TRUE(
                box.shown[0].text.contains(QStringLiteral("上限 20768624 バイトを超えます")))
                << box.shown[0].text.toStdString();
            refused << f.name;
            continue;
        }
        trigger("mnuFileSave");
        ASSERT_TRUE(SaveRecoveryTabFile(RecoveryWrite::Now));
        ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
        for (const QString& saved : {path(f.name), CurrentRecoveryFilePath()}) {
            dialogs.answer(saved);
            throughWizard("mnuFileOpen");
            ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
        }
    }
    EXPECT_EQ(refused, QStringList{"limit.tab"});
}

// A name of up to 255 bytes is saved new and saved again in place.
TEST_F(SavedWork, NamesUpToTheLimitAreSavedAndSavedAgainInPlace) {
    for (const QString& name :
         {QString(246, QChar('a')) + ".tab", QString(82, QChar(0x3042)) + ".tab"}) {
        SCOPED_TRACE(name.toStdString());
        box.shown.clear();
        savedRow(name);
        ASSERT_EQ(rows().back()->Tag.mid(2), path(name));
        const QByteArray first = bytesOf(path(name));
        ASSERT_NE(first, QByteArray("(missing)"));
        // Removed since: the save asks first, as for any change there.
        QFile::remove(path(name));
        box.answer(6);
        trigger("mnuFileSave");
        EXPECT_EQ(bytesOf(path(name)), first);
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_TRUE(box.shown[0].text.contains(path(name)));
    }
}

// Puts a link to the given file of the program folder in place of file; a folder or file it
// names is made there first, apart from "notchosen/new.tab", left to lead nowhere.
void swapForLink(SavedWork& t, const QString& file, const QString& to) {
    QDir().mkpath(t.path("elsewhere"));
    QDir().mkpath(t.path("notchosen"));
    QFile victim(t.path("elsewhere/victim.txt"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("a file nobody chose");
    victim.close();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(t.path(to), file));
}

struct ChangedCase {
    const char* name;
    // Changes the file behind the current row's back.
    std::function<void(SavedWork&, const QString&)> change;
    // Where the file leads afterwards, in the program folder, when it is a link.
    const char* leadsTo = nullptr;
};

// What stands at a path, read no further than a row file can be: a link and where it leads, the
// size, and the first bytes.
QString whatIsAt(const QString& file) {
    const QFileInfo info(file);
    QFile f(file);
    const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : "(missing)";
    return QStringLiteral("%1 %2 %3 ").arg(info.symLinkTarget()).arg(info.size()).arg(f.size()) +
           QString::fromLatin1(head.toHex());
}

void PrintTo(const ChangedCase& c, std::ostream* os) { *os << c.name; }

class ChangedOnDisk : public SavedWork,
                      public ::testing::WithParamInterface<std::tuple<ChangedCase, bool>> {};

// A save over a file that changed since the row read or wrote it asks first, naming the file;
// No keeps the file and the row as a cancelled save does.
TEST_P(ChangedOnDisk, TheSaveAsksAndNoKeepsTheFile) {
    const auto& [c, overwrite] = GetParam();
    const QString file = path("song.tab");
    savedRow("song.tab");
    dialogs.answer(file);
    throughWizard("mnuFileOpen");
    ASSERT_EQ(rows().size(), 2u);
    RowWindow* first = rows()[0];
    c.change(*this, file);
    const QString changed = whatIsAt(file);
    first->BringToFront();
    QApplication::processEvents();
    ASSERT_EQ(CurDanForm(), first);
    ASSERT_TRUE(SaveRecoveryTabFile(RecoveryWrite::Now));
    const QByteArray copy = bytesOf(path("Recovery/#rec00.tab"));

    box.shown.clear();
    box.answer(overwrite ? kYes : 7);
    trigger("mnuFileSave");

    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(box.shown[0].text.contains(QDir::toNativeSeparators(file)));
    if (c.leadsTo != nullptr) {
        EXPECT_TRUE(box.shown[0].text.contains(path(c.leadsTo)));
    }
    EXPECT_EQ(box.shown[0].style, 36);
    EXPECT_EQ(whatIsAt(file) == changed, !overwrite);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(bytesOf(path("Recovery/#rec00.tab")), copy);
    // Once written, the row has seen what is there: the next save asks nothing.
    if (overwrite) {
        box.shown.clear();
        trigger("mnuFileSave");
        EXPECT_TRUE(box.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedOnDisk,
    ::testing::Combine(::testing::Values(ChangedCase{"AnotherProgram",
                                                     [](SavedWork&, const QString& file) {
                                                         QFile f(file);
                                                         ASSERT_TRUE(f.open(QIODevice::Append));
                                                         f.write("\"TXT\",0,0,\"x\"\r\n");
                                                     }},
                                         ChangedCase{"AnotherRowOfTheSameFile",
                                                     [](SavedWork& t, const QString&) {
                                                         // The second row, bound to the file,
                                                         // changes its key and is saved.
                                                         state().DanKey[state().DanIndex] = "G";
                                                         t.trigger("mnuFileSave");
                                                         ASSERT_TRUE(t.box.shown.empty());
                                                     }},
                                         ChangedCase{"SwappedForALink",
                                                     [](SavedWork& t, const QString& file) {
                                                         swapForLink(t, file,
                                                                     "elsewhere/victim.txt");
                                                     },
                                                     "elsewhere/victim.txt"},
                                         ChangedCase{"SwappedForADanglingLink",
                                                     [](SavedWork& t, const QString& file) {
                                                         swapForLink(t, file, "notchosen/new.tab");
                                                     },
                                                     "notchosen/new.tab"},
                                         ChangedCase{"ReplacedByAHugeFile",
                                                     [](SavedWork&, const QString& file) {
                                                         ASSERT_TRUE(QFile::remove(file));
                                                         QFile huge(file);
                                                         ASSERT_TRUE(
                                                             huge.open(QIODevice::WriteOnly));
                                                         ASSERT_TRUE(huge.resize(qint64(1) << 40));
                                                     }}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ChangedCase, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Yes" : "No");
    });

// ---- A change made while the overwrite question is open ----

void appendLine(const QString& file, const QByteArray& line) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::Append));
    ASSERT_EQ(f.write(line), line.size());
}

void appendSecond(const QString& file) { appendLine(file, "\"TXT\",0,0,\"second\"\r\n"); }

struct WhileAskedCase {
    const char* name;
    // Another program writes the file again.
    std::function<void(const QString&)> change;
};

void PrintTo(const WhileAskedCase& c, std::ostream* os) { *os << c.name; }

class ChangedWhileAsked : public SavedWork, public ::testing::WithParamInterface<WhileAskedCase> {};

// はい agrees to overwrite what the question saw: a file written again while the question was
// open is asked about again, and いいえ then keeps what the other program wrote.
TEST_P(ChangedWhileAsked, IsAskedAboutAgainAndNoKeepsIt) {
    const QString file = path("song.tab");
    savedRow("song.tab");
    state().DanKey[state().DanIndex] = "G";  // an edit of the row
    appendLine(file, "\"TXT\",0,0,\"first\"\r\n");
    // The first question runs the other program's write before it is answered.
    struct ChangingBox : ScriptedMessageBox {
        std::function<void()> whileOpen;
        int show(const QString& text, int style, const QString& title) override {
            if (auto change = std::exchange(whileOpen, nullptr)) change();
            return ScriptedMessageBox::show(text, style, title);
        }
    };
    std::vector<ShownMessage> shown;
    {
        ChangingBox asking;
        asking.whileOpen = [&] { GetParam().change(file); };
        asking.answer(kYes);
        asking.answer(7);
        trigger("mnuFileSave");
        shown = asking.shown;
    }
    msgbox::setService(&box);

    ASSERT_EQ(shown.size(), 2u);
    for (const ShownMessage& m : shown) {
        EXPECT_EQ(m.style, 36);
        EXPECT_TRUE(m.text.contains(QStringLiteral("上書きしますか？"))) << m.text.toStdString();
    }
    EXPECT_TRUE(bytesOf(file).contains("\"TXT\",0,0,\"second\""));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedWhileAsked,
    ::testing::Values(WhileAskedCase{"InPlace", appendSecond},
                      WhileAskedCase{"ReplacedByRename",
                                     [](const QString& file) {
                                         const QString next = file + ".next";
                                         ASSERT_TRUE(QFile::copy(file, next));
                                         appendSecond(next);
                                         ASSERT_EQ(std::rename(QFile::encodeName(next).constData(),
                                                               QFile::encodeName(file).constData()),
                                                   0);
                                     }}),
    [](const ::testing::TestParamInfo<WhileAskedCase>& info) {
        return std::string(info.param.name);
    });

// ---- A settings reload under open rows ----

// ﾌｧｲﾙ→新規作成 reads the settings again, which lays out the measures of every row anew: a row
// read with bar positions of its own is drawn again with the new ones, so that it shows what its
// save and its recovery copy hold; drawing it once more from what it holds changes nothing.
TEST_F(SavedWork, ARowIsDrawnAgainWhenASettingsReloadLaysItOutAnew) {
    const QString file = path("song.tab");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MORVEL_DOCUMENTS_FIXTURES "/worked_example.tab"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    dialogs.answer(file);
    throughWizard("mnuFileOpen", "Option1_1");  // four strings
    ASSERT_EQ(rows().size(), 1u);
    RowWindow* first = rows()[0];
    ASSERT_EQ(state().DanPos[0].SyosetsuPos[1].Left, 3600);
    newRow();
    ASSERT_EQ(rows().size(), 2u);
    ASSERT_NE(state().DanPos[0].SyosetsuPos[1].Left, 3600);

    auto shown = [first] {
        QStringList items;
        first->lineKugiri.forEach([&](int i, LineControl& l) {
            if (i > 0 && l.Visible) items << QStringLiteral("bar %1").arg(l.X1);
        });
        first->labChord.forEach([&](int i, LabelControl& l) {
            if (i > 0 && l.Visible) items << QStringLiteral("chord %1").arg(l.Left);
        });
        first->labPos.forEach([&](int i, LabelControl& l) {
            if (i > 0 && l.Visible) items << QStringLiteral("fret %1").arg(l.Left);
        });
        return items;
    };
    const QImage picture = first->picTAB.Picture.copy();
    const QStringList controls = shown();
    first->BringToFront();
    QApplication::processEvents();
    ASSERT_EQ(CurDanForm(), first);
    trigger("mnuViewRefresh");
    EXPECT_EQ(shown(), controls);
    EXPECT_TRUE(first->picTAB.Picture == picture);
}

// A read-only file system is named as the reason, not a permission.
TEST_F(SavedWork, AReadOnlyFileSystemIsTheReasonGiven) {
    savedRow("melody.tab");
    box.shown.clear();
    systemFaultsRefuseWrites(QFile::encodeName(path("melody.tab")).constData(), EROFS);
    trigger("mnuFileSave");
    systemFaultsClear();
    EXPECT_EQ(
        messagesNaming(path("melody.tab"), QStringLiteral("読み取り専用のファイルシステムです。")),
        1);
    EXPECT_EQ(box.shown.size(), 1u);
}

}  // namespace
