// The keyboard under a real window manager (openbox on its own X display, the xcb platform): the
// window manager activates and focuses the windows as on a person's desktop, and every key is a
// real key of the X server (xdotool), which reaches whatever has the keyboard there. Each wait
// is on a condition, bounded only against a hang.

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <functional>

#include "documents/program_start.h"
#include "mainwindow/program_fixture.h"
#include "mainwindow/project_list.h"
#include "mainwindow/rep_mark.h"
#include "mainwindow/score_window.h"
#include "platform/accessible_controls.h"
#include "render/row_picture.h"
#include "rowwindow/palette_window.h"
#include "support/focus_keys.h"
#include "windowmodels/vx_set_flet.h"

namespace {

// A hang, not a slow machine: every wait ends as soon as its condition holds.
constexpr int kHang = 20000;
constexpr int kNo = 7;

// A key as xdotool names it: "Return", "KP_Enter", "ctrl+shift+Tab", "alt+e".
using Key = const char*;

class WindowManager : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitFor([this] { return main->isActiveWindow(); })) << "main window";
    }
    void TearDown() override {
        ProgramFixture::TearDown();
        if (listening_) QAccessible::installUpdateHandler(nullptr);
    }

    // What a screen reader hears as the focus moves: the object of each focus event, as it
    // reads at that moment.
    struct Heard {
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        bool checkable = false;
        bool checked = false;
        int place = -1;  // among its parent's children
        int of = 0;
    };
    static std::vector<Heard>& heard() {
        static std::vector<Heard> events;
        return events;
    }
    static void hear(QAccessibleEvent* event) {
        if (event->type() != QAccessible::Focus) return;
        QAccessibleInterface* face = event->accessibleInterface();
        if (face == nullptr) return;
        const QAccessible::State state = face->state();
        Heard h{face->role(), face->text(QAccessible::Name), state.checkable != 0,
                state.checked != 0};
        if (QAccessibleInterface* parent = face->parent()) {
            h.place = parent->indexOfChild(face);
            h.of = parent->childCount();
        }
        heard().push_back(h);
    }
    static std::string lastHeard() {
        if (heard().empty()) return "nothing heard";
        const Heard& h = heard().back();
        return "heard role " + std::to_string(h.role) + " '" + h.name.toStdString() + "' " +
               std::to_string(h.place) + " of " + std::to_string(h.of);
    }
    // From here on the focus events reach hear(), as they would reach a screen reader.
    // (The bridge is on only with a desktop bus and the accessibility bus.)
    void listen() {
        heard().clear();
        QAccessible::installUpdateHandler(&hear);
        listening_ = true;
        ASSERT_TRUE(waitFor([] { return QAccessible::isActive(); }))
            << "no accessibility bridge: the test runs under with_window_manager.sh --reader";
    }

    static bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kHang);
    }
    static std::string nameOf(const QWidget* w) {
        if (w == nullptr) return "nothing";
        return (w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                          : w->objectName().toStdString()) +
               " in " + w->window()->objectName().toStdString();
    }
    static std::string where() {
        return "focus on " + nameOf(QApplication::focusWidget()) + ", active " +
               nameOf(QApplication::activeWindow());
    }
    // A key typed on the X server's keyboard (xdotool), taken in once the program has received
    // each of its keys from the server and handled what they started.
    // A chord's modifiers are held down 50 ms before its key, as a hand does.
    static void press(Key key) {
        QStringList parts = QString::fromLatin1(key).split(u'+');
        const int keys = static_cast<int>(parts.size());
        const QString last = parts.takeLast();
        QStringList arguments;
        for (const QString& modifier : parts) arguments << QStringLiteral("keydown") << modifier;
        if (!parts.isEmpty()) arguments << QStringLiteral("sleep") << QStringLiteral("0.05");
        arguments << QStringLiteral("key") << last;
        for (const QString& modifier : parts) arguments << QStringLiteral("keyup") << modifier;
        const int before = keyCount().presses;
        QProcess typing;
        typing.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(typing.waitForFinished(kHang)) << "xdotool key " << key;
        ASSERT_EQ(typing.exitCode(), 0) << typing.readAllStandardError().toStdString();
        ASSERT_TRUE(waitFor([&] { return keyCount().presses >= before + keys; }))
            << key << " never came; " << where();
        QGuiApplication::sync();
    }
    // The key presses that the X server has delivered to the program.
    struct KeyCount : QAbstractNativeEventFilter {
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            // An X event's first byte is its kind, 2 a key press (the top bit: sent by a client).
            if (type == "xcb_generic_event_t" &&
                (*static_cast<const uint8_t*>(message) & 0x7f) == 2)
                ++presses;
            return false;
        }
        int presses = 0;
    };
    static KeyCount& keyCount() {
        static KeyCount* count = [] {
            auto* c = new KeyCount;
            QCoreApplication::instance()->installNativeEventFilter(c);
            return c;
        }();
        return *count;
    }
    // Tab (Shift+Tab when back) until the control named name has the focus; a cycle at most.
    static bool tabTo(const QString& name, bool back = false) {
        for (int i = 0; i < 60 && FocusedName() != name; ++i) press(back ? "shift+Tab" : "Tab");
        return FocusedName() == name;
    }
    // The focus lands in window, which the window manager made active.
    static bool focusLandsIn(const QWidget* window) {
        return waitFor([window] {
            const QWidget* f = QApplication::focusWidget();
            return window != nullptr && f != nullptr && f->window() == window &&
                   QApplication::activeWindow() == window;
        });
    }
    // Keys to the modal dialog that the next command shows, from inside its event loop once it
    // has the keyboard (Tab to the button named first); its name is kept in dialogSeen.
    void keysForDialog(std::vector<Key> keys, const QString& button = QString()) {
        dialogSeen = QString();
        auto* poll = new QTimer;
        poll->setInterval(5);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, keys, button, waited] {
            QWidget* dialog = QApplication::activeModalWidget();
            const QWidget* f = QApplication::focusWidget();
            if (dialog == nullptr || f == nullptr || f->window() != dialog ||
                QApplication::activeWindow() != dialog) {
                if (waited.elapsed() < kHang) return;
                ADD_FAILURE() << "no dialog with the keyboard; " << where();
                poll->deleteLater();
                if (dialog) dialog->close();
                return;
            }
            poll->stop();
            poll->deleteLater();
            dialogSeen = dialog->objectName();
            if (!button.isEmpty() && !tabTo(button)) {
                ADD_FAILURE() << "Tab does not reach " << button.toStdString();
                dialog->close();
                return;
            }
            for (Key key : keys) press(key);
        });
        poll->start();
    }
    RowWindow* currentRow() const { return dynamic_cast<RowWindow*>(CurDanForm()); }
    static PaletteWindow* palette() { return dynamic_cast<PaletteWindow*>(vxSetFletInstance()); }
    bool onTheRow() const {
        return waitFor([this] {
            return currentRow() != nullptr && QApplication::focusWidget() == currentRow() &&
                   QApplication::activeWindow() == main.get();
        });
    }
    // A new row from the wizard, with the keyboard on it.
    void keyedRow() {
        newRow();
        ASSERT_TRUE(onTheRow()) << where();
    }
    // A menu command by its access keys: Alt with the menu's letter, then the item's.
    void menuKeys(Key menu, Key item) {
        press(menu);
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            << "no menu; " << where();
        press(item);
    }
    void paletteByKeys() {
        menuKeys("alt+w", "f");
        ASSERT_TRUE(focusLandsIn(palette())) << where();
    }

    QString dialogSeen;
    bool listening_ = false;
};

