#include "render/bar_lines.h"

#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "render/layout_kind.h"
#include "render/row_picture.h"
#include "resources/glyphs.h"
#include "windowmodels/frm_document.h"

namespace {

constexpr double kUpperDotCentre = 5.5;  // pixels: the upper dot of a repeat-dot picture

// Vertical extents of one measure, twips.
struct BarExtents {
    double staffTop = 0;
    double staffBottom = 0;
    double tabTop = 0;
    double tabBottom = 0;
};

// The staff's extent is shared by the whole row, while the TAB extent is taken from measure m.
BarExtents ExtentsOf(const DanPosRec& pos, int m) {
    BarExtents e;
    e.staffTop = pos.Area5Sen.Top;
    e.staffBottom = pos.Area5Sen.Top + pos.Area5Sen.Height;
    e.tabTop = pos.SyosetsuPos[m].Top;
    e.tabBottom = pos.SyosetsuPos[m].Top + pos.SyosetsuPos[m].Height;
    return e;
}

// Four pixels, in twips: the gap between the thin and the heavy line of a bar.
double FourPixels() { return CInt(4 * TwipsPerPixelX()); }

void Place(LineControl& line, double x, double y1, double y2) {
    line.X1 = x;
    line.X2 = x;
    line.Y1 = y1;
    line.Y2 = y2;
}

// Loads one repeat-dot pair at left on the staff (staff layouts only) and one on the TAB lines.
void LoadReptenPair(frmDocument& window, const DanPosRec& pos, double left, bool leftOfX) {
    const ScoreState& s = state();
    // Loading at index count() appends a control after those already there, so earlier dots stay.
    // With leftOfX, left is the x of the picture's right edge.
    auto loadAt = [&](double top) -> PictureControl& {
        PictureControl& dots = window.picRepten.load(window.picRepten.count());
        dots.Left = leftOfX ? left - dots.Width : left;
        dots.Top = top;
        dots.Visible = true;
        return dots;
    };
    if (IsStaffLayout()) loadAt(pos.Area5Sen.Top + pos.Interval5Sen - 20);
    // The TAB lines are spaced wider than the staff's: their dots are drawn as far apart as the
    // spaces either side of the lines' middle, the middle line of five, the middle space of four
    // or six.
    const int lines = s.LineCnt + 1;
    // LineCnt is one less than the number of lines. With six lines the middle is 2.5 intervals
    // below the top and half is one interval, so the dots fall at 1.5 and 3.5; with five lines
    // they fall at 1.5 and 2.5.
    const double middle = pos.AreaTab.Top + (lines - 1) * pos.IntervalTab / 2.0;
    const double half = lines % 2 == 1 ? pos.IntervalTab / 2.0 : pos.IntervalTab;
    const int apart = PixelOf(2 * half);
    const double pixel = TwipsPerPixelY();
    // Raises the picture so that its upper dot's centre, not its top edge, lands half above the
    // middle.
    PictureControl& dots = loadAt(middle - half - kUpperDotCentre * pixel);
    dots.Picture = glyphs::repeatDots(apart);
    // The glyph's height depends on the dot spacing, so the control is resized to it, from pixels
    // to twips.
    dots.Height = dots.Picture.height() * pixel;
}
}  // namespace

void PutKugiriAll() {
    const ScoreState& s = state();
    PutKugiriLineTop(s.DanIndex, 0, 1);
    int16_t first = 4;
    for (int16_t m = 0; m < s.SyosetsuCount; ++m) {
        if (s.TabData[s.DanIndex].SyosetsuData[m].KugiriFlag == kTrue) {
            PutKugiriLine(s.DanIndex, m, first);
        }
        first = static_cast<int16_t>(first + 6);
    }
}

// dan selects the geometry only; the flags come from row DanIndex, so both describe one row when
// dan is DanIndex, as PutKugiriAll passes it.
void PutKugiriLineTop(int16_t dan, int16_t syosetsu, int16_t base) {
    const ScoreState& s = state();
    frmDocument& window = *CurDanForm();
    const DanPosRec& pos = s.DanPos[dan];
    const DanRec& row = s.TabData[s.DanIndex];
    const BarExtents e = ExtentsOf(pos, syosetsu);
    const bool staff = IsStaffLayout();
    const double left = pos.SyosetsuPos[syosetsu].Left;
    const double p4 = FourPixels();

    LineControl& heavy = window.lineKugiri[base];
    LineControl& thinStaff = window.lineKugiri[base + 1];
    LineControl& thinTab = window.lineKugiri[base + 2];

    heavy.X1 = heavy.X2 = left;
    // Set without a staff as well, because the repeat dots take their x from this line even when
    // it is hidden.
    thinStaff.X1 = thinStaff.X2 = left + p4;
    if (staff) {
        heavy.Y1 = e.staffTop;
        heavy.Y2 = e.staffBottom;
        thinStaff.Y1 = e.staffTop;
        thinStaff.Y2 = e.staffBottom;
    }
    heavy.Y1 = staff ? e.staffTop : e.tabTop;
    heavy.Y2 = e.tabBottom;
    heavy.BorderWidth = 3;
    Place(thinTab, left + p4, e.tabTop, e.tabBottom);

    const bool shown = row.SyosetsuData[syosetsu].KugiriFlag == kTrue && row.RepStartFlag == kTrue;
    heavy.Visible = shown;
    thinStaff.Visible = shown && staff;
    thinTab.Visible = shown;

    if (row.RepStartFlag == kTrue) LoadReptenPair(window, pos, thinStaff.X1 + 20, false);
}

