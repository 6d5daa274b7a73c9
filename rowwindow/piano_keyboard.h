#pragma once
// The piano keyboard (Piano) of the note palette: 41 toggle keys for the pitches 0 (the lowest
// C) to 40; the pressed keys are turned into strings and frets of the current tuning by the fret
// finder and chosen on the palette. Opening it presses the keys of the current note's pitches.

#include <QColor>
#include <cstdint>

#include "platform/bounded_array.h"
#include "rowwindow/palette_aids.h"
#include "windowmodels/vx_set_flet.h"

class QPushButton;

class PianoKeyboardWindow : public PaletteAidWindow {
public:
    static constexpr int kKeys = 41;

    explicit PianoKeyboardWindow(VxSetFlet& palette);

    // key i stands for pitch i; Value 1 pressed. Black keys carry the tag "Black".
    BArray<CheckBoxControl, 0, kKeys - 1> key;
    BArray<QColor, 0, kKeys - 1> keyColour;
    CommandButtonControl cmdClear;

    // Presses the keys of the sounding strings of the current note.
    void Form_Load();
    void key_Click(int index);
    void cmdClear_Click();
    // Chooses on the palette the strings and frets that play the pressed keys.
    void SetFlet();

    void syncFromData();

private:
    BArray<QPushButton*, 0, kKeys - 1> keyButtons_{};
};

PianoKeyboardWindow* PianoKeyboardInstance();
// Opens the keyboard just below the palette; an open one is only moved there and raised.
void ShowPianoKeyboard(VxSetFlet& palette);
void ClosePianoKeyboard();
