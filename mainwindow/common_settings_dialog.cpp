/*
 * Shows the two font sizes and two editing options, and stores them in the shared score state on
 * OK. The constructor builds the page, reloads the settings and then copies the state into the
 * controls with GetSetei. OK goes through PutSetei, which has FontSizeFields check both sizes
 * before anything is written, and closes the dialog only on success. Cancel, Esc and the title
 * bar's close all meet in the overridden reject.
 */
#include "mainwindow/common_settings_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/score_store.h"
#include "documents/row_windows.h"
#include "documents/settings_file.h"
#include "mainwindow/settings_menus.h"

namespace {

QLineEdit* sizeField(const QString& name, const QString& label) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    // The pattern also lets an empty field through, since a user must be able to clear it while
    // typing. That is why read() still checks the text. The field owns its validator.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
    edit->setFixedWidth(60);
    return edit;
}

}  // namespace

FontSizeFields::FontSizeFields(QWidget* parent) : QWidget(parent) {
    const QString chordLabel = QStringLiteral("コード名称：");
    const QString fletLabel = QStringLiteral("フレットポジション：");
    txtFontSize = sizeField(QStringLiteral("txtFontSize"), chordLabel);
    txtFontSize2 = sizeField(QStringLiteral("txtFontSize2"), fletLabel);
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(chordLabel, txtFontSize);
    form->addRow(fletLabel, txtFontSize2);
}

void FontSizeFields::get() {
    const ScoreState& s = state();
    txtFontSize->setText(QString::number(s.ChordFontSize));
    txtFontSize2->setText(QString::number(s.FletFontSize));
}

bool FontSizeFields::read(int16_t& chordSize, int16_t& fletSize) {
    // Both fields are checked before either output is written, so on false the caller's values are
    // unchanged. The chord field comes first: when both are bad, it gets the message and the
    // focus.
    for (QLineEdit* edit : {txtFontSize, txtFontSize2}) {
        if (!FontSizeFromText(edit->text())) {
            ShowBadFontSize();
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    // Dereferencing is allowed here because the loop above has already converted the same texts
    // successfully.
    chordSize = *FontSizeFromText(txtFontSize->text());
    fletSize = *FontSizeFromText(txtFontSize2->text());
    return true;
}

QCheckBox* makeOptionBox(int index) {
    // The index must be 0 to 2, as it is not checked. The dialog below uses only the first two
    // captions.
    const char* captions[] = {"フレット設定画面を移動させる", "リズム譜を毎回書きかえる",
                              "音符を描画する"};
    auto* box = new QCheckBox(QString::fromUtf8(captions[index]));
    box->setObjectName(QStringLiteral("Check1_%1").arg(index));
    box->setAccessibleName(box->text());
    return box;
}

VxKytsuSetei::VxKytsuSetei(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("VxKytsuSetei"));
    setWindowTitle(QStringLiteral("共通設定"));
    setModal(true);

    fonts_ = new FontSizeFields;
    auto* fontFrame = new QGroupBox(QStringLiteral("フォントサイズ"));
    fontFrame->setObjectName(QStringLiteral("fraFontSize"));
    (new QVBoxLayout(fontFrame))->addWidget(fonts_);
    auto* optionFrame = new QGroupBox(QStringLiteral("操作"));
    optionFrame->setObjectName(QStringLiteral("fraOption"));
    auto* options = new QVBoxLayout(optionFrame);
    for (int i = 0; i <= 1; ++i) {
        Check1_[i] = makeOptionBox(i);
        options->addWidget(Check1_[i]);
    }
    auto* general = new QWidget;
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(fontFrame);
    generalLayout->addWidget(optionFrame);
    tabKyotsu1_ = new QTabWidget;
    tabKyotsu1_->setObjectName(QStringLiteral("tabKyotsu1"));
    tabKyotsu1_->addTab(general, QStringLiteral("全般"));
    tabKyotsu1_->setAccessibleName(QStringLiteral("ページ"));
    tabKyotsu1_->tabBar()->setAccessibleName(tabKyotsu1_->accessibleName());

    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    Cancel_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    connect(OK_, &QPushButton::clicked, this, [this] { runGuarded([this] { OK_Click(); }); });
    connect(Cancel_, &QPushButton::clicked, this, [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabKyotsu1_);
    layout->addLayout(okCancelRow(OK_, Cancel_));
    OK_->setDefault(true);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The two options last until the next settings reload, and this is one: the dialog opens,
    // and Cancel leaves them, as the reload sets them. Opening it moves no bar line of a row.
    LoadSetteiDrawingRows(nullptr, RowsRedrawn::Changed, MeasurePlaces::Kept);
    // Comes after the reload so that the controls show the reloaded values.
    GetSetei();
}

void VxKytsuSetei::GetSetei() {
    const ScoreState& s = state();
    fonts_->get();
    // Boxes are only ever checked here, never cleared, so this relies on their starting unchecked,
    // as new ones do. The test is for kTrue itself; another value leaves the box unchecked.
    if (s.FletFormMove == kTrue) Check1_[0]->setChecked(true);
    if (s.RhythmReDraw == kTrue) Check1_[1]->setChecked(true);
}

bool VxKytsuSetei::PutSetei() {
    int16_t chordSize = 0;
    int16_t fletSize = 0;
    // The sizes go into locals first. With one good and one bad size the function leaves here, and
    // neither the sizes nor the options in the state have changed.
    if (!fonts_->read(chordSize, fletSize)) return false;
    ScoreState& s = state();
    s.ChordFontSize = chordSize;
    s.FletFontSize = fletSize;
    // Stored as kTrue or kFalse, the form GetSetei compares against, rather than as a plain bool.
    s.FletFormMove = Check1_[0]->isChecked() ? kTrue : kFalse;
    s.RhythmReDraw = Check1_[1]->isChecked() ? kTrue : kFalse;
    return true;
}

void VxKytsuSetei::OK_Click() {
    // After a bad size the dialog stays open, with the focus already in the field to correct.
    if (PutSetei()) accept();
}

// The base class is named on purpose: a plain reject() would call the override below, which calls
// this method again without end.
void VxKytsuSetei::Cancel_Click() { QDialog::reject(); }

// The Cancel button calls this as well, so each way of cancelling passes through runGuarded and
// Cancel_Click before QDialog closes the dialog.
void VxKytsuSetei::reject() {
    runGuarded([this] { Cancel_Click(); });
}
