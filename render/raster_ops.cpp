#include "render/raster_ops.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

QRgb sourcePixel(const QImage& source, int x, int y) {
    if (x < 0 || y < 0 || x >= source.width() || y >= source.height()) return kWhite;
    return source.pixel(x, y);
}

template <typename Combine>
void copyWith(QImage& dest, int x, int y, int width, int height, const QImage& source, int sx,
              int sy, Combine combine) {
    // The source is read in full before anything is written: it may be the destination itself.
    QImage from(width > 0 ? width : 0, height > 0 ? height : 0, QImage::Format_RGB32);
    for (int j = 0; j < from.height(); ++j) {
        for (int i = 0; i < from.width(); ++i)
            from.setPixel(i, j, sourcePixel(source, sx + i, sy + j));
    }
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int right = std::min(dest.width(), x + width);
    const int bottom = std::min(dest.height(), y + height);
    for (int dy = top; dy < bottom; ++dy) {
        auto* row = reinterpret_cast<QRgb*>(dest.scanLine(dy));
        for (int dx = left; dx < right; ++dx)
            row[dx] = combine(row[dx], from.pixel(dx - x, dy - y));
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
