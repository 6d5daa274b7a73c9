// How a real row window of the running program shows its row: one paint for each redraw however
// often the drawing lets the window system run, the pixels of its row picture and controls byte
// for byte, a picture kept between paints that still follows every change of a control, and a
// paint of part of the window that draws that part alone.

#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>

#include "documents/row_windows.h"
#include "program_fixture.h"
#include "render/row_redraw.h"
#include "support/dense_row.h"
#include "support/picture_digest.h"
#include "windowmodels/row_drawing.h"

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override {
        if (widget_) widget_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;

private:
    QPointer<QWidget> widget_;
};

// What the window puts on the screen, painted as the window system asks for it.
QImage shown(RowWindow& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

class RowWindowPaint : public ProgramFixture {
protected:
    void openDenseRow(bool staffNotes) {
        ASSERT_TRUE(start());
        state().MeterType = kDenseRowMeter;
        w = dynamic_cast<RowWindow*>(DoFileNew());
        ASSERT_NE(w, nullptr);
        main->VScroll1.setValue(kDenseRowScrollValue);
        frmMain& m = mainWindow();
        m.mnuViewDrawNote.Checked = staffNotes;
        for (int i = 0; i <= 4; ++i) m.mnuSeteiPosRhythm[i].Checked = i == (staffNotes ? 0 : 2);
        m.SyncRowLayout();
        FillDenseRow();
        rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
        QApplication::processEvents();
    }

    RowWindow* w = nullptr;
};

struct LayoutDigests {
    const char* name;
    bool staffNotes;
    const char* shown;  // the dense row as the window shows it
};

void PrintTo(const LayoutDigests& c, std::ostream* os) { *os << c.name; }

class RowWindowLayouts : public RowWindowPaint,
                         public ::testing::WithParamInterface<LayoutDigests> {};

TEST_P(RowWindowLayouts, ShowsTheRecordedPixels) {
    openDenseRow(GetParam().staffNotes);
    const QString name = QStringLiteral("RowWindowLayouts_") + QLatin1String(GetParam().name);
    const QImage composed = w->composedImage();
    EXPECT_EQ(digest(composed), GetParam().shown) << keptPicture(composed, name + "_composed");
    const QImage painted = shown(*w);
    EXPECT_EQ(digest(painted), GetParam().shown) << keptPicture(painted, name + "_shown");
}

INSTANTIATE_TEST_SUITE_P(Layouts, RowWindowLayouts,
                         ::testing::Values(LayoutDigests{"StaffNotes", true, "b85a4183f3207015"},
                                           LayoutDigests{"RhythmUnderTheTab", false,
                                                         "351a8d7a27441f88"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RedrawCase {
    const char* name;
    bool staffNotes;
    RedrawScope sFunc;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class RowWindowRedraws : public RowWindowPaint, public ::testing::WithParamInterface<RedrawCase> {};

// The drawing lets the window system run hundreds of times and refreshes the window at every
// step; the window still paints once, after the drawing, and shows what a fresh composition shows.
// A redraw that changes nothing it shows paints nothing.
TEST_P(RowWindowRedraws, PaintOnceAfterTheDrawing) {
    openDenseRow(GetParam().staffNotes);
    state().SyosetsuIndex = 3;
    // A note of the measure redrawn gets another fret, so that the redraw has something to show.
    ASSERT_TRUE(ChangeAFretOfMeasure(3));
    PaintCounter counter(w);
    rowDrawing().ReDrawTAB(GetParam().sFunc);
    const int paintsWhileDrawing = counter.paints;
    QApplication::processEvents();
    EXPECT_EQ(paintsWhileDrawing, 0);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(shown(*w), w->composedImage());

    counter.paints = 0;
    rowDrawing().ReDrawTAB(GetParam().sFunc);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Redraws, RowWindowRedraws,
    ::testing::Values(RedrawCase{"FullRowStaff", true, RedrawScope::WholeRow},
                      RedrawCase{"FullRowRhythm", false, RedrawScope::WholeRow},
                      RedrawCase{"OneMeasureStaff", true, RedrawScope::CurrentMeasure},
                      RedrawCase{"OneMeasureRhythm", false, RedrawScope::CurrentMeasure}),
    [](const auto& info) { return std::string(info.param.name); });

// A redraw sets the window's title and frame again only where they changed, and then as they
// would be set afresh.
TEST_F(RowWindowPaint, ARedrawFitsTheFrameToWhatChanged) {
    openDenseRow(true);
    QMdiSubWindow* sub = w->subWindow();
    ASSERT_NE(sub, nullptr);
    auto fitted = [&] {
        return sub->size() == sub->sizeHint() && sub->windowTitle() == w->Caption &&
               w->windowTitle() == w->Caption && w->accessibleName() == w->Caption &&
               w->size() == w->picTAB.Picture.size();
    };
    auto redraw = [] {
        rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
        QApplication::processEvents();
    };
    ASSERT_TRUE(fitted());

    w->Caption += QStringLiteral(" とても長い名前の付いた行の題");
    redraw();
    EXPECT_TRUE(fitted()) << "a new caption";

    sub->resize(sub->width() + 40, sub->height() + 30);
    redraw();
    EXPECT_TRUE(fitted()) << "a frame resized by hand";

    const QSize taller(w->picTAB.Picture.width(), w->picTAB.Picture.height() + 60);
    w->picTAB.Picture = QImage(taller, QImage::Format_RGB32);
    w->picTAB.Picture.fill(Qt::white);
    w->Show();
    EXPECT_TRUE(fitted()) << "a taller picture";
}

// The kept picture follows every control drawn over the row picture, whoever changed it and
// however the paint was asked for.
TEST_F(RowWindowPaint, TheKeptPictureFollowsEveryChange) {
    openDenseRow(true);
    const QImage before = shown(*w);
    int fret = 1;
    while (!w->labPos[fret].Visible) ++fret;
    int bar = 1;
    while (!w->lineKugiri[bar].Visible) ++bar;
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a fret label moved", [&] { w->labPos[fret].Left += 300; }},
        {"a fret caption", [&] { w->labPos[fret].Caption = QStringLiteral("12"); }},
        {"a fret label hidden", [&] { w->labPos[fret].Visible = false; }},
        {"a chord name", [&] { w->labChord[1].Caption = QStringLiteral("G7"); }},
        {"the column highlight",
         [&] {
             w->labAsisto.move(3000, 0, 300, 3000);
             w->labAsisto.Transparent = false;
             w->labAsisto.Visible = true;
         }},
        {"the string cursor",
         [&] {
             w->labFletEdit.move(3000, 2000, 300, 30);
             w->labFletEdit.Visible = true;
         }},
        {"a bar line", [&] { w->lineKugiri[bar].X1 += 150; }},
        {"the row picture", [&] { w->picTAB.Picture.setPixel(5, 5, qRgb(0, 0, 0)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const QImage earlier = shown(*w);
        c.apply();
        const QImage now = shown(*w);
        EXPECT_NE(now, earlier);
        EXPECT_EQ(now, w->composedImage());
    }
    EXPECT_NE(shown(*w), before);
}

// Only the part where something changed is composed again; whatever changes, and in whatever
// order, what the window shows stays what a fresh composition shows. Random changes of every
// kind of control, of the row picture, and of a measure redrawn, each followed by a paint.
TEST_F(RowWindowPaint, WhatChangesAnywhereIsShownAsAFreshCompositionShowsIt) {
    openDenseRow(true);
    std::vector<int> frets;
    for (int i = 1; i <= w->labPos.ubound(); ++i) {
        if (w->labPos.exists(i) && w->labPos[i].Visible) frets.push_back(i);
    }
    std::vector<int> bars;
    for (int i = 1; i <= w->lineKugiri.ubound(); ++i) {
        if (w->lineKugiri.exists(i) && w->lineKugiri[i].Visible) bars.push_back(i);
    }
    std::vector<int> rests;
    for (int i = 1; i <= w->picKyufu.ubound(); ++i) {
        if (w->picKyufu.exists(i) && w->picKyufu[i].Visible) rests.push_back(i);
    }
    ASSERT_FALSE(frets.empty());
    ASSERT_FALSE(bars.empty());
    std::mt19937 random(38);
    auto pick = [&](const std::vector<int>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    auto twips = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const QStringList captions{QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("12"),
                               QStringLiteral("22"), QString()};
    const std::vector<std::function<void()>> changes = {
        [&] { w->labPos[pick(frets)].Left += twips(-600, 600); },
        [&] { w->labPos[pick(frets)].Top += twips(-300, 300); },
        [&] { w->labPos[pick(frets)].Caption = captions[twips(0, captions.size() - 1)]; },
        [&] {
            LabelControl& l = w->labPos[pick(frets)];
            l.Visible = !l.Visible;
        },
        [&] { w->labChord[1].Caption = captions[twips(0, 3)] + QStringLiteral("m7"); },
        [&] { w->lineKugiri[pick(bars)].X1 += twips(-200, 200); },
        [&] {
            LineControl& l = w->lineKugiri[pick(bars)];
            l.Visible = !l.Visible;
        },
        [&] {
            if (rests.empty()) return;
            PictureControl& p = w->picKyufu[pick(rests)];
            p.move(p.Left + twips(-400, 400), p.Top);
        },
        [&] {
            w->labAsisto.move(twips(0, 9000), 0, twips(15, 400), twips(300, 4000));
            w->labAsisto.Transparent = false;
            w->labAsisto.Visible = twips(0, 3) != 0;
        },
        [&] {
            w->labFletEdit.move(twips(0, 9000), twips(0, 4000), 300, 30);
            w->labFletEdit.Visible = !w->labFletEdit.Visible;
        },
        [&] {
            w->lineBeemTate.X1 = twips(0, 9000);
            w->lineBeemTate.Y1 = twips(0, 4000);
            w->lineBeemTate.X2 = w->lineBeemTate.X1 + twips(-900, 900);
            w->lineBeemTate.Y2 = w->lineBeemTate.Y1 + twips(-900, 900);
            w->lineBeemTate.Visible = !w->lineBeemTate.Visible;
        },
        [&] {
            QPainter p(&w->picTAB.Picture);
            p.fillRect(twips(0, w->picTAB.Picture.width()), twips(0, w->picTAB.Picture.height()),
                       twips(1, 40), twips(1, 40), QColor(twips(0, 255), 0, 0));
        },
        [&] {
            state().SyosetsuIndex = static_cast<int16_t>(twips(0, 7));
            OnpuRec& note =
                state().TabData[0].SyosetsuData[state().SyosetsuIndex].OnpuData[twips(0, 5)];
            for (int s = 1; s <= 6; ++s) {
                if (note.Exist[s] != 0) note.Flet[s] = static_cast<uint8_t>(twips(0, 15));
            }
            rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
        },
    };
    for (int step = 0; step < 120; ++step) {
        const size_t which = std::uniform_int_distribution<size_t>(0, changes.size() - 1)(random);
        SCOPED_TRACE(testing::Message() << "step " << step << ", change " << which);
        changes[which]();
        QApplication::processEvents();
        const QImage now = shown(*w);
        const QImage fresh = w->composedImage();
        ASSERT_EQ(now, fresh) << keptPicture(now, QStringLiteral("FreshComposition_shown")) << " "
                              << keptPicture(fresh, QStringLiteral("FreshComposition_fresh"));
    }
}

// A paint of part of the window draws that part as the whole would show it.
TEST_F(RowWindowPaint, APartialPaintDrawsOnlyItsRectangle) {
    openDenseRow(true);
    const QImage whole = w->composedImage();
    const QRect part(100, 40, 120, 90);
    // The part lands at the target's top left.
    QImage target(part.size(), QImage::Format_RGB32);
    target.fill(qRgb(0, 255, 0));
    w->render(&target, QPoint(), QRegion(part), QWidget::DrawChildren);
    EXPECT_EQ(target, whole.copy(part));
}

// A row window closed while its row is drawn gets no paint and is never touched after it went;
// the drawing stops.
TEST_F(RowWindowPaint, ClosingTheWindowDuringTheRedrawLeavesNoPaintBehind) {
    openDenseRow(true);
    state().AskSaveFlag = 0;
    QPointer<RowWindow> window = w;
    QPointer<QMdiSubWindow> sub = w->subWindow();
    auto counter = std::make_unique<PaintCounter>(w);
    bool closed = false;
    // Closed from an event that the drawing's yields deliver.
    QMetaObject::invokeMethod(
        w,
        [&] {
            closed = true;
            window->Unload();
        },
        Qt::QueuedConnection);
    rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
    EXPECT_TRUE(closed);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(counter->paints, 0);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(CurDanForm(), nullptr);
}

// A redraw that ends by an exception still shows the window as its controls are: the labels it
// had hidden before it failed are gone from the screen too.
TEST_F(RowWindowPaint, ARedrawEndingInAnExceptionIsShown) {
    openDenseRow(true);
    state().TabData[0].SyosetsuData[5].OnpuCount = 25;  // past the last note slot
    PaintCounter counter(w);
    EXPECT_THROW(rowDrawing().ReDrawTAB(RedrawScope::WholeRow), std::exception);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(shown(*w), w->composedImage());
    state().TabData[0].SyosetsuData[5].OnpuCount = kDenseRowNotes;
}

}  // namespace
