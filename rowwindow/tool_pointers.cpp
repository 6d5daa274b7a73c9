#include "rowwindow/tool_pointers.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "core/twips.h"
#include "resources/glyphs.h"
#include "windowmodels/busy.h"

namespace {

// A glyph picture, black on white, with its white made transparent.
QImage signOf(glyphs::GlyphId id) {
    QImage image = glyphs::glyphImage(id).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) > 127) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

}  // namespace

QCursor NoteEntryPointer(int16_t hanonMode) {
    // The press reads the staff 217.5 twips below the hot spot, the step band starting on a
    // line: the head is drawn half a step above that point, so that a head put on a line or
    // space enters that note.
    constexpr int top = 4;  // room above the hot spot for the flat's stem
    const int headY = top + static_cast<int>(std::lround((217.5 - 30) / TwipsPerPixelY()));
    const int hotX = 12;
    QPixmap pixmap(32, headY + 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(hotX - 4, top + 1), QPointF(hotX + 4, top + 1));  // the hot spot's tick
    p.drawLine(QPointF(hotX, top), QPointF(hotX, top + 3));
    p.save();
    p.translate(hotX + 3, headY);
    p.rotate(-20);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(-4.5, -3, 9, 6));
    p.restore();
    p.drawLine(QPointF(hotX + 7, headY - 1), QPointF(hotX + 7, headY - 12));
    // The signs as the staff draws them: a sharp centred on row 13, the bowl of a flat on 15.
    if (hanonMode == 2) p.drawImage(QPoint(1, headY - 13), signOf(glyphs::GlyphId::picSharp));
    if (hanonMode == 3) p.drawImage(QPoint(1, headY - 15), signOf(glyphs::GlyphId::picFlat));
    p.end();
    return QCursor(pixmap, hotX, top + 1);
}

QCursor GlyphPointer(const QString& text) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font = QApplication::font();
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect().translated(1, 1), Qt::AlignCenter, text);
    p.setPen(Qt::black);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QCursor(pixmap, 12, 12);
}

void SetApplicationPointer(const QCursor* cursor) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (cursor) QApplication::setOverrideCursor(*cursor);
    // The hourglass of a busy program stays on top until the work ends.
    if (ProgramBusy()) QApplication::setOverrideCursor(Qt::WaitCursor);
}
