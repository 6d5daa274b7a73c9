#include "mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "core/score_store.h"
#include "documents/open_save.h"
#include "documents/program_start.h"
#include "documents/project_file.h"
#include "documents/recovery.h"
#include "documents/row_windows.h"
#include "documents/settings_file.h"
#include "mainwindow/component_commands.h"
#include "mainwindow/main_window_services.h"
#include "mainwindow/row_area.h"
#include "mainwindow/score_composition.h"
#include "platform/text_editor.h"
#include "platform/window_services.h"
#include "render/input_gate.h"
#include "render/row_redraw.h"
#include "rowwindow/guarded_handler.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/row_window.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_placement.h"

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
    services_ = std::make_unique<MainWindowServices>(*this);
    setMainWidget(this);
    toolBar_->installEventFilter(this);
    installWindowKeys();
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
    services_.reset();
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

void MainWindow::runHandler(const std::function<void()>& handler) {
    ++handlerDepth_;
    RunGuardedHandler(handler);
    --handlerDepth_;
    SyncControls();
}

void MainWindow::SyncControls() {
    if (syncing_) return;
    syncing_ = true;
    setWindowTitle(Caption);
    for (auto& [action, item] : items_) {
        action->setText(shownCaption(*item));
        action->setVisible(item->Visible);
        action->setEnabled(item->Enabled);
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
        a->setEnabled(b.Enabled);
        a->setVisible(b.Visible);
        if (b.TwoState) a->setChecked(b.Value == 1);
    }
    labMeterWidget_->setText(labMeter.Caption);
    lblSyouWidget_->setText(lblSyou.Caption);
    statusText_->setText(sbStatusBar.Caption);
    vscroll_->setValue(VScroll1.Value);
    vscroll_->setEnabled(VScroll1.Enabled);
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

// --- Commands that others call ---

// The callers draw the current row themselves.
void MainWindow::LoadSettei() { LoadSetteiDrawingRows(CurDanForm()); }

void MainWindow::mnuViewRefresh_Click() {
    if (!CheckDanForm(1)) return;
    ReDrawTAB(RedrawScope::WholeRow);
    if (frmDocument* row = CurDanForm()) {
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

void MainWindow::mnuEditRepMark_Click() {
    if (!CheckDanForm(1)) return;
    runCommand("mnuEditRepMark");
}

void MainWindow::menuWindowProject_Click() { runCommand("menuWindowProject"); }

void MainWindow::SaveImgFile() { runCommand("SaveImgFile"); }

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
