#pragma once
// The triplet options window (連符ｵﾌﾟｼｮﾝ) of the note palette: which note value a triplet divides
// and its rhythm pattern, each choice at once in NowRhythm and NowRenpuType and, through the
// palette's QuickUpdate, in the selected note. Open while the palette's note value is the
// triplet; made anew at each opening, so each opening reads both values again.

#include "platform/bounded_array.h"
#include "platform/controls.h"
#include "rowwindow/palette_aids.h"
#include "windowmodels/vx_set_flet.h"

class QRadioButton;

class TripletOptionsWindow : public PaletteAidWindow {
public:
    explicit TripletOptionsWindow(VxSetFlet& palette);

    // 分割する音符: ８分音符 (6), ４分音符 (7), ２分音符 (8).
    Control frmBunkatsu;
    BArray<OptionButtonControl, 0, 2> optBunNote;
    // ３連符タイプ: タタタ, タータ, タター, 標準 (never shown).
    Control frmType;
    BArray<OptionButtonControl, 0, 3> optType;

    // Takes the choices from NowRhythm and NowRenpuType.
    void Form_Load();
    void optBunNote_Click(int index);
    void optType_Click(int index);

    void syncFromData();

private:
    void quickUpdate();

    BArray<QRadioButton*, 0, 2> bunNoteButtons_{};
    BArray<QRadioButton*, 0, 3> typeButtons_{};
};

// The open window, or nullptr.
TripletOptionsWindow* TripletOptionsInstance();
// Opens the window at the palette's centre (made and loaded when closed), or closes it.
void ShowTripletOptions(VxSetFlet& palette, bool open);
void CloseTripletOptions();
