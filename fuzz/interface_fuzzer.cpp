// The component's reader of the exchange file over any Interface.tab, for four, five and six
// strings. A file it refuses is reported once, naming the file and a line of it, and the store
// holds what the lines before that line give alone, where they read as a file of their own. The notes of a file it takes, written by the
// editor's writer, read back as the same notes (a slot the file left out as an empty note), and
// that file read and written again is the same bytes.

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/note_length.h"
#include "core/score_store.h"
#include "documents/interface_file.h"
#include "fuzz/fuzz_support.h"

namespace {

const QString kName = QStringLiteral("Interface.tab");

using Rows = BArray<DanRec, 0, kMaxDan>;

// Empty rows, each with every measure, so that the writer writes whatever the reader stored.
void emptyStore(int16_t lineCnt) {
    fuzz::emptyRows();
    ScoreState& s = state();
    s.LineCnt = lineCnt;
    s.DanCount = kMaxDan;
    for (int r = s.TabData.lower; r <= s.TabData.upper; ++r) s.TabData[r].SyosetsuCnt = kMaxSyosetsu;
}

// A slot of a measure's notes that no record filled, as its empty record written and read back
// fills it.
void fillLeftOutSlots(Rows& rows, int16_t lineCnt) {
    for (int r = rows.lower; r <= rows.upper; ++r) {
        for (SyosetsuRec& measure : rows[r].SyosetsuData) {
            for (int n = 1; n <= measure.OnpuCount && n <= kMaxOnpu; ++n) {
                OnpuRec& note = measure.OnpuData[n];
                if (note.OnpuNo != 0) continue;
                note.OnpuNo = static_cast<int16_t>(n);
                for (int k = 1; k <= lineCnt + 1; ++k)
                    note.OnpuTick[k] = static_cast<uint8_t>(GetOnpuLength(0, 0));
            }
        }
    }
}

QByteArray written() {
    std::vector<int16_t> rows;
    for (int16_t r = 0; r < kMaxDan; ++r) rows.push_back(r);
    if (!WriteInterfaceFile(rows))
        fuzz::violated("the exchange file is written", fuzz::takeMessages().join('\n'));
    QFile file(InterfaceFilePath());
    if (!file.open(QIODevice::ReadOnly)) fuzz::violated("the exchange file written is read");
    return file.readAll();
}

void readBack(const QByteArray& bytes, int16_t lineCnt) {
    ScoreState& s = state();
    emptyStore(lineCnt);
    fuzz::writeInput(kName, reinterpret_cast<const uint8_t*>(bytes.constData()),
                     static_cast<size_t>(bytes.size()));
    fuzz::takeMessages();
    ReadInterfaceFile([](int) {});
    const QStringList messages = fuzz::takeMessages();
    if (!messages.isEmpty()) {
        if (messages.size() != 1 ||
            !fuzz::namesFileAndLine(messages[0], kName, fuzz::lineCount(bytes)))
            fuzz::violated("a refused exchange file is reported once, with a line", messages.join('\n'));
        const auto refused = std::make_unique<Rows>(s.TabData);
        const int line = fuzz::namedLines(messages[0])[0];
        emptyStore(lineCnt);
        if (line > 1) {
            const QByteArray head = fuzz::firstLines(bytes, line - 1);
            fuzz::writeInput(kName, reinterpret_cast<const uint8_t*>(head.constData()),
                             static_cast<size_t>(head.size()));
            ReadInterfaceFile([](int) {});
        }
        // A record may run over lines; where the lines before end inside one, they are no file
        // of their own to compare with.
        if (fuzz::takeMessages().isEmpty() && !(s.TabData == *refused))
            fuzz::violated("a refused exchange file keeps what the lines before that line give");
        return;
    }
    const auto first = std::make_unique<Rows>(s.TabData);
    fillLeftOutSlots(*first, lineCnt);
    // The store has a row past the editor's ten, which the editor's writer never writes.
    (*first)[kMaxDan] = DanRec{};
    const QByteArray out = written();

    emptyStore(lineCnt);
    fuzz::writeInput(kName, reinterpret_cast<const uint8_t*>(out.constData()),
                     static_cast<size_t>(out.size()));
    ReadInterfaceFile([](int) {});
    if (!fuzz::takeMessages().isEmpty())
        fuzz::violated("what the writer writes reads back", QString::fromLatin1(out));
    (*first)[kMaxDan] = s.TabData[kMaxDan];
    if (!(s.TabData == *first)) {
        fuzz::violated("notes written and read back are the same notes",
                       QString::fromLatin1(bytes) + "\n----\n" + QString::fromLatin1(out));
    }
    const QByteArray again = written();
    if (again != out) {
        fuzz::violated("an exchange file the writer wrote is written back byte for byte",
                       QString::fromLatin1(out) + "\n----\n" + QString::fromLatin1(again));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    state().WorkFolder = QDir::currentPath();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (int16_t lineCnt : {3, 4, 5}) readBack(bytes, lineCnt);
    return 0;
}
