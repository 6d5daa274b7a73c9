#pragma once
// Staff notes: each sounding string of a note column shown as a head on the five-line staff at
// the position of its pitch under the row's key and clef, with ledger lines above or below the
// staff and a sharp, flat or natural sign where the key and the accidentals already written in
// the measure call for one. Two heads a second apart are set side by side.

#include <QImage>
#include <cstdint>

#include "platform/bounded_array.h"

class frmDocument;
struct OnpuRec;

// Staff step and raise flag (-1: the head stands on its line) of each string index of a column.
using HeadStepList = BArray<int16_t, 0, 6>;

// Forgets the staff position of string str (1-based) of the note. A string that puts no head on
// the staff has none; a stale one, left from the palette's note, would be saved with the row
// until a new key cache wipes it, so that the row saved again unedited in a later run differed.
void ClearStaffPosition(OnpuRec& note, int str);

// Places the heads of the note (a note of the current row) in picNote(string index), draws its
// ledger lines, places its accidental signs and sets RinjiMark and ShiftMark.
void Put5SenOnpu(OnpuRec& note);

// Moves a head on a line to the right where a head stands in the space just below it.
void SetOnpuHeadShift(OnpuRec& note, const HeadStepList& steps, const HeadStepList& raised);

// What placing the notes of measure m of the current row reads from their drawing on the staff,
// worked out without drawing: tied notes completed from the note before, RinjiMark and ShiftMark,
// with the accidentals written before each note in the measure. The accidental memories are left
// empty, as the drawing of a measure finds them.
void SetStaffMarks(int16_t m);

// Clears RinjiMark and ShiftMark of the notes of measure m of the current row: without the staff
// no accidental or shifted head takes room before a note, whatever an earlier layout left.
void ClearStaffMarks(int16_t m);

// Burn every placed sign of their kind into the row picture and hide it.
void PutImgSharp(frmDocument& window, QImage& lead);
void PutImgFlat(frmDocument& window, QImage& lead);
void PutImgNatural(frmDocument& window, QImage& lead);
