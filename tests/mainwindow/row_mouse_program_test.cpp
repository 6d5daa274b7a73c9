// The mouse on a real row window of the running program: the tools on the row picture, column
// selection and erasing, dragging bar lines and texts, the note pop-up menu and the Edit menu's
// undo.

#include <QAction>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/staff_click.h"
#include "documents/recovery.h"
#include "mainwindow/edit_commands.h"
#include "mainwindow/rep_mark.h"
#include "mainwindow/text_dialog.h"
#include "program_fixture.h"
#include "render/row_picture.h"
#include "render/row_redraw.h"
#include "resources/glyphs.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/popup_menus.h"
#include "support/fullest_tab_row.h"
#include "support/on_modal.h"
#include "windowmodels/popup_commands.h"
#include "windowmodels/row_mouse.h"
#include "windowmodels/undo_area.h"
#include "windowmodels/vx_set_flet.h"

namespace {

class RowMouse : public ProgramFixture {
protected:
    void openRow() {
        ASSERT_TRUE(start());
        // Room for the whole row: the main window opens at its stored size, small by default.
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        RegisterEditCommands(*main);
        // No text dialog: a placed text stays empty.
        RowWindow::setTextDialog(nullptr);
        newRow();
        ASSERT_EQ(rows().size(), 1u);
        w = rows()[0];
        for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
    }

    // A file of these bytes opened through the File menu as the only row.
    void openFileAsRow(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(start());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        dialogs.answer(path(name));
        throughWizard("mnuFileOpen");
        ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
        ASSERT_EQ(rows().size(), 1u);
        w = rows()[0];
    }

    static QPoint px(double x, double y) { return QPoint(PixelOf(x), PixelOf(y)); }
    void press(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(w, b, {}, px(x, y));
    }
    void release(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(w, b, {}, px(x, y));
        QApplication::processEvents();
    }
    void click(double x, double y, Qt::MouseButton b = Qt::LeftButton) {
        press(x, y, b);
        release(x, y, b);
    }

    const DanPosRec& pos() const { return state().DanPos[0]; }
    double tabLine(int s) const { return pos().AreaTab.Top + (s - 1) * pos().IntervalTab; }
    double staffLine(int l) const { return pos().Area5Sen.Top + l * pos().Interval5Sen; }
    double measureX(int m, double f = 0.5) const {
        return pos().SyosetsuPos[m].Left + f * pos().SyosetsuPos[m].Width;
    }
    static SyosetsuRec& measure(int m) { return state().TabData[0].SyosetsuData[m]; }
    static OnpuRec& note(int m, int n) { return measure(m).OnpuData[n]; }
    static VxSetFlet& palette() { return loadVxSetFlet(); }

    // A note of the given frets (string -> fret), added through the palette at the end of
    // measure 0.
    void addNote(std::initializer_list<std::pair<int, int>> frets) {
        VxSetFlet& p = palette();
        p.EndSelection();
        p.ClearFlet();
        for (auto [str, fret] : frets) p.SetFletPosNo(static_cast<int16_t>(str), fret + 1);
        state().SyosetsuIndex = 0;
        p.cmdAdd_Click();
        QApplication::processEvents();
    }
    void addQuarterRest() {
        VxSetFlet& p = palette();
        p.EndSelection();
        p.ClearFlet();
        // The fret rows say whether the palette holds anything, on the rests page too.
        p.SetFletPosNo(1, 1);
        p.tabOnpu.setTab(1);
        selectOption(p.optKyufu, 0);
        state().SyosetsuIndex = 0;
        p.cmdAdd_Click();
        p.tabOnpu.setTab(0);
        QApplication::processEvents();
    }
    // Drags bar-line handle k (the 小節幅変更 tool on) to x toX and drops it there.
    void dragKugiri(int k, double toX) {
        const LabelControl h = w->labKugiri[k];
        ASSERT_TRUE(h.Visible) << k;
        const double y = staffLine(1);
        press(h.Left + h.Width / 2, h.Top + h.Height / 2);
        QTest::mouseMove(w, px((h.Left + toX) / 2, y));
        QTest::mouseMove(w, px(toX, y));
        release(toX, y);
    }
    // Centre x of the column marker of note n of measure m.
    double columnX(int m, int n) const {
        const ColumnMarker& c = w->labInx[m][n];
        return c.Left + c.Width / 2;
    }
    // Opens the note menu with a right click on the column of note n at height y and runs
    // the item.
    void noteMenuItem(int m, int n, double y, const QString& item) {
        click(columnX(m, n), y, Qt::RightButton);
        QMenu* menu = PopUpMenu(2);
        ASSERT_TRUE(menu->isVisible());
        QAction* a = PopUpAction(item);
        ASSERT_NE(a, nullptr) << item.toStdString();
        menu->hide();
        a->trigger();
        QApplication::processEvents();
    }

