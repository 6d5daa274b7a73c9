#pragma once
// The two drivers that draw the notes of one measure of the current row into its row picture:
// the staff pass (heads, accidentals, stems, ties and slurs on the five-line staff) and the
// rhythm-line pass (one glyph per note on the rhythm line), both ending with the beams. They
// call the note, stem, arc and beam drawing in a fixed order, burn the finished glyphs into the
// picture, let the window system run between notes and stop when the row window closes.
//
// Result of a pass: true when drawn, false when stopped (the row window closed, AbortFlag -1,
// or a transfer into the picture failed; AbortFlag is 0 again afterwards), no value when the
// measure holds no notes.

#include <cstdint>
#include <optional>

#include "render/beam_groups.h"

// The row window is closing (AbortFlag -1) or already gone: drawing stops at the next check.
bool RowWindowClosing();

// flag -1 draws every note of measure m; any other value only its last note (with the beam that
// joins it to the note before).
std::optional<bool> PutSyosetsuOnpu(int16_t m, int16_t flag);
std::optional<bool> PutSyosetsuRhythm(int16_t m, int16_t flag);

// Beams of notes first..last of measure m: each beam group (a run of notes whose YokoBarLink is
// -1, with the note after the run) gets its first beam with the stems, then every run of its
// second and third beams and of each hook kind, all parallel to the first beam; a note outside
// every group gets its plain stem line, unless it is drawn blank (glyph type 0: a whole note, or
// the middle note merged into a triplet's longer note). False when the row window closed while
// the beams were drawn; the caller clears AbortFlag.
bool PutSyosetsuYokoBar(int16_t m, int16_t first, int16_t last, const YokoBarLists& lists);
