/*
 * Draws the live controls of a row window into the pixels of its row picture. PutTAB runs the
 * passes one after another on a single shared image, and each pass walks one or two control arrays
 * and converts positions with PixelOf as it draws. Fret labels are hidden once drawn, so a
 * repeated pass adds nothing; chord names, texts and bar lines stay visible, so a repeated pass
 * draws them again.
 */
#include "render/burn_in.h"

#include <exception>

#include "core/messages.h"
#include "core/score_store.h"
#include "render/pen_drawing.h"
#include "render/row_picture.h"
#include "render/text_drawing.h"
#include "windowmodels/frm_document.h"

namespace {

// Each loaded run-time element, in index order.
template <typename T, typename F>
void forEachRunTime(ControlArray<T>& array, F&& f) {
    // Passed by reference, so that f can change the element itself, as the fret pass does when it
    // hides a label.
    array.forEach([&](int index, T& element) {
        if (index >= 1) f(element);
    });
}

void drawLabelText(QImage& lead, const LabelControl& label, const QString& face, double points) {
    DrawBoldText(lead, label.Caption, face, points, PixelOf(label.Left), PixelOf(label.Top));
}

}  // namespace

void PutTAB(frmDocument& window) {
    // One try covers every pass: an exception skips the remaining ones but undoes nothing, so
    // frets already drawn stay in the picture with their labels hidden.
    try {
        QImage& lead = window.picTAB.Picture;
        PutImgFletPos(window, lead);
        PutKyufu(window, lead);
        PutImgChord(window, lead);
        PutImgText(window, lead);
        PutRepMark(window, lead);
        window.PutImgRhythmNote(lead);
        window.Refresh();
        PutImgKugiriLine(window);
    } catch (const std::exception&) {
        if (state().AbortFlag != kTrue) ShowMsg(QStringLiteral("Lead Error !!"));
    }
}

void PutImgFletPos(frmDocument& window, QImage& lead) {
    const double points = window.labPos[0].font.Size;
    forEachRunTime(window.labPos, [&](LabelControl& label) {
        if (!label.Visible) return;
        // one-digit frets (an empty caption counts as 0) stand a quarter label further right
        const bool oneDigit = DrawnAsOneDigit(label.Caption);
        // With Left 600 and Width 240, "7" is drawn from 660 and "12" from 600.
        const double x = oneDigit ? label.Left + label.Width / 4 : label.Left;
        DrawBoldText(lead, label.Caption, QStringLiteral("Times New Roman"), points, PixelOf(x),
                     PixelOf(label.Top));
        label.Visible = false;
    });
    ScoreState& s = state();
    // The row comes from DanIndex, not from window, so window must belong to the current row.
    // Measures without a fret label are marked too.
    for (int m = 0; m < s.SyosetsuCount; ++m)
        s.TabData[s.DanIndex].SyosetsuData[m].DrawFlag = kTrue;
}

bool DrawnAsOneDigit(const QString& caption) {
    // Nearly every fret is one or two digits, read here without parsing.
    if (caption.size() <= 1) return true;  // one character: a digit, or no number at all
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // "07" counts as one digit, "12" as two.
    if (caption.size() == 2 && digit(caption[0]) && digit(caption[1])) return caption[0] == u'0';
    // toInt gives 0 for text that is no number, so "x5" counts as one digit; "007" does too, "100"
    // does not.
    return caption.toInt() < 10;
}

void PutKyufu(frmDocument& window, QImage& lead) {
    forEachRunTime(window.picKyufu, [&](PictureControl& p) { PutImgBitBlt(window, lead, p); });
}

void PutKey(frmDocument& window, QImage& lead) {
    forEachRunTime(window.picKey, [&](PictureControl& p) { PutImgBitBlt(window, lead, p); });
}

// No row redraw places marks or repeat dots again: burnt in, they stay shown over their copy, as
// chord names and texts do, and the row goes on showing, saving and composing them.
void PutRepMark(frmDocument& window, QImage& lead) {
    forEachRunTime(window.picRepMark, [&](PictureControl& p) { BurnInShown(lead, p); });
    forEachRunTime(window.picRepten, [&](PictureControl& p) { BurnInShown(lead, p); });
}

void PutImgChord(frmDocument& window, QImage& lead) {
    const double points = window.labChord[0].font.Size;
    forEachRunTime(window.labChord, [&](LabelControl& label) {
        if (label.Visible) drawLabelText(lead, label, QStringLiteral("ＭＳ Ｐ明朝"), points);
    });
}

void PutImgText(frmDocument& window, QImage& lead) {
    forEachRunTime(window.labText, [&](LabelControl& label) {
        if (label.Visible) drawLabelText(lead, label, label.font.Name, label.font.Size);
    });
}

void PutImgKugiriLine(frmDocument& window) {
    forEachRunTime(window.lineKugiri, [&](LineControl& line) {
        if (!line.Visible) return;
        // Goes straight to picTAB.Picture, the same image PutTAB hands the other passes as lead.
        DrawPenLine(window.picTAB.Picture, QPoint(PixelOf(line.X1), PixelOf(line.Y1)),
                    QPoint(PixelOf(line.X2), PixelOf(line.Y2)), line.BorderWidth);
    });
}

void PutImgCaption(frmDocument& window, QImage& lead, const QString& mystring, const QString& sFont,
                   float fFontSize, int nLeft, int nTop) {
    // nLeft and nTop are pixels already, so PixelOf must not be applied again.
    DrawBoldText(lead, mystring, sFont, fFontSize, nLeft, nTop);
    window.Refresh();
}

void PutImg5HosokuLine(frmDocument& window, float x1, float y1, float x2, float y2) {
    DrawPenLine(window.picTAB.Picture, QPoint(PixelOf(x1), PixelOf(y1)),
                QPoint(PixelOf(x2), PixelOf(y2)));
}
