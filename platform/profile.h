#pragma once
// Private-profile files: "[section]" lines and "key=value" lines in code page 932 with CRLF
// line ends. Section and key names compare without regard to case. A write rewrites the whole
// file through the checked writer and keeps every other line as it was; a missing file, section
// or key is created; a write that changes nothing leaves the file untouched.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace profile {

// Longest value a read gives, in bytes (a double-byte character is never split).
constexpr int kMaxValueBytes = 254;
// Longest file read or written: many times what the program's keys take in their fixed fields.
constexpr qint64 kMaxFileBytes = 64 * 1024;

// Whose file is read. The program's own (the settings file of its working folder) is read only
// when it is a file of this user and not a symbolic link; any other file as named. A write is
// always to the program's own file.
enum class Owner { Program, Anyone };

// The value of key in section, blanks at both ends removed and cut at kMaxValueBytes;
// nullopt when the file, the section or the key is missing, or the file cannot be read.
std::optional<QString> readString(const QString& path, const QString& section, const QString& key,
                                  Owner owner = Owner::Program);

// The file read once, for a reader that takes many keys in a row: each readString gives what
// the function above gives for the file as it was when read.
class Snapshot {
public:
    explicit Snapshot(const QString& path, Owner owner = Owner::Program);
    std::optional<QString> readString(const QString& section, const QString& key) const;

private:
    // The lines from a section's name line to the next section.
    struct Lines {
        qsizetype start;
        qsizetype end;
    };
    std::optional<QList<QByteArray>> lines_;
    // The first section of each name, case folded: the one a read looks in. Found once, as the
    // settings loader asks for some hundred keys.
    QHash<QString, Lines> sections_;
};

// Sets key in section to value. False when a name or the value has no code page 932 form or
// holds a line break, or the file cannot be written; the file then stays as it was.
bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value);
// The same, with the reason of a failure in error.
bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value, QString& error);

struct KeyValue {
    QString key;
    QString value;
};
// Sets several keys of one section in one write: all of them or, on failure, none.
bool writeStrings(const QString& path, const QString& section, const QList<KeyValue>& values,
                  QString& error);

struct SectionKeys {
    QString section;
    QList<KeyValue> values;
};
// The size in bytes the file would have after the writes, made in turn by writeStrings, without
// writing it; nullopt, with the reason in error, when one of them could not be made.
std::optional<qint64> sizeWritten(const QString& path, const QList<SectionKeys>& writes,
                                  QString& error);

// The text left-aligned in a field of width characters filled with blanks, cut at width.
QString fixedField(const QString& text, int width = 256);

}  // namespace profile
