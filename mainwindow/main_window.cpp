#include "mainwindow/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/desktop.h"
#include "core/messages.h"
#include "core/note_length.h"
#include "core/program_state.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "documents/open_save.h"
#include "documents/program_start.h"
#include "documents/project_file.h"
#include "documents/recovery.h"
#include "documents/row_windows.h"
#include "documents/settings_file.h"
#include "mainwindow/about_box.h"
#include "mainwindow/component_commands.h"
#include "mainwindow/edit_commands.h"
#include "mainwindow/project_list.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "mainwindow/settings_menus.h"
#include "mainwindow/wizard.h"
#include "platform/accessible_controls.h"
#include "platform/elided_path.h"
#include "platform/text_editor.h"
#include "platform/window_services.h"
#include "render/input_gate.h"
#include "render/row_picture.h"
#include "render/row_redraw.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/row_window.h"
#include "rowwindow/tool_pointers.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/busy.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_placement.h"

namespace {

int pixelsX(double twips) { return qRound(twips / TwipsPerPixelX()); }
int pixelsY(double twips) { return qRound(twips / TwipsPerPixelY()); }

// A strip of the screen: a widget's rectangle, or none while it is hidden.
QRect onScreen(const QWidget* w) {
    if (w == nullptr || !w->isVisible()) return {};
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// A small picture of a glyph or a few letters for a tool-bar button.
QIcon glyphIcon(const QString& text) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = QApplication::font();
    font.setPixelSize(text.size() > 1 ? 11 : 16);
    font.setBold(true);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

// The commands that act on the current row, by the names of their menu items and tool-bar
// buttons: unavailable while no row is open.
bool needsRow(const QString& name) {
    static const QSet<QString> names = {
        QStringLiteral("mnuEditUndo"),      QStringLiteral("mnuEditCopy"),
        QStringLiteral("mnuSeteiSyosetsu"), QStringLiteral("mnuEditDeleteSyosetsu_Item"),
        QStringLiteral("mnuEditGakufu"),    QStringLiteral("mnuEditGakufu2"),
        QStringLiteral("mnuEditItyou"),     QStringLiteral("mnuViewRefresh"),
        QStringLiteral("mnuViewReDraw"),    QStringLiteral("mnuViewMIDI"),
        QStringLiteral("mnuSeteiTAB"),      QStringLiteral("mnuSeteiTuning"),
        QStringLiteral("mnuSeteiKey"),      QStringLiteral("menuWindowFlet"),
        QStringLiteral("mnuEditRepMark"),   QStringLiteral("mnuFileSaveAs"),
        QStringLiteral("tbToolBar_Copy"),   QStringLiteral("tbToolBar_Midi"),
        QStringLiteral("tbToolBar_Gakufu"), QStringLiteral("tbToolBar_Kugiri")};
    return names.contains(name) || name.startsWith(QStringLiteral("mnuEditDeleteSyosetsu("));
}

QString toolGlyph(const QString& key) {
    static const std::map<QString, QString> glyphs = {
        {"New", "新"},   {"Open", "開"},    {"Save", "保"}, {"Print", "印"}, {"Cut", "切"},
        {"Copy", "複"},  {"Paste", "貼"},   {"Text", "A"},  {"note", "♪"},   {"Pointer", "↖"},
        {"Erase", "消"}, {"Kugiri", "|↔|"}, {"Midi", "▶"},  {"Gakufu", "譜"}};
    const auto it = glyphs.find(key);
    return it == glyphs.end() ? key : it->second;
}

// The area of the child windows, whose visible part can end short of its edges: where a tool
// window has to lie over the current row, the part it covers is left out of the area's view, and
// the scroll bars bring that part of the row into sight.
class RowArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    void leaveOut(const QMargins& margins) {
        if (viewportMargins() != margins) setViewportMargins(margins);
    }
    QMargins leftOut() const { return viewportMargins(); }
};

}  // namespace

void MainWindow::whenDone(const std::function<void()>& work) {
    QTimer::singleShot(0, this, [this, work] {
        // Not from inside a drawing's yield or a loading: the command goes on after it.
        if (CommandsRefused()) {
            whenDone(work);
        } else {
            work();
        }
    });
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Caption);
    setAccessibleName(Caption);
    mdi_ = new RowArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::subWindowActivated);

    buildMenus();
    buildToolBars();
    buildStatusBar();

    Timer1.Interval = 1000;
    setRowWindowFactory([this] { return addRowWindow(); });
    services().afterRowHandler = [this] { SyncControls(); };
    services().rowWindowClosed = [this] {
        QTimer::singleShot(0, this, [this] { SyncControls(); });
    };
    setMainWidget(this);
    SetToolWindowRoom([this](const QObject* placed) { return toolWindowRoom(placed); });
    toolBar_->installEventFilter(this);
    // F6 and Shift+F6 from whichever window of the program is active.
    for (const auto& [key, step] : {std::pair{QKeySequence(Qt::Key_F6), 1},
                                    std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F6), -1}}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { cycleWindows(step); });
    }
    // Ctrl+Tab and Ctrl+Shift+Tab go on to the next and previous child window in the order of
    // the window menu, each press at once: with Ctrl held down every open window is reached.
    // From every window of the program, as F6.
    for (const auto& [key, step] :
         {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
          std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, step = step] { stepChildWindows(step); });
    }
    // Ctrl+W (Ctrl+F4) closes the current child window wherever the focus is in the main window
    // or its tool windows; the child windows' own shortcut gives way to it.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            const QWidget* from = QApplication::activeWindow();
            const bool ours = from == this || (from != nullptr && from->parentWidget() == this &&
                                               from->windowType() == Qt::Tool);
            if (QMdiSubWindow* sub = mdi_->currentSubWindow(); ours && sub) sub->close();
        });
    }
    // The keyboard goes back to the current row where a dialog has nowhere else to give it.
    FocusReturn::setFallback([] { FocusCurrentRow(); });
    InstallInputGate();
    InstallPalette();
    registerCommands();
    resize(729, 560);
    SyncControls();
}

