#pragma once
// Where code places a tool window: never over the frame's bars or a child window's title bar,
// and, where the spot asked for leaves no room, beside the current child window. Screen pixels.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

struct WindowRoom {
    QRect screen;            // the screen's available area; empty: no limit
    QList<QRect> keepClear;  // the frame's bars and the child windows' title bars
    QRect beside;            // the current child window; empty when there is none
};

// The top-left corner for a window whose frame is `size`, asked for at `wanted`: the nearest
// spot above or below it that covers nothing of keepClear, else such a spot right or left of
// `beside`; the wanted spot kept on the screen when there is none.
QPoint PlaceClearOf(QPoint wanted, QSize size, const WindowRoom& room);

// The room of the main window for its tool windows; empty where there is no main window.
WindowRoom ToolWindowRoom();
void SetToolWindowRoom(std::function<WindowRoom()> room);
