// The keyboard under a real window manager (openbox on its own X display, the xcb platform): the
// window manager activates and focuses the windows as on a person's desktop, and every key goes
// to whatever has the keyboard, the open menu or the focused control. Each wait is on a
// condition, bounded only against a hang.

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMdiArea>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <set>

#include "mainwindow/program_fixture.h"
#include "mainwindow/project_list.h"
#include "mainwindow/rep_mark.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/popup_menus.h"
#include "support/focus_keys.h"
#include "windowmodels/vx_set_flet.h"

namespace {

// A hang, not a slow machine: every wait ends as soon as its condition holds.
constexpr int kHang = 20000;
constexpr int kNo = 7;

using Key = std::pair<Qt::Key, Qt::KeyboardModifiers>;

class WindowManager : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitFor([this] { return main->isActiveWindow(); })) << "main window";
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
    // What a key reaches: the open menu, or the focused control.
    static QWidget* keyboard() {
        if (QWidget* menu = QApplication::activePopupWidget()) return menu;
        return QApplication::focusWidget();
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = keyboard();
        ASSERT_NE(target, nullptr) << "no keyboard for the key";
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    // Ctrl+Tab as a person types it: Ctrl held over the Tab.
    static void ctrlTab(bool back) {
        QWidget* target = keyboard();
        ASSERT_NE(target, nullptr);
        QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Tab,
                        back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        if (QWidget* now = keyboard()) QTest::keyRelease(now, Qt::Key_Control);
        QApplication::processEvents();
    }
    // The focus lands in window, which the window manager made active.
    static bool focusLandsIn(const QWidget* window) {
        return waitFor([window] {
            const QWidget* f = QApplication::focusWidget();
            return window != nullptr && f != nullptr && f->window() == window &&
                   QApplication::activeWindow() == window;
        });
    }
    // keys to the modal dialog the next command shows, from inside its event loop once it has
    // the keyboard; what had the focus in it is kept in dialogFocus.
    // With a button named, Tab goes to it first.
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
            if (!button.isEmpty() && !TabTo(button)) {
                ADD_FAILURE() << "Tab does not reach " << button.toStdString();
                dialog->close();
                return;
            }
            for (const auto& [key, modifiers] : keys) press(key, modifiers);
        });
        poll->start();
    }
    RowWindow* currentRow() const { return dynamic_cast<RowWindow*>(state().CurDanForm); }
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
    // A menu command by its access keys, as Alt+menu then the item's letter.
    void menuKeys(Qt::Key menu, Qt::Key item) {
        press(menu, Qt::AltModifier);
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            << "no menu; " << where();
        press(item);
    }
    void paletteByKeys() {
        menuKeys(Qt::Key_W, Qt::Key_F);
        ASSERT_TRUE(focusLandsIn(palette())) << where();
    }

    QString dialogSeen;
};

// The 小節数 bar of the wizard keeps the focus: its arrows change the count and nothing else.
TEST_F(WindowManager, TheWizardsMeasureBarKeepsTheFocusAndItsArrowsTheCount) {
    press(Qt::Key_N, Qt::ControlModifier);
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(focusLandsIn(wizard)) << where();
    ASSERT_TRUE(TabTo(QStringLiteral("cmdNext")));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(wizard->page(), 2);
    ASSERT_TRUE(TabTo(QStringLiteral("VScroll1"), true)) << where();
    auto* bar = wizard->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    auto* meter = wizard->findChild<QRadioButton*>(QStringLiteral("optMeter_22"));
    ASSERT_TRUE(meter->isChecked());
    const int count = 9 - bar->value();
    press(Qt::Key_Down);
    EXPECT_EQ(9 - bar->value(), count - 1);
    EXPECT_EQ(FocusedName().toStdString(), "VScroll1") << where();
    press(Qt::Key_Up);
    EXPECT_EQ(9 - bar->value(), count);
    EXPECT_TRUE(meter->isChecked()) << "the meter changed";
    EXPECT_EQ(FocusedName().toStdString(), "VScroll1") << where();
}

// A dialog of the menu, opened while a tool window is active, gives the keyboard back to it
// however it closes.
TEST_F(WindowManager, ADialogOfTheMenuGivesTheKeyboardBackToTheToolWindowItCameFrom) {
    keyedRow();
    struct Case {
        Qt::Key menu, item;
        const char* dialog;
        Key close;
        const char* button;  // where Tab goes first, or nowhere
    };
    const Case cases[] = {
        {Qt::Key_E, Qt::Key_S, "VxSyousets", {Qt::Key_Enter, Qt::KeypadModifier}, ""},
        {Qt::Key_E, Qt::Key_S, "VxSyousets", {Qt::Key_Escape, Qt::NoModifier}, ""},
        {Qt::Key_E, Qt::Key_M, "VxKey", {Qt::Key_Return, Qt::NoModifier}, "Cancel"},
        {Qt::Key_E, Qt::Key_M, "VxKey", {Qt::Key_Escape, Qt::NoModifier}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " closed by " +
                     QKeySequence(c.close.first | c.close.second).toString().toStdString());
        paletteByKeys();
        QWidget* before = QApplication::focusWidget();
        keysForDialog({c.close}, QString::fromLatin1(c.button));
        menuKeys(c.menu, c.item);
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
    keysForDialog({{Qt::Key_S, {}}, {Qt::Key_A, {}}, {Qt::Key_V, {}}, {Qt::Key_E, {}},
                   {Qt::Key_Period, {}}, {Qt::Key_T, {}}, {Qt::Key_A, {}}, {Qt::Key_B, {}},
                   {Qt::Key_Return, {}}});
    menuKeys(Qt::Key_F, Qt::Key_S);
    filedlg::setService(&dialogs);
    EXPECT_FALSE(dialogSeen.isNull());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("save.tab"))));
    EXPECT_TRUE(focusLandsIn(palette())) << where();
    EXPECT_EQ(QApplication::focusWidget(), before) << where();
}

// ﾘﾋﾟｰﾄﾏｰｸ of 装飾設定 opens its dialog; closed, it gives the keyboard back to 装飾設定.
TEST_F(WindowManager, TheRepeatDialogGivesTheKeyboardBackToTheMarkPicker) {
    keyedRow();
    menuKeys(Qt::Key_W, Qt::Key_R);
    QWidget* picker = markPickerWindow();
    ASSERT_TRUE(focusLandsIn(picker)) << where();
    ASSERT_TRUE(TabTo(QStringLiteral("cmdRepMark_0"))) << where();
    for (const Key& close : {Key{Qt::Key_Escape, Qt::NoModifier}, Key{Qt::Key_Return, {}}}) {
        keysForDialog({close});
        press(Qt::Key_Return);
        EXPECT_FALSE(dialogSeen.isNull());
        EXPECT_TRUE(focusLandsIn(picker)) << where();
        EXPECT_EQ(FocusedName().toStdString(), "cmdRepMark_0");
    }
}

}  // namespace
