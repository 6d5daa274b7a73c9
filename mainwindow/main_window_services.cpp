/*
 * Passes calls made through the window-host and frame-command hooks on to the main window and the
 * dialog functions. One object registers for both hooks when built and withdraws when destroyed.
 * It keeps only a reference, so the window must outlive it.
 */
#include "mainwindow/main_window_services.h"

#include <QProcess>
#include <QTimer>

#include "mainwindow/chord_dialog.h"
#include "mainwindow/component_commands.h"
#include "mainwindow/copy_dialog.h"
#include "mainwindow/key_dialog.h"
#include "mainwindow/main_window.h"

MainWindowServices::MainWindowServices(MainWindow& window) : window_(window) {
    setWindowHost(this);
    setFrameCommands(this);
}

// Each hook is compared by address on its own, so a host installed later stays in place.
MainWindowServices::~MainWindowServices() {
    if (&windowHost() == this) setWindowHost(nullptr);
    if (&frameCommands() == this) setFrameCommands(nullptr);
}

frmDocument* MainWindowServices::makeRowWindow() { return window_.addRowWindow(); }

void MainWindowServices::afterRowHandler() { window_.SyncControls(); }

void MainWindowServices::rowWindowClosed() {
    MainWindow* window = &window_;
    // Deferred to the event loop so the closing code returns first; the window as context drops
    // the call if it is destroyed.
    QTimer::singleShot(0, window, [window] { window->SyncControls(); });
}

WindowRoom MainWindowServices::toolWindowRoom(const QObject* placed) {
    return window_.toolWindowRoom(placed);
}

bool MainWindowServices::runCommand(const QString& name) { return window_.runCommand(name); }

void MainWindowServices::pickTabArea(float x, float y) { componentCommands().TabAreaPicking(x, y); }

void MainWindowServices::showMeasureCopyDialog() { ShowCopyDialog(); }

// The wizard's key and chord buttons reach the same dialogs as the menu.
void MainWindowServices::showKeyDialog() { ShowKeyDialog(); }

void MainWindowServices::showMeasureChordsDialog() { ShowMeasureChordsDialog(); }

bool MainWindowServices::startProgram(const QString& program) {
    return QProcess::startDetached(program, {});
}
