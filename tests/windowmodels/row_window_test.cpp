// The shared behaviour of the row window, the palette and the main window, on the doubles.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "edit_fixture.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_window_registry.h"

namespace {

using RowWindow = EditFixture;

TEST_F(RowWindow, MarkersAreLoadedAtTheNextIndexWithTheirPlace) {
    window->LoadInx(3, 0);
    window->LoadInx(0, 0);
    // Together with the call before the loop, this makes five markers in array 0. The pass with i
    // == 3 loads the last of them as a rest, which is why index 5 carries kind 1.
    for (int i = 0; i < 4; ++i) window->LoadInx(0, i == 3 ? 1 : 0);
    EXPECT_EQ(window->labInx[3][1].place, (ColumnPlace{3, 1, 0}));
    EXPECT_EQ(window->labInx[0][5].place, (ColumnPlace{0, 5, 1}));
    EXPECT_EQ(window->labInx[0][5].Height, window->Height);
    EXPECT_FALSE(window->labInx[0][5].Visible);
    window->LoadInx(8, 0);  // no ninth array: nothing happens
}

TEST_F(RowWindow, GetLabInxLoadsTheMissingMarkersFirst) {
    window->LoadInx(2, 0);
    // One marker exists, so asking for index 3 has to load 2 and 3 on the way. The address
    // comparison checks that the caller gets the array's own element and can change it in place.
    ColumnMarker& third = window->GetLabInx(2, 3, 0);
    EXPECT_EQ(&third, &window->labInx[2][3]);
    EXPECT_EQ(window->labInx[2][2].place, (ColumnPlace{2, 2, 0}));
    EXPECT_EQ(window->labInx[2][3].place, (ColumnPlace{2, 3, 0}));
    EXPECT_EQ(window->labInx[2].ubound(), 3);
    // Impossible markers are an error, not an endless loop.
    EXPECT_THROW(window->GetLabInx(8, 1, 0), ControlArrayError);
    // Index 0 is the template of the array and not a note's marker, so it is refused like a
    // negative index.
    EXPECT_THROW(window->GetLabInx(1, 0, 0), ControlArrayError);
    EXPECT_THROW(window->GetLabInx(1, -3, 0), ControlArrayError);
}

TEST_F(RowWindow, UnloadingMarkersOfOneMeasureOrOfAll) {
    for (int m : {1, 4, 4, 6}) window->LoadInx(static_cast<int16_t>(m), 0);
    // Measure 4 was listed twice and holds its template plus two markers. Its count drops from 3
    // to 1, while measure 1 keeps its template and one marker.
    window->UnloadLabInx(4, kTrue);
    EXPECT_EQ(window->labInx[4].count(), 1);
    EXPECT_EQ(window->labInx[1].count(), 2);
    window->UnloadLabInx();
    for (int m = 0; m <= 7; ++m) EXPECT_EQ(window->labInx[m].count(), 1) << m;
}

TEST_F(RowWindow, ThePoolsReloadExactlyTheCountedElements) {
    state().NowOnpu = makeNote(kShibu);
    fill(0, {makeNote(kShibu)});
    window->LoadFletPos(0, 1300);
    EXPECT_EQ(window->labPos.ubound(), 6);
    window->InVisibleLabPos();
    window->UnloadLabPos();
    EXPECT_EQ(window->labPos.count(), 1);
    // Unloading the labels leaves LabPosMax at 6. ReLoadLabPos depends on that, because the array
    // itself no longer tells how many labels there were.
    EXPECT_EQ(state().LabPosMax, 6);
    state().KyufuMax = 2;
    window->ReLoadLabPos();
    EXPECT_EQ(window->labPos.ubound(), 6);
    EXPECT_EQ(window->picKyufu.ubound(), 2);
    // The counters must agree with the arrays that were just reloaded.
    window->GetControlCount();
    EXPECT_EQ(state().LabPosMax, 6);
    EXPECT_EQ(state().KyufuMax, 2);
}

TEST_F(RowWindow, ReloadedMarkersFollowTheNoteCounts) {
    fill(0, {makeNote(kShibu), makeNote(kShibu)});
    fill(3, {makeNote(kShibu)});
    window->ReLoadLabInx();
    // One marker per note above the template: two notes give ubound 2, and the empty measure 1
    // keeps its template alone.
    EXPECT_EQ(window->labInx[0].ubound(), 2);
    EXPECT_EQ(window->labInx[1].ubound(), 0);
    EXPECT_EQ(window->labInx[3].ubound(), 1);
    window->labInx[0][1].Visible = true;
    window->InVisibleLabInx();
    EXPECT_FALSE(window->labInx[0][1].Visible);
}

TEST_F(RowWindow, BarLinesAreLoadedOnceAndLaidOutEachTime) {
    measure(0).KugiriFlag = kTrue;
    measure(2).KugiriFlag = kTrue;
    window->LoadKugiliLine();
    // The row has four measures, and 3 + 6 * 4 = 27 lines are loaded above the template.
    EXPECT_EQ(window->lineKugiri.ubound(), 27);
    const auto lines = windows.drawing.named("PutKugiriLine");
    ASSERT_EQ(lines.size(), 2u);
    // Measures 0 and 2 carry the flag, so the second call is for measure 2. Its last value matches
    // 3 + 6 * 2 + 1 = 16.
    EXPECT_EQ(lines[1].args, (std::vector<double>{0, 2, 16}));
    ASSERT_EQ(windows.drawing.named("PutKugiriLineTop").size(), 1u);

    window->LoadKugiliLine();
    EXPECT_EQ(window->lineKugiri.ubound(), 27);
    // Two flagged measures laid out by two loads make four calls, though no further line was
    // loaded.
    EXPECT_EQ(windows.drawing.named("PutKugiriLine").size(), 4u);

    window->UnLoadKugiliLine();
    EXPECT_EQ(window->lineKugiri.count(), 1);
}

TEST_F(RowWindow, BarLinesFollowAMeasureCountThatChangedUnderThem) {
    window->LoadKugiliLine();
    ASSERT_EQ(window->lineKugiri.ubound(), 27);
    // The count first grows from 4 to 6, giving 39 lines, and then shrinks to 2, giving 15.
    // Checking count() as well as ubound() shows that no index is left out after either change.
    for (int16_t count : {6, 2}) {
        state().SyosetsuCount = count;
        window->LoadKugiliLine();
        EXPECT_EQ(window->lineKugiri.count(), 1 + 3 + 6 * count) << count;
        EXPECT_EQ(window->lineKugiri.ubound(), 3 + 6 * count) << count;
    }
}

TEST_F(RowWindow, ReloadingLoadsOnlyTheMissingElements) {
    state().LabPosMax = 4;
    state().KyufuMax = 1;
    // Element 2 is loaded while 1, 3 and 4 are missing. The reload must fill the gaps around it,
    // and the surviving caption proves that element 2 was not replaced. The count of 5 includes
    // the template.
    window->labPos.load(2).Caption = QStringLiteral("kept");
    window->ReLoadLabPos();
    EXPECT_EQ(window->labPos.count(), 5);
    EXPECT_EQ(window->labPos[2].Caption, QStringLiteral("kept"));
    EXPECT_EQ(window->picKyufu.count(), 2);
}

TEST_F(RowWindow, ChordLabelsAreRebuiltTwoPerMeasure) {
    window->LoadChord();
    window->LoadChord();
    EXPECT_EQ(window->labChord.ubound(), 8);
    const auto chords = windows.drawing.named("SetChordLabel");
    // This 8 is not the number of labels: two LoadChord calls over four measures make eight
    // layouts. The label array also ends at 8, two per measure, because the second call rebuilds
    // the labels and does not add to them.
    ASSERT_EQ(chords.size(), 8u);
    EXPECT_EQ(chords[2].args, (std::vector<double>{0, 2, 4}));
}

TEST_F(RowWindow, KeyAndRepeatDotsUnloadToTheirTemplates) {
    for (int i = 1; i <= 3; ++i) {
        window->picKey.load(i);
        window->picRepten.load(i);
    }
    window->UnLoadKey();
    window->UnLoadRepten();
    // A count of 1 means that the three loaded elements are gone and the template remains.
    EXPECT_EQ(window->picKey.count(), 1);
    EXPECT_EQ(window->picRepten.count(), 1);
}

TEST_F(RowWindow, ActivationMakesTheRowCurrentAndFollowsItsMeasureCount) {
    state().TabData[1].SyosetsuCnt = 8;
    auto second = FakeRowWindow::bound(1);
    // One loaded label makes the second window's pool known, so LabPosMax below can be seen to
    // come from the window being activated.
    second->labPos.load(1);
    second->ActivateProc();
    EXPECT_EQ(CurDanForm(), second.get());
    EXPECT_EQ(state().DanIndex, 1);
    EXPECT_EQ(windows.main.VScroll1.Value, 1);
    EXPECT_EQ(state().SyosetsuCount, 8);
    EXPECT_EQ(state().LabPosMax, 1);
    EXPECT_TRUE(windows.main.optDanNo[1].Value);
    EXPECT_FALSE(windows.main.optDanNo[0].Value);
    EXPECT_TRUE(second->labAsisto.Visible);
    EXPECT_EQ(windows.main.lblSyou.Caption, "小節数:8");
    // The menu items count from 0: with 8 measures item 7 is still visible, and with 4 measures,
    // further down, item 4 is already hidden.
    EXPECT_TRUE(windows.main.mnuEditDeleteSyosetsu[7].Visible);

    window->ActivateProc();
    EXPECT_EQ(windows.main.VScroll1.Value, 5);
    EXPECT_EQ(state().SyosetsuCount, 4);
    EXPECT_FALSE(windows.main.mnuEditDeleteSyosetsu[4].Visible);
    // The bar lines of the row were laid out again for the new count.
    EXPECT_EQ(window->lineKugiri.ubound(), 27);
    // Only the count follows the row: its bar lines keep their own positions.
    EXPECT_EQ(windows.main.count("LoadSettei"), 0);
}

TEST_F(RowWindow, AWindowWithoutATagIsClosedAtActivation) {
    auto stray = std::make_unique<FakeRowWindow>();
    // The caption alone makes CheckDanForm(2) true here. It has to turn false once activation has
    // unloaded the window.
    stray->Caption = "2段目";
    ASSERT_TRUE(CheckDanForm(2));
    stray->ActivateProc();
    EXPECT_TRUE(stray->unloaded);
    EXPECT_FALSE(CheckDanForm(2));
}

TEST_F(RowWindow, TheRowSelectorBringsTheTaggedWindowForward) {
    state().TabData[1].SyosetsuCnt = 4;
    // Row 1 gets its measure count and positions before its window opens. Opening makes that
    // window current, so selecting row 0 afterwards is a real change.
    layoutRow(1);
    FakeRowWindow& second = windows.openRow(1);
    ASSERT_EQ(CurDanForm(), &second);
    selectOption(windows.main.optDanNo, 0);
    EXPECT_EQ(CurDanForm(), window);
    EXPECT_EQ(state().DanIndex, 0);
}

TEST_F(RowWindow, SaveAndCloseCommandsFollowTheOpenRows) {
    MenuItemControl& save = windows.main.mnuFileSave;
    windows.main.ChgMenuEnable(kFalse);  // one row open: disabled
    EXPECT_FALSE(save.Enabled);
    EXPECT_FALSE(windows.main.tbToolBar[3].Enabled);
    windows.main.ChgMenuEnable(kTrue);
    EXPECT_TRUE(save.Enabled);
    // With a second row window alive, the same kFalse that disabled the commands above must leave
    // them enabled.
    auto second = FakeRowWindow::bound(1);
    windows.main.ChgMenuEnable(kFalse);  // two open: left enabled
    EXPECT_TRUE(save.Enabled);
    // Project items only while a project is open.
    windows.main.mnuEditAddProject.Enabled = false;
    windows.main.ChgMenuEnable(kTrue);
    EXPECT_FALSE(windows.main.mnuEditAddProject.Enabled);
    state().ProjectFile = "a.tbp";
    windows.main.ChgMenuEnable(kTrue);
    EXPECT_TRUE(windows.main.mnuEditAddProject.Enabled);
}

TEST_F(RowWindow, TheMeterMenuSetsTheMeterOrOnlyUnchecks) {
    frmMain& main = windows.main;
    main.SetmenuMeter(12);
    EXPECT_EQ(state().MeterType, 12);
    EXPECT_EQ(main.labMeter.Caption, "3/4");
    EXPECT_TRUE(main.mnuSeteiMeter[12].Checked);
    // Code 5 leaves the meter type and the caption at their old values, yet the check on item 12
    // is removed as well.
    main.SetmenuMeter(5);
    EXPECT_EQ(state().MeterType, 12);
    EXPECT_EQ(main.labMeter.Caption, "3/4");
    for (const auto& [code, item] : main.mnuSeteiMeter) EXPECT_FALSE(item.Checked) << code;
}

TEST_F(RowWindow, ThePaletteIsShownOrHiddenOnlyOverTheRowWindow) {
    FakePalette& palette = windows.palette();
    window->Left = 0;
    window->Top = 0;
    window->Width = 9000;
    window->Height = 5000;
    windows.main.tbToolBarPlace.Height = 400;
    palette.Left = 100;
    palette.Top = 5700;  // below the row window but within two tool-bar heights
    VisibledVxSetFlet(kTrue);
    EXPECT_TRUE(palette.Visible);
    // The lower limit is 5000 + 2 * 400 = 5800, and a Top equal to it is already outside. The
    // request to hide is therefore ignored and the palette stays visible.
    palette.Top = 5800;
    VisibledVxSetFlet(kFalse);
    EXPECT_TRUE(palette.Visible);
    palette.Top = 100;
    // The right edge has no extra margin: Left 9000 equals the window's width and is outside,
    // while 8999 is the last position that lets the palette be hidden.
    palette.Left = 9000;
    VisibledVxSetFlet(kFalse);
    EXPECT_TRUE(palette.Visible);
    palette.Left = 8999;
    VisibledVxSetFlet(kFalse);
    EXPECT_FALSE(palette.Visible);
}

TEST_F(RowWindow, ThePaletteIsMadeOnFirstUse) {
    windows.palettes.clear();
    // The list cleared above owned the palette, so the global pointer must be reset before
    // anything uses it. Even a request to hide then creates a new one.
    setVxSetFletInstance(nullptr);
    VisibledVxSetFlet(kFalse);
    ASSERT_EQ(windows.palettes.size(), 1u);
    EXPECT_EQ(vxSetFletInstance(), windows.palettes[0].get());
}

// Starts each test with a bound row window, the save question switched on, a palette loaded and a
// recovery file on disk, so that closing the window can be judged by the question shown and by
// what happens to the file.
class ClosingRow : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        ASSERT_TRUE(work.isValid());
        state().WorkFolder = work.path();
        QDir(work.path()).mkdir("Recovery");
        window->SetRecoverySeq(3);
        // The name has to match the sequence number set above: 3 gives #rec03.tab.
        recovery = work.filePath("Recovery/#rec03.tab");
        QFile file(recovery);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        state().AskSaveFlag = kTrue;
        windows.palette();
    }
    QTemporaryDir work;
    QString recovery;
};