MainWindow::~MainWindow() {
    // The area closes its row windows as it is destroyed, after this part of the window is gone.
    disconnect(mdi_, nullptr, this, nullptr);
    services().afterRowHandler = nullptr;
    services().rowWindowClosed = nullptr;
    setRowWindowFactory(nullptr);
    SetToolWindowRoom(nullptr);
    FocusReturn::setFallback(nullptr);
    if (frmMainInstance() == this) setFrmMainInstance(nullptr);
}

frmDocument* MainWindow::addRowWindow() {
    auto* row = new RowWindow;
    QMdiSubWindow* sub =
        mdi_->addSubWindow(row, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setObjectName(QStringLiteral("frmDocumentFrame"));
    row->setSubWindow(sub);
    sub->installEventFilter(this);
    sub->hide();
    // A new row takes the keyboard once the command that opened it (and its wizard) is done.
    whenDone([] {
        if (QApplication::activeModalWidget() == nullptr) FocusCurrentRow();
    });
    return row;
}

bool MainWindow::event(QEvent* event) {
    // Every tool window is a child: its showing, hiding and moving may uncover the row or cover it.
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    }
    return QMainWindow::event(event);
}

QRect MainWindow::wholeArea() const {
    const QMargins out = static_cast<RowArea*>(mdi_)->leftOut();
    return onScreen(mdi_->viewport()).adjusted(-out.left(), -out.top(), out.right(), out.bottom());
}

