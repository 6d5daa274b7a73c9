// The row dialogs in the running editor: measure chords, measure copy, text labels, repeat and
// end marks, key and transposition, opened from their menu items on real row windows.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>

#include "core/chord_name.h"
#include "core/messages.h"
#include "core/quorim_binding.h"
#include "core/tuning.h"
#include "dialogs_fixture.h"
#include "documents/row_windows.h"
#include "documents/tab_file.h"
#include "mainwindow/chord_dialog.h"
#include "mainwindow/copy_dialog.h"
#include "mainwindow/edit_commands.h"
#include "mainwindow/key_dialog.h"
#include "mainwindow/rep_mark.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "mainwindow/settings_menus.h"
#include "mainwindow/text_dialog.h"
#include "mainwindow/tuning_dialog.h"
#include "program_fixture.h"
#include "render/row_picture.h"
#include "row_dialogs_fixture.h"
#include "rowwindow/palette_window.h"
#include "rowwindow/tool_windows.h"
#include "support/copy_dialog_drive.h"
#include "support/focus_keys.h"
#include "windowmodels/row_drawing.h"

namespace {

// The handler given to onModal runs while the dialog is open, and trigger returns once the handler
// has closed it. So what the dialog shows is checked inside the handler, and what it stored is
// checked after trigger.
TEST_F(RowDialogsTest, ChordDialogOfThreeMeasuresShowsThreeFramesAndOkWritesTheNames) {
    ASSERT_NE(newRow(3), nullptr);
    // Sets the last measure's position apart, so that the check of position(0) rests on this
    // measure and not on what a new row starts with. OK later writes the one chosen position to
    // all three measures.
    measure(2).ChordPos = 0;
    onModal<VxSyousets>([](VxSyousets& d) {
        // The dialog has eight frames whatever the row's length. A row of three shows frames 0 to
        // 2 and hides 3 to 7. isVisibleTo asks about the frame itself and does not depend on the
        // dialog being on the screen.
        for (int m = 0; m <= 7; ++m) EXPECT_EQ(d.frame(m)->isVisibleTo(&d), m < 3) << m;
        EXPECT_TRUE(d.position(0)->isChecked());  // the last measure's position
        EXPECT_FALSE(d.findChild<QPushButton*>("cmdAutoChord")->isEnabled());  // six strings
        d.chordBox(0)->setText("Am7");
        // Each measure has two name boxes, numbered straight through, so box 5 is measure 5 / 2 =
        // 2 and its name 5 % 2 = 1. That is the ChordName[1] of measure 2 read below.
        d.chordBox(5)->setText("G");
        d.position(1)->setChecked(true);
        d.findChild<QPushButton*>("OK")->click();
    });
    trigger("mnuSeteiSyosetsu");
    EXPECT_EQ(measure(0).ChordName[0], "Am7");
    EXPECT_EQ(measure(2).ChordName[1], "G");
    for (int m = 0; m < 3; ++m) EXPECT_EQ(measure(m).ChordPos, 1) << m;
    const RowWindow* row = rows().front();
    ASSERT_TRUE(row->labChord.exists(1));
    EXPECT_EQ(row->labChord[1].Caption, "Am7");
    EXPECT_TRUE(row->labChord[1].Visible);
}

// Boxes 0 and 1 both belong to measure 0, so its two chords become notes 1 and 2 there. Box 2 is
// the first name of measure 1, which gets no note because its name is unknown.
TEST_F(RowDialogsTest, ChordNotesOnUkuleleAppendFingeringsAndSkipAnUnknownName) {
    ASSERT_NE(newRow(4, 1), nullptr);
    ASSERT_EQ(state().LineCnt, 3);
    bool stillOpen = false;
    onModal<VxSyousets>([&](VxSyousets& d) {
        d.chordBox(0)->setText("C");
        d.chordBox(1)->setText("G7");
        d.chordBox(2)->setText("H7");
        d.findChild<QPushButton*>("cmdAutoChord")->click();
        // The state is noted here because the button must leave the dialog open and usable, and
        // after reject() there is nothing left to ask. The notes stay in the row although the
        // dialog is then dismissed, while the names typed are dropped.
        stillOpen = d.isVisible() && d.isEnabled();
        d.reject();
    });
    trigger("mnuSeteiSyosetsu");
    EXPECT_TRUE(stillOpen);

    // Works out the expected frets from the same chord table the dialog's button draws on, so the
    // test holds no fret numbers of its own.
    auto fingering = [](const QString& name) {
        int32_t root = 0;
        QString type;
        SplitChordName(name, root, type);
        std::array<int32_t, 4> frets{};
        // The type is padded with blanks to ten characters before the lookup. A result of 0 would
        // mean that no fingering was found, and the frets would then prove nothing.
        EXPECT_NE(quorim::GetChord(root, type.leftJustified(10, ' '), 0, frets), 0)
            << name.toStdString();
        return frets;
    };
    ASSERT_EQ(measure(0).OnpuCount, 2);
    const std::array<int32_t, 4> c = fingering("C");
    const std::array<int32_t, 4> g7 = fingering("G7");
    // If both chords had the same frets, the loop could not tell note 1 from note 2, and a wrong
    // order would pass.
    ASSERT_NE(c, g7);
    for (int s = 1; s <= 4; ++s) {
        // Strings in a note count from 1 and the fingering array from 0, hence s - 1.
        EXPECT_EQ(measure(0).OnpuData[1].Flet[s], c[s - 1]) << s;
        EXPECT_EQ(measure(0).OnpuData[2].Flet[s], g7[s - 1]) << s;
        EXPECT_EQ(measure(0).OnpuData[2].Exist[s], 255) << s;
    }
    EXPECT_EQ(measure(1).OnpuCount, 0);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains("H7"));
    // The names were not stored.
    EXPECT_EQ(measure(0).ChordName[0], "");
}

