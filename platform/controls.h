#pragma once
// Window controls as plain data: what the score code reads and sets of a label, picture box or
// line (position and size in twips, visibility, caption, tag, picture). The windows mirror these
// into widgets; tests read them directly. No widgets here.

#include <QColor>
#include <QImage>
#include <QString>

// Stacking order: a larger value lies in front. bringToFront() takes the next number.
int nextZOrder();

struct Control {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Visible = false;
    bool Enabled = true;
    QString Tag;
    int ZOrder = 0;
    void bringToFront() { ZOrder = nextZOrder(); }
    void move(double left, double top) {
        Left = left;
        Top = top;
    }
    void move(double left, double top, double width, double height) {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
    }
};

struct Font {
    QString Name;
    double Size = 9;  // points
    bool Bold = false;
};

struct LabelControl : Control {
    QString Caption;
    Font font;
    QColor BackColor = Qt::white;
    bool Transparent = false;  // back style transparent
};

// Picture boxes and image controls: Picture is the glyph image (pixels).
struct PictureControl : Control {
    QImage Picture;
};

// A line control, coordinates in twips.
struct LineControl {
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
    int BorderWidth = 1;
    bool Visible = false;
    QString Tag;
    int ZOrder = 0;
    void bringToFront() { ZOrder = nextZOrder(); }
};