// The 小節数 bar of the wizard keeps the focus: its arrows change the count and nothing else.
TEST_F(WindowManager, TheWizardsMeasureBarKeepsTheFocusAndItsArrowsTheCount) {
    press("ctrl+n");
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(focusLandsIn(wizard)) << where();
    ASSERT_TRUE(tabTo(QStringLiteral("cmdNext")));
    press("Return");
    press("Return");
    ASSERT_EQ(wizard->page(), 2);
    ASSERT_TRUE(tabTo(QStringLiteral("VScroll1"), true)) << where();
    auto* bar = wizard->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    auto* meter = wizard->findChild<QRadioButton*>(QStringLiteral("optMeter_22"));
    ASSERT_TRUE(meter->isChecked());
    const int count = 9 - bar->value();
    press("Down");
    EXPECT_EQ(9 - bar->value(), count - 1);
    EXPECT_EQ(FocusedName().toStdString(), "VScroll1") << where();
    press("Up");
    EXPECT_EQ(9 - bar->value(), count);
    EXPECT_TRUE(meter->isChecked()) << "the meter changed";
    EXPECT_EQ(FocusedName().toStdString(), "VScroll1") << where();
}

// A dialog of the menu, opened while a tool window is active, gives the keyboard back to it
// however it closes.
TEST_F(WindowManager, ADialogOfTheMenuGivesTheKeyboardBackToTheToolWindowItCameFrom) {
    keyedRow();
    struct Case {
        Key item;  // of the Edit menu
        const char* dialog;
        Key close;
        const char* button;  // where Tab goes first, or nowhere
    };
    const Case cases[] = {
        {"s", "VxSyousets", "KP_Enter", ""},
        {"s", "VxSyousets", "Escape", ""},
        {"m", "VxKey", "Return", "Cancel"},
        {"m", "VxKey", "Escape", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " closed by " + c.close);
        paletteByKeys();
        QWidget* before = QApplication::focusWidget();
        keysForDialog({c.close}, QString::fromLatin1(c.button));
        menuKeys("alt+e", c.item);
        EXPECT_TRUE(waitFor([this] { return !dialogSeen.isNull(); }));
        EXPECT_EQ(dialogSeen.toStdString(), c.dialog);
        EXPECT_TRUE(focusLandsIn(palette())) << where();
        EXPECT_EQ(QApplication::focusWidget(), before) << where();
    }
}

