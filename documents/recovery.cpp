#include "documents/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/frm_document.h"
#include "core/messages.h"
#include "core/score_store.h"
#include "documents/program_start.h"
#include "documents/row_windows.h"
#include "documents/tab_file.h"

namespace {

constexpr int kYes = 6;
const char* const kRecoveryTitle = "リカバリー";

// Recovery files in the order they were numbered ("#rec2" before "#rec10"), then any other
// file by name, so that a restore brings the rows back in the order they were made.
QStringList recoveryFilesInOrder() {
    const QDir folder(RecoveryFolder());
    QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    static const QRegularExpression numbered(QStringLiteral("^#rec(\\d+)\\.tab$"),
                                             QRegularExpression::CaseInsensitiveOption);
    auto key = [](const QString& name) {
        const QRegularExpressionMatch m = numbered.match(name);
        return m.hasMatch() ? std::make_pair(0, m.captured(1).toLongLong())
                            : std::make_pair(1, 0LL);
    };
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return key(a) < key(b); });
    QStringList paths;
    for (const QString& name : names) paths << folder.filePath(name);
    return paths;
}

}  // namespace

QString RecoveryFolder() { return state().WorkFolder + QStringLiteral("/Recovery"); }

QString RecoveryFilePath(int seq) {
    return RecoveryFolder() + QStringLiteral("/#rec%1.tab").arg(seq, 2, 10, QLatin1Char('0'));
}

QString CurrentRecoveryFilePath() {
    frmDocument* window = state().CurDanForm;
    if (window == nullptr) return QString();
    bool ok = false;
    const int seq = window->labRecoverySeq.Caption.trimmed().toInt(&ok);
    if (!ok || seq < 0) return QString();
    return RecoveryFilePath(seq);
}

bool SaveRecoveryTabFile() {
    const QString path = CurrentRecoveryFilePath();
    bool written = false;
    if (!path.isEmpty()) {
        // The folder is made at start; it may have been removed since.
        QDir().mkpath(RecoveryFolder());
        written = WriteTabFile(path);
    }
    state().RecoveryFlag = 0;
    return written;
}

void DelRecoveryFiles() {
    const QDir folder(RecoveryFolder());
    if (!folder.exists()) return;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile::remove(folder.filePath(name));
    }
}

void CheckRecovery() {
    ScoreState& s = state();
    s.RecoveryFlag = ReadRunFlag();
    if (s.RecoveryFlag != 0) {
        const QString title = QString::fromUtf8(kRecoveryTitle);
        if (ShowMsg(QStringLiteral("@0006\n\r@0007"), QStringLiteral("36"), title) == kYes) {
            QStringList pending = recoveryFilesInOrder();
            while (!pending.isEmpty()) {
                const QString path = pending.takeFirst();
                // No new window: the row limit, already reported.
                if (DoFileNew() == nullptr) continue;
                // A restored row stays untitled: saving it asks for a name.
                if (!OpenTabFile(0, path)) continue;
                // The row takes a new recovery number, whose file may hold another restored
                // row and is deleted when this row closes: the row gets its own copy at once.
                // In number order that file has been read already; one still to be read is
                // never overwritten.
                const QString own = CurrentRecoveryFilePath();
                if (pending.contains(own) || !SaveRecoveryTabFile()) continue;
                // The copy replaces the file it came from, so that a later abnormal end does
                // not offer the row twice.
                if (QFileInfo(own) != QFileInfo(path)) QFile::remove(path);
            }
            ShowMsg(QStringLiteral("@0008\n\r@0009"), QStringLiteral("0"), title);
        }
    }
    WriteRunFlag(1);
    s.RecoveryFlag = 0;
}
