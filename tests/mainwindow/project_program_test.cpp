// Projects, the project list and crash recovery through the real main window and row windows.

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

#include "core/messages.h"
#include "documents/program_start.h"
#include "documents/project_file.h"
#include "documents/recovery.h"
#include "mainwindow/project_list.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "mainwindow/wizard.h"
#include "platform/codepage.h"
#include "platform/elided_path.h"
#include "program_fixture.h"
#include "render/input_gate.h"
#include "render/row_redraw.h"
#include "rowwindow/guarded_handler.h"
#include "support/reachable_controls.h"
#include "windowmodels/busy.h"
#include "windowmodels/vx_set_flet.h"

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;

class ProjectProgram : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // A four-string instrument, as the TAB files of the songs are written for.
        QFile ini(path("Morvel.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray settings = ini.readAll();
        ini.close();
        settings.replace("Gakki=0", "Gakki=1");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(settings);
        ini.close();
        QDir(folder.path()).mkdir(QStringLiteral("曲"));
        for (const char* name : {"a.tab", "b.tab", "c.tab", "d.tab"}) tab(name);
        project = song(QStringLiteral("歌.tbp"));
    }

    // A TAB file of the song folder, copied from the worked example.
    QString tab(const QString& name) {
        const QString to = song(name);
        QFile::copy(QStringLiteral(MORVEL_DOCUMENTS_FIXTURES "/worked_example.tab"), to);
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    QString song(const QString& name) const {
        return QDir::cleanPath(path(QStringLiteral("曲/") + name));
    }

    void writeProject(const QStringList& lines) {
        QByteArray bytes;
        for (const QString& line : lines) bytes += *codepage::toCp932(line) + "\r\n";
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray projectBytes() const {
        QFile file(project);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }

    bool startWired() {
        if (!start()) return false;
        RegisterProjectCommands(*main);
        return true;
    }

    // Through the wizard when one is wired, which opens the project on its OK.
    void openProject() {
        dialogs.answer(project);
        trigger("mnuFileProjectOpen");
        if (VxWizard* wizard = wizardInstance()) {
            QPushButton* ok = wizard->findChild<QPushButton*>("OK");
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
            QApplication::processEvents();
        }
    }

    QStringList captions() const {
        QStringList out;
        for (RowWindow* r : rows()) out << r->Caption;
        return out;
    }

    QStringList listed() const {
        QStringList out;
        QTreeWidget* list = projectListInstance()->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            out << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
        }
        return out;
    }

    void clickItem(int i) {
        QTreeWidget* list = projectListInstance()->list();
        const QRect rect = list->visualItemRect(list->topLevelItem(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }

    QStringList recoveryFiles() const {
        FinishRecoveryCopies();
        return QDir(path("Recovery")).entryList(QDir::Files, QDir::Name);
    }

    QString project;
};

// A project opened again from the recent projects stands there twice.
TEST_F(ProjectProgram, AProjectOpenedTwiceIsListedTwice) {
    ASSERT_TRUE(startWired());
    writeProject({"00:a.tab"});
    openProject();
    box.answer(kNo);  // the row of the missing file is not saved
    trigger("mnuFileMRU(0)");
    ASSERT_EQ(captions(), QStringList{"1段目"});
    for (int i : {0, 1}) {
        QAction* recent = main->action(QStringLiteral("mnuFileMRU(%1)").arg(i));
        ASSERT_NE(recent, nullptr);
        EXPECT_TRUE(recent->isVisible()) << i;
        EXPECT_EQ(recent->text(), QStringLiteral("&%1.").arg(i + 1) + project) << i;
    }
}

TEST_F(ProjectProgram, ThreeRowsOpenedOneDeletedAndOneAddedAsTheFileLines) {
    ASSERT_TRUE(startWired());
    writeProject({"00:a.tab", "01:" + song("b.tab"), "02:c.tab"});

    openProject();
    ASSERT_EQ(captions(), (QStringList{"1段目", "2段目", "3段目"}));
    EXPECT_EQ(row("2段目")->Tag, "01" + song("b.tab"));
    EXPECT_EQ(state().ProjectFile, project);
    EXPECT_EQ(main->action("mnuFileMRU(0)")->text(), "&1." + project);
    for (RowWindow* r : rows()) EXPECT_TRUE(r->subWindow()->isVisible());

    // The second row leaves the project and closes, without being saved.
    row("2段目")->BringToFront();
    box.answer(kYes);
    box.answer(kNo);
    trigger("mnuEditDelProject");
    EXPECT_EQ(captions(), (QStringList{"1段目", "3段目"}));
    EXPECT_EQ(projectBytes(), QByteArray("00:a.tab\r\n02:c.tab\r\n"));

    // A TAB file opened through the Edit menu becomes a row and, answered Yes, a line.
    dialogs.answer(song("d.tab"));
    box.answer(kYes);
    trigger("mnuEditAddProject");
    EXPECT_EQ(captions(), (QStringList{"1段目", "3段目", "4段目"}));
    EXPECT_EQ(row("4段目")->Tag, "03" + song("d.tab"));
    EXPECT_EQ(projectBytes(),
              "00:a.tab\r\n02:c.tab\r\n" + *codepage::toCp932("03:" + song("d.tab")) + "\r\n");
    EXPECT_EQ(box.shown.back().text, ExpandMsgText("@0023"));
}

struct TextEditorCase {
    const char* name;
    const char* visual;  // nullptr: not set
    const char* editor;
    bool desktopHandler;  // the desktop's text/plain application is the recorder
    const char* options;  // what the recorder gets before the path
};
void PrintTo(const TextEditorCase& c, std::ostream* os) { *os << c.name; }

class ProjectFileAsText : public ProjectProgram,
                          public ::testing::WithParamInterface<TextEditorCase> {
protected:
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
        ProjectProgram::TearDown();
    }
    void setEnv(const char* name, const QByteArray& value) {
        saved.emplace_back(name, qgetenv(name));
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    std::vector<std::pair<const char*, QByteArray>> saved;
};

TEST_P(ProjectFileAsText, EditingTheProjectFileStartsTheTextEditorWithItsPath) {
    const TextEditorCase& c = GetParam();
    // A recorder of its arguments stands for the editor.
    const QString record = path("arguments.txt");
    const QString recorder = path("recorder");
    {
        QFile script(recorder);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > " + QFile::encodeName(record) + ".part\n" +
                     "mv " + QFile::encodeName(record) + ".part " + QFile::encodeName(record) +
                     "\n");
    }
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray command = QFile::encodeName(recorder);
    setEnv("VISUAL", c.visual ? command + c.visual : QByteArray());
    setEnv("EDITOR", c.editor ? command + c.editor : QByteArray());
    // The desktop's choices come from these folders only.
    const QDir xdg(path("xdg"));
    for (const char* sub : {"config", "data/applications", "none"}) xdg.mkpath(sub);
    setEnv("XDG_CONFIG_HOME", QFile::encodeName(xdg.filePath("config")));
    setEnv("XDG_CONFIG_DIRS", QFile::encodeName(xdg.filePath("none")));
    setEnv("XDG_DATA_HOME", QFile::encodeName(xdg.filePath("data")));
    setEnv("XDG_DATA_DIRS", QFile::encodeName(xdg.filePath("none")));
    setEnv("XDG_CURRENT_DESKTOP", QByteArray());
    if (c.desktopHandler) {
        QFile entry(xdg.filePath("data/applications/morvel-recorder.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + command +
                    " %f\nMimeType=text/plain;\n");
        QFile list(xdg.filePath("config/mimeapps.list"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\ntext/plain=morvel-recorder.desktop\n");
    }

    ASSERT_TRUE(startWired());
    writeProject({"00:a.tab"});
    openProject();
    ASSERT_EQ(state().ProjectFile, project);
    trigger("mnuEditFileProject");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 10000));
    QFile got(record);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(c.options).split(' ', Qt::SkipEmptyParts);
    expected << project;
    EXPECT_EQ(QString::fromUtf8(got.readAll()).split('\n', Qt::SkipEmptyParts), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectFileAsText,
                         ::testing::Values(TextEditorCase{"VisualBeforeEditor", " --visual",
                                                          " --editor", false, "--visual"},
                                           TextEditorCase{"EditorWithItsOptions", nullptr,
                                                          " --wait -n", false, "--wait -n"},
                                           TextEditorCase{"TheDesktopsTextApplication", nullptr,
                                                          nullptr, true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectProgram, TheListShowsTheOpenRowsAndAClickBringsOneForward) {
    ASSERT_TRUE(startWired());
    writeProject({"00:a.tab", "01:b.tab", "02:c.tab"});
    openProject();
    ASSERT_EQ(rows().size(), 3u);

    trigger("menuWindowProject");
    vxProjectList* list = projectListInstance();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWidget(), main.get());
    EXPECT_TRUE(list->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ"));
    EXPECT_EQ(list->list()->headerItem()->text(0), QStringLiteral("段番号"));
    EXPECT_EQ(list->list()->headerItem()->text(1), QStringLiteral("ファイル名"));
    EXPECT_EQ(listed(), (QStringList{"1段目 " + song("a.tab"), "2段目 " + song("b.tab"),
                                     "3段目 " + song("c.tab")}));

    row("1段目")->BringToFront();
    clickItem(2);
    EXPECT_EQ(CurDanForm(), row("3段目"));
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), row("3段目")->subWindow());
    EXPECT_EQ(state().DanIndex, 2);
    // From the keyboard: the arrow keys choose the item, Enter brings its row forward.
    QTest::keyClick(list->list(), Qt::Key_Up);
    EXPECT_EQ(CurDanForm(), row("3段目"));
    QTest::keyClick(list->list(), Qt::Key_Return);
    EXPECT_EQ(CurDanForm(), row("2段目"));
    EXPECT_EQ(UnreachableControls(list).join(u'\n').toStdString(), "");

    // The third row closes: its item stays until the list is rebuilt, and does nothing.
    box.answer(kNo);
    row("3段目")->subWindow()->close();
    QApplication::processEvents();
    ASSERT_EQ(rows().size(), 2u);
    row("1段目")->BringToFront();
    clickItem(2);
    EXPECT_EQ(CurDanForm(), row("1段目"));

    // Deleting a row from the project rebuilds the list.
    row("2段目")->BringToFront();
    box.answer(kYes);
    box.answer(kNo);
    trigger("mnuEditDelProject");
    EXPECT_EQ(listed(), QStringList{"1段目 " + song("a.tab")});

    // The last row's close takes the list with it.
    box.answer(kNo);
    row("1段目")->subWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(projectListInstance(), nullptr);
    EXPECT_TRUE(state().ProjectFile.isEmpty());
}

// A long path keeps its file name in sight and shows whole, as written, in its tool tip.
TEST_F(ProjectProgram, TheListShowsRowNumbersWholeAndLongPathsByTheirEnds) {
    ASSERT_TRUE(startWired());
    const QString odd = tab(QStringLiteral("a very long name of a verse & <chorus>.tab"));
    writeProject({"00:" + QFileInfo(odd).fileName(), "01:b.tab"});
    openProject();
    trigger("menuWindowProject");
    QTreeWidget* tree = projectListInstance()->list();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const QFontMetrics metrics(tree->font());
    EXPECT_GE(tree->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("1段目")));
    EXPECT_GE(tree->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("段番号")));
    EXPECT_EQ(tree->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(tree->topLevelItem(0)->toolTip(1)).toPlainText(),
              odd);
}

// A recent project with a long path: the File menu shows the head of its folders and the file
// name whole, the whole path as tool tip, an '&' of the path as a letter.
TEST_F(ProjectProgram, ALongRecentProjectKeepsTheFileMenuNarrowAndItsFileNameWhole) {
    ASSERT_TRUE(startWired());
    const QString folders = QStringLiteral("/home/someone/Documents/Music & Songs/") +
                            QString(70, u'x') + QStringLiteral("/2026");
    const QString file = QStringLiteral("/夏の曲 & 冬の曲.tbp");
    MenuItemControl& recent = main->mnuFileMRU[0];
    recent.Caption = QStringLiteral("1.") + folders + file;
    recent.Visible = true;
    main->SyncControls();

    QAction* action = main->action("mnuFileMRU(0)");
    const QString shown = action->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("&1./home/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…/夏の曲 && 冬の曲.tbp"))) << shown.toStdString();
    EXPECT_EQ(action->toolTip(), folders + file);
    auto* menu = main->menuBar()->findChild<QMenu*>(QStringLiteral("mnuFile"));
    ASSERT_NE(menu, nullptr);
    const QFontMetrics metrics(menu->font());
    // The access mark before the number is not drawn.
    EXPECT_LE(metrics.horizontalAdvance(shown.mid(1)),
              metrics.averageCharWidth() * (MainWindow::kRecentPathChars + 4));
    EXPECT_LT(menu->sizeHint().width(), 500);
    // The command opens the whole path, as the list holds it.
    EXPECT_EQ(recent.Caption.mid(2), folders + file);

    // Another project in that place is shown as itself, and the first one again as before.
    recent.Caption = QStringLiteral("1./a/b.tbp");
    main->SyncControls();
    EXPECT_EQ(action->text(), QStringLiteral("&1./a/b.tbp"));
    recent.Caption = QStringLiteral("1.") + folders + file;
    main->SyncControls();
    EXPECT_EQ(action->text(), shown);
}

