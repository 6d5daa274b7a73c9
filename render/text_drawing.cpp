#include "render/text_drawing.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <map>
#include <utility>

#include "core/shared_helpers.h"
#include "core/vb_math.h"
#include "render/font_substitutions.h"

namespace {

// A bold font with its ascent, resolved once: burning a row in draws every fret number in the
// same font, and finding the font and its metrics costs more than drawing the text.
struct ResolvedFont {
    QFont font;
    int ascent = 0;
};

QFont makeBoldFont(const QString& face, int pixels) {
    InstallFontSubstitutions();
    QFont font(face);
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// By face and pixel size; emptied when the installed fonts change.
const ResolvedFont& resolvedFont(const QString& face, int pixels) {
    static std::map<std::pair<QString, int>, ResolvedFont> fonts;
    // Fonts belong to the application that resolved them.
    static QPointer<QGuiApplication> watched;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || app != watched) {
        fonts.clear();
        watched = app;
        if (app != nullptr) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app,
                             [] { fonts.clear(); });
        }
    }
    auto key = std::make_pair(face, pixels);
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        QFont font = makeBoldFont(face, pixels);
        const int ascent = QFontMetrics(font).ascent();
        found = fonts.emplace(std::move(key), ResolvedFont{font, ascent}).first;
    }
    return found->second;
}

}  // namespace

int FontPixelHeight(double points) {
    const int whole = static_cast<int>(RoundHalfEven(points));
    const int pixelsPerInch = static_cast<int>(RoundHalfEven(1440.0 / TwipsPerPixelY()));
    // multiply, then divide with rounding (halves away from zero)
    const int product = whole * pixelsPerInch;
    return product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
}

QFont BoldFont(const QString& face, double points) {
    return resolvedFont(face, std::max(1, FontPixelHeight(points))).font;
}

void DrawBoldText(QImage& dest, const QString& text, const QString& face, double points, int x,
                  int y, const QColor& color) {
    const ResolvedFont& resolved = resolvedFont(face, std::max(1, FontPixelHeight(points)));
    QPainter p(&dest);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(resolved.font);
    p.setPen(color);
    p.drawText(x, y + resolved.ascent, text);
}
