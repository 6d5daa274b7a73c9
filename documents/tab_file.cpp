#include "documents/tab_file.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/messages.h"
#include "core/note_length.h"
#include "core/score_store.h"
#include "documents/record_file.h"
#include "documents/settings_file.h"
#include "platform/checked_file.h"
#include "platform/codepage.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_controls.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/undo_area.h"
#include "windowmodels/vx_set_flet.h"

namespace {

constexpr int kHeaderItems = 10;
constexpr int kTextItems = 7;
constexpr int kMarkItems = 6;
constexpr int kMarkKinds = 9;  // segno .. swing, "0" to "8"

// Every whole twip up to here is exact in single precision, and its pixels stay far from the
// limits of the drawing's integer arithmetic.
constexpr double kMaxTwips = 16777216.0;

// The most a row can count: texts and marks up to the header's 16-bit counts, notes up to 24 in
// each of 8 measures.
constexpr qint64 kMostTexts = kMaxRowTexts;
constexpr qint64 kMostMarks = kMaxRowMarks;
constexpr qint64 kMostNotes = 8 * 24;
// Files up to this size have always been read: the fullest row the store can count, written at
// whole positions of up to -16777216 twips (a text without its caption, a mark with a one-digit
// tag, a note record of 42 items of up to 6 characters, the header and measure record) with 128
// bytes of caption a text.
constexpr qint64 kBytesAlwaysRead = kMostTexts * (7 + 4 * 10 + 3 + 9 + 2) +
                                    kMostMarks * (6 + 4 * 10 + 3 + 2) + kMostNotes * (42 * 7 + 2) +
                                    (64 + 42 * 16) + kMostTexts * 128;
// The most that writing a row read from a file adds to the file's size. The writer quotes the
// strings a file may leave bare (2 bytes), ends with CR LF a line read ended by LF alone or by
// the file's end, and writes a number in decimal form: read as "1e-45", it takes 47 characters,
// 42 more (no number grows more, whatever its form). It writes a header where a file has none
// (and then no texts or marks), fills empty items of the measure record (up to 10 bytes each:
// the eight flags, quoted) and of note records (up to 6 digits).
constexpr qint64 kNumberGrowth = 42;
constexpr qint64 kTextGrowth = 2 + 5 * kNumberGrowth + 2 + 2;
constexpr qint64 kMarkGrowth = 2 + 4 * kNumberGrowth + 2 + 2;
constexpr qint64 kOtherGrowth = 64 + (58 * 10 + 2) + kMostNotes * (58 * 6 + 2);
// The most bytes of a row as the writer writes it: what the reader takes, so that every row read
// is written back, and every file read before still is.
constexpr qint64 kMaxTabFileBytes =
    kBytesAlwaysRead + kMostTexts * kTextGrowth + kMostMarks * kMarkGrowth + kOtherGrowth;

struct TextLine {
    double top, left, height, width;
    QString caption;
    double fontSize;
};

struct MarkLine {
    double top, left, height, width;
    int16_t kind;
    QString tag;
};

// A whole TAB file, read and checked before anything of it reaches the row.
struct TabFileContent {
    bool header = false;
    int16_t syosetsuCount = 0;
    QString key;
    int16_t meter = 0;
    QString version;
    std::vector<TextLine> texts;
    std::vector<MarkLine> marks;
    bool hasMeasures = false;
    BArray<QString, 0, kMaxSyosetsu - 1> chords0, chords1, flags;
    // Left edges of the measures and the right end of the last, those the file leaves at 0
    // taken from the settings' layout.
    BArray<int16_t, 0, kMaxSyosetsu> lefts;
    std::vector<IntRec> notes;
    bool legacy = false;
};

[[noreturn]] void fail(const QString& text) { throw RecordFileError(text.toStdString()); }

// Decimal numbers as the items hold them: a number too long for its type is out of range, not
// something other than a number.
bool isWholeNumberText(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    return whole.match(text).hasMatch();
}

bool isDecimalNumberText(const QString& text) {
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return decimal.match(text).hasMatch();
}

// A count or code item: empty is emptyValue, otherwise a whole number.
int16_t wholeNumber(const QString& item, int16_t emptyValue, const QString& what) {
    const QString text = item.trimmed();
    if (text.isEmpty()) return emptyValue;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!isWholeNumberText(text))
        fail(what + QStringLiteral(" が整数ではありません（%1）。").arg(QuotedPiece(item)));
    if (!ok || value < -32768 || value > 32767) {
        fail(what +
             QStringLiteral(" %1 が -32768〜32767 の範囲にありません。").arg(QuotedPiece(item)));
    }
    return static_cast<int16_t>(value);
}

