// Where the main window and its tool windows lie on the screen: the frame on the screen's
// available area, the room a tool window is placed in, the current row kept in reach of the
// area's scroll bars, and the places kept in the window's data.

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "core/score_store.h"
#include "core/twips.h"
#include "mainwindow/main_window.h"
#include "mainwindow/row_area.h"
#include "rowwindow/row_window.h"

namespace {

int pixelsX(double twips) { return qRound(twips / TwipsPerPixelX()); }
int pixelsY(double twips) { return qRound(twips / TwipsPerPixelY()); }

// A strip of the screen: a widget's rectangle, or none while it is hidden.
QRect onScreen(const QWidget* w) {
    if (w == nullptr || !w->isVisible()) return {};
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

}  // namespace

QRect MainWindow::wholeArea() const {
    const QMargins out = static_cast<RowArea*>(mdi_)->leftOut();
    return onScreen(mdi_->viewport()).adjusted(-out.left(), -out.top(), out.right(), out.bottom());
}

void MainWindow::keepRowInReach() {
    if (rowReachQueued_) return;
    rowReachQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        rowReachQueued_ = false;
        auto* area = static_cast<RowArea*>(mdi_);
        auto* row = dynamic_cast<RowWindow*>(CurDanForm());
        QMargins out;
        if (row != nullptr && row->subWindow() != nullptr && isVisible()) {
            const QRect whole = wholeArea();
            const QRect rowRect = onScreen(row->subWindow()) & whole;
            for (const QWidget* tool : QApplication::topLevelWidgets()) {
                if (tool->parentWidget() != this || !tool->isVisible() ||
                    tool->windowType() != Qt::Tool)
                    continue;
                const QRect covered = tool->frameGeometry() & rowRect;
                if (covered.isEmpty()) continue;
                // The smaller strip of the area: below the tool window's top, or right of its left.
                const int below = whole.bottom() + 1 - tool->frameGeometry().top();
                const int right = whole.right() + 1 - tool->frameGeometry().left();
                if (below <= right) {
                    out.setBottom(std::max(out.bottom(), below));
                } else {
                    out.setRight(std::max(out.right(), right));
                }
            }
            // Never the whole area.
            out.setBottom(std::min(out.bottom(), whole.height() / 2));
            out.setRight(std::min(out.right(), whole.width() / 2));
        }
        area->leaveOut(out);
        // A tool window placed before the window manager framed it, on the frame it was
        // expected to get: on the screen with the frame it has.
        if (const QScreen* s = screen()) {
            const QRect room = s->availableGeometry();
            for (QWidget* tool : QApplication::topLevelWidgets()) {
                if (tool->parentWidget() != this || !tool->isVisible() ||
                    tool->windowType() != Qt::Tool || tool->frameGeometry() == tool->geometry())
                    continue;
                const QRect frame = tool->frameGeometry();
                const QPoint at(
                    std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())),
                    std::max(room.top(),
                             std::min(frame.top(), room.bottom() + 1 - frame.height())));
                if (at != frame.topLeft()) tool->move(tool->pos() + at - frame.topLeft());
            }
        }
    });
}

void MainWindow::Show() {
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    QRect wanted(pixelsX(Left), pixelsY(Top), pixelsX(Width), pixelsY(Height));
    // The size it was closed at, as far as the screen holds it; the window manager's title bar
    // comes above the inside.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    constexpr int border = 4;
    wanted.setWidth(std::min(wanted.width(), screen.width() - 2 * border));
    wanted.setHeight(std::min(wanted.height(), screen.height() - title - border));
    // Wholly on the screen where it fits.
    wanted.moveLeft(
        std::max(screen.left() + border,
                 std::min(wanted.left(), screen.right() + 1 - border - wanted.width())));
    wanted.moveTop(
        std::max(screen.top() + title,
                 std::min(wanted.top(), screen.bottom() + 1 - border - wanted.height())));
    setGeometry(wanted);
    fitFramePending_ = true;
    show();
    SyncControls();
}

void MainWindow::fitFrameToScreen() {
    // Once the window manager has framed the window: the frame, not only the inside, on the
    // screen's available area.
    if (!fitFramePending_ || frameGeometry() == geometry() || windowState() != Qt::WindowNoState)
        return;
    fitFramePending_ = false;
    const QScreen* s = screen();
    if (s == nullptr) return;
    const QRect room = s->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize extra = frame.size() - geometry().size();
    const QSize inside(std::min(width(), room.width() - extra.width()),
                       std::min(height(), room.height() - extra.height()));
    const QPoint at(
        std::clamp(frame.left(), room.left(), room.right() + 1 - inside.width() - extra.width()),
        std::clamp(frame.top(), room.top(), room.bottom() + 1 - inside.height() - extra.height()));
    if (inside != size()) resize(inside);
    if (at != frame.topLeft()) move(at);
}

void MainWindow::keepGeometry() {
    fitFrameToScreen();
    const QRect g = geometry();
    WindowState = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    if (WindowState == 0) {
        Left = g.left() * TwipsPerPixelX();
        Top = g.top() * TwipsPerPixelY();
        Width = g.width() * TwipsPerPixelX();
        Height = g.height() * TwipsPerPixelY();
    }
    keepToolBarPlace();
    if (mdi_) {
        ScaleWidth = mdi_->viewport()->width() * TwipsPerPixelX();
        ScaleHeight = mdi_->viewport()->height() * TwipsPerPixelY();
    }
}

void MainWindow::keepToolBarPlace() {
    const bool shown = toolBar_ && toolBar_->isVisible();
    tbToolBarPlace.Top = shown ? toolBar_->geometry().top() * TwipsPerPixelY() : 0;
    tbToolBarPlace.Height = shown ? toolBar_->height() * TwipsPerPixelY() : 0;
}

WindowRoom MainWindow::toolWindowRoom(const QObject* placed) const {
    WindowRoom room;
    if (const QScreen* s = screen()) room.screen = s->availableGeometry();
    if (!isVisible()) return room;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    if (inner.top() > frame.top()) {
        room.never << QRect(frame.left(), frame.top(), frame.width(), inner.top() - frame.top());
    }
    for (const QWidget* bar :
         {static_cast<const QWidget*>(menuWidget()), static_cast<const QWidget*>(toolBar_)}) {
        if (const QRect r = onScreen(bar); !r.isEmpty()) room.never << r;
    }
    if (const QRect r = onScreen(bottomBar_); !r.isEmpty()) room.controls << r;
    for (const QWidget* tool : QApplication::topLevelWidgets()) {
        if (tool != placed && tool->parentWidget() == this && tool->isVisible() &&
            tool->windowType() == Qt::Tool) {
            room.tools << tool->frameGeometry();
        }
    }
    // Where the screen has no room below the current row, these may be covered instead of it.
    if (const QRect r = onScreen(statusBar()); !r.isEmpty()) room.keepClear << r;
    // The title bars of the child windows, as far as the area shows them with nothing left out
    // of its view: what is left out for a tool window is where it may go again.
    const QRect area = wholeArea();
    for (const QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isVisible()) continue;
        const int titleHeight = sub->widget() && !sub->isMinimized()
                                    ? sub->widget()->mapTo(sub, QPoint(0, 0)).y()
                                    : sub->height();
        const QRect title(sub->mapToGlobal(QPoint(0, 0)), QSize(sub->width(), titleHeight));
        if (const QRect shown = title & area; !shown.isEmpty()) room.keepClear << shown;
    }
    if (auto* row = dynamic_cast<RowWindow*>(CurDanForm()); row && row->subWindow()) {
        room.beside = onScreen(row->subWindow()) & area;
    }
    return room;
}
