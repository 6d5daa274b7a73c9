#include "render/text_drawing.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/twips.h"
#include "core/vb_math.h"
#include "render/fallback_reach.h"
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

// A bold font with its ascent, resolved once: every fret number of a row is drawn in the same
// font, and finding the font costs more than setting a text's pixels.
struct ResolvedFont {
    QFont font;
    int ascent = 0;
    int pixels = 0;
};

// Resolved fonts and kept glyphs are let go together, least recently used first, when they would
// pass this many bytes: a row has few distinct fret numbers, chord names and texts, and a file of
// thousands of distinct labels must not keep them all. A font that has just captured a text
// counts as used before every other entry (see capturedWith).
constexpr qint64 kMaxKeptBytes = qint64{4} << 20;
// What a resolved font is counted as: its engine with its metrics and its outline cache.
constexpr qint64 kResolvedFontBytes = qint64{64} << 10;

// A text is captured on a canvas of its own only when the canvas is small: capturing is worth
// it for the short texts drawn again and again (fret numbers, chord names); a longer or larger
// text is painted straight into the picture, and only the characters that can reach it, so
// that the work follows what is seen.
constexpr qsizetype kMaxCapturedLength = 256;
constexpr qint64 kMaxCanvasPixels = qint64{1} << 16;

using FontKey = std::pair<QString, int>;  // face, pixels

struct GlyphsKey {
    QString face;
    int pixels;
    QString text;
    bool operator==(const GlyphsKey&) const = default;
};
size_t qHash(const GlyphsKey& key, size_t seed) {
    return qHashMulti(seed, key.face, key.pixels, key.text);
}

// A resolved font or a text's kept glyphs, with what it is counted as.
struct Kept {
    FontKey fontKey;                               // a font's
    GlyphsKey textKey;                             // a text's
    std::variant<ResolvedFont, TextGlyphs> value;  // which of the two
    qint64 bytes = 0;
};
using KeptList = std::list<Kept>;

// How far the glyphs of a face reach from the top left corner of a text's cell, as fractions
// of the pixel size: its ascent and the box of all its glyphs (the font's own header), taken
// once per face from a large size.
struct FaceReach {
    QRawFont raw;
    double ascent = 1;
    double above = 2;  // above the cell's top
    double below = 3;  // below the cell's top
    double left = 2;   // left of the text's start
};