// On the flat mandolin the table's fingerings of D and G sound other chords: コード反映 places
// neither and says why, and places the names it has no fingering for on no tuning.
TEST_F(RowDialogsTest, ChordNotesOnTheMandolinPlaceNoFingeringThatSoundsAnotherChord) {
    // Boxes 0, 2 and 4 are the first names of measures 0, 1 and 2. Measure 3 has no name and must
    // stay empty as well.
    ASSERT_NE(newRow(4, 4), nullptr);
    ASSERT_EQ(state().GakkiCode, 4);
    onModal<VxSyousets>([&](VxSyousets& d) {
        d.chordBox(0)->setText("D");
        d.chordBox(2)->setText("G");
        d.chordBox(4)->setText("H7");
        d.findChild<QPushButton*>("cmdAutoChord")->click();
        d.reject();
    });
    trigger("mnuSeteiSyosetsu");
    for (int m = 0; m < 4; ++m) EXPECT_EQ(measure(m).OnpuCount, 0) << m;
    // The reasons are reported apart: the first message lists the name without a fingering, the
    // second joins the names whose fingering sounds another chord.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[0].contains("H7"));
    EXPECT_TRUE(messages()[1].contains("D、G")) << messages()[1].toStdString();
}

// The button must not take an empty redraw for a reason to stop: the chords of later measures
// still have to be placed when the first measure draws nothing.
TEST_F(RowDialogsTest, ChordNotesGoOnPastMeasuresThatDrawNothing) {
    ASSERT_NE(newRow(4, 1), nullptr);
    // The layout without a rhythm line and no staff notes: a measure's redraw draws nothing.
    main->mnuViewDrawNote.Checked = false;
    // The five menu items are one choice, so the loop clears the other four while it checks item
    // 4. SyncRowLayout then has to run for the rows to take up the changed menu state.
    for (int i = 0; i <= 4; ++i) main->mnuSeteiPosRhythm[i].Checked = i == 4;
    main->SyncRowLayout();
    onModal<VxSyousets>([](VxSyousets& d) {
        d.chordBox(0)->setText("C");
        d.chordBox(2)->setText("F");
        // Box 7 is the second name of measure 3, whose first name stays empty. The measure still
        // gets its one note, and measure 2, with both boxes empty, gets none.
        d.chordBox(7)->setText("G7");
        d.findChild<QPushButton*>("cmdAutoChord")->click();
        d.reject();
    });
    trigger("mnuSeteiSyosetsu");
    // Proves the premise: with this layout drawing the first measure gives an empty result.
    // Without this check the test could pass on a layout that does draw.
    ASSERT_FALSE(rowDrawing().PutSyosetsu(0, 0).has_value());
    EXPECT_EQ(measure(0).OnpuCount, 1);
    EXPECT_EQ(measure(1).OnpuCount, 1);
    EXPECT_EQ(measure(2).OnpuCount, 0);
    EXPECT_EQ(measure(3).OnpuCount, 1);
    EXPECT_TRUE(box.shown.empty());
}

class CopyDialogTest : public RowDialogsTest {
protected:
    // The fixture registers only the commands of the row dialogs, so the edit commands are added
    // before the menu item is triggered. The copy window is not modal: trigger returns while it is
    // open, and the test goes on working with it.
    VxCopyDialog* openCopy() {
        RegisterEditCommands(*main);
        trigger("mnuEditCopy");
        return ShownCopyDialog(main.get());
    }
    static void choose(QComboBox* list, int row) { ChooseRow(list, row); }
    // Hands the target a drop made in the test, without moving the mouse. The type can be replaced
    // to offer data that the copy window has to ignore.
    static void drop(QWidget* target, const QByteArray& text,
                     const QString& type = kMeasureMimeType) {
        QMimeData data;
        data.setData(type, text);
        DropOn(target, data);
    }
};

// Three rows of four measures, with a single note at fret 7 in measure 1 of the last row. Every
// other measure is empty, so a count of 1 elsewhere can only come from a copy.
TEST_F(CopyDialogTest, DroppingAMeasureOnATargetBoxCopiesItAndAClosedRowTakesNothing) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(newRow(4), nullptr);
    putNote(2, 1, 7);
    VxCopyDialog* dialog = openCopy();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->targetList()->count(), 3);

    choose(dialog->sourceList(), 2);
    // The caller owns the data returned here, so it is held in a unique_ptr. Its text is the
    // source row's index followed by the measure's index: row 2 and measure 1 give "21".
    std::unique_ptr<QMimeData> dragged(dialog->dragData(1));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->data(kMeasureMimeType), "21");
    EXPECT_FALSE(dragged->hasText());  // a private format only

    // Choosing a target row also makes its window the current one. The titles count rows from 1
    // while the indexes count from 0, so index 0 is the row titled 1段目.
    choose(dialog->targetList(), 0);
    EXPECT_EQ(CurDanForm(), row("1段目"));
    drop(dialog->box(1, 3), "21", "text/plain");  // not ours
    EXPECT_EQ(state().TabData[0].SyosetsuData[3].OnpuCount, 0);
    // The same text as the refused drop above, now in the private format. The two drops differ in
    // nothing but the type, so the type alone decides.
    drop(dialog->box(1, 3), "21");
    ASSERT_EQ(state().TabData[0].SyosetsuData[3].OnpuCount, 1);
    EXPECT_EQ(state().TabData[0].SyosetsuData[3].OnpuData[1].Flet[1], 7);
    EXPECT_TRUE(dialog->isEnabled());

    // Row 2 closes while the dialog still lists it.
    choose(dialog->targetList(), 1);
    // Closing a changed row asks whether to save it, so the answer has to be waiting before Unload
    // is called.
    box.answer(7);  // not saved
    row("2段目")->Unload();
    QApplication::processEvents();
    drop(dialog->box(1, 2), "21");
    EXPECT_EQ(state().TabData[1].SyosetsuData[2].OnpuCount, 0);
    // A measure beyond the target row's count is refused too.
    choose(dialog->targetList(), 0);
    // "27" names measure 7 of row 2, but the rows here have measures 0 to 3 only. The target keeps
    // the fret 7 copied into it earlier.
    drop(dialog->box(1, 3), "27");
    EXPECT_EQ(state().TabData[0].SyosetsuData[3].OnpuData[1].Flet[1], 7);
}