// A position, size or font size: single precision, as the writer writes it back.
double singleNumber(const QString& item) {
    const QString text = item.trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if ((!ok || !std::isfinite(value)) && !isDecimalNumberText(text))
        fail(QStringLiteral("数値でない項目があります（%1）。").arg(QuotedPiece(item)));
    // A decimal number that does not convert lies beyond double precision either way.
    if (!ok && value == 0)
        fail(QStringLiteral("値 %1 は 0 に近すぎて範囲外です。").arg(QuotedPiece(item)));
    if (!ok || std::fabs(value) > kMaxTwips)
        fail(QStringLiteral("値 %1 が大きすぎます。").arg(QuotedPiece(item)));
    return static_cast<float>(value);
}

bool isMeterCode(int code) { return FindMeter(code) != nullptr; }

void readItems(RecordReader& in, QString* items, int count) {
    for (int i = 0; i < count; ++i) items[i] = in.readItem();
    in.expectRecordEnd(count);
}

void readHeader(RecordReader& in, TabFileContent& file, int16_t countInForce) {
    file.syosetsuCount = countInForce;
    if (in.atEnd()) return;  // an empty file: nothing to read, taken as headerless
    QString items[kHeaderItems];
    for (QString& item : items) item = in.readItem();
    if (items[0] != QStringLiteral("TAB")) {
        in.rewind();
        return;
    }
    in.expectRecordEnd(kHeaderItems);
    file.header = true;
    file.syosetsuCount = wholeNumber(items[1], 0, QStringLiteral("小節数"));
    if (file.syosetsuCount < 1 || file.syosetsuCount > kMaxSyosetsu) {
        fail(QStringLiteral("小節数 %1 が 1〜8 の範囲にありません。").arg(file.syosetsuCount));
    }
    const int16_t texts = wholeNumber(items[2], 0, QStringLiteral("テキストの数"));
    file.key = items[3].isEmpty() ? QStringLiteral("C") : items[3];
    const int16_t marks = wholeNumber(items[4], 0, QStringLiteral("記号の数"));
    file.meter = wholeNumber(items[5], 22, QStringLiteral("拍子"));
    if (!isMeterCode(file.meter))
        fail(QStringLiteral("拍子のコード %1 は使えません。").arg(file.meter));
    if (texts < 0 || marks < 0) fail(QStringLiteral("テキストか記号の数が負です。"));
    file.version = items[9];
    file.texts.resize(static_cast<size_t>(texts));
    file.marks.resize(static_cast<size_t>(marks));
}

void readTexts(RecordReader& in, TabFileContent& file) {
    for (TextLine& text : file.texts) {
        QString items[kTextItems];
        readItems(in, items, kTextItems);
        if (items[0] != QStringLiteral("TEXT")) fail(QStringLiteral("TEXT の行がありません。"));
        text = {singleNumber(items[1]),
                singleNumber(items[2]),
                singleNumber(items[3]),
                singleNumber(items[4]),
                items[5],
                singleNumber(items[6])};
        // The text dialog takes up to three digits, 0 included.
        if (text.fontSize < 0 || text.fontSize > 2048) {
            fail(QStringLiteral("文字の大きさ %1 は使えません。").arg(QuotedPiece(items[6])));
        }
    }
}

