/*
 * Edits the chord names and the drawing position of the current row's measures, and can enter the
 * named chords as notes. The constructor builds controls for eight measures, then Form_Load fills
 * them from the row's records and hides the surplus. OK and Update both write the records through
 * SetData before reloadRow has the row window read them again; OK also closes the dialog. The
 * chord command works straight from the text boxes, without writing the names to the records, and
 * reports the names it could not use at the end.
 */
#include "mainwindow/chord_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/messages.h"
#include "core/score_store.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/settings_menus.h"
#include "platform/accessible_controls.h"
#include "platform/window_services.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/place_note.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/vx_set_flet.h"

namespace {

const char* const kMeasureCaptions[] = {"１小節", "２小節", "３小節", "４小節",
                                        "５小節", "６小節", "７小節", "８小節"};
// The index is the value stored in ChordPos, so the order here must not change.
const char* const kPosCaptions[] = {"上段", "中段", "下段"};

}  // namespace

VxSyousets::VxSyousets(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    named(this, QStringLiteral("VxSyousets"), QStringLiteral("小節設定"));
    setWindowTitle(QStringLiteral("小節設定"));

    auto* measures = new QHBoxLayout;
    for (int m = 0; m <= 7; ++m) {
        const QString caption = QString::fromUtf8(kMeasureCaptions[m]);
        frmSyosetsu_[m] =
            named(new QGroupBox(caption), QStringLiteral("frmSyosetsu_%1").arg(m), caption);
        auto* boxes = new QHBoxLayout(frmSyosetsu_[m]);
        // Measure m owns boxes 2m and 2m+1: measure 3 has boxes 6 and 7. Form_Load, SetData and
        // cmdAutoChord_Click count the same way.
        for (int j = 2 * m; j <= 2 * m + 1; ++j) {
            txtChord_[j] =
                named(wholeTextBox(new QLineEdit), QStringLiteral("txtChord_%1").arg(j),
                      caption + (j % 2 == 0 ? QStringLiteral(" 1") : QStringLiteral(" 2")));
            txtChord_[j]->setFont(QFont(QStringLiteral("ＭＳ Ｐ明朝"), 8));
            txtChord_[j]->setFixedWidth(52);
            boxes->addWidget(txtChord_[j]);
        }
        measures->addWidget(frmSyosetsu_[m]);
    }

    frmChordPos_ = named(new QGroupBox(QStringLiteral("描画位置")), QStringLiteral("frmChordPos"),
                         QStringLiteral("描画位置"));
    auto* positions = new QHBoxLayout(frmChordPos_);
    for (int i = 0; i <= 2; ++i) {
        const QString caption = QString::fromUtf8(kPosCaptions[i]);
        optPos_[i] = named(new QRadioButton(caption), QStringLiteral("optPos_%1").arg(i), caption);
        positions->addWidget(optPos_[i]);
        // toggled also fires for the button that is being switched off; only the one switched on
        // may set the tag.
        connect(optPos_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) runGuarded([this, i] { optPos_Click(i); });
        });
    }
    // Default for a row whose records hold no usable position. It comes after the connections, so
    // optPos_Click sets the tag along with the button.
    optPos_[2]->setChecked(true);

    auto* frmCmd = named(new QGroupBox, QStringLiteral("frmCmd"));
    NameButtonRow(frmCmd);
    auto* commands = new QHBoxLayout(frmCmd);
    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    cmdAutoChord_ = dialogButton(QStringLiteral("cmdAutoChord"), QStringLiteral("コード反映"));
    Update_ = dialogButton(QStringLiteral("Update"), QStringLiteral("更新"));
    commands->addWidget(OK_);
    commands->addWidget(cmdAutoChord_);
    commands->addWidget(Update_);
    connect(OK_, &QPushButton::clicked, this, [this] { runGuarded([this] { OK_Click(); }); });
    connect(Update_, &QPushButton::clicked, this,
            [this] { runGuarded([this] { Update_Click(); }); });
    connect(cmdAutoChord_, &QPushButton::clicked, this,
            [this] { runGuarded([this] { cmdAutoChord_Click(); }); });

    auto* label = named(new QLabel(QStringLiteral("コード名称を設定することが出来ます。")),
                        QStringLiteral("Label1"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label);
    bottom->addWidget(frmChordPos_);
    bottom->addStretch();
    bottom->addWidget(frmCmd);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(measures);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Has to follow the creation of the controls, because it fills, checks, hides and enables them
    // through their pointers.
    Form_Load();
    TabToCheckedOptions(this);
}

