#include "rowwindow/guarded_handler.h"

#include <exception>

#include "core/messages.h"
#include "core/score_store.h"

void RunGuardedHandler(const std::function<void()>& handler) {
    ScoreState& s = state();
    const int16_t dan = s.DanIndex;
    const bool known = dan >= s.TabData.lower && dan <= s.TabData.upper;
    const DanRec row = known ? s.TabData[dan] : DanRec{};
    const DanPosRec layout = known ? s.DanPos[dan] : DanPosRec{};
    try {
        handler();
    } catch (const std::exception& e) {
        if (known) {
            s.TabData[dan] = row;
            s.DanPos[dan] = layout;
        }
        ShowMsg(QString::fromUtf8(e.what()), QStringLiteral("16"));
    }
}
