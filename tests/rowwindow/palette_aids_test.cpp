// The palette's aid windows on the real palette: the triplet options, the piano keyboard and the
// chord search, opened from the palette's controls, acting on the current-note buffer and
// closing with the palette.

#include "rowwindow/palette_aids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <set>

#include "../windowmodels/edit_fixture.h"
#include "core/chord_fingering.h"
#include "core/quorim_binding.h"
#include "core/tuning.h"
#include "core/twips.h"
#include "rowwindow/chord_search.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/piano_keyboard.h"
#include "rowwindow/triplet_options.h"
#include "support/focus_keys.h"
#include "support/reachable_controls.h"

namespace {

// An instrument as the score state knows it. lineCnt is the number of strings less one: 5 for the
// six strings of a guitar, 3 for four strings.
struct Instrument {
    const char* name;
    int16_t gakki;
    int16_t lineCnt;
    int16_t heon;
};
constexpr Instrument kGuitar{"guitar", 0, 5, 0};
constexpr Instrument kUkuleleLowG{"ukulele low G", 1, 3, 0};
constexpr Instrument kUkuleleHighG{"ukulele high G", 2, 3, 0};
constexpr Instrument kBass{"bass", 3, 3, 1};
// Its pitches come from UserTuning, which a test has to fill before it presses keys.
constexpr Instrument kUserFourStrings{"user tuning of four strings", 98, 3, 0};

// Runs the real palette with its aid windows on top of the edit fixture's row. A test calls
// usePalette first, then opens an aid window through the palette's own controls, and compares the
// palette's choice with the note buffer in the score state.
class PaletteAidsTest : public EditFixture {
protected:
    // The note drawing is switched off before the base SetUp, so the base already sets up its row
    // in that mode. The palette is installed last, once the plain one is out of the way.
    void SetUp() override {
        windows.main.mnuViewDrawNote.Checked = false;
        windows.main.SyncRowLayout();
        EditFixture::SetUp();
        setVxSetFletInstance(nullptr);  // the fixture's row made a plain palette; this one is real
        InstallPalette();
        quorim::setLibraryFolder(QStringLiteral(MORVEL_PROGRAM_FOLDER));
    }
    // Windows released by deleteLater wait for an event loop, which does not run between tests.
    // Sending the deferred deletions here destroys them before the next test starts.
    void TearDown() override {
        unloadVxSetFlet();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The real palette for an instrument (its rows follow the string count when made).
    void usePalette(const Instrument& instrument) {
        // The state has to be complete before the palette is loaded, because the number of its
        // string rows is taken from LineCnt at that moment. NowRhythm and NowRenpuType are set as
        // well, so that a choice left by an earlier instrument does not carry over.
        ScoreState& s = state();
        s.GakkiCode = instrument.gakki;
        s.LineCnt = instrument.lineCnt;
        s.HeonFlag = instrument.heon;
        s.NowRhythm = kShibu;
        s.NowRenpuType = 0;
        palette = dynamic_cast<PaletteWindow*>(&loadVxSetFlet());
        ASSERT_TRUE(palette);
        palette->SetVisible(true);
    }
    // Finds the button by its object name and sends a real mouse click, so the signal path is
    // tested along with the handler. A missing button fails the test, but the assertion returns
    // from this helper alone and the caller goes on.
    void click(QWidget* parent, const QString& name) {
        auto* button = parent->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The fret chosen on the palette per string 1..LineCnt + 1; -1 silent.
    std::vector<int> paletteFrets() {
        // GetPosNo gives 0 for a silent string and 1 for the open one, so taking 1 away yields -1
        // and fret 0.
        std::vector<int> out;
        for (int s = 1; s <= state().LineCnt + 1; ++s) {
            out.push_back(palette->GetPosNo(static_cast<int16_t>(s)) - 1);
        }
        return out;
    }
    // The buffer's frets per string; -1 where the string is silent.
    static std::vector<int> bufferFrets() {
        // A string sounds when its Exist is 255; Flet is read for those strings alone, so an old
        // fret on a silent string does not disturb the comparison.
        const OnpuRec& now = state().NowOnpu;
        std::vector<int> out;
        for (int s = 1; s <= state().LineCnt + 1; ++s) {
            out.push_back(now.Exist[s] == 255 ? now.Flet[s] : -1);
        }
        return out;
    }

    // Returns null when the click opened nothing, so callers assert the result before they use it.
    PianoKeyboardWindow* openPiano() {
        click(palette, QStringLiteral("cmdPiano"));
        return PianoKeyboardInstance();
    }
    std::set<int> pressedKeys(PianoKeyboardWindow* piano) {
        std::set<int> out;
        for (int i = 0; i < PianoKeyboardWindow::kKeys; ++i) {
            auto* key = piano->findChild<QPushButton*>(QStringLiteral("key_%1").arg(i));
            if (key && key->isChecked()) out.insert(i);
        }
        return out;
    }

    // The note value and pattern go into the state before the click, because the window takes its
    // first choice from them as it opens.
    TripletOptionsWindow* openTriplets(int16_t rhythm, int16_t pattern) {
        state().NowRhythm = rhythm;
        state().NowRenpuType = pattern;
        click(palette, QStringLiteral("optLen_5"));
        return TripletOptionsInstance();
    }

    ChordSearchWindow* openChordSearch() {
        click(palette, QStringLiteral("cmdChord"));
        return ChordSearchInstance();
    }
    // setCurrentIndex changes the text but does not emit activated, which Qt keeps for a choice by
    // the user. Without the explicit signal the window would not act as it does on a real pick.
    static void pick(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Not owned: the palette is released by unloadVxSetFlet, and this pointer must not be used
    // after that until usePalette sets it again.
    PaletteWindow* palette = nullptr;
};

// --- Piano keyboard ---

struct KeyCase {
    Instrument instrument;
    std::vector<int> keys;
    std::vector<int> frets;  // per string 1..n, -1 silent
};

// Key numbers are pitches in semitones, and a fret is the key less the open string. The guitar's
// open strings are 28, 23, 19, 14, 9 and 4 from string 1 on, so keys 16, 19 and 24 become fret 2
// on string 4, fret 0 on string 3 and fret 1 on string 2. The bass starts at 19 on string 1, so
// key 33 is fret 14 there, and key 34 is already refused.
TEST_F(PaletteAidsTest, KeysBecomeStringsAndFretsOfTheTuning) {
    const KeyCase cases[] = {
        {kGuitar, {7}, {-1, -1, -1, -1, -1, 3}},
        {kGuitar, {12}, {-1, -1, -1, -1, 3, -1}},
        {kGuitar, {35}, {7, -1, -1, -1, -1, -1}},
        {kGuitar, {16, 19, 24}, {-1, 1, 0, 2, -1, -1}},
        {kGuitar, {6}, {-1, -1, -1, -1, -1, -1}},   // below the treble staff
        {kGuitar, {36}, {-1, -1, -1, -1, -1, -1}},  // above it
        {kUkuleleLowG, {7}, {-1, -1, -1, 0}},
        {kUkuleleLowG, {12}, {-1, -1, 0, -1}},
        {kUkuleleLowG, {35}, {14, -1, -1, -1}},
        {kUkuleleLowG, {36}, {-1, -1, -1, -1}},
        {kUkuleleHighG, {19}, {-1, 3, -1, -1}},
        {kUkuleleHighG, {12}, {-1, -1, 0, -1}},
        {kUkuleleHighG, {7}, {-1, -1, -1, -1}},  // below the lowest string
        {kUkuleleHighG, {35}, {14, -1, -1, -1}},
        {kBass, {4}, {-1, -1, -1, 0}},
        {kBass, {33}, {14, -1, -1, -1}},
        {kBass, {3}, {-1, -1, -1, -1}},
        {kBass, {34}, {-1, -1, -1, -1}},
        {kBass, {4, 9, 14, 19, 24}, {0, 0, 0, 0}},  // five keys, four strings: the lowest four
    };
    // The instruments differ in their string count, so each case unloads the palette and makes a
    // new one. The note buffer is emptied before the keyboard opens, since keys of an old note
    // would otherwise be pressed already and a click would release them.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.instrument.name) + " key " + std::to_string(c.keys.front()));
        usePalette(c.instrument);
        state().NowOnpu = OnpuRec{};
        PianoKeyboardWindow* piano = openPiano();
        ASSERT_TRUE(piano);
        for (int k : c.keys) click(piano, QStringLiteral("key_%1").arg(k));
        EXPECT_EQ(paletteFrets(), c.frets);
        EXPECT_EQ(bufferFrets(), c.frets);
        EXPECT_EQ(palette->tabOnpu.Tab, 0);
        unloadVxSetFlet();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(PianoKeyboardInstance());
    }
}

// Leaves a different choice on the palette before the key is pressed: a note value button and two
// of the boxes. Key 28 is the guitar's open string 1, so what remains is a plain kShibu note with
// fret 0 on that string.
TEST_F(PaletteAidsTest, AKeyResetsTheNoteValueBoxesAndEffects) {
    usePalette(kGuitar);
    click(palette, QStringLiteral("optLen_3"));
    palette->chkFuten.setValue(1);
    palette->chkRenhaku.setValue(1);
    PianoKeyboardWindow* piano = openPiano();
    ASSERT_TRUE(piano);
    click(piano, QStringLiteral("key_28"));
    EXPECT_EQ(state().NowRhythm, kShibu);
    EXPECT_EQ(palette->chkFuten.Value, 0);
    EXPECT_EQ(palette->chkRenhaku.Value, 0);
    EXPECT_EQ(paletteFrets(), (std::vector<int>{0, -1, -1, -1, -1, -1}));
}

// With all four strings on pitch 0 the key number is the fret itself. Key 20 goes to string 1, the
// first of the equal strings, and lies outside the frets first in view, so HScroll1 has to move.
TEST_F(PaletteAidsTest, AFretBeyondTheWindowScrollsThePaletteAndOneBeyondItsLastIsRefused) {
    usePalette(kUserFourStrings);
    for (int k = 0; k <= 3; ++k) state().UserTuning[0][k] = 0;  // every string on the lowest C
    PianoKeyboardWindow* piano = openPiano();
    ASSERT_TRUE(piano);
    click(piano, QStringLiteral("key_20"));
    EXPECT_EQ(paletteFrets(), (std::vector<int>{20, -1, -1, -1}));
    EXPECT_GT(palette->HScroll1.Value, 1);   // scrolled to show it
    // The keys are toggles: the second click takes key 20 out of the note, so that key 30 is
    // judged by itself and the silent result cannot come from a mixture of both.
    click(piano, QStringLiteral("key_20"));  // released
    click(piano, QStringLiteral("key_30"));  // fret 30: no option shows it
    EXPECT_EQ(paletteFrets(), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(bufferFrets(), (std::vector<int>{-1, -1, -1, -1}));
}

// Opening the keyboard also writes the note back through the keys. The fret on string 1 has no key
// to stand for it and is therefore silent on the palette afterwards, while the frets on strings 2
// and 5 stay.
TEST_F(PaletteAidsTest, OpeningPressesTheKeysOfTheNoteAndSkipsPitchesWithoutAKey) {
    usePalette(kGuitar);
    OnpuRec& now = state().NowOnpu;
    now = OnpuRec{};
    now.Exist[1] = 255;
    now.Flet[1] = 25;  // from a file: pitch 41, above the last key
    now.Exist[2] = 255;
    now.Flet[2] = 1;  // pitch 24
    now.Exist[5] = 255;
    now.Flet[5] = 3;  // pitch 12
    PianoKeyboardWindow* piano = openPiano();
    ASSERT_TRUE(piano);
    EXPECT_EQ(pressedKeys(piano), (std::set<int>{12, 24}));
    EXPECT_EQ(paletteFrets(), (std::vector<int>{-1, 1, -1, -1, 3, -1}));
    // The palette's button again keeps the keys and puts the keyboard below the palette.
    click(palette, QStringLiteral("cmdPiano"));
    EXPECT_EQ(PianoKeyboardInstance(), piano);
    EXPECT_EQ(pressedKeys(piano), (std::set<int>{12, 24}));
    // y() counts whole pixels and the palette's place is in twips, so the two may differ by up to
    // one pixel through rounding.
    EXPECT_NEAR(piano->y() * TwipsPerPixelY(), palette->Top + palette->Height, TwipsPerPixelY());
}

// String 1 open is 28 and string 2 at fret 5 is 23 + 5 = 28. Both fall on one key, and reading
// that key back gives one string, so the doubled note on string 2 is gone from the palette after
// opening.
TEST_F(PaletteAidsTest, APitchSharedByTwoStringsPressesOneKeyAndClearReleasesAll) {
    usePalette(kGuitar);
    OnpuRec& now = state().NowOnpu;
    now = OnpuRec{};
    now.Exist[1] = now.Exist[2] = 255;
    now.Flet[1] = 0;  // pitch 28
    now.Flet[2] = 5;  // pitch 28
    PianoKeyboardWindow* piano = openPiano();
    ASSERT_TRUE(piano);
    EXPECT_EQ(pressedKeys(piano), (std::set<int>{28}));
    EXPECT_EQ(paletteFrets(), (std::vector<int>{0, -1, -1, -1, -1, -1}));
    click(piano, QStringLiteral("cmdClear"));
    EXPECT_TRUE(pressedKeys(piano).empty());
    EXPECT_EQ(paletteFrets(), (std::vector<int>(6, -1)));
}

// --- Triplet options ---

struct TripletCase {
    int16_t rhythm, pattern;
    int bunNote;  // option chosen
    int16_t rhythmAfter;
    // The index of the checked pattern option, which is also the NowRenpuType expected after
    // opening.
    int typeChosen;
    bool patternsEnabled;
};

// A note value that is no triplet, such as kShibu or kHachibu, opens as kRenpu4 with option 1, and
// the state is changed to match. The three triplet values keep their own option. The pattern
// number stays as it was in each case, and options 1 and 2 can be chosen for kRenpu4 alone.
TEST_F(PaletteAidsTest, TheTripletWindowOpensWithTheNoteValueAndAPatternThatFits) {
    const TripletCase cases[] = {
        {kShibu, 0, 1, kRenpu4, 0, true},  // a quarter before: a quarter divided
        {kHachibu, 1, 1, kRenpu4, 1, true},
        {kRenpu4, 2, 1, kRenpu4, 2, true},
        {kRenpu4, 3, 1, kRenpu4, 3, true},  // the hidden 標準
        {kRenpu8, 0, 0, kRenpu8, 0, false},
        {kRenpu8, 2, 0, kRenpu8, 2, false},  // chosen and greyed
        {kRenpu2, 1, 2, kRenpu2, 1, false},
        {kRenpu2, 3, 2, kRenpu2, 3, false},
    };
    usePalette(kGuitar);
    for (const TripletCase& c : cases) {
        SCOPED_TRACE("NowRhythm " + std::to_string(c.rhythm) + " pattern " +
                     std::to_string(c.pattern));
        // Choosing another length closes the window, so each case opens a new one and does not see
        // the options of the case before.
        click(palette, QStringLiteral("optLen_2"));
        EXPECT_FALSE(TripletOptionsInstance());
        TripletOptionsWindow* window = openTriplets(c.rhythm, c.pattern);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("連符ｵﾌﾟｼｮﾝ"));
        for (int i = 0; i <= 2; ++i) {
            auto* option = window->findChild<QRadioButton*>(QStringLiteral("optBunNote_%1").arg(i));
            ASSERT_TRUE(option);
            EXPECT_EQ(option->isChecked(), i == c.bunNote) << i;
        }
        for (int i = 0; i <= 3; ++i) {
            auto* option = window->findChild<QRadioButton*>(QStringLiteral("optType_%1").arg(i));
            ASSERT_TRUE(option);
            EXPECT_EQ(option->isChecked(), i == c.typeChosen) << i;
            if (i == 1 || i == 2) {
                EXPECT_EQ(option->isEnabled(), c.patternsEnabled) << i;
            }
        }
        // isVisibleTo tells whether the option itself is hidden, whether or not the window is on
        // the screen.
        EXPECT_FALSE(
            window->findChild<QRadioButton*>(QStringLiteral("optType_3"))->isVisibleTo(window));
        EXPECT_EQ(state().NowRhythm, c.rhythmAfter);
        EXPECT_EQ(state().NowRenpuType, c.typeChosen);
    }
}

// Works on a note in the score and not just on the buffer. Selecting its column loads the pattern
// into the palette and opens the triplet window, so a choice made there has to reach the stored
// note as well as the state.
TEST_F(PaletteAidsTest, DividingAHalfKeepsTheGreyedPatternOnTheSelectedNote) {
    usePalette(kGuitar);
    OnpuRec note = makeNote(kRenpu4, 3);
    note.RenpuType = 1;
    fill(0, {note});
    ColumnMarker column;
    column.place = {0, 1, 0};
    palette->SelectColumn(column, 1);
    TripletOptionsWindow* window = TripletOptionsInstance();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->optType[1].Value);
    click(window, QStringLiteral("optBunNote_2"));
    // The stored note must take the new value kRenpu2 and still hold pattern 1, although the
    // option for it is now greyed. Greying must not fall back to pattern 0.
    const OnpuRec& stored = measure(0).OnpuData[1];
    EXPECT_EQ(stored.OnpuType[1], kRenpu2);
    EXPECT_EQ(stored.RenpuType, 1);
    EXPECT_EQ(state().NowRenpuType, 1);
    auto* pattern = window->findChild<QRadioButton*>(QStringLiteral("optType_1"));
    EXPECT_TRUE(pattern->isChecked());
    EXPECT_FALSE(pattern->isEnabled());
    // A quarter again enables the patterns and keeps the one chosen.
    click(window, QStringLiteral("optBunNote_1"));
    EXPECT_TRUE(pattern->isEnabled());
    EXPECT_TRUE(pattern->isChecked());
    EXPECT_EQ(state().NowRenpuType, 1);
    EXPECT_EQ(state().NowRhythm, kRenpu4);
}

// --- Chord search ---

// Pitch classes sounded by the buffer on the current tuning.
std::set<int> soundedClasses(const std::vector<int>& frets) {
    // Listed from string 1, the order in which bufferFrets gives its frets. String 1 at fret 3
    // gives (21 + 3) % 12 = 0, the class of C. The sum is right for sounding strings only, as a
    // silent -1 would count as the semitone below the open string.
    const int open[] = {21, 16, 12, 7};  // ukulele, low G
    std::set<int> out;
    for (size_t s = 0; s < frets.size(); ++s) out.insert((open[s] + frets[s]) % 12);
    return out;
}

// The Tag counts the presses and holds the number of the fingering to be set next. It goes 0, 1,
// 2, 3, 4 and then stays, so the fifth and sixth press both ask for fingering 4.
TEST_F(PaletteAidsTest, SixPressesGiveTheFingeringsZeroToFourAndFourAgain) {
    struct Chord {
        const char* root;
        const char* type;
        std::set<int> classes;
        int forms;  // fingerings the library has
    };
    const Chord chords[] = {{"C", "Major", {0, 4, 7}, 5}, {"C", "m", {0, 3, 7}, 3}};
    usePalette(kUkuleleLowG);
    ChordSearchWindow* search = openChordSearch();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->cmbChordType()->count(), 26);
    EXPECT_EQ(search->cmbChord()->findText(QStringLiteral("A#")), -1);
    EXPECT_EQ(search->setButton()->text(), QStringLiteral("Set"));
    for (const Chord& chord : chords) {
        SCOPED_TRACE(std::string(chord.root) + chord.type);
        pick(search->cmbChord(), QString::fromUtf8(chord.root));
        pick(search->cmbChordType(), QString::fromUtf8(chord.type));
        EXPECT_EQ(search->cmdChordSet.Tag, QStringLiteral("0"));
        std::vector<std::vector<int>> seen;
        for (int press = 0; press < 6; ++press) {
            click(search, QStringLiteral("cmdChordSet"));
            seen.push_back(bufferFrets());
            EXPECT_EQ(paletteFrets(), seen.back());
            EXPECT_EQ(search->cmdChordSet.Tag, QString::number(std::min(press + 1, 4)));
            EXPECT_EQ(search->setButton()->text(), QStringLiteral("Next"));
            // C minor has three fingerings, so presses 0 to 2 must sound the chord, while presses
            // 3 to 5 find nothing and must leave the frets of press 2 in the buffer.
            const int form = std::min(press, 4);
            if (form < chord.forms) {
                EXPECT_EQ(soundedClasses(seen.back()), chord.classes);
                // False at the first press, which has no forerunner, and at the sixth, where form
                // is 4 again and equals press - 1. In between a new fingering is due, so the frets
                // must differ and string 1 must not go down the neck.
                if (press > 0 && form > press - 1) {
                    EXPECT_NE(seen[press], seen[press - 1]);
                    EXPECT_GE(seen[press][0], seen[press - 1][0]);  // low to high
                }
            } else {
                EXPECT_EQ(seen[press], seen[press - 1]);  // none there: the buffer stays
            }
        }
        EXPECT_EQ(seen[5], seen[4]);
    }
    EXPECT_TRUE(box.shown.empty());
}

// On a tuning the chord table was not made for, the search offers only fingerings whose strings
// sound the chord asked for, and says why when the table has none of them.
TEST_F(PaletteAidsTest, OnAnotherTuningOnlyFingeringsThatSoundTheChord) {
    constexpr Instrument kMandolin{"flat mandolin", 4, 3, 0};
    // Goes through the whole table on both tunings: each root, each chord type and up to five
    // presses. The palette is not unloaded in between, which works because both instruments have
    // four strings.
    for (const Instrument& instrument : {kMandolin, kBass}) {
        SCOPED_TRACE(instrument.name);
        usePalette(instrument);
        ChordSearchWindow* search = openChordSearch();
        ASSERT_TRUE(search);
        StringList open;
        GetTuningPitch(open);
        int refused = 0;
        for (int root = 0; root < search->cmbChord()->count(); ++root) {
            for (const quorim::ChordTableRecord& type : search->ChordTypeTable) {
                const QString typeName = ChordTypeName(type.TypeName);
                const QString name = search->cmbChord()->itemText(root) + typeName;
                SCOPED_TRACE(name.toStdString());
                // Sets of pitch classes above the root, one bit per semitone. A major chord with
                // tones 0, 4 and 7 gives the bits 1 + 16 + 128 = 145, and the remainder by 12
                // brings a tone an octave or more up back to its class. tones holds what may
                // sound, required what must.
                unsigned tones = 0;
                unsigned required = 0;
                for (const quorim::ChordToneRec& tone : type.ChordTone) {
                    // A negative tone is an unused place in the table and must not reach the
                    // shift.
                    if (tone.Tone < 0) continue;
                    tones |= 1u << (tone.Tone % 12);
                    if (tone.Need != 0) required |= 1u << (tone.Tone % 12);
                }
                search->cmbChord()->setCurrentIndex(root);
                // Sends what a choice by the user would send for the root. The type is then typed
                // as text, and the search reads both boxes when the button is pressed.
                emit search->cmbChord()->activated(root);
                search->cmbChordType()->setEditText(typeName);
                for (int press = 0; press < 5; ++press) {
                    const OnpuRec before = state().NowOnpu;
                    const size_t said = box.shown.size();
                    click(search, QStringLiteral("cmdChordSet"));
                    if (box.shown.size() > said) {
                        // Refused at the first press: the buffer stays, the message names it.
                        EXPECT_EQ(press, 0);
                        EXPECT_TRUE(box.shown.back().text.contains(name));
                        EXPECT_EQ(state().NowOnpu, before);
                        ++refused;
                        break;
                    }
                    // An unchanged buffer means that this press set no new fingering. It may still
                    // hold an earlier chord, so it must not be judged by the tones of this one.
                    if (state().NowOnpu == before) continue;
                    unsigned sounded = 0;
                    for (int str = 1; str <= 4; ++str) {
                        // open counts from 0 and the strings from 1. The row of the root box
                        // serves as the root's semitones above C, and adding 12 keeps the
                        // remainder from going negative when the pitch lies below the root.
                        const int pitch = open[str - 1] + state().NowOnpu.Flet[str];
                        sounded |= 1u << ((pitch - root + 12) % 12);
                    }
                    // The first check fails on a sounded tone foreign to the chord, the second on
                    // a needed tone that is absent. Tones with Need 0 may be left out.
                    EXPECT_EQ(sounded & ~tones, 0u) << "form " << press;
                    EXPECT_EQ(required & ~sounded, 0u) << "form " << press;
                }
            }
        }
        // Shows that the refusing branch has run for this instrument, as the loop would otherwise
        // pass without having met it.
        EXPECT_GT(refused, 0);
    }
    // The fingerings the table holds for D, G, A7 and C sound another chord on the mandolin.
    usePalette(kMandolin);
    ChordSearchWindow* search = openChordSearch();
    ASSERT_TRUE(search);
    for (const auto& [root, type] :
         {std::pair{"D", "Major"}, {"G", "Major"}, {"A", "7"}, {"C", "Major"}}) {
        pick(search->cmbChord(), QString::fromLatin1(root));
        pick(search->cmbChordType(), QString::fromLatin1(type));
        const size_t said = box.shown.size();
        click(search, QStringLiteral("cmdChordSet"));
        EXPECT_EQ(box.shown.size(), said + 1) << root << type;
    }
}

// The count belongs to the chosen chord. After two presses on D minor the Tag stands at 2, and
// picking "7" sets it back to 0, while the button keeps the caption "Next". Returning to "m" must
// therefore give the first fingering again and not the third.
TEST_F(PaletteAidsTest, PickingAnotherTypeStartsAgainAtTheFirstFingering) {
    usePalette(kUkuleleLowG);
    ChordSearchWindow* search = openChordSearch();
    ASSERT_TRUE(search);
    pick(search->cmbChord(), QStringLiteral("D"));
    pick(search->cmbChordType(), QStringLiteral("m"));
    click(search, QStringLiteral("cmdChordSet"));
    const std::vector<int> first = bufferFrets();
    click(search, QStringLiteral("cmdChordSet"));
    pick(search->cmbChordType(), QStringLiteral("7"));
    EXPECT_EQ(search->cmdChordSet.Tag, QStringLiteral("0"));
    EXPECT_EQ(search->setButton()->text(), QStringLiteral("Next"));
    pick(search->cmbChordType(), QStringLiteral("m"));
    click(search, QStringLiteral("cmdChordSet"));
    EXPECT_EQ(bufferFrets(), first);
    EXPECT_EQ(soundedClasses(first), (std::set<int>{2, 5, 9}));
}

// The type box is left untouched for the first search. The classes 7, 11 and 2 are G, B and D,
// which proves that the result is a major chord and not merely the same as the second search.
TEST_F(PaletteAidsTest, AnEmptyTypeIsTheMajorChord) {
    usePalette(kUkuleleLowG);
    ChordSearchWindow* search = openChordSearch();
    ASSERT_TRUE(search);
    pick(search->cmbChord(), QStringLiteral("G"));
    click(search, QStringLiteral("cmdChordSet"));
    const std::vector<int> plain = bufferFrets();
    pick(search->cmbChordType(), QStringLiteral("Major"));  // starts again at the first form
    click(search, QStringLiteral("cmdChordSet"));
    EXPECT_EQ(bufferFrets(), plain);
    EXPECT_EQ(soundedClasses(plain), (std::set<int>{7, 11, 2}));
}

// Tries an unknown type, an unknown root and an empty root. Each is a quiet miss: no message, no
// change to the buffer or the palette, but the count still moves on.
TEST_F(PaletteAidsTest, ASearchWithoutAFingeringKeepsTheBufferAndCountsOn) {
    const std::pair<const char*, const char*> boxes[] = {{"C", "xyz"}, {"H", "Major"}, {"", "m"}};
    usePalette(kUkuleleLowG);
    ChordSearchWindow* search = openChordSearch();
    ASSERT_TRUE(search);
    pick(search->cmbChord(), QStringLiteral("F"));
    click(search, QStringLiteral("cmdChordSet"));
    const OnpuRec before = state().NowOnpu;
    const std::vector<int> shown = paletteFrets();
    for (const auto& [root, type] : boxes) {
        SCOPED_TRACE(std::string(root) + "|" + type);
        search->cmbChord()->setEditText(QString::fromUtf8(root));
        search->cmbChordType()->setEditText(QString::fromUtf8(type));
        // Starts each round from the same count, so the Tag of 2 afterwards can only come from
        // this press. setEditText sends no activated signal and so does not start the count again.
        search->cmdChordSet.Tag = QStringLiteral("1");
        click(search, QStringLiteral("cmdChordSet"));
        EXPECT_EQ(state().NowOnpu, before);
        EXPECT_EQ(paletteFrets(), shown);
        EXPECT_EQ(search->cmdChordSet.Tag, QStringLiteral("2"));
    }
    EXPECT_TRUE(box.shown.empty());
}

// --- Closing ---

// Each aid window is read and reached from the keyboard like the palette; the piano's narrow
// clear button shows its whole caption, one letter below the other.
TEST_F(PaletteAidsTest, TheAidWindowsAreNamedAndReachedByTab) {
    usePalette(kUkuleleLowG);
    PianoKeyboardWindow* piano = openPiano();
    ASSERT_TRUE(piano);
    EXPECT_EQ(UnreachableControls(piano).join(u'\n').toStdString(), "");
    auto* clear = piano->findChild<QPushButton*>(QStringLiteral("cmdClear"));
    ASSERT_TRUE(clear);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(clear);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("クリア"));
    // The button's text is broken into lines to fit its narrow width, while the accessible name
    // has to stay one word. The pieces are joined to compare them, then each is measured against
    // the width less 4 pixels, and all lines together against the height less 4.
    const QFontMetrics metrics(clear->font());
    const QStringList lines = clear->text().split(u'\n');
    EXPECT_EQ(lines.join(QString()), QStringLiteral("クリア"));
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), clear->width() - 4) << line.toStdString();
    }
    EXPECT_LE(metrics.lineSpacing() * lines.size(), clear->height() - 4);

    ChordSearchWindow* chords = openChordSearch();
    ASSERT_TRUE(chords);
    EXPECT_EQ(UnreachableControls(chords).join(u'\n').toStdString(), "");
    TripletOptionsWindow* triplets = openTriplets(kShibu, 0);
    ASSERT_TRUE(triplets);
    EXPECT_EQ(UnreachableControls(triplets).join(u'\n').toStdString(), "");
}

