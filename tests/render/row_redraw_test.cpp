#include "render/row_redraw.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <climits>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include "core/key_staff.h"
#include "core/quorim_binding.h"
#include "documents/tab_file.h"
#include "render/burn_in.h"
#include "render/rhythm_notes.h"
#include "render/row_picture.h"
#include "render/window_events.h"
#include "row_fixture.h"

namespace {

// Counts the times the drawing lets the window system run: it posts itself again at every
// delivery, and events posted during a delivery wait for the next yield. At the yield numbered
// `at` it runs the action.
class YieldCounter : public QObject {
public:
    explicit YieldCounter(int at = -1, std::function<void()> action = {})
        : at_(at), action_(std::move(action)) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    ~YieldCounter() override { QCoreApplication::removePostedEvents(this); }

    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (++count == at_ && action_) action_();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

    int count = -1;  // the first delivery is the first yield: count 0 before any

private:
    int at_;
    std::function<void()> action_;
};

class RowRedraw : public RowFixture {
protected:
    void SetUp() override {
        RowFixture::SetUp();
        ResetFivelineCache();
        quorim::setLibraryFolder(qEnvironmentVariable("MORVEL_APP_DIR"));
        state().RhythmReDraw = kTrue;
    }
    void TearDown() override {
        ResetFivelineCache();
        RowFixture::TearDown();
    }

    // Reads a six-string fixture into row 0 without drawing it.
    void open(const char* name) {
        ASSERT_TRUE(OpenTabFile(kTrue, QStringLiteral(RENDER_FIXTURES "/") + name));
    }

    // The strip of measure m of the picture, from its left edge to the next measure's.
    QImage strip(int m) {
        const DanPosRec& pos = layout();
        const int left = PixelOf(pos.SyosetsuPos[m].Left);
        const int right = PixelOf(pos.SyosetsuPos[m + 1].Left);
        return picture().copy(left, 0, right - left, picture().height());
    }
    QImage cleanStrip(int m) {
        const DanPosRec& pos = layout();
        const int left = PixelOf(pos.SyosetsuPos[m].Left);
        const int right = PixelOf(pos.SyosetsuPos[m + 1].Left);
        return window().picSave.Picture.copy(left, 0, right - left, picture().height());
    }
    bool drawn(int m) { return strip(m) != cleanStrip(m); }

    static int differingPixels(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return -1;
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
        return count;
    }

    // Every SetVisible of the palette of the row (closing the last row unloads it).
    std::vector<bool> paletteShown() { return windows().palettes.front()->visibility; }
};

struct LayoutCase {
    const char* name;
    int item;
    bool staffNotes;
};
const LayoutCase kLayouts[] = {
    {"staff notes", 0, true},
    {"rhythm under the staff", 0, false},
    {"rhythm under the TAB", 2, false},
    {"rhythm above the TAB", 3, false},
};

TEST_F(RowRedraw, RedrawingIsRepeatableAndOneMeasureChangesNothing) {
    open("six_strings.tab");
    // A slur from the last note of measure 0 over the bar line.
    state().TabData[0].SyosetsuData[1].OnpuData[1].OnpuAttr |= kAttrSlurMask;
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        useLayout(c.item, c.staffNotes);
        ReDrawTAB(RedrawScope::WholeRow);
        const QImage first = picture().copy();
        for (int m = 0; m < 4; ++m) EXPECT_TRUE(drawn(m)) << "measure " << m;

        ReDrawTAB(RedrawScope::WholeRow);
        EXPECT_EQ(differingPixels(picture(), first), 0);
        for (int16_t m = 0; m < 4; ++m) {
            state().SyosetsuIndex = m;
            ReDrawTAB(RedrawScope::CurrentMeasure);
            EXPECT_EQ(differingPixels(picture(), first), 0) << "measure " << m;
            EXPECT_EQ(state().SyosetsuIndex, m);
        }
    }
}

TEST_F(RowRedraw, OneMeasureRedrawTouchesOnlyTheCurrentMeasure) {
    open("six_strings.tab");
    ReDrawTAB(RedrawScope::WholeRow);
    // Whatever the other measures show stays; the current one is drawn afresh.
    picture().fill(Qt::black);
    state().SyosetsuIndex = 2;
    ReDrawTAB(RedrawScope::CurrentMeasure);
    EXPECT_TRUE(drawn(2));
    EXPECT_NE(BlackIn(strip(2), strip(2).rect()), strip(2).width() * strip(2).height());
    for (int m : {0, 1, 3}) {
        EXPECT_EQ(BlackIn(strip(m), strip(m).rect()), strip(m).width() * strip(m).height());
    }
}

