#pragma once
// The strings and frets of a note and of a press: the first sounding string, the palette's fret
// window scrolled to a note, the stem direction from where the heads lie on the staff, the string
// under a press in the TAB area and a staff click's string and fret chosen on the palette.

#include <cstdint>

struct OnpuRec;

// String number minus 1 of the first sounding string, 0 when none sounds.
int16_t GetKyufuString(const OnpuRec& note);
// Scrolls the palette's fret window so the note's sounding frets show.
void ScrollFletToOnpu(const OnpuRec& note);
// 1 (and the stems-down bit of NowOnpu set) when the note's stems are to point down, else 0.
int16_t SetTateBarDir(OnpuRec& note);
// String band 1..6 under the last click in the TAB area, 0 when none; moves the string cursor.
int16_t GetFletLineNo();
// Selects the string and fret of the clicked staff pitch on the palette.
void SetFletFrom5Sen(float x, float y);
