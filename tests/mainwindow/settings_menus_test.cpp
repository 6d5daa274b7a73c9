/*
 * Calls the settings, view and help menu handlers directly and checks what they leave in the score
 * state, the check marks, the settings file, the open rows and the messages. Each test starts with
 * a DialogsFixture, whose fake windows record the calls and drawings that the checks read. Score
 * settings are reached through the free function state(), so the order of clicks within a test
 * matters. Modal dialogs are answered by a callback handed to onModal before the handler that
 * opens them is called.
 */
#include "mainwindow/settings_menus.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs_fixture.h"
#include "mainwindow/about_box.h"
#include "mainwindow/common_settings_dialog.h"
#include "mainwindow/tuning_dialog.h"
#include "mainwindow/wizard.h"
#include "windowmodels/row_controls.h"

namespace {

// What one instrument menu item must set. lineCnt is one less than the number of strings: 5 for
// six strings, 4 for five, 3 for four.
struct Instrument {
    int item;
    int16_t code;
    int16_t lineCnt;
    int16_t heonFlag;
};
// The code equals the item only up to item 4; items 5 and 6 have codes 21 and 22. A check that
// mixed up the two would still pass for the first five rows.
const Instrument kInstruments[] = {{0, 0, 5, 0}, {1, 1, 3, 0},  {2, 2, 3, 0}, {3, 3, 3, 1},
                                   {4, 4, 3, 0}, {5, 21, 4, 0}, {6, 22, 4, 1}};

void expectInstrument(const DialogsFixture& f, const Instrument& i) {
    const ScoreState& s = state();
    EXPECT_EQ(s.GakkiIndex, i.item);
    EXPECT_EQ(s.GakkiCode, i.code);
    EXPECT_EQ(s.LineCnt, i.lineCnt);
    EXPECT_EQ(s.HeonFlag, i.heonFlag);
    // The settings file keeps the code, not the item: item 5 is stored as "21".
    EXPECT_EQ(f.ini("TAB", "Gakki"), QString::number(i.code));
    // Exactly one of the seven items may be checked, so the mark of the previous instrument must
    // go.
    for (int k = 0; k <= 6; ++k) EXPECT_EQ(f.windows.main.mnuSeteiGakki[k].Checked, k == i.item);
}

TEST(SettingsMenus, InstrumentItemsFromTheMenuAndTheWizard) {
    for (const Instrument& i : kInstruments) {
        SCOPED_TRACE(i.item);
        {
            DialogsFixture f;
            mnuSeteiGakki_Click(i.item);
            expectInstrument(f, i);
        }
        {
            // The wizard gets its own fixture, so that check marks left by the menu route cannot
            // satisfy its checks.
            DialogsFixture f;
            state().WizardMode = 0;
            ShowWizard();
            VxWizard* wizard = wizardInstance();
            ASSERT_NE(wizard, nullptr);
            wizard->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(i.item))->click();
            // The instrument must be in force once the wizard stands at page 2; OK_Click is not
            // needed for it.
            wizard->cmdNext_Click();
            wizard->cmdNext_Click();
            EXPECT_EQ(wizard->page(), 2);
            expectInstrument(f, i);
        }
    }
}

