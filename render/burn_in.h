#pragma once
// Burning the live layer of a row window into its row picture (for the score), and the text and
// line primitives that every picture redraw uses. lead is the row picture (picTAB.Picture).
// Only the run-time elements (1 and up) of each control array are drawn; the templates labPos(0)
// and labChord(0) give the font size of all fret numbers and chord names.

#include <QImage>
#include <QString>

class frmDocument;

// Fret numbers, rests, chord names, texts, marks and repeat dots, the pending rhythm glyphs and
// the bar lines, in that order. Any failure ends it: "Lead Error !!" unless the row is closing.
void PutTAB(frmDocument& window);

// Every visible fret label as text (one-digit frets a quarter of the label further right), then
// hidden; the row's measures are marked as burnt in (DrawFlag -1).
void PutImgFletPos(frmDocument& window, QImage& lead);
// Whether a fret caption is drawn as one digit: it reads as a number below ten, anything that is
// no number included.
bool DrawnAsOneDigit(const QString& caption);
// AND copies: rest pictures and key signature signs, each hidden afterwards; decoration marks,
// then repeat dots, which stay shown.
void PutKyufu(frmDocument& window, QImage& lead);
void PutKey(frmDocument& window, QImage& lead);
void PutRepMark(frmDocument& window, QImage& lead);
// Every visible chord name, and every visible text in its own font; the labels stay shown.
void PutImgChord(frmDocument& window, QImage& lead);
void PutImgText(frmDocument& window, QImage& lead);
// Every visible bar line as a solid line of its border width; the lines stay shown.
void PutImgKugiriLine(frmDocument& window);

// One text in face of size points at nLeft, nTop (pixels).
void PutImgCaption(frmDocument& window, QImage& lead, const QString& mystring, const QString& sFont,
                   float fFontSize, int nLeft, int nTop);
// One straight line (a ledger line) between two points given in twips.
void PutImg5HosokuLine(frmDocument& window, float x1, float y1, float x2, float y2);
