/*
 * Edits one text label of a row window through a working copy held in the dialog's own boxes. The
 * label is read once when the dialog is built; choosing a font or typing a size then changes the
 * font of the text box, which is both the preview and the store of text and family, while the size
 * in points is kept in fontSize_. OK copies text, family and size to the label and refreshes the
 * row; Cancel leaves the label as it was. The row is a guarded pointer and the label is looked up
 * again at OK, so one that has gone by then is skipped.
 */
#include "mainwindow/text_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "mainwindow/row_dialogs.h"
#include "mainwindow/settings_menus.h"
#include "platform/window_services.h"
#include "rowwindow/row_window.h"

namespace {

// cmbFont_Click compares the combo's text with these names exactly, full-width letters included,
// so the list entries and that check must use the same constants.
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");

}  // namespace

VxTextIN::VxTextIN(RowWindow& row, int index, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), row_(&row), index_(index) {
    named(this, QStringLiteral("VxTextIN"), QStringLiteral("テキスト入力"));
    setWindowTitle(QStringLiteral("テキスト入力"));

    cmbFont_ = named(new QComboBox, QStringLiteral("cmbFont"));
    cmbFont_->setEditable(true);
    cmbFont_->addItems({kGothic, kMincho});
    cmbFont_->setCurrentText(kGothic);
    cmbFont_->setFixedWidth(121);
    txtFontsize_ = named(new QLineEdit(QStringLiteral("9")), QStringLiteral("txtFontsize"));
    txtFontsize_->setMaxLength(3);
    // Pasted text passes no key filter: the validator keeps the box to digits.
    txtFontsize_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), txtFontsize_));
    txtFontsize_->setFixedWidth(29);
    txtFontsize_->installEventFilter(this);
    txtIN_ =
        named(wholeTextBox(new QLineEdit), QStringLiteral("txtIN"), QStringLiteral("テキスト"));
    txtIN_->setFixedSize(281, 69);
    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    Cancel_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));

    // Each box is read by its label's text.
    auto* fontLabel = named(new QLabel(QStringLiteral("ﾌｫﾝﾄ：")), QStringLiteral("Label2"));
    auto* sizeLabel = named(new QLabel(QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ：")), QStringLiteral("Label1"));
    fontLabel->setBuddy(cmbFont_);
    sizeLabel->setBuddy(txtFontsize_);
    NameControl(cmbFont_, QStringLiteral("ﾌｫﾝﾄ"));
    NameControl(txtFontsize_, QStringLiteral("ﾌｫﾝﾄｻｲｽﾞ"));
    auto* top = new QHBoxLayout;
    top->addWidget(fontLabel);
    top->addWidget(cmbFont_);
    top->addWidget(sizeLabel);
    top->addWidget(txtFontsize_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(txtIN_);
    layout->addLayout(okCancelRow(OK_, Cancel_));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(cmbFont_, txtFontsize_);
    setTabOrder(txtFontsize_, txtIN_);
    setTabOrder(txtIN_, OK_);
    setTabOrder(OK_, Cancel_);

    // textActivated comes from a choice by the user, not from setCurrentText, so loadLabel can
    // fill the combo without running the handler.
    connect(cmbFont_, &QComboBox::textActivated, this,
            [this] { runGuarded([this] { cmbFont_Click(); }); });
    connect(txtFontsize_, &QLineEdit::textChanged, this,
            [this] { runGuarded([this] { txtFontsize_Change(); }); });
    // Handlers that touch data run under runGuarded, because an exception must not travel through
    // Qt's signal delivery.
    connect(OK_, &QPushButton::clicked, this, [this] { runGuarded([this] { OK_Click(); }); });
    connect(Cancel_, &QPushButton::clicked, this, [this] { Cancel_Click(); });

    // Loaded once: activating the dialog again keeps the user's edits.
    loadLabel();
}

void VxTextIN::loadLabel() {
    // With no such label the boxes keep the values set in the constructor, size 9 among them.
    if (!row_ || !row_->labText.exists(index_)) return;
    const LabelControl& label = row_->labText[index_];
    fontSize_ = label.font.Size;
    QFont font(label.font.Name);
    font.setPointSizeF(fontSize_);
    txtIN_->setFont(font);
    txtIN_->setText(label.Caption);
    // Without the blocker the rounded text would reach txtFontsize_Change and overwrite fontSize_.
    // A label of 10.5 points shows 11 here, yet OK still stores 10.5 if the box is left alone.
    const QSignalBlocker quiet(txtFontsize_);
    // Whole points, as they are typed; the label keeps its own size until one is typed.
    txtFontsize_->setText(QString::number(qRound(fontSize_)));
    cmbFont_->setCurrentText(label.font.Name);
}

bool VxTextIN::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFontsize_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Only digits reach the box, as typed characters; Backspace is discarded too. Tab,
        // Enter, Delete and the other keys that type nothing keep their work.
        if (key->key() == Qt::Key_Backspace) return true;
        // The result true swallows the key before the box sees it. A typed "a" is printable and
        // outside 0 to 9, so it stops here; "5" passes, and so does Tab, whose character is not
        // printable.
        if (!typed.isEmpty() && typed[0].isPrint() &&
            (typed[0] < QLatin1Char('0') || typed[0] > QLatin1Char('9'))) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void VxTextIN::cmbFont_Click() {
    const QString name = cmbFont_->currentText();
    // Another name leaves the text box as it is, so a label in some third font keeps that font
    // through OK unless one of the two is chosen.
    if (name != kGothic && name != kMincho) return;
    QFont font = txtIN_->font();
    font.setFamily(name);
    txtIN_->setFont(font);
}

void VxTextIN::txtFontsize_Change() {
    // Any number the box holds; 0 is no size a font can take, and leaves the size as it was.
    const int size = txtFontsize_->text().toInt();
    // An empty box also gives 0. Changing 12 to 8 by way of an empty box therefore keeps 12 until
    // the 8 is typed.
    if (size < 1) return;
    fontSize_ = size;
    QFont font = txtIN_->font();
    font.setPointSizeF(fontSize_);
    txtIN_->setFont(font);
}

void VxTextIN::OK_Click() {
    if (row_ && row_->labText.exists(index_)) {
        LabelControl& label = row_->labText[index_];
        label.Caption = txtIN_->text();
        // The family is taken from the text box, where loadLabel and cmbFont_Click put it, and not
        // from the combo's text.
        label.font.Name = txtIN_->font().family();
        label.font.Size = fontSize_;
        row_->Refresh();
    }
    accept();
}

void VxTextIN::Cancel_Click() { reject(); }

void ShowTextDialog(RowWindow& row, int index) {
    execRowDialog<VxTextIN>(row, index, mainWidget());
}
