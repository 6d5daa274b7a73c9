/*
 * Chooses note, stem and head glyphs by length code and attribute bits, and draws them into the
 * row picture by way of sprite controls. The functions ending in Glyph only select; the
 * CopyPicture functions copy the selection into a slot of picNote or picTate, which the PutImg
 * functions then draw. A slot keeps its previous glyph when nothing is selected, so the copy must
 * precede the drawing.
 */
#include "render/rhythm_glyphs.h"

#include <exception>

#include "core/messages.h"
#include "core/score_store.h"
#include "render/raster_ops.h"
#include "render/row_picture.h"
#include "render/window_events.h"
#include "windowmodels/frm_document.h"

namespace {

// PutImgTateBar takes this much of the stem picture as its source, whatever height the stem
// control has. At 15 twips a pixel it is 29 pixels.
constexpr double kStemGlyphHeight = 435;  // twips: every stem glyph is drawn at this height

bool isDotted(uint8_t attr) { return (attr & kAttrDottedMask) != 0; }
bool isDown(uint8_t attr) { return (attr & kAttrStemDownMask) != 0; }

// The glyph's picture and size go to the sprite.
void takeGlyph(PictureControl& sprite, const PictureControl& glyph) {
    // Position and visibility are left alone; they remain the caller's to set.
    sprite.Picture = glyph.Picture;
    sprite.Width = glyph.Width;
    sprite.Height = glyph.Height;
}

}  // namespace

const PictureControl* RhythmGlyph(const frmDocument& window, uint8_t nNoteLengthID,
                                  uint8_t nNoteAttr) {
    // Rejecting codes above kRenpu2 here keeps the default case below from giving them a glyph.
    if (nNoteLengthID > kRenpu2) return nullptr;
    // A whole note has no stem: its head alone stands on the line.
    if (nNoteLengthID == kZen) return &window.pic0Up_2;
    // A dotted note keeps the flags of its value (a beamed one comes as a quarter's plain stem).
    const bool dotted = isDotted(nNoteAttr);
    switch (nNoteLengthID) {
        case kNibu:
        case kShibu:
            return dotted ? &window.pic8Up_futen : &window.pic4up_2;
        case kJurokubu:
        case kRenpu8:
            return dotted ? &window.pic16Up_2_futen : &window.pic16Up_2;
        case kSanjuniBu:
            return dotted ? &window.pic32Up_2_futen : &window.pic32Up_2;
        default:
            return dotted ? &window.pic8Up_2_futen : &window.pic8Up_2;
    }
}

// Supplies the separate head for the two codes whose RhythmGlyph picture is not enough alone. Only
// one of the pair carries the dot: a dotted kNibu has it on the stem glyph and takes the plain
// head, while a dotted kZen has it on the head, because its RhythmGlyph picture ignores the dot.
const PictureControl* RhythmHeadGlyph(const frmDocument& window, uint8_t nNoteLengthID,
                                      uint8_t nNoteAttr) {
    if (nNoteLengthID == kNibu) return &window.pic2note;
    if (nNoteLengthID != kZen) return nullptr;
    return isDotted(nNoteAttr) ? &window.pic2note_futen : &window.pic2note;
}

// Stem direction matters only for the codes with flags, and the dot is ignored. kSanjuniBu with
// the down bit gives pic32Down_2, while kShibu gives pic4up_2 either way.
const PictureControl* TateGlyph(const frmDocument& window, uint8_t nNoteLengthID,
                                uint8_t nNoteAttr) {
    switch (nNoteLengthID) {
        case kZen:
            return &window.pic0Up_2;
        case kNibu:
        case kShibu:
            return &window.pic4up_2;
        case kJurokubu:
        case kRenpu8:  // triplet sixteenths
            return isDown(nNoteAttr) ? &window.pic16Down_2 : &window.pic16Up_2;
        case kSanjuniBu:
            return isDown(nNoteAttr) ? &window.pic32Down_2 : &window.pic32Up_2;
        case kHachibu:
        case kRenpu4:
        case kRenpu2:
            return isDown(nNoteAttr) ? &window.pic8Down_2 : &window.pic8Up_2;
        default:
            return nullptr;
    }
}

