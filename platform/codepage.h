#pragma once
// Code page 932 (Windows Japanese) text, as every text file and the table library speak it.
// iconv's "CP932" keeps 0x5C a backslash; "SHIFT_JIS" would turn it into a yen sign.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace codepage {

namespace detail {
// One iconv conversion, opened at its first use and reset before each use.
class Iconv {
public:
    Iconv(const char* to, const char* from) : to_(to), from_(from) {}
    ~Iconv();
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // The whole input converted; false on any invalid or unconvertible input.
    bool convert(const QByteArray& in, QByteArray& out);

private:
    const char* to_;
    const char* from_;
    void* cd_ = nullptr;
};
}  // namespace detail

// Decodes CP932 text item by item with one converter: a reader of a whole file keeps one, as
// opening a converter costs far more than converting a short item.
class Decoder {
public:
    Decoder();
    // nullopt when the bytes are not valid CP932.
    std::optional<QString> decode(const QByteArray& bytes);
    // What cannot be decoded becomes U+FFFD.
    QString decodeLenient(const QByteArray& bytes);

private:
    detail::Iconv iconv_;
};

// Encodes text as CP932 with one converter, for a writer of a whole file.
class Encoder {
public:
    Encoder();
    // nullopt when a character has no CP932 form.
    std::optional<QByteArray> encode(const QString& text);
    // "?" for each character without a CP932 form, as the system's own conversion does.
    QByteArray encodeLenient(const QString& text);

private:
    detail::Iconv iconv_;
};

// Encodes text as CP932 bytes; nullopt when a character has no CP932 form.
std::optional<QByteArray> toCp932(const QString& text);

// Encodes text as CP932 bytes, writing "?" for each character without a CP932 form, as the
// system's own conversion does.
QByteArray toCp932Lenient(const QString& text);

// Decodes CP932 bytes; nullopt when the bytes are not valid CP932.
std::optional<QString> fromCp932(const QByteArray& bytes);

// Decodes CP932 bytes, replacing what cannot be decoded with U+FFFD.
QString fromCp932Lenient(const QByteArray& bytes);

// The lines of the bytes without their ends (CRLF, CR or LF, which no double-byte character
// holds); the line end after the last line starts no line of its own.
QList<QByteArray> splitLines(const QByteArray& bytes);

// The first line (from 1) of the bytes that is not valid CP932, 0 when every line is.
int firstUndecodableLine(const QByteArray& bytes);

// Text of another encoding, named only where the bytes cannot be CP932: a UTF-8 or UTF-16 byte
// order mark (line 1), or bytes that are valid UTF-8 throughout and hold a line CP932 does not
// allow. CP932 text that happens to be valid UTF-8 as well is CP932.
struct ForeignEncoding {
    const char* name;  // "UTF-8" or "UTF-16"
    int line;
};
std::optional<ForeignEncoding> foreignEncoding(const QByteArray& bytes);

// Number of CP932 bytes of the text; a character without a CP932 form counts one byte,
// as the system's own conversion would write it as a single "?".
int byteLength(const QString& text);

}  // namespace codepage
