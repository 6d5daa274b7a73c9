// The main window's child windows and tool windows: the keys that go through them, the window
// menu's list and arrangements, the palette's place below the current row.

#include <QApplication>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "core/score_store.h"
#include "core/twips.h"
#include "mainwindow/main_window.h"
#include "mainwindow/wizard.h"
#include "platform/accessible_controls.h"
#include "render/input_gate.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/row_window.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/vx_set_flet.h"

namespace {

// Watches the menu bar that F10 took from another window. When the bar lets the keyboard go of
// itself (Escape, F10 or Alt again, or a command chosen), Qt gives it to this window's own
// control and a chosen command runs after: the window it came from takes it back once that is
// done, unless the command showed a dialog or a menu or gave the keyboard to another window. A
// click elsewhere or another window taking the keyboard ends the watch.
class MenuBarReturn : public QObject {
public:
    MenuBarReturn(QMenuBar* bar, QPointer<QWidget> window)
        : QObject(bar), window_(std::move(window)) {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason) return false;  // one of its menus opened
        deleteLater();
        if (reason != Qt::MenuBarFocusReason) return false;
        auto* bar = static_cast<QMenuBar*>(parent());
        QTimer::singleShot(0, bar, [bar, window = window_] {
            if (QApplication::activeModalWidget() != nullptr ||
                QApplication::activePopupWidget() != nullptr || !bar->window()->isActiveWindow())
                return;
            GiveFocusTo(window);
        });
        return false;
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

void MainWindow::installWindowKeys() {
    // F6 and Shift+F6 from whichever window of the program is active.
    for (const auto& [key, step] : {std::pair{QKeySequence(Qt::Key_F6), 1},
                                    std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F6), -1}}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { cycleWindows(step); });
    }
    // Ctrl+Tab and Ctrl+Shift+Tab go on to the next and previous child window in the order of
    // the window menu, each press at once: with Ctrl held down every open window is reached.
    // From every window of the program, as F6.
    for (const auto& [key, step] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, step = step] { stepChildWindows(step); });
    }
    // F10 takes the menu bar from every window of the program, as Alt alone does here.
    auto* toMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
    toMenuBar->setContext(Qt::ApplicationShortcut);
    connect(toMenuBar, &QShortcut::activated, this, [this] { menuBarFromKeyboard(); });
    // Ctrl+W (Ctrl+F4) closes the current child window wherever the focus is in the main window
    // or its tool windows; the child windows' own shortcut gives way to it.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            const QWidget* from = QApplication::activeWindow();
            const bool ours = from == this || (from != nullptr && from->parentWidget() == this &&
                                               from->windowType() == Qt::Tool);
            if (QMdiSubWindow* sub = mdi_->currentSubWindow(); ours && sub) sub->close();
        });
    }
}

void MainWindow::menuBarFromKeyboard() {
    if (QApplication::activePopupWidget() != nullptr) return;
    if (isActiveWindow()) {
        takeMenuBar();
        return;
    }
    // From a tool window or the wizard: once this window is active. Any other window becoming
    // active first ends the wait.
    const QPointer<QWidget> from = QApplication::activeWindow();
    auto* wait = new QObject(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, wait, [this, wait, from](QWindow* window) {
        if (window == nullptr) return;
        wait->deleteLater();
        if (window != windowHandle()) return;
        takeMenuBar();
        if (menuBar()->hasFocus()) giveBackAfterMenuBar(from);
    });
    raise();
    activateWindow();
}

void MainWindow::takeMenuBar() {
    // The bar gives the keyboard back to the control of this window that had it, never to
    // itself: a command of a menu run from another window leaves this window's focus on the bar.
    if (const QWidget* f = focusWidget();
        f == nullptr || (f == menuBar() && menuBar()->activeAction() == nullptr))
        FocusCurrentRow();
    MenuBarFromKeyboard(menuBar());
}

void MainWindow::giveBackAfterMenuBar(QPointer<QWidget> window) {
    new MenuBarReturn(menuBar(), std::move(window));
}

void MainWindow::subWindowActivated(QMdiSubWindow* sub) {
    if (!sub) return;
    // The main window's Ctrl+W closes the child window from wherever the focus is; the child
    // window's own would make the key ambiguous.
    if (QMenu* menu = sub->systemMenu()) {
        for (QAction* a : menu->actions()) {
            for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
                if (a->shortcuts().contains(key)) a->setShortcuts(QList<QKeySequence>());
            }
        }
    }
    auto* row = qobject_cast<RowWindow*>(sub->widget());
    if (!row || row->isUnloading()) return;
    // Qt gives a clicked child window the focus, and with it the activation, before the input
    // gate refuses the click: while busy the row the work made current stays in front.
    if (CommandsRefused() && !RowWindow::bringingToFront()) {
        if (auto* current = dynamic_cast<RowWindow*>(CurDanForm());
            current && current != row && current->subWindow()) {
            mdi_->setActiveSubWindow(current->subWindow());
        }
        return;
    }
    QPointer<RowWindow> guarded(row);
    runHandler([guarded] {
        if (guarded) guarded->activateIfChanged();
    });
    keepRowInReach();
}