// The program's own file dialog, a name typed and Return: the row is saved and the keyboard goes
// back to the palette the command came from.
TEST_F(WindowManager, TheSaveDialogGivesTheKeyboardBackToThePalette) {
    keyedRow();
    paletteByKeys();
    QWidget* before = QApplication::focusWidget();
    filedlg::setService(nullptr);
    keysForDialog({"s", "a", "v", "e", "period", "t", "a", "b", "Return"});
    menuKeys("alt+f", "s");
    filedlg::setService(&dialogs);
    EXPECT_FALSE(dialogSeen.isNull());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("save.tab"))));
    EXPECT_TRUE(focusLandsIn(palette())) << where();
    EXPECT_EQ(QApplication::focusWidget(), before) << where();
}

// ﾘﾋﾟｰﾄﾏｰｸ of 装飾設定 opens its dialog; closed, it gives the keyboard back to 装飾設定.
TEST_F(WindowManager, TheRepeatDialogGivesTheKeyboardBackToTheMarkPicker) {
    keyedRow();
    menuKeys("alt+w", "r");
    QWidget* picker = markPickerWindow();
    ASSERT_TRUE(focusLandsIn(picker)) << where();
    ASSERT_TRUE(tabTo(QStringLiteral("cmdRepMark_0"))) << where();
    for (Key close : {"Escape", "Return"}) {
        keysForDialog({close});
        press("Return");
        EXPECT_FALSE(dialogSeen.isNull());
        EXPECT_TRUE(focusLandsIn(picker)) << close << ": " << where();
        EXPECT_EQ(FocusedName().toStdString(), "cmdRepMark_0");
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab from the palette, 装飾設定 and ﾌﾟﾛｼﾞｪｸﾄ go on to the next and the
// previous row, with the keyboard.
TEST_F(WindowManager, CtrlTabFromEachToolWindowGoesToTheNextRow) {
    keyedRow();
    keyedRow();
    RowWindow* first = row(QStringLiteral("1段目"));
    RowWindow* second = row(QStringLiteral("2段目"));
    const std::pair<Key, std::function<QWidget*()>> tools[] = {
        {"f", [] { return static_cast<QWidget*>(palette()); }},
        {"r", [] { return static_cast<QWidget*>(markPickerWindow()); }},
        {"p", [] { return static_cast<QWidget*>(projectListInstance()); }},
    };
    for (const auto& [item, tool] : tools) {
        for (Key step : {"ctrl+Tab", "ctrl+shift+Tab"}) {
            SCOPED_TRACE(std::string("alt+w ") + item + ", " + step);
            RowWindow* from = currentRow();
            menuKeys("alt+w", item);
            ASSERT_TRUE(focusLandsIn(tool())) << where();
            press(step);
            EXPECT_EQ(currentRow(), from == first ? second : first);
            EXPECT_TRUE(onTheRow()) << where();
        }
    }
}

// Ctrl+W with the keyboard on the main tool bar closes the current row.
TEST_F(WindowManager, CtrlWFromTheToolBarClosesTheCurrentRow) {
    keyedRow();
    keyedRow();
    RowWindow* first = row(QStringLiteral("1段目"));
    auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    for (int i = 0; i < 60 && !bar->isAncestorOf(QApplication::focusWidget()); ++i) press("Tab");
    ASSERT_TRUE(bar->isAncestorOf(QApplication::focusWidget())) << where();
    box.answer(kNo);
    press("ctrl+w");
    EXPECT_EQ(row(QStringLiteral("2段目")), nullptr) << "not closed";
    EXPECT_EQ(currentRow(), first);
}

// Return and the keypad's Enter switch the tool bar's on/off buttons as Space does.
TEST_F(WindowManager, ReturnAndEnterSwitchTheToolBarsOnOffButtons) {
    keyedRow();
    auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    for (const char* name : {"note", "Pointer"}) {
        QAction* action = main->toolButton(QString::fromLatin1(name));
        QWidget* button = bar->widgetForAction(action);
        for (int i = 0; i < 60 && QApplication::focusWidget() != button; ++i) press("Tab");
        ASSERT_EQ(QApplication::focusWidget(), button) << name << ": " << where();
        for (Key key : {"Return", "KP_Enter"}) {
            const bool was = action->isChecked();
            press(key);
            EXPECT_NE(action->isChecked(), was) << name << " " << key;
        }
    }
}

// Shift+F10 and the Menu key on a row open its pop-up as a right click would: the note menu at
// the chosen note's column, the row menu while no note is chosen, its first item current and
// heard; Escape closes it.
TEST_F(WindowManager, ShiftF10AndTheMenuKeyOpenTheRowsPopUp) {
    keyedRow();
    listen();
    RowWindow* shown = currentRow();
    const auto firstItemHeard = [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return false;
        const QList<QAction*> items = menu->actions();
        const auto first = std::find_if(items.begin(), items.end(), [](const QAction* a) {
            return a->isVisible() && a->isEnabled() && !a->isSeparator();
        });
        return first != items.end() && menu->activeAction() == *first && !heard().empty() &&
               heard().back().role == QAccessible::MenuItem &&
               heard().back().place == first - items.begin();
    };
    for (Key key : {"shift+F10", "Menu"}) {
        press(key);
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            << key << ": no menu; " << where();
        EXPECT_EQ(QApplication::activePopupWidget()->objectName().toStdString(), "menuPopUp1");
        EXPECT_TRUE(firstItemHeard()) << lastHeard();
        press("Escape");
        EXPECT_TRUE(onTheRow()) << where();
    }
    // A note written from the palette, then chosen with the mouse: the menu of its column.
    paletteByKeys();
    press("Right");
    ASSERT_TRUE(tabTo(QStringLiteral("cmdAdd"), true)) << where();
    press("Return");
    const ColumnMarker* column = nullptr;
    shown->labInx[0].forEach([&](int i, ColumnMarker& c) {
        if (i >= 1 && column == nullptr && c.place.kind == 0) column = &c;
    });
    ASSERT_NE(column, nullptr);
    const QPoint at(PixelOf(column->Left + column->Width / 2),
                    PixelOf(column->Top + column->Height / 2));
    QTest::mouseClick(shown, Qt::LeftButton, {}, at);
    ASSERT_TRUE(palette()->selectedNote()) << "no note chosen";
    press("Escape");
    ASSERT_TRUE(onTheRow()) << where();
    for (Key key : {"shift+F10", "Menu"}) {
        press(key);
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            << key << ": no menu; " << where();
        QWidget* menu = QApplication::activePopupWidget();
        EXPECT_EQ(menu->objectName().toStdString(), "menuPopUp2");
        EXPECT_TRUE(firstItemHeard()) << lastHeard();
        EXPECT_LE((menu->pos() - shown->mapToGlobal(at)).manhattanLength(), 2);
        press("Escape");
        EXPECT_TRUE(onTheRow()) << where();
    }
}

// While it is open, the wizard is one of the windows F6, Shift+F6 and Ctrl+Tab go round, and its
// 調号 dialog gives the keyboard back to it.
TEST_F(WindowManager, TheWizardStaysInTheKeyboardsRoundAndGetsItBackFromItsDialog) {
    keyedRow();
    paletteByKeys();
    press("ctrl+n");
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(focusLandsIn(wizard)) << where();
    // Each key goes on to another window, and a few come round to the wizard again.
    for (Key key : {"F6", "shift+F6", "ctrl+Tab", "ctrl+shift+Tab"}) {
        bool back = false;
        for (int i = 0; i < 6 && !back; ++i) {
            const QWidget* was = QApplication::activeWindow();
            press(key);
            ASSERT_TRUE(waitFor([was] {
                const QWidget* f = QApplication::focusWidget();
                return QApplication::activeWindow() != was && f != nullptr &&
                       f->window() == QApplication::activeWindow();
            })) << key
                << " stays; " << where();
            back = QApplication::activeWindow() == wizard;
        }
        EXPECT_TRUE(back) << key << ": " << where();
    }

    ASSERT_TRUE(tabTo(QStringLiteral("cmdNext")));
    for (int page = 0; page < 3; ++page) press("Return");
    ASSERT_EQ(wizard->page(), 3);
    ASSERT_TRUE(tabTo(QStringLiteral("Command1")));
    keysForDialog({"Escape"});
    press("Return");
    EXPECT_EQ(dialogSeen.toStdString(), "VxKey");
    EXPECT_TRUE(focusLandsIn(wizard)) << where();
    EXPECT_EQ(FocusedName().toStdString(), "Command1");
}

// The main window's inside as it is shown, before the window manager frames it.
struct ShownInside : QObject {
    ShownInside() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<MainWindow*>(object))
            inside = static_cast<QWidget*>(object)->geometry();
        return false;
    }
    QRect inside;
};

