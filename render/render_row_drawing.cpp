/*
 * Connects the RowDrawing interface to the free render functions. Most methods here pass their
 * arguments straight on, and the leading :: is essential: without it the name would resolve to the
 * method itself and recurse endlessly. LoadTabPicture is the exception, as it switches the current
 * row window around the load and derives its result from the picture.
 */
#include "render/render_row_drawing.h"

#include "core/score_store.h"
#include "render/burn_in.h"
#include "render/live_layer.h"
#include "render/rhythm_glyphs.h"
#include "render/row_picture.h"
#include "windowmodels/frm_document.h"

void RenderRowDrawing::SetLabPos(OnpuRec& note, int16_t index, int16_t stringIndex, float x) {
    ::SetLabPos(note, index, stringIndex, x);
}

void RenderRowDrawing::SetKyufuPos(int16_t syosetsu, int16_t index, int16_t onpu,
                                   int16_t stringIndex, float x) {
    ::SetKyufuPos(syosetsu, index, onpu, stringIndex, x);
}

void RenderRowDrawing::SetLabInxPos(int16_t onpu, int16_t index, int16_t syosetsu,
                                    int16_t restFlag) {
    ::SetLabInxPos(onpu, index, syosetsu, restFlag);
}

void RenderRowDrawing::CopyPictureKyufu(frmDocument& window, int16_t index, uint8_t restCode) {
    ::CopyPictureKyufu(window, index, restCode);
}

void RenderRowDrawing::PutTAB(frmDocument& window) { ::PutTAB(window); }

bool RenderRowDrawing::LoadTabPicture(frmDocument& window) {
    // The background is loaded into the current row window; a file that cannot be read leaves
    // the picture empty.
    ScoreState& s = state();
    // ClearTabImage takes no window argument, so the target is chosen through the current row
    // form, and the caller's form id is put back afterwards.
    const int32_t previous = s.CurDanFormId;
    SetCurDanForm(&window);
    // Emptied first so that a null picture afterwards means the load failed; otherwise an earlier
    // background would pass for success.
    window.picTAB.Picture = QImage();
    ClearTabImage(RedrawScope::WholeRow);
    s.CurDanFormId = previous;
    return !window.picTAB.Picture.isNull();
}

void RenderRowDrawing::CopyPictureRhythm(frmDocument& window, uint8_t lengthId, uint8_t attr) {
    ::CopyPictureRhythm(window, lengthId, attr);
}

void RenderRowDrawing::CopyPicture3ren(frmDocument& window, int16_t func) {
    ::CopyPicture3ren(window, func);
}

bool RenderRowDrawing::CopyPictureTate(frmDocument& window, uint8_t lengthId, uint8_t attr) {
    return ::CopyPictureTate(window, lengthId, attr);
}

void RenderRowDrawing::CopyPictureNote(frmDocument& window, uint8_t lengthId, int16_t index,
                                       uint8_t attr) {
    ::CopyPictureNote(window, lengthId, index, attr);
}

void RenderRowDrawing::PutImgRhythmNote(frmDocument& window, QImage& lead) {
    ::PutImgRhythmNote(window, lead);
}

void RenderRowDrawing::PutImgBitBlt(frmDocument& window, QImage& lead, PictureControl& o) {
    ::PutImgBitBlt(window, lead, o);
}

void RenderRowDrawing::PutImgStretchBlt(frmDocument& window, QImage& lead, PictureControl& o) {
    ::PutImgStretchBlt(window, lead, o);
}

void InstallRowDrawing() {
    // The static object lives until the program ends, so the registered pointer stays valid, and a
    // repeated call registers the same object.
    static RenderRowDrawing drawing;
    setRowDrawing(&drawing);
}
