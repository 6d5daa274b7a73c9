#pragma once
// Window controls as plain data: what the score code reads and sets of a label, picture box or
// line (position and size in twips, visibility, caption, tag, picture). The windows mirror these
// into widgets; tests read them directly. No widgets here.

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

// Stacking order: a larger value lies in front. bringToFront() takes the next number.
int nextZOrder();

// What every control has: place, size, visibility and stacking.
struct ControlBox {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Visible = false;
    bool Enabled = true;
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

// A control with a tag, the text the code keeps on it.
struct Control : ControlBox {
    QString Tag;
};

struct Font {
    QString Name;
    double Size = 9;  // points
    bool Bold = false;
};

// What a label shows.
struct LabelFace {
    QString Caption;
    Font font;
    QColor BackColor = Qt::white;
    bool Transparent = false;  // back style transparent
};

struct LabelControl : Control, LabelFace {};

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

// A scroll bar. Setting a different Value through setValue runs Change, as a value set by code
// does on a real scroll bar; an equal value does nothing.
struct ScrollBarControl : Control {
    int Value = 0;
    int Min = 0;
    int Max = 32767;
    std::function<void()> Change;
    void setValue(int value) {
        if (value == Value) return;
        Value = value;
        if (Change) Change();
    }
};

// A menu item (or one item of a menu control array).
struct MenuItemControl {
    QString Caption;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
};

// An option button. setValue(true) runs Click when the button was not already set.
struct OptionButtonControl : Control {
    QString Caption;
    bool Value = false;
    std::function<void()> Click;
    void setValue(bool value) {
        if (value == Value) return;
        Value = value;
        if (value && Click) Click();
    }
};

// A tool-bar button; Value is 1 while a two-state button is pressed.
struct ToolButtonControl {
    QString Key;
    QString ToolTipText;
    bool Enabled = true;
    bool Visible = true;
    bool TwoState = false;
    bool Separator = false;
    int Value = 0;
};

// A timer: interval in milliseconds.
struct TimerControl {
    bool Enabled = false;
    int Interval = 0;
    QString Tag;
};
