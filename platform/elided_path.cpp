/*
 * Shortens a path to a pixel width, using a binary search for how much of its folders fits.
 */
#include "platform/elided_path.h"

#include <QFontMetrics>
#include <algorithm>

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString ellipsis(QChar(0x2026));
    const QString name = separator < 0 ? QString() : path.mid(separator);
    if (separator <= 0 || metrics.horizontalAdvance(ellipsis + name) > width) {
        return metrics.elidedText(path, Qt::ElideMiddle, width);
    }
    // The longest head of the folders that still fits.
    const QString folders = path.left(separator);
    // Length 0 was found to fit above, and the loop narrows the gap to one: with 8 characters it
    // tries 4, then 6 or 2.
    qsizetype fits = 0;
    qsizetype tooLong = folders.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(folders.left(middle) + ellipsis + name) <= width) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    // A cut inside a surrogate pair would leave half a character, so it moves back one unit.
    if (fits > 0 && folders[fits - 1].isHighSurrogate()) --fits;
    return folders.left(fits) + ellipsis + name;
}
