// Every window of the editor within the keyboard's reach, keys sent to the focused widget as a
// person sends them: a tool window shown by a person's command takes the focus, F6 and Shift+F6
// go round the current row, the palette and the open aid windows, Escape comes back to the row;
// Tab leaves the row for the main window's other controls and Ctrl+Tab goes to the next row.

#include <QAbstractButton>
#include <QDirIterator>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <map>
#include <set>

#include "mainwindow/program_fixture.h"
#include "mainwindow/project_list.h"
#include "mainwindow/rep_mark.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "new_row.h"
#include "rowwindow/chord_search.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/piano_keyboard.h"
#include "support/focus_keys.h"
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
    static RowWindow* currentRow() { return dynamic_cast<RowWindow*>(CurDanForm()); }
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
    QMdiArea* area() const { return main->findChild<QMdiArea*>(); }
    // 楽譜作成 with the score window shown and active.
    void composeScore() {
        main->Timer1.Interval = 20;
        trigger(QStringLiteral("mnuEditGakufu"));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !main->Timer1.Enabled && !GakufuComposing() && scoreWindow(); }, 5000));
        // The offscreen platform activates the tool windows shown on the way; a window manager
        // leaves the main window active.
        main->activateWindow();
        QApplication::processEvents();
    }
    // The window numbered n in the window menu's list, chosen as Alt+W n chooses it.
    void chooseWindow(int n) {
        auto* menu = main->findChild<QMenu*>(QStringLiteral("mnuWindow"));
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        const QString prefix = QStringLiteral("&%1 ").arg(n);
        for (QAction* a : menu->actions()) {
            if (a->text().startsWith(prefix)) {
                a->trigger();
                QApplication::processEvents();
                return;
            }
        }
        FAIL() << "no window " << n << " in the window menu";
    }
    static std::vector<QString> shownTexts(const ScriptedMessageBox& box) {
        std::vector<QString> texts;
        for (const ShownMessage& m : box.shown) texts.push_back(m.text);
        return texts;
    }
};

constexpr int kNo = 7;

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
    std::vector<QWidget*> forward;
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
            forward = order;
        } else {
            // The same round the other way: the windows before the main window, last first.
            std::vector<QWidget*> back(forward.rbegin() + 1, forward.rend());
            back.push_back(main.get());
            EXPECT_EQ(order, back) << "Shift+F6 does not go back the way F6 came";
        }
    }
}

// Three rows and the score window; the second row, chosen from the window menu after the first,
// closes: the first, the row used last, becomes current as a click on it would make it (not the
// third, used longest ago), and the commands of a row act on it.
TEST_F(WindowKeys, ClosingTheCurrentRowMakesAnotherOneCurrent) {
    newRow();
    newRow();
    newRow();
    RowWindow* first = row(QStringLiteral("1段目"));
    composeScore();
    ASSERT_TRUE(main->GakufuIsActive());
    chooseWindow(1);
    ASSERT_EQ(currentRow(), first);
    chooseWindow(2);
    ASSERT_EQ(currentRow(), row(QStringLiteral("2段目")));
    ASSERT_TRUE(onTheRow()) << nameOf(focused());

    box.answer(kNo);  // not saved
    press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(row(QStringLiteral("2段目")), nullptr) << "Ctrl+W did not close the row";
    EXPECT_EQ(currentRow(), first);
    EXPECT_TRUE(onTheRow()) << nameOf(focused());

    // The measure count's arrow acts on the row now current, and says nothing.
    const size_t said = box.shown.size();
    ASSERT_TRUE(TabTo(QStringLiteral("VScroll1")));
    const int16_t before = state().TabData[first->RowIndex()].SyosetsuCnt;
    press(Qt::Key_Up);
    EXPECT_EQ(box.shown.size(), said) << shownTexts(box).back().toStdString();
    const int16_t after = state().TabData[first->RowIndex()].SyosetsuCnt;
    EXPECT_NE(after, before);
    EXPECT_EQ(main->lblSyou.Caption, QStringLiteral("小節数:%1").arg(after));
}