// The resolved fonts and kept glyphs in one order of last use (most recent first), what they
// are counted as and how much resolving and capturing cost; with what the fonts' glyphs can
// cover. All of it holds for one state of the installed fonts.
struct FontCache {
    KeptList order;
    QHash<FontKey, KeptList::iterator> fontIndex;
    QHash<GlyphsKey, KeptList::iterator> textIndex;
    qint64 keptBytes = 0;
    qint64 resolutions = 0;
    qint64 captures = 0;
    qint64 capturedPixels = 0;
    qint64 faceMeasures = 0;
    QHash<QString, FaceReach> faces;
    // For the characters a face lacks, made the first time one is met.
    std::unique_ptr<FallbackReach> fallbacks;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

void forgetFonts() {
    FontCache& cache = fontCache();
    cache.order.clear();
    cache.fontIndex.clear();
    cache.textIndex.clear();
    cache.keptBytes = 0;
    cache.faces.clear();
    cache.fallbacks.reset();
}

// The cache, emptied first when the application or its installed fonts changed since.
FontCache& currentFonts() {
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
    return fontCache();
}

// Room round a text of that many pixels high on the capture canvas; no glyph of any installed
// font sets a pixel further out.
int marginOf(int pixels) { return 2 * pixels + 8; }

// Room round the text on the capture canvas.
int canvasMargin(const ResolvedFont& resolved) { return marginOf(resolved.pixels); }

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

// The size at which the fonts' glyph boxes are taken.
constexpr int kReferencePixels = 512;

FaceReach measureFace(const QString& face) {
    FaceReach reach;
    reach.raw = QRawFont::fromFont(makeBoldFont(face, kReferencePixels));
    const QByteArray head = reach.raw.fontTable("head");
    if (!reach.raw.isValid() || head.size() < 54) return reach;
    const auto at = [&](int offset) {
        return static_cast<qint16>((uchar(head[offset]) << 8) | uchar(head[offset + 1]));
    };
    const double unitsPerEm = static_cast<quint16>(at(18));
    if (unitsPerEm <= 0) return reach;
    reach.ascent = reach.raw.ascent() / kReferencePixels;
    reach.left = std::max(0.0, -at(36) / unitsPerEm);
    reach.above = std::max(0.0, at(42) / unitsPerEm - reach.ascent);
    reach.below = reach.ascent + std::max(0.0, -at(38) / unitsPerEm);
    return reach;
}

const FaceReach& faceReach(FontCache& cache, const QString& face) {
    auto found = cache.faces.constFind(face);
    if (found != cache.faces.constEnd()) return *found;
    // Faces come from the program's few; a file cannot name one, but stay bounded all the same.
    if (cache.faces.size() >= 64) cache.faces.clear();
    ++cache.faceMeasures;
    return *cache.faces.insert(face, measureFace(face));
}

// Whether a text of that many pixels high at x, y may set a pixel of a picture of that size,
// judged by the height alone.
bool mayReach(int pixels, qint64 x, qint64 y, const QSize& picture) {
    const qint64 margin = marginOf(pixels);
    return y + pixels + margin >= 0 && y - margin <= picture.height() &&
           x <= picture.width() + margin;
}

// The same judged by the glyphs of the face and of the fonts that draw the characters it
// lacks: each reach scaled to the size, with room for hinting and synthetic bold.
bool faceMayReach(const QString& face, const QString& text, int pixels, qint64 x, qint64 y,
                  const QSize& picture) {
    if (!mayReach(pixels, x, y, picture)) return false;
    // A text whose cell starts on the picture is drawn, as nearly all are.
    if (x >= 0 && x < picture.width() && y >= 0 && y < picture.height()) return true;
    constexpr qsizetype kMostChecked = 4096;
    if (text.size() > kMostChecked) return true;
    FontCache& cache = currentFonts();
    const FaceReach& reach = faceReach(cache, face);
    if (!reach.raw.isValid()) return true;
    double above = reach.above;
    double below = reach.below;
    double left = reach.left;
    bool afterMark = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (text[i].isSurrogate()) {
            return true;  // half a pair: drawn as whatever stands in for it
        }
        // Combining marks are placed by the font over what they follow, and marks on marks
        // stack past any glyph's box.
        const bool mark = QChar::isMark(c);
        if (mark && afterMark) return true;
        afterMark = mark;
        if (reach.raw.supportsCharacter(c)) continue;
        if (mark) return true;
        if (!cache.fallbacks) cache.fallbacks = std::make_unique<FallbackReach>();
        // No font has it: the face draws its own box, which its reach holds.
        const std::optional<GlyphReach> other = cache.fallbacks->of(c);
        if (!other) continue;
        above = std::max(above, other->above - reach.ascent);
        below = std::max(below, reach.ascent + other->below);
        left = std::max(left, other->left);
    }
    const qint64 slack = 2 + pixels / 16;
    const auto scaled = [&](double fraction) {
        return static_cast<qint64>(std::ceil(fraction * pixels)) + slack;
    };
    return y + scaled(below) >= 0 && y - scaled(above) < picture.height() &&
           x - scaled(left) < picture.width();
}

// The text's glyphs are counted as their runs, their key and the hash and list nodes round them.
qint64 keptBytesOf(const GlyphsKey& key, const TextGlyphs& glyphs) {
    constexpr qint64 kNodes = 96;
    return qint64(glyphs.runs.capacity() * sizeof(InkRun)) +
           (key.text.size() + key.face.size()) * qint64{sizeof(QChar)} + qint64{sizeof(Kept)} +
           kNodes;
}

// Lets go the least recently used fonts and glyphs, fonts and texts alike, while the kept bytes
// pass the bound; the newest entries (those in use) stay.
void makeRoom(size_t newest) {
    FontCache& cache = fontCache();
    while (cache.keptBytes > kMaxKeptBytes && cache.order.size() > newest) {
        const Kept& last = cache.order.back();
        cache.keptBytes -= last.bytes;
        if (std::holds_alternative<ResolvedFont>(last.value)) {
            cache.fontIndex.remove(last.fontKey);
        } else {
            cache.textIndex.remove(last.textKey);
        }
        cache.order.pop_back();
    }
}

// By face and pixel size, marked as used last; emptied when the installed fonts change.
ResolvedFont& resolvedFont(const QString& face, int pixels) {
    FontCache& cache = currentFonts();
    FontKey key(face, pixels);
    auto found = cache.fontIndex.constFind(key);
    if (found != cache.fontIndex.constEnd()) {
        cache.order.splice(cache.order.begin(), cache.order, *found);
        return std::get<ResolvedFont>(cache.order.front().value);
    }
    QFont font = makeBoldFont(face, pixels);
    const int ascent = QFontMetrics(font).ascent();
    ++cache.resolutions;
    cache.order.push_front({key, {}, ResolvedFont{font, ascent, pixels}, kResolvedFontBytes});
    cache.fontIndex.insert(key, cache.order.begin());
    cache.keptBytes += kResolvedFontBytes;
    makeRoom(1);
    return std::get<ResolvedFont>(cache.order.front().value);
}