void readMarks(RecordReader& in, TabFileContent& file) {
    for (MarkLine& mark : file.marks) {
        QString items[kMarkItems];
        readItems(in, items, kMarkItems);
        if (items[0] != QStringLiteral("REP")) fail(QStringLiteral("REP の行がありません。"));
        const int16_t kind = wholeNumber(items[5], -1, QStringLiteral("記号の種類"));
        if (kind < 0 || kind >= kMarkKinds)
            fail(QStringLiteral("記号の種類 %1 は使えません。").arg(QuotedPiece(items[5])));
        mark = {singleNumber(items[1]),
                singleNumber(items[2]),
                singleNumber(items[3]),
                singleNumber(items[4]),
                kind,
                items[5]};
    }
}

// The measures' left edges that the settings give the row for the file's measure count: reading
// a new count lays the row out again.
BArray<int16_t, 0, kMaxSyosetsu> settingsLefts(const DanPosRec& inForce, int16_t countInForce,
                                               int16_t count) {
    DanPosRec layout = inForce;
    if (count != countInForce && layout.AreaTab.Top != 0) LayOutMeasures(layout, count);
    BArray<int16_t, 0, kMaxSyosetsu> lefts;
    for (int m = 0; m <= kMaxSyosetsu; ++m) lefts[m] = layout.SyosetsuPos[m].Left;
    return lefts;
}

// A measure's width is the distance to the next left edge, which is all the file keeps of it:
// why the first of count measures whose edges left gives is too wide or reversed, or empty.
template <typename Left>
QString widthFault(int count, Left left) {
    for (int m = 0; m < count; ++m) {
        const int width = left(m + 1) - left(m);
        if (width < 0 || width > kMaxMeasureWidth) {
            return QStringLiteral("小節 %1 の幅 %2 は使えません（位置 %3 から %4）。")
                .arg(m + 1)
                .arg(width)
                .arg(left(m))
                .arg(left(m + 1));
        }
    }
    return QString();
}

void checkWidths(const TabFileContent& file) {
    const QString fault = widthFault(file.syosetsuCount, [&](int m) { return file.lefts[m]; });
    if (!fault.isEmpty()) fail(fault);
}

void readMeasures(RecordReader& in, TabFileContent& file, int16_t lineCnt) {
    if (in.atEnd()) return;
    StrRec rec;
    in.FileStrRec(rec, lineCnt);
    file.hasMeasures = true;
    const int count = file.syosetsuCount;
    for (int m = 0; m < count; ++m) {
        file.chords0[m] = rec[2 * m];
        file.chords1[m] = rec[2 * m + 1];
        file.flags[m] = rec[30 + m];
    }
    // A position of 0 keeps the settings' place of that measure.
    for (int m = 0; m <= count; ++m) {
        const int16_t position = wholeNumber(rec[20 + m], 0, QStringLiteral("小節の位置"));
        if (position != 0) file.lefts[m] = position;
    }
}

qint64 writtenSize(const TabFileContent& file, const ScoreState& s);

