#include "render/text_drawing.h"

#include <QFontMetrics>
#include <QPainter>

#include "core/shared_helpers.h"
#include "core/vb_math.h"
#include "render/font_substitutions.h"

int FontPixelHeight(double points) {
    const int whole = static_cast<int>(RoundHalfEven(points));
    const int pixelsPerInch = static_cast<int>(RoundHalfEven(1440.0 / TwipsPerPixelY()));
    // multiply, then divide with rounding (halves away from zero)
    const int product = whole * pixelsPerInch;
    return product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
}

QFont BoldFont(const QString& face, double points) {
    InstallFontSubstitutions();
    QFont font(face);
    font.setPixelSize(std::max(1, FontPixelHeight(points)));
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void DrawBoldText(QImage& dest, const QString& text, const QString& face, double points, int x,
                  int y, const QColor& color) {
    const QFont font = BoldFont(face, points);
    QPainter p(&dest);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setPen(color);
    p.drawText(x, y + QFontMetrics(font).ascent(), text);
}