TEST_F(ClosingRow, TheLastRowAsksAndTakesTheToolWindowsAndTheProjectAlong) {
    state().ProjectFile = "song.tbp";
    // Answer 7 closes the row without calling SaveTabFile, while 6 in the next test calls it once.
    // The recovery file is deleted either way.
    box.answer(7);
    window->Unload();
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "1段目をTABﾌｧｲﾙに保存しますか？");
    EXPECT_EQ(box.shown[0].style, 36);
    EXPECT_EQ(windows.main.count("SaveTabFile"), 0);
    // No other row is open, so closing this one also unloads the tool windows and clears the
    // project name.
    EXPECT_EQ(windows.main.count("UnloadToolWindows"), 1);
    EXPECT_TRUE(state().ProjectFile.isEmpty());
    EXPECT_EQ(state().AbortFlag, kTrue);
    EXPECT_FALSE(windows.main.optDanNo[0].Visible);
    EXPECT_FALSE(QFile::exists(recovery));
}

TEST_F(ClosingRow, YesSavesFirstAndOneOfTwoRowsKeepsTheToolWindows) {
    // Holding a second row window open makes the closing one not the last, so the tool windows and
    // the project must stay.
    auto second = FakeRowWindow::bound(1);
    state().ProjectFile = "song.tbp";
    box.answer(6);
    window->Unload();
    EXPECT_EQ(windows.main.count("SaveTabFile"), 1);
    EXPECT_EQ(windows.main.count("UnloadToolWindows"), 0);
    EXPECT_EQ(state().ProjectFile, "song.tbp");
    EXPECT_FALSE(QFile::exists(recovery));
}

TEST_F(ClosingRow, AnUnboundWindowAsksNothingAndDeletesNothing) {
    // Without a row caption the window stands for no row, so unloading it must skip both the
    // question and the deletion, even though AskSaveFlag is set.
    window->Caption = "frmDocument";
    window->Unload();
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(QFile::exists(recovery));
}

TEST_F(ClosingRow, DiscardingClosesWithoutTheQuestionButDeletesTheFile) {
    // The flag suppresses the question alone; the recovery file is still removed.
    state().AskSaveFlag = 0;
    window->Unload();
    EXPECT_TRUE(box.shown.empty());
    EXPECT_FALSE(QFile::exists(recovery));
}

}  // namespace
