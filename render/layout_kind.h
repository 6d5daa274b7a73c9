#pragma once
// Which row layouts carry a five-line staff. The layout codes (RhythmPos) 1 and 2 show the staff
// above the TAB lines; 3, 4 and 5 show the TAB lines only, and their staff area is never set.

#include "core/score_store.h"

inline bool IsStaffLayout() {
    const int16_t code = state().RhythmPos;
    return code == 1 || code == 2;
}
