/*
 * Drives the tuning dialog with clicks and keys and checks what it leaves in the shared state(),
 * in its own lists and in Morvel.ini. Choosing a preset changes the code and the tuning in state()
 * at once; OK writes the settings, while Cancel and Esc put the opening values back. The fixture
 * is built before the dialog, and where a test needs another instrument it is chosen before the
 * dialog too, because the dialog takes its starting preset and visible strings from state().
 */
#include "mainwindow/tuning_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs_fixture.h"
#include "mainwindow/settings_menus.h"
#include "platform/checked_file.h"
#include "support/focus_keys.h"
#include "support/system_faults.h"

namespace {

// The codes have gaps (no 5, nothing from 15 to 20), and option() takes the code itself, so loops
// walk this list instead of counting up.
const int kPresetCodes[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 22, 97, 98, 99};

// Codes without a branch fall through to six strings: 0 and 99 give 6, while 98 gives 4 and 97
// gives 5. A new preset of four or five strings needs its own condition here, or the tests below
// expect the wrong refusals.
int stringsOf(int code) {
    if ((code >= 1 && code <= 4) || code == 98) return 4;
    if (code == 21 || code == 22 || code == 97) return 5;
    return 6;
}

TEST(TuningDialog, GuitarOpensWithItsPresetAndLockedLists) {
    DialogsFixture f;
    VxTuning dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("チューニング変更"));
    EXPECT_TRUE(dialog.option(0)->isChecked());
    const char* shown[] = {"E (+1oct)", "B", "G", "D", "A (-1oct)", "E (-1oct)"};
    // Index i belongs to string i + 1, so index 5 carries the label of the sixth string. A
    // preset's lists show its pitches but cannot be changed.
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(dialog.lineBase(i)->currentText(), QString::fromUtf8(shown[i]));
        EXPECT_FALSE(dialog.lineBase(i)->isEnabled());
        EXPECT_FALSE(dialog.lineBase(i)->isEditable());
        EXPECT_EQ(dialog.lineBase(i)->count(), 36);
    }
    EXPECT_EQ(dialog.lineLabel(5)->text(), QStringLiteral("６弦"));
    EXPECT_EQ(dialog.lineBase(0)->itemText(10), QStringLiteral("B♭(-1oct)"));
}

TEST(TuningDialog, PresetsAgainstTheStringCount) {
    struct Start {
        int instrumentItem;
        int16_t code;
        const char* message;
    };
    const Start starts[] = {
        {0, 0, "６弦から４弦、６弦から５弦へのチューニングの変更はできません。"},
        {1, 1, "４弦から６弦、４弦から５弦へのチューニングの変更はできません。"},
        {5, 21, "５弦から６弦、５弦から４弦へのチューニングの変更はできません。"},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.code);
        DialogsFixture f;
        // The instrument is set before the row opens, since a change of instrument is refused
        // while a row is open.
        mnuSeteiGakki_Click(start.instrumentItem);
        f.windows.openRow(0);
        const int16_t lineCnt = state().LineCnt;
        VxTuning dialog;
        dialog.show();
        // Holds the last accepted code; a refused click must leave the dialog and the state on it.
        // With five strings, 97 is accepted, then 98 and 99 are refused and 97 stays in force.
        int16_t inForce = start.code;
        for (int code : kPresetCodes) {
            SCOPED_TRACE(code);
            // Messages pile up in the fixture, so they are emptied before each click to tie a
            // message to one code.
            f.work.messages.shown.clear();
            dialog.option(code)->click();
            // LineCnt is one less than the number of strings: on a ukulele it is 3, so code 98
            // with 4 strings fits and code 97 with 5 does not.
            const bool fits = stringsOf(code) == lineCnt + 1;
            if (fits) {
                EXPECT_TRUE(f.messages().isEmpty());
                inForce = static_cast<int16_t>(code);
                // The fifth list shows from five strings up and the sixth with six only; the lists
                // unlock for the user tunings 97 to 99.
                EXPECT_EQ(dialog.lineBase(4)->isVisible(), stringsOf(code) >= 5);
                EXPECT_EQ(dialog.lineBase(5)->isVisible(), stringsOf(code) == 6);
                EXPECT_EQ(dialog.lineBase(0)->isEnabled(), code >= 97);
            } else {
                EXPECT_EQ(f.messages(), QStringList{QString::fromUtf8(start.message)});
            }
            EXPECT_EQ(state().GakkiCode, inForce);
            EXPECT_TRUE(dialog.option(inForce)->isChecked());
            // A refused option must not keep the check mark that the click gave it.
            EXPECT_FALSE(dialog.option(code)->isChecked() && code != inForce);
            EXPECT_EQ(dialog.lineBase(0)->currentIndex(), state().NowTuning[0]);
        }
        EXPECT_EQ(state().LineCnt, lineCnt);
    }
}