struct ElideCase {
    const char* name;
    const char* path;
    int width;                // in average letters
    const char* shownEnding;  // what the cut text ends with
};
void PrintTo(const ElideCase& c, std::ostream* os) { *os << c.name; }

class ElidedPathTest : public ::testing::TestWithParam<ElideCase> {};

TEST_P(ElidedPathTest, FitsAndKeepsTheFileNameWhereItCan) {
    const ElideCase& c = GetParam();
    const QFontMetrics metrics(QApplication::font());
    const int width = metrics.averageCharWidth() * c.width;
    const QString path = QString::fromUtf8(c.path);
    const QString shown = ElidedPath(path, metrics, width);
    EXPECT_LE(metrics.horizontalAdvance(shown), width) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.shownEnding))) << shown.toStdString();
    if (metrics.horizontalAdvance(path) <= width) {
        EXPECT_EQ(shown, path);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ElidedPathTest,
    ::testing::Values(
        ElideCase{"fits", "/a/b.tab", 40, "/a/b.tab"},
        ElideCase{"long folders", "/home/user/a very long folder name indeed/and more/曲.tab", 20,
                  "…/曲.tab"},
        ElideCase{"windows folders", "C:\\Users\\someone\\Music\\long folder\\曲.tab", 14,
                  "…\\曲.tab"},
        ElideCase{"long file name", "/a/an extremely long file name that cannot fit.tab", 15,
                  ".tab"},
        ElideCase{"no folder", "an extremely long file name that cannot fit.tab", 15, ".tab"}),
    [](const ::testing::TestParamInfo<ElideCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(ProjectProgram, AProjectWithABadLineOpensTheGoodOnesAndNamesTheBadOne) {
    ASSERT_TRUE(startWired());
    writeProject({"00:a.tab", "01:b.txt", "02:c.tab"});
    openProject();
    EXPECT_EQ(captions(), (QStringList{"1段目", "2段目"}));
    EXPECT_EQ(row("2段目")->Tag, "01" + song("c.tab"));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(box.shown[0].text.contains(project));
    EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("2行目「01:b.txt」")));
    EXPECT_FALSE(box.shown[0].text.contains(QStringLiteral("a.tab")));
}

