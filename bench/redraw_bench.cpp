// The row redraw on a full row: eight measures of 12/8, each of 24 sixteenth notes on six
// strings, beamed by beats; the whole row and one measure, with staff notes and on the rhythm
// line. Runs without a display, in the program folder of the build (or MORVEL_APP_DIR).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "core/note_length.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "render/offscreen_row.h"
#include "render/row_redraw.h"

namespace {

constexpr int16_t kMeasures = 8;
constexpr int16_t kNotes = 24;
constexpr int16_t kMeter12_8 = 21;

std::unique_ptr<OffscreenRow> row;

QString appFolder() {
    const QString fromEnvironment = qEnvironmentVariable("MORVEL_APP_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(MORVEL_BUILD_APP_DIR) : fromEnvironment;
}

// Sixteenths walking over the strings, two strings sounding in every note.
void fillRow() {
    ScoreState& s = state();
    s.MeterType = kMeter12_8;
    row->main().VScroll1.setValue(9 - kMeasures);  // eight measures, settings read again
    DanRec& dan = s.TabData[0];
    for (int16_t m = 0; m < kMeasures; ++m) {
        SyosetsuRec& measure = dan.SyosetsuData[m];
        measure.OnpuCount = kNotes;
        for (int16_t n = 1; n <= kNotes; ++n) {
            OnpuRec& note = measure.OnpuData[n];
            note = OnpuRec{};
            note.OnpuNo = n;
            note.RenpuMark = 255;
            const int low = 6 - (n + m) % 4;
            for (int str : {low - 2, low}) {
                note.Exist[str] = 255;
                note.Flet[str] = static_cast<uint8_t>((n * 3 + m) % 5);
                note.OnpuType[str] = kJurokubu;
                note.OnpuTick[str] = static_cast<uint8_t>(GetOnpuLength(kJurokubu, 0));
            }
            for (int str = 1; str <= 6; ++str) {
                if (note.Exist[str] == 0) note.OnpuType[str] = kJurokubu;
            }
        }
    }
    s.LabPosMax = kMeasures * kNotes * 6;
    s.KyufuMax = 0;
    row->window().ReLoadLabPos();
    row->window().ReLoadLabInx();
}

void useLayout(bool staffNotes) {
    frmMain& main = row->main();
    main.mnuViewDrawNote.Checked = staffNotes;
    for (int i = 0; i <= 4; ++i) main.mnuSeteiPosRhythm[i].Checked = i == (staffNotes ? 0 : 2);
    ReDrawTAB(QStringLiteral("all"));
}

void BM_FullRow(benchmark::State& st) {
    useLayout(st.range(0) != 0);
    for (auto _ : st) ReDrawTAB(QStringLiteral("all"));
}

void BM_OneMeasure(benchmark::State& st) {
    useLayout(st.range(0) != 0);
    state().SyosetsuIndex = 3;
    for (auto _ : st) ReDrawTAB(QStringLiteral("0"));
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