    RowWindow* w = nullptr;
};

// --- Tools on the row picture ---

struct ToolCase {
    const char* name;
    int16_t tool;
    Qt::MouseButton button;
    bool onStaff;  // else on TAB line 3
    int placedNotes;
    bool stringCursor;
    int texts;
    int marks;
    int16_t toolAfter;
};
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class RowMouseTools : public RowMouse, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(RowMouseTools, PressOnThePicture) {
    const ToolCase& c = GetParam();
    openRow();
    state().ToolMode = c.tool;
    const double x = measureX(1, 0.3);
    const double y = c.onStaff ? staffLine(2) : tabLine(3);
    int16_t str = 0;
    int16_t fret = 0;
    const bool playable =
        FindStaffClickFret(static_cast<float>(x), static_cast<float>(y), str, fret);
    click(x, y, c.button);
    EXPECT_EQ(measure(1).OnpuCount, c.placedNotes);
    if (c.placedNotes == 1) {
        ASSERT_TRUE(playable);
        EXPECT_EQ(note(1, 1).Exist[str], 255);
        EXPECT_EQ(note(1, 1).Flet[str], fret);
        int shown = 0;
        w->labPos.forEach([&](int i, LabelControl& l) { shown += i >= 1 && l.Visible; });
        EXPECT_EQ(shown, 1);
    }
    EXPECT_EQ(w->labFletEdit.Visible, c.stringCursor);
    if (c.stringCursor) {
        EXPECT_DOUBLE_EQ(w->labFletEdit.Top + w->labFletEdit.Height / 2, tabLine(3));
        EXPECT_EQ(state().NewOnpuFlag, 1);
    }
    EXPECT_EQ(w->labText.count() - 1, c.texts);
    EXPECT_EQ(w->picRepMark.count() - 1, c.marks);
    EXPECT_EQ(state().ToolMode, c.toolAfter);
    // Text and mark are one-shot: a second press places nothing more.
    click(measureX(2), staffLine(1), c.button);
    EXPECT_EQ(w->labText.count() - 1, c.texts);
    EXPECT_EQ(w->picRepMark.count() - 1, c.marks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowMouseTools,
    ::testing::Values(
        ToolCase{"NoteLeftOnStaff", kTool5Sen, Qt::LeftButton, true, 1, false, 0, 0, kTool5Sen},
        ToolCase{"NoteRightOnStaff", kTool5Sen, Qt::RightButton, true, 0, false, 0, 0, kTool5Sen},
        ToolCase{"NoteLeftOnTab", kTool5Sen, Qt::LeftButton, false, 0, false, 0, 0, kTool5Sen},
        ToolCase{"SelectLeftOnTab", kToolSelect, Qt::LeftButton, false, 0, true, 0, 0, kToolSelect},
        ToolCase{"SelectRightOnTab", kToolSelect, Qt::RightButton, false, 0, false, 0, 0,
                 kToolSelect},
        ToolCase{"SelectLeftOnStaff", kToolSelect, Qt::LeftButton, true, 0, false, 0, 0,
                 kToolSelect},
        ToolCase{"TextLeft", kToolText, Qt::LeftButton, true, 0, false, 1, 0, kToolSelect},
        ToolCase{"TextRight", kToolText, Qt::RightButton, false, 0, false, 1, 0, kToolSelect},
        // No TAB-area dialog is open: the component object is not there.
        ToolCase{"TabAreaWithoutItsDialog", kToolTabArea, Qt::LeftButton, false, 0, false, 0, 0,
                 kToolTabArea},
        ToolCase{"MarkLeft", kToolRepMark, Qt::LeftButton, false, 0, false, 0, 1, kToolSelect},
        ToolCase{"EraseOnEmptyPicture", kToolErase, Qt::LeftButton, false, 0, false, 0, 0,
                 kToolErase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowMouse, ThePressThatPlacesATextIsWhereTheLabelGoes) {
    openRow();
    state().ToolMode = kToolText;
    click(3000, 1500);
    ASSERT_TRUE(w->labText.exists(1));
    EXPECT_DOUBLE_EQ(w->labText[1].Left, 3000);
    EXPECT_DOUBLE_EQ(w->labText[1].Top, 1500);
}

// A row holds as many texts and marks as a TAB file counts: the text tool (A, a click, a letter,
// Return) and the mark tool make the 32767th; the 32768th is refused with a message and nothing
// made, and the saved file and the recovery copy read back whole.
TEST_F(RowMouse, TheTextAndMarkToolsStopAtWhatAFileCounts) {
    // Six strings, as the program starts with the guitar; without the notes, whose column
    // markers would take the clicks.
    const QByteArray fullest = FullestTabRow(32766, 32766, 6);
    ASSERT_NO_FATAL_FAILURE(
        openFileAsRow("full.tab", fullest.left(fullest.indexOf("\r\n0,0,24,1,") + 2)));
    ASSERT_EQ(w->labText.count(), 32767);
    ASSERT_EQ(w->picRepMark.count(), 32767);

    // The text dialog, answered with a letter and Return whenever it shows.
    int textDialogs = 0;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&textDialogs] {
        auto* dialog = dynamic_cast<VxTextIN*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        ++textDialogs;
        QTest::keyClicks(dialog->textBox(), "a");
        QTest::keyClick(dialog->textBox(), Qt::Key_Return);
    });
    answer.start();
    main->toolButton("Text")->trigger();
    click(3000, 1200);
    ASSERT_EQ(w->labText.count(), 32768);
    EXPECT_EQ(w->labText[32767].Caption, "a");
    main->toolButton("Text")->trigger();
    click(4500, 1200);
    answer.stop();
    EXPECT_EQ(textDialogs, 1);
    EXPECT_EQ(w->labText.count(), 32768);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(box.shown[0].text.contains(
        QStringLiteral("この段にはテキストがすでに 32767 個あり、これ以上は置けません。")))
        << box.shown[0].text.toStdString();

    trigger("mnuEditRepMark");
    ASSERT_NE(markPickerWindow(), nullptr);
    markPickerWindow()->button(3)->click();
    click(6000, 1200);
    ASSERT_EQ(w->picRepMark.count(), 32768);
    EXPECT_EQ(w->picRepMark[32767].Tag, "3");
    markPickerWindow()->button(3)->click();
    click(7500, 1200);
    EXPECT_EQ(w->picRepMark.count(), 32768);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_TRUE(box.shown[1].text.contains(
        QStringLiteral("この段には記号をこれ以上置けません。1 段に置けるのは、消した記号も含めて "
                       "32767 個までです。")))
        << box.shown[1].text.toStdString();

    trigger("mnuFileSave");
    ASSERT_TRUE(SaveRecoveryTabFile());
    ASSERT_EQ(box.shown.size(), 2u) << box.shown.back().text.toStdString();
    ASSERT_TRUE(QFile::copy(path("full.tab"), path("saved.tab")));
    int caption = 2;
    for (const QString& file : {path("saved.tab"), CurrentRecoveryFilePath()}) {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_TRUE(written.readLine().startsWith("\"TAB\",8,32767,\"C\",32767,22,"));
        dialogs.answer(file);
        throughWizard("mnuFileOpen");
        EXPECT_EQ(box.shown.size(), 2u) << box.shown.back().text.toStdString();
        RowWindow* read = row(QStringLiteral("%1段目").arg(caption++));
        ASSERT_NE(read, nullptr) << file.toStdString();
        EXPECT_EQ(read->labText.count(), 32768);
        EXPECT_EQ(read->labText[32767].Caption, "a");
        EXPECT_EQ(read->picRepMark.count(), 32768);
        EXPECT_EQ(read->picRepMark[32767].Tag, "3");
    }
}

TEST_F(RowMouse, PressesWhileTheRowIsDrawingAreIgnored) {
    openRow();
    addNote({{1, 1}});
    addNote({{2, 2}});
    addNote({{3, 3}});
    state().ToolMode = kTool5Sen;
    state().RhythmReDraw = kTrue;
    // A press that arrives while the drawing lets events through.
    bool inside = false;
    int placedInside = -1;
    QTimer::singleShot(0, w, [&] {
        inside = IsRowDrawing();
        click(measureX(1), staffLine(2));
        placedInside = measure(1).OnpuCount;
    });
    ReDrawTAB(RedrawScope::WholeRow);
    QApplication::processEvents();
    EXPECT_TRUE(inside);
    EXPECT_EQ(placedInside, 0);
    click(measureX(1), staffLine(2));
    EXPECT_EQ(measure(1).OnpuCount, 1);
}

TEST_F(RowMouse, AnyTextDroppedOnTheCurrentRowPlacesThePalettesNote) {
    openRow();
    VxSetFlet& p = palette();
    p.ClearFlet();
    p.SetFletPosNo(1, 4);
    // As a drag manager delivers them: the drop goes where the entering drag was accepted.
    auto drop = [&](RowWindow* on, QMimeData* data, double x, double y) {
        QDragEnterEvent enter(px(x, y), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(on, &enter);
        QDropEvent event(QPointF(px(x, y)), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(on, &event);
        QApplication::processEvents();
    };
    // Text of any program, whatever it says, places the note, as the palette's own drag does.
    QMimeData text;
    text.setText(QStringLiteral("55"));
    drop(w, &text, measureX(1), tabLine(1));
    ASSERT_EQ(measure(1).OnpuCount, 1);
    EXPECT_EQ(note(1, 1).Exist[1], 255);
    EXPECT_EQ(note(1, 1).Flet[1], 3);
    std::unique_ptr<QMimeData> own(MakePaletteMimeData());
    drop(w, own.get(), measureX(2), tabLine(1));
    ASSERT_EQ(measure(2).OnpuCount, 1);
    EXPECT_EQ(note(2, 1).Flet[1], 3);
    // Data without text places nothing.
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), "png");
    drop(w, &picture, measureX(3), tabLine(1));
    EXPECT_EQ(measure(3).OnpuCount, 0);

    // A row that is not the current one takes no drop.
    newRow();
    ASSERT_EQ(rows().size(), 2u);
    ASSERT_NE(CurDanForm(), w);
    p.ClearFlet();
    p.SetFletPosNo(1, 4);
    drop(w, &text, measureX(3), tabLine(1));
    EXPECT_EQ(measure(3).OnpuCount, 0);
    for (int m = 0; m < state().SyosetsuCount; ++m) {
        EXPECT_EQ(state().TabData[1].SyosetsuData[m].OnpuCount, 0) << m;
    }
}

TEST_F(RowMouse, ColumnsAndRestPicturesShowTheIBeamAndOtherControlsTheDefaultPointer) {
    openRow();
    addNote({{1, 3}});
    addQuarterRest();
    auto pointerAt = [&](double x, double y) {
        QTest::mouseMove(w, px(x, y));
        QApplication::processEvents();
        return w->cursor().shape();
    };
    EXPECT_EQ(pointerAt(columnX(0, 1), staffLine(2)), Qt::IBeamCursor);
    EXPECT_EQ(pointerAt(measureX(2), staffLine(2)), Qt::ArrowCursor);
    const PictureControl rest = w->picKyufu[1];
    ASSERT_TRUE(rest.Visible);
    EXPECT_EQ(pointerAt(rest.Left + rest.Width / 2, rest.Top + rest.Height / 2), Qt::IBeamCursor);
    // A bar-line handle shows no size pointer.
    main->toolButton("Kugiri")->trigger();
    const LabelControl handle = w->labKugiri[1];
    ASSERT_TRUE(handle.Visible);
    EXPECT_EQ(pointerAt(handle.Left + handle.Width / 2, handle.Top + handle.Height / 2),
              Qt::ArrowCursor);
}

// --- Column selection and erasing ---

TEST_F(RowMouse, ClickingAColumnLoadsItIntoThePalette) {
    openRow();
    addNote({{1, 3}, {2, 5}});
    ASSERT_EQ(measure(0).OnpuCount, 1);
    state().ToolMode = kToolSelect;
    click(columnX(0, 1), tabLine(4));
    const PaletteSelection* sel = palette().selectedNote();
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->syosetsu, 0);
    EXPECT_EQ(sel->onpu, 1);
    EXPECT_TRUE(palette().cmdUpdate.Enabled);
    EXPECT_EQ(palette().GetPosNo(1), 4);
    EXPECT_EQ(palette().GetPosNo(2), 6);
    EXPECT_EQ(state().NewOnpuFlag, 0);
    EXPECT_FALSE(w->labAsisto.Transparent);
    EXPECT_DOUBLE_EQ(w->labAsisto.Left, w->labInx[0][1].Left);

    // A right click selects nothing; a press on the picture ends the selection.
    palette().EndSelection();
    click(columnX(0, 1), tabLine(4), Qt::RightButton);
    PopUpMenu(2)->hide();
    EXPECT_EQ(palette().selectedNote(), nullptr);
}

TEST_F(RowMouse, EraseTakesAStringThenTheNoteAndARestWhole) {
    openRow();
    addNote({{1, 3}, {2, 5}});
    addQuarterRest();
    addNote({{4, 2}});
    ASSERT_EQ(measure(0).OnpuCount, 3);
    ASSERT_TRUE(IsKyufu(note(0, 2)));
    const OnpuRec last = note(0, 3);
    const QString recovery = path("Recovery/#rec00.tab");
    QFile::remove(recovery);
    state().ToolMode = kToolErase;

    click(columnX(0, 1), tabLine(1));
    ASSERT_EQ(measure(0).OnpuCount, 3);
    EXPECT_NE(note(0, 1).Exist[1], 255);
    EXPECT_EQ(note(0, 1).Exist[2], 255);
    EXPECT_EQ(note(0, 1).Flet[2], 5);
    EXPECT_TRUE(QFile::exists(recovery));

    // The note's last string: the note goes.
    click(columnX(0, 1), tabLine(2));
    ASSERT_EQ(measure(0).OnpuCount, 2);
    ASSERT_TRUE(IsKyufu(note(0, 1)));

    // A click on the rest picture deletes the rest and nothing else.
    int restPicture = 0;
    w->picKyufu.forEach([&](int i, PictureControl& p) {
        if (i >= 1 && p.Visible) restPicture = i;
    });
    ASSERT_NE(restPicture, 0);
    const PictureControl& rest = w->picKyufu[restPicture];
    click(rest.Left + rest.Width / 2, rest.Top + rest.Height / 2);
    ASSERT_EQ(measure(0).OnpuCount, 1);
    EXPECT_EQ(note(0, 1).Exist, last.Exist);
    EXPECT_EQ(note(0, 1).Flet, last.Flet);
}

TEST_F(RowMouse, EraseOnALineTheInstrumentLacksKeepsTheNote) {
    openRow();
    addNote({{4, 2}});
    state().LineCnt = 3;  // four strings: lines 5 and 6 do not exist
    state().ToolMode = kToolErase;
    click(columnX(0, 1), tabLine(5));
    ASSERT_EQ(measure(0).OnpuCount, 1);
    EXPECT_EQ(note(0, 1).Flet[4], 2);
}

// --- Dragging ---

TEST_F(RowMouse, BarLineDropsMoveTheLineWithinItsNeighbours) {
    openRow();
    const int dan = state().DanIndex;
    // A note in measure 1, which a drop below leaves without width.
    palette().ClearFlet();
    palette().SetFletPosNo(1, 3);
    state().SyosetsuIndex = 1;
    palette().cmdAdd_Click();
    QApplication::processEvents();
    ASSERT_EQ(measure(1).OnpuCount, 1);
    main->toolButton("Kugiri")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(state().ToolMode, kToolKugiri);
    auto handle = [&](int k) { return w->labKugiri[k]; };
    auto drag = [&](int k, double toX) { dragKugiri(k, toX); };
    const DanPosRec before = state().DanPos[dan];
    drag(1, 4500);
    const DanPosRec& now = state().DanPos[dan];
    EXPECT_EQ(now.SyosetsuPos[2].Left, 4500);
    EXPECT_EQ(now.SyosetsuPos[1].Width, 4500 - before.SyosetsuPos[1].Left);
    EXPECT_EQ(now.SyosetsuPos[2].Width, before.SyosetsuPos[3].Left - 4500);
    EXPECT_EQ(now.SyosetsuPos[3], before.SyosetsuPos[3]);
    // The handle sits on the moved line.
    EXPECT_NEAR(handle(1).Left + handle(1).Width / 2, 4500, handle(1).Width);

    // Beyond the next bar line: held on it, and the measure between, now of no width, is drawn.
    drag(0, before.SyosetsuPos[3].Left + 600);
    EXPECT_EQ(state().DanPos[dan].SyosetsuPos[1].Left, 4500);
    EXPECT_EQ(state().DanPos[dan].SyosetsuPos[1].Width, 0);
    EXPECT_EQ(state().DanPos[dan].SyosetsuPos[2].Left, 4500);
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();

    // Eight measures: the last handle moves the row's end only.
    main->findChild<QScrollBar*>(QStringLiteral("VScroll1"))->setValue(1);
    QApplication::processEvents();
    ASSERT_EQ(state().SyosetsuCount, 8);
    main->toolButton("Kugiri")->trigger();  // off and on again: every handle shows
    main->toolButton("Kugiri")->trigger();
    QApplication::processEvents();
    const DanPosRec eight = state().DanPos[dan];
    const double end = eight.SyosetsuPos[8].Left - 150;
    drag(7, end);
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
    EXPECT_EQ(state().DanPos[dan].SyosetsuPos[8].Left, end);
    EXPECT_EQ(state().DanPos[dan].SyosetsuPos[7].Width, end - eight.SyosetsuPos[7].Left);
    for (int m = 0; m <= 6; ++m)
        EXPECT_EQ(state().DanPos[dan].SyosetsuPos[m], eight.SyosetsuPos[m]);
}

// Measure 1 of a file is as wide as a file holds (32767 twips): its bar line dragged 60 pixels
// to the right stays where it is, dragged to 0 stops a twip short of it, and the saved file and
// the recovery copy open again.
TEST_F(RowMouse, ABarLineDropStopsWhereAMeasureWouldOutgrowTheFile) {
    // Guitar: a measure record of 58 items, the edges at 20 to 24.
    QByteArray measures;
    for (int i = 0; i < 20; ++i) measures += "\"\",";
    measures += "-32167,600,3600,6600,9600" + QByteArray(33, ',') + "\r\n";
    ASSERT_NO_FATAL_FAILURE(
        openFileAsRow("wide.tab", "\"TAB\",4,0,\"C\",0,22,\"\",\"\",\"\",\"303\"\r\n" + measures));
    main->toolButton("Kugiri")->trigger();
    QApplication::processEvents();
    dragKugiri(0, 600 + TwipsOfPixel(60));
    EXPECT_EQ(pos().SyosetsuPos[1].Left, 600);
    EXPECT_EQ(pos().SyosetsuPos[0].Width, 32767);
    EXPECT_EQ(pos().SyosetsuPos[1].Width, 3000);
    // At 0 a file would put the line at the settings' place, far past what measure 1 may span.
    dragKugiri(0, 0);
    EXPECT_EQ(pos().SyosetsuPos[1].Left, 1);

    trigger("mnuFileSave");
    ASSERT_TRUE(SaveRecoveryTabFile());
    ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
    // Opening another row lays the rows out again and writes their copies: kept as they were.
    ASSERT_TRUE(QFile::copy(CurrentRecoveryFilePath(), path("copy.tab")));
    int caption = 2;
    for (const QString& saved : {path("wide.tab"), path("copy.tab")}) {
        dialogs.answer(saved);
        throughWizard("mnuFileOpen");
        ASSERT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
        ASSERT_NE(row(QStringLiteral("%1段目").arg(caption++)), nullptr) << saved.toStdString();
        EXPECT_EQ(state().DanPos[state().DanIndex].SyosetsuPos[1].Left, 1);
    }
}

TEST_F(RowMouse, ADroppedTextKeepsItsGrabOffsetAndTheSavedFileKeepsIt) {
    openRow();
    state().ToolMode = kToolText;
    click(3000, 1200);
    ASSERT_TRUE(w->labText.exists(1));
    w->labText[1].Caption = QStringLiteral("Coda");
    w->labText[1].Width = 600;
    state().ToolMode = kToolPointer;
    const double grabX = 90;
    const double grabY = 60;
    press(3000 + grabX, 1200 + grabY);
    QTest::mouseMove(w, px(4500, 1500));
    EXPECT_FALSE(w->dragOutline().isEmpty());
    release(6000 + grabX, 1500 + grabY);
    EXPECT_TRUE(w->dragOutline().isEmpty());
    EXPECT_DOUBLE_EQ(w->labText[1].Left, 6000);
    EXPECT_DOUBLE_EQ(w->labText[1].Top, 1500);

    const QString saved = path("texts.tab");
    dialogs.answer(saved);
    trigger("mnuFileSave");
    ASSERT_TRUE(QFile::exists(saved));
    dialogs.answer(saved);
    throughWizard("mnuFileOpen");
    RowWindow* reopened = row("2段目");
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->labText.exists(1));
    EXPECT_EQ(reopened->labText[1].Caption, "Coda");
    EXPECT_DOUBLE_EQ(reopened->labText[1].Left, 6000);
    EXPECT_DOUBLE_EQ(reopened->labText[1].Top, 1500);
}

