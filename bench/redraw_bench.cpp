// The row redraw on the dense row (tests/support/dense_row.h): the whole row and one measure,
// with staff notes and on the rhythm line. Runs without a display, in the program folder of the
// build (or MORVEL_APP_DIR).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "bench/app_folder.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "render/offscreen_row.h"
#include "render/row_redraw.h"
#include "support/dense_row.h"

namespace {

std::unique_ptr<OffscreenRow> row;

void fillRow() {
    row->main().VScroll1.setValue(kDenseRowScrollValue);  // settings read again
    FillDenseRow();
}

void useLayout(bool staffNotes) {
    frmMain& main = row->main();
    main.mnuViewDrawNote.Checked = staffNotes;
    for (int i = 0; i <= 4; ++i) main.mnuSeteiPosRhythm[i].Checked = i == (staffNotes ? 0 : 2);
    main.SyncRowLayout();
    ReDrawTAB(RedrawScope::WholeRow);
}

void BM_FullRow(benchmark::State& st) {
    useLayout(st.range(0) != 0);
    for (auto _ : st) ReDrawTAB(RedrawScope::WholeRow);
}

void BM_OneMeasure(benchmark::State& st) {
    useLayout(st.range(0) != 0);
    state().SyosetsuIndex = 3;
    for (auto _ : st) ReDrawTAB(RedrawScope::CurrentMeasure);
}

// Argument 1: staff notes; 0: rhythm line under the TAB lines.
BENCHMARK(BM_FullRow)->ArgName("staff")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneMeasure)->ArgName("staff")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    quorim::setLibraryFolder(appFolder());
    row = std::make_unique<OffscreenRow>();
    QString error;
    if (!row->open({appFolder(), 1, std::nullopt}, error)) {
        std::fprintf(stderr, "redraw_bench: %s\n", qPrintable(error));
        return 1;
    }
    fillRow();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    row.reset();
    return 0;
}
