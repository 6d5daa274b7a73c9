#include "render/row_redraw.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/program_state.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "render/bar_lines.h"
#include "render/beam_groups.h"
#include "render/chord_labels.h"
#include "render/live_layer.h"
#include "render/measure_passes.h"
#include "render/placed_live_layer.h"
#include "render/render_row_drawing.h"
#include "render/row_head.h"
#include "render/row_picture.h"
#include "render/slurs.h"
#include "render/staff_notes.h"
#include "render/text_drawing.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/place_note.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_layer.h"

namespace {

RowDrawingQueue& drawing() { return windowLayer().drawing; }

// Marks a drawing call. The outermost one starts and ends with AbortFlag clear: a flag set by a
// window that closed while nothing was drawn, or after the last check, belongs to no drawing.
// It ends by showing the window it drew, if that is still open, and then runs the tasks left
// for the end of the drawing (windows released meanwhile go then).
class DrawingScope {
public:
    DrawingScope() {
        if (drawing().depth++ > 0) return;
        state().AbortFlag = kFalse;
        drawing().drawnWindow = CurDanForm();
    }
    ~DrawingScope() {
        if (--drawing().depth > 0) return;
        state().AbortFlag = kFalse;
        frmDocument* drawn = std::exchange(drawing().drawnWindow, nullptr);
        const std::vector<frmDocument*>& open = loadedRowWindows();
        if (drawn != nullptr && std::find(open.begin(), open.end(), drawn) != open.end()) {
            drawn->Refresh();
        }
        std::vector<std::function<void()>> tasks;
        tasks.swap(drawing().afterDrawing);
        for (auto& task : tasks) task();
    }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;
};

bool isStop(const std::optional<bool>& result) { return result.has_value() && !*result; }

// The row head burnt into a row picture while PutRhythm draws the whole row. The head is ANDed
// in, and nothing drawn after it whitens a pixel until the picture is erased: drawing it again
// for every measure would change nothing.
struct HeadDrawn {
    const frmDocument* window = nullptr;
    unsigned erasures = 0;  // PictureErasures when it was drawn
};
std::optional<HeadDrawn> headOfRow;  // set while a whole row is drawn

class WholeRowScope {
public:
    WholeRowScope() : outer_(std::exchange(headOfRow, HeadDrawn{})) {}
    ~WholeRowScope() { headOfRow = outer_; }
    WholeRowScope(const WholeRowScope&) = delete;
    WholeRowScope& operator=(const WholeRowScope&) = delete;

private:
    std::optional<HeadDrawn> outer_;
};

void drawRowHead(frmDocument& window) {
    if (headOfRow && headOfRow->window == &window && headOfRow->erasures == PictureErasures()) {
        return;
    }
    if (PutImgInitForm(window) && headOfRow) *headOfRow = {&window, PictureErasures()};
}

std::optional<bool> stopDrawing() {
    state().AbortFlag = kFalse;
    return false;
}

// Whether every element from 1 to last of a control array is loaded. When the array has no gaps
// (its element count reaches its highest index) that is its highest index alone.
template <typename T>
class LoadedElements {
public:
    explicit LoadedElements(const ControlArray<T>& array)
        : array_(array), solid_(array.count() == array.ubound() + 1), highest_(array.ubound()) {}
    bool has(int i) const { return solid_ ? i >= 0 && i <= highest_ : array_.exists(i); }

private:
    const ControlArray<T>& array_;
    bool solid_;
    int highest_;
};

// True when the window has loaded every fret label and rest picture that the notes of the
// measure take after the ones already placed (labels and rests so far).
bool measureControlsLoaded(const LoadedElements<LabelControl>& labPos,
                           const LoadedElements<PictureControl>& picKyufu,
                           const SyosetsuRec& measure, int labels, int rests) {
    const int strings = state().LineCnt + 1;
    for (int n = 1; n <= measure.OnpuCount; ++n) {
        if (IsKyufu(measure.OnpuData[n])) {
            if (!picKyufu.has(++rests)) return false;
            continue;
        }
        for (int k = 0; k < strings; ++k) {
            if (!labPos.has(++labels)) return false;
        }
    }
    return true;
}

PlacedLiveLayer placedLayer;

// What the drawing keeps of files, fonts and windows goes with the rest of the program state.
void forgetDrawingCaches() {
    placedLayer.forget();
    ForgetBackgrounds();
    ForgetResolvedFonts();
}
[[maybe_unused]] const bool drawingCachesRegistered =
    (registerStateReset(forgetDrawingCaches), true);

// The fret labels of the row's last note hold the rectangles placing leaves in NowOnpu.
void keepLastNoteRects(const DanRec& row) {
    ScoreState& s = state();
    for (int16_t m = static_cast<int16_t>(s.SyosetsuCount - 1); m >= 0; --m) {
        const SyosetsuRec& measure = row.SyosetsuData[m];
        for (int16_t n = measure.OnpuCount; n >= 1; --n) {
            const OnpuRec& note = measure.OnpuData[n];
            if (IsKyufu(note)) continue;
            for (int string = 1; string <= s.LineCnt + 1; ++string) {
                s.NowOnpu.LabRect[string] = note.LabRect[string];
            }
            return;
        }
    }
}

// Places the fret labels, rest pictures and column labels of every measure, in note order. A
// measure whose controls are not all loaded ends the placing: it and the measures after it stay
// hidden. With only set, the controls of every other measure already hold what placing them
// would write (placedLayer said so): they are only stacked again in the same order.
void placeLiveLayer(frmDocument& window, std::optional<int16_t> only) {
    ScoreState& s = state();
    DanRec& row = s.TabData[s.DanIndex];
    placedLayer.forget();
    int16_t labels = 0;
    int16_t rests = 0;
    // Placing moves controls but loads none.
    const LoadedElements<LabelControl> labPos(window.labPos);
    const LoadedElements<PictureControl> picKyufu(window.picKyufu);
    BArray<int16_t, 1, kMaxOnpu> lefts;
    for (int16_t m = 0; m < s.SyosetsuCount; ++m) {
        s.SyosetsuIndex = m;
        SyosetsuRec& measure = row.SyosetsuData[m];
        if (only && m != *only) {
            for (int16_t n = 1; n <= measure.OnpuCount; ++n) {
                RestackNoteControls(window, measure.OnpuData[n], m, n, labels, rests);
            }
            continue;
        }
        if (!measureControlsLoaded(labPos, picKyufu, measure, labels, rests)) return;
        const int16_t firstLabel = labels;
        const int16_t firstRest = rests;
        // Placing changes no width: the measure is walked once for every note's x.
        GetOnpuLefts(m, measure.OnpuCount, lefts);
        for (int16_t n = 1; n <= measure.OnpuCount; ++n) {
            OnpuRec& note = measure.OnpuData[n];
            const float x = lefts[n];
            int16_t kind = 0;
            if (IsKyufu(note)) {
                ++rests;
                CopyPictureKyufu(window, rests, note.OnpuType[1]);
                SetKyufuPos(m, rests, n, 0, x);
                kind = 1;
            } else {
                for (int16_t str = 0; str <= s.LineCnt; ++str) SetLabPos(note, ++labels, str, x);
            }
            window.GetLabInx(m, n, kind).place = {m, note.OnpuNo, kind};
        }
        measure.DrawFlag = 0;
        placedLayer.measurePlaced(m, firstLabel, firstRest, lefts);
    }
    if (only) keepLastNoteRects(row);
    placedLayer.rowPlaced(window);
}

// A tie or slur from the last note of measure m to the first note of the next measure is drawn
// with the next measure; erasing measure m alone cut its first part away, so it is drawn again.
void redrawArcIntoNextMeasure(int16_t m) {
    ScoreState& s = state();
    if (m + 1 >= s.SyosetsuCount || RowWindowClosing()) return;
    const SyosetsuRec& next = s.TabData[s.DanIndex].SyosetsuData[m + 1];
    if (next.OnpuCount == 0) return;
    const OnpuRec& note = next.OnpuData[1];
    if (IsKyufu(note) || (note.OnpuAttr & (kAttrTieMask | kAttrSlurMask)) == 0) return;
    const RowLayout& layout = mainWindow().rowLayout;
    if (!layout.staffDrawn && layout.code == RowLayoutCode::TabOnlyNoRhythm) return;
    PutSlar(s.DanIndex, static_cast<int16_t>(m + 1), 1, note);
    PutImgSlar(currentRowWindow());
}

}  // namespace

