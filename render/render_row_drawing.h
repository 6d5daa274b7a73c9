#pragma once
// The row drawing that the score code and the row windows reach through rowDrawing(): each
// service forwards to the render function of the same name. Installed once at program start.

#include "windowmodels/row_drawing.h"

class RenderRowDrawing : public RowDrawing {
public:
    // The row redraw, the row head, bar lines and chord labels (render/row_redraw.cpp).
    void ReDrawTAB(RedrawScope sFunc) override;
    std::optional<bool> PutSyosetsu(int16_t syosetsu, int16_t flag) override;
    bool PutRhythm(frmDocument& window, RedrawScope sFunc) override;
    void PutKugiriAll() override;
    void PutKugiriLineTop(int16_t dan, int16_t syosetsu, int16_t base) override;
    void PutKugiriLine(int16_t dan, int16_t syosetsu, int16_t base) override;
    void SetChordLabel(int16_t dan, int16_t syosetsu, int16_t base) override;
    void SetKeyMark() override;
    void PutRowHead(frmDocument& window) override;
    bool ChgKeyChord(int16_t shift) override;
    void CopyPictureRepMark(frmDocument& window, int16_t index, int16_t kind) override;
    void SetLabPos(OnpuRec& note, int16_t index, int16_t stringIndex, float x) override;
    void SetKyufuPos(int16_t syosetsu, int16_t index, int16_t onpu, int16_t stringIndex,
                     float x) override;
    void SetLabInxPos(int16_t onpu, int16_t index, int16_t syosetsu, int16_t restFlag) override;
    void CopyPictureKyufu(frmDocument& window, int16_t index, uint8_t restCode) override;
    void PutTAB(frmDocument& window) override;
    bool LoadTabPicture(frmDocument& window) override;
    void CopyPictureRhythm(frmDocument& window, uint8_t lengthId, uint8_t attr) override;
    void CopyPicture3ren(frmDocument& window, int16_t func) override;
    bool CopyPictureTate(frmDocument& window, uint8_t lengthId, uint8_t attr) override;
    void CopyPictureNote(frmDocument& window, uint8_t lengthId, int16_t index,
                         uint8_t attr) override;
    void PutImgRhythmNote(frmDocument& window, QImage& lead) override;
    void PutImgBitBlt(frmDocument& window, QImage& lead, PictureControl& o) override;
    void PutImgStretchBlt(frmDocument& window, QImage& lead, PictureControl& o) override;
};

// Registers the one RenderRowDrawing with setRowDrawing.
void InstallRowDrawing();
