#pragma once
// The real main window: the multiple-document frame with the menus, the tool bars, the row
// selector, the measures-per-row scroll bar and the status bar. Its state is the plain data of
// frmMain; the widgets show it again after every command (SyncControls). The menus, the tool
// bars, the child and tool windows and the placement on the screen each have a source file of
// their own (main_window_*.cpp).

#include <QFont>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "windowmodels/frm_main.h"
#include "windowmodels/window_placement.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolBar;
class QToolButton;
class MainWindowServices;
class RowWindow;
class VxSetFlet;

class MainWindow : public QMainWindow, public frmMain {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* mdiArea() const { return mdi_; }
    // The action of a menu item by its control name ("mnuFileSave", "mnuSeteiMeter(22)").
    QAction* action(const QString& name) const;
    // The tool-bar button by its key ("New", "Save", "Kugiri").
    QAction* toolButton(const QString& key) const;

    // A menu or tool-bar command whose window comes with a later part of the program; they are
    // registered by name ("mnuEditGakufu") and run as the item's click.
    void setCommand(const QString& name, std::function<void()> command);
    // Adds a command that runs after the one already registered under the name (tool windows of
    // several parts close with the last row).
    void addCommand(const QString& name, std::function<void()> command) {
        std::function<void()> before = commands_[name];
        commands_[name] = [before = std::move(before), command = std::move(command)] {
            if (before) before();
            command();
        };
    }

    // frmMain services.
    void LoadSettei() override;
    void mnuViewRefresh_Click() override;
    void SaveRecoveryTabFile() override;
    bool SaveTabFile() override;
    void menuWindowFlet_Click() override;
    void mnuEditRepMark_Click() override;
    void menuWindowProject_Click() override;
    void SaveImgFile() override;
    void tbToolBar_ButtonClick(const QString& key) override;
    void mnuViewMIDI_Click() override;
    void UnloadToolWindows() override;
    bool GakufuIsActive() override;
    bool ShowOpen() override;
    bool ShowSave() override;
    bool ShowPrinter() override;
    void Show() override;
    void CheckSetei() override;
    void CloseGakufu() override;
    void OpenInTextEditor(const QString& path) override;
    void SetBusyPointer(bool busy) override;
    void SyncEnabled() override;
    void SyncControls() override;
    // About this many average letters of a recent project's path show in the File menu.
    static constexpr int kRecentPathChars = 48;

    // Runs one event handler: an exception is shown and ends the handler, the widgets follow the
    // data afterwards.
    void runHandler(const std::function<void()>& handler);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    friend class MainWindowServices;
    // The menu bar, one menu after the other.
    void buildMenus();
    // A menu of the menu bar, named as its item.
    QMenu* topMenu(const QString& name, const QString& caption);
    // A click that runs the command registered under the name.
    std::function<void()> commandNamed(const QString& name);
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildSeteiMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    void markCheckableItems();
    void buildToolBars();
    void buildMainToolBar();
    void buildBottomBar();
    QFrame* buildMeterFrame();
    QFrame* buildDanFrame();
    void buildStatusBar();
    // F6 and Ctrl+Tab, each with Shift too, Ctrl+W and F10: from every window of the program.
    void installWindowKeys();
    // F10: the menu bar takes the keyboard, from whichever window of the program has it.
    void menuBarFromKeyboard();
    void takeMenuBar();
    // Once the menu bar has let the keyboard go, window (a tool window or the wizard that F10
    // took it from) gets it back.
    void giveBackAfterMenuBar(QPointer<QWidget> window);
    QAction* addItem(QMenu* menu, MenuItemControl& item, const QString& name,
                     std::function<void()> click, const QKeySequence& key = {});
    // A menu item's caption as the menu shows it.
    QString shownCaption(const MenuItemControl& item) const;
    // Runs a registered command; false when none is registered under that name.
    bool runCommand(const QString& name);
    void mnuHelpManual_Click();
    void showNoHelpFile();
    void registerCommands();
    void tileSubWindows(Qt::Orientation along);
    void arrangeIcons();
    // The palette below the current row window, placed afresh and shown.
    void placePalette(VxSetFlet& palette);
    // The palette, when it shows, placed afresh after the child windows were arranged.
    void placePaletteAgain();
    // The windows F6 goes through: this one (its current row), the palette, the other tool
    // windows that show.
    std::vector<QWidget*> cycledWindows() const;
    void cycleWindows(int step);
    // Ctrl+Tab (step 1) and Ctrl+Shift+Tab (-1): the next or previous child window, the open
    // wizard a stop after the last.
    void stepChildWindows(int step);
    // Runs `work` once the event loop is back from the command under way.
    void whenDone(const std::function<void()>& work);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void subWindowActivated(QMdiSubWindow* sub);
    void fillWindowMenu();
    void keepGeometry();
    // tbToolBarPlace follows the real tool bar (0 high while hidden).
    void keepToolBarPlace();
    // What the tool window `placed` keeps clear of: the frame's bars, the current row, the
    // other tool windows, the title bars.
    WindowRoom toolWindowRoom(const QObject* placed) const;
    frmDocument* addRowWindow();
    // Where a tool window lies over the current row (the screen had no room elsewhere), the
    // area's view ends short of it, so that its scroll bars bring the covered part into sight.
    // Runs once the event loop is back.
    void keepRowInReach();
    // The area of the child windows on the screen, with what keepRowInReach leaves out.
    QRect wholeArea() const;
    // The frame on the screen's available area, once the window manager has put it round.
    void fitFrameToScreen();

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* bottomBar_ = nullptr;
    QLabel* labMeterWidget_ = nullptr;
    QLabel* lblSyouWidget_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    QPushButton* danButtons_[10] = {};
    QLabel* statusText_ = nullptr;
    QLabel* statusDate_ = nullptr;
    QLabel* statusTime_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QAction* windowListSeparator_ = nullptr;
    QAction* mruSeparator_ = nullptr;
    // The recent projects as the menu last showed them, by caption and font.
    struct RecentShown {
        QString caption;
        QFont font;
        QString shown;
    };
    mutable std::array<RecentShown, 4> recentShown_;
    std::vector<QAction*> windowListActions_;
    std::map<QString, QAction*> actions_;
    std::map<QString, QAction*> buttons_;
    std::map<QAction*, MenuItemControl*> items_;
    std::map<QString, std::function<void()>> commands_;
    QPointer<QWidget> lastActiveRow_;
    int handlerDepth_ = 0;
    bool syncing_ = false;
    bool closing_ = false;
    bool rowReachQueued_ = false;
    bool fitFramePending_ = false;
    // Installed from the constructor until the destructor starts.
    std::unique_ptr<MainWindowServices> services_;
};
