#pragma once
// Small links between the score store, the row windows and the note palette: column tags and
// control indexes, counting the row windows, the palette's fret window and stem direction, the
// string under the mouse, the row background and the edit state of a new row.

#include <QString>
#include <cstdint>
#include <vector>

struct ColumnMarker;
struct OnpuRec;

// The measure, note and kind of a column marker. SyosetsuIndex := the measure.
void GetLabInxTag(const ColumnMarker& label, int16_t& syosetsu, int16_t& onpu, int16_t& restFlag);
// Run-time markers of measure m of the current row window; 0 for a measure outside 0..7.
int16_t GetLabInxCount(int16_t m);
// Index in picKyufu (r = 1) or in labPos (otherwise) of note q of measure m: for a rest its rest
// picture, for another note the label of its last string.
int16_t GetCtlIndexOfOnpu(int16_t m, int16_t q, int16_t r);
// True when at least n row windows are open.
bool CheckDanForm(int n);
// Row number of the row window loaded last, 0 when none.
int16_t GetLastDanNo();
// Store rows of the open row windows, in load order: what playback plays. A row closed without
// saving keeps its notes in the store until its index is used again.
std::vector<int16_t> OpenRowIndexes();
// String number minus 1 of the first sounding string, 0 when none sounds.
int16_t GetKyufuString(const OnpuRec& note);
void AddTextBox();
void AddRepMark();
// Scrolls the palette's fret window so the note's sounding frets show.
void ScrollFletToOnpu(const OnpuRec& note);
// 1 (and the stems-down bit of NowOnpu set) when the note's stems are to point down, else 0.
int16_t SetTateBarDir(OnpuRec& note);
// String band 1..6 under the last click in the TAB area, 0 when none; moves the string cursor.
int16_t GetFletLineNo();
// Selects the string and fret of the clicked staff pitch on the palette.
void SetFletFrom5Sen(float x, float y);
// File name of the row background bitmap; sets RhythmPos.
QString GetTabBmpName();
// The edit state of a new row.
void InitEditFlag();
