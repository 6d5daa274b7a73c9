/*
 * Reads and writes comma-separated record files in code page 932 and turns note records into the
 * in-memory row and back. RecordReader keeps one position over the file's bytes: takeItem cuts out
 * an item, readItem and readInt convert it, and the record functions call these a fixed number of
 * times and then demand a line or file end. RecordWriter builds the same layout in its own buffer.
 * For notes, CheckOnpuRec must accept a record before CheckNoteSet and SetOnpuFromRec use its
 * numbers as indexes. Bad input surfaces as RecordFileError, with lines when they are known.
 */
#include "documents/record_file.h"

#include <algorithm>
#include <charconv>

#include "core/messages.h"
#include "core/note_length.h"
#include "core/vb_math.h"
#include "platform/checked_file.h"
#include "platform/codepage.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
// The c >= 0 test keeps the bytes of two-byte characters, negative where char is signed, from
// counting as control characters.
bool isControl(char c) { return (c >= 0 && c < 0x20) || c == 0x7f; }

// Carries no line numbers; faultLines then falls back on the lines of the record read last.
[[noreturn]] void fail(const QString& text) { throw RecordFileError(text.toStdString()); }

bool isNoteValueCode(int code) { return (code >= 0 && code <= 8) || (code >= 21 && code <= 25); }

// Checks before narrowing, so 256 is refused instead of becoming 0. The checks below call it for
// this effect alone and mostly drop the result.
uint8_t byteItem(int16_t value, const char* field) {
    if (value < 0 || value > 255) {
        fail(QStringLiteral("%1 の値 %2 が 0〜255 の範囲にありません。")
                 .arg(QLatin1String(field))
                 .arg(value));
    }
    return static_cast<uint8_t>(value);
}

}  // namespace

// Ten leading items plus eight for each of lineCnt + 1 strings: 3 gives 10 + 4 * 8 = 42 and 5
// gives 10 + 6 * 8 = 58. For 4 the strings end at item 49, but a record has 51 items, one more
// than the formula gives.
int RecordLength(int16_t lineCnt) {
    if (lineCnt == 3) return 42;
    if (lineCnt == 5) return 58;
    return 51;
}

// ---- Reading ----

RecordReader::RecordReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

// Looks ahead without moving pos_, so blanks and empty lines after the last record do not count as
// the start of another.
bool RecordReader::atEnd() const {
    for (qsizetype i = pos_; i < bytes_.size(); ++i) {
        const char c = bytes_[i];
        if (!isBlank(c) && !isLineEnd(c)) return false;
    }
    return true;
}

// Finds the line of the first visible character from the record's start on. When a record began on
// an empty line, that character can lie below the last item read; if only blanks and line ends
// remain, the last item's line is the answer.
int RecordReader::recordContentLine() const {
    int line = recordFirstLine_;
    for (qsizetype i = recordStart_; i < bytes_.size(); ++i) {
        const char c = bytes_[i];
        if (isBlank(c)) continue;
        if (!isLineEnd(c)) return line;
        if (c == '\r' && i + 1 < bytes_.size() && bytes_[i + 1] == '\n') ++i;
        ++line;
    }
    return itemLine_;
}

QString RecordReader::faultLines(const RecordFileError& error) const {
    const bool known = error.firstLine() > 0;
    const int first = known ? error.firstLine() : recordFirstLine_;
    const int last = known ? error.lastLine() : std::max(itemLine_, recordContentLine());
    if (last <= first) return QStringLiteral("%1 行目").arg(first);
    return QStringLiteral("%1〜%2 行目").arg(first).arg(last);
}

void RecordReader::failAtItem(const QString& text) const {
    throw RecordFileError(text.toStdString(), recordFirstLine_, itemLine_);
}

void RecordReader::rewind() {
    pos_ = 0;
    line_ = 1;
    itemLine_ = 1;
    recordFirstLine_ = 1;
    recordStart_ = 0;
    inRecord_ = false;
    lastEnding_ = Ending::FileEnd;
}

