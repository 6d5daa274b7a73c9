#pragma once
// The row layout that the view and layout menus show, worked out once whenever their check marks
// change (by the main window) so that drawing and editing read one value.

#include <cstdint>

// Layout codes of the rows, the values of RhythmPos; each is its layout item's index + 1.
enum class RowLayoutCode : int16_t {
    None = 0,               // no layout item checked
    StaffRhythmBelowStaff,  // "リズム譜は５線譜の下"
    RhythmBelowTab,         // "リズム譜はTAB譜の下" (its item is never offered)
    TabOnlyRhythmBelow,     // "TAB譜のみ、リズム譜はTAB譜の下"
    TabOnlyRhythmAbove,     // "TAB譜のみ、リズム譜はTAB譜の上"
    TabOnlyNoRhythm,        // "TAB譜のみ、リズム譜なし"
};

struct RowLayout {
    RowLayoutCode code = RowLayoutCode::StaffRhythmBelowStaff;  // of the checked layout item
    bool staffDrawn = true;  // "音符を描画する" is checked

    // The code a new row window takes, which chooses its background bitmap: the staff layout
    // while staff notes are drawn, and one bitmap for both layouts with the rhythm line above or
    // none; None when only the hidden item is checked.
    RowLayoutCode newRowCode() const {
        using enum RowLayoutCode;
        if (staffDrawn || code == StaffRhythmBelowStaff) return StaffRhythmBelowStaff;
        if (code == TabOnlyRhythmBelow) return TabOnlyRhythmBelow;
        if (code == TabOnlyRhythmAbove || code == TabOnlyNoRhythm) return TabOnlyRhythmAbove;
        return None;
    }

    bool operator==(const RowLayout&) const = default;
};