TEST_F(RowRedraw, AnEmptyMeasureDoesNotStopTheRow) {
    open("six_strings.tab");
    SyosetsuRec& second = state().TabData[0].SyosetsuData[1];
    second.OnpuCount = 0;
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        useLayout(c.item, c.staffNotes);
        ReDrawTAB(RedrawScope::WholeRow);
        EXPECT_TRUE(drawn(0));
        EXPECT_FALSE(drawn(1));
        EXPECT_TRUE(drawn(2));
        EXPECT_TRUE(drawn(3));
        EXPECT_TRUE(PutRhythm(window(), RedrawScope::WholeRow));
        EXPECT_EQ(paletteShown().back(), true);
    }
    EXPECT_EQ(PutSyosetsu(1, kTrue), std::nullopt);
}

TEST_F(RowRedraw, NoRhythmLineLayoutDrawsNoNotes) {
    open("six_strings.tab");
    useLayout(4, false);
    ReDrawTAB(RedrawScope::WholeRow);
    for (int m = 0; m < 4; ++m) EXPECT_FALSE(drawn(m)) << "measure " << m;
    EXPECT_EQ(PutSyosetsu(0, kTrue), std::nullopt);
    EXPECT_EQ(paletteShown().back(), true);
}

TEST_F(RowRedraw, LiveLayerTakesControlsInNoteOrder) {
    // A rest in measure 0 and two notes in measure 1 of a six-string row.
    DanRec& row = state().TabData[0];
    auto put = [&](int m, int n, bool rest) {
        SyosetsuRec& measure = row.SyosetsuData[m];
        measure.OnpuCount = static_cast<int16_t>(n);
        measure.DrawFlag = kTrue;
        OnpuRec& note = measure.OnpuData[n];
        note.OnpuNo = static_cast<int16_t>(n);
        note.RenpuMark = 255;
        note.Exist[1] = 255;
        note.Flet[1] = static_cast<uint8_t>(rest ? 1 : n + 2);
        note.OnpuType[1] = rest ? kShibuKyufu : kShibu;
        note.OnpuTick[1] = 24;
    };
    put(0, 1, true);
    put(1, 1, false);
    put(1, 2, false);
    row.SyosetsuData[2].DrawFlag = kTrue;  // empty: its flag is cleared too
    for (int i = 1; i <= 13; ++i) window().labPos.load(i);
    window().labPos[13].Visible = true;  // left over from a deleted note
    window().picKyufu.load(1);

    ReDrawTAB(RedrawScope::WholeRow);
    LabelControl* labels[14];
    for (int i = 1; i <= 13; ++i) labels[i] = &window().labPos[i];
    for (int i = 1; i <= 12; ++i) {
        const int first = i <= 6 ? 1 : 7;
        EXPECT_EQ(labels[i]->Left, labels[first]->Left) << "label " << i;
        EXPECT_EQ(labels[i]->Visible, i == first) << "label " << i;  // only string 1 sounds
    }
    EXPECT_LT(labels[1]->Left, labels[7]->Left);
    EXPECT_LT(labels[1]->Top, labels[6]->Top);
    EXPECT_EQ(labels[7]->Caption, QStringLiteral("4"));
    EXPECT_EQ(labels[13]->Visible, false);
    EXPECT_TRUE(window().picKyufu[1].Visible);
    EXPECT_EQ(window().labInx[0][1].place, (ColumnPlace{0, 1, 1}));
    EXPECT_EQ(window().labInx[1][1].place, (ColumnPlace{1, 1, 0}));
    EXPECT_EQ(window().labInx[1][2].place, (ColumnPlace{1, 2, 0}));
    for (int m = 0; m < 4; ++m) EXPECT_EQ(row.SyosetsuData[m].DrawFlag, 0) << "measure " << m;
}

// A one-measure redraw leaves the live layer and the notes' rectangles exactly as placing the whole
// row leaves them, stacking order included, whatever changed since the last redraw.
struct LiveLayerEdit {
    const char* name;
    std::function<void(FakeRowWindow&)> edit;
};

