#pragma once
// The score: every row window burns its live layer into its row picture, then the row pictures
// are stacked by row number into the score window's picture with an AND copy, and that picture
// is saved as a BMP file. The score window (mainwindow/score_window.h) is reached through
// GakufuWindow, so all of this runs on the row windows' plain data without widgets.
//
// Composing lets the window system run (the burn-in), so rows can close under it: it works from
// a snapshot of the row windows taken when it starts, skips those that closed, and does nothing
// when none is left. While it runs, the score commands and the timer are ignored.

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class frmDocument;

// The score window as the composition sees it.
class GakufuWindow {
public:
    virtual ~GakufuWindow() = default;
    // The composed picture, Format_RGB32; white where no row lies.
    QImage picGakufu;
    // Shows the window as the active child window of the main window.
    virtual void ShowWindow() {}
    // Fits both scroll bars to the picture and the window.
    virtual void SetScroll() {}
    // The window shows picGakufu again.
    virtual void Refresh() {}
};

// The loaded score window, or nullptr. The window sets itself when it loads and clears itself
// when it unloads.
GakufuWindow* gakufuInstance();
void setGakufuInstance(GakufuWindow* window);
// How the score window is made when a composition needs one and none is loaded.
void setGakufuFactory(std::function<GakufuWindow*()> factory);

// Hides the tool windows other than the palette (the mark picker and the project list) while
// the rows are burnt in; the palette is hidden through its own plain data.
void setScoreToolWindowHider(std::function<void()> hide);

// Rows per page by layout code and mode; 0 for a layout code outside 1 to 4.
int16_t GakufuRowsPerPage(int16_t rhythmPos, bool staffOnly);

// One row picture to compose, under its row number (1 to 10).
struct GakufuRow {
    int number = 0;
    QImage picture;
};

// The score picture: width × (rowsPerPage × height + 80) pixels, white, with each row picture
// from x = 10 on ANDed in at x = 0 below the previous one, starting at y = 80; in staff-only
// mode only the upper half of each row. Rows are taken in ascending row number; what falls
// outside the picture is cut off. width and height are the reference row picture's, in pixels.
QImage ComposeGakufu(const std::vector<GakufuRow>& rows, int width, int height, int16_t rowsPerPage,
                     bool staffOnly, int16_t rhythmPos);

// The row number that a row window's caption gives ("3段目" 3, "10段目" 10), or 0.
int GakufuRowNumber(const QString& caption);

// Main-window commands.

// 楽譜作成: arms Timer1 with mode "0" while a row window is open.
void mnuEditGakufu_Click();
// 楽譜作成（五線譜のみ）: arms Timer1 with mode "1" while staff notes are drawn, else message 30.
void mnuEditGakufu2_Click();
// Starts the single-shot timer of Timer1.Interval milliseconds when Timer1 is enabled and the
// timer is not running (a score command or the project-to-score command enabled it); stops it
// when Timer1 was disabled. The main window calls it after every command.
void SyncTimer1();
// The timer's handler: composes with the mode in Timer1's tag, then fits the scroll bars.
void Timer1_Timer();
// Composes the score window's picture; mode "0" full score, any other text staff only.
void CreateGakufu(const QString& mode);
// Redraws and burns in every open row window.
void HanelAll();
// 名前を付けて楽譜を保存: asks for a file name and writes the score picture as a BMP file; a
// failed write is reported and the file that was there is kept.
void SaveImgFile();
// True while a composition runs.
bool GakufuComposing();
