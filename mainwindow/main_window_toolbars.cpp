// The main window's tool bars: the command buttons at the top, the bar of the meter, the
// measures per row and the row buttons at the bottom; the status bar and the buttons' commands.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "core/score_store.h"
#include "documents/open_save.h"
#include "documents/row_windows.h"
#include "mainwindow/main_window.h"
#include "platform/accessible_controls.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/tool_pointers.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/open_row_windows.h"

namespace {

// A small picture of a glyph or a few letters for a tool-bar button.
QIcon glyphIcon(const QString& text) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = QApplication::font();
    // A single character is drawn at 16 pixels and longer text at 11, so that "|↔|" still fits the
    // 24-pixel square.
    font.setPixelSize(text.size() > 1 ? 11 : 16);
    font.setBold(true);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

QString toolGlyph(const QString& key) {
    static const std::map<QString, QString> glyphs = {
        {"New", "新"},   {"Open", "開"},    {"Save", "保"}, {"Print", "印"}, {"Cut", "切"},
        {"Copy", "複"},  {"Paste", "貼"},   {"Text", "A"},  {"note", "♪"},   {"Pointer", "↖"},
        {"Erase", "消"}, {"Kugiri", "|↔|"}, {"Midi", "▶"},  {"Gakufu", "譜"}};
    // A key without an entry is returned unchanged, so its button shows the key's own letters, in
    // the smaller size if there are several.
    const auto it = glyphs.find(key);
    return it == glyphs.end() ? key : it->second;
}

}  // namespace

// Gives null for a key that has no button, so callers must test the result. Separators are never
// entered in buttons_.
QAction* MainWindow::toolButton(const QString& key) const {
    const auto it = buttons_.find(key);
    return it == buttons_.end() ? nullptr : it->second;
}

void MainWindow::buildToolBars() {
    buildMainToolBar();
    buildBottomBar();
}

void MainWindow::buildMainToolBar() {
    toolBar_ = addToolBar(QStringLiteral("tbToolBar"));
    toolBar_->setObjectName(QStringLiteral("tbToolBar"));
    toolBar_->setWindowTitle(QStringLiteral("ツールバー"));  // read and listed by its title
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    // The table is read from 1, and a separator uses up an index like a button does. The click
    // code addresses entries by these same numbers, so inserting or moving an entry shifts what it
    // reads.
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
        // This is the map toolButton() searches. Keys must be unique among the buttons, since a
        // repeated one would replace the earlier action here.
        buttons_[b.Key] = a;
        // Reached by Tab; a click leaves the focus in the row window. Return and Enter press
        // the focused button as Space does, on/off buttons too.
        if (auto* button = qobject_cast<QAbstractButton*>(toolBar_->widgetForAction(a))) {
            button->setFocusPolicy(Qt::TabFocus);
            PressWithEnter(button);
        }
        // The handler runs long after this loop has ended, so it holds its own copies of the key
        // and the index.
        const QString key = b.Key;
        connect(a, &QAction::triggered, this, [this, i, key](bool checked) {
            runHandler([this, i, key, checked] {
                // The new state goes into the table before the command runs, because
                // tbToolBar_ButtonClick() reads Value there and not the action's checked state.
                if (tbToolBar[i].TwoState) tbToolBar[i].Value = checked ? 1 : 0;
                tbToolBar_ButtonClick(key);
            });
        });
    }
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), toolBar_);
    refresh->setObjectName(QStringLiteral("Command1"));
    refresh->setVisible(false);
}

void MainWindow::buildBottomBar() {
    // The break makes the bar start a line of its own in the bottom area. The bar itself must
    // exist before the two frames are built, as both take bottomBar_ as their parent.
    addToolBarBreak(Qt::BottomToolBarArea);
    bottomBar_ = new QToolBar(QStringLiteral("Toolbar1"), this);
    bottomBar_->setObjectName(QStringLiteral("Toolbar1"));
    bottomBar_->setWindowTitle(QStringLiteral("小節と段"));
    bottomBar_->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, bottomBar_);

    // The bar's two frames are read as named groups, not as frames (which a screen reader
    // announces as windows).
    bottomBar_->addWidget(buildMeterFrame());
    bottomBar_->addSeparator();
    bottomBar_->addWidget(buildDanFrame());
}

QFrame* MainWindow::buildMeterFrame() {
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
    // The range comes before the value because a scroll bar clamps its value to the range in
    // force, which by default is 0 to 99. Both are set before the signal is connected, so filling
    // in the starting value does not run the handler.
    vscroll_->setRange(VScroll1.Min, VScroll1.Max);
    vscroll_->setSingleStep(1);
    vscroll_->setPageStep(1);
    vscroll_->setValue(VScroll1.Value);
    vscroll_->setFixedHeight(30);
    connect(vscroll_, &QScrollBar::valueChanged, this, [this](int value) {
        // While syncing_ is set, the change comes from the program and not from the user; passing
        // it on would write it back into VScroll1 as if it were a choice.
        if (syncing_) return;
        runHandler([this, value] { VScroll1.setValue(value); });
    });
    row->addWidget(labMeterWidget_);
    row->addWidget(lblSyouWidget_);
    row->addWidget(vscroll_);
    return frame;
}

