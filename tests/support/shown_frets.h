#pragma once
// What a person reads on a row: the fret numbers shown on one TAB line.

#include <QString>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/score_store.h"
#include "windowmodels/frm_document.h"

// Captions of the row window's shown fret labels on string s (1-based) of row dan, left to right.
inline std::vector<QString> ShownFrets(frmDocument& window, int dan, int s) {
    const DanPosRec& pos = state().DanPos[dan];
    const double line = pos.AreaTab.Top + (s - 1) * static_cast<double>(pos.IntervalTab);
    std::vector<std::pair<double, QString>> found;
    window.labPos.forEach([&](int i, LabelControl& l) {
        if (i >= 1 && l.Visible && std::abs(l.Top + l.Height / 2 - line) < 1) {
            found.emplace_back(l.Left, l.Caption);
        }
    });
    std::sort(found.begin(), found.end());
    std::vector<QString> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}
