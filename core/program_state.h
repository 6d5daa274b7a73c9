#pragma once
// The process-wide state of the editor in one owner: the score and the editing state kept beside
// it. The layers above keep theirs (the windows, the drawing under way, the hooks through which
// they make windows and run commands) in layerState(), which the same reset makes new.
// resetState() gives the start state of all of it and of the platform layer's own
// (platform/platform_state.h); constant tables and memos of constant data stay with their code.
// What else a process keeps, and the reset does not reach, the README lists.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/score_store.h"

// The window a row's undo copy was taken in: its id, which no other window of the run shares,
// and its recovery number.
struct UnDoOwner {
    bool valid = false;
    int32_t window = 0;
    QString seq;
};

// The staff lines and signs of every pitch under the key and clef of the row drawn last.
struct StaffOfKey {
    static constexpr int kHighestPitch = 50;
    bool built = false;
    QString keyName;
    int16_t clef = 0;
    BArray<int16_t, 0, kHighestPitch> line;
    BArray<uint8_t, 0, kHighestPitch> flags;
};

// Editing state kept beside the score.
struct EditingState {
    bool clipFilled = false;  // ClipOnpu holds a copied column
    int32_t repMarkWindow = 0;  // the id of the row window the mark was picked in
    int16_t repMarkIndex = 0;
    BArray<UnDoOwner, 0, kMaxDan> unDoOwners;
    int busyDepth = 0;
    int paletteKeptHidden = 0;
    bool composing = false;  // the score window is being composed
    StaffOfKey staffOfKey;
};

struct ProgramState {
    ScoreState score;
    EditingState editing;
    // Whether a window of that name is loaded (core/desktop.h), installed by the window layer.
    std::function<bool(const QString&)> formLoadedQuery;
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;
};

ProgramState& programState();

// A layer above core whose state holds types of its own registers how to reset it, once; the
// reset runs it after the core state is new.
void registerStateReset(void (*reset)());

// Work that a layer above does on a thread of its own (the recovery copies being written)
// registers how to wait for it, once. finishPendingWork() waits until all of it is done, so that
// what comes after it on the same files (a removal, a listing, the end) sees it; resetState()
// does so before anything goes.
void registerPendingWork(void (*finish)());
void finishPendingWork();

// The state of type T a layer above core keeps: made at its first use and new after every
// resetState().
template <typename T>
T& layerState() {
    static std::unique_ptr<T> current;
    if (!current) {
        current = std::make_unique<T>();
        registerStateReset([] { current = std::make_unique<T>(); });
    }
    return *current;
}
