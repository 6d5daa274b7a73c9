#include "render/beams.h"

#include <algorithm>
#include <exception>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "render/beam_groups.h"
#include "render/pen_drawing.h"
#include "render/rhythm_notes.h"
#include "render/row_picture.h"
#include "render/window_events.h"
#include "windowmodels/frm_document.h"

namespace {

constexpr int16_t kLongestHook = 140;

OnpuRec& noteAt(int16_t m, int16_t i) {
    ScoreState& s = state();
    return s.TabData[s.DanIndex].SyosetsuData[m].OnpuData[i];
}

int16_t tateX(const OnpuRec& note) { return note.Onpu5SenPos[0][kTateX]; }
int16_t tateEndY(const OnpuRec& note) { return note.Onpu5SenPos[0][kTateEndY]; }

int16_t thickness() { return CInt(6 * TwipsPerPixelY()); }

// Rests, whole notes and notes without a marked string are drawn without a stem.
bool hasStem(const OnpuRec& note) {
    if (FirstMarkedString(note) == 0) return false;
    const uint8_t code = LeadValueCode(note);
    return code != kZen && code < 20;
}

// The notes of first..last that carry a stem: the beam runs from the first of them to the
// last, over any rest between.
std::vector<int16_t> stemmedNotes(int16_t m, int16_t first, int16_t last) {
    std::vector<int16_t> notes;
    for (int16_t i = first; i <= last; ++i) {
        if (hasStem(noteAt(m, i))) notes.push_back(i);
    }
    return notes;
}

// From one beam's edge to the next one's: a beam and a half.
int32_t beamStep(const YokoBarRec& bar) { return CInt(1.5 * bar.Thickness); }

// The first note from `from` on, in steps of `step`, that carries a stem.
int16_t stemmedFrom(int16_t m, int16_t from, int step) {
    for (int i = from; i >= 1 && i <= kMaxOnpu; i += step) {
        if (hasStem(noteAt(m, static_cast<int16_t>(i)))) return static_cast<int16_t>(i);
    }
    return from;
}

QPoint pixelPoint(int32_t x, int32_t y) { return QPoint(PixelOf(x), PixelOf(y)); }

void reportDrawingError() {
    if (state().AbortFlag != -1) ShowMsg(QStringLiteral("Lead Error !!"), QString(), QString());
}

std::optional<double> calcFirstBeam(int16_t m, int16_t first, int16_t last, YokoBarRec& bar,
                                    bool down) {
    const std::vector<int16_t> notes = stemmedNotes(m, first, last);
    if (notes.size() < 2) {
        for (int16_t i : notes) PutTateLine(noteAt(m, i));
        return std::nullopt;
    }
    const OnpuRec& f = noteAt(m, notes.front());
    const OnpuRec& l = noteAt(m, notes.back());
    bar.StartLeft = tateX(f);
    int32_t w = tateX(l) - tateX(f);
    if (!down && IsStemDown(l)) w += PixelsX(1);
    if (w <= 0) return std::nullopt;

    YokoBarPoints xs;
    YokoBarPoints ys;
    for (int16_t i : notes) {
        xs.push_back(tateX(noteAt(m, i)));
        ys.push_back(tateEndY(noteAt(m, i)));
    }
    const double slope = CalcYokoBarSlope(xs, ys);
    // A stem is as long as its beams need: a thirty-second's reaches a beam step further, so
    // that its third beam keeps clear of the heads as a sixteenth's second beam does.
    for (size_t k = 0; k < notes.size(); ++k) {
        const int beams = BeamsOfValue(LeadValueCode(noteAt(m, notes[k])));
        const int32_t extra = beamStep(bar) * std::max(0, beams - 2);
        ys[k] = CInt(ys[k] + (down ? extra : -extra));
    }
    const int16_t shift = CalcYokoBarShift(slope, xs, ys, down ? kYokoBarDown : kYokoBarUp);
    // The beam's outer edge below the first stem tip (stems down: its upper edge).
    const int32_t edgeToTip = down ? bar.Thickness - PixelsY(1) : 0;
    int32_t startTop = ys[0] - edgeToTip - shift;
    // Moved through the furthest tip, a sloping line can still fall short of another tip and
    // run through that note's heads: it goes on until it reaches every tip.
    YokoBarPoints line = ys;
    CalcYokoBarY(slope, CInt(startTop), xs, line);
    int32_t shortBy = 0;
    for (size_t k = 0; k < ys.size(); ++k) {
        const int32_t edge = line[k] + edgeToTip;
        shortBy = std::max(shortBy, down ? ys[k] - edge : edge - ys[k]);
    }
    startTop += down ? shortBy : -shortBy;
    CalcYokoBarY(slope, CInt(startTop), xs, ys);

    bar.StartTop = CInt(startTop);
    bar.EndTop = CInt(slope * w + bar.StartTop + (down ? TwipsPerPixelX() : 0));
    bar.EndLeft = CInt(bar.StartLeft + w);

    // The stems are drawn before the beam is filled.
    for (size_t k = 0; k < notes.size(); ++k) {
        OnpuRec& note = noteAt(m, notes[k]);
        int32_t tip = ys[k];
        if (down) tip += bar.Thickness - (k + 1 == notes.size() ? 0 : PixelsX(1));
        note.Onpu5SenPos[0][kTateEndY] = CInt(tip);
        PutTateLine(note);
    }
    return slope;
}

// How many beams a further beam or hook lies from the first: 1 for the second beam, 2 for the
// third.
using BeamLevel = int;

// A further beam or hook under (stems up) or over (stems down) the group's first beam, parallel
// to it, each level a beam and a half further. The left end's height is taken on the first beam's
// line at the left end's x.
void calcParallelBeam(const OnpuRec& a, int16_t startLeft, int32_t width, double slope,
                      BeamLevel level, YokoBarRec& bar, bool down) {
    if (width <= 0) return;
    const double apart = 1.5 * level * bar.Thickness;
    const double offset = down ? -bar.Thickness - apart + PixelsY(1) : apart;
    const double alongBeam = slope * (startLeft - tateX(a));
    bar.StartLeft = startLeft;
    bar.StartTop = CInt(tateEndY(a) + offset + alongBeam);
    bar.EndTop = CInt(slope * width + bar.StartTop);
    bar.EndLeft = CInt(startLeft + width);
}

void calcFurtherBeam(int16_t m, int16_t first, int16_t last, double slope, BeamLevel level,
                     YokoBarRec& bar, bool down) {
    const OnpuRec& a = noteAt(m, first);
    const OnpuRec& b = noteAt(m, last);
    calcParallelBeam(a, tateX(a), tateX(b) - tateX(a), slope, level, bar, down);
}

// A stub of the note that bears it, toward its neighbour: half their distance long, at most the
// longest hook. Kinds 0 and 2 are borne by `first` and point right, 1 and 3 by `second` and
// point left; a rest beside the bearer is passed over for the next stemmed note.
void calcHook(int16_t m, int16_t first, int16_t second, int16_t hookKind, double slope,
              YokoBarRec& bar, bool down) {
    const bool pointsRight = hookKind == kHook16Futen || hookKind == kHook32Futen;
    const int16_t left = pointsRight ? first : stemmedFrom(m, first, -1);
    const int16_t right = pointsRight ? stemmedFrom(m, second, 1) : second;
    const OnpuRec& a = noteAt(m, left);
    const OnpuRec& b = noteAt(m, right);
    const int32_t d = tateX(b) - tateX(a);
    const int32_t len = std::min<int32_t>(CInt(d / 2.0), kLongestHook);
    int32_t startLeft = tateX(a);
    int32_t width = len;
    if (!pointsRight) {
        startLeft += d - len;  // the stub ends at the bearer's stem
    } else if ((b.OnpuAttr & kAttrDottedMask) != 0) {
        width = len + (down ? PixelsY(1) : PixelsX(2));
    }
    const BeamLevel level = hookKind == kHook32Futen || hookKind == kHookFuten32 ? 2 : 1;
    calcParallelBeam(a, CInt(startLeft), width, slope, level, bar, down);
}

YokoBarRec freshBar() {
    YokoBarRec bar;
    bar.Thickness = thickness();
    return bar;
}

}  // namespace

