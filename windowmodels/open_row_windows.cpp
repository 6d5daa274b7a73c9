/*
 * Scans the registry's window list afresh on each call, counting only windows whose caption passes
 * IsDanFormCaption.
 */
#include "windowmodels/open_row_windows.h"

#include "core/vb_conversions.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/row_window_registry.h"

bool CheckDanForm(int n) {
    int count = 0;
    for (const frmDocument* w : loadedRowWindows()) {
        if (IsDanFormCaption(w->Caption) && ++count >= n) return true;
    }
    return false;
}

int16_t GetLastDanNo() {
    const auto& windows = loadedRowWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const QString& caption = (*it)->Caption;
        if (!IsDanFormCaption(caption)) continue;
        // "3段目" leaves "段目" after its first character, so one digit is read; "12段目" leaves "2段目",
        // so two are.
        const int digits = caption.mid(1) == QStringLiteral("段目") ? 1 : 2;
        return LeadingDigitsValue(caption.left(digits));
    }
    return 0;
}

std::vector<int16_t> OpenRowIndexes() {
    std::vector<int16_t> rows;
    for (const frmDocument* w : loadedRowWindows()) {
        const int index = w->RowIndex();
        // A window with a negative index is left out even when its caption matches, so callers get
        // no negative rows.
        if (IsDanFormCaption(w->Caption) && index >= 0) rows.push_back(static_cast<int16_t>(index));
    }
    return rows;
}
