// Where the keyboard goes when a box or dialog that FocusReturn guards has gone: back to the
// control that had it, or to the fallback when that was the menu bar, which only passed the
// command on, or when its window went meanwhile.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "platform/window_services.h"

namespace {

struct ReturnCase {
    const char* name;
    bool fromBar;     // the command came through the menu bar
    bool windowGoes;  // the window it came from is hidden meanwhile
    bool fallsBack;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class FocusReturnTest : public ::testing::TestWithParam<ReturnCase> {
protected:
    void TearDown() override { FocusReturn::setFallback(nullptr); }
};

TEST_P(FocusReturnTest, GivesTheKeyboardBackOrFallsBack) {
    const ReturnCase& c = GetParam();
    QMainWindow window;
    auto* holder = new QWidget;
    auto* field = new QLineEdit;
    auto* other = new QPushButton(QStringLiteral("OK"));
    auto* layout = new QVBoxLayout(holder);
    layout->addWidget(field);
    layout->addWidget(other);
    window.setCentralWidget(holder);
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int fallbacks = 0;
    FocusReturn::setFallback([&fallbacks] { ++fallbacks; });
    QWidget* from = c.fromBar ? static_cast<QWidget*>(window.menuBar()) : field;
    from->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), from);
    {
        const FocusReturn focusReturn;
        other->setFocus();  // as a dialog's control would take it
        if (c.windowGoes) window.hide();
    }
    EXPECT_EQ(fallbacks, c.fallsBack ? 1 : 0);
    if (!c.fallsBack) {
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusReturnTest,
                         ::testing::Values(ReturnCase{"FromAControl", false, false, false},
                                           ReturnCase{"FromTheMenuBar", true, false, true},
                                           ReturnCase{"FromAWindowThatWent", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
