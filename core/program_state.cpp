#include "core/program_state.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/platform_state.h"

namespace {
std::unique_ptr<ProgramState> current = std::make_unique<ProgramState>();

std::vector<void (*)()>& layerResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
std::vector<void (*)()>& pendingWork() {
    static std::vector<void (*)()> finishers;
    return finishers;
}
}  // namespace

ProgramState& programState() { return *current; }

ScoreState& state() { return current->score; }

void registerStateReset(void (*reset)()) {
    std::vector<void (*)()>& resets = layerResets();
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void registerPendingWork(void (*finish)()) {
    std::vector<void (*)()>& finishers = pendingWork();
    if (std::find(finishers.begin(), finishers.end(), finish) == finishers.end())
        finishers.push_back(finish);
}

void finishPendingWork() {
    for (void (*finish)() : pendingWork()) finish();
}

void resetState() {
    // Nothing may still be at work on the state and the files about to go.
    finishPendingWork();
    current = std::make_unique<ProgramState>();
    resetPlatformState();
    // By index: a reset may be the first use of a layer's state, which registers its own.
    const std::vector<void (*)()>& resets = layerResets();
    for (std::size_t i = 0; i < resets.size(); ++i) resets[i]();
}
