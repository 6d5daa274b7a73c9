/*
 * Lets a person choose the note a triplet divides and its rhythm pattern, and carries each choice
 * into the score state. The option controls hold the choice and the radio buttons only mirror it:
 * a click goes through selectOption to the option's Click handler, which writes NowRhythm or
 * NowRenpuType and calls the palette's QuickUpdate, and syncFromData then copies the options back
 * to the buttons. One window at a time is kept in a file-wide pointer. A new window must go
 * through Form_Load, as the constructor sets only fixed starting choices.
 */
#include "rowwindow/triplet_options.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/score_store.h"
#include "platform/accessible_controls.h"
#include "rowwindow/option_keys.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/vx_set_flet.h"

namespace {

// Turns null by itself when the window is destroyed. It can still point at a window that is
// already released, so callers must ask released() as well before they take the window for open.
QPointer<TripletOptionsWindow> instance;

const char* const kBunNoteCaptions[] = {"８分音符", "４分音符", "２分音符"};
const char* const kTypeCaptions[] = {"タタタ", "タータ", "タター", "標準"};
// Indexed like optBunNote and kBunNoteCaptions, so the three orders must change together.
// Form_Load's range check also needs these codes to be consecutive and rising: 6, 7, 8.
constexpr int16_t kDividedCode[] = {kRenpu8, kRenpu4, kRenpu2};

}  // namespace

TripletOptionsWindow::TripletOptionsWindow(VxSetFlet& palette)
    : PaletteAidWindow(palette, QStringLiteral("Vx3renOption"), QStringLiteral("連符ｵﾌﾟｼｮﾝ")) {
    frmBunkatsu.Visible = frmType.Visible = true;
    for (int i = 0; i <= 2; ++i) {
        optBunNote[i].Caption = QString::fromUtf8(kBunNoteCaptions[i]);
        optBunNote[i].Visible = true;
        optBunNote[i].Click = [this, i] { optBunNote_Click(i); };
    }
    for (int i = 0; i <= 3; ++i) {
        optType[i].Caption = QString::fromUtf8(kTypeCaptions[i]);
        // The last option is hidden but must exist: Form_Load accepts a stored pattern code of 3
        // and selects the option of that index.
        optType[i].Visible = i != 3;
        optType[i].Click = [this, i] { optType_Click(i); };
    }
    // The state the window is made in: a quarter divided, the first pattern.
    optBunNote[1].Value = true;
    optType[0].Value = true;

    auto* root = new QHBoxLayout(this);
    const auto frame = [&](const char* name, const char* title) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(box->title());
        root->addWidget(box);
        return new QVBoxLayout(box);
    };
    // Each frame one exclusive group: one Tab stop on its choice, the arrows choose.
    const auto option = [this](QVBoxLayout* column, const QString& name, OptionButtonControl& data,
                               auto group, int i) {
        auto* button = new QRadioButton(data.Caption, column->parentWidget());
        button->setObjectName(name);
        button->setAccessibleName(data.Caption);
        column->addWidget(button);
        // The first option of a frame creates the button group and the later ones find it in the
        // same box, so each frame gets its own exclusive group, owned by the box.
        auto* buttons = column->parentWidget()->findChild<QButtonGroup*>();
        if (buttons == nullptr) buttons = new QButtonGroup(column->parentWidget());
        buttons->addButton(button, i);
        connect(button, &QRadioButton::clicked, this, [this, group, i] {
            // The choice runs on into the palette's code, which may end with this window gone; the
            // guard then reads null and the buttons are left alone.
            QPointer<TripletOptionsWindow> self(this);
            act([this, group, i](VxSetFlet&) { selectOption(this->*group, i); });
            if (self) self->syncFromData();
        });
        return button;
    };
    QVBoxLayout* bun = frame("frmBunkatsu", "分割する音符");
    for (int i = 0; i <= 2; ++i) {
        bunNoteButtons_[i] = option(bun, QStringLiteral("optBunNote_%1").arg(i), optBunNote[i],
                                    &TripletOptionsWindow::optBunNote, i);
    }
    QVBoxLayout* type = frame("frmType", "３連符タイプ");
    for (int i = 0; i <= 3; ++i) {
        typeButtons_[i] = option(type, QStringLiteral("optType_%1").arg(i), optType[i],
                                 &TripletOptionsWindow::optType, i);
    }
    for (QButtonGroup* group : {bunNoteButtons_[0]->group(), typeButtons_[0]->group()})
        ChooseWithArrows(group);
    syncFromData();
}

