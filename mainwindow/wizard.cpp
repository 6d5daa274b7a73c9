/*
 * Leads through up to four pages of settings and then carries out the action named by WizardMode,
 * which the menu commands set beforehand. The pages are frames in one column, and FramCntl shows
 * one of them. GetSetei fills the first two from the main window's menus and the score state, and
 * PutSetei checks them and writes them back; the measures and key pages follow only when a new row
 * is to be made. Meter and measure count go to the main window as they change. OK takes the mode,
 * unloads the wizard and queues the action to run after the click handler has returned.
 */
#include "mainwindow/wizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/note_length.h"
#include "core/score_store.h"
#include "documents/open_save.h"
#include "documents/project_file.h"
#include "documents/row_windows.h"
#include "documents/settings_file.h"
#include "mainwindow/common_settings_dialog.h"
#include "mainwindow/settings_menus.h"
#include "platform/accessible_controls.h"
#include "platform/window_services.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/tool_windows.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_controls.h"

namespace {

// kModeRowMade has no action of its own: once Command1_ or Command2_ has seen to a row, OK must
// not make a second one. kModeNewRow is 0, the value that unloadWizard leaves behind.
constexpr int16_t kModeNewRow = 0, kModeOpenTab = 1, kModeOpenProject = 2, kModeCompose = 3,
                  kModeNewProject = 4, kModeRowMade = 9;

// Design width of the pages (4215 twips).
constexpr int kPageWidth = 281;

// At most one wizard is current. The pointer clears itself on deletion, but unloadWizard clears it
// earlier, since the deletion is put off.
QPointer<VxWizard> theWizard;

QLabel* textLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QRadioButton* option(const QString& name, const QString& caption, QButtonGroup* group, int id) {
    auto* b = new QRadioButton(caption);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    group->addButton(b, id);
    return b;
}

// The holder of one choice's options, read as a group named name.
QWidget* optionGroupHolder(const QString& name) {
    auto* holder = new QWidget;
    NameOptionGroup(holder, name);
    return holder;
}

QGroupBox* pageFrame(int n) {
    auto* frame = new QGroupBox(QStringLiteral("Step%1").arg(n + 1));
    frame->setObjectName(QStringLiteral("Frame%1").arg(n + 1));
    frame->setMinimumWidth(kPageWidth);
    return frame;
}

// A new row window with its bar lines.
void newDocLoad() {
    InitEditFlag();
    // LoadNewDoc can return no window, and then there are no bar lines to load.
    if (frmDocument* row = LoadNewDoc()) row->LoadKugiliLine();
}

// The action that OK carries out.
void runWizardAction(int16_t mode) {
    // The mode comes as an argument because unloadWizard has already reset WizardMode when this
    // runs.
    switch (mode) {
        case kModeNewRow:
            newDocLoad();
            break;
        case kModeOpenTab: {
            QString path;
            DoFileOpen(path);
            break;
        }
        case kModeOpenProject:
            DoFileProjectOpen(QString());
            break;
        case kModeCompose:
            DoProjectToGakufu();
            break;
        case kModeNewProject:
            NewProjectFile();
            break;
        default:
            break;
    }
}

}  // namespace

VxWizard::VxWizard(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("VxWizard"));
    // Deletion is left to unloadWizard, which each way of closing passes through.
    setAttribute(Qt::WA_DeleteOnClose, false);

    buildInstrumentPage();
    buildFontPage();
    buildMeasuresPage();
    buildKeyPage();
    buildButtons();

    auto* layout = new QVBoxLayout(this);
    // Hidden frames take no room in the layout, so with the fixed size constraint below the dialog
    // shrinks or grows to the page shown.
    for (QGroupBox* frame : frames_) layout->addWidget(frame);
    layout->addWidget(frmButtons_);
    OK_->setDefault(true);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // This has to come before GetSetei, whose changes depend on the handlers. If it checks
    // Option2_[3], for example, Option2_Click clears and disables the staff notes box.
    connectHandlers();

    // Load.
    setWindowTitle(state().WizardMode == kModeNewRow ? QStringLiteral("新規作成ウイザード")
                                                     : QStringLiteral("オプション設定ウイザード"));
    // Opening the wizard moves no bar line of an open row: a new row made by it lays them out.
    LoadSetteiDrawingRows(nullptr, RowsRedrawn::Changed, MeasurePlaces::Kept);
    // Reads the menus and the state as LoadSetteiDrawingRows left them, so the order of the two
    // calls matters.
    GetSetei();
    FramCntl(0);
    TabToCheckedOptions(this);
}