TEST(SettingsMenus, StringCountCannotChangeUnderAnOpenRow) {
    struct Case {
        int from;
        int to;
        const char* message;  // nullptr: accepted
    };
    // Only the string count decides. The refusal's text depends on the count being left, not on
    // the one asked for. 1 to 3 and 5 to 6 change the code and HeonFlag but keep LineCnt at 3 and
    // 4, so they are accepted with a row open.
    const Case cases[] = {
        {0, 1, "TAB譜を開いている間は、６弦から４弦、６弦から５弦への楽器の変更はできません。"},
        {1, 5, "TAB譜を開いている間は、４弦から６弦、４弦から５弦への楽器の変更はできません。"},
        {6, 0, "TAB譜を開いている間は、５弦から６弦、５弦から４弦への楽器の変更はできません。"},
        {1, 3, nullptr},
        {5, 6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        for (bool fromWizard : {false, true}) {
            SCOPED_TRACE(fromWizard);
            DialogsFixture f;
            mnuSeteiGakki_Click(c.from);
            f.windows.openRow(0);
            // A copy, not a reference: it must keep the values of the starting instrument while
            // the handlers work on state().
            const ScoreState before = state();
            if (fromWizard) {
                state().WizardMode = 0;
                ShowWizard();
                wizardInstance()
                    ->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(c.to))
                    ->click();
                wizardInstance()->OK_Click();
                // Runs what is still queued after OK_Click before the messages and the wizard are
                // looked at.
                DialogsFixture::runQueued();
            } else {
                mnuSeteiGakki_Click(c.to);
            }
            if (c.message == nullptr) {
                EXPECT_TRUE(f.messages().isEmpty());
                EXPECT_TRUE(f.windows.main.mnuSeteiGakki[c.to].Checked);
                continue;
            }
            // Exactly one message, and then everything as before: state, check marks, settings
            // file and the open row.
            EXPECT_EQ(f.messages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(state().GakkiCode, before.GakkiCode);
            EXPECT_EQ(state().LineCnt, before.LineCnt);
            EXPECT_EQ(state().HeonFlag, before.HeonFlag);
            EXPECT_TRUE(f.windows.main.mnuSeteiGakki[c.from].Checked);
            EXPECT_FALSE(f.windows.main.mnuSeteiGakki[c.to].Checked);
            EXPECT_EQ(f.ini("TAB", "Gakki"), QString::number(before.GakkiCode));
            EXPECT_EQ(f.openRows(), 1);
            if (fromWizard) {
                // After a refusal there must still be a wizard, with its choice back on the
                // instrument in force.
                ASSERT_NE(wizardInstance(), nullptr);
                EXPECT_TRUE(wizardInstance()
                                ->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(c.from))
                                ->isChecked());
            }
        }
    }
}

// Notes are drawn at the start, so the first click turns them off. The layout items are enabled
// only while notes are not drawn.
TEST(SettingsMenus, DrawNotesSwitchesTheLayoutItemsAndRedrawsTheRhythm) {
    DialogsFixture f;
    frmMain& main = f.windows.main;
    mnuViewDrawNote_Click();
    EXPECT_FALSE(main.mnuViewDrawNote.Checked);
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(main.mnuSeteiPosRhythm[i].Enabled);
    EXPECT_TRUE(f.windows.palettes.empty());  // no row: nothing redrawn

    f.windows.openRow(0);
    mnuViewDrawNote_Click();
    EXPECT_TRUE(main.mnuViewDrawNote.Checked);
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(main.mnuSeteiPosRhythm[i].Enabled);
    // The redraw shows as one hiding and one showing of the row's palette, in that order.
    EXPECT_EQ(f.windows.palette().visibility, (std::vector<bool>{false, true}));
}

// A layout item sets the layout code; the rows open then are laid out again in it at once (the
// layout's settings read, each row drawn whole once, not once more by the main window's reload),
// the current row staying current.
TEST(SettingsMenus, LayoutItemSetsTheLayoutCodeAndLaysTheOpenRowsOutAgain) {
    DialogsFixture f;
    mnuSeteiPosRhythm_Click(2);
    // The layout code is the item plus one: item 2 gives 3, item 3 gives 4.
    EXPECT_EQ(state().RhythmPos, 3);
    EXPECT_EQ(f.windows.main.count("LoadSettei"), 0);  // no row: nothing to lay out
    EXPECT_TRUE(f.windows.drawing.calls.empty());

    FakeRowWindow& first = f.windows.openRow(0);
    f.windows.openRow(1);
    // Makes the row opened first current again, so that a new layout which left the last row
    // current would be noticed.
    first.ActivateProc();
    // Drops the drawing done so far; the two ReDrawTAB calls counted below are then one for each
    // open row.
    f.windows.drawing.calls.clear();
    mnuSeteiPosRhythm_Click(3);
    EXPECT_EQ(state().RhythmPos, 4);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(f.windows.main.mnuSeteiPosRhythm[i].Checked, i == 3);
    EXPECT_EQ(f.windows.main.count("LoadSettei"), 0);
    EXPECT_EQ(f.windows.drawing.named("ReDrawTAB").size(), 2u);
    EXPECT_EQ(CurDanForm(), &first);
}