// A main window stored at the screen's top opens with its title bar on the screen, not above
// it: shown with room for the frame above and beside it, so that it stays where it is shown;
// 終了 writes its place, and the next start puts it there again: it does not creep.
TEST_F(WindowManager, TheMainWindowOpensAtTheTopWithItsTitleBarOnTheScreen) {
    const QRect screen = main->screen()->availableGeometry();
    QRect first;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        trigger("mnuFileExit");
        main.reset();
        freshProcess();
        if (run == 0) {
            SaveUserSetting(QStringLiteral("MainLeft"), QString::number(screen.left() * 15));
            SaveUserSetting(QStringLiteral("MainTop"), QString::number(screen.top() * 15));
        }
        const ShownInside shown;
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitFor([this] {
            return main->isActiveWindow() && main->frameGeometry() != main->geometry();
        }));
        QApplication::processEvents();
        const QRect frame = main->frameGeometry();
        const QRect inside = main->geometry();
        EXPECT_GE(frame.top(), screen.top());
        EXPECT_GT(inside.top(), frame.top()) << "the title bar is above the inside";
        EXPECT_TRUE(screen.contains(frame));
        EXPECT_GE(shown.inside.top() - screen.top(), inside.top() - frame.top())
            << "shown with its title bar above the screen";
        EXPECT_GE(shown.inside.left() - screen.left(), inside.left() - frame.left());
        if (run == 0) first = frame;
        EXPECT_EQ(frame, first);
    }
}

