#pragma once
// The row drawing as the score code and the row window reach it: placing the run-time controls of
// the current row window and drawing into its row picture. The drawing registers its
// implementation at start (setRowDrawing); until then every service does nothing, so the score
// code and its tests run without a renderer. All work on the current row (DanIndex, CurDanForm).

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

#include "windowmodels/redraw_scope.h"

class frmDocument;
struct PictureControl;
struct OnpuRec;

class RowDrawing {
public:
    virtual ~RowDrawing() = default;

    // Procedures on the current row.

    // Redraws the current row: every measure, or measure SyosetsuIndex only.
    virtual void ReDrawTAB(RedrawScope sFunc) { (void)sFunc; }
    // Draws one measure: true when complete, false when stopped on AbortFlag, no value when the
    // measure holds no notes or nothing is drawn for the layout.
    virtual std::optional<bool> PutSyosetsu(int16_t syosetsu, int16_t flag) {
        (void)syosetsu;
        (void)flag;
        return std::nullopt;
    }
    virtual void PutKugiriAll() {}
    virtual void PutKugiriLineTop(int16_t dan, int16_t syosetsu, int16_t base) {
        (void)dan;
        (void)syosetsu;
        (void)base;
    }
    virtual void PutKugiriLine(int16_t dan, int16_t syosetsu, int16_t base) {
        (void)dan;
        (void)syosetsu;
        (void)base;
    }
    virtual void SetChordLabel(int16_t dan, int16_t syosetsu, int16_t base) {
        (void)dan;
        (void)syosetsu;
        (void)base;
    }
    // Places labPos(index) for string stringIndex + 1 (stringIndex from 0) of the note at x and
    // records its rectangle in the note and in NowOnpu.
    virtual void SetLabPos(OnpuRec& note, int16_t index, int16_t stringIndex, float x) {
        (void)note;
        (void)index;
        (void)stringIndex;
        (void)x;
    }
    virtual void SetKyufuPos(int16_t syosetsu, int16_t index, int16_t onpu, int16_t stringIndex,
                             float x) {
        (void)syosetsu;
        (void)index;
        (void)onpu;
        (void)stringIndex;
        (void)x;
    }
    virtual void SetLabInxPos(int16_t onpu, int16_t index, int16_t syosetsu, int16_t restFlag) {
        (void)onpu;
        (void)index;
        (void)syosetsu;
        (void)restFlag;
    }
    virtual void SetKeyMark() {}
    // The row head (clef, TAB letters, key signature) of the current row, drawn into its picture.
    virtual void PutRowHead(frmDocument& window) { (void)window; }
    // False when the shift was refused and the row left as it was.
    virtual bool ChgKeyChord(int16_t shift) {
        (void)shift;
        return true;
    }

    // Drawing methods of a row window, on the window given.

    virtual void CopyPictureKyufu(frmDocument& window, int16_t index, uint8_t restCode) {
        (void)window;
        (void)index;
        (void)restCode;
    }
    virtual void CopyPictureRepMark(frmDocument& window, int16_t index, int16_t kind) {
        (void)window;
        (void)index;
        (void)kind;
    }
    virtual void CopyPictureRhythm(frmDocument& window, uint8_t lengthId, uint8_t attr) {
        (void)window;
        (void)lengthId;
        (void)attr;
    }
    virtual void CopyPicture3ren(frmDocument& window, int16_t func) {
        (void)window;
        (void)func;
    }
    virtual bool CopyPictureTate(frmDocument& window, uint8_t lengthId, uint8_t attr) {
        (void)window;
        (void)lengthId;
        (void)attr;
        return false;
    }
    virtual void CopyPictureNote(frmDocument& window, uint8_t lengthId, int16_t index,
                                 uint8_t attr) {
        (void)window;
        (void)lengthId;
        (void)index;
        (void)attr;
    }
    // Every measure or the current one; true when all was drawn.
    virtual bool PutRhythm(frmDocument& window, RedrawScope sFunc) {
        (void)window;
        (void)sFunc;
        return true;
    }
    // Loads the row background of the current layout into picTAB, cut to the string count, and
    // keeps its clean copy in picSave; false (already reported) when it cannot be read.
    virtual bool LoadTabPicture(frmDocument& window) {
        (void)window;
        return true;
    }
    // Burns the live layer of the row into picTAB.
    virtual void PutTAB(frmDocument& window) { (void)window; }
    // Copies the visible picNote sprites into the picture and hides them.
    virtual void PutImgRhythmNote(frmDocument& window, QImage& lead) {
        (void)window;
        (void)lead;
    }
    // Burns a visible control into the picture (AND copy) and hides it.
    virtual void PutImgBitBlt(frmDocument& window, QImage& lead, PictureControl& o) {
        (void)window;
        (void)lead;
        (void)o;
    }
    virtual void PutImgStretchBlt(frmDocument& window, QImage& lead, PictureControl& o) {
        (void)window;
        (void)lead;
        (void)o;
    }
};

// The registered drawing, or the default that does nothing.
RowDrawing& rowDrawing();
// Registers a drawing (not owned); nullptr goes back to the default.
void setRowDrawing(RowDrawing* drawing);
