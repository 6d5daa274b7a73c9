// The palette from the keyboard alone, through the real main window and palette: the Window
// menu's command gives it the focus, a melody and a rest are written with a few dozen keys, and
// after the palette's question the focus is back in it.

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "mainwindow/program_fixture.h"
#include "platform/message_box_widget.h"
#include "rowwindow/palette_window.h"
#include "windowmodels/vx_set_flet.h"

namespace {

class PaletteKeyboard : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(start());
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        // A ukulele (low G) row of 4/4.
        trigger("mnuFileNew");
        VxWizard* wizard = wizardInstance();
        ASSERT_NE(wizard, nullptr);
        wizard->findChild<QRadioButton*>("Option1_1")->click();
        wizard->findChild<QRadioButton*>("optMeter_22")->click();
        wizard->findChild<QPushButton*>("OK")->click();
        QApplication::processEvents();
        ASSERT_EQ(rows().size(), 1u);
        ASSERT_EQ(state().LineCnt + 1, 4);
        // The program's own message boxes, answered from the keyboard too.
        msgbox::setService(&widgetBoxes);
        // A box nobody expected is closed, and fails the test.
        watchdog.setInterval(2000);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (auto* unexpected = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "unexpected box: " << unexpected->text().toStdString();
                unexpected->reject();
            }
        });
        watchdog.start();
    }
    void TearDown() override {
        msgbox::setService(&box);
        ProgramFixture::TearDown();
    }

    PaletteWindow* palette() const { return dynamic_cast<PaletteWindow*>(vxSetFletInstance()); }

    static QWidget* focused() { return QApplication::focusWidget(); }
    bool focusInPalette() const {
        return focused() != nullptr && focused()->window() == palette() &&
               QApplication::activeWindow() == palette();
    }
    static bool inFretRow(int string) {
        return focused() &&
               focused()->objectName().startsWith(QStringLiteral("optFlet%1_").arg(string));
    }

    // One key, to whatever has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ++presses;
        QWidget* target = focused();
        ASSERT_NE(target, nullptr) << "no focus before key " << presses;
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    // Tab (or Shift+Tab) until reached() holds; a cycle of the palette at most.
    void tabUntil(const std::function<bool()>& reached, bool back = false) {
        for (int i = 0; i < 40 && !reached(); ++i) {
            press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        }
        ASSERT_TRUE(reached()) << "not reached; focus on "
                               << (focused() ? focused()->objectName().toStdString() : "nothing");
    }
    void tabTo(const char* name, bool back = false) {
        tabUntil([name] { return focused() && focused()->objectName() == name; }, back);
    }

    msgbox::WidgetMessageBoxService widgetBoxes;
    QTimer watchdog;
    int presses = 0;
};

TEST_F(PaletteKeyboard, FourNotesAndARestWithAtMostSeventyKeys) {
    trigger("menuWindowFlet");
    ASSERT_NE(palette(), nullptr);
    ASSERT_TRUE(focusInPalette());
    EXPECT_TRUE(inFretRow(1));

    // C, D, E and F on the third string (frets 0, 2, 4 and 5), one quarter each, 同じ小節に追加 after each.
    const int frets[] = {0, 2, 4, 5};
    int shown = -1;  // the fret chosen on the row, -1 silent
    for (int fret : frets) {
        // Tab runs through the palette as it is seen: the commands at the bottom are reached
        // from the fret rows backwards, and the rows from the commands forwards.
        tabUntil([] { return inFretRow(3); });
        for (; shown < fret; ++shown) press(Qt::Key_Right);
        ASSERT_TRUE(palette()->optFlet[3][fret + 1].Value) << fret;
        ASSERT_EQ(focused(), palette()->findChild<QWidget*>(QStringLiteral("optFlet3_%1").arg(fret + 1)));
        tabTo("cmdAdd", true);
        press(Qt::Key_Return);
    }

    // A quarter rest: the page 休符, the rest, then 同じ小節に追加; the first measure is full, so the
    // palette asks whether the rest goes into the next one, and Return says はい.
    tabUntil([] { return qobject_cast<QTabBar*>(focused()) != nullptr; }, true);
    press(Qt::Key_Right);
    EXPECT_EQ(palette()->tabOnpu.Tab, 1);
    // The rests are one Tab stop, the eighth chosen; Left chooses the quarter.
    tabTo("optKyufu_1");
    press(Qt::Key_Left);
    EXPECT_EQ(palette()->frmKyufu.Tag, "0");
    tabTo("cmdAdd");
    QString asked;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Return once the question holds the focus, as a person would; before, it would press
        // the palette's button again.
        if (question == nullptr || focused() == nullptr || focused()->window() != question) return;
        answer.stop();
        asked = question->text();
        press(Qt::Key_Return);
    });
    answer.start();
    press(Qt::Key_Return);
    answer.stop();
    EXPECT_TRUE(asked.contains(QStringLiteral("次の小節に追加しますか？"))) << asked.toStdString();

    // 69 keys: Tab in reading order passes the fret window, the pages or the other commands
    // between a fret row and 同じ小節に追加 (60 when the commands came straight after the rows).
    EXPECT_LE(presses, 70);
    RecordProperty("keys", presses);
    const DanRec& row = state().TabData[state().DanIndex];
    ASSERT_EQ(row.SyosetsuData[0].OnpuCount, 4);
    for (int q = 1; q <= 4; ++q) {
        const OnpuRec& note = row.SyosetsuData[0].OnpuData[q];
        EXPECT_EQ(note.Exist[3], 255) << q;
        EXPECT_EQ(note.Flet[3], frets[q - 1]) << q;
        EXPECT_EQ(note.OnpuType[3], kShibu) << q;
        for (int s : {1, 2, 4}) EXPECT_EQ(note.Exist[s], 0) << q << " string " << s;
    }
    ASSERT_EQ(row.SyosetsuData[1].OnpuCount, 1);
    EXPECT_TRUE(IsKyufu(row.SyosetsuData[1].OnpuData[1]));
    EXPECT_EQ(row.SyosetsuData[1].OnpuData[1].OnpuType[1], kShibuKyufu);

    // After the question the palette has the focus again, on the button that asked.
    EXPECT_TRUE(focusInPalette());
    EXPECT_EQ(focused(), palette()->findChild<QWidget*>(QStringLiteral("cmdAdd")));
}

// Shown by the program (a new row), the palette leaves the focus where it is; the Window menu's
// command gives it the focus even while it is shown already.
TEST_F(PaletteKeyboard, OnlyTheWindowMenusCommandGivesThePaletteTheFocus) {
    ASSERT_NE(palette(), nullptr);
    ASSERT_TRUE(palette()->isVisible());
    EXPECT_FALSE(focusInPalette());
    trigger("menuWindowFlet");
    EXPECT_TRUE(focusInPalette());
}

}  // namespace
