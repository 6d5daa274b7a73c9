/*
 * Lets the user copy one measure onto another, either by dragging between two lines of boxes or by
 * activating a source box and then a target box. Both ways carry the measure as the same two-digit
 * MIME data and end in dropOn, which checks it against the open rows and the score before calling
 * CopySyosetsu. The row chosen in each list decides, through SyosetsuSetei, which boxes of that
 * line are usable. A list therefore needs a chosen row before its boxes can give or take a
 * measure. One dialog exists at a time and deletes itself on close.
 */
#include "mainwindow/copy_dialog.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cctype>
#include <memory>

#include "core/score_store.h"
#include "core/twips.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/settings_menus.h"
#include "platform/accessible_controls.h"
#include "platform/window_services.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/edit_notes.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_placement.h"

namespace {

// Becomes null by itself when the closed dialog is deleted, so the next ShowCopyDialog builds a
// new one.
QPointer<VxCopyDialog> openDialog;

// The open row window of a row index, or nullptr.
frmDocument* openRowWindow(int row) {
    // The inverse of RowNumberOfCaption: row index 2 looks for "3段目".
    const QString caption = QString::number(row + 1) + QStringLiteral("段目");
    for (frmDocument* w : loadedRowWindows()) {
        if (w->Caption == caption) return w;
    }
    return nullptr;
}

// The row number of a window caption ("3段目" 3, "10段目" 10), 0 for other windows.
int RowNumberOfCaption(const QString& caption) {
    // The rest must match exactly, so "10段目" fails here with "0段目" and is caught by the two-digit
    // test. A prefix that is no number gives 0 as well.
    if (caption.mid(1) == QStringLiteral("段目")) return caption.left(1).toInt();
    if (caption.mid(2) == QStringLiteral("段目")) return caption.left(2).toInt();
    return 0;
}

VxCopyDialog* dialogOf(QWidget* w) { return dynamic_cast<VxCopyDialog*>(w->window()); }

bool isMeasureDrag(const QMimeData* data) {
    return data != nullptr && data->hasFormat(kMeasureMimeType);
}

}  // namespace

MeasureBox::MeasureBox(int side, int index, QWidget* parent)
    : QFrame(parent), side_(side), index_(index) {
    const QString name =
        (side == 0 ? QStringLiteral("picSyosetsuMoto_%1") : QStringLiteral("picSyosetsuSaki_%1"))
            .arg(index);
    // The two lines hold the same measure numbers: the line is part of the name.
    named(this, name,
          (side == 0 ? QStringLiteral("コピー元 %1小節") : QStringLiteral("コピー先 %1小節"))
              .arg(index + 1));
    setFrameShape(QFrame::Box);
    setFixedSize(53, 25);
    setAutoFillBackground(true);
    // Qt's own switch stays on for every box; acceptsDrops, false until SyosetsuSetei finds a
    // measure for the box, decides whether a drop is taken.
    setAcceptDrops(true);
    ActivateOnKeyAndAction(this, [this] {
        // The dialog is looked up when the box is used, since a box is built without a parent and
        // only gets one from the layout.
        if (VxCopyDialog* dialog = dialogOf(this)) dialog->activateBox(side_, index_);
    });
}