TEST_F(ProjectProgram, AKillDuringEditingOffersTheRowsBackEachInItsOwnWindow) {
    // The run before was killed with rows 2, 5 and 6 of its run open, and the run flag set.
    QDir(path(".")).mkdir(QStringLiteral("Recovery"));
    for (const char* name : {"#rec01.tab", "#rec04.tab", "#rec05.tab"}) {
        QFile::copy(QStringLiteral(MORVEL_DOCUMENTS_FIXTURES "/worked_example.tab"),
                    path(QStringLiteral("Recovery/") + name));
    }
    WriteRunFlag(1);

    box.answer(kYes);
    ASSERT_TRUE(startWired());
    ASSERT_GE(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0].text, ExpandMsgText("@0006\n\r@0007"));
    EXPECT_EQ(box.shown[1].text, ExpandMsgText("@0008\n\r@0009"));

    ASSERT_EQ(captions(), (QStringList{"1段目", "2段目", "3段目"}));
    for (int i = 0; i < 3; ++i) {
        RowWindow* r = rows()[i];
        EXPECT_EQ(r->Tag, QStringLiteral("0%1none").arg(i));
        EXPECT_TRUE(r->subWindow()->isVisible());
        EXPECT_GT(state().TabData[i].SyosetsuData[0].OnpuCount, 0);
    }
    // Each row's own copy replaced the file it came from: another kill offers each row once.
    EXPECT_EQ(recoveryFiles(), (QStringList{"#rec00.tab", "#rec01.tab", "#rec02.tab"}));
    EXPECT_EQ(GetUserSetting(RunFlagKey(), QString()), QStringLiteral("1"));

    // Each window deletes its own file when it closes, the current row or not.
    rows()[2]->BringToFront();
    for (const char* caption : {"1段目", "3段目", "2段目"}) {
        box.answer(kNo);
        row(QString::fromUtf8(caption))->subWindow()->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

// --- Commands while the program is busy ---

// Work that lets the window system run in between: a project loading, a score composing, a row
// drawing. Input given meanwhile (keys, clicks, menu items) is refused, neither run inside the
// work nor kept for later. A composing is tried at a moment when no row draws: the whole busy
// time refuses, not only the drawings within it.
struct BusyCase {
    const char* name;
    bool rowsFirst;      // the project is open before the work starts
    bool frameDisabled;  // the hourglass shows and the frame's menus and bars are disabled
    std::function<void(ProjectProgram&)> work;
    std::function<bool()> inside;
};
void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class ProjectProgramBusy : public ProjectProgram, public ::testing::WithParamInterface<BusyCase> {
public:
    void open() { openProject(); }
    void compose() {
        main->Timer1.Interval = 20;
        trigger("mnuEditGakufu");
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !main->Timer1.Enabled && !GakufuComposing(); }, 5000));
    }

