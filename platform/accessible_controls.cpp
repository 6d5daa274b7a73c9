#include "platform/accessible_controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace {

constexpr const char* kOptionGroup = "morvelOptionGroup";
constexpr const char* kReversed = "morvelReversed";
constexpr const char* kDisplay = "morvelDisplay";
constexpr const char* kDecoration = "morvelDecoration";

// What a row of a dialog's buttons is read as.
QString buttonRowName() { return QStringLiteral("ボタン"); }

QAccessible::Role roleOf(const QAbstractButton* button) {
    if (qobject_cast<const QCheckBox*>(button)) return QAccessible::CheckBox;
    if (qobject_cast<const QRadioButton*>(button)) return QAccessible::RadioButton;
    if (!button->isCheckable()) return QAccessible::Button;
    // One of the options of a choice: of an exclusive group, or held by a named option group.
    const QWidget* holder = button->parentWidget();
    if ((button->group() != nullptr && button->group()->exclusive()) ||
        (holder != nullptr && holder->property(kOptionGroup).toBool()))
        return QAccessible::RadioButton;
    // An on/off button. The desktop's bridge knows no toggle-button role and drops the
    // checkable state, so a plain button would read "on" but never "off"; a check box reads both.
    return QAccessible::CheckBox;
}

// A description that says the name again is read twice: none.
QString describedOnce(const QAccessibleInterface& face, const QString& description) {
    return description == face.text(QAccessible::Name) ? QString() : description;
}

// Widgets of our own that hold no other interface: a holder of options, read as their group.
class ReadWidget : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QString text(QAccessible::Text t) const override {
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Description ? describedOnce(*this, text) : text;
    }
};

// A dialog's row of buttons: a group named for the buttons it holds.
class ButtonRow : public ReadWidget {
public:
    explicit ButtonRow(QWidget* row) : ReadWidget(row, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return buttonRowName();
        return ReadWidget::text(t);
    }
};

// Qt's own interface toggles a checkable button without a click (its clicked handler never
// runs) and presses others a moment later; this one clicks at once in both cases.
class ClickingButton : public QAccessibleWidget {
public:
    explicit ClickingButton(QAbstractButton* button) : QAccessibleWidget(button, roleOf(button)) {}

