#include "platform/codepage.h"

#include <iconv.h>

#include <QList>

#include <cerrno>
#include <vector>

namespace codepage {
namespace {

// Runs one whole conversion; false on any invalid or unconvertible input.
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> buffer(static_cast<size_t>(in.size()) * 4 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    if (ok) ok = iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok || inLeft != 0) return false;
    out = QByteArray(buffer.data(), static_cast<qsizetype>(buffer.size() - outLeft));
    return true;
}

}  // namespace

std::optional<QByteArray> toCp932(const QString& text) {
    QByteArray out;
    if (!convert("CP932", "UTF-8", text.toUtf8(), out)) return std::nullopt;
    return out;
}

QByteArray toCp932Lenient(const QString& text) {
    if (auto whole = toCp932(text)) return *whole;
    QByteArray out;
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        auto encoded = toCp932(one);
        out += encoded ? *encoded : QByteArray("?");
    }
    return out;
}

std::optional<QString> fromCp932(const QByteArray& bytes) {
    QByteArray out;
    if (!convert("UTF-8", "CP932", bytes, out)) return std::nullopt;
    return QString::fromUtf8(out);
}

QString fromCp932Lenient(const QByteArray& bytes) {
    if (auto whole = fromCp932(bytes)) return *whole;
    QString result;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        const qsizetype width = (doubleByte && i + 1 < bytes.size()) ? 2 : 1;
        if (auto part = fromCp932(bytes.mid(i, width))) {
            result += *part;
        } else {
            result += QChar(0xFFFD);
        }
        i += width;
    }
    return result;
}

int byteLength(const QString& text) { return static_cast<int>(toCp932Lenient(text).size()); }

}  // namespace codepage