QFrame* MainWindow::buildDanFrame() {
    auto* dan = new QFrame(bottomBar_);
    dan->setObjectName(QStringLiteral("frmDan"));
    NameOptionGroup(dan, QStringLiteral("段の選択"));
    auto* buttons = new QHBoxLayout(dan);
    buttons->setContentsMargins(4, 0, 4, 0);
    buttons->setSpacing(1);
    // Button i stands for row i + 1: index 0 shows 1 and index 9 shows 10. The first and last
    // captions contain a full-width digit, so they do not compare equal to plain "1" and "10".
    const char* captions[] = {"１", "2", "3", "4", "5", "6", "7", "8", "9", "１0"};
    for (int i = 0; i <= 9; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), dan);
        b->setObjectName(QStringLiteral("optDanNo(%1)").arg(i));
        b->setCheckable(true);
        b->setFixedSize(28, 24);
        // Hidden explicitly before it joins the layout, so showing the frame does not bring it up;
        // each button has to be made visible on its own.
        b->setVisible(false);
        optDanNo[i].Caption = b->text();
        // Connected to clicked, which setChecked() does not emit, so updating the buttons from
        // code selects no row. By the time this runs the click has already flipped the button's
        // own check mark, which is why the test below uses optDanNo.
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
    return dan;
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
    // The stretch of 1 gives the text all the spare width. The date and time are permanent
    // widgets, which stay at the right and are not covered by temporary messages.
    bar->addWidget(statusText_, 1);
    bar->addPermanentWidget(statusDate_);
    bar->addPermanentWidget(statusTime_);
    auto* clock = new QTimer(this);
    auto tick = [this] {
        // One reading serves both labels, so the date and the time cannot disagree around
        // midnight.
        const QDateTime now = QDateTime::currentDateTime();
        statusDate_->setText(now.toString(QStringLiteral("yyyy/MM/dd")));
        statusTime_->setText(now.toString(QStringLiteral("HH:mm")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    // Run once by hand, since the timer first fires after a second and the labels would be blank
    // until then. Ticking every second keeps the minute shown at most about a second late.
    tick();
    clock->start(1000);
}

// Runs the command of one button, chosen by key. File, edit and playback keys start their command;
// the others set ToolMode and the application pointer, and the on/off ones among them rely on
// Value having been updated before the call.
void MainWindow::tbToolBar_ButtonClick(const QString& key) {
    ScoreState& s = state();
    // The numbers passed in are fixed positions in tbToolBar: 12 for note, 13 for Pointer, 14 for
    // Erase and 15 for Kugiri. They must follow the table if its order changes.
    auto pressed = [this](int i) { return tbToolBar[i].Value == 1; };
    // The leading :: calls the free functions of these names, not members of the window.
    if (key == "New") {
        ::mnuFileNew_Click();
    } else if (key == "Open") {
        ::mnuFileOpen_Click();
    } else if (key == "Save") {
        ::mnuFileSave_Click();
    } else if (key == "Print") {
        ::mnuFilePrint_Click();
    } else if (key == "Cut" || key == "Copy" || key == "Paste") {
        // The menu command's name is made from the key, so "Cut" runs "mnuEditCut"; renaming a key
        // or a command breaks the link without a compile error.
        runCommand(QStringLiteral("mnuEdit") + key);
    } else if (key == "Midi") {
        mnuViewMIDI_Click();
    } else if (key == "Gakufu") {
        runCommand(QStringLiteral("mnuEditGakufu"));
    } else if (key == "Text") {
        const QCursor ibeam(Qt::IBeamCursor);
        SetApplicationPointer(&ibeam);
        // Not a toggle like the modes below: each press selects mode 3, and entry 11 is set back
        // to 0.
        s.ToolMode = 3;
        tbToolBar[11].Value = 0;
    } else if (key == "note") {
        if (pressed(12)) {
            s.ToolMode = 10;
            // The pointer is picked from HanonMode as it stands at the press.
            const QCursor pointer = NoteEntryPointer(s.HanonMode);
            SetApplicationPointer(&pointer);
        } else {
            // Releasing the button returns to mode 0 and passes null in place of a cursor, as the
            // other toggles do.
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
        // If the check fails, the mode, the pointer and the marks all stay as they were.
        if (!CheckDanForm(1)) return;
        frmDocument* row = CurDanForm();
        const bool down = pressed(15);
        s.ToolMode = down ? 5 : 0;
        SetApplicationPointer(nullptr);
        if (row) {
            // One mark per measure, at most nine: a count of 4 reaches marks 0 to 3, and a count
            // of 12 stops at mark 8.
            for (int m = 0; m < s.SyosetsuCount && m <= 8; ++m) row->labKugiri[m].Visible = down;
        }
    }
}
