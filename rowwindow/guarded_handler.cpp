#include "rowwindow/guarded_handler.h"

#include <cerrno>
#include <exception>
#include <new>

#include "core/messages.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/record_file.h"
#include "platform/checked_file.h"
#include "render/row_redraw.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_window_registry.h"

namespace {

// The free texts and marks of a row live only in its window's controls.
QString annotationsOf(frmDocument* window) {
    if (!window) return {};
    QString text;
    window->labText.forEach([&](int i, LabelControl& l) {
        if (i >= 1)
            text += QStringLiteral("T%1|%2|%3|%4|%5|%6\n")
                        .arg(i)
                        .arg(l.Caption)
                        .arg(l.Left)
                        .arg(l.Top)
                        .arg(l.font.Size)
                        .arg(l.Visible);
    });
    window->picRepMark.forEach([&](int i, PictureControl& p) {
        if (i >= 1)
            text += QStringLiteral("M%1|%2|%3|%4|%5\n")
                        .arg(i)
                        .arg(p.Tag)
                        .arg(p.Left)
                        .arg(p.Top)
                        .arg(p.Visible);
    });
    return text;
}

}  // namespace

QString FaultText(const std::exception& e) {
    // The file readers and the table library say what went wrong in words of their own.
    if (dynamic_cast<const RecordFileError*>(&e) != nullptr ||
        dynamic_cast<const quorim::QuorimError*>(&e) != nullptr) {
        return QString::fromUtf8(e.what());
    }
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr)
        return checkedfile::systemReason(ENOMEM);
    return QStringLiteral("この操作を実行できませんでした。");
}

void RunGuardedHandler(const std::function<void()>& handler) {
    ScoreState& s = state();
    const int16_t dan = s.DanIndex;
    frmDocument* window = s.CurDanForm;
    const bool known = dan >= s.TabData.lower && dan <= s.TabData.upper;
    const DanRec row = known ? s.TabData[dan] : DanRec{};
    const DanPosRec layout = known ? s.DanPos[dan] : DanPosRec{};
    const QString key = known ? s.DanKey[dan] : QString();
    const QString annotations = annotationsOf(window);
    frmMain* main = frmMainInstance();
    const int writes = main ? main->RecoveryWrites : 0;
    try {
        handler();
    } catch (const std::exception& e) {
        if (known) {
            s.TabData[dan] = row;
            s.DanPos[dan] = layout;
        }
        // The measure count shown goes back with the record: a failure said, nothing changed.
        if (main != nullptr && main == frmMainInstance() && known && window != nullptr &&
            s.CurDanForm == window) {
            try {
                main->ShowSyosetsuCountOfRow(s.TabData[dan].SyosetsuCnt);
            } catch (const std::exception&) {
            }
        }
        ShowMsg(FaultText(e), QStringLiteral("16"));
        return;
    }
    // Every change of the current row reaches its recovery file, so that a crash loses nothing
    // that was shown; a command that wrote it itself is not followed by a second write.
    if (main == nullptr || main != frmMainInstance() || main->RecoveryWrites != writes) return;
    if (!known || s.DanIndex != dan || s.CurDanForm != window || window == nullptr) return;
    if (!IsDanFormCaption(window->Caption)) return;
    const bool changed = !(s.TabData[dan] == row) || !(s.DanPos[dan] == layout) ||
                         s.DanKey[dan] != key || annotationsOf(window) != annotations;
    if (!changed) return;
    main->SaveRecoveryTabFile();
}
