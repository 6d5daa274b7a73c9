/*
 * Plays the score in the store as MIDI from a modal dialog, with menus for device, channel,
 * instrument and base note. A run is a chain of short steps, each booked on a playback clock, so
 * the window stays responsive between them: row start, note choice, note on, note off, row end.
 * The steps share the position (row_, measure_, note_), the running deadline and the pending
 * note-off messages, and they keep DanIndex in the store in step with the row. Stop only sets a
 * flag that the next step reads, while closing the window or restarting cancels the booked step
 * and silences its notes first.
 */
#include "component/midi_playback_window.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/tuning.h"
#include "core/vb_math.h"
#include "platform/accessible_controls.h"

namespace {

// The instrument menu: General MIDI number and caption, in menu order.
const std::pair<int, const char*> kInstruments[] = {
    {1, "Acoustic Grand Piano"},
    {3, "Electoric Grand Piano"},
    {7, "Harpsichord"},
    {12, "Vibraphone"},
    {13, "Marinba"},
    {20, "Church Organ"},
    {22, "Accordion"},
    {23, "Harmonica"},
    {25, "Acoustic Guitar(nylon)"},
    {27, "Electric Guitar(jazz)"},
    {33, "Acoustic Bass"},
    {34, "Electric Bass(finger)"},
    {41, "Violin"},
    {42, "Viola"},
    {43, "Cello"},
    {49, "String Ensemble 1"},
    {57, "Trumpet"},
    {58, "Trombone"},
    {65, "Soprano Sax"},
    {66, "Alto Sax"},
    {67, "Tenor Sax"},
    {68, "Baritone Sax"},
    {72, "Clarinet"},
    {106, "Banjo"},
};

constexpr int16_t kDefaultTempo = 100;
constexpr double kLowestTempo = 1;
constexpr int16_t kHighestBaseNote = 111;
constexpr int kMaxVelocity = 127;
// A step that runs this much after its deadline still keeps the beat; later ones start afresh,
// so that a stall (a slow row-change handler) is not made up by a burst of short notes.
constexpr int64_t kLateToleranceMs = 20;
// Status bytes without a channel. The channel, counted from 0, is added to them, so a note-on for
// channel index 3 is 0x93.
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kProgramChange = 0xC0;
// The value of Exist that marks a string as played in a note; with any other value the string is
// passed over.
constexpr uint8_t kMarked = 255;

// The caption goes through fromUtf8 because the callers pass Japanese literals, which Latin-1
// would garble; the object names are plain ASCII.
QPushButton* pictureButton(QWidget* parent, const char* name, const char* caption,
                           QStyle::StandardPixmap icon, bool checkable, bool enabled) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    NamePictureButton(button, QString::fromUtf8(caption));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setCheckable(checkable);
    button->setEnabled(enabled);
    return button;
}

// Limits a stored count to the entries that can be read: a negative count plays as an empty
// measure, one above kMaxOnpu stops there.
int16_t noteCount(const SyosetsuRec& measure) {
    return static_cast<int16_t>(std::clamp<int>(measure.OnpuCount, 0, kMaxOnpu));
}

}  // namespace

// Gives the length of one beat in milliseconds. The tempo is cut to a whole number first: "90.7"
// counts as 90 and gives 667, while "0.5" becomes 0 and falls back to 100, which gives 600.
int32_t BeatTimeFromTempo(const QString& text) {
    bool ok = false;
    double tempo = std::floor(text.trimmed().toDouble(&ok));
    // Below one beat a minute, or no finite number at all, there is no tempo to take.
    if (!ok || !std::isfinite(tempo) || tempo < kLowestTempo) tempo = kDefaultTempo;
    return CLng(60.0 / tempo * 1000.0);
}

// beatTime is the length of a quarter note, so four of them divided by the divisor give the note's
// length. With a beat of 600, divisor 8 gives 300, or 450 when dotted. The kRenpu codes are
// triplets: three notes of divisor 12 last 200 each and fill one beat. An unknown code returns 0,
// so the run goes straight on.
int32_t GetPlayTime(int32_t beatTime, int16_t code, bool dotted) {
    double divisor = 0;
    switch (code) {
        case kZen:
        case kZenKyufu:
            divisor = 1;
            break;
        case kNibu:
        case kNibuKyufu:
            divisor = 2;
            break;
        case kShibu:
        case kShibuKyufu:
            divisor = 4;
            break;
        case kHachibu:
        case kHachibuKyufu:
            divisor = 8;
            break;
        case kJurokubu:
        case kJurokubuKyufu:
            divisor = 16;
            break;
        case kSanjuniBu:
            divisor = 32;
            break;
        case kRenpu8:
            divisor = 24;
            break;
        case kRenpu4:
            divisor = 12;
            break;
        case kRenpu2:
            divisor = 6;
            break;
        default:
            return 0;
    }
    double duration = 4.0 * beatTime / divisor;
    if (dotted) duration *= 1.5;
    return CLng(duration);
}