const PictureControl* NoteGlyph(const frmDocument& window, uint8_t nNoteLengthID,
                                uint8_t nNoteAttr) {
    if (nNoteLengthID > kRenpu2) return nullptr;
    // Only these two codes take the hollow head; the rest, up to kRenpu2, share the filled one.
    const bool hollow = nNoteLengthID == kZen || nNoteLengthID == kNibu;
    if (isDotted(nNoteAttr)) return hollow ? &window.pic2note_futen : &window.pic4note_futen;
    return hollow ? &window.pic2note : &window.pic4note;
}

void CopyPictureRhythm(frmDocument& window, uint8_t nNoteLengthID, uint8_t nNoteAttr) {
    if (const PictureControl* glyph = RhythmGlyph(window, nNoteLengthID, nNoteAttr)) {
        takeGlyph(window.picNote[0], *glyph);
    }
}

bool CopyPictureRhythmHead(frmDocument& window, uint8_t nNoteLengthID, uint8_t nNoteAttr) {
    const PictureControl* glyph = RhythmHeadGlyph(window, nNoteLengthID, nNoteAttr);
    // On false the head sprite still holds its earlier picture, so the result tells the caller
    // whether there is a head to show.
    if (glyph == nullptr) return false;
    takeGlyph(window.picNote[kRhythmHeadSprite], *glyph);
    return true;
}

void CopyPictureRhythmBlank(frmDocument& window) { takeGlyph(window.picNote[0], window.pic0Up_2); }

void CopyPicture3ren(frmDocument& window, int16_t nFunc) {
    takeGlyph(window.picNote[6], nFunc == 0 ? window.pic3renDown : window.pic3renUp);
}

bool CopyPictureTate(frmDocument& window, uint8_t nNoteLengthID, uint8_t nNoteAttr) {
    if (const PictureControl* glyph = TateGlyph(window, nNoteLengthID, nNoteAttr)) {
        PictureControl& stem = window.picTate[0];
        stem.Picture = glyph->Picture;
        // Height is not copied, unlike in takeGlyph: the stem's own height is the length
        // PutImgTateBar stretches the glyph to.
        stem.Width = glyph->Width;
    }
    // The result depends on the code alone, not on whether a glyph was found: an unknown code
    // leaves the stem unchanged and still returns true.
    return nNoteLengthID != kNibu && nNoteLengthID != kShibu;
}

void CopyPictureNote(frmDocument& window, uint8_t nNoteLengthID, int16_t Index, uint8_t nNoteAttr) {
    if (const PictureControl* glyph = NoteGlyph(window, nNoteLengthID, nNoteAttr)) {
        takeGlyph(window.picNote[Index], *glyph);
    }
}

void PutImgRhythmNote(frmDocument& window, QImage& lead) {
    window.picNote.forEach(
        [&](int, PictureControl& sprite) { PutImgBitBlt(window, lead, sprite); });
}

void PutImgYokoBar(frmDocument& window) { (void)window; }

void PutImgTateBar(frmDocument& window) {
    try {
        LetWindowSystemRun();
        PictureControl& stem = window.picTate[0];
        if (!stem.Visible) return;
        // The target has the stem's height and the source the fixed glyph height, so only the
        // vertical scale varies. A stem of 870 twips draws the 435-twip glyph at twice its height;
        // a shorter stem ANDs source rows together, which keeps dark strokes.
        const QRect target(PixelOf(stem.Left), PixelOf(stem.Top), PixelOf(stem.Width),
                           PixelOf(stem.Height));
        const QRect from(0, 0, PixelOf(stem.Width), PixelOf(kStemGlyphHeight));
        StretchAndCopy(window.picTAB.Picture, target, stem.Picture, from);
        // Once drawn into the picture the control is hidden, so another call returns at the
        // visibility test until the stem is shown again.
        stem.Visible = false;
        window.Refresh();
    } catch (const std::exception&) {
        // The exception stops here, and the message is suppressed while AbortFlag is -1.
        if (state().AbortFlag != -1) ShowMsg(QStringLiteral("Lead Error !!"));
    }
}