// On the screen as it is, small or scaled: the main window and every aid window within the
// screen's available area, none over the part of the current row that the area shows; where the
// screen has no room beside the row, the area's scroll bars bring the rest of the row into sight.
TEST_F(WindowManager, AidWindowsStayOnTheScreenAndOffTheRowInSight) {
    keyedRow();
    paletteByKeys();
    auto* piano = palette()->findChild<QAbstractButton*>(QStringLiteral("cmdPiano"));
    ASSERT_NE(piano, nullptr);
    piano->click();
    menuKeys("alt+w", "r");
    menuKeys("alt+w", "p");
    ASSERT_TRUE(focusLandsIn(projectListInstance())) << where();
    const QRect screen = main->screen()->availableGeometry();
    RowWindow* row = currentRow();
    QMdiArea* area = main->mdiArea();
    std::vector<const QWidget*> tools;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->parentWidget() == main.get() && w->isVisible() && w->windowType() == Qt::Tool)
            tools.push_back(w);
    }
    ASSERT_GE(tools.size(), 4u) << "palette, piano, marks, projects";
    const auto rowInSight = [&] {
        const QRect viewport(area->viewport()->mapToGlobal(QPoint()), area->viewport()->size());
        return QRect(row->subWindow()->mapToGlobal(QPoint()), row->subWindow()->size()) & viewport;
    };
    // The area and the windows follow the window manager's frames once the event loop is back.
    EXPECT_TRUE(waitFor([&] {
        return std::none_of(tools.begin(), tools.end(), [&](const QWidget* tool) {
            return tool->frameGeometry().intersects(rowInSight()) ||
                   (tool->frameGeometry().width() <= screen.width() &&
                    !screen.contains(tool->frameGeometry()));
        });
    })) << "a window over the row or off the screen";
    EXPECT_TRUE(screen.contains(main->frameGeometry())) << "the main window";
    // A window larger than the screen (the piano on a scaled one) starts at its left or top edge.
    const auto onScreen = [&screen](const QRect& frame) {
        const bool across = frame.width() > screen.width()
                                ? frame.left() == screen.left()
                                : frame.left() >= screen.left() && frame.right() <= screen.right();
        const bool down = frame.height() > screen.height()
                              ? frame.top() == screen.top()
                              : frame.top() >= screen.top() && frame.bottom() <= screen.bottom();
        return across && down;
    };
    for (const QWidget* tool : tools) {
        const QRect frame = tool->frameGeometry();
        EXPECT_TRUE(onScreen(frame))
            << tool->objectName().toStdString() << " at " << frame.x() << "," << frame.y() << " "
            << frame.width() << "x" << frame.height();
        EXPECT_FALSE(frame.intersects(rowInSight())) << tool->objectName().toStdString();
    }
    // Every part of the row can be scrolled into sight.
    const QRect rowInArea = row->subWindow()->geometry();
    const QSize shown = area->viewport()->size();
    EXPECT_GE(area->verticalScrollBar()->maximum() - area->verticalScrollBar()->value(),
              rowInArea.bottom() + 1 - shown.height());
    EXPECT_GE(area->horizontalScrollBar()->maximum() - area->horizontalScrollBar()->value(),
              rowInArea.right() + 1 - shown.width());
}