// With no row open the commands stand as at the start: available, and each of them opens no row
// and writes nothing into the program's folder or the per-user settings; the 小節数 bar still
// counts and the bar-line button still toggles without choosing its tool. F6 and Escape still
// reach the main window from an aid window.
TEST_F(WindowKeys, WithNoRowOpenTheCommandsAreHarmlessAndTheMainWindowInReach) {
    newRow();
    box.answer(kNo);
    trigger(QStringLiteral("mnuFileClose"));
    ASSERT_TRUE(rows().empty());
    QApplication::processEvents();
    box.shown.clear();
    // Every file below the program's folder (the per-user settings among them), with its bytes.
    const auto files = [this] {
        std::map<QString, QByteArray> out;
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            out[f.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
        }
        return out;
    };
    const auto before = files();
    // A dialog a command shows is closed as it comes.
    QStringList dialogs;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            dialogs << d->objectName();
            d->close();
        }
    });
    closer.start();
    main->Timer1.Interval = 20;
    const char* menuCommands[] = {
        "mnuEditUndo",    "mnuEditCopy",    "mnuSeteiSyosetsu", "mnuEditDeleteSyosetsu(0)",
        "mnuEditItyou",   "mnuViewRefresh", "mnuViewMIDI",      "mnuSeteiTAB",
        "mnuSeteiTuning", "mnuSeteiKey",    "menuWindowFlet",   "mnuEditRepMark",
        "mnuEditGakufu",  "mnuEditGakufu2"};
    for (const char* name : menuCommands) {
        QAction* a = main->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(rows().empty()) << name;
    }
    for (const char* key : {"Copy", "Midi", "Gakufu"}) {
        QAction* a = main->toolButton(QString::fromLatin1(key));
        EXPECT_TRUE(a->isEnabled()) << key;
        a->trigger();
        QApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !main->Timer1.Enabled && !GakufuComposing(); }));
    closer.stop();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(vxSetFletInstance(), nullptr);
    EXPECT_TRUE(files() == before);
    for (const QString& d : dialogs) ADD_FAILURE() << "dialog " << d.toStdString();
    for (const QString& m : shownTexts(box)) ADD_FAILURE() << "message " << m.toStdString();

    const int16_t mode = state().ToolMode;
    QAction* kugiri = main->toolButton(QStringLiteral("Kugiri"));
    ASSERT_TRUE(kugiri->isEnabled());
    for (const bool pressed : {true, false}) {
        kugiri->trigger();
        QApplication::processEvents();
        EXPECT_EQ(kugiri->isChecked(), pressed);
        EXPECT_EQ(state().ToolMode, mode);
    }
    auto* bar = main->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    ASSERT_TRUE(bar->isEnabled());
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QApplication::processEvents();
    EXPECT_EQ(state().SyosetsuCount, 9 - bar->value());
    EXPECT_EQ(main->lblSyou.Caption, QStringLiteral("小節数:%1").arg(9 - bar->value()));
    EXPECT_EQ(main->action(QStringLiteral("mnuEditDeleteSyosetsu(4)"))->isVisible(),
              state().SyosetsuCount >= 5);
    EXPECT_TRUE(main->action(QStringLiteral("mnuFileNew"))->isEnabled());

    trigger(QStringLiteral("menuWindowProject"));
    QWidget* projects = projectListInstance();
    ASSERT_TRUE(inWindow(projects)) << nameOf(focused());
    press(Qt::Key_F6);
    EXPECT_TRUE(inWindow(main.get())) << "F6: " << nameOf(focused());
    press(Qt::Key_F6);
    ASSERT_TRUE(inWindow(projects)) << nameOf(focused());
    press(Qt::Key_Escape);
    EXPECT_TRUE(inWindow(main.get())) << "Escape: " << nameOf(focused());
}

