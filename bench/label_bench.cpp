// TAB files of many distinct text labels, read and drawn as the editor draws them (Labels says
// which: labels on the picture, labels off it that set no pixel, at one size or thousands).
// Each iteration opens a new row and a file of captions no iteration drew before (neither
// timed), then reads and draws the file: burnt into the row picture as for the score
// (BM_BurnIn), or composed over it as the row window shows it and composed again where one label
// moved (BM_Compose). BM_FretsAmongSizes redraws a row's fret numbers with labels at many sizes
// between the redraws. Runs without a display, in the program folder of the build (or
// MORVEL_APP_DIR).
//
// per_label is the time of one label. Counters in MB: start_MB, the memory the process holds before
// the case; peak_MB, the most it held during the case; next_MB, what it holds once a small file is
// opened in a new row after the last iteration; kept_MB, the glyphs of texts kept for drawing
// again. Run one case per process (--benchmark_filter) for memory figures of that case alone.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "bench/app_folder.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/tab_file.h"
#include "platform/codepage.h"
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

// The pixel height of a font of points on this screen (96 pixels per inch).
int pixelsOf(double points) { return static_cast<int>(points * 96 / 72 + 0.5); }

// What the labels of a file are and where they lie.
enum class Labels {
    // 256 random letters at 20 points, every second one on the picture, the others far above.
    HalfShown,
    // The same, all far above the picture.
    NoneShown,
    // 8 bytes each, at sizes spread over 1 to 2048 points, each an eighth of its height (and
    // 3 pixels) below the picture: beyond what the font's glyphs can cover.
    SizesBelow,
    // 14 kanji each, at 40 sizes, placed as SizesBelow.
    KanjiBelow,
    // At 9 points, 30 pixels below the picture: 2 pixels inside a margin of twice the font
    // height and 8 pixels, which a test of the height alone lets through.
    NinePointsBelow,
    // 8 bytes each at sizes spread over 1 to 2048 points, on the picture.
    SizesShown,
    // At 9 points, with ink on the bottom rows of the picture.
    NinePointsOnBottom,
    // As SizesBelow, each caption ending in a user-area character that no font has (code page
    // 932 F040, U+E000).
    UserCharBelow,
};

QByteArray kanjiCaption(int i) {
    static const QString kanji = QString::fromUtf8("楽譜段小節音符休符記号五線譜表調拍子弦");
    QString caption;
    for (int k = 0; k < 14; ++k) caption += kanji[(i + k * 7) % kanji.size()];
    return caption.toUtf8();
}