void MainWindow::keepRowInReach() {
    if (rowReachQueued_) return;
    rowReachQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        rowReachQueued_ = false;
        auto* area = static_cast<RowArea*>(mdi_);
        auto* row = dynamic_cast<RowWindow*>(state().CurDanForm);
        QMargins out;
        if (row != nullptr && row->subWindow() != nullptr && isVisible()) {
            const QRect whole = wholeArea();
            const QRect rowRect = onScreen(row->subWindow()) & whole;
            for (const QWidget* tool : QApplication::topLevelWidgets()) {
                if (tool->parentWidget() != this || !tool->isVisible() ||
                    tool->windowType() != Qt::Tool)
                    continue;
                const QRect covered = tool->frameGeometry() & rowRect;
                if (covered.isEmpty()) continue;
                // The smaller strip of the area: below the tool window's top, or right of its left.
                const int below = whole.bottom() + 1 - tool->frameGeometry().top();
                const int right = whole.right() + 1 - tool->frameGeometry().left();
                if (below <= right) {
                    out.setBottom(std::max(out.bottom(), below));
                } else {
                    out.setRight(std::max(out.right(), right));
                }
            }
            // Never the whole area.
            out.setBottom(std::min(out.bottom(), whole.height() / 2));
            out.setRight(std::min(out.right(), whole.width() / 2));
        }
        area->leaveOut(out);
        // A tool window placed before the window manager framed it, on the frame it was
        // expected to get: on the screen with the frame it has.
        if (const QScreen* s = screen()) {
            const QRect room = s->availableGeometry();
            for (QWidget* tool : QApplication::topLevelWidgets()) {
                if (tool->parentWidget() != this || !tool->isVisible() ||
                    tool->windowType() != Qt::Tool || tool->frameGeometry() == tool->geometry())
                    continue;
                const QRect frame = tool->frameGeometry();
                const QPoint at(
                    std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())),
                    std::max(room.top(),
                             std::min(frame.top(), room.bottom() + 1 - frame.height())));
                if (at != frame.topLeft()) tool->move(tool->pos() + at - frame.topLeft());
            }
        }
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (const auto* w = qobject_cast<QWidget*>(watched);
        w != nullptr && w->parentWidget() == this && w->windowType() == Qt::Tool &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
         event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        keepRowInReach();
    }
    if (watched == toolBar_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                                event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        keepToolBarPlace();
    }
    if (event->type() == QEvent::Close) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (auto* row = sub ? qobject_cast<RowWindow*>(sub->widget()) : nullptr) {
            // The window closes through its own close handling, which frees it later.
            event->ignore();
            if (!row->isUnloading()) {
                QPointer<RowWindow> guarded(row);
                runHandler([guarded] {
                    if (guarded) guarded->Unload();
                });
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QAction* MainWindow::addItem(QMenu* menu, MenuItemControl& item, const QString& name,
                             std::function<void()> click, const QKeySequence& key) {
    auto* action = new QAction(item.Caption, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setCheckable(false);
    menu->addAction(action);
    actions_[name] = action;
    items_[action] = &item;
    connect(action, &QAction::triggered, this, [this, click] { runHandler(click); });
    return action;
}

QAction* MainWindow::action(const QString& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QAction* MainWindow::toolButton(const QString& key) const {
    const auto it = buttons_.find(key);
    return it == buttons_.end() ? nullptr : it->second;
}

void MainWindow::setCommand(const QString& name, std::function<void()> command) {
    commands_[name] = std::move(command);
}

bool MainWindow::runCommand(const QString& name) {
    const auto it = commands_.find(name);
    if (it == commands_.end() || !it->second) return false;
    it->second();
    return true;
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const QString& name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        return m;
    };
    // Commands that need at least one row window do nothing without one.
    auto withRow = [](std::function<void()> f) {
        return [f] {
            if (CheckDanForm(1)) f();
        };
    };
    auto named = [this](const QString& name) { return [this, name] { runCommand(name); }; };

    QMenu* file = fileMenu_ = menu("mnuFile", QStringLiteral("ﾌｧｲﾙ(&F)"));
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
    for (int i = 0; i <= 3; ++i) {
        addItem(file, mnuFileMRU[i], QStringLiteral("mnuFileMRU(%1)").arg(i),
                [i] { ::mnuFileMRU_Click(i); });
    }
    file->addSeparator();
    addItem(file, mnuFileExit, "mnuFileExit",
            [this] { QTimer::singleShot(0, this, [this] { close(); }); });

    QMenu* edit = menu("mnuEdit", QStringLiteral("編集(&E)"));
    addItem(edit, mnuEditAddProject, "mnuEditAddProject", [] {
        QString path;
        DoFileOpen(path);
    });
    addItem(edit, mnuEditDelProject, "mnuEditDelProject", [] { DoEditDelProject(); });
    addItem(edit, mnuEditFileProject, "mnuEditFileProject", [] { ::mnuEditFileProject_Click(); });
    edit->addSeparator();
    addItem(edit, mnuEditUndo, "mnuEditUndo", named("mnuEditUndo"), QKeySequence("Ctrl+Z"));
    edit->addSeparator();
    addItem(edit, mnuEditCut, "mnuEditCut", named("mnuEditCut"), QKeySequence("Ctrl+X"));
    addItem(edit, mnuEditCopy, "mnuEditCopy", named("mnuEditCopy"), QKeySequence("Ctrl+C"));
    addItem(edit, mnuEditPaste, "mnuEditPaste", named("mnuEditPaste"), QKeySequence("Ctrl+V"));
    addItem(edit, mnuEditPasteSpecial, "mnuEditPasteSpecial", named("mnuEditPasteSpecial"));
    edit->addSeparator();
    addItem(edit, mnuSeteiSyosetsu, "mnuSeteiSyosetsu", withRow(named("mnuSeteiSyosetsu")));
    QMenu* deletes = edit->addMenu(mnuEditDeleteSyosetsu_Item.Caption);
    deletes->setObjectName(QStringLiteral("mnuEditDeleteSyosetsu_Item"));
    deletes->menuAction()->setObjectName(QStringLiteral("mnuEditDeleteSyosetsu_Item"));
    items_[deletes->menuAction()] = &mnuEditDeleteSyosetsu_Item;
    for (int i = 0; i <= 7; ++i) {
        const QString name = QStringLiteral("mnuEditDeleteSyosetsu(%1)").arg(i);
        addItem(deletes, mnuEditDeleteSyosetsu[i], name, withRow(named(name)));
    }
    edit->addSeparator();
    addItem(edit, mnuEditGakufu, "mnuEditGakufu", named("mnuEditGakufu"));
    addItem(edit, mnuEditGakufu2, "mnuEditGakufu2", named("mnuEditGakufu2"));
    edit->addSeparator();
    addItem(edit, mnuEditItyou, "mnuEditItyou", withRow([this] {
                if (!runCommand("mnuEditItyou")) return;
                mnuViewRefresh_Click();
            }));

    QMenu* view = menu("mnuView", QStringLiteral("表示(&V)"));
    addItem(view, mnuViewToolbar, "mnuViewToolbar", [this] {
        if (!runCommand("mnuViewToolbar")) mnuViewToolbar.Checked = !mnuViewToolbar.Checked;
    });
    addItem(view, mnuViewStatusBar, "mnuViewStatusBar", [this] {
        if (!runCommand("mnuViewStatusBar")) mnuViewStatusBar.Checked = !mnuViewStatusBar.Checked;
    });
    view->addSeparator();
    addItem(view, mnuViewRefresh, "mnuViewRefresh", [this] { mnuViewRefresh_Click(); });
    view->addSeparator();
    addItem(view, mnuViewOptions, "mnuViewOptions", named("mnuViewOptions"));
    addItem(view, mnuViewReDraw, "mnuViewReDraw", named("mnuViewReDraw"));
    addItem(view, mnuViewMIDI, "mnuViewMIDI", [this] { mnuViewMIDI_Click(); });

    QMenu* setei = menu("mnuSetei", QStringLiteral("設定(&S)"));
    addItem(setei, mnuSeteiTAB, "mnuSeteiTAB", named("mnuSeteiTAB"));
    setei->addSeparator();
    QMenu* gakki = setei->addMenu(mnuSeteiGakki_inf.Caption);
    gakki->setObjectName(QStringLiteral("mnuSeteiGakki_inf"));
    gakki->menuAction()->setObjectName(QStringLiteral("mnuSeteiGakki_inf"));
    items_[gakki->menuAction()] = &mnuSeteiGakki_inf;
    for (int i = 0; i <= 6; ++i) {
        const QString name = QStringLiteral("mnuSeteiGakki(%1)").arg(i);
        addItem(gakki, mnuSeteiGakki[i], name, named(name));
    }
    addItem(setei, mnuSeteiTuning, "mnuSeteiTuning", named("mnuSeteiTuning"));
    QMenu* meter = setei->addMenu(mnuSeteiMeter_mnu.Caption);
    meter->setObjectName(QStringLiteral("mnuSeteiMeter_mnu"));
    meter->menuAction()->setObjectName(QStringLiteral("mnuSeteiMeter_mnu"));
    items_[meter->menuAction()] = &mnuSeteiMeter_mnu;
    for (const Meter& m : kMeters) {
        const int16_t code = m.code;
        const QString name = QStringLiteral("mnuSeteiMeter(%1)").arg(code);
        addItem(meter, mnuSeteiMeter[code], name, [this, name, code] {
            if (!runCommand(name)) SetmenuMeter(code);
        });
    }
    addItem(setei, mnuSeteiKey, "mnuSeteiKey", named("mnuSeteiKey"));
    setei->addSeparator();
    for (int i = 0; i <= 4; ++i) {
        const QString name = QStringLiteral("mnuSeteiPosRhythm(%1)").arg(i);
        addItem(setei, mnuSeteiPosRhythm[i], name, named(name));
    }
    addItem(setei, mnuViewDrawNote, "mnuViewDrawNote", named("mnuViewDrawNote"));
    setei->addSeparator();
    addItem(setei, mnuSeteiKyotsu, "mnuSeteiKyotsu", named("mnuSeteiKyotsu"));

    windowMenu_ = menu("mnuWindow", QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    // Shown by the person's own command, a tool window takes the keyboard; after the menu has
    // given the focus back to where it was.
    auto focusAfterMenu = [this](std::function<QWidget*()> window) {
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
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);

    QMenu* help = menu("mnuHelp", QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    addItem(help, mnuHelpManual, "mnuHelpManual", [this] { mnuHelpManual_Click(); });
    addItem(help, mnuHelpContents, "mnuHelpContents", [this] { showNoHelpFile(); });
    addItem(help, mnuHelpSearch, "mnuHelpSearch", [this] { showNoHelpFile(); });
    help->addSeparator();
    addItem(help, mnuHelpAbout, "mnuHelpAbout", named("mnuHelpAbout"));

    for (auto& [action, item] : items_) {
        if (item == &mnuSeteiGakki[0] || item == &mnuViewDrawNote || item == &mnuViewToolbar ||
            item == &mnuViewStatusBar) {
            action->setCheckable(true);
        }
    }
    for (int i = 0; i <= 6; ++i)
        actions_[QStringLiteral("mnuSeteiGakki(%1)").arg(i)]->setCheckable(true);
    for (auto& [code, item] : mnuSeteiMeter)
        actions_[QStringLiteral("mnuSeteiMeter(%1)").arg(code)]->setCheckable(true);
    for (int i = 0; i <= 4; ++i)
        actions_[QStringLiteral("mnuSeteiPosRhythm(%1)").arg(i)]->setCheckable(true);
}

// The commands of the windows and dialogs built apart from the frame.
void MainWindow::registerCommands() {
    setCommand("CheckSetei", [] { ShowWizard(); });
    for (int i = 0; i <= 6; ++i) {
        setCommand(QStringLiteral("mnuSeteiGakki(%1)").arg(i), [i] { mnuSeteiGakki_Click(i); });
    }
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
    RegisterRowDialogCommands(*this);
    RegisterEditCommands(*this);
    RegisterProjectCommands(*this);
    RowWindow::setCommandRunner([this](const QString& name) { return runCommand(name); });
    setScoreWindowArea(mdi_);
    setCommand("mnuEditGakufu", [] { mnuEditGakufu_Click(); });
    setCommand("mnuEditGakufu2", [] { mnuEditGakufu2_Click(); });
    setCommand("SaveImgFile", [] { ::SaveImgFile(); });
    setCommand("mnuViewMIDI", [] { componentCommands().mnuViewMIDI_Click(); });
    setCommand("mnuSeteiTAB", [] { componentCommands().mnuSeteiTAB_Click(); });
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

void MainWindow::buildToolBars() {
    toolBar_ = addToolBar(QStringLiteral("tbToolBar"));
    toolBar_->setObjectName(QStringLiteral("tbToolBar"));
    toolBar_->setWindowTitle(QStringLiteral("ツールバー"));  // read and listed by its title
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    for (int i = 1; i <= 18; ++i) {
        ToolButtonControl& b = tbToolBar[i];
        if (b.Separator) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* a = toolBar_->addAction(glyphIcon(toolGlyph(b.Key)), QString());
        a->setObjectName(QStringLiteral("tbToolBar_") + b.Key);
        NamePictureButton(a, b.ToolTipText);
        a->setCheckable(b.TwoState);
        buttons_[b.Key] = a;
        // Reached by Tab; a click leaves the focus in the row window. Return and Enter press
        // the focused button as Space does, on/off buttons too.
        if (auto* button = qobject_cast<QAbstractButton*>(toolBar_->widgetForAction(a))) {
            button->setFocusPolicy(Qt::TabFocus);
            PressWithEnter(button);
        }
        const QString key = b.Key;
        connect(a, &QAction::triggered, this, [this, i, key](bool checked) {
            runHandler([this, i, key, checked] {
                if (tbToolBar[i].TwoState) tbToolBar[i].Value = checked ? 1 : 0;
                tbToolBar_ButtonClick(key);
            });
        });
    }
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), toolBar_);
    refresh->setObjectName(QStringLiteral("Command1"));
    refresh->setVisible(false);

    addToolBarBreak(Qt::BottomToolBarArea);
    bottomBar_ = new QToolBar(QStringLiteral("Toolbar1"), this);
    bottomBar_->setObjectName(QStringLiteral("Toolbar1"));
    bottomBar_->setWindowTitle(QStringLiteral("小節と段"));
    bottomBar_->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, bottomBar_);

    // The bar's two frames are read as named groups, not as frames (which a screen reader
    // announces as windows).
    auto* frame = new QFrame(bottomBar_);
    frame->setObjectName(QStringLiteral("Frame1"));
    NameOptionGroup(frame, QStringLiteral("拍子と小節数"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(4, 0, 4, 0);
    labMeterWidget_ = new QLabel(labMeter.Caption, frame);
    labMeterWidget_->setObjectName(QStringLiteral("labMeter"));
    labMeterWidget_->setMinimumWidth(36);
    lblSyouWidget_ = new QLabel(lblSyou.Caption, frame);
    lblSyouWidget_->setObjectName(QStringLiteral("lblSyou"));
    vscroll_ = new QScrollBar(Qt::Vertical, frame);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    vscroll_->setAccessibleName(QStringLiteral("小節数"));
    // The bar keeps 9 − the count: read, and moved by the keys, as the count.
    ReadReversed(vscroll_);
    vscroll_->setFocusPolicy(Qt::TabFocus);
    vscroll_->setRange(VScroll1.Min, VScroll1.Max);
    vscroll_->setSingleStep(1);
    vscroll_->setPageStep(1);
    vscroll_->setValue(VScroll1.Value);
    vscroll_->setFixedHeight(30);
    connect(vscroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_) return;
        runHandler([this, value] { VScroll1.setValue(value); });
    });
    row->addWidget(labMeterWidget_);
    row->addWidget(lblSyouWidget_);
    row->addWidget(vscroll_);
    bottomBar_->addWidget(frame);
    bottomBar_->addSeparator();

    auto* dan = new QFrame(bottomBar_);
    dan->setObjectName(QStringLiteral("frmDan"));
    NameOptionGroup(dan, QStringLiteral("段の選択"));
    auto* buttons = new QHBoxLayout(dan);
    buttons->setContentsMargins(4, 0, 4, 0);
    buttons->setSpacing(1);
    const char* captions[] = {"１", "2", "3", "4", "5", "6", "7", "8", "9", "１0"};
    for (int i = 0; i <= 9; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), dan);
        b->setObjectName(QStringLiteral("optDanNo(%1)").arg(i));
        b->setCheckable(true);
        b->setFixedSize(28, 24);
        b->setVisible(false);
        optDanNo[i].Caption = b->text();
        connect(b, &QPushButton::clicked, this, [this, i] {
            runHandler([this, i] {
                // A click on the chosen row's button brings its window forward all the same.
                if (optDanNo[i].Value) {
                    optDanNo_Click(i);
                } else {
                    selectOption(optDanNo, i);
                }
            });
        });
        danButtons_[i] = b;
        buttons->addWidget(b);
    }
    optDanNo[0].Value = true;
    bottomBar_->addWidget(dan);
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    // The window's frame resizes it; the grip would be read as an object of no known kind.
    bar->setSizeGripEnabled(false);
    statusText_ = new QLabel(sbStatusBar.Caption, bar);
    statusText_->setObjectName(QStringLiteral("sbStatusBar_Panel1"));
    statusDate_ = new QLabel(bar);
    statusTime_ = new QLabel(bar);
    bar->addWidget(statusText_, 1);
    bar->addPermanentWidget(statusDate_);
    bar->addPermanentWidget(statusTime_);
    auto* clock = new QTimer(this);
    auto tick = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        statusDate_->setText(now.toString(QStringLiteral("yyyy/MM/dd")));
        statusTime_->setText(now.toString(QStringLiteral("HH:mm")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    tick();
    clock->start(1000);
}

void MainWindow::runHandler(const std::function<void()>& handler) {
    ++handlerDepth_;
    RunGuardedHandler(handler);
    --handlerDepth_;
    SyncControls();
}

QString MainWindow::shownCaption(const MenuItemControl& item) const {
    if (&item < &mnuFileMRU[0] || &item > &mnuFileMRU[3]) return item.Caption;
    // A recent project: "1." with its number as access key and its path, cut in the middle where
    // it is long, whole in the tool tip; an '&' of the path is a letter, no access mark.
    // Every command syncs the menus: the cut is worked out again only for a new path or font.
    const QFont menuFont = fileMenu_ ? fileMenu_->font() : font();
    RecentShown& known = recentShown_[&item - &mnuFileMRU[0]];
    if (known.caption == item.Caption && known.font == menuFont) return known.shown;
    const qsizetype dot = item.Caption.indexOf(u'.');
    const QString path = item.Caption.mid(dot + 1);
    const QFontMetrics metrics(menuFont);
    const QString shown = ElidedPath(path, metrics, metrics.averageCharWidth() * kRecentPathChars);
    known = {
        item.Caption, menuFont,
        u'&' + item.Caption.left(dot + 1) + QString(shown).replace(u'&', QStringLiteral("&&"))};
    return known.shown;
}

void MainWindow::SyncControls() {
    if (syncing_) return;
    syncing_ = true;
    setWindowTitle(Caption);
    const bool rowOpen = CheckDanForm(1);
    for (auto& [action, item] : items_) {
        action->setText(shownCaption(*item));
        action->setVisible(item->Visible);
        action->setEnabled(item->Enabled && (rowOpen || !needsRow(action->objectName())));
        if (action->isCheckable()) action->setChecked(item->Checked);
    }
    // The recent projects are listed under a separator of their own.
    bool anyRecent = false;
    for (int i = 0; i <= 3; ++i) {
        anyRecent = anyRecent || mnuFileMRU[i].Visible;
        const QString& caption = mnuFileMRU[i].Caption;
        if (QAction* recent = action(QStringLiteral("mnuFileMRU(%1)").arg(i)))
            recent->setToolTip(caption.mid(caption.indexOf(u'.') + 1));
    }
    if (mruSeparator_) mruSeparator_->setVisible(anyRecent);
    for (int i = 1; i <= 18; ++i) {
        const ToolButtonControl& b = tbToolBar[i];
        if (b.Separator) continue;
        QAction* a = buttons_[b.Key];
        a->setEnabled(b.Enabled && (rowOpen || !needsRow(a->objectName())));
        a->setVisible(b.Visible);
        if (b.TwoState) a->setChecked(b.Value == 1);
    }
    labMeterWidget_->setText(labMeter.Caption);
    lblSyouWidget_->setText(lblSyou.Caption);
    statusText_->setText(sbStatusBar.Caption);
    vscroll_->setValue(VScroll1.Value);
    vscroll_->setEnabled(VScroll1.Enabled && rowOpen);
    for (int i = 0; i <= 9; ++i) {
        danButtons_[i]->setVisible(optDanNo[i].Visible);
        danButtons_[i]->setChecked(optDanNo[i].Value);
        if (danButtons_[i]->accessibleName() != optDanNo[i].Tag)
            danButtons_[i]->setAccessibleName(optDanNo[i].Tag);
    }
    toolBar_->setVisible(mnuViewToolbar.Checked);
    statusBar()->setVisible(mnuViewStatusBar.Checked);
    SyncEnabled();
    // What a command changed on a row without asking for it to be shown.
    for (frmDocument* row : loadedRowWindows()) row->Refresh();
    // A command may have armed the score timer.
    if (frmMainInstance() == this) SyncTimer1();
    syncing_ = false;
}

void MainWindow::subWindowActivated(QMdiSubWindow* sub) {
    if (!sub) return;
    // The main window's Ctrl+W closes the child window from wherever the focus is; the child
    // window's own would make the key ambiguous.
    if (QMenu* menu = sub->systemMenu()) {
        for (QAction* a : menu->actions()) {
            for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
                if (a->shortcuts().contains(key)) a->setShortcuts(QList<QKeySequence>());
            }
        }
    }
    auto* row = qobject_cast<RowWindow*>(sub->widget());
    if (!row || row->isUnloading()) return;
    // Qt gives a clicked child window the focus, and with it the activation, before the input
    // gate refuses the click: while busy the row the work made current stays in front.
    if (CommandsRefused() && !RowWindow::bringingToFront()) {
        if (auto* current = dynamic_cast<RowWindow*>(state().CurDanForm);
            current && current != row && current->subWindow()) {
            mdi_->setActiveSubWindow(current->subWindow());
        }
        return;
    }
    QPointer<RowWindow> guarded(row);
    runHandler([guarded] {
        if (guarded) guarded->activateIfChanged();
    });
    keepRowInReach();
}

void MainWindow::fillWindowMenu() {
    for (QAction* a : windowListActions_) {
        windowMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    int n = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isVisible() && !sub->isMinimized()) continue;
        ++n;
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()), windowMenu_);
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) mdi_->setActiveSubWindow(target);
        });
        windowMenu_->addAction(a);
        windowListActions_.push_back(a);
    }
    windowListSeparator_->setVisible(n > 0);
}