// A line end separates items just as a comma does, so a record may run over several lines; which
// one it was is kept for expectRecordEnd. The line number rises only here, after the item, so
// itemLine_ still names the line the item stood on.
void RecordReader::consumeEnding() {
    if (pos_ >= bytes_.size()) {
        lastEnding_ = Ending::FileEnd;
        return;
    }
    const char c = bytes_[pos_++];
    if (c == ',') {
        lastEnding_ = Ending::Comma;
        return;
    }
    // CR, LF or CRLF.
    if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    ++line_;
    lastEnding_ = Ending::LineEnd;
}

// The view returned points into bytes_ and copies nothing. Leading blanks are skipped; trailing
// ones are dropped from unquoted items but kept inside quotes.
QByteArrayView RecordReader::takeItem(bool& quoted) {
    while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
    // The first item of a record fixes where the record starts; inRecord_ stays set until
    // expectRecordEnd or rewind clears it.
    if (!inRecord_) {
        inRecord_ = true;
        recordFirstLine_ = itemLine_ = line_;
        recordStart_ = pos_;
    }
    // Tested before itemLine_ moves on, so the error names the last item that was there. A file
    // ending in "1,2," fails here when a third item is asked for.
    if (pos_ >= bytes_.size())
        failAtItem(QStringLiteral("レコードの途中でファイルが終わっています。"));
    itemLine_ = line_;
    quoted = bytes_[pos_] == '"';
    const QByteArrayView all(bytes_);
    QByteArrayView item;
    if (quoted) {
        // A byte search is enough: in code page 932 neither the quote nor the comma occurs as the
        // second byte of a character. There is no escape for a quote inside an item, which is why
        // the writer replaces it.
        const qsizetype close = bytes_.indexOf('"', pos_ + 1);
        if (close < 0) failAtItem(QStringLiteral("文字列の終わりの \" がありません。"));
        item = all.sliced(pos_ + 1, close - pos_ - 1);
        // The search runs on through the file, so an unclosed string would be closed by the
        // opening quote of a later line; a line end inside the item reveals that.
        if (item.contains('\r') || item.contains('\n'))
            failAtItem(QStringLiteral("文字列が行の終わりまでに閉じていません。"));
        pos_ = close + 1;
        // Anything between the closing quote and the delimiter is ignored.
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
        item = all.sliced(start, pos_ - start);
        while (!item.isEmpty() && isBlank(item.back())) item.chop(1);
        if (item.contains('"')) failAtItem(QStringLiteral("項目の途中に \" があります。"));
    }
    // No writer puts a control character into an item; one read would be written back as is.
    if (std::any_of(item.cbegin(), item.cend(), isControl)) {
        failAtItem(QStringLiteral("項目の中に制御文字があります。"));
    }
    consumeEnding();
    return item;
}

QString RecordReader::readItem() {
    bool quoted = false;
    const QByteArray item = takeItem(quoted).toByteArray();
    auto text = decoder_.decode(item);
    if (!text) failAtItem(QStringLiteral("Shift-JIS として読めない文字があります。"));
    return *text;
}

int16_t RecordReader::readInt() {
    bool quoted = false;
    // A view into the file's bytes: most items of a file are numbers, read without a copy.
    const QByteArrayView item = takeItem(quoted);
    // An empty item counts as 0, whether quoted or not.
    if (item.isEmpty()) return 0;
    int value = 0;
    const char* first = item.data();
    const char* last = first + item.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    const auto shown = [&] { return QuotedPiece(decoder_.decodeLenient(item.toByteArray())); };
    // from_chars reports a number too large for int as out of range but still moves ptr past its
    // digits. Such an item passes this test and gets the range message below, while "12x" stops at
    // the x and is refused here.
    if (ptr != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
        failAtItem(QStringLiteral("整数でない項目があります（%1）。").arg(shown()));
    if (ec != std::errc() || value < -32768 || value > 32767) {
        failAtItem(QStringLiteral("整数 %1 が -32768〜32767 の範囲にありません。").arg(shown()));
    }
    return static_cast<int16_t>(value);
}

// A comma after the last expected item means the layout differs. Records of 42 items read as 51
// are caught too: the reader takes 9 items from the next line and finds a comma after them.
void RecordReader::expectRecordEnd(int items) {
    if (lastEnding_ == Ending::Comma) {
        failAtItem(QStringLiteral("レコードの項目数が %1 ではありません"
                                  "（弦の数の違う楽器のファイルか、壊れたファイルです）。")
                       .arg(items));
    }
    inRecord_ = false;
}

void RecordReader::FileStrRec(StrRec& rec, int16_t lineCnt) {
    const int n = RecordLength(lineCnt);
    for (int i = 0; i < n; ++i) rec[i] = readItem();
    expectRecordEnd(n);
}

void RecordReader::FileIntRec(IntRec& rec, int16_t lineCnt) {
    const int n = RecordLength(lineCnt);
    for (int i = 0; i < n; ++i) rec[i] = readInt();
    expectRecordEnd(n);
}

// ---- Writing ----

void RecordWriter::separate() {
    if (lineStarted_) bytes_ += ',';
    lineStarted_ = true;
}

void RecordWriter::item(const QString& text) {
    separate();
    bytes_ += '"';
    if (!text.isEmpty()) {
        // The reader ends a string at the next quote, so a quote in the text becomes an
        // apostrophe.
        QString safe = text;
        safe.replace(QLatin1Char('"'), QLatin1Char('\''));
        // Line breaks, tabs and other control characters become blanks: the reader refuses them.
        for (QChar& c : safe) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
        }
        const QByteArray encoded = encoder_.encodeLenient(safe);
        bytes_.append(encoded.constData(), static_cast<size_t>(encoded.size()));
    }
    bytes_ += '"';
}

