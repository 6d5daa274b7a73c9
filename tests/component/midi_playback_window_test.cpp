// The playback window, on a recording MIDI back end and in virtual time.

#include "component/midi_playback_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <initializer_list>
#include <memory>
#include <utility>

#include "core/score_store.h"
#include "platform/midi_recording.h"
#include "support/reachable_controls.h"
#include "support/scripted_message_box.h"

namespace {

using Call = midi::RecordedCall;

// Note-on at velocity 127 and note-off, on channel 0 unless told.
uint32_t on(int key, int channel = 0, int velocity = 127) {
    // The status is the lowest byte of the packed word and holds the channel in its low four bits,
    // so channel 3 gives 0x93. On channel 0, on(60) is 0x7F3C90.
    return midi::packShortMsg(0x90 + channel, key, velocity);
}
uint32_t off(int key, int channel = 0) { return midi::packShortMsg(0x80 + channel, key, 0); }
Call at(int64_t time, uint32_t message) { return {Call::Message, midi::kMapper, message, time}; }

// Guitar keys at base note 60: string 1 fret 0 is 88, string 2 fret 1 is 84, string 3 fret 0
// is 79, string 6 fret 0 is 64.
constexpr int kKeyS1 = 88, kKeyS2F1 = 84, kKeyS3 = 79, kKeyS6 = 64;

class PlaybackWindowTest : public ::testing::Test {
protected:
    // Prepares the smallest score that plays: one row of one measure on a guitar. LineCnt is one
    // less than the number of strings, so 5 stands for six strings. Tests that need more raise the
    // counts before loading the window.
    void SetUp() override {
        resetState();
        ScoreState& s = state();
        s.GakkiCode = 0;  // guitar
        s.LineCnt = 5;
        s.SyosetsuCount = 1;
        s.DanCount = 1;
        // The back end has to be in place before a window exists, because loading one opens the
        // output and sends a program change at once.
        midi::setBackend(&backend);
        // Recorded calls are stamped by the same virtual clock that drives playback, so the
        // expected times are exact milliseconds.
        backend.setTimeSource([this] { return clock.now(); });
        context.clock = &clock;
        context.activateDocument = [this](int16_t index) {
            // The event and the number of messages already sent are stored before the test's own
            // handler runs, so a handler that closes the window still leaves a record of its
            // event.
            events.push_back({index, clock.now()});
            messagesAtEvents.push_back(backend.messages().size());
            if (onEvent) onEvent(index);
        };
        context.inputBox = [this](const QString& prompt, const QString& title,
                                  const QString& defaultText) -> std::optional<QString> {
            asked.push_back({prompt, title, defaultText});
            // A reply has to be queued before the question is asked, since front() on an empty
            // deque is undefined. An entry of nullopt plays the cancel button.
            std::optional<QString> reply = replies.front();
            replies.pop_front();
            return reply;
        };
    }
    void TearDown() override {
        // The window goes while a back end is still installed, so whatever it does to the output
        // on its way out has somewhere to go.
        window.reset();
        midi::setBackend(nullptr);
    }

