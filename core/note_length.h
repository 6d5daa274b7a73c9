#pragma once
// Lengths in ticks (a whole note is 96) and widths in twips of notes and measures.

#include <cstdint>

// Length of a note value code with its attribute byte; 0 for a code without a length.
double GetOnpuLength(int code, uint8_t attr);

// Length of one measure under the score's MeterType; 0 for an unknown meter code.
double GetSyosetsuLength();

// Width of a note in a measure whose usable width is measureWidth, under the MeterType.
double GetOnpuWidth(int32_t measureWidth, uint8_t code, uint8_t attr);