// The live layer as placing leaves it: stacking numbers counted from `start`, those of controls
// not placed since marked as old.
struct LiveLayerState {
    using Label = std::tuple<int, double, double, QString, bool, int>;
    using Marker = std::tuple<int, int, double, bool, ColumnPlace, int>;
    using Rest = std::tuple<int, double, double, double, bool, QImage, int>;
    std::vector<Label> labels;
    std::vector<Marker> markers;
    std::vector<Rest> rests;
    DanRec row;
    BArray<PosRect, 0, 7> nowRects;
    bool operator==(const LiveLayerState&) const = default;

    static int stacked(int z, int start) {
        if (z > start) return z - start;
        if (z < -start) return z + start;
        return INT_MIN;
    }
    LiveLayerState(FakeRowWindow& w, int start) {
        w.labPos.forEach([&](int i, LabelControl& c) {
            labels.emplace_back(i, c.Left, c.Top, c.Caption, c.Visible, stacked(c.ZOrder, start));
        });
        for (int m = 0; m <= 7; ++m) {
            w.labInx[m].forEach([&](int i, ColumnMarker& c) {
                markers.emplace_back(m, i, c.Left, c.Visible, c.place, stacked(c.ZOrder, start));
            });
        }
        w.picKyufu.forEach([&](int i, PictureControl& c) {
            rests.emplace_back(i, c.Left, c.Top, c.Height, c.Visible, c.Picture,
                               stacked(c.ZOrder, start));
        });
        // Only what placing writes into the notes: drawing writes the staff positions too.
        row = state().TabData[0];
        for (SyosetsuRec& measure : row.SyosetsuData) {
            for (OnpuRec& note : measure.OnpuData) {
                OnpuRec kept;
                kept.LabRect = note.LabRect;
                note = kept;
            }
        }
        nowRects = state().NowOnpu.LabRect;
    }
};

void PrintTo(const LiveLayerEdit& edit, std::ostream* os) { *os << edit.name; }

class OneMeasureLiveLayer : public RowRedraw,
                            public ::testing::WithParamInterface<LiveLayerEdit> {
protected:
    // Draws the row, edits it and redraws it with sFunc with measure 1 current.
    LiveLayerState redrawAfterEdit(RedrawScope sFunc) {
        const int16_t meter = state().MeterType;
        const DanPosRec pos = state().DanPos[0];
        open("six_strings.tab");
        // A rest in measure 1 too.
        OnpuRec& rest = state().TabData[0].SyosetsuData[1].OnpuData[2];
        rest.Exist[1] = 255;
        rest.OnpuType[1] = kShibuKyufu;
        for (int s = 2; s <= 6; ++s) rest.Exist[s] = 0;
        window().picKyufu.load(window().picKyufu.ubound() + 1);
        ReDrawTAB(RedrawScope::WholeRow);
        GetParam().edit(window());
        state().SyosetsuIndex = 1;
        const int start = nextZOrder();
        ReDrawTAB(sFunc);
        LiveLayerState placed(window(), start);
        state().MeterType = meter;
        state().DanPos[0] = pos;
        return placed;
    }
};

TEST_P(OneMeasureLiveLayer, IsPlacedAsTheWholeRowWouldBe) {
    const LiveLayerState whole = redrawAfterEdit(RedrawScope::WholeRow);
    const LiveLayerState one = redrawAfterEdit(RedrawScope::CurrentMeasure);
    EXPECT_TRUE(one.labels == whole.labels);
    EXPECT_TRUE(one.markers == whole.markers);
    EXPECT_TRUE(one.rests == whole.rests);
    EXPECT_TRUE(one.row == whole.row);
    EXPECT_TRUE(one.nowRects == whole.nowRects);
}

OnpuRec& noteAt(int m, int n) { return state().TabData[0].SyosetsuData[m].OnpuData[n]; }