    VxMIDI& load() {
        // The new window is built before the assignment destroys an old one, so a test that loads
        // repeatedly resets the window in between to keep the two from overlapping.
        window = std::make_unique<VxMIDI>(context);
        window->show();
        return *window;
    }
    // Loads the window and forgets what loading sent.
    VxMIDI& loadQuietly() {
        load();
        backend.clear();
        return *window;
    }
    template <typename T>
    T* control(const char* name) {
        // Finds a widget by type and object name. A miss is reported with the name but doesn't end
        // the test, and the caller gets null.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void clickPlay() { control<QPushButton>("Play")->click(); }
    // Fires a menu entry by its object name without opening the menu. ASSERT_NE leaves this
    // helper, not the calling test.
    void trigger(const char* action) {
        QAction* found = window->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }
    // Keeps order and times but leaves out opening and closing. Tests where time doesn't matter
    // compare backend.messages(), the packed words alone.
    std::vector<Call> messageCalls() const {
        std::vector<Call> out;
        for (const Call& c : backend.calls()) {
            if (c.kind == Call::Message) out.push_back(c);
        }
        return out;
    }

    // Adds a note of the given (string, fret) pairs to a measure; returns it for more settings.
    OnpuRec& addNote(int row, int measure, std::initializer_list<std::pair<int, int>> strings,
                     uint8_t code, uint8_t attr = 0) {
        SyosetsuRec& m = state().TabData[row].SyosetsuData[measure];
        // Note slots count from 1: the counter is raised first, so a measure's first note lands in
        // OnpuData[1] and OnpuCount is also the index of the last note.
        m.OnpuCount = static_cast<int16_t>(m.OnpuCount + 1);
        OnpuRec& note = m.OnpuData[m.OnpuCount];
        note.OnpuNo = m.OnpuCount;
        note.OnpuAttr = attr;
        // Strings count from 1 as well. Each one carries its own length code, so the strings of a
        // chord can disagree about its length.
        for (const auto& [s, fret] : strings) {
            note.Exist[s] = 255;
            note.Flet[s] = static_cast<uint8_t>(fret);
            note.OnpuType[s] = code;
        }
        return note;
    }
    // A rest is stored like a note on string 1; its length code alone makes it silent.
    void addRest(int row, int measure, uint8_t code, uint8_t attr = 0) {
        addNote(row, measure, {{1, 0}}, code, attr);
    }

    struct Event {
        int16_t index;
        int64_t time;
        bool operator==(const Event&) const = default;
    };
    struct Asked {
        QString prompt, title, defaultText;
    };

    // Members are destroyed in reverse order, so the window would go before the context, clock and
    // back end above it. TearDown resets it earlier still, while the event records below it exist.
    midi::RecordingBackend backend;
    VirtualPlaybackClock clock;
    PlaybackContext context;
    std::unique_ptr<VxMIDI> window;
    std::vector<Event> events;
    std::vector<size_t> messagesAtEvents;
    std::function<void(int16_t)> onEvent;
    std::deque<std::optional<QString>> replies;
    std::vector<Asked> asked;
};

// Code 2 lasts one beat, and codes 0 to 5 halve from four beats down to an eighth of one. Codes 21
// to 25 repeat the times of 0 to 4. Codes 6, 7 and 8 take a sixth, a third and two thirds of a
// beat. The other codes tried here last 0 ms. A dot adds half, so 100 becomes 150.
TEST(PlaybackDurations, NoteValuesAtABeatTime) {
    const struct {
        int16_t code;
        bool dotted;
        int32_t ms;
    } cases[] = {{0, false, 2400},  {21, false, 2400}, {1, false, 1200},
                 {22, false, 1200}, {2, false, 600},   {23, false, 600},
                 {3, false, 300},   {24, false, 300},  {4, false, 150},
                 {25, false, 150},  {5, false, 75},    {6, false, 100},
                 {7, false, 200},   {8, false, 400},   {9, false, 0},
                 {20, false, 0},    {26, false, 0},    {2, true, 900},
                 {6, true, 150},    {5, true, 112}};  // 112.5 goes to the even neighbour
    for (const auto& c : cases) {
        EXPECT_EQ(GetPlayTime(600, c.code, c.dotted), c.ms)
            << c.code << (c.dotted ? " dotted" : "");
    }
}

// A beat is 60000 ms divided by the whole part of the tempo: 100.9 counts as 100 and gives 600,
// and 7 gives 8571. At 120000 the quotient is 0.5, which ends as 0. The text 0.5 has a whole part
// of 0, which is no tempo, so it falls back to 600 as "abc" does.
TEST(PlaybackDurations, TempoBoxGivesTheBeatTime) {
    const struct {
        const char* text;
        int32_t beatTime;
    } cases[] = {{"100", 600},
                 {"100.9", 600},
                 {" 120 ", 500},
                 {"7", 8571},
                 {"999", 60},
                 {"1", 60000},
                 // However fast: past 120000 a beat takes no time at all.
                 {"1000", 60},
                 {"120000", 0},
                 {"1e9", 0},
                 // No usable tempo: the default one.
                 {"", 600},
                 {"abc", 600},
                 {"0.5", 600},
                 {"-20", 600},
                 {"inf", 600}};
    for (const auto& c : cases) EXPECT_EQ(BeatTimeFromTempo(c.text), c.beatTime) << c.text;
}

TEST_F(PlaybackWindowTest, LoadingListsTheMapperFirstAndOpensIt) {
    std::vector<std::string> names;
    // Twelve ports meet a menu of eleven entries, so the last two names find no place. Entry 0 is
    // the mapper, which makes entry i stand for port i - 1.
    for (int i = 0; i < 12; ++i) names.push_back("Port " + std::to_string(i));
    midi::RecordingBackend many(names);
    midi::setBackend(&many);
    load();
    EXPECT_EQ(window->windowTitle(), "Midi Player");
    EXPECT_EQ(window->device(0)->text(), "MIDI Mapper");
    EXPECT_TRUE(window->device(0)->isChecked());
    EXPECT_TRUE(window->device(0)->isVisible());
    // The menu has room for ten devices.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(window->device(i)->text().toStdString(), names[i - 1]);
        EXPECT_TRUE(window->device(i)->isVisible() && window->device(i)->isEnabled());
        EXPECT_FALSE(window->device(i)->isChecked());
    }
    EXPECT_EQ(window->selectedDevice(), -1);
    // The mapper is opened and the piano chosen on channel 1.
    const std::vector<Call> expected = {{Call::Open, -1, 0, 0}, at(0, 0x0000C0)};
    // Instrument entries count from 1 and program numbers from 0, so GMNo_1 goes out as program 0.
    // Device -1 is the mapper.
    EXPECT_EQ(many.calls(), expected);
    EXPECT_TRUE(window->chan(0)->isChecked());
    EXPECT_TRUE(window->GMNo(1)->isChecked());
    EXPECT_EQ(window->baseNote(), 60);
    EXPECT_EQ(window->velocity(), 127);
    EXPECT_EQ(control<QLineEdit>("txtSleep")->text(), "100");
    EXPECT_TRUE(control<QPushButton>("Play")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("PlayStop")->isEnabled());
    // The back end `many` is local, so the window is destroyed and the fixture's back end put back
    // before this function returns and takes `many` away.
    window.reset();
    midi::setBackend(&backend);
}

TEST_F(PlaybackWindowTest, FewerDevicesLeaveTheOtherEntriesHidden) {
    midi::RecordingBackend two({"A", "B"});
    midi::setBackend(&two);
    load();
    EXPECT_EQ(window->device(2)->text(), "B");
    for (int i = 3; i <= 10; ++i) {
        EXPECT_FALSE(window->device(i)->isVisible() || window->device(i)->isEnabled()) << i;
    }
    // Choosing a device closes the mapper and opens that device.
    two.clear();
    trigger("device_2");
    // Entry 2 is port 1. The old output is closed before the new one is opened, and no program
    // change follows the switch.
    const std::vector<Call> expected = {{Call::Close, -1, 0, 0}, {Call::Open, 1, 0, 0}};
    EXPECT_EQ(two.calls(), expected);
    EXPECT_FALSE(window->device(0)->isChecked());
    EXPECT_TRUE(window->device(2)->isChecked());
    EXPECT_EQ(window->selectedDevice(), 1);
    window.reset();
    midi::setBackend(&backend);
}

TEST_F(PlaybackWindowTest, ADeviceThatFailsToOpenIsReported) {
    midi::RecordingBackend one({"A"});
    // Port 0 answers its open with code 2, which has to turn up in the message as rc = 2. The
    // mapper still opens, so loading shows no box.
    one.failOpen(0, 2);
    midi::setBackend(&one);
    ScriptedMessageBox boxes;
    load();
    EXPECT_TRUE(boxes.shown.empty());
    trigger("device_1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Couldn't open midi out, rc = 2");
    EXPECT_EQ(boxes.shown[0].style, 0);
    EXPECT_TRUE(window->device(1)->isChecked());
    // Messages go nowhere, without notice.
    one.clear();
    trigger("GMNo_106");
    EXPECT_TRUE(one.messages().empty());
    window.reset();
    midi::setBackend(&backend);
}

TEST_F(PlaybackWindowTest, InstrumentAndChannel) {
    loadQuietly();
    // Instrument 106 is program 105, which is 0x69 in the byte above the status 0xC0.
    trigger("GMNo_106");
    EXPECT_EQ(backend.messages(), std::vector<uint32_t>{0x0069C0});
    EXPECT_FALSE(window->GMNo(1)->isChecked());
    EXPECT_TRUE(window->GMNo(106)->isChecked());
    // A new channel sends nothing; the next program change and notes use it.
    trigger("chan_3");
    EXPECT_EQ(backend.messages().size(), 1u);
    EXPECT_FALSE(window->chan(0)->isChecked());
    EXPECT_TRUE(window->chan(3)->isChecked());
    // Channel entries count from 0, so after chan_3 the program change ends in C3 and the notes
    // use 0x93 and 0x83.
    trigger("GMNo_1");
    addNote(0, 0, {{1, 0}}, kShibu);
    clickPlay();
    clock.runUntilIdle();
    const std::vector<uint32_t> expected = {0x0069C0, 0x0000C3, on(kKeyS1, 3), off(kKeyS1, 3)};
    EXPECT_EQ(backend.messages(), expected);
    EXPECT_EQ(VxMIDI::instrumentNumbers().size(), 24u);
}

TEST_F(PlaybackWindowTest, BaseNoteTakesOnlyAnswersFrom0To111) {
    loadQuietly();
    // The cases share one window and build on each other. A refused answer leaves the note as it
    // was, so the first four keep 60. Then 111 is taken and becomes the default text of the next
    // question, whose answer 40.5, blanks and all, ends as 40.
    const struct {
        std::optional<QString> reply;
        int16_t baseNote;
    } cases[] = {{QString("112"), 60}, {QString("-1"), 60},   {std::nullopt, 60},
                 {QString("abc"), 60}, {QString("111"), 111}, {QString(" 40.5 "), 40},
                 {QString("0"), 0}};
    for (const auto& c : cases) {
        replies.push_back(c.reply);
        trigger("base");
        EXPECT_EQ(window->baseNote(), c.baseNote) << (c.reply ? c.reply->toStdString() : "cancel");
    }
    ASSERT_EQ(asked.size(), std::size(cases));
    EXPECT_EQ(asked[0].prompt, "Enter the new base note for the keyboard (0 - 111)");
    EXPECT_EQ(asked[0].title, "Base note");
    EXPECT_EQ(asked[0].defaultText, "60");
    EXPECT_EQ(asked[5].defaultText, "111");
}

TEST_F(PlaybackWindowTest, NotesRestsAndChordsInOrderAndTime) {
    loadQuietly();
    // A beat is 600 ms at the default tempo. The first note runs from 0 to 600 and the silent rest
    // to 750. The next note takes 100 ms to 850, the dotted one 75 * 1.5 = 112 to 962, and the
    // chord 300 to 1262. A wrong length shifts the times after it.
    addNote(0, 0, {{1, 0}}, kShibu);
    // If the dot counted, the rest would last 225 ms and the next note would start at 825.
    addRest(0, 0, kJurokubuKyufu, kAttrDottedMask);  // a rest is never dotted
    addNote(0, 0, {{2, 1}}, kRenpu8);
    addNote(0, 0, {{3, 0}}, kSanjuniBu, kAttrDottedMask);
    // The highest sounding string gives the chord its length.
    OnpuRec& chord = addNote(0, 0, {{1, 0}, {2, 1}, {3, 0}}, kHachibu);
    // String 1 gets a longer code than the others, yet the chord ends after 300 ms, so string 1
    // doesn't decide the length.
    chord.OnpuType[1] = kZen;
    clickPlay();
    EXPECT_TRUE(window->isPlaying());
    EXPECT_FALSE(control<QPushButton>("Play")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("PlayStop")->isEnabled());
    EXPECT_EQ(control<QLabel>("labGakki")->text(), "Acoustic Grand Piano");
    clock.runUntilIdle();

    const std::vector<Call> expected = {
        at(0, on(kKeyS1)),   at(600, off(kKeyS1)),  at(750, on(kKeyS2F1)),   at(850, off(kKeyS2F1)),
        at(850, on(kKeyS3)), at(962, off(kKeyS3)),  at(962, on(kKeyS1)),     at(962, on(kKeyS2F1)),
        at(962, on(kKeyS3)), at(1262, off(kKeyS1)), at(1262, off(kKeyS2F1)), at(1262, off(kKeyS3))};
    EXPECT_EQ(messageCalls(), expected);
    EXPECT_EQ(events, (std::vector<Event>{{0, 0}}));
    // Back to idle.
    EXPECT_FALSE(window->isPlaying());
    EXPECT_TRUE(control<QPushButton>("Play")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("Play")->isChecked());
    EXPECT_FALSE(control<QPushButton>("PlayStop")->isEnabled());
    EXPECT_TRUE(control<QLabel>("labGakki")->text().isEmpty());
    EXPECT_TRUE(control<QLabel>("labInfo")->text().isEmpty());
}

TEST_F(PlaybackWindowTest, ThePictureButtonsSayWhatTheyDo) {
    load();
    const std::pair<const char*, const char*> buttons[] = {
        {"Play", "再生"},    {"Pause", "一時停止"},  {"PlayStop", "停止"},
        {"GoTop", "先頭へ"}, {"Rewind", "巻き戻し"}, {"Ffwd", "早送り"},
        {"GoEnd", "最後へ"}, {"LoopOn", "繰り返し"}};
    for (const auto& [name, caption] : buttons) {
        QPushButton* button = control<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        // The buttons show pictures, so a screen reader depends on the accessible name, which has
        // to agree with the tooltip.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr) << name;
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(caption)) << name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(caption)) << name;
    }
    const QStringList faults = UnreachableControls(window.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The position display is read as a named group of two named labels, what they show as their
// description; the on/off buttons as such.
TEST_F(PlaybackWindowTest, ThePositionDisplayAndTheOnOffButtonsAreReadForWhatTheyAre) {
    loadQuietly();
    addNote(0, 0, {{1, 0}}, kShibu);
    QLabel* instrument = control<QLabel>("labGakki");
    // The group is reached as the accessible parent of one of its labels.
    QAccessibleInterface* display = QAccessible::queryAccessibleInterface(instrument)->parent();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->role(), QAccessible::Grouping);
    EXPECT_EQ(display->text(QAccessible::Name), QStringLiteral("演奏位置"));
    const std::pair<const char*, const char*> labels[] = {{"labGakki", "楽器"},
                                                          {"labInfo", "コード"}};
    for (const auto& [name, heard] : labels) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control<QLabel>(name));
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(heard)) << name;
    }
    // The instrument label is empty when nothing plays, so its description is read while the note
    // sounds.
    clickPlay();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(instrument);
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Acoustic Grand Piano"));
    for (const char* name : {"Play", "LoopOn"}) {
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(control<QPushButton>(name));
        EXPECT_EQ(button->role(), QAccessible::CheckBox) << name;
        EXPECT_TRUE(button->state().checkable) << name;
    }
    clock.runUntilIdle();
}

