#pragma once
// Editing operations that change the order or number of the notes already in the current row:
// inserting with the re-flow over the measure ends, deleting, renumbering, clearing and copying
// measures, copying a note, and completing a silent tied note from the note before it.

#include <cstdint>

struct OnpuRec;

// Inserts NowOnpu after note q of measure m of the current row (q = 0: first; into an empty
// measure: as note 1) and re-flows the notes from measure m on by the measure length. Refused,
// with message 3 and nothing changed, when the re-flow would push notes past the row's last
// measure or give a measure more than 24 notes. True when inserted. OnpuNo is not renumbered.
bool InsertOnpu(int16_t m, int16_t q);

// Removes note q of measure m of the current row and the last column marker of the measure.
void DeleteOnpu(int16_t m, int16_t q);

// OnpuNo := slot in every measure of the current row.
void ReNumberOnpu();

// Empties measure m of the current row and redraws it.
void ClearSyosetsu(int16_t m);

// Replaces the notes of the target measure by the source measure's notes, placed one by one;
// the target row becomes current. Copying a measure onto itself changes nothing.
void CopySyosetsu(int16_t srcDan, int16_t srcSyosetsu, int16_t dstDan, int16_t dstSyosetsu);

// Copies the whole record.
void CopyOnpu(OnpuRec& target, const OnpuRec& source);

// Gives a tied note on which no string sounds the strings of the note before it.
void CopyTieOnpu(int16_t dan, int16_t syosetsu, int16_t onpu);
