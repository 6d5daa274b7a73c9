/*
 * Lets the player choose a root and a chord type and sends the chord to the palette, one fingering
 * form per press of the button. The Tag of cmdChordSet holds the form to use next: choosing from
 * either list sets it back to 0, and an accepted press moves it on. A file-level pointer holds the
 * current window; ShowChordSearch creates and fills it, and CloseChordSearch releases it.
 */
#include "rowwindow/chord_search.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/messages.h"
#include "core/score_store.h"
#include "platform/accessible_controls.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/tool_windows.h"

namespace {

// The QPointer turns null by itself when the window is destroyed, but a released window may still
// exist, so users of it also test released().
QPointer<ChordSearchWindow> instance;

const char* const kRoots[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "B♭", "B"};
constexpr int kTypeRows = 26;  // the library's end row; no row above it is asked for

}  // namespace

ChordSearchWindow::ChordSearchWindow(VxSetFlet& palette)
    : PaletteAidWindow(palette, QStringLiteral("VxChord"), QStringLiteral("コード検索")) {
    cmdChordSet.Caption = QStringLiteral("Set");
    cmdChordSet.Tag = QStringLiteral("0");
    cmdChordSet.Visible = true;

    auto* row = new QHBoxLayout(this);
    const auto combo = [this, row](const char* name, const char* caption) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        NameControl(box, QString::fromUtf8(caption));
        // The boxes accept typed text; NoInsert keeps Enter from adding that text to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumContentsLength(8);
        row->addWidget(box);
        return box;
    };
    cmbChord_ = combo("cmbChord", "ルート");
    cmbChordType_ = combo("cmbChordType", "コードタイプ");
    setButton_ = new QPushButton(cmdChordSet.Caption, this);
    setButton_->setObjectName(QStringLiteral("cmdChordSet"));
    setButton_->setAccessibleName(cmdChordSet.Caption);
    PressWithEnter(setButton_);
    row->addWidget(setButton_);

    // The activated signal comes from the person's choice, not from setCurrentIndex, so filling
    // the lists in SetUp does not run the click handlers.
    connect(cmbChord_, &QComboBox::activated, this,
            [this] { act([this](VxSetFlet&) { cmbChord_Click(); }); });
    connect(cmbChordType_, &QComboBox::activated, this,
            [this] { act([this](VxSetFlet&) { cmbChordType_Click(); }); });
    connect(setButton_, &QPushButton::clicked, this,
            [this] { act([this](VxSetFlet&) { cmdChordSet_Click(); }); });
}

// Must run once before the window is shown. The table is read before the type list, which is built
// from it.
void ChordSearchWindow::SetUp() {
    for (const char* root : kRoots) cmbChord_->addItem(QString::fromUtf8(root));
    // Adding to an empty combo box selects its first item; -1 undoes that, so no root is
    // preselected.
    cmbChord_->setCurrentIndex(-1);
    CreateTable();
    SetChordType();
}

// Reads records from 0 until a name begins with EOF, or through row 26. The end record is not
// stored. ChordTypeMax is the last valid index, so an empty table gives -1 and SetChordType adds
// nothing.
void ChordSearchWindow::CreateTable() {
    ChordTypeTable.clear();
    for (int n = 0; n <= kTypeRows; ++n) {
        quorim::ChordTableRecord record;
        quorim::EnumChordTable(record, n);
        if (record.TypeName.left(3) == QLatin1String("EOF")) break;
        ChordTypeTable.push_back(record);
    }
    ChordTypeMax = static_cast<int16_t>(ChordTypeTable.size() - 1);
}

void ChordSearchWindow::SetChordType() {
    cmbChordType_->clear();
    for (int i = 0; i <= ChordTypeMax; ++i) {
        cmbChordType_->addItem(ChordTypeName(ChordTypeTable[static_cast<size_t>(i)].TypeName));
    }
    cmbChordType_->setCurrentIndex(-1);
}

void ChordSearchWindow::cmbChord_Click() { cmdChordSet.Tag = QStringLiteral("0"); }

void ChordSearchWindow::cmbChordType_Click() { cmdChordSet.Tag = QStringLiteral("0"); }

void ChordSearchWindow::cmdChordSet_Click() {
    VxSetFlet* p = palette();
    if (!p) return;
    // A Tag that is not a number counts as 0, and the clamp keeps the form within 0 to kForms - 1.
    const int form = std::clamp(cmdChordSet.Tag.toInt(), 0, kForms - 1);
    const QString name = cmbChord_->currentText() + cmbChordType_->currentText();
    // A chord the table has no such fingering for leaves the buffer as it was; the palette
    // shows it all the same and the counter goes on. One that no fingering of the table sounds
    // on this tuning is refused.
    if (p->SetNoteChordData(name, static_cast<int16_t>(form)) == ChordFingering::NotOnTuning) {
        ShowMsg(ChordNotOnTuningText(name));
        return;
    }
    // The window may be destroyed during SetNowData2, so no member is touched afterwards until
    // self is seen to be alive.
    QPointer<ChordSearchWindow> self(this);
    p->SetNowData2();
    if (!self) return;
    cmdChordSet.Caption = QStringLiteral("Next");
    // After the last form the Tag stays there, so further presses ask for that form again. A
    // refused chord returned earlier and leaves the Tag unchanged.
    cmdChordSet.Tag = QString::number(std::min(form + 1, kForms - 1));
    setButton_->setText(cmdChordSet.Caption);
    setButton_->setAccessibleName(cmdChordSet.Caption);
}

ChordSearchWindow* ChordSearchInstance() {
    return instance && !instance->released() ? instance.data() : nullptr;
}

void ShowChordSearch(VxSetFlet& palette) {
    if (instance && instance->released()) instance = nullptr;  // closed by its close box
    if (!instance) {
        auto* window = new ChordSearchWindow(palette);
        // The window is stored in instance only after SetUp succeeds; if it throws, the
        // half-filled window is deleted and the next call starts afresh.
        try {
            window->SetUp();
        } catch (...) {
            delete window;
            throw;
        }
        instance = window;
        instance->adjustSize();
    }
    // The offset is a fraction of the palette's size: with Left 300 and Width 600 the window is
    // asked to appear at 700.
    instance->showAt(palette.Left + palette.Width * 2 / 3, palette.Top + palette.Height / 2);
    // Opened by the person's click or key on the palette: the keyboard goes with it.
    GiveFocusTo(instance);
}

void CloseChordSearch() {
    if (instance) instance->release();
    instance = nullptr;
}
