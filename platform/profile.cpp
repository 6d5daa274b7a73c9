#include "platform/profile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include "platform/codepage.h"

namespace profile {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimBlanks(const QByteArray& bytes) {
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && isBlank(bytes[first])) ++first;
    while (last > first && isBlank(bytes[last - 1])) --last;
    return bytes.mid(first, last - first);
}

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The first maxBytes bytes, one less when that would split a double-byte character.
QByteArray cutBytes(const QByteArray& bytes, int maxBytes) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype width = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + width > maxBytes) break;
        i += width;
    }
    return bytes.left(i);
}

// The lines of the file without their line ends; nullopt when it cannot be read.
std::optional<QList<QByteArray>> readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    return lines;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionName(const QByteArray& line) {
    const QString text = codepage::fromCp932Lenient(trimBlanks(line));
    if (!text.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    return text.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// True when the line gives a value for key ("key=value").
bool isKeyLine(const QByteArray& line, const QString& key) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    const QString name = codepage::fromCp932Lenient(trimBlanks(line.left(eq)));
    return name.compare(key, Qt::CaseInsensitive) == 0;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the "[section]" line, or -1.
qsizetype findSection(const QList<QByteArray>& lines, const QString& section) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (name && sameName(*name, section)) return i;
    }
    return -1;
}

// Index of the line after the last line of the section that starts at sectionLine.
qsizetype sectionEnd(const QList<QByteArray>& lines, qsizetype sectionLine) {
    qsizetype i = sectionLine + 1;
    while (i < lines.size() && !sectionName(lines[i])) ++i;
    return i;
}

}  // namespace

std::optional<QString> readString(const QString& path, const QString& section, const QString& key) {
    const auto lines = readLines(path);
    if (!lines) return std::nullopt;
    const qsizetype start = findSection(*lines, section);
    if (start < 0) return std::nullopt;
    const qsizetype end = sectionEnd(*lines, start);
    for (qsizetype i = start + 1; i < end; ++i) {
        const QByteArray& line = (*lines)[i];
        if (!isKeyLine(line, key)) continue;
        const QByteArray value = trimBlanks(line.mid(line.indexOf('=') + 1));
        return codepage::fromCp932Lenient(cutBytes(value, kMaxValueBytes));
    }
    return std::nullopt;
}

bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value) {
    // A line break would make the rest of the text lines of their own.
    for (const QString* text : {&section, &key, &value}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n'))) return false;
    }
    const auto sectionBytes = codepage::toCp932(section);
    const auto keyBytes = codepage::toCp932(key);
    const auto valueBytes = codepage::toCp932(value);
    if (!sectionBytes || !keyBytes || !valueBytes) return false;
    const QByteArray keyLine = *keyBytes + '=' + *valueBytes;

    QList<QByteArray> lines;
    if (QFile::exists(path)) {
        // A file that is there but cannot be read must not be replaced by one key.
        auto existing = readLines(path);
        if (!existing) return false;
        lines = std::move(*existing);
    }

    const qsizetype start = findSection(lines, section);
    if (start < 0) {
        lines.append('[' + *sectionBytes + ']');
        lines.append(keyLine);
    } else {
        const qsizetype end = sectionEnd(lines, start);
        qsizetype found = -1;
        for (qsizetype i = start + 1; i < end && found < 0; ++i) {
            if (isKeyLine(lines[i], key)) found = i;
        }
        if (found >= 0) {
            lines[found] = keyLine;
        } else {
            // After the section's last line that is not blank.
            qsizetype at = end;
            while (at > start + 1 && trimBlanks(lines[at - 1]).isEmpty()) --at;
            lines.insert(at, keyLine);
        }
    }

    QByteArray bytes;
    for (const QByteArray& line : lines) bytes += line + "\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString fixedField(const QString& text, int width) { return text.left(width).leftJustified(width); }

}  // namespace profile
