#pragma once
// Where code places a tool window: never over the current child window or the bars above the
// area; where the screen leaves room, over none of the frame's controls below the area, none
// of the other tool windows, and none of the frame's other bars and child windows' title bars
// either. The nearest free spot to the one asked for wins. Screen pixels.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QObject;

struct WindowRoom {
    QRect screen;            // the screen's available area; empty: no limit
    QList<QRect> never;      // never covered: the frame's title, menu bar and tool bar
    QList<QRect> controls;   // covered last of all: the bottom bar (measures, row buttons)
    QList<QRect> tools;      // the other tool windows (the palette, its aids, the pickers)
    QList<QRect> keepClear;  // left in sight where there is room: the status bar, child titles
    QRect beside;            // the current child window, never covered; empty when there is none
};

// The top-left corner for a window whose frame is `size`, asked for at `wanted`: the nearest
// spot that covers nothing of never, beside, controls, tools and keepClear; failing that, the
// same with keepClear given up, then the tools, then the controls; failing all, the wanted spot
// kept on the screen.
QPoint PlaceClearOf(QPoint wanted, QSize size, const WindowRoom& room);

// The room of the main window for the tool window `placed` (which is no obstacle to itself), as
// the window host installed gives it (windowHost()); empty where there is no main window.
WindowRoom ToolWindowRoom(const QObject* placed = nullptr);