protected:
    void TearDown() override {
        ProjectProgram::TearDown();
        setScoreWindowArea(nullptr);
    }
};

TEST_P(ProjectProgramBusy, RefusesKeysClicksAndMenuItems) {
    const BusyCase& c = GetParam();
    ASSERT_TRUE(startWired());
    writeProject({"00:a.tab", "01:b.tab"});
    if (c.rowsFirst) {
        openProject();
        ASSERT_EQ(captions(), (QStringList{"1段目", "2段目"}));
        loadVxSetFlet().SetFletPosNo(1, 4);
        state().RhythmReDraw = kTrue;
    }
    auto noteCount = [] {
        int n = 0;
        for (const DanRec& row : state().TabData) {
            for (const SyosetsuRec& m : row.SyosetsuData) n += m.OnpuCount;
        }
        return n;
    };
    auto* toolBar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    ASSERT_NE(toolBar, nullptr);
    QWidget* eraseButton = toolBar->widgetForAction(main->toolButton("Erase"));
    ASSERT_NE(eraseButton, nullptr);
    auto* fileMenu = main->findChild<QMenu*>(QStringLiteral("mnuFile"));
    ASSERT_NE(fileMenu, nullptr);
    QAction* fileNew = main->action("mnuFileNew");
    ASSERT_NE(fileNew, nullptr);

    struct Seen {
        bool tried = false;
        bool paletteTried = false;
        bool menuShown = false;
        int notesBefore = 0, notesAfter = 0;
        size_t rowsBefore = 0, rowsAfter = 0;
        int16_t toolAfter = -1;
        bool wizardAfter = false;
        bool hourglassAfter = false;
        bool menuBarEnabled = true, toolBarEnabled = true;
    } seen;
    QTimer attempt;
    attempt.setInterval(0);
    QObject::connect(&attempt, &QTimer::timeout, [&] {
        if (seen.tried || !c.inside()) return;
        seen.tried = true;
        seen.rowsBefore = rows().size();
        seen.notesBefore = noteCount();
        seen.menuBarEnabled = main->menuBar()->isEnabled();
        seen.toolBarEnabled = toolBar->isEnabled();
        // Keys: File New's shortcut, the Settings menu by its letter and Enter.
        QTest::keyClick(main.get(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(main.get(), Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(main.get(), Qt::Key_Return);
        // Mouse: a tool button, a place on the current row, the palette's add button.
        QTest::mouseClick(eraseButton, Qt::LeftButton);
        if (RowWindow* current = dynamic_cast<RowWindow*>(CurDanForm())) {
            QTest::mouseClick(current, Qt::LeftButton, {}, current->rect().center());
        }
        if (auto* palette = dynamic_cast<QWidget*>(vxSetFletInstance())) {
            if (auto* add = palette->findChild<QPushButton*>("cmdAdd")) {
                QTest::mouseClick(add, Qt::LeftButton);
                seen.paletteTried = true;
            }
        }
        // A menu item: File New clicked in the open File menu.
        fileMenu->popup(main->mapToGlobal(QPoint(0, 0)));
        seen.menuShown = fileMenu->isVisible();
        QTest::mouseClick(fileMenu, Qt::LeftButton, {}, fileMenu->actionGeometry(fileNew).center());
        fileMenu->hide();
        seen.rowsAfter = rows().size();
        seen.notesAfter = noteCount();
        seen.toolAfter = state().ToolMode;
        seen.wizardAfter = wizardInstance() != nullptr;
        seen.hourglassAfter = QApplication::overrideCursor() &&
                              QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    // Were the playback to start, its modal window would wait for a person.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    watchdog.start(200);
    attempt.start();
    c.work(*this);
    attempt.stop();
    watchdog.stop();

    ASSERT_TRUE(seen.tried);
    EXPECT_TRUE(seen.menuShown);
    EXPECT_EQ(seen.rowsAfter, seen.rowsBefore);
    EXPECT_EQ(seen.notesAfter, seen.notesBefore);
    EXPECT_EQ(seen.toolAfter, kToolSelect);
    EXPECT_FALSE(seen.wizardAfter);
    EXPECT_EQ(seen.hourglassAfter, c.frameDisabled);
    EXPECT_EQ(seen.menuBarEnabled, !c.frameDisabled);
    EXPECT_EQ(seen.toolBarEnabled, !c.frameDisabled);
    if (c.rowsFirst) {
        EXPECT_TRUE(seen.paletteTried);
    }
    EXPECT_FALSE(QFile::exists(path("Interface.tab")));
    // Nothing was kept for later, and the frame takes input again.
    QApplication::processEvents();
    EXPECT_EQ(captions(), (QStringList{"1段目", "2段目"}));
    EXPECT_EQ(state().ToolMode, kToolSelect);
    EXPECT_EQ(wizardInstance(), nullptr);
    EXPECT_FALSE(CommandsRefused());
    EXPECT_TRUE(main->Enabled);
    EXPECT_TRUE(main->menuBar()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(eraseButton, Qt::LeftButton);
    EXPECT_EQ(state().ToolMode, kToolErase);
    QTest::mouseClick(eraseButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Composing a project of ten rows while a person presses keys and clicks over the windows: every
// row is read with the instrument it started with, and the score is made of all ten.
TEST_F(ProjectProgram, ComposingAProjectTakesNoInputWhileItsRowsLoad) {
    ASSERT_TRUE(startWired());
    QStringList lines;
    for (int i = 0; i < 10; ++i) {
        lines
            << QStringLiteral("%1:%2.tab").arg(i, 2, 10, QLatin1Char('0')).arg(QChar('a' + i % 4));
    }
    writeProject(lines);
    const int16_t gakkiCode = state().GakkiCode;
    const int16_t gakkiIndex = state().GakkiIndex;
    main->Timer1.Interval = 20;

    // What a key or click could change: rows, notes, the current row and column, the tool, the
    // palette's note, a wizard.
    auto snapshot = [this] {
        QStringList seen;
        const ScoreState& s = state();
        seen << QString::number(rows().size()) << QString::number(s.DanIndex)
             << QString::number(s.SyosetsuIndex) << QString::number(s.ToolMode)
             << QString::number(wizardInstance() != nullptr);
        for (const DanRec& row : s.TabData) {
            for (const SyosetsuRec& m : row.SyosetsuData) seen << QString::number(m.OnpuCount);
        }
        for (int str = 1; str <= kMaxStrings; ++str) {
            seen << QString::number(s.NowOnpu.Exist[str]) << QString::number(s.NowOnpu.Flet[str]);
        }
        if (VxSetFlet* palette = vxSetFletInstance()) {
            seen << QString::number(palette->cmdUpdate.Enabled) << palette->frmKyufu.Tag;
        }
        return seen.join(u' ');
    };
    int sent = 0;
    QTimer person;
    person.setInterval(0);
    QObject::connect(&person, &QTimer::timeout, [&] {
        // Busy, and no row drawing at this moment.
        if (!ProgramBusy() || IsRowDrawing()) return;
        ++sent;
        const QString before = snapshot();
        QTest::keyClick(main.get(), Qt::Key_F, Qt::AltModifier);
        QTest::keyClick(main.get(), Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(main.get(), Qt::Key_Down);
        QTest::keyClick(main.get(), Qt::Key_Return);
        QTest::keyClick(main.get(), Qt::Key_Escape);
        QTest::keyClick(main.get(), Qt::Key_N, Qt::ControlModifier);
        for (RowWindow* r : rows()) {
            QTest::mouseClick(r, Qt::LeftButton, {}, r->rect().center());
            QTest::keyClick(r, Qt::Key_Right);
        }
        if (auto* palette = dynamic_cast<QWidget*>(vxSetFletInstance())) {
            QTest::mouseClick(palette, Qt::LeftButton, {}, palette->rect().center());
            for (const char* name : {"optFlet1_3", "cmdAdd", "cmdClear"}) {
                if (auto* button = palette->findChild<QAbstractButton*>(name))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        EXPECT_EQ(snapshot().toStdString(), before.toStdString()) << "input " << sent;
    });
    person.start();
    dialogs.answer(project);
    throughWizard(QStringLiteral("mnuFileProjectToGakufu"));
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return !main->Timer1.Enabled && !GakufuComposing(); }, 5000));
    person.stop();

    EXPECT_GT(sent, 0);
    EXPECT_EQ(state().GakkiCode, gakkiCode);
    EXPECT_EQ(state().GakkiIndex, gakkiIndex);
    EXPECT_EQ(rows().size(), 10u);
    for (RowWindow* r : rows()) EXPECT_NE(r->Tag.mid(2), "none") << r->Caption.toStdString();
    // Ten rows are more than a page holds, which is said once; nothing else is.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(
        box.shown[0].text.startsWith(QStringLiteral("１ページ内に収まらなかった段があります")))
        << box.shown[0].text.toStdString();
    EXPECT_NE(gakufuInstance(), nullptr);
    EXPECT_EQ(wizardInstance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Work, ProjectProgramBusy,
    ::testing::Values(
        BusyCase{"ProjectLoading", false, true,
                 [](ProjectProgram& t) { static_cast<ProjectProgramBusy&>(t).open(); },
                 // A loading runs the window system only inside its rows' drawings.
                 [] { return ProgramBusy(); }},
        BusyCase{"ScoreComposing", true, true,
                 [](ProjectProgram& t) { static_cast<ProjectProgramBusy&>(t).compose(); },
                 [] { return GakufuComposing() && !IsRowDrawing(); }},
        BusyCase{"RowDrawing", true, false,
                 [](ProjectProgram&) {
                     // Long enough since the last pass that the
                     // drawing's first yield runs one.
                     QThread::msleep(10);
                     ReDrawTAB(RedrawScope::WholeRow);
                 },
                 [] { return IsRowDrawing(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