void TripletOptionsWindow::Form_Load() {
    ScoreState& s = state();
    QPointer<TripletOptionsWindow> self(this);
    // NowRhythm 8 gives option 2. A value such as 3 matches no code, so option 1 stays and
    // NowRhythm becomes 7, in step with it.
    int bun = 1;
    for (int i = 0; i <= 2; ++i) {
        if (s.NowRhythm == kDividedCode[i]) bun = i;
    }
    // Any other value: a triplet divides a quarter unless the palette held a triplet value.
    if (s.NowRhythm < kRenpu8 || s.NowRhythm > kRenpu2) s.NowRhythm = kRenpu4;
    selectOption(optBunNote, bun);
    if (!self) return;
    // A pattern code from a damaged file names no option: the first pattern stands for it.
    if (s.NowRenpuType < 0 || s.NowRenpuType > 3) s.NowRenpuType = 0;
    selectOption(optType, s.NowRenpuType);
    if (self) syncFromData();
}

// Choosing the eighth (index 0) stores 6 and disables patterns 1 and 2, which are open to the
// quarter alone; patterns 0 and 3 are not touched.
void TripletOptionsWindow::optBunNote_Click(int index) {
    QPointer<TripletOptionsWindow> self(this);
    state().NowRhythm = kDividedCode[index];
    const bool quarter = index == 1;
    // Greying keeps the pattern: a chosen 1 or 2 stays in force.
    optType[1].Enabled = quarter;
    optType[2].Enabled = quarter;
    if (self) quickUpdate();
}

void TripletOptionsWindow::optType_Click(int index) {
    state().NowRenpuType = static_cast<int16_t>(index);
    quickUpdate();
}

void TripletOptionsWindow::quickUpdate() {
    if (VxSetFlet* p = palette()) p->QuickUpdate();
}

void TripletOptionsWindow::syncFromData() {
    for (int i = 0; i <= 2; ++i) {
        // Without the blocker setChecked would send toggled signals for a change that only mirrors
        // the data. An exclusive group ignores unchecking its checked button, so a move from 0 to
        // 2 takes effect when button 2 is checked.
        const QSignalBlocker block(bunNoteButtons_[i]);
        bunNoteButtons_[i]->setChecked(optBunNote[i].Value);
        bunNoteButtons_[i]->setEnabled(optBunNote[i].Enabled);
    }
    for (int i = 0; i <= 3; ++i) {
        const QSignalBlocker block(typeButtons_[i]);
        typeButtons_[i]->setChecked(optType[i].Value);
        typeButtons_[i]->setEnabled(optType[i].Enabled);
        typeButtons_[i]->setVisible(optType[i].Visible);
    }
    KeepOneTabStop(bunNoteButtons_[0]->group());
    KeepOneTabStop(typeButtons_[0]->group());
}

TripletOptionsWindow* TripletOptionsInstance() {
    return instance && !instance->released() ? instance.data() : nullptr;
}

void ShowTripletOptions(VxSetFlet& palette, bool open) {
    if (!open) {
        CloseTripletOptions();
        return;
    }
    if (instance && instance->released()) instance = nullptr;  // closed by its close box
    if (!instance) {
        instance = new TripletOptionsWindow(palette);
        // Runs after the pointer is set, so code reached from the load already finds the window
        // through TripletOptionsInstance. The load can also lose the window, hence the second
        // test. A window that is already open is not loaded again, only resized and placed.
        instance->Form_Load();
        if (!instance) return;
    }
    instance->adjustSize();
    instance->showAt(palette.Left + palette.Width / 2, palette.Top + palette.Height / 2);
}

void CloseTripletOptions() {
    if (instance) instance->release();
    instance = nullptr;
}
