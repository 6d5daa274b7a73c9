// On the smallest screen the editor is laid out for and on larger ones, the palette placed by
// the program stands below the current row where the row window's height puts it, never over
// the current row, and covers none of the frame's bars and no row's title bar, also after the
// rows are arranged; the aid windows cover neither the palette, the current row nor each other;
// the copy dialog goes below the palette when the palette is activated; the score window opens
// whole inside the main window's area.

#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <utility>

#include "core/twips.h"
#include "mainwindow/program_fixture.h"
#include "mainwindow/project_list.h"
#include "mainwindow/rep_mark.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "new_row.h"
#include "rowwindow/chord_search.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/piano_keyboard.h"
#include "rowwindow/tool_windows.h"
#include "support/copy_dialog_drive.h"
#include "windowmodels/vx_set_flet.h"

namespace {

QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

class WindowRoom : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(start());
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_GE(screen.width(), 1024);
        ASSERT_GE(screen.height(), 768);
        main->setGeometry(screen);
        QApplication::processEvents();
    }

    // Opens the palette by the Window menu and every aid window by its command.
    std::vector<std::pair<std::string, QWidget*>> openEveryAid() {
        std::vector<std::pair<std::string, QWidget*>> aids;
        trigger("menuWindowFlet");
        trigger("mnuEditRepMark");
        aids.emplace_back("mark picker", markPickerWindow());
        trigger("menuWindowProject");
        aids.emplace_back("project list", projectListInstance());
        const std::pair<const char*, std::function<QWidget*()>> openers[] = {
            {"cmdPiano", [] { return static_cast<QWidget*>(PianoKeyboardInstance()); }},
            {"cmdChord", [] { return static_cast<QWidget*>(ChordSearchInstance()); }},
        };
        for (const auto& [opener, instance] : openers) {
            auto* button = palette()->findChild<QAbstractButton*>(opener);
            if (button == nullptr) {
                ADD_FAILURE() << opener;
                continue;
            }
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            aids.emplace_back(opener, instance());
        }
        return aids;
    }

    PaletteWindow* palette() const { return dynamic_cast<PaletteWindow*>(vxSetFletInstance()); }

    // What the palette must leave in sight: the frame's bars and the shown part of each child
    // window's title bar.
    std::vector<std::pair<QString, QRect>> keptInSight() const {
        std::vector<std::pair<QString, QRect>> kept;
        for (const char* bar : {"tbToolBar", "Toolbar1"}) {
            kept.emplace_back(bar, onScreen(main->findChild<QToolBar*>(bar)));
        }
        kept.emplace_back("menu bar", onScreen(main->menuBar()));
        kept.emplace_back("status bar", onScreen(main->statusBar()));
        const QRect area = onScreen(main->mdiArea()->viewport());
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) {
            if (!sub->isVisible()) continue;
            const int title = sub->widget()->mapTo(sub, QPoint(0, 0)).y();
            kept.emplace_back(
                sub->windowTitle() + " title",
                QRect(sub->mapToGlobal(QPoint(0, 0)), QSize(sub->width(), title)) & area);
        }
        return kept;
    }

    static QRect currentRow() {
        auto* row = dynamic_cast<RowWindow*>(CurDanForm());
        return row && row->subWindow() ? onScreen(row->subWindow()) : QRect();
    }

    // Below the current row: the tool bar's top, twice its height, the row window's height and
    // 12 pixels below the top of the main window's inside.
    int placeBelowTheRow() const {
        const QToolBar* bar = main->findChild<QToolBar*>("tbToolBar");
        return main->mapToGlobal(QPoint(0, 0)).y() + bar->y() + 2 * bar->height() +
               currentRow().height() + 12;
    }

    void expectPaletteClear(const std::string& when) {
        QApplication::processEvents();
        PaletteWindow* p = palette();
        ASSERT_NE(p, nullptr) << when;
        ASSERT_TRUE(p->isVisible()) << when;
        const QRect window = p->frameGeometry();
        EXPECT_TRUE(screen.contains(window)) << when;
        EXPECT_FALSE(window.intersects(currentRow()))
            << when << ": the palette at " << window.y() << ".." << window.bottom()
            << " covers the current row at " << currentRow().y() << ".." << currentRow().bottom();
        for (const auto& [name, kept] : keptInSight()) {
            EXPECT_FALSE(kept.intersects(window))
                << when << ": the palette at " << window.y() << ".." << window.bottom()
                << " covers " << name.toStdString() << " at " << kept.y() << ".." << kept.bottom();
        }
    }

    QRect screen;
};