void MeasureBox::mousePressEvent(QMouseEvent* event) {
    if (side_ != 0 || event->button() != Qt::LeftButton) return;
    VxCopyDialog* dialog = dialogOf(this);
    if (dialog == nullptr) return;
    QMimeData* data = dialog->dragData(index_);
    if (data == nullptr) return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, so it is not deleted here.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void MeasureBox::dragEnterEvent(QDragEnterEvent* event) { offerCopy(event); }

void MeasureBox::dragMoveEvent(QDragMoveEvent* event) { offerCopy(event); }

void MeasureBox::offerCopy(QDropEvent* event) const {
    if (acceptsDrops && isMeasureDrag(event->mimeData())) {
        // The action is set before accept(), which keeps it; the source may have proposed another
        // one.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void MeasureBox::dropEvent(QDropEvent* event) {
    VxCopyDialog* dialog = dialogOf(this);
    if (!acceptsDrops || dialog == nullptr || !isMeasureDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The handler works on its own copy of the bytes and of the box's numbers, not on the event or
    // the box. The lambda borrows copy by reference, so it has to run before this function
    // returns.
    const QByteArray bytes = event->mimeData()->data(kMeasureMimeType);
    QMimeData copy;
    copy.setData(kMeasureMimeType, bytes);
    const int side = side_;
    const int k = index_;
    runGuarded([dialog, side, k, &copy] { dialog->dropOn(side, k, &copy); });
}

VxCopyDialog::VxCopyDialog(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    named(this, QStringLiteral("VxCopy"), QStringLiteral("コピー"));
    setWindowTitle(QStringLiteral("コピー"));
    QFont bold(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    bold.setBold(true);

    auto* grid = new QGridLayout;
    auto* label1 = named(new QLabel(QStringLiteral("コピー元")), QStringLiteral("Label1"));
    auto* label2 = named(new QLabel(QStringLiteral("コピー先")), QStringLiteral("Label2"));
    label1->setFont(bold);
    label2->setFont(bold);
    cmbMoto_ = named(new QComboBox, QStringLiteral("cmbMoto"), QStringLiteral("コピー元"));
    cmbSaki_ = named(new QComboBox, QStringLiteral("cmbSaki"), QStringLiteral("コピー先"));
    cmbMoto_->setFixedWidth(93);
    cmbSaki_->setFixedWidth(93);
    label1->setBuddy(cmbMoto_);
    label2->setBuddy(cmbSaki_);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(cmbMoto_, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(cmbSaki_, 1, 1);
    for (int k = 0; k <= 7; ++k) {
        moto_[k] = new MeasureBox(0, k);
        saki_[k] = new MeasureBox(1, k);
        grid->addWidget(moto_[k], 0, 2 + k);
        grid->addWidget(saki_[k], 1, 2 + k);
    }
    grid->setHorizontalSpacing(0);

    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    auto* label3 = named(
        new QLabel(QStringLiteral("コピー元を選択し、コピー先にドラッグ＆ドロップしてください。")),
        QStringLiteral("Label3"));
    label3->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 8));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label3);
    bottom->addWidget(OK_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated comes only from a choice by the user, so filling and resetting the lists in
    // CommboSet does not run the handlers. Choosing the same row again does, which brings its
    // boxes up to date.
    connect(cmbMoto_, &QComboBox::activated, this,
            [this] { runGuarded([this] { cmbMoto_Click(); }); });
    connect(cmbSaki_, &QComboBox::activated, this,
            [this] { runGuarded([this] { cmbSaki_Click(); }); });
    connect(OK_, &QPushButton::clicked, this, [this] { close(); });
    setAttribute(Qt::WA_DeleteOnClose);

    setVxCopyInstance(this);
    CommboSet();
}

VxCopyDialog::~VxCopyDialog() {
    // Another dialog may have been registered meanwhile; its entry must stay.
    if (vxCopyInstance() == this) setVxCopyInstance(nullptr);
}

void VxCopyDialog::Move(double left, double top) {
    // Twips become whole pixels: at 15 twips per pixel, 1500 gives 100.
    const QPoint wanted(qRound(left / TwipsPerPixelX()), qRound(top / TwipsPerPixelY()));
    const QSize size = FrameSizeOf(this);
    const WindowRoom room = ToolWindowRoom(this);
    // Exactly there while the screen holds it; only a spot off the screen is looked for again.
    const bool onScreen = room.screen.isEmpty() || room.screen.contains(QRect(wanted, size));
    MoveFrameTo(this, onScreen ? wanted : PlaceClearOf(wanted, size, room));
}

void VxCopyDialog::CommboSet() {
    cmbMoto_->clear();
    cmbSaki_->clear();
    for (frmDocument* w : loadedRowWindows()) {
        const int n = RowNumberOfCaption(w->Caption);
        if (n <= 0) continue;
        // The item data is the zero-based index into TabData: "3段目" stores 2.
        cmbMoto_->addItem(w->Caption, n - 1);
        cmbSaki_->addItem(w->Caption, n - 1);
    }
    // Qt selects the first item added to an empty list; -1 takes that back, so no row counts as
    // chosen yet.
    cmbMoto_->setCurrentIndex(-1);
    cmbSaki_->setCurrentIndex(-1);
}

void VxCopyDialog::SyosetsuSetei(int16_t side) {
    QComboBox* list = side == 0 ? cmbMoto_ : cmbSaki_;
    const int row = list->currentData().toInt();
    // A row outside 0 to 9 counts as having no measures. With nothing chosen, currentData() would
    // read as row 0, so both click handlers test the index first. With a count of 4, boxes 0 to 3
    // are usable and 4 to 7 are not.
    const int count = row >= 0 && row <= 9 ? state().TabData[row].SyosetsuCnt : 0;
    for (int k = 0; k <= 7; ++k) {
        MeasureBox* b = box(side, k);
        const bool exists = k < count;
        b->setEnabled(exists);
        b->acceptsDrops = exists;
        QPalette colours = b->palette();
        colours.setColor(QPalette::Window, exists ? palette().color(QPalette::Base)
                                                  : palette().color(QPalette::Button));
        b->setPalette(colours);
    }
}

void VxCopyDialog::cmbMoto_Click() {
    if (cmbMoto_->currentIndex() >= 0) SyosetsuSetei(0);
}

void VxCopyDialog::cmbSaki_Click() {
    if (cmbSaki_->currentIndex() < 0) return;
    if (frmDocument* w = openRowWindow(cmbSaki_->currentData().toInt())) w->BringToFront();
    SyosetsuSetei(1);
}

QMimeData* VxCopyDialog::dragData(int k) const {
    if (cmbMoto_->currentIndex() < 0) return nullptr;
    auto* data = new QMimeData;
    // Two single digits without a separator; this works because row indexes end at 9 and boxes at
    // 7. The caller owns the result.
    const QString text = QString::number(cmbMoto_->currentData().toInt()) + QString::number(k);
    data->setData(kMeasureMimeType, text.toLatin1());
    return data;
}

void VxCopyDialog::dropOn(int side, int k, const QMimeData* data) {
    if (!isMeasureDrag(data)) return;
    QComboBox* list = side == 0 ? cmbMoto_ : cmbSaki_;
    if (list->currentIndex() < 0) return;
    const QByteArray text = data->data(kMeasureMimeType);
    // Exactly two digits pass. The cast is needed because isdigit is undefined for negative char
    // values.
    if (text.size() != 2 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        !std::isdigit(static_cast<unsigned char>(text[1])))
        return;
    const int srcRow = text[0] - '0';
    const int srcMeasure = text[1] - '0';
    const int dstRow = list->currentData().toInt();
    // The lists are filled once: either row may have closed since, or changed its measures.
    if (dstRow < 0 || dstRow > 9 || !openRowWindow(srcRow) || !openRowWindow(dstRow)) return;
    const ScoreState& s = state();
    // A digit can be as high as 9, so both measures are held against the present counts of their
    // rows. Data "21" dropped on box 3 of row index 4 calls CopySyosetsu(2, 1, 4, 3).
    if (srcMeasure >= s.TabData[srcRow].SyosetsuCnt || k >= s.TabData[dstRow].SyosetsuCnt) return;
    // The dialog takes no input while the copy runs, and it is enabled again only if it still
    // exists afterwards.
    QPointer<VxCopyDialog> self(this);
    setEnabled(false);
    CopySyosetsu(static_cast<int16_t>(srcRow), static_cast<int16_t>(srcMeasure),
                 static_cast<int16_t>(dstRow), static_cast<int16_t>(k));
    if (frmDocument* row = CurDanForm()) row->Refresh();
    if (self) setEnabled(true);
}

void VxCopyDialog::activateBox(int side, int k) {
    if (side == 0) {
        // No drag takes this data over, so it is freed here.
        const std::unique_ptr<QMimeData> data(dragData(k));
        if (!data || !box(0, k)->isEnabled()) return;
        // The bytes stay after a copy, so one source measure can go to several target boxes in
        // turn. The thick line shows which box was taken up.
        taken_ = data->data(kMeasureMimeType);
        for (int j = 0; j <= 7; ++j) box(0, j)->setLineWidth(j == k ? 3 : 1);
        return;
    }
    if (taken_.isEmpty() || !box(1, k)->acceptsDrops) return;
    QMimeData data;
    data.setData(kMeasureMimeType, taken_);
    // Takes the path of a mouse drop, so the same checks apply.
    runGuarded([this, k, &data] { dropOn(1, k, &data); });
}

void ShowCopyDialog() {
    if (openDialog) {
        openDialog->raise();
        return;
    }
    openDialog = new VxCopyDialog(mainWidget());
    // Directly below the palette where there is room; it goes there again whenever the palette
    // is activated.
    if (const auto* palette = dynamic_cast<const QWidget*>(vxSetFletInstance());
        palette && palette->isVisible()) {
        // bottomLeft() is the last pixel row inside the frame: with its top at 100 and a height of
        // 200 that is 299, and the dialog starts at 300.
        ShowToolWindowAt(openDialog, palette->frameGeometry().bottomLeft() + QPoint(0, 1));
    } else {
        openDialog->show();
    }
}
