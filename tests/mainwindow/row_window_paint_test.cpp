// How a real row window of the running program shows its row: one paint for each redraw however
// often the drawing lets the window system run, the pixels of its row picture and controls byte
// for byte, a picture kept between paints that still follows every change of a control, and a
// paint of part of the window that draws that part alone.

#include <QPainter>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/row_drawing.h"
#include "documents/row_windows.h"
#include "program_fixture.h"
#include "render/row_redraw.h"
#include "support/dense_row.h"
#include "support/picture_digest.h"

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
        FillDenseRow();
        rowDrawing().ReDrawTAB(QStringLiteral("all"));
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
                         ::testing::Values(LayoutDigests{"StaffNotes", true, "8aff36096bfdffe7"},
                                           LayoutDigests{"RhythmUnderTheTab", false,
                                                         "8bb2405902936539"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RedrawCase {
    const char* name;
    bool staffNotes;
    const char* sFunc;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class RowWindowRedraws : public RowWindowPaint, public ::testing::WithParamInterface<RedrawCase> {};

// The drawing lets the window system run hundreds of times and refreshes the window at every
// step; the window still paints once, after the drawing, and shows what a fresh composition shows.
TEST_P(RowWindowRedraws, PaintOnceAfterTheDrawing) {
    openDenseRow(GetParam().staffNotes);
    state().SyosetsuIndex = 3;
    PaintCounter counter(w);
    rowDrawing().ReDrawTAB(QString::fromLatin1(GetParam().sFunc));
    const int paintsWhileDrawing = counter.paints;
    QApplication::processEvents();
    EXPECT_EQ(paintsWhileDrawing, 0);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(shown(*w), w->composedImage());
}

INSTANTIATE_TEST_SUITE_P(Redraws, RowWindowRedraws,
                         ::testing::Values(RedrawCase{"FullRowStaff", true, "all"},
                                           RedrawCase{"FullRowRhythm", false, "all"},
                                           RedrawCase{"OneMeasureStaff", true, "0"},
                                           RedrawCase{"OneMeasureRhythm", false, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    rowDrawing().ReDrawTAB(QStringLiteral("all"));
    EXPECT_TRUE(closed);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(counter->paints, 0);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(state().CurDanForm, nullptr);
}

// A redraw that ends by an exception still shows the window as its controls are: the labels it
// had hidden before it failed are gone from the screen too.
TEST_F(RowWindowPaint, ARedrawEndingInAnExceptionIsShown) {
    openDenseRow(true);
    state().TabData[0].SyosetsuData[5].OnpuCount = 25;  // past the last note slot
    PaintCounter counter(w);
    EXPECT_THROW(rowDrawing().ReDrawTAB(QStringLiteral("all")), std::exception);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(shown(*w), w->composedImage());
    state().TabData[0].SyosetsuData[5].OnpuCount = kDenseRowNotes;
}

}  // namespace
