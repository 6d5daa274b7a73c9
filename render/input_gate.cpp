#include "render/input_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>

#include "render/row_redraw.h"
#include "windowmodels/busy.h"

namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            return true;
        default:
            return false;
    }
}

class InputGate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isInput(event->type()) || !CommandsRefused()) return false;
        // A scroll bar acts on its press and keeps stepping until its release: kept from the
        // release, one click on an arrow would run it to its end. The window passes a release
        // on to its widget, which is asked here again.
        if (event->type() == QEvent::MouseButtonRelease &&
            (watched->isWindowType() || watched->inherits("QAbstractSlider"))) {
            return false;
        }
        // A question or dialog of the busy work itself.
        return QGuiApplication::modalWindow() == nullptr;
    }
};

}  // namespace

bool CommandsRefused() { return IsRowDrawing() || ProgramBusy(); }

void InstallInputGate() {
    static QPointer<InputGate> gate;
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || gate) return;
    gate = new InputGate(app);
    app->installEventFilter(gate);
}
