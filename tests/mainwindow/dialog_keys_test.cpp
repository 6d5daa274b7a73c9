// The editor's dialogs from the keyboard alone, keys sent to the focused control as a person
// sends them: Return and the keypad's Enter press the focused push button, the default button
// only when no other push button has the focus, Cancel applies nothing; a group of options is
// entered on its checked option.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "core/score_store.h"
#include "documents/project_file.h"
#include "mainwindow/wizard.h"
#include "platform/window_services.h"
#include "row_dialogs_fixture.h"
#include "rowwindow/palette_window.h"
#include "support/focus_keys.h"
#include "support/on_modal.h"

namespace {

using DialogKeys = RowDialogsTest;

bool activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool pageShown(VxWizard* wizard, int step) {
    auto* frame = wizard->findChild<QGroupBox*>(QStringLiteral("Frame%1").arg(step));
    return frame != nullptr && frame->isVisible();
}

// The wizard: Return on Cancel makes no row, Enter on 次へ and Return on 戻る turn the page,
// Return on an option presses the default OK.
TEST_F(DialogKeys, TheWizardActsOnTheFocusedButton) {
    trigger(QStringLiteral("mnuFileNew"));
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(activate(wizard));
    ASSERT_TRUE(TabTo(QStringLiteral("Cancel"), true));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Return));
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(rows().empty());

    trigger(QStringLiteral("mnuFileNew"));
    wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(activate(wizard));
    ASSERT_TRUE(TabTo(QStringLiteral("cmdNext")));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_TRUE(pageShown(wizard, 2));
    ASSERT_TRUE(TabTo(QStringLiteral("cmdReturn")));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Return));
    EXPECT_TRUE(pageShown(wizard, 1));
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(rows().empty());

    // On an option no push button has the focus: Return is the default button's.
    ASSERT_TRUE(TabTo(QStringLiteral("Option1_0")));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Return));
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(rows().size(), 1u);
}

// The wizard's meters are entered on the checked one, not on the first.
TEST_F(DialogKeys, TabEntersTheWizardsMetersOnTheCheckedOne) {
    trigger(QStringLiteral("mnuFileNew"));
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(activate(wizard));
    for (int step = 1; step <= 2; ++step) {
        ASSERT_TRUE(TabTo(QStringLiteral("cmdNext")));
        ASSERT_TRUE(KeyToFocused(Qt::Key_Return));
    }
    ASSERT_TRUE(pageShown(wizard, 3));
    auto* checked = wizard->findChild<QRadioButton*>(QStringLiteral("optMeter_22"));
    ASSERT_TRUE(checked && checked->isChecked());
    // One round of Tab from 次へ.
    QStringList reached;
    for (int i = 0; i < 20 && (i == 0 || FocusedName() != QLatin1String("cmdNext")); ++i) {
        if (FocusedName().startsWith(QLatin1String("optMeter_"))) reached << FocusedName();
        KeyToFocused(Qt::Key_Tab);
    }
    EXPECT_EQ(reached, QStringList{QStringLiteral("optMeter_22")});
    // An arrow chooses another meter, which is the Tab stop from then on.
    ASSERT_TRUE(TabTo(QStringLiteral("optMeter_22"), true));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Left));
    const QString chosen = FocusedName();
    ASSERT_NE(chosen, QStringLiteral("optMeter_22"));
    EXPECT_TRUE(wizard->findChild<QRadioButton*>(chosen)->isChecked());
    ASSERT_TRUE(TabTo(QStringLiteral("cmdNext")));
    EXPECT_TRUE(TabTo(chosen, true));
    wizard->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
}

// チューニング変更: Tab enters the presets on the one in force; another preset chosen with an
// arrow and Return on Cancel leave the tuning as it was.
TEST_F(DialogKeys, ReturnOnTheTuningsCancelAppliesNothing) {
    ASSERT_NE(newRow(4, 1), nullptr);  // ukulele (low G)
    const int16_t code = state().GakkiCode;
    const auto tuning = state().NowTuning;
    QString entered;
    bool closed = false;
    onModal<QDialog>([&](QDialog& dialog) {
        if (!activate(&dialog)) {
            ADD_FAILURE() << "the dialog is not active";
            dialog.reject();
            return;
        }
        for (int i = 0; i < 40 && !qobject_cast<QRadioButton*>(QApplication::focusWidget()); ++i)
            KeyToFocused(Qt::Key_Tab);
        entered = FocusedName();
        KeyToFocused(Qt::Key_Down);
        EXPECT_NE(state().GakkiCode, code);  // chosen at once, as a click does
        EXPECT_TRUE(TabTo(QStringLiteral("Cancel")));
        KeyToFocused(Qt::Key_Return);
        closed = !dialog.isVisible();
        if (!closed) dialog.reject();
    });
    trigger(QStringLiteral("mnuSeteiTuning"));
    EXPECT_EQ(entered, QStringLiteral("Option1_%1").arg(code));
    EXPECT_TRUE(closed);
    EXPECT_EQ(state().GakkiCode, code);
    EXPECT_EQ(state().NowTuning, tuning);
}