void RecordWriter::item(int16_t value) {
    separate();
    // The longest value, -32768, takes six characters; to_chars adds no terminating zero.
    char buffer[8];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    bytes_.append(buffer, result.ptr);
}

void RecordWriter::number(double value) {
    separate();
    // Positions and sizes are single precision; their shortest form reads back the same.
    char buffer[64];
    // Fixed format keeps exponents such as 1e+10 out of the file.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                      std::chars_format::fixed);
    bytes_.append(buffer, result.ptr);
}

void RecordWriter::endRecord() {
    bytes_ += "\r\n";
    lineStarted_ = false;
}

void RecordWriter::FileStrRec(const StrRec& rec, int16_t lineCnt) {
    const int n = RecordLength(lineCnt);
    for (int i = 0; i < n; ++i) item(rec[i]);
    endRecord();
}

void RecordWriter::FileIntRec(const IntRec& rec, int16_t lineCnt) {
    const int n = RecordLength(lineCnt);
    // A row holds some two hundred of these: each is formatted in one piece and appended once.
    char line[101 * 7 + 2];
    char* end = line;
    for (int i = 0; i < n; ++i) {
        if (i > 0) *end++ = ',';
        end = std::to_chars(end, line + sizeof line, rec[i]).ptr;
    }
    // The buffer holds its own commas, so separate is called once for the whole piece. An item
    // takes at most seven characters with its comma, and the longest record has 58 items.
    separate();
    bytes_.append(line, end);
    endRecord();
}

// ---- Whole files ----

std::optional<QByteArray> ReadRecordFile(const QString& path, QString& error, qint64 maxBytes) {
    return checkedfile::readFile(path, maxBytes, error);
}

bool WriteRecordFile(const QString& path, const QByteArray& bytes, QString& error) {
    return checkedfile::replaceFile(path, bytes, error);
}

// Three outcomes: written without a remark is silent and true; written with a text in error is
// shown as saved along with that text and still true; not written is shown as a failure and false.
bool ReportWrite(const QString& kind, const QString& path, bool written, const QString& error) {
    if (written && error.isEmpty()) return true;
    ShowMsg((written ? QStringLiteral("%1「%2」を保存しました。\r\n%3")
                     : QStringLiteral("%1「%2」に書き込めませんでした。\r\n%3"))
                .arg(kind, path, error));
    return written;
}

// ---- Note records ----

