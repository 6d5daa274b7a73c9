/*
 * Opens the common settings dialog over a fixture, edits its widgets as a user would and compares
 * the shared score state afterwards. Opening reloads the two options before the check boxes are
 * filled, so values put in state() beforehand are replaced, while OK copies the boxes and font
 * sizes back. A checked box is stored as -1 and a cleared one as 0. Cancel, Escape and a refused
 * font size leave the state as it stood after opening.
 */
#include "mainwindow/common_settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "dialogs_fixture.h"

namespace {

void pressOk(VxKytsuSetei& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>("OK"), Qt::LeftButton);
}

TEST(CommonSettings, OpensFromTheReloadedSettingsAndOkAppliesThem) {
    DialogsFixture f;
    // Both options start as the opposite of what the reload gives, so the box states below can
    // come only from the reload.
    state().FletFormMove = -1;
    state().RhythmReDraw = 0;
    VxKytsuSetei dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("共通設定"));
    EXPECT_EQ(dialog.findChild<QTabWidget*>("tabKyotsu1")->tabText(0), QStringLiteral("全般"));
    EXPECT_FALSE(dialog.check1(0)->isChecked());
    EXPECT_TRUE(dialog.check1(1)->isChecked());
    EXPECT_EQ(dialog.fontSizes()->txtFontSize->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.fontSizes()->txtFontSize2->text(), QStringLiteral("14"));

    dialog.check1(0)->setChecked(true);
    dialog.check1(1)->setChecked(false);
    dialog.fontSizes()->txtFontSize->setText("12");
    pressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state().ChordFontSize, 12);
    EXPECT_EQ(state().FletFontSize, 14);
    // The reload had left 0 and -1 here, so finding the seeded values again proves that OK wrote
    // the toggled boxes.
    EXPECT_EQ(state().FletFormMove, -1);
    EXPECT_EQ(state().RhythmReDraw, 0);
}

// The options last until the next settings reload, and opening the dialog is one: Cancel
// leaves them as the reload set them, and applies nothing typed.
TEST(CommonSettings, CancelLeavesTheOptionsAsTheReloadSetThem) {
    for (bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc);
        DialogsFixture f;
        state().FletFormMove = -1;
        state().RhythmReDraw = 0;
        // The reload leaves this size alone, so 20 must survive both the opening and the typed 9.
        state().ChordFontSize = 20;
        VxKytsuSetei dialog;
        dialog.show();
        dialog.fontSizes()->txtFontSize->setText("9");
        dialog.check1(0)->setChecked(true);
        if (byEsc) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog.findChild<QPushButton*>("Cancel"), Qt::LeftButton);
        }
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(state().FletFormMove, 0);
        EXPECT_EQ(state().RhythmReDraw, -1);
        EXPECT_EQ(state().ChordFontSize, 20);
    }
}

TEST(CommonSettings, InvalidFontSizesApplyNothing) {
    for (const char* bad : {"", "0", "73", "100"}) {
        for (int field = 0; field < 2; ++field) {
            SCOPED_TRACE(bad);
            SCOPED_TRACE(field);
            DialogsFixture f;
            VxKytsuSetei dialog;
            dialog.show();
            // Copied after show(), so that the reload's own changes are not counted as applied by
            // OK.
            const ScoreState before = state();
            // A valid change beside the bad size: it must be held back too.
            dialog.check1(0)->setChecked(true);
            (field == 0 ? dialog.fontSizes()->txtFontSize : dialog.fontSizes()->txtFontSize2)
                ->setText(bad);
            pressOk(dialog);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(f.messages().size(), 1);
            EXPECT_EQ(state().ChordFontSize, before.ChordFontSize);
            EXPECT_EQ(state().FletFontSize, before.FletFontSize);
            EXPECT_EQ(state().FletFormMove, before.FletFormMove);
        }
    }
}

}  // namespace
