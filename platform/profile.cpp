#include "platform/profile.h"

#include <QFile>
#include <QList>

#include "platform/checked_file.h"
#include "platform/codepage.h"
#include "platform/own_files.h"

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

// The lines of the text without their line ends.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    return lines;
}

// The bytes of the file, within the limit; nullopt, with the reason in error, when it cannot
// be read.
std::optional<QByteArray> readBytes(const QString& path, Owner owner, QString& error) {
    return owner == Owner::Program ? checkedfile::readOwnFile(path, kMaxFileBytes, error)
                                   : checkedfile::readFile(path, kMaxFileBytes, error);
}

// The lines of the file; nullopt when it cannot be read.
std::optional<QList<QByteArray>> readLines(const QString& path, Owner owner) {
    QString error;
    const std::optional<QByteArray> bytes = readBytes(path, owner, error);
    if (!bytes) return std::nullopt;
    return splitLines(*bytes);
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

namespace {

// The value of key among lines start + 1 to end - 1, those of one section.
std::optional<QString> valueIn(const QList<QByteArray>& lines, qsizetype start, qsizetype end,
                               const QString& key) {
    for (qsizetype i = start + 1; i < end; ++i) {
        const QByteArray& line = lines[i];
        if (!isKeyLine(line, key)) continue;
        const QByteArray value = trimBlanks(line.mid(line.indexOf('=') + 1));
        return codepage::fromCp932Lenient(cutBytes(value, kMaxValueBytes));
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> readString(const QString& path, const QString& section, const QString& key,
                                  Owner owner) {
    // One key: the lines are looked through once, up to the section.
    const std::optional<QList<QByteArray>> lines = readLines(path, owner);
    if (!lines) return std::nullopt;
    const qsizetype start = findSection(*lines, section);
    if (start < 0) return std::nullopt;
    return valueIn(*lines, start, sectionEnd(*lines, start), key);
}

Snapshot::Snapshot(const QString& path, Owner owner) : lines_(readLines(path, owner)) {
    if (!lines_) return;
    const QList<QByteArray>& lines = *lines_;
    qsizetype start = 0;
    while (start < lines.size() && !sectionName(lines[start])) ++start;
    while (start < lines.size()) {
        const qsizetype end = sectionEnd(lines, start);
        const QString name = sectionName(lines[start])->toCaseFolded();
        if (!sections_.contains(name)) sections_.insert(name, Lines{start, end});
        start = end;
    }
}

std::optional<QString> Snapshot::readString(const QString& section, const QString& key) const {
    const auto found = sections_.constFind(section.toCaseFolded());
    if (found == sections_.constEnd()) return std::nullopt;
    return valueIn(*lines_, found->start, found->end, key);
}

namespace {

// The lines with the keys of one section set, as a write makes them; false, with the reason in
// error, when a name or a value cannot be written.
bool setKeys(QList<QByteArray>& lines, const QString& section, const QList<KeyValue>& values,
             QString& error) {
    // A line break would make the rest of the text lines of their own.
    auto breaksLine = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    const auto sectionBytes = codepage::toCp932(section);
    if (!sectionBytes || breaksLine(section)) {
        error = QStringLiteral("セクション名「%1」は書けません。").arg(section);
        return false;
    }
    for (const KeyValue& kv : values) {
        const auto keyBytes = codepage::toCp932(kv.key);
        const auto valueBytes = codepage::toCp932(kv.value);
        if (!keyBytes || !valueBytes || breaksLine(kv.key) || breaksLine(kv.value)) {
            error = QStringLiteral("「%1」の値は書けません。").arg(kv.key);
            return false;
        }
        const QByteArray keyLine = *keyBytes + '=' + *valueBytes;
        const qsizetype start = findSection(lines, section);
        if (start < 0) {
            lines.append('[' + *sectionBytes + ']');
            lines.append(keyLine);
            continue;
        }
        const qsizetype end = sectionEnd(lines, start);
        qsizetype found = -1;
        for (qsizetype i = start + 1; i < end && found < 0; ++i) {
            if (isKeyLine(lines[i], kv.key)) found = i;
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
    return true;
}

QByteArray joinLines(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines) bytes += line + "\r\n";
    return bytes;
}

// The file's bytes and lines as a write starts from: none for a missing file; false when a file
// that is there cannot be read, which must not be replaced by a few keys.
bool linesToWrite(const QString& path, QByteArray& old, QList<QByteArray>& lines, QString& error) {
    if (!ownfiles::present(path)) return true;
    const std::optional<QByteArray> bytes = readBytes(path, Owner::Program, error);
    if (!bytes) return false;
    old = *bytes;
    lines = splitLines(old);
    return true;
}

}  // namespace

bool writeStrings(const QString& path, const QString& section, const QList<KeyValue>& values,
                  QString& error) {
    QList<QByteArray> lines;
    QByteArray old;
    if (!linesToWrite(path, old, lines, error)) return false;
    if (!setKeys(lines, section, values, error)) return false;
    const QByteArray bytes = joinLines(lines);
    // Nothing to write: a full disk cannot then cost the file.
    if (bytes == old) return true;
    if (bytes.size() > kMaxFileBytes) {
        error = QStringLiteral("ファイルが大きすぎます（読めるのは %1 バイトまでです）。")
                    .arg(kMaxFileBytes);
        return false;
    }
    return checkedfile::replaceOwnFile(path, bytes, error);
}

std::optional<qint64> sizeWritten(const QString& path, const QList<SectionKeys>& writes,
                                  QString& error) {
    QList<QByteArray> lines;
    QByteArray old;
    if (!linesToWrite(path, old, lines, error)) return std::nullopt;
    for (const SectionKeys& w : writes) {
        if (!setKeys(lines, w.section, w.values, error)) return std::nullopt;
    }
    return joinLines(lines).size();
}

bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value, QString& error) {
    return writeStrings(path, section, {{key, value}}, error);
}

bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value) {
    QString error;
    return writeString(path, section, key, value, error);
}

QString fixedField(const QString& text, int width) { return text.left(width).leftJustified(width); }

}  // namespace profile