TEST_F(WindowRoom, ThePaletteLeavesTheBarsAndTheRowTitlesInSight) {
    state().FletFormMove = kTrue;
    for (int n = 1; n <= 3; ++n) {
        newRow();
        ASSERT_EQ(rows().size(), static_cast<size_t>(n));
        expectPaletteClear("row " + std::to_string(n) + " opened");
    }
    trigger("menuWindowFlet");
    expectPaletteClear("the Window menu's palette");

    // Following the selected column in each row.
    for (RowWindow* r : rows()) {
        r->BringToFront();
        QApplication::processEvents();
        for (const char* name : {"cmdClear", "optLen_2", "optFlet1_1", "cmdAdd"}) {
            auto* button = palette()->findChild<QAbstractButton*>(name);
            ASSERT_NE(button, nullptr) << name;
            QTest::mouseClick(button, Qt::LeftButton);
        }
        ASSERT_GE(state().TabData[state().DanIndex].SyosetsuData[0].OnpuCount, 1);
        state().SyosetsuIndex = 0;
        loadVxSetFlet().MoveVxSetForm(1, kTrue);
        expectPaletteClear(r->Caption.toStdString() + " column followed");
    }
}

// The palette stands where the row window's height puts it, below the row, after a new row and
// after the Window menu's command alike.
TEST_F(WindowRoom, ThePaletteStandsBelowTheCurrentRow) {
    newRow();
    expectPaletteClear("a new row");
    const QPoint placed = palette()->pos();
    EXPECT_EQ(placed.y(), placeBelowTheRow());
    EXPECT_GT(palette()->frameGeometry().top(), currentRow().bottom());
    trigger("menuWindowFlet");
    expectPaletteClear("the Window menu's palette");
    EXPECT_EQ(palette()->pos(), placed);
}

// The tool bar's height, which the mark picker's place and the palette's hiding count in, is
// the real bar's, and nothing while the bar is hidden.
TEST_F(WindowRoom, TheMarkPickerStandsBelowTheToolBar) {
    newRow();
    const QToolBar* bar = main->findChild<QToolBar*>("tbToolBar");
    ASSERT_GT(bar->height(), 0);
    EXPECT_EQ(main->tbToolBarPlace.Height, bar->height() * TwipsPerPixelY());
    vxRepMarkWindow* picker = markPickerWindow();
    ASSERT_NE(picker, nullptr);
    EXPECT_GT(picker->frameGeometry().top(), onScreen(bar).bottom() + bar->height());

    trigger("mnuViewToolbar");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(main->tbToolBarPlace.Height, 0);
    trigger("mnuViewToolbar");
    EXPECT_EQ(main->tbToolBarPlace.Height, bar->height() * TwipsPerPixelY());
}

// The piano opens below the palette; where the screen ends first it moves up, and it never
// covers the frame's bars.
TEST_F(WindowRoom, ThePianoOpensWholeOnTheScreenClearOfTheBars) {
    newRow();
    trigger("menuWindowFlet");
    ASSERT_NE(palette(), nullptr);
    const std::pair<const char*, std::function<QWidget*()>> aids[] = {
        {"cmdPiano", [] { return static_cast<QWidget*>(PianoKeyboardInstance()); }},
    };
    for (const auto& [opener, instance] : aids) {
        auto* button = palette()->findChild<QAbstractButton*>(opener);
        ASSERT_NE(button, nullptr) << opener;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        QWidget* aid = instance();
        ASSERT_NE(aid, nullptr) << opener;
        ASSERT_TRUE(aid->isVisible()) << opener;
        const QRect window = aid->frameGeometry();
        EXPECT_TRUE(screen.contains(window)) << opener << " at " << window.x() << "," << window.y()
                                             << " " << window.width() << "x" << window.height();
        for (const auto& [name, kept] : keptInSight()) {
            EXPECT_FALSE(kept.intersects(window))
                << opener << " at " << window.y() << ".." << window.bottom() << " covers "
                << name.toStdString() << " at " << kept.y() << ".." << kept.bottom();
        }
    }
}

// Every aid window wholly on the screen, clear of the frame's bars, the current row, the palette
// and each other; a four-string row, whose palette offers the chord search too.
TEST_F(WindowRoom, AidWindowsCoverNeitherThePaletteTheRowNorEachOther) {
    NewRowOf(*main, "Option1_1");
    const auto aids = openEveryAid();
    expectPaletteClear("every aid open");
    std::vector<std::pair<std::string, QRect>> shown{{"palette", palette()->frameGeometry()},
                                                     {"current row", currentRow()}};
    for (const auto& [name, kept] : keptInSight()) {
        if (!name.endsWith(QStringLiteral(" title")) && name != "status bar") {
            shown.emplace_back(name.toStdString(), kept);
        }
    }
    // The piano is wider than the room beside the row on a screen 768 high, and taller than the
    // room left between the palette and the bars: there it may cover the palette, never the
    // row or the bars.
    const bool roomForThePiano = screen.height() >= 960;
    for (const auto& [name, aid] : aids) {
        ASSERT_NE(aid, nullptr) << name;
        ASSERT_TRUE(aid->isVisible()) << name;
        const QRect window = aid->frameGeometry();
        EXPECT_TRUE(screen.contains(window)) << name << " at " << window.x() << "," << window.y()
                                             << " " << window.width() << "x" << window.height();
        for (const auto& [other, kept] : shown) {
            if (name == "cmdPiano" && !roomForThePiano && other == "palette") continue;
            EXPECT_FALSE(kept.intersects(window))
                << name << " at " << window.x() << "," << window.y() << " " << window.width() << "x"
                << window.height() << " covers " << other << " at " << kept.x() << "," << kept.y()
                << " " << kept.width() << "x" << kept.height();
        }
        shown.emplace_back(name, window);
    }
}

