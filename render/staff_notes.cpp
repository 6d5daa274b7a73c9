#include "render/staff_notes.h"

#include <vector>

#include "core/key_staff.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "render/burn_in.h"
#include "render/live_layer.h"
#include "render/rhythm_glyphs.h"
#include "render/rhythm_notes.h"
#include "render/row_picture.h"
#include "windowmodels/edit_notes.h"
#include "windowmodels/frm_document.h"

namespace {

constexpr double kLedgerReach = 50;  // beyond each side of the head
constexpr double kHeadLift = 10;     // every head and ledger line stands this much higher
constexpr double kShiftOverlap = 20;

// Places one accidental sign of an array so that it overlaps the head at left, top by two pixels.
void PlaceSign(ControlArray<PictureControl>& signs, double headTop, double headLeft, double d2) {
    PictureControl& sign = signs[GetFreeCtlIndex(signs)];
    sign.Top = headTop - sign.Height / 3;
    sign.Left = headLeft - (signs[0].Width + d2);
    sign.Visible = true;
}

void DrawLedgerLines(frmDocument& window, const PictureControl& head, int16_t step, bool raised) {
    const ScoreState& s = state();
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    auto ledger = [&](int j) {
        const double y = pos.Area5Sen.Top + static_cast<double>(pos.Interval5Sen) * j - kHeadLift;
        PutImg5HosokuLine(window, head.Left - kLedgerReach, y,
                          head.Left + window.pic4note.Width + kLedgerReach, y);
    };
    if (step >= 5) {
        for (int j = 5; j <= step; ++j) ledger(j);
    } else if (step < 0) {
        // A head in the space just above a line needs no line of its own.
        const int last = raised ? step : step + 1;
        for (int j = -1; j >= last; --j) ledger(j);
    }
}

// The heads of the note that stand on a line just above a head in the space below: their string
// indexes.
std::vector<int> shiftedHeads(const OnpuRec& note, const HeadStepList& steps,
                              const HeadStepList& raised) {
    struct Entry {
        int v;  // higher on the staff: larger
        int f;  // 1 on the line, 0 in the space below it
        int i;
    };
    std::vector<Entry> entries;
    for (int i = 0; i <= state().LineCnt; ++i) {
        if (note.Exist[i + 1] != 255) continue;
        entries.push_back({10 - steps[i], raised[i] == kTrue ? 1 : 0, i});
    }
    // From the lowest head upwards; of two heads of one step the one in the space comes first.
    auto greater = [](const Entry& a, const Entry& b) {
        return a.v > b.v || (a.v == b.v && a.f > b.f);
    };
    for (size_t a = 0; a < entries.size(); ++a) {
        for (size_t b = a + 1; b < entries.size(); ++b) {
            if (greater(entries[a], entries[b])) std::swap(entries[a], entries[b]);
        }
    }
    std::vector<int> shifted;
    for (size_t e = 1; e < entries.size(); ++e) {
        const Entry& below = entries[e - 1];
        const Entry& head = entries[e];
        if (head.f == 1 && below.v == head.v && below.f == 0) shifted.push_back(head.i);
    }
    return shifted;
}

// The staff steps of a column's heads, and whether any of them takes an accidental sign.
struct ColumnMarks {
    HeadStepList steps;
    HeadStepList raised;
    bool signed_ = false;
    ColumnMarks() {
        steps.fill(0);
        raised.fill(0);
    }
    void take(int16_t i, const FivelineMarks& marks) {
        steps[i] = marks.line;
        raised[i] = marks.raised;
        if (marks.sharp != 0 || marks.flat != 0 || marks.natural != 0) signed_ = true;
    }
};

void BurnSigns(frmDocument& window, QImage& lead, ControlArray<PictureControl>& signs) {
    const int count = signs.count();
    for (int i = 0; i < count; ++i) {
        if (signs.exists(i)) PutImgBitBlt(window, lead, signs[i]);
    }
}

}  // namespace

