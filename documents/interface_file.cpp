#include "documents/interface_file.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>

#include "core/messages.h"
#include "core/note_length.h"
#include "core/score_store.h"
#include "core/vb_math.h"
#include "documents/record_file.h"
#include "platform/checked_file.h"
#include "platform/own_files.h"

namespace {

const QString kInterfaceName = QStringLiteral("Interface.tab");
constexpr int kExistChecks = 5;
constexpr int kWaitMilliseconds = 1000;

// The thread sleeps: a window event run here (a close of the editor's main window) would end
// the component's object and windows in the middle of its call.
void sleepWithoutEvents(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Stores one checked record into row DanIndex of the component's store. The staff position and
// the technique bits come only with a staff pitch of 1 to 31; the note gets no triplet data.
void SetOnpuFromRec2(const IntRec& rec, ScoreState& s) {
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[rec[0]];
    measure.OnpuCount = rec[2];
    OnpuRec& note = measure.OnpuData[rec[3]];
    note.OnpuNo = rec[3];
    note.OnpuAttr = static_cast<uint8_t>(rec[4]);
    for (int k = 1; k <= s.LineCnt + 1; ++k) {
        const int b = 10 + 8 * (k - 1);
        note.Exist[k] = rec[b] != 0 ? 255 : 0;
        note.Flet[k] = static_cast<uint8_t>(rec[b + 1]);
        if (rec[b + 2] >= 1 && rec[b + 2] <= 31) {
            note.Pitch5Sen[k] = static_cast<uint8_t>(rec[b + 2]);
            note.Line5Sen[k] = rec[b + 3];
            note.Sign5Sen[k] = static_cast<uint8_t>(rec[b + 4]);
            note.Efect[k] = static_cast<uint8_t>(rec[b + 5]);
        }
        note.OnpuType[k] = static_cast<uint8_t>(rec[b + 7]);
        note.OnpuTick[k] = CByte(GetOnpuLength(note.OnpuType[k], note.OnpuAttr));
    }
}

}  // namespace

QString InterfaceFilePath() { return QDir::current().absoluteFilePath(kInterfaceName); }

bool WriteInterfaceFile(const std::vector<int16_t>& rows) {
    const ScoreState& s = state();
    RecordWriter out;
    IntRec rec;
    const int count = std::min<int>(static_cast<int>(rows.size()), kMaxDan);
    for (int r = 0; r < count; ++r) {
        const DanRec& row = s.TabData[rows[static_cast<size_t>(r)]];
        WriteDanRecords(out, rec, row, static_cast<int16_t>(r), row.SyosetsuCnt, s.LineCnt);
    }
    QString error;
    const QString path = InterfaceFilePath();
    // The program's own file: never written through a link left in its place.
    if (!checkedfile::replaceOwnFile(path, out.bytes(), error)) {
        ShowMsg(
            QStringLiteral("演奏用ファイル「%1」に書き込めませんでした。\r\n%2").arg(path, error));
        return false;
    }
    return true;
}

void ReadInterfaceFile(const WaitFunction& wait) {
    ScoreState& s = state();
    const QString path = InterfaceFilePath();
    for (int check = 1; check < kExistChecks && !ownfiles::present(path); ++check) {
        if (wait) {
            wait(kWaitMilliseconds);
        } else {
            sleepWithoutEvents(kWaitMilliseconds);
        }
    }

    QString error;
    const auto bytes = checkedfile::readOwnFile(path, -1, error);
    if (!bytes) {
        ShowMsg(QStringLiteral("演奏用ファイル「%1」を開けませんでした。\r\n%2").arg(path, error));
        return;
    }
    // Each record is stored as it is read: a fault ends the reading and keeps what came before.
    RecordReader in(*bytes);
    try {
        while (!in.atEnd()) {
            IntRec rec;
            in.FileIntRec(rec, s.LineCnt);
            if (rec[1] < 0 || rec[1] > kMaxDan) {
                throw RecordFileError(QStringLiteral("段番号 %1 が 0〜%2 の範囲にありません。")
                                          .arg(rec[1])
                                          .arg(kMaxDan)
                                          .toStdString());
            }
            CheckOnpuRec(rec, false, s.LineCnt);
            s.DanIndex = rec[1];
            SetOnpuFromRec2(rec, s);
        }
    } catch (const RecordFileError& e) {
        ShowMsg(QStringLiteral("演奏用ファイル「%1」を読めませんでした。\r\n%2: ")
                    .arg(path, in.faultLines(e)) +
                QString::fromStdString(e.what()));
    }
}
