/*
 * Finds a corner for a tool window by trying weaker and weaker demands. For a given list of
 * rectangles to avoid, the wanted column is searched first, then the columns right and left of the
 * current child window. The first list holds everything, the second gives up keepClear; if both
 * fail, the wanted point is only clamped to the screen, whatever it then covers.
 */
#include "core/window_placement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

std::function<WindowRoom()>& roomSource() {
    static std::function<WindowRoom()> source;
    return source;
}

bool isFree(const QRect& r, const QRect& screen, const QList<QRect>& clear) {
    if (!screen.isEmpty() && !screen.contains(r)) return false;
    return std::none_of(clear.begin(), clear.end(), [&](const QRect& k) { return k.intersects(r); });
}

// The free top nearest to y0 at left x. The free tops form intervals whose ends lie on the
// edges of what is kept clear or of the screen, so those edges are the only candidates.
std::optional<int> nearestFreeTop(int x, int y0, QSize size, const QRect& screen,
                                  const QList<QRect>& clear) {
    QList<int> tops{y0};
    // QRect::bottom() is top + height - 1, hence the + 1. A rectangle with top 100 and height 50
    // has bottom 149, so a window 30 high can start at 150 or at 70.
    for (const QRect& k : clear) tops << k.bottom() + 1 << k.top() - size.height();
    if (!screen.isEmpty()) tops << screen.top() << screen.bottom() + 1 - size.height();
    std::optional<int> best;
    for (int y : tops) {
        if (!isFree(QRect(QPoint(x, y), size), screen, clear)) continue;
        // Strictly less, so on equal distance the earlier candidate stays: below a rectangle is
        // preferred to above it.
        if (!best || std::abs(y - y0) < std::abs(*best - y0)) best = y;
    }
    return best;
}

// The left that keeps the window on the screen, as far as it fits.
int onScreenLeft(int x, int width, const QRect& screen) {
    if (screen.isEmpty()) return x;
    // The left edge is applied last, so a window wider than the screen starts at that edge.
    return std::max(screen.left(), std::min(x, screen.right() + 1 - width));
}

std::optional<QPoint> placeAvoiding(QPoint wanted, QSize size, const WindowRoom& room,
                                    const QList<QRect>& clear) {
    const int x = onScreenLeft(wanted.x(), size.width(), room.screen);
    if (const std::optional<int> y = nearestFreeTop(x, wanted.y(), size, room.screen, clear)) {
        return QPoint(x, *y);
    }
    if (room.beside.isEmpty()) return std::nullopt;
    for (int left : {room.beside.right() + 1, room.beside.left() - size.width()}) {
        if (const std::optional<int> y = nearestFreeTop(left, wanted.y(), size, room.screen, clear)) {
            return QPoint(left, *y);
        }
    }
    return std::nullopt;
}

}  // namespace

QPoint PlaceClearOf(QPoint wanted, QSize size, const WindowRoom& room) {
    QList<QRect> never = room.never;
    // Joined to never, so the child window is still avoided when keepClear is given up.
    if (!room.beside.isEmpty()) never << room.beside;
    for (const QList<QRect>& clear : {never + room.keepClear, never}) {
        if (const std::optional<QPoint> at = placeAvoiding(wanted, size, room, clear)) return *at;
    }
    const int x = onScreenLeft(wanted.x(), size.width(), room.screen);
    int y = wanted.y();
    if (!room.screen.isEmpty()) {
        y = std::max(room.screen.top(), std::min(y, room.screen.bottom() + 1 - size.height()));
    }
    return {x, y};
}

// Without a source the room is empty, and PlaceClearOf then returns the wanted point unchanged.
WindowRoom ToolWindowRoom() { return roomSource() ? roomSource()() : WindowRoom{}; }

void SetToolWindowRoom(std::function<WindowRoom()> room) { roomSource() = std::move(room); }
