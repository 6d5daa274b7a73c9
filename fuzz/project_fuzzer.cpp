// The project file reader over any *.tbp. A file it cannot read is reported once, naming the
// file and the line it cannot read; the lines it does not take are reported in one message
// naming the file, each by its own line number, never a line it took or an empty one. The rows it takes, added one by one to a new
// project as the editor adds rows, read back as the same rows, and that project, read and
// written again, is the same bytes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/score_store.h"
#include "documents/project_file.h"
#include "fuzz/fuzz_support.h"

namespace {

const QString kName = QStringLiteral("fuzz.tbp");
constexpr size_t kHugeFile = 1 << 20;

using Rows = std::vector<ProjectLine>;

bool sameRows(const Rows& a, const Rows& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].index != b[i].index || a[i].path != b[i].path || a[i].file != b[i].file)
            return false;
    }
    return true;
}

QString describe(const Rows& rows) {
    QStringList lines;
    for (const ProjectLine& row : rows) lines << QStringLiteral("%1 %2").arg(row.index).arg(row.path);
    return lines.join('\n');
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows added to a new project of that name, as the editor's add command writes them.
QByteArray writeBack(const Rows& rows, const QString& name) {
    ScoreState& s = state();
    s.ProjectFile = QDir::current().absoluteFilePath(name);
    QFile::remove(s.ProjectFile);
    for (const ProjectLine& row : rows) {
        const QString number = row.index >= 0 && row.index <= 99
                                   ? QStringLiteral("%1").arg(row.index, 2, 10, QLatin1Char('0'))
                                   : QStringLiteral("--");
        AddProjectFile(number, row.path);
    }
    fuzz::takeMessages();  // the add command's questions; a failed write shows in what reads back
    s.ProjectFile.clear();
    return bytesOf(QDir::current().absoluteFilePath(name));
}

// The numbers of the lines a refusal names, each at the start of one of its lines.
QSet<int> listedLines(const QString& message) {
    static const QRegularExpression listed(QStringLiteral("^(\\d+) ?行目"),
                                           QRegularExpression::MultilineOption);
    QSet<int> numbers;
    for (auto it = listed.globalMatch(QString(message).replace(QStringLiteral("\r\n"), "\n"));
         it.hasNext();) {
        numbers << it.next().captured(1).toInt();
    }
    return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static fuzz::MainWindow main;
    setFrmMainInstance(&main);
    static const uint8_t kRow[] = "";
    fuzz::writeInput(QStringLiteral("row.tab"), kRow, 0);
    const QString path = fuzz::writeInput(kName, data, size);
    fuzz::takeMessages();

    const std::optional<QStringList> lines = ReadProjectLines(path);
    const std::optional<Rows> rows = LoadProjectLines(path);
    const QStringList messages = fuzz::takeMessages();
    for (const QString& message : messages) {
        if (!message.contains(kName)) fuzz::violated("a project message names the file", message);
    }
    if (!rows) {
        if (messages.size() != 1) fuzz::violated("an unreadable project is reported once");
        // Only a file refused for its size names no line.
        const char* namesLine = "a refused project names a line of it";
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                         static_cast<qsizetype>(size));
        if (size < kHugeFile && !fuzz::skipped(namesLine) &&
            !fuzz::namesFileAndLine(messages[0], kName, fuzz::lineCount(bytes)))
            fuzz::violated(namesLine, messages[0]);
        setFrmMainInstance(nullptr);
        return 0;
    }
    if (!lines) fuzz::violated("a project read has its lines");

    // The lines not taken: not empty, not a row.
    QSet<int> refused;
    qsizetype taken = 0;
    for (int i = 0; i < lines->size(); ++i) {
        const QString& text = (*lines)[i];
        if (text.trimmed().isEmpty()) continue;
        const std::optional<ProjectLine> line = ParseProjectLine(text);
        if (taken < static_cast<qsizetype>(rows->size()) && line &&
            line->path == (*rows)[static_cast<size_t>(taken)].path) {
            ++taken;
        } else {
            refused << i + 1;
        }
    }
    if (taken != static_cast<qsizetype>(rows->size()))
        fuzz::violated("every row is a line of the file", describe(*rows));
    QSet<int> listed;
    for (const QString& message : messages) listed += listedLines(message);
    if (!refused.isEmpty() && listed.isEmpty())
        fuzz::violated("lines not taken are named", messages.join('\n'));
    if (!listed.isEmpty() && !refused.contains(listed))
        fuzz::violated("only lines not taken are named", messages.join('\n'));

    if (!rows->empty()) {
        const QByteArray written = writeBack(*rows, QStringLiteral("back.tbp"));
        const std::optional<Rows> again =
            LoadProjectLines(QDir::current().absoluteFilePath(QStringLiteral("back.tbp")));
        if (!again || !fuzz::takeMessages().isEmpty() || !sameRows(*again, *rows)) {
            fuzz::violated("rows written back read back the same",
                           describe(*rows) + "\n----\n" + QString::fromLatin1(written));
        }
        const QByteArray rewritten = writeBack(*again, QStringLiteral("back2.tbp"));
        if (rewritten != written) {
            fuzz::violated("a project the editor wrote is written back byte for byte",
                           QString::fromLatin1(written) + "\n----\n" +
                               QString::fromLatin1(rewritten));
        }
    }
    setFrmMainInstance(nullptr);
    return 0;
}
