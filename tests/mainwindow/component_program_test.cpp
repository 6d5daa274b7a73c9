// Playback and the TAB-area dialog from the running program: the real main window and row
// windows, the component created through the registry, MIDI into the recording back end and
// playback in virtual time.

#include <sys/inotify.h>
#include <unistd.h>

#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "mainwindow/component_commands.h"
#include "platform/component.h"
#include "platform/parlex_api.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "program_fixture.h"

namespace {

class ComponentProgram : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The component chooses its MIDI back end at its first playback.
        qputenv("MORVEL_MIDI", "record:" + QFile::encodeName(path("midi.log")));
        qputenv("MORVEL_PLAYBACK_CLOCK", "virtual");
        ASSERT_TRUE(start());
        main->setCommand("mnuViewMIDI", [] { componentCommands().mnuViewMIDI_Click(); });
        main->setCommand("mnuSeteiTAB", [] { componentCommands().mnuSeteiTAB_Click(); });
    }
    void TearDown() override {
        componentCommands().ReleaseParlex();
        ProgramFixture::TearDown();
        qunsetenv("MORVEL_PLAYBACK_CLOCK");
    }

    // A quarter note on string 1 at the fret in the first measure of the row.
    static void putNote(int dan, uint8_t fret) {
        SyosetsuRec& measure = state().TabData[dan].SyosetsuData[0];
        measure.OnpuCount = 1;
        OnpuRec& note = measure.OnpuData[1];
        note.OnpuNo = 1;
        note.Exist[1] = 255;
        note.Flet[1] = fret;
        note.OnpuType[1] = kShibu;
    }

    // Runs the playback command from the tool bar; drive runs while the playback window shows.
    // False when it did not show.
    bool playback(const std::function<void(QWidget& window, QObject& clock)>& drive) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            QObject* clock = qApp->findChild<QObject*>(QStringLiteral("playbackClock"),
                                                       Qt::FindDirectChildrenOnly);
            if (!window || !clock) return;
            shown = true;
            drive(*window, *clock);
        });
        main->toolButton("Midi")->trigger();
        QApplication::processEvents();
        return shown;
    }

    QStringList midiLog() {
        QFile log(path("midi.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(ComponentProgram, MidiPlaysTheOpenRowsBringingEachToTheFront) {
    newRow();
    newRow();
    ASSERT_EQ(rows().size(), 2u);
    state().GakkiCode = 1;  // ukulele, low G
    state().LineCnt = 3;
    putNote(0, 0);
    putNote(1, 2);

    std::vector<QString> currentAtNotes;
    bool commandsOff = false;
    const bool shown = playback([&](QWidget& window, QObject& clock) {
        commandsOff =
            !main->action("mnuViewMIDI")->isEnabled() && !main->toolButton("Midi")->isEnabled();
        window.findChild<QPushButton*>(QStringLiteral("Play"))->click();
        for (qint64 step : {0, 600}) {
            QMetaObject::invokeMethod(&clock, "advance", Q_ARG(qint64, step));
            currentAtNotes.push_back(CurDanForm() ? CurDanForm()->Caption : QString());
        }
        QMetaObject::invokeMethod(&clock, "advance", Q_ARG(qint64, 600));
        window.close();
    });

    ASSERT_TRUE(shown);
    EXPECT_TRUE(commandsOff);
    EXPECT_EQ(midiLog(), (QStringList{"open -1 @0", "msg -1 0x0000C0 @0", "msg -1 0x7F5190 @0",
                                      "msg -1 0x005180 @600", "msg -1 0x7F5390 @600",
                                      "msg -1 0x005380 @1200", "close -1 @1200"}));
    EXPECT_EQ(currentAtNotes, (std::vector<QString>{"1段目", "2段目"}));
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), rows()[1]);
    EXPECT_EQ(state().DanIndex, 1);
    EXPECT_TRUE(main->action("mnuViewMIDI")->isEnabled());
    EXPECT_TRUE(main->toolButton("Midi")->isEnabled());
    EXPECT_EQ(componentCommands().Parlex(), nullptr);
    EXPECT_TRUE(box.shown.empty());
}

