/*
 * Fills the picture controls of a row window with their glyph images, fetched by id from the glyph
 * resources. Single controls come first, then element 0 of the control arrays, then the note
 * sprites, which are set only where they exist. No assignment depends on an earlier one, so their
 * order is free.
 */
#include "render/glyph_pictures.h"

#include "resources/glyphs.h"
#include "windowmodels/frm_document.h"

namespace {

// Accepts any id for any control, so a wrong pairing compiles unnoticed; in the list below the
// control and its id carry the same name.
void give(PictureControl& control, glyphs::GlyphId id) { control.Picture = glyphs::glyphImage(id); }

}  // namespace

void LoadGlyphPictures(frmDocument& w) {
    using glyphs::GlyphId;
    give(w.pic1Kyufu, GlyphId::pic1Kyufu);
    give(w.pic2Kyufu, GlyphId::pic2Kyufu);
    give(w.pic4Kyufu, GlyphId::pic4Kyufu);
    give(w.pic8Kyufu, GlyphId::pic8Kyufu);
    give(w.pic16Kyufu, GlyphId::pic16Kyufu);
    give(w.pic1Kyufu_futen, GlyphId::pic1Kyufu_futen);
    give(w.pic2Kyufu_futen, GlyphId::pic2Kyufu_futen);
    give(w.pic4Kyufu_futen, GlyphId::pic4Kyufu_futen);
    give(w.pic8Kyufu_futen, GlyphId::pic8Kyufu_futen);
    give(w.pic16Kyufu_futen, GlyphId::pic16Kyufu_futen);
    give(w.pic2note, GlyphId::pic2note);
    give(w.pic2note_futen, GlyphId::pic2note_futen);
    give(w.pic4note, GlyphId::pic4note);
    give(w.pic4note_futen, GlyphId::pic4note_futen);
    give(w.pic0Up_2, GlyphId::pic0Up_2);
    give(w.pic4up_2, GlyphId::pic4up_2);
    give(w.pic8Up_2, GlyphId::pic8Up_2);
    give(w.pic16Up_2, GlyphId::pic16Up_2);
    give(w.pic8Up_futen, GlyphId::pic8Up_futen);
    give(w.pic8Down_2, GlyphId::pic8Down_2);
    give(w.pic16Down_2, GlyphId::pic16Down_2);
    give(w.pic32Up_2, GlyphId::pic32Up_2);
    give(w.pic32Down_2, GlyphId::pic32Down_2);
    give(w.pic8Up_2_futen, GlyphId::pic8Up_2_futen);
    give(w.pic16Up_2_futen, GlyphId::pic16Up_2_futen);
    give(w.pic32Up_2_futen, GlyphId::pic32Up_2_futen);
    give(w.pic3renUp, GlyphId::pic3renUp);
    give(w.pic3renDown, GlyphId::pic3renDown);
    give(w.picToon, GlyphId::picToon);
    give(w.picHeon, GlyphId::picHeon);
    give(w.picTABstring, GlyphId::picTABstring);
    give(w.picSenyo, GlyphId::picSenyo);
    give(w.picToCoda, GlyphId::picToCoda);
    give(w.picCoda, GlyphId::picCoda);
    give(w.picDS, GlyphId::picDS);
    give(w.picDC, GlyphId::picDC);
    give(w.picRep1, GlyphId::picRep1);
    give(w.picRep2, GlyphId::picRep2);
    give(w.picRepEnd, GlyphId::picRepEnd);
    give(w.picSwing, GlyphId::picSwing);
    give(w.pic5Sen_Hosoku, GlyphId::pic5Sen_Hosoku);

    // Only element 0 is set here, and it is indexed without a check, so each of these arrays must
    // already have it when this is called. Elements from 1 up are left as they are.
    give(w.picKyufu[0], GlyphId::picKyufu);
    give(w.picRepMark[0], GlyphId::picRepMark);
    give(w.picRepten[0], GlyphId::picRepten);
    give(w.picKey[0], GlyphId::picKey);
    give(w.picSharp[0], GlyphId::picSharp);
    give(w.picFlat[0], GlyphId::picFlat);
    give(w.picNatural[0], GlyphId::picNatural);
    give(w.picTate[0], GlyphId::picTate);
    give(w.picSlar[0], GlyphId::picSlar);
    // the sprites the layout provides: quarter notes, and the triplet mark in element 6
    for (int i = 0; i <= 5; ++i) {
        // Elements 0 to 5 share one image; a gap in the numbering is passed over instead of being
        // indexed.
        if (w.picNote.exists(i)) give(w.picNote[i], GlyphId::picNote);
    }
    // The one array element whose id differs from its array's name: it shows the same image as the
    // single control pic3renDown.
    if (w.picNote.exists(6)) give(w.picNote[6], GlyphId::pic3renDown);
}
