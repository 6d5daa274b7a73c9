#pragma once
// Line records: the text convention shared by the TAB, recovery and exchange files. A record is
// one line of items separated by "," and ended by CRLF, in code page 932; a string item stands
// between double quotes, a number plainly. A reader takes exactly the items a record has,
// wherever the line ends fall. The measure string record and the note record have 42, 51 or 58
// items by the string count in force (LineCnt 3, other, 5).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/score_store.h"
#include "platform/bounded_array.h"
#include "platform/codepage.h"

// Work records of the file routines (items 0..100, all 0 or "" when created).
using StrRec = BArray<QString, 0, 100>;
using IntRec = BArray<int16_t, 0, 100>;

// A record file that cannot be read as it stands: the text says what, firstLine() to lastLine()
// where when the thrower knows it (0: the caller names the lines of the record).
class RecordFileError : public std::runtime_error {
public:
    explicit RecordFileError(const std::string& what, int firstLine = 0, int lastLine = 0)
        : std::runtime_error(what), first_(firstLine), last_(std::max(firstLine, lastLine)) {}
    int firstLine() const { return first_; }
    int lastLine() const { return last_; }

private:
    int first_;
    int last_;
};

// Items of the measure string record and of the note record for a string count.
int RecordLength(int16_t lineCnt);

// Reads the records of one file from its bytes.
class RecordReader {
public:
    explicit RecordReader(QByteArray bytes);

    // True when nothing but blanks and line ends is left.
    bool atEnd() const;
    // Back to the start of the file.
    void rewind();
    // Line number (from 1) of the next item, for messages.
    int line() const { return line_; }
    // The first line that is not blank of the record being read, or of the last one read: where
    // a person sees it. A record starts with the first item after the end of the one before,
    // an empty item of a blank line included; blank lines read as items make a record only
    // because something follows them, so a record of blank lines alone shows on the line of
    // what follows.
    int recordContentLine() const;
    // The lines a refusal names for an error met while reading here: the error's own, else those
    // of the record just read, as "5 行目", or "3〜5 行目" for a record read across line ends
    // where the reader cannot tell which of its lines is wrong.
    QString faultLines(const RecordFileError& error) const;

    // The errors of the items and records read here name the lines of the record up to the item
    // (at the end of the file, up to the last item read).
    // One item as text; throws RecordFileError at the end of the file, for a quoted item that
    // does not end on its line and for a double quote inside a plain item: no writer can write
    // such an item back.
    QString readItem();
    // One item as a 16-bit integer (an empty item is 0); throws RecordFileError when it is not
    // a whole number in -32768..32767.
    int16_t readInt();
    // Throws RecordFileError unless the item just read ended its line (or the file): a record
    // that leaves items on its line was written for another record length. Ends the record.
    void expectRecordEnd(int items);

    // One record of RecordLength(lineCnt) items, ending at a line end.
    void FileStrRec(StrRec& rec, int16_t lineCnt);
    void FileIntRec(IntRec& rec, int16_t lineCnt);

private:
    enum class Ending { Comma, LineEnd, FileEnd };
    // The next item, a view into the file's bytes up to the next read.
    QByteArrayView takeItem(bool& quoted);
    void consumeEnding();
    [[noreturn]] void failAtItem(const QString& text) const;

    QByteArray bytes_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int itemLine_ = 1;
    int recordFirstLine_ = 1;
    qsizetype recordStart_ = 0;
    bool inRecord_ = false;
    Ending lastEnding_ = Ending::FileEnd;
    codepage::Decoder decoder_;
};

// Builds the text of one file, record by record.
class RecordWriter {
public:
    // A string item. A double quote in the text becomes "'" and a line break a blank, so that
    // the record stays whole; a character without a code page 932 form becomes "?".
    void item(const QString& text);
    // A 16-bit integer item.
    void item(int16_t value);
    // A number in its shortest decimal form, with a decimal point only for a fraction.
    void number(double value);
    // Ends the record with CRLF.
    void endRecord();

    void FileStrRec(const StrRec& rec, int16_t lineCnt);
    void FileIntRec(const IntRec& rec, int16_t lineCnt);

    QByteArray bytes() const {
        return QByteArray(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
    }

private:
    void separate();

    // A whole row is some ten thousand items: appends to a plain buffer, copied once at the end.
    std::string bytes_;
    bool lineStarted_ = false;
    codepage::Encoder encoder_;
};

// The bytes of a whole file; nullopt, with the reason in error, when it cannot be read or holds
// more than maxBytes bytes (a negative maxBytes: no limit).
std::optional<QByteArray> ReadRecordFile(const QString& path, QString& error, qint64 maxBytes = -1);

// Replaces the file by the bytes through a temporary file, so that a failed write keeps the
// old file; false, with the reason in error, when it fails.
bool WriteRecordFile(const QString& path, const QByteArray& bytes, QString& error);
// Says how a whole-file write of path went, kind naming the file ("TABファイル"): why it failed,
// or what is not sure about one that went through (its name may not be on the disk yet); silent
// for a write that is sure. Returns written.
bool ReportWrite(const QString& kind, const QString& path, bool written, const QString& error);

// Writes one note record for every note of measures 0..measureCount - 1 of row dan (item 1 =
// dan). rec must come with items 6 to 9 and the spare items at 0.
void WriteDanRecords(RecordWriter& out, IntRec& rec, const DanRec& row, int16_t dan,
                     int16_t measureCount, int16_t lineCnt);

// Throws RecordFileError unless the note record can be stored: measure 0..7, note count 1..24,
// note number 1..count, byte items 0..255 and note value codes of sounding strings. legacy:
// items 4 to 8 are the old flags.
void CheckOnpuRec(const IntRec& rec, bool legacy, int16_t lineCnt);

// Throws RecordFileError, with the line, unless the notes of every measure are numbered 1 to
// the measure's note count once each, as the drawing and the writer take them, and lie in
// measures 0..measureCount - 1. lines[i] is the line of notes[i]; byRow: the notes are of the
// rows their item 1 names.
void CheckNoteSet(const std::vector<IntRec>& notes, const std::vector<int>& lines, int measureCount,
                  bool byRow);

// Stores a checked note record into row and counts the controls the row window will need
// (labPosMax for fret labels, kyufuMax for rests).
void SetOnpuFromRec(const IntRec& rec, bool legacy, DanRec& row, int16_t lineCnt,
                    int16_t& labPosMax, int16_t& kyufuMax);
