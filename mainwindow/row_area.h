#pragma once
// The area of the child windows, whose visible part can end short of its edges: where a tool
// window has to lie over the current row, the part it covers is left out of the area's view, and
// the scroll bars bring that part of the row into sight.
#include <QMdiArea>

class RowArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    void leaveOut(const QMargins& margins) {
        if (viewportMargins() != margins) setViewportMargins(margins);
    }
    QMargins leftOut() const { return viewportMargins(); }
};