// On a ukulele the arrows go from preset to preset of four strings, passing over the others
// without a message; the presets are read as one named group.
TEST(TuningDialog, ArrowsPassOverPresetsOfAnotherStringCount) {
    DialogsFixture f;
    mnuSeteiGakki_Click(1);
    f.windows.openRow(0);
    VxTuning dialog;
    dialog.show();
    dialog.activateWindow();
    // Keys go to the focused widget of the active window, so the test stops here if the window
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.option(1)->setFocus();
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(dialog.option(1))->parent();
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("プリセット"));
    // Each step starts where the last one ended. Down from 4 jumps over every code up to 97 and
    // lands on 98; a second Down stays there, as Up stays on 1, so the arrows do not wrap round.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Down, 2},  {Qt::Key_Down, 3},  {Qt::Key_Right, 4},
        {Qt::Key_Down, 98}, {Qt::Key_Down, 98}, {Qt::Key_Up, 4},
        {Qt::Key_Home, 1},  {Qt::Key_Up, 1},    {Qt::Key_End, 98}};
    for (const auto& [key, code] : steps) {
        ASSERT_TRUE(KeyToFocused(key));
        // Focus, the code in force and the check mark have to move together on each key.
        EXPECT_EQ(FocusedName(), QStringLiteral("Option1_%1").arg(code)) << int(key);
        EXPECT_EQ(state().GakkiCode, code);
        EXPECT_TRUE(dialog.option(code)->isChecked());
    }
    EXPECT_EQ(f.messages(), QStringList());
    // Tab leaves the presets from the chosen one and comes back to it.
    ASSERT_TRUE(KeyToFocused(Qt::Key_Tab));
    EXPECT_FALSE(FocusedName().startsWith(QStringLiteral("Option1_")));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Tab, Qt::ShiftModifier));
    EXPECT_EQ(FocusedName(), QStringLiteral("Option1_98"));
}

TEST(TuningDialog, OkOnAUserTuningWritesThatTuningOnly) {
    DialogsFixture f;
    // The neighbouring user tunings are read beforehand to show that OK leaves them as they were.
    const QString four = f.ini("TUNING", "Settei01");
    const QString five = f.ini("TUNING", "Settei03");
    VxTuning dialog;
    dialog.show();
    dialog.option(99)->click();
    // Six different list positions, so a swapped or skipped string would show up in the
    // comparisons.
    const int16_t pitches[] = {29, 24, 19, 14, 9, 2};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_TRUE(dialog.lineBase(i)->isEnabled());
        dialog.lineBase(i)->setCurrentIndex(pitches[i]);
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>("OK"), Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (int i = 0; i <= 5; ++i) {
        // Code 99 is kept in UserTuning[1] and under Settei02, the position in the array being one
        // less than the number in the key.
        EXPECT_EQ(state().UserTuning[1][i], pitches[i]);
        EXPECT_EQ(state().NowTuning[i], pitches[i]);
    }
    EXPECT_EQ(f.ini("TUNING", "Settei02"), QStringLiteral("29,24,19,14,9,2"));
    EXPECT_EQ(f.ini("TUNING", "Settei01"), four);
    EXPECT_EQ(f.ini("TUNING", "Settei03"), five);
    // The tuning in force outlasts the next settings reload.
    LoadSettei();
    EXPECT_EQ(state().GakkiCode, 99);
}