TEST_F(PlaybackWindowTest, TheAccessibleActionsPlayLoopAndStopAsClicksDo) {
    loadQuietly();
    addNote(0, 0, {{1, 0}}, kShibu);
    // Goes through the accessibility interface instead of click(). The checkable buttons take the
    // toggle action and PlayStop the press action.
    const auto act = [this](const char* name, const QString& action) {
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(control<QPushButton>(name));
        ASSERT_TRUE(face && face->actionInterface()) << name;
        face->actionInterface()->doAction(action);
    };
    act("LoopOn", QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(control<QPushButton>("LoopOn")->isChecked());
    act("Play", QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(window->isPlaying());
    // A round lasts 600 ms, so rounds begin at 0, 600 and 1200, and at least two row events have
    // arrived by 1300.
    clock.advance(1300);
    EXPECT_GE(events.size(), 2u);  // round again
    act("PlayStop", QAccessibleActionInterface::pressAction());
    clock.runUntilIdle();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_FALSE(control<QPushButton>("LoopOn")->isChecked());
}

TEST_F(PlaybackWindowTest, EveryMeasureOfTheSettingIsPlayedWhateverTheRowHolds) {
    state().SyosetsuCount = 3;
    // The row's own count of 1 must not limit playback: measures 0 to 2 are played because
    // SyosetsuCount is 3.
    state().TabData[0].SyosetsuCnt = 1;
    state().LineCnt = 3;  // four strings: string 6 is not played
    loadQuietly();
    addNote(0, 0, {{6, 0}}, kShibu);  // no string that is played: no time
    addNote(0, 2, {{1, 0}}, kShibu);  // measure 1 is empty
    addNote(0, 3, {{1, 0}}, kShibu);  // beyond the setting
    clickPlay();
    clock.runUntilIdle();
    // The note on string 6 takes no time and measure 1 is empty, so the note of measure 2 starts
    // at 0 rather than at 600.
    const std::vector<Call> expected = {at(0, on(kKeyS1)), at(600, off(kKeyS1))};
    EXPECT_EQ(messageCalls(), expected);
}

TEST_F(PlaybackWindowTest, VelocityBaseNoteAndKeysOutOfRange) {
    state().LineCnt = 5;
    loadQuietly();
    control<QScrollBar>("vol")->setValue(90);
    EXPECT_EQ(window->velocity(), 90);
    // With 111 as the base, open string 1 would be key 139, above the highest MIDI key 127, while
    // open string 6 is 111 + 4 = 115.
    replies.push_back(QString("111"));
    trigger("base");
    // 111 + 28 is no key: nothing is sent, but the note takes its time.
    addNote(0, 0, {{1, 0}}, kShibu);
    addNote(0, 0, {{6, 0}}, kShibu);
    clickPlay();
    clock.runUntilIdle();
    // The note that can't be sent still fills 0 to 600. The velocity of 90 goes into the note-on,
    // while the note-off keeps 0.
    const std::vector<Call> expected = {at(600, on(111 + 4, 0, 90)), at(1200, off(111 + 4))};
    EXPECT_EQ(messageCalls(), expected);
}

TEST_F(PlaybackWindowTest, EachRowIsAnnouncedBeforeItPlays) {
    state().DanCount = 3;
    loadQuietly();
    // String 6 at frets 0, 1 and 2 gives each row its own key, so a message shows which row it
    // came from.
    for (int row = 0; row < 3; ++row) addNote(row, 0, {{6, row}}, kShibu);
    clickPlay();
    clock.runUntilIdle();
    EXPECT_EQ(events, (std::vector<Event>{{0, 0}, {1, 600}, {2, 1200}}));
    // Nothing of a row is sent before its event.
    EXPECT_EQ(messagesAtEvents, (std::vector<size_t>{0, 2, 4}));
    const std::vector<uint32_t> expected = {on(kKeyS6),      off(kKeyS6),    on(kKeyS6 + 1),
                                            off(kKeyS6 + 1), on(kKeyS6 + 2), off(kKeyS6 + 2)};
    EXPECT_EQ(backend.messages(), expected);
}

TEST_F(PlaybackWindowTest, SettingsBeyondTheStoreStopAtItsBounds) {
    // These counts exceed the store: of the 20 rows asked for, the 11 with indices 0 to 10 are
    // played.
    state().DanCount = 20;
    state().SyosetsuCount = 12;
    state().LineCnt = 9;
    loadQuietly();
    // The one note sits in the last row that is played. The rows before it are empty and take no
    // time, so row 10 is announced at 0.
    addNote(10, 8, {{7, 0}}, kShibu);
    state().TabData[10].SyosetsuData[8].OnpuCount = 30;
    clickPlay();
    clock.runUntilIdle();
    EXPECT_EQ(events.size(), 11u);
    EXPECT_EQ(events.back(), (Event{10, 0}));
    EXPECT_FALSE(window->isPlaying());
    // String 7 has no tuning, so its pitch is the fret.
    EXPECT_EQ(backend.messages(), (std::vector<uint32_t>{on(60), off(60)}));
}

TEST_F(PlaybackWindowTest, NoRowsPlaysNothing) {
    state().DanCount = 0;
    loadQuietly();
    addNote(0, 0, {{1, 0}}, kShibu);
    // The click has already checked Play, so with nothing to play the window has to release the
    // button itself, without a row event or a pending step.
    clickPlay();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_FALSE(clock.pending());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_TRUE(control<QPushButton>("Play")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("Play")->isChecked());
}

TEST_F(PlaybackWindowTest, ANewTempoTakesEffectAtTheNextRow) {
    state().DanCount = 2;
    loadQuietly();
    control<QLineEdit>("txtSleep")->setText("100.9");
    for (int row = 0; row < 2; ++row) {
        addNote(row, 0, {{6, 0}}, kShibu);
        addNote(row, 0, {{6, 0}}, kShibu);
    }
    clickPlay();
    clock.advance(100);
    // At 100 ms the first row is under way with beats of 600 ms and keeps them until 1200. The
    // second row reads the box again: tempo 200 gives 300 ms, so its notes end at 1500 and 1800.
    control<QLineEdit>("txtSleep")->setText("200");
    clock.runUntilIdle();
    const std::vector<Call> expected = {
        at(0, on(kKeyS6)),    at(600, off(kKeyS6)),  at(600, on(kKeyS6)),  at(1200, off(kKeyS6)),
        at(1200, on(kKeyS6)), at(1500, off(kKeyS6)), at(1500, on(kKeyS6)), at(1800, off(kKeyS6))};
    EXPECT_EQ(messageCalls(), expected);
}

TEST_F(PlaybackWindowTest, LoopRepeatsUntilStopAndTheSoundingNoteFinishes) {
    state().DanCount = 3;
    loadQuietly();
    for (int row = 0; row < 3; ++row) addNote(row, 0, {{6, 0}}, kShibu);
    control<QPushButton>("LoopOn")->click();
    clickPlay();
    // Three rows of 600 ms make a round of 1800. By 2900 rows have started at 0, 600, 1200, 1800
    // and 2400, the last of them row 1 of the second round.
    clock.advance(2900);
    std::vector<int16_t> rows;
    for (const Event& e : events) rows.push_back(e.index);
    EXPECT_EQ(rows, (std::vector<int16_t>{0, 1, 2, 0, 1}));

    // Stop sets the buttons back at once, though the note begun at 2400 still sounds and ends at
    // its planned 3000.
    control<QPushButton>("PlayStop")->click();
    EXPECT_TRUE(control<QPushButton>("Play")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("Play")->isChecked());
    EXPECT_FALSE(control<QPushButton>("PlayStop")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("LoopOn")->isChecked());
    clock.runUntilIdle();
    EXPECT_EQ(events.size(), 5u);
    EXPECT_FALSE(window->isPlaying());
    ASSERT_FALSE(messageCalls().empty());
    EXPECT_EQ(messageCalls().back(), at(3000, off(kKeyS6)));
    EXPECT_EQ(backend.messages().size(), 10u);
}

TEST_F(PlaybackWindowTest, PlayAgainRightAfterStopStartsAfresh) {
    loadQuietly();
    addNote(0, 0, {{6, 0}}, kZen);
    clickPlay();
    clock.advance(100);
    control<QPushButton>("PlayStop")->click();
    clickPlay();
    clock.runUntilIdle();
    // The stopped note is switched off before the new run begins; each run ends its own note.
    const std::vector<Call> expected = {at(0, on(kKeyS6)), at(100, off(kKeyS6)),
                                        at(100, on(kKeyS6)), at(2500, off(kKeyS6))};
    // The note of the first run was planned to end at 2400. That step must not fire into the
    // second run, whose own note lasts from 100 to 2500.
    EXPECT_EQ(messageCalls(), expected);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PlaybackWindowTest, ClosingDuringPlaybackSilencesAndClosesTheOutput) {
    state().DanCount = 2;
    loadQuietly();
    addNote(0, 0, {{6, 0}}, kZen);
    addNote(1, 0, {{6, 0}}, kZen);
    clickPlay();
    clock.advance(100);
    // Unlike Stop, closing doesn't wait for the note to finish: the note-off goes out at 100 and
    // then the output is closed. The order matters, as a closed output can't be told to silence a
    // note.
    window->close();
    clock.runUntilIdle();
    const std::vector<Call> expected = {
        at(0, on(kKeyS6)), at(100, off(kKeyS6)), {Call::Close, -1, 0, 100}};
    EXPECT_EQ(backend.calls(), expected);
    EXPECT_FALSE(window->isPlaying());
    EXPECT_FALSE(clock.pending());
}

TEST_F(PlaybackWindowTest, TheRowHandlerMayCloseTheWindow) {
    state().DanCount = 2;
    loadQuietly();
    addNote(0, 0, {{6, 0}}, kShibu);
    addNote(1, 0, {{6, 0}}, kShibu);
    // Closes the window between the announcement of row 1 and that row's first note. When the
    // handler returns, the player has to notice and send nothing more, so the calls end with the
    // close at 600.
    onEvent = [this](int16_t index) {
        if (index == 1) window->close();
    };
    clickPlay();
    clock.runUntilIdle();
    const std::vector<Call> expected = {
        at(0, on(kKeyS6)), at(600, off(kKeyS6)), {Call::Close, -1, 0, 600}};
    EXPECT_EQ(backend.calls(), expected);
}

TEST_F(PlaybackWindowTest, ShowingIsModalAndReturnsOnceClosed) {
    bool wasModal = false;
    // Queued beforehand because ShowMidiPlaybackWindow blocks until the window is closed; the
    // lambda runs inside the modal event loop.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<VxMIDI*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        wasModal = shown->isModal();
        shown->close();
    });
    ShowMidiPlaybackWindow(nullptr, context);
    EXPECT_TRUE(wasModal);
    ASSERT_FALSE(backend.calls().empty());
    EXPECT_EQ(backend.calls().back().kind, Call::Close);
}