void ClearStaffPosition(OnpuRec& note, int str) {
    note.Pitch5Sen[str] = 0;
    note.Line5Sen[str] = 0;
    note.Sign5Sen[str] = 0;
}

void Put5SenOnpu(OnpuRec& note) {
    ScoreState& s = state();
    frmDocument& window = *CurDanForm();
    const double d2 = CInt(-2 * TwipsPerPixelX());
    ColumnMarks column;

    for (int16_t i = 0; i <= s.LineCnt; ++i) {
        const int str = i + 1;
        if (note.Exist[str] != 255) {
            ClearStaffPosition(note, str);
            continue;
        }
        CopyPictureNote(window, note.OnpuType[str], i, note.OnpuAttr);
        PictureControl& head = window.picNote[i];
        head.Left = note.LabRect[str].Left;
        FivelineMarks marks;
        head.Top = GetOnpuTop(note, i, note.Flet[str], marks);
        column.take(i, marks);
        // The merged middle note of a triplet shows no head.
        head.Visible = note.RenpuMark != 0;
        head.bringToFront();

        GetOnpuHeadPos(note, i, head.Left, head.Top, head.Height);
        GetOnpuXY(0, note, i, 0);
        const double top = OnpuXYData[0].Top;
        const double left = OnpuXYData[0].Left;
        if (marks.sharp != 0) PlaceSign(window.picSharp, top, left, d2);
        if (marks.flat != 0) PlaceSign(window.picFlat, top, left, d2);
        if (marks.natural != 0) PlaceSign(window.picNatural, top, left, d2);

        DrawLedgerLines(window, head, marks.line, marks.raised != 0);
    }
    note.RinjiMark = column.signed_ ? 255 : 0;
    SetOnpuHeadShift(note, column.steps, column.raised);
}

void SetOnpuHeadShift(OnpuRec& note, const HeadStepList& steps, const HeadStepList& raised) {
    frmDocument& window = *CurDanForm();
    const std::vector<int> shifted = shiftedHeads(note, steps, raised);
    for (int i : shifted) {
        PictureControl& picture = window.picNote[i];
        picture.Left = note.LabRect[i + 1].Left + picture.Width - kShiftOverlap;
    }
    note.ShiftMark = shifted.empty() ? 0 : 255;
}

void SetStaffMarks(int16_t m) {
    ScoreState& s = state();
    s.RinjiMemo1.fill(0);
    s.RinjiMemo2.fill(0);
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[m];
    for (int16_t n = 1; n <= measure.OnpuCount; ++n) {
        OnpuRec& note = measure.OnpuData[n];
        if (IsKyufu(note)) continue;
        CopyTieOnpu(s.DanIndex, m, n);
        ColumnMarks column;
        for (int16_t i = 0; i <= s.LineCnt; ++i) {
            if (note.Exist[i + 1] != 255) continue;
            FivelineMarks marks;
            GetOnpuTop(note, i, note.Flet[i + 1], marks);
            column.take(i, marks);
        }
        note.RinjiMark = column.signed_ ? 255 : 0;
        note.ShiftMark = shiftedHeads(note, column.steps, column.raised).empty() ? 0 : 255;
    }
    s.RinjiMemo1.fill(0);
    s.RinjiMemo2.fill(0);
}

void ClearStaffMarks(int16_t m) {
    ScoreState& s = state();
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[m];
    for (int16_t n = 1; n <= measure.OnpuCount; ++n) {
        measure.OnpuData[n].RinjiMark = 0;
        measure.OnpuData[n].ShiftMark = 0;
    }
}

void PutImgSharp(frmDocument& window, QImage& lead) { BurnSigns(window, lead, window.picSharp); }
void PutImgFlat(frmDocument& window, QImage& lead) { BurnSigns(window, lead, window.picFlat); }
void PutImgNatural(frmDocument& window, QImage& lead) {
    BurnSigns(window, lead, window.picNatural);
}
