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

bool isFree(const QRect& r, const WindowRoom& room) {
    if (!room.screen.isEmpty() && !room.screen.contains(r)) return false;
    return std::none_of(room.keepClear.begin(), room.keepClear.end(),
                        [&](const QRect& k) { return k.intersects(r); });
}

// The free top nearest to y0 at left x. The free tops form intervals whose ends lie on the
// edges of what is kept clear or of the screen, so those edges are the only candidates.
std::optional<int> nearestFreeTop(int x, int y0, QSize size, const WindowRoom& room) {
    QList<int> tops{y0};
    for (const QRect& k : room.keepClear) tops << k.bottom() + 1 << k.top() - size.height();
    if (!room.screen.isEmpty()) {
        tops << room.screen.top() << room.screen.bottom() + 1 - size.height();
    }
    std::optional<int> best;
    for (int y : tops) {
        if (!isFree(QRect(QPoint(x, y), size), room)) continue;
        if (!best || std::abs(y - y0) < std::abs(*best - y0)) best = y;
    }
    return best;
}

// The left that keeps the window on the screen, as far as it fits.
int onScreenLeft(int x, int width, const QRect& screen) {
    if (screen.isEmpty()) return x;
    return std::max(screen.left(), std::min(x, screen.right() + 1 - width));
}

}  // namespace

QPoint PlaceClearOf(QPoint wanted, QSize size, const WindowRoom& room) {
    const int x = onScreenLeft(wanted.x(), size.width(), room.screen);
    if (const std::optional<int> y = nearestFreeTop(x, wanted.y(), size, room)) return {x, *y};
    if (!room.beside.isEmpty()) {
        for (int left : {room.beside.right() + 1, room.beside.left() - size.width()}) {
            if (const std::optional<int> y = nearestFreeTop(left, wanted.y(), size, room)) {
                return {left, *y};
            }
        }
    }
    int y = wanted.y();
    if (!room.screen.isEmpty()) {
        y = std::max(room.screen.top(), std::min(y, room.screen.bottom() + 1 - size.height()));
    }
    return {x, y};
}

WindowRoom ToolWindowRoom() { return roomSource() ? roomSource()() : WindowRoom{}; }

void SetToolWindowRoom(std::function<WindowRoom()> room) { roomSource() = std::move(room); }
