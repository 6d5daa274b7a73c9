// Entering notes with the real palette on a real row window: the palette's buttons are clicked
// with QTest, the row window is made as the editor makes a new row (its background, bar lines
// and the real row drawing), and the store and the row's fret labels are checked.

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
#include "core/row_window_registry.h"
#include "core/score_store.h"
#include "core/undo_area.h"
#include "documents/row_windows.h"
#include "documents/settings_file.h"
#include "render/render_row_drawing.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/row_window.h"
#include "support/fake_row_window.h"
#include "support/scripted_message_box.h"
#include "support/shown_frets.h"

namespace {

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
        ResetUnDoCopies();
        ResetFivelineCache();
        setFrmMainInstance(&main);
        setRowDrawing(&drawing);
        setVxSetFletInstance(nullptr);
        InstallPalette();
        setRowWindowFactory([] { return new RowWindow; });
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
        setRowWindowFactory(nullptr);
        setVxSetFletFactory(nullptr);
        setRowDrawing(nullptr);
        setFrmMainInstance(nullptr);
        ResetUnDoCopies();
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
        const LabelControl& marker = row->labInx[m][n];
        palette->SelectColumn(marker.Tag, static_cast<int16_t>(n), marker.Left, marker.Top);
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
    QTemporaryDir folder;
    QString saved;
    QPointer<RowWindow> row;
    PaletteWindow* palette = nullptr;
};

TEST_F(PaletteOnRow, ADottedEighthOnTwoStringsIsAddedShownAndUndone) {
    click("optLen_3");
    fret(2, 5);
    fret(3, 7);
    click("chkFuten");
    click("cmdAdd");

    ASSERT_EQ(measure(0).OnpuCount, 1);
    const OnpuRec& note = measure(0).OnpuData[1];
    EXPECT_EQ(note.Exist[2], 255);
    EXPECT_EQ(note.Exist[3], 255);
    EXPECT_EQ(note.Exist[1] + note.Exist[4] + note.Exist[5] + note.Exist[6], 0);
    EXPECT_EQ(note.Flet[2], 5);
    EXPECT_EQ(note.Flet[3], 7);
    EXPECT_EQ(note.OnpuType[2], kHachibu);
    EXPECT_EQ(note.OnpuTick[3], 18);
    EXPECT_TRUE(note.OnpuAttr & kAttrDottedMask);
    EXPECT_EQ(shownLabels(2), std::vector<QString>{"5"});
    EXPECT_EQ(shownLabels(3), std::vector<QString>{"7"});
    EXPECT_TRUE(shownLabels(1).empty());
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("フレット描画（1小節目）"));

    click("cmdUndo");
    EXPECT_EQ(measure(0).OnpuCount, 0);
    EXPECT_TRUE(shownLabels(2).empty());
    EXPECT_TRUE(shownLabels(3).empty());
}

TEST_F(PaletteOnRow, InsertBeforeAndAfterTheSelectedNote) {
    const struct {
        const char* button;
        int selected;
        std::vector<int> expected;
    } cases[] = {
        {"cmdInsert_0", 1, {9, 1, 2}},
        {"cmdInsert_0", 2, {1, 9, 2}},
        {"cmdInsert_1", 2, {1, 2, 9}},
    };
    for (const auto& c : cases) {
        while (measure(0).OnpuCount > 0) {
            select(0, 1);
            click("cmdClear");
        }
        addQuarter(1);
        addQuarter(2);
        select(0, c.selected);
        fret(1, 9);
        click(c.button);
        EXPECT_EQ(frets(0, 1), c.expected) << c.button << " " << c.selected;
        std::vector<QString> labels;
        for (int f : c.expected) labels.push_back(QString::number(f));
        EXPECT_EQ(shownLabels(1), labels) << c.button << " " << c.selected;
    }
}

TEST_F(PaletteOnRow, UpdateAndClearTheSelectedNote) {
    const struct {
        const char* name;
        std::function<void()> change;
        const char* button;
        std::vector<int> expected;
    } cases[] = {
        {"new fret", [this] { fret(1, 7); }, "cmdUpdate", {1, 7, 3}},
        {"dotted at once", [this] { click("chkFuten"); }, nullptr, {1, 2, 3}},
        {"clear deletes", [] {}, "cmdClear", {1, 3}},
    };
    for (const auto& c : cases) {
        while (measure(0).OnpuCount > 0) {
            select(0, 1);
            click("cmdClear");
        }
        for (int f : {1, 2, 3}) addQuarter(f);
        select(0, 2);
        c.change();
        if (c.button) click(c.button);
        EXPECT_EQ(frets(0, 1), c.expected) << c.name;
    }
    EXPECT_EQ(measure(0).OnpuCount, 2);
    EXPECT_EQ(measure(0).OnpuData[2].OnpuNo, 2);
}

