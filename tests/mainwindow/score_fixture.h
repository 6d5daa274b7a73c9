#pragma once
// Rows for the score tests: row windows (the test double) made by the real new-row command in
// the program folder of the build, with the glyph pictures and the real row drawing, notes of
// their own in every measure; a main window double whose score commands are the real ones; an
// MDI area for the real score window; scripted message boxes and file dialogs.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/key_staff.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/row_windows.h"
#include "documents/settings_file.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "render/font_substitutions.h"
#include "render/glyph_pictures.h"
#include "render/render_row_drawing.h"
#include "support/fake_row_window.h"
#include "support/scripted_file_dialog.h"
#include "support/scripted_message_box.h"
#include "windowmodels/row_window_registry.h"

class ScoreMainWindow : public FakeMainWindow {
public:
    void LoadSettei() override { ::LoadSettei(); }
    void SaveImgFile() override { ::SaveImgFile(); }
    bool GakufuIsActive() override { return ScoreWindowIsActive(); }
    void CloseGakufu() override { CloseScoreWindow(); }
    void SetBusyPointer(bool on) override { busy = on; }
    // The save dialog of the real main window: the scripted file dialog service.
    bool ShowSave() override {
        CommonDialogControl& d = dlgCommonDialog;
        d.FileName = filedlg::service().saveFile(d.DialogTitle, d.InitDir, d.Filter, d.FileName);
        return !d.FileName.isEmpty();
    }
    bool busy = false;  // the hourglass shows
};

class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        appDir_ = qEnvironmentVariable("MORVEL_APP_DIR");
        ASSERT_FALSE(appDir_.isEmpty());
        savedFolder_ = QDir::currentPath();
        QDir::setCurrent(appDir_);
        quorim::setLibraryFolder(appDir_);
        InstallFontSubstitutions();
        windows_ = std::make_unique<FakeWindows>();
        setFrmMainInstance(&main);
        setRowDrawing(&drawing_);
        windows_->newRow = [] {
            std::unique_ptr<FakeRowWindow> window = FakeWindows::plainRow();
            LoadGlyphPictures(*window);
            return window;
        };
        ScoreState& s = state();
        applyStartDefaults();
        s.WorkFolder = appDir_;
        s.LastFolder = appDir_;
        main.VScroll1.Min = 1;
        main.VScroll1.Max = 8;
        main.VScroll1.Value = 9 - s.SyosetsuCount;
        main.Timer1.Interval = 20;
        useLayout(0, true);
        ::LoadSettei();
        area.resize(1000, 700);
        area.show();
        setScoreWindowArea(&area);
    }

    void TearDown() override {
        CloseScoreWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setScoreWindowArea(nullptr);
        mainWindow().Timer1.Enabled = false;
        SyncTimer1();
        for (auto& row : windows_->rows) {
            if (!row->unloaded) row->Unload();
        }
        windows_.reset();
        QDir::setCurrent(savedFolder_);
    }

    // Layout menu item (0..4) checked alone, and whether staff notes are drawn.
    void useLayout(int item, bool staffNotes) {
        main.mnuViewDrawNote.Checked = staffNotes;
        for (int i = 0; i <= 4; ++i) main.mnuSeteiPosRhythm[i].Checked = i == item;
        main.SyncRowLayout();
    }

    // Opens count rows through the new-row command, each with quarter notes of its own.
    void openRows(int count) {
        for (int i = 0; i < count; ++i) {
            frmDocument* window = DoFileNew();
            ASSERT_NE(window, nullptr);
            fillCurrentRow();
        }
        state().AskSaveFlag = 0;  // closing a row asks nothing
    }

    // Four quarter notes in every measure of the current row; frets by row and measure.
    static void fillCurrentRow() {
        ScoreState& s = state();
        DanRec& row = s.TabData[s.DanIndex];
        for (int16_t m = 0; m < s.SyosetsuCount; ++m) {
            SyosetsuRec& measure = row.SyosetsuData[m];
            measure.OnpuCount = 4;
            for (int16_t n = 1; n <= 4; ++n) {
                OnpuRec& note = measure.OnpuData[n];
                note = OnpuRec{};
                note.OnpuNo = n;
                note.RenpuMark = 255;  // not a triplet
                const int str = 1 + (s.DanIndex + m + n) % 6;
                note.Exist[str] = 255;
                note.Flet[str] = static_cast<uint8_t>((s.DanIndex * 3 + m + n) % 12);
                for (int k = 1; k <= 6; ++k) {
                    note.OnpuType[k] = kShibu;
                    note.OnpuTick[k] = 24;
                }
            }
        }
        s.LabPosMax = static_cast<int16_t>(s.SyosetsuCount * 4 * (s.LineCnt + 1));
        s.KyufuMax = 0;
        currentRowWindow().ReLoadLabPos();
        currentRowWindow().ReLoadLabInx();
        // Drawn once, as every edit of the editor draws its row.
        rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
    }

    FakeRowWindow& row(int i) { return *windows_->rows.at(static_cast<size_t>(i)); }
    FakeWindows& windows() { return *windows_; }

    // Runs the timer's composition as the armed timer would, and waits for it.
    bool waitForComposition() {
        return QTest::qWaitFor([this] { return !main.Timer1.Enabled && !GakufuComposing(); }, 5000);
    }

    const QImage& score() const { return gakufuInstance()->picGakufu; }

    // The row picture copied from x = 10 lies at y in the score; the columns past its right
    // edge are white.
    static ::testing::AssertionResult rowLiesAt(const QImage& score, const QImage& row, int y,
                                                int height) {
        for (int ry = 0; ry < height; ++ry) {
            for (int x = 0; x < score.width(); ++x) {
                const QRgb want =
                    x + 10 < row.width() ? row.pixel(x + 10, ry) : qRgb(255, 255, 255);
                if (score.pixel(x, y + ry) != want) {
                    return ::testing::AssertionFailure()
                           << "score pixel (" << x << ", " << y + ry << ") differs from row pixel ("
                           << x + 10 << ", " << ry << ")";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult whiteRows(const QImage& score, int from, int to) {
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < score.width(); ++x) {
                if (score.pixel(x, y) != qRgb(255, 255, 255)) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is not white";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    ScoreMainWindow main;
    ScriptedMessageBox messages;
    ScriptedFileDialog files;
    QMdiArea area;

private:
    QString appDir_;
    QString savedFolder_;
    RenderRowDrawing drawing_;
    std::unique_ptr<FakeWindows> windows_;
};
