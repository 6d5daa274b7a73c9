#include "core/score_store.h"

#include <memory>

namespace {
std::unique_ptr<ScoreState> current = std::make_unique<ScoreState>();
}

ScoreState& state() { return *current; }

void resetState() { current = std::make_unique<ScoreState>(); }

void applyStartDefaults() {
    ScoreState& s = state();
    s.SyosetsuCount = 4;
    s.MeterType = 22;
    s.LineCnt = 3;
    s.NowRhythm = 2;
    s.HanonMode = 1;
}
