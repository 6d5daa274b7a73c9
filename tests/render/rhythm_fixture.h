#pragma once
// A six-string row window with its glyph pictures and a white row picture, measure 0 of row 0
// filled note by note, and the drawing of that measure's rhythm: on the rhythm line by the real
// per-measure pass, on the staff from given head tops with the real stems and beam driver, so
// tests can look at stems, flags, beams and marks pixel by pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "core/note_length.h"
#include "core/score_store.h"
#include "core/vb_math.h"
#include "render/beam_groups.h"
#include "render/beams.h"
#include "render/glyph_pictures.h"
#include "render/measure_passes.h"
#include "render/rhythm_glyphs.h"
#include "render/rhythm_notes.h"
#include "render/stem_glyphs.h"
#include "support/fake_row_window.h"

// Attribute bits of a note.
constexpr uint8_t kTie = 0x80;
constexpr uint8_t kDot = 0x20;
constexpr uint8_t kMiddle = 0x10;
constexpr uint8_t kJoin = 0x08;
constexpr uint8_t kDown = 0x04;

class RhythmFixture : public ::testing::Test {
protected:
    static constexpr int16_t kTabTop = 2400;  // twips
    static constexpr int16_t kTabInterval = 180;
    static constexpr int kFirstLeft = 900;  // x of note 1's fret label, twips
    static constexpr int kNoteStep = 450;   // between neighbouring notes

    void SetUp() override {
        window = &windows.openRow(0);
        LoadGlyphPictures(*window);
        window->picTAB.Picture = QImage(641, 297, QImage::Format_RGB32);
        window->picTAB.Picture.fill(Qt::white);
        ScoreState& s = state();
        s.LineCnt = 5;
        s.MeterType = 22;  // 4/4
        s.DanPos[0].AreaTab.Top = kTabTop;
        s.DanPos[0].IntervalTab = kTabInterval;
        useRhythmLine(2);
    }

    // Rhythm line of layout item (0 under the staff, 2 under the TAB lines, 3 above them).
    void useRhythmLine(int item) {
        windows.main.mnuViewDrawNote.Checked = false;
        for (int i = 0; i <= 4; ++i) windows.main.mnuSeteiPosRhythm[i].Checked = i == item;
        windows.main.SyncRowLayout();
    }
    void useStaff() {
        windows.main.mnuViewDrawNote.Checked = true;
        windows.main.SyncRowLayout();
    }

    SyosetsuRec& measure() { return state().TabData[0].SyosetsuData[0]; }
    OnpuRec& note(int i) { return measure().OnpuData[i]; }

    // Appends a note on string 1 (a rest for a rest code) at the next x.
    OnpuRec& add(int code, uint8_t attr = 0, uint8_t renpuType = 0) {
        SyosetsuRec& m = measure();
        const int i = ++m.OnpuCount;
        OnpuRec& n = m.OnpuData[i];
        n.OnpuNo = static_cast<int16_t>(i);
        n.Exist[1] = 255;
        n.Flet[1] = 3;
        n.OnpuType[1] = static_cast<uint8_t>(code);
        n.OnpuTick[1] = static_cast<uint8_t>(GetOnpuLength(code, attr));
        n.OnpuAttr = attr;
        n.RenpuType = renpuType;
        n.RenpuMark = 255;
        n.LabRect[1].Left = static_cast<int16_t>(kFirstLeft + kNoteStep * (i - 1));
        return n;
    }

    // x of note i's stem, pixels.
    static int stemColumn(int i) { return (kFirstLeft + kNoteStep * (i - 1)) / 15 + 10; }

    YokoBarLists prepare() {
        YokoBarLists lists;
        SetBeatFlag(0);
        MakeYokoBarGroup(0, lists);
        SplitYokoBarByStem(0, lists);
        return lists;
    }

    // The empty record past the last slot.
    const OnpuRec& neighbour(int i) {
        static const OnpuRec empty;
        return i >= 0 && i <= kMaxOnpu ? measure().OnpuData[i] : empty;
    }

    // The rhythm line of measure 0, all its notes: glyphs and triplet marks, then stems and beams.
    void drawRhythmLine() { EXPECT_EQ(PutSyosetsuRhythm(0, kTrue), true) << "the pass stopped"; }

    // The staff: one head per note at its head top (twips), then stems and beams, and last the
    // triplet marks, which stand by the stem tips.
    void drawStaff(const std::vector<int>& headTops) {
        useStaff();
        YokoBarLists lists = prepare();
        for (int i = 1; i <= measure().OnpuCount; ++i) {
            if (IsKyufu(note(i))) continue;
            GetOnpuHeadPos(note(i), 0, note(i).LabRect[1].Left, headTops[i - 1],
                           window->pic4note.Height);
        }
        for (int i = 1; i <= measure().OnpuCount; ++i) {
            if (IsKyufu(note(i))) continue;
            const auto code = static_cast<uint8_t>(lists.DrawOnpuType[i]);
            if ((note(i).OnpuAttr & kAttrStemDownMask) == 0) {
                PutTateBarB(note(i), 1, code);
            } else {
                PutTateBarA(note(i), 1, code);
            }
        }
        EXPECT_TRUE(PutSyosetsuYokoBar(0, 1, measure().OnpuCount, lists));
        for (int i = 1; i <= measure().OnpuCount; ++i) {
            if ((note(i).OnpuAttr & kMiddle) == 0) continue;
            Put3ren(note(i), neighbour(i - 1), neighbour(i + 1));
            PutImgRhythmNote(*window, window->picTAB.Picture);
        }
    }

    bool black(int x, int y) const { return window->picTAB.Picture.pixel(x, y) == qRgb(0, 0, 0); }

    // Black pixels of column x between rows y0 and y1 (both included).
    int blackInColumn(int x, int y0, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) n += black(x, y) ? 1 : 0;
        return n;
    }
    int blackInRow(int y, int x0, int x1) const {
        int n = 0;
        for (int x = x0; x <= x1; ++x) n += black(x, y) ? 1 : 0;
        return n;
    }
    int blackCount() const {
        int n = 0;
        for (int y = 0; y < window->picTAB.Picture.height(); ++y) n += blackInRow(y, 0, 640);
        return n;
    }

    FakeWindows windows;
    FakeRowWindow* window = nullptr;
};
