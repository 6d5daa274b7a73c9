/*
 * Tests the wizard against a fake main window that counts the calls made to it. A test sets
 * state().WizardMode, opens the single wizard through ShowWizard(), works its controls by object
 * name, and then runs the queued work, because closing and some commands finish only there. Meter
 * and measures take effect as soon as they are changed, a layout or font size only when the page
 * or the wizard is confirmed.
 */
#include "mainwindow/wizard.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <functional>

#include "dialogs_fixture.h"
#include "mainwindow/settings_menus.h"
#include "windowmodels/row_controls.h"

namespace {

// Finds a control of the open wizard by object name. A missing wizard or control throws, which
// fails the test with the name instead of crashing on a null pointer; T must match the real widget
// class, or the lookup fails as well.
template <typename T = QWidget>
T* child(const QString& name) {
    VxWizard* wizard = wizardInstance();
    if (wizard == nullptr) throw std::logic_error("no wizard");
    T* found = wizard->findChild<T*>(name);
    if (found == nullptr) throw std::logic_error(name.toStdString());
    return found;
}

void click(const QString& name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

// The mode has to be in state() before ShowWizard() runs, as it decides the title and the pages.
// The reference is good only until the wizard closes, so tests fetch wizardInstance() again
// afterwards.
VxWizard& showWizard(int16_t mode) {
    state().WizardMode = mode;
    ShowWizard();
    VxWizard* wizard = wizardInstance();
    if (wizard == nullptr) throw std::logic_error("no wizard");
    return *wizard;
}

TEST(Wizard, OkOnTheFirstPageMakesOneRowAndKeepsMeterAndMeasures) {
    DialogsFixture f;
    FakeMainWindow& main = f.windows.main;
    main.SetmenuMeter(12);
    // Bar value 6 stands for 9 - 6 = 3 measures, the count expected in the state and in the new
    // row.
    main.VScroll1.setValue(6);
    VxWizard& wizard = showWizard(0);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("新規作成ウイザード"));
    EXPECT_EQ(wizard.page(), 0);

    click("OK");
    // The wizard is gone only after the queued work has run; checking wizardInstance() earlier
    // could still find it.
    DialogsFixture::runQueued();

    EXPECT_EQ(f.openRows(), 1);
    EXPECT_EQ(state().MeterType, 12);
    EXPECT_EQ(state().SyosetsuCount, 3);
    EXPECT_EQ(state().TabData[0].SyosetsuCnt, 3);
    EXPECT_EQ(main.count("menuWindowFlet_Click"), 1);
    EXPECT_EQ(wizardInstance(), nullptr);
    // Closing sets the mode back to 0, so the next wizard does not inherit it.
    EXPECT_EQ(state().WizardMode, 0);
}

TEST(Wizard, EnterPressesOkAndEscCancels) {
    DialogsFixture f;
    QTest::keyClick(&showWizard(0), Qt::Key_Escape);
    DialogsFixture::runQueued();
    EXPECT_EQ(wizardInstance(), nullptr);
    EXPECT_EQ(f.openRows(), 0);

    // The first wizard has ended by now, so this call opens a new one.
    QTest::keyClick(&showWizard(0), Qt::Key_Return);
    DialogsFixture::runQueued();
    EXPECT_EQ(wizardInstance(), nullptr);
    EXPECT_EQ(f.openRows(), 1);
}

// With a row open, Cancel opens the palette; Esc and the title bar's close only close the
// wizard and leave the meter it applied.
TEST(Wizard, ClosingItOpensNothingWhereCancelOpensThePalette) {
    const struct {
        const char* name;
        std::function<void(VxWizard&)> close;
        int palettes;
    } cases[] = {
        {"Cancel", [](VxWizard&) { click("Cancel"); }, 1},
        {"Esc", [](VxWizard& w) { QTest::keyClick(&w, Qt::Key_Escape); }, 0},
        {"close box", [](VxWizard& w) { w.close(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogsFixture f;
        f.windows.openRow(0);
        VxWizard& wizard = showWizard(1);
        // Changes the meter before closing, to show that no way of closing takes it back.
        child<QRadioButton>("optMeter_12")->click();
        c.close(wizard);
        DialogsFixture::runQueued();
        EXPECT_EQ(wizardInstance(), nullptr);
        EXPECT_EQ(state().WizardMode, 0);
        EXPECT_EQ(f.windows.main.count("menuWindowFlet_Click"), c.palettes);
        EXPECT_EQ(state().MeterType, 12);
        EXPECT_EQ(f.openRows(), 1);
    }
}

TEST(Wizard, BackAndNextPerMode) {
    struct Step {
        const char* button;
        int page;
        bool next;
        bool back;
    };
    // Mode 0 walks four pages, 0 to 3. Next is disabled on the last and Back on the first.
    const std::vector<Step> newRow = {{"cmdNext", 1, true, true},   {"cmdNext", 2, true, true},
                                      {"cmdNext", 3, false, true},  {"cmdReturn", 2, true, true},
                                      {"cmdReturn", 1, true, true}, {"cmdReturn", 0, true, false}};
    // The other modes have two pages. The second Next finds its button disabled and must stay on
    // page 1.
    const std::vector<Step> options = {
        {"cmdNext", 1, false, true}, {"cmdNext", 1, false, true}, {"cmdReturn", 0, true, false}};
    for (int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        DialogsFixture f;
        VxWizard& wizard = showWizard(static_cast<int16_t>(mode));
        EXPECT_EQ(wizard.windowTitle(), mode == 0 ? QStringLiteral("新規作成ウイザード")
                                                  : QStringLiteral("オプション設定ウイザード"));
        EXPECT_FALSE(child("cmdReturn")->isEnabled());
        // Each step goes on from the page the previous one reached, so the order in the tables
        // matters.
        for (const Step& step : mode == 0 ? newRow : options) {
            SCOPED_TRACE(step.button);
            // A disabled Next is pressed through its handler, as a queued key would.
            if (child("cmdNext")->isEnabled() || QString(step.button) != "cmdNext") {
                click(step.button);
            } else {
                wizard.cmdNext_Click();
            }
            EXPECT_EQ(wizard.page(), step.page);
            // Pages count from 0 and frames from 1: page 2 is shown by Frame3.
            EXPECT_TRUE(child(QStringLiteral("Frame%1").arg(step.page + 1))->isVisible());
            EXPECT_EQ(child("cmdNext")->isEnabled(), step.next);
            EXPECT_EQ(child("cmdReturn")->isEnabled(), step.back);
            EXPECT_TRUE(child("OK")->isEnabled());
        }
    }
}

TEST(Wizard, LayoutAndDrawNotesFollowEachOther) {
    DialogsFixture f;
    showWizard(0);
    child<QRadioButton>("Option2_2")->click();
    // Layout 2 clears and locks the draw-notes box; going back to layout 0 ticks and frees it
    // again.
    EXPECT_FALSE(child<QCheckBox>("Check1_2")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("Check1_2")->isEnabled());
    child<QRadioButton>("Option2_0")->click();
    EXPECT_TRUE(child<QCheckBox>("Check1_2")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("Check1_2")->isEnabled());
}

TEST(Wizard, OkMakesTheRowInTheChosenLayout) {
    DialogsFixture f;
    showWizard(0);
    child<QRadioButton>("Option2_2")->click();
    click("OK");
    DialogsFixture::runQueued();
    ASSERT_EQ(f.openRows(), 1);
    // The stored position is not the option's number: option 2 gives position 3.
    EXPECT_EQ(state().RhythmPos, 3);
    EXPECT_EQ(GetTabBmpName(), QStringLiteral("TABn2.bmp"));
}

TEST(Wizard, OpensWithTheMenusLayout) {
    for (bool drawNotes : {true, false}) {
        SCOPED_TRACE(drawNotes);
        DialogsFixture f;
        frmMain& main = f.windows.main;
        main.mnuViewDrawNote.Checked = drawNotes;
        // The mark moves from item 0 to item 3, as only one position may be marked. With draw
        // notes on, the wizard still opens on layout 0 and the mark at 3 does not count.
        main.mnuSeteiPosRhythm[0].Checked = false;
        main.mnuSeteiPosRhythm[3].Checked = true;
        showWizard(0);
        EXPECT_EQ(child<QRadioButton>("Option2_0")->isChecked(), drawNotes);
        EXPECT_EQ(child<QRadioButton>("Option2_3")->isChecked(), !drawNotes);
        EXPECT_EQ(child<QCheckBox>("Check1_2")->isChecked(), drawNotes);
    }
}

TEST(Wizard, ScrollBarSetsTheMeasuresAtOnce) {
    DialogsFixture f;
    showWizard(0);
    EXPECT_EQ(child<QLabel>("lblSyou")->text(), QStringLiteral("小節数:4"));
    // The count is 9 minus the bar's value, so the lowest value 1 gives eight measures and 8 gives
    // one. The main window's bar keeps the same reversed value.
    child<QScrollBar>("VScroll1")->setValue(1);
    EXPECT_EQ(child<QLabel>("lblSyou")->text(), QStringLiteral("小節数:8"));
    EXPECT_EQ(f.windows.main.VScroll1.Value, 1);
    EXPECT_EQ(state().SyosetsuCount, 8);
    child<QScrollBar>("VScroll1")->setValue(8);
    EXPECT_EQ(child<QLabel>("lblSyou")->text(), QStringLiteral("小節数:1"));
    EXPECT_EQ(state().SyosetsuCount, 1);
    child<QRadioButton>("optMeter_21")->click();
    EXPECT_EQ(state().MeterType, 21);
    EXPECT_EQ(f.windows.main.labMeter.Caption, QStringLiteral("12/8"));
}

TEST(Wizard, KeyButtonMakesOneRowAndOpensTheKeyDialogAfterItsHandler) {
    DialogsFixture f;
    std::vector<int16_t> modesSeen;
    // Records the mode at the moment a command runs, since it may have changed by the time the
    // test looks.
    f.windows.onCommand = [&](const QString&) { modesSeen.push_back(state().WizardMode); };
    showWizard(0);
    for (int i = 0; i < 3; ++i) click("cmdNext");
    click("Command1");
    // The row is made during the click, but the key dialog waits until the button's handler has
    // returned.
    EXPECT_TRUE(modesSeen.empty());
    EXPECT_EQ(f.openRows(), 1);
    // Drops the calls made so far, so the refresh counted below comes from the queued part alone.
    f.windows.main.calls.clear();
    DialogsFixture::runQueued();
    // The key dialog runs under mode 9, and the wizard is still open after it.
    EXPECT_EQ(modesSeen, std::vector<int16_t>{9});
    EXPECT_EQ(f.windows.commands, QStringList{"showKeyDialog"});
    EXPECT_EQ(f.openRows(), 1);
    EXPECT_EQ(f.windows.main.count("mnuViewRefresh_Click"), 1);
    ASSERT_NE(wizardInstance(), nullptr);

    click("OK");
    DialogsFixture::runQueued();
    // The row made by the key button is reused; OK must not add a second one.
    EXPECT_EQ(f.openRows(), 1);
    EXPECT_EQ(wizardInstance(), nullptr);
}

TEST(Wizard, NewProjectWithARowOpenOpensThePaletteAndCloses) {
    DialogsFixture f;
    f.windows.openRow(0);
    // Answers the file dialog ahead of time; without an answer it counts as cancelled.
    f.windows.main.dialogAnswers.push_back(f.work.path("piece.tbp"));
    showWizard(4);
    click("OK");
    DialogsFixture::runQueued();
    EXPECT_TRUE(QFile::exists(f.work.path("piece.tbp")));
    EXPECT_EQ(state().ProjectFile, f.work.path("piece.tbp"));
    EXPECT_EQ(f.windows.main.count("menuWindowFlet_Click"), 1);
    EXPECT_EQ(wizardInstance(), nullptr);
    EXPECT_EQ(state().WizardMode, 0);
}

TEST(Wizard, OkWithNoRowAfterwardsStillCloses) {
    DialogsFixture f;
    showWizard(1);
    click("OK");  // the open dialog is cancelled: no row
    DialogsFixture::runQueued();
    EXPECT_EQ(f.openRows(), 0);
    EXPECT_EQ(wizardInstance(), nullptr);
    EXPECT_EQ(f.windows.main.count("menuWindowFlet_Click"), 0);

    // The earlier OK in mode 1 must leave nothing behind: this wizard gets the title of a new
    // score and starts on page 0.
    VxWizard& second = showWizard(0);
    EXPECT_EQ(second.windowTitle(), QStringLiteral("新規作成ウイザード"));
    EXPECT_EQ(second.page(), 0);
}

TEST(Wizard, CancelledComposeLeavesNoProjectLoading) {
    DialogsFixture f;
    mnuFileProjectToGakufu_Click();
    EXPECT_EQ(f.windows.main.count("CheckSetei"), 1);
    EXPECT_EQ(state().GakufuLoading, -1);
    // The fake window only counts the CheckSetei request, so the wizard is opened here by hand,
    // with the mode the menu handler left in place.
    ShowWizard();
    click("Cancel");
    // The handler marks the load as pending with -1, and Cancel has to clear it, or a later step
    // would take a project to be loading.
    EXPECT_EQ(state().GakufuLoading, 0);
    EXPECT_EQ(state().WizardMode, 0);
}

TEST(Wizard, InvalidFontSizeAppliesNothing) {
    for (const char* bad : {"", "0", "73", "100"}) {
        SCOPED_TRACE(bad);
        DialogsFixture f;
        // A full copy taken before the wizard opens, to compare with once the changes are refused.
        const ScoreState before = state();
        showWizard(0);
        // Instrument, layout and a check box are changed along with the bad size, so a partial
        // apply would be noticed.
        child<QRadioButton>("Option1_1")->click();
        child<QRadioButton>("Option2_3")->click();
        click("cmdNext");
        child<QCheckBox>("Check1_0")->setChecked(true);
        child<QLineEdit>("txtFontSize2")->setText(bad);
        click("cmdNext");
        click("OK");
        DialogsFixture::runQueued();

        // Next and OK each refuse the size with one message, and the wizard stays on page 1, where
        // the field is.
        EXPECT_EQ(f.messages().size(), 2);
        EXPECT_EQ(wizardInstance()->page(), 1);
        EXPECT_EQ(f.openRows(), 0);
        EXPECT_EQ(state().GakkiCode, before.GakkiCode);
        EXPECT_EQ(state().LineCnt, before.LineCnt);
        EXPECT_EQ(state().FletFontSize, before.FletFontSize);
        EXPECT_EQ(state().FletFormMove, before.FletFormMove);
        EXPECT_TRUE(f.windows.main.mnuSeteiGakki[0].Checked);
        EXPECT_TRUE(f.windows.main.mnuViewDrawNote.Checked);
        EXPECT_EQ(f.ini("TAB", "Gakki"), QStringLiteral("0"));
    }
}

TEST(Wizard, FontSizeFieldsTakeDigitsOnly) {
    DialogsFixture f;
    showWizard(0);
    click("cmdNext");
    auto* edit = child<QLineEdit>("txtFontSize");
    // Typing adds to what is there, so the field is emptied first.
    edit->clear();
    QTest::keyClicks(edit, "1a2");
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    click("cmdNext");
    // The letter is dropped while typing, and the size 12 reaches the state on Next, without OK.
    EXPECT_EQ(state().ChordFontSize, 12);
}

}  // namespace