// The tool bar's on/off buttons are heard as on/off controls, off as well as on, when the focus
// comes to them, and read their new state once switched.
TEST_F(WindowManager, TheToolBarsOnOffButtonsAreHeardWithTheirState) {
    keyedRow();
    listen();
    auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    for (const char* name : {"note", "Pointer", "Erase", "Kugiri"}) {
        SCOPED_TRACE(name);
        QAction* action = main->toolButton(QString::fromLatin1(name));
        QWidget* button = bar->widgetForAction(action);
        for (int i = 0; i < 60 && QApplication::focusWidget() != button; ++i) press("Tab");
        ASSERT_EQ(QApplication::focusWidget(), button) << where();
        ASSERT_FALSE(heard().empty());
        EXPECT_EQ(heard().back().role, QAccessible::CheckBox) << lastHeard();
        EXPECT_EQ(heard().back().name, action->text());
        EXPECT_TRUE(heard().back().checkable);
        EXPECT_EQ(heard().back().checked, action->isChecked());
        for (int turn = 0; turn < 2; ++turn) {
            press("space");
            const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            EXPECT_EQ(face->role(), QAccessible::CheckBox);
            EXPECT_TRUE(face->state().checkable);
            EXPECT_EQ(face->state().checked, action->isChecked());
        }
    }
}

// Tab onto the palette's page tabs: the page tab shown is heard, with its name and its place
// among the four; an arrow to the next page is heard the same way.
TEST_F(WindowManager, ThePalettesPageTabIsHeardWithItsNameAndPlace) {
    keyedRow();
    paletteByKeys();
    listen();
    QTabBar* bar = palette()->findChild<QTabWidget*>(QStringLiteral("tabOnpu"))->tabBar();
    for (int i = 0; i < 60 && QApplication::focusWidget() != bar; ++i) press("Tab");
    ASSERT_EQ(QApplication::focusWidget(), bar) << where();
    const auto heardTab = [bar](int page) {
        return waitFor([bar, page] {
            if (heard().empty()) return false;
            const Heard& h = heard().back();
            return h.role == QAccessible::PageTab && h.name == bar->tabText(page) &&
                   h.place == page && h.of == 4;
        });
    };
    const int page = bar->currentIndex();
    EXPECT_TRUE(heardTab(page)) << lastHeard();
    press("Right");
    ASSERT_EQ(bar->currentIndex(), page + 1);
    EXPECT_TRUE(heardTab(page + 1)) << lastHeard();
}

// A menu item that is ticked or not is heard as such, with its state, off as well as on:
// 表示 → ツールバー, switched off and on again from the keyboard.
TEST_F(WindowManager, ATickedMenuItemIsHeardWithItsStateOffAndOn) {
    keyedRow();
    listen();
    auto* item = main->findChild<QAction*>(QStringLiteral("mnuViewToolbar"));
    ASSERT_NE(item, nullptr);
    const bool was = item->isChecked();
    for (const bool on : {was, !was}) {
        SCOPED_TRACE(on ? "on" : "off");
        press("alt+v");
        ASSERT_TRUE(waitFor([item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->activeAction() == item;
        })) << where();
        EXPECT_TRUE(waitFor([item, on] {
            if (heard().empty()) return false;
            const Heard& h = heard().back();
            return h.role == QAccessible::CheckBox && h.name == WithoutAccessMark(item->text()) &&
                   h.checkable && h.checked == on;
        })) << lastHeard()
            << (heard().empty() || heard().back().checkable ? "" : ", not tickable")
            << (heard().empty() || !heard().back().checked ? ", off" : ", on");
        press("Return");
        EXPECT_TRUE(waitFor([item, on] { return item->isChecked() != on; }));
    }
}

