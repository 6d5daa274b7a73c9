// A TAB file of many distinct text labels, read and drawn as the editor draws it: 256 characters
// each at 20 points, half of them on the row picture and half far above it. Each iteration
// opens a new row and a file of captions no iteration drew before (neither timed), then reads
// and draws the file: burnt into the row picture as for the score (BM_BurnIn), or composed over
// it as the row window shows it and composed again where one label moved (BM_Compose). Runs
// without a display, in the program folder of the build (or MORVEL_APP_DIR).
//
// Counters, in MB: start_MB, the memory the process holds before the case; peak_MB, the most it
// held during the case; next_MB, what it holds once a small file is opened in a new row after
// the last iteration; kept_MB, the glyphs of texts kept for drawing again. Run one case per
// process (--benchmark_filter) for memory figures of that case alone.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <random>

#include "bench/app_folder.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/tab_file.h"
#include "render/burn_in.h"
#include "render/offscreen_row.h"
#include "render/row_composition.h"
#include "render/row_redraw.h"
#include "render/text_drawing.h"

namespace {

std::unique_ptr<QTemporaryDir> files;

// A value of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ')[0].toDouble() / 1024;
    }
    return 0;
}

// The peak the kernel keeps starts again from what the process holds now.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// A file of labels captions drawn from seed: with half shown, every second one on the picture of
// that size (in twips); the others far above it.
QString writeLabels(int labels, bool halfShown, unsigned seed, double width, double height) {
    static const QByteArray letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> letter(0, static_cast<int>(letters.size()) - 1);
    QByteArray bytes =
        "\"TAB\",1," + QByteArray::number(labels) + ",\"C\",0,22,\"\",\"\",\"\",\"303\"\r\n";
    for (int i = 0; i < labels; ++i) {
        QByteArray caption(256, ' ');
        for (char& c : caption) c = letters[letter(random)];
        const int top =
            halfShown && i % 2 == 0 ? static_cast<int>(height * (i % 40) / 40) : -100000;
        const int left = static_cast<int>(width * (i % 16) / 16);
        bytes += "\"TEXT\"," + QByteArray::number(top) + ',' + QByteArray::number(left) +
                 ",390,6000,\"" + caption + "\",20\r\n";
    }
    const QString path = files->filePath(QStringLiteral("labels%1.tab").arg(seed));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

std::unique_ptr<OffscreenRow> openRow() {
    auto row = std::make_unique<OffscreenRow>();
    QString error;
    if (!row->open({appFolder(), 1, std::nullopt}, error)) {
        std::fprintf(stderr, "label_bench: %s\n", qPrintable(error));
        std::exit(1);
    }
    return row;
}

template <typename Draw>
void drawLabels(benchmark::State& st, Draw draw) {
    const int labels = static_cast<int>(st.range(0));
    st.counters["start_MB"] = statusMB("VmRSS");
    resetPeak();
    unsigned seed = 0;
    std::unique_ptr<OffscreenRow> row;
    for (auto _ : st) {
        st.PauseTiming();
        row.reset();
        row = openRow();
        const QImage& picture = row->window().picTAB.Picture;
        const QString path = writeLabels(labels, st.range(1) != 0, ++seed, picture.width() * 15.0,
                                         picture.height() * 15.0);
        st.ResumeTiming();
        if (!OpenTabFile(kTrue, path)) st.SkipWithError("the file is refused");
        ReDrawTAB(RedrawScope::WholeRow);
        draw(row->window());
    }
    st.counters["peak_MB"] = statusMB("VmHWM");
    st.counters["kept_MB"] = KeptTextGlyphCost().keptBytes / 1048576.0;
    row.reset();
    row = openRow();
    const QImage& picture = row->window().picTAB.Picture;
    OpenTabFile(kTrue, writeLabels(1, true, 0, picture.width() * 15.0, picture.height() * 15.0));
    ReDrawTAB(RedrawScope::WholeRow);
    draw(row->window());
    st.counters["next_MB"] = statusMB("VmRSS");
}

void BM_BurnIn(benchmark::State& st) {
    drawLabels(st, [](OffscreenRowWindow& window) { PutTAB(window); });
}

void BM_Compose(benchmark::State& st) {
    drawLabels(st, [](OffscreenRowWindow& window) {
        RowComposition composition;
        benchmark::DoNotOptimize(composition.update(window));
        // What the row window does next: a label moved, and only what changed composed again.
        window.labText[1].Left += 15;
        benchmark::DoNotOptimize(composition.update(window));
    });
}

// Arguments: the number of labels; 1 when half of them are on the picture, 0 when none is.
void labelCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"labels", "half_shown"})->Args({600, 1})->Args({4096, 1})->Args({7000, 0});
}

BENCHMARK(BM_BurnIn)->Apply(labelCases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose)->Apply(labelCases)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    quorim::setLibraryFolder(appFolder());
    files = std::make_unique<QTemporaryDir>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    files.reset();
    return 0;
}
