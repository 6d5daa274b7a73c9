/*
 * Keeps the process-wide pieces the fuzz targets run on: one temporary folder, one message service
 * and one Qt application, each made at first use and kept for later inputs. setUp has to come
 * before inputs are written or read, since it installs the service and makes the folder current,
 * where writeInput puts its files. Message texts pile up until takeMessages empties the list. A
 * broken property or a failed file operation here ends in violated, which aborts the process.
 */
#include "fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/score_store.h"
#include "platform/message_box.h"
#include "windowmodels/row_window_registry.h"

namespace fuzz {
namespace {

class Messages : public msgbox::MessageBoxService {
public:
    int show(const QString& text, int style, const QString&) override {
        texts << text;
        return msgbox::defaultAnswer(style);
    }
    QStringList texts;
};

Messages& messages() {
    static Messages service;
    return service;
}

}  // namespace

// Only the first call resets the whole state; later calls just return to the folder, so rows left
// by the previous input stay until emptyRows clears them.
void setUp() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        resetState();
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid()) violated("no working folder");
        msgbox::setService(&messages());
    }
    QDir::setCurrent(folder->path());
}

NewRow::NewRow(int16_t lineCnt) {
    // Has to run before SetCurDanForm below, because it sets the current window to null.
    emptyRows(0, 0);  // the reader touches the current row only
    ScoreState& s = state();
    s.LineCnt = lineCnt;
    s.SyosetsuCount = 4;
    s.MeterType = 22;
    setFrmMainInstance(&main);
    main.VScroll1.Min = 1;
    main.VScroll1.Max = 8;
    main.VScroll1.Value = 5;
    window.Caption = QStringLiteral("1段目");
    window.BindRow(0, QStringLiteral("none"));
    registerRowWindow(&window);
    SetCurDanForm(&window);
    s.DanIndex = 0;
    s.TabData[0].SyosetsuCnt = 4;
    s.DanKey[0] = QStringLiteral("C");
    DanPosRec& pos = s.DanPos[0];
    pos.AreaTab.Top = 1200;
    pos.AreaTab.Left = 600;
    pos.AreaTab.Width = 12000;
    pos.AreaTab.Height = static_cast<int16_t>(180 * lineCnt);
    // Entries 0 to 3 fill the width of 12000 exactly, ending at 12600; entry 8 starts at 24600,
    // still within int16_t.
    for (int m = 0; m <= 8; ++m) {
        pos.SyosetsuPos[m].Left = static_cast<int16_t>(600 + 3000 * m);
        pos.SyosetsuPos[m].Width = 3000;
    }
}

// The globals point at members of this object, so they are cleared before the members go. Two
// NewRow objects alive together would share them, and the first one destroyed would clear them for
// both.
NewRow::~NewRow() {
    unregisterRowWindow(&window);
    SetCurDanForm(nullptr);
    setFrmMainInstance(nullptr);
}

// Both ends are included. The fields after the loop are reset whatever the range.
void emptyRows(int first, int last) {
    ScoreState& s = state();
    for (int r = first; r <= last; ++r) {
        s.TabData[r] = DanRec{};
        s.DanPos[r] = DanPosRec{};
        s.DanKey[r] = QString();
    }
    s.LabPosMax = 0;
    s.KyufuMax = 0;
    SetCurDanForm(nullptr);
    s.DanIndex = 0;
}

QStringList takeMessages() {
    QStringList texts;
    texts.swap(messages().texts);
    return texts;
}

QString writeInput(const QString& name, const uint8_t* data, size_t size) {
    const QString path = QDir::current().absoluteFilePath(name);
    writeFile(path, QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                            static_cast<qsizetype>(size)));
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // A new file every time: a disk file system writes back a file cut short and written again
    // at its close (ext4's allocation on truncation), which took most of a run in the kernel.
    QFile::remove(path);
    QFile file(path);
    // NewOnly fails when the old file could not be removed, and flush brings a late write error
    // out here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(bytes) != bytes.size() || !file.flush())
        violated("cannot write input", path);
}

void ensureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so both are
    // static.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

namespace {

// Where each line of the bytes ends, just past its CR, LF or CRLF.
QList<qsizetype> lineEnds(const QByteArray& bytes) {
    QList<qsizetype> ends;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            // Steps over the LF of a CRLF, so "a\r\nb" gives the single end 3 and lineCount 2.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            ends << i + 1;
        }
    }
    return ends;
}

}  // namespace

int lineCount(const QByteArray& bytes) { return static_cast<int>(lineEnds(bytes).size()) + 1; }

QByteArray firstLines(const QByteArray& bytes, int lines) {
    const QList<qsizetype> ends = lineEnds(bytes);
    // A count below 1 or past the last line end gives all the bytes, not none.
    return lines >= 1 && lines <= ends.size() ? bytes.left(ends[lines - 1]) : bytes;
}

QList<int> namedLines(const QString& message) {
    static const QRegularExpression line(QStringLiteral("(\\d+) ?行目"));
    QList<int> numbers;
    for (auto it = line.globalMatch(message); it.hasNext();) {
        bool ok = false;
        const int n = it.next().captured(1).toInt(&ok);
        // A number too large for int stays in the list as -1, so namesFileAndLine rejects it
        // instead of taking the next number as the first.
        numbers << (ok ? n : -1);
    }
    return numbers;
}

bool namesFileAndLine(const QString& message, const QString& name, int lines) {
    // The first: a later one may stand in a quoted item.
    const QList<int> numbers = namedLines(message);
    return message.contains(name) && !numbers.isEmpty() && numbers[0] >= 1 &&
           numbers[0] <= lines;
}

bool skipped(const char* what) {
    // Read once per process; names must match exactly.
    static const QStringList names =
        qEnvironmentVariable("MORVEL_FUZZ_SKIP").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return names.contains(QString::fromUtf8(what));
}

void violated(const char* what, const QString& detail) {
    std::fprintf(stderr, "property violated: %s\n%s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

}  // namespace fuzz
