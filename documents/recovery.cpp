#include "documents/recovery.h"

#include <fcntl.h>
#include <stdio.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "core/messages.h"
#include "core/program_state.h"
#include "core/score_store.h"
#include "documents/program_start.h"
#include "documents/recovery_writer.h"
#include "documents/row_windows.h"
#include "documents/tab_file.h"
#include "platform/checked_file.h"
#include "platform/own_files.h"
#include "platform/save_record.h"
#include "windowmodels/frm_document.h"

namespace {

constexpr int kYes = 6;
const char* const kRecoveryTitle = "リカバリー";

// What a recovery write came to, said on the program's thread: a failure once, until a write
// gets through again.
void settleRecoveryWrite(const RecoveryWriter::Result& result) {
    ScoreState& s = state();
    if (result.written && !s.RecoveryCopies.contains(result.path)) s.RecoveryCopies << result.path;
    const bool say = !result.written && !s.RecoveryWriteReported;
    // Set before the message, whose wait may say the results after this one.
    s.RecoveryWriteReported = !result.written;
    if (!say) return;
    ShowMsg(QStringLiteral("リカバリーファイル「%1」に書き込めませんでした。\r\n%2\r\n"
                           "前回のリカバリーファイルを残します。書き込めるようになるまで、"
                           "このメッセージは再び表示しません。")
                .arg(QDir::toNativeSeparators(result.path), result.error));
}

void sayRecoveryResults();

// The recovery writer of this run, and the object on the program's thread its results are
// said through. The writer goes first: its thread has ended before the object goes, and with
// the object the calls still posted to it.
struct RecoveryCopyWriter {
    QObject context;
    RecoveryWriter writer{
        [this] { QMetaObject::invokeMethod(&context, sayRecoveryResults, Qt::QueuedConnection); }};
};

std::unique_ptr<RecoveryCopyWriter>& copyWriterSlot() {
    static std::unique_ptr<RecoveryCopyWriter> writer;
    return writer;
}

// Waits for the copies handed on, saying nothing yet.
void waitForRecoveryCopies() {
    if (const std::unique_ptr<RecoveryCopyWriter>& writer = copyWriterSlot()) {
        writer->writer.finish();
    }
}

// The copies are done with as the application goes, and with them the object their results
// come to; results not yet said go with a reset, as with the process they belonged to.
void endRecoveryWriter() {
    waitForRecoveryCopies();
    copyWriterSlot().reset();
}

RecoveryCopyWriter& copyWriter() {
    std::unique_ptr<RecoveryCopyWriter>& writer = copyWriterSlot();
    if (!writer) {
        writer = std::make_unique<RecoveryCopyWriter>();
        registerPendingWork(waitForRecoveryCopies);
        registerStateReset(endRecoveryWriter);
        qRemovePostRoutine(endRecoveryWriter);
        qAddPostRoutine(endRecoveryWriter);
    }
    return *writer;
}

// Says the results that came back, oldest first.
void sayRecoveryResults() {
    while (copyWriterSlot()) {
        const std::optional<RecoveryWriter::Result> result = copyWriterSlot()->writer.takeResult();
        if (!result) return;
        settleRecoveryWrite(*result);
    }
}

// The temporary of an unfinished recovery write ("#rec00.tab.Ab3dEf"): never a row of its own.
const QRegularExpression& recoveryTemporary() {
    static const QRegularExpression pattern(QStringLiteral("^(#rec\\d+\\.tab)\\.[A-Za-z0-9]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Recovery files in the order they were numbered ("#rec2" before "#rec10"), then any other
// file by name, so that a restore brings the rows back in the order they were made.
// Temporaries of unfinished writes are left out, and so is anything but a file of this user.
QStringList recoveryFilesInOrder() {
    waitForRecoveryCopies();
    const QDir folder(RecoveryFolder());
    QStringList names = ownfiles::fileNames(folder.path());
    names.sort();
    names.removeIf([](const QString& name) { return recoveryTemporary().match(name).hasMatch(); });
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

// Renames from to to, never over an existing file, in one step: a kill leaves one name or
// the other, never both. A file system that cannot rename so keeps both where they are.
bool renameToFreeName(const QString& from, const QString& to) {
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                       QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
}

// A folder of the Recovery folder for files put aside at this start, named for why and when.
// Subfolders are neither offered nor deleted at a normal end.
QString asideFolder(const QString& why) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return RecoveryFolder() + QLatin1Char('/') + why + QLatin1Char('-') + stamp;
}

// Moves the files into the folder; the names of those moved (one that cannot be moved stays).
QStringList moveInto(const QStringList& paths, const QString& folder) {
    QStringList moved;
    waitForRecoveryCopies();
    if (paths.isEmpty() || !ownfiles::makeFolder(folder).isEmpty()) return moved;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (QFile::rename(path, folder + QLatin1Char('/') + name)) moved << name;
    }
    return moved;
}

// Says in one message where the files went.
void reportAside(const QStringList& names, const QString& folder, const QString& text) {
    if (names.isEmpty()) return;
    ShowMsg(text.arg(QDir::toNativeSeparators(folder)) + QStringLiteral("\r\n") +
                names.join(QStringLiteral("\r\n")),
            QStringLiteral("64"), QString::fromUtf8(kRecoveryTitle));
}

// Adds a section of named files to a message.
void addSection(QString& text, const QString& heading, const QStringList& names) {
    if (names.isEmpty()) return;
    text += heading + QStringLiteral("\r\n") + names.join(QStringLiteral("\r\n")) +
            QStringLiteral("\r\n");
}

// What the settling of saves a killed run left could not finish, by what each file holds.
struct UnsettledSaves {
    QStringList complete;    // a whole temporary beside a file older than it
    QStringList cutShort;    // a temporary cut short beside such a file
    QStringList oldContent;  // a file written in place whose old content could not go back
    QStringList changed;     // a file written in place that changed since
    QStringList leftOver;    // temporaries that could not be removed
};

// Settles each recorded save. A recovery write whose temporary is complete only missed its
// rename, which is done now, so that the row comes back once and as last written; one cut short
// goes. Elsewhere a temporary not newer than its file goes; the others stay. A file written in
// place gets its old content back only while it holds what the write could have left.
UnsettledSaves settleEachSave() {
    const QString recovery = QFileInfo(RecoveryFolder()).canonicalFilePath();
    UnsettledSaves left;
    for (const checkedfile::UnfinishedSave& save : checkedfile::unfinishedSaves()) {
        const QFileInfo target(save.target);
        const QFileInfo temporaryInfo(save.temporary);
        const QString temporary = QDir::toNativeSeparators(save.temporary);
        const QString named = QStringLiteral("「%1」（「%2」の保存）")
                                  .arg(temporary, QDir::toNativeSeparators(save.target));
        const QString backup = QStringLiteral("「%1」（「%2」の元の内容）")
                                   .arg(temporary, QDir::toNativeSeparators(save.target));
        if (save.leftOver) {
            if (!checkedfile::removeTemporary(save))
                left.leftOver << QStringLiteral("「%1」").arg(temporary);
        } else if (save.inPlace) {
            switch (checkedfile::settleInPlace(save)) {
                case checkedfile::InPlaceSettled::PutBack:
                    break;
                case checkedfile::InPlaceSettled::Left:
                    left.changed << backup;
                    break;
                case checkedfile::InPlaceSettled::Failed:
                    left.oldContent << backup;
                    break;
            }
        } else if (temporaryInfo.canonicalPath() == recovery) {
            if (!(save.complete && checkedfile::renameTemporaryToTarget(save)) &&
                !checkedfile::removeTemporary(save)) {
                left.leftOver << QStringLiteral("「%1」").arg(temporary);
            }
        } else if (target.exists() && target.lastModified() >= temporaryInfo.lastModified()) {
            if (!checkedfile::removeTemporary(save))
                left.leftOver << QStringLiteral("「%1」").arg(temporary);
        } else {
            (save.complete ? left.complete : left.cutShort) << named;
        }
    }
    return left;
}

// The one message that names what the settling left, empty when it left nothing.
QString unsettledSavesText(const UnsettledSaves& left) {
    QString text;
    addSection(text,
               QStringLiteral("次のファイルは保存前のままです。保存しようとした内容は"
                              "一時ファイルに残っています。使うときは、一時ファイルの名前を"
                              "変えて開いてください。"),
               left.complete);
    addSection(text,
               QStringLiteral("次の一時ファイルは書き込みの途中で終わっていて、保存しようとした"
                              "内容の一部しかありません。元のファイルは保存前のままです。"),
               left.cutShort);
    addSection(text,
               QStringLiteral("次のファイルは書き込みの途中で終わり、元に戻せませんでした。"
                              "元の内容は一時ファイルに残っています。"),
               left.oldContent);
    addSection(text,
               QStringLiteral("次のファイルは書き込みの途中で終わった後、ほかのプログラムが"
                              "書き換えたか別のファイルに置き換わっているため、そのままに"
                              "しました。元の内容は一時ファイルに残っています。"),
               left.changed);
    if (!text.isEmpty()) {
        text = QStringLiteral("前回、次のファイルの保存が終わる前に終了しました。\r\n") + text;
    }
    addSection(text,
               QStringLiteral("次の一時ファイルを削除できませんでした。"
                              "要らなければ削除してください。"),
               left.leftOver);
    return text.trimmed();
}

// Temporaries that saves of a killed run left beside their files, settled and named in one
// message. A temporary that cannot be removed is named, at this start and every later one while
// it is there.
void settleUnfinishedSaves() {
    const UnsettledSaves left = settleEachSave();
    // Only once every temporary is settled: a kill before this settles them again. The records
    // of temporaries still there stay, to name them again.
    checkedfile::forgetUnfinishedSaves();
    const QString text = unsettledSavesText(left);
    if (text.isEmpty()) return;
    ShowMsg(text, QStringLiteral("48"), QString::fromUtf8(kRecoveryTitle));
}

// Temporaries of recovery writes with no record to say whether they are complete: beside a
// copy they go aside and are named; alone, they are the row's only copy and take its name.
void settleUnrecordedTemporaries() {
    const QDir folder(RecoveryFolder());
    QStringList aside;
    QStringList names = ownfiles::fileNames(folder.path());
    names.sort();
    for (const QString& name : names) {
        const QRegularExpressionMatch m = recoveryTemporary().match(name);
        if (!m.hasMatch()) continue;
        if (!renameToFreeName(folder.filePath(name), folder.filePath(m.captured(1)))) {
            aside << folder.filePath(name);
        }
    }
    const QString unfinished = asideFolder(QStringLiteral("unfinished"));
    reportAside(moveInto(aside, unfinished), unfinished,
                QStringLiteral("書き込みの途中で終わったリカバリーファイルを「%1」に移しました。"));
}

// The restore offer after an abnormal end. What that run left is restored or moved aside, so
// that no row of this run overwrites it or is offered with it after another crash.
void offerRestore() {
    QStringList pending = recoveryFilesInOrder();
    const QString title = QString::fromUtf8(kRecoveryTitle);
    const QString declined = asideFolder(QStringLiteral("declined"));
    const QString declinedText =
        QStringLiteral("復元しなかったリカバリーファイルを「%1」に移しました。");
    if (ShowMsg(QStringLiteral("@0006\n\r@0007"), QStringLiteral("36"), title) != kYes) {
        reportAside(moveInto(pending, declined), declined, declinedText);
        return;
    }
    const QString failedFolder = asideFolder(QStringLiteral("failed"));
    QStringList notRestored;
    QStringList failed;
    while (!pending.isEmpty()) {
        const QString path = pending.takeFirst();
        // No new window: the row limit, already reported.
        if (DoFileNew() == nullptr) {
            notRestored << path;
            continue;
        }
        // A restored row stays untitled: saving it asks for a name.
        if (!OpenTabFile(0, path)) {
            // Out of the way before a later row's copy could take its name.
            failed << moveInto({path}, failedFolder);
            continue;
        }
        // The row takes a new recovery number, whose file is deleted when this row closes.
        // The file it came from takes that name in one step, so that a kill at any point
        // leaves the row in exactly one file; then the row writes its copy over it.
        ScoreState& s = state();
        const QString own = CurrentRecoveryFilePath();
        if (QFileInfo(own) == QFileInfo(path) || renameToFreeName(path, own)) {
            s.RecoveryCopies << own;
            SaveRecoveryTabFile();
        } else if (SaveRecoveryTabFile(RecoveryWrite::Now)) {
            // Its name is taken: the row's copy went elsewhere, and the file is done with.
            QFile::remove(path);
        }
    }
    reportAside(
        failed, failedFolder,
        QStringLiteral("次のリカバリーファイルは復元できなかったため、「%1」に移しました。"));
    reportAside(moveInto(notRestored, declined), declined, declinedText);
    // The restored rows are in their own copies before the restore is said to be done.
    FinishRecoveryCopies();
    ShowMsg(QStringLiteral("@0008\n\r@0009"), QStringLiteral("0"), title);
}

// Gives the current row the next recovery number whose file does not exist; its path.
QString takeFreeCopyName() {
    ScoreState& s = state();
    while (ownfiles::present(RecoveryFilePath(s.RecoveryNo))) ++s.RecoveryNo;
    CurDanForm()->SetRecoverySeq(s.RecoveryNo);
    return RecoveryFilePath(s.RecoveryNo++);
}

}  // namespace

QString RecoveryFolder() { return state().WorkFolder + QStringLiteral("/Recovery"); }

QString RecoveryFilePath(int seq) {
    return RecoveryFolder() + QStringLiteral("/#rec%1.tab").arg(seq, 2, 10, QLatin1Char('0'));
}

QString CurrentRecoveryFilePath() {
    frmDocument* window = CurDanForm();
    if (window == nullptr) return QString();
    if (window->RecoverySeq < 0) return QString();
    return RecoveryFilePath(window->RecoverySeq);
}

bool SaveRecoveryTabFile(RecoveryWrite how) {
    ScoreState& s = state();
    QString path = CurrentRecoveryFilePath();
    bool done = false;
    if (!path.isEmpty()) {
        // Whether this run wrote a file of that name is known once its copies are written.
        if (!s.RecoveryCopies.contains(path)) FinishRecoveryCopies();
        // A file of that name that this run did not write is another run's row; a link or
        // another user's file there is not the program's at all, and is named.
        if (!s.RecoveryCopies.contains(path) && ownfiles::present(path)) {
            const QString refusal = ownfiles::refusal(path, ownfiles::Kind::File);
            if (!refusal.isEmpty()) {
                ShowMsg(refusal +
                        QStringLiteral("\r\nリカバリーファイルには使わず、そのまま残します。"));
            }
            path = takeFreeCopyName();
        }
        // A copy that could not be read back is not written: the previous one stays.
        const QByteArray bytes = TabFileBytes();
        const QString refusal = TabFileRefusal(bytes);
        if (!refusal.isEmpty()) {
            sayRecoveryResults();
            settleRecoveryWrite({path, false, refusal});
        } else if (how == RecoveryWrite::Queued) {
            copyWriter().writer.write(path, bytes);
            done = true;
        } else {
            FinishRecoveryCopies();
            const RecoveryWriter::Result result = RecoveryWriter::writeCopy(path, bytes);
            settleRecoveryWrite(result);
            done = result.written;
        }
    }
    s.RecoveryFlag = 0;
    return done;
}

void FinishRecoveryCopies() {
    waitForRecoveryCopies();
    sayRecoveryResults();
}

void DelRecoveryFiles() {
    // A copy still being written would come back after the folder is emptied.
    waitForRecoveryCopies();
    const QString folder = RecoveryFolder();
    const QString refusal = ownfiles::removeFiles(folder, ownfiles::fileNames(folder));
    if (!refusal.isEmpty()) {
        ShowMsg(refusal + QStringLiteral("\r\nその中のファイルは削除しません。"),
                QStringLiteral("48"), QString::fromUtf8(kRecoveryTitle));
    }
}

void CheckRecovery() {
    ScoreState& s = state();
    waitForRecoveryCopies();
    s.RestorePending = ReadRunFlag();
    settleUnfinishedSaves();
    // With the folder locked, what is left in it belongs to a run that has ended, and a normal
    // end leaves nothing: rows left there mean an abnormal end, whatever the flag says.
    const bool ownFolder = ProgramFolderLocked();
    if (ownFolder) settleUnrecordedTemporaries();
    const bool rowsLeft = !recoveryFilesInOrder().isEmpty();
    if (s.RestorePending == 0 && ownFolder && rowsLeft) s.RestorePending = 1;
    // The flag alone asks too: Yes with nothing left restores nothing and says so.
    if (s.RestorePending != 0) offerRestore();
    if (!WriteRunFlag(1)) {
        // Locked, the rows left behind tell of an abnormal end without the flag.
        ShowMsg(UnwritableUserSettings() + QStringLiteral("\r\n") +
                (ownFolder
                     ? QStringLiteral("異常終了した場合は、次回の起動時にリカバリーフォルダーに"
                                      "残ったファイルから復元を確認します。")
                     : QStringLiteral("このまま異常終了すると、次回の起動時にリカバリーファイルの"
                                      "復元を確認できません。")));
    }
    s.RestorePending = 0;
}