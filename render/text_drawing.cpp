#include "render/text_drawing.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/twips.h"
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

// The kept glyphs of all fonts are dropped together when they would pass this many bytes: a row
// has few distinct fret numbers, chord names and texts, and a file of thousands of distinct
// labels must not keep them all.
constexpr qint64 kMaxKeptBytes = qint64{4} << 20;

// A text is captured on a canvas of its own only when the canvas is small: capturing is worth
// it for the short texts drawn again and again (fret numbers, chord names); a longer or larger
// text is painted straight into the picture, and only the characters that can reach it, so
// that the work follows what is seen.
constexpr qsizetype kMaxCapturedLength = 256;
constexpr qint64 kMaxCanvasPixels = qint64{1} << 16;

// The fonts resolved so far, what their kept glyphs take, and how much capturing cost.
struct FontCache {
    std::map<std::pair<QString, int>, ResolvedFont> fonts;
    qint64 keptBytes = 0;
    qint64 captures = 0;
    qint64 capturedPixels = 0;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

// Room round a text of that many pixels high; no glyph sets a pixel further out.
int marginOf(int pixels) { return 2 * pixels + 8; }

// Room round the text on the capture canvas.
int canvasMargin(const ResolvedFont& resolved) { return marginOf(resolved.pixels); }

// Whether a text of that many pixels high at x, y may set a pixel of a picture of that size.
bool mayReach(int pixels, qint64 x, qint64 y, const QSize& picture) {
    const qint64 margin = marginOf(pixels);
    return y + pixels + margin >= 0 && y - margin <= picture.height() &&
           x <= picture.width() + margin;
}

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

void forgetFonts() {
    FontCache& cache = fontCache();
    cache.fonts.clear();
    cache.keptBytes = 0;
}

// By face and pixel size; emptied when the installed fonts change.
ResolvedFont& resolvedFont(const QString& face, int pixels) {
    std::map<std::pair<QString, int>, ResolvedFont>& fonts = fontCache().fonts;
    // Fonts belong to the application that resolved them.
    static QPointer<QGuiApplication> watched;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || app != watched) {
        forgetFonts();
        watched = app;
        if (app != nullptr) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, forgetFonts);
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

// The text's advance, measured only for a text short enough that measuring costs little.
std::optional<qint64> measuredAdvance(const ResolvedFont& resolved, const QString& text) {
    if (text.size() > kMaxCapturedLength) return std::nullopt;
    return std::max(QFontMetrics(resolved.font).horizontalAdvance(text), 0);
}

qint64 canvasPixels(const ResolvedFont& resolved, qint64 advance) {
    const qint64 margin = canvasMargin(resolved);
    return (advance + 2 * margin) * (resolved.pixels + 2 * margin);
}

// The text painted once in black on white, with room all round; its black pixels become runs.
// Any grey pixel, or ink on the edge of the canvas, means the capture is not exact.
TextGlyphs inkOf(const ResolvedFont& resolved, const QString& text, int advance) {
    const int margin = canvasMargin(resolved);
    QImage canvas(advance + 2 * margin, resolved.pixels + 2 * margin, QImage::Format_RGB32);
    FontCache& cache = fontCache();
    ++cache.captures;
    cache.capturedPixels += qint64{canvas.width()} * canvas.height();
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
    glyphs.runs.shrink_to_fit();
    glyphs.cached = true;
    return glyphs;
}

// What keeping a text's glyphs costs: its runs, its characters and the hash node round them.
qint64 keptBytesOf(const QString& text, const TextGlyphs& glyphs) {
    constexpr qint64 kNode = 64;
    return qint64(glyphs.runs.capacity() * sizeof(InkRun)) + text.size() * qint64{sizeof(QChar)} +
           qint64{sizeof(TextGlyphs)} + kNode;
}

// Keeps the text's glyphs, dropping those of every font first when they would pass the bound.
const TextGlyphs* keep(ResolvedFont& resolved, const QString& text, TextGlyphs glyphs) {
    FontCache& cache = fontCache();
    const qint64 bytes = keptBytesOf(text, glyphs);
    if (cache.keptBytes + bytes > kMaxKeptBytes) {
        for (auto& [key, font] : cache.fonts) font.texts.clear();
        cache.keptBytes = 0;
    }
    cache.keptBytes += bytes;
    return &*resolved.texts.insert(text, std::move(glyphs));
}

const TextGlyphs* keptGlyphs(const ResolvedFont& resolved, const QString& text) {
    auto found = resolved.texts.constFind(text);
    return found != resolved.texts.constEnd() ? &*found : nullptr;
}

// Paints only the characters of the text that can set pixels of dest, where the whole text
// would have put them. Characters before the picture are left out only when there are many:
// then each is placed by its own advance, without the kerning of its neighbours.
void paintVisiblePart(QImage& dest, const ResolvedFont& resolved, const QString& text, int x, int y,
                      const QColor& color) {
    constexpr qsizetype kMaxHiddenLead = 4096;
    constexpr qint64 kMaxHiddenLeadPixels = qint64{1} << 18;
    constexpr int kTrailing = 16;  // past the right edge, for kerning the advances leave out
    if (!mayReach(resolved.pixels, x, y, dest.size())) return;
    const qint64 margin = canvasMargin(resolved);
    const qint64 rightEnd = qint64{dest.width()} + margin;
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

void ForgetResolvedFonts() { forgetFonts(); }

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
    // A text that sets no pixel of the picture is neither measured, painted nor kept.
    const int pixels = std::max(1, FontPixelHeight(points));
    if (!mayReach(pixels, x, y, dest.size())) return;
    ResolvedFont& resolved = resolvedFont(face, pixels);
    // Runs give the painter's pixels where the painter sets them as they are: an opaque colour
    // on 32-bit pixels.
    if (dest.format() == QImage::Format_RGB32 && color.alpha() == 255) {
        const TextGlyphs* glyphs = keptGlyphs(resolved, text);
        if (glyphs == nullptr) {
            const std::optional<qint64> advance = measuredAdvance(resolved, text);
            if (advance && x + *advance + canvasMargin(resolved) < 0) return;  // left of it
            if (advance && canvasPixels(resolved, *advance) <= kMaxCanvasPixels)
                glyphs = keep(resolved, text, inkOf(resolved, text, static_cast<int>(*advance)));
        }
        if (glyphs != nullptr && glyphs->cached) {
            fillRuns(dest, *glyphs, x, y, color.rgba());
            return;
        }
    }
    paintVisiblePart(dest, resolved, text, x, y, color);
}

QRect BoldTextBounds(const QString& text, const QString& face, double points, int x, int y) {
    const ResolvedFont& resolved = resolvedFont(face, std::max(1, FontPixelHeight(points)));
    const TextGlyphs* glyphs = keptGlyphs(resolved, text);
    if (glyphs != nullptr && glyphs->cached) return glyphs->ink.translated(x, y);
    // The box no glyph passes; measuring a huge text would cost what drawing it costs, so its
    // box runs on to the right.
    const qint64 margin = canvasMargin(resolved);
    constexpr qint64 kFarRight = 1 << 28;
    const std::optional<qint64> advance = measuredAdvance(resolved, text);
    const qint64 right = advance ? std::min(x + *advance + margin, kFarRight) : kFarRight;
    return QRect(QPoint(static_cast<int>(x - margin), static_cast<int>(y - margin)),
                 QPoint(static_cast<int>(right), static_cast<int>(y + resolved.pixels + margin)));
}

bool BoldTextMayReach(double points, int x, int y, const QSize& picture) {
    return mayReach(std::max(1, FontPixelHeight(points)), x, y, picture);
}

TextGlyphCost KeptTextGlyphCost() {
    const FontCache& cache = fontCache();
    return {cache.keptBytes, cache.captures, cache.capturedPixels};
}