// Closed with Escape, the Midi Player gives the keyboard back to where it was opened from: the
// tool bar's ▶ button, or the score window by the menu.
TEST_F(WindowManager, TheMidiPlayerGivesTheKeyboardBackToWhereItWasOpened) {
    keyedRow();
    // Room for the whole tool bar: the main window opens at its stored size, small by default.
    main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    QWidget* play = bar->widgetForAction(main->toolButton(QStringLiteral("Midi")));
    ASSERT_TRUE(waitFor([play] { return play->isVisible(); })) << where();
    for (int i = 0; i < 60 && QApplication::focusWidget() != play; ++i) press("Tab");
    ASSERT_EQ(QApplication::focusWidget(), play) << where();
    keysForDialog({"Escape"});
    press("Return");
    EXPECT_EQ(dialogSeen.toStdString(), "VxMIDI");
    EXPECT_TRUE(waitFor([play] { return QApplication::focusWidget() == play; })) << where();
    EXPECT_TRUE(main->isActiveWindow());

    menuKeys("alt+e", "g");
    const auto inScore = [] {
        const ScoreWindow* score = scoreWindow();
        return score != nullptr && score->isAncestorOf(QApplication::focusWidget()) &&
               QApplication::activeModalWidget() == nullptr;
    };
    ASSERT_TRUE(waitFor(inScore)) << where();
    QWidget* before = QApplication::focusWidget();
    keysForDialog({"Escape"});
    menuKeys("alt+v", "m");
    EXPECT_EQ(dialogSeen.toStdString(), "VxMIDI");
    EXPECT_TRUE(waitFor([before] { return QApplication::focusWidget() == before; })) << where();
}

// The wizard's instruments run down two columns: the arrows go through them in the order they
// are read, and so through the meters.
TEST_F(WindowManager, TheWizardsArrowsFollowTheOrderTheChoicesAreRead) {
    press("ctrl+n");
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(focusLandsIn(wizard)) << where();
    ASSERT_TRUE(tabTo(QStringLiteral("Option1_0"))) << where();
    for (int i = 1; i <= 6; ++i) {
        press(i % 2 ? "Down" : "Right");
        EXPECT_EQ(FocusedName(), QStringLiteral("Option1_%1").arg(i)) << where();
    }
    press("Down");
    EXPECT_EQ(FocusedName().toStdString(), "Option1_6") << "past the last";
    for (int i = 5; i >= 0; --i) {
        press(i % 2 ? "Up" : "Left");
        EXPECT_EQ(FocusedName(), QStringLiteral("Option1_%1").arg(i)) << where();
    }
    auto* first = wizard->findChild<QRadioButton*>(QStringLiteral("Option1_0"));
    EXPECT_TRUE(first->isChecked());
}