// The palette's activation puts the open copy window below it; the activation of the main window
// or of the dialog itself leaves it where it was put. Where directly below the palette would be
// off the screen, the window goes to the nearest spot on it that is clear of the current row.
TEST_F(CopyDialogTest, ThePaletteActivatedPutsTheCopyWindowBelowIt) {
    RowWindow* row = newRow(4);
    ASSERT_NE(row, nullptr);
    auto* palette = dynamic_cast<PaletteWindow*>(vxSetFletInstance());
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->isVisible());
    VxCopyDialog* dialog = openCopy();
    ASSERT_NE(dialog, nullptr);
    const QRect screen = palette->screen()->availableGeometry();
    // The row's window lies inside the main window, so its corner is mapped to screen coordinates.
    // Only then can it be compared with the frame of the copy window, which is placed on the
    // screen.
    const QRect rowFrame(row->subWindow()->mapToGlobal(QPoint(0, 0)), row->subWindow()->size());
    // Activation reaches the application through the window system some time after the request, so
    // the helper waits for it. It returns false when the window has not become active in time.
    const auto activate = [](QWidget* window) {
        window->activateWindow();
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; });
    };

    // Moved by a person, the palette near the foot of the screen: directly below it is off the
    // screen.
    MoveFrameTo(palette, QPoint(screen.left() + 40,
                                screen.bottom() - palette->frameGeometry().height() - 10));
    // A known position at the corner. The loop shows that activating the main window or the dialog
    // itself leaves it there, so the later move can come only from the palette's activation.
    dialog->move(0, 0);
    for (QWidget* other : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(dialog)}) {
        ASSERT_TRUE(activate(other));
        EXPECT_EQ(dialog->pos(), QPoint(0, 0)) << other->objectName().toStdString();
    }
    ASSERT_TRUE(activate(palette));
    const QRect placed = dialog->frameGeometry();
    EXPECT_NE(placed.topLeft(), QPoint(0, 0));
    EXPECT_TRUE(screen.contains(placed));
    // Being on the screen is not enough: the spot must also leave the row being worked on
    // uncovered.
    EXPECT_FALSE(placed.intersects(rowFrame));
}

TEST_F(RowDialogsTest, TextDialogOkSetsTextFontAndSizeAndCancelKeepsTheLabel) {
    RowWindow* window = newRow(4);
    ASSERT_NE(window, nullptr);
    // The handler is set before LoadTextBox, because that call opens the dialog itself and returns
    // only after it is closed.
    onModal<VxTextIN>([](VxTextIN& d) {
        EXPECT_EQ(d.textBox()->text(), "");
        EXPECT_EQ(d.fontList()->currentText(), "ＭＳ Ｐゴシック");
        EXPECT_EQ(d.sizeBox()->text(), "10");  // the template's 9.75 points, whole
        d.textBox()->setText("サビ");
        d.fontList()->setCurrentIndex(1);
        // setCurrentIndex does not emit textActivated, which Qt sends only for a choice made by
        // the user. It is emitted by hand so that the dialog takes the font as if it had been
        // picked.
        emit d.fontList()->textActivated(d.fontList()->currentText());
        d.sizeBox()->clear();
        d.sizeBox()->setFocus();
        // The letter and the point are dropped as they are typed, so "1a.4" leaves "14". The text
        // box takes the new size at once.
        QTest::keyClicks(d.sizeBox(), "1a.4");
        EXPECT_EQ(d.sizeBox()->text(), "14");
        EXPECT_EQ(d.textBox()->font().pointSizeF(), 14);
        // Backspace is discarded like the other keys that are no digit; Delete still works.
        QTest::keyClick(d.sizeBox(), Qt::Key_Backspace);
        EXPECT_EQ(d.sizeBox()->text(), "14");
        // The cursor stands after the 4. Left puts it before that digit, and Delete then removes
        // it, which leaves "1".
        QTest::keyClick(d.sizeBox(), Qt::Key_Left);
        QTest::keyClick(d.sizeBox(), Qt::Key_Delete);
        EXPECT_EQ(d.sizeBox()->text(), "1");
        QTest::keyClicks(d.sizeBox(), "4");
        EXPECT_EQ(d.sizeBox()->text(), "14");
        // setText skips the key filter, so 0 does reach the box. OK must pass over it and keep the
        // last valid size, the 14 checked below.
        d.sizeBox()->setText("0");  // pasted: not a font size
        d.findChild<QPushButton*>("OK")->click();
    });
    window->LoadTextBox(1);
    ASSERT_TRUE(window->labText.exists(1));
    EXPECT_EQ(window->labText[1].Caption, "サビ");
    EXPECT_EQ(window->labText[1].font.Name, "ＭＳ Ｐ明朝");
    EXPECT_EQ(window->labText[1].font.Size, 14);

    onModal<VxTextIN>([](VxTextIN& d) {
        EXPECT_EQ(d.textBox()->text(), "サビ");
        EXPECT_EQ(d.sizeBox()->text(), "14");
        EXPECT_EQ(d.fontList()->currentText(), "ＭＳ Ｐ明朝");
        d.textBox()->setText("changed");
        d.findChild<QPushButton*>("Cancel")->click();
    });
    // Opens the dialog again for the existing label. It must start from the label's own text, font
    // and size, and Cancel must leave all of them alone.
    window->ShowTextDialog(1);
    EXPECT_EQ(window->labText[1].Caption, "サビ");

    // A size of a quarter point, as a TAB file may hold it: shown whole, kept on OK untyped.
    window->labText[1].font.Size = 11.25;
    onModal<VxTextIN>([](VxTextIN& d) {
        EXPECT_EQ(d.sizeBox()->text(), "11");
        d.findChild<QPushButton*>("OK")->click();
    });
    window->ShowTextDialog(1);
    // The box shows "11", but as nobody typed in it, OK must not write 11 back over 11.25.
    EXPECT_EQ(window->labText[1].font.Size, 11.25);
}

