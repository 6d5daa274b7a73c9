#include "render/slurs.h"

#include <QRect>
#include <algorithm>
#include <cstdlib>

#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "render/burn_in.h"
#include "render/pen_drawing.h"
#include "render/rhythm_notes.h"
#include "windowmodels/frm_document.h"

namespace {

constexpr uint8_t kTechniqueMask = kEfectHammerOn | kEfectPullOff | kEfectSlide;

int32_t Pixels(double twips) { return CLng(TwipsToPixelX(twips)); }

// The note before slot onpu of measure syosetsu, or nullptr when there is none to join to: the
// first note of a row, an empty previous measure, a rest.
const OnpuRec* PreviousNote(const DanRec& row, int16_t syosetsu, int16_t onpu) {
    const OnpuRec* prev = nullptr;
    if (onpu > 1) {
        prev = &row.SyosetsuData[syosetsu].OnpuData[onpu - 1];
    } else if (syosetsu > 0) {
        const SyosetsuRec& before = row.SyosetsuData[syosetsu - 1];
        if (before.OnpuCount == 0) return nullptr;
        prev = &before.OnpuData[before.OnpuCount];
    }
    if (prev == nullptr || IsKyufu(*prev) || FirstMarkedString(*prev) == 0) return nullptr;
    return prev;
}

// Head point of a string's entry (0: the note as a whole).
void HeadPoint(const OnpuRec& note, int entry, int32_t& x, int32_t& y) {
    x = note.Onpu5SenPos[entry][kHeadX];
    y = note.Onpu5SenPos[entry][kHeadEndY];
}

void JoinHeads(const OnpuRec& note, const OnpuRec& prev, int entry, int16_t hs) {
    int32_t x1, y1, x2, y2;
    HeadPoint(prev, entry, x1, y1);
    HeadPoint(note, entry, x2, y2);
    SlarBox box;
    int16_t direction = kSlarDown;
    GetSlarPos(note, prev, box, x1, y1, x2, y2, hs, direction, kSlarHead);
}

}  // namespace

void PutSlar(int16_t dan, int16_t syosetsu, int16_t onpu, const OnpuRec& note) {
    ScoreState& s = state();
    const OnpuRec* found = PreviousNote(s.TabData[dan], syosetsu, onpu);
    if (found == nullptr) return;
    const OnpuRec prev = *found;
    frmDocument& window = *CurDanForm();
    const int16_t hs = CInt(window.picSlar[0].Height);
    // Heads of single strings exist only on the staff; on the rhythm line a technique's arc over
    // its labels is the one arc that joins the two notes.
    const bool staff = IsStaffDrawn();

    bool technique = false;
    for (int str = 1; str <= s.LineCnt + 1; ++str) {
        const uint8_t efect = note.Efect[str];
        if ((efect & kTechniqueMask) == 0) continue;
        technique = true;
        int16_t kind = kSlarSlide;
        QString caption = QStringLiteral("S");
        if (efect & kEfectHammerOn) {
            kind = kSlarHammerOn;
            caption = QStringLiteral("H");
        } else if (efect & kEfectPullOff) {
            kind = kSlarPullOff;
            caption = QStringLiteral("P");
        }

        const PosRect& from = prev.LabRect[str];
        const PosRect& to = note.LabRect[str];
        int32_t x1 = from.Left + from.Width;
        int32_t y1 = CLng(hs / 2.0 + from.Top);
        int32_t x2 = CLng(to.Width / 2.0 + to.Left);
        int32_t y2 = CLng(hs / 2.0 + to.Top);
        SlarBox box;
        int16_t direction = kSlarUp;
        GetSlarPos(note, prev, box, x1, y1, x2, y2, hs, direction, kind);

        const int captionLeft = CLng(TwipsToPixelX(box.left + (box.right - box.left) / 4.0));
        const int captionTop = Pixels(box.top) - 7;
        PutImgCaption(window, window.picTAB.Picture, caption, QStringLiteral("Times New Roman"), 8,
                      captionLeft, captionTop);

        if (staff) JoinHeads(note, prev, str, hs);
    }
    if (!technique) JoinHeads(note, prev, 0, hs);
}

void GetSlarPos(const OnpuRec& note, const OnpuRec& prevNote, SlarBox& box, int32_t& x1,
                int32_t& y1, int32_t& x2, int32_t& y2, int16_t height, int16_t& direction,
                int16_t kind) {
    const bool stemDown = HasStemDownBit(note);
    // Between notes whose stems point different ways a head arc starts at the stem tip of the
    // note before. Fret-number arcs stay on their labels.
    if (kind == kSlarHead && HasStemDownBit(prevNote) != stemDown) {
        x1 = prevNote.Onpu5SenPos[0][kTateX];
        y1 = prevNote.Onpu5SenPos[0][kTateEndY];
    }

    int32_t left, top, boxHeight, width;
    const int32_t d = std::abs(y1 - y2);
    if (d <= height / 3.0) {
        if (kind == kSlarHead && stemDown) direction = kSlarUp;
        left = x1;
        top = CLng(y1 - height / 2.0);
        boxHeight = height;
        width = std::abs(x2 - x1);
        box = {left, top, left + width, top + boxHeight};
    } else {
        SlarWork work;
        GetSlarPos2(note, prevNote, work, box, x1, y1, x2, y2, direction);
        left = work.left;
        top = work.top;
        boxHeight = work.height;
        width = work.width;
    }

    if (kind == kSlarHead) {
        const int32_t a = CLng(height / 2.0);
        const int32_t b = CLng(height / 4.0);
        if (direction == kSlarUp) {
            top -= a;
            y1 -= a;
            y2 -= a;
        } else {
            top += b;
            y1 += b;
            y2 += b;
        }
        left += a;
        x1 += a;
        width -= a;
    }

    PutArc(Pixels(left), Pixels(top), Pixels(left + width), Pixels(top + boxHeight), Pixels(x1),
           Pixels(y1), Pixels(x2), Pixels(y2), direction);
}

void GetSlarPos2(const OnpuRec& note, const OnpuRec& prevNote, SlarWork& work, SlarBox& box,
                 int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& direction) {
    (void)prevNote;
    const int32_t dx = std::abs(x2 - x1);
    const int32_t d = std::abs(y1 - y2);
    int32_t left, top;
    if (!HasStemDownBit(note)) {
        left = y1 > y2 ? 2 * x1 - x2 : x1;
        top = y1 > y2 ? y1 - 2 * d : y2 - 2 * d;
        direction = kSlarDown;
    } else {
        left = y1 > y2 ? x1 : 2 * x1 - x2;
        top = y1 > y2 ? y1 - d : y1;
        direction = kSlarUp;
    }
    work.left = left;
    work.top = top;
    work.height = 2 * d;
    work.width = 2 * dx;
    box = {left, top, left + 2 * dx, top + 2 * d};
}

void PutArc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys,
            int32_t xe, int32_t ye, int16_t direction) {
    frmDocument& window = *CurDanForm();
    QPoint start(xs, ys);
    QPoint end(xe, ye);
    // A box given corner by corner in either order describes the same box.
    const QRect box(std::min(left, right), std::min(top, bottom), std::abs(right - left),
                    std::abs(bottom - top));
    // Bowing up: from the right end to the left one, counter-clockwise over the top.
    if (direction == kSlarUp) std::swap(start, end);
    DrawArc(window.picTAB.Picture, box, start, end);
    window.Refresh();
}

void PutImgSlar(frmDocument& window) { (void)window; }