    // Asked each time: a button may join its group after it was first asked about.
    QAccessible::Role role() const override { return roleOf(button()); }

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        // A name taken from a caption is read without its access mark.
        if (t == QAccessible::Name)
            text = WithoutAccessMark(text.isEmpty() ? button()->text() : text);
        if (t == QAccessible::Description) text = describedOnce(*this, text);
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            names << pressAction();
            if (button()->isCheckable()) names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction() || name == toggleAction()) {
            if (widget()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction() || name == toggleAction()) return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A key press without modifiers (the keypad's apart), else nullptr.
const QKeyEvent* plainKeyPress(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return nullptr;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->modifiers() & ~Qt::KeypadModifier ? nullptr : key;
}

// What a pressable control runs; a child of the control, so it lives as long as the control.
class Activator : public QObject {
public:
    Activator(QWidget* control, std::function<void()> activate, bool offersPress)
        : QObject(control), activate_(std::move(activate)), offersPress_(offersPress) {
        control->installEventFilter(this);
    }
    void activate() const { activate_(); }
    bool offersPress() const { return offersPress_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QKeyEvent* key = plainKeyPress(event);
        if (key == nullptr) return false;
        switch (key->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!key->isAutoRepeat()) activate_();
                return true;
            default:
                return false;
        }
    }

private:
    std::function<void()> activate_;
    bool offersPress_;
};

class PressableControl : public QAccessibleWidget {
public:
    PressableControl(QWidget* control, const Activator* activator)
        : QAccessibleWidget(control, QAccessible::Button), activator_(activator) {}

    QString text(QAccessible::Text t) const override {
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Description ? describedOnce(*this, text) : text;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (widget()->isEnabled()) activator_->activate();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction()) return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    const Activator* activator_;
};

// Qt's own interface of a combo box reads its value as its name on this desktop; this one reads
// the name it was given (or its label's text), and its value as value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->currentText();
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Description ? describedOnce(*this, text) : text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view() && box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    // The list of choices, and the edit field of an editable box.
    int childCount() const override { return box()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->lineEdit() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            if (box()->view() && box()->view()->isVisible()) {
                box()->hidePopup();
            } else {
                box()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// The options that exclude one another with option: its group's, or the auto-exclusive buttons
// of its parent.
QList<QAbstractButton*> exclusiveOptionsOf(QAbstractButton* option) {
    if (QButtonGroup* group = option->group()) return group->buttons();
    QList<QAbstractButton*> options;
    for (QAbstractButton* b : option->parentWidget()->findChildren<QAbstractButton*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        if (b->autoExclusive()) options << b;
    }
    return options;
}

// Qt makes the option that takes the focus its group's Tab stop, checked or not (an arrow onto
// an option whose choice is refused leaves the focus there): the checked one is made the stop
// again once Qt is done.
class TabStopKeeper : public QObject {
public:
    explicit TabStopKeeper(QAbstractButton* option) : QObject(option), option_(option) {
        option->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, this, [this] { KeepOneTabStop(exclusiveOptionsOf(option_)); });
        }
        return false;
    }

private:
    QAbstractButton* option_;
};

// One page tab of a tab bar.
class PageTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = bar_->currentIndex() == index_;
        state.focused = state.selected && bar_->hasFocus();
        state.disabled = !bar_->isTabEnabled(index_);
        state.invisible = !bar_->isVisible();
        return state;
    }
    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRect r = bar_->tabRect(index_);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return QString();
        return WithoutAccessMark(bar_->tabText(index_));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid() && bar_->isTabEnabled(index_))
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// Qt's own interface of a tab bar reads its current page as its name; this one reads the name it
// was given, the current page as its value: its caption as text, its place (from 1) as number,
// which is all of the value that reaches assistive technology on this desktop.
class PageTabs : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PageTabs(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~PageTabs() override {
        for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return bar()->currentIndex() + 1; }
    void setCurrentValue(const QVariant& value) override {
        const int index = value.toInt() - 1;
        if (index >= 0 && index < bar()->count() && bar()->isTabEnabled(index))
            bar()->setCurrentIndex(index);
    }
    QVariant maximumValue() const override { return bar()->count(); }
    QVariant minimumValue() const override { return 1; }
    QVariant minimumStepSize() const override { return 1; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return WithoutAccessMark(bar()->tabText(bar()->currentIndex()));
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Description ? describedOnce(*this, text) : text;
    }
    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count()) return nullptr;
        if (!tabs_.contains(index))
            tabs_.insert(index,
                         QAccessible::registerAccessibleInterface(new PageTab(bar(), index)));
        return QAccessible::accessibleInterface(tabs_.value(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        return tabs_.key(id, -1);
    }
    QAccessibleInterface* focusChild() const override {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    mutable QHash<int, QAccessible::Id> tabs_;
};

// Taking the focus, a tab bar is announced as its list; the page tab that has the focus is
// announced after it, as Qt does only when the page changes.
class PageTabFocus : public QObject {
public:
    explicit PageTabFocus(QTabBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // After the list's own announcement, which follows the focus event.
            QTimer::singleShot(0, this, [this] {
                if (!QAccessible::isActive() || !bar_->hasFocus() || bar_->currentIndex() < 0)
                    return;
                QAccessibleEvent focus(bar_, QAccessible::Focus);
                focus.setChild(bar_->currentIndex());
                QAccessible::updateAccessibility(&focus);
            });
        }
        return false;
    }

private:
    QTabBar* bar_;
};

