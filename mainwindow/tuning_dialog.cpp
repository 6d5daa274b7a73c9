/*
 * Lets the user choose a preset tuning or edit a user tuning, with the choice written to the
 * shared score state at once and not only at OK. Choosing an option sets GakkiCode, fetches the
 * pitches of that code and shows them in the six lists. OK gathers the lists into NowTuning, saves
 * a user tuning and a changed code to the settings file, and closes. Cancel and Esc put back the
 * code and tuning taken at opening. LineCnt is only read here, so presets for another number of
 * strings are refused.
 */
#include "mainwindow/tuning_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/tuning.h"
#include "documents/settings_file.h"
#include "mainwindow/settings_menus.h"
#include "rowwindow/option_keys.h"

namespace {

// The code serves as the button's group id, as its key in Option1_ and as the GakkiCode stored on
// choosing it. A preset's place in the table decides only where its button stands.
struct Preset {
    int code;
    const char* caption;
};
const Preset kPresets[] = {
    {0, "ギター"},
    {1, "ウクレレ(Low-G)"},
    {2, "ウクレレ(High-G)"},
    {3, "ベース"},
    {4, "フラットマンドリン"},
    {6, "Open-D (DADF#AD)"},
    {7, "Open-G (DGDGBD)"},
    {8, "Open-A (EAEAC#E)"},
    {9, "Open-E (EBEG#BE)"},
    {10, "Open-D69 (DADF#BE)"},
    {11, "Open-D6 (DADF#BD)"},
    {12, "Dropped-D (DADGBE)"},
    {13, "Modal-D (DADGAD)"},
    {14, "Unison-D (DADDAD)"},
    {21, "チャランゴ"},
    {22, "ベース（５弦）"},
    {97, "ユーザー設定（５弦）"},
    {98, "ユーザー設定（４弦）"},
    {99, "ユーザー設定（６弦）"},
};

// The 36 pitch names; a list's position is the pitch number.
QStringList pitchNames() {
    // Each octave takes twelve positions: 0 to 11 are marked (-1oct), 12 to 23 are plain and 24 to
    // 35 are marked (+1oct). The plain D# is thus 12 + 3 = 15. Changing the order would change the
    // meaning of stored pitches.
    const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "B♭", "B"};
    QStringList out;
    for (const char* name : names) {
        const QString n = QString::fromUtf8(name);
        out << n.leftJustified(2, QLatin1Char(' ')) + QStringLiteral("(-1oct)");
    }
    for (const char* name : names) out << QString::fromUtf8(name);
    for (const char* name : names) {
        const QString n = QString::fromUtf8(name);
        out << n.leftJustified(2, QLatin1Char(' ')) + QStringLiteral("(+1oct)");
    }
    return out;
}

int stringCountOf(int code) {
    if ((code >= 1 && code <= 4) || code == 98) return 4;
    if (code == 21 || code == 22 || code == 97) return 5;
    return 6;
}

// Whether preset k keeps the string count of LineCnt.
bool fitsStrings(int k, int16_t lineCnt) {
    // LineCnt is the string count less one: 5 stands for six strings and 3 for four. Any other
    // value is treated as five strings.
    switch (lineCnt) {
        case 5:
            return k == 0 || (k >= 6 && k <= 14) || k == 99;
        case 3:
            return (k >= 1 && k <= 4) || k == 98;
        default:
            return k == 21 || k == 22 || k == 97;
    }
}

bool isUserTuning(int code) { return code == 97 || code == 98 || code == 99; }

// The user-tuning class of a string count: four, six and five strings.
int userTuningClass(int16_t lineCnt) {
    // The result is the first index into UserTuning, so a five-string instrument, with LineCnt 4,
    // uses row 2.
    if (lineCnt == 3) return 0;
    if (lineCnt == 5) return 1;
    return 2;
}

}  // namespace

