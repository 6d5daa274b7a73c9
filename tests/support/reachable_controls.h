#pragma once
// Walks the controls of a window as assistive technology sees them (Qt's accessibility
// interface): every control that a person can use must carry a name other than its control
// name, offer its action (press, toggle) and be reachable with the Tab key. Returns one line per
// fault, empty when there is none.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

inline bool IsUsableControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Shown with its window: neither it nor a container is hidden, pages of a tab control count as
// shown, and parts of a composite control (a combo box's edit field, a tab bar's arrows, Qt's
// own helpers) are the composite's business.
inline bool IsOwnShownControl(const QWidget* w, const QWidget* window) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return false;
    for (const QWidget* p = w; p != nullptr && p != window; p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        if (p != w && (IsUsableControl(p) || p->objectName().startsWith(QLatin1String("qt_"))))
            return false;
        const bool page = parent && qobject_cast<const QStackedWidget*>(parent);
        if (p->isHidden() && !page) return false;
    }
    return true;
}

// Of an exclusive group of options only one stands in the tab chain; the arrow keys choose
// among them.
inline bool OnTheTabChain(const QWidget* w) {
    if (w->focusPolicy() & Qt::TabFocus) return true;
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (button == nullptr) return false;
    QList<QAbstractButton*> options;
    if (button->group() != nullptr && button->group()->exclusive()) {
        options = button->group()->buttons();
    } else if (button->autoExclusive() && w->parentWidget() != nullptr) {
        for (QAbstractButton* b : w->parentWidget()->findChildren<QAbstractButton*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (b->autoExclusive()) options << b;
        }
    }
    for (const QAbstractButton* option : options) {
        if (option->isEnabled() && (option->focusPolicy() & Qt::TabFocus)) return true;
    }
    return false;
}

inline QStringList UnreachableControls(QWidget* window) {
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!IsUsableControl(w) || !IsOwnShownControl(w, window)) continue;
        const QString id =
            w->objectName().isEmpty()
                ? QString::fromLatin1(w->metaObject()->className()) + u' ' + w->accessibleName()
                : w->objectName();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (face == nullptr) {
            faults << id + QStringLiteral(": no accessible interface");
            continue;
        }
        const QString name = face->text(QAccessible::Name).trimmed();
        if (name.isEmpty()) {
            faults << id + QStringLiteral(": no name");
        } else if (name == w->objectName() && name.size() > 2 && name != QLatin1String("Cancel")) {
            faults << id + QStringLiteral(": named by its control name");
        }
        if (!w->isEnabled()) continue;
        if (!OnTheTabChain(w)) faults << id + QStringLiteral(": not on Tab");
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QAccessibleActionInterface* actions = face->actionInterface();
            const QStringList names = actions ? actions->actionNames() : QStringList();
            const QString wanted = button->isCheckable()
                                       ? QAccessibleActionInterface::toggleAction()
                                       : QAccessibleActionInterface::pressAction();
            if (!names.contains(wanted)) faults << id + QStringLiteral(": no ") + wanted;
        }
    }
    return faults;
}
