// Every control of the editor's windows, as assistive technology and the keyboard reach it: the
// main window, each step of the wizard, the palette, the mark picker and the dialogs.

#include "support/reachable_controls.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "mainwindow/copy_dialog.h"
#include "mainwindow/edit_commands.h"
#include "mainwindow/rep_mark.h"
#include "platform/message_box_widget.h"
#include "row_dialogs_fixture.h"
#include "rowwindow/palette_window.h"
#include "support/copy_dialog_drive.h"
#include "support/on_modal.h"
#include "windowmodels/frm_main.h"

namespace {

using ReachableControls = RowDialogsTest;

std::string joined(const QStringList& faults) { return faults.join(u'\n').toStdString(); }

bool holdsButtons(QAccessibleInterface* iface) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child != nullptr && qobject_cast<QAbstractButton*>(child->object())) return true;
    }
    return false;
}

// What assistive technology reads under iface that is no control of its own: a container read as
// a frame (which a screen reader announces as a window), a group without a name, an object of no
// known kind, a picture. One line per fault.
void misreadContainers(QAccessibleInterface* iface, QStringList& faults) {
    for (int i = 0; iface != nullptr && i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child == nullptr) continue;
        const QObject* object = child->object();
        const QString what = object ? QString::fromLatin1(object->metaObject()->className()) +
                                          u' ' + object->objectName()
                                    : QStringLiteral("(no object)");
        const QAccessible::Role role = child->role();
        if (role == QAccessible::Border) faults << what + QStringLiteral(": a frame");
        if (role == QAccessible::Grip || role == QAccessible::NoRole)
            faults << what + QStringLiteral(": of no known kind");
        if (role == QAccessible::Graphic) faults << what + QStringLiteral(": a picture");
        if (role == QAccessible::Grouping && child->text(QAccessible::Name).isEmpty())
            faults << what + QStringLiteral(": a group without a name");
        // A panel that holds buttons is read before them: it says what it holds.
        if (role == QAccessible::Client && child->text(QAccessible::Name).isEmpty() &&
            holdsButtons(child))
            faults << what + QStringLiteral(": a panel of buttons without a name");
        misreadContainers(child, faults);
    }
}

std::string misread(QWidget* window) {
    QStringList faults;
    misreadContainers(QAccessible::queryAccessibleInterface(window), faults);
    return joined(faults);
}

// Opens a modal dialog, walks its controls and what is read of it, and cancels it.
std::string walkModal(const std::function<void()>& open) {
    QStringList faults{QStringLiteral("no dialog")};
    onModal<QDialog>([&](QDialog& dialog) {
        faults = UnreachableControls(&dialog);
        misreadContainers(QAccessible::queryAccessibleInterface(&dialog), faults);
        dialog.reject();
    });
    open();
    return joined(faults);
}

TEST_F(ReachableControls, TheMainWindowTheWizardThePaletteAndTheMarkPicker) {
    main->show();
    EXPECT_EQ(joined(UnreachableControls(main.get())), "");

    trigger(QStringLiteral("mnuFileNew"));
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    auto* next = wizard->findChild<QPushButton*>(QStringLiteral("cmdNext"));
    ASSERT_NE(next, nullptr);
    for (int step = 1; step <= 4; ++step) {
        auto* page = wizard->findChild<QGroupBox*>(QStringLiteral("Frame%1").arg(step));
        ASSERT_NE(page, nullptr) << "step " << step;
        ASSERT_TRUE(page->isVisible()) << "step " << step;
        const QStringList faults = UnreachableControls(wizard);
        EXPECT_TRUE(faults.isEmpty()) << "step " << step << "\n" << joined(faults);
        ASSERT_EQ(next->isEnabled(), step < 4) << "step " << step;
        if (step < 4) next->click();
        QApplication::processEvents();
    }
    auto* ok = wizard->findChild<QPushButton*>(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    QApplication::processEvents();
    ASSERT_EQ(rows().size(), 1u);

    auto* palette = dynamic_cast<PaletteWindow*>(vxSetFletInstance());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(joined(UnreachableControls(palette)), "");
    trigger(QStringLiteral("mnuEditRepMark"));
    auto* picker = dynamic_cast<vxRepMarkWindow*>(vxRepMarkInstance());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(joined(UnreachableControls(picker)), "");
    EXPECT_EQ(joined(UnreachableControls(main.get())), "");
}

TEST_F(ReachableControls, ContainersAreReadAsNamedGroupsOrNotAtAll) {
    ASSERT_NE(newRow(4), nullptr);
    main->show();
    QApplication::processEvents();
    EXPECT_EQ(misread(main.get()), "");
    trigger(QStringLiteral("mnuFileNew"));
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(misread(wizard), "");
    wizard->reject();
}

// The chord dialog's commands are read in a named row.
TEST_F(ReachableControls, TheChordDialogsCommandsAreInANamedRow) {
    ASSERT_NE(newRow(4), nullptr);
    std::string faults = "no dialog";
    onModal<QDialog>([&](QDialog& dialog) {
        faults = misread(&dialog);
        dialog.reject();
    });
    trigger(QStringLiteral("mnuSeteiSyosetsu"));
    EXPECT_EQ(faults, "");
}

// How often text is read in the tree under iface, as a name, description or value.
int timesRead(QAccessibleInterface* iface, const QString& text) {
    int n = 0;
    for (const QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        if (iface->text(t).contains(text)) ++n;
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i)) n += timesRead(child, text);
    }
    return n;
}

