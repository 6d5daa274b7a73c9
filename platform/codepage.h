#pragma once
// Code page 932 (Windows Japanese) text, as every text file and the table library speak it.
// iconv's "CP932" keeps 0x5C a backslash; "SHIFT_JIS" would turn it into a yen sign.

#include <QByteArray>
#include <QString>
#include <optional>

namespace codepage {

// Encodes text as CP932 bytes; nullopt when a character has no CP932 form.
std::optional<QByteArray> toCp932(const QString& text);

// Encodes text as CP932 bytes, writing "?" for each character without a CP932 form, as the
// system's own conversion does.
QByteArray toCp932Lenient(const QString& text);

// Decodes CP932 bytes; nullopt when the bytes are not valid CP932.
std::optional<QString> fromCp932(const QByteArray& bytes);

// Decodes CP932 bytes, replacing what cannot be decoded with U+FFFD.
QString fromCp932Lenient(const QByteArray& bytes);

// Number of CP932 bytes of the text; a character without a CP932 form counts one byte,
// as the system's own conversion would write it as a single "?".
int byteLength(const QString& text);

}  // namespace codepage
