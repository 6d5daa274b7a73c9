#pragma once
// Lengths in ticks (a whole note is 96) and widths in twips of notes and measures.

#include <QString>
#include <cstdint>

// A meter: its code as files and settings store it, its beats and its beat note.
struct Meter {
    int16_t code;
    int upper;
    int lower;
};

// Every meter code, in the order the menus and the wizard offer them.
inline constexpr Meter kMeters[] = {
    {0, 2, 2},  {1, 6, 8},  {2, 2, 4},   {10, 3, 2}, {11, 9, 8},
    {12, 3, 4}, {20, 4, 2}, {21, 12, 8}, {22, 4, 4},
};

// The meter of a code; nullptr for a code that names none.
const Meter* FindMeter(int code);

// The meter as the menus show it ("6/8").
QString MeterCaption(const Meter& meter);

// Length of a note value code with its attribute byte; 0 for a code without a length.
double GetOnpuLength(int code, uint8_t attr);

// Length of one measure under the score's MeterType; 0 for an unknown meter code.
double GetSyosetsuLength();

// Width of a note in a measure whose usable width is measureWidth, under the MeterType.
double GetOnpuWidth(int32_t measureWidth, uint8_t code, uint8_t attr);
