#pragma once
// The dialogs that change a row beyond single notes (measure chords, measure copy, text labels,
// decoration and repeat marks, key and transposition): their commands on the main window, and
// small pieces they share.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <limits>
#include <type_traits>

#include "platform/accessible_controls.h"
#include "platform/window_services.h"

class MainWindow;

// Registers the commands of the row dialogs: "mnuSeteiSyosetsu", "mnuSeteiKey", "mnuEditItyou",
// "mnuEditRepMark", the row windows' text dialog, and the closing of the mark picker with the
// last row (chained onto "UnloadToolWindows").
void RegisterRowDialogCommands(MainWindow& window);

// Gives a widget its control name and its caption, as it is read, as accessible name. The control
// name is never read: without a caption a label is read by its text, anything else as Qt reads it.
template <typename W>
W* named(W* widget, const QString& name, const QString& caption = QString()) {
    widget->setObjectName(name);
    QString read = caption;
    if constexpr (std::is_base_of_v<QLabel, W>) {
        if (caption.isEmpty()) read = widget->text();
    }
    widget->setAccessibleName(WithoutAccessMark(read));
    return widget;
}

// A box that shows a text the row keeps (a caption, a chord name, a key) takes it whole, however
// long the file had it: a line edit cuts at 32767 characters by default.
inline QLineEdit* wholeTextBox(QLineEdit* box) {
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

// Shows a modal dialog parented to the main widget and releases it afterwards, even when the
// event loop closed its parent meanwhile; the keyboard goes back to the window the command came
// from.
template <typename Dialog, typename... Args>
void execRowDialog(Args&&... args) {
    const FocusReturn focusReturn;
    QPointer<Dialog> dialog = new Dialog(std::forward<Args>(args)...);
    dialog->exec();
    delete dialog.data();
}
