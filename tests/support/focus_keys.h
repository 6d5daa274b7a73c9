#pragma once
// Keys as a person sends them: each to the widget that has the focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

// The object name of the control that has the focus, or "(none)".
inline QString FocusedName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// One key to the focused control; false when nothing has the focus.
inline bool KeyToFocused(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) return false;
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
    return true;
}

// Tab (Shift+Tab when back) until the control named name has the focus, a few dozen keys at
// most; true when it was reached.
inline bool TabTo(const QString& name, bool back = false) {
    for (int i = 0; i < 60; ++i) {
        if (FocusedName() == name) return true;
        if (!KeyToFocused(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier)) return false;
    }
    return FocusedName() == name;
}

// The controls Tab reaches from start, start first, until it comes back to start (a hundred at
// most).
inline QList<QWidget*> TabStopsFrom(QWidget* start) {
    QList<QWidget*> stops{start};
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        if (at == nullptr || at == start) break;
        stops << at;
    }
    return stops;
}

// Where Tab goes against the reading of the window, top to bottom and left to right: each stop
// after the first lies below the one before or, beside it, to its right. One line per fault.
inline QStringList ReadingOrderFaults(const QList<QWidget*>& stops) {
    QStringList faults;
    const auto place = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); };
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QRect a = place(stops[i - 1]);
        const QRect b = place(stops[i]);
        const bool below = b.center().y() > a.bottom();
        const bool besideRight = b.center().y() >= a.top() && b.center().x() > a.center().x();
        if (!below && !besideRight)
            faults << stops[i - 1]->objectName() + QStringLiteral(" -> ") + stops[i]->objectName();
    }
    return faults;
}
