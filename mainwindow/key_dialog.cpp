#include "mainwindow/key_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "core/messages.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/settings_menus.h"
#include "platform/window_services.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/row_drawing.h"

namespace {

const char* const kMajor[] = {"C", "G",  "D",  "A",  "E",  "B",  "F#", "C#",
                              "F", "B♭", "E♭", "A♭", "D♭", "G♭", "C♭"};
const char* const kMinor[] = {"Am", "Em", "Bm", "F#m", "C#m", "G#m", "D#m", "A#m",
                              "Dm", "Gm", "Cm", "Fm",  "B♭m", "E♭m", "A♭m"};

// Pitch class of a key name through the tables (a minor key by its root), or -1. A typed name
// such as "D#" or "A#m" is a key as long as the tables know its root.
int32_t PitchClassOfKey(const QString& key) {
    QString root = key;
    if (root.endsWith(QLatin1Char('m'))) root.chop(1);
    return quorim::GetKeyIndex(root.left(6).leftJustified(6, QLatin1Char(' ')));
}

}  // namespace

QStringList KeyNames(int keyType) {
    QStringList out;
    for (const char* name : keyType == 0 ? kMajor : kMinor) out << QString::fromUtf8(name);
    return out;
}

std::optional<int16_t> KeyShift(const QString& from, const QString& to) {
    const int32_t a = PitchClassOfKey(from);
    const int32_t b = PitchClassOfKey(to);
    if (a < 0 || b < 0) return std::nullopt;
    return static_cast<int16_t>(b - a);
}

VxKey::VxKey(const QString& tag, QWidget* parent) : QDialog(parent, kFixedDialogFlags), tag_(tag) {
    named(this, QStringLiteral("VxKey"), QStringLiteral("Ｋｅｙの設定"));
    setWindowTitle(QStringLiteral("Ｋｅｙの設定"));
    frmKeyType_ = named(new QGroupBox, QStringLiteral("frmKeyType"), QStringLiteral("Keyの種類"));
    auto* types = new QVBoxLayout(frmKeyType_);
    const QString captions[] = {QStringLiteral("メジャーKey"), QStringLiteral("マイナーKey")};
    for (int i = 0; i <= 1; ++i) {
        optKeyType_[i] = named(new QRadioButton(captions[i]),
                               QStringLiteral("optKeyType_%1").arg(i), captions[i]);
        types->addWidget(optKeyType_[i]);
    }
    cmbKey_ = named(new QComboBox, QStringLiteral("cmbKey"));
    cmbItyouKey_ = named(new QComboBox, QStringLiteral("cmbItyouKey"));
    for (QComboBox* box : {cmbKey_, cmbItyouKey_}) {
        box->setEditable(true);
        wholeTextBox(box->lineEdit());
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    Label1_ = named(new QLabel(QStringLiteral("移調元：")), QStringLiteral("Label1"));
    Label2_ = named(new QLabel(QStringLiteral("移調先：")), QStringLiteral("Label2"));
    Label1_->setBuddy(cmbKey_);
    Label2_->setBuddy(cmbItyouKey_);
    // In key mode the labels are hidden: the box is the row's key.
    NameControl(cmbKey_, keyMode() ? QStringLiteral("Ｋｅｙ") : QStringLiteral("移調元"));
    NameControl(cmbItyouKey_, QStringLiteral("移調先"));
    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    Cancel_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));

    auto* keys = new QGridLayout;
    keys->addWidget(Label1_, 0, 0);
    keys->addWidget(cmbKey_, 0, 1);
    keys->addWidget(Label2_, 1, 0);
    keys->addWidget(cmbItyouKey_, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(frmKeyType_);
    top->addLayout(keys);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(okCancelRow(OK_, Cancel_));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (keyMode()) {
        cmbItyouKey_->hide();
        Label1_->hide();
        Label2_->hide();
    } else {
        cmbKey_->setEnabled(false);
        frmKeyType_->setEnabled(false);
    }

    for (int i = 0; i <= 1; ++i) {
        connect(optKeyType_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) runGuarded([this, i] { optKeyType_Click(i); });
        });
    }
    connect(cmbKey_, &QComboBox::currentTextChanged, this, [this] {
        if (!filling_) runGuarded([this] { cmbKey_Change(); });
    });
    connect(OK_, &QPushButton::clicked, this, [this] { runGuarded([this] { OK_Click(); }); });
    connect(Cancel_, &QPushButton::clicked, this, [this] { Cancel_Click(); });

    // Load: the major lists, then the minor ones for a minor row.
    optKeyType_[0]->setChecked(true);
    const ScoreState& s = state();
    if (s.DanKey[s.DanIndex].endsWith(QLatin1Char('m'))) optKeyType_[1]->setChecked(true);
    TabToCheckedOptions(this);
}

void VxKey::optKeyType_Click(int index) {
    ScoreState& s = state();
    const QStringList names = KeyNames(index);
    filling_ = true;
    cmbKey_->clear();
    cmbKey_->addItems(names);
    if (!keyMode()) {
        cmbItyouKey_->clear();
        cmbItyouKey_->addItems(names);
        cmbItyouKey_->setCurrentIndex(-1);
    }
    // The row's key stays shown and in force, also when it is of the other type.
    const QString key = s.DanKey[s.DanIndex];
    cmbKey_->setCurrentIndex(names.indexOf(key));
    cmbKey_->setEditText(key);
    filling_ = false;
    s.DanKey[s.DanIndex] = cmbKey_->currentText();
}

void VxKey::cmbKey_Change() {
    ScoreState& s = state();
    s.DanKey[s.DanIndex] = cmbKey_->currentText();
}

void VxKey::OK_Click() {
    ScoreState& s = state();
    if (keyMode()) {
        if (cmbKey_->currentText().isEmpty()) {
            ShowMsg(QStringLiteral("@0035"));
            return;
        }
        s.DanKey[s.DanIndex] = cmbKey_->currentText();
        rowDrawing().SetKeyMark();
        accept();
        return;
    }
    if (cmbItyouKey_->currentText().isEmpty()) {
        ShowMsg(QStringLiteral("@0035"));
        return;
    }
    const QString target = cmbItyouKey_->currentText();
    // An unknown key on either side would shift by a wrong amount.
    const std::optional<int16_t> shift = KeyShift(s.DanKey[s.DanIndex], target);
    if (!shift) {
        ShowMsg(QStringLiteral("@0035"));
        return;
    }
    if (*shift < 0) {
        ShowMsg(QStringLiteral("@0036"));
        return;
    }
    // A shift that would take a sounding fret past the palette's last fret is refused there
    // with a message; the row and its key stay as they were and the dialog stays open.
    if (!rowDrawing().ChgKeyChord(*shift)) return;
    s.DanKey[s.DanIndex] = target;
    rowDrawing().SetKeyMark();
    accept();
}

void VxKey::Cancel_Click() { reject(); }

void ShowKeyDialog() {
    if (CurDanForm() == nullptr) return;
    execRowDialog<VxKey>(QStringLiteral("0"), mainWidget());
}

void ShowTranspositionDialog() {
    if (CurDanForm() == nullptr) return;
    execRowDialog<VxKey>(QStringLiteral("1"), mainWidget());
}