std::optional<double> PutYokoBar1st(int16_t m, int16_t first, int16_t last) {
    const std::vector<int16_t> notes = stemmedNotes(m, first, last);
    if (notes.empty()) return std::nullopt;
    YokoBarRec bar = freshBar();
    const std::optional<double> slope = IsStemDown(noteAt(m, notes.front()))
                                            ? CalcYokoBar1stDown(m, first, last, bar)
                                            : CalcYokoBar1stUp(m, first, last, bar);
    FillYokoBar(bar);
    return slope;
}

void PutYokoBar2nd(int16_t m, int16_t first, int16_t last, double slope) {
    YokoBarRec bar = freshBar();
    calcFurtherBeam(m, first, last, slope, 1, bar, IsStemDown(noteAt(m, first)));
    FillYokoBar(bar);
}

void PutYokoBar3rd(int16_t m, int16_t first, int16_t last, double slope) {
    YokoBarRec bar = freshBar();
    calcFurtherBeam(m, first, last, slope, 2, bar, IsStemDown(noteAt(m, first)));
    FillYokoBar(bar);
}

void PutYokoBarHook(int16_t m, int16_t first, int16_t second, int16_t hookKind, double slope) {
    YokoBarRec bar = freshBar();
    calcHook(m, first, second, hookKind, slope, bar, IsStemDown(noteAt(m, first)));
    FillYokoBar(bar);
}

