#include "render/raster_ops.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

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

}  // namespace

void AndCopy(QImage& dest, int x, int y, int width, int height, const QImage& source, int sx,
             int sy) {
    copyWith(dest, x, y, width, height, source, sx, sy,
             [](QRgb d, QRgb s) { return (d & s) | 0xFF000000; });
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
    AndCopy(dest, target.x(), target.y(), target.width(), target.height(), stretched);
}
