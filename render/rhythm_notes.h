#pragma once
// The rhythm line's note glyphs and the triplet mark, and the small geometry store that stems,
// beams, arcs and staff heads share: the stem and head ends of each note (Integers 4..7 of each
// element of Onpu5SenPos) and the point slots OnpuXYData. Positions are twips in the row
// picture's coordinates, y growing downwards.

#include <cstdint>

#include "core/score_store.h"
#include "platform/bounded_array.h"

// Integers of an Onpu5SenPos element written here.
enum Onpu5SenPosField : int {
    kTateX = 4,     // x of the stem
    kTateEndY = 5,  // y of the stem-tip end
    kHeadX = 6,     // x of the centre of the glyph or head
    kHeadEndY = 7,  // y of the end away from the stem tip
};

// One point slot: the stem-and-head (or head) rectangle of a note, with copies of the element's
// stem and head ends.
struct OnpuXYRec {
    int16_t Top = 0;
    int16_t Left = 0;
    int16_t Right = 0;
    int16_t Height = 0;
    int16_t Bottom = 0;
    int16_t Width = 0;
    int16_t CenterX = 0;
    int16_t CenterY = 0;  // centre of the head
    int16_t TateX = 0;
    int16_t TateEndY = 0;
    int16_t HeadX = 0;
    int16_t HeadEndY = 0;
};

// Slots 0..5; a slot holds until the next GetOnpuXY on it.
extern BArray<OnpuXYRec, 0, 5> OnpuXYData;

// Head tops of a note by string index (0..LineCnt).
using OnpuHeadWork = BArray<int16_t, 0, kMaxStrings>;

// So many screen pixels, in twips (one pixel rounded to whole twips first).
int16_t PixelsX(int n);
int16_t PixelsY(int n);

// True while staff notes are drawn (the main window's "音符を描画する").
bool IsStaffDrawn();
// The note's stems point down: bit 0x04 while the staff is drawn. The rhythm line always draws
// its glyphs with stems up, so for the glyphs' own ends there the bit is not read.
bool IsStemDown(const OnpuRec& note);
// Bit 0x04 in every layout: the side on which beams and arcs are drawn.
bool HasStemDownBit(const OnpuRec& note);

// Marked strings: those that sound, and string 1 of a tied note none of whose strings sounds.
// 0 when none.
int16_t FirstMarkedString(const OnpuRec& note);
bool IsMarkedString(const OnpuRec& note, int16_t stringNo);
// Value code of the first sounding string (string 1 when none sounds).
uint8_t LeadValueCode(const OnpuRec& note);

// Places the rhythm-line glyph of the note (value code glyphType) in picNote(0) of the current
// row window and records its stem and head ends in element 0. A note of glyph type 0 that is not
// a whole note (the middle note merged into a triplet's longer note) is placed blank.
void PutRhythmOnpu(OnpuRec& note, int16_t glyphType);

// Places the triplet mark over (or, stems down on the staff, under) a triplet's middle note in
// picNote(6). prevNote and nextNote are the neighbouring slots; past the last slot pass an empty
// record.
void Put3ren(OnpuRec& note, const OnpuRec& prevNote, const OnpuRec& nextNote);

// Sorts values(0..n) ascending in place.
void SortArray(OnpuHeadWork& values, int n);

// Records the stem and head ends of a glyph (twips) in element stringIndex + 1 (-1: element 0).
void GetTateBarEnd(OnpuRec& note, int16_t stringIndex, double left, double top, double height,
                   double width);
void GetTateBarEnd2(OnpuRec& note, int16_t stringIndex, double left, double top, double height,
                    double width);

// Records a staff head placed at left, top in element stringIndex + 1 and in element 0.
void GetOnpuHeadPos(OnpuRec& note, int16_t stringIndex, double left, double top, double height);

// Fills OnpuXYData(slot) from element stringIndex + 1: the head alone (XYMode 0) or the stem and
// head (any other XYMode).
void GetOnpuXY(int16_t XYMode, const OnpuRec& note, int16_t stringIndex, int16_t slot);

// Top of the highest head of the marked strings (0 when none); work holds every string's head
// top, ascending, 0 for strings that are not marked.
int16_t GetOnpuHeadY(int16_t XYMode, const OnpuRec& note, OnpuHeadWork& work);
// As GetOnpuHeadY, but returns the top of the lowest head.
int16_t GetOnpuHeadY2(int16_t XYMode, const OnpuRec& note, OnpuHeadWork& work);
