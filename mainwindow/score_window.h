#pragma once
// The score window 楽譜 (frmGakufu): a child window of the main window's MDI area holding the
// composed score picture, usually larger than the window, with two scroll bars that move it.
// The bars count in pixels, so a long score never overflows their range. While the window is
// loaded the main window's 名前を付けて楽譜を保存 is enabled.

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include "mainwindow/score_composition.h"

class QMdiArea;
class QScrollBar;

class ScoreWindow : public QWidget, public GakufuWindow {
    Q_OBJECT
public:
    // Loads the window (Form_Load) into area as a child window, not shown yet.
    explicit ScoreWindow(QMdiArea* area);
    ~ScoreWindow() override;

    QMdiSubWindow* subWindow() const { return sub_; }
    QWidget* pictureBox() const { return picture_; }
    QScrollBar* scrlTate() const { return tate_; }
    QScrollBar* scrlYoko() const { return yoko_; }

    // GakufuWindow.
    void ShowWindow() override;
    void SetScroll() override;
    void Refresh() override;

    QSize sizeHint() const override;

protected:
    // On to the main window's next control after its own, not round the child window's.
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;  // Form_Resize
    void closeEvent(QCloseEvent* event) override;    // Form_Unload

private:
    void layOutBars();
    void followBars();

    QPointer<QMdiSubWindow> sub_;
    QWidget* picture_ = nullptr;
    QScrollBar* tate_ = nullptr;
    QScrollBar* yoko_ = nullptr;
    bool unloaded_ = false;
};

// The MDI area in which compositions make the score window; also installs the score window as
// the composition's window and the hider of the tool windows. nullptr uninstalls them.
void setScoreWindowArea(QMdiArea* area);
// The loaded score window, or nullptr.
ScoreWindow* scoreWindow();
// GakufuIsActive: the score window is the active child window of the MDI area.
bool ScoreWindowIsActive();
// CloseGakufu: closes the score window when it is loaded.
void CloseScoreWindow();
