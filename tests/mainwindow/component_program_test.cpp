// Playback and the TAB-area dialog from the running program: the real main window and row
// windows, the component created through the registry, MIDI into the recording back end and
// playback in virtual time.

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "mainwindow/component_commands.h"
#include "platform/profile.h"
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
            currentAtNotes.push_back(state().CurDanForm ? state().CurDanForm->Caption : QString());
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

}  // namespace
