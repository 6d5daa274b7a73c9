// The editor's frame and row windows as a person uses them: start, new rows, opening a TAB file,
// the enabling of the commands, closing rows and the start-up restore offer.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPageSetupDialog>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "documents/program_start.h"
#include "documents/recovery.h"
#include "program_fixture.h"
#include "support/lookups.h"
#include "support/on_modal.h"
#include "support/picture_digest.h"

namespace {

const QString kSixStrings = QStringLiteral(MORVEL_RENDER_FIXTURES "/six_strings.tab");

class Program : public ProgramFixture {};

TEST_F(Program, StartsWithItsMenusAndOnlyTheCommandsThatNeedNoRow) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(main->isVisible());
    // The flag stays 1 for as long as the program runs and goes back to 0 on exit. A 1 found at
    // the next start therefore means the last run did not end properly.
    EXPECT_EQ(ReadRunFlag(), 1);
    for (const char* name : {"mnuFileSave", "mnuFileSaveAll", "mnuFileTABSave", "mnuFileClose",
                             "mnuFileCloseAll", "mnuFileSaveAs"}) {
        EXPECT_FALSE(Found(main->action(name), name).isEnabled()) << name;
    }
    EXPECT_FALSE(main->toolButton("Save")->isEnabled());
    // These commands are hidden, not just greyed like the group above, so the check is on
    // visibility.
    for (const char* name : {"mnuFilePrint", "mnuEditCut", "mnuEditPaste", "mnuHelpContents",
                             "mnuViewReDraw", "mnuFileMRU(0)"}) {
        EXPECT_FALSE(Found(main->action(name), name).isVisible()) << name;
    }
    EXPECT_EQ(Found(main->action("mnuFileNew"), "mnuFileNew").shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(Found(main->action("mnuFileSave"), "mnuFileSave").text(), "保存(&S)");
    EXPECT_TRUE(main->action("mnuSeteiMeter(22)")->isChecked());
    EXPECT_TRUE(Found(main->action("mnuViewDrawNote"), "mnuViewDrawNote").isChecked());
    EXPECT_EQ(Child<QLabel>(*main, "lblSyou").text(), "小節数:4");
}

TEST_F(Program, PageSetupShowsThePrinterSetUpDialogAndKeepsNothing) {
    ASSERT_TRUE(start());
    QAction* item = main->action("mnuFilePageSetup");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->text(), "ﾍﾟｰｼﾞ設定(&U)...");
    const QString folder = QDir::currentPath();
    // Cancel and OK are both tried. The handler is set up before the trigger because the dialog is
    // modal, and shown is new in each pass, so the second cannot succeed on the first one's
    // dialog.
    for (bool accept : {false, true}) {
        bool shown = false;
        onModal<QPageSetupDialog>([&](QPageSetupDialog& d) {
            shown = true;
            if (accept) {
                d.accept();
            } else {
                d.reject();
            }
        });
        item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown) << accept;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(QDir::currentPath(), folder);
    // No message is expected here, so one that did come up fails the test with its own text.
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
}

TEST_F(Program, CommandsFollowTheOpenRowsAndEachRowGetsItsSelectorButton) {
    ASSERT_TRUE(start());
    newRow();
    ASSERT_EQ(rows().size(), 1u);
    RowWindow* first = rows()[0];
    EXPECT_EQ(first->Caption, "1段目");
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->picTAB.Picture.isNull());
    EXPECT_EQ(CurDanForm(), first);
    EXPECT_TRUE(Found(main->action("mnuFileSave"), "mnuFileSave").isEnabled());
    EXPECT_TRUE(main->toolButton("Save")->isEnabled());
    // The empty measures are laid out: opening bar line and four closing ones.
    EXPECT_EQ(first->lineKugiri.ubound(), 27);

    newRow();
    newRow();
    ASSERT_EQ(rows().size(), 3u);
    // Looks the button up by its 0-based name, so button(0) selects 1段目. The result is used
    // without a null check, so button(3) has to exist even while it is hidden.
    auto button = [&](int i) {
        return main->findChild<QPushButton*>(QStringLiteral("optDanNo(%1)").arg(i));
    };
    // isVisibleTo() asks whether the button would show if the main window does, so the result does
    // not depend on what the desktop is doing with the window.
    for (int i = 0; i <= 2; ++i) EXPECT_TRUE(button(i)->isVisibleTo(main.get())) << i;
    EXPECT_FALSE(button(3)->isVisibleTo(main.get()));
    EXPECT_TRUE(button(2)->isChecked());

    // The row selector brings row 1 forward and makes it current.
    QTest::mouseClick(button(0), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(CurDanForm(), first);
    EXPECT_EQ(state().DanIndex, 0);

    // No answer is queued for the save question in this test, so asking is switched off before
    // rows are unloaded.
    state().AskSaveFlag = 0;
    row("3段目")->Unload();
    row("2段目")->Unload();
    QApplication::processEvents();
    // One row is still open, so saving has to stay enabled; it goes off only with the last row,
    // below.
    EXPECT_TRUE(Found(main->action("mnuFileSave"), "mnuFileSave").isEnabled());
    EXPECT_FALSE(button(1)->isVisibleTo(main.get()));
    first->Unload();
    QApplication::processEvents();
    EXPECT_FALSE(Found(main->action("mnuFileSave"), "mnuFileSave").isEnabled());
    EXPECT_FALSE(main->toolButton("Save")->isEnabled());
    EXPECT_TRUE(rows().empty());
}