// A file's texts longer than a line edit keeps by default: a click on the text and OK in its
// dialog, OK in the measure chords dialog and OK in the key dialog, none edited, and the save
// writes the file as it was read.
TEST_F(RowDialogsTest, DialogsClosedWithOkUneditedKeepLongTextsWhole) {
    QFile fixture(QStringLiteral(MORVEL_DOCUMENTS_FIXTURES "/worked_example.tab"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    // A QLineEdit holds at most 32767 characters by default. At 40000 each text would be cut on
    // being shown in such a box, and OK would then store the cut text.
    const QByteArray caption(40000, 'x');
    const QByteArray chord = "C" + QByteArray(40000, '7');
    const QByteArray key = "D" + QByteArray(40000, 'x');
    // Replaces the values in the raw bytes of the file. If a pattern were not found, the short
    // value would stay, and the size checks further down would fail.
    bytes.replace("\"Intro\"", "\"" + caption + "\"");
    bytes.replace("\"C\",\"\",\"G7\"", "\"" + chord + "\",\"\",\"G7\"");
    bytes.replace("\"TAB\",2,1,\"C\"", "\"TAB\",2,1,\"" + key + "\"");
    QFile long_(path("long.tab"));
    ASSERT_TRUE(long_.open(QIODevice::WriteOnly));
    long_.write(bytes);
    long_.close();
    // The answer for the file dialog has to be in place before the wizard opens it.
    dialogs.answer(path("long.tab"));
    throughWizard("mnuFileOpen", "Option1_1");  // four strings
    ASSERT_EQ(rows().size(), 1u);
    ASSERT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    RowWindow* row = rows().front();
    ASSERT_TRUE(row->labText.exists(1));
    ASSERT_EQ(row->labText[1].Caption.size(), caption.size());
    // The row as it would be written before the dialogs open. Comparing it with the same call
    // afterwards covers all fields of the file and not only the three long ones.
    const QByteArray before = TabFileBytes();

    // A click on the text opens its dialog.
    onModal<VxTextIN>([](VxTextIN& d) { d.findChild<QPushButton*>("OK")->click(); });
    const LabelControl& text = row->labText[1];
    // The label's position is kept in the row's own units, and PixelOf turns it into pixels for
    // the mouse. The 100 units added put the click inside the label and not on its edge.
    const QPoint on(PixelOf(text.Left + 100), PixelOf(text.Top + 100));
    QTest::mouseClick(row, Qt::LeftButton, {}, on);
    QApplication::processEvents();
    onModal<VxSyousets>([](VxSyousets& d) { d.findChild<QPushButton*>("OK")->click(); });
    trigger("mnuSeteiSyosetsu");
    onModal<VxKey>([](VxKey& d) { d.findChild<QPushButton*>("OK")->click(); });
    trigger("mnuSeteiKey");
    ASSERT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();

    EXPECT_EQ(row->labText[1].Caption.size(), caption.size());
    EXPECT_EQ(measure(0).ChordName[0].size(), chord.size());
    EXPECT_EQ(state().DanKey[0].size(), key.size());
    EXPECT_EQ(TabFileBytes(), before);
    // Saves under the name the file was opened from, so the long texts are looked for in long.tab
    // itself.
    trigger("mnuFileSave");
    QFile saved(path("long.tab"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray written = saved.readAll();
    EXPECT_TRUE(written.contains("\"" + caption + "\""));
    EXPECT_TRUE(written.contains("\"" + chord + "\""));
    EXPECT_TRUE(written.contains("\"" + key + "\""));
}

// The font size box takes any number of up to three digits, typed or pasted; 0 leaves the size
// as it was. A label of 999 points is composed into the score, saved and read back.
TEST_F(RowDialogsTest, TheTextDialogTakesAnySizeOfUpToThreeDigits) {
    RowWindow* window = newRow(4);
    ASSERT_NE(window, nullptr);
    onModal<VxTextIN>([](VxTextIN& d) {
        d.textBox()->setText("サビ");
        d.sizeBox()->setFocus();
        d.sizeBox()->selectAll();
        // Four digits are typed and the box keeps the first three, so "9999" gives 999.
        QTest::keyClicks(d.sizeBox(), "9999");
        EXPECT_EQ(d.sizeBox()->text(), "999");
        EXPECT_EQ(d.textBox()->font().pointSizeF(), 999);
        // The old text is selected first, so a paste replaces it and is not added to it. A paste
        // that is refused leaves the old text as it was.
        const auto paste = [&d](const char* text) {
            QApplication::clipboard()->setText(QString::fromLatin1(text));
            d.sizeBox()->selectAll();
            d.sizeBox()->paste();
        };
        paste("7a");
        EXPECT_EQ(d.sizeBox()->text(), "999");
        paste("73");
        EXPECT_EQ(d.textBox()->font().pointSizeF(), 73);
        // 0 is accepted as text but not as a size: the box shows "0" while the font stays at 73.
        paste("0");
        EXPECT_EQ(d.sizeBox()->text(), "0");
        EXPECT_EQ(d.textBox()->font().pointSizeF(), 73);
        paste("999");
        d.findChild<QPushButton*>("OK")->click();
    });
    window->LoadTextBox(1);
    ASSERT_TRUE(window->labText.exists(1));
    EXPECT_EQ(window->labText[1].font.Size, 999);

    // A short interval keeps the wait for the composition brief.
    main->Timer1.Interval = 20;
    main->toolButton("Gakufu")->trigger();
    // The score is composed in steps after the button's action returns. It is finished only when
    // the timer has stopped, no composition is running and the score window exists; the wait gives
    // up after 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !main->Timer1.Enabled && !GakufuComposing() && scoreWindow(); }, 20000));
    const QString file = path("big.tab");
    ASSERT_TRUE(WriteTabFile(file));
    // The file is read into a second, new row, so the size of 999 found there comes from the file
    // and not from the label still held by the first row.
    auto* second = dynamic_cast<RowWindow*>(DoFileNew());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(OpenTabFile(0, file));
    ASSERT_TRUE(second->labText.exists(1));
    EXPECT_EQ(second->labText[1].font.Size, 999);
    EXPECT_EQ(second->labText[1].Caption, "サビ");
    for (const QString& m : messages()) ADD_FAILURE() << m.toStdString();
}

// The tuning chosen in チューニング変更 stays in force when a new row or the 小節数 bar reads the
// settings file again: the staff and the sound of the rows written for it stay theirs.
TEST_F(RowDialogsTest, TheTuningChosenOutlastsTheNextReadOfTheSettings) {
    ASSERT_NE(newRow(4), nullptr);
    ASSERT_EQ(state().GakkiCode, 0);
    onModal<VxTuning>([](VxTuning& d) {
        d.option(6)->click();  // Open-D (DADF#AD)
        d.findChild<QPushButton*>("OK")->click();
    });
    trigger("mnuSeteiTuning");
    ASSERT_EQ(state().GakkiCode, 6);
    // In DADF#AD the first and the sixth string are both D, two octaves apart. The open first
    // string gives 26 here and the open sixth gives 2 at the end, a difference of 24 semitones.
    ASSERT_EQ(GetOnpuPitch(0, 0), 26);
    ASSERT_NE(DoFileNew(), nullptr);
    EXPECT_EQ(state().GakkiCode, 6);
    EXPECT_EQ(GetOnpuPitch(0, 0), 26);
    // newRow set the bar to 9 - 4 = 5, so one step less is 4, which stands for five measures. The
    // change of value is what makes the settings be read again.
    main->VScroll1.setValue(static_cast<int16_t>(main->VScroll1.Value - 1));
    EXPECT_EQ(state().GakkiCode, 6);
    EXPECT_EQ(GetOnpuPitch(5, 0), 2);
}

// Sets marks through both forms of the dialog, writes the row to a file and reads it into a second
// row. The flags of both rows are then compared.
TEST_F(RowDialogsTest, RepeatAndEndMarksRoundTripThroughTheTabFile) {
    ASSERT_NE(newRow(4), nullptr);
    trigger("mnuEditRepMark");
    vxRepMarkWindow* picker = markPickerWindow();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());

    onModal<VxRepMark2>([](VxRepMark2& d) {
        EXPECT_EQ(d.windowTitle(), "ﾘﾋﾟｰﾄﾏｰｸ設定");
        EXPECT_FALSE(d.startBox(0)->isVisibleTo(&d));
        EXPECT_FALSE(d.endBox(4)->isVisibleTo(&d));
        d.startBox(2)->setChecked(true);
        d.endBox(3)->setChecked(true);
        d.findChild<QPushButton*>("OK")->click();
    });
    picker->repeatButton(0)->click();
    onModal<VxRepMark2>([](VxRepMark2& d) {
        EXPECT_EQ(d.windowTitle(), "ｴﾝﾄﾞﾏｰｸ設定");
        // The same dialog serves for end marks, where a start has no meaning, so its start boxes
        // are shown disabled.
        EXPECT_FALSE(d.startBox(2)->isEnabled());
        d.endBox(1)->setChecked(true);
        d.findChild<QPushButton*>("OK")->click();
    });
    picker->repeatButton(1)->click();

    // Taken by value, so that nothing done to the rows later can change what the row read back is
    // compared with.
    const DanRec written = state().TabData[0];
    EXPECT_EQ(written.SyosetsuData[1].SyosetsuFlag[4], kTrue);
    EXPECT_EQ(written.SyosetsuData[1].SyosetsuFlag[5], kTrue);
    EXPECT_EQ(written.SyosetsuData[3].SyosetsuFlag[0], kTrue);
    EXPECT_EQ(written.SyosetsuData[3].SyosetsuFlag[1], kTrue);
    EXPECT_EQ(written.SyosetsuData[1].SyosetsuFlag[7], kTrue);
    // The end mark on measure 1 sets flag 7 there and must not bring the repeat's flag 0 with it.
    EXPECT_EQ(written.SyosetsuData[1].SyosetsuFlag[0], kFalse);

    ASSERT_TRUE(WriteTabFile(path("marks.tab")));
    // The new row becomes the current one and has index 1. OpenTabFile fills it, which is why the
    // result is read from TabData[1].
    ASSERT_NE(newRow(4), nullptr);
    ASSERT_TRUE(OpenTabFile(0, path("marks.tab")));
    const DanRec& read = state().TabData[1];
    for (int m = 0; m < 4; ++m) {
        for (int f : {0, 1, 4, 5, 7}) {
            EXPECT_EQ(read.SyosetsuData[m].SyosetsuFlag[f], written.SyosetsuData[m].SyosetsuFlag[f])
                << m << " " << f;
        }
    }
    EXPECT_EQ(read.RepStartFlag, written.RepStartFlag);
}

TEST_F(RowDialogsTest, MarkPickerChoosesTheToolAndClosesWithTheLastRow) {
    ASSERT_NE(newRow(4), nullptr);
    trigger("mnuEditRepMark");
    vxRepMarkWindow* picker = markPickerWindow();
    ASSERT_NE(picker, nullptr);
    // Choosing a mark does two things: its number goes into the Tag of frmRep and the tool changes
    // to mode 4. LoadRepMark later reads the kind from that Tag.
    picker->button(3)->click();
    EXPECT_EQ(picker->frmRep.Tag, "3");
    EXPECT_EQ(state().ToolMode, 4);
    // The mark tool places the chosen kind; the picker then shows no choice.
    rows().front()->LoadRepMark();
    ASSERT_TRUE(rows().front()->picRepMark.exists(1));
    EXPECT_EQ(rows().front()->picRepMark[1].Tag, "3");
    EXPECT_EQ(picker->frmRep.Tag, "9");
    EXPECT_TRUE(picker->button(9)->isChecked());
    // Placing the mark put the choice back to 9, so clicking 3 is a new choice again. Had button 3
    // stayed checked, this click would have changed nothing.
    picker->button(3)->click();  // the same mark again
    EXPECT_EQ(picker->frmRep.Tag, "3");
    picker->button(10)->click();
    EXPECT_EQ(state().ToolMode, 9);

    // A QPointer turns null when its object is destroyed, so it can be asked safely after the row
    // has closed.
    QPointer<vxRepMarkWindow> guard(picker);
    box.answer(7);  // not saved
    rows().front()->Unload();
    QApplication::processEvents();
    // The picker is deleted later and not at once. processEvents does not carry out such deletions
    // at this level, so they are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(vxRepMarkInstance(), nullptr);
}

// The picker reads as a window with its caption and its marks as one named group, which is one
// Tab stop on the chosen mark; the arrows choose the mark beside it in reading order.
TEST_F(RowDialogsTest, MarkPickerIsOneTabStopAndTheArrowsChoose) {
    ASSERT_NE(newRow(4), nullptr);
    trigger("mnuEditRepMark");
    vxRepMarkWindow* picker = markPickerWindow();
    ASSERT_NE(picker, nullptr);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(picker);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("装飾設定"));
    QAccessibleInterface* group =
        QAccessible::queryAccessibleInterface(picker->button(9))->parent();
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("装飾記号"));

    picker->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
    // Focus starts on a button in front of the marks, so that one Tab enters the group. It must
    // land on the chosen mark 9 and not simply on the first button.
    picker->findChild<QWidget*>(QStringLiteral("cmdRepMark_1"))->setFocus();
    ASSERT_TRUE(KeyToFocused(Qt::Key_Tab));
    EXPECT_EQ(FocusedName(), QStringLiteral("optRep_9"));  // なし, chosen
    // The arrows walk one line, 9, 10, 0, 3 and on to 8, with Down and Right going forward and Up
    // and Left back. Up on 9 stays there since the line does not wrap round, and End jumps to 8.
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Up, 9},   {Qt::Key_Right, 10},
                                             {Qt::Key_Down, 0}, {Qt::Key_Down, 3},
                                             {Qt::Key_Left, 0}, {Qt::Key_End, 8}};
    for (const auto& [key, mark] : steps) {
        ASSERT_TRUE(KeyToFocused(key));
        EXPECT_EQ(FocusedName(), QStringLiteral("optRep_%1").arg(mark)) << int(key);
        EXPECT_TRUE(picker->button(mark)->isChecked());
        EXPECT_EQ(picker->frmRep.Tag, QString::number(mark));
    }
    EXPECT_EQ(state().ToolMode, 4);
    // One Tab leaves the group however many marks it holds, and Shift+Tab returns to the chosen
    // mark, now 8.
    ASSERT_TRUE(KeyToFocused(Qt::Key_Tab));
    ASSERT_TRUE(KeyToFocused(Qt::Key_Tab, Qt::ShiftModifier));
    EXPECT_EQ(FocusedName(), QStringLiteral("optRep_8"));
}

