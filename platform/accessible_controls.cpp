#include "platform/accessible_controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <utility>

namespace {

QAccessible::Role roleOf(const QAbstractButton* button) {
    if (qobject_cast<const QCheckBox*>(button)) return QAccessible::CheckBox;
    if (qobject_cast<const QRadioButton*>(button)) return QAccessible::RadioButton;
    return QAccessible::Button;
}

// Qt's own interface toggles a checkable button without a click (its clicked handler never
// runs) and presses others a moment later; this one clicks at once in both cases.
class ClickingButton : public QAccessibleWidget {
public:
    explicit ClickingButton(QAbstractButton* button) : QAccessibleWidget(button, roleOf(button)) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        // A name taken from a caption is read without its access mark.
        if (t == QAccessible::Name)
            text = WithoutAccessMark(text.isEmpty() ? button()->text() : text);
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
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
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
        return QAccessibleWidget::text(t);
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

bool hasMenu(const QAbstractButton* button) {
    if (auto* tool = qobject_cast<const QToolButton*>(button)) return tool->menu() != nullptr;
    if (auto* push = qobject_cast<const QPushButton*>(button)) return push->menu() != nullptr;
    return false;
}

QAccessibleInterface* controlFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    for (QObject* child : widget->children()) {
        auto* activator = dynamic_cast<Activator*>(child);
        if (activator != nullptr && activator->offersPress())
            return new PressableControl(widget, activator);
    }
    if (auto* box = qobject_cast<QComboBox*>(object)) return new NamedComboBox(box);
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