// The whole file, checked, for the current row of s; RecordFileError with the lines where it
// went wrong.
TabFileContent parseTabFile(const QByteArray& bytes, const ScoreState& s) {
    const int16_t countInForce = s.SyosetsuCount;
    const int16_t lineCnt = s.LineCnt;
    const DanPosRec& inForce = s.DanPos[s.DanIndex];
    RecordReader in(bytes);
    TabFileContent file;
    std::vector<int> noteLines;
    try {
        if (const auto foreign = codepage::foreignEncoding(bytes)) {
            throw RecordFileError(
                QStringLiteral("%1 で書かれたファイルのようです。"
                               "TABファイルは Shift_JIS（コードページ 932）で読みます。")
                    .arg(QLatin1String(foreign->name))
                    .toStdString(),
                foreign->line);
        }
        readHeader(in, file, countInForce);
        file.lefts = settingsLefts(inForce, countInForce, file.syosetsuCount);
        readTexts(in, file);
        readMarks(in, file);
        readMeasures(in, file, lineCnt);
        checkWidths(file);
        file.legacy = !file.header || file.version.isEmpty() || file.version < QLatin1String("301");
        while (!in.atEnd()) {
            IntRec rec;
            in.FileIntRec(rec, lineCnt);
            CheckOnpuRec(rec, file.legacy, lineCnt);
            file.notes.push_back(rec);
            noteLines.push_back(in.recordContentLine());
        }
        CheckNoteSet(file.notes, noteLines, file.syosetsuCount, false);
        // A row is taken only when it can be written back.
        const qint64 written = writtenSize(file, s);
        if (written > kMaxTabFileBytes) {
            throw RecordFileError(QStringLiteral("この段は書き込むと最大 %1 バイトになり、"
                                                 "TABファイルの上限 %2 バイトを超えます。")
                                      .arg(written)
                                      .arg(kMaxTabFileBytes)
                                      .toStdString(),
                                  1, in.recordContentLine());
        }
    } catch (const RecordFileError& e) {
        // The reader knows the lines of a bad item; a record that fails a check afterwards is
        // named by the lines it was read from.
        fail(in.faultLines(e) + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
    return file;
}

// Puts a read file into the current row and its window; nothing here can fail on the data.
void commitTabFile(const TabFileContent& file) {
    ScoreState& s = state();
    const int16_t dan = s.DanIndex;
    DanRec& row = s.TabData[dan];
    frmMain* main = frmMainInstance();
    frmDocument* window = CurDanForm();

    InitEditFlag();
    if (file.header) {
        s.SyosetsuCount = file.syosetsuCount;
        // The scroll bar's change applies the count to the row and reloads the settings.
        if (main) main->VScroll1.setValue(9 - file.syosetsuCount);
        row.SyosetsuCnt = file.syosetsuCount;
        s.DanKey[dan] = file.key;
        s.MeterType = file.meter;
        if (main) main->SetmenuMeter(file.meter);
    }

    if (window) {
        for (const TextLine& line : file.texts) {
            const int i = window->labText.count();
            window->LoadTextBox(0);
            LabelControl& text = window->labText[i];
            text.move(line.left, line.top, line.width, line.height);
            text.Caption = line.caption;
            text.font.Size = line.fontSize;
        }
        for (const MarkLine& line : file.marks) {
            const int i = window->picRepMark.ubound() + 1;
            window->picRepMark.load(i);
            window->CopyPictureRepMark(static_cast<int16_t>(i), line.kind);
            PictureControl& mark = window->picRepMark[i];
            mark.move(line.left, line.top, line.width, line.height);
            mark.Tag = line.tag;
            mark.Visible = true;
            mark.bringToFront();
        }
    }
    if (!file.header) {
        for (int m = 0; m < s.SyosetsuCount; ++m) {
            row.SyosetsuData[m].SyosetsuFlag[kFlagBarStaff] = kTrue;
            row.SyosetsuData[m].SyosetsuFlag[kFlagBarTab] = kTrue;
        }
    }

    const int count = file.syosetsuCount;
    if (file.hasMeasures) {
        for (int m = 0; m < count; ++m) {
            row.SyosetsuData[m].ChordName[0] = file.chords0[m];
            row.SyosetsuData[m].ChordName[1] = file.chords1[m];
            SetSyosetsuFlagStr(static_cast<int16_t>(m), file.flags[m]);
        }
    }
    // Widths follow the left edges, as they will when the row is saved and read again.
    DanPosRec& layout = s.DanPos[dan];
    for (int m = 0; m <= count; ++m) layout.SyosetsuPos[m].Left = file.lefts[m];
    for (int m = 0; m < count; ++m) {
        layout.SyosetsuPos[m].Width = static_cast<int16_t>(file.lefts[m + 1] - file.lefts[m]);
    }

    for (const IntRec& rec : file.notes) {
        SetOnpuFromRec(rec, file.legacy, row, s.LineCnt, s.LabPosMax, s.KyufuMax);
    }
}

}  // namespace

namespace {

// A row as the writer writes it, but for its notes, which come from the row record.
struct RowLines {
    int16_t count = 0;
    QString key;
    int16_t meter = 0;
    std::vector<TextLine> texts;
    std::vector<MarkLine> marks;
    StrRec measures;
};

// The measure record of count measures.
template <typename Chord, typename Left, typename Flags>
StrRec measureRecord(int count, Chord chord, Left left, Flags flags) {
    StrRec measures;
    for (int m = 0; m < count; ++m) {
        measures[2 * m] = chord(m, 0);
        measures[2 * m + 1] = chord(m, 1);
        measures[20 + m] = QString::number(left(m));
        measures[30 + m] = flags(m);
    }
    measures[20 + count] = QString::number(left(count));
    return measures;
}

QByteArray rowBytes(const RowLines& lines, const DanRec& row, int16_t dan, int16_t lineCnt) {
    RecordWriter out;
    out.item(QStringLiteral("TAB"));
    out.item(lines.count);
    // Counts as they are, never wrapped: TabFileRefusal keeps a row past them from being written.
    out.number(static_cast<double>(lines.texts.size()));
    out.item(lines.key);
    out.number(static_cast<double>(lines.marks.size()));
    out.item(lines.meter);
    out.item(QString());
    out.item(QString());
    out.item(QString());
    out.item(QString::fromLatin1(kTabFileVersion));
    out.endRecord();
    for (const TextLine& text : lines.texts) {
        out.item(QStringLiteral("TEXT"));
        out.number(text.top);
        out.number(text.left);
        out.number(text.height);
        out.number(text.width);
        out.item(text.caption);
        out.number(text.fontSize);
        out.endRecord();
    }
    for (const MarkLine& mark : lines.marks) {
        out.item(QStringLiteral("REP"));
        out.number(mark.top);
        out.number(mark.left);
        out.number(mark.height);
        out.number(mark.width);
        out.item(mark.tag);
        out.endRecord();
    }
    out.FileStrRec(lines.measures, lineCnt);
    IntRec rec;
    WriteDanRecords(out, rec, row, dan, lines.count, lineCnt);
    return out.bytes();
}

int decimalChars(int value) {
    int chars = value < 0 ? 2 : 1;
    for (int rest = value / 10; rest != 0; rest /= 10) ++chars;
    return chars;
}

// Drawing a row fills each sounding string's staff position, and gives a tied note without
// strings those of the note before it: the most that can add to the row as written, each item it
// can fill taken at the widest its type writes (a byte "255", an Integer "-32768").
qint64 drawingGrowth(const DanRec& row, int16_t count, int16_t lineCnt) {
    constexpr int kWidest = 5 * 3 + 6;
    qint64 growth = 0;
    for (int m = 0; m < count; ++m) {
        const SyosetsuRec& measure = row.SyosetsuData[m];
        for (int n = 1; n <= measure.OnpuCount; ++n) {
            const OnpuRec& note = measure.OnpuData[n];
            for (int k = 1; k <= lineCnt + 1; ++k) {
                const int chars = decimalChars(note.Exist[k]) + decimalChars(note.Flet[k]) +
                                  decimalChars(note.Pitch5Sen[k]) + decimalChars(note.Line5Sen[k]) +
                                  decimalChars(note.Sign5Sen[k]) + decimalChars(note.OnpuType[k]);
                growth += std::max(0, kWidest - chars);
            }
        }
    }
    return growth;
}

// The most bytes the row a read file makes can take as the writer writes it back, drawn or not.
qint64 writtenSize(const TabFileContent& file, const ScoreState& s) {
    const int16_t dan = s.DanIndex;
    DanRec row = s.TabData[dan];
    int16_t labPosMax = 0;
    int16_t kyufuMax = 0;
    for (const IntRec& rec : file.notes)
        SetOnpuFromRec(rec, file.legacy, row, s.LineCnt, labPosMax, kyufuMax);
    RowLines lines;
    lines.count = file.syosetsuCount;
    lines.key = file.header ? file.key : s.DanKey[dan];
    lines.meter = file.header ? file.meter : s.MeterType;
    lines.texts = file.texts;
    lines.marks = file.marks;
    // The flags are written as eight digits, whatever the file held.
    lines.measures = measureRecord(
        file.syosetsuCount,
        [&](int m, int k) {
            if (!file.hasMeasures) return row.SyosetsuData[m].ChordName[k];
            return k == 0 ? file.chords0[m] : file.chords1[m];
        },
        [&](int m) { return file.lefts[m]; }, [](int) { return QString(8, QLatin1Char('0')); });
    return rowBytes(lines, row, dan, s.LineCnt).size() +
           drawingGrowth(row, file.syosetsuCount, s.LineCnt);
}

}  // namespace

QByteArray TabFileBytes() {
    const ScoreState& s = state();
    const int16_t dan = s.DanIndex;
    const DanRec& row = s.TabData[dan];
    RowLines lines;
    lines.count = s.SyosetsuCount;
    lines.key = s.DanKey[dan];
    lines.meter = s.MeterType;
    // Loaded run-time elements in index order, shown or not; a mark that was deleted leaves a gap.
    if (frmDocument* window = CurDanForm()) {
        window->labText.forEach([&](int i, LabelControl& c) {
            if (i > 0)
                lines.texts.push_back({c.Top, c.Left, c.Height, c.Width, c.Caption, c.font.Size});
        });
        window->picRepMark.forEach([&](int i, PictureControl& c) {
            if (i > 0) lines.marks.push_back({c.Top, c.Left, c.Height, c.Width, 0, c.Tag});
        });
    }
    lines.measures = measureRecord(
        s.SyosetsuCount, [&](int m, int k) { return row.SyosetsuData[m].ChordName[k]; },
        [&](int m) { return s.DanPos[dan].SyosetsuPos[m].Left; },
        [](int m) { return GetSyosetsuFlagStr(static_cast<int16_t>(m)); });
    return rowBytes(lines, row, dan, s.LineCnt);
}

namespace {

// The path as the person chose it, made absolute: a link in it is not resolved, so that what
// stands there is what is compared.
QString seenKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// A change on disk, not an adversary, is looked for: two seeded hashes of the bytes make 128
// bits, at a fraction of a cryptographic digest's cost on every read and write of a row.
QByteArray contentDigest(const QByteArray& bytes) {
    const size_t parts[2] = {qHash(bytes, size_t{0x4d6f7276}), qHash(bytes, size_t{0x656c5461})};
    return QByteArray(reinterpret_cast<const char*>(parts), sizeof parts);
}

// The folder a save of path goes to, as it stands now (links followed); none when there is
// none.
std::optional<checkedfile::DiskIdentity> folderOf(const QString& path) {
    struct stat seen {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &seen) != 0) {
        return std::nullopt;
    }
    return checkedfile::DiskIdentity{static_cast<quint64>(seen.st_dev),
                                     static_cast<quint64>(seen.st_ino)};
}

void rememberSeen(const QString& path, const QByteArray& bytes) {
    if (frmDocument* window = CurDanForm()) {
        window->SeenFiles.insert(seenKey(path),
                                 {checkedfile::identityAt(path), contentDigest(bytes),
                                  folderOf(path).value_or(checkedfile::DiskIdentity())});
    }
}

}  // namespace