// Step1: instrument and layout.
void VxWizard::buildInstrumentPage() {
    frames_[0] = pageFrame(0);
    auto* instruments = new QButtonGroup(this);
    auto* layouts = new QButtonGroup(this);
    const char* instrumentCaptions[] = {"ギター",        "ウクレレ(Low-G)",    "ウクレレ(High-G)",
                                        "ベース",        "フラットマンドリン", "チャランゴ",
                                        "ベース（５弦）"};
    const char* layoutCaptions[] = {"リズム譜は５線譜の下", "リズム譜はTAB譜の下",
                                    "TAB譜のみ、リズム譜はTAB譜の下",
                                    "TAB譜のみ、リズム譜はTAB譜の上", "TAB譜のみ、リズム譜なし"};
    auto* page0 = new QVBoxLayout(frames_[0]);
    page0->addWidget(textLabel(QStringLiteral("作成したいTAB譜の楽器を選択してください。")));
    // The holder gets no variable of its own; parentWidget() gives it back when it is added to the
    // page.
    auto* instrumentGrid = new QGridLayout(optionGroupHolder(QStringLiteral("楽器")));
    instrumentGrid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i <= 6; ++i) {
        Option1_[i] = option(QStringLiteral("Option1_%1").arg(i),
                             QString::fromUtf8(instrumentCaptions[i]), instruments, i);
        // Four options fill a column, so the last one, i = 6, stands in row 2 of the second
        // column.
        instrumentGrid->addWidget(Option1_[i], i % 4, i / 4);
    }
    page0->addWidget(instrumentGrid->parentWidget());
    page0->addWidget(textLabel(QStringLiteral("作成する楽譜の様式を選択してください。")));
    auto* layoutColumn = new QVBoxLayout(optionGroupHolder(QStringLiteral("楽譜の様式")));
    layoutColumn->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i <= 4; ++i) {
        Option2_[i] = option(QStringLiteral("Option2_%1").arg(i),
                             QString::fromUtf8(layoutCaptions[i]), layouts, i);
        layoutColumn->addWidget(Option2_[i]);
    }
    page0->addWidget(layoutColumn->parentWidget());
    // Never offered; chosen only while the menu's hidden item carries the check mark.
    Option2_[1]->setVisible(false);
    // These two stay chosen where GetSetei finds no check mark in the menus.
    Option1_[0]->setChecked(true);
    Option2_[0]->setChecked(true);
    // The arrows go through the choices in the order they are read (the instruments run down
    // two columns), not by where they stand.
    ChooseWithArrows(instruments);
    ChooseWithArrows(layouts);
}

// Step2: font sizes and options.
void VxWizard::buildFontPage() {
    frames_[1] = pageFrame(1);
    auto* page1 = new QVBoxLayout(frames_[1]);
    page1->addWidget(textLabel(QStringLiteral("フォントサイズを変更出来ます。")));
    fonts_ = new FontSizeFields;
    page1->addWidget(fonts_);
    for (int i = 0; i <= 2; ++i) {
        Check1_[i] = makeOptionBox(i);
        page1->addWidget(Check1_[i]);
    }
}