// Virtual time in which the step due at one deadline runs late: the clock stands that many
// milliseconds past it when the step runs, as after a stall of the event loop.
class LateClock : public PlaybackClock {
public:
    LateClock(int64_t lateDeadline, int64_t lateness)
        : lateDeadline_(lateDeadline), lateness_(lateness) {}
    int64_t now() override { return now_; }
    void callAt(int64_t deadline, std::function<void()> step) override {
        deadline_ = deadline;
        step_ = std::move(step);
    }
    void cancel() override { step_ = nullptr; }
    void runUntilIdle() {
        bool late = false;
        // A step usually schedules the next one, so the counter ends a run that would otherwise go
        // on forever.
        for (int n = 0; step_ && n < 1000; ++n) {
            // Time never runs back, even when a delayed step asks for a deadline that has already
            // passed.
            now_ = std::max(now_, deadline_);
            if (!late && deadline_ == lateDeadline_) {
                late = true;
                now_ += lateness_;
            }
            // The step is taken out and the slot emptied before it runs, because it may call
            // callAt itself and clearing afterwards would lose the next step. The explicit null is
            // needed since a moved-from function has no defined content.
            std::function<void()> step = std::move(step_);
            step_ = nullptr;
            step();
        }
    }

private:
    int64_t lateDeadline_, lateness_;
    int64_t now_ = 0, deadline_ = 0;
    std::function<void()> step_;
};

