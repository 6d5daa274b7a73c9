#include "windowmodels/row_mouse.h"

#include <algorithm>

#include "core/score_store.h"
#include "core/staff_click.h"
#include "core/vb_math.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/strings_and_frets.h"

namespace {
// The staff area ends this far above the TAB area's top.
constexpr float kStaffMargin = 555.0f / 2;
// The ledger cursor is tested this much nearer the staff.
constexpr float kHosokuShift = 60.0f;
}  // namespace

bool Area5ScopeCheck(float, float y) {
    const ScoreState& s = state();
    return static_cast<float>(s.DanPos[s.DanIndex].AreaTab.Top - kStaffMargin) > y;
}

void Area5HosokuLine(frmDocument& window, float x, float y) {
    const ScoreState& s = state();
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    PictureControl& cursor = window.pic5Sen_Hosoku;
    const double a = RoundHalfEven(static_cast<double>(y) + kStaffMargin - kHosokuShift);
    const double top = pos.Area5Sen.Top;
    const double sp = pos.Interval5Sen;
    if (a < top + 5 * sp) {
        if (a >= top) {
            cursor.Visible = false;
            return;
        }
        cursor.Top = top - cursor.Height;
    } else {
        cursor.Top = top + 4 * sp;
    }
    cursor.Left = x - cursor.Width / 2;
    cursor.Visible = true;
}

int16_t GetStringOfPress() {
    const ScoreState& s = state();
    if (Area5ScopeCheck(s.LastMouseX, s.LastMouseY)) {
        const float spacing = s.DanPos[s.DanIndex].Interval5Sen;
        return GetFletFromPos(s.LastMouseX, s.LastMouseY - spacing / 2 * 3.5f);
    }
    return GetFletLineNo();
}

bool MoveKugiri(DanPosRec& pos, int16_t syosetsuCount, int16_t k, double x, double rowLimit) {
    if (syosetsuCount < 1 || syosetsuCount > kMaxSyosetsu || k < 0 || k >= syosetsuCount) {
        return false;
    }
    const bool last = k == syosetsuCount - 1;
    const double left = pos.SyosetsuPos[k].Left;
    double lo = left;
    double hi = last ? rowLimit : pos.SyosetsuPos[k + 2].Left;
    // Neither measure beside the line may grow past the widest a file can hold.
    hi = std::min({hi, left + kMaxMeasureWidth, 32767.0});
    if (!last)
        lo = std::max(lo, static_cast<double>(pos.SyosetsuPos[k + 2].Left) - kMaxMeasureWidth);
    if (!(x == x) || hi < lo) return false;
    int16_t at = CInt(std::clamp(x, lo, hi));
    // A file keeps an edge at 0 as "the settings' place": the line stays a twip beside it, on
    // the side it came from.
    if (at == 0) {
        const int16_t side = pos.SyosetsuPos[k + 1].Left < 0 ? -1 : 1;
        if (side >= lo && side <= hi) {
            at = side;
        } else if (-side >= lo && -side <= hi) {
            at = static_cast<int16_t>(-side);
        } else {
            return false;
        }
    }
    pos.SyosetsuPos[k + 1].Left = at;
    pos.SyosetsuPos[k].Width = static_cast<int16_t>(at - pos.SyosetsuPos[k].Left);
    if (!last) {
        pos.SyosetsuPos[k + 1].Width = static_cast<int16_t>(pos.SyosetsuPos[k + 2].Left - at);
    }
    return true;
}

void SwapSignNotation(OnpuRec& note, int s) {
    if (s < 1 || s > kMaxStrings) return;
    constexpr uint8_t kSpace = 0x80;   // the head sits in the space above its line
    constexpr uint8_t kFirst = 0x40;   // first accidental flag
    constexpr uint8_t kSecond = 0x20;  // second accidental flag
    int line = note.Line5Sen[s];
    uint8_t bits = note.Sign5Sen[s];
    if (bits & kFirst) {
        if (bits & kSpace) {
            line -= 1;
            bits &= ~kSpace;
        } else {
            bits |= kSpace;
        }
        bits = static_cast<uint8_t>((bits & ~(kFirst | kSecond)) | kSecond);
    } else if (bits & kSecond) {
        if (bits & kSpace) {
            bits &= ~kSpace;
        } else {
            line += 1;
            bits |= kSpace;
        }
        bits = static_cast<uint8_t>((bits & ~(kFirst | kSecond)) | kFirst);
    } else {
        return;
    }
    note.Line5Sen[s] = static_cast<int16_t>(std::clamp(line, -32768, 32767));
    note.Sign5Sen[s] = bits;
}
