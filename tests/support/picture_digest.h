#pragma once
// A short fingerprint of a picture's size and pixels, for tests that pin a drawing byte for byte.

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <string>

// The first 16 hex digits of the SHA-1 of the picture's size and pixels.
inline std::string digest(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                    static_cast<qsizetype>(image.width()) * 4));
    }
    return hash.result().toHex().left(16).toStdString();
}
