// The editor program.

#include <QApplication>
#include <QMainWindow>

#include "core/score_store.h"
#include "platform/message_box_widget.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Morvel"));
    QApplication::setApplicationName(QStringLiteral("Morvel"));

    msgbox::WidgetMessageBoxService messageBoxes;
    msgbox::setService(&messageBoxes);

    resetState();
    applyStartDefaults();

    QMainWindow mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMain"));
    mainWindow.setWindowTitle(QStringLiteral("Morvel"));
    mainWindow.resize(729, 383);
    mainWindow.show();
    return app.exec();
}
