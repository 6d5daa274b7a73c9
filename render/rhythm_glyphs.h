#pragma once
// The row window's note glyphs: which glyph picture a note value, stem direction and dot take,
// copied into the sprites picNote (rhythm glyph, staff heads, triplet mark) and picTate(0) (a
// stem), and the transfer of the pending sprites into the row picture with an AND copy.
// nNoteLengthID is a value code: 0 whole, 1 half, 2 quarter, 3 eighth, 4 sixteenth,
// 5 thirty-second, 6 to 8 triplet notes; nNoteAttr the note's OnpuAttr (0x20 dotted,
// 0x04 stems down).

#include <QImage>
#include <cstdint>

class frmDocument;
struct PictureControl;

// The glyph picture of the rhythm line for a value code, or nullptr for a code outside 0..8.
const PictureControl* RhythmGlyph(const frmDocument& window, uint8_t nNoteLengthID,
                                  uint8_t nNoteAttr);
// The head a half or whole note shows under its rhythm-line glyph (a hollow head; a whole note's
// dotted), or nullptr for every other value, whose glyph alone tells it.
const PictureControl* RhythmHeadGlyph(const frmDocument& window, uint8_t nNoteLengthID,
                                      uint8_t nNoteAttr);
// The stem glyph picture, or nullptr for a code outside 0..8.
const PictureControl* TateGlyph(const frmDocument& window, uint8_t nNoteLengthID,
                                uint8_t nNoteAttr);
// The head glyph picture, or nullptr for a code outside 0..8 (rests among them).
const PictureControl* NoteGlyph(const frmDocument& window, uint8_t nNoteLengthID,
                                uint8_t nNoteAttr);

// Rhythm-line glyph into picNote(0): picture, width and height.
void CopyPictureRhythm(frmDocument& window, uint8_t nNoteLengthID, uint8_t nNoteAttr);
// The sprite that carries a rhythm-line head.
constexpr int kRhythmHeadSprite = 1;
// A half or whole note's head into picNote(kRhythmHeadSprite); false (nothing copied) for other
// values.
bool CopyPictureRhythmHead(frmDocument& window, uint8_t nNoteLengthID, uint8_t nNoteAttr);
// The blank glyph into picNote(0), in the size of a stem.
void CopyPictureRhythmBlank(frmDocument& window);
// Triplet mark into picNote(6): nFunc 0 the mark above the notes, any other the mark below.
void CopyPicture3ren(frmDocument& window, int16_t nFunc);
// Stem glyph into picTate(0): picture and width; its height is the caller's stem length.
// False for half and quarter notes, whose stems are drawn as lines.
bool CopyPictureTate(frmDocument& window, uint8_t nNoteLengthID, uint8_t nNoteAttr);
// Head glyph into picNote(Index); a code outside 0..8 leaves the sprite unchanged.
void CopyPictureNote(frmDocument& window, uint8_t nNoteLengthID, int16_t Index, uint8_t nNoteAttr);

// Burns every visible picNote sprite into lead (AND copy) and hides it.
void PutImgRhythmNote(frmDocument& window, QImage& lead);
// Beams are drawn straight into the row picture; nothing is pending.
void PutImgYokoBar(frmDocument& window);
// Burns a visible picTate(0) into the row picture, its glyph stretched to the sprite's height,
// and hides it. A drawing failure shows "Lead Error !!" unless the row window is closing.
void PutImgTateBar(frmDocument& window);