// --- The note pop-up menu ---

struct PopUpCase {
    const char* name;
    const char* item;
    std::function<void(const OnpuRec& before, const SyosetsuRec& after)> changed;
};
void PrintTo(const PopUpCase& c, std::ostream* os) { *os << c.name; }

class RowMousePopUp : public RowMouse, public ::testing::WithParamInterface<PopUpCase> {};

TEST_P(RowMousePopUp, ChangesTheSelectedNoteAndNothingWithoutOne) {
    const PopUpCase& c = GetParam();
    openRow();
    // Without a selection: nothing of the row changes.
    addNote({{2, 5}});
    const DanRec untouched = state().TabData[0];
    state().ToolMode = kToolSelect;
    noteMenuItem(0, 1, tabLine(2), QString::fromLatin1(c.item));
    EXPECT_EQ(state().TabData[0], untouched);

    // On the selected note.
    click(columnX(0, 1), tabLine(2));
    ASSERT_NE(palette().selectedNote(), nullptr);
    const OnpuRec before = note(0, 1);
    noteMenuItem(0, 1, tabLine(2), QString::fromLatin1(c.item));
    c.changed(before, measure(0));
}

INSTANTIATE_TEST_SUITE_P(
    Items, RowMousePopUp,
    ::testing::Values(
        PopUpCase{"Eighth", "menuPupRhythm(3)",
                  [](const OnpuRec&, const SyosetsuRec& m) {
                      EXPECT_EQ(m.OnpuData[1].OnpuType[2], kHachibu);
                  }},
        PopUpCase{
            "Fret9", "menuPupFletNo(10)",
            [](const OnpuRec&, const SyosetsuRec& m) { EXPECT_EQ(m.OnpuData[1].Flet[2], 9); }},
        PopUpCase{
            "Fret22", "menuPupFletNo(23)",
            [](const OnpuRec&, const SyosetsuRec& m) { EXPECT_EQ(m.OnpuData[1].Flet[2], 22); }},
        PopUpCase{"Clear", "menuPupFlet_Clear",
                  [](const OnpuRec&, const SyosetsuRec& m) { EXPECT_EQ(m.OnpuCount, 0); }},
        PopUpCase{
            "Up", "menuPupNoteAugu",
            [](const OnpuRec&, const SyosetsuRec& m) { EXPECT_EQ(m.OnpuData[1].Flet[2], 6); }},
        PopUpCase{
            "Down", "menuPupNoteFlat",
            [](const OnpuRec&, const SyosetsuRec& m) { EXPECT_EQ(m.OnpuData[1].Flet[2], 4); }},
        PopUpCase{"Notation", "menuPupNoteAttr",
                  [](const OnpuRec& b, const SyosetsuRec& m) {
                      OnpuRec expected = b;
                      SwapSignNotation(expected, 2);
                      EXPECT_EQ(m.OnpuData[1].Sign5Sen[2], expected.Sign5Sen[2]);
                      EXPECT_EQ(m.OnpuData[1].Line5Sen[2], expected.Line5Sen[2]);
                      EXPECT_EQ(m.OnpuData[1].Flet, b.Flet);
                  }},
        PopUpCase{"Dotted", "menuPupNoteFuten",
                  [](const OnpuRec&, const SyosetsuRec& m) {
                      EXPECT_TRUE(m.OnpuData[1].OnpuAttr & kAttrDottedMask);
                  }},
        PopUpCase{"Tie", "menuPupNoteSlar",
                  [](const OnpuRec&, const SyosetsuRec& m) {
                      EXPECT_TRUE(m.OnpuData[1].OnpuAttr & kAttrTieMask);
                  }},
        PopUpCase{"Slur", "menuPupNoteSlar2",
                  [](const OnpuRec&, const SyosetsuRec& m) {
                      EXPECT_TRUE(m.OnpuData[1].OnpuAttr & kAttrSlurMask);
                  }},
        PopUpCase{"StemsFlip", "menuPupNoteFubi",
                  [](const OnpuRec& b, const SyosetsuRec& m) {
                      EXPECT_NE(m.OnpuData[1].OnpuAttr & kAttrStemDownMask,
                                b.OnpuAttr & kAttrStemDownMask);
                  }},
        PopUpCase{"JoinBeams", "menuPupNoteFubiRenketsu",
                  [](const OnpuRec&, const SyosetsuRec& m) {
                      EXPECT_TRUE(m.OnpuData[1].OnpuAttr & kAttrJoinBeamMask);
                  }},
        PopUpCase{"ToRest", "menuPupNoteChgKyufu",
                  [](const OnpuRec&, const SyosetsuRec& m) {
                      EXPECT_TRUE(IsKyufu(m.OnpuData[1]));
                      EXPECT_EQ(m.OnpuData[1].OnpuType[1], kShibuKyufu);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The note menu's semitone items stop at the palette's first and last fret.
TEST_F(RowMouse, SemitonesStopAtTheFirstAndTheLastFret) {
    openRow();
    const struct {
        int fret;
        const char* item;
        int expected;
    } cases[] = {{21, "menuPupNoteAugu", 22},
                 {22, "menuPupNoteAugu", 22},
                 {1, "menuPupNoteFlat", 0},
                 {0, "menuPupNoteFlat", 0}};
    for (const auto& c : cases) addNote({{2, c.fret}});
    ASSERT_EQ(measure(0).OnpuCount, 4);
    state().ToolMode = kToolSelect;
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        SCOPED_TRACE(std::to_string(c.fret) + " " + c.item);
        ASSERT_EQ(note(0, n).Flet[2], c.fret);
        click(columnX(0, n), tabLine(2));
        ASSERT_NE(palette().selectedNote(), nullptr);
        noteMenuItem(0, n, tabLine(2), QString::fromLatin1(c.item));
        EXPECT_EQ(note(0, n).Flet[2], c.expected);
        EXPECT_EQ(note(0, n).Exist[2], 255);
    }
}

// A note turned into a rest keeps the marks and frets of its other strings, and is drawn exactly
// as the rest the rests page makes, whose other strings are silent: no fret number, no head.
TEST_F(RowMouse, ANoteTurnedIntoARestIsDrawnAsARest) {
    openRow();
    addNote({{2, 5}, {3, 7}});
    addNote({{1, 3}});
    ReDrawTAB(RedrawScope::WholeRow);
    QApplication::processEvents();
    const QImage asNote = w->grab().toImage();
    state().ToolMode = kToolSelect;
    click(columnX(0, 1), tabLine(2));
    noteMenuItem(0, 1, tabLine(2), QStringLiteral("menuPupNoteChgKyufu"));
    const OnpuRec turned = note(0, 1);
    ASSERT_TRUE(IsKyufu(turned));
    EXPECT_EQ(turned.Exist[2], 255);
    EXPECT_EQ(turned.Flet[3], 7);
    EXPECT_EQ(turned.OnpuTick[1], 24);
    ReDrawTAB(RedrawScope::WholeRow);
    QApplication::processEvents();
    const QImage shown = w->grab().toImage();
    EXPECT_NE(shown, asNote);

    for (int str = 2; str <= 4; ++str) note(0, 1).Exist[str] = 0;
    ReDrawTAB(RedrawScope::WholeRow);
    QApplication::processEvents();
    EXPECT_EQ(w->grab().toImage(), shown);
}

TEST_F(RowMouse, SharpAndFlatNotationMovesTheHeadAndTwiceGivesItBack) {
    openRow();
    addNote({{2, 2}});  // C# on the second string: a head with an accidental
    const OnpuRec before = note(0, 1);
    ASSERT_NE(before.Sign5Sen[2] & 0x60, 0);
    state().ToolMode = kToolSelect;
    click(columnX(0, 1), tabLine(2));
    noteMenuItem(0, 1, tabLine(2), QStringLiteral("menuPupNoteAttr"));
    EXPECT_NE(note(0, 1).Sign5Sen[2], before.Sign5Sen[2]);
    EXPECT_EQ(note(0, 1).Flet, before.Flet);
    click(columnX(0, 1), tabLine(2));
    noteMenuItem(0, 1, tabLine(2), QStringLiteral("menuPupNoteAttr"));
    EXPECT_EQ(note(0, 1).Sign5Sen[2], before.Sign5Sen[2]);
    EXPECT_EQ(note(0, 1).Line5Sen[2], before.Line5Sen[2]);
}

// The application-wide pointer's picture against the note tool's plain one: the ink it adds
// (the accidental) and where the head is.
struct PointerInk {
    int signPixels = 0;
    double signRow = 0;  // their mean row
    int headRow = -1;    // the head's middle row below the hot spot
};

QImage pointerImage() {
    const QCursor* pointer = QApplication::overrideCursor();
    return pointer ? pointer->pixmap().toImage() : QImage();
}

PointerInk inkOfPointer(const QImage& plain) {
    PointerInk ink;
    const QCursor* pointer = QApplication::overrideCursor();
    if (!pointer) return ink;
    const QImage image = pointerImage();
    const QPoint hot = pointer->hotSpot();
    std::vector<int> headRows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) < 128) continue;
            if (!plain.valid(x, y) || qAlpha(plain.pixel(x, y)) < 128) {
                ++ink.signPixels;
                ink.signRow += y;
            }
            if (x == hot.x() + 3 && y > hot.y() + 3) headRows.push_back(y);
        }
    }
    if (ink.signPixels) ink.signRow /= ink.signPixels;
    if (!headRows.empty()) ink.headRow = (headRows.front() + headRows.back()) / 2;
    return ink;
}