int ShowMidiPlaybackWindow(QWidget* parent, const PlaybackContext& context) {
    // The window's parent may go while it shows, and take it along.
    QPointer<VxMIDI> window = new VxMIDI(context, parent);
    // If the parent is destroyed during exec, the QPointer turns null and the delete below does
    // nothing, so the window isn't freed twice.
    const int result = window->exec();
    delete window.data();
    return result;
}

std::vector<int> VxMIDI::instrumentNumbers() {
    std::vector<int> numbers;
    for (const auto& entry : kInstruments) numbers.push_back(entry.first);
    return numbers;
}

VxMIDI::VxMIDI(const PlaybackContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    // A clock from the context stays the caller's; without one the window makes and owns a wall
    // clock. The steps use clock_ alone and don't care which it is.
    if (context_.clock != nullptr) {
        clock_ = context_.clock;
    } else {
        wallClock_ = std::make_unique<WallPlaybackClock>();
        clock_ = wallClock_.get();
    }
    buildControls();
    // Needs the finished controls, since it fills the device menu, ticks entries and sets the
    // volume bar.
    Form_Load();
}

// Covers a window deleted without done(), for example together with its parent. loaded_ makes sure
// that the device is released only once.
VxMIDI::~VxMIDI() {
    if (loaded_) Form_Unload();
}

