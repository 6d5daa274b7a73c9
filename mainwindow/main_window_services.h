#pragma once
// The main window's side of the window services: it makes the row windows, hears their handlers
// end and their windows close, gives the room of the tool windows, and runs its commands and
// dialogs for the row windows and the dialogs below it. Installed while it lives.

#include "windowmodels/window_hooks.h"

class MainWindow;

class MainWindowServices : public WindowHost, public FrameCommands {
public:
    // Installs itself as the window host and the frame commands.
    explicit MainWindowServices(MainWindow& window);
    // Puts the defaults back where it is still installed.
    ~MainWindowServices() override;
    MainWindowServices(const MainWindowServices&) = delete;
    MainWindowServices& operator=(const MainWindowServices&) = delete;

    frmDocument* makeRowWindow() override;
    void afterRowHandler() override;
    void rowWindowClosed() override;
    WindowRoom toolWindowRoom(const QObject* placed) override;

    bool runCommand(const QString& name) override;
    void pickTabArea(float x, float y) override;
    void showMeasureCopyDialog() override;
    void showKeyDialog() override;
    void showMeasureChordsDialog() override;
    bool startProgram(const QString& program) override;

private:
    MainWindow& window_;
};