std::optional<QByteArray> ContentDigestAt(const QString& path) {
    QString error;
    const std::optional<QByteArray> bytes = ReadRecordFile(path, error, kMaxTabFileBytes);
    if (!bytes) return std::nullopt;
    return contentDigest(*bytes);
}

std::optional<SeenChange> ChangedSinceSeen(const QString& path) {
    const frmDocument* window = CurDanForm();
    if (window == nullptr) return std::nullopt;
    const auto seen = window->SeenFiles.constFind(seenKey(path));
    if (seen == window->SeenFiles.constEnd()) return std::nullopt;
    const checkedfile::FileIdentity now = checkedfile::identityAt(path);
    SeenChange change{now.linkTarget, !now.exists, QString()};
    if (folderOf(path) != seen->folder) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        change.otherFolderFile = folder.isEmpty() ? info.absolutePath() : folder;
        change.otherFolderFile += QLatin1Char('/') + info.fileName();
        return change;
    }
    if (now != seen->identity) return change;
    // Read no further than a TAB file can be: a larger file, or one that cannot be read, is not
    // what the row saw.
    QString error;
    const std::optional<QByteArray> bytes = ReadRecordFile(path, error, kMaxTabFileBytes);
    if (!bytes || contentDigest(*bytes) != seen->digest) return change;
    return std::nullopt;
}

