// What a person pays through the handlers they trigger on the real main window: a palette edit of
// one note confirmed with 更新 (store, one-measure redraw, the recovery copy handed to its
// writer, paint), 表示 →
// 最新の情報に更新 on a dense row, and ﾌﾟﾛｼﾞｪｸﾄから楽譜作成 of a project of ten dense rows up to
// the shown score window. The composition's timer is set to fire at once, so its second is left
// out. Runs on whatever platform QT_QPA_PLATFORM names (offscreen when unset), in a copy of the
// program folder of the build (or MORVEL_APP_DIR). Every row is the dense row of
// tests/support/dense_row.h.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "bench/program_folder.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/program_start.h"
#include "documents/recovery.h"
#include "documents/row_windows.h"
#include "documents/tab_file.h"
#include "mainwindow/main_window.h"
#include "mainwindow/process_state.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "mainwindow/wizard.h"
#include "platform/message_box.h"
#include "render/row_picture.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/row_window.h"
#include "support/dense_row.h"
#include "support/scripted_file_dialog.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"

namespace {

constexpr int kRows = 10;



std::unique_ptr<MainWindow> mainWin;
std::unique_ptr<ScriptedFileDialog> dialogs;
QString projectPath;

void trigger(const QString& name) {
    QAction* a = mainWin->action(name);
    if (a == nullptr) throw std::runtime_error("no command " + name.toStdString());
    a->trigger();
    QApplication::processEvents();
}

// A File command that goes through the new-score wizard, confirmed with its OK.
void throughWizard(const QString& name) {
    trigger(name);
    if (VxWizard* wizard = wizardInstance()) {
        if (auto* ok = wizard->findChild<QPushButton*>(QStringLiteral("OK"))) ok->click();
        QApplication::processEvents();
    }
}

RowWindow* currentRow() { return dynamic_cast<RowWindow*>(CurDanForm()); }

// The CPU time of every thread of the process so far, in seconds.
double processCpuSeconds() {
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    return double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

void closeEverything() {
    state().AskSaveFlag = 0;
    CloseScoreWindow();
    trigger(QStringLiteral("mnuFileCloseAll"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Ten dense rows saved as row00.tab to row09.tab and a project naming them; then one dense row
// open in the editor.
bool prepareRows(const QTemporaryDir& folder) {
    QFile project(folder.filePath("dense.tbp"));
    if (!project.open(QIODevice::WriteOnly)) return false;
    for (int i = 0; i < kRows; ++i) {
        throughWizard(QStringLiteral("mnuFileNew"));
        if (currentRow() == nullptr) return false;
        if (i == 0) mainWin->VScroll1.setValue(kDenseRowScrollValue);
        FillDenseRow();
        const QString name = QStringLiteral("row%1.tab").arg(i, 2, 10, QLatin1Char('0'));
        if (!WriteTabFile(folder.filePath(name))) return false;
        project.write(QStringLiteral("%1:%2\r\n").arg(i, 2, 10, QLatin1Char('0')).arg(name).toLatin1());
    }
    project.close();
    projectPath = project.fileName();
    closeEverything();
    throughWizard(QStringLiteral("mnuFileNew"));
    if (currentRow() == nullptr) return false;
    FillDenseRow();
    rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
    state().AskSaveFlag = 0;
    QApplication::processEvents();
    return true;
}

// The palette where a person leaves it to see the row: below the row window.
PaletteWindow& paletteBelowTheRow() {
    auto& palette = dynamic_cast<PaletteWindow&>(loadVxSetFlet());
    const RowWindow& row = *currentRow();
    palette.Left = row.Left;
    palette.Top = row.Top + row.Height + 2 * mainWin->tbToolBarPlace.Height + 600;
    palette.SetVisible(true);
    palette.ControlsChanged();
    QApplication::processEvents();
    return palette;
}

// Select a note of measure 3 by a click on its column marker, choose another fret on its lowest
// sounding string (not timed), then 更新 and the paint that shows it (timed). The recovery copy
// is written on the writer's thread while the window answers; it is waited for untimed, as edits
// come slower than the disk, and counted apart: process_ms is the CPU time of every thread from
// 更新 until the copy is on the disk, on_disk_ms the wall time until then.
void BM_PaletteUpdate(benchmark::State& st) {
    RowWindow& row = *currentRow();
    PaletteWindow& palette = paletteBelowTheRow();
    auto* update = palette.findChild<QPushButton*>(QStringLiteral("cmdUpdate"));
    state().ToolMode = kToolSelect;
    // A point of a column marker of measure 3 (in the dense row the markers overlap).
    std::optional<QPoint> at;
    const ColumnMarker& column = row.labInx[3][5];
    const int x = PixelOf(column.Left + column.Width / 2);
    for (int y = PixelOf(column.Top); y < PixelOf(column.Top + column.Height) && !at; ++y) {
        const RowHit hit = row.hitTest(TwipsOfPixel(x), TwipsOfPixel(y));
        if (hit.kind == RowHit::LabInx && hit.measure == 3) at = QPoint(x, y);
    }
    if (!at || update == nullptr) {
        st.SkipWithError("no column marker of measure 3 to click, or no 更新");
        return;
    }
    int edits = 0;
    double processCpu = 0;
    double toDisk = 0;
    for (auto _ : st) {
        st.PauseTiming();
        QTest::mouseClick(&row, Qt::LeftButton, {}, *at);
        QApplication::processEvents();
        const PaletteSelection* sel = palette.selectedNote();
        if (sel == nullptr) {
            st.SkipWithError("the click selected no note");
            break;
        }
        const OnpuRec& note = state().TabData[sel->dan].SyosetsuData[sel->syosetsu].OnpuData[sel->onpu];
        int str = 6;
        while (str > 1 && note.Exist[str] == 0) --str;
        const uint8_t before = note.Flet[str];
        // Option i of a fret row is fret i - 1 while the fret window starts at 0.
        const int option = before == 2 ? 4 : 3;
        auto* fret =
            palette.findChild<QToolButton*>(QStringLiteral("optFlet%1_%2").arg(str).arg(option));
        if (fret == nullptr) {
            st.SkipWithError("the palette has no such fret button");
            break;
        }
        fret->click();
        QApplication::processEvents();
        FinishRecoveryCopies();
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        st.ResumeTiming();
        // Pressed and released as the mouse does: the button is drawn pressed before the edit.
        QTest::mouseClick(update, Qt::LeftButton);
        QApplication::processEvents();
        st.PauseTiming();
        FinishRecoveryCopies();
        processCpu += processCpuSeconds() - cpuBefore;
        toDisk +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        if (note.Flet[str] != before) ++edits;
        st.ResumeTiming();
    }
    st.counters["edits"] = benchmark::Counter(edits, benchmark::Counter::kAvgIterations);
    st.counters["process_ms"] =
        benchmark::Counter(processCpu * 1e3, benchmark::Counter::kAvgIterations);
    st.counters["on_disk_ms"] =
        benchmark::Counter(toDisk * 1e3, benchmark::Counter::kAvgIterations);
}

// 表示 → 最新の情報に更新 on the dense row.
void BM_ViewRefresh(benchmark::State& st) {
    paletteBelowTheRow();
    QAction* refresh = mainWin->action(QStringLiteral("mnuViewRefresh"));
    for (auto _ : st) {
        refresh->trigger();
        QApplication::processEvents();
    }
}

// Runs the event loop until the armed composition has run, at most five seconds; a timer
// wakes the loop every millisecond, so no wait is added to the composition's own.
void waitForTheScore() {
    QTimer wake;
    wake.start(1);
    const QDeadlineTimer deadline(5000);
    while ((mainWin->Timer1.Enabled || GakufuComposing() || gakufuInstance() == nullptr) &&
           !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    wake.stop();
    QApplication::processEvents();
}

// ﾌﾟﾛｼﾞｪｸﾄから楽譜作成 of the ten-row project: the wizard's OK, the open dialog, reading the rows,
// their windows and the composition up to the score window painted.
void BM_ProjectToScore(benchmark::State& st) {
    mainWin->Timer1.Interval = 0;
    int shown = 0;
    for (auto _ : st) {
        st.PauseTiming();
        closeEverything();
        dialogs->answer(projectPath);
        st.ResumeTiming();
        throughWizard(QStringLiteral("mnuFileProjectToGakufu"));
        waitForTheScore();
        st.PauseTiming();
        if (gakufuInstance() != nullptr && loadedRowWindows().size() == kRows) ++shown;
        st.ResumeTiming();
    }
    st.counters["scores"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_PaletteUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectToScore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    DefaultAnswers answers;
    if (!startInFolderCopy("handler_bench", folder, answers)) return 1;
    dialogs = std::make_unique<ScriptedFileDialog>();

    mainWin = std::make_unique<MainWindow>();
    setFrmMainInstance(mainWin.get());
    if (!StartProgram(*mainWin, folder.path())) {
        std::fprintf(stderr, "handler_bench: the program did not start\n");
        return 1;
    }
    // Large enough that a whole row window and the palette below it show.
    mainWin->setGeometry(0, 0, 1280, 1000);
    state().MeterType = kDenseRowMeter;
    if (!prepareRows(folder)) {
        std::fprintf(stderr, "handler_bench: the dense rows could not be made\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    closeEverything();
    mainWin->close();
    mainWin.reset();
    QApplication::processEvents();
    setFrmMainInstance(nullptr);
    dialogs.reset();
    msgbox::setService(nullptr);
    return 0;
}