// Tab goes through the piano as it is seen, left to right: the clear button, then every key in
// pitch order, black keys among the white ones.
TEST_F(PaletteAidsTest, TabGoesThroughThePianoKeysInPitchOrder) {
    usePalette(kGuitar);
    PianoKeyboardWindow* piano = openPiano();
    ASSERT_TRUE(piano);
    piano->activateWindow();
    // Focus takes effect only in an active window. Without this wait focusWidget could be null or
    // belong to another window, and the walk would start in the wrong place.
    ASSERT_TRUE(QTest::qWaitForWindowActive(piano));
    piano->findChild<QWidget*>(QStringLiteral("cmdClear"))->setFocus();
    const QList<QWidget*> stops = TabStopsFrom(QApplication::focusWidget());
    QStringList expected{QStringLiteral("cmdClear")};
    for (int i = 0; i < PianoKeyboardWindow::kKeys; ++i)
        expected << QStringLiteral("key_%1").arg(i);
    QStringList names;
    for (const QWidget* w : stops) names << w->objectName();
    EXPECT_EQ(names.join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_EQ(ReadingOrderFaults(stops).join(u'\n').toStdString(), "");
}

// Return and the keypad's Enter on the focused Set button search as a click does.
TEST_F(PaletteAidsTest, ReturnOnTheFocusedSetButtonSearches) {
    usePalette(kUkuleleLowG);
    ChordSearchWindow* search = openChordSearch();
    ASSERT_TRUE(search);
    pick(search->cmbChord(), QStringLiteral("C"));
    search->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(search));
    search->setButton()->setFocus();
    // The first press sets fingering 0 and moves the Tag from 0 to 1. The keypad's key has a code
    // of its own, Key_Enter, so it is sent separately and has to move the Tag on to 2.
    ASSERT_TRUE(KeyToFocused(Qt::Key_Return));
    EXPECT_EQ(search->setButton()->text(), QStringLiteral("Next"));
    EXPECT_EQ(search->cmdChordSet.Tag, QStringLiteral("1"));
    EXPECT_EQ(soundedClasses(bufferFrets()), (std::set<int>{0, 4, 7}));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_EQ(search->cmdChordSet.Tag, QStringLiteral("2"));
}

