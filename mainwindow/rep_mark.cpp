/*
 * Offers the decoration marks in a tool window and edits the repeat and end flags of the current
 * row in a modal dialog, both working on the shared ScoreState. A chosen button ends in
 * optRep_Click, which records the choice in frmRep.Tag and switches ToolMode. The two push buttons
 * open the dialog, which reads the row's flags while it is constructed and writes them back on OK,
 * followed by a redraw. The picker is made on the first show and reused until UnloadMarkPicker
 * drops it.
 */
#include "mainwindow/rep_mark.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "core/score_store.h"
#include "core/twips.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/settings_menus.h"
#include "platform/window_services.h"
#include "resources/glyphs.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/row_drawing.h"

namespace {

// Becomes null by itself when the main widget deletes the picker as its child, so the next
// ShowMarkPicker makes a new one.
QPointer<vxRepMarkWindow> picker;

// index is the button's id in the group and its place in optRep_; it is independent of the order
// in the table, which sets the order of creation.
struct MarkButton {
    int index;
    int row;
    int column;
    int columnSpan;
    const char* caption;
};
// The grid of the picture buttons in reading order, which the arrows follow; 9 is the sliver of
// no mark.
const MarkButton kButtons[] = {
    {9, 0, 0, 1, "なし"},    {10, 0, 1, 1, "ポインタ"},  {0, 0, 2, 1, "セーニョ"},
    {3, 1, 1, 1, "D.S."},    {4, 1, 2, 1, "D.C."},       {2, 2, 1, 2, "コーダ"},
    {1, 3, 1, 1, "To Coda"}, {7, 3, 2, 1, "終了"},       {5, 4, 1, 1, "1."},
    {6, 4, 2, 1, "2."},      {8, 5, 1, 2, "スウィング"},
};

const char* const kStartCaptions[] = {
    "１小節目の始めから", "２小節目の始めから", "３小節目の始めから", "４小節目の始めから",
    "５小節目の始めから", "６小節目の始めから", "７小節目の始めから", "８小節目の始めから"};
const char* const kEndCaptions[] = {
    "１小節目の終わりまで", "２小節目の終わりまで", "３小節目の終わりまで", "４小節目の終わりまで",
    "５小節目の終わりまで", "６小節目の終わりまで", "７小節目の終わりまで", "８小節目の終わりまで"};

int16_t flagOf(bool ticked) { return ticked ? kTrue : kFalse; }

}  // namespace