// The closed row's notes stay in the store until a new row takes its index; they do not play.
TEST_F(ComponentProgram, ARowClosedWithoutSavingDoesNotPlay) {
    newRow();
    newRow();
    state().GakkiCode = 1;  // ukulele, low G
    state().LineCnt = 3;
    putNote(0, 0);
    putNote(1, 2);
    box.answer(7);  // 2段目をTABﾌｧｲﾙに保存しますか？ いいえ
    trigger(QStringLiteral("mnuFileClose"));
    ASSERT_EQ(rows().size(), 1u);

    ASSERT_TRUE(playback([](QWidget& window, QObject& clock) {
        window.findChild<QPushButton*>(QStringLiteral("Play"))->click();
        for (qint64 step : {0, 600, 600}) {
            QMetaObject::invokeMethod(&clock, "advance", Q_ARG(qint64, step));
        }
        window.close();
    }));
    EXPECT_EQ(midiLog(), (QStringList{"open -1 @0", "msg -1 0x0000C0 @0", "msg -1 0x7F5190 @0",
                                      "msg -1 0x005180 @600", "close -1 @1200"}));
}

TEST_F(ComponentProgram, TheTabAreaDialogIsAToolWindowOfTheMainWindow) {
    newRow();
    trigger("mnuSeteiTAB");
    auto* dialog = main->findChild<QWidget*>(QStringLiteral("VxTabArea"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(state().ToolMode, kToolTabArea);

    const QString section = QStringLiteral("POSITION%1").arg(state().RhythmPos);
    dialog->findChild<QRadioButton*>(QStringLiteral("optDan_0"))->click();
    componentCommands().TabAreaPicking(1530, 0);
    dialog->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(profile::readString(path("Morvel.ini"), section, QStringLiteral("DanLeft")), "102");
    EXPECT_EQ(state().ToolMode, kToolSelect);
    EXPECT_EQ(state().DanPos[0].AreaTab.Left, 1530);  // the editor read its settings again
    EXPECT_EQ(main->findChild<QWidget*>(QStringLiteral("VxTabArea")), nullptr);
}

// ---- The component's writes are recorded as the editor's are ----

// Names made and removed in the watched folders, from inotify.
class FolderWatch {
public:
    FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FolderWatch() { ::close(fd_); }
    bool watch(const QString& folder) {
        const int wd =
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_DELETE);
        folders_[wd] = folder;
        return wd >= 0;
    }
    // "made FOLDER/NAME" and "removed FOLDER/NAME", in order.
    QStringList events() {
        QStringList seen;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                seen << QStringLiteral("%1 %2/%3")
                            .arg((event->mask & IN_CREATE) ? "made" : "removed",
                                 folders_.value(event->wd), QFile::decodeName(event->name));
                p += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int fd_;
    QHash<int, QString> folders_;
};

// The TAB-area dialog writes Morvel.ini from inside the component. The write is recorded in
// Recovery/saving before its temporary is made, under the temporary's suffix, and the record
// goes once the temporary has its name, as for every write of the editor.
TEST_F(ComponentProgram, TheComponentsWriteOfTheSettingsIsRecordedAsTheEditorsAre) {
    newRow();
    const QString saving = QDir(path("Recovery")).filePath(QStringLiteral("saving"));
    ASSERT_TRUE(QDir().mkpath(saving));
    FolderWatch watch;
    ASSERT_TRUE(watch.watch(QDir::cleanPath(folder.path())));
    ASSERT_TRUE(watch.watch(saving));

    trigger("mnuSeteiTAB");
    auto* dialog = main->findChild<QWidget*>(QStringLiteral("VxTabArea"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QRadioButton*>(QStringLiteral("optDan_0"))->click();
    componentCommands().TabAreaPicking(1530, 0);
    dialog->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(
        profile::readString(path("Morvel.ini"), QStringLiteral("POSITION%1").arg(state().RhythmPos),
                            QStringLiteral("DanLeft")),
        "102");

    const QStringList events = watch.events();
    const QString temporaryPrefix = QDir::cleanPath(folder.path()) + QStringLiteral("/Morvel.ini.");
    QStringList suffixes;
    for (const QString& e : events) {
        if (e.startsWith(QStringLiteral("made ") + temporaryPrefix)) {
            suffixes << e.mid(5 + temporaryPrefix.size());
        }
    }
    ASSERT_EQ(suffixes.size(), 1) << events.join(u'\n').toStdString();
    const QString record = saving + u'/' + suffixes[0];
    const qsizetype made = events.indexOf(QStringLiteral("made ") + record);
    const qsizetype temporary =
        events.indexOf(QStringLiteral("made ") + temporaryPrefix + suffixes[0]);
    const qsizetype removed = events.indexOf(QStringLiteral("removed ") + record);
    EXPECT_NE(made, -1) << events.join(u'\n').toStdString();
    EXPECT_LT(made, temporary);
    EXPECT_GT(removed, temporary);
    EXPECT_TRUE(QDir(saving).isEmpty());
}

// ---- Each copy runs the component of its own program folder ----

// A second copy of the program in a folder of its own (a copy of the program folder), run by
// the same user: the real program, with the same registry hive.
class OtherCopy {
public:
    OtherCopy() { copyProgramFolder(dir.path()); }
    QString library() const { return dir.filePath(QStringLiteral("libParlex.so")); }

    // Starts the copy and ends it once its start has registered its own library.
    bool startAndEnd() {
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("user")));
        env.insert(QStringLiteral("MORVEL_MIDI"), QStringLiteral("record"));
        env.insert(QStringLiteral("MORVEL_REGISTRY"), registry::hivePath());
        copy.setProcessEnvironment(env);
        copy.setWorkingDirectory(dir.path());
        copy.start(dir.filePath(QStringLiteral("Quorim")), {});
        if (!copy.waitForStarted(10000)) return false;
        const bool registered =
            QTest::qWaitFor([this] { return registeredLibrary() == library(); }, 60000);
        copy.kill();
        copy.waitForFinished(10000);
        return registered;
    }

    static QString registeredLibrary() {
        const auto path = registry::readValue(com::InprocServerKey(parlex::kClsidParlex));
        return path ? QFileInfo(*path).canonicalFilePath() : QString();
    }

    QTemporaryDir dir;
};

bool mapped(const QString& library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) &&
           maps.readAll().contains(QFile::encodeName(QFileInfo(library).canonicalFilePath()));
}

// The other copy's start points the shared registration at its own library; this copy's
// playback still runs on the library of its own folder, and sets the registration back.
TEST_F(ComponentProgram, PlaybackRunsTheOwnFoldersComponentAfterAnotherCopyRegisteredItsOwn) {
    newRow();
    putNote(0, 0);
    OtherCopy other;
    ASSERT_TRUE(other.startAndEnd());
    ASSERT_EQ(OtherCopy::registeredLibrary(), other.library());

    QString playedBy;
    ASSERT_TRUE(playback([&](QWidget& window, QObject&) {
        // The object's table of functions lies in the library that made it.
        const void* object = componentCommands().Parlex();
        if (object) playedBy = com::ModulePathOf(*static_cast<void* const*>(object));
        window.close();
    }));
    EXPECT_EQ(playedBy, QFileInfo(path("libParlex.so")).canonicalFilePath());
    EXPECT_FALSE(mapped(other.library()));
    EXPECT_EQ(OtherCopy::registeredLibrary(), QFileInfo(path("libParlex.so")).canonicalFilePath());
    EXPECT_TRUE(box.shown.empty());
}

// Without its own library the copy says so and takes no other folder's in its place.
TEST_F(ComponentProgram, AMissingOwnComponentIsSaidAndNoOtherFoldersIsLoaded) {
    newRow();
    putNote(0, 0);
    OtherCopy other;
    ASSERT_TRUE(other.startAndEnd());
    ASSERT_TRUE(QFile::remove(path("libParlex.so")));

    box.shown.clear();
    EXPECT_FALSE(playback([](QWidget& window, QObject&) { window.close(); }));
    trigger("mnuSeteiTAB");
    ASSERT_EQ(box.shown.size(), 2u);
    for (const ShownMessage& m : box.shown) {
        EXPECT_TRUE(m.text.contains(path("libParlex.so"))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QStringLiteral("ありません"))) << m.text.toStdString();
    }
    EXPECT_FALSE(mapped(other.library()));
    EXPECT_EQ(main->findChild<QWidget*>(QStringLiteral("VxTabArea")), nullptr);
}

}  // namespace
