// The main window's menus, one builder a menu in the order of the menu bar, and the commands
// that their items run by name.

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "core/desktop.h"
#include "core/messages.h"
#include "core/note_length.h"
#include "documents/open_save.h"
#include "documents/project_file.h"
#include "documents/row_windows.h"
#include "mainwindow/about_box.h"
#include "mainwindow/component_commands.h"
#include "mainwindow/edit_commands.h"
#include "mainwindow/main_window.h"
#include "mainwindow/project_list.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "mainwindow/settings_menus.h"
#include "mainwindow/wizard.h"
#include "platform/elided_path.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/row_window.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/vx_set_flet.h"

namespace {

// Commands that need at least one row window do nothing without one.
std::function<void()> withRow(std::function<void()> f) {
    // The row check is made at the click, not when the menu is built, so the items can be created
    // before any row window exists. f is held as a copy inside the returned function.
    return [f] {
        if (CheckDanForm(1)) f();
    };
}

}  // namespace

// Makes the action that stands for item and ties the two together: actions_ finds it by name,
// items_ leads from the action back to its data. The window is its parent and deletes it. Names
// have to be unique, since a second item of the same name would take over the entry in actions_
// while the first stays in the menu.
QAction* MainWindow::addItem(QMenu* menu, MenuItemControl& item, const QString& name,
                             std::function<void()> click, const QKeySequence& key) {
    auto* action = new QAction(item.Caption, this);
    action->setObjectName(name);
    // The default key is an empty sequence, which leaves the item without a shortcut.
    action->setShortcut(key);
    // Check marks are switched on later by markCheckableItems, once all the menus are built.
    action->setCheckable(false);
    menu->addAction(action);
    actions_[name] = action;
    // Only the address of item is kept, so the control must stay where it is for as long as the
    // action lives.
    items_[action] = &item;
    // A shortcut arrives here too, as Qt emits triggered for both. For a checkable action Qt has
    // already flipped the mark by then; the click gets no checked flag, and the sync in runHandler
    // brings the mark back in line with the data.
    connect(action, &QAction::triggered, this, [this, click] { runHandler(click); });
    return action;
}