// A font that has just captured a text is needed again only for another text of its size: the
// text it drew is kept, and is what the next redraw uses. It goes to the end of the order, so that
// fonts used once to capture labels at many sizes give way before the texts they captured.
void capturedWith(const QString& face, int pixels) {
    FontCache& cache = fontCache();
    auto found = cache.fontIndex.constFind(FontKey(face, pixels));
    if (found != cache.fontIndex.constEnd())
        cache.order.splice(cache.order.end(), cache.order, *found);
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

// Keeps the text's glyphs, letting go the least recently used first when they would pass the
// bound; the font that captured them (used last) stays.
const TextGlyphs* keep(const GlyphsKey& key, TextGlyphs glyphs) {
    FontCache& cache = fontCache();
    const qint64 bytes = keptBytesOf(key, glyphs);
    cache.order.push_front({{}, key, std::move(glyphs), bytes});
    cache.textIndex.insert(key, cache.order.begin());
    cache.keptBytes += bytes;
    makeRoom(2);
    return &std::get<TextGlyphs>(cache.order.front().value);
}

const TextGlyphs* keptGlyphs(const GlyphsKey& key) {
    FontCache& cache = currentFonts();
    auto found = cache.textIndex.constFind(key);
    if (found == cache.textIndex.constEnd()) return nullptr;
    cache.order.splice(cache.order.begin(), cache.order, *found);
    return &std::get<TextGlyphs>(cache.order.front().value);
}

// Paints only the characters of the text that can set pixels of dest, where the whole text
// would have put them. Characters before the picture are left out only when there are many:
// then each is placed by its own advance, without the kerning of its neighbours. Called only
// for a text that may reach dest.
void paintVisiblePart(QImage& dest, const ResolvedFont& resolved, const QString& text, int x, int y,
                      const QColor& color) {
    constexpr qsizetype kMaxHiddenLead = 4096;
    constexpr qint64 kMaxHiddenLeadPixels = qint64{1} << 18;
    constexpr int kTrailing = 16;  // past the right edge, for kerning the advances leave out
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
    // A text that sets no pixel of the picture is neither measured, painted nor kept, and needs
    // no font of its size.
    const int pixels = std::max(1, FontPixelHeight(points));
    if (!faceMayReach(face, text, pixels, x, y, dest.size())) return;
    // Runs give the painter's pixels where the painter sets them as they are: an opaque colour
    // on 32-bit pixels.
    const bool runsFit = dest.format() == QImage::Format_RGB32 && color.alpha() == 255;
    const GlyphsKey key{face, pixels, text};
    const TextGlyphs* glyphs = runsFit ? keptGlyphs(key) : nullptr;
    if (glyphs != nullptr && glyphs->cached) {
        fillRuns(dest, *glyphs, x, y, color.rgba());
        return;
    }
    ResolvedFont& resolved = resolvedFont(face, pixels);
    if (runsFit && glyphs == nullptr) {
        const std::optional<qint64> advance = measuredAdvance(resolved, text);
        if (advance && x + *advance + canvasMargin(resolved) < 0) return;  // left of it
        if (advance && canvasPixels(resolved, *advance) <= kMaxCanvasPixels) {
            glyphs = keep(key, inkOf(resolved, text, static_cast<int>(*advance)));
            if (glyphs->cached) {
                capturedWith(face, pixels);
                fillRuns(dest, *glyphs, x, y, color.rgba());
                return;
            }
        }
    }
    paintVisiblePart(dest, resolved, text, x, y, color);
}

QRect BoldTextBounds(const QString& text, const QString& face, double points, int x, int y) {
    const int pixels = std::max(1, FontPixelHeight(points));
    const TextGlyphs* glyphs = keptGlyphs({face, pixels, text});
    if (glyphs != nullptr && glyphs->cached) return glyphs->ink.translated(x, y);
    const ResolvedFont& resolved = resolvedFont(face, pixels);
    // The box no glyph passes; measuring a huge text would cost what drawing it costs, so its
    // box runs on to the right.
    const qint64 margin = canvasMargin(resolved);
    constexpr qint64 kFarRight = 1 << 28;
    const std::optional<qint64> advance = measuredAdvance(resolved, text);
    const qint64 right = advance ? std::min(x + *advance + margin, kFarRight) : kFarRight;
    return QRect(QPoint(static_cast<int>(x - margin), static_cast<int>(y - margin)),
                 QPoint(static_cast<int>(right), static_cast<int>(y + resolved.pixels + margin)));
}

bool BoldTextMayReach(const QString& text, const QString& face, double points, int x, int y,
                      const QSize& picture) {
    return faceMayReach(face, text, std::max(1, FontPixelHeight(points)), x, y, picture);
}

TextGlyphCost KeptTextGlyphCost() {
    const FontCache& cache = fontCache();
    return {cache.keptBytes,      cache.captures,
            cache.capturedPixels, static_cast<qint64>(cache.fontIndex.size()),
            cache.resolutions,    cache.faceMeasures};
}
