// A musician's session from start to finish, through the real windows only: a ukulele score of
// two rows is written, saved into a project, read back after a restart, composed, played, and
// brought back after a crash.

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/messages.h"
#include "core/twips.h"
#include "documents/program_start.h"
#include "documents/recovery.h"
#include "mainwindow/chord_dialog.h"
#include "mainwindow/component_commands.h"
#include "mainwindow/copy_dialog.h"
#include "mainwindow/key_dialog.h"
#include "mainwindow/program_fixture.h"
#include "mainwindow/rep_mark.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "mainwindow/text_dialog.h"
#include "render/row_picture.h"
#include "rowwindow/palette_window.h"
#include "support/copy_dialog_drive.h"
#include "support/on_modal.h"
#include "support/shown_frets.h"
#include "windowmodels/vx_set_flet.h"

namespace {

// The ukulele (low G) sounds an octave above its written strings: A, E, C and G of octave 5.
constexpr int kOpenPitch[] = {0, 81, 76, 72, 67};

class MusicianSession : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        qputenv("MORVEL_MIDI", "record:" + QFile::encodeName(path("midi.log")));
        qputenv("MORVEL_PLAYBACK_CLOCK", "virtual");
    }
    void TearDown() override {
        componentCommands().ReleaseParlex();
        ProgramFixture::TearDown();
        qunsetenv("MORVEL_PLAYBACK_CLOCK");
    }

    // --- The program as a whole ---

    // File > Exit, every question answered No, and the process gone.
    void quit() {
        for (size_t i = 0; i < rows().size(); ++i) box.answer(msgbox::No);
        trigger("mnuFileExit");
        QApplication::processEvents();
        ASSERT_FALSE(main->isVisible());
        endProcess();
    }
    // The process ends without a word to its windows, as a crash ends it.
    void crash() { endProcess(); }
    void endProcess() {
        componentCommands().ReleaseParlex();
        ProgramFixture::endProcess();
    }

    PaletteWindow* palette() const { return dynamic_cast<PaletteWindow*>(vxSetFletInstance()); }
    template <typename T = QAbstractButton>
    T* paletteChild(const QString& name) const {
        T* child = palette() ? palette()->findChild<T*>(name) : nullptr;
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    void paletteClick(const QString& name) {
        if (auto* b = paletteChild(name)) QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The fret of string s while the palette's frets start at 0.
    void paletteFret(int s, int fret) {
        paletteClick(QStringLiteral("optFlet%1_%2").arg(s).arg(fret + 1));
    }
    void palettePage(int page) {
        if (auto* tabs = paletteChild<QTabWidget>(QStringLiteral("tabOnpu")))
            tabs->setCurrentIndex(page);
        QApplication::processEvents();
    }
    // A quarter note of one string added at the end of the measure the palette shows.
    void addQuarter(int s, int fret, bool tie = false) {
        palettePage(0);
        paletteClick(QStringLiteral("cmdClear"));
        paletteClick(QStringLiteral("optLen_2"));
        paletteFret(s, fret);
        if (auto* box = paletteChild<QCheckBox>(QStringLiteral("chkSlar"))) {
            if (box->isChecked() != tie) QTest::mouseClick(box, Qt::LeftButton);
        }
        paletteClick(QStringLiteral("cmdAdd"));
    }

    static QPoint px(double x, double y) { return QPoint(PixelOf(x), PixelOf(y)); }
    void clickRow(RowWindow* w, double x, double y) {
        QTest::mousePress(w, Qt::LeftButton, {}, px(x, y));
        QTest::mouseRelease(w, Qt::LeftButton, {}, px(x, y));
        QApplication::processEvents();
    }
    static const DanPosRec& layout(int dan) { return state().DanPos[dan]; }
    static double measureX(int dan, int m, double f) {
        return layout(dan).SyosetsuPos[m].Left + f * layout(dan).SyosetsuPos[m].Width;
    }
    static SyosetsuRec& measure(int dan, int m) { return state().TabData[dan].SyosetsuData[m]; }

    static int shownRests(RowWindow* w) {
        int n = 0;
        w->picKyufu.forEach([&](int i, PictureControl& p) { n += i >= 1 && p.Visible; });
        return n;
    }

    // The sounding pitches of the notes of a row in order, one list per note (rests empty).
    static std::vector<std::vector<int>> pitches(int dan) {
        std::vector<std::vector<int>> out;
        for (int m = 0; m < state().TabData[dan].SyosetsuCnt; ++m) {
            for (int n = 1; n <= measure(dan, m).OnpuCount; ++n) {
                const OnpuRec& note = measure(dan, m).OnpuData[n];
                std::vector<int> sounding;
                for (int s = 4; s >= 1; --s) {
                    if (note.Exist[s] == 255 && !IsKyufu(note))
                        sounding.push_back(kOpenPitch[s] + note.Flet[s]);
                }
                out.push_back(sounding);
            }
        }
        return out;
    }

    // What a row keeps of itself in its file: per measure its chords and marks, per note its
    // attributes and strings.
    static QStringList stored(int dan) {
        QStringList out;
        const DanRec& row = state().TabData[dan];
        out << QStringLiteral("key %1 measures %2").arg(state().DanKey[dan]).arg(row.SyosetsuCnt);
        for (int m = 0; m < row.SyosetsuCnt; ++m) {
            const SyosetsuRec& measure = row.SyosetsuData[m];
            QString flags;
            for (int f : {0, 1, 2, 3, 4, 5, 7}) flags += measure.SyosetsuFlag[f] ? '1' : '0';
            out << QStringLiteral("%1: %2 %3 %4")
                       .arg(m)
                       .arg(measure.ChordName[0], measure.ChordName[1], flags);
            for (int n = 1; n <= measure.OnpuCount; ++n) {
                const OnpuRec& note = measure.OnpuData[n];
                QString line = QStringLiteral("  %1 attr %2 triplet %3:")
                                   .arg(n)
                                   .arg(note.OnpuAttr)
                                   .arg(note.RenpuType);
                for (int k = 1; k <= 4; ++k) {
                    line += QStringLiteral(" %1/%2/%3/%4")
                                .arg(note.Exist[k])
                                .arg(note.Flet[k])
                                .arg(note.OnpuType[k])
                                .arg(note.Efect[k]);
                }
                out << line;
            }
        }
        return out;
    }

    QByteArray bytes(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList recoveryFiles() const {
        FinishRecoveryCopies();
        return QDir(path("Recovery")).entryList({QStringLiteral("*.tab")}, QDir::Files, QDir::Name);
    }
    static QImage shown(QWidget* w) {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QStringList midiLog() const {
        return QString::fromLatin1(bytes(path("midi.log"))).split('\n', Qt::SkipEmptyParts);
    }

    // The main window as the screen shows it: the first row on top of the second, the palette
    // where the program puts it below, the score window beside the palette.
    void saveScreenshot(const QString& file) {
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        QApplication::processEvents();
        for (RowWindow* r : rows()) r->subWindow()->move(0, 0);
        RowWindow* first = row(QStringLiteral("1段目"));
        first->BringToFront();
        QApplication::processEvents();
        trigger("menuWindowFlet");
        QMdiSubWindow* score = scoreWindow() ? scoreWindow()->subWindow() : nullptr;
        if (PaletteWindow* p = palette(); p && score) {
            QWidget* area = main->mdiArea()->viewport();
            const int left = area->mapFromGlobal(p->frameGeometry().topRight()).x() + 4;
            const int top = first->subWindow()->height();
            score->setGeometry(left, top, area->width() - left, area->height() - top);
        }
        QApplication::processEvents();
        QImage image = main->grab().toImage();
        QPainter painter(&image);
        if (PaletteWindow* p = palette()) {
            painter.drawPixmap(p->frameGeometry().topLeft() - main->frameGeometry().topLeft(),
                               p->grab());
        }
        painter.end();
        ASSERT_TRUE(image.save(file, "PNG")) << file.toStdString();
    }

    void openProject(const QString& project) {
        dialogs.answer(project);
        throughWizard("mnuFileProjectOpen");
    }
};

TEST_F(MusicianSession, FromAnEmptyFolderToAPlayedScoreAndBackAfterACrash) {
    // --- Start: the empty main window.
    ASSERT_TRUE(start());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(rows().empty());

    // --- The wizard: ukulele (low G), 4/4, four measures per row.
    trigger("mnuFileNew");
    VxWizard* wizard = wizardInstance();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("新規作成ウイザード"));
    QTest::mouseClick(wizard->findChild<QRadioButton*>("Option1_1"), Qt::LeftButton);
    QTest::mouseClick(wizard->findChild<QPushButton*>("cmdNext"), Qt::LeftButton);
    QTest::mouseClick(wizard->findChild<QPushButton*>("cmdNext"), Qt::LeftButton);
    wizard->findChild<QRadioButton*>("optMeter_22")->click();
    wizard->findChild<QScrollBar*>("VScroll1")->setValue(5);
    EXPECT_EQ(wizard->findChild<QLabel*>("lblSyou")->text(), QStringLiteral("小節数:4"));
    QTest::mouseClick(wizard->findChild<QPushButton*>("OK"), Qt::LeftButton);
    QApplication::processEvents();
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
    ASSERT_EQ(rows().size(), 1u);
    RowWindow* first = row(QStringLiteral("1段目"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(main->action("mnuSeteiGakki(1)")->isChecked());
    EXPECT_EQ(main->findChild<QLabel*>("labMeter")->text(), QStringLiteral("4/4"));
    EXPECT_EQ(state().TabData[0].SyosetsuCnt, 4);
    EXPECT_EQ(first->lineKugiri.ubound(), 3 + 6 * 4);
    ASSERT_NE(palette(), nullptr);
    EXPECT_TRUE(palette()->isVisible());
    // Four strings on the palette: no fifth or sixth.
    EXPECT_TRUE(paletteChild<QWidget>("frmLine_3")->isVisible());
    EXPECT_FALSE(paletteChild<QWidget>("frmLine_4")->isVisible());

    // --- Measure 1 on the palette: C, E tied to E, a quarter rest.
    addQuarter(3, 0);
    addQuarter(2, 0);
    addQuarter(2, 0, true);  // the tie runs to this note from the one before
    palettePage(1);
    paletteClick("optKyufu_0");
    paletteClick("cmdAdd");
    palettePage(0);
    ASSERT_EQ(measure(0, 0).OnpuCount, 4);
    EXPECT_EQ(pitches(0), (std::vector<std::vector<int>>{{72}, {76}, {76}, {}}));
    EXPECT_FALSE(measure(0, 0).OnpuData[2].OnpuAttr & kAttrTieMask);
    EXPECT_TRUE(measure(0, 0).OnpuData[3].OnpuAttr & kAttrTieMask);
    EXPECT_EQ(ShownFrets(*first, 0, 3), (std::vector<QString>{"0"}));
    // The tied E shows no fret of its own: the arc from the E before stands for it.
    EXPECT_EQ(ShownFrets(*first, 0, 2), (std::vector<QString>{"0"}));
    EXPECT_EQ(shownRests(first), 1);

    // --- Measure 2 by the note tool on the staff: the pointer's head on the second line from
    // the bottom, G, which the ukulele's E string plays at fret 3.
    main->toolButton("note")->trigger();
    EXPECT_EQ(state().ToolMode, kTool5Sen);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    const QCursor pointer = *QApplication::overrideCursor();
    const QImage pointerImage = pointer.pixmap().toImage();
    int headRow = -1;
    for (int y = pointer.hotSpot().y() + 4; y < pointerImage.height() && headRow < 0; ++y) {
        if (qAlpha(pointerImage.pixel(pointer.hotSpot().x() + 3, y)) > 128) headRow = y;
    }
    ASSERT_GT(headRow, 0);
    const double gLine = layout(0).Area5Sen.Top + 3 * double(layout(0).Interval5Sen);
    // The head's upper edge a few pixels above the line: the head sits on it.
    const double pointerToHead = (headRow + 3 - pointer.hotSpot().y()) * TwipsPerPixelY();
    clickRow(first, measureX(0, 1, 0.3), gLine - pointerToHead);
    main->toolButton("Pointer")->trigger();
    ASSERT_EQ(measure(0, 1).OnpuCount, 1);
    EXPECT_EQ(pitches(0).back(), std::vector<int>{79});
    EXPECT_EQ(ShownFrets(*first, 0, 2), (std::vector<QString>{"0", "3"}));

    // --- A chord name for measure 1 from the measure chords dialog.
    onModal<VxSyousets>([](VxSyousets& d) {
        d.chordBox(0)->setText("C");
        d.findChild<QPushButton*>("OK")->click();
    });
    trigger("mnuSeteiSyosetsu");
    EXPECT_EQ(measure(0, 0).ChordName[0], "C");
    ASSERT_TRUE(first->labChord.exists(1));
    EXPECT_EQ(first->labChord[1].Caption, "C");
    EXPECT_TRUE(first->labChord[1].Visible);

    // --- A text label over measure 3 with the text tool.
    onModal<VxTextIN>([](VxTextIN& d) {
        d.textBox()->setText("Intro");
        d.findChild<QPushButton*>("OK")->click();
    });
    main->toolButton("Text")->trigger();
    clickRow(first, measureX(0, 2, 0.2), layout(0).Area5Sen.Top - 200);
    ASSERT_EQ(first->labText.count(), 2);
    EXPECT_EQ(first->labText[1].Caption, "Intro");
    EXPECT_TRUE(first->labText[1].Visible);

    // --- A repeat end at measure 4 from the mark picker.
    trigger("mnuEditRepMark");
    ASSERT_NE(markPickerWindow(), nullptr);
    onModal<VxRepMark2>([](VxRepMark2& d) {
        d.endBox(3)->setChecked(true);
        d.findChild<QPushButton*>("OK")->click();
    });
    markPickerWindow()->repeatButton(0)->click();
    QApplication::processEvents();
    EXPECT_EQ(measure(0, 3).SyosetsuFlag[1], kTrue);
    const QStringList firstRow = stored(0);

    // --- A second row, and measure 1 copied into it.
    newRow();
    RowWindow* second = row(QStringLiteral("2段目"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(state().DanIndex, 1);
    EXPECT_EQ(state().TabData[1].SyosetsuCnt, 4);
    trigger("mnuEditCopy");
    VxCopyDialog* copy = ShownCopyDialog(main.get());
    ASSERT_NE(copy, nullptr);
    QPointer<VxCopyDialog> guard(copy);
    ChooseRow(copy->sourceList(), 0);
    ASSERT_FALSE(guard.isNull());
    ChooseRow(copy->targetList(), 1);
    ASSERT_FALSE(guard.isNull());
    {
        std::unique_ptr<QMimeData> dragged(copy->dragData(0));
        ASSERT_NE(dragged, nullptr);
        DropOn(copy->box(1, 0), *dragged);
    }
    copy->close();
    QApplication::processEvents();
    EXPECT_EQ(pitches(1), (std::vector<std::vector<int>>{{72}, {76}, {76}, {}}));
    EXPECT_EQ(ShownFrets(*second, 1, 3), (std::vector<QString>{"0"}));

    // --- The key of row 2 set to C, then the row transposed up to D.
    second->BringToFront();
    QApplication::processEvents();
    onModal<VxKey>([](VxKey& d) {
        d.keyType(0)->setChecked(true);
        d.keyList()->setCurrentIndex(d.keyList()->findText("C"));
        d.findChild<QPushButton*>("OK")->click();
    });
    trigger("mnuSeteiKey");
    EXPECT_EQ(state().DanKey[1], "C");
    onModal<VxKey>([](VxKey& d) {
        d.targetList()->setCurrentIndex(d.targetList()->findText("D"));
        d.findChild<QPushButton*>("OK")->click();
    });
    trigger("mnuEditItyou");
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
    EXPECT_EQ(state().DanKey[1], "D");
    EXPECT_EQ(pitches(1), (std::vector<std::vector<int>>{{74}, {78}, {78}, {}}));
    EXPECT_EQ(ShownFrets(*second, 1, 3), (std::vector<QString>{"2"}));
    EXPECT_EQ(second->picKey.count() - 1, 2);  // two sharps
    EXPECT_EQ(stored(0), firstRow);            // row 1 untouched

    // --- Project New, then each row saved as a TAB file and added to the project.
    const QString project = path("song.tbp");
    const QString tab1 = path("verse 1.tab");
    const QString tab2 = path("verse 2.tab");
    dialogs.answer(project);
    throughWizard("mnuProjectNew");
    EXPECT_EQ(state().ProjectFile, project);
    EXPECT_EQ(rows().size(), 2u);
    for (auto [window, file] : {std::pair{first, tab1}, std::pair{second, tab2}}) {
        window->BringToFront();
        QApplication::processEvents();
        dialogs.answer(file);
        box.answer(msgbox::Yes);  // add it to the project
        trigger("mnuFileTABSave");
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(window->Tag.mid(2), file);
    }
    EXPECT_EQ(bytes(project), "00:" + tab1.toLocal8Bit() + "\r\n01:" + tab2.toLocal8Bit() + "\r\n");
    const QByteArray saved1 = bytes(tab1);
    const QByteArray saved2 = bytes(tab2);
    const QImage picture1 = shown(first);
    const QImage picture2 = shown(second);
    const QStringList savedRow2 = stored(1);

    // --- Exit and a new start: no restore offer, nothing left to restore.
    quit();
    EXPECT_EQ(ReadRunFlag(), 0);
    EXPECT_TRUE(recoveryFiles().isEmpty());
    box.shown.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(rows().empty());

    // --- The project opened: both rows as they were saved.
    openProject(project);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(main->action("mnuFileMRU(0)")->text(), "&1." + project);
    first = row(QStringLiteral("1段目"));
    second = row(QStringLiteral("2段目"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(stored(0), firstRow);
    EXPECT_EQ(stored(1), savedRow2);
    EXPECT_EQ(shown(first), picture1);
    EXPECT_EQ(shown(second), picture2);
    for (auto [window, file, before] :
         {std::tuple{first, tab1, saved1}, std::tuple{second, tab2, saved2}}) {
        window->BringToFront();
        QApplication::processEvents();
        const QString again = file + ".again.tab";
        dialogs.answer(again);
        trigger("mnuFileTABSave");
        EXPECT_EQ(bytes(again), before) << again.toStdString();
    }

    // --- The score composed and saved as BMP.
    main->Timer1.Interval = 20;
    main->toolButton("Gakufu")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !main->Timer1.Enabled && !GakufuComposing() && scoreWindow(); }, 10000));
    const QImage score = scoreWindow()->picGakufu;
    EXPECT_GT(score.height(), 2 * first->picTAB.Picture.height());
    const QString bmp = path("song.bmp");
    dialogs.answer(bmp);
    trigger("mnuFileSaveAs");
    QImage written;
    ASSERT_TRUE(written.load(bmp, "BMP"));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
              score.convertToFormat(QImage::Format_RGB32));
    // The README's picture: the main window with both rows, the score and the palette.
    if (const QByteArray out = qgetenv("MORVEL_README_SCREENSHOT"); !out.isEmpty()) {
        saveScreenshot(QString::fromLocal8Bit(out));
    }
    main->CloseGakufu();
    QApplication::processEvents();

    // --- Playback: every sounding note of both rows in order into the recording back end.
    bool played = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        QObject* clock = qApp->findChild<QObject*>("playbackClock", Qt::FindDirectChildrenOnly);
        if (!window || !clock) return;
        played = true;
        window->findChild<QPushButton*>("Play")->click();
        for (int step = 0; step < 200; ++step) {
            QMetaObject::invokeMethod(clock, "advance", Q_ARG(qint64, 100));
        }
        window->close();
    });
    main->toolButton("Midi")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(played);
    std::vector<int> noteOns;
    for (const QString& line : midiLog()) {
        bool ok = false;
        const int message = line.section(' ', 2, 2).toInt(&ok, 16);
        if (ok && (message & 0xF0) == 0x90 && (message >> 16) > 0)
            noteOns.push_back((message >> 8) & 0x7F);
    }
    // Playback strikes a tied note again: it reads only the dotted bit of a note.
    EXPECT_EQ(noteOns, (std::vector<int>{72, 76, 76, 79, 74, 78, 78}));

    // --- A crash after both rows were changed: their recovery files and the run flag are left.
    EXPECT_TRUE(recoveryFiles().isEmpty());
    for (RowWindow* window : {first, second}) {
        window->BringToFront();
        QApplication::processEvents();
        state().SyosetsuIndex = 2;  // the palette's measure: the third
        addQuarter(1, 3);
    }
    const QStringList unsaved1 = stored(0);
    const QStringList unsaved2 = stored(1);
    EXPECT_NE(unsaved1, firstRow);
    EXPECT_EQ(recoveryFiles().size(), 2);
    crash();
    EXPECT_EQ(ReadRunFlag(), 1);
    ASSERT_EQ(recoveryFiles().size(), 2);

    // --- The restart offers the rows back and restores both, the unsaved note included.
    box.answer(msgbox::Yes);
    box.answer(msgbox::Yes);
    ASSERT_TRUE(start());
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(stored(0), unsaved1);
    EXPECT_EQ(stored(1), unsaved2);
    for (RowWindow* r : rows()) EXPECT_TRUE(r->subWindow()->isVisible());
}

}  // namespace