void PutKugiriLine(int16_t dan, int16_t syosetsu, int16_t base) {
    const ScoreState& s = state();
    frmDocument& window = *CurDanForm();
    const DanPosRec& pos = s.DanPos[dan];
    const SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[syosetsu];
    const BarExtents e = ExtentsOf(pos, syosetsu);
    const bool staff = IsStaffLayout();
    const double end = pos.SyosetsuPos[syosetsu].Left + pos.SyosetsuPos[syosetsu].Width;
    const double p4 = FourPixels();
    auto line = [&](int k) -> LineControl& { return window.lineKugiri[base + k]; };
    auto flag = [&](int k) { return measure.SyosetsuFlag[k] == kTrue; };

    // Even lines belong to the staff and odd ones to the TAB lines, in pairs at the same x: 0 and
    // 1 left of the bar, 2 and 3 on it, 4 and 5 right of it.
    Place(line(0), end - p4, e.staffTop, e.staffBottom);
    Place(line(2), end, e.staffTop, e.staffBottom);
    Place(line(4), end + p4, e.staffTop, e.staffBottom);

    // The handle sits on the bar's x at the top of the staff; without a staff at the top of
    // the TAB lines, where it can be seen and grabbed.
    LabelControl& handle = window.labKugiri[syosetsu];
    const double handleY = staff ? line(2).Y1 : e.tabTop;
    handle.Top = handleY - handle.Height / 2;
    handle.Left = line(2).X1 - handle.Width / 2;

    const bool heavy = flag(kFlagRepEndStaff) || flag(kFlagRepStartStaff) || flag(kFlagEndMark);
    if (heavy) {
        // A heavy bar is one stroke from the staff's top through the gap to the bottom of the TAB
        // lines.
        line(2).Y1 = staff ? e.staffTop : e.tabTop;
        line(2).Y2 = e.tabBottom;
        line(2).BorderWidth = 3;
    } else {
        line(2).Y1 = staff ? e.staffTop : e.tabTop;
        line(2).Y2 = staff ? e.staffBottom : e.tabBottom;
        // Undoes the width of 3 that an earlier layout may have left on this control.
        line(2).BorderWidth = 1;
    }

    Place(line(1), end - p4, e.tabTop, e.tabBottom);
    Place(line(3), end, e.tabTop, e.tabBottom);
    Place(line(5), end + p4, e.tabTop, e.tabBottom);

    const bool barShown = measure.KugiriFlag == kTrue;
    // The first six measure flags map one to one to the six lines; the main pair is then shown
    // whatever its flags say.
    for (int k = 0; k <= 5; ++k) line(k).Visible = flag(k) && barShown;
    line(2).Visible = true;
    line(3).Visible = true;
    if (!staff) {
        line(0).Visible = false;
        line(4).Visible = false;
    }

    // An end mark needs the thin line before the heavy one, so this comes after the flags and
    // overrides them.
    if (flag(kFlagEndMark)) {
        line(0).Visible = staff;
        line(1).Visible = true;
    }
    // The dots' right edge meets the left thin line's x, which is valid even while that line is
    // hidden. A bar that both ends and starts a repeat gets dots on both sides.
    if (flag(kFlagRepEndStaff)) LoadReptenPair(window, pos, line(0).X1, true);
    if (flag(kFlagRepStartStaff)) LoadReptenPair(window, pos, line(4).X1 + 20, false);
}

void CopyPictureRepMark(frmDocument& window, int16_t index, int16_t kind) {
    // The order defines the kind codes, 0 for picSenyo up to 8 for picSwing; the range check below
    // must match the table's length.
    const PictureControl* sources[] = {
        &window.picSenyo, &window.picToCoda, &window.picCoda,   &window.picDS,    &window.picDC,
        &window.picRep1,  &window.picRep2,   &window.picRepEnd, &window.picSwing,
    };
    if (kind < 0 || kind > 8) return;
    const PictureControl& source = *sources[kind];
    PictureControl& mark = window.picRepMark[index];
    mark.Picture = source.Picture;
    mark.Height = source.Height;
    mark.Width = source.Width;
    mark.Tag = QString::number(kind);
}