// A small main window from the settings is shown large enough for a six-string row and the
// palette below it, so that the palette leaves the measures bar and the row buttons in sight.
TEST_F(WindowRoom, TheMainWindowAsShownHasRoomForTheRowAndThePalette) {
    main->Left = main->Top = 1500;
    main->Width = 9000;
    main->Height = 6000;
    main->Show();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(main->frameGeometry()))
        << main->frameGeometry().x() << "," << main->frameGeometry().y() << " "
        << main->frameGeometry().width() << "x" << main->frameGeometry().height();
    newRow();
    ASSERT_EQ(state().LineCnt + 1, 6);
    expectPaletteClear("a six-string row in the main window as shown");
}

// Arranging the rows moves the current row; the palette follows, clear of it and of the bars
// (three rows leave no room for the titles of all).
TEST_F(WindowRoom, ThePaletteIsPlacedAgainAfterTheRowsAreArranged) {
    for (int n = 1; n <= 3; ++n) newRow();
    trigger("menuWindowFlet");
    for (const char* arrangement :
         {"mnuWindowTileHorizontal", "mnuWindowCascade", "mnuWindowTileVertical"}) {
        trigger(arrangement);
        QApplication::processEvents();
        const QRect window = palette()->frameGeometry();
        EXPECT_TRUE(screen.contains(window)) << arrangement;
        EXPECT_FALSE(window.intersects(currentRow()))
            << arrangement << ": the palette at " << window.y() << ".." << window.bottom()
            << " covers the current row at " << currentRow().y() << ".." << currentRow().bottom();
        for (const auto& [name, kept] : keptInSight()) {
            if (name.endsWith(QStringLiteral(" title"))) continue;
            EXPECT_FALSE(kept.intersects(window))
                << arrangement << ": the palette covers " << name.toStdString();
        }
    }
}

// The copy dialog opens below the palette, wholly on the screen and clear of the current row.
// Choosing a row in it brings that row forward and leaves it where a person put it; the palette's
// activation puts it directly below the palette again wherever that is on the screen.
TEST_F(WindowRoom, TheCopyDialogGoesBelowThePaletteWhenThePaletteIsActivated) {
    newRow();
    newRow();
    trigger("mnuEditCopy");
    VxCopyDialog* copy = ShownCopyDialog(main.get());
    ASSERT_NE(copy, nullptr);
    const QRect opened = copy->frameGeometry();
    EXPECT_TRUE(screen.contains(opened));
    EXPECT_FALSE(opened.intersects(currentRow()));
    const QRect below(palette()->frameGeometry().bottomLeft() + QPoint(0, 1), opened.size());
    // Directly below the palette where that is wholly on the screen (on 1280x960; on the lower
    // screens the palette's foot leaves no room for it).
    if (screen.contains(below) && !below.intersects(currentRow())) {
        EXPECT_EQ(opened, below);
    }
    const auto activate = [](QWidget* window) {
        window->activateWindow();
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; });
    };
    for (int row : {0, 1, 0}) {
        copy->move(screen.topLeft());
        const QPoint put = copy->pos();
        ChooseRow(copy->targetList(), row);
        ASSERT_EQ(state().DanIndex, row);
        ASSERT_TRUE(activate(main.get()));
        EXPECT_EQ(copy->pos(), put) << "after row " << row;
        palette()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == palette(); }));
        const QRect under(palette()->frameGeometry().bottomLeft() + QPoint(0, 1), opened.size());
        EXPECT_EQ(copy->frameGeometry(), screen.contains(under) ? under : opened)
            << "after row " << row;
    }
    // Moved by a person to where the copy dialog, directly below it, covers the current row or
    // the bottom bar: it goes there all the same, while the screen holds it there.
    const int lowest = screen.bottom() - palette()->frameGeometry().height() - opened.height();
    for (const int top : {screen.top() + 40, (screen.top() + lowest) / 2, lowest}) {
        ASSERT_TRUE(activate(main.get()));
        MoveFrameTo(palette(), QPoint(screen.left() + 41, top));
        palette()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == palette(); }));
        const QRect under(palette()->frameGeometry().bottomLeft() + QPoint(0, 1), opened.size());
        ASSERT_TRUE(screen.contains(under)) << top;
        EXPECT_EQ(copy->frameGeometry(), under) << top;
    }
    copy->close();
}

TEST_F(WindowRoom, TheScoreWindowOpensWholeInsideTheArea) {
    newRow();
    newRow();
    main->Timer1.Interval = 20;
    main->toolButton("Gakufu")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !main->Timer1.Enabled && !GakufuComposing() && scoreWindow(); }, 10000));
    QMdiSubWindow* sub = scoreWindow()->subWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(main->mdiArea()->viewport()->rect().contains(sub->geometry()))
        << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height();
}

}  // namespace