qint64 TabFileMostBytes(const QByteArray& bytes) {
    const ScoreState& s = state();
    return bytes.size() + drawingGrowth(s.TabData[s.DanIndex], s.SyosetsuCount, s.LineCnt);
}

QString TabFileRefusal(const QByteArray& bytes) {
    const ScoreState& s = state();
    if (frmDocument* window = CurDanForm()) {
        const int marks = window->picRepMark.count() - 1;
        const int texts = window->labText.count() - 1;
        if (texts > kMostTexts || marks > kMostMarks) {
            return QStringLiteral(
                       "テキストが %1 個、記号が %2 個あります。"
                       "TABファイルに書けるのはどちらも %3 個までです。")
                .arg(texts)
                .arg(marks)
                .arg(kMostTexts);
        }
    }
    const int16_t dan = s.DanIndex;
    const QString widths =
        widthFault(s.SyosetsuCount, [&](int m) { return s.DanPos[dan].SyosetsuPos[m].Left; });
    if (!widths.isEmpty()) {
        return widths + QStringLiteral(
                            "TABファイルに書ける小節の幅は 0〜%1 です。"
                            "小節幅変更で狭くしてください。")
                            .arg(kMaxMeasureWidth);
    }
    const qint64 most = TabFileMostBytes(bytes);
    if (most <= kMaxTabFileBytes) return QString();
    return QStringLiteral(
               "行が最大 %1 バイトになり、TABファイルの上限 %2 バイトを超えます。"
               "テキストを減らすか短くしてください。")
        .arg(most)
        .arg(kMaxTabFileBytes);
}

