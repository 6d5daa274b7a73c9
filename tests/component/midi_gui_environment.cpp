// The playback window needs an application object.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/accessible_controls.h"

namespace {

class WidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr) app_ = new QApplication(argc_, argv_);
        ClickOnAccessibleActions();
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    // QApplication keeps referring to these arguments, so they are members that outlive it.
    int argc_ = 1;
    char name_[20] = "midi_playback_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

// Registered during static initialisation, before RUN_ALL_TESTS as googletest requires; googletest
// then owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

}  // namespace