std::optional<double> CalcYokoBar1stUp(int16_t m, int16_t first, int16_t last, YokoBarRec& bar) {
    return calcFirstBeam(m, first, last, bar, false);
}

std::optional<double> CalcYokoBar1stDown(int16_t m, int16_t first, int16_t last, YokoBarRec& bar) {
    return calcFirstBeam(m, first, last, bar, true);
}

void CalcYokoBar2ndUp(int16_t m, int16_t first, int16_t last, double slope, YokoBarRec& bar) {
    calcFurtherBeam(m, first, last, slope, 1, bar, false);
}

void CalcYokoBar2ndDown(int16_t m, int16_t first, int16_t last, double slope, YokoBarRec& bar) {
    calcFurtherBeam(m, first, last, slope, 1, bar, true);
}

void CalcYokoBarHookUp(int16_t m, int16_t first, int16_t second, int16_t hookKind, double slope,
                       YokoBarRec& bar) {
    calcHook(m, first, second, hookKind, slope, bar, false);
}

void CalcYokoBarHookDown(int16_t m, int16_t first, int16_t second, int16_t hookKind, double slope,
                         YokoBarRec& bar) {
    calcHook(m, first, second, hookKind, slope, bar, true);
}

double CalcYokoBarSlope(const YokoBarPoints& YokoBarX, const YokoBarPoints& YokoBarY) {
    double running = 0;
    double sum = 0;
    int segments = 0;
    for (size_t k = 1; k < YokoBarX.size(); ++k) {
        const int32_t dx = YokoBarX[k] - YokoBarX[k - 1];
        if (dx == 0) continue;  // two stems at one x give no slope
        const int32_t dy = YokoBarY[k] - YokoBarY[k - 1];
        const double segment = static_cast<float>(dy) / static_cast<float>(dx);
        running = segments == 0 ? segment : (segment + running) / 2;
        sum += running;
        ++segments;
    }
    return segments == 0 ? 0 : sum / segments;
}

int16_t CalcYokoBarShift(double slope, const YokoBarPoints& YokoBarX, const YokoBarPoints& YokoBarY,
                         int16_t direction) {
    if (YokoBarY.empty()) return 0;
    const bool down = direction == kYokoBarDown;
    int16_t extreme = YokoBarY[0];
    int16_t extremeX = 0;
    for (size_t k = 0; k < YokoBarY.size(); ++k) {
        const bool beyond = down ? YokoBarY[k] > extreme : YokoBarY[k] < extreme;
        if (beyond) {
            extreme = YokoBarY[k];
            extremeX = YokoBarX[k];
        }
    }
    const bool moved = down ? YokoBarY[0] < extreme : YokoBarY[0] > extreme;
    if (!moved) return 0;
    const int16_t v = CInt(slope * (extremeX - YokoBarX[0]));
    return CInt(YokoBarY[0] - extreme + v);
}

void CalcYokoBarY(double slope, int16_t startY, const YokoBarPoints& YokoBarX,
                  YokoBarPoints& YokoBarY) {
    if (YokoBarY.empty()) return;
    YokoBarY[0] = startY;
    for (size_t k = 1; k < YokoBarY.size() && k < YokoBarX.size(); ++k) {
        YokoBarY[k] = CInt((YokoBarX[k] - YokoBarX[k - 1]) * slope + YokoBarY[k - 1]);
    }
}

void PutTateLine(const OnpuRec& note) {
    if (!hasStem(note)) return;
    try {
        LetWindowSystemRun();
        frmDocument* w = CurDanForm();
        if (w == nullptr) return;
        GetOnpuXY(1, note, -1, 0);
        const OnpuXYRec& r = OnpuXYData[0];
        DrawPenLine(w->picTAB.Picture, pixelPoint(r.TateX, r.TateEndY),
                    pixelPoint(r.TateX, r.CenterY));
        w->Refresh();
    } catch (const std::exception&) {
        reportDrawingError();
    }
}

void FillYokoBar(const YokoBarRec& bar) {
    // A beam always runs rightwards; a record left as made has no width. A beam reaching past
    // the picture is cut at its edge by the fill, so that it still meets the stems drawn to it.
    if (bar.EndLeft <= bar.StartLeft) return;
    try {
        LetWindowSystemRun();
        frmDocument* w = CurDanForm();
        if (w == nullptr) return;
        const int32_t startBottom = bar.StartTop + bar.Thickness;
        const int32_t endBottom = bar.EndTop + bar.Thickness;
        QPolygon corners;
        corners << pixelPoint(bar.StartLeft, bar.StartTop) << pixelPoint(bar.StartLeft, startBottom)
                << pixelPoint(bar.EndLeft, endBottom) << pixelPoint(bar.EndLeft, bar.EndTop);
        FillPolygonAlternate(w->picTAB.Picture, corners);
        w->Refresh();
    } catch (const std::exception&) {
        reportDrawingError();
    }
}