// The score window is one stop of the main window's Tab order with its own controls: Tab goes
// on from it to its scroll bars and the tool bar, and comes back round to it.
TEST_F(WindowKeys, TabGoesThroughTheScoreWindowAndOn) {
    newRow();
    composeScore();
    main->activateWindow();
    QApplication::processEvents();
    ScoreWindow* score = scoreWindow();
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(score->isAncestorOf(focused()) || focused() == score) << nameOf(focused());
    const QWidget* start = focused();
    const QWidget* newButton =
        main->findChild<QToolBar*>("tbToolBar")->widgetForAction(main->toolButton("New"));
    for (const bool back : {false, true}) {
        std::set<const QWidget*> reached;
        for (int i = 0; i < 60; ++i) {
            press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            if (focused() == start) break;
            reached.insert(focused());
        }
        EXPECT_EQ(focused(), start)
            << "Tab did not come round to the score; on " << nameOf(focused());
        for (const QWidget* control : {static_cast<const QWidget*>(score->scrlTate()), newButton}) {
            if (control->isVisible()) {
                EXPECT_TRUE(reached.count(control))
                    << nameOf(control) << (back ? " by Shift+Tab" : "");
            }
        }
        EXPECT_TRUE(score->scrlTate()->isVisible() || score->scrlYoko()->isVisible());
    }
}

// With Ctrl held down, each Tab goes on to the next window: every open window is reached, in the
// order of the window menu, and Ctrl+Shift+Tab goes back the same way.
TEST_F(WindowKeys, CtrlTabHeldReachesEveryWindow) {
    newRow();
    newRow();
    newRow();
    composeScore();
    const QList<QMdiSubWindow*> listed = area()->subWindowList();
    for (const bool back : {false, true}) {
        const Qt::KeyboardModifiers ctrl =
            back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        QTest::keyPress(focused(), Qt::Key_Control, Qt::ControlModifier);
        std::vector<QMdiSubWindow*> visited;
        for (qsizetype i = 0; i < listed.size(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab, ctrl);
            QApplication::processEvents();
            visited.push_back(area()->activeSubWindow());
            EXPECT_EQ(focused() != nullptr ? focused()->window() : nullptr, main.get());
        }
        QTest::keyRelease(focused(), Qt::Key_Control);
        QApplication::processEvents();
        EXPECT_EQ(std::set<QMdiSubWindow*>(visited.begin(), visited.end()),
                  std::set<QMdiSubWindow*>(listed.begin(), listed.end()))
            << (back ? "Ctrl+Shift+Tab" : "Ctrl+Tab");
        EXPECT_TRUE(main->GakufuIsActive()) << "not round to where it started";
        if (auto* r = qobject_cast<RowWindow*>(visited.front()->widget())) {
            EXPECT_EQ(r->Caption, back ? QStringLiteral("3段目") : QStringLiteral("1段目"));
        }
    }
}

// A command that fails after moving the measure count's arrow says so and leaves the count, the
// arrow and the row's record as they were.
TEST_F(WindowKeys, AFailedCommandLeavesTheMeasureCountAsItWas) {
    newRow();
    const int16_t count = state().SyosetsuCount;
    const int value = main->VScroll1.Value;
    RunGuardedHandler([this] {
        main->VScroll1.setValue(main->VScroll1.Value - 1);
        throw std::logic_error("no current row window");
    });
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, QStringLiteral("この操作を実行できませんでした。"));
    EXPECT_EQ(state().SyosetsuCount, count);
    EXPECT_EQ(state().TabData[state().DanIndex].SyosetsuCnt, count);
    EXPECT_EQ(main->VScroll1.Value, value);
    EXPECT_EQ(main->lblSyou.Caption, QStringLiteral("小節数:%1").arg(count));
}

}  // namespace