VxTuning::VxTuning(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("VxTuning"));
    setWindowTitle(QStringLiteral("チューニング変更"));
    setModal(true);
    ScoreState& s = state();
    tuningAtOpening_ = s.NowTuning;

    auto* lines = new QGridLayout;
    const char* lineCaptions[] = {"１弦", "２弦", "３弦", "４弦", "５弦", "６弦"};
    const QStringList names = pitchNames();
    for (int i = 0; i <= 5; ++i) {
        lbLine_[i] = new QLabel(QString::fromUtf8(lineCaptions[i]));
        lbLine_[i]->setObjectName(QStringLiteral("lbLine_%1").arg(i));
        lbLine_[i]->setTextFormat(Qt::PlainText);
        // Only a listed pitch can be chosen: a typed text would have no position.
        cmbLineBase_[i] = new QComboBox;
        cmbLineBase_[i]->setObjectName(QStringLiteral("cmbLineBase_%1").arg(i));
        cmbLineBase_[i]->setAccessibleName(lbLine_[i]->text());
        cmbLineBase_[i]->setEditable(false);
        cmbLineBase_[i]->addItems(names);
        lbLine_[i]->setBuddy(cmbLineBase_[i]);
        lines->addWidget(lbLine_[i], i, 0);
        lines->addWidget(cmbLineBase_[i], i, 1);
    }

    auto* presets = new QGroupBox;
    presets->setObjectName(QStringLiteral("fraPreset"));
    presets->setAccessibleName(QStringLiteral("プリセット"));
    auto* presetGrid = new QGridLayout(presets);
    auto* group = new QButtonGroup(this);
    int n = 0;
    for (const Preset& p : kPresets) {
        auto* button = new QRadioButton(QString::fromUtf8(p.caption));
        button->setObjectName(QStringLiteral("Option1_%1").arg(p.code));
        button->setAccessibleName(button->text());
        group->addButton(button, p.code);
        Option1_[p.code] = button;
        // Ten buttons fill a column: the eleventh preset, n = 10, starts the second column at row
        // 0.
        presetGrid->addWidget(button, n % 10, n / 10);
        ++n;
        const int code = p.code;
        // toggled also fires when arrows or setChecked move the choice. The button that loses the
        // check fires it too, hence the test of checked.
        connect(button, &QRadioButton::toggled, this, [this, code](bool checked) {
            if (checked) runGuarded([this, code] { Option1_Click(code); });
        });
    }

    // The arrows pass over the presets of another string count: a click on one is refused
    // with a message, which arrowing through the list must not raise at each step.
    ChooseWithArrows(group, [group](const QAbstractButton* b) {
        return fitsStrings(group->id(const_cast<QAbstractButton*>(b)), state().LineCnt);
    });

    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    Cancel_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    connect(OK_, &QPushButton::clicked, this, [this] { runGuarded([this] { OK_Click(); }); });
    connect(Cancel_, &QPushButton::clicked, this, [this] { reject(); });

    auto* top = new QHBoxLayout;
    top->addLayout(lines);
    top->addWidget(presets);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(okCancelRow(OK_, Cancel_));
    OK_->setDefault(true);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The preset in force; its handler shows its pitches.
    codeAtOpening_ = s.GakkiCode;
    // The handlers are connected by now, so this check runs Option1_Click. The code and tuning of
    // the opening must both be saved before it, for Cancel to restore.
    if (QRadioButton* current = option(s.GakkiCode)) current->setChecked(true);
    TabToCheckedOptions(this);
}

QRadioButton* VxTuning::option(int code) const {
    const auto it = Option1_.find(code);
    return it == Option1_.end() ? nullptr : it->second;
}

void VxTuning::Option1_Click(int k) {
    // Choosing the preset in force again below must not run this handler inside itself.
    if (inClick_) return;
    inClick_ = true;
    // The destructor clears the flag on each way out, an exception included; a flag left set would
    // make the options dead.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inClick_};

    ScoreState& s = state();
    // With LineCnt 3, preset 1 passes and preset 6 is refused. GakkiCode has not been written yet
    // at this point, so it still names the preset to go back to.
    if (!fitsStrings(k, s.LineCnt)) {
        ShowMsg(StringCountMessage(s.LineCnt));
        selectInForce();
        if (option(s.GakkiCode)) showPreset(s.GakkiCode);
        return;
    }
    // The code goes into the state first, because showPreset relies on k being in force:
    // GetTuningPitch is not told which code is meant.
    s.GakkiCode = static_cast<int16_t>(k);
    showPreset(k);
}

