#include "windowmodels/window_placement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "windowmodels/window_hooks.h"

namespace {

bool isFree(const QRect& r, const QRect& screen, const QList<QRect>& clear) {
    if (!screen.isEmpty() && !screen.contains(r)) return false;
    return std::none_of(clear.begin(), clear.end(),
                        [&](const QRect& k) { return k.intersects(r); });
}

// The left that keeps the window on the screen, as far as it fits.
int onScreenLeft(int x, int width, const QRect& screen) {
    if (screen.isEmpty()) return x;
    return std::max(screen.left(), std::min(x, screen.right() + 1 - width));
}

// The free spot nearest to `wanted`, moving up or down before sideways. The free spots form
// regions whose edges lie on the edges of what is kept clear or of the screen, so those edges
// are the only candidates on each axis.
std::optional<QPoint> nearestFree(QPoint wanted, QSize size, const QRect& screen,
                                  const QList<QRect>& clear) {
    QList<int> lefts{onScreenLeft(wanted.x(), size.width(), screen)};
    QList<int> tops{wanted.y()};
    for (const QRect& k : clear) {
        lefts << k.right() + 1 << k.left() - size.width();
        tops << k.bottom() + 1 << k.top() - size.height();
    }
    if (!screen.isEmpty()) {
        lefts << screen.left() << screen.right() + 1 - size.width();
        tops << screen.top() << screen.bottom() + 1 - size.height();
    }
    std::optional<QPoint> best;
    auto cost = [&](QPoint p) {
        return std::pair(std::abs(p.x() - wanted.x()) + std::abs(p.y() - wanted.y()),
                         std::abs(p.x() - wanted.x()));
    };
    for (int x : lefts) {
        for (int y : tops) {
            const QPoint at(x, y);
            if (best && cost(at) >= cost(*best)) continue;
            if (isFree(QRect(at, size), screen, clear)) best = at;
        }
    }
    return best;
}

}  // namespace

QPoint PlaceClearOf(QPoint wanted, QSize size, const WindowRoom& room) {
    QList<QRect> never = room.never;
    if (!room.beside.isEmpty()) never << room.beside;
    const QList<QRect> tiers[] = {never + room.controls + room.tools + room.keepClear,
                                  never + room.controls + room.tools, never + room.controls, never};
    for (const QList<QRect>& clear : tiers) {
        if (const std::optional<QPoint> at = nearestFree(wanted, size, room.screen, clear)) {
            return *at;
        }
    }
    const int x = onScreenLeft(wanted.x(), size.width(), room.screen);
    int y = wanted.y();
    if (!room.screen.isEmpty()) {
        y = std::max(room.screen.top(), std::min(y, room.screen.bottom() + 1 - size.height()));
    }
    return {x, y};
}

WindowRoom ToolWindowRoom(const QObject* placed) { return windowHost().toolWindowRoom(placed); }