// Step3: measures per row and meter.
void VxWizard::buildMeasuresPage() {
    frames_[2] = pageFrame(2);
    auto* page2 = new QVBoxLayout(frames_[2]);
    page2->addWidget(textLabel(QStringLiteral("１段毎の小節数を変更できます。")));
    lblSyou_ = textLabel(QStringLiteral("小節数:4"));
    lblSyou_->setObjectName(QStringLiteral("lblSyou"));
    VScroll1_ = new QScrollBar(Qt::Vertical);
    VScroll1_->setObjectName(QStringLiteral("VScroll1"));
    VScroll1_->setAccessibleName(QStringLiteral("小節数"));
    // The bar keeps 9 − the count: read, and moved by the keys, as the count.
    ReadReversed(VScroll1_);
    VScroll1_->setFocusPolicy(Qt::TabFocus);
    // The values 1 to 8 stand for counts from 8 down to 1, so moving the bar up raises the count.
    // The starting value 5 means 9 - 5 = 4 measures, which the label's first text must match.
    VScroll1_->setRange(1, 8);
    VScroll1_->setSingleStep(1);
    VScroll1_->setPageStep(1);
    VScroll1_->setValue(5);
    VScroll1_->setFixedHeight(40);
    auto* measures = new QHBoxLayout;
    measures->addWidget(lblSyou_);
    measures->addWidget(VScroll1_);
    measures->addStretch();
    page2->addLayout(measures);
    page2->addWidget(textLabel(QStringLiteral("拍子を変更できます。")));
    auto* meters = new QButtonGroup(this);
    auto* meterGrid = new QGridLayout(optionGroupHolder(QStringLiteral("拍子")));
    meterGrid->setContentsMargins(0, 0, 0, 0);
    int n = 0;
    for (const Meter& m : kMeters) {
        optMeter_[m.code] =
            option(QStringLiteral("optMeter_%1").arg(m.code), MeterCaption(m), meters, m.code);
        meterGrid->addWidget(optMeter_[m.code], n / 3, n % 3);
        ++n;
    }
    // Code 22 has to stay among kMeters, as its button is used without a check. The handlers are
    // not connected yet, so this default does not touch the main window's meter.
    optMeter_[22]->setChecked(true);
    ChooseWithArrows(meters);
    page2->addWidget(meterGrid->parentWidget());
}

// Step4: key and chords.
void VxWizard::buildKeyPage() {
    frames_[3] = pageFrame(3);
    auto* page3 = new QGridLayout(frames_[3]);
    Command1_ = dialogButton(QStringLiteral("Command1"), QStringLiteral("調号"));
    Command2_ = dialogButton(QStringLiteral("Command2"), QStringLiteral("コード"));
    page3->addWidget(textLabel(QStringLiteral("楽譜の調号を変更出来ます。")), 0, 0);
    page3->addWidget(Command1_, 0, 1);
    page3->addWidget(textLabel(QStringLiteral("コードを書きこむことが出来ます。")), 1, 0);
    page3->addWidget(Command2_, 1, 1);
}

// The button row in frmButtons, read as a group of buttons.
void VxWizard::buildButtons() {
    frmButtons_ = new QWidget;
    frmButtons_->setObjectName(QStringLiteral("frmButtons"));
    NameButtonRow(frmButtons_);
    cmdReturn_ = dialogButton(QStringLiteral("cmdReturn"), QStringLiteral("戻る"));
    // The wizard opens on its first page, which has nothing before it; cmdNext_Click enables the
    // button.
    cmdReturn_->setEnabled(false);
    cmdNext_ = dialogButton(QStringLiteral("cmdNext"), QStringLiteral("次へ"));
    OK_ = dialogButton(QStringLiteral("OK"), QStringLiteral("OK"));
    Cancel_ = dialogButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout(frmButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(cmdReturn_);
    buttons->addWidget(cmdNext_);
    buttons->addWidget(OK_);
    buttons->addWidget(Cancel_);
}

// Handlers, connected after the design values so that only changes from here on raise them.
void VxWizard::connectHandlers() {
    // Turns a member handler into a slot that runs under runGuarded. The handler pointer is
    // captured by value, because the slot outlives this function.
    auto guarded = [this](void (VxWizard::*handler)()) {
        return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(cmdNext_, &QPushButton::clicked, this, guarded(&VxWizard::cmdNext_Click));
    connect(cmdReturn_, &QPushButton::clicked, this, guarded(&VxWizard::cmdReturn_Click));
    connect(OK_, &QPushButton::clicked, this, guarded(&VxWizard::OK_Click));
    connect(Cancel_, &QPushButton::clicked, this, guarded(&VxWizard::Cancel_Click));
    connect(Command1_, &QPushButton::clicked, this, guarded(&VxWizard::Command1_Click));
    connect(Command2_, &QPushButton::clicked, this, guarded(&VxWizard::Command2_Click));
    for (int i = 0; i <= 2; ++i) {
        connect(Check1_[i], &QCheckBox::toggled, this,
                [this, i] { runGuarded([this, i] { Check1_Click(i); }); });
    }
    for (int i = 0; i <= 4; ++i) {
        // One choice toggles two buttons, the old one off and the new one on; only the new one may
        // run the handler.
        connect(Option2_[i], &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked) runGuarded([this, i] { Option2_Click(i); });
        });
    }
    for (const auto& [code, b] : optMeter_) {
        // The copy is needed because a structured binding cannot be captured by a lambda before
        // C++20.
        const int c = code;
        connect(b, &QRadioButton::toggled, this, [this, c](bool checked) {
            if (checked) runGuarded([this, c] { optMeter_Click(c); });
        });
    }
    connect(VScroll1_, &QScrollBar::valueChanged, this, guarded(&VxWizard::VScroll1_Change));
}

