#pragma once
// A real row window made as the editor makes a new row (its background, bar lines and the real
// row drawing) for guitar, with the real palette as a tool window: the palette's buttons are
// clicked with QTest and the store and the row's controls are checked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/key_staff.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/row_windows.h"
#include "documents/settings_file.h"
#include "render/render_row_drawing.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/row_window.h"
#include "support/fake_row_window.h"
#include "support/scripted_message_box.h"
#include "support/shown_frets.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/undo_area.h"
#include "windowmodels/window_hooks.h"

// Makes the real row window for the new-row command.
class RealRowWindows : public NoWindowHost {
public:
    frmDocument* makeRowWindow() override { return new RowWindow; }
};

// The main window's data with the real settings loader.
class SettingsMain : public FakeMainWindow {
public:
    void LoadSettei() override { ::LoadSettei(); }
};

class PaletteOnRow : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        applyStartDefaults();
        setFrmMainInstance(&main);
        setRowDrawing(&drawing);
        InstallPalette();
        setWindowHost(&rowWindows);
        quorim::setLibraryFolder(QStringLiteral(MORVEL_PROGRAM_FOLDER));

        // The program folder, with guitar as the instrument.
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"Morvel.ini", "TABn1.bmp", "TABn2.bmp", "TABn3.bmp"}) {
            const QString target = folder.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QFile::copy(QStringLiteral(MORVEL_PROGRAM_FOLDER "/") + name, target));
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        saved = QDir::currentPath();
        QDir::setCurrent(folder.path());
        ScoreState& s = state();
        s.WorkFolder = folder.path();
        s.GakkiCode = 0;
        PutIniGakki();
        ::LoadSettei();
        ASSERT_EQ(s.LineCnt, 5);

        row = dynamic_cast<RowWindow*>(DoFileNew());
        ASSERT_TRUE(row);
        palette = dynamic_cast<PaletteWindow*>(&loadVxSetFlet());
        ASSERT_TRUE(palette);
        palette->SetVisible(true);
    }

    void TearDown() override {
        state().AskSaveFlag = kFalse;
        if (row) row->Unload();
        unloadVxSetFlet();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete row.data();
        QDir::setCurrent(saved);
        resetState();
    }

    void click(const char* name) {
        auto* button = palette->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void page(int index) { palette->findChild<QTabWidget*>("tabOnpu")->setCurrentIndex(index); }
    // The fret on string s (1..6): its option while the window starts at 1.
    void fret(int s, int f) {
        const QString name = QStringLiteral("optFlet%1_%2").arg(s).arg(f + 1);
        auto* button = palette->findChild<QToolButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The column click of note n of measure m as the row window hands it to the palette.
    void select(int m, int n) {
        const ColumnMarker& marker = row->labInx[m][n];
        palette->SelectColumn(marker, static_cast<int16_t>(n));
        QApplication::processEvents();  // the palette shows the selection
    }
    SyosetsuRec& measure(int m) { return state().TabData[0].SyosetsuData[m]; }
    std::vector<int> frets(int m, int s) {
        std::vector<int> out;
        for (int k = 1; k <= measure(m).OnpuCount; ++k) {
            const OnpuRec& note = measure(m).OnpuData[k];
            out.push_back(IsKyufu(note) ? -1 : note.Exist[s] == 255 ? note.Flet[s] : -2);
        }
        return out;
    }
    // Captions of the row's shown fret labels on string s, left to right.
    std::vector<QString> shownLabels(int s) { return ShownFrets(*row, 0, s); }
    // Inserts the palette's note with fret f chosen on string 1 with an insert button.
    void insertFret(const char* button, int f) {
        page(0);
        fret(1, f);
        click(button);
    }
    // Adds a quarter note with fret f on string 1.
    void addQuarter(int f) {
        page(0);
        click("cmdClear");
        fret(1, f);
        click("cmdAdd");
    }

    ScriptedMessageBox box;
    SettingsMain main;
    RenderRowDrawing drawing;
    RealRowWindows rowWindows;
    QTemporaryDir folder;
    QString saved;
    QPointer<RowWindow> row;
    PaletteWindow* palette = nullptr;
};