int darkPixels(glyphs::GlyphId id) {
    const QImage glyph = glyphs::glyphImage(id);
    int n = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) n += qGray(glyph.pixel(x, y)) <= 127;
    }
    return n;
}

TEST_F(RowMouse, TheAccidentalModesGiveTheNoteToolTheirPointer) {
    openRow();
    QAction* noteTool = main->toolButton("note");
    noteTool->trigger();
    ASSERT_EQ(state().ToolMode, kTool5Sen);
    const QImage plain = pointerImage();  // no accidental at start
    ASSERT_FALSE(plain.isNull());
    const struct {
        int item;
        int signPixels;
    } modes[] = {{1, darkPixels(glyphs::GlyphId::picSharp)},
                 {2, darkPixels(glyphs::GlyphId::picFlat)},
                 {0, 0}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.item);
        QAction* item = PopUpAction(QStringLiteral("menuHanon(%1)").arg(m.item));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isVisible());
        item->trigger();
        EXPECT_EQ(state().HanonMode, m.item + 1);
        EXPECT_TRUE(item->isChecked());
        const PointerInk ink = inkOfPointer(plain);
        EXPECT_EQ(ink.signPixels, m.signPixels);
        if (m.signPixels) {
            // The sign stands beside the head, as on the staff.
            EXPECT_GT(ink.headRow, 0);
            EXPECT_NEAR(ink.signRow, ink.headRow, 4);
        }
    }
    // A mode chosen while another tool is in use shows on the note tool's next choice.
    noteTool->trigger();
    ASSERT_EQ(state().ToolMode, kToolSelect);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    PopUpAction(QStringLiteral("menuHanon(2)"))->trigger();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    noteTool->trigger();
    EXPECT_EQ(inkOfPointer(plain).signPixels, darkPixels(glyphs::GlyphId::picFlat));
    noteTool->trigger();
}

