// Composing the score of ten dense rows (tests/support/dense_row.h): the burn-in of every row and the stacking into the score picture, without the
// timer's second. Runs without a display, in the program folder of the build (or MORVEL_APP_DIR).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/app_folder.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/row_windows.h"
#include "mainwindow/score_composition.h"
#include "render/glyph_pictures.h"
#include "render/offscreen_row.h"
#include "support/dense_row.h"
#include "windowmodels/window_hooks.h"

namespace {

constexpr int kRows = 10;

// Makes the rows the new-row command opens, with their glyphs, as the editor does.
class OffscreenRows : public NoWindowHost {
public:
    frmDocument* makeRowWindow() override {
        rows.push_back(std::make_unique<OffscreenRowWindow>());
        LoadGlyphPictures(*rows.back());
        return rows.back().get();
    }
    std::vector<std::unique_ptr<OffscreenRowWindow>> rows;
};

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
        first->main().VScroll1.setValue(kDenseRowScrollValue);
    FillDenseRow();
    OffscreenRows rows;
    setWindowHost(&rows);
    for (int i = 1; i < kRows; ++i) {
        if (DoFileNew() == nullptr) {
            std::fprintf(stderr, "score_compose_bench: row %d could not be opened\n", i + 1);
            return 1;
        }
        FillDenseRow();
    }
    GakufuWindow score;
    setGakufuFactory([&score] { return &score; });

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (score.picGakufu.isNull()) std::fprintf(stderr, "score_compose_bench: no score composed\n");

    setGakufuFactory(nullptr);
    setGakufuInstance(nullptr);
    setWindowHost(nullptr);
    rows.rows.clear();
    first.reset();
    return 0;
}