void MainWindow::tileSubWindows(Qt::Orientation along) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized()) windows << sub;
    }
    if (windows.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (along == Qt::Vertical) {
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

std::vector<QWidget*> MainWindow::cycledWindows() const {
    std::vector<QWidget*> windows{const_cast<MainWindow*>(this)};
    auto* palette = dynamic_cast<PaletteWindow*>(vxSetFletInstance());
    if (palette && palette->isVisible()) windows.push_back(palette);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != palette && w->isWindow() && w->windowType() == Qt::Tool && w->isVisible()) {
            windows.push_back(w);
        }
    }
    if (VxWizard* wizard = wizardInstance(); wizard && wizard->isVisible()) {
        windows.push_back(wizard);
    }
    return windows;
}

void MainWindow::stepChildWindows(int step) {
    // The child windows in the order of the window menu, and the open wizard after them.
    std::vector<QWidget*> stops;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->isVisible() || sub->isMinimized()) stops.push_back(sub);
    }
    if (VxWizard* wizard = wizardInstance(); wizard && wizard->isVisible()) {
        stops.push_back(wizard);
    }
    if (stops.empty()) return;
    const auto n = static_cast<int>(stops.size());
    const QWidget* from = QApplication::activeWindow() == wizardInstance()
                              ? static_cast<QWidget*>(wizardInstance())
                              : mdi_->currentSubWindow();
    const auto at = std::find(stops.begin(), stops.end(), from);
    const int index =
        at == stops.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - stops.begin());
    QWidget* to = stops[static_cast<size_t>(((index + step) % n + n) % n)];
    if (to == wizardInstance()) {
        GiveFocusTo(to);
        return;
    }
    auto* sub = static_cast<QMdiSubWindow*>(to);
    activateWindow();
    mdi_->setActiveSubWindow(sub);
    // The row window takes the focus only by the keyboard.
    if (auto* row = qobject_cast<RowWindow*>(sub->widget()); row && row == state().CurDanForm)
        FocusCurrentRow();
}

