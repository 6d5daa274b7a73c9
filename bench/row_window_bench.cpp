// What a person waits for in the real editor: the row redraw of a real row window including the
// paint that shows it, and composing the score of ten real row windows (the timer's second left
// out). The main window and its rows run on the offscreen platform, whose paint runs as on a
// screen, in a copy of the program folder of the build (or MORVEL_APP_DIR). Each row is the dense
// row of tests/support/dense_row.h.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/program_folder.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/program_start.h"
#include "documents/row_windows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/process_state.h"
#include "mainwindow/score_composition.h"
#include "platform/message_box.h"
#include "rowwindow/row_window.h"
#include "support/dense_row.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"

namespace {

constexpr int kRows = 10;

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

std::vector<RowWindow*> rowWindows;

void fillCurrentRow() {
    FillDenseRow();
    rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
}

void useLayout(bool staffNotes) {
    frmMain& main = mainWindow();
    main.mnuViewDrawNote.Checked = staffNotes;
    for (int i = 0; i <= 4; ++i) main.mnuSeteiPosRhythm[i].Checked = i == (staffNotes ? 0 : 2);
    main.SyncRowLayout();
}

// The first row becomes the current one, drawn in the layout asked for and shown.
RowWindow& firstRowInLayout(bool staffNotes) {
    RowWindow& row = *rowWindows.front();
    row.BringToFront();
    useLayout(staffNotes);
    rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
    QApplication::processEvents();
    return row;
}

// One redraw of the current row and the paint that shows it.
void redrawAndShow(benchmark::State& st, RedrawScope sFunc) {
    RowWindow& row = firstRowInLayout(st.range(0) != 0);
    PaintCounter counter;
    row.installEventFilter(&counter);
    for (auto _ : st) {
        // Something for each redraw to show: a redraw that changes nothing paints nothing.
        st.PauseTiming();
        ChangeAFretOfMeasure(3);
        st.ResumeTiming();
        rowDrawing().ReDrawTAB(sFunc);
        QApplication::processEvents();
    }
    row.removeEventFilter(&counter);
    st.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}

void BM_RealWindowFullRow(benchmark::State& st) { redrawAndShow(st, RedrawScope::WholeRow); }

void BM_RealWindowOneMeasure(benchmark::State& st) {
    state().SyosetsuIndex = 3;
    redrawAndShow(st, RedrawScope::CurrentMeasure);
}

// Composing the score as the timer's handler does, and the paints that show it.
void BM_ComposeTenRealRows(benchmark::State& st) {
    firstRowInLayout(true);
    for (auto _ : st) {
        CreateGakufu(QStringLiteral("0"));
        QApplication::processEvents();
    }
}

// Argument 1: staff notes; 0: rhythm line under the TAB lines.
BENCHMARK(BM_RealWindowFullRow)->ArgName("staff")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealWindowOneMeasure)->ArgName("staff")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeTenRealRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    DefaultAnswers answers;
    if (!startInFolderCopy("row_window_bench", folder, answers)) return 1;

    auto main = std::make_unique<MainWindow>();
    setFrmMainInstance(main.get());
    if (!StartProgram(*main, folder.path())) {
        std::fprintf(stderr, "row_window_bench: the program did not start\n");
        return 1;
    }
    // Large enough that a whole row window shows.
    main->setGeometry(0, 0, 1280, 1000);
    state().MeterType = kDenseRowMeter;
    for (int i = 0; i < kRows; ++i) {
        auto* row = dynamic_cast<RowWindow*>(DoFileNew());
        if (row == nullptr) {
            std::fprintf(stderr, "row_window_bench: row %d could not be opened\n", i + 1);
            return 1;
        }
        if (i == 0) main->VScroll1.setValue(kDenseRowScrollValue);  // eight measures from now on
        fillCurrentRow();
        rowWindows.push_back(row);
    }
    QApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    state().AskSaveFlag = 0;
    main->close();
    main.reset();
    QApplication::processEvents();
    setFrmMainInstance(nullptr);
    msgbox::setService(nullptr);
    return 0;
}