// F10 takes the main menu bar from every window of the program: its first menu current, none
// open. Escape or F10 again leaves it, and the keyboard goes back to the control it came from.
TEST_F(WindowManager, F10TakesTheMenuBarFromEveryWindowAndGivesItBack) {
    keyedRow();
    QMenuBar* menus = main->menuBar();
    struct Window {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> window;
    };
    const Window windows[] = {
        {"the row", [] {}, [this] { return static_cast<QWidget*>(main.get()); }},
        {"the palette", [this] { menuKeys("alt+w", "f"); },
         [] { return static_cast<QWidget*>(palette()); }},
        {"装飾設定", [this] { menuKeys("alt+w", "r"); },
         [] { return static_cast<QWidget*>(markPickerWindow()); }},
        {"ﾌﾟﾛｼﾞｪｸﾄ", [this] { menuKeys("alt+w", "p"); },
         [] { return static_cast<QWidget*>(projectListInstance()); }},
        {"the wizard", [] { press("ctrl+n"); },
         [] { return static_cast<QWidget*>(wizardInstance()); }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        w.open();
        ASSERT_TRUE(focusLandsIn(w.window())) << where();
        // Not the window's first control: Qt's own choice would land there as well.
        press("Tab");
        QWidget* before = QApplication::focusWidget();
        for (Key leave : {"Escape", "F10"}) {
            SCOPED_TRACE(leave);
            press("F10");
            EXPECT_TRUE(waitFor([menus] {
                return QApplication::focusWidget() == menus &&
                       menus->activeAction() == menus->actions().first() &&
                       QApplication::activePopupWidget() == nullptr;
            })) << where();
            press(leave);
            EXPECT_TRUE(waitFor([before] {
                return QApplication::focusWidget() == before &&
                       QApplication::activeWindow() == before->window();
            })) << where();
        }
    }
}

// Ctrl+W with the palette, 装飾設定 or ﾌﾟﾛｼﾞｪｸﾄ active closes the current row.
TEST_F(WindowManager, CtrlWFromAToolWindowClosesTheCurrentRow) {
    keyedRow();
    keyedRow();
    keyedRow();
    keyedRow();
    const std::pair<Key, std::function<QWidget*()>> tools[] = {
        {"f", [] { return static_cast<QWidget*>(palette()); }},
        {"r", [] { return static_cast<QWidget*>(markPickerWindow()); }},
        {"p", [] { return static_cast<QWidget*>(projectListInstance()); }},
    };
    for (const auto& [item, tool] : tools) {
        SCOPED_TRACE(std::string("alt+w ") + item);
        RowWindow* closing = currentRow();
        const size_t open = rows().size();
        menuKeys("alt+w", item);
        ASSERT_TRUE(focusLandsIn(tool())) << where();
        box.answer(kNo);
        press("ctrl+w");
        EXPECT_TRUE(waitFor([&] { return rows().size() == open - 1; })) << "not closed";
        for (RowWindow* r : rows()) EXPECT_NE(r, closing);
        EXPECT_NE(currentRow(), nullptr);
    }
}

// The wizard's 調号 and コード with no row open make one, show their dialog, and give the
// keyboard back to the wizard.
TEST_F(WindowManager, TheWizardsKeyAndChordButtonsWithNoRowOpen) {
    ASSERT_TRUE(rows().empty());
    press("ctrl+n");
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(focusLandsIn(wizard)) << where();
    ASSERT_TRUE(tabTo(QStringLiteral("cmdNext")));
    for (int page = 0; page < 3; ++page) press("Return");
    ASSERT_EQ(wizard->page(), 3);
    for (const auto& [button, dialog] :
         {std::pair{"Command1", "VxKey"}, std::pair{"Command2", "VxSyousets"}}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(tabTo(QString::fromLatin1(button))) << where();
        keysForDialog({"Escape"});
        press("Return");
        EXPECT_EQ(dialogSeen.toStdString(), dialog);
        EXPECT_EQ(rows().size(), 1u);
        EXPECT_TRUE(focusLandsIn(wizard)) << where();
        EXPECT_EQ(FocusedName().toStdString(), button);
    }
}

// The palette that a command came from is closed while the command's dialog shows: the
// keyboard goes to the current row, not to where it was last in the main window.
TEST_F(WindowManager, TheWindowACommandCameFromClosesDuringItsDialog) {
    keyedRow();
    auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    for (int i = 0; i < 60 && !bar->isAncestorOf(QApplication::focusWidget()); ++i) press("Tab");
    ASSERT_TRUE(bar->isAncestorOf(QApplication::focusWidget())) << where();
    paletteByKeys();
    dialogSeen = QString();
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || QApplication::activeWindow() != dialog) return;
        poll->stop();
        poll->deleteLater();
        dialogSeen = dialog->objectName();
        palette()->close();
        press("Escape");
    });
    poll->start();
    menuKeys("alt+e", "s");
    EXPECT_EQ(dialogSeen.toStdString(), "VxSyousets");
    EXPECT_TRUE(onTheRow()) << where();
}

// A command run from the menu bar itself (F10, then its menu): its dialog gives the keyboard to
// the current row, not back to the menu bar.
TEST_F(WindowManager, ACommandFromTheMenuBarItselfGivesTheKeyboardToTheRow) {
    keyedRow();
    press("F10");
    ASSERT_TRUE(waitFor([this] { return QApplication::focusWidget() == main->menuBar(); }))
        << where();
    keysForDialog({"Escape"});
    press("e");
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }))
        << "no menu; " << where();
    press("s");
    EXPECT_EQ(dialogSeen.toStdString(), "VxSyousets");
    EXPECT_TRUE(onTheRow()) << where();
}

}  // namespace
