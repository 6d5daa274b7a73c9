// Every window of the editor within the keyboard's reach, keys sent to the focused widget as a
// person sends them: a tool window shown by a person's command takes the focus, F6 and Shift+F6
// go round the current row, the palette and the open aid windows, Escape comes back to the row;
// Tab leaves the row for the main window's other controls and Ctrl+Tab goes to the next row.

#include <QAbstractButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <set>

#include "mainwindow/program_fixture.h"
#include "mainwindow/project_list.h"
#include "mainwindow/rep_mark.h"
#include "new_row.h"
#include "rowwindow/chord_search.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/piano_keyboard.h"
#include "windowmodels/vx_set_flet.h"

namespace {

class WindowKeys : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(start());
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        QApplication::processEvents();
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    static std::string nameOf(const QWidget* w) {
        if (w == nullptr) return "nothing";
        return (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                          : w->objectName().toStdString()) +
               " in " + w->window()->objectName().toStdString();
    }
    static RowWindow* currentRow() { return dynamic_cast<RowWindow*>(state().CurDanForm); }
    static PaletteWindow* palette() { return dynamic_cast<PaletteWindow*>(vxSetFletInstance()); }

    // One key to whatever has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focused();
        ASSERT_NE(target, nullptr) << "no focus for the key";
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    // Ctrl+Tab as a person types it: Ctrl held down over the Tab and let go after.
    static void ctrlTab(bool back) {
        const Qt::KeyboardModifiers ctrl =
            back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        QWidget* target = focused();
        ASSERT_NE(target, nullptr) << "no focus for the key";
        QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Tab, ctrl);
        QTest::keyRelease(focused() ? focused() : target, Qt::Key_Control);
        QApplication::processEvents();
    }
    // The focus on the current row of the active main window.
    bool onTheRow() const {
        return currentRow() != nullptr && focused() == currentRow() &&
               QApplication::activeWindow() == main.get();
    }
    static bool inWindow(const QWidget* window) {
        return window != nullptr && focused() != nullptr && focused()->window() == window &&
               QApplication::activeWindow() == window;
    }
};

TEST_F(WindowKeys, TabLeavesTheRowForTheMainWindowsControlsAndComesBack) {
    newRow();
    // The offscreen platform activates every window it shows, the tool windows shown without
    // activating too; a window manager leaves the main window active.
    main->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(onTheRow()) << nameOf(focused());
    for (const bool back : {false, true}) {
        std::set<std::string> reached;
        for (int i = 0; i < 60; ++i) {
            press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            if (onTheRow()) break;
            ASSERT_EQ(focused()->window(), main.get()) << nameOf(focused());
            reached.insert(focused()->objectName().toStdString());
        }
        EXPECT_TRUE(onTheRow()) << "Tab did not come round to the row; on " << nameOf(focused());
        const QWidget* newButton =
            main->findChild<QToolBar*>("tbToolBar")->widgetForAction(main->toolButton("New"));
        for (const std::string& control : {std::string("VScroll1"), std::string("optDanNo(0)"),
                                           newButton->objectName().toStdString()}) {
            EXPECT_TRUE(reached.count(control)) << control << (back ? " by Shift+Tab" : " by Tab");
        }
    }
}

TEST_F(WindowKeys, CtrlTabGoesToTheNextRow) {
    newRow();
    newRow();
    RowWindow* second = currentRow();
    ASSERT_EQ(second->Caption, QStringLiteral("2段目"));
    ASSERT_TRUE(onTheRow()) << nameOf(focused());
    ctrlTab(false);
    EXPECT_EQ(currentRow(), row(QStringLiteral("1段目")));
    EXPECT_TRUE(onTheRow()) << nameOf(focused());
    ctrlTab(true);
    EXPECT_EQ(currentRow(), second);
    EXPECT_TRUE(onTheRow()) << nameOf(focused());
}

// Each tool window that a person's command shows takes the focus; F6 goes round all of them
// and the row, Shift+F6 the other way, and Escape in any of them comes back to the row.
TEST_F(WindowKeys, F6GoesRoundTheRowThePaletteAndTheAidsAndEscapeComesBack) {
    // A four-string row, whose palette offers the chord search too.
    NewRowOf(*main, "Option1_1");
    trigger("menuWindowFlet");
    ASSERT_TRUE(inWindow(palette())) << nameOf(focused());
    trigger("mnuEditRepMark");
    QWidget* picker = markPickerWindow();
    EXPECT_TRUE(inWindow(picker)) << nameOf(focused());
    trigger("menuWindowProject");
    QWidget* projects = projectListInstance();
    EXPECT_TRUE(inWindow(projects)) << nameOf(focused());
    const std::pair<const char*, std::function<QWidget*()>> aids[] = {
        {"cmdPiano", [] { return static_cast<QWidget*>(PianoKeyboardInstance()); }},
        {"cmdChord", [] { return static_cast<QWidget*>(ChordSearchInstance()); }},
    };
    std::set<QWidget*> windows{main.get(), palette(), picker, projects};
    for (const auto& [opener, instance] : aids) {
        palette()->TakeFocus();
        QApplication::processEvents();
        auto* button = palette()->findChild<QAbstractButton*>(opener);
        ASSERT_NE(button, nullptr) << opener;
        button->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        ASSERT_NE(instance(), nullptr) << opener;
        EXPECT_TRUE(inWindow(instance())) << opener << ": " << nameOf(focused());
        windows.insert(instance());
    }

    for (QWidget* window : windows) {
        if (window == main.get()) continue;
        if (window == palette()) {
            palette()->TakeFocus();
        } else {
            window->activateWindow();
        }
        QApplication::processEvents();
        ASSERT_TRUE(inWindow(window)) << nameOf(window);
        press(Qt::Key_Escape);
        EXPECT_TRUE(onTheRow()) << "Escape in " << nameOf(window) << ": " << nameOf(focused());
    }

    ASSERT_TRUE(onTheRow());
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        std::vector<QWidget*> order;
        for (size_t i = 0; i < windows.size(); ++i) {
            press(Qt::Key_F6, modifiers);
            ASSERT_NE(focused(), nullptr);
            order.push_back(QApplication::activeWindow());
            EXPECT_EQ(focused()->window(), QApplication::activeWindow()) << nameOf(focused());
        }
        EXPECT_EQ(std::set<QWidget*>(order.begin(), order.end()), windows);
        EXPECT_TRUE(onTheRow()) << nameOf(focused());
        if (modifiers == Qt::NoModifier) {
            EXPECT_EQ(order.front(), palette());
        }
    }
}

}  // namespace
