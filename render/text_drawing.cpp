#include "render/text_drawing.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "core/shared_helpers.h"
#include "core/vb_math.h"
#include "render/font_substitutions.h"

namespace {

// The pixels a text sets, as runs of one scan line, relative to where the text is drawn. Text
// is drawn without antialiasing, so a pixel is either set to the colour or left alone; drawing
// the runs gives the painter's pixels without a painter, a font or shaping per call.
struct InkRun {
    int y;
    int left;
    int right;  // one past the last pixel
};

struct TextGlyphs {
    // False when the painter's pixels could not be captured (see inkOf): such text is drawn with
    // the painter each time.
    bool cached = false;
    std::vector<InkRun> runs;
    QRect ink;  // the runs' bounding box, relative as they are
};

// A bold font with its ascent and the glyphs of the texts drawn in it so far, resolved once:
// every fret number of a row is drawn in the same font, and finding the font and shaping a text
// cost more than setting its pixels.
struct ResolvedFont {
    QFont font;
    int ascent = 0;
    int pixels = 0;
    QHash<QString, TextGlyphs> texts;
};

// Texts of labels are free: the glyphs of any one font stop being kept past this many texts.
constexpr qsizetype kMaxTextsPerFont = 4096;

// A label may be thousands of points high or thousands of characters long. Past these, its
// pixels are not captured on a canvas of its own but painted straight into the picture, and
// only the characters that can reach the picture: the work follows what is seen.
constexpr qsizetype kMaxCapturedLength = 256;
constexpr qint64 kMaxCanvasPixels = qint64{1} << 20;

// Room round the text on the capture canvas; no glyph sets a pixel further out.
int canvasMargin(const ResolvedFont& resolved) { return 2 * resolved.pixels + 8; }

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
ResolvedFont& resolvedFont(const QString& face, int pixels) {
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
        found = fonts.emplace(std::move(key), ResolvedFont{font, ascent, pixels, {}}).first;
    }
    return found->second;
}

void paintText(QImage& dest, const ResolvedFont& resolved, const QString& text, int x, int y,
               const QColor& color) {
    QPainter p(&dest);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(resolved.font);
    p.setPen(color);
    p.drawText(x, y + resolved.ascent, text);
}

// The text painted once in black on white, with room all round; its black pixels become runs.
// Any grey pixel, or ink on the edge of the canvas, means the capture is not exact.
TextGlyphs inkOf(const ResolvedFont& resolved, const QString& text) {
    const int margin = canvasMargin(resolved);
    const int advance = QFontMetrics(resolved.font).horizontalAdvance(text);
    QImage canvas(std::max(advance, 0) + 2 * margin, resolved.pixels + 2 * margin,
                  QImage::Format_RGB32);
    canvas.fill(Qt::white);
    paintText(canvas, resolved, text, margin, margin, Qt::black);
    TextGlyphs glyphs;
    const QRgb white = qRgb(255, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    const int w = canvas.width();
    const int h = canvas.height();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        int x = 0;
        while (x < w) {
            if (line[x] == white) {
                ++x;
                continue;
            }
            if (line[x] != black || y == 0 || y == h - 1 || x == 0) return {};
            const int left = x;
            while (x < w && line[x] == black) ++x;
            if (x == w) return {};
            glyphs.runs.push_back({y - margin, left - margin, x - margin});
            glyphs.ink |=
                QRect(QPoint(left - margin, y - margin), QPoint(x - margin - 1, y - margin));
        }
    }
    glyphs.cached = true;
    return glyphs;
}

bool fitsCanvas(const ResolvedFont& resolved, const QString& text) {
    if (text.size() > kMaxCapturedLength) return false;
    const qint64 margin = canvasMargin(resolved);
    const qint64 advance = QFontMetrics(resolved.font).horizontalAdvance(text);
    return (std::max<qint64>(advance, 0) + 2 * margin) * (resolved.pixels + 2 * margin) <=
           kMaxCanvasPixels;
}

// The captured pixels of the text; nullptr for a text too large to capture.
const TextGlyphs* glyphsOf(ResolvedFont& resolved, const QString& text) {
    auto found = resolved.texts.constFind(text);
    if (found != resolved.texts.constEnd()) return &*found;
    if (!fitsCanvas(resolved, text)) return nullptr;
    if (resolved.texts.size() >= kMaxTextsPerFont) resolved.texts.clear();
    return &*resolved.texts.insert(text, inkOf(resolved, text));
}

