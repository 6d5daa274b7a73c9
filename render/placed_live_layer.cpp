/*
 * Remembers what the row's fret labels and rest pictures were last placed from, and tests whether
 * the score still matches it. measurePlaced records one measure and withdraws the record's
 * validity; rowPlaced, called after the placed measures, stores the row-wide inputs and totals and
 * restores it. In between, othersUnchanged answers false, so a half-updated record is not relied
 * on.
 */
#include "render/placed_live_layer.h"

#include "render/live_layer.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/place_note.h"

PlacedLiveLayer::Note PlacedLiveLayer::noteOf(const OnpuRec& note, int16_t left) {
    // Of the attributes only the tie and a rest's dot count: drawing writes the beat bits.
    const auto attr = static_cast<uint8_t>(note.OnpuAttr & (kAttrTieMask | kAttrDottedMask));
    return Note{note.OnpuNo,      left,       note.RenpuMark, attr,
                note.OnpuType[1], note.Exist, note.Flet,      note.LabRect};
}

// Gathers the inputs shared by all notes into one value, so a single comparison in othersUnchanged
// detects a difference in any of them.
PlacedLiveLayer::Row PlacedLiveLayer::rowOf(const frmDocument& window) {
    const ScoreState& s = state();
    const frmMain& main = mainWindow();
    Row row;
    row.window = &window;
    row.danIndex = s.DanIndex;
    row.lineCnt = s.LineCnt;
    row.syosetsuCount = s.SyosetsuCount;
    row.labPosWidth = s.LabPosWidth;
    row.pos = s.DanPos[s.DanIndex];
    row.layout = main.rowLayout;
    row.templateSizes = {window.labPos[0].Height, window.labPos[0].Width,
                         window.picKyufu[0].Height, window.labInx[0][0].Width};
    // g runs on across both passes: slots 0 to 4 hold the plain glyphs, 5 to 9 the dotted ones.
    size_t g = 0;
    for (uint8_t attr : {uint8_t{0}, kAttrDottedMask}) {
        for (uint8_t code = kZenKyufu; code <= kJurokubuKyufu; ++code, ++g) {
            const PictureControl& glyph = RestGlyph(window, code, attr);
            row.restGlyphs[g] = glyph.Picture.cacheKey();
            row.restGlyphHeights[g] = glyph.Height;
            row.restGlyphWidths[g] = glyph.Width;
        }
    }
    row.revisions[0] = window.labPos.revision();
    row.revisions[1] = window.picKyufu.revision();
    for (int m = 0; m <= 7; ++m) row.revisions[m + 2] = window.labInx[m].revision();
    return row;
}

// A rest takes one picture, while a note takes a label for every string, fretted or not. With 6
// strings, three notes and a rest add 18 labels and 1 rest.
void PlacedLiveLayer::count(const SyosetsuRec& measure, int strings, int16_t& labels,
                            int16_t& rests) {
    for (int n = 1; n <= measure.OnpuCount; ++n) {
        if (IsKyufu(measure.OnpuData[n])) {
            ++rests;
        } else {
            labels = static_cast<int16_t>(labels + strings);
        }
    }
}

bool PlacedLiveLayer::sameNotes(const Measure& placed, const SyosetsuRec& measure,
                                const BArray<int16_t, 1, kMaxOnpu>& lefts) {
    if (placed.onpuCount != measure.OnpuCount || placed.drawFlag != measure.DrawFlag) {
        return false;
    }
    for (int16_t n = 1; n <= measure.OnpuCount; ++n) {
        if (!(placed.notes[n] == noteOf(measure.OnpuData[n], lefts[n]))) return false;
    }
    return true;
}

bool PlacedLiveLayer::othersUnchanged(const frmDocument& window, int16_t m) const {
    const ScoreState& s = state();
    if (!valid_ || m < 0 || m >= s.SyosetsuCount || !(row_ == rowOf(window))) return false;
    const DanRec& row = s.TabData[s.DanIndex];
    int16_t labels = 0;
    int16_t rests = 0;
    BArray<int16_t, 1, kMaxOnpu> lefts;
    for (int16_t p = 0; p < s.SyosetsuCount; ++p) {
        const Measure& placed = measures_[p];
        const SyosetsuRec& measure = row.SyosetsuData[p];
        // Measure m is checked here too, since its starting indexes depend on the measures before
        // it. If m is first and grows from 4 notes to 5 on 6 strings, the next measure would start
        // after label 30 instead of 24, and the answer is false.
        if (placed.firstLabel != labels || placed.firstRest != rests) return false;
        if (p != m) {
            GetOnpuLefts(p, measure.OnpuCount, lefts);
            if (!sameNotes(placed, measure, lefts)) return false;
        }
        count(measure, s.LineCnt + 1, labels, rests);
    }
    // Catches a changed count in the last measure, which has no following measure to reveal it.
    return labels == labels_ && rests == rests_;
}

void PlacedLiveLayer::measurePlaced(int16_t m, int16_t firstLabel, int16_t firstRest,
                                    const BArray<int16_t, 1, kMaxOnpu>& lefts) {
    valid_ = false;
    if (m < 0 || m >= kMaxSyosetsu) return;
    const ScoreState& s = state();
    const SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[m];
    Measure& placed = measures_[m];
    placed.onpuCount = measure.OnpuCount;
    placed.drawFlag = measure.DrawFlag;
    placed.firstLabel = firstLabel;
    placed.firstRest = firstRest;
    for (int16_t n = 1; n <= measure.OnpuCount; ++n) {
        placed.notes[n] = noteOf(measure.OnpuData[n], lefts[n]);
    }
}

void PlacedLiveLayer::rowPlaced(const frmDocument& window) {
    const ScoreState& s = state();
    valid_ = false;
    // A count that measures_ cannot hold leaves the record invalid.
    if (s.SyosetsuCount < 0 || s.SyosetsuCount > kMaxSyosetsu) return;
    const DanRec& row = s.TabData[s.DanIndex];
    labels_ = 0;
    rests_ = 0;
    for (int16_t p = 0; p < s.SyosetsuCount; ++p) {
        count(row.SyosetsuData[p], s.LineCnt + 1, labels_, rests_);
    }
    // Taken after placing, so control revisions changed by the placing itself are included.
    row_ = rowOf(window);
    valid_ = true;
}