TEST_F(RowMouse, TheFretItemOnAnEmptyTabPlaceMakesANoteThere) {
    openRow();
    state().ToolMode = kToolSelect;
    const double x = measureX(2, 0.4);
    click(x, tabLine(3));
    ASSERT_TRUE(w->labFletEdit.Visible);
    const LabelControl cursor = w->labFletEdit;
    click(cursor.Left + cursor.Width / 2, cursor.Top + cursor.Height / 2, Qt::RightButton);
    ASSERT_TRUE(PopUpMenu(2)->isVisible());
    PopUpMenu(2)->hide();
    PopUpAction(QStringLiteral("menuPupFletNo(8)"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(measure(2).OnpuCount, 1);
    EXPECT_EQ(note(2, 1).Exist[3], 255);
    EXPECT_EQ(note(2, 1).Flet[3], 7);
    EXPECT_EQ(state().NewOnpuFlag, 0);
}

// The fret item's new note goes where the string-line marker stands, kept in the palette's
// BeforeX and BeforeY: a press just right of a bar line puts the marker's left edge, and so the
// note, into the measure before the line.
TEST_F(RowMouse, TheFretItemsNewNoteGoesToTheMarkersLeftEdge) {
    openRow();
    state().ToolMode = kToolSelect;
    const double bar = pos().SyosetsuPos[2].Left;
    click(bar + 30, tabLine(3));
    const LabelControl cursor = w->labFletEdit;
    ASSERT_TRUE(cursor.Visible);
    ASSERT_GT(state().LastMouseX, bar);
    ASSERT_LT(cursor.Left, bar);
    click(cursor.Left + cursor.Width / 2, cursor.Top + cursor.Height / 2, Qt::RightButton);
    ASSERT_TRUE(PopUpMenu(2)->isVisible());
    PopUpMenu(2)->hide();
    PopUpAction(QStringLiteral("menuPupFletNo(8)"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(measure(2).OnpuCount, 0);
    ASSERT_EQ(measure(1).OnpuCount, 1);
    EXPECT_EQ(note(1, 1).Flet[3], 7);
    EXPECT_EQ(palette().BeforeX.Caption.toDouble(), cursor.Left);
    EXPECT_EQ(palette().BeforeY.Caption.toDouble(), cursor.Top);
}

// The fret item changes the string under the press and nothing else of the note, also when the
// palette's fret window has to move for the new fret or cannot show all of the note's frets.
struct FretItemCase {
    const char* name;
    std::vector<std::pair<int, int>> note;  // string, fret
    int string;
    const char* item;
    std::vector<int> frets;  // strings 1..4 afterwards, -1 silent
};
void PrintTo(const FretItemCase& c, std::ostream* os) { *os << c.name; }

class RowMouseFretItem : public RowMouse, public ::testing::WithParamInterface<FretItemCase> {};

TEST_P(RowMouseFretItem, ChangesOnlyTheStringUnderThePress) {
    const FretItemCase& c = GetParam();
    openRow();
    VxSetFlet& p = palette();
    p.EndSelection();
    p.ClearFlet();
    for (auto [str, fret] : c.note) p.SetFletPosNo(static_cast<int16_t>(str), fret + 1);
    state().SyosetsuIndex = 0;
    p.cmdAdd_Click();
    QApplication::processEvents();
    ASSERT_EQ(measure(0).OnpuCount, 1);
    for (auto [str, fret] : c.note) ASSERT_EQ(note(0, 1).Flet[str], fret) << str;

    state().ToolMode = kToolSelect;
    click(columnX(0, 1), tabLine(c.string));
    ASSERT_NE(palette().selectedNote(), nullptr);
    noteMenuItem(0, 1, tabLine(c.string), QString::fromLatin1(c.item));

    ASSERT_EQ(measure(0).OnpuCount, 1);
    for (int str = 1; str <= 4; ++str) {
        const int expected = c.frets[str - 1];
        if (expected < 0) {
            EXPECT_NE(note(0, 1).Exist[str], 255) << "string " << str;
        } else {
            EXPECT_EQ(note(0, 1).Exist[str], 255) << "string " << str;
            EXPECT_EQ(note(0, 1).Flet[str], expected) << "string " << str;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, RowMouseFretItem,
    ::testing::Values(
        FretItemCase{"Fret16", {{1, 0}, {2, 3}}, 1, "menuPupFletNo(17)", {16, 3, -1, -1}},
        FretItemCase{"Fret22BeyondTheOtherFretsWindow",
                     {{1, 0}, {2, 3}},
                     1,
                     "menuPupFletNo(23)",
                     {22, 3, -1, -1}},
        FretItemCase{
            "Fret5OnAnotherString", {{1, 0}, {2, 3}}, 3, "menuPupFletNo(6)", {0, 3, 5, -1}},
        FretItemCase{"Clear", {{1, 0}, {2, 3}}, 1, "menuPupFlet_Clear", {-1, 3, -1, -1}},
        FretItemCase{"NextToAFretTheWindowCannotShow",
                     {{1, 20}, {2, 0}},
                     3,
                     "menuPupFletNo(3)",
                     {20, 0, 2, -1}},
        FretItemCase{"ClearAFretTheWindowCannotShow",
                     {{1, 20}, {2, 0}},
                     1,
                     "menuPupFlet_Clear",
                     {-1, 0, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing places a note in which no string sounds, no tie carries a length and no slur starts.
struct EmptyNoteCase {
    const char* name;
    std::function<void(RowMouse&)> attempt;
};
void PrintTo(const EmptyNoteCase& c, std::ostream* os) { *os << c.name; }

class RowMouseEmptyNote : public RowMouse, public ::testing::WithParamInterface<EmptyNoteCase> {
public:
    // A press of the select tool on an empty place of TAB line 3 in measure 2, then the note
    // menu's item where the press was.
    void itemAtEmptyPlace(const QString& item) {
        state().ToolMode = kToolSelect;
        click(measureX(2, 0.4), tabLine(3));
        const LabelControl cursor = w->labFletEdit;
        click(cursor.Left + cursor.Width / 2, cursor.Top + cursor.Height / 2, Qt::RightButton);
        PopUpMenu(2)->hide();
        PopUpAction(item)->trigger();
        QApplication::processEvents();
    }
    // The note of measure 0 selected, every fret row of the palette silent, then a button of
    // the palette window.
    void paletteButtonWithEmptyRows(const char* button) {
        state().ToolMode = kToolSelect;
        click(columnX(0, 1), tabLine(1));
        ASSERT_NE(palette().selectedNote(), nullptr);
        for (int16_t str = 1; str <= 4; ++str) palette().SetFletPosNo(str, 0);
        auto* window = dynamic_cast<QWidget*>(&palette());
        ASSERT_NE(window, nullptr);
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
        QApplication::processEvents();
    }
};

TEST_P(RowMouseEmptyNote, IsRefused) {
    openRow();
    addNote({{1, 7}});
    const DanRec before = state().TabData[0];
    GetParam().attempt(*this);
    EXPECT_EQ(state().TabData[0], before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RowMouseEmptyNote,
    ::testing::Values(
        EmptyNoteCase{"PopUpClearOnAnEmptyPlace",
                      [](RowMouse& t) {
                          static_cast<RowMouseEmptyNote&>(t).itemAtEmptyPlace(
                              QStringLiteral("menuPupFlet_Clear"));
                      }},
        EmptyNoteCase{"PasteOfAnEmptyNote",
                      [](RowMouse& t) {
                          loadVxSetFlet().ClearFlet();
                          menuPupNoteCopy_Click();
                          static_cast<RowMouseEmptyNote&>(t).itemAtEmptyPlace(
                              QStringLiteral("menuPupNotePaste"));
                      }},
        EmptyNoteCase{"InsertBefore",
                      [](RowMouse& t) {
                          static_cast<RowMouseEmptyNote&>(t).paletteButtonWithEmptyRows(
                              "cmdInsert_0");
                      }},
        EmptyNoteCase{"InsertAfter",
                      [](RowMouse& t) {
                          static_cast<RowMouseEmptyNote&>(t).paletteButtonWithEmptyRows(
                              "cmdInsert_1");
                      }},
        EmptyNoteCase{"Add",
                      [](RowMouse& t) {
                          static_cast<RowMouseEmptyNote&>(t).paletteButtonWithEmptyRows("cmdAdd");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowMouse, ANoteWithATieAndNoFretIsStillAdded) {
    openRow();
    VxSetFlet& p = palette();
    p.ClearFlet();
    p.chkSlar.setValue(1);
    state().SyosetsuIndex = 0;
    p.cmdAdd_Click();
    ASSERT_EQ(measure(0).OnpuCount, 1);
    EXPECT_TRUE(note(0, 1).OnpuAttr & kAttrTieMask);
}

// A slur is content of its own where a note is placed from the note buffer: a note with the slur
// box ticked and no fret is inserted and pasted. The palette's add and the drag of its preview
// need a fret or the tie box: a slur alone adds nothing and starts no drag.
TEST_F(RowMouse, ANoteWithOnlyASlurIsInsertedAndPastedButNotAddedOrDragged) {
    openRow();
    VxSetFlet& p = palette();
    const auto slurOnly = [&p] {
        p.ClearFlet();
        p.chkSlar2.setValue(1);
    };
    const auto isSlurOnly = [](const OnpuRec& n) {
        for (int str = 1; str <= 4; ++str) {
            if (n.Exist[str] == 255) return false;
        }
        return (n.OnpuAttr & kAttrSlurMask) != 0 && (n.OnpuAttr & kAttrTieMask) == 0;
    };

    slurOnly();
    state().SyosetsuIndex = 0;
    p.cmdAdd_Click();
    QApplication::processEvents();
    EXPECT_EQ(measure(0).OnpuCount, 0);
    EXPECT_FALSE(p.StartDrag());

    addNote({{1, 7}});
    ASSERT_EQ(measure(0).OnpuCount, 1);
    state().ToolMode = kToolSelect;
    click(columnX(0, 1), tabLine(1));
    ASSERT_NE(p.selectedNote(), nullptr);
    slurOnly();
    auto* window = dynamic_cast<QWidget*>(&p);
    ASSERT_NE(window, nullptr);
    window->findChild<QPushButton*>(QStringLiteral("cmdInsert_1"))->click();
    QApplication::processEvents();
    ASSERT_EQ(measure(0).OnpuCount, 2);
    EXPECT_TRUE(isSlurOnly(note(0, 2)));

    p.EndSelection();
    slurOnly();
    p.SetNoteData();
    menuPupNoteCopy_Click();
    click(measureX(2, 0.4), tabLine(3));
    const LabelControl cursor = w->labFletEdit;
    click(cursor.Left + cursor.Width / 2, cursor.Top + cursor.Height / 2, Qt::RightButton);
    PopUpMenu(2)->hide();
    PopUpAction(QStringLiteral("menuPupNotePaste"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(measure(2).OnpuCount, 1);
    EXPECT_TRUE(isSlurOnly(note(2, 1)));
}

TEST_F(RowMouse, PasteBeforeACopyDoesNothingAndAfterOneGoesWhereThePressWas) {
    openRow();
    state().ToolMode = kToolSelect;
    auto pasteAt = [&](int m) {
        click(measureX(m, 0.4), tabLine(3));
        const LabelControl cursor = w->labFletEdit;
        click(cursor.Left + cursor.Width / 2, cursor.Top + cursor.Height / 2, Qt::RightButton);
        PopUpMenu(2)->hide();
        PopUpAction(QStringLiteral("menuPupNotePaste"))->trigger();
        QApplication::processEvents();
    };
    const DanRec empty = state().TabData[0];
    pasteAt(1);
    EXPECT_EQ(state().TabData[0], empty);

    addNote({{1, 7}});
    click(columnX(0, 1), tabLine(1));
    noteMenuItem(0, 1, tabLine(1), QStringLiteral("menuPupNoteCopy"));
    pasteAt(3);
    ASSERT_EQ(measure(3).OnpuCount, 1);
    EXPECT_EQ(note(3, 1).Flet[1], 7);
    EXPECT_EQ(measure(1).OnpuCount, 0);
}

// Selecting and copying a note, then selecting another, moves the last press onto them; the
// paste still goes to the string-line marker, which stayed in measure 3. The column selected
// before the paste is no longer the palette's to update: 更新 is off.
TEST_F(RowMouse, PasteGoesToTheMarkerNotToTheLastPress) {
    openRow();
    addNote({{1, 5}});
    addNote({{2, 3}});
    state().ToolMode = kToolSelect;
    click(measureX(3, 0.4), tabLine(3));
    const LabelControl cursor = w->labFletEdit;
    click(columnX(0, 1), tabLine(1));
    noteMenuItem(0, 1, tabLine(1), QStringLiteral("menuPupNoteCopy"));
    click(columnX(0, 2), tabLine(2));
    ASSERT_TRUE(palette().cmdUpdate.Enabled);
    click(cursor.Left + cursor.Width / 2, cursor.Top + cursor.Height / 2, Qt::RightButton);
    ASSERT_TRUE(PopUpMenu(2)->isVisible());
    PopUpMenu(2)->hide();
    PopUpAction(QStringLiteral("menuPupNotePaste"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(measure(0).OnpuCount, 2);
    ASSERT_EQ(measure(3).OnpuCount, 1);
    EXPECT_EQ(note(3, 1).Flet[1], 5);
    EXPECT_FALSE(palette().cmdUpdate.Enabled);
}

TEST_F(RowMouse, TheMarkMenuDeletesTheMarkItWasOpenedOn) {
    openRow();
    state().ToolMode = kToolRepMark;
    click(3000, 1200);
    state().ToolMode = kToolRepMark;
    click(6000, 1200);
    ASSERT_TRUE(w->picRepMark.exists(2));
    const PictureControl first = w->picRepMark[1];
    click(first.Left + first.Width / 2, first.Top + first.Height / 2, Qt::RightButton);
    ASSERT_TRUE(PopUpMenu(3)->isVisible());
    PopUpMenu(3)->hide();
    PopUpAction(QStringLiteral("menuPupRepDel"))->trigger();
    EXPECT_FALSE(w->picRepMark.exists(1));
    EXPECT_TRUE(w->picRepMark[2].Visible);
    // A mark placed afterwards comes after the others.
    state().ToolMode = kToolRepMark;
    click(9000, 1200);
    ASSERT_TRUE(w->picRepMark.exists(3));
    EXPECT_EQ(w->picRepMark[3].Left, 9000);
    EXPECT_EQ(w->picRepMark[2].Left, 6000);
}

TEST_F(RowMouse, TheRowMenuClearsAMeasure) {
    openRow();
    addNote({{1, 1}});
    click(measureX(2), staffLine(1), Qt::RightButton);
    ASSERT_TRUE(PopUpMenu(1)->isVisible());
    PopUpMenu(1)->hide();
    EXPECT_FALSE(PopUpAction(QStringLiteral("menuPupDeleteSyousetsu(4)"))->isVisible());
    PopUpAction(QStringLiteral("menuPupDeleteSyousetsu(0)"))->trigger();
    EXPECT_EQ(measure(0).OnpuCount, 0);
}

// --- Edit menu ---

TEST_F(RowMouse, PlaceThenUndoTwiceGivesBackTheRow) {
    openRow();
    state().ToolMode = kTool5Sen;
    click(measureX(0), staffLine(2));
    const DanRec one = state().TabData[0];
    ASSERT_EQ(one.SyosetsuData[0].OnpuCount, 1);
    click(measureX(0), staffLine(3));
    ASSERT_EQ(measure(0).OnpuCount, 2);
    trigger("mnuEditUndo");
    EXPECT_EQ(state().TabData[0], one);
    trigger("mnuEditUndo");
    EXPECT_EQ(state().TabData[0], one);
    int shownColumns = 0;
    w->labInx[0].forEach([&](int i, ColumnMarker& l) { shownColumns += i >= 1 && l.Visible; });
    EXPECT_EQ(shownColumns, 1);
}

TEST_F(RowMouse, UndoWithoutACopyOrWithoutARowChangesNothing) {
    openRow();
    const DanRec fresh = state().TabData[0];
    trigger("mnuEditUndo");
    EXPECT_EQ(state().TabData[0], fresh);

    state().ToolMode = kTool5Sen;
    click(measureX(0), staffLine(2));
    const DanRec placed = state().TabData[0];
    state().AskSaveFlag = 0;
    trigger("mnuFileClose");
    ASSERT_TRUE(rows().empty());
    trigger("mnuEditUndo");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(state().TabData[0], placed);
}

}  // namespace
