#pragma once
// Row windows made by the real creation code, as doubles: the zero state in a temporary working
// folder, a main window double and a factory that makes FakeRowWindow.

#include <gtest/gtest.h>

#include "support/fake_row_window.h"
#include "windowmodels/row_window_registry.h"
#include "work_folder.h"

class RowWindowFixture : public ::testing::Test {
protected:
    RowWindowFixture() {
        applyStartDefaults();
        state().WorkFolder = work.path(QString());
        state().AskSaveFlag = kTrue;
        windows.newRow = [this] {
            std::unique_ptr<FakeRowWindow> window = FakeWindows::plainRow();
            window->WindowState = newWindowState;
            return window;
        };
    }

    FakeRowWindow* row(int i) { return windows.rows.at(static_cast<size_t>(i)).get(); }

    // Captions of the row windows still loaded, in load order.
    std::vector<QString> openCaptions() const {
        std::vector<QString> out;
        for (const frmDocument* w : loadedRowWindows()) out.push_back(w->Caption);
        return out;
    }

    // Texts of every message box shown so far.
    std::vector<QString> shownTexts() const {
        std::vector<QString> out;
        for (const ShownMessage& m : work.messages.shown) out.push_back(m.text);
        return out;
    }

    WorkFolder work;
    FakeWindows windows;  // after the folder: its reset is the last
    int newWindowState = 0;
};