INSTANTIATE_TEST_SUITE_P(
    Edits, OneMeasureLiveLayer,
    ::testing::Values(
        LiveLayerEdit{"Nothing", [](FakeRowWindow&) {}},
        LiveLayerEdit{"FretInTheMeasure", [](FakeRowWindow&) { noteAt(1, 1).Flet[1] = 9; }},
        LiveLayerEdit{"FretInAnotherMeasure",
                      [](FakeRowWindow&) {
                          for (int s = 1; s <= 6; ++s) noteAt(2, 1).Flet[s] = 11;
                      }},
        LiveLayerEdit{"TieInAnotherMeasure",
                      [](FakeRowWindow&) { noteAt(0, 1).OnpuAttr |= kAttrTieMask; }},
        LiveLayerEdit{"StringSilencedInTheMeasure",
                      [](FakeRowWindow&) { noteAt(1, 1).Exist[1] = 0; }},
        LiveLayerEdit{"NoteRemovedFromTheMeasure",
                      [](FakeRowWindow&) { --state().TabData[0].SyosetsuData[1].OnpuCount; }},
        LiveLayerEdit{"NoteRenumberedInAnotherMeasure",
                      [](FakeRowWindow&) { noteAt(3, 1).OnpuNo = 2; }},
        LiveLayerEdit{"RowBurntIn", [](FakeRowWindow& w) { PutTAB(w); }},
        LiveLayerEdit{"LabelUnloadedAndLoaded",
                      [](FakeRowWindow& w) {
                          w.labPos.unload(1);
                          w.labPos.load(1);
                      }},
        LiveLayerEdit{"TextBoxInFront", [](FakeRowWindow& w) { w.LoadTextBox(0); }},
        LiveLayerEdit{"StringsSpacedWider",
                      [](FakeRowWindow&) { state().DanPos[0].IntervalTab += 15; }},
        LiveLayerEdit{"NotesNarrower", [](FakeRowWindow&) { state().MeterType = 21; }}),
    [](const ::testing::TestParamInfo<LiveLayerEdit>& info) { return info.param.name; });

TEST_F(RowRedraw, MeasureWithoutLoadedControlsEndsTheLabelPlacing) {
    open("six_strings.tab");
    const DanRec& row = state().TabData[0];
    auto labelsOf = [&](int m) {
        const SyosetsuRec& measure = row.SyosetsuData[m];
        int labels = 0;
        for (int n = 1; n <= measure.OnpuCount; ++n) labels += IsKyufu(measure.OnpuData[n]) ? 0 : 6;
        return labels;
    };
    const int first = labelsOf(0);
    // The window lacks the labels from the last note of measure 1 on.
    const int last = first + labelsOf(1);
    for (int i = window().labPos.ubound(); i >= last; --i) window().labPos.unload(i);
    for (int m = 0; m < 4; ++m) state().TabData[0].SyosetsuData[m].DrawFlag = kTrue;

    EXPECT_NO_THROW(ReDrawTAB(RedrawScope::WholeRow));
    EXPECT_TRUE(window().labPos[1].Visible);
    for (int i = first + 1; i < last; ++i) EXPECT_FALSE(window().labPos[i].Visible) << i;
    EXPECT_EQ(row.SyosetsuData[0].DrawFlag, 0);
    for (int m = 1; m < 4; ++m) EXPECT_EQ(row.SyosetsuData[m].DrawFlag, kTrue) << "measure " << m;
}

TEST_F(RowRedraw, WithoutPictureRedrawOnlyTheLabelsMove) {
    open("six_strings.tab");
    ReDrawTAB(RedrawScope::WholeRow);
    const QImage before = picture().copy();
    state().RhythmReDraw = kFalse;
    OnpuRec& first = state().TabData[0].SyosetsuData[0].OnpuData[1];
    first.Flet[1] = 7;
    ReDrawTAB(RedrawScope::WholeRow);
    EXPECT_EQ(differingPixels(picture(), before), 0);
    EXPECT_EQ(window().labPos[1].Caption, QStringLiteral("7"));
}

TEST_F(RowRedraw, PaletteStaysHiddenWhileAProjectLoads) {
    open("six_strings.tab");
    state().ProjectLoading = kTrue;
    ReDrawTAB(RedrawScope::WholeRow);
    EXPECT_EQ(paletteShown(), std::vector<bool>{false});
}

TEST_F(RowRedraw, ClosingTheRowWindowStopsTheRedraw) {
    open("six_strings.tab");
    // The yields that the first measure takes.
    ClearTabImage(RedrawScope::WholeRow);
    int firstMeasureYields = 0;
    {
        YieldCounter counter;
        ASSERT_EQ(PutSyosetsu(0, kTrue), true);
        firstMeasureYields = counter.count;
    }
    ASSERT_GT(firstMeasureYields, 0);

    // Closed at the first yield of the second measure.
    bool released = false;
    bool drawingWhenClosed = false;
    YieldCounter closer(firstMeasureYields + 1, [&] {
        window().Unload();
        drawingWhenClosed = IsRowDrawing();
        ReleaseAfterDrawing([&] { released = true; });
        EXPECT_FALSE(released);
    });
    FakeRowWindow& closed = window();
    ReDrawTAB(RedrawScope::WholeRow);

    EXPECT_TRUE(drawingWhenClosed);
    EXPECT_TRUE(released);
    EXPECT_FALSE(IsRowDrawing());
    EXPECT_EQ(state().AbortFlag, 0);
    EXPECT_TRUE(closed.unloaded);
    EXPECT_TRUE(drawn(0));
    for (int m = 1; m < 4; ++m) EXPECT_FALSE(drawn(m)) << "measure " << m;
    EXPECT_EQ(paletteShown(), std::vector<bool>{false});
}