// The background of the next row follows the menus as they are clicked, whichever menu changed.
TEST(SettingsMenus, LayoutMenusChooseTheNextRowBackground) {
    DialogsFixture f;
    struct Step {
        int layoutItem;  // -1: the draw-notes item
        const char* name;
    };
    // Each step builds on the ones before. Notes are drawn at first, so item 2 gives TABn1; the
    // next step turns them off and the same layout gives TABn2. Without notes, items 3 and 4 give
    // TABn3 and item 0 gives TABn1. With notes drawn again, item 3 gives TABn1.
    const Step steps[] = {{2, "TABn1.bmp"}, {-1, "TABn2.bmp"}, {4, "TABn3.bmp"},  {0, "TABn1.bmp"},
                          {3, "TABn3.bmp"}, {-1, "TABn1.bmp"}, {-1, "TABn3.bmp"}, {2, "TABn2.bmp"}};
    for (const Step& step : steps) {
        if (step.layoutItem < 0) {
            mnuViewDrawNote_Click();
        } else {
            mnuSeteiPosRhythm_Click(step.layoutItem);
        }
        EXPECT_EQ(GetTabBmpName(), QString::fromUtf8(step.name)) << step.layoutItem;
    }
}

TEST(SettingsMenus, ToolBarAndStatusBarItemsToggle) {
    DialogsFixture f;
    frmMain& main = f.windows.main;
    mnuViewToolbar_Click();
    mnuViewStatusBar_Click();
    EXPECT_FALSE(main.mnuViewToolbar.Checked);
    EXPECT_FALSE(main.mnuViewStatusBar.Checked);
    // Only the tool bar is clicked a second time, which shows that the two items do not share a
    // mark.
    mnuViewToolbar_Click();
    EXPECT_TRUE(main.mnuViewToolbar.Checked);
    EXPECT_FALSE(main.mnuViewStatusBar.Checked);
}

TEST(SettingsMenus, KeyChordsAndTuningNeedARowAndKeyAndTuningRefreshAfterwards) {
    DialogsFixture f;
    mnuSeteiKey_Click();
    mnuSeteiSyosetsu_Click();
    mnuSeteiTuning_Click();  // no dialog shows without a row
    EXPECT_EQ(f.windows.commands, QStringList{});
    EXPECT_EQ(f.windows.main.count("mnuViewRefresh_Click"), 0);

    f.windows.openRow(0);
    // Forgets the calls made while the row opened, so that the refresh count starts at zero.
    f.windows.main.calls.clear();
    mnuSeteiKey_Click();
    EXPECT_EQ(f.windows.commands, QStringList{"showKeyDialog"});
    onModal<VxTuning>([](VxTuning& dialog) { dialog.reject(); });
    mnuSeteiTuning_Click();
    // One refresh for the key and one for the tuning, although the tuning dialog was rejected. The
    // chords item below adds none, so the count stays at 2.
    EXPECT_EQ(f.windows.main.count("mnuViewRefresh_Click"), 2);
    mnuSeteiSyosetsu_Click();
    EXPECT_EQ(f.windows.commands, (QStringList{"showKeyDialog", "showMeasureChordsDialog"}));
    EXPECT_EQ(f.windows.main.count("mnuViewRefresh_Click"), 2);
}

TEST(SettingsMenus, CommonSettingsAndAboutOpenModally) {
    DialogsFixture f;
    onModal<VxKytsuSetei>([](VxKytsuSetei& dialog) {
        dialog.check1(0)->setChecked(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    mnuSeteiKyotsu_Click();
    // A checked box is stored as -1, not 1.
    EXPECT_EQ(state().FletFormMove, -1);
    // Set inside the callback, so the test fails if the box never opens; Escape closes it so that
    // the handler can return.
    bool shown = false;
    onModal<frmAbout>([&](frmAbout& box) {
        shown = true;
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    mnuHelpAbout_Click();
    EXPECT_TRUE(shown);
}

}  // namespace