// Each frame of the triplet options is one Tab stop, on its chosen option; the arrows choose the
// option beside, passing over the greyed and hidden patterns, and stop at the ends.
TEST_F(PaletteAidsTest, TheTripletFramesAreOneTabStopEachAndTheArrowsChoose) {
    usePalette(kGuitar);
    TripletOptionsWindow* window = openTriplets(kShibu, 0);
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->findChild<QWidget*>(QStringLiteral("optBunNote_1"))->setFocus();
    // Names the stops met from the focused control on, so the order in the result depends on where
    // the focus is at the time of the call.
    const auto stops = [] {
        QStringList names;
        for (const QWidget* w : TabStopsFrom(QApplication::focusWidget())) names << w->objectName();
        return names.join(u' ').toStdString();
    };
    EXPECT_EQ(stops(), "optBunNote_1 optType_0");
    // One chain of key presses: each row starts from the focus and the state the row before left,
    // so rows cannot be moved or dropped singly. With kRenpu8 chosen the patterns are greyed and
    // Down stays on optType_0, while with kRenpu4 the same key goes on to optType_1.
    const struct {
        Qt::Key key;
        const char* focused;
        int16_t rhythm;
        int16_t pattern;
    } steps[] = {
        {Qt::Key_Down, "optBunNote_2", kRenpu2, 0},
        {Qt::Key_Down, "optBunNote_2", kRenpu2, 0},
        {Qt::Key_Up, "optBunNote_1", kRenpu4, 0},
        {Qt::Key_Left, "optBunNote_0", kRenpu8, 0},
        {Qt::Key_Tab, "optType_0", kRenpu8, 0},
        {Qt::Key_Down, "optType_0", kRenpu8, 0},  // the other patterns are greyed
        {Qt::Key_Tab, "optBunNote_0", kRenpu8, 0},
        {Qt::Key_Right, "optBunNote_1", kRenpu4, 0},
        {Qt::Key_Tab, "optType_0", kRenpu4, 0},
        {Qt::Key_Down, "optType_1", kRenpu4, 1},
        {Qt::Key_Right, "optType_2", kRenpu4, 2},
        {Qt::Key_Down, "optType_2", kRenpu4, 2},
        {Qt::Key_Home, "optType_0", kRenpu4, 0},
    };
    for (const auto& step : steps) {
        // Stops at a key that was not delivered, since the later rows would then compare against
        // the wrong starting point.
        ASSERT_TRUE(KeyToFocused(step.key));
        EXPECT_EQ(FocusedName().toStdString(), step.focused) << int(step.key);
        EXPECT_EQ(state().NowRhythm, step.rhythm) << step.focused;
        EXPECT_EQ(state().NowRenpuType, step.pattern) << step.focused;
    }
    // The focus ended on a pattern, so the same two stops now start with that frame, and the note
    // frame offers option 1, chosen last.
    EXPECT_EQ(stops(), "optType_0 optBunNote_1");
}

