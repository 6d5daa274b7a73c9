// The editor program.

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "core/score_store.h"
#include "core/shared_helpers.h"
#include "documents/program_start.h"
#include "mainwindow/main_window.h"
#include "mainwindow/qt_translation.h"
#include "platform/accessible_controls.h"
#include "platform/message_box_widget.h"
#include "render/font_substitutions.h"
#include "render/render_row_drawing.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Morvel"));
    QApplication::setApplicationName(QStringLiteral("Morvel"));
    ClickOnAccessibleActions();
    InstallQtJapanese();

    msgbox::WidgetMessageBoxService messageBoxes;
    msgbox::setService(&messageBoxes);

    resetState();
    applyStartDefaults();
    state().WorkFolder = QDir::currentPath();
    state().LastFolder = state().WorkFolder;

    // Positions are kept in twips; the screen decides how many make a pixel.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        SetTwipsPerPixel(1440.0 / screen->logicalDotsPerInchX(),
                         1440.0 / screen->logicalDotsPerInchY());
    }
    InstallFontSubstitutions();
    InstallRowDrawing();

    MainWindow window;
    setFrmMainInstance(&window);
    if (!StartProgram(window, QCoreApplication::applicationDirPath())) return 0;
    const int code = app.exec();
    setFrmMainInstance(nullptr);
    return code;
}