bool WriteTabFile(const QString& path, const checkedfile::SaveCheck* checked) {
    const QByteArray bytes = TabFileBytes();
    QString error = TabFileRefusal(bytes);
    if (!error.isEmpty()) {
        ShowMsg(QStringLiteral("TABファイル「%1」に書き込めませんでした。\r\n%2\r\n"
                               "元のファイルはそのまま残します。")
                    .arg(path, error));
        return false;
    }
    const bool written = checked != nullptr
                             ? checkedfile::replaceCheckedFile(path, bytes, *checked, error)
                             : WriteRecordFile(path, bytes, error);
    if (written) rememberSeen(path, bytes);
    return ReportWrite(QStringLiteral("TABファイル"), path, written, error);
}

bool ReadTabFile(const QString& path) {
    QString error;
    const auto bytes = ReadRecordFile(path, error, kMaxTabFileBytes);
    if (!bytes) {
        ShowMsg(QStringLiteral("TABファイル「%1」を開けませんでした。\r\n%2").arg(path, error));
        return false;
    }
    if (!ReadTabFileBytes(*bytes, path)) return false;
    rememberSeen(path, *bytes);
    return true;
}

bool ReadTabFileBytes(const QByteArray& bytes, const QString& path) {
    const ScoreState& s = state();
    TabFileContent file;
    try {
        file = parseTabFile(bytes, s);
    } catch (const RecordFileError& e) {
        ShowMsg(QStringLiteral("TABファイル「%1」を読めませんでした。\r\n").arg(path) +
                QString::fromStdString(e.what()));
        return false;
    }
    commitTabFile(file);
    return true;
}

