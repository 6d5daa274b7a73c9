#pragma once
// The dense row that the pixel tests and the benchmarks draw: eight measures of 12/8, each of 24
// sixteenths walking over the strings with two strings sounding and an Am7 over it; a sixteenth
// rest, a tie and a slur among them. Frets differ from row to row.

#include <cstdint>

#include "core/note_length.h"
#include "core/score_store.h"
#include "windowmodels/frm_document.h"

inline constexpr int16_t kDenseRowMeasures = 8;
inline constexpr int16_t kDenseRowNotes = 24;
inline constexpr int16_t kDenseRowMeter = 21;  // 12/8
// The main window's measure scroll bar at this value shows eight measures to a row.
inline constexpr int kDenseRowScrollValue = 9 - kDenseRowMeasures;

// Fills the current row (the main window must show eight measures to a row) and loads its
// window's fret labels, column markers and chord names. Draws nothing.
inline void FillDenseRow() {
    ScoreState& s = state();
    s.MeterType = kDenseRowMeter;
    DanRec& dan = s.TabData[s.DanIndex];
    int16_t rests = 0;
    for (int16_t m = 0; m < kDenseRowMeasures; ++m) {
        SyosetsuRec& measure = dan.SyosetsuData[m];
        measure.OnpuCount = kDenseRowNotes;
        measure.ChordName[0] = QStringLiteral("Am7");
        for (int16_t n = 1; n <= kDenseRowNotes; ++n) {
            OnpuRec& note = measure.OnpuData[n];
            note = OnpuRec{};
            note.OnpuNo = n;
            note.RenpuMark = 255;  // not a triplet
            for (int str = 1; str <= 6; ++str) note.OnpuType[str] = kJurokubu;
            if (m == 1 && n == 1) {
                note.Exist[1] = 255;
                note.OnpuType[1] = kJurokubuKyufu;
                note.OnpuTick[1] = static_cast<uint8_t>(GetOnpuLength(kJurokubuKyufu, 0));
                ++rests;
                continue;
            }
            const int low = 6 - (n + m) % 4;
            for (int str : {low - 2, low}) {
                note.Exist[str] = 255;
                note.Flet[str] = static_cast<uint8_t>((n * 3 + m + s.DanIndex) % 13);
                note.OnpuTick[str] = static_cast<uint8_t>(GetOnpuLength(kJurokubu, 0));
            }
        }
    }
    OnpuRec& tied = dan.SyosetsuData[2].OnpuData[5];
    tied = dan.SyosetsuData[2].OnpuData[4];
    tied.OnpuNo = 5;
    tied.OnpuAttr |= kAttrTieMask;
    dan.SyosetsuData[3].OnpuData[7].OnpuAttr |= kAttrSlurMask;
    s.LabPosMax = kDenseRowMeasures * kDenseRowNotes * 6;
    s.KyufuMax = rests;
    frmDocument& window = currentRowWindow();
    window.ReLoadLabPos();
    window.ReLoadLabInx();
    window.LoadChord();
}

// Gives the first sounding string of the current row's measure m another fret (5 or 7), so that
// a redraw of the measure has something to show. False when the measure sounds no string.
inline bool ChangeAFretOfMeasure(int16_t m) {
    SyosetsuRec& measure = state().TabData[state().DanIndex].SyosetsuData[m];
    for (int16_t n = 1; n <= measure.OnpuCount; ++n) {
        OnpuRec& note = measure.OnpuData[n];
        for (int str = 1; str <= 6; ++str) {
            if (note.Exist[str] == 0) continue;
            note.Flet[str] = static_cast<uint8_t>(note.Flet[str] == 5 ? 7 : 5);
            return true;
        }
    }
    return false;
}