void MainWindow::fillWindowMenu() {
    for (QAction* a : windowListActions_) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    int n = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isVisible() && !sub->isMinimized()) continue;
        ++n;
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()), windowMenu_);
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) mdi_->setActiveSubWindow(target);
        });
        windowMenu_->addAction(a);
        windowListActions_.push_back(a);
    }
    windowListSeparator_->setVisible(n > 0);
}

void MainWindow::tileSubWindows(Qt::Orientation along) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized()) windows << sub;
    }
    if (windows.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (along == Qt::Vertical) {
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

std::vector<QWidget*> MainWindow::cycledWindows() const {
    std::vector<QWidget*> windows{const_cast<MainWindow*>(this)};
    auto* palette = dynamic_cast<PaletteWindow*>(vxSetFletInstance());
    if (palette && palette->isVisible()) windows.push_back(palette);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != palette && w->isWindow() && w->windowType() == Qt::Tool && w->isVisible()) {
            windows.push_back(w);
        }
    }
    if (VxWizard* wizard = wizardInstance(); wizard && wizard->isVisible()) {
        windows.push_back(wizard);
    }
    return windows;
}

void MainWindow::stepChildWindows(int step) {
    // The child windows in the order of the window menu, and the open wizard after them.
    std::vector<QWidget*> stops;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->isVisible() || sub->isMinimized()) stops.push_back(sub);
    }
    if (VxWizard* wizard = wizardInstance(); wizard && wizard->isVisible()) {
        stops.push_back(wizard);
    }
    if (stops.empty()) return;
    const auto n = static_cast<int>(stops.size());
    const QWidget* from = QApplication::activeWindow() == wizardInstance()
                              ? static_cast<QWidget*>(wizardInstance())
                              : mdi_->currentSubWindow();
    const auto at = std::find(stops.begin(), stops.end(), from);
    const int index =
        at == stops.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - stops.begin());
    QWidget* to = stops[static_cast<size_t>(((index + step) % n + n) % n)];
    if (to == wizardInstance()) {
        GiveFocusTo(to);
        return;
    }
    auto* sub = static_cast<QMdiSubWindow*>(to);
    activateWindow();
    mdi_->setActiveSubWindow(sub);
    // The row window takes the focus only by the keyboard.
    if (auto* row = qobject_cast<RowWindow*>(sub->widget()); row && row == CurDanForm())
        FocusCurrentRow();
}

void MainWindow::cycleWindows(int step) {
    const std::vector<QWidget*> windows = cycledWindows();
    const auto n = static_cast<int>(windows.size());
    const auto at = std::find(windows.begin(), windows.end(), QApplication::activeWindow());
    const int from = at == windows.end() ? 0 : static_cast<int>(at - windows.begin());
    QWidget* to = windows[static_cast<size_t>(((from + step) % n + n) % n)];
    if (to == this) {
        FocusCurrentRow();
    } else if (auto* palette = dynamic_cast<PaletteWindow*>(to)) {
        palette->TakeFocus();
    } else {
        GiveFocusTo(to);
    }
}

bool MainWindow::focusNextPrevChild(bool next) {
    // Of the child windows only the current row is a Tab stop.
    QWidget* from = focusWidget();
    if (from == nullptr) return QMainWindow::focusNextPrevChild(next);
    return MoveFocusInFrame(from, next);
}

void MainWindow::arrangeIcons() {
    int x = 0;
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

void MainWindow::placePalette(VxSetFlet& palette) {
    // Below the current row window, at the main window's left edge (screen twips).
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    double rowHeight = 0;
    if (auto* row = dynamic_cast<RowWindow*>(CurDanForm()); row && row->subWindow()) {
        rowHeight = row->subWindow()->height() * TwipsPerPixelY();
    }
    palette.Left = (origin.x() + 2) * TwipsPerPixelX();
    palette.Top = (origin.y() + 12) * TwipsPerPixelY() + tbToolBarPlace.Top +
                  2 * tbToolBarPlace.Height + rowHeight;
    if (auto* window = dynamic_cast<PaletteWindow*>(&palette)) window->PlaceAgain();
    palette.SetVisible(true);
}

void MainWindow::placePaletteAgain() {
    auto* palette = dynamic_cast<PaletteWindow*>(vxSetFletInstance());
    if (palette == nullptr || !palette->isVisible() || !CurDanForm()) return;
    placePalette(*palette);
    palette->syncFromData();
}
