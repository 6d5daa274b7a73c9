#pragma once
// The glyph pictures of the row window: rests, note heads, stems and flags, triplet marks,
// accidentals, clefs, the TAB letters, repeat dots and decoration marks. Each is drawn by code,
// black on white without grey pixels, at exactly the size of its picture; the control that shows
// it has its own design size (the box, in twips), which may be larger or smaller than the picture.
//
// Key points the drawing relies on (pixels from the picture's top left corner):
// - stem glyphs: the stem is column 10, from the first row to the last; flags of an up stem
//   hang from its top, those of a down stem rise from its foot;
// - note heads: the head fills columns 0..9, its centre is at (5, 4.5);
// - sharp and natural centre on row 13 and 12, the bowl of a flat on row 15;
// - treble clef: its curl winds round the line at row 44; bass clef: its dots sit either side
//   of the line at row 14;
// - repeat dots: centres at rows 5.5 and 13.5;
// - whole rest: its line is row 0, the block under it; half rest: the block on its line, row 4.
// The pictures need a QGuiApplication (the lettered glyphs use fonts).

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace glyphs {

enum class GlyphId {
    // templates of the control arrays
    picKyufu,
    picRepMark,
    picRepten,
    picKey,
    picSharp,
    picFlat,
    picNatural,
    picNote,
    picTate,
    picSlar,
    // row head
    picToon,
    picHeon,
    picTABstring,
    // rests: a whole rest hangs from its line, a half rest stands on it
    pic1Kyufu,
    pic2Kyufu,
    pic4Kyufu,
    pic8Kyufu,
    pic16Kyufu,
    // the rests with a dot beside them
    pic1Kyufu_futen,
    pic2Kyufu_futen,
    pic4Kyufu_futen,
    pic8Kyufu_futen,
    pic16Kyufu_futen,
    // note heads
    pic2note,
    pic4note,
    pic2note_futen,
    pic4note_futen,
    // stems and flags
    pic0Up_2,
    pic4up_2,
    pic8Up_2,
    pic16Up_2,
    pic8Up_futen,
    pic8Down_2,
    pic16Down_2,
    pic32Up_2,
    pic32Down_2,
    // flagged stems with a dot beside the foot: dotted notes that stand alone on the rhythm line
    pic8Up_2_futen,
    pic16Up_2_futen,
    pic32Up_2_futen,
    // triplet marks
    pic3renUp,
    pic3renDown,
    // decoration marks
    picSenyo,
    picToCoda,
    picCoda,
    picDS,
    picDC,
    picRep1,
    picRep2,
    picRepEnd,
    picSwing,
    // ledger-line cursor
    pic5Sen_Hosoku,
};

struct GlyphEntry {
    GlyphId id;
    const char* name;  // the control's name
    int boxWidth;      // design size of the control, twips
    int boxHeight;
    int width;  // the picture, pixels
    int height;
};

// Every glyph, in the order of the enumeration.
const std::vector<GlyphEntry>& glyphCatalogue();
const GlyphEntry& glyphEntry(GlyphId id);

// The picture of a glyph: Format_RGB32, black and white only, width x height of its catalogue
// entry. Drawn once and kept.
QImage glyphImage(GlyphId id);

// A pair of repeat dots in the style of picRepten, one above the other with their centres apart
// pixels from each other (picRepten's are 8 apart, for the staff's spaces): 6 pixels wide,
// apart + 9 high, the upper centre at row 5.5.
QImage repeatDots(int apart);

// The glyphs on one sheet, each magnified by scale, framed by its box and named, for a person
// to look at: all of them, or those named in only.
QImage glyphSheet(int scale, const QStringList& only = {});

}  // namespace glyphs
