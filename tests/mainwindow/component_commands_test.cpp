// The editor's component commands and event answers, with the real libParlex.so created
// through the registry, MIDI into the recording back end and playback in virtual time.

#include "mainwindow/component_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "core/score_store.h"
#include "platform/component.h"
#include "platform/profile.h"
#include "support/fake_row_window.h"
#include "support/scripted_message_box.h"
#include "tests/component/component_folder.h"

namespace {

// The library keeps the MIDI back end it chose first for the whole run: one log per process,
// emptied by each test.
QString midiLogPath() {
    return QDir::temp().filePath(
        QStringLiteral("morvel-component-commands-%1.log").arg(QCoreApplication::applicationPid()));
}

// Finds a visible top-level window by object name, or null. The visibility check passes over a
// dialog that is closed but still waiting for its deferred deletion.
QWidget* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    }
    return nullptr;
}

// Gives each test a registered component, a small score, fake windows and an empty MIDI log. The
// playback tests run the real command and compare the log, whose lines end in the virtual time in
// milliseconds.
class ComponentCommandsTest : public ::testing::Test {
protected:
    // Set for the whole suite, before the first playback, because the library does not choose its
    // back end again later.
    static void SetUpTestSuite() {
        qputenv("MORVEL_MIDI", "record:" + QFile::encodeName(midiLogPath()));
        qputenv("MORVEL_PLAYBACK_CLOCK", "virtual");
    }
    static void TearDownTestSuite() {
        qunsetenv("MORVEL_PLAYBACK_CLOCK");
        qunsetenv("MORVEL_MIDI");
        QFile::remove(midiLogPath());
    }

    void SetUp() override {
        QFile(midiLogPath()).remove();
        ASSERT_EQ(com::RegisterServerLibrary(ComponentFolder::appFile("libParlex.so")), com::kOk)
            << com::LastLoadError().toStdString();
        ScoreState& s = state();
        s.ProgramFolder = QStringLiteral(MORVEL_PROGRAM_FOLDER);
        s.GakkiCode = 1;  // ukulele, low G
        // The number of strings less one: 3 stands for four strings.
        s.LineCnt = 3;
        s.SyosetsuCount = 1;
        s.RhythmPos = 1;
    }
    // The commands' reference to the component goes first, then a dialog that a failed test left
    // open. Sending the deferred deletions here keeps such a dialog from reaching the next test.
    void TearDown() override {
        componentCommands().ReleaseParlex();
        if (QWidget* dialog = topLevel("VxTabArea")) dialog->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens row window `dan` with one quarter note on string 1 at the fret.
    FakeRowWindow& openRowWithNote(int dan, uint8_t fret) {
        ScoreState& s = state();
        // Rows and measures count from 0, but notes and strings count from 1, so the first note is
        // OnpuData[1] and its first string is index 1.
        DanRec& row = s.TabData[dan];
        row.SyosetsuCnt = 1;
        SyosetsuRec& measure = row.SyosetsuData[0];
        measure.OnpuCount = 1;
        OnpuRec& note = measure.OnpuData[1];
        note.OnpuNo = 1;
        note.Exist[1] = 255;
        note.Flet[1] = fret;
        note.OnpuType[1] = kShibu;
        // The count only grows, so rows can be opened in any order: row 2 makes it 3, and row 0
        // opened afterwards leaves it at 3.
        s.DanCount = std::max<int32_t>(s.DanCount, dan + 1);
        return windows.openRow(dan);
    }

    // A log that does not exist yet reads as empty, which is how a test sees that MIDI was never
    // opened.
    QStringList midiLog() const {
        QFile log(midiLogPath());
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs the playback command; `play` drives the playback window while it is shown.
    void playback(std::function<void(QWidget& window, QObject& clock)> play) {
        shown = false;
        // The command blocks in the playback window's modal loop, so the driver is queued first
        // and runs inside that loop. It holds a copy of play because, when the command refuses, it
        // stays queued after this method has returned and runs at the next event processing.
        QTimer::singleShot(0, [this, play] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window) return;  // the command refused to play
            QObject* clock = qApp->findChild<QObject*>(QStringLiteral("playbackClock"),
                                                       Qt::FindDirectChildrenOnly);
            ASSERT_NE(clock, nullptr);
            shown = true;
            play(*window, *clock);
            // Without this, a driver that leaves the window open would keep the command from
            // returning.
            if (window->isVisible()) window->close();
        });
        componentCommands().mnuViewMIDI_Click();
    }
    static void advance(QObject& clock, qint64 ms) {
        ASSERT_TRUE(QMetaObject::invokeMethod(&clock, "advance", Q_ARG(qint64, ms)));
    }
    // Starts playing; the notes then wait for advance(), as virtual time does not run by itself.
    static void clickPlay(QWidget& window) {
        window.findChild<QPushButton*>(QStringLiteral("Play"))->click();
    }