// pageNo runs from 0 to 3 and becomes page_, by which cmdNext_Click and cmdReturn_Click decide
// their step. The buttons are not touched here: the callers enable them to suit the page.
void VxWizard::FramCntl(int16_t pageNo) {
    for (QGroupBox* frame : frames_) frame->setVisible(false);
    frames_[pageNo]->setVisible(true);
    page_ = pageNo;
}

void VxWizard::GetSetei() {
    const ScoreState& s = state();
    const frmMain& main = mainWindow();
    // A menu index and an option index mean the same instrument, so the menu's bounds must stay
    // within 0 to 6.
    for (int i = main.mnuSeteiGakki.lower; i <= main.mnuSeteiGakki.upper; ++i) {
        if (main.mnuSeteiGakki[i].Checked) Option1_[i]->setChecked(true);
    }
    fonts_->get();
    // With staff notes on, the layout marks are passed over: checking Check1_[2] below runs
    // Check1_Click, which chooses layout 0. Reading the layout after that box could clear it again
    // through Option2_Click.
    if (!main.mnuViewDrawNote.Checked) {
        for (int i = 0; i <= 4; ++i) {
            if (main.mnuSeteiPosRhythm[i].Checked) Option2_[i]->setChecked(true);
        }
    }
    if (s.FletFormMove == kTrue) Check1_[0]->setChecked(true);
    if (s.RhythmReDraw == kTrue) Check1_[1]->setChecked(true);
    if (main.mnuViewDrawNote.Checked) Check1_[2]->setChecked(true);
}

int VxWizard::selectedInstrument() const {
    for (int i = 0; i <= 6; ++i) {
        if (Option1_[i]->isChecked()) return i;
    }
    // PutSetei takes -1 as no choice and then keeps the current GakkiIndex and the menu marks.
    return -1;
}

bool VxWizard::PutSetei() {
    ScoreState& s = state();
    frmMain& main = mainWindow();
    // Every field is checked before anything is applied.
    int16_t chordSize = 0;
    int16_t fletSize = 0;
    // The sizes go into local variables first, so a size that is not accepted leaves the state and
    // the menus as they were.
    if (!fonts_->read(chordSize, fletSize)) return false;
    const int instrument = selectedInstrument();
    const int16_t gakkiIndex = instrument >= 0 ? static_cast<int16_t>(instrument) : s.GakkiIndex;
    const GakkiItem item = GakkiItemOf(gakkiIndex);
    // Going from a six-string guitar to a four-string bass while a row is open ends here. The
    // option returns to the instrument marked in the menu, and nothing has been applied.
    if (RefuseStringCountChange(item.lineCnt)) {
        for (int i = 0; i <= 6; ++i) {
            if (main.mnuSeteiGakki[i].Checked) Option1_[i]->setChecked(true);
        }
        return false;
    }

    if (instrument >= 0) {
        for (int i = 0; i <= 6; ++i) main.mnuSeteiGakki[i].Checked = i == instrument;
    }
    s.GakkiIndex = gakkiIndex;
    s.GakkiCode = item.gakkiCode;
    s.LineCnt = item.lineCnt;
    s.HeonFlag = item.heonFlag;
    s.ChordFontSize = chordSize;
    s.FletFontSize = fletSize;
    for (int i = 0; i <= 4; ++i) main.mnuSeteiPosRhythm[i].Checked = Option2_[i]->isChecked();
    // The state holds these flags as kTrue or kFalse, and GetSetei compares them with kTrue.
    s.FletFormMove = Check1_[0]->isChecked() ? kTrue : kFalse;
    s.RhythmReDraw = Check1_[1]->isChecked() ? kTrue : kFalse;
    const bool drawNotes = Check1_[2]->isChecked();
    main.mnuViewDrawNote.Checked = drawNotes;
    main.SyncRowLayout();
    // Keeps the menu to the same rule as the pages: while staff notes are drawn, no other layout
    // can be chosen.
    for (int i = 0; i <= 4; ++i) main.mnuSeteiPosRhythm[i].Enabled = !drawNotes;
    return true;
}