void VxMIDI::buildControls() {
    setObjectName(QStringLiteral("VxMIDI"));
    setWindowTitle(QStringLiteral("Midi Player"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    QMenuBar* menuBar = buildMenus();

    Play = pictureButton(this, "Play", "再生", QStyle::SP_MediaPlay, true, true);
    Pause = pictureButton(this, "Pause", "一時停止", QStyle::SP_MediaPause, true, false);
    PlayStop = pictureButton(this, "PlayStop", "停止", QStyle::SP_MediaStop, false, false);
    GoTop = pictureButton(this, "GoTop", "先頭へ", QStyle::SP_MediaSkipBackward, false, false);
    Rewind = pictureButton(this, "Rewind", "巻き戻し", QStyle::SP_MediaSeekBackward, false, false);
    Ffwd = pictureButton(this, "Ffwd", "早送り", QStyle::SP_MediaSeekForward, false, false);
    GoEnd = pictureButton(this, "GoEnd", "最後へ", QStyle::SP_MediaSkipForward, false, false);
    LoopOn = pictureButton(this, "LoopOn", "繰り返し", QStyle::SP_BrowserReload, true, true);
    // Bound to toggled, so the setChecked(false) calls in this class reach Play_Click too; it
    // returns at once for an unchecked button.
    connect(Play, &QPushButton::toggled, this, [this] { Play_Click(); });
    connect(PlayStop, &QPushButton::clicked, this, [this] { PlayStop_Click(); });
    connect(LoopOn, &QPushButton::toggled, this, [this] { LoopOn_Click(); });

    Label1 = new QLabel(QStringLiteral("vol"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The left end is the loudest.
    vol = new QScrollBar(Qt::Horizontal, this);
    vol->setObjectName(QStringLiteral("vol"));
    vol->setAccessibleName(QStringLiteral("音量"));
    vol->setFocusPolicy(Qt::TabFocus);
    vol->setRange(0, kMaxVelocity);
    vol->setInvertedAppearance(true);
    vol->setMinimumWidth(120);
    connect(vol, &QScrollBar::valueChanged, this, [this] { vol_Change(); });

    txtSleep = new QLineEdit(QString::number(kDefaultTempo), this);
    txtSleep->setObjectName(QStringLiteral("txtSleep"));
    txtSleep->setAccessibleName(QStringLiteral("テンポ（１分間の拍数）"));
    txtSleep->setMaximumWidth(60);

    QFrame* panel = buildPanel();

    auto* row = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Play), static_cast<QWidget*>(Pause),
                       static_cast<QWidget*>(PlayStop), static_cast<QWidget*>(GoTop),
                       static_cast<QWidget*>(Rewind), static_cast<QWidget*>(Ffwd),
                       static_cast<QWidget*>(GoEnd), static_cast<QWidget*>(LoopOn)}) {
        row->addWidget(w);
    }
    row->addWidget(Label1);
    row->addWidget(vol);
    row->addWidget(new QLabel(QStringLiteral("１分間に"), this));
    row->addWidget(txtSleep);
    row->addWidget(new QLabel(QStringLiteral("拍"), this));
    row->addWidget(panel);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The device, channel and instrument menus and the base note item.
QMenuBar* VxMIDI::buildMenus() {
    auto* menuBar = new QMenuBar(this);
    auto* toMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(toMenuBar, &QShortcut::activated, menuBar, [menuBar] { MenuBarFromKeyboard(menuBar); });
    QMenu* midi_devices = menuBar->addMenu(QStringLiteral("Midi Device"));
    midi_devices->setObjectName(QStringLiteral("midi_devices"));
    // All entries are made up front, hidden and disabled. Form_Load shows as many as there are
    // devices, with entry 0 for the mapper.
    for (int i = 0; i < kDeviceEntries; ++i) {
        QAction* entry = midi_devices->addAction(QString());
        entry->setObjectName(QStringLiteral("device_%1").arg(i));
        entry->setCheckable(true);
        entry->setVisible(false);
        entry->setEnabled(false);
        connect(entry, &QAction::triggered, this, [this, i] { device_Click(i); });
        device_[i] = entry;
    }
    QMenu* ChannelOption = menuBar->addMenu(QStringLiteral("Channel"));
    ChannelOption->setObjectName(QStringLiteral("ChannelOption"));
    for (int i = 0; i < kChannels; ++i) {
        QAction* entry = ChannelOption->addAction(QString::number(i + 1));
        entry->setObjectName(QStringLiteral("chan_%1").arg(i));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, i] { chan_Click(i); });
        chan_[i] = entry;
    }
    QMenu* mnuGM = menuBar->addMenu(QStringLiteral("音色"));
    mnuGM->setObjectName(QStringLiteral("mnuGM"));
    for (const auto& [number, caption] : kInstruments) {
        QAction* entry = mnuGM->addAction(QString::fromLatin1(caption));
        entry->setObjectName(QStringLiteral("GMNo_%1").arg(number));
        entry->setCheckable(true);
        // A plain copy for the lambda, as a structured binding can't be captured before C++20.
        const int index = number;
        connect(entry, &QAction::triggered, this, [this, index] { GMNo_Click(index); });
        // Keyed by the General MIDI number, not by the menu position, because the numbers have
        // gaps.
        GMNo_[number] = entry;
    }
    QAction* base = menuBar->addAction(QStringLiteral("Base note"));
    base->setObjectName(QStringLiteral("base"));
    connect(base, &QAction::triggered, this, [this] { base_Click(); });
    return menuBar;
}

// The position display, a black panel: the instrument and the playing note.
QFrame* VxMIDI::buildPanel() {
    auto* panel = new QFrame(this);
    NameOptionGroup(panel, QStringLiteral("演奏位置"));
    // Without this the panel wouldn't paint the black window colour set in the palette below.
    panel->setAutoFillBackground(true);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(dark);
    // Narrow enough for the whole window to stand on an 800-pixel screen.
    panel->setMinimumWidth(200);
    labGakki = new QLabel(panel);
    labGakki->setObjectName(QStringLiteral("labGakki"));
    labGakki->setTextFormat(Qt::PlainText);
    NameDisplay(labGakki, QStringLiteral("楽器"));
    QFont small = labGakki->font();
    // pointSize() is -1 for a font sized in pixels, and setPointSize takes only values above 0,
    // hence the lower bound.
    small.setPointSize(std::max(1, small.pointSize() - 2));
    labGakki->setFont(small);
    labInfo = new QLabel(panel);
    labInfo->setObjectName(QStringLiteral("labInfo"));
    labInfo->setTextFormat(Qt::PlainText);
    NameDisplay(labInfo, QStringLiteral("コード"));
    QFont large = labInfo->font();
    large.setPointSize(large.pointSize() + 2);
    labInfo->setFont(large);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(labGakki);
    panelLayout->addWidget(labInfo);
    return panel;
}