TEST_F(RowRedraw, ClosedWindowsFlagDoesNotStopTheNextDrawing) {
    open("six_strings.tab");
    // Another row window closed while nothing was drawn.
    state().AbortFlag = kTrue;
    ReDrawTAB(RedrawScope::WholeRow);
    for (int m = 0; m < 4; ++m) EXPECT_TRUE(drawn(m)) << "measure " << m;
    EXPECT_EQ(paletteShown().back(), true);
    EXPECT_EQ(state().AbortFlag, 0);

    state().AbortFlag = kTrue;
    ClearTabImage(RedrawScope::WholeRow);
    EXPECT_EQ(PutSyosetsu(3, 0), true);
    EXPECT_TRUE(drawn(3));
}

TEST(RowRedrawRelease, ReleasesAtOnceWhenNothingIsDrawn) {
    bool released = false;
    ReleaseAfterDrawing([&] { released = true; });
    EXPECT_TRUE(released);
    EXPECT_FALSE(IsRowDrawing());
}

TEST(RowRedrawYields, PostedEventsGoAtOnceAndTimersAfterAFewMilliseconds) {
    LetWindowSystemRun();
    bool fired = false;
    QTimer::singleShot(1, [&] { fired = true; });  // only a full pass delivers timers
    int delivered = 0;
    for (int i = 0; i < 3; ++i) {
        YieldCounter counter;
        LetWindowSystemRun();
        delivered += counter.count + 1;  // delivered once, at this yield
    }
    EXPECT_EQ(delivered, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    LetWindowSystemRun();
    EXPECT_TRUE(fired);
}

TEST(RowRedrawTwips, ScreenFactors) {
    float x = 0;
    float y = 0;
    GetTwipsPerPixel(x, y);
    EXPECT_EQ(x, 15.0f);
    EXPECT_EQ(y, 15.0f);
}

// The second group of the row is a dotted eighth that sounds no string (a column left without a
// fret) and a sixteenth: one stemmed note, so no first beam and nothing for the hook between them
// to hang from. The hook took the slope of the beam before it: under a falling beam it was drawn
// across the TAB lines, under a level one at the top of the picture, under a rising one nowhere.
// The group now draws the same whatever the group before it is.
TEST_F(RowRedraw, AGroupWithoutAFirstBeamTakesNothingFromTheGroupBefore) {
    open("hook_after_a_silent_note.tab");
    SyosetsuRec& measure = state().TabData[0].SyosetsuData[0];
    // Notes 1 and 2 are a beamed pair of eighths; a sounding string and its fret each.
    const uint8_t eighth = measure.OnpuData[1].OnpuTick[1];
    auto pitchPair = [&](int firstString, int firstFret, int secondString, int secondFret) {
        for (int n : {1, 2}) {
            OnpuRec& note = measure.OnpuData[n];
            for (int k = 1; k <= 6; ++k) note.Exist[k] = 0;
            const int str = n == 1 ? firstString : secondString;
            note.Exist[str] = 255;
            note.Flet[str] = static_cast<uint8_t>(n == 1 ? firstFret : secondFret);
            note.OnpuType[str] = kHachibu;
            note.OnpuTick[str] = eighth;
        }
    };
    ReDrawTAB(RedrawScope::WholeRow);
    // From a little left of where a hook to the sixteenth's stem would start to the picture's end;
    // the first group's heads and ledger lines lie further left.
    const int right = PixelOf(measure.OnpuData[4].Onpu5SenPos[0][kTateX]) - 20;
    const int width = picture().width() - right;
    const QImage falling = picture().copy(right, 0, width, picture().height());

    const std::pair<int, int> pairs[][2] = {{{6, 0}, {1, 12}}, {{3, 2}, {3, 2}}};  // rising, level
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "string " << pair[0].first << " then " << pair[1].first);
        pitchPair(pair[0].first, pair[0].second, pair[1].first, pair[1].second);
        ReDrawTAB(RedrawScope::WholeRow);
        EXPECT_EQ(differingPixels(picture().copy(right, 0, width, picture().height()), falling), 0);
    }
}

}  // namespace