// The work is in a free function so that runWizardAction can do it when the wizard has already
// been unloaded.
void VxWizard::NewDocLoad() { newDocLoad(); }

void VxWizard::cmdNext_Click() {
    const int16_t mode = state().WizardMode;
    switch (page_) {
        case 0:
            FramCntl(1);
            cmdReturn_->setEnabled(true);
            // Outside the new-row mode the second page is the last one. The focus is moved to OK
            // because a disabled button cannot keep it.
            if (mode != kModeNewRow) {
                cmdNext_->setEnabled(false);
                OK_->setFocus();
            }
            break;
        case 1:
            // The first two pages are applied on leaving the second. A refused field or a failed
            // write keeps this page in view.
            if (!PutSetei() || !PutIniGakki()) return;
            if (mode == kModeNewRow) FramCntl(2);
            break;
        case 2:
            if (mode != kModeNewRow) return;
            FramCntl(3);
            cmdNext_->setEnabled(false);
            OK_->setFocus();
            break;
        default:
            break;
    }
}

// Going back undoes nothing that PutSetei has applied; the next step forward or OK applies the
// pages again. Next is enabled again where cmdNext_Click may have disabled it: on leaving page 3,
// and on leaving page 1 in the modes that end there.
void VxWizard::cmdReturn_Click() {
    switch (page_) {
        case 3:
            FramCntl(2);
            cmdNext_->setEnabled(true);
            break;
        case 2:
            FramCntl(1);
            break;
        case 1:
            FramCntl(0);
            cmdReturn_->setEnabled(false);
            cmdNext_->setEnabled(true);
            break;
        default:
            break;
    }
}

void VxWizard::Check1_Click(int index) {
    // Together with Option2_Click this settles after one round: checking layout 0 sets this box,
    // which is set already, and an unchanged button emits no signal.
    if (index == 2 && Check1_[2]->isChecked()) Option2_[0]->setChecked(true);
}

void VxWizard::Option2_Click(int index) {
    // Staff notes go only with the layout that has a staff.
    Check1_[2]->setChecked(index == 0);
    Check1_[2]->setEnabled(index == 0);
}

// The meter takes effect at once and is not part of PutSetei, so Cancel does not take it back.
void VxWizard::optMeter_Click(int code) { mainWindow().SetmenuMeter(static_cast<int16_t>(code)); }

void VxWizard::VScroll1_Change() {
    // The bar stays enabled throughout: disabling the focused bar would send the focus on, and
    // the next arrow to the meter options.
    const int value = VScroll1_->value();
    lblSyou_->setText(QStringLiteral("小節数:") + QString::number(9 - value));
    // The main window's bar gets the raw value, not the count. At value 3 the label reads 9 - 3 =
    // 6 and the main window receives 3.
    mainWindow().VScroll1.setValue(value);
}

void VxWizard::afterHandler(std::function<void()> command) {
    // The zero timer fires only after control is back in the event loop. Its context is the
    // application, not the wizard, so the command still runs once the wizard has been deleted. It
    // needs its own runGuarded because the caller's has ended by then.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [command = std::move(command)] { runGuarded(command); });
}