void MainWindow::cycleWindows(int step) {
    const std::vector<QWidget*> windows = cycledWindows();
    const auto n = static_cast<int>(windows.size());
    const auto at = std::find(windows.begin(), windows.end(), QApplication::activeWindow());
    const int from = at == windows.end() ? 0 : static_cast<int>(at - windows.begin());
    QWidget* to = windows[static_cast<size_t>(((from + step) % n + n) % n)];
    if (to == this) {
        FocusCurrentRow();
    } else if (auto* palette = dynamic_cast<PaletteWindow*>(to)) {
        palette->TakeFocus();
    } else {
        GiveFocusTo(to);
    }
}

bool MainWindow::focusNextPrevChild(bool next) {
    // Of the child windows only the current row is a Tab stop.
    QWidget* from = focusWidget();
    if (from == nullptr) return QMainWindow::focusNextPrevChild(next);
    return MoveFocusInFrame(from, next);
}

void MainWindow::arrangeIcons() {
    int x = 0;
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

// --- Commands that others call ---

void MainWindow::LoadSettei() { ::LoadSettei(); }

void MainWindow::mnuViewRefresh_Click() {
    if (!CheckDanForm(1)) return;
    ReDrawTAB(RedrawScope::WholeRow);
    if (frmDocument* row = state().CurDanForm) {
        row->LoadKugiliLine();
        row->LoadChord();
    }
    menuWindowFlet_Click();
}

void MainWindow::SaveRecoveryTabFile() {
    ++RecoveryWrites;
    ::SaveRecoveryTabFile();
}

bool MainWindow::SaveTabFile() { return ::SaveTabFile(); }

void MainWindow::menuWindowFlet_Click() {
    if (!CheckDanForm(1)) return;
    placePalette(loadVxSetFlet());
    mnuEditRepMark_Click();
}

void MainWindow::placePalette(VxSetFlet& palette) {
    // Below the current row window, at the main window's left edge (screen twips).
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    double rowHeight = 0;
    if (auto* row = dynamic_cast<RowWindow*>(state().CurDanForm); row && row->subWindow()) {
        rowHeight = row->subWindow()->height() * TwipsPerPixelY();
    }
    palette.Left = (origin.x() + 2) * TwipsPerPixelX();
    palette.Top = (origin.y() + 12) * TwipsPerPixelY() + tbToolBarPlace.Top +
                  2 * tbToolBarPlace.Height + rowHeight;
    if (auto* window = dynamic_cast<PaletteWindow*>(&palette)) window->PlaceAgain();
    palette.SetVisible(true);
}

void MainWindow::placePaletteAgain() {
    auto* palette = dynamic_cast<PaletteWindow*>(vxSetFletInstance());
    if (palette == nullptr || !palette->isVisible() || !state().CurDanForm) return;
    placePalette(*palette);
    palette->syncFromData();
}

void MainWindow::mnuEditRepMark_Click() {
    if (!CheckDanForm(1)) return;
    runCommand("mnuEditRepMark");
}

void MainWindow::menuWindowProject_Click() { runCommand("menuWindowProject"); }

void MainWindow::SaveImgFile() { runCommand("SaveImgFile"); }

void MainWindow::tbToolBar_ButtonClick(const QString& key) {
    ScoreState& s = state();
    auto pressed = [this](int i) { return tbToolBar[i].Value == 1; };
    if (key == "New") {
        ::mnuFileNew_Click();
    } else if (key == "Open") {
        ::mnuFileOpen_Click();
    } else if (key == "Save") {
        ::mnuFileSave_Click();
    } else if (key == "Print") {
        ::mnuFilePrint_Click();
    } else if (key == "Cut" || key == "Copy" || key == "Paste") {
        runCommand(QStringLiteral("mnuEdit") + key);
    } else if (key == "Midi") {
        mnuViewMIDI_Click();
    } else if (key == "Gakufu") {
        runCommand(QStringLiteral("mnuEditGakufu"));
    } else if (key == "Text") {
        const QCursor ibeam(Qt::IBeamCursor);
        SetApplicationPointer(&ibeam);
        s.ToolMode = 3;
        tbToolBar[11].Value = 0;
    } else if (key == "note") {
        if (pressed(12)) {
            s.ToolMode = 10;
            const QCursor pointer = NoteEntryPointer(s.HanonMode);
            SetApplicationPointer(&pointer);
        } else {
            s.ToolMode = 0;
            SetApplicationPointer(nullptr);
        }
    } else if (key == "Pointer") {
        if (pressed(13)) {
            s.ToolMode = 9;
        } else {
            s.ToolMode = 0;
            SetApplicationPointer(nullptr);
        }
    } else if (key == "Erase") {
        if (pressed(14)) {
            s.ToolMode = 8;
            const QCursor eraser = GlyphPointer(QStringLiteral("消"));
            SetApplicationPointer(&eraser);
        } else {
            s.ToolMode = 0;
            SetApplicationPointer(nullptr);
        }
    } else if (key == "Kugiri") {
        if (!CheckDanForm(1)) return;
        frmDocument* row = s.CurDanForm;
        const bool down = pressed(15);
        s.ToolMode = down ? 5 : 0;
        SetApplicationPointer(nullptr);
        if (row) {
            for (int m = 0; m < s.SyosetsuCount && m <= 8; ++m) row->labKugiri[m].Visible = down;
        }
    }
}

void MainWindow::mnuViewMIDI_Click() { runCommand("mnuViewMIDI"); }

void MainWindow::UnloadToolWindows() {
    unloadVxSetFlet();
    runCommand("UnloadToolWindows");
}

bool MainWindow::GakufuIsActive() {
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    return sub && sub->widget() && sub->widget()->objectName() == QStringLiteral("frmGakufu");
}

void MainWindow::CloseGakufu() {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == QStringLiteral("frmGakufu"))
            sub->close();
    }
}

