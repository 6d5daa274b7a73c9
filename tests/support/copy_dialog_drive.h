#pragma once
// The measure copy dialog as a person uses it: the open dialog, a row chosen in a list, and a
// measure dropped on a box (the drag itself cannot start under the offscreen platform).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "mainwindow/copy_dialog.h"

// The shown copy dialog of the main window. The dialog has no meta-object of its own, so
// findChild would take any dialog for it.
inline VxCopyDialog* ShownCopyDialog(QWidget* main) {
    for (QWidget* w : main->findChildren<QWidget*>()) {
        if (auto* d = dynamic_cast<VxCopyDialog*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
}

// Chooses the row of index row in a row list, as a click on its entry does.
inline void ChooseRow(QComboBox* list, int row) {
    const int i = list->findData(row);
    ASSERT_GE(i, 0);
    list->setCurrentIndex(i);
    emit list->activated(i);
    QApplication::processEvents();
}

// Drags data onto target and drops it there.
inline void DropOn(QWidget* target, QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QApplication::processEvents();
}
