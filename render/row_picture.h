#pragma once
// The row picture of the current row window (picTAB: a QImage of Format_RGB32): taking it for
// drawing, erasing it whole or one measure at a time, cutting the background to the string count,
// and burning a glyph control into it.

#include <QImage>
#include <QString>
#include <cstdint>

#include "windowmodels/redraw_scope.h"

class frmDocument;
struct PictureControl;

// Whole pixels of a position or size in twips (halves to even), for x and y alike, held to
// the range of int.
int PixelOf(double twips);

// The row picture of the current row window (CurDanForm); throws std::logic_error when there is
// none. ReleaseTabDC shows what was drawn.
QImage& GetTabDC();
void ReleaseTabDC();

// WholeRow loads the row background again (with the surplus TAB lines cut for four and five
// strings); CurrentMeasure restores the strip of measure SyosetsuIndex from the clean copy.
void ClearTabImage(RedrawScope sFunc);

// Paints the sixth TAB line (n = 4) or the sixth and fifth (n = 3) of the background over.
void CutTabLine(int16_t n);

// How many times a row picture was erased (ClearTabImage, CutTabLine) so far: what was drawn
// into it before may be gone.
unsigned PictureErasures();

// Forgets the backgrounds read so far; the next row reads its background file again.
void ForgetBackgrounds();

// AND copy of a visible control's picture into lead at the control's place and size; the control
// is hidden afterwards. A hidden control draws nothing.
void PutImgBitBlt(frmDocument& window, QImage& lead, PictureControl& o);
// The same copy, the control left shown.
void BurnInShown(QImage& lead, const PictureControl& o);
// The same with the top left 375 x 270 twips of the picture stretched to the control's size.
void PutImgStretchBlt(frmDocument& window, QImage& lead, PictureControl& o);
