#pragma once
// The column markers of a row window (labInx): one label over each note's column, which knows
// the column's measure, note and kind in place of a tag.

#include <cstdint>

#include "platform/controls.h"

struct ColumnPlace {
    int16_t measure = 0;
    int16_t note = 0;
    int16_t kind = 0;  // 1: a rest
    bool operator==(const ColumnPlace&) const = default;
};

struct ColumnMarker : ControlBox, LabelFace {
    ColumnPlace place;
};
