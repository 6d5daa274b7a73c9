#pragma once
// A row window (the test double) in the program folder with the shipped settings file and row
// backgrounds, the glyph pictures loaded and the real row drawing installed: row 0, six strings,
// four measures, staff notes shown (layout 1), its picture freshly cleared.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <memory>

#include "core/score_store.h"
#include "documents/settings_file.h"
#include "render/glyph_pictures.h"
#include "render/render_row_drawing.h"
#include "render/row_picture.h"
#include "support/fake_row_window.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_controls.h"

class RowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        appDir_ = qEnvironmentVariable("MORVEL_APP_DIR");
        ASSERT_FALSE(appDir_.isEmpty());
        savedFolder_ = QDir::currentPath();
        QDir::setCurrent(appDir_);
        windows_ = std::make_unique<FakeWindows>();
        setRowDrawing(&drawing_);
        ScoreState& s = state();
        s.WorkFolder = appDir_;
        s.SyosetsuCount = 4;
        s.MeterType = 22;
        s.TabData[0].SyosetsuCnt = 4;  // activating the row takes its measure count
        window_ = &windows_->openRow(0);
        LoadGlyphPictures(*window_);
        useLayout(0, true);
    }

    void TearDown() override {
        windows_.reset();
        QDir::setCurrent(savedFolder_);
    }

    // Checks layout menu item (0..4) alone and whether staff notes are drawn, reads the settings
    // for that layout and reloads the row picture.
    void useLayout(int item, bool staffNotes) {
        frmMain& main = windows_->main;
        main.mnuViewDrawNote.Checked = staffNotes;
        for (int i = 0; i <= 4; ++i) main.mnuSeteiPosRhythm[i].Checked = i == item;
        main.SyncRowLayout();
        reload();
    }

    // Reads the settings again (keeping the string count and measures chosen) and reloads the
    // row background.
    void reload() {
        ScoreState& s = state();
        s.TabData[s.DanIndex].SyosetsuCnt = s.SyosetsuCount;
        SetRhythmPosFromLayout();  // the layout code that chooses the settings section
        LoadSettei();
        if (strings_ >= 0) s.LineCnt = strings_;
        window_->labPos[0].font.Size = s.FletFontSize;
        window_->labChord[0].font.Size = s.ChordFontSize;
        ClearTabImage(RedrawScope::WholeRow);
    }

    // Sets the string count (3, 4 or 5) and reloads.
    void useStrings(int16_t lineCnt) {
        strings_ = lineCnt;
        reload();
    }

    const DanPosRec& layout() const { return state().DanPos[state().DanIndex]; }
    QImage& picture() { return window_->picTAB.Picture; }

    FakeWindows& windows() { return *windows_; }
    FakeRowWindow& window() { return *window_; }

private:
    int16_t strings_ = -1;  // -1: as the settings file's instrument gives
    QString appDir_;
    QString savedFolder_;
    std::unique_ptr<FakeWindows> windows_;
    RenderRowDrawing drawing_;
    FakeRowWindow* window_ = nullptr;
};

// Pixel helpers.
inline bool IsBlack(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

inline int BlackIn(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) count += IsBlack(image, x, y) ? 1 : 0;
    }
    return count;
}

// True when every pixel is black or white.
inline bool OnlyBlackAndWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            if (p != 0 && p != 0xFFFFFF) return false;
        }
    }
    return true;
}