    ComponentFolder folder;
    FakeWindows windows;
    ScriptedMessageBox messages;
    bool shown = false;
};

TEST_F(ComponentCommandsTest, WithoutARowWindowNeitherCommandDoesAnything) {
    componentCommands().mnuViewMIDI_Click();
    componentCommands().mnuSeteiTAB_Click();
    EXPECT_FALSE(QFile::exists(folder.path("Interface.tab")));
    EXPECT_EQ(componentCommands().Parlex(), nullptr);
    EXPECT_EQ(state().ToolMode, kToolSelect);
    EXPECT_EQ(topLevel("VxTabArea"), nullptr);
}

// Two rows of one quarter note each, 600 ms long here. The current row is sampled at 0 and at 600,
// the moments the two notes start.
TEST_F(ComponentCommandsTest, PlaysTheRowsInTurnBringingEachToTheFront) {
    FakeRowWindow& first = openRowWithNote(0, 0);
    FakeRowWindow& second = openRowWithNote(1, 2);
    bool disabledMeanwhile = false;
    std::vector<frmDocument*> currentAtNoteOn;
    playback([&](QWidget& window, QObject& clock) {
        // Loading opens the mapper and chooses the first instrument.
        EXPECT_EQ(midiLog(), (QStringList{"open -1 @0", "msg -1 0x0000C0 @0"}));
        disabledMeanwhile = !windows.main.mnuViewMIDI.Enabled;
        // The command does not start again inside itself.
        componentCommands().mnuViewMIDI_Click();
        clickPlay(window);
        advance(clock, 0);
        currentAtNoteOn.push_back(CurDanForm());
        advance(clock, 600);
        currentAtNoteOn.push_back(CurDanForm());
        advance(clock, 600);
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(disabledMeanwhile);
    // The low byte comes first in the message: 0x7F5190 is note on (0x90) for note 0x51 at
    // velocity 0x7F, and 0x80 is note off. The second row's fret 2 gives 0x53, two semitones
    // higher.
    EXPECT_EQ(midiLog(), (QStringList{"open -1 @0", "msg -1 0x0000C0 @0", "msg -1 0x7F5190 @0",
                                      "msg -1 0x005180 @600", "msg -1 0x7F5390 @600",
                                      "msg -1 0x005380 @1200", "close -1 @1200"}));
    EXPECT_EQ(currentAtNoteOn, (std::vector<frmDocument*>{&first, &second}));
    // The row played last stays the current row; the object is gone.
    EXPECT_EQ(CurDanForm(), &second);
    EXPECT_EQ(state().DanIndex, 1);
    EXPECT_EQ(componentCommands().Parlex(), nullptr);
    EXPECT_TRUE(windows.main.mnuViewMIDI.Enabled);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ComponentCommandsTest, ClosingDuringPlaybackSwitchesTheSoundingNoteOff) {
    openRowWithNote(0, 0);
    FakeRowWindow& second = openRowWithNote(1, 2);  // current: the row opened last
    playback([&](QWidget& window, QObject& clock) {
        clickPlay(window);
        advance(clock, 100);
        window.close();
        // Time running on after the close must add nothing: the log ends with the note off and the
        // close at 100.
        advance(clock, 2000);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(midiLog(), (QStringList{"open -1 @0", "msg -1 0x0000C0 @0", "msg -1 0x7F5190 @0",
                                      "msg -1 0x005180 @100", "close -1 @100"}));
    // Closed before the second row: the first row played is the current row.
    EXPECT_NE(CurDanForm(), &second);
    EXPECT_EQ(state().DanIndex, 0);
}

// Opening the playback window does not change the current row; that happens when a row starts to
// play.
TEST_F(ComponentCommandsTest, ClosedBeforePlayingTheCurrentRowStays) {
    openRowWithNote(0, 0);
    FakeRowWindow& second = openRowWithNote(1, 2);
    playback([](QWidget&, QObject&) {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(CurDanForm(), &second);
    EXPECT_EQ(state().DanIndex, 1);
}

// Seven strings do not fit the exchange records: the component refuses the string count and
// nothing plays or crashes.
TEST_F(ComponentCommandsTest, ASevenStringScoreIsRefused) {
    openRowWithNote(0, 0);
    // Six means seven strings, set after the row was opened so that just the playback command
    // meets it.
    state().LineCnt = 6;
    playback([](QWidget&, QObject&) {});
    QApplication::processEvents();  // the window driver, had a window opened
    EXPECT_FALSE(shown);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("p_LineCnt"));
    // The refusal comes before the MIDI mapper is opened, so not even an open line is logged.
    EXPECT_TRUE(midiLog().isEmpty());
    EXPECT_EQ(componentCommands().Parlex(), nullptr);
    EXPECT_TRUE(windows.main.mnuViewMIDI.Enabled);
}

// The index given by the event is a position among the open windows, not a row number. Row 2 was
// opened first, so index 0 selects window a and makes DanIndex 2.
TEST_F(ComponentCommandsTest, TheRowEventCountsOpenRowWindowsInLoadOrder) {
    FakeRowWindow& a = openRowWithNote(2, 0);
    FakeRowWindow& b = openRowWithNote(0, 0);
    FakeRowWindow& c = openRowWithNote(1, 0);
    const struct {
        int16_t index;
        FakeRowWindow* current;
        int16_t danIndex;
    } cases[] = {{0, &a, 2}, {1, &b, 0}, {2, &c, 1}, {0, &a, 2}, {3, &a, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.index);
        const int fronts = a.broughtToFront + b.broughtToFront + c.broughtToFront;
        int16_t index = k.index;
        EXPECT_EQ(componentCommands().ActiveteDocument(index), com::kOk);
        EXPECT_EQ(CurDanForm(), k.current);
        EXPECT_EQ(state().DanIndex, k.danIndex);
        const bool moved = a.broughtToFront + b.broughtToFront + c.broughtToFront > fronts;
        EXPECT_EQ(moved, k.index < 3);
    }
}

TEST_F(ComponentCommandsTest, TheHiddenRefreshButtonRedrawsTheCurrentRow) {
    openRowWithNote(0, 0);
    // Opening the row may already have shown or hidden the palette, so just the entries added by
    // the command are compared.
    const size_t before = windows.palette().visibility.size();
    componentCommands().Command1_Click();
    // The palette steps aside while the rhythm is drawn again.
    const std::vector<bool> visibility(windows.palette().visibility.begin() + before,
                                       windows.palette().visibility.end());
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
}

// A user tuning sounds as the editor shows it: the component takes the open strings the
// editor keeps in the settings file, and the instrument and string count the editor put.
struct UserTuningCase {
    const char* name;
    int16_t gakki;
    int16_t lineCnt;
    const char* key;
    int tuningClass;
};
void PrintTo(const UserTuningCase& c, std::ostream* os) { *os << c.name; }

class ComponentCommandsUserTuning : public ComponentCommandsTest,
                                    public ::testing::WithParamInterface<UserTuningCase> {};

TEST_P(ComponentCommandsUserTuning, PlaysTheOpenStringsOfTheTuning) {
    const UserTuningCase& c = GetParam();
    // The open strings from string 1 on. Six values are stored for each tuning, also for those
    // with four or five strings.
    const int16_t pitches[] = {17, 13, 10, 5, 1, 0};
    QStringList list;
    for (int16_t p : pitches) list << QString::number(p);
    ASSERT_TRUE(profile::writeString(folder.iniPath(), QStringLiteral("TUNING"),
                                     QString::fromLatin1(c.key), list.join(QLatin1Char(','))));
    ScoreState& s = state();
    s.GakkiCode = c.gakki;
    s.LineCnt = c.lineCnt;
    // The editor's copy gets the same pitches as the file, so both sides agree on the tuning.
    for (int i = 0; i <= 5; ++i) s.UserTuning[c.tuningClass][i] = pitches[i];
    openRowWithNote(0, 2);
    OnpuRec& note = s.TabData[0].SyosetsuData[0].OnpuData[1];
    note.Exist[2] = 255;  // the second string open as well
    note.Flet[2] = 0;
    note.OnpuType[2] = kShibu;
    playback([](QWidget& window, QObject& clock) {
        clickPlay(window);
        advance(clock, 700);
    });
    ASSERT_TRUE(shown);
    // Note on at full velocity on channel 1: base note 60 plus the pitch.
    auto noteOn = [](int pitch) {
        // Fret 2 on string 1 is 17 + 2 = 19, so the note is 79, or 0x4F, and the line reads
        // 0x7F4F90. The open second string is 60 + 13 = 73, or 0x49, giving 0x7F4990.
        const QString data = QString::number(((60 + pitch) << 8) | 0x90, 16).toUpper();
        return QStringLiteral("msg -1 0x7F%1 @0").arg(data.rightJustified(4, QLatin1Char('0')));
    };
    const QStringList log = midiLog();
    // Both notes start at 0, and their order within the chord is left open.
    EXPECT_TRUE(log.contains(noteOn(17 + 2))) << log.join(' ').toStdString();
    EXPECT_TRUE(log.contains(noteOn(13))) << log.join(' ').toStdString();
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Tunings, ComponentCommandsUserTuning,
                         ::testing::Values(UserTuningCase{"Four", 98, 3, "Settei01", 0},
                                           UserTuningCase{"Six", 99, 5, "Settei02", 1},
                                           UserTuningCase{"Five", 97, 4, "Settei03", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Adds the TAB-area dialog to the fixture. open() must come first: it finds the dialog and takes
// the file bytes and load count that later checks compare with.
class TabAreaCommandTest : public ComponentCommandsTest {
protected:
    void open() {
        // A test may open the dialog several times; the row window from the first time is used
        // again.
        if (windows.rows.empty()) openRowWithNote(0, 0);
        state().SyosetsuCount = 4;
        componentCommands().mnuSeteiTAB_Click();
        dialog = topLevel("VxTabArea");
        ASSERT_NE(dialog, nullptr);
        // Taken once the dialog is up, so that whatever opening it does to the file or the
        // settings is not counted.
        before = folder.iniBytes();
        settingsLoads = windows.main.count("LoadSettei");
    }
    template <typename T>
    T* child(const char* name) {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Call this after the deferred deletions have been sent, as the dialog's end is complete only
    // then.
    void expectPickingEnded() {
        EXPECT_EQ(state().ToolMode, kToolSelect);
        EXPECT_EQ(componentCommands().Parlex(), nullptr);
        EXPECT_EQ(topLevel("VxTabArea"), nullptr);
    }

    // Times the editor read its settings.
    int settingsRead() const { return windows.main.count("LoadSettei") - settingsLoads; }

    QWidget* dialog = nullptr;
    QByteArray before;
    int settingsLoads = 0;
};

TEST_F(TabAreaCommandTest, ClicksOnTheRowAndOkWriteTheChosenAreas) {
    open();
    EXPECT_EQ(state().ToolMode, kToolTabArea);
    ASSERT_NE(componentCommands().Parlex(), nullptr);
    // The option shown chosen at first routes nothing until the user chooses one.
    child<QRadioButton>("optDan_0")->click();
    componentCommands().TabAreaPicking(1500.5f, 0);  // halves to the even neighbour
    child<QRadioButton>("optDan_3")->click();
    // Option 3 takes the top from y, 1200.4 becoming 1200, and ignores x: the left edge stays
    // 1500.
    componentCommands().TabAreaPicking(700.4f, 1200.4f);
    child<QRadioButton>("optDan_2")->click();
    // Option 2 takes the interval as the distance below the top already picked, 1380 - 1200 = 180,
    // so the top has to be picked before it.
    componentCommands().TabAreaPicking(700, 1380);
    child<QRadioButton>("optDan_1")->click();
    // Option 1 takes the right edge, and the width follows from the left one: 9000 - 1500 = 7500.
    componentCommands().TabAreaPicking(9000, 0);
    EXPECT_EQ(child<QLineEdit>("txtTop_0")->text(), "1200");
    EXPECT_EQ(child<QLineEdit>("txtInterval")->text(), "180");
    EXPECT_EQ(child<QLineEdit>("txtLeft")->text(), "1500");
    child<QPushButton>("OK")->click();

    // The file holds a fifteenth of the picked values: 1500 gives 100, 7500 gives 500, 1200 gives
    // 80 and 180 gives 12.
    EXPECT_EQ(folder.value("POSITION1", "DanLeft"), "100");
    EXPECT_EQ(folder.value("POSITION1", "DanWidth"), "500");
    EXPECT_EQ(folder.value("POSITION1", "DanTop"), "80,0,0,0,0");
    EXPECT_EQ(folder.value("POSITION1", "DanInterval"), "12");
    // OK makes the editor read its settings once and redraw once, so the new areas show without a
    // restart.
    EXPECT_EQ(settingsRead(), 1);
    EXPECT_EQ(windows.drawing.named("PutKugiriAll").size(), 1u);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectPickingEnded();
}

TEST_F(TabAreaCommandTest, CancelAndTheCloseBoxWriteNothing) {
    for (const char* how : {"Cancel", "close box"}) {
        SCOPED_TRACE(how);
        open();
        // An edit that OK would have written, so unchanged file bytes prove that it was dropped.
        child<QLineEdit>("txtLeft")->setText("30");
        if (QLatin1String(how) == QLatin1String("Cancel")) {
            child<QPushButton>("Cancel")->click();
        } else {
            dialog->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(folder.iniBytes(), before);
        EXPECT_EQ(settingsRead(), 0);
        expectPickingEnded();
    }
}

// A playback while the dialog is open hands the dialog's object back, so its OK still ends the
// picking mode.
TEST_F(TabAreaCommandTest, APlaybackInBetweenKeepsTheDialogConnected) {
    open();
    // Kept to check that the very same object is back after the playback, not a new one in its
    // place.
    parlex::_clsParlex* tabObject = componentCommands().Parlex();
    playback([](QWidget&, QObject&) {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(componentCommands().Parlex(), tabObject);
    EXPECT_EQ(state().ToolMode, kToolTabArea);
    // Counted after the playback, so that the one further load can come only from OK.
    const int loadsBefore = windows.main.count("LoadSettei");
    child<QPushButton>("OK")->click();
    EXPECT_EQ(windows.main.count("LoadSettei"), loadsBefore + 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectPickingEnded();
}

}  // namespace
