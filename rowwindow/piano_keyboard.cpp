#include "rowwindow/piano_keyboard.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <vector>

#include "core/score_store.h"
#include "core/tuning.h"
#include "core/twips.h"
#include "platform/accessible_controls.h"
#include "rowwindow/option_keys.h"
#include "rowwindow/tool_windows.h"

namespace {

QPointer<PianoKeyboardWindow> instance;

const QColor kWhiteKey(Qt::white);
const QColor kBlackKey(Qt::black);
const QColor kPressedKey(85, 2, 0);

bool isBlack(int pitch) {
    switch (pitch % 12) {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

// The keys show no captions; a key is named by its pitch, the octaves of the keyboard counted
// from 1.
QString keyName(int pitch) {
    static const char* const names[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "B♭", "B"};
    return QString::fromUtf8(names[pitch % 12]) + QString::number(pitch / 12 + 1);
}

int px(double twips) { return static_cast<int>(twips / TwipsPerPixelX()); }
int py(double twips) { return static_cast<int>(twips / TwipsPerPixelY()); }

}  // namespace

PianoKeyboardWindow::PianoKeyboardWindow(VxSetFlet& palette)
    : PaletteAidWindow(palette, QStringLiteral("VxPiano"), QStringLiteral("Piano")) {
    cmdClear.Caption = QStringLiteral("クリア|");
    cmdClear.move(0, 0, 315, 2055);
    cmdClear.Visible = true;
    // The button is narrower than one line of its caption: the letters stand one below the
    // other, and the bar that ends the caption is neither shown nor read.
    const QString caption = QString(cmdClear.Caption).remove(u'|');
    QStringList letters;
    for (const QChar c : caption) letters << QString(c);
    auto* clear = new QPushButton(letters.join(u'\n'), this);
    clear->setObjectName(QStringLiteral("cmdClear"));
    clear->setAccessibleName(caption);
    clear->setGeometry(px(cmdClear.Left), py(cmdClear.Top), px(cmdClear.Width),
                       py(cmdClear.Height));
    connect(clear, &QPushButton::clicked, this,
            [this] { act([this](VxSetFlet&) { cmdClear_Click(); }); });

    int white = 0;
    std::vector<QPushButton*> blacks;
    for (int i = 0; i < kKeys; ++i) {
        CheckBoxControl& k = key[i];
        k.Visible = true;
        if (isBlack(i)) {
            k.Tag = QStringLiteral("Black");
            k.move(420 + 480 * (white - 1) + 360, 0, 255, 1335);
            keyColour[i] = kBlackKey;
        } else {
            k.move(420 + 480 * white, 0, 495, 2175);
            keyColour[i] = kWhiteKey;
            ++white;
        }
        k.Click = [this, i] { key_Click(i); };
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("key_%1").arg(i));
        NamePictureButton(button, keyName(i));
        button->setCheckable(true);
        // Reached by Tab; a mouse press leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        PressWithEnter(button);
        button->setGeometry(px(k.Left), py(k.Top), px(k.Width), py(k.Height));
        keyButtons_[i] = button;
        if (isBlack(i)) blacks.push_back(button);
        connect(button, &QPushButton::clicked, this, [this, i](bool pressed) {
            QPointer<PianoKeyboardWindow> self(this);
            act([this, i, pressed](VxSetFlet&) { key[i].setValue(pressed ? 1 : 0); });
            if (self) self->syncFromData();
        });
    }
    for (QPushButton* b : blacks) b->raise();  // drawn over the white keys
    // Tab as read, left to right: the clear button, then the keys in pitch order.
    QWidget* previous = clear;
    for (QPushButton* k : keyButtons_) {
        setTabOrder(previous, k);
        previous = k;
    }
    setFixedSize(px(420 + 480 * white), py(2175));
    syncFromData();
}

void PianoKeyboardWindow::Form_Load() {
    QPointer<PianoKeyboardWindow> self(this);
    const ScoreState& s = state();
    for (CheckBoxControl& k : key) k.Caption.clear();
    // The pitches of the note as it is now: each press rebuilds the buffer.
    const OnpuRec note = s.NowOnpu;
    std::vector<int> pitches;
    for (int str = 1; str <= s.LineCnt + 1; ++str) {
        if (note.Exist[str] != 255) continue;
        const int pitch = GetOnpuPitch(static_cast<int16_t>(str - 1), note.Flet[str]);
        // A fret above the palette's last (from a file) can give a pitch without a key.
        if (pitch >= 0 && pitch < kKeys) pitches.push_back(pitch);
    }
    for (const int pitch : pitches) {
        key[pitch].setValue(1);
        if (!self) return;
    }
    syncFromData();
}

void PianoKeyboardWindow::key_Click(int index) {
    QPointer<PianoKeyboardWindow> self(this);
    if (key[index].Value) {
        keyColour[index] = kPressedKey;
    } else {
        keyColour[index] = key[index].Tag == QLatin1String("Black") ? kBlackKey : kWhiteKey;
    }
    SetFlet();
    if (self) syncFromData();
}

void PianoKeyboardWindow::cmdClear_Click() {
    QPointer<PianoKeyboardWindow> self(this);
    for (int i = 0; i < kKeys; ++i) {
        key[i].setValue(0);
        if (!self) return;
    }
}

void PianoKeyboardWindow::SetFlet() {
    VxSetFlet* p = palette();
    if (!p) return;
    QPointer<PianoKeyboardWindow> self(this);
    const auto stillHere = [&] { return self && palette() == p; };
    p->ClearFlet();
    if (!stillHere()) return;
    // The lowest pressed keys, one per string.
    const int strings = state().LineCnt + 1;
    PitchList pitches;
    PitchList stringIndexes;
    PitchList frets;
    int16_t count = 0;
    for (int i = 0; i < kKeys && count < strings; ++i) {
        if (key[i].Value) pitches[count++] = static_cast<int16_t>(i);
    }
    if (count > 0 && SetFletFromPitch(count, pitches, stringIndexes, frets)) {
        for (int j = 0; j < count; ++j) {
            // No fret option shows a fret above the last; the palette scrolls for the others.
            if (frets[j] < 0 || frets[j] > kLastPaletteFret) continue;
            p->SetFletPosNo(static_cast<int16_t>(stringIndexes[j] + 1),
                            static_cast<int16_t>(frets[j] + 1));
            if (!stillHere()) return;
        }
    }
    p->tabOnpu.setTab(0);
    p->ControlsChanged();
}

void PianoKeyboardWindow::syncFromData() {
    for (int i = 0; i < kKeys; ++i) {
        QPushButton* button = keyButtons_[i];
        const QSignalBlocker block(button);
        button->setChecked(key[i].Value != 0);
        const QColor& back = keyColour[i];
        const QColor fore = key[i].Tag == QLatin1String("Black") ? Qt::white : Qt::black;
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; "
                                             "border: 1px solid gray; }")
                                  .arg(back.name(), fore.name()));
    }
}

PianoKeyboardWindow* PianoKeyboardInstance() {
    return instance && !instance->released() ? instance.data() : nullptr;
}

void ShowPianoKeyboard(VxSetFlet& palette) {
    if (instance && instance->released()) instance = nullptr;  // closed by its close box
    if (!instance) {
        instance = new PianoKeyboardWindow(palette);
        instance->Form_Load();
        if (!instance) return;
    }
    instance->showAt(palette.Left, palette.Top + palette.Height);
    // Opened by the person's click or key on the palette: the keyboard goes with it.
    GiveFocusTo(instance);
}

void ClosePianoKeyboard() {
    if (instance) instance->release();
    instance = nullptr;
}
