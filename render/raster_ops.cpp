#include "render/raster_ops.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

constexpr auto andPixel = [](QRgb d, QRgb s) { return (d & s) | 0xFF000000; };

QRgb sourcePixel(const QImage& source, int x, int y) {
    if (x < 0 || y < 0 || x >= source.width() || y >= source.height()) return kWhite;
    return source.pixel(x, y);
}

// The source as 32-bit pixels that read like QImage::pixel (the alpha byte is set by the caller).
QImage thirtyTwoBit(const QImage& source) {
    switch (source.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return source;
        default:
            return source.convertToFormat(QImage::Format_RGB32);
    }
}

template <typename Combine>
void copyWith(QImage& dest, int x, int y, int width, int height, const QImage& source, int sx,
              int sy, Combine combine) {
    // A shallow copy holds the source as it is: when it is the destination itself (or shares its
    // pixels), writing detaches the destination and the copy keeps the pixels to read.
    const QImage from = thirtyTwoBit(source);
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int right = std::min(dest.width(), x + std::max(width, 0));
    const int bottom = std::min(dest.height(), y + std::max(height, 0));
    if (left >= right || top >= bottom) return;
    // Destination columns whose source column lies inside the source; white elsewhere.
    const int inLeft = std::clamp(x - sx, left, right);
    const int inRight = std::clamp(x - sx + from.width(), inLeft, right);
    // One detach for the whole copy, not one per scan line.
    uchar* const bits = dest.bits();
    const qsizetype stride = dest.bytesPerLine();
    const uchar* const fromBits = from.constBits();
    const qsizetype fromStride = from.bytesPerLine();
    for (int dy = top; dy < bottom; ++dy) {
        auto* row = reinterpret_cast<QRgb*>(bits + dy * stride);
        const int fy = sy + dy - y;
        if (fy < 0 || fy >= from.height()) {
            for (int dx = left; dx < right; ++dx) row[dx] = combine(row[dx], kWhite);
            continue;
        }
        const auto* line = reinterpret_cast<const QRgb*>(fromBits + fy * fromStride);
        const int shift = sx - x;
        for (int dx = left; dx < inLeft; ++dx) row[dx] = combine(row[dx], kWhite);
        for (int dx = inLeft; dx < inRight; ++dx) row[dx] = combine(row[dx], line[dx + shift]);
        for (int dx = inRight; dx < right; ++dx) row[dx] = combine(row[dx], kWhite);
    }
}

// The pixels of a glyph picture that are not white, as runs of each scan line. ANDing white into
// an opaque 32-bit picture changes nothing, so a glyph is ANDed in run by run: a note head, a
// sign or a rest sets only a part of its box.
struct InkRun {
    int line;
    int left;
    int right;  // one past the last pixel
};

struct GlyphInk {
    std::vector<InkRun> runs;    // line by line, left to right
    std::vector<int> lineStart;  // the first run of each line, and the end of the last
};

// Pictures up to this size are glyphs; larger ones (whole rows) are copied pixel by pixel.
constexpr qint64 kMaxGlyphPixels = qint64{1} << 14;
// Glyph pictures are few; the runs of pictures that are gone stop being kept past this many.
constexpr size_t kMaxGlyphs = 512;

bool isWhite(QRgb pixel) { return (pixel & 0x00FFFFFF) == 0x00FFFFFF; }

GlyphInk inkOf(const QImage& glyph) {
    GlyphInk ink;
    ink.lineStart.reserve(static_cast<size_t>(glyph.height()) + 1);
    const int w = glyph.width();
    for (int fy = 0; fy < glyph.height(); ++fy) {
        ink.lineStart.push_back(static_cast<int>(ink.runs.size()));
        const auto* line = reinterpret_cast<const QRgb*>(glyph.constScanLine(fy));
        int fx = 0;
        while (fx < w) {
            if (isWhite(line[fx])) {
                ++fx;
                continue;
            }
            const int left = fx;
            while (fx < w && !isWhite(line[fx])) ++fx;
            ink.runs.push_back({fy, left, fx});
        }
    }
    ink.lineStart.push_back(static_cast<int>(ink.runs.size()));
    return ink;
}

// The runs of a 32-bit glyph picture, by its cache key: the key changes whenever the picture's
// pixels may have been written.
const GlyphInk& glyphInk(const QImage& glyph) {
    static std::unordered_map<qint64, GlyphInk> known;
    const qint64 key = glyph.cacheKey();
    auto found = known.find(key);
    if (found != known.end()) return found->second;
    if (known.size() >= kMaxGlyphs) known.clear();
    return known.emplace(key, inkOf(glyph)).first->second;
}

