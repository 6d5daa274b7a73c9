#include "rowwindow/tool_windows.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMargins>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QSize>
#include <QWidget>

#include "core/score_store.h"
#include "platform/window_services.h"
#include "rowwindow/row_window.h"
#include "windowmodels/window_placement.h"

namespace {

bool isTabStop(const QWidget* w, const QWidget* frame) {
    if (w->window() != frame || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
        !w->isVisibleTo(frame)) {
        return false;
    }
    if (qobject_cast<const QMdiArea*>(w)) return false;
    // Of the child windows only the active one's controls, not its frame: Ctrl+Tab goes from
    // window to window.
    for (const QWidget* p = w; p != nullptr && p != frame; p = p->parentWidget()) {
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(p)) {
            return w != sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
        }
    }
    return true;
}

// The frame a window manager is going to put round a window it has not framed yet: the main
// window's. Nothing once the window's own frame is known.
QMargins frameToCome(const QWidget* window) {
    const QWidget* main = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (window->frameGeometry() != window->geometry() || main == nullptr || !main->isVisible())
        return {};
    const QRect frame = main->frameGeometry();
    const QRect inside = main->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

// Lets the shortcut override of Ctrl+Tab pass its control by, unanswered.
class CtrlTabPasser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
               (key->modifiers() & Qt::ControlModifier);
    }
};

}  // namespace

QSize FrameSizeOf(const QWidget* window) {
    return window->frameGeometry().size().grownBy(frameToCome(window));
}

void MoveFrameTo(QWidget* window, QPoint at) {
    // A shown window not framed yet is placed by its inside; before it is made, Qt places the
    // frame itself once known.
    const QMargins toCome =
        window->testAttribute(Qt::WA_WState_Created) ? frameToCome(window) : QMargins();
    window->move(at + QPoint(toCome.left(), toCome.top()));
    // The frame's corner where it was placed, on platforms whose move places the inside.
    if (const QPoint off = at - window->frameGeometry().topLeft(); toCome.isNull() && !off.isNull())
        window->move(window->pos() + off);
}

void ShowToolWindowAt(QWidget* window, QPoint wanted) {
    window->move(wanted);
    window->show();
    MoveFrameTo(window, PlaceClearOf(wanted, FrameSizeOf(window), ToolWindowRoom(window)));
    window->raise();
}

void GiveFocusTo(QWidget* window) {
    if (window == nullptr || !window->isVisible()) return;
    window->raise();
    window->activateWindow();
    // An active window without a focused control gives it to its first Tab stop.
    if (QWidget* last = window->focusWidget()) last->setFocus(Qt::ActiveWindowFocusReason);
}

void FocusCurrentRow() {
    auto* row = dynamic_cast<RowWindow*>(CurDanForm());
    if (row != nullptr && row->isVisible()) {
        row->window()->activateWindow();
        row->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    // Without a row, the main window all the same: its menus and other windows stay in reach.
    GiveFocusTo(mainWidget());
}

void ReturnToRowOnEscape(QWidget* window) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, [] { FocusCurrentRow(); });
}

void LeaveCtrlTabToTheProgram(QWidget* control) {
    control->installEventFilter(new CtrlTabPasser(control));
}

bool MoveFocusInFrame(QWidget* from, bool next) {
    const QWidget* frame = from->window();
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isTabStop(w, frame)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}
