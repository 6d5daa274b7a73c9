#pragma once
// File New through the wizard with an instrument chosen on its first page, as a person does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include "mainwindow/main_window.h"
#include "mainwindow/wizard.h"

// instrumentOption: the wizard's option of the instrument ("Option1_1" the ukulele with a low
// G), or nullptr for the one it offers.
inline void NewRowOf(MainWindow& main, const char* instrumentOption) {
    main.action(QStringLiteral("mnuFileNew"))->trigger();
    QApplication::processEvents();
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    if (instrumentOption != nullptr) {
        auto* option = wizard->findChild<QRadioButton*>(instrumentOption);
        ASSERT_NE(option, nullptr) << instrumentOption;
        option->click();
    }
    wizard->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    QApplication::processEvents();
}