void ReDrawTAB(RedrawScope sFunc) {
    DrawingScope scope;
    ScoreState& s = state();
    frmDocument& window = currentRowWindow();
    auto hideLiveLayer = [&] {
        window.InVisibleLabPos();
        window.InVisibleLabInx();
    };
    const bool wholeRow = sFunc == RedrawScope::WholeRow;
    if (wholeRow) hideLiveLayer();
    // What placing reads from the drawing of the notes (which notes are merged into a triplet's
    // longer note; on the staff the room of accidentals and shifted heads, and tied notes
    // completed from the note before) is worked out first, so that the labels of the first
    // drawing stand where every later drawing puts them.
    for (int16_t m = 0; m < s.SyosetsuCount; ++m) {
        if (s.TabData[s.DanIndex].SyosetsuData[m].OnpuCount == 0) continue;
        if (mainWindow().rowLayout.staffDrawn) {
            SetStaffMarks(m);
        } else {
            ClearStaffMarks(m);
        }
        SetBeatFlag(m);
    }
    // A one-measure redraw leaves the other measures' controls as they are when placing them
    // again would change nothing.
    std::optional<int16_t> only;
    if (!wholeRow) {
        if (placedLayer.othersUnchanged(window, s.SyosetsuIndex)) {
            only = s.SyosetsuIndex;
        } else {
            hideLiveLayer();
        }
    }
    VisibledVxSetFlet(kFalse);
    window.Show();

    const int16_t current = s.SyosetsuIndex;
    SetKeyMark();
    s.RinjiMemo1.fill(0);
    s.RinjiMemo2.fill(0);
    placeLiveLayer(window, only);
    s.SyosetsuIndex = current;

    // Drawing that stopped leaves the palette hidden: the row window is closing.
    if (s.RhythmReDraw == kTrue && !PutRhythm(window, sFunc)) return;
    if (s.ProjectLoading != kTrue) VisibledVxSetFlet(kTrue);
}

