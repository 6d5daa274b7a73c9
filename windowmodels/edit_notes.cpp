/*
 * Changes the notes of the current row's measures: inserting with overflow into later measures,
 * deleting, renumbering, clearing, copying a measure and filling in tied notes. Notes sit in slots
 * 1 to OnpuCount. The work goes through the shared score state, where DanIndex selects the row and
 * NowOnpu holds the note to insert. Functions that remove or replace notes also bring the markers
 * and the palette, if one exists, in line with the data.
 */
#include "windowmodels/edit_notes.h"

#include <algorithm>
#include <vector>

#include "core/messages.h"
#include "core/note_length.h"
#include "core/score_store.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/place_note.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"

namespace {

struct ReflowEntry {
    OnpuRec note;
    int source = 0;
    int target = 0;
};

// The notes of measures m to the row's last, with NowOnpu after note q of measure m.
std::vector<ReflowEntry> collectFrom(int m, int q) {
    const ScoreState& s = state();
    const DanRec& dan = s.TabData[s.DanIndex];
    std::vector<ReflowEntry> list;
    for (int p = m; p < s.SyosetsuCount; ++p) {
        const SyosetsuRec& measure = dan.SyosetsuData[p];
        // A q beyond the last note means after the last one, and 0 means before the first, which
        // also covers an empty measure. Later measures get -1, which matches no slot, so NowOnpu
        // enters the list once.
        const int after = p == m ? std::clamp<int>(q, 0, measure.OnpuCount) : -1;
        if (after == 0) list.push_back({s.NowOnpu, m, 0});
        for (int k = 1; k <= measure.OnpuCount; ++k) {
            list.push_back({measure.OnpuData[k], p, 0});
            if (k == after) list.push_back({s.NowOnpu, m, 0});
        }
    }
    return list;
}

// Deals the notes out by the measure length: a note moves on to the next measure when the
// lengths dealt into its measure, its own included, exceed the length. Notes pushed on count
// towards the measure they land in; the dealing never goes back to a measure it has left, and
// a note that starts a measure stays there whatever its length.
void reflow(std::vector<ReflowEntry>& list) {
    const double length = GetSyosetsuLength();
    int target = -1;
    double running = 0;
    for (ReflowEntry& entry : list) {
        // With a length of 96, notes of 48, 48 and 24 in measure 0 send the 24 to measure 1.
        // Measure 1's own notes then continue from 24, because their source is not above target
        // and running is not reset.
        if (entry.source > target) {
            target = entry.source;
            running = 0;
        }
        const int ticks = OnpuLengthTicks(entry.note);
        // The test for running > 0 keeps a note longer than the whole measure from being pushed on
        // from an empty one.
        if (running > 0 && running + ticks > length) {
            ++target;
            running = ticks;
        } else {
            running += ticks;
        }
        entry.target = target;
    }
}

}  // namespace

bool InsertOnpu(int16_t m, int16_t q) {
    ScoreState& s = state();
    DanRec& dan = s.TabData[s.DanIndex];
    std::vector<ReflowEntry> list = collectFrom(m, q);
    reflow(list);

    std::vector<int> counts(kMaxSyosetsu + 1, 0);
    for (const ReflowEntry& entry : list) {
        // This pass only counts, so a refusal leaves the row as it was. The range test comes first
        // and keeps a target past the row's end from being used as an index.
        if (entry.target >= s.SyosetsuCount || ++counts[entry.target] > kMaxOnpu) {
            ShowMsg(QStringLiteral("@0003"), QStringLiteral("0"));
            return false;
        }
    }

    std::fill(counts.begin(), counts.end(), 0);
    for (const ReflowEntry& entry : list) {
        const int slot = ++counts[entry.target];
        // The list holds copies of the notes, so slots can be overwritten in any order.
        dan.SyosetsuData[entry.target].OnpuData[slot] = entry.note;
    }
    // Measures from m on all get a new count, including 0 for one that received nothing.
    for (int p = m; p < s.SyosetsuCount; ++p) {
        dan.SyosetsuData[p].OnpuCount = static_cast<int16_t>(counts[p]);
    }
    return true;
}

void DeleteOnpu(int16_t m, int16_t q) {
    ScoreState& s = state();
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[m];
    // Closes the gap by moving later notes down one slot; for the last note nothing moves and the
    // lower count alone drops it.
    for (int i = q; i <= measure.OnpuCount - 1; ++i) measure.OnpuData[i] = measure.OnpuData[i + 1];
    if (m >= 0 && m <= 7) {
        ControlArray<ColumnMarker>& markers = currentRowWindow().labInx[m];
        // Markers are one per note, so the highest is removed whichever note went. The check for
        // two elements spares the template.
        if (markers.count() >= 2) markers.unload(markers.ubound());
    }
    --measure.OnpuCount;
    if (VxSetFlet* palette = vxSetFletInstance()) palette->NoteRemoved(m, q);
}

