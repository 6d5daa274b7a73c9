#pragma once
// Gives the row window's glyph controls their pictures: the hidden glyph pictures (rests, heads,
// stems, clefs, marks …) and the templates of the glyph control arrays, whose loaded elements
// start as copies of them. Run once when the row window loads, before any element is loaded.

class frmDocument;

void LoadGlyphPictures(frmDocument& window);