// instrument_ must hold a number that is in the menu before GMNo_Click first runs, because that
// method unticks the old entry with at(), which throws for an unknown key.
void VxMIDI::Init() {
    baseNote_ = 60;
    velocity_ = kMaxVelocity;
    vol->setValue(kMaxVelocity);
    instrument_ = 1;
    labInfo->clear();
    labGakki->clear();
}

// The order matters: the device is opened and the channel set before GMNo_Click, which sends the
// first program change through that handle and on that channel.
void VxMIDI::Form_Load() {
    loaded_ = true;
    Init();
    device_[0]->setText(QStringLiteral("MIDI Mapper"));
    device_[0]->setVisible(true);
    device_[0]->setEnabled(true);
    // The menu has room for ten devices.
    const uint32_t count = std::min<uint32_t>(midi::numDevs(), kDeviceEntries - 1);
    for (uint32_t i = 0; i < count; ++i) {
        midi::DevCaps caps;
        // Devices count from 0 and their menu entries from 1, so device 0 is shown in entry 1.
        midi::devCaps(static_cast<int32_t>(i), caps);
        QAction* entry = device_[i + 1];
        entry->setText(QString::fromLocal8Bit(caps.szPname));
        entry->setVisible(true);
        entry->setEnabled(true);
    }
    device_Click(0);
    channel_ = 0;
    chan_[0]->setChecked(true);
    GMNo_Click(1);
}

// The run is ended before the handle is closed, so that the note-offs of a sounding note still
// reach the device. It also cancels the booked step, which would otherwise call into a window that
// is gone.
void VxMIDI::Form_Unload() {
    if (running_) abortRun();
    midi::close(handle_);
    loaded_ = false;
}

// Closing, accepting and rejecting a dialog all come through here, so playback ends before exec
// returns.
void VxMIDI::done(int result) {
    if (loaded_) Form_Unload();
    QDialog::done(result);
}

// Entry 0 selects device -1, the mapper, and entry n device n - 1. The old entry is unticked
// before the new one is ticked, so choosing the current entry again leaves it ticked although the
// click itself toggled it. If opening fails, the message is shown and the window stays usable for
// another choice.
void VxMIDI::device_Click(int index) {
    const int checked = selectedDevice_ + 1;
    if (checked >= 0 && checked < kDeviceEntries) device_[checked]->setChecked(false);
    device_[index]->setChecked(true);
    selectedDevice_ = static_cast<int16_t>(index - 1);
    midi::close(handle_);
    const uint32_t rc = midi::open(handle_, selectedDevice_);
    if (rc != midi::kNoError) ShowMsg(QStringLiteral("Couldn't open midi out, rc = %1").arg(rc));
}

// Notes already sounding keep the old channel in their stored note-offs; the new one applies to
// messages packed from now on.
void VxMIDI::chan_Click(int index) {
    chan_[channel_]->setChecked(false);
    chan_[index]->setChecked(true);
    channel_ = static_cast<int16_t>(index);
}

void VxMIDI::GMNo_Click(int index) {
    GMNo_.at(instrument_)->setChecked(false);
    GMNo_.at(index)->setChecked(true);
    instrument_ = static_cast<int16_t>(index);
    // The menu numbers start at 1 but the program byte at 0: entry 25 sends 24.
    send(midi::packShortMsg(kProgramChange + channel_, static_cast<uint8_t>(index - 1), 0));
}

void VxMIDI::base_Click() {
    const QString prompt = QStringLiteral("Enter the new base note for the keyboard (0 - 111)");
    const QString title = QStringLiteral("Base note");
    const QString current = QString::number(baseNote_);
    std::optional<QString> answer;
    if (context_.inputBox) {
        answer = context_.inputBox(prompt, title, current);
    } else {
        bool accepted = false;
        const QString text =
            QInputDialog::getText(this, title, prompt, QLineEdit::Normal, current, &accepted);
        if (accepted) answer = text;
    }
    // Cancelling keeps the old base note, just as text that is no number or is out of range does
    // below.
    if (!answer) return;
    bool ok = false;
    // Rounded before the range check, halves to even: "60.5" gives 60 and "111.4" is taken as 111,
    // but "111.5" becomes 112 and is refused.
    const double value = RoundHalfEven(answer->trimmed().toDouble(&ok));
    if (ok && value >= 0 && value <= kHighestBaseNote) baseNote_ = static_cast<int16_t>(value);
}

