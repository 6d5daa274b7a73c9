#include "rowwindow/option_keys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPointer>

namespace {

bool choosable(const QAbstractButton* b) { return b->isEnabled() && !b->isHidden(); }

class OptionKeys : public QObject {
public:
    static OptionKeys& instance() {
        static auto* keys = new OptionKeys;
        return *keys;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!button->property(kEnter).toBool()) return false;
                if (!key->isAutoRepeat() && choosable(button)) button->click();
                return true;
            case Qt::Key_Left:
            case Qt::Key_Right:
                return step(button, key->key() == Qt::Key_Right ? 1 : -1);
            default:
                return false;
        }
    }

private:
    bool step(QAbstractButton* button, int direction) {
        QButtonGroup* group = button->group();
        if (group == nullptr || !group->property(kArrows).toBool()) return false;
        const QList<QAbstractButton*> options = group->buttons();
        for (qsizetype i = options.indexOf(button) + direction; i >= 0 && i < options.size();
             i += direction) {
            QPointer<QAbstractButton> next = options[i];
            if (!choosable(next)) continue;
            next->click();
            if (next && choosable(next)) {
                next->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            }
            break;
        }
        return true;
    }

public:
    static constexpr const char* kEnter = "morvelPressWithEnter";
    static constexpr const char* kArrows = "morvelChooseWithArrows";
};

}  // namespace

void ChooseWithArrows(QButtonGroup* group) {
    group->setProperty(OptionKeys::kArrows, true);
    for (QAbstractButton* b : group->buttons()) b->installEventFilter(&OptionKeys::instance());
}

void KeepOneTabStop(QButtonGroup* group) {
    const QList<QAbstractButton*> options = group->buttons();
    // The buttons' own state: the group's record of its checked button is not kept while the
    // group is not exclusive.
    QAbstractButton* stop = nullptr;
    for (QAbstractButton* b : options) {
        if (stop == nullptr && b->isChecked() && choosable(b)) stop = b;
    }
    for (qsizetype i = 0; stop == nullptr && i < options.size(); ++i) {
        if (choosable(options[i])) stop = options[i];
    }
    for (QAbstractButton* b : options) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void PressWithEnter(QAbstractButton* button) {
    button->setProperty(OptionKeys::kEnter, true);
    button->installEventFilter(&OptionKeys::instance());
}