// InsertOnpu and DeleteOnpu move whole records with their old OnpuNo, so the numbers match the
// slots again only after this pass.
void ReNumberOnpu() {
    ScoreState& s = state();
    DanRec& dan = s.TabData[s.DanIndex];
    for (int p = 0; p < s.SyosetsuCount; ++p) {
        SyosetsuRec& measure = dan.SyosetsuData[p];
        for (int k = 1; k <= measure.OnpuCount; ++k) {
            measure.OnpuData[k].OnpuNo = static_cast<int16_t>(k);
        }
    }
}

void ClearSyosetsu(int16_t m) {
    ScoreState& s = state();
    s.SyosetsuIndex = m;
    currentRowWindow().UnloadLabInx(m, kTrue);
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[m];
    // Must run before OnpuCount is set to 0, since the count bounds the loop.
    for (int k = 1; k <= measure.OnpuCount; ++k) {
        for (int str = 1; str <= s.LineCnt + 1; ++str) measure.OnpuData[k].Exist[str] = 0;
    }
    measure.OnpuCount = 0;
    if (VxSetFlet* palette = vxSetFletInstance()) palette->NotesReplaced(s.DanIndex, m);
    rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
}

void CopySyosetsu(int16_t srcDan, int16_t srcSyosetsu, int16_t dstDan, int16_t dstSyosetsu) {
    // Copying a measure onto itself would empty it before reading it.
    if (srcDan == dstDan && srcSyosetsu == dstSyosetsu) return;
    ScoreState& s = state();
    VxSetFlet& palette = loadVxSetFlet();
    palette.SetVisible(false);
    currentRowWindow().Show();
    VxCopy* dialog = vxCopyInstance();
    if (dialog) dialog->Enabled = false;

    s.DanIndex = dstDan;
    s.SyosetsuIndex = dstSyosetsu;
    // Rows count from 0 but captions from 1, so row 0 looks for the window titled 1段目.
    const QString caption = QString::number(dstDan + 1) + QStringLiteral("段目");
    const std::vector<frmDocument*> windows = loadedRowWindows();
    for (frmDocument* w : windows) {
        if (w->Caption == caption) w->BringToFront();
    }

    // Taken by value, so the loop below reads the source as it was, whatever adding notes does to
    // the row.
    const SyosetsuRec source = s.TabData[srcDan].SyosetsuData[srcSyosetsu];
    s.TabData[s.DanIndex].SyosetsuData[dstSyosetsu].OnpuCount = 0;
    palette.NotesReplaced(dstDan, dstSyosetsu);
    currentRowWindow().UnloadLabInx(dstSyosetsu, kTrue);

    const PosRect& place = s.DanPos[dstDan].SyosetsuPos[dstSyosetsu];
    bool stopped = false;
    for (int j = 1; j <= source.OnpuCount; ++j) {
        s.NowOnpu = source.OnpuData[j];
        AddNewOnpu(static_cast<float>(place.Left + 100), static_cast<float>(place.Top));
        const std::optional<bool> drawn = rowDrawing().PutSyosetsu(dstSyosetsu, 0);
        // Only a result that is present and false stops the copy; an empty one lets it go on.
        // Notes added up to then stay.
        if (drawn.has_value() && !*drawn) {
            stopped = true;
            break;
        }
    }
    // A stopped copy leaves the palette hidden.
    if (!stopped) {
        loadVxSetFlet().SetVisible(true);
        rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
    }
    if (dialog) dialog->Enabled = true;
}

void CopyOnpu(OnpuRec& target, const OnpuRec& source) { target = source; }

void CopyTieOnpu(int16_t dan, int16_t syosetsu, int16_t onpu) {
    ScoreState& s = state();
    DanRec& row = s.TabData[dan];
    OnpuRec& note = row.SyosetsuData[syosetsu].OnpuData[onpu];
    if (!(note.OnpuAttr & kAttrTieMask)) return;
    // A single string marked 255 leaves the whole note unchanged.
    for (int str = 1; str <= s.LineCnt + 1; ++str) {
        if (note.Exist[str] == 255) return;
    }
    const OnpuRec* before = nullptr;
    if (onpu > 1) {
        before = &row.SyosetsuData[syosetsu].OnpuData[onpu - 1];
    } else if (syosetsu > 0) {
        const SyosetsuRec& previous = row.SyosetsuData[syosetsu - 1];
        before = &previous.OnpuData[previous.OnpuCount];
    }
    // The first note of measure 0 has nothing before it and stays as it is.
    if (!before) return;
    for (int str = 1; str <= s.LineCnt + 1; ++str) {
        note.Exist[str] = before->Exist[str];
        note.Flet[str] = before->Flet[str];
        note.OnpuType[str] = before->OnpuType[str];
        note.OnpuTick[str] = before->OnpuTick[str];
        // Left is not taken over, because the tied note stands in its own column.
        note.LabRect[str].Top = before->LabRect[str].Top;
        note.LabRect[str].Height = before->LabRect[str].Height;
        note.LabRect[str].Width = before->LabRect[str].Width;
    }
}