// Read by NoteOn, so a change is heard from the next note, not in the one sounding.
void VxMIDI::vol_Change() { velocity_ = static_cast<int16_t>(vol->value()); }

void VxMIDI::LoopOn_Click() { loopFlag_ = LoopOn->isChecked() ? kTrue : kFalse; }

// Clears the stop flag before the run starts; otherwise the first nextNote would end it again.
void VxMIDI::Play_Click() {
    if (!Play->isChecked()) return;
    const auto checked = GMNo_.find(instrument_);
    labGakki->setText(checked != GMNo_.end() ? checked->second->text() : QString());
    Play->setEnabled(false);
    PlayStop->setEnabled(true);
    stopFlag_ = kFalse;
    // A run stopped a moment ago may still be finishing its note.
    if (running_) abortRun();
    MIDISaisei();
}

// Doesn't cut the sounding note. It plays out its length, endNote sends its note-offs, and
// nextNote then sees stopFlag_ and ends the run. Unchecking LoopOn clears loopFlag_ through its
// own signal.
void VxMIDI::PlayStop_Click() {
    labGakki->clear();
    labInfo->clear();
    Play->setEnabled(true);
    PlayStop->setEnabled(false);
    stopFlag_ = kTrue;
    Play->setChecked(false);
    LoopOn->setChecked(false);
}

void VxMIDI::MIDISaisei() {
    // The store holds rows 0 to 10.
    lastRow_ = std::min<int32_t>(state().DanCount, kMaxDan + 1) - 1;
    // DanIndex and row_ start together and must advance together: the notes are read through
    // DanIndex, while the end of the run is decided by row_.
    state().DanIndex = 0;
    row_ = 0;
    running_ = true;
    if (lastRow_ < 0) {
        finishPlayback();
        return;
    }
    startRow();
}

void VxMIDI::startRow() {
    if (context_.activateDocument) context_.activateDocument(static_cast<int16_t>(row_));
    // The handler may have closed the window.
    if (!running_) return;
    // Booked rather than called, so events raised by the row change can be handled before the
    // notes begin.
    after(clock_->now(), &VxMIDI::beginRowNotes);
}

void VxMIDI::beginRowNotes() {
    // The tempo is read once per row, so an edit during playback takes effect at the next row.
    beatTime_ = BeatTimeFromTempo(txtSleep->text());
    measure_ = 0;
    note_ = 0;
    // Restarted here, so that time spent in the row-change handler doesn't count as lateness.
    deadline_ = clock_->now();
    nextNote();
}

// Notes count from 1 and note_ is raised first, which is why a row starts at 0. The loop also
// passes over empty measures: with 2, 0 and 1 notes in three measures, note 3 of the first moves
// on to note 1 of the third. The measure bound is tested before the count is read, which keeps the
// index inside the row.
void VxMIDI::nextNote() {
    const DanRec& dan = state().TabData[state().DanIndex];
    const int measures = std::min<int>(state().SyosetsuCount, kMaxSyosetsu + 1);
    ++note_;
    while (measure_ < measures && note_ > noteCount(dan.SyosetsuData[measure_])) {
        ++measure_;
        note_ = 1;
    }
    if (measure_ >= measures || stopFlag_ != kFalse) {
        endRow();
        return;
    }
    const SyosetsuRec& measure = dan.SyosetsuData[measure_];
    // The leading spaces show progress: the chord names move one place to the right with each note
    // of the measure.
    labInfo->setText(QString(note_, QLatin1Char(' ')) + measure.ChordName[0] + QLatin1Char(' ') +
                     measure.ChordName[1]);
    after(clock_->now(), &VxMIDI::playNote);
}