// Gives null for an unknown name. The lookup uses find because operator[] would insert a null
// action under a mistyped name. The submenu titles are entered in items_ by the builders below but
// not in actions_, so they are not found here.
QAction* MainWindow::action(const QString& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// Replaces whatever was registered under the name; addCommand is the one that chains. Items look
// their command up at the click, so it may be registered before or after the menus are built.
void MainWindow::setCommand(const QString& name, std::function<void()> command) {
    commands_[name] = std::move(command);
}

// True means that a command was found and has returned, not that it achieved anything; callers use
// false to fall back to a default of their own.
bool MainWindow::runCommand(const QString& name) {
    const auto it = commands_.find(name);
    // An empty function counts as not registered, because calling it would throw
    // std::bad_function_call.
    if (it == commands_.end() || !it->second) return false;
    // The command runs from its place in the map, so it must not register its own name again while
    // it is running.
    it->second();
    return true;
}

// The menu and the action that opens it are separate objects in Qt, so each is given the name and
// either can be found by it.
QMenu* MainWindow::topMenu(const QString& name, const QString& caption) {
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

// Binds the name, not the command: the lookup is repeated at every click. The result of runCommand
// is dropped, so an item without a command does nothing.
std::function<void()> MainWindow::commandNamed(const QString& name) {
    return [this, name] { runCommand(name); };
}

// markCheckableItems has to come last, because it fetches the finished actions by name and uses
// them without a null check.
void MainWindow::buildMenus() {
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildSeteiMenu();
    buildWindowMenu();
    buildHelpMenu();
    markCheckableItems();
}

void MainWindow::buildFileMenu() {
    // Kept in fileMenu_ as well, since shownCaption measures the recent paths in this menu's font.
    QMenu* file = fileMenu_ = topMenu("mnuFile", QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setToolTipsVisible(true);  // the whole paths of the recent projects
    addItem(file, mnuProjectNew, "mnuProjectNew", [] { ::mnuProjectNew_Click(); });
    addItem(
        file, mnuFileNew, "mnuFileNew", [] { ::mnuFileNew_Click(); }, QKeySequence("Ctrl+N"));
    addItem(
        file, mnuFileOpen, "mnuFileOpen", [] { ::mnuFileOpen_Click(); }, QKeySequence("Ctrl+O"));
    addItem(file, mnuFileProjectOpen, "mnuFileProjectOpen", [] { ::mnuFileProjectOpen_Click(); });
    addItem(file, mnuFileProjectToGakufu, "mnuFileProjectToGakufu",
            [] { ::mnuFileProjectToGakufu_Click(); });
    file->addSeparator();
    addItem(file, mnuFileClose, "mnuFileClose", [] { ::mnuFileClose_Click(); });
    addItem(file, mnuFileCloseAll, "mnuFileCloseAll", [] { ::mnuFileCloseAll_Click(); });
    file->addSeparator();
    addItem(
        file, mnuFileSave, "mnuFileSave", [] { ::mnuFileSave_Click(); }, QKeySequence("Ctrl+S"));
    addItem(file, mnuFileSaveAll, "mnuFileSaveAll", [] { ::mnuFileSaveAll_Click(); });
    addItem(file, mnuFileTABSave, "mnuFileTABSave", [] { ::mnuFileTABSave_Click(); });
    addItem(file, mnuFileSaveAs, "mnuFileSaveAs", [] { ::mnuFileSaveAs_Click(); });
    file->addSeparator();
    addItem(file, mnuFileProperties, "mnuFileProperties", [] { ::mnuFileProperties_Click(); });
    addItem(file, mnuFilePageSetup, "mnuFilePageSetup", [] { ::mnuFilePageSetup_Click(); });
    addItem(file, mnuFilePrintPreview, "mnuFilePrintPreview",
            [] { ::mnuFilePrintPreview_Click(); });
    addItem(
        file, mnuFilePrint, "mnuFilePrint", [] { ::mnuFilePrint_Click(); }, QKeySequence("Ctrl+P"));
    mruSeparator_ = file->addSeparator();
    // Four entries, named mnuFileMRU(0) to mnuFileMRU(3). shownCaption recognises them by their
    // addresses in this array, so its bounds and the size of recentShown_ have to change together
    // with this loop.
    for (int i = 0; i <= 3; ++i) {
        addItem(file, mnuFileMRU[i], QStringLiteral("mnuFileMRU(%1)").arg(i),
                [i] { ::mnuFileMRU_Click(i); });
    }
    file->addSeparator();
    // The close waits for the event loop, so that runHandler has finished with the window and its
    // widgets before the window starts to close.
    addItem(file, mnuFileExit, "mnuFileExit",
            [this] { QTimer::singleShot(0, this, [this] { close(); }); });
}

void MainWindow::buildEditMenu() {
    QMenu* edit = topMenu("mnuEdit", QStringLiteral("編集(&E)"));
    addItem(edit, mnuEditAddProject, "mnuEditAddProject", [] {
        QString path;
        DoFileOpen(path);
    });
    addItem(edit, mnuEditDelProject, "mnuEditDelProject", [] { DoEditDelProject(); });
    addItem(edit, mnuEditFileProject, "mnuEditFileProject", [] { ::mnuEditFileProject_Click(); });
    edit->addSeparator();
    addItem(edit, mnuEditUndo, "mnuEditUndo", commandNamed("mnuEditUndo"), QKeySequence("Ctrl+Z"));
    edit->addSeparator();
    addItem(edit, mnuEditCut, "mnuEditCut", commandNamed("mnuEditCut"), QKeySequence("Ctrl+X"));
    addItem(edit, mnuEditCopy, "mnuEditCopy", commandNamed("mnuEditCopy"), QKeySequence("Ctrl+C"));
    addItem(edit, mnuEditPaste, "mnuEditPaste", commandNamed("mnuEditPaste"),
            QKeySequence("Ctrl+V"));
    addItem(edit, mnuEditPasteSpecial, "mnuEditPasteSpecial", commandNamed("mnuEditPasteSpecial"));
    edit->addSeparator();
    addItem(edit, mnuSeteiSyosetsu, "mnuSeteiSyosetsu", withRow(commandNamed("mnuSeteiSyosetsu")));
    QMenu* deletes = edit->addMenu(mnuEditDeleteSyosetsu_Item.Caption);
    deletes->setObjectName(QStringLiteral("mnuEditDeleteSyosetsu_Item"));
    deletes->menuAction()->setObjectName(QStringLiteral("mnuEditDeleteSyosetsu_Item"));
    // Entered by hand because addMenu, not addItem, made this action; without it nothing would
    // lead from the submenu title to its control.
    items_[deletes->menuAction()] = &mnuEditDeleteSyosetsu_Item;
    for (int i = 0; i <= 7; ++i) {
        // The one string serves as object name, key in actions_ and command name, for example
        // mnuEditDeleteSyosetsu(3) for i = 3. Registration must spell it exactly the same.
        const QString name = QStringLiteral("mnuEditDeleteSyosetsu(%1)").arg(i);
        addItem(deletes, mnuEditDeleteSyosetsu[i], name, withRow(commandNamed(name)));
    }
    edit->addSeparator();
    addItem(edit, mnuEditGakufu, "mnuEditGakufu", commandNamed("mnuEditGakufu"));
    addItem(edit, mnuEditGakufu2, "mnuEditGakufu2", commandNamed("mnuEditGakufu2"));
    edit->addSeparator();
    // The refresh follows only when a command is registered and has run; without one the click
    // leaves the view alone.
    addItem(edit, mnuEditItyou, "mnuEditItyou", withRow([this] {
                if (!runCommand("mnuEditItyou")) return;
                mnuViewRefresh_Click();
            }));
}

void MainWindow::buildViewMenu() {
    QMenu* view = topMenu("mnuView", QStringLiteral("表示(&V)"));
    // Without a registered command the click just flips the flag in the data, and the sync after
    // the handler shows it. A registered command takes over entirely, so it has to change the flag
    // itself.
    addItem(view, mnuViewToolbar, "mnuViewToolbar", [this] {
        if (!runCommand("mnuViewToolbar")) mnuViewToolbar.Checked = !mnuViewToolbar.Checked;
    });
    addItem(view, mnuViewStatusBar, "mnuViewStatusBar", [this] {
        if (!runCommand("mnuViewStatusBar")) mnuViewStatusBar.Checked = !mnuViewStatusBar.Checked;
    });
    view->addSeparator();
    addItem(view, mnuViewRefresh, "mnuViewRefresh", [this] { mnuViewRefresh_Click(); });
    view->addSeparator();
    addItem(view, mnuViewOptions, "mnuViewOptions", commandNamed("mnuViewOptions"));
    addItem(view, mnuViewReDraw, "mnuViewReDraw", commandNamed("mnuViewReDraw"));
    addItem(view, mnuViewMIDI, "mnuViewMIDI", [this] { mnuViewMIDI_Click(); });
}

void MainWindow::buildSeteiMenu() {
    QMenu* setei = topMenu("mnuSetei", QStringLiteral("設定(&S)"));
    addItem(setei, mnuSeteiTAB, "mnuSeteiTAB", commandNamed("mnuSeteiTAB"));
    setei->addSeparator();
    QMenu* gakki = setei->addMenu(mnuSeteiGakki_inf.Caption);
    gakki->setObjectName(QStringLiteral("mnuSeteiGakki_inf"));
    gakki->menuAction()->setObjectName(QStringLiteral("mnuSeteiGakki_inf"));
    items_[gakki->menuAction()] = &mnuSeteiGakki_inf;
    // The range 0 to 6 is repeated in markCheckableItems and registerCommands; the three loops
    // have to agree.
    for (int i = 0; i <= 6; ++i) {
        const QString name = QStringLiteral("mnuSeteiGakki(%1)").arg(i);
        addItem(gakki, mnuSeteiGakki[i], name, commandNamed(name));
    }
    addItem(setei, mnuSeteiTuning, "mnuSeteiTuning", commandNamed("mnuSeteiTuning"));
    QMenu* meter = setei->addMenu(mnuSeteiMeter_mnu.Caption);
    meter->setObjectName(QStringLiteral("mnuSeteiMeter_mnu"));
    meter->menuAction()->setObjectName(QStringLiteral("mnuSeteiMeter_mnu"));
    items_[meter->menuAction()] = &mnuSeteiMeter_mnu;
    // Items are keyed by the meter's code, not by its position in kMeters, so the codes may have
    // gaps. The menu shows them in the order of the table.
    for (const Meter& m : kMeters) {
        const int16_t code = m.code;
        const QString name = QStringLiteral("mnuSeteiMeter(%1)").arg(code);
        addItem(meter, mnuSeteiMeter[code], name, [this, name, code] {
            // The fallback passes the code straight to SetmenuMeter when no command has been
            // registered for this meter.
            if (!runCommand(name)) SetmenuMeter(code);
        });
    }
    addItem(setei, mnuSeteiKey, "mnuSeteiKey", commandNamed("mnuSeteiKey"));
    setei->addSeparator();
    for (int i = 0; i <= 4; ++i) {
        const QString name = QStringLiteral("mnuSeteiPosRhythm(%1)").arg(i);
        addItem(setei, mnuSeteiPosRhythm[i], name, commandNamed(name));
    }
    addItem(setei, mnuViewDrawNote, "mnuViewDrawNote", commandNamed("mnuViewDrawNote"));
    setei->addSeparator();
    addItem(setei, mnuSeteiKyotsu, "mnuSeteiKyotsu", commandNamed("mnuSeteiKyotsu"));
}

void MainWindow::buildWindowMenu() {
    windowMenu_ = topMenu("mnuWindow", QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    // Shown by the person's own command, a tool window takes the keyboard; after the menu has
    // given the focus back to where it was.
    auto focusAfterMenu = [this](std::function<QWidget*()> window) {
        // What is passed on is a function, not a pointer: the window is asked for only when the
        // timer fires, so one that is gone by then gives null and the focus stays put. With this
        // as context, the call is dropped if the main window is destroyed first.
        QTimer::singleShot(0, this, [window = std::move(window)] {
            if (QWidget* w = window()) {
                if (auto* palette = dynamic_cast<PaletteWindow*>(w)) {
                    palette->TakeFocus();
                } else {
                    GiveFocusTo(w);
                }
            }
        });
    };
    addItem(windowMenu_, menuWindowFlet, "menuWindowFlet", [this, focusAfterMenu] {
        menuWindowFlet_Click();
        // The cast gives null when there is no palette or it is not a PaletteWindow, and the focus
        // then stays where it is.
        focusAfterMenu([] { return dynamic_cast<PaletteWindow*>(vxSetFletInstance()); });
    });
    addItem(windowMenu_, mnuEditRepMark, "mnuEditRepMark", [this, focusAfterMenu] {
        mnuEditRepMark_Click();
        focusAfterMenu([] { return dynamic_cast<QWidget*>(vxRepMarkInstance()); });
    });
    addItem(windowMenu_, menuWindowProject, "menuWindowProject", [this, focusAfterMenu] {
        menuWindowProject_Click();
        focusAfterMenu([] { return static_cast<QWidget*>(projectListInstance()); });
    });
    windowMenu_->addSeparator();
    // After every arrangement the palette is placed again, clear of the current row.
    addItem(windowMenu_, mnuWindowCascade, "mnuWindowCascade", [this] {
        mdi_->cascadeSubWindows();
        placePaletteAgain();
    });
    // Item name and argument are crossed: Horizontal passes Qt::Vertical, and Vertical below
    // passes Qt::Horizontal. The argument is the direction called along in the declaration, not
    // the word in the item's name.
    addItem(windowMenu_, mnuWindowTileHorizontal, "mnuWindowTileHorizontal", [this] {
        tileSubWindows(Qt::Vertical);
        placePaletteAgain();
    });
    addItem(windowMenu_, mnuWindowTileVertical, "mnuWindowTileVertical", [this] {
        tileSubWindows(Qt::Horizontal);
        placePaletteAgain();
    });
    addItem(windowMenu_, mnuWindowArrangeIcons, "mnuWindowArrangeIcons", [this] {
        arrangeIcons();
        placePaletteAgain();
    });
    windowListSeparator_ = windowMenu_->addSeparator();
    // The window list is brought up to date each time the menu is about to open, so opening or
    // closing a child window need not touch the menu.
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);
}

void MainWindow::buildHelpMenu() {
    QMenu* help = topMenu("mnuHelp", QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    addItem(help, mnuHelpManual, "mnuHelpManual", [this] { mnuHelpManual_Click(); });
    addItem(help, mnuHelpContents, "mnuHelpContents", [this] { showNoHelpFile(); });
    addItem(help, mnuHelpSearch, "mnuHelpSearch", [this] { showNoHelpFile(); });
    help->addSeparator();
    addItem(help, mnuHelpAbout, "mnuHelpAbout", commandNamed("mnuHelpAbout"));
}

// Needs every builder to have run: operator[] on actions_ would insert a null pointer for a
// missing name, and the call on it would crash.
void MainWindow::markCheckableItems() {
    for (auto& [action, item] : items_) {
        // Single items are recognised by the address of their control, the numbered groups below
        // by their names.
        if (item == &mnuSeteiGakki[0] || item == &mnuViewDrawNote || item == &mnuViewToolbar ||
            item == &mnuViewStatusBar) {
            action->setCheckable(true);
        }
    }
    for (int i = 0; i <= 6; ++i)
        actions_[QStringLiteral("mnuSeteiGakki(%1)").arg(i)]->setCheckable(true);
    // Goes through the controls, not kMeters, so each entry in mnuSeteiMeter must have been given
    // an action by buildSeteiMenu.
    for (auto& [code, item] : mnuSeteiMeter)
        actions_[QStringLiteral("mnuSeteiMeter(%1)").arg(code)]->setCheckable(true);
    for (int i = 0; i <= 4; ++i)
        actions_[QStringLiteral("mnuSeteiPosRhythm(%1)").arg(i)]->setCheckable(true);
}

// The commands of the windows and dialogs built apart from the frame.
void MainWindow::registerCommands() {
    // A command name need not belong to a menu item: CheckSetei and SaveImgFile have none in these
    // menus and are reached through the command table alone.
    setCommand("CheckSetei", [] { ShowWizard(); });
    for (int i = 0; i <= 6; ++i) {
        setCommand(QStringLiteral("mnuSeteiGakki(%1)").arg(i), [i] { mnuSeteiGakki_Click(i); });
    }
    // Once these are registered, the fallback to SetmenuMeter in buildSeteiMenu is no longer taken
    // for the meters of the table.
    for (const Meter& m : kMeters) {
        const int16_t code = m.code;
        setCommand(QStringLiteral("mnuSeteiMeter(%1)").arg(code),
                   [code] { mnuSeteiMeter_Click(code); });
    }
    for (int i = 0; i <= 4; ++i) {
        setCommand(QStringLiteral("mnuSeteiPosRhythm(%1)").arg(i),
                   [i] { mnuSeteiPosRhythm_Click(i); });
    }
    setCommand("mnuSeteiTuning", [] { mnuSeteiTuning_Click(); });
    setCommand("mnuSeteiKey", [] { mnuSeteiKey_Click(); });
    setCommand("mnuSeteiSyosetsu", [] { mnuSeteiSyosetsu_Click(); });
    setCommand("mnuSeteiKyotsu", [] { mnuSeteiKyotsu_Click(); });
    setCommand("mnuViewDrawNote", [] { mnuViewDrawNote_Click(); });
    setCommand("mnuViewReDraw", [] { mnuViewReDraw_Click(); });
    setCommand("mnuViewToolbar", [] { mnuViewToolbar_Click(); });
    setCommand("mnuViewStatusBar", [] { mnuViewStatusBar_Click(); });
    setCommand("mnuViewOptions", [] { mnuViewOptions_Click(); });
    setCommand("mnuHelpAbout", [] { mnuHelpAbout_Click(); });
    // These calls fill the same table through the window passed in. A later setCommand with the
    // same name wins, so moving them below the lines that follow could change which command runs.
    RegisterRowDialogCommands(*this);
    RegisterEditCommands(*this);
    RegisterProjectCommands(*this);
    // mdi_ must already exist here; until it is created the member is null.
    setScoreWindowArea(mdi_);
    setCommand("mnuEditGakufu", [] { mnuEditGakufu_Click(); });
    setCommand("mnuEditGakufu2", [] { mnuEditGakufu2_Click(); });
    // The leading :: picks the free function. Inside this class the bare name would mean the
    // member SaveImgFile.
    setCommand("SaveImgFile", [] { ::SaveImgFile(); });
    // componentCommands() is called anew at each click, so nothing obtained at registration is
    // held on to.
    setCommand("mnuViewMIDI", [] { componentCommands().mnuViewMIDI_Click(); });
    setCommand("mnuSeteiTAB", [] { componentCommands().mnuSeteiTAB_Click(); });
    // The button is found by its object name among the window's children, so it has to be built
    // before this runs; otherwise it is silently left unconnected. Its click goes through
    // runHandler just as a menu item's does.
    if (auto* refresh = findChild<QPushButton*>(QStringLiteral("Command1"))) {
        connect(refresh, &QPushButton::clicked, this,
                [this] { runHandler([] { componentCommands().Command1_Click(); }); });
    }
}

// The manual page in the folder ﾏﾆｭｱﾙ of the current folder, opened by the desktop.
void MainWindow::mnuHelpManual_Click() {
    QString page;
    const ShellOpenResult result =
        ShellOpen(QStringLiteral("ﾏﾆｭｱﾙ/Index.html"), QDir::currentPath(), &page);
    if (result == ShellOpenResult::Opened) return;
    // Only a missing page has a text of its own; every other failure is reported as no program
    // being found to open it.
    const QString text = result == ShellOpenResult::NoDocument
                             ? QStringLiteral("ﾏﾆｭｱﾙのページがありません。")
                             : QStringLiteral("ﾏﾆｭｱﾙを開くプログラムが見つかりません。");
    ShowMsg(text + QStringLiteral("\r\n") + QDir::toNativeSeparators(page), QStringLiteral("48"),
            Caption);
}

void MainWindow::showNoHelpFile() {
    ShowMsg(QStringLiteral(
                "ﾍﾙﾌﾟの目次を表示できません。 このﾌﾟﾛｼﾞｪｸﾄに関連付けられたﾍﾙﾌﾟが存在しません。"),
            QStringLiteral("64"), Caption);
}

QString MainWindow::shownCaption(const MenuItemControl& item) const {
    // Tells a recent project by where its control lies in memory: an address from mnuFileMRU[0] to
    // mnuFileMRU[3] is one of the four. Any other control keeps its caption unchanged.
    if (&item < &mnuFileMRU[0] || &item > &mnuFileMRU[3]) return item.Caption;
    // A recent project: "1." with its number as access key and its path, cut in the middle where
    // it is long, whole in the tool tip; an '&' of the path is a letter, no access mark.
    // Every command syncs the menus: the cut is worked out again only for a new path or font.
    const QFont menuFont = fileMenu_ ? fileMenu_->font() : font();
    // The distance from the first element is the slot, so &mnuFileMRU[2] uses recentShown_[2]. The
    // cache is mutable because this method is const.
    RecentShown& known = recentShown_[&item - &mnuFileMRU[0]];
    if (known.caption == item.Caption && known.font == menuFont) return known.shown;
    // Only the first dot separates the number, so dots within the path survive. Without a dot the
    // index is -1: the path is then the whole caption and the number part is empty.
    const qsizetype dot = item.Caption.indexOf(u'.');
    const QString path = item.Caption.mid(dot + 1);
    const QFontMetrics metrics(menuFont);
    // The limit is a width in pixels, not a count of letters: with an average letter of 7 pixels
    // it is 7 * 48 = 336, and narrow letters let more of the path show.
    const QString shown = ElidedPath(path, metrics, metrics.averageCharWidth() * kRecentPathChars);
    // The '&' signs are doubled after the cut, so that the width is measured on what is seen and
    // no pair is split. "2./home/R&B" becomes "&2./home/R&&B", shown with 2 as the access key.
    // QString(shown) makes a copy, as replace changes the string it is called on.
    known = {
        item.Caption, menuFont,
        u'&' + item.Caption.left(dot + 1) + QString(shown).replace(u'&', QStringLiteral("&&"))};
    return known.shown;
}