bool MainWindow::ShowOpen() {
    CommonDialogControl& d = dlgCommonDialog;
    d.FileName = filedlg::service().openFile(d.DialogTitle, d.InitDir, d.Filter);
    return !d.FileName.isEmpty();
}

bool MainWindow::ShowSave() {
    CommonDialogControl& d = dlgCommonDialog;
    d.FileName = filedlg::service().saveFile(d.DialogTitle, d.InitDir, d.Filter, d.FileName);
    return !d.FileName.isEmpty();
}

bool MainWindow::ShowPrinter() {
    // The printer set-up only: nothing prints, so the choice is not kept.
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    return dialog.exec() == QDialog::Accepted;
}

void MainWindow::Show() {
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    QRect wanted(pixelsX(Left), pixelsY(Top), pixelsX(Width), pixelsY(Height));
    // Room for a six-string row window and the palette below it, clear of the bars, as far as
    // the screen allows; the window manager's title bar comes above the inside.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    constexpr int border = 4;
    wanted.setWidth(std::min(std::max(wanted.width(), 760), std::max(640, screen.width())));
    wanted.setHeight(
        std::min(std::max(wanted.height(), 720), std::max(480, screen.height() - title - border)));
    // Wholly on the screen where it fits.
    wanted.moveLeft(
        std::max(screen.left() + border,
                 std::min(wanted.left(), screen.right() + 1 - border - wanted.width())));
    wanted.moveTop(
        std::max(screen.top() + title,
                 std::min(wanted.top(), screen.bottom() + 1 - border - wanted.height())));
    setGeometry(wanted);
    fitFramePending_ = true;
    show();
    SyncControls();
}