// A file of labels as kind says, captions drawn from seed, on a picture of that size (pixels).
// Written in UTF-8 only where the captions are ASCII; kanji go in code page 932.
QString writeLabels(Labels kind, int labels, unsigned seed, int width, int height) {
    static const QByteArray letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> letter(0, static_cast<int>(letters.size()) - 1);
    QString text = QStringLiteral("\"TAB\",1,%1,\"C\",0,22,\"\",\"\",\"\",\"303\"\r\n").arg(labels);
    for (int i = 0; i < labels; ++i) {
        QString caption;
        double points = 20;
        int top = 0;  // pixels
        const int left = width * (i % 16) / 16;
        switch (kind) {
            case Labels::HalfShown:
            case Labels::NoneShown:
                for (int c = 0; c < 256; ++c) caption += QLatin1Char(letters[letter(random)]);
                top = kind == Labels::HalfShown && i % 2 == 0 ? height * (i % 40) / 40 : -6667;
                break;
            case Labels::SizesBelow:
            case Labels::UserCharBelow:
            case Labels::SizesShown:
                caption = QStringLiteral("C%1").arg((seed * 7919 + i) % 10000000, 7, 10,
                                                    QLatin1Char('0'));
                if (kind == Labels::UserCharBelow) caption += QChar(0xE000);
                points = 1 + 2047.0 * i / std::max(1, labels - 1);
                top = kind == Labels::SizesShown ? height * (i % 40) / 40 - pixelsOf(points) / 2
                                                 : height + pixelsOf(points) / 8 + 3;
                break;
            case Labels::KanjiBelow:
                caption = QString::fromUtf8(kanjiCaption(i + static_cast<int>(seed)));
                points = 6 + 52 * (i % 40);
                top = height + pixelsOf(points) / 8 + 3;
                break;
            case Labels::NinePointsBelow:
            case Labels::NinePointsOnBottom:
                caption = QStringLiteral("Coda %1").arg(i + 100000 * seed);
                points = 9;
                top = kind == Labels::NinePointsBelow ? height + 30 : height - 10;
                break;
        }
        text += QStringLiteral("\"TEXT\",%1,%2,1,1,\"%3\",%4\r\n")
                    .arg(top * 15)
                    .arg(left * 15)
                    .arg(caption)
                    .arg(points);
    }
    const QByteArray bytes = codepage::toCp932(text).value_or(QByteArray());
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
    const auto kind = static_cast<Labels>(st.range(0));
    const int labels = static_cast<int>(st.range(1));
    st.counters["start_MB"] = statusMB("VmRSS");
    resetPeak();
    unsigned seed = 0;
    std::unique_ptr<OffscreenRow> row;
    for (auto _ : st) {
        st.PauseTiming();
        row.reset();
        row = openRow();
        const QImage& picture = row->window().picTAB.Picture;
        const QString path = writeLabels(kind, labels, ++seed, picture.width(), picture.height());
        st.ResumeTiming();
        if (!OpenTabFile(kTrue, path)) st.SkipWithError("the file is refused");
        ReDrawTAB(RedrawScope::WholeRow);
        draw(row->window());
    }
    st.counters["peak_MB"] = statusMB("VmHWM");
    st.counters["kept_MB"] = KeptTextGlyphCost().keptBytes / 1048576.0;
    st.counters["per_label"] = benchmark::Counter(
        static_cast<double>(labels),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    row.reset();
    row = openRow();
    const QImage& picture = row->window().picTAB.Picture;
    OpenTabFile(kTrue, writeLabels(Labels::HalfShown, 1, 0, picture.width(), picture.height()));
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

// Arguments: what the labels are (Labels) and how many.
void labelCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"kind", "labels"});
    b->Args({int(Labels::HalfShown), 600})->Args({int(Labels::HalfShown), 4096});
    b->Args({int(Labels::NoneShown), 7000});
    b->Args({int(Labels::SizesBelow), 1513})->Args({int(Labels::KanjiBelow), 32767});
    // 32767 labels at every size from 1 to 2048 points (2730 pixel heights), none shown: the
    // same cost whatever the captions' characters.
    b->Args({int(Labels::SizesBelow), 32767})->Args({int(Labels::UserCharBelow), 32767});
    b->Args({int(Labels::NinePointsBelow), 32767});
    b->Args({int(Labels::SizesShown), 1742})->Args({int(Labels::NinePointsOnBottom), 32767});
}

BENCHMARK(BM_BurnIn)->Apply(labelCases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose)->Apply(labelCases)->Unit(benchmark::kMillisecond);

// Redraws of a row picture: 25 fret numbers at the fret size, then one label at each of that
// many sizes (small enough for their pixels to be kept, or large ones painted each time), drawn
// again on every pass as each redraw does. Timed: the fret numbers of a pass once a first pass
// drew everything; per pass, the texts captured again and the fonts resolved again.
void BM_FretsAmongSizes(benchmark::State& st) {
    const int sizes = static_cast<int>(st.range(0));
    const bool large = st.range(1) != 0;
    const QString times = QStringLiteral("Times New Roman");
    QImage picture(1600, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const auto frets = [&] {
        for (int fret = 0; fret < 25; ++fret)
            DrawBoldText(picture, QString::number(fret), times, 9, 10 + 60 * fret, 40);
    };
    const auto labels = [&] {
        for (int i = 0; i < sizes; ++i) {
            const double points = large ? 40 + i : 6 + 0.75 * i;
            DrawBoldText(picture, QStringLiteral("Coda"), times, points, 10 + 15 * (i % 100), 100);
        }
    };
    ForgetResolvedFonts();
    frets();
    labels();
    const TextGlyphCost start = KeptTextGlyphCost();
    for (auto _ : st) {
        frets();
        st.PauseTiming();
        labels();
        st.ResumeTiming();
    }
    const TextGlyphCost end = KeptTextGlyphCost();
    const auto perPass = [&](qint64 count) {
        return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
    };
    st.counters["captures"] = perPass(end.captures - start.captures);
    st.counters["resolutions"] = perPass(end.resolutions - start.resolutions);
}
BENCHMARK(BM_FretsAmongSizes)
    ->ArgNames({"sizes", "large"})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Iterations(500)  // the labels between the timed parts take far longer than they do
    ->Unit(benchmark::kMicrosecond);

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