bool isGlyph(const QImage& dest, const QImage& source) {
    if (dest.format() != QImage::Format_RGB32) return false;
    switch (source.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return qint64{source.width()} * source.height() <= kMaxGlyphPixels;
        default:
            return false;
    }
}

// AndCopy of a glyph: only its ink runs are read and ANDed in; everything else the box covers
// stays as it is.
void andCopyGlyph(QImage& dest, int x, int y, int width, int height, const QImage& source,
                  int sx, int sy) {
    // A glyph that is the destination itself is read as it was before the copy. Another image
    // sharing the pixels keeps them when the destination detaches.
    const QImage before = &source == &dest ? source : QImage();
    const QImage& from = &source == &dest ? before : source;
    const GlyphInk& ink = glyphInk(from);
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int right = std::min(dest.width(), x + std::max(width, 0));
    const int bottom = std::min(dest.height(), y + std::max(height, 0));
    if (left >= right || top >= bottom) return;
    const int shift = sx - x;  // source column of destination column dx: dx + shift
    const int lineShift = sy - y;
    const int firstLine = std::clamp(top + lineShift, 0, from.height());
    const int endLine = std::clamp(bottom + lineShift, firstLine, from.height());
    const int begin = ink.lineStart[firstLine];
    const int end = ink.lineStart[endLine];
    if (begin == end) return;
    // Source columns the box shows; when they hold the whole glyph no run is cut.
    const int fromLeft = left + shift;
    const int fromRight = right + shift;
    const bool uncut = fromLeft <= 0 && fromRight >= from.width();
    uchar* const bits = dest.bits();  // one detach for the whole copy
    const qsizetype stride = dest.bytesPerLine();
    const uchar* const fromBits = from.constBits();
    const qsizetype fromStride = from.bytesPerLine();
    for (int r = begin; r < end; ++r) {
        const InkRun& run = ink.runs[r];
        int runLeft = run.left;
        int runRight = run.right;
        if (!uncut) {
            runLeft = std::max(runLeft, fromLeft);
            runRight = std::min(runRight, fromRight);
            if (runLeft >= runRight) continue;
        }
        const auto* s = reinterpret_cast<const QRgb*>(fromBits + run.line * fromStride) + runLeft;
        auto* d = reinterpret_cast<QRgb*>(bits + (run.line - lineShift) * stride) + runLeft - shift;
        for (int i = 0, n = runRight - runLeft; i < n; ++i) d[i] = andPixel(d[i], s[i]);
    }
}

}  // namespace

void AndCopy(QImage& dest, int x, int y, int width, int height, const QImage& source, int sx,
             int sy) {
    if (isGlyph(dest, source)) {
        andCopyGlyph(dest, x, y, width, height, source, sx, sy);
        return;
    }
    copyWith(dest, x, y, width, height, source, sx, sy,
             andPixel);
}

void PlainCopy(QImage& dest, int x, int y, int width, int height, const QImage& source, int sx,
               int sy) {
    copyWith(dest, x, y, width, height, source, sx, sy,
             [](QRgb, QRgb s) { return s | 0xFF000000; });
}

void StretchAndCopy(QImage& dest, const QRect& target, const QImage& source, const QRect& from) {
    if (target.width() <= 0 || target.height() <= 0 || from.width() <= 0 || from.height() <= 0) {
        return;
    }
    QImage stretched(target.size(), QImage::Format_RGB32);
    const double fx = static_cast<double>(from.width()) / target.width();
    const double fy = static_cast<double>(from.height()) / target.height();
    for (int j = 0; j < target.height(); ++j) {
        const int y0 = static_cast<int>(std::floor(j * fy));
        const int y1 = std::max(y0 + 1, static_cast<int>(std::ceil((j + 1) * fy)));
        for (int i = 0; i < target.width(); ++i) {
            const int x0 = static_cast<int>(std::floor(i * fx));
            const int x1 = std::max(x0 + 1, static_cast<int>(std::ceil((i + 1) * fx)));
            QRgb value = kWhite;
            for (int v = y0; v < y1; ++v) {
                for (int u = x0; u < x1; ++u) {
                    value &= sourcePixel(source, from.x() + u, from.y() + v);
                }
            }
            stretched.setPixel(i, j, value);
        }
    }
    // Made for this call alone: not kept as a glyph.
    copyWith(dest, target.x(), target.y(), target.width(), target.height(), stretched, 0, 0,
             andPixel);
}
