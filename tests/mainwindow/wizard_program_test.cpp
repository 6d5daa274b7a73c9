// The wizard and the settings and view menus in the real main window.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "core/messages.h"
#include "mainwindow/settings_menus.h"
#include "mainwindow/wizard.h"
#include "program_fixture.h"

namespace {

// Runs the real main window with the real handlers behind its menu commands, so a triggered action
// goes through to the wizard and the bars.
class WizardProgram : public ProgramFixture {
protected:
    // Has to succeed before any action is triggered. The commands can only be set once start() has
    // made the main window, and a failed start returns false with nothing wired.
    bool startWired() {
        if (!start()) return false;
        main->setCommand("CheckSetei", ShowWizard);
        for (int i = 0; i <= 6; ++i) {
            main->setCommand(QStringLiteral("mnuSeteiGakki(%1)").arg(i),
                             [i] { mnuSeteiGakki_Click(i); });
        }
        main->setCommand("mnuViewToolbar", mnuViewToolbar_Click);
        main->setCommand("mnuViewStatusBar", mnuViewStatusBar_Click);
        return true;
    }

    // Looks the wizard up on each call and gives null when none is open, so no pointer outlives a
    // wizard that OK has closed.
    template <typename T = QPushButton>
    T* wizardChild(const char* name) const {
        VxWizard* wizard = wizardInstance();
        return wizard ? wizard->findChild<T*>(name) : nullptr;
    }
};

TEST_F(WizardProgram, FileNewPassesThroughTheWizardAndItsOkMakesOneRowWindow) {
    ASSERT_TRUE(startWired());
    trigger("mnuFileNew");
    ASSERT_NE(wizardInstance(), nullptr);
    EXPECT_EQ(wizardInstance()->parentWidget(), main.get());
    EXPECT_TRUE(wizardInstance()->isVisible());
    EXPECT_TRUE(rows().empty());

    // The meter and the measures go into the main window at once.
    wizardChild<QRadioButton>("optMeter_12")->click();
    // The bar runs backwards: the count is 9 minus its value, so 6 gives three measures.
    wizardChild<QScrollBar>("VScroll1")->setValue(6);
    EXPECT_EQ(main->findChild<QLabel*>("labMeter")->text(), QStringLiteral("3/4"));
    EXPECT_EQ(main->findChild<QLabel*>("lblSyou")->text(), QStringLiteral("小節数:3"));

    QTest::mouseClick(wizardChild("OK"), Qt::LeftButton);
    // The row and the end of the wizard are checked only after the pending events have run.
    QApplication::processEvents();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->Caption, QStringLiteral("1段目"));
    EXPECT_EQ(state().TabData[0].SyosetsuCnt, 3);
    EXPECT_EQ(state().MeterType, 12);
    EXPECT_EQ(wizardInstance(), nullptr);
}

TEST_F(WizardProgram, InstrumentChangeIsRefusedUnderAnOpenRow) {
    ASSERT_TRUE(startWired());
    main->setCommand("CheckSetei", nullptr);  // a new row at once
    trigger("mnuFileNew");
    ASSERT_EQ(rows().size(), 1u);
    // Item 5 is the five-string instrument, while the open row was made for six.
    trigger("mnuSeteiGakki(5)");
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, InstrumentChangeMessage(5));
    // The refused click must not move the check mark, and LineCnt stays 5, that is six strings.
    EXPECT_TRUE(main->action("mnuSeteiGakki(0)")->isChecked());
    EXPECT_FALSE(main->action("mnuSeteiGakki(5)")->isChecked());
    EXPECT_EQ(state().LineCnt, 5);
}

TEST_F(WizardProgram, ToolBarAndStatusBarItemsHideAndShowTheBars) {
    ASSERT_TRUE(startWired());
    auto* toolBar = main->findChild<QToolBar*>("tbToolBar");
    auto* statusBar = main->findChild<QWidget*>("sbStatusBar");
    ASSERT_NE(toolBar, nullptr);
    ASSERT_NE(statusBar, nullptr);
    trigger("mnuViewToolbar");
    trigger("mnuViewStatusBar");
    EXPECT_FALSE(main->action("mnuViewToolbar")->isChecked());
    EXPECT_FALSE(toolBar->isVisible());
    EXPECT_FALSE(statusBar->isVisible());
    // The second round starts from hidden bars and shows that the same commands bring them back.
    trigger("mnuViewToolbar");
    trigger("mnuViewStatusBar");
    EXPECT_TRUE(main->action("mnuViewToolbar")->isChecked());
    EXPECT_TRUE(toolBar->isVisible());
    EXPECT_TRUE(statusBar->isVisible());
}

}  // namespace