void WriteDanRecords(RecordWriter& out, IntRec& rec, const DanRec& row, int16_t dan,
                     int16_t measureCount, int16_t lineCnt) {
    // One record is written per note, each repeating its measure's note count; a measure with no
    // notes writes nothing. Measures count from 0, notes and strings from 1.
    for (int m = 0; m < measureCount; ++m) {
        const SyosetsuRec& measure = row.SyosetsuData[m];
        const int16_t count = measure.OnpuCount;
        rec[0] = static_cast<int16_t>(m);
        rec[1] = dan;
        rec[2] = count;
        for (int n = 1; n <= count; ++n) {
            const OnpuRec& note = measure.OnpuData[n];
            rec[3] = static_cast<int16_t>(n);
            rec[4] = note.OnpuAttr;
            rec[5] = note.RenpuType;
            for (int k = 1; k <= lineCnt + 1; ++k) {
                // Each string owns eight items from item 10 on: string 1 starts at 10, string 2 at
                // 18. Items 6 to 9 are not set here and go out as the caller left them in rec.
                const int g = 10 + 8 * (k - 1);
                rec[g] = note.Exist[k];
                rec[g + 1] = note.Flet[k];
                rec[g + 2] = note.Pitch5Sen[k];
                rec[g + 3] = note.Line5Sen[k];
                rec[g + 4] = note.Sign5Sen[k];
                rec[g + 5] = note.Efect[k];
                rec[g + 6] = 0;
                rec[g + 7] = note.OnpuType[k];
            }
            out.FileIntRec(rec, lineCnt);
        }
    }
}

// Guards the indexes and byte casts of SetOnpuFromRec, throwing at the first bad value. The row
// number in rec[1] is not looked at.
void CheckOnpuRec(const IntRec& rec, bool legacy, int16_t lineCnt) {
    const int m = rec[0];
    const int count = rec[2];
    const int n = rec[3];
    if (m < 0 || m >= kMaxSyosetsu)
        fail(QStringLiteral("小節番号 %1 が 0〜7 の範囲にありません。").arg(m));
    if (count < 1 || count > kMaxOnpu) {
        fail(QStringLiteral("音符の数 %1 が 1〜24 の範囲にありません。").arg(count));
    }
    if (n < 1 || n > count) {
        fail(QStringLiteral("音符番号 %1 が 1〜%2 の範囲にありません。").arg(n).arg(count));
    }
    // Legacy records hold plain flags in these items, where any nonzero value means set, so no
    // byte range applies.
    if (!legacy) {
        byteItem(rec[4], "OnpuAttr");
        byteItem(rec[5], "RenpuType");
    }
    for (int k = 1; k <= lineCnt + 1; ++k) {
        const int g = 10 + 8 * (k - 1);
        byteItem(rec[g + 1], "Flet");
        // The sign matters only with a staff position of 1 to 31, the same condition under which
        // SetOnpuFromRec stores it.
        if (rec[g + 2] >= 1 && rec[g + 2] <= 31) byteItem(rec[g + 4], "Sign5Sen");
        byteItem(rec[g + 5], "Efect");
        const uint8_t code = byteItem(rec[g + 7], "OnpuType");
        // The note value code has to be a known one only on strings that carry a note; elsewhere
        // fitting a byte is enough.
        if (rec[g] != 0 && !isNoteValueCode(code)) {
            fail(QStringLiteral("%1 弦目の音価コード %2 は使えません。").arg(k).arg(code));
        }
    }
}