// A message box of the program, or Qt's own question (a file dialog's question before it
// replaces a file), is read as an alert whose message is read once, as the message: no picture
// of its icon, no label to move the focus to, its buttons in a named row.
TEST_F(ReachableControls, AMessageBoxReadsItsMessageOnceAndNoPicture) {
    msgbox::WidgetMessageBoxService boxes;
    const QString text = QStringLiteral("ﾌｧｲﾙを保存できませんでした。");
    const std::pair<bool, std::function<void()>> shows[] = {
        {true, [&] { boxes.show(text, 48, QStringLiteral("Morvel")); }},
        {false,
         [&] {
             QMessageBox::warning(nullptr, QStringLiteral("名前を付けて保存"), text,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
         }},
    };
    for (const auto& [own, show] : shows) {
        onModal<QMessageBox>([&](QMessageBox& shown) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&shown);
            EXPECT_EQ(face->role(), QAccessible::AlertMessage);
            EXPECT_EQ(misread(&shown), "");
            EXPECT_EQ(timesRead(face, text), 1);
            for (const QLabel* label : shown.findChildren<QLabel*>()) {
                if (own) {
                    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus)
                        << label->objectName().toStdString();
                }
            }
            // Answered by a button: a question without Cancel is not closed otherwise.
            shown.buttons().constLast()->click();
        });
        show();
    }
}

// The modal dialogs, each opened by its command on a row.
class ReachableDialogs : public RowDialogsTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(ReachableDialogs, EveryControlIsNamedAndOnTheKeyboard) {
    ASSERT_NE(newRow(4), nullptr);
    EXPECT_EQ(walkModal([this] { trigger(QString::fromLatin1(GetParam())); }), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, ReachableDialogs,
                         ::testing::Values("mnuSeteiSyosetsu", "mnuSeteiKey", "mnuEditItyou",
                                           "mnuSeteiTuning", "mnuSeteiKyotsu", "mnuHelpAbout"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ReachableControls, TheRepeatDialogOfTheMarkPickerAndTheTextDialogOfARow) {
    RowWindow* window = newRow(4);
    ASSERT_NE(window, nullptr);
    trigger(QStringLiteral("mnuEditRepMark"));
    auto* picker = dynamic_cast<vxRepMarkWindow*>(vxRepMarkInstance());
    ASSERT_NE(picker, nullptr);
    auto* repeats = picker->findChild<QPushButton*>(QStringLiteral("cmdRepMark_0"));
    ASSERT_NE(repeats, nullptr);
    EXPECT_EQ(walkModal([repeats] { repeats->click(); }), "");
    EXPECT_EQ(walkModal([window] { window->LoadTextBox(1); }), "");
}

// The name of the control that has the focus; a combo box's edit field counts as the box.
QString focused() {
    QWidget* w = QApplication::focusWidget();
    if (w != nullptr && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

TEST_F(ReachableControls, TheTextDialogIsWrittenFromTheKeyboardAlone) {
    RowWindow* window = newRow(4);
    ASSERT_NE(window, nullptr);
    QStringList order;
    onModal<QDialog>([&](QDialog& d) {
        d.activateWindow();
        if (!QTest::qWaitForWindowActive(&d)) {
            ADD_FAILURE() << "the dialog is not active";
            d.reject();
            return;
        }
        order << focused();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << focused();
        }
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            order << focused();
        }
        // From the font list: the size typed over, the text, then OK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), "12");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "Intro");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        if (d.isVisible()) d.reject();  // the keys did not reach OK
    });
    window->LoadTextBox(1);
    EXPECT_EQ(order.join(u' ').toStdString(),
              "cmbFont txtFontsize txtIN OK Cancel cmbFont "
              "Cancel OK txtIN txtFontsize cmbFont");
    ASSERT_TRUE(window->labText.exists(1));
    EXPECT_EQ(window->labText[1].Caption, QStringLiteral("Intro"));
    EXPECT_EQ(window->labText[1].font.Size, 12);
}

TEST_F(ReachableControls, TheCopyDialogCopiesAMeasureWithoutAMouse) {
    for (int i = 0; i < 2; ++i) ASSERT_NE(newRow(4), nullptr);
    putNote(1, 1, 7);
    RegisterEditCommands(*main);
    trigger(QStringLiteral("mnuEditCopy"));
    VxCopyDialog* dialog = ShownCopyDialog(main.get());
    ASSERT_NE(dialog, nullptr);
    ChooseRow(dialog->sourceList(), 1);
    ChooseRow(dialog->targetList(), 0);
    const QStringList faults = UnreachableControls(dialog);
    EXPECT_TRUE(faults.isEmpty()) << joined(faults);

    // Space on a target box before any source was taken up copies nothing.
    dialog->box(1, 2)->setFocus();
    QTest::keyClick(dialog->box(1, 2), Qt::Key_Space);
    EXPECT_EQ(state().TabData[0].SyosetsuData[2].OnpuCount, 0);

    dialog->box(0, 1)->setFocus();
    QTest::keyClick(dialog->box(0, 1), Qt::Key_Space);
    EXPECT_EQ(state().TabData[0].SyosetsuData[2].OnpuCount, 0);  // taking up copies nothing
    QAccessibleInterface* target = QAccessible::queryAccessibleInterface(dialog->box(1, 2));
    ASSERT_TRUE(target && target->actionInterface());
    EXPECT_EQ(target->text(QAccessible::Name), QStringLiteral("コピー先 3小節"));
    target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(state().TabData[0].SyosetsuData[2].OnpuCount, 1);
    EXPECT_EQ(state().TabData[0].SyosetsuData[2].OnpuData[1].Flet[1], 7);
    dialog->close();
}

}  // namespace