// One transposition from a key to another with a single note and a single chord. shift is the
// number of semitones upward that is added to the fret, or -1 when the dialog has to refuse.
struct TranspositionCase {
    const char* from;
    const char* to;  // "" chooses nothing
    int fret;
    int shift;            // -1 refused
    const char* message;  // "*" any one message
    const char* chord = "C";
    const char* moved = nullptr;  // the chord afterwards; nullptr: as the tables move "C"
};

TEST_F(RowDialogsTest, TranspositionMovesFretsAndChordsUpOrIsRefused) {
    // C to A is 9 semitones up, so fret 13 becomes 22 and passes while 14 would become 23 and is
    // refused. Fret 250 would become 259, which a byte stores as 3; the limit therefore has to be
    // tested on the sum before it is stored.
    const TranspositionCase cases[] = {
        {"C", "A", 2, 9, ""},
        {"A", "C", 2, -1, "上行の移行しか行なえません。"},
        {"Am", "B♭m", 2, 1, ""},
        {"C", "", 2, -1, "Ｋｅｙを設定してください。"},
        {"H", "C", 2, -1, "Ｋｅｙを設定してください。"},
        {"C", "A", 13, 9, ""},  // fret 22, the palette's last
        {"C", "A", 14, -1, "移調するとフレットが22を超えるため、移調できません。"},
        {"C", "A", 250, -1, "移調するとフレットが22を超えるため、移調できません。"},
        // A flat typed with the letter b, and keys typed rather than chosen.
        {"F", "G", 2, 2, "", "Bb", "C"},
        {"F", "G", 2, 2, "", "Ebm7", "Fm7"},
        {"D#", "F", 2, 2, ""},
        {"C", "A#", 2, 10, ""},
        {"Am", "C♭m", 2, 2, ""},
        {"D#", "Dx", 2, -1, "Ｋｅｙを設定してください。"},
    };
    ASSERT_NE(newRow(4), nullptr);
    for (const TranspositionCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const QString from = QString::fromUtf8(c.from);
        const QString to = QString::fromUtf8(c.to);
        state().DanKey[0] = from;
        // putNote clears the note and sets the measure's count again, so no case starts from the
        // frets left by the one before.
        putNote(0, 0, c.fret);
        measure(0).ChordName[0] = QString::fromUtf8(c.chord);
        box.shown.clear();
        bool refusedOpen = false;
        onModal<VxKey>([&](VxKey& d) {
            EXPECT_FALSE(d.keyList()->isEnabled());
            EXPECT_EQ(d.targetList()->count(), 15);
            // A key found in the list is chosen and any other is typed, since the box is editable.
            // For an empty key findText's answer is passed on, and -1 leaves nothing chosen.
            const int listed = d.targetList()->findText(to);
            if (listed >= 0 || to.isEmpty()) {
                d.targetList()->setCurrentIndex(listed);
            } else {
                d.targetList()->setEditText(to);
            }
            d.findChild<QPushButton*>("OK")->click();
            // An accepted OK closes the dialog, so being visible still means refused. Cancel must
            // then be pressed, or the dialog would stay open and trigger would not return.
            refusedOpen = d.isVisible();
            if (refusedOpen) d.findChild<QPushButton*>("Cancel")->click();
        });
        trigger("mnuEditItyou");
        if (c.shift < 0) {
            EXPECT_TRUE(refusedOpen);
            ASSERT_EQ(messages().size(), 1);
            if (QString::fromUtf8(c.message) != "*") {
                EXPECT_EQ(messages().front(), QString::fromUtf8(c.message));
            }
            // A refusal is all or nothing: fret, chord name and key are all as they were before
            // the dialog.
            EXPECT_EQ(measure(0).OnpuData[1].Flet[1], c.fret);
            EXPECT_EQ(measure(0).ChordName[0], QString::fromUtf8(c.chord));
            EXPECT_EQ(state().DanKey[0], from);
        } else {
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(measure(0).OnpuData[1].Flet[1], c.fret + c.shift);
            QString chord = QString::fromUtf8(c.moved ? c.moved : "");
            // Without a chord given in the case, the expected name comes from moving "C" by the
            // same number of semitones with the program's own function.
            if (!c.moved) TransChordName("C", chord, static_cast<int16_t>(c.shift));
            EXPECT_EQ(measure(0).ChordName[0], chord);
            EXPECT_EQ(state().DanKey[0], to);
        }
    }
}

