#include "render/render_row_drawing.h"

#include "render/burn_in.h"
#include "render/live_layer.h"
#include "render/row_picture.h"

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

void RenderRowDrawing::PutImgBitBlt(frmDocument& window, QImage& lead, PictureControl& o) {
    ::PutImgBitBlt(window, lead, o);
}

void RenderRowDrawing::PutImgStretchBlt(frmDocument& window, QImage& lead, PictureControl& o) {
    ::PutImgStretchBlt(window, lead, o);
}

void InstallRowDrawing() {
    static RenderRowDrawing drawing;
    setRowDrawing(&drawing);
}
