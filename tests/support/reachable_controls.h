#pragma once
// Walks the controls of a window as assistive technology sees them (Qt's accessibility
// interface): every control that a person can use must carry a name that says what it is (not
// its control name, not its value, no '&' access mark, not the name of another control of its
// kind, an option in a named group), offer its action (press, toggle) and be reachable with the
// Tab key; the items of the window's menus are named without '&' too, and the window is read as a
// window or dialog with its caption. Returns one line per fault, empty when there is none.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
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
    // A tab control's page tabs are a control of their own.
    if (w->objectName().startsWith(QLatin1String("qt_")) &&
        w->objectName() != QLatin1String("qt_tabwidget_tabbar"))
        return false;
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

// A control that holds a value a person types or chooses.
inline bool HoldsAValue(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// What is wrong with a name read by assistive technology, or nothing.
inline QString NameFault(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("no name");
    if (name.contains(u'&')) return QStringLiteral("name with '&': ") + name;
    return QString();
}

// The items of the window's menu bar and of its menus, as assistive technology reads them.
inline QStringList UnnamedMenuItems(QWidget* window) {
    QStringList faults;
    QList<QWidget*> menus;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) menus << bar;
    for (QMenu* menu : window->findChildren<QMenu*>()) menus << menu;
    for (QWidget* menu : menus) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
        if (face == nullptr) continue;
        const QList<QAction*> actions = menu->actions();
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* item = face->child(i);
            if (item == nullptr || i >= actions.size()) continue;
            const QAction* action = actions[i];
            if (action->isSeparator() || !action->isVisible()) continue;
            const QString fault = NameFault(item->text(QAccessible::Name).trimmed());
            if (!fault.isEmpty()) faults << action->objectName() + QStringLiteral(": ") + fault;
        }
    }
    return faults;
}

// The name of the group an option is read in ("３弦" of its fret), or nothing.
inline QString heardGroup(QAccessibleInterface* face) {
    QAccessibleInterface* parent = face->parent();
    if (parent == nullptr || parent->role() != QAccessible::Grouping) return QString();
    return parent->text(QAccessible::Name);
}

// A description that says the name again is read twice.
inline bool ReadTwice(QAccessibleInterface* face) {
    const QString description = face->text(QAccessible::Description);
    return !description.isEmpty() && description == face->text(QAccessible::Name);
}

inline QStringList UnreachableControls(QWidget* window) {
    QStringList faults = UnnamedMenuItems(window);
    // Two controls of one kind and name cannot be told apart by ear.
    QHash<QString, QString> named;  // kind and name -> the control that has it
    // The window itself is read as a window or dialog with its caption (a child window of the
    // frame by the frame of its own).
    if (QAccessibleInterface* face =
            window->isWindow() ? QAccessible::queryAccessibleInterface(window) : nullptr) {
        const QAccessible::Role role = face->role();
        if (role != QAccessible::Window && role != QAccessible::Dialog)
            faults << window->objectName() + QStringLiteral(": window read as role ") +
                          QString::number(role);
        if (face->text(QAccessible::Name) != window->windowTitle())
            faults << window->objectName() + QStringLiteral(": window not read by its caption");
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A frame or label is read by what a person sees, never by its control name.
        if (!IsUsableControl(w) && IsOwnShownControl(w, window) && !w->isWindow()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            const QString name = face ? face->text(QAccessible::Name) : QString();
            const auto* label = qobject_cast<QLabel*>(w);
            if (!name.isEmpty() && name == w->objectName() && !(label && name == label->text()))
                faults << name + QStringLiteral(": read by its control name");
        }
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
        const QString fault = NameFault(name);
        if (ReadTwice(face)) faults << id + QStringLiteral(": description equal to the name");
        if (!fault.isEmpty()) {
            faults << id + QStringLiteral(": ") + fault;
        } else if (name == w->objectName() && name.size() > 2 && name != QLatin1String("Cancel")) {
            faults << id + QStringLiteral(": named by its control name");
        } else if (HoldsAValue(w) && name == face->text(QAccessible::Value).trimmed()) {
            faults << id + QStringLiteral(": named by its value");
        } else if (auto* bar = qobject_cast<QTabBar*>(w);
                   bar && name == QString(bar->tabText(bar->currentIndex())).remove(u'&')) {
            faults << id + QStringLiteral(": named by its current page");
        } else if (const QString key =
                       QString::number(face->role()) + u' ' + heardGroup(face) + u' ' + name;
                   named.contains(key)) {
            faults << id + QStringLiteral(": named as ") + named.value(key);
        } else {
            named.insert(key, id);
        }
        // An option is read in the group of its choice.
        if (face->role() == QAccessible::RadioButton && heardGroup(face).isEmpty())
            faults << id + QStringLiteral(": option in no named group");
        // The edit field of a combo box is read on its own.
        if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit()) {
            QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(box->lineEdit());
            const QString editFault =
                NameFault(edit ? edit->text(QAccessible::Name).trimmed() : QString());
            if (!editFault.isEmpty()) faults << id + QStringLiteral(" edit field: ") + editFault;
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
