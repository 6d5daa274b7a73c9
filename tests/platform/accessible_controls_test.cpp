// The keyboard and the reading of the controls made accessible in one place: what a key does to
// an activated control, which option of a group is its Tab stop, how a reversed bar is read and
// moved, and what a tool window reads as.

#include "platform/accessible_controls.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "platform/message_box_widget.h"
#include "support/on_modal.h"

namespace {

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    int activations;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ActivateKeys : public ::testing::TestWithParam<KeyCase> {};

// Space, Return and the keypad's Enter each act once; a held key repeats nothing, and a key with
// a modifier or another key is left to the control.
TEST_P(ActivateKeys, KeyOnFocusedControlActsOnceOrNotAtAll) {
    const KeyCase& c = GetParam();
    for (const bool offersPress : {true, false}) {
        QWidget control;
        int acted = 0;
        if (offersPress) {
            ActivateOnKeyAndAction(&control, [&acted] { ++acted; });
        } else {
            control.setFocusPolicy(Qt::StrongFocus);
            ActivateOnKeys(&control, [&acted] { ++acted; });
        }
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
        QApplication::sendEvent(&control, &press);
        EXPECT_EQ(acted, c.activations) << (offersPress ? "with Press" : "keys alone");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ActivateKeys,
    ::testing::Values(KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, false, 1},
                      KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, false, 1},
                      KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
                      KeyCase{"HeldReturn", Qt::Key_Return, Qt::NoModifier, true, 0},
                      KeyCase{"ShiftReturn", Qt::Key_Return, Qt::ShiftModifier, false, 0},
                      KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
    const char* name;
    int checked;       // -1: none
    int disabledMask;  // bit i: option i disabled
    int hiddenMask;    // bit i: option i hidden
    int stop;          // the only option Tab reaches; -1: none
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class OneTabStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(OneTabStop, OnlyTheChosenUsableOptionTakesTab) {
    const StopCase& c = GetParam();
    QWidget holder;
    QList<QAbstractButton*> options;
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(QStringLiteral("%1").arg(i), &holder);
        option->setAutoExclusive(false);
        option->setChecked(i == c.checked);
        option->setEnabled(!(c.disabledMask & (1 << i)));
        if (c.hiddenMask & (1 << i)) option->hide();
        options << option;
    }
    KeepOneTabStop(options);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(options[i]->focusPolicy(), i == c.stop ? Qt::StrongFocus : Qt::ClickFocus)
            << "option " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, OneTabStop,
                         ::testing::Values(StopCase{"Checked", 2, 0, 0, 2},
                                           // A checked option that cannot be chosen holds no stop:
                                           // the group would be passed by Tab.
                                           StopCase{"CheckedDisabled", 2, 0b0100, 0, 0},
                                           StopCase{"CheckedDisabledFirstDisabled", 2, 0b0101, 0,
                                                    1},
                                           StopCase{"CheckedHidden", 1, 0, 0b0010, 0},
                                           StopCase{"NoneChecked", -1, 0, 0, 0},
                                           StopCase{"NoneCheckedFirstHidden", -1, 0, 0b0001, 1},
                                           StopCase{"NoneUsable", 1, 0b1111, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bar that keeps 9 − a count reads as the count, is set as the count, and its keys move the
// count: Up raises it, Home gives the lowest.
TEST(ReadReversed, BarReadsAndMovesAsTheCountItSets) {
    QScrollBar bar(Qt::Vertical);
    bar.setRange(1, 8);
    bar.setPageStep(1);
    bar.setValue(5);  // four measures
    ReadReversed(&bar);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ScrollBar);
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 4);
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("4"));
    EXPECT_EQ(value->minimumValue().toInt(), 1);
    EXPECT_EQ(value->maximumValue().toInt(), 8);
    value->setCurrentValue(6);
    EXPECT_EQ(bar.value(), 3);

    const struct {
        Qt::Key key;
        int count;
    } keys[] = {{Qt::Key_Up, 7},     {Qt::Key_Right, 8}, {Qt::Key_Up, 8},
                {Qt::Key_Down, 7},   {Qt::Key_Left, 6},  {Qt::Key_Home, 1},
                {Qt::Key_PageUp, 2}, {Qt::Key_End, 8},   {Qt::Key_PageDown, 7}};
    for (const auto& k : keys) {
        QTest::keyClick(&bar, k.key);
        EXPECT_EQ(9 - bar.value(), k.count) << int(k.key);
        EXPECT_EQ(value->currentValue().toInt(), k.count);
    }
}

// A tool window of plain widgets reads as a window with its caption; a dialog stays a dialog.
TEST(ToolWindowReading, PlainToolWindowIsAWindowWithItsCaption) {
    QWidget main;
    auto* tool = new QWidget(&main, Qt::Tool);
    tool->setWindowTitle(QStringLiteral("装飾設定"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tool);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Window);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("装飾設定"));

    auto* dialog = new QDialog(&main, Qt::Tool);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog)->role(), QAccessible::Dialog);
    auto* inner = new QWidget(&main);
    EXPECT_NE(QAccessible::queryAccessibleInterface(inner)->role(), QAccessible::Window);
}