TEST_F(PaletteOnRow, RestsAreAddedUpdatedAndDeletedOnTheRestsPage) {
    page(1);
    click("optKyufu_0");  // quarter rest
    click("cmdAdd");
    ASSERT_EQ(measure(0).OnpuCount, 1);
    EXPECT_EQ(measure(0).OnpuData[1].OnpuType[1], kShibuKyufu);
    int rests = 0;
    row->picKyufu.forEach([&](int i, PictureControl& p) { rests += i >= 1 && p.Visible; });
    EXPECT_EQ(rests, 1);

    select(0, 1);
    EXPECT_EQ(palette->tabOnpu.Tab, 1);
    click("optKyufu_3");  // half rest
    click("cmdUpdate_kyf");
    EXPECT_EQ(measure(0).OnpuData[1].OnpuType[1], kNibuKyufu);
    EXPECT_EQ(measure(0).OnpuData[1].OnpuTick[1], 48);

    select(0, 1);
    click("cmdDelete_kyf");
    EXPECT_EQ(measure(0).OnpuCount, 0);
}

// The picture rows of a rest button that hold ink: the line is the widest of them.
struct RestPicture {
    int line = -1;
    std::vector<int> block;  // the other inked rows
};
RestPicture restPicture(const QToolButton& button) {
    const QImage image = button.icon().pixmap(button.iconSize()).toImage();
    std::vector<int> ink(image.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            ink[y] += qAlpha(p) > 128 && qGray(p) < 128;
        }
    }
    RestPicture picture;
    picture.line = static_cast<int>(std::max_element(ink.begin(), ink.end()) - ink.begin());
    for (int y = 0; y < image.height(); ++y) {
        if (ink[y] > 0 && y != picture.line) picture.block.push_back(y);
    }
    return picture;
}

TEST_F(PaletteOnRow, TheHalfRestSitsOnItsLineAndTheWholeRestHangsBelowIt) {
    const auto* half = palette->findChild<QToolButton*>("optKyufu_3");
    const auto* whole = palette->findChild<QToolButton*>("optKyufu_4");
    ASSERT_TRUE(half && whole);
    const RestPicture sits = restPicture(*half);
    const RestPicture hangs = restPicture(*whole);
    ASSERT_FALSE(sits.block.empty());
    ASSERT_FALSE(hangs.block.empty());
    for (int y : sits.block) EXPECT_LT(y, sits.line);
    for (int y : hangs.block) EXPECT_GT(y, hangs.line);
}

TEST_F(PaletteOnRow, SelectingSwitchingRowsAndBackChangesNoNote) {
    click("optLen_3");
    fret(2, 5);
    click("cmdAdd");
    const DanRec before = state().TabData[0];
    select(0, 1);
    RowWindow* second = dynamic_cast<RowWindow*>(DoFileNew());
    ASSERT_TRUE(second);
    EXPECT_EQ(state().DanIndex, 1);
    row->BringToFront();
    EXPECT_EQ(state().DanIndex, 0);
    click("chkFuten");
    click("cmdUpdate");
    EXPECT_EQ(state().TabData[0], before);
    second->Unload();
}

TEST_F(PaletteOnRow, UndoWithoutACopyChangesNothing) {
    addQuarter(4);
    // The second row holds a note read from a file: no copy has been taken in it.
    RowWindow* second = dynamic_cast<RowWindow*>(DoFileNew());
    ASSERT_TRUE(second);
    OnpuRec read;
    read.Exist[1] = 255;
    read.Flet[1] = 3;
    read.OnpuType[1] = kShibu;
    read.OnpuTick[1] = 24;
    read.OnpuNo = 1;
    state().TabData[1].SyosetsuData[0].OnpuCount = 1;
    state().TabData[1].SyosetsuData[0].OnpuData[1] = read;
    const DanRec before = state().TabData[1];
    click("cmdUndo");
    EXPECT_EQ(state().TabData[1], before);
    second->Unload();
}

}  // namespace
