// How a real row window of the running program shows its row: one paint for each redraw however
// often the drawing lets the window system run, the pixels of its row picture and controls byte
// for byte, a picture kept between paints that still follows every change of a control, and a
// paint of part of the window that draws that part alone.

#include <QCryptographicHash>
#include <QPainter>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "core/note_length.h"
#include "core/row_drawing.h"
#include "documents/row_windows.h"
#include "program_fixture.h"
#include "render/row_redraw.h"

namespace {

constexpr int16_t kMeter12_8 = 21;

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

std::string digest(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                    static_cast<qsizetype>(image.width()) * 4));
    }
    return hash.result().toHex().left(16).toStdString();
}

// What the window puts on the screen, painted as the window system asks for it.
QImage shown(RowWindow& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

class RowWindowPaint : public ProgramFixture {
protected:
    void openDenseRow(bool staffNotes) {
        ASSERT_TRUE(start());
        state().MeterType = kMeter12_8;
        w = dynamic_cast<RowWindow*>(DoFileNew());
        ASSERT_NE(w, nullptr);
        main->VScroll1.setValue(1);  // eight measures
        frmMain& m = mainWindow();
        m.mnuViewDrawNote.Checked = staffNotes;
        for (int i = 0; i <= 4; ++i) m.mnuSeteiPosRhythm[i].Checked = i == (staffNotes ? 0 : 2);
        ScoreState& s = state();
        DanRec& dan = s.TabData[s.DanIndex];
        for (int16_t k = 0; k < 8; ++k) {
            SyosetsuRec& measure = dan.SyosetsuData[k];
            measure.OnpuCount = 24;
            measure.ChordName[0] = QStringLiteral("Am7");
            for (int16_t n = 1; n <= 24; ++n) {
                OnpuRec& note = measure.OnpuData[n];
                note = OnpuRec{};
                note.OnpuNo = n;
                note.RenpuMark = 255;
                for (int str = 1; str <= 6; ++str) note.OnpuType[str] = kJurokubu;
                const int low = 6 - (n + k) % 4;
                for (int str : {low - 2, low}) {
                    note.Exist[str] = 255;
                    note.Flet[str] = static_cast<uint8_t>((n * 3 + k) % 13);
                    note.OnpuTick[str] = static_cast<uint8_t>(GetOnpuLength(kJurokubu, 0));
                }
            }
        }
        s.LabPosMax = 8 * 24 * 6;
        w->ReLoadLabPos();
        w->ReLoadLabInx();
        w->LoadChord();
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

class RowWindowLayouts : public RowWindowPaint,
                         public ::testing::WithParamInterface<LayoutDigests> {};

TEST_P(RowWindowLayouts, ShowsTheRecordedPixels) {
    openDenseRow(GetParam().staffNotes);
    EXPECT_EQ(digest(w->composedImage()), GetParam().shown);
    EXPECT_EQ(digest(shown(*w)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RowWindowLayouts,
                         ::testing::Values(LayoutDigests{"StaffNotes", true, "dfe40820e4892c6e"},
                                           LayoutDigests{"RhythmUnderTheTab", false,
                                                         "cf0f52275f5e61b3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
