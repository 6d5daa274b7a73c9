#pragma once
// For the tests of the wizard, the settings menus and the settings dialogs: a working folder
// with the shipped settings file, read as the program's start reads it; the window doubles, with
// row windows made by the real row-window commands; scripted message boxes.

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/messages.h"
#include "core/score_store.h"
#include "documents/settings_file.h"
#include "documents/work_folder.h"
#include "platform/profile.h"
#include "support/fake_row_window.h"
#include "support/on_modal.h"
#include "windowmodels/row_window_registry.h"

class DialogsFixture {
public:
    DialogsFixture() {
        QFile::copy(QStringLiteral(MORVEL_PROGRAM_FOLDER "/Morvel.ini"), work.path("Morvel.ini"));
        QFile(work.path("Morvel.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        applyStartDefaults();
        windows.newRow = FakeWindows::plainRow;
        ScoreState& s = state();
        s.AskSaveFlag = 0;  // closing a row asks nothing
        s.WorkFolder = QDir::cleanPath(work.path("."));
        s.LastFolder = s.WorkFolder;
        LoadSettei();
    }
    ~DialogsFixture() {
        // A wizard or dialog left open by a failed test goes with the test.
        for (QWidget* w : QApplication::topLevelWidgets()) delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A key of the settings file as it is now.
    QString ini(const QString& section, const QString& key) const {
        return profile::readString(IniFilePath(), section, key).value_or(QString()).trimmed();
    }
    // Runs what the handlers queued for after themselves.
    static void runQueued() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The expanded texts of the message boxes shown so far.
    QStringList messages() const {
        QStringList out;
        for (const ShownMessage& m : work.messages.shown) out << ExpandMsgText(m.text);
        return out;
    }
    int openRows() const { return static_cast<int>(loadedRowWindows().size()); }

    WorkFolder work;
    FakeWindows windows;
};
