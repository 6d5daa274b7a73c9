#pragma once
// A short fingerprint of a picture's size and pixels, for tests that pin a drawing byte for byte.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QString>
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

// For the message of a digest that differs: writes the picture that was drawn as name.png into
// $MORVEL_PNG_OUT, else into the folder the test runs in, and says where, so that it can be
// looked at beside a picture of the expected drawing (tools/render_row makes one).
inline std::string keptPicture(const QImage& picture, const QString& name) {
    QString folder = qEnvironmentVariable("MORVEL_PNG_OUT");
    if (folder.isEmpty()) folder = QDir::currentPath();
    QString file = name;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString path = QDir(folder).absoluteFilePath(file + QStringLiteral(".png"));
    if (!picture.save(path, "PNG"))
        return "the picture could not be written to " + path.toStdString();
    return "the picture drawn is " + path.toStdString();
}
