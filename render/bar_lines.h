#pragma once
// Bar lines of the current row as line controls of its window: the opening bar of a row that
// starts with a repeat, the six lines of each closing bar (thin, main and thin, each over the
// staff and over the TAB lines), the repeat dots, the end mark and the drag handle of each bar;
// and the glyphs of the decoration marks. Positions in twips from the row layout DanPos.

#include <cstdint>

class frmDocument;

// Opening bar and every closing bar of the current row (DanIndex, CurDanForm). The caller
// unloads the old repeat dots first (UnLoadRepten), since each layout loads new ones.
void PutKugiriAll();

// The opening bar: lines base .. base + 2 at the start of measure syosetsu (always 0, base 1).
void PutKugiriLineTop(int16_t dan, int16_t syosetsu, int16_t base);

// The closing bar of measure syosetsu: lines base .. base + 5 (base = 4 + 6 x syosetsu), its
// handle labKugiri(syosetsu) and its repeat dots.
void PutKugiriLine(int16_t dan, int16_t syosetsu, int16_t base);

// Gives picRepMark(index) the glyph, size and kind tag of decoration mark kind 0..8; any other
// kind changes nothing.
void CopyPictureRepMark(frmDocument& window, int16_t index, int16_t kind);
