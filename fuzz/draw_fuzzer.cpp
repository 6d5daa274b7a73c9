// A TAB file opened into a new row and drawn as the editor draws it (the whole row, a measure
// alone, the row burnt in), with the staff layout and with the rhythm layout, for six and for
// four strings (the replay draws each input in all four settings and every measure alone, the
// fuzzer in one setting and one measure): a file the reader takes is drawn without an exception
// and without a message, and the row drawn is written and opens again in a new row (drawing
// fills fields of the notes that the writer writes).
// The time and the memory a drawing may take are the fuzzer's limits (-timeout, -rss_limit_mb,
// -malloc_limit_mb in scripts/fuzz.sh): a drawing over them is a finding too.

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <optional>

#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/settings_file.h"
#include "documents/tab_file.h"
#include "fuzz/fuzz_support.h"
#include "render/burn_in.h"
#include "render/offscreen_row.h"
#include "render/row_redraw.h"

namespace {

struct Setting {
    int16_t layout;      // 1 staff and TAB, 3 rhythm below the TAB
    int16_t instrument;  // 0 six-string guitar, 3 four-string bass
};

constexpr Setting kSettings[] = {{1, 0}, {3, 0}, {1, 3}, {3, 3}};

QString describe(const Setting& setting) {
    return QStringLiteral("layout %1, instrument %2: ").arg(setting.layout).arg(setting.instrument);
}

// A program folder of the instrument, made once in the working folder: the settings and the row
// bitmaps of the build with the instrument written in (writing it for every input would cost
// most of the run).
QString programFolder(int16_t instrument) {
    const QString name = QStringLiteral("program%1").arg(instrument);
    const QDir work = QDir::current();
    if (work.exists(name)) return work.absoluteFilePath(name);
    const QDir app(QStringLiteral(MORVEL_FUZZ_APP_DIR));
    if (!work.mkdir(name)) fuzz::violated("cannot make a program folder");
    const QDir folder(work.absoluteFilePath(name));
    for (const QString& file : app.entryList({QStringLiteral("Morvel.ini"), QStringLiteral("*.bmp")})) {
        if (!QFile::copy(app.absoluteFilePath(file), folder.absoluteFilePath(file)))
            fuzz::violated("cannot copy the program folder", file);
        QFile::setPermissions(folder.absoluteFilePath(file), QFile::ReadOwner | QFile::WriteOwner);
    }
    QDir::setCurrent(folder.path());
    state().GakkiCode = instrument;
    if (!PutIniGakki()) fuzz::violated("cannot write the instrument");
    QDir::setCurrent(work.path());
    return folder.path();
}

// The row drawn, as written, opens again.
void readBack(const QString& path, const OffscreenRowOptions& options, const Setting& setting) {
    OffscreenRow row;
    QString error;
    if (!row.open(options, error)) fuzz::violated("the program folder opens a row", error);
    if (!OpenTabFile(kTrue, path) || !row.messages().texts.isEmpty()) {
        fuzz::violated("a file the reader takes, drawn and written, opens again",
                       describe(setting) + row.messages().texts.join('\n'));
    }
}

// Which measure is drawn again alone: every one when not given. The row as written after the
// drawing; none when the file was refused.
std::optional<QByteArray> draw(const QString& path, const OffscreenRowOptions& options,
                               const Setting& setting, std::optional<size_t> measure) {
    OffscreenRow row;
    QString error;
    if (!row.open(options, error)) fuzz::violated("the program folder opens a row", error);
    if (!OpenTabFile(kTrue, path)) return std::nullopt;  // a refusal is the TAB target's matter
    const qsizetype before = row.messages().texts.size();
    try {
        ReDrawTAB(RedrawScope::WholeRow);
        const int16_t count = state().SyosetsuCount;
        for (int16_t m = 0; m < count; ++m) {
            if (measure && static_cast<size_t>(m) != *measure % static_cast<size_t>(count))
                continue;
            state().SyosetsuIndex = m;
            ReDrawTAB(RedrawScope::CurrentMeasure);
        }
        PutTAB(row.window());
    } catch (const std::exception& e) {
        fuzz::violated("a file the reader takes is drawn",
                       describe(setting) + QString::fromUtf8(e.what()));
    }
    if (row.messages().texts.size() > before) {
        fuzz::violated("a file the reader takes is drawn without a message",
                       describe(setting) + row.messages().texts.mid(before).join('\n'));
    }
    QByteArray written = TabFileBytes();
    const QString refusal = TabFileRefusal(written);
    if (!refusal.isEmpty())
        fuzz::violated("a file the reader takes, drawn, is written", describe(setting) + refusal);
    return written;
}

// Opening a row makes its program folder the current folder: the folder and the file of the
// row written are named before.
void drawWriteAndReadBack(const QString& path, const Setting& setting,
                          std::optional<size_t> measure) {
    const OffscreenRowOptions options{programFolder(setting.instrument), setting.layout,
                                      std::nullopt};
    const QString drawn = QDir::current().absoluteFilePath(QStringLiteral("drawn.tab"));
    const std::optional<QByteArray> written = draw(path, options, setting, measure);
    if (!written) return;
    fuzz::writeFile(drawn, *written);
    readBack(drawn, options, setting);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureGuiApplication();
    fuzz::setUp();
    quorim::setLibraryFolder(QStringLiteral(MORVEL_FUZZ_APP_DIR));
    const QString path = fuzz::writeInput(QStringLiteral("fuzz.tab"), data, size);
#ifdef MORVEL_FUZZ_REPLAY
    for (const Setting& setting : kSettings) {
        drawWriteAndReadBack(path, setting, std::nullopt);
        fuzz::setUp();  // the row worked in its program folder
    }
#else
    // Fuzzing, one setting and one measure drawn alone per input, chosen by its bytes: the
    // whole row draws every measure already, and the mutations of an input reach the other
    // settings and measures.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(size));
    const size_t choice = qHash(bytes);
    drawWriteAndReadBack(path, kSettings[choice % std::size(kSettings)],
                         choice / std::size(kSettings));
#endif
    return 0;
}