TEST(TuningDialog, OkThatCannotWriteTheSettingsSaysSoAndStaysOpen) {
    DialogsFixture f;
    const QByteArray before = f.work.read("Morvel.ini");
    const auto userTunings = state().UserTuning;
    VxTuning dialog;
    dialog.show();
    dialog.option(99)->click();
    dialog.lineBase(0)->setCurrentIndex(30);
    // The fault is set on the folder of the settings file, and only once the edits are done, so
    // that it meets the write made by OK.
    systemFaultsFullDisk(
        QFile::encodeName(QFileInfo(f.work.path("Morvel.ini")).absolutePath()).constData(), 0);
    QTest::mouseClick(dialog.findChild<QPushButton*>("OK"), Qt::LeftButton);
    // Lifted before the checks, because they read the settings file again.
    systemFaultsClear();

    EXPECT_TRUE(dialog.isVisible());
    // A result of 0 equals QDialog::Rejected, so it cannot tell an open dialog from a cancelled
    // one; the visibility check above does that.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.lineBase(0)->currentIndex(), 30);
    EXPECT_EQ(f.work.read("Morvel.ini"), before);
    // The edited pitch stays in the list for another try, but must not reach the stored user
    // tunings when the write fails.
    EXPECT_EQ(state().UserTuning, userTunings);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].contains(IniFilePath()));
    EXPECT_TRUE(f.messages()[0].contains(QStringLiteral("デバイスに空き容量がありません。")));
}

TEST(TuningDialog, FourStringPresetClearsTheUnusedStringsAtOk) {
    DialogsFixture f;
    mnuSeteiGakki_Click(1);
    VxTuning dialog;
    dialog.show();
    EXPECT_FALSE(dialog.lineBase(4)->isVisible());
    EXPECT_FALSE(dialog.lineLabel(5)->isVisible());
    dialog.option(2)->click();
    dialog.OK_Click();
    // The last two entries belong to strings a ukulele lacks and must come out as 0.
    const int16_t expected[] = {21, 16, 12, 19, 0, 0};
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(state().NowTuning[i], expected[i]);
    EXPECT_EQ(f.ini("TAB", "Gakki"), QStringLiteral("2"));
}

// Cancel and Esc restore the tuning in force at opening; closing by the title bar runs neither
// OK nor Cancel, so the preset chosen last stays in force. None of them writes the settings file.
TEST(TuningDialog, CancelAndEscRestoreTheTuningTheTitleBarKeepsThePresetChosen) {
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        DialogsFixture f;
        const auto tuning = state().NowTuning;
        const QByteArray file = f.work.read("Morvel.ini");
        VxTuning dialog;
        dialog.show();
        // The preset is in force from the click on, before any button closes the dialog; this is
        // what Cancel has to undo.
        dialog.option(7)->click();
        EXPECT_EQ(state().GakkiCode, 7);
        const auto openG = state().NowTuning;
        if (how == 0) QTest::mouseClick(dialog.findChild<QPushButton*>("Cancel"), Qt::LeftButton);
        if (how == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
        if (how == 2) dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        // All three ways end as Rejected, so the result does not show whether the tuning was
        // restored; the code in force does, 7 after the title bar and 0 otherwise.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(state().GakkiCode, how == 2 ? 7 : 0);
        EXPECT_EQ(state().NowTuning, how == 2 ? openG : tuning);
        EXPECT_EQ(f.work.read("Morvel.ini"), file);
    }
}

TEST(TuningDialog, OkWithThePresetAtOpeningWritesNothing) {
    DialogsFixture f;
    const QByteArray file = f.work.read("Morvel.ini");
    VxTuning dialog;
    dialog.show();
    dialog.OK_Click();
    // Compares the whole file byte for byte, so even a reordered or newly added entry would fail.
    EXPECT_EQ(f.work.read("Morvel.ini"), file);
}

}  // namespace
