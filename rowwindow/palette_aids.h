#pragma once
// What the palette's aid windows (triplet options, piano keyboard, chord search) share: each is
// a tool window of the main window, shown without activating, that acts on the palette it was
// opened from (Escape gives the keyboard back to the current row), and only while that palette is
// still loaded and a row window is current. The palette's unloading (the last row closing) closes
// them all.

#include <QPointer>
#include <QWidget>
#include <functional>

class VxSetFlet;

class PaletteAidWindow : public QWidget {
public:
    PaletteAidWindow(VxSetFlet& palette, const QString& objectName, const QString& caption);

    // The palette when the window may still act on it, else nullptr.
    VxSetFlet* palette() const;
    // Hides the window and releases it once its handlers have returned.
    void release();
    // True once released (also by its close box): an opener then makes a new one.
    bool released() const { return released_; }
    // Shows the window near a screen position in twips, clear of the palette, the current row
    // and the other tool windows where the screen has room.
    void showAt(double leftTwips, double topTwips);

protected:
    // Runs a handler of the window: nothing while the program is busy; nothing (and the window
    // closes) when its palette or the current row is gone; an exception is shown and leaves the
    // row as it was.
    void act(const std::function<void(VxSetFlet&)>& handler);
    void closeEvent(QCloseEvent* event) override;

private:
    VxSetFlet* palette_;
    QPointer<QObject> paletteObject_;  // set when the palette is a window
    bool paletteIsObject_;
    bool released_ = false;
};