// An on/off button reads as one, its state off as well as on; a checkable button that is one
// option of a choice (of an exclusive group, or held by a named option group) as an option; a
// button that only acts as a button.
TEST(ButtonReading, OnOffButtonsOptionsAndButtons) {
    QWidget window;
    auto* alone = new QToolButton(&window);
    alone->setCheckable(true);
    auto* holder = new QWidget(&window);
    NameOptionGroup(holder, QStringLiteral("段の選択"));
    auto* held = new QPushButton(QStringLiteral("2"), holder);
    held->setCheckable(true);
    auto* grouped = new QPushButton(QStringLiteral("3"), &window);
    grouped->setCheckable(true);
    QButtonGroup group;
    group.addButton(grouped);
    auto* plain = new QPushButton(QStringLiteral("OK"), &window);
    const std::pair<QAbstractButton*, QAccessible::Role> cases[] = {
        {alone, QAccessible::CheckBox},
        {held, QAccessible::RadioButton},
        {grouped, QAccessible::RadioButton},
        {plain, QAccessible::Button}};
    for (const auto& [button, role] : cases) {
        SCOPED_TRACE(button->text().toStdString());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), role);
        EXPECT_EQ(face->state().checkable, button->isCheckable());
    }
    alone->setChecked(true);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(alone)->state().checked);
}

}  // namespace

namespace {

// A message's CR LF line ends are shown and read as line ends, never as characters.
TEST(MessageBoxReading, LineEndsOfAMessageAreReadAsLineEnds) {
    QString shown;
    QString read;
    onModal<QMessageBox>([&](QMessageBox& box) {
        shown = box.text();
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box))
            read = face->text(QAccessible::Value) + face->text(QAccessible::Description);
        box.accept();
    });
    msgbox::WidgetMessageBoxService boxes;
    boxes.show(QStringLiteral("保存されていません。\r\n保存しますか？\r"), 0,
               QStringLiteral("Morvel"));
    EXPECT_EQ(shown, QStringLiteral("保存されていません。\n保存しますか？\n"));
    EXPECT_FALSE(read.contains(u'\r')) << read.toStdString();
}

}  // namespace

namespace {

struct EscapeCase {
    const char* name;
    int style;
    int escapeAnswer;  // 0: Escape and the close button leave the box open
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeAnswers : public ::testing::TestWithParam<EscapeCase> {};

// Escape, and the window's close button, answer a box with Cancel as Cancel and a box of OK alone
// as OK; a box whose buttons hold no Cancel stays open and is read with all its answers until
// one of them is pressed.
TEST_P(EscapeAnswers, OnlyABoxWithCancelOrOkAloneIsAnsweredByEscape) {
    const EscapeCase& c = GetParam();
    msgbox::WidgetMessageBoxService boxes;
    for (const bool byKey : {true, false}) {
        bool openAfter = false;
        QStringList read;
        onModal<QMessageBox>([&](QMessageBox& box) {
            QPointer<QMessageBox> alive(&box);
            if (byKey) {
                QWidget* focused = box.focusWidget() ? box.focusWidget() : &box;
                QTest::keyClick(focused, Qt::Key_Escape);
            } else {
                box.close();  // as the window's close button
            }
            QApplication::processEvents();
            openAfter = alive && alive->isVisible();
            if (!openAfter) return;
            for (QAbstractButton* button : box.buttons()) {
                if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button))
                    read << face->text(QAccessible::Name);
            }
            box.buttons().last()->click();
        });
        const int answer = boxes.show(QStringLiteral("保存しますか？"), c.style, "Morvel");
        EXPECT_EQ(openAfter, c.escapeAnswer == 0) << (byKey ? "Escape" : "close button");
        if (c.escapeAnswer != 0) {
            EXPECT_EQ(answer, c.escapeAnswer) << (byKey ? "Escape" : "close button");
        } else {
            EXPECT_GE(read.size(), 2) << read.join(' ').toStdString();
            for (const QString& name : read) EXPECT_FALSE(name.isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, EscapeAnswers,
                         ::testing::Values(EscapeCase{"OkOnly", 0, msgbox::Ok},
                                           EscapeCase{"OkCancel", 1, msgbox::Cancel},
                                           EscapeCase{"AbortRetryIgnore", 2, 0},
                                           EscapeCase{"YesNoCancel", 3 + 32, msgbox::Cancel},
                                           EscapeCase{"YesNo", 4 + 32, 0},
                                           EscapeCase{"RetryCancel", 5, msgbox::Cancel}),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                             return std::string(info.param.name);
                         });

// The question Qt asks itself, before its file dialog replaces a file, is no more answered by
// Escape or its close button than the program's own.
TEST(EscapeAnswers, QtsOwnYesNoQuestionStaysOpen) {
    msgbox::WidgetMessageBoxService boxes;
    bool openAfter = false;
    onModal<QMessageBox>([&](QMessageBox& box) {
        QPointer<QMessageBox> alive(&box);
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
        box.close();  // as the window's close button
        QApplication::processEvents();
        openAfter = alive && alive->isVisible();
        if (openAfter) box.button(QMessageBox::Yes)->click();
    });
    const auto answer = QMessageBox::warning(nullptr, "Morvel", "置き換えますか？",
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(answer, QMessageBox::Yes);
}

}  // namespace