TEST_F(PaletteAidsTest, TheAidWindowsCloseWithThePaletteAndActNoMoreAfterTheLastRow) {
    usePalette(kUkuleleLowG);
    // A QPointer turns null once its object is destroyed. That lets the test tell a window that is
    // closed, when its instance function gives null, from one that is already deleted.
    QPointer<PianoKeyboardWindow> piano = openPiano();
    QPointer<ChordSearchWindow> search = openChordSearch();
    QPointer<TripletOptionsWindow> triplets = openTriplets(kShibu, 0);
    ASSERT_TRUE(piano && search && triplets);
    EXPECT_TRUE(piano->isVisible() && search->isVisible() && triplets->isVisible());
    EXPECT_TRUE(piano->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(piano->windowFlags() & Qt::Tool);

    state().AskSaveFlag = kFalse;
    window->Unload();  // the last row closes, and the palette with it
    EXPECT_FALSE(PianoKeyboardInstance());
    EXPECT_FALSE(ChordSearchInstance());
    EXPECT_FALSE(TripletOptionsInstance());
    ASSERT_TRUE(piano);  // released only once back in the event loop
    EXPECT_FALSE(piano->isVisible());
    const OnpuRec before = state().NowOnpu;
    // Uses the keyboard in the time between closing and deletion, when a signal still under way
    // could reach it. With no row and no palette left, pressing a key and calling SetFlet must not
    // touch the note buffer.
    piano->key[28].setValue(1);
    piano->SetFlet();
    EXPECT_EQ(state().NowOnpu, before);
    // Delivers the waiting deletions by hand, after which the three pointers have to be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(piano);
    EXPECT_FALSE(search);
    EXPECT_FALSE(triplets);
}

// Closing the keyboard by itself leaves the palette and its note alone: keys 16 and 19 stay as
// fret 2 on string 4 and fret 0 on string 3.
TEST_F(PaletteAidsTest, AKeyboardClosedByItsCloseBoxOpensAnewFromTheCurrentNote) {
    usePalette(kGuitar);
    state().NowOnpu = OnpuRec{};
    PianoKeyboardWindow* piano = openPiano();
    ASSERT_TRUE(piano);
    click(piano, QStringLiteral("key_16"));
    click(piano, QStringLiteral("key_19"));
    piano->close();
    EXPECT_FALSE(PianoKeyboardInstance());
    EXPECT_EQ(paletteFrets(), (std::vector<int>{-1, -1, 0, 2, -1, -1}));  // the palette keeps them
    // Destroys the closed keyboard before a new one is opened, so piano must not be used from here
    // on. The new window has to draw its keys from the note, including pitch 28 + 3 = 31 chosen on
    // the palette in the meantime.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click(palette, QStringLiteral("optFlet1_4"));  // fret 3 on string 1: pitch 31
    PianoKeyboardWindow* again = openPiano();
    ASSERT_TRUE(again);
    EXPECT_EQ(pressedKeys(again), (std::set<int>{16, 19, 31}));
}

}  // namespace