// A label that shows a changing value (nothing, at times) without saying what it is: read as
// its name, what it shows as its description.
class NamedDisplay : public QAccessibleWidget {
public:
    explicit NamedDisplay(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A slider read as the count it sets, min + max − its value.
class ReversedSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ReversedSlider(QAbstractSlider* slider)
        : QAccessibleWidget(slider, slider->inherits("QScrollBar") ? QAccessible::ScrollBar
                                                                   : QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(count(slider()->value()));
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Description ? describedOnce(*this, text) : text;
    }
    QVariant currentValue() const override { return count(slider()->value()); }
    void setCurrentValue(const QVariant& value) override {
        slider()->setValue(count(value.toInt()));
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

private:
    QAbstractSlider* slider() const { return static_cast<QAbstractSlider*>(widget()); }
    // The same sum turns a value into its count and back.
    int count(int value) const { return slider()->minimum() + slider()->maximum() - value; }
};

// The keys of a reversed slider, each moving the count its own way whatever Qt's own
// direction for the orientation is.
class ReversedKeys : public QObject {
public:
    explicit ReversedKeys(QAbstractSlider* slider) : QObject(slider), slider_(slider) {
        slider->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QKeyEvent* key = plainKeyPress(event);
        if (key == nullptr) return false;
        // Moving the value down raises the count.
        static const QHash<int, QAbstractSlider::SliderAction> kActions{
            {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
            {Qt::Key_Right, QAbstractSlider::SliderSingleStepSub},
            {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
            {Qt::Key_Left, QAbstractSlider::SliderSingleStepAdd},
            {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
            {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
            {Qt::Key_Home, QAbstractSlider::SliderToMaximum},
            {Qt::Key_End, QAbstractSlider::SliderToMinimum}};
        const auto action = kActions.constFind(key->key());
        if (action == kActions.constEnd()) return false;
        slider_->triggerAction(*action);
        return true;
    }

private:
    QAbstractSlider* slider_;
};

// A QWidget, or one of our own classes made directly on it.
bool isPlainWidget(const QWidget* widget) {
    const QMetaObject* meta = widget->metaObject();
    while (meta != nullptr && meta != &QWidget::staticMetaObject &&
           !QByteArrayView(meta->className()).startsWith("Q"))
        meta = meta->superClass();
    return meta == &QWidget::staticMetaObject;
}

bool hasMenu(const QAbstractButton* button) {
    if (auto* tool = qobject_cast<const QToolButton*>(button)) return tool->menu() != nullptr;
    if (auto* push = qobject_cast<const QPushButton*>(button)) return push->menu() != nullptr;
    return false;
}

// The menu that shows action: the open one among those that hold it, else the first.
QMenu* menuOf(const QAction* action) {
    QMenu* first = nullptr;
    for (QObject* o : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(o);
        if (menu == nullptr) continue;
        if (menu->isVisible()) return menu;
        if (first == nullptr) first = menu;
    }
    return first;
}

// A checkable item of a menu. The desktop's bridge has no check-menu-item role and Qt reads the
// item as a plain menu item, whose state a screen reader says only when it is on; read as a
// check box (a radio button in an exclusive group), it is heard on and off alike.
class CheckMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit CheckMenuItem(QAction* action) : action_(action) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    bool isValid() const override { return action_ && menuOf(action_) != nullptr; }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        const QMenu* menu = isValid() ? menuOf(action_) : nullptr;
        return menu ? menu->windowHandle() : nullptr;
    }
    QAccessible::Role role() const override {
        const QActionGroup* group = action_ ? action_->actionGroup() : nullptr;
        return group && group->isExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) return state;
        const QMenu* menu = menuOf(action_);
        state.focusable = true;
        state.focused = menu->activeAction() == action_;
        state.hotTracked = state.focused;
        state.disabled = !action_->isEnabled();
        state.invisible = !action_->isVisible() || !menu->isVisible();
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        return state;
    }
    QRect rect() const override {
        if (!isValid()) return QRect();
        const QMenu* menu = menuOf(action_);
        const QRect r = menu->actionGeometry(action_);
        return QRect(menu->mapToGlobal(r.topLeft()), r.size());
    }
    QString text(QAccessible::Text t) const override {
        if (!action_) return QString();
        if (t == QAccessible::Name) return WithoutAccessMark(action_->text());
        if (t == QAccessible::Accelerator) return action_->shortcut().toString();
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* parent() const override {
        return isValid() ? QAccessible::queryAccessibleInterface(menuOf(action_)) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override {
        if (!action_ || !action_->isEnabled()) return {};
        return {pressAction(), toggleAction()};
    }
    void doAction(const QString& name) override {
        if ((name == pressAction() || name == toggleAction()) && action_ && action_->isEnabled())
            action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> action_;
};

// A widget shown only for its look (a program's picture beside its name), which a screen reader
// passes over.
bool isDecoration(const QWidget* w) { return w->property(kDecoration).toBool(); }

// A widget read with only those of its child widgets that isRead lets through.
class ReadSomeChildren : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    int childCount() const override { return static_cast<int>(readChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = readChildren();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(readChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

protected:
    virtual bool isRead(const QWidget* child) const = 0;

private:
    QList<QWidget*> readChildren() const {
        QList<QWidget*> children;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w != nullptr && !w->isWindow() && isRead(w)) children << w;
        }
        return children;
    }
};

// A window that holds such a widget, read as Qt reads it but without that widget.
class WithoutDecoration : public ReadSomeChildren {
public:
    explicit WithoutDecoration(QWidget* window)
        : ReadSomeChildren(
              window, qobject_cast<QDialog*>(window) ? QAccessible::Dialog : QAccessible::Window) {}

protected:
    bool isRead(const QWidget* child) const override { return !isDecoration(child); }
};

bool holdsDecoration(const QWidget* window) {
    for (const QObject* o : window->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w != nullptr && isDecoration(w)) return true;
    }
    return false;
}

// A message box read as an alert: its title, and its message once, as the message. The label
// that shows the message and the picture of its icon are not read again.
class MessageBoxRead : public ReadSomeChildren {
public:
    explicit MessageBoxRead(QMessageBox* box) : ReadSomeChildren(box, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        if (t == QAccessible::Name) return box->windowTitle();
        if (t == QAccessible::Description) return box->text();
        return QAccessibleWidget::text(t);
    }

protected:
    bool isRead(const QWidget* child) const override {
        return child->objectName() != QLatin1String("qt_msgbox_label") &&
               child->objectName() != QLatin1String("qt_msgboxex_icon_label");
    }
};

QAccessibleInterface* controlFactory(const QString&, QObject* object) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (action->isCheckable() && !action->isSeparator() && action->menu() == nullptr &&
            menuOf(action) != nullptr)
            return new CheckMenuItem(action);
        return nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(object)) return new MessageBoxRead(box);
    for (QObject* child : widget->children()) {
        auto* activator = dynamic_cast<Activator*>(child);
        if (activator != nullptr && activator->offersPress())
            return new PressableControl(widget, activator);
    }
    if (auto* box = qobject_cast<QComboBox*>(object)) return new NamedComboBox(box);
    if (auto* bar = qobject_cast<QTabBar*>(object)) return new PageTabs(bar);
    if (auto* label = qobject_cast<QLabel*>(object); label && label->property(kDisplay).toBool())
        return new NamedDisplay(label);
    // A dialog's row of buttons that nobody named (Qt's own questions): read as what it holds.
    if (auto* row = qobject_cast<QDialogButtonBox*>(object); row && row->accessibleName().isEmpty())
        return new ButtonRow(row);
    if (auto* slider = qobject_cast<QAbstractSlider*>(object);
        slider && slider->property(kReversed).toBool())
        return new ReversedSlider(slider);
    // A line drawn between the parts of a window: a separator, not a frame around nothing.
    if (auto* line = qobject_cast<QFrame*>(object);
        line && line->metaObject() == &QFrame::staticMetaObject &&
        (line->frameShape() == QFrame::HLine || line->frameShape() == QFrame::VLine))
        return new ReadWidget(line, QAccessible::Separator);
    if (widget->isWindow() && holdsDecoration(widget)) return new WithoutDecoration(widget);
    // A tool window of plain widgets (the palette and its aids): a window with its caption, not
    // the filler Qt reads it as.
    if (widget->isWindow() && widget->windowType() == Qt::Tool && isPlainWidget(widget))
        return new ReadWidget(widget, QAccessible::Window);
    if (widget->property(kOptionGroup).toBool())
        return new ReadWidget(widget, QAccessible::Grouping);
    auto* button = qobject_cast<QAbstractButton*>(object);
    // A button that opens a menu keeps Qt's interface with its show-menu action.
    if (button == nullptr || hasMenu(button)) return nullptr;
    return new ClickingButton(button);
}

}  // namespace

void NamePictureButton(QAbstractButton* button, const QString& name) {
    button->setAccessibleName(name);
    button->setToolTip(name);
}

void NamePictureButton(QAction* action, const QString& name) {
    action->setText(name);
    action->setIconText(name);
    action->setToolTip(name);
}

void NameControl(QWidget* control, const QString& label) {
    const QString name = WithoutAccessMark(label);
    control->setAccessibleName(name);
    if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
        box->lineEdit()->setAccessibleName(name);
}

QString WithoutAccessMark(const QString& caption) {
    // "戻す(&Z)" reads 戻す, "&Open" reads Open and "A && B" reads A & B.
    static const QRegularExpression kMark(QStringLiteral("\\(&[^&)]\\)"));
    QString text = caption;
    text.remove(kMark);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out.trimmed();
}

void NameOptionGroup(QWidget* holder, const QString& name) {
    holder->setProperty(kOptionGroup, true);
    holder->setAccessibleName(name);
    // Asked about already while assistive technology listens: that answer reads no group.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(holder);
    if (known != nullptr && known->role() != QAccessible::Grouping)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

void ClickOnAccessibleActions() {
    static const bool installed = [] {
        QAccessible::installFactory(controlFactory);
        return true;
    }();
    (void)installed;
}

void ActivateOnKeyAndAction(QWidget* control, std::function<void()> activate) {
    new Activator(control, std::move(activate), true);
    control->setFocusPolicy(Qt::StrongFocus);
    // While assistive technology listens, the control may have been asked about already (its
    // name was set): that answer knows nothing of the press.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(control);
    if (known != nullptr && dynamic_cast<PressableControl*>(known) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}

void ActivateOnKeys(QWidget* control, std::function<void()> activate) {
    new Activator(control, std::move(activate), false);
}

QPushButton* dialogButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAccessibleName(WithoutAccessMark(caption));
    // Made before it has a parent, so Qt's own choice (by the dialog it belongs to) is not
    // known yet.
    button->setAutoDefault(true);
    return button;
}

void ReadReversed(QAbstractSlider* slider) {
    slider->setProperty(kReversed, true);
    new ReversedKeys(slider);
    // Asked about already while assistive technology listens: that answer reads the value.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(slider);
    if (known != nullptr && dynamic_cast<ReversedSlider*>(known) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

void KeepOneTabStop(const QList<QAbstractButton*>& options) {
    const auto choosable = [](const QAbstractButton* b) {
        return b->isEnabled() && !b->isHidden();
    };
    QAbstractButton* stop = nullptr;
    for (QAbstractButton* b : options) {
        if (stop == nullptr && b->isChecked() && choosable(b)) stop = b;
    }
    for (qsizetype i = 0; stop == nullptr && i < options.size(); ++i) {
        if (choosable(options[i])) stop = options[i];
    }
    for (QAbstractButton* b : options)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TabToCheckedOptions(QWidget* window) {
    for (QRadioButton* radio : window->findChildren<QRadioButton*>()) {
        if (radio->group() == nullptr && !radio->autoExclusive()) continue;
        KeepOneTabStop(exclusiveOptionsOf(radio));
        new TabStopKeeper(radio);
    }
}

void NameButtonRow(QWidget* holder) { NameOptionGroup(holder, buttonRowName()); }

void NamePageTabs(QTabBar* bar, const QString& name) {
    bar->setAccessibleName(name);
    new PageTabFocus(bar);
}

void HideFromReader(QWidget* decoration) {
    decoration->setProperty(kDecoration, true);
    // Its window asked about already while assistive technology listens: that answer holds it.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(decoration->window());
    if (known != nullptr && dynamic_cast<WithoutDecoration*>(known) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

void NameDisplay(QLabel* label, const QString& name) {
    label->setProperty(kDisplay, true);
    label->setAccessibleName(name);
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(label);
    if (known != nullptr && dynamic_cast<NamedDisplay*>(known) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

void FocusFirstItem(QMenu* menu) {
    if (menu->activeAction() != nullptr) return;
    // As the Down key would: a first item that holds a menu is made current without opening it,
    // which setActiveAction would do.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &down);
}

void MenuBarFromKeyboard(QMenuBar* bar) {
    if (!bar->isVisible() || !bar->isEnabled() || !bar->window()->isActiveWindow()) return;
    // Qt has no call for it: the menu bar takes the keyboard on Alt pressed and released alone,
    // which it watches for in its window and then in the whole program. (A modifier key's event
    // reads its own modifier turned over: none given reads as Alt held.)
    QKeyEvent alt(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(bar->window(), &alt);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QWidget* focus = QApplication::focusWidget();
    QCoreApplication::sendEvent(focus != nullptr ? focus : bar->window(), &release);
}
