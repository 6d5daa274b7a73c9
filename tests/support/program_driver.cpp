// Preloaded (LD_PRELOAD) into the real editor by the tests that start it as a person would. It
// answers each message box with its default button, after appending the box's text and a line
// "----" to the file MORVEL_DRIVER_LOG names; once the main window shows with no box open it
// writes "frmMain" there and ends the program through the File menu's 終了, the program's normal
// end. With MORVEL_DRIVER_END=0 the program is left running.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

void logText(const QString& text) {
    QFile log(qEnvironmentVariable("MORVEL_DRIVER_LOG"));
    if (log.fileName().isEmpty() || !log.open(QIODevice::Append)) return;
    log.write(text.toUtf8() + "\n----\n");
}

void step() {
    static bool ended = false;
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            logText(box->text());
            if (QAbstractButton* button = box->defaultButton()) button->click();
            return;
        }
        if (w->objectName() == QStringLiteral("frmMain")) main = w;
    }
    if (main == nullptr || ended) return;
    ended = true;
    logText(QStringLiteral("frmMain"));
    if (qEnvironmentVariable("MORVEL_DRIVER_END") == QStringLiteral("0")) return;
    if (QAction* exit = main->findChild<QAction*>(QStringLiteral("mnuFileExit"))) exit->trigger();
}

void drive() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &step);
    timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