void VxSyousets::Form_Load() {
    const ScoreState& s = state();
    // The dialog has eight frames and sixteen boxes, so a count of 10 is cut to 8 and a negative
    // one becomes 0. The later loops over the measures rely on this limit.
    count_ = std::clamp<int16_t>(s.SyosetsuCount, 0, 8);
    const DanRec& row = s.TabData[s.DanIndex];
    for (int m = 0; m < count_; ++m) {
        const SyosetsuRec& measure = row.SyosetsuData[m];
        frmSyosetsu_[m]->setEnabled(true);
        txtChord_[2 * m]->setText(measure.ChordName[0]);
        txtChord_[2 * m + 1]->setText(measure.ChordName[1]);
        // One set of buttons serves the whole row, so the last measure with a valid position
        // decides: 0, 2, 1 leaves button 1 checked. Values outside 0 to 2 are passed over.
        if (measure.ChordPos >= 0 && measure.ChordPos <= 2) {
            optPos_[measure.ChordPos]->setChecked(true);
        }
    }
    for (int k = 0; k <= 7; ++k) frmSyosetsu_[k]->setVisible(k < count_);
    cmdAutoChord_->setEnabled(s.LineCnt == 3);
}

void VxSyousets::optPos_Click(int index) { frmChordPosTag_ = QString::number(index); }

// The one chosen position goes into each shown measure, so measures whose positions differed come
// out equal. Records from count_ onwards are left as they are.
void VxSyousets::SetData() {
    ScoreState& s = state();
    DanRec& row = s.TabData[s.DanIndex];
    const auto pos = static_cast<int16_t>(frmChordPosTag_.toInt());
    for (int m = 0; m < count_; ++m) {
        SyosetsuRec& measure = row.SyosetsuData[m];
        measure.ChordName[0] = txtChord_[2 * m]->text();
        measure.ChordName[1] = txtChord_[2 * m + 1]->text();
        measure.ChordPos = pos;
    }
}

void VxSyousets::reloadRow() {
    // Reads the records, so SetData must have run before it. The window is refreshed last, after
    // both the bar lines and the chords are loaded.
    frmDocument& row = currentRowWindow();
    row.LoadKugiliLine();
    row.LoadChord();
    row.Refresh();
}

void VxSyousets::OK_Click() {
    SetData();
    reloadRow();
    accept();
}

void VxSyousets::Update_Click() {
    SetData();
    reloadRow();
}

// Takes each filled box in order, loads the chord's fingering, adds a note at the end of its
// measure and draws that measure. A name that cannot be used is skipped and noted; losing the row
// window or an aborted drawing stops the whole run.
void VxSyousets::cmdAutoChord_Click() {
    // Hiding a dialog inside its own exec would end it; it is disabled while the notes go in.
    setEnabled(false);
    // The dialog may be destroyed while the notes go in. The count and names are therefore copied
    // to locals, and the code after the loop touches no member until self has been tested.
    QPointer<VxSyousets> self(this);
    const int16_t count = count_;
    QStringList names;
    for (int j = 0; j < 2 * count; ++j) names << txtChord_[j]->text();
    QStringList unknown;
    QStringList notOnTuning;
    bool aborted = false;
    for (int m = 0; m < count && !aborted; ++m) {
        for (int j = 2 * m; j <= 2 * m + 1; ++j) {
            const QString& name = names[j];
            if (name.isEmpty()) continue;
            // A name without a fingering would place whatever the buffer still holds.
            const ChordFingering found = loadVxSetFlet().SetNoteChordData(name, 0);
            // The two reasons are kept in separate lists because each has its own message. A name
            // entered twice is listed twice.
            if (found != ChordFingering::Found) {
                (found == ChordFingering::NotOnTuning ? notOnTuning : unknown) << name;
                continue;
            }
            ScoreState& s = state();
            // The place of measure m's end is taken from entry m + 1, so measure 0 uses entry 1.
            // Both names of a measure pass the same place.
            const PosRect& end = s.DanPos[s.DanIndex].SyosetsuPos[m + 1];
            AddNewOnpu(static_cast<float>(end.Left), static_cast<float>(end.Top));
            if (CurDanForm() == nullptr) {
                aborted = true;
                break;
            }
            // SyosetsuIndex is read only now, after AddNewOnpu, not kept from before the call.
            const std::optional<bool> drawn = rowDrawing().PutSyosetsu(state().SyosetsuIndex, 0);
            // Only an aborted drawing ends the run; a measure that draws nothing does not.
            if ((drawn.has_value() && !*drawn) || CurDanForm() == nullptr) {
                aborted = true;
                break;
            }
        }
    }
    // Runs after an aborted run too, so notes already added are shown if a row window is still
    // there.
    if (frmDocument* row = CurDanForm()) row->Refresh();
    if (!unknown.isEmpty()) {
        ShowMsg(QStringLiteral("次のコード名称はコード表にありません：") +
                unknown.join(QStringLiteral("、")));
    }
    if (!notOnTuning.isEmpty())
        ShowMsg(ChordNotOnTuningText(notOnTuning.join(QStringLiteral("、"))));
    if (self) setEnabled(true);
}

void ShowMeasureChordsDialog() {
    // The constructor reads the current row's record, so the dialog is not built without a row
    // window.
    if (CurDanForm() == nullptr) return;
    execRowDialog<VxSyousets>(mainWidget());
}