// A step up to 20 ms late keeps the beat; one later than that starts the next note afresh,
// which then sounds its whole length instead of being cut short to catch up.
TEST_F(PlaybackWindowTest, ALateStepKeepsTheBeatOrStartsAfreshButNeverBursts) {
    struct Case {
        int64_t lateness;
        std::vector<Call> expected;
    };
    // With 10 or 20 ms of delay the second note still ends at 1200, so it sounds that much
    // shorter. With 21 the plan moves: 621 + 600 = 1221, then 1821. With 300 the second note runs
    // from 900 to 1500, where keeping the old plan would cut it off at 1200.
    const Case cases[] = {
        {10,
         {at(0, on(kKeyS1)), at(610, off(kKeyS1)), at(610, on(kKeyS1)), at(1200, off(kKeyS1)),
          at(1200, on(kKeyS1)), at(1800, off(kKeyS1))}},
        {20,
         {at(0, on(kKeyS1)), at(620, off(kKeyS1)), at(620, on(kKeyS1)), at(1200, off(kKeyS1)),
          at(1200, on(kKeyS1)), at(1800, off(kKeyS1))}},
        {21,
         {at(0, on(kKeyS1)), at(621, off(kKeyS1)), at(621, on(kKeyS1)), at(1221, off(kKeyS1)),
          at(1221, on(kKeyS1)), at(1821, off(kKeyS1))}},
        {300,
         {at(0, on(kKeyS1)), at(900, off(kKeyS1)), at(900, on(kKeyS1)), at(1500, off(kKeyS1)),
          at(1500, on(kKeyS1)), at(2100, off(kKeyS1))}},
    };
    for (int i = 0; i < 3; ++i) addNote(0, 0, {{1, 0}}, kShibu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lateness);
        LateClock late(600, c.lateness);
        context.clock = &late;
        // Clock and time source are changed together and before loading, or the recorded times
        // would come from the fixture's clock, which stands still here.
        backend.setTimeSource([&late] { return late.now(); });
        loadQuietly();
        clickPlay();
        late.runUntilIdle();
        EXPECT_EQ(messageCalls(), c.expected);
        // The window has to go before `late`, the clock it runs on, leaves scope at the end of the
        // round.
        window.reset();
    }
}