void MainWindow::fitFrameToScreen() {
    // Once the window manager has framed the window: the frame, not only the inside, on the
    // screen's available area.
    if (!fitFramePending_ || frameGeometry() == geometry() || windowState() != Qt::WindowNoState)
        return;
    fitFramePending_ = false;
    const QScreen* s = screen();
    if (s == nullptr) return;
    const QRect room = s->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize extra = frame.size() - geometry().size();
    const QSize inside(std::min(width(), room.width() - extra.width()),
                       std::min(height(), room.height() - extra.height()));
    const QPoint at(
        std::clamp(frame.left(), room.left(), room.right() + 1 - inside.width() - extra.width()),
        std::clamp(frame.top(), room.top(), room.bottom() + 1 - inside.height() - extra.height()));
    if (inside != size()) resize(inside);
    if (at != frame.topLeft()) move(at);
}

void MainWindow::CheckSetei() {
    if (runCommand("CheckSetei")) return;
    // Without the wizard each mode runs its command at once.
    ScoreState& s = state();
    switch (s.WizardMode) {
        case 0:
            DoFileNew();
            break;
        case 1: {
            QString path;
            DoFileOpen(path);
            break;
        }
        case 2:
            DoFileProjectOpen(QString());
            break;
        case 3:
            DoProjectToGakufu();
            break;
        case 4:
            NewProjectFile();
            break;
        default:
            break;
    }
}