// A preset refused for its strings (clicked: the arrows pass over it) leaves the check and the
// Tab stop on the preset in force.
TEST_F(DialogKeys, ARefusedTuningLeavesTheTabStopOnThePresetInForce) {
    ASSERT_NE(newRow(4, 1), nullptr);  // ukulele (low G), four strings
    QString entered;
    onModal<QDialog>([&](QDialog& dialog) {
        if (!activate(&dialog)) {
            ADD_FAILURE() << "the dialog is not active";
            dialog.reject();
            return;
        }
        EXPECT_TRUE(TabTo(QStringLiteral("Option1_1")));
        KeyToFocused(Qt::Key_Up);  // ギター, six strings: passed over, the end of the way
        EXPECT_EQ(FocusedName(), QStringLiteral("Option1_1"));
        EXPECT_TRUE(box.shown.empty());
        // ギター clicked: refused with a message.
        dialog.findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
        EXPECT_TRUE(TabTo(QStringLiteral("Cancel")));
        for (int i = 0; i < 40 && !qobject_cast<QRadioButton*>(QApplication::focusWidget()); ++i)
            KeyToFocused(Qt::Key_Tab, Qt::ShiftModifier);
        entered = FocusedName();
        dialog.reject();
    });
    trigger(QStringLiteral("mnuSeteiTuning"));
    EXPECT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(state().GakkiCode, 1);
    EXPECT_EQ(entered, QStringLiteral("Option1_1"));
}

// Return and the keypad's Enter on a focused OK apply the dialog, on a focused Cancel close it
// without applying.
struct ButtonCase {
    const char* name;
    const char* command;
    const char* button;
    Qt::Key key;
    bool accepted;
    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

class DialogButtonKeys : public RowDialogsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(DialogButtonKeys, ActOnTheFocusedButton) {
    const ButtonCase& c = GetParam();
    ASSERT_NE(newRow(4), nullptr);
    int result = -1;
    onModal<QDialog>([&](QDialog& dialog) {
        if (!activate(&dialog)) {
            ADD_FAILURE() << "the dialog is not active";
            dialog.reject();
            return;
        }
        // 移調 asks for the key to go to.
        if (auto* target = dialog.findChild<QComboBox*>(QStringLiteral("cmbItyouKey")))
            target->setCurrentIndex(target->count() - 1);
        ASSERT_TRUE(TabTo(QString::fromLatin1(c.button))) << FocusedName().toStdString();
        KeyToFocused(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        result = dialog.isVisible() ? -1 : dialog.result();
        if (dialog.isVisible()) dialog.reject();
    });
    trigger(QString::fromLatin1(c.command));
    EXPECT_EQ(result, c.accepted ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_TRUE(box.shown.empty()) << messages().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogButtonKeys,
    ::testing::Values(ButtonCase{"KeyOk", "mnuSeteiKey", "OK", Qt::Key_Return, true},
                      ButtonCase{"KeyCancel", "mnuSeteiKey", "Cancel", Qt::Key_Enter, false},
                      ButtonCase{"TranspositionOk", "mnuEditItyou", "OK", Qt::Key_Enter, true},
                      ButtonCase{"MeasureChordsOk", "mnuSeteiSyosetsu", "OK", Qt::Key_Return, true},
                      ButtonCase{"CommonSettingsOk", "mnuSeteiKyotsu", "OK", Qt::Key_Return, true},
                      ButtonCase{"CommonSettingsCancel", "mnuSeteiKyotsu", "Cancel", Qt::Key_Return,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// After a file dialog the focus is back on the control that had it, in a tool window too.
TEST_F(DialogKeys, TheFocusComesBackAfterAFileDialog) {
    ASSERT_NE(newRow(4), nullptr);
    // The new row takes the keyboard once its command is done; the person goes on after that.
    QTRY_COMPARE(FocusedName(), QStringLiteral("frmDocument"));
    auto* palette = dynamic_cast<PaletteWindow*>(vxSetFletInstance());
    ASSERT_NE(palette, nullptr);
    palette->TakeFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette));
    QTRY_VERIFY(palette->isAncestorOf(QApplication::focusWidget()));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Down));  // the second string's fret row
    QWidget* had = QApplication::focusWidget();
    ASSERT_EQ(FocusedName(), QStringLiteral("optFlet2_0"));

    filedlg::setService(nullptr);  // the real dialog
    bool shown = false;
    onModal<QFileDialog>([&](QFileDialog& dialog) {
        shown = true;
        dialog.reject();
    });
    trigger(QStringLiteral("mnuFileTABSave"));
    filedlg::setService(&dialogs);
    ASSERT_TRUE(shown);
    EXPECT_EQ(QApplication::activeWindow(), palette);
    EXPECT_EQ(QApplication::focusWidget(), had) << FocusedName().toStdString();
}

// Each item of a menu has its own access key; the recent projects are numbered with theirs.
TEST_F(DialogKeys, EachItemOfAMenuHasItsOwnAccessKey) {
    ASSERT_NE(newRow(4), nullptr);
    state().RirekiList[0] = path("a.tbp");
    state().RirekiList[1] = path("b.tbp");
    RerekiUpdate(QString());
    main->SyncControls();
    auto* bar = main->menuBar();
    QList<QMenu*> menus;
    for (QAction* top : bar->actions()) {
        if (top->menu()) menus << top->menu();
    }
    for (qsizetype i = 0; i < menus.size(); ++i) {
        QMenu* menu = menus[i];
        emit menu->aboutToShow();  // the window list is made then
        QHash<QKeySequence, QString> taken;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            if (a->menu()) menus << a->menu();
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            if (key.isEmpty()) continue;
            EXPECT_FALSE(taken.contains(key))
                << menu->title().toStdString() << ": " << a->text().toStdString() << " and "
                << taken.value(key).toStdString();
            taken.insert(key, a->text());
        }
    }
    for (int i = 0; i < 2; ++i) {
        QAction* recent = main->action(QStringLiteral("mnuFileMRU(%1)").arg(i));
        ASSERT_NE(recent, nullptr);
        EXPECT_EQ(QKeySequence::mnemonic(recent->text()),
                  QKeySequence(QStringLiteral("Alt+%1").arg(i + 1)));
    }
}

}  // namespace