void VxWizard::Command1_Click() {
    // When CheckDanForm(1) reports no row, one is made here, before the queued key dialog opens.
    if (!CheckDanForm(1)) NewDocLoad();
    afterHandler(backHere(mnuSeteiKey_Click));
    // Set before the queued dialog runs. From here on OK ends in the default branch of
    // runWizardAction and makes no further row.
    state().WizardMode = kModeRowMade;
}

void VxWizard::Command2_Click() {
    // Follows the same steps as Command1_Click, with the measure chord dialog in place of the key
    // dialog.
    if (!CheckDanForm(1)) NewDocLoad();
    afterHandler(backHere(mnuSeteiSyosetsu_Click));
    state().WizardMode = kModeRowMade;
}

std::function<void()> VxWizard::backHere(std::function<void()> dialog) {
    // A new row took the keyboard meanwhile: it comes back here, to the button pressed last.
    return [self = QPointer<VxWizard>(this), dialog = std::move(dialog)] {
        dialog();
        // The wizard may have been closed while the dialog ran: self is null once it is deleted,
        // and between unloadWizard and the deletion it is merely hidden.
        if (self && self->isVisible()) GiveFocusTo(self);
    };
}

void VxWizard::OK_Click() {
    // A choice that could not be stored keeps the wizard open.
    if (!PutSetei() || !PutIniGakki()) return;
    // Has to be read before unloadWizard, which sets WizardMode to 0; read later, each action
    // would turn into a new row.
    const int16_t mode = state().WizardMode;
    // The wizard closes whatever the action leaves open; the action and the palette follow.
    unloadWizard(mode == kModeCompose);
    // Only the mode is captured, as the wizard may be gone when this runs. CheckDanForm is asked
    // after the action, so a row that the action has opened counts too.
    afterHandler([mode] {
        runWizardAction(mode);
        if (CheckDanForm(1)) mainWindow().menuWindowFlet_Click();
    });
}

void VxWizard::Cancel_Click() {
    // Queued before the unloading but run after it, since the timer waits for this handler to
    // return.
    if (CheckDanForm(1)) afterHandler([] { mainWindow().menuWindowFlet_Click(); });
    unloadWizard();
}

// Esc and the title bar's close both arrive here. Unlike Cancel_Click, this way does not queue the
// palette command.
void VxWizard::reject() {
    runGuarded([this] { unloadWizard(); });
}

void VxWizard::unloadWizard(bool composing) {
    ScoreState& s = state();
    // GakufuLoading was set by the compose command. If composing is given up it is cleared here;
    // on OK it stays set for the queued action. The test has to come before the mode is reset.
    if (s.WizardMode == kModeCompose && !composing) s.GakufuLoading = 0;
    s.WizardMode = 0;
    // Cleared now and not at the deletion, so that ShowWizard builds a new wizard if it is called
    // in between.
    if (theWizard == this) theWizard = nullptr;
    hide();
    // This often runs inside a click of the wizard's own button, and a direct delete would destroy
    // the sender while its signal is still being delivered.
    deleteLater();
}

void ShowWizard() {
    // A wizard that is already up is brought forward with its page and choices as they stand; the
    // constructor's loading does not run again.
    if (theWizard) {
        theWizard->show();
        theWizard->raise();
        theWizard->activateWindow();
        return;
    }
    theWizard = new VxWizard(mainWidget());
    theWizard->show();
}

VxWizard* wizardInstance() { return theWizard; }

void mnuProjectNew_Click() {
    // The mode is set first, because CheckSetei gets no argument that tells which command was
    // chosen.
    state().WizardMode = kModeNewProject;
    mainWindow().CheckSetei();
}

void mnuFileProjectOpen_Click() {
    state().WizardMode = kModeOpenProject;
    mainWindow().CheckSetei();
}

void mnuFileProjectToGakufu_Click() {
    ScoreState& s = state();
    s.WizardMode = kModeCompose;
    // Stays set while the wizard is up; unloadWizard clears it unless OK goes on to compose.
    s.GakufuLoading = kTrue;
    mainWindow().CheckSetei();
}