namespace {

// What opening a file changes of the score outside the window's controls.
struct RowBeforeOpen {
    int16_t syosetsuCount;
    int16_t meter;
    DanRec row;
    DanPosRec layout;
    QString key;
};

void rebuildControls(frmDocument& window) {
    window.ReLoadLabPos();
    window.ReLoadLabInx();
    window.LoadKugiliLine();
    rowDrawing().PutKugiriAll();
    window.LoadChord();
}

bool redrawWanted(int16_t noRedraw) { return state().GakufuLoading != kTrue && noRedraw == 0; }

// Puts the row and its window back as they were before the file was opened, its texts and
// marks gone, so that nothing of a file that failed part way is shown or saved.
void restoreRow(const RowBeforeOpen& before, int16_t dan, frmDocument* window, int16_t noRedraw) {
    ScoreState& s = state();
    if (frmMain* main = frmMainInstance()) {
        if (s.SyosetsuCount != before.syosetsuCount) {
            s.SyosetsuCount = before.syosetsuCount;
            main->VScroll1.setValue(9 - before.syosetsuCount);
        }
        if (s.MeterType != before.meter) main->SetmenuMeter(before.meter);
    }
    s.SyosetsuCount = before.syosetsuCount;
    s.MeterType = before.meter;
    s.TabData[dan] = before.row;
    s.DanPos[dan] = before.layout;
    s.DanKey[dan] = before.key;
    s.LabPosMax = 0;
    s.KyufuMax = 0;
    // A window that closed meanwhile is no longer the current row: nothing of it is touched.
    if (window == nullptr || CurDanForm() != window || s.DanIndex != dan) return;
    try {
        window->UnloadLabPos();
        window->UnloadLabInx();
        window->labText.unloadAll();
        window->picRepMark.unloadAll();
        rebuildControls(*window);
        if (redrawWanted(noRedraw)) rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
    } catch (const std::exception&) {
        // Already reported; the row stays empty.
    }
}

}  // namespace

bool OpenTabFile(int16_t noRedraw, const QString& path) {
    ScoreState& s = state();
    frmDocument* window = CurDanForm();
    const int16_t dan = s.DanIndex;
    // The row is replaced: no undo copy or selected note of the old one stays.
    InvalidateUnDoArea(dan);
    if (VxSetFlet* palette = vxSetFletInstance()) {
        palette->EndSelection();
        palette->NotesReplaced(dan, -1);
    }
    const RowBeforeOpen before{s.SyosetsuCount, s.MeterType, s.TabData[dan], s.DanPos[dan],
                               s.DanKey[dan]};
    try {
        if (window) {
            window->UnloadLabPos();
            window->UnloadLabInx();
        }
        const bool read = ReadTabFile(path);
        if (window) rebuildControls(*window);
        if (redrawWanted(noRedraw)) rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
        return read;
    } catch (const std::exception& e) {
        ShowMsg(QStringLiteral("TABファイル「%1」を開けませんでした。\r\n%2")
                    .arg(path, checkedfile::exceptionReason(e)));
    }
    restoreRow(before, dan, window, noRedraw);
    return false;
}

QString GetSyosetsuFlagStr(int16_t m) {
    const ScoreState& s = state();
    const DanRec& row = s.TabData[s.DanIndex];
    const SyosetsuRec& measure = row.SyosetsuData[m];
    const int16_t flags[] = {row.RepStartFlag,        measure.SyosetsuFlag[0],
                             measure.SyosetsuFlag[1], measure.SyosetsuFlag[2],
                             measure.SyosetsuFlag[3], measure.SyosetsuFlag[4],
                             measure.SyosetsuFlag[5], measure.SyosetsuFlag[7]};
    QString text;
    for (int16_t flag : flags) text += flag == kTrue ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

void SetSyosetsuFlagStr(int16_t m, const QString& flags) {
    if (flags.isEmpty()) return;
    ScoreState& s = state();
    DanRec& row = s.TabData[s.DanIndex];
    SyosetsuRec& measure = row.SyosetsuData[m];
    int16_t* targets[] = {&row.RepStartFlag,        &measure.SyosetsuFlag[0],
                          &measure.SyosetsuFlag[1], &measure.SyosetsuFlag[2],
                          &measure.SyosetsuFlag[3], &measure.SyosetsuFlag[4],
                          &measure.SyosetsuFlag[5], &measure.SyosetsuFlag[7]};
    for (int i = 0; i < 8; ++i) *targets[i] = IsFlagOn(flags.mid(i, 1));
}

int16_t IsFlagOn(const QString& ch) { return ch == QLatin1String("1") ? kTrue : kFalse; }

QString GetFileName(const QString& path) {
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}