void VxTuning::showPreset(int k) {
    StringList pitches;
    GetTuningPitch(pitches);
    for (int i = 0; i <= 5; ++i) {
        shownPitches_[i] = pitches[i];
        // A pitch outside the list selects nothing and the list looks empty. A pitch of 40, for
        // example, gives index -1, and OK takes the 40 back from shownPitches_.
        const bool listed = pitches[i] >= 0 && pitches[i] < cmbLineBase_[i]->count();
        cmbLineBase_[i]->setCurrentIndex(listed ? pitches[i] : -1);
    }
    const int strings = stringCountOf(k);
    // No tuning has fewer than four strings, so only the last two rows can be hidden. With five
    // strings, row 4 stays and row 5 goes.
    for (int i = 4; i <= 5; ++i) {
        cmbLineBase_[i]->setVisible(i < strings);
        lbLine_[i]->setVisible(i < strings);
    }
    for (int i = 0; i <= 5; ++i) cmbLineBase_[i]->setEnabled(isUserTuning(k));
}

void VxTuning::selectInForce() {
    const int16_t code = state().GakkiCode;
    QRadioButton* current = option(code);
    // Call this only while inClick_ is set: checking the option in force emits toggled(true), and
    // the flag is what stops Option1_Click from running again. The toggled(false) of the others is
    // ignored by their connections.
    for (auto& [c, button] : Option1_) {
        if (button->isChecked() && button != current) {
            // An exclusive group keeps one option checked; let go for the moment.
            button->group()->setExclusive(false);
            button->setChecked(false);
            button->group()->setExclusive(true);
        }
    }
    if (current) current->setChecked(true);
}

void VxTuning::OK_Click() {
    ScoreState& s = state();
    for (int i = 0; i <= 5; ++i) {
        const int position = cmbLineBase_[i]->currentIndex();
        s.NowTuning[i] = position >= 0 ? static_cast<int16_t>(position) : shownPitches_[i];
    }
    // A hidden list still has a position, so the strings that the instrument lacks are set to 0
    // here.
    if (s.LineCnt == 3) {
        s.NowTuning[4] = 0;
        s.NowTuning[5] = 0;
    } else if (s.LineCnt == 4) {
        s.NowTuning[5] = 0;
    }
    if (isUserTuning(s.GakkiCode)) {
        const int tuningClass = userTuningClass(s.LineCnt);
        // This is a copy of all the classes, taken before the edit, so that a failed write can be
        // undone. PutIniTuning gets no argument, which is why the new values are placed in the
        // state before the call.
        const auto stored = s.UserTuning;
        for (int i = 0; i <= 5; ++i) s.UserTuning[tuningClass][i] = s.NowTuning[i];
        // Not written: the dialog stays open with its values, and memory keeps what the file has.
        if (!PutIniTuning()) {
            s.UserTuning = stored;
            return;
        }
    }
    // The next settings reload reads the tuning back from the file.
    if (s.GakkiCode != codeAtOpening_ && !PutIniGakki()) return;
    accept();
}

void VxTuning::Cancel_Click() {
    ScoreState& s = state();
    s.GakkiCode = codeAtOpening_;
    s.NowTuning = tuningAtOpening_;
    // The base class is named on purpose: a plain reject() would come back here through the
    // override without end.
    QDialog::reject();
}

void VxTuning::reject() {
    // QDialog's closeEvent calls reject() on a visible dialog. The flag tells that call from Esc
    // or the Cancel button, which must restore the values of the opening.
    if (closing_) {
        QDialog::reject();
        return;
    }
    runGuarded([this] { Cancel_Click(); });
}

void VxTuning::closeEvent(QCloseEvent* event) {
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
}
