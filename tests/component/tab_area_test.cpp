/*
 * Drives the TAB area dialog through the component object, as its editor does: the format and
 * measure count are put first, Show_VxTabArea opens the dialog, and clicks on the row picture
 * arrive through the object's position properties. Outcomes are read from the settings file, the
 * shared score state and the events caught by the sink. The module record outlives a single test,
 * so the fixture resets what it needs and checks at the end that no object is left. A closed
 * dialog is deleted later, so tests that open another flush the deferred deletes first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include "component/cls_parlex.h"
#include "component/parlex_module.h"
#include "component/vx_tab_area.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "platform/checked_file.h"
#include "resources/message_table.h"
#include "support/focus_keys.h"
#include "support/reachable_controls.h"
#include "support/scripted_message_box.h"
#include "support/system_faults.h"
#include "tests/component/component_folder.h"
#include "tests/component/recording_sink.h"

using parlex::ClsParlex;
using parlex::module;
using parlex::VxTabArea;

namespace {

class TabAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        applyStartDefaults();
        // Fixes the scale at 15 twips to a pixel, so that a field of 1500 is written to the file
        // as 100.
        SetTwipsPerPixel(15, 15);
        // The mouse flag belongs to the module and keeps its value after a dialog closes, so an
        // earlier test could leave 1 or 2 behind.
        module().OnMouseFlag = 0;
        object = new ClsParlex;
        object->Advise(&sink);
    }

    void TearDown() override {
        // The dialog goes first, then the module's link to its owner, then the test's own
        // reference. Deleting null does nothing when the test has already closed the dialog.
        delete module().tabArea.data();
        parlex::SetOwnerObject(nullptr);
        // Null when a handler has already released the object. The deferred deletes are flushed
        // next, because the leak check would otherwise run too early.
        if (object) object->Release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(module().liveObjects, 0);
    }

    // Shows the dialog for the format, with four measures per row.
    VxTabArea* show(int format) {
        // Format and measure count are put before the dialog is shown, since loading fills the
        // fields from the layout of that format. The result is null if no dialog was created under
        // the parent.
        EXPECT_EQ(object->put_p_FormatType(format), com::kOk);
        EXPECT_EQ(object->put_p_SyosetsuSu(4), com::kOk);
        QVariant result;
        EXPECT_EQ(object->Show_VxTabArea(&parent, &result), com::kOk);
        return parent.findChild<VxTabArea*>(QStringLiteral("VxTabArea"));
    }

    template <typename T>
    T* child(const char* name) {
        // Looks in the dialog the module currently holds, so it may be called only while one is
        // open.
        T* widget = module().tabArea->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    QTabWidget* SSTab1() { return child<QTabWidget>("SSTab1"); }

    void setFields(const QString& left, const QString& right, const QString& top,
                   const QString& interval, const QString& top2, const QString& interval2) {
        edit("txtLeft")->setText(left);
        edit("txtRight")->setText(right);
        edit("txtTop_0")->setText(top);
        edit("txtInterval")->setText(interval);
        edit("txtTop2_0")->setText(top2);
        edit("txtInterval2")->setText(interval2);
    }

    // Keeps the settings file up to its first POSITION section.
    void dropPositionSections() {
        // Cuts the file at the first such heading and drops whatever follows it, so at least one
        // POSITION section has to be present.
        QByteArray bytes = folder.iniBytes();
        bytes.truncate(bytes.indexOf("[POSITION"));
        QFile file(folder.iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    void click(const char* name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }

    int16_t onMouseFlag() {
        QVariant flag;
        EXPECT_EQ(object->get_p_OnMouseFlag(&flag), com::kOk);
        EXPECT_EQ(flag.typeId(), QMetaType::Short);
        return flag.value<int16_t>();
    }

    void clickRow(int32_t x, const QVariant& y, bool staff = false) {
        // The column is put first because the position call that follows is the one that fills a
        // field, and the left and right options take their value from the column.
        object->put_p_X(x);
        if (staff) {
            EXPECT_EQ(object->put_p_TabAreaPos2(y), com::kOk);
        } else {
            EXPECT_EQ(object->put_p_TabAreaPos(y), com::kOk);
        }
    }

    ComponentFolder folder;
    ScriptedMessageBox messages;
    RecordingSink sink;
    QWidget parent;
    ClsParlex* object = nullptr;
};

TEST_F(TabAreaTest, LoadsTheCurrentRowLayoutOnTheTabStaffTab) {
    EXPECT_EQ(onMouseFlag(), 0);
    VxTabArea* dialog = show(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("TAB領域設定"));
    EXPECT_EQ(module().OwnerObject, object);
    EXPECT_EQ(onMouseFlag(), 1);
    // POSITION1: left 104, width 528, top 176, staff top 64, spacing 12 and 8 pixels.
    EXPECT_EQ(edit("txtLeft")->text(), "1560");
    // The right end is the left plus the width: (104 + 528) * 15 = 9480. The other fields are the
    // pixel values times 15, for example 176 * 15 = 2640.
    EXPECT_EQ(edit("txtRight")->text(), "9480");
    EXPECT_EQ(edit("txtTop_0")->text(), "2640");
    EXPECT_EQ(edit("txtInterval")->text(), "180");
    EXPECT_EQ(edit("txtTop2_0")->text(), "960");
    EXPECT_EQ(edit("txtInterval2")->text(), "120");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TabAreaTest, EveryControlIsNamedAndOnTheKeyboard) {
    VxTabArea* dialog = show(1);
    ASSERT_NE(dialog, nullptr);
    for (int tab = 0; tab < 2; ++tab) {
        // A tab widget shows one page at a time, so each page is made current before its controls
        // are checked.
        dialog->findChild<QTabWidget*>()->setCurrentIndex(tab);
        const QStringList faults = UnreachableControls(dialog);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

TEST_F(TabAreaTest, OkWritesThePositionsInPixelsInKeyOrder) {
    struct Case {
        int format;
        QString left;
        QStringList lines;
    };
    // With the fields set below, 1500 / 15 gives the left edge 100, and the right edge 9000 / 15 =
    // 600 leaves a width of 500. The tops are 80 and 20, the intervals 12 and 8. One row is in
    // use, so the other four tops are 0.
    const QStringList withStaff = {"DanLeft=100",        "DanWidth=500",   "DanTop=80,0,0,0,0",
                                   "DanTop2=20,0,0,0,0", "DanInterval=12", "DanInterval2=8"};
    const QStringList tabOnly = {"DanLeft=100", "DanWidth=500", "DanTop=80,0,0,0,0",
                                 "DanInterval=12"};
    const Case cases[] = {
        {1, "1500", withStaff},
        {5, "1500", withStaff},
        {3, "1500", tabOnly},
        {4, "1500", tabOnly},
        // Each edge is brought down before the width is taken: 600 - 100, not 7490 / 15.
        {1, "1510", withStaff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_NE(show(c.format), nullptr);
        // Starting without any POSITION section makes the lines found afterwards the ones OK
        // wrote, in the order it wrote them.
        dropPositionSections();
        setFields(c.left, "9000", "1200", "180", "300", "120");
        click("OK");
        const QStringList lines =
            folder.sectionLines(QStringLiteral("POSITION") + QString::number(c.format));
        ASSERT_EQ(lines.size(), c.lines.size()) << lines.join('|').toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].trimmed(), c.lines[i]);
            EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' ')));  // the value's blank field
        }
        EXPECT_EQ(module().tabArea, nullptr);
        // The closed dialog is still a child of the parent until its deferred delete runs; without
        // the flush the next show could find the old one by name.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(sink.ok, 5);
    EXPECT_EQ(sink.refresh, 0);
}

TEST_F(TabAreaTest, OkReloadsTheSettingsBeforeItRaisesItsEvent) {
    ASSERT_NE(show(1), nullptr);
    setFields("1500", "9000", "1200", "180", "300", "120");
    int16_t leftAtEvent = 0;
    // Reads the state from inside the event, which shows that the new settings are loaded by then
    // and not after the handler returns.
    sink.onOk = [&] { leftAtEvent = state().DanPos[0].AreaTab.Left; };
    click("OK");
    EXPECT_EQ(sink.ok, 1);
    EXPECT_EQ(leftAtEvent, 1500);
    EXPECT_EQ(state().DanPos[0].IntervalTab, 180);
    EXPECT_EQ(module().OwnerObject, nullptr);
}

// Every field is checked before the first key is written: a bad one is named, nothing is
// written and the dialog stays open for the user to put it right.
TEST_F(TabAreaTest, ABadFieldWritesNothingAndKeepsTheDialog) {
    struct Case {
        const char* left;
        const char* right;
        const char* top;
        const char* interval;
        const char* field;  // named in the message
    };
    // These cover text that is no number, a negative value, values that are too large and ends in
    // the wrong order. The message names one field, and for the swapped ends that is the left one.
    const Case cases[] = {
        {"1500", "abc", "1200", "180", "右端"},       {"1500", "9000", "-15", "180", "Top位置"},
        {"1500", "9000", "1200", "40000", "ｲﾝﾀｰﾊﾞﾙ"}, {"1500", "99999", "1200", "180", "右端"},
        {"9000", "1500", "1200", "180", "左端"},  // the right end left of the left end
    };
    ASSERT_NE(show(1), nullptr);
    const QByteArray before = folder.iniBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        messages.shown.clear();
        setFields(c.left, c.right, c.top, c.interval, "300", "120");
        click("OK");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.contains(QString::fromUtf8(c.field)));
        EXPECT_EQ(folder.iniBytes(), before);
        EXPECT_EQ(sink.ok, 0);
        EXPECT_NE(module().tabArea, nullptr);
    }
    // Format 1 has a staff, so a bad staff top alone stops the whole write.
    setFields("1500", "9000", "1200", "180", "abc", "120");
    click("OK");
    EXPECT_EQ(folder.iniBytes(), before);
    // Format 3 has no staff: its fields are not written and not checked.
    object->put_p_FormatType(3);
    click("OK");
    EXPECT_EQ(sink.ok, 1);
    EXPECT_EQ(folder.value("POSITION3", "DanLeft"), "100");
}

TEST_F(TabAreaTest, OkThatCannotWriteTheSettingsSaysSoAndKeepsTheDialogWithItsValues) {
    ASSERT_NE(show(1), nullptr);
    const QByteArray before = folder.iniBytes();
    setFields("1500", "9000", "1200", "180", "300", "120");
    // Makes writes in the settings folder fail as on a full disk. The fault is cleared before the
    // checks, so the second OK can succeed from the same dialog with the values it kept.
    systemFaultsFullDisk(QFile::encodeName(QFileInfo(folder.iniPath()).absolutePath()).constData(),
                         0);
    click("OK");
    systemFaultsClear();

    EXPECT_EQ(folder.iniBytes(), before);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(folder.iniPath()));
    EXPECT_TRUE(
        messages.shown[0].text.contains(QStringLiteral("デバイスに空き容量がありません。")));
    EXPECT_EQ(sink.ok, 0);
    ASSERT_NE(module().tabArea, nullptr);
    EXPECT_EQ(edit("txtLeft")->text(), QStringLiteral("1500"));

    click("OK");
    EXPECT_EQ(sink.ok, 1);
    EXPECT_EQ(folder.value("POSITION1", "DanLeft"), "100");
}

// The top field is read the same way for the interval and for the settings file.
TEST_F(TabAreaTest, ATopWithADecimalPointGivesTheInterval) {
    ASSERT_NE(show(1), nullptr);
    click("optDan_2");
    edit("txtTop_0")->setText("1200.0");
    // The interval is the clicked position minus the top: 1380 - 1200 = 180. The top has to be
    // read as a number even with its decimal point.
    clickRow(0, 1380);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(edit("txtInterval")->text(), "180");
    setFields("1500", "9000", "1200.0", "180", "300", "120");
    click("OK");
    EXPECT_EQ(folder.value("POSITION1", "DanTop"), "80,0,0,0,0");
}

TEST_F(TabAreaTest, ClicksOffTheRowPictureAreRefused) {
    ASSERT_NE(show(1), nullptr);
    click("optDan_3");
    EXPECT_EQ(object->put_p_TabAreaPos(-5), com::kOverflow);
    // No staff option has been clicked, so this value would go nowhere, yet it is refused: the
    // range is checked whether or not the click has a target.
    EXPECT_EQ(object->put_p_TabAreaPos2(1e9), com::kOverflow);
    EXPECT_EQ(edit("txtTop_0")->text(), "2640");
}

TEST_F(TabAreaTest, EmptyFieldsCountAsZero) {
    ASSERT_NE(show(3), nullptr);
    // The right end 900 / 15 gives a width of 60 from a left edge of 0. The staff fields are blank
    // too, but format 3 doesn't use them.
    setFields("", "900", "", "180", "", "");
    click("OK");
    EXPECT_EQ(folder.value("POSITION3", "DanLeft"), "0");
    EXPECT_EQ(folder.value("POSITION3", "DanWidth"), "60");
    EXPECT_EQ(folder.value("POSITION3", "DanTop"), "0,0,0,0,0");
}

TEST_F(TabAreaTest, ClicksGoIntoTheFieldOfTheChosenOption) {
    ASSERT_NE(show(1), nullptr);
    // The two tops start empty, so the interval options have nothing to measure from until a top
    // is picked.
    setFields("1", "2", "", "4", "", "6");

    // No option chosen yet: the design-time selection routes nothing.
    clickRow(700, 1300);
    clickRow(700, 1300, true);
    EXPECT_EQ(edit("txtTop_0")->text(), "");
    EXPECT_EQ(edit("txtTop2_0")->text(), "");

    click("optDan_2");  // interval before the top is known
    clickRow(700, 1380);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, resources::messageText(5));
    EXPECT_EQ(edit("txtInterval")->text(), "4");

    click("optDan_3");
    clickRow(700, 1200.5);  // halves go to the even neighbour
    EXPECT_EQ(edit("txtTop_0")->text(), "1200");
    click("optDan_2");
    // Text that holds a number is accepted like a number; 1380 - 1200 gives the interval 180.
    clickRow(700, "1380");
    EXPECT_EQ(edit("txtInterval")->text(), "180");
    click("optDan_0");
    // For the left and right ends the horizontal position counts, and the 0 passed as the row
    // position is ignored.
    clickRow(610, 0);
    EXPECT_EQ(edit("txtLeft")->text(), "610");
    click("optDan_1");
    clickRow(9010, 0);
    EXPECT_EQ(edit("txtRight")->text(), "9010");

    SSTab1()->setCurrentIndex(1);
    click("optDan2_1");
    // The staff top is still empty, so this asks for it with a second message and leaves the
    // interval at 6. Once the top is 300, a click at 420 gives 120.
    clickRow(0, 500, true);
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(edit("txtInterval2")->text(), "6");
    click("optDan2_0");
    clickRow(0, 300, true);
    click("optDan2_1");
    clickRow(0, 420, true);
    EXPECT_EQ(edit("txtTop2_0")->text(), "300");
    EXPECT_EQ(edit("txtInterval2")->text(), "120");
    EXPECT_EQ(edit("txtRight")->text(), "9010");
}

// The option shown selected when the dialog loads routes the clicks once it is clicked, like
// any other.
struct PreselectedCase {
    const char* name;
    int tab;
    const char* option;
    bool staff;
    const char* field;
};
// Makes the test framework print the case's name in its messages instead of the raw bytes of the
// struct.
void PrintTo(const PreselectedCase& c, std::ostream* os) { *os << c.name; }

class TabAreaPreselected : public TabAreaTest,
                           public ::testing::WithParamInterface<PreselectedCase> {};

TEST_P(TabAreaPreselected, AClickOnItRoutesTheNextRowClick) {
    const PreselectedCase& c = GetParam();
    ASSERT_NE(show(1), nullptr);
    SSTab1()->setCurrentIndex(c.tab);
    auto* option = child<QRadioButton>(c.option);
    // Clicking a radio button that is already checked changes no state and emits no toggled
    // signal, so the routing has to follow the click itself.
    ASSERT_TRUE(option->isChecked());
    click(c.option);
    EXPECT_TRUE(option->isChecked());
    clickRow(700, 1260, c.staff);
    EXPECT_EQ(edit(c.field)->text(), "1260");
    // A row click for the other tab still goes nowhere: its options were not clicked.
    const QString other = edit(c.staff ? "txtTop_0" : "txtTop2_0")->text();
    clickRow(700, 1500, !c.staff);
    EXPECT_EQ(edit(c.staff ? "txtTop_0" : "txtTop2_0")->text(), other);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, TabAreaPreselected,
    ::testing::Values(PreselectedCase{"TabTop", 0, "optDan_3", false, "txtTop_0"},
                      PreselectedCase{"StaffTop", 1, "optDan2_0", true, "txtTop2_0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabAreaTest, ATopThatIsNoNumberAsksForTheTop) {
    ASSERT_NE(show(1), nullptr);
    edit("txtTop_0")->setText("x");
    edit("txtInterval")->setText("4");
    click("optDan_2");
    clickRow(0, 1380);
    // A top that can't be read is treated like an empty one: the user is asked for it and the
    // interval keeps its value.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(edit("txtInterval")->text(), "4");
}

TEST_F(TabAreaTest, ClickValuesThatAreNoNumbersFailTheCall) {
    ASSERT_NE(show(1), nullptr);
    click("optDan_3");
    // A text that isn't a number fails with a type mismatch and leaves the field alone, although
    // one such as "1380" is converted.
    EXPECT_EQ(object->put_p_TabAreaPos(QStringLiteral("top")), com::kTypeMismatch);
    EXPECT_EQ(edit("txtTop_0")->text(), "2640");
}

TEST_F(TabAreaTest, TheShownTabDecidesTheMouseFlag) {
    ASSERT_NE(show(1), nullptr);
    QTabWidget* tabs = child<QTabWidget>("SSTab1");
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(onMouseFlag(), 2);
    // The property accepts a value and reports success, but what it returns still follows the
    // shown tab: 1 for the TAB staff, 2 for the other.
    EXPECT_EQ(object->put_p_OnMouseFlag(7), com::kOk);
    EXPECT_EQ(onMouseFlag(), 2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(onMouseFlag(), 1);
}

TEST_F(TabAreaTest, FormatThreeHasNoStaffTab) {
    ASSERT_NE(show(3), nullptr);
    QTabWidget* tabs = child<QTabWidget>("SSTab1");
    EXPECT_FALSE(tabs->isTabEnabled(1));
    // The click lands on a disabled tab, so neither the page nor the mouse flag may change.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(onMouseFlag(), 1);
}

TEST_F(TabAreaTest, CancelWritesNothingAndRaisesRefreshOnce) {
    ASSERT_NE(show(1), nullptr);
    const QByteArray before = folder.iniBytes();
    setFields("1500", "9000", "1200", "180", "300", "120");
    click("Cancel");
    EXPECT_EQ(folder.iniBytes(), before);
    EXPECT_EQ(sink.refresh, 1);
    EXPECT_EQ(sink.ok, 0);
    EXPECT_EQ(module().tabArea, nullptr);
    EXPECT_EQ(module().OwnerObject, nullptr);
}

// The close box is Cancel, so the editor leaves its picking mode.
TEST_F(TabAreaTest, TheCloseBoxIsCancel) {
    VxTabArea* dialog = show(1);
    ASSERT_NE(dialog, nullptr);
    const QByteArray before = folder.iniBytes();
    // Choosing an option leaves a routing tag behind, which the later show has to begin without.
    click("optDan_2");
    SSTab1()->setCurrentIndex(1);
    dialog->close();
    EXPECT_EQ(sink.refresh, 1);
    EXPECT_EQ(sink.ok, 0);
    EXPECT_EQ(folder.iniBytes(), before);
    EXPECT_EQ(module().tabArea, nullptr);
    EXPECT_EQ(module().OwnerObject, nullptr);
    EXPECT_EQ(onMouseFlag(), 2);  // kept after the dialog closed

    // A later show loads afresh: fields filled again, routing tags empty.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VxTabArea* again = show(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->frame1Tag(), "");
    EXPECT_EQ(onMouseFlag(), 1);
}

TEST_F(TabAreaTest, ShowingALoadedDialogKeepsItsFields) {
    ASSERT_NE(show(1), nullptr);
    edit("txtLeft")->setText("77");
    // The dialog is already loaded, so showing it again must not fill the fields from the settings
    // and lose what the user typed.
    ASSERT_NE(show(1), nullptr);
    EXPECT_EQ(edit("txtLeft")->text(), "77");
}

TEST_F(TabAreaTest, TheEditorMayReleaseTheObjectInsideItsHandler) {
    ASSERT_NE(show(1), nullptr);
    sink.onOk = [&] {
        // Gives up the test's reference while the component is still inside its own OK handling,
        // so the object has to last until the event returns. The pointer is cleared to keep
        // TearDown from releasing it twice.
        object->Release();
        object = nullptr;
    };
    click("OK");
    EXPECT_EQ(sink.ok, 1);
    EXPECT_EQ(module().liveObjects, 0);
}

}  // namespace

namespace {

// Return and the keypad's Enter press the push button that has the focus: OK writes the fields,
// Cancel writes nothing.
TEST_F(TabAreaTest, ReturnAndEnterPressTheFocusedButton) {
    const struct {
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool writes;
    } cases[] = {{"OK", Qt::Key_Return, Qt::NoModifier, true},
                 {"OK", Qt::Key_Enter, Qt::KeypadModifier, true},
                 {"Cancel", Qt::Key_Return, Qt::NoModifier, false},
                 {"Cancel", Qt::Key_Enter, Qt::KeypadModifier, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.key));
        VxTabArea* dialog = show(1);
        ASSERT_NE(dialog, nullptr);
        // OK writes the same values in each round. Without this cut the second OK would leave the
        // file as it was, and the comparison with `before` couldn't tell that it had written.
        dropPositionSections();
        const QByteArray before = folder.iniBytes();
        // The sink keeps counting across the rounds, so each round compares differences.
        const int ok = sink.ok;
        const int refresh = sink.refresh;
        setFields("1500", "9000", "1200", "180", "300", "120");
        // Keys go to the focused widget of the active window, so the dialog has to be active
        // before Tab moves the focus to the button.
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        ASSERT_TRUE(TabTo(QString::fromLatin1(c.button)));
        ASSERT_TRUE(KeyToFocused(c.key, c.modifiers));
        EXPECT_EQ(module().tabArea, nullptr);
        EXPECT_EQ(sink.ok - ok, c.writes ? 1 : 0);
        EXPECT_EQ(sink.refresh - refresh, c.writes ? 0 : 1);
        EXPECT_EQ(folder.iniBytes() != before, c.writes);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
