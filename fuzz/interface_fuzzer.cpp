// The component's reader of the exchange file over any Interface.tab, for four, five and six
// strings. A file it refuses is reported once, naming the file and a line of it, and leaves the
// store as it was. The notes of a file it takes, written by the editor's writer, read back as
// the same notes, and that file read and written again is the same bytes.

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
    const auto before = std::make_unique<Rows>(s.TabData);
    fuzz::writeInput(kName, reinterpret_cast<const uint8_t*>(bytes.constData()),
                     static_cast<size_t>(bytes.size()));
    fuzz::takeMessages();
    ReadInterfaceFile([](int) {});
    const QStringList messages = fuzz::takeMessages();
    if (!messages.isEmpty()) {
        if (messages.size() != 1 ||
            !fuzz::namesFileAndLine(messages[0], kName, fuzz::lineCount(bytes)))
            fuzz::violated("a refused exchange file is reported once, with a line", messages.join('\n'));
        if (!(s.TabData == *before)) fuzz::violated("a refused exchange file changes nothing");
        return;
    }
    const auto first = std::make_unique<Rows>(s.TabData);
    const QByteArray out = written();

    emptyStore(lineCnt);
    fuzz::writeInput(kName, reinterpret_cast<const uint8_t*>(out.constData()),
                     static_cast<size_t>(out.size()));
    ReadInterfaceFile([](int) {});
    if (!fuzz::takeMessages().isEmpty())
        fuzz::violated("what the writer writes reads back", QString::fromLatin1(out));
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
