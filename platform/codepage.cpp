/*
 * Converts between Unicode strings and code page 932 bytes, with iconv doing the work for text
 * beyond ASCII and UTF-8 as the go-between. The strict calls convert a whole text or give nullopt.
 * The lenient ones try the strict call first and go character by character only when it fails, so
 * a substitute replaces just what cannot be converted. The line functions use the strict decoder
 * to find where bytes stop being code page 932.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <QList>
#include <algorithm>
#include <vector>

namespace codepage {
namespace detail {

namespace {
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
}

Iconv::~Iconv() {
    // Null means never opened and -1 means iconv_open failed; neither may be passed to
    // iconv_close.
    if (cd_ != nullptr && static_cast<iconv_t>(cd_) != kNoConverter) {
        iconv_close(static_cast<iconv_t>(cd_));
    }
}

bool Iconv::convert(const QByteArray& in, QByteArray& out) {
    // A failed open stores -1, not null, so it is not tried again and each later call returns
    // false.
    if (cd_ == nullptr) cd_ = iconv_open(to_, from_);
    const auto cd = static_cast<iconv_t>(cd_);
    if (cd == kNoConverter) return false;
    // A conversion that failed half way leaves its shift state behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Four output bytes for each input byte, plus 16 that keep the buffer from being empty: 3
    // bytes in give room for 28.
    std::vector<char> buffer(static_cast<size_t>(in.size()) * 4 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    // The call without input writes out what the converter still holds back. The caller's out is
    // assigned only after this, so a failed conversion leaves it untouched.
    if (ok) ok = iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1);
    if (!ok || inLeft != 0) return false;
    out = QByteArray(buffer.data(), static_cast<qsizetype>(buffer.size() - outLeft));
    return true;
}

}  // namespace detail

namespace {

// Code page 932 agrees with ASCII below 0x80, so such text needs no converter at all.
bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

Decoder::Decoder() : iconv_("UTF-8", "CP932") {}

std::optional<QString> Decoder::decode(const QByteArray& bytes) {
    // Empty input counts as ASCII, so it gives an empty string and not nullopt, even where no
    // converter can be opened.
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    QByteArray out;
    if (!iconv_.convert(bytes, out)) return std::nullopt;
    return QString::fromUtf8(out);
}

QString Decoder::decodeLenient(const QByteArray& bytes) {
    if (auto whole = decode(bytes)) return *whole;
    QString result;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // These lead bytes take the next byte with them. For 41 82 A0 81 the widths are 1, 2 and
        // 1: the last byte is a lead with nothing after it, so it fails alone.
        const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        const qsizetype width = (doubleByte && i + 1 < bytes.size()) ? 2 : 1;
        if (auto part = decode(bytes.mid(i, width))) {
            result += *part;
        } else {
            // One mark stands for the whole item, so a pair that fails gives one U+FFFD, not two.
            result += QChar(0xFFFD);
        }
        i += width;
    }
    return result;
}

Encoder::Encoder() : iconv_("CP932", "UTF-8") {}

std::optional<QByteArray> Encoder::encode(const QString& text) {
    if (isAscii(text)) return text.toLatin1();
    QByteArray out;
    if (!iconv_.convert(text.toUtf8(), out)) return std::nullopt;
    return out;
}

QByteArray Encoder::encodeLenient(const QString& text) {
    if (auto whole = encode(text)) return *whole;
    QByteArray out;
    // Taken by code point, as a character beyond U+FFFF is two UTF-16 units and would otherwise
    // give two question marks.
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        auto encoded = encode(one);
        out += encoded ? *encoded : QByteArray("?");
    }
    return out;
}

std::optional<QByteArray> toCp932(const QString& text) { return Encoder().encode(text); }

QByteArray toCp932Lenient(const QString& text) { return Encoder().encodeLenient(text); }

std::optional<QString> fromCp932(const QByteArray& bytes) { return Decoder().decode(bytes); }

QString fromCp932Lenient(const QByteArray& bytes) { return Decoder().decodeLenient(bytes); }

QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines << bytes.mid(start, i - start);
        // Steps over the LF of a CRLF, which would otherwise add an empty line: "a\r\nb" gives two
        // lines, "a\n\nb" three.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines << bytes.mid(start);
    return lines;
}

int firstUndecodableLine(const QByteArray& bytes) {
    Decoder decoder;
    const QList<QByteArray> lines = splitLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!decoder.decode(lines[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

std::optional<ForeignEncoding> foreignEncoding(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return ForeignEncoding{"UTF-8", 1};
    // Tested before the UTF-8 check below, which would give nullopt here: FF and FE never occur in
    // valid UTF-8.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return ForeignEncoding{"UTF-16", 1};
    // Most CP932 text with kanji or kana is not valid UTF-8: the cheap tests come first.
    if (isAscii(bytes) || !bytes.isValidUtf8()) return std::nullopt;
    if (const int line = firstUndecodableLine(bytes); line > 0)
        return ForeignEncoding{"UTF-8", line};
    return std::nullopt;
}

int byteLength(const QString& text) { return static_cast<int>(toCp932Lenient(text).size()); }

}  // namespace codepage
