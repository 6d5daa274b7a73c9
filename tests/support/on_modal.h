#pragma once
// Acting on a modal dialog from inside the event loop of its exec.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs action on the modal dialog that the next exec shows, from inside its event loop.
template <typename Dialog>
void onModal(std::function<void(Dialog&)> action) {
    QTimer::singleShot(0, [action] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        action(*dialog);
    });
}