TEST_F(Program, AnOpenedTabFileShowsWhatTheRowDrawingDrawsForIt) {
    ASSERT_TRUE(start());
    dialogs.answer(kSixStrings);
    throughWizard("mnuFileOpen");
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
    ASSERT_EQ(rows().size(), 1u);
    RowWindow* w = rows()[0];
    // The tag is a two-character prefix followed by the row's file path, or by "none" when the row
    // has no file.
    EXPECT_EQ(w->Tag, "00" + kSixStrings);

    QProcess tool;
    const QString png = path("expected.png");
    // The expected picture comes from a separate process working on the same folder and the same
    // TAB file. The wait is up to a minute and also fails if the tool could not be started.
    tool.start(QStringLiteral(RENDER_ROW_EXE),
               {"--folder", folder.path(), "--tab", kSixStrings, "--out", png, "--layout", "1"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QImage expected = QImage(png).convertToFormat(QImage::Format_RGB32);
    // Grabbing the window takes in its child controls, which picTAB.Picture alone would leave out.
    // Both images are brought to one pixel format so that only colours are compared.
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The loop reads both images at the same coordinates, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
    // The fret numbers are controls over the picture, where the labels say.
    int shownLabels = 0;
    // Each true condition adds 1. Index 0 is left out of the count, as it is in the layout test
    // below.
    w->labPos.forEach([&](int i, LabelControl& l) { shownLabels += i >= 1 && l.Visible; });
    EXPECT_GT(shownLabels, 0);
}

// A row made with the wizard's OK shows its head (clef, TAB letters, key signature) at once: its
// picture is already the one 表示→最新の情報に更新 draws.
TEST_F(Program, ANewRowShowsItsHeadAtOnce) {
    ASSERT_TRUE(start());
    newRow();
    ASSERT_EQ(rows().size(), 1u);
    RowWindow* w = rows()[0];
    // A copy is taken because the refresh may replace or redraw the row's picture.
    const QImage made = w->picTAB.Picture.copy();
    trigger("mnuViewRefresh");
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
    // The streamed part is evaluated only when the check fails, so keptPicture() runs only then.
    EXPECT_TRUE(made == w->picTAB.Picture)
        << keptPicture(made, QStringLiteral("new_row_made"))
        << keptPicture(w->picTAB.Picture, QStringLiteral("new_row_refreshed"));
}

// A row open when another layout is chosen is laid out again at once: with the staff off and
// TAB only, rhythm under the TAB lines, its picture and its fret numbers are those of the same
// file opened afterwards in a new row.
TEST_F(Program, ARowOpenWhenTheLayoutChangesIsLaidOutAgain) {
    ASSERT_TRUE(start());
    dialogs.answer(kSixStrings);
    throughWizard("mnuFileOpen");
    ASSERT_EQ(rows().size(), 1u);
    // This item is checked at start-up, so one trigger switches it off. Both layout commands come
    // after the first opening and before the second: the first row must adapt, while the second is
    // laid out that way from the beginning.
    trigger("mnuViewDrawNote");
    trigger("mnuSeteiPosRhythm(2)");
    dialogs.answer(kSixStrings);
    throughWizard("mnuFileOpen");
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
    ASSERT_EQ(rows().size(), 2u);
    RowWindow* open = rows()[0];
    RowWindow* fresh = rows()[1];
    EXPECT_TRUE(open->picTAB.Picture == fresh->picTAB.Picture)
        << keptPicture(open->picTAB.Picture, QStringLiteral("layout_changed_open_row"))
        << keptPicture(fresh->picTAB.Picture, QStringLiteral("layout_changed_new_row"));
    int labels = 0;
    fresh->labPos.forEach([&](int i, LabelControl& l) {
        if (i < 1 || !l.Visible) return;
        ++labels;
        // Guards the two lookups below. A failed ASSERT inside the lambda ends only this label's
        // call, and the loop goes on to the next label.
        ASSERT_TRUE(open->labPos.exists(i)) << i;
        EXPECT_EQ(open->labPos[i].Top, l.Top) << i;
        EXPECT_EQ(open->labPos[i].Left, l.Left) << i;
    });
    // Without a visible label the comparisons above would have checked nothing.
    EXPECT_GT(labels, 0);
}

TEST_F(Program, SaveWritesTheRowAndClosingAsksTheQuestion) {
    ASSERT_TRUE(start());
    newRow();
    const QString saved = path("row.tab");
    dialogs.answer(saved);
    trigger("mnuFileSave");
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(rows()[0]->Tag, "00" + saved);

    // The question comes even though the row was saved a moment ago and not changed since. The
    // answer has to be waiting before the trigger, because the command asks while it runs.
    box.answer(msgbox::No);
    trigger("mnuFileClose");
    ASSERT_FALSE(box.shown.empty());
    EXPECT_EQ(box.shown.back().text, "1段目をTABﾌｧｲﾙに保存しますか？");
    EXPECT_TRUE(rows().empty());
}

TEST_F(Program, ClosingARowThatIsNotCurrentDeletesOnlyItsOwnRecoveryFile) {
    ASSERT_TRUE(start());
    newRow();
    newRow();
    RowWindow* first = row("1段目");
    RowWindow* second = row("2段目");
    ASSERT_TRUE(first && second);
    // The case depends on the second row being current: closing the first must go by that window's
    // own recovery number, not by the current row.
    ASSERT_EQ(CurDanForm(), second);
    // Both paths are worked out now, because the first window is gone by the time they are
    // checked.
    const QString firstFile = RecoveryFilePath(first->RecoverySeq);
    const QString secondFile = RecoveryFilePath(second->RecoverySeq);
    ASSERT_NE(firstFile, secondFile);
    // Opening for writing creates the file, so both exist whether or not the program has written a
    // recovery copy yet.
    for (const QString& f : {firstFile, secondFile}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto* firstButton = main->findChild<QPushButton*>("optDanNo(0)");
    auto* secondButton = main->findChild<QPushButton*>("optDanNo(1)");

    state().AskSaveFlag = 0;
    first->subWindow()->close();
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(firstFile));
    EXPECT_TRUE(QFile::exists(secondFile));
    EXPECT_FALSE(firstButton->isVisibleTo(main.get()));
    EXPECT_TRUE(secondButton->isVisibleTo(main.get()));
    ASSERT_EQ(rows().size(), 1u);
}

TEST_F(Program, SwitchingRowsOfOtherMeasureCountsKeepsBothRowsBarLines) {
    ASSERT_TRUE(start());
    newRow();
    newRow();
    RowWindow* first = row("1段目");
    RowWindow* second = row("2段目");
    ASSERT_TRUE(first && second);
    // Row 2 gets six measures through the scroll bar.
    Child<QScrollBar>(*main, "VScroll1").setValue(3);
    QApplication::processEvents();
    EXPECT_EQ(state().TabData[1].SyosetsuCnt, 6);
    EXPECT_EQ(second->lineKugiri.ubound(), 3 + 6 * 6);
    const auto secondLayout = state().DanPos[1].SyosetsuPos;
    // A dragged bar line of row 1.
    state().DanPos[0].SyosetsuPos[1].Left += 300;
    const auto firstLayout = state().DanPos[0].SyosetsuPos;

    // The second pass switches again from a state that has already been through a full round,
    // which would show damage left by the first.
    for (int pass = 0; pass < 2; ++pass) {
        first->BringToFront();
        QApplication::processEvents();
        // SyosetsuCount follows the current row, while TabData[n].SyosetsuCnt belongs to one row.
        // The bar and the label have to follow the current row too.
        EXPECT_EQ(state().SyosetsuCount, 4);
        EXPECT_EQ(Child<QScrollBar>(*main, "VScroll1").value(), 5);
        EXPECT_EQ(Child<QLabel>(*main, "lblSyou").text(), "小節数:4");
        EXPECT_EQ(first->lineKugiri.ubound(), 27);
        second->BringToFront();
        QApplication::processEvents();
        EXPECT_EQ(state().SyosetsuCount, 6);
        EXPECT_EQ(second->lineKugiri.ubound(), 3 + 6 * 6);
        EXPECT_EQ(state().DanPos[0].SyosetsuPos, firstLayout);
        EXPECT_EQ(state().DanPos[1].SyosetsuPos, secondLayout);
    }
}

TEST_F(Program, TheRestoreOfferAfterACrashBringsTheRowBack) {
    // A crashed run: the run flag is still set and a recovery file is left.
    WriteRunFlag(1);
    QDir().mkpath(path("Recovery"));
    ASSERT_TRUE(QFile::copy(kSixStrings, path("Recovery/#rec00.tab")));
    // The offer is made inside start(), so the flag, the file and this answer must all be ready
    // before it.
    box.answer(msgbox::Yes);
    ASSERT_TRUE(start());
    ASSERT_EQ(rows().size(), 1u);
    RowWindow* w = rows()[0];
    EXPECT_EQ(w->Caption, "1段目");
    // The restored row has no file of its own, so its tag does not carry the path of the recovery
    // file.
    EXPECT_EQ(w->Tag, "00none");
    EXPECT_GT(state().TabData[0].SyosetsuData[0].OnpuCount, 0);
    EXPECT_TRUE(w->isVisible());
}

// The main window opens at the size it was closed at, small ones too, and 終了 writes that size
// back; with none stored it opens at 6500 by 6500 twips.
TEST_F(Program, TheMainWindowOpensAtTheStoredSizeAndExitWritesIt) {
    const struct {
        const char* width;
        const char* height;
        // Stored sizes are in twips, 15 to a pixel: 6000 by 5400 gives 400 by 360. The default
        // 6500 / 15 = 433.3 becomes 433, so exit writes back 433 * 15 = 6495, not 6500.
        QSize size;
    } cases[] = {{"6000", "5400", {400, 360}}, {"8400", "7200", {560, 480}}, {"", "", {433, 433}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        if (*c.width != 0) {
            SaveUserSetting(QStringLiteral("MainWidth"), QString::fromLatin1(c.width));
            SaveUserSetting(QStringLiteral("MainHeight"), QString::fromLatin1(c.height));
        } else {
            // Removing the group name drops all the keys under it, including the sizes that the
            // round before wrote on exit.
            QSettings(UserSettingsFile(), QSettings::IniFormat).remove(QStringLiteral("Settings"));
        }
        ASSERT_TRUE(start());
        EXPECT_EQ(main->geometry().size(), c.size);
        trigger("mnuFileExit");
        QApplication::processEvents();
        EXPECT_EQ(GetUserSetting(QStringLiteral("MainWidth"), QString()),
                  QString::number(c.size.width() * 15));
        EXPECT_EQ(GetUserSetting(QStringLiteral("MainHeight"), QString()),
                  QString::number(c.size.height() * 15));
        // The window is destroyed before the process state is renewed, so the next round starts
        // with neither.
        main.reset();
        freshProcess();
    }
}

TEST_F(Program, ExitClosesEveryRowAndClearsTheRunFlag) {
    ASSERT_TRUE(start());
    newRow();
    newRow();
    box.answer(msgbox::No);
    box.answer(msgbox::No);
    trigger("mnuFileExit");
    QApplication::processEvents();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(ReadRunFlag(), 0);
    // Exactly two messages: one save question for each row and nothing else.
    EXPECT_EQ(box.shown.size(), 2u);
}

}  // namespace

namespace {

TEST_F(Program, AnExceptionInAHandlerIsShownAndLeavesTheRowAsItWas) {
    ASSERT_TRUE(start());
    newRow();
    const DanRec before = state().TabData[0];
    // The handler changes the row and only then throws, so the comparison below holds only if
    // runHandler() puts the earlier data back.
    main->runHandler([] {
        state().TabData[0].SyosetsuData[0].OnpuCount = 5;
        throw std::runtime_error("broken step");
    });
    EXPECT_EQ(state().TabData[0], before);
    ASSERT_FALSE(box.shown.empty());
    // Said in words of the program's own, not the internal text.
    EXPECT_EQ(box.shown.back().text, QStringLiteral("この操作を実行できませんでした。"));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(Program, AWindowBoundToNoRowClosesAfterItsActivation) {
    ASSERT_TRUE(start());
    newRow();
    RowWindow* w = rows()[0];
    w->BindRow(-1, QStringLiteral("none"));
    // The new row takes over as current, so bringing w forward below is a real activation.
    newRow();
    state().AskSaveFlag = 0;
    w->BringToFront();
    // Still there while its activation runs; gone once the event loop got back.
    EXPECT_EQ(rows().size(), 2u);
    QApplication::processEvents();
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(Program, TheMeasuresScrollBarIsEnabledAgainWhenTheSettingsCannotBeRead) {
    ASSERT_TRUE(start());
    newRow();
    // The file is removed after start-up, so it is the scroll bar's own handler that finds the
    // settings gone. Value 4 still has to give 9 - 4 = 5 measures.
    QFile::remove(path("Morvel.ini"));
    auto* bar = main->findChild<QScrollBar*>("VScroll1");
    bar->setValue(4);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isEnabled());
    // Both the Qt widget and the window's own VScroll1 object must report enabled, since the two
    // could disagree.
    EXPECT_TRUE(main->VScroll1.Enabled);
    EXPECT_EQ(Child<QLabel>(*main, "lblSyou").text(), "小節数:5");
}

// A click on an arrow of the measures scroll bar: its release comes while the row is still being
// drawn, as it does when the drawing takes longer than the click.
struct ArrowCase {
    QStyle::SubControl arrow;
    int from;
    int to;
};
// GoogleTest finds this function by the argument's type. The text also becomes the test's name,
// where only letters, digits and underscores are allowed, hence 4_to_5.
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.from << "_to_" << c.to; }

class MeasureArrows : public Program, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(MeasureArrows, OneClickMovesOneMeasure) {
    const ArrowCase& c = GetParam();
    ASSERT_TRUE(start());
    newRow();
    auto* bar = main->findChild<QScrollBar*>("VScroll1");
    bar->setValue(9 - c.from);
    QApplication::processEvents();
    ASSERT_EQ(state().SyosetsuCount, c.from);

    // The style works out the arrow's rectangle from this option, so it has to mirror the live
    // bar. It is filled by hand because QScrollBar::initStyleOption() is protected.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // Through the main window's window, as the window system delivers a click.
    QWindow* window = main->windowHandle();
    ASSERT_NE(window, nullptr);
    // The arrow's centre is in the bar's coordinates, but the click goes to the main window's
    // QWindow and needs that window's coordinates.
    const QPoint at = bar->mapTo(
        main.get(),
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, c.arrow, bar).center());
    // Queued before the press, the release fires as soon as events are handled again, which can be
    // inside the work the press sets off. With bar as context it is dropped if the bar is
    // destroyed first.
    QTimer::singleShot(0, bar,
                       [window, at] { QTest::mouseRelease(window, Qt::LeftButton, {}, at); });
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // Longer than the arrows' delay before they repeat.
    QTest::qWait(1500);
    // An arrow still taken as held down would repeat during the wait and carry the count past
    // c.to.
    EXPECT_EQ(state().SyosetsuCount, c.to);
    EXPECT_EQ(Child<QLabel>(*main, "lblSyou").text(), QStringLiteral("小節数:%1").arg(c.to));
}

// The arrow that lowers the value adds a measure: from 4 the value goes 5 to 4, giving 5. The
// other takes one away: from 8 the value goes 1 to 2, giving 7.
INSTANTIATE_TEST_SUITE_P(Arrows, MeasureArrows,
                         ::testing::Values(ArrowCase{QStyle::SC_ScrollBarSubLine, 4, 5},
                                           ArrowCase{QStyle::SC_ScrollBarAddLine, 8, 7}),
                         [](const auto& info) { return testing::PrintToString(info.param); });

}  // namespace

namespace {

TEST_F(Program, EveryChangeOfTheCurrentRowReachesItsRecoveryFile) {
    ASSERT_TRUE(start());
    newRow();
    RowWindow* w = rows()[0];
    const QString recovery = RecoveryFilePath(w->RecoverySeq);
    // Outstanding copies are finished before the file is removed, since a late one could bring it
    // back and spoil the check that nothing was written. The same call comes before each later
    // look at the file.
    FinishRecoveryCopies();
    QFile::remove(recovery);
    // A handler that changes nothing writes nothing.
    main->runHandler([] {});
    FinishRecoveryCopies();
    EXPECT_FALSE(QFile::exists(recovery));

    main->runHandler(
        [] { state().TabData[0].SyosetsuData[1].ChordName[0] = QStringLiteral("G7"); });
    FinishRecoveryCopies();
    ASSERT_TRUE(QFile::exists(recovery));
    QFile first(recovery);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll().contains("G7"));
    first.close();

    // A text label lives only in the window; it is kept all the same.
    state().LastMouseX = 600;
    state().LastMouseY = 300;
    // The new label is the last one, hence count() - 1. TabData is not touched here, so the copy
    // has to be prompted by the window's own content.
    main->runHandler([w] {
        w->LoadTextBox(0);
        w->labText[w->labText.count() - 1].Caption = QStringLiteral("Intro");
    });
    FinishRecoveryCopies();
    QFile second(recovery);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(second.readAll().contains("Intro"));
}

}  // namespace