bool PutRhythm(frmDocument& window, RedrawScope sFunc) {
    DrawingScope scope;
    const ScoreState& s = state();
    ClearTabImage(sFunc);
    window.pic5Sen_Hosoku.Visible = false;
    if (sFunc != RedrawScope::WholeRow) {
        const int16_t m = s.SyosetsuIndex;
        if (isStop(PutSyosetsu(m, kTrue))) return false;
        redrawArcIntoNextMeasure(m);
        return true;
    }
    // A measure with nothing to draw does not stop the row.
    WholeRowScope wholeRow;
    for (int16_t m = 0; m < s.SyosetsuCount; ++m) {
        if (isStop(PutSyosetsu(m, kTrue))) return false;
    }
    return true;
}

std::optional<bool> PutSyosetsu(int16_t syosetsu, int16_t flag) {
    DrawingScope scope;
    // Nested in a row redraw, the window may have closed during the measure before; the row head
    // lets the window system run too.
    if (RowWindowClosing()) return stopDrawing();
    drawRowHead(*CurDanForm());
    if (RowWindowClosing()) return stopDrawing();

    ScoreState& s = state();
    s.RinjiMemo1.fill(0);
    s.RinjiMemo2.fill(0);
    const RowLayout& layout = mainWindow().rowLayout;
    if (layout.staffDrawn) return PutSyosetsuOnpu(syosetsu, flag);
    if (layout.code != RowLayoutCode::TabOnlyNoRhythm) return PutSyosetsuRhythm(syosetsu, flag);
    return std::nullopt;
}

void GetTwipsPerPixel(float& x, float& y) {
    x = static_cast<float>(TwipsPerPixelX());
    y = static_cast<float>(TwipsPerPixelY());
}

bool IsRowDrawing() { return drawing().depth > 0; }

void RunAfterDrawing(std::function<void()> task) {
    if (drawing().depth == 0) {
        task();
        return;
    }
    drawing().afterDrawing.push_back(std::move(task));
}

void ReleaseAfterDrawing(std::function<void()> release) { RunAfterDrawing(std::move(release)); }

// The row redraw, the row head, the bar lines and the chord labels as the score code and the row
// window reach them.

void RenderRowDrawing::ReDrawTAB(RedrawScope sFunc) { ::ReDrawTAB(sFunc); }

std::optional<bool> RenderRowDrawing::PutSyosetsu(int16_t syosetsu, int16_t flag) {
    return ::PutSyosetsu(syosetsu, flag);
}

bool RenderRowDrawing::PutRhythm(frmDocument& window, RedrawScope sFunc) {
    return ::PutRhythm(window, sFunc);
}

void RenderRowDrawing::PutKugiriAll() { ::PutKugiriAll(); }

void RenderRowDrawing::PutKugiriLineTop(int16_t dan, int16_t syosetsu, int16_t base) {
    ::PutKugiriLineTop(dan, syosetsu, base);
}

void RenderRowDrawing::PutKugiriLine(int16_t dan, int16_t syosetsu, int16_t base) {
    ::PutKugiriLine(dan, syosetsu, base);
}

void RenderRowDrawing::SetChordLabel(int16_t dan, int16_t syosetsu, int16_t base) {
    ::SetChordLabel(dan, syosetsu, base);
}

void RenderRowDrawing::SetKeyMark() { ::SetKeyMark(); }

void RenderRowDrawing::PutRowHead(frmDocument& window) {
    DrawingScope scope;
    ::SetKeyMark();
    PutRowHeadAtOnce(window);
}

bool RenderRowDrawing::ChgKeyChord(int16_t shift) { return ::ChgKeyChord(shift); }

void RenderRowDrawing::CopyPictureRepMark(frmDocument& window, int16_t index, int16_t kind) {
    ::CopyPictureRepMark(window, index, kind);
}