// Paints only the characters of the text that can set pixels of dest, where the whole text
// would have put them. Characters before the picture are left out only when there are many:
// then each is placed by its own advance, without the kerning of its neighbours.
void paintVisiblePart(QImage& dest, const ResolvedFont& resolved, const QString& text, int x, int y,
                      const QColor& color) {
    constexpr qsizetype kMaxHiddenLead = 4096;
    constexpr qint64 kMaxHiddenLeadPixels = qint64{1} << 18;
    constexpr int kTrailing = 16;  // past the right edge, for kerning the advances leave out
    const qint64 margin = canvasMargin(resolved);
    const qint64 rightEnd = qint64{dest.width()} + margin;
    if (qint64{y} + resolved.pixels + margin < 0 || qint64{y} - margin > dest.height() ||
        x > rightEnd) {
        return;
    }
    const QFontMetrics metrics(resolved.font);
    qint64 pen = x;
    qsizetype first = text.size();
    qint64 firstPen = pen;
    int trailing = 0;
    qsizetype i = 0;
    while (i < text.size() && trailing < kTrailing) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const qint64 advance = length == 1 ? metrics.horizontalAdvance(text[i])
                                           : metrics.horizontalAdvance(text.mid(i, length));
        if (first == text.size() && pen + advance + margin >= 0) {
            first = i;
            firstPen = pen;
        }
        if (pen > rightEnd) ++trailing;
        pen += advance;
        i += length;
    }
    if (first >= i) return;
    if (first <= kMaxHiddenLead && first * resolved.pixels <= kMaxHiddenLeadPixels) {
        first = 0;
        firstPen = x;
    }
    paintText(dest, resolved, text.mid(first, i - first), static_cast<int>(firstPen), y, color);
}

void fillRuns(QImage& dest, const TextGlyphs& glyphs, int x, int y, QRgb value) {
    const std::vector<InkRun>& runs = glyphs.runs;
    const int w = dest.width();
    const int h = dest.height();
    const qsizetype stride = dest.bytesPerLine();
    if (runs.empty()) return;
    const QRect& box = glyphs.ink;
    if (qint64{x} + box.left() >= 0 && qint64{x} + box.right() < w &&
        qint64{y} + box.top() >= 0 && qint64{y} + box.bottom() < h) {
        // A fret number inside the picture, as nearly all are: nothing to cut.
        uchar* const bits = dest.bits();
        for (const InkRun& run : runs) {
            auto* line = reinterpret_cast<QRgb*>(bits + qsizetype{y + run.y} * stride);
            std::fill(line + x + run.left, line + x + run.right, value);
        }
        return;
    }
    uchar* bits = nullptr;
    for (const InkRun& run : runs) {
        const int row = y + run.y;
        if (row < 0 || row >= h) continue;
        const int left = std::max(0, x + run.left);
        const int right = std::min(w, x + run.right);
        if (left >= right) continue;
        if (bits == nullptr) bits = dest.bits();  // detached once, only when something is drawn
        auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
        std::fill(line + left, line + right, value);
    }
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
    ResolvedFont& resolved = resolvedFont(face, std::max(1, FontPixelHeight(points)));
    // Runs give the painter's pixels where the painter sets them as they are: an opaque colour
    // on 32-bit pixels.
    if (dest.format() == QImage::Format_RGB32 && color.alpha() == 255) {
        const TextGlyphs* glyphs = glyphsOf(resolved, text);
        if (glyphs != nullptr && glyphs->cached) {
            fillRuns(dest, *glyphs, x, y, color.rgba());
            return;
        }
    }
    paintVisiblePart(dest, resolved, text, x, y, color);
}

QRect BoldTextBounds(const QString& text, const QString& face, double points, int x, int y) {
    ResolvedFont& resolved = resolvedFont(face, std::max(1, FontPixelHeight(points)));
    const TextGlyphs* glyphs = glyphsOf(resolved, text);
    if (glyphs != nullptr && glyphs->cached) return glyphs->ink.translated(x, y);
    // Measuring a huge text would cost what drawing it costs: its box runs on to the right.
    const int margin = canvasMargin(resolved);
    constexpr int kFarRight = 1 << 28;
    return QRect(QPoint(x - margin, y - margin), QPoint(kFarRight, y + resolved.pixels + margin));
}
