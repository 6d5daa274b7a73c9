// Composing the score of ten rows, each of eight full measures (12/8, 24 sixteenths on six
// strings): the burn-in of every row and the stacking into the score picture, without the
// timer's second. Runs without a display, in the program folder of the build (or MORVEL_APP_DIR).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/note_length.h"
#include "core/quorim_binding.h"
#include "core/row_window_registry.h"
#include "core/score_store.h"
#include "documents/row_windows.h"
#include "mainwindow/score_composition.h"
#include "render/glyph_pictures.h"
#include "render/offscreen_row.h"

namespace {

constexpr int kRows = 10;
constexpr int16_t kMeasures = 8;
constexpr int16_t kNotes = 24;
constexpr int16_t kMeter12_8 = 21;

QString appFolder() {
    const QString fromEnvironment = qEnvironmentVariable("MORVEL_APP_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(MORVEL_BUILD_APP_DIR) : fromEnvironment;
}

// Every measure of the current row full: sixteenths, two strings sounding, frets by row.
void fillCurrentRow() {
    ScoreState& s = state();
    DanRec& dan = s.TabData[s.DanIndex];
    for (int16_t m = 0; m < kMeasures; ++m) {
        SyosetsuRec& measure = dan.SyosetsuData[m];
        measure.OnpuCount = kNotes;
        measure.ChordName[0] = QStringLiteral("Am7");
        for (int16_t n = 1; n <= kNotes; ++n) {
            OnpuRec& note = measure.OnpuData[n];
            note = OnpuRec{};
            note.OnpuNo = n;
            note.RenpuMark = 255;
            for (int str = 1; str <= 6; ++str) note.OnpuType[str] = kJurokubu;
            for (int str : {1 + (n + m) % 3, 4 + (n + s.DanIndex) % 3}) {
                note.Exist[str] = 255;
                note.Flet[str] = static_cast<uint8_t>((n + m + s.DanIndex) % 13);
                note.OnpuTick[str] = static_cast<uint8_t>(GetOnpuLength(kJurokubu, 0));
            }
        }
    }
    s.LabPosMax = kMeasures * kNotes * 6;
    s.KyufuMax = 0;
    frmDocument& window = currentRowWindow();
    window.ReLoadLabPos();
    window.ReLoadLabInx();
    window.LoadChord();
}

void BM_ComposeTenRows(benchmark::State& st) {
    for (auto _ : st) CreateGakufu(QStringLiteral("0"));
}

BENCHMARK(BM_ComposeTenRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    quorim::setLibraryFolder(appFolder());

    // Row 0 as the editor opens a row; rows 1 to 9 through the new-row command.
    auto first = std::make_unique<OffscreenRow>();
    QString error;
    if (!first->open({appFolder(), 1, std::nullopt}, error)) {
        std::fprintf(stderr, "score_compose_bench: %s\n", qPrintable(error));
        return 1;
    }
    state().MeterType = kMeter12_8;
    first->main().VScroll1.setValue(9 - kMeasures);
    fillCurrentRow();
    std::vector<std::unique_ptr<OffscreenRowWindow>> rows;
    setRowWindowFactory([&rows] {
        rows.push_back(std::make_unique<OffscreenRowWindow>());
        LoadGlyphPictures(*rows.back());
        return rows.back().get();
    });
    for (int i = 1; i < kRows; ++i) {
        if (DoFileNew() == nullptr) {
            std::fprintf(stderr, "score_compose_bench: row %d could not be opened\n", i + 1);
            return 1;
        }
        fillCurrentRow();
    }
    GakufuWindow score;
    setGakufuFactory([&score] { return &score; });

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (score.picGakufu.isNull()) std::fprintf(stderr, "score_compose_bench: no score composed\n");

    setGakufuFactory(nullptr);
    setGakufuInstance(nullptr);
    setRowWindowFactory(nullptr);
    rows.clear();
    first.reset();
    return 0;
}
