#include "render/chord_labels.h"

#include <QString>

#include "core/chord_name.h"
#include "core/messages.h"
#include "core/score_store.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/vx_set_flet.h"

namespace {

constexpr double kGap = 20;  // between a label and the area it stands on
constexpr double kTabOnlyLift = 300;

// The layouts without a staff put the chord names over the TAB lines.
bool IsLayout(RowLayoutCode code) { return mainWindow().rowLayout.code == code; }

// Highest sounding fret of the row's notes: rests sound nothing and are left out; -1 when none.
int HighestFret(const DanRec& row) {
    const ScoreState& s = state();
    int highest = -1;
    for (int m = 0; m < s.SyosetsuCount; ++m) {
        const SyosetsuRec& measure = row.SyosetsuData[m];
        for (int n = 1; n <= measure.OnpuCount; ++n) {
            const OnpuRec& note = measure.OnpuData[n];
            if (IsKyufu(note)) continue;
            for (int str = 1; str <= s.LineCnt + 1; ++str) {
                if (note.Exist[str] == 255 && note.Flet[str] > highest) highest = note.Flet[str];
            }
        }
    }
    return highest;
}

}  // namespace

void SetChordLabel(int16_t dan, int16_t syosetsu, int16_t base) {
    ScoreState& s = state();
    frmDocument& window = *CurDanForm();
    const DanPosRec& pos = s.DanPos[dan];
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[syosetsu];

    double areaTop = pos.Area5Sen.Top;
    double lift = 0;
    if (IsLayout(RowLayoutCode::TabOnlyRhythmBelow)) {
        areaTop = pos.AreaTab.Top;
    } else if (IsLayout(RowLayoutCode::TabOnlyRhythmAbove) ||
               IsLayout(RowLayoutCode::TabOnlyNoRhythm)) {
        areaTop = pos.AreaTab.Top;
        lift = kTabOnlyLift;
    }
    // Without a rhythm line there is room only for the lower place.
    if (IsLayout(RowLayoutCode::TabOnlyNoRhythm)) measure.ChordPos = 2;

    const double h = window.labChord[0].Height;
    const PosRect& area = pos.SyosetsuPos[syosetsu];
    for (int k = 0; k <= 1; ++k) {
        LabelControl& label = window.labChord[base + k + 1];
        label.Caption = measure.ChordName[k];
        switch (measure.ChordPos) {
            case 0:
                label.Top = areaTop - 3 * h - kGap - lift;
                if (label.Top < 0) label.Top = 0;
                break;
            case 1:
                label.Top = areaTop - 2 * h - kGap - lift;
                break;
            case 2:
                label.Top = areaTop - h - kGap - lift;
                break;
            default:
                break;
        }
        label.Left = k == 0 ? area.Left + 100.0 : area.Left + (area.Width - 300) / 2.0 + 80;
        label.Visible = !measure.ChordName[k].isEmpty();
    }
}

bool ChgKeyChord(int16_t shift) {
    ScoreState& s = state();
    DanRec& row = s.TabData[s.DanIndex];
    // Checked first so that a refused transposition leaves the row as it was: a fret past the
    // palette's last could be neither shown there nor edited.
    const int highest = HighestFret(row);
    if (shift > 0 && highest + shift > kLastPaletteFret) {
        ShowMsg(QStringLiteral("移調するとフレットが%1を超えるため、移調できません。")
                    .arg(kLastPaletteFret));
        return false;
    }
    for (int m = 0; m < s.SyosetsuCount; ++m) {
        SyosetsuRec& measure = row.SyosetsuData[m];
        for (int n = 1; n <= measure.OnpuCount; ++n) {
            OnpuRec& note = measure.OnpuData[n];
            if (IsKyufu(note)) continue;  // a rest has no pitch to move
            for (int str = 1; str <= s.LineCnt + 1; ++str) {
                if (note.Exist[str] == 255)
                    note.Flet[str] = static_cast<uint8_t>(note.Flet[str] + shift);
            }
        }
        for (int k = 0; k <= 1; ++k) {
            if (measure.ChordName[k].isEmpty()) continue;
            QString moved;
            TransChordName(measure.ChordName[k], moved, shift);
            measure.ChordName[k] = moved;
        }
    }
    return true;
}
