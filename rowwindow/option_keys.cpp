#include "rowwindow/option_keys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPointer>
#include <utility>

#include "platform/accessible_controls.h"

namespace {

bool choosable(const QAbstractButton* b) { return b->isEnabled() && !b->isHidden(); }

// What the arrows of one group may choose besides an enabled, shown option; a child of the group.
class ArrowRule : public QObject {
public:
    ArrowRule(QButtonGroup* group, std::function<bool(const QAbstractButton*)> canChoose)
        : QObject(group), canChoose_(std::move(canChoose)) {}
    bool allows(const QAbstractButton* b) const {
        return choosable(b) && (!canChoose_ || canChoose_(b));
    }

private:
    std::function<bool(const QAbstractButton*)> canChoose_;
};

const ArrowRule* arrowRuleOf(const QButtonGroup* group) {
    return group ? group->findChild<ArrowRule*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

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
            case Qt::Key_Home:
            case Qt::Key_End:
                return jump(button, key->key() == Qt::Key_End);
            case Qt::Key_Up:
            case Qt::Key_Down:
                // A group on its own: the arrows across its options choose as Left and Right do.
                if (button->group() && !button->group()->property(kBelow).isValid())
                    return step(button, key->key() == Qt::Key_Down ? 1 : -1);
                return toRow(button, key->key() == Qt::Key_Down ? kBelow : kAbove);
            default:
                return false;
        }
    }

private:
    bool step(QAbstractButton* button, int direction) {
        const ArrowRule* rule = arrowRuleOf(button->group());
        if (rule == nullptr) return false;
        const QList<QAbstractButton*> options = button->group()->buttons();
        chooseFrom(*rule, options, options.indexOf(button) + direction, direction, true);
        return true;
    }

    // Home and End: the first or the last option that can be chosen.
    bool jump(QAbstractButton* button, bool toEnd) {
        const ArrowRule* rule = arrowRuleOf(button->group());
        if (rule == nullptr) return false;
        const QList<QAbstractButton*> options = button->group()->buttons();
        chooseFrom(*rule, options, toEnd ? options.size() - 1 : 0, toEnd ? -1 : 1, false);
        return true;
    }

    // Chooses the first option that can be chosen from index on in direction, as a click does,
    // and gives it the focus; an option already chosen is clicked again only when asked.
    static void chooseFrom(const ArrowRule& rule, const QList<QAbstractButton*>& options,
                           qsizetype index, int direction, bool clickChosen) {
        for (qsizetype i = index; i >= 0 && i < options.size(); i += direction) {
            QPointer<QAbstractButton> next = options[i];
            if (!rule.allows(next)) continue;
            if (clickChosen || !next->isChecked()) next->click();
            if (next && choosable(next)) {
                next->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            }
            break;
        }
    }

    // Up and Down: the Tab stop of the nearest row above or below that is shown; the choice
    // stays. A row that cannot be used has no Tab stop.
    static bool toRow(QAbstractButton* button, const char* side) {
        QButtonGroup* group = button->group();
        if (group == nullptr || !group->property(side).isValid()) return false;
        for (auto* row = qobject_cast<QButtonGroup*>(group->property(side).value<QObject*>());
             row != nullptr;
             row = qobject_cast<QButtonGroup*>(row->property(side).value<QObject*>())) {
            for (QAbstractButton* option : row->buttons()) {
                if ((option->focusPolicy() & Qt::TabFocus) &&
                    option->isVisibleTo(option->window())) {
                    option->setFocus(side == kBelow ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    return true;
                }
            }
        }
        return true;
    }

public:
    static constexpr const char* kEnter = "morvelPressWithEnter";
    static constexpr const char* kAbove = "morvelRowAbove";
    static constexpr const char* kBelow = "morvelRowBelow";
};

}  // namespace

void ChooseWithArrows(QButtonGroup* group, std::function<bool(const QAbstractButton*)> canChoose) {
    delete const_cast<ArrowRule*>(arrowRuleOf(group));
    new ArrowRule(group, std::move(canChoose));
    for (QAbstractButton* b : group->buttons()) b->installEventFilter(&OptionKeys::instance());
}

void KeepOneTabStop(QButtonGroup* group) {
    // The buttons' own state: the group's record of its checked button is not kept while the
    // group is not exclusive.
    KeepOneTabStop(group->buttons());
}

void PressWithEnter(QAbstractButton* button) {
    button->setProperty(OptionKeys::kEnter, true);
    button->installEventFilter(&OptionKeys::instance());
}

void StackRows(const std::vector<QButtonGroup*>& rows) {
    // The rows at the ends keep a null neighbour: Up on the top row goes nowhere else.
    for (size_t i = 0; i < rows.size(); ++i) {
        QObject* above = i > 0 ? rows[i - 1] : nullptr;
        QObject* below = i + 1 < rows.size() ? rows[i + 1] : nullptr;
        rows[i]->setProperty(OptionKeys::kAbove, QVariant::fromValue(above));
        rows[i]->setProperty(OptionKeys::kBelow, QVariant::fromValue(below));
    }
}
