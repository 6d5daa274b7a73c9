#include "rowwindow/guarded_handler.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <optional>
#include <vector>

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

// The loaded run-time elements of a control array (index 1 up), by index.
template <typename T>
using KeptControls = std::vector<std::optional<T>>;

template <typename T>
KeptControls<T> keep(ControlArray<T>& controls) {
    KeptControls<T> kept(static_cast<size_t>(controls.ubound()) + 1);
    controls.forEach([&](int i, T& control) {
        if (i >= 1) kept[static_cast<size_t>(i)] = control;
    });
    return kept;
}

// Loads, unloads and sets the elements so that the array holds what was kept.
template <typename T>
void putBack(ControlArray<T>& controls, const KeptControls<T>& kept) {
    const int last = std::max(controls.ubound(), static_cast<int>(kept.size()) - 1);
    for (int i = last; i >= 1; --i) {
        const bool wanted = static_cast<size_t>(i) < kept.size() && kept[i].has_value();
        if (!wanted) {
            if (controls.exists(i)) controls.unload(i);
            continue;
        }
        if (!controls.exists(i)) controls.load(i);
        controls[i] = *kept[i];
    }
}

// What a recovery file keeps of a text or a mark: a difference in it is a change of the row.
bool sameText(const LabelControl& a, const LabelControl& b) {
    return a.Caption == b.Caption && a.Left == b.Left && a.Top == b.Top &&
           a.font.Size == b.font.Size && a.Visible == b.Visible;
}
bool sameMark(const PictureControl& a, const PictureControl& b) {
    return a.Tag == b.Tag && a.Left == b.Left && a.Top == b.Top && a.Visible == b.Visible;
}

template <typename T, typename Same>
bool unchanged(ControlArray<T>& controls, const KeptControls<T>& kept, Same same) {
    const int last = std::max(controls.ubound(), static_cast<int>(kept.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        const bool was = static_cast<size_t>(i) < kept.size() && kept[i].has_value();
        if (was != controls.exists(i)) return false;
        if (was && !same(controls[i], *kept[i])) return false;
    }
    return true;
}

// The free texts and marks of a row live only in its window's controls.
struct Annotations {
    KeptControls<LabelControl> texts;
    KeptControls<PictureControl> marks;
};

Annotations annotationsOf(frmDocument* window) {
    if (!window) return {};
    return {keep(window->labText), keep(window->picRepMark)};
}

bool sameAnnotations(frmDocument& window, const Annotations& kept) {
    return unchanged(window.labText, kept.texts, sameText) &&
           unchanged(window.picRepMark, kept.marks, sameMark);
}

bool stillLoaded(const frmDocument* window) {
    const std::vector<frmDocument*>& windows = loadedRowWindows();
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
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
    frmDocument* window = CurDanForm();
    const bool known = dan >= s.TabData.lower && dan <= s.TabData.upper;
    const DanRec row = known ? s.TabData[dan] : DanRec{};
    const DanPosRec layout = known ? s.DanPos[dan] : DanPosRec{};
    const QString key = known ? s.DanKey[dan] : QString();
    const Annotations annotations = annotationsOf(window);
    frmMain* main = frmMainInstance();
    const int writes = main ? main->RecoveryWrites : 0;
    try {
        handler();
    } catch (const std::exception& e) {
        if (known) {
            s.TabData[dan] = row;
            s.DanPos[dan] = layout;
            s.DanKey[dan] = key;
        }
        // The handler may have closed the window.
        if (stillLoaded(window)) {
            putBack(window->labText, annotations.texts);
            putBack(window->picRepMark, annotations.marks);
            window->Refresh();
        }
        // The measure count shown goes back with the record: a failure said, nothing changed.
        if (main != nullptr && main == frmMainInstance() && known && window != nullptr &&
            CurDanForm() == window) {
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
    if (!known || s.DanIndex != dan || CurDanForm() != window || window == nullptr) return;
    if (!IsDanFormCaption(window->Caption)) return;
    const bool changed = !(s.TabData[dan] == row) || !(s.DanPos[dan] == layout) ||
                         s.DanKey[dan] != key || !sameAnnotations(*window, annotations);
    if (!changed) return;
    main->SaveRecoveryTabFile();
}