void VxMIDI::playNote() {
    // Checked again because Stop may have been pressed between nextNote and this step.
    if (stopFlag_ != kFalse) {
        endRow();
        return;
    }
    const OnpuRec& note = state().TabData[state().DanIndex].SyosetsuData[measure_].OnpuData[note_];
    if (IsKyufu(note)) {
        // A rest takes its length from the entry of string 1 and goes directly to nextNote, as
        // there is nothing to switch off.
        after(waitUntil(GetPlayTime(beatTime_, note.OnpuType[1], false)), &VxMIDI::nextNote);
        return;
    }
    // The store has room for seven strings.
    const int strings = std::min<int>(state().LineCnt + 1, kMaxStrings + 1);
    noteOffs_.clear();
    int16_t code = -1;
    // Strings count from 1 in the note but from 0 for GetOnpuPitch. A chord lasts as long as the
    // type of its last marked string says. A marked string whose pitch NoteOn drops still sets
    // code, so the note keeps its time.
    for (int s = 1; s <= strings; ++s) {
        if (note.Exist[s] != kMarked) continue;
        NoteOn(GetOnpuPitch(static_cast<int16_t>(s - 1), note.Flet[s]));
        code = note.OnpuType[s];
    }
    if (code < 0) {  // no string sounds: no time
        nextNote();
        return;
    }
    const bool dotted = (note.OnpuAttr & kAttrDottedMask) != 0;
    after(waitUntil(GetPlayTime(beatTime_, code, dotted)), &VxMIDI::endNote);
}

// The note-offs go out before the next note is chosen, so a repeated key is released before it is
// struck again.
void VxMIDI::endNote() {
    for (uint32_t message : noteOffs_) send(message);
    noteOffs_.clear();
    nextNote();
}

void VxMIDI::endRow() {
    // Advanced even after a stop, so a run of three rows played to its end leaves DanIndex at 3,
    // past the last row.
    state().DanIndex = static_cast<int16_t>(state().DanIndex + 1);
    if (stopFlag_ != kFalse) {
        finishPlayback();
        return;
    }
    // The loop is looked at only on the last row, so it can be switched on or off at any point
    // before that. Stop has been handled above and therefore wins over it.
    if (loopFlag_ != kFalse && row_ == lastRow_) {
        state().DanIndex = 0;
        row_ = 0;
    } else {
        ++row_;
    }
    if (row_ > lastRow_) {
        finishPlayback();
        return;
    }
    after(clock_->now(), &VxMIDI::startRow);
}

// Sends no note-offs itself; it relies on endNote or abortRun having done so. Used for a normal
// end, a stop, a score without rows and a failed step.
void VxMIDI::finishPlayback() {
    running_ = false;
    Play->setEnabled(true);
    PlayStop->setEnabled(false);
    Play->setChecked(false);
    labGakki->clear();
    labInfo->clear();
}

// Cancelling comes first, so that no step of the old run can fire into a new one. The buttons are
// left alone because Play_Click has already set them for the run it is about to start.
void VxMIDI::abortRun() {
    clock_->cancel();
    for (uint32_t message : noteOffs_) send(message);
    noteOffs_.clear();
    running_ = false;
}

// Books the next step of the run. Each step books at most one successor, so a single cancel() is
// enough to end the chain.
void VxMIDI::after(int64_t deadline, void (VxMIDI::*step)()) {
    clock_->callAt(deadline, [this, step] {
        // A step runs from the event loop: a fault ends the run, never the program.
        try {
            (this->*step)();
        } catch (const std::exception& e) {
            // The note-offs are sent and the buttons reset before the message appears, so the
            // window is already idle while it shows.
            abortRun();
            finishPlayback();
            ShowMsg(QString::fromStdString(e.what()));
        }
    });
}

// Adds the length to the previous deadline rather than to the current time, so small delays don't
// pile up. With a deadline of 1000 and a length of 300, a step at 1008 gives 1300, but one at 1050
// is too late and gives 1350.
int64_t VxMIDI::waitUntil(int32_t milliseconds) {
    const int64_t now = clock_->now();
    const int64_t start = now - deadline_ <= kLateToleranceMs ? deadline_ : now;
    deadline_ = start + milliseconds;
    return deadline_;
}

// A pitch of -1 means no sound, and keys outside 0 to 127 are dropped because a MIDI data byte
// can't hold them. Base note 60 with pitch 7 plays key 67.
void VxMIDI::NoteOn(int16_t pitch) {
    if (pitch == -1) return;
    const int number = baseNote_ + pitch;
    if (number < 0 || number > 127) return;
    const auto key = static_cast<uint8_t>(number);
    send(midi::packShortMsg(kNoteOn + channel_, key, static_cast<uint8_t>(velocity_)));
    // Packed now, with the key and channel of this note-on, so that changing the channel or base
    // note while it sounds still releases the right key.
    noteOffs_.push_back(midi::packShortMsg(kNoteOff + channel_, key, 0));
}

void VxMIDI::send(uint32_t message) { midi::shortMsg(handle_, message); }