// On the wall clock the modal window plays a score through to its end by itself.
TEST_F(PlaybackWindowTest, PlaysToTheEndOnTheWallClock) {
    // A null clock makes the window run on wall time. The back end still takes its stamps from the
    // virtual clock, which doesn't move here, so the test compares the order of messages and not
    // their times.
    context.clock = nullptr;
    state().DanCount = 2;
    addNote(0, 0, {{6, 0}}, kJurokubu);
    addNote(1, 0, {{6, 1}}, kJurokubu);
    bool finished = false;
    QTimer poll;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<VxMIDI*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        // A fast tempo: 60 ms beats, 15 ms sixteenths.
        shown->findChild<QLineEdit*>("txtSleep")->setText("999");
        shown->findChild<QPushButton*>("Play")->click();
        // The pointer `shown` is local to the outer lambda and is captured by value. The variables
        // taken by reference live in the test, which waits in ShowMidiPlaybackWindow while the
        // timer polls.
        QObject::connect(&poll, &QTimer::timeout, [&, shown] {
            if (shown->isPlaying()) return;
            finished = true;
            shown->close();
        });
        poll.start(5);
    });
    // Closes the window if playback hasn't ended after ten seconds; `finished` is then still
    // false, so the test fails instead of hanging.
    QTimer::singleShot(10000, [] {
        if (QWidget* shown = QApplication::activeModalWidget()) shown->close();
    });
    ShowMidiPlaybackWindow(nullptr, context);
    EXPECT_TRUE(finished);
    EXPECT_EQ(events.size(), 2u);
    // Nothing was cleared after loading, so the list begins with the program change that loading
    // sends.
    const std::vector<uint32_t> expected = {0x0000C0, on(kKeyS6), off(kKeyS6), on(kKeyS6 + 1),
                                            off(kKeyS6 + 1)};
    EXPECT_EQ(backend.messages(), expected);
}

