#pragma once
// The column markers of a row window (labInx): one label over each note's column. The Tag
// "mm/nn/k" names the column's measure, note and kind; place holds the same as numbers, and the
// code reads place.

#include <cstdint>

#include "platform/controls.h"

struct ColumnPlace {
    int16_t measure = 0;
    int16_t note = 0;
    int16_t kind = 0;  // 1: a rest
    bool operator==(const ColumnPlace&) const = default;
};

struct ColumnMarker : LabelControl {
    ColumnPlace place;
    // Sets place and the Tag that names it. A row redraw tags every column again, mostly with the
    // tag it already has: that one is kept rather than made again.
    void setPlace(ColumnPlace where);
};
