#pragma once
// The editor as a person starts it, under the offscreen platform: a fresh program folder copied
// from build/app as the current folder, per-user settings and the component registry inside it,
// the real main window, row windows and row drawing, message boxes and file dialogs scripted.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/program_start.h"
#include "mainwindow/main_window.h"
#include "mainwindow/process_state.h"
#include "mainwindow/qt_translation.h"
#include "mainwindow/score_window.h"
#include "mainwindow/wizard.h"
#include "render/font_substitutions.h"
#include "render/render_row_drawing.h"
#include "rowwindow/row_window.h"
#include "support/scripted_file_dialog.h"
#include "support/scripted_message_box.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_window_registry.h"

// A copy of the program folder in the folder to, every file its owner's.
inline void copyProgramFolder(const QString& to) {
    QDirIterator it(QStringLiteral(MORVEL_PROGRAM_FOLDER), QDir::Files);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString copy = QDir(to).filePath(it.fileName());
        QFile::copy(from, copy);
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous_ = QDir::currentPath();
        copyProgramFolder(folder.path());
        QDir::setCurrent(folder.path());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("user")));
        qputenv("MORVEL_REGISTRY", path("registry.ini").toLocal8Bit());
        qputenv("MORVEL_MIDI", "record");
        // Qt's own texts as the program shows them.
        InstallQtJapanese();
        freshProcess();
    }

    // What a new process of the program starts from: the shared state as the loader leaves it.
    void freshProcess() {
        // The process before ended: its hold on the folder went with it.
        ReleaseProgramLock();
        PrepareProcessState(QDir::cleanPath(folder.path()), 15, 15);
        quorim::setLibraryFolder(folder.path());
    }

    void TearDown() override {
        if (main) {
            state().AskSaveFlag = 0;
            main->close();
            main.reset();
        }
        QApplication::processEvents();
        resetState();
        ReleaseProgramLock();
        QDir::setCurrent(previous_);
    }

    // The process ends without a word to its windows, as a crash or a kill ends it; the next
    // start() is a new process.
    void endProcess() {
        main.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        setScoreWindowArea(nullptr);
        freshProcess();
    }

    // The program start; false when it ended at once.
    bool start() {
        main = std::make_unique<MainWindow>();
        setFrmMainInstance(main.get());
        return StartProgram(*main, folder.path());
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Runs a menu item or tool-bar button as a click would.
    void trigger(const QString& name) {
        QAction* a = main->action(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        a->trigger();
        QApplication::processEvents();
    }

    // A File command that goes through the new-score wizard, confirmed with its OK; choice, when
    // given, names an option of the wizard clicked first ("Option1_1" the ukulele of four
    // strings).
    void throughWizard(const QString& name, const QString& choice = QString()) {
        trigger(name);
        if (VxWizard* wizard = wizardInstance()) {
            if (!choice.isEmpty()) {
                auto* option = wizard->findChild<QAbstractButton*>(choice);
                ASSERT_NE(option, nullptr) << choice.toStdString();
                option->click();
            }
            QPushButton* ok = wizard->findChild<QPushButton*>(QStringLiteral("OK"));
            ASSERT_NE(ok, nullptr);
            ok->click();
            QApplication::processEvents();
        }
    }
    // File New confirmed in the wizard: a new row window.
    void newRow() { throughWizard(QStringLiteral("mnuFileNew")); }

    std::vector<RowWindow*> rows() const {
        std::vector<RowWindow*> out;
        for (frmDocument* w : loadedRowWindows()) {
            if (auto* r = dynamic_cast<RowWindow*>(w)) out.push_back(r);
        }
        return out;
    }

    RowWindow* row(const QString& caption) const {
        for (RowWindow* r : rows()) {
            if (r->Caption == caption) return r;
        }
        return nullptr;
    }

    QTemporaryDir folder;
    ScriptedMessageBox box;
    ScriptedFileDialog dialogs;
    std::unique_ptr<MainWindow> main;

private:
    QString previous_;
};

// The fixture with its helpers public, for the cases of a table that drive the program through
// them.
class TableProgramFixture : public ProgramFixture {
public:
    using ProgramFixture::box;
    using ProgramFixture::dialogs;
    using ProgramFixture::main;
    using ProgramFixture::newRow;
    using ProgramFixture::path;
    using ProgramFixture::row;
    using ProgramFixture::rows;
    using ProgramFixture::throughWizard;
    using ProgramFixture::trigger;
};