// The system's synthesizer on a machine that may have no sound card: load, play, close.
TEST_F(PlaybackWindowTest, PlaysOnTheSystemSynthesizer) {
    if (!QFile::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) GTEST_SKIP() << "no SoundFont";
    auto system = midi::makeSystemBackend();
    midi::setBackend(system.get());
    ScriptedMessageBox boxes;
    load();
    EXPECT_TRUE(boxes.shown.empty());
    addNote(0, 0, {{1, 0}, {2, 1}}, kHachibu);
    clickPlay();
    // The virtual clock runs the score without waiting. The recording back end isn't installed
    // here, so the row event is what shows that playback took place.
    clock.runUntilIdle();
    EXPECT_EQ(events.size(), 1u);
    window.reset();
    midi::setBackend(&backend);
}

// The wall clock runs its step from the event loop, never from inside callAt.
TEST(WallPlaybackClockTest, RunsTheStepFromTheEventLoopAndCancels) {
    WallPlaybackClock clock;
    int runs = 0;
    // A deadline 5 ms in the past is due at once, yet the step waits for the event loop, so a
    // caller is not re-entered from its own callAt.
    clock.callAt(clock.now() - 5, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    // A step that is already due but cancelled before the event loop turns must not run, so the
    // count stays at 1.
    clock.callAt(clock.now(), [&] { ++runs; });
    clock.cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

}  // namespace
