#pragma once
// The run-time controls of the current row window beside its notes: reading a column marker's
// place, counting the markers of a measure, the control index of a note, loading the controls a
// row's notes take, the texts and marks added at the last press, the row background of the
// layout and the edit state of a new row.

#include <QString>
#include <cstdint>

struct ColumnMarker;

// The measure, note and kind of a column marker. SyosetsuIndex := the measure.
void GetLabInxTag(const ColumnMarker& label, int16_t& syosetsu, int16_t& onpu, int16_t& restFlag);
// Run-time markers of measure m of the current row window; 0 for a measure outside 0..7.
int16_t GetLabInxCount(int16_t m);
// Index in picKyufu (r = 1) or in labPos (otherwise) of note q of measure m: for a rest its rest
// picture, for another note the label of its last string.
int16_t GetCtlIndexOfOnpu(int16_t m, int16_t q, int16_t r);
// Loads the fret labels, rest pictures and column markers the current row's notes take and
// unloads column markers beyond each measure's note count, so the redraw can place every note.
void SyncRowControls();
void AddTextBox();
void AddRepMark();
// A new row takes the layout code of the menus, which chooses its settings section; with only
// the hidden layout item checked RhythmPos stays as it was.
void SetRhythmPosFromLayout();
// File name of the row background bitmap; sets RhythmPos.
QString GetTabBmpName();
// The edit state of a new row.
void InitEditFlag();
