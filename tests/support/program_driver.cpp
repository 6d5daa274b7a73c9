// Preloaded (LD_PRELOAD) into the real editor by the tests that start it as a person would. It
// answers each message box with its default button, after appending the box's text and a line
// "----" to the file MORVEL_DRIVER_LOG names, closes each file dialog unanswered (the first one
// chooses the file MORVEL_DRIVER_OPEN names, when it names one) and confirms each other dialog
// with its OK button. Once the main window shows with no box open it writes
// "frmMain" there, runs the menu items MORVEL_DRIVER_RUN names (object names, comma-separated;
// each once the one before is done and the program waits for events again) and ends the program
// through the File menu's 終了, the program's normal end. With MORVEL_DRIVER_END=0 the program is
// left running.

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "leak_check_at_exit.h"

namespace {

// Whether the program waits for events in a loop of its own (the main one or a dialog's), not
// inside a command that lets the window system run while it works.
bool idle = false;

void logText(const QString& text) {
    QFile log(qEnvironmentVariable("MORVEL_DRIVER_LOG"));
    if (log.fileName().isEmpty() || !log.open(QIODevice::Append)) return;
    log.write(text.toUtf8() + "\n----\n");
}

void step() {
    static bool shown = false;
    static int itemsRun = 0;
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            logText(box->text());
            if (QAbstractButton* button = box->defaultButton()) button->click();
            return;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            logText(QStringLiteral("QFileDialog"));
            static bool chosen = false;
            const QString file = qEnvironmentVariable("MORVEL_DRIVER_OPEN");
            if (!chosen && !file.isEmpty()) {
                chosen = true;
                // Typed as a person types it: selectFile leaves a focused name box as it is.
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(file);
                // Through QDialog: QFileDialog keeps its accept protected.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
            return;
        }
        if (qobject_cast<QDialog*>(w) != nullptr) {
            if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("OK"))) {
                logText(w->objectName() + QStringLiteral(" OK"));
                ok->click();
                return;
            }
        }
        if (w->objectName() == QStringLiteral("frmMain")) main = w;
    }
    if (main == nullptr || !idle) return;
    if (!shown) {
        shown = true;
        logText(QStringLiteral("frmMain"));
    }
    // One menu item a step, each once every dialog it opened is done.
    const QStringList items =
        qEnvironmentVariable("MORVEL_DRIVER_RUN").split(QLatin1Char(','), Qt::SkipEmptyParts);
    QString next = itemsRun < items.size() ? items[itemsRun++] : QString();
    if (next.isEmpty()) {
        if (itemsRun > items.size() ||
            qEnvironmentVariable("MORVEL_DRIVER_END") == QStringLiteral("0")) {
            return;
        }
        ++itemsRun;
        next = QStringLiteral("mnuFileExit");
    }
    if (QAction* action = main->findChild<QAction*>(next)) action->trigger();
}

void drive() {
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    QObject::connect(events, &QAbstractEventDispatcher::aboutToBlock, [] { idle = true; });
    QObject::connect(events, &QAbstractEventDispatcher::awake, [] { idle = false; });
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &step);
    timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