// A bass row transposed C -> D -> E -> F# -> G♭ -> A♭ -> B through the dialog: a key that would
// take a fret past the palette's last fret is refused with a message, the dialog stays open and
// Cancel leaves the row and its key as they were.
TEST_F(RowDialogsTest, ABassRowIsTransposedUpToThePalettesLastFretAndNoFurther) {
    ASSERT_NE(newRow(4, 3), nullptr);  // ベース
    ASSERT_EQ(state().GakkiCode, 3);
    state().DanKey[0] = QStringLiteral("C");
    // Measure 0 gets frets 12 and 15, measure 1 a note on two strings at 5 and 3. The 15 is the
    // highest and so the one that decides when the row can go no further.
    putNote(0, 0, 12);
    SyosetsuRec& first = measure(0);
    first.OnpuCount = 2;
    // The second note is a copy of the first, so it needs its own number and its own fret
    // afterwards.
    first.OnpuData[2] = first.OnpuData[1];
    first.OnpuData[2].OnpuNo = 2;
    first.OnpuData[2].Flet[1] = 15;
    putNote(0, 1, 5);
    measure(1).OnpuData[1].Exist[2] = 255;
    measure(1).OnpuData[1].Flet[2] = 3;
    // Each step starts from the key the last one left. From 15 the fret goes to 17, 19 and 21; F#
    // to G♭ is the same pitch, so only the key's name changes. A♭ would give 23 and B, still
    // counted from G♭, 26, both above 22.
    const struct {
        const char* to;
        const char* key;  // the row's key afterwards
        int highest;      // string 1's fret of the second note afterwards
    } steps[] = {{"D", "D", 17},   {"E", "E", 19},   {"F#", "F#", 21},
                 {"G♭", "G♭", 21}, {"A♭", "G♭", 21}, {"B", "G♭", 21}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to);
        box.shown.clear();
        // A snapshot of the whole row, so that a refusal after only some of the notes were moved
        // would show up.
        const DanRec before = state().TabData[0];
        bool refusedOpen = false;
        onModal<VxKey>([&](VxKey& d) {
            d.targetList()->setCurrentIndex(d.targetList()->findText(QString::fromUtf8(step.to)));
            d.findChild<QPushButton*>("OK")->click();
            refusedOpen = d.isVisible();
            if (refusedOpen) d.findChild<QPushButton*>("Cancel")->click();
        });
        trigger("mnuEditItyou");
        EXPECT_EQ(state().DanKey[0], QString::fromUtf8(step.key));
        EXPECT_EQ(measure(0).OnpuData[2].Flet[1], step.highest);
        // A step is refused when the key afterwards is not the one asked for. The conversion to
        // std::string makes this a comparison of the text and not of two pointers.
        const bool refused = std::string(step.to) != step.key;
        EXPECT_EQ(refusedOpen, refused);
        if (refused) {
            EXPECT_EQ(state().TabData[0], before);
            EXPECT_EQ(messages(),
                      QStringList{"移調するとフレットが22を超えるため、移調できません。"});
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
    }
    // The accepted steps add up to 2 + 2 + 2 = 6 semitones: 12 becomes 18, 5 becomes 11 and 3
    // becomes 9. The refused steps add nothing.
    EXPECT_EQ(measure(0).OnpuData[1].Flet[1], 18);
    EXPECT_EQ(measure(1).OnpuData[1].Flet[1], 11);
    EXPECT_EQ(measure(1).OnpuData[1].Flet[2], 9);
}

