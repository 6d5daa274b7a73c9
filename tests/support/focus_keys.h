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
