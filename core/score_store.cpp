/*
 * Gives five score settings their nonzero start values.
 */
#include "core/score_store.h"

void applyStartDefaults() {
    ScoreState& s = state();
    s.SyosetsuCount = 4;
    // Code 22 is 4/4 in kMeters.
    s.MeterType = 22;
    s.LineCnt = 3;
    s.NowRhythm = 2;
    s.HanonMode = 1;
}