void MainWindow::OpenInTextEditor(const QString& path) { platform::openInTextEditor(path); }

// The frame's own commands; the rows, the palette and its aids are held by the input gate, and
// the dialogs that the busy work shows stay usable.
void MainWindow::SyncEnabled() {
    menuBar()->setEnabled(Enabled);
    toolBar_->setEnabled(Enabled);
    bottomBar_->setEnabled(Enabled);
}

void MainWindow::SetBusyPointer(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
}

// --- The window itself ---

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // Every row closes with its own close handling, the last opened first.
    bool allClosed = true;
    runHandler([&allClosed] {
        std::vector<QPointer<RowWindow>> rows;
        for (frmDocument* row : loadedRowWindows()) {
            if (auto* w = dynamic_cast<RowWindow*>(row)) rows.emplace_back(w);
        }
        for (auto it = rows.rbegin(); it != rows.rend() && allClosed; ++it) {
            if (*it) allClosed = (*it)->Unload();
        }
    });
    // A row whose save was cancelled or failed keeps the program, its run flag and the
    // recovery files.
    if (!allClosed) {
        closing_ = false;
        event->ignore();
        return;
    }
    CloseGakufu();
    runCommand("UnloadToolWindows");
    componentCommands().ReleaseParlex();
    MDIForm_Unload(*this);
    event->accept();
}

void MainWindow::keepGeometry() {
    fitFrameToScreen();
    const QRect g = geometry();
    WindowState = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    if (WindowState == 0) {
        Left = g.left() * TwipsPerPixelX();
        Top = g.top() * TwipsPerPixelY();
        Width = g.width() * TwipsPerPixelX();
        Height = g.height() * TwipsPerPixelY();
    }
    keepToolBarPlace();
    if (mdi_) {
        ScaleWidth = mdi_->viewport()->width() * TwipsPerPixelX();
        ScaleHeight = mdi_->viewport()->height() * TwipsPerPixelY();
    }
}

void MainWindow::keepToolBarPlace() {
    const bool shown = toolBar_ && toolBar_->isVisible();
    tbToolBarPlace.Top = shown ? toolBar_->geometry().top() * TwipsPerPixelY() : 0;
    tbToolBarPlace.Height = shown ? toolBar_->height() * TwipsPerPixelY() : 0;
}

WindowRoom MainWindow::toolWindowRoom(const QObject* placed) const {
    WindowRoom room;
    if (const QScreen* s = screen()) room.screen = s->availableGeometry();
    if (!isVisible()) return room;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    if (inner.top() > frame.top()) {
        room.never << QRect(frame.left(), frame.top(), frame.width(), inner.top() - frame.top());
    }
    for (const QWidget* bar :
         {static_cast<const QWidget*>(menuWidget()), static_cast<const QWidget*>(toolBar_)}) {
        if (const QRect r = onScreen(bar); !r.isEmpty()) room.never << r;
    }
    if (const QRect r = onScreen(bottomBar_); !r.isEmpty()) room.controls << r;
    for (const QWidget* tool : QApplication::topLevelWidgets()) {
        if (tool != placed && tool->parentWidget() == this && tool->isVisible() &&
            tool->windowType() == Qt::Tool) {
            room.tools << tool->frameGeometry();
        }
    }
    // Where the screen has no room below the current row, these may be covered instead of it.
    if (const QRect r = onScreen(statusBar()); !r.isEmpty()) room.keepClear << r;
    // The title bars of the child windows, as far as the area shows them with nothing left out
    // of its view: what is left out for a tool window is where it may go again.
    const QRect area = wholeArea();
    for (const QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isVisible()) continue;
        const int titleHeight = sub->widget() && !sub->isMinimized()
                                    ? sub->widget()->mapTo(sub, QPoint(0, 0)).y()
                                    : sub->height();
        const QRect title(sub->mapToGlobal(QPoint(0, 0)), QSize(sub->width(), titleHeight));
        if (const QRect shown = title & area; !shown.isEmpty()) room.keepClear << shown;
    }
    if (auto* row = dynamic_cast<RowWindow*>(state().CurDanForm); row && row->subWindow()) {
        room.beside = onScreen(row->subWindow()) & area;
    }
    return room;
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    keepGeometry();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    keepGeometry();
    keepRowInReach();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) keepGeometry();
    // The window manager's frame is known by the time it activates the window.
    if (event->type() == QEvent::ActivationChange) fitFrameToScreen();
}