// Checks the records against each other: each measure must agree on its note count and hold each
// number from 1 to that count once. lines runs parallel to notes and counts from 1, since 0 marks
// a measure not yet seen. With byRow, rec[1] must lie between 0 and kMaxDan, as it picks the slot.
void CheckNoteSet(const std::vector<IntRec>& notes, const std::vector<int>& lines, int measureCount,
                  bool byRow) {
    struct Seen {
        int16_t onpuCount = 0;
        int firstLine = 0;
        std::vector<bool> numbers = std::vector<bool>(kMaxOnpu + 1, false);
    };
    const auto at = [](const QString& text, int line) {
        throw RecordFileError(text.toStdString(), line);
    };
    std::vector<Seen> measures(static_cast<size_t>((kMaxDan + 1) * kMaxSyosetsu));
    for (size_t i = 0; i < notes.size(); ++i) {
        const IntRec& rec = notes[i];
        const int m = rec[0];
        const int n = rec[3];
        if (m >= measureCount) {
            at(QStringLiteral("小節番号 %1 はこの段の小節 0〜%2 にありません。")
                   .arg(m)
                   .arg(measureCount - 1),
               lines[i]);
        }
        const int row = byRow ? rec[1] : 0;
        Seen& seen = measures[static_cast<size_t>(row * kMaxSyosetsu + m)];
        if (seen.firstLine == 0) {
            seen.onpuCount = rec[2];
            seen.firstLine = lines[i];
        } else if (rec[2] != seen.onpuCount) {
            at(QStringLiteral("小節番号 %1 の音符の数 %2 が %3 行目の %4 と違います。")
                   .arg(m)
                   .arg(rec[2])
                   .arg(seen.firstLine)
                   .arg(seen.onpuCount),
               lines[i]);
        }
        if (seen.numbers[static_cast<size_t>(n)])
            at(QStringLiteral("小節番号 %1 の音符番号 %2 が二度あります。").arg(m).arg(n),
               lines[i]);
        seen.numbers[static_cast<size_t>(n)] = true;
    }
    for (size_t i = 0; i < measures.size(); ++i) {
        const Seen& seen = measures[i];
        // With duplicates already refused, only gaps remain: a count of 3 with notes 1 and 3
        // reports note 2, at the line where the measure first appeared. Measures not seen have
        // count 0 and pass.
        for (int n = 1; n <= seen.onpuCount; ++n) {
            if (!seen.numbers[static_cast<size_t>(n)]) {
                at(QStringLiteral("小節番号 %1 の音符番号 %2 がありません。")
                       .arg(static_cast<int>(i) % kMaxSyosetsu)
                       .arg(n),
                   seen.firstLine);
            }
        }
    }
}

// Expects a record that passed CheckOnpuRec with the same legacy and lineCnt. labPosMax and
// kyufuMax are running totals that this call adds to, so the caller sets their start values.
void SetOnpuFromRec(const IntRec& rec, bool legacy, DanRec& row, int16_t lineCnt,
                    int16_t& labPosMax, int16_t& kyufuMax) {
    SyosetsuRec& measure = row.SyosetsuData[rec[0]];
    const int n = rec[3];
    measure.OnpuCount = rec[2];
    OnpuRec& note = measure.OnpuData[n];
    note.OnpuNo = static_cast<int16_t>(n);
    note.RenpuMark = 255;
    // The older form spreads five flags over items 4 to 8; they are packed into the one attribute
    // byte. RenpuType is left as it was.
    if (legacy) {
        uint8_t attr = 0;
        if (rec[4] != 0) attr |= kAttrTieMask;
        if (rec[5] != 0) attr |= kAttrDottedMask;
        if (rec[6] != 0) attr |= kAttrJoinBeamMask;
        if (rec[7] != 0) attr |= kAttrSlurMask;
        if (rec[8] != 0) attr |= kAttrStemDownMask;
        note.OnpuAttr = attr;
    } else {
        note.OnpuAttr = static_cast<uint8_t>(rec[4]);
        note.RenpuType = static_cast<uint8_t>(rec[5]);
    }
    for (int k = 1; k <= lineCnt + 1; ++k) {
        const int g = 10 + 8 * (k - 1);
        note.Exist[k] = rec[g] != 0 ? 255 : 0;
        note.Flet[k] = static_cast<uint8_t>(rec[g + 1]);
        // The staff position is a cache; a record without one keeps what the store holds.
        if (rec[g + 2] >= 1 && rec[g + 2] <= 31) {
            note.Pitch5Sen[k] = static_cast<uint8_t>(rec[g + 2]);
            note.Line5Sen[k] = rec[g + 3];
            note.Sign5Sen[k] = static_cast<uint8_t>(rec[g + 4]);
        }
        note.Efect[k] = static_cast<uint8_t>(rec[g + 5]);
        note.OnpuType[k] = static_cast<uint8_t>(rec[g + 7]);
        // The tick length is computed, not read from the file. It depends on the attribute byte,
        // so that has to be set before this loop.
        note.OnpuTick[k] = CByte(GetOnpuLength(note.OnpuType[k], note.OnpuAttr));
    }
    // Decided once all strings are filled in. A note that is not counted in kyufuMax adds one
    // position per string to labPosMax, six when lineCnt is 5.
    if (IsKyufu(note)) {
        ++kyufuMax;
    } else {
        labPosMax = static_cast<int16_t>(labPosMax + lineCnt + 1);
    }
}
