#pragma once
// Where code places a tool window: never over the current child window or the bars above the
// area, and, where the screen leaves room, over none of the frame's other bars and no child
// window's title bar either; beside the current child window when nothing above or below it is
// free. Screen pixels.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

struct WindowRoom {
    QRect screen;            // the screen's available area; empty: no limit
    QList<QRect> never;      // never covered: the frame's title, menu bar and tool bar
    QList<QRect> keepClear;  // left in sight where there is room: the bottom bars, child titles
    QRect beside;            // the current child window, never covered; empty when there is none
};

// The top-left corner for a window whose frame is `size`, asked for at `wanted`: the nearest
// spot above or below it that covers nothing of never, beside and keepClear, else such a spot
// right or left of `beside`; failing both, the same with keepClear given up; failing that, the
// wanted spot kept on the screen.
QPoint PlaceClearOf(QPoint wanted, QSize size, const WindowRoom& room);

// The room of the main window for its tool windows; empty where there is no main window.
WindowRoom ToolWindowRoom();
void SetToolWindowRoom(std::function<WindowRoom()> room);
