// The TAB reader over any bytes, for four, five and six strings: a file it takes is written
// back and read again into a new row, which must then hold the same row, texts and marks and be
// written back byte for byte as the writer wrote it; a file it refuses is reported once, naming
// the file and a line of it, and leaves the new row as it was; the file cut after that line is
// refused too.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/score_store.h"
#include "documents/tab_file.h"
#include "fuzz/fuzz_support.h"

namespace {

const QString kName = QStringLiteral("fuzz.tab");
// Files this large are refused for their size, which names no line.
constexpr qsizetype kHugeFile = 1 << 20;

// What a read puts into the row and its window.
struct RowRead {
    int16_t syosetsuCount;
    int16_t meter;
    QString key;
    DanRec row;
    std::vector<PosRect> measures;
    QStringList texts;
    QStringList marks;

    bool operator==(const RowRead&) const = default;
};

QString exact(double value) { return QString::number(value, 'g', 17); }

QString describe(const Control& c) {
    return exact(c.Top) + ' ' + exact(c.Left) + ' ' + exact(c.Height) + ' ' + exact(c.Width);
}

RowRead rowRead(frmDocument& window) {
    const ScoreState& s = state();
    RowRead read{s.SyosetsuCount, s.MeterType, s.DanKey[0], s.TabData[0], {}, {}, {}};
    for (int m = 0; m <= s.SyosetsuCount; ++m) {
        PosRect pos = s.DanPos[0].SyosetsuPos[m];
        if (m == s.SyosetsuCount) pos.Width = 0;  // the right end has a left only
        read.measures.push_back(pos);
    }
    window.labText.forEach([&](int i, LabelControl& c) {
        if (i > 0) read.texts << describe(c) + ' ' + c.Caption + ' ' + exact(c.font.Size);
    });
    window.picRepMark.forEach([&](int i, PictureControl& c) {
        if (i > 0) read.marks << describe(c) + QStringLiteral(" %1 %2").arg(c.Tag).arg(c.Visible);
    });
    return read;
}

// A refusal names the line that holds the fault or a later one: the file cut after that line
// is refused too.
void refusedUpTo(const QByteArray& bytes, int16_t lineCnt, const QString& message) {
    const QList<int> lines = fuzz::namedLines(message);
    const QByteArray cut = fuzz::firstLines(bytes, lines[0]);
    if (cut == bytes) return;
    fuzz::NewRow row(lineCnt);
    if (ReadTabFileBytes(cut, kName)) {
        fuzz::violated("the fault lies on or before the line a refusal names",
                       message + "\n----\n" + QString::fromLatin1(cut));
    }
    fuzz::takeMessages();
}

void roundTrip(const QByteArray& bytes, int16_t lineCnt) {
    RowRead first;
    QByteArray written;
    QString refused;
    {
        fuzz::NewRow row(lineCnt);
        const RowRead untouched = rowRead(row.window);
        fuzz::takeMessages();
        const bool read = ReadTabFileBytes(bytes, kName);
        const QStringList messages = fuzz::takeMessages();
        if (!read) {
            if (messages.size() != 1 || !messages[0].contains(kName))
                fuzz::violated("a refused file is reported once, by name", messages.join('\n'));
            if (bytes.size() < kHugeFile &&
                !fuzz::namesFileAndLine(messages[0], kName, fuzz::lineCount(bytes)))
                fuzz::violated("a refusal names a line of the file", messages[0]);
            if (!(rowRead(row.window) == untouched))
                fuzz::violated("a refused file changes nothing");
            refused = messages[0];
        } else {
            if (!messages.isEmpty())
                fuzz::violated("a file taken shows no message", messages.join('\n'));
            first = rowRead(row.window);
            written = TabFileBytes();
        }
    }
    if (!refused.isEmpty()) {
        if (bytes.size() < kHugeFile) refusedUpTo(bytes, lineCnt, refused);
        return;
    }
    fuzz::NewRow again(lineCnt);
    if (!ReadTabFileBytes(written, kName)) {
        fuzz::violated("what the writer writes reads back",
                       fuzz::takeMessages().join('\n') + '\n' + QString::fromLatin1(written));
    }
    if (!(rowRead(again.window) == first)) {
        fuzz::violated("a row written and read back is the same row",
                       QString::fromLatin1(bytes) + "\n----\n" + QString::fromLatin1(written));
    }
    const QByteArray rewritten = TabFileBytes();
    if (rewritten != written) {
        fuzz::violated("a file the writer wrote is written back byte for byte",
                       QString::fromLatin1(written) + "\n----\n" + QString::fromLatin1(rewritten));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A file of megabytes takes seconds a reading under the sanitizers: while fuzzing, one
    // string count, chosen by its size, instead of all three.
    constexpr int16_t kLineCnts[] = {3, 4, 5};
#ifndef MORVEL_FUZZ_REPLAY
    if (bytes.size() >= kHugeFile) {
        roundTrip(bytes, kLineCnts[bytes.size() % 3]);
        return 0;
    }
#endif
    for (int16_t lineCnt : kLineCnts) roundTrip(bytes, lineCnt);
    return 0;
}