// One visit to the key dialog: the key the row starts with, what is switched and chosen, the
// button that closes it, and the key and key signature expected afterwards.
struct KeyModeCase {
    const char* name;
    const char* rowKey;
    int switchTo;       // key type clicked after opening, -1 none
    const char* chose;  // typed or chosen after that, nullptr none
    const char* button;
    const char* key;  // the row's key afterwards
    int sharps;       // key signature drawn: sharps, or minus the flats
};
// GoogleTest finds this overload by itself and prints a failing case by its name, where it would
// otherwise print the bytes of the struct.
void PrintTo(const KeyModeCase& c, std::ostream* os) { *os << c.name; }

class KeyMode : public RowDialogsTest, public ::testing::WithParamInterface<KeyModeCase> {};

TEST_P(KeyMode, TheRowKeyStaysShownAcrossTypesAndTheChoiceIsTaken) {
    const KeyModeCase& c = GetParam();
    RowWindow* row = newRow(4);
    ASSERT_NE(row, nullptr);
    state().DanKey[0] = QString::fromUtf8(c.rowKey);
    // A key ending in m is a minor key, and the dialog must open with type 1 checked for it.
    const bool minor = QString::fromUtf8(c.rowKey).endsWith('m');
    bool closed = false;
    onModal<VxKey>([&](VxKey& d) {
        EXPECT_EQ(d.keyType(1)->isChecked(), minor);
        EXPECT_FALSE(d.targetList()->isVisibleTo(&d));
        EXPECT_EQ(d.keyList()->currentText(), QString::fromUtf8(c.rowKey));
        if (c.switchTo >= 0) {
            d.keyType(c.switchTo)->click();
            EXPECT_EQ(d.keyList()->count(), 15);
            EXPECT_EQ(d.keyList()->itemText(0), c.switchTo == 0 ? "C" : "Am");
            // Switching the type refills the list with keys of the other kind, which can lack the
            // row's key. The text must stay all the same, and the stored key must not change
            // before a choice is made.
            EXPECT_EQ(d.keyList()->currentText(), QString::fromUtf8(c.rowKey));
            EXPECT_EQ(state().DanKey[0], QString::fromUtf8(c.rowKey));
        }
        if (c.chose) {
            const int index = d.keyList()->findText(QString::fromUtf8(c.chose));
            if (index >= 0) {
                d.keyList()->setCurrentIndex(index);
            } else {
                d.keyList()->setEditText(QString::fromUtf8(c.chose));
            }
        }
        // Either button is expected to close the dialog with the choice in force. In this mode
        // Cancel does not take it back: E♭ chosen in a row in C stays.
        d.findChild<QPushButton*>(QString::fromUtf8(c.button))->click();
        closed = !d.isVisible();
        if (!closed) d.findChild<QPushButton*>("Cancel")->click();
    });
    trigger("mnuSeteiKey");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(state().DanKey[0], QString::fromUtf8(c.key));
    // One picture of the array is no drawn sign, so it is taken off: D with two sharps needs a
    // count of 3. Flats are negative in the table, and only their number is compared.
    EXPECT_EQ(row->picKey.count() - 1, std::abs(c.sharps));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMode,
    ::testing::Values(
        KeyModeCase{"MinorRowToMajorKeepsItsKey", "Am", 0, nullptr, "OK", "Am", 0},
        KeyModeCase{"MajorRowToMinorKeepsItsKey", "D", 1, nullptr, "OK", "D", 2},
        KeyModeCase{"FlatMinorRowToMajorKeepsItsKey", "Gm", 0, nullptr, "OK", "Gm", -2},
        KeyModeCase{"AChoiceFromTheOtherList", "Am", 0, "D", "OK", "D", 2},
        KeyModeCase{"CancelKeepsTheChoice", "C", -1, "E♭", "Cancel", "E♭", -3}),
    [](const auto& info) { return std::string(info.param.name); });

// Clears a key that was valid before, so the refusal comes from the emptied box and not from a row
// without a key.
TEST_F(RowDialogsTest, KeyModeRefusesAnEmptyKey) {
    ASSERT_NE(newRow(4), nullptr);
    state().DanKey[0] = "G";
    bool stayedOpen = false;
    onModal<VxKey>([&](VxKey& d) {
        d.keyList()->setEditText(QString());
        d.findChild<QPushButton*>("OK")->click();
        stayedOpen = d.isVisible();
        // The refused dialog is closed with Cancel so that trigger can return. The one message
        // expected below is OK's, so Cancel must not add another.
        d.findChild<QPushButton*>("Cancel")->click();
    });
    trigger("mnuSeteiKey");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages(), QStringList{"Ｋｅｙを設定してください。"});
}

}  // namespace
