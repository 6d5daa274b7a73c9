#pragma once
// Stems of the notes on the five-line staff: the stem's length and place from the column's heads,
// recorded as the note's stem geometry (element 0 of Onpu5SenPos, which beams and arcs read), and
// the stem picture with its flags placed into the row picture.

#include <cstdint>

struct OnpuRec;

// Stem length (twips) from the heads of the marked strings; stemTop := where the stem starts
// (cut at the picture's top edge), headTop := the top of the highest head.
double CalcTateBarEnd(const OnpuRec& note, double& stemTop, int16_t& headTop);

// Stems down (PutTateBarA) and up (PutTateBarB): records the stem geometry and places the stem
// glyph of value code nNoteLengthID (2 for a note reached by a beam). nFlag is always 1.
void PutTateBarA(OnpuRec& note, int16_t nFlag, uint8_t nNoteLengthID);
void PutTateBarB(OnpuRec& note, int16_t nFlag, uint8_t nNoteLengthID);
