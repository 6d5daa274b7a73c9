// The editor program.

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "documents/program_start.h"
#include "mainwindow/main_window.h"
#include "mainwindow/process_state.h"
#include "mainwindow/qt_translation.h"
#include "platform/accessible_controls.h"
#include "platform/message_box_widget.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Morvel"));
    QApplication::setApplicationName(QStringLiteral("Morvel"));
    ClickOnAccessibleActions();
    InstallQtJapanese();

    msgbox::WidgetMessageBoxService messageBoxes;
    msgbox::setService(&messageBoxes);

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
