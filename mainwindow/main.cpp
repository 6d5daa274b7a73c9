// The editor program.

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QScreen>

#include "core/messages.h"
#include "documents/program_start.h"
#include "mainwindow/main_window.h"
#include "mainwindow/process_state.h"
#include "mainwindow/qt_translation.h"
#include "platform/accessible_controls.h"
#include "platform/message_box_widget.h"
#include "platform/user_config.h"

int main(int argc, char* argv[]) {
    userconfig::directQtSettings();
    // Qt looks for plugins in the program folder too; a refused one is not looked into.
    const QString refusedFolder = FolderPathRefusal();
    if (!refusedFolder.isEmpty()) {
        QCoreApplication::setLibraryPaths({QLibraryInfo::path(QLibraryInfo::PluginsPath)});
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Morvel"));
    QApplication::setApplicationName(QStringLiteral("Morvel"));
    ClickOnAccessibleActions();
    InstallQtJapanese();

    msgbox::WidgetMessageBoxService messageBoxes;
    msgbox::setService(&messageBoxes);
    if (!refusedFolder.isEmpty()) {
        ShowMsg(refusedFolder, QStringLiteral("16"));
        return 0;
    }

    // Positions are kept in twips; the screen decides how many make a pixel.
    double twipsX = 15.0;
    double twipsY = 15.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        twipsX = 1440.0 / screen->logicalDotsPerInchX();
        twipsY = 1440.0 / screen->logicalDotsPerInchY();
    }
    PrepareProcessState(QDir::currentPath(), twipsX, twipsY);

    MainWindow window;
    setFrmMainInstance(&window);
    if (!StartProgram(window, QCoreApplication::applicationDirPath())) return 0;
    const int code = app.exec();
    setFrmMainInstance(nullptr);
    return code;
}
