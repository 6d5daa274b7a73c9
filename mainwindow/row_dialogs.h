#pragma once
// The dialogs that change a row beyond single notes (measure chords, measure copy, text labels,
// decoration and repeat marks, key and transposition): their commands on the main window, and
// small pieces they share.

#include <QPointer>
#include <QString>
#include <QWidget>

class MainWindow;

// Registers the commands of the row dialogs: "mnuSeteiSyosetsu", "mnuSeteiKey", "mnuEditItyou",
// "mnuEditRepMark", the row windows' text dialog, and the closing of the mark picker with the
// last row (chained onto "UnloadToolWindows"), and the measure copy dialog that the copy command
// shows.
void RegisterRowDialogCommands(MainWindow& window);

// Gives a widget its control name and its caption as accessible name.
template <typename W>
W* named(W* widget, const QString& name, const QString& caption = QString()) {
    widget->setObjectName(name);
    widget->setAccessibleName(caption.isEmpty() ? name : caption);
    return widget;
}

// Shows a modal dialog parented to the main widget and releases it afterwards, even when the
// event loop closed its parent meanwhile.
template <typename Dialog, typename... Args>
void execRowDialog(Args&&... args) {
    QPointer<Dialog> dialog = new Dialog(std::forward<Args>(args)...);
    dialog->exec();
    delete dialog.data();
}