vxRepMarkWindow::vxRepMarkWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    named(this, QStringLiteral("vxRepMark"), QStringLiteral("装飾設定"));
    setWindowTitle(QStringLiteral("装飾設定"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    ReturnToRowOnEscape(this);

    auto* frame = named(new QGroupBox, QStringLiteral("frmRep"), QStringLiteral("装飾記号"));
    auto* grid = new QGridLayout(frame);
    group_ = new QButtonGroup(this);
    for (const MarkButton& b : kButtons) {
        const QString caption = QString::fromUtf8(b.caption);
        auto* option = named(new QRadioButton, QStringLiteral("optRep_%1").arg(b.index), caption);
        // Glyph ids are computed by offset, so the nine GlyphId values from picSenyo on must stay
        // consecutive and in index order: button 3 takes picSenyo + 3.
        if (b.index <= 8) {
            const auto id =
                static_cast<glyphs::GlyphId>(static_cast<int>(glyphs::GlyphId::picSenyo) + b.index);
            option->setIcon(QIcon(QPixmap::fromImage(glyphs::glyphImage(id))));
        } else if (b.index == 10) {
            option->setText(QStringLiteral("↖"));
        }
        option->setToolTip(caption);
        optRep_[b.index] = option;
        group_->addButton(option, b.index);
        grid->addWidget(option, b.row, b.column, 1, b.columnSpan);
    }
    optRep_[9]->setFixedWidth(12);
    // The inherited controls are wired for 0 to 9, so code that clicks one of them lands in
    // optRep_Click too. Button 10 has no such wiring and is handled separately below.
    for (int i = 0; i <= 9; ++i) {
        optRep[i].Caption = optRep_[i]->accessibleName();
        optRep[i].Click = [this, i] { optRep_Click(i); };
    }
    // The first choice is made before idToggled is connected, so opening the picker leaves
    // ToolMode alone; the tag is therefore set by hand.
    optRep[9].Value = true;
    optRep_[9]->setChecked(true);
    frmRep.Tag = QStringLiteral("9");
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of choice toggles two buttons, one off and one on; only the one going on
        // counts. Changes made by optRep_Click itself are skipped through syncing_.
        if (!on || syncing_) return;
        runGuarded([this, id] {
            if (id <= 9) {
                selectOption(optRep, id);
            } else {
                // No inherited control stands for the pointer, so all ten are cleared and the
                // handler is called directly.
                for (int k = 0; k <= 9; ++k) optRep[k].Value = false;
                optRep_Click(10);
            }
        });
    });

    // One Tab stop, on the chosen mark; the arrows choose.
    ChooseWithArrows(group_);
    // A connection of its own, without the syncing_ test, so that the Tab stop also follows a
    // choice made by code.
    connect(group_, &QButtonGroup::idToggled, this, [this] { KeepOneTabStop(group_); });
    TabToCheckedOptions(this);

    cmdRepMark_[0] = dialogButton(QStringLiteral("cmdRepMark_0"), QStringLiteral("ﾘﾋﾟｰﾄﾏｰｸ"));
    cmdRepMark_[1] = dialogButton(QStringLiteral("cmdRepMark_1"), QStringLiteral("エンドﾏｰｸ"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    for (int i = 0; i <= 1; ++i) {
        layout->addWidget(cmdRepMark_[i]);
        connect(cmdRepMark_[i], &QPushButton::clicked, this,
                [this, i] { runGuarded([this, i] { cmdRepMark_Click(i); }); });
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setVxRepMarkInstance(this);
}

// A newer picker may have registered itself before this one is finally deleted, so the instance is
// cleared only while it is still this window.
vxRepMarkWindow::~vxRepMarkWindow() {
    if (vxRepMarkInstance() == this) setVxRepMarkInstance(nullptr);
}

void vxRepMarkWindow::optRep_Click(int i) {
    frmRep.Tag = QString::number(i);
    // The real button follows a choice made by code (a placed mark chooses no mark).
    if (!optRep_[i]->isChecked()) {
        // Without the flag, checking the button would emit idToggled and run the selection a
        // second time from inside this call.
        syncing_ = true;
        optRep_[i]->setChecked(true);
        syncing_ = false;
    }
    ScoreState& s = state();
    // Button 10 sets ToolMode 9, and buttons 0 to 8 set ToolMode 4 and release toolbar button 11.
    // Button 9 changes the tag alone and leaves the current tool as it is.
    if (i == 10) {
        s.ToolMode = 9;
    } else if (i != 9) {
        s.ToolMode = 4;
        if (frmMain* main = frmMainInstance()) main->tbToolBar[11].Value = 0;
    }
}

void vxRepMarkWindow::cmdRepMark_Click(int i) {
    // The dialog reads the row at DanIndex as soon as it is constructed, so there must be a
    // current row.
    if (CurDanForm() == nullptr) return;
    setProperty("Tag", QString::number(i));
    const FocusReturn focusReturn;
    QPointer<VxRepMark2> dialog = new VxRepMark2(QString::number(i), mainWidget());
    dialog->adjustSize();
    const QRect frame = frameGeometry();
    // right() is the last pixel inside the frame, hence the + 1: with the picker ending at 1919
    // and a dialog 300 wide, x is 1620 and both right edges meet at 1919.
    dialog->move(frame.right() + 1 - dialog->frameGeometry().width(), frame.bottom() + 1);
    dialog->exec();
    delete dialog.data();
}

VxRepMark2::VxRepMark2(const QString& mode, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), mode_(mode) {
    const QString caption =
        repeatMode() ? QStringLiteral("ﾘﾋﾟｰﾄﾏｰｸ設定") : QStringLiteral("ｴﾝﾄﾞﾏｰｸ設定");
    named(this, QStringLiteral("VxRepMark2"), caption);
    setWindowTitle(caption);
    // The frame shows no caption of its own: it holds what the dialog's caption names.
    auto* frame = named(new QGroupBox, QStringLiteral("frmRepMark"), caption);
    auto* grid = new QGridLayout(frame);
    for (int k = 0; k <= 7; ++k) {
        const QString start = QString::fromUtf8(kStartCaptions[k]);
        const QString end = QString::fromUtf8(kEndCaptions[k]);
        chkRepStart_[k] =
            named(new QCheckBox(start), QStringLiteral("chkRepStart_%1").arg(k), start);
        chkRepEnd_[k] = named(new QCheckBox(end), QStringLiteral("chkRepEnd_%1").arg(k), end);
        grid->addWidget(chkRepStart_[k], k, 0);
        grid->addWidget(chkRepEnd_[k], k, 1);
    }
    // The row's first measure starts a repeat only through its own flag, which is kept as loaded.
    chkRepStart_[0]->hide();
    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    Cancel_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(okCancelRow(OK_, Cancel_));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(OK_, &QPushButton::clicked, this, [this] { runGuarded([this] { OK_Click(); }); });
    connect(Cancel_, &QPushButton::clicked, this, [this] { Cancel_Click(); });

    const ScoreState& s = state();
    // There are eight boxes per column, so the count is held to 0 to 8; count_ then bounds the
    // loops here and in OK_Click, and measures beyond it are neither shown nor changed.
    count_ = std::clamp<int16_t>(s.SyosetsuCount, 0, 8);
    for (int k = count_; k <= 7; ++k) {
        chkRepStart_[k]->hide();
        chkRepEnd_[k]->hide();
    }
    const DanRec& row = s.TabData[s.DanIndex];
    for (int m = 0; m < count_; ++m) {
        const SyosetsuRec& measure = row.SyosetsuData[m];
        if (!repeatMode()) {
            chkRepStart_[m]->setEnabled(false);
        } else {
            // A repeat start is stored on the measure before it: the box for the third measure,
            // index 2, shows flag 4 of SyosetsuData[1]. The first measure has none before it and
            // uses the row's RepStartFlag. The last measure's flag 4 has no box and is left
            // untouched.
            if (m < count_ - 1) chkRepStart_[m + 1]->setChecked(measure.SyosetsuFlag[4] == kTrue);
            chkRepStart_[m]->setEnabled(true);
            if (m == 0) chkRepStart_[0]->setChecked(row.RepStartFlag == kTrue);
        }
        chkRepEnd_[m]->setChecked(measure.SyosetsuFlag[repeatMode() ? 0 : 7] == kTrue);
    }
}

// Writes back by the same mapping the constructor reads. In repeat mode the flags go in pairs, 4
// with 5 and 0 with 1, although only 4 and 0 are read, so OK makes each pair equal. End mark mode
// touches flag 7 alone.
void VxRepMark2::OK_Click() {
    ScoreState& s = state();
    DanRec& row = s.TabData[s.DanIndex];
    for (int m = 0; m < count_; ++m) {
        // The hidden first box is still enabled in repeat mode, so its loaded tick passes through
        // here and returns to RepStartFlag.
        if (repeatMode() && chkRepStart_[m]->isEnabled()) {
            const int16_t flag = flagOf(chkRepStart_[m]->isChecked());
            if (m > 0) {
                row.SyosetsuData[m - 1].SyosetsuFlag[4] = flag;
                row.SyosetsuData[m - 1].SyosetsuFlag[5] = flag;
            } else {
                row.RepStartFlag = flag;
            }
        }
        if (chkRepEnd_[m]->isEnabled()) {
            const int16_t flag = flagOf(chkRepEnd_[m]->isChecked());
            SyosetsuRec& measure = row.SyosetsuData[m];
            if (repeatMode()) {
                measure.SyosetsuFlag[0] = flag;
                measure.SyosetsuFlag[1] = flag;
            } else {
                measure.SyosetsuFlag[7] = flag;
            }
        }
    }
    // Comes after the loop so that the redraw works from the new flags; Cancel skips both the
    // writing and the redraw.
    frmDocument& window = currentRowWindow();
    window.UnLoadRepten();
    rowDrawing().PutKugiriAll();
    window.Refresh();
    accept();
}

void VxRepMark2::Cancel_Click() { reject(); }

void ShowMarkPicker() {
    if (!picker) picker = new vxRepMarkWindow(mainWidget());
    // The size has to be settled before the frame width is used to place the window.
    picker->adjustSize();
    QScreen* screen = picker->screen() ? picker->screen() : QGuiApplication::primaryScreen();
    const int screenRight = screen ? screen->availableGeometry().right() : 0;
    int top = 0;
    if (QWidget* main = mainWidget()) {
        top = main->geometry().top();
        if (const frmMain* window = frmMainInstance()) {
            const Control& bar = window->tbToolBarPlace;
            // Top and Height are in twips, the window position in pixels. With Top 0, Height 420
            // and 15 twips per pixel this adds 56, and the 10 below puts the picker 66 pixels
            // under the main window's top.
            top += static_cast<int>((bar.Top + 2 * bar.Height) / TwipsPerPixelY());
        }
    }
    // At the screen's right edge, its frame wholly on the screen.
    ShowToolWindowAt(picker, QPoint(screenRight + 1 - picker->frameGeometry().width(), top + 10));
}

void UnloadMarkPicker() {
    if (!picker) return;
    picker->hide();
    // Deletion waits for the event loop, since one of the picker's own handlers may be running.
    // The instance and the pointer are cleared at once, so a picker shown before then is a new
    // one.
    picker->deleteLater();
    if (vxRepMarkInstance() == picker.data()) setVxRepMarkInstance(nullptr);
    picker = nullptr;
}

vxRepMarkWindow* markPickerWindow() { return picker.data(); }
