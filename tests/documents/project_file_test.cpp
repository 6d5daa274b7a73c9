/*
 * Checks how a project, a text file with one "index:path" line per row, is parsed, opened,
 * composed, edited, listed and remembered. A typical test writes a project into the work folder
 * through the fixture, calls the function under test, and then compares the fake windows, the
 * global state(), the recorded messages and the bytes on disk. Answers to questions and file
 * dialogs are queued before the call that asks for them, and the recorded messages are cleared
 * between steps wherever a later count has to start from zero. The two row files hold the same
 * notes, so rows are told apart by their tags and captions and not by their content.
 */
#include "documents/project_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "documents/row_windows.h"
#include "new_rows_fixture.h"
#include "platform/codepage.h"
#include "support/system_faults.h"

namespace {

// Joins the googletest fixture with the helpers for new rows. Each test gets a fresh object, so
// files, windows and messages set up in one test are not meant to be relied on in another.
class ProjectFileTest : public ::testing::Test, public NewRowsFixture {
protected:
    // The folder and file names hold Japanese characters and a flat sign on purpose: they take a
    // different form in code page 932 than in UTF-8, so a path written in the wrong encoding finds
    // no file. The project path is only composed here; no project file exists until a test writes
    // one.
    ProjectFileTest() {
        QDir(work.path(".")).mkdir(QStringLiteral("曲"));
        // Cleaned because the tests compare whole path strings with row tags and state, where a
        // leftover "." or double slash would count as a difference.
        folder = QDir::cleanPath(work.path(QStringLiteral("曲")));
        work.copyFixture("worked_example.tab", QStringLiteral("曲/a.tab"));
        work.copyFixture("worked_example.tab", QStringLiteral("曲/b♭.tab"));
        project = folder + QStringLiteral("/歌.tbp");
    }

    // Writes the lines as code page 932 with CRLF after each, replacing the whole file; an empty
    // string gives a blank line. Each line must be encodable, since the conversion result is
    // dereferenced unchecked. A failed open leaves only this helper, not the calling test. The
    // file is closed on return, so the code under test sees all bytes.
    void writeProject(const QStringList& lines) {
        QByteArray bytes;
        for (const QString& line : lines) bytes += *codepage::toCp932(line) + "\r\n";
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Reads the project back through the program's own reader. An unreadable file gives the single
    // line "?", which matches none of the expected lists, so a comparison fails with a visible
    // value instead of dereferencing nothing.
    QStringList projectLines() const {
        return ReadProjectLines(project).value_or(QStringList{"?"});
    }
    // A tag is the row's two-digit index followed by its file path, or by "none" for an untitled
    // row. The argument counts windows in the order they were made, closed ones included, so it
    // can differ from the index in the tag.
    QString tagOf(size_t i) const { return windows.rows.at(i)->Tag; }

    QString folder;
    QString project;
};

// Two characters are the index, the third is dropped whatever it is, and the rest is the path:
// "00song.tab" therefore gives "ong.tab". An index that is no number becomes -1 and the line is
// still accepted.
TEST(ProjectLines, TheIndexIsTheFirstThreeCharactersAndThePathTheRest) {
    struct Case {
        const char* line;
        bool accepted;
        int index;
        const char* path;
    };
    // A line is rejected for an empty path or a control character within it. Tabs and spaces at
    // the end are cut first, so "00:a.tab \t" passes while "00:a\tb.tab" does not; a leading space
    // stays part of the path. The ending of the name plays no part.
    const Case cases[] = {
        {"00:song.tab", true, 0, "song.tab"},
        {"09:/home/u/曲/B.TAB", true, 9, "/home/u/曲/B.TAB"},
        {"05:D:\\other\\b.tab", true, 5, "D:\\other\\b.tab"},
        {"10:song.tab", true, 10, "song.tab"},
        {"0a:song.tab", true, -1, "song.tab"},
        {"00song.tab", true, 0, "ong.tab"},
        {"00:song.txt", true, 0, "song.txt"},
        {"00:song", true, 0, "song"},
        {"00:.tab", true, 0, ".tab"},
        {"00:", false, 0, ""},
        {"00:a\tb.tab", false, 0, ""},
        {"00:a\rb.tab", false, 0, ""},
        {"00:a.tab \t", true, 0, "a.tab"},
        {"00: a.tab", true, 0, " a.tab"},
    };
    for (const Case& c : cases) {
        const auto line = ParseProjectLine(QString::fromUtf8(c.line));
        ASSERT_EQ(line.has_value(), c.accepted) << c.line;
        // A rejected line has no index or path to compare; the assertion before has already
        // settled that the rejection was expected.
        if (!line) continue;
        EXPECT_EQ(line->index, c.index) << c.line;
        EXPECT_EQ(line->path, QString::fromUtf8(c.path)) << c.line;
    }
}

// Backslashes in a relative path become slashes before the join. A path with a drive letter counts
// as absolute and comes back unchanged, backslashes included, so it is not mistaken for a name
// inside the project folder.
TEST(ProjectLines, RelativePathsJoinTheProjectFolder) {
    EXPECT_EQ(ProjectRowPath("song.tab", "/p/曲"), QStringLiteral("/p/曲/song.tab"));
    EXPECT_EQ(ProjectRowPath("sub\\s.tab", "/p"), QStringLiteral("/p/sub/s.tab"));
    EXPECT_EQ(ProjectRowPath("/abs/x.tab", "/p"), QStringLiteral("/abs/x.tab"));
    EXPECT_EQ(ProjectRowPath("D:\\other\\b.tab", "/p"), QStringLiteral("D:\\other\\b.tab"));
}

TEST_F(ProjectFileTest, OpeningReadsEachLineIntoANewRowAndListsTheProject) {
    DoFileNew();  // an open row is closed first
    // Forgets the calls made while the first row was created, so that the single
    // menuWindowFlet_Click counted below belongs to the load.
    main.calls.clear();
    // The blank line in the middle makes no row and no message. The index 05 is deliberately out
    // of step with the row's place, which is 01.
    writeProject({"00:a.tab", "", "05:" + folder + QStringLiteral("/b♭.tab")});

    DoFileProjectOpen(project);

    // The open row was closed with its own handling, which asks whether to save it.
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_EQ(work.messages.shown[0].text, QStringLiteral("1段目をTABﾌｧｲﾙに保存しますか？"));
    EXPECT_TRUE(windows.rows[0]->unloaded);
    // The closed row freed the first place, so the two new rows are captioned 1 and 2 although
    // they are the second and third windows made.
    EXPECT_EQ(openCaptions(), (QStringList{"1段目", "2段目"}));
    EXPECT_EQ(tagOf(1), "00" + folder + "/a.tab");
    // The row keeps its own index whatever the line says.
    EXPECT_EQ(tagOf(2), "01" + folder + QStringLiteral("/b♭.tab"));
    // TabData goes by the row's index, not by the window: entry 1 belongs to the window at
    // position 2.
    EXPECT_GT(state().TabData[1].SyosetsuData[0].OnpuCount, 0);

    const ScoreState& s = state();
    EXPECT_EQ(s.ProjectFile, project);
    EXPECT_EQ(s.LastFolder, folder);
    EXPECT_EQ(s.RirekiList[0], project);
    EXPECT_EQ(main.mnuFileMRU[0].Caption, "1." + project);
    EXPECT_EQ(s.ProjectLoading, 0);
    EXPECT_TRUE(main.Enabled);
    EXPECT_TRUE(main.sbStatusBar.Caption.isEmpty());
    EXPECT_EQ(main.count("menuWindowFlet_Click"), 1);
    // The project's folder goes into LastFolder only; the current directory of the process has to
    // remain the work folder, because relative names depend on it.
    EXPECT_EQ(QDir::cleanPath(QDir::currentPath()), s.WorkFolder);
}

TEST_F(ProjectFileTest, AnUnreadableProjectFileIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: no file
        const char* why;
    };
    QFile line2(WorkFolder::fixture(QStringLiteral("bad/not_code_page_932_on_line2.tbp")));
    ASSERT_TRUE(line2.open(QIODevice::ReadOnly));
    // The literals are split where an escape meets a digit: "\xBF" followed by "00" would be read
    // as one longer hex escape, and "\0" followed by "0" as one octal escape. The UTF-16 text
    // needs its length of 18 bytes, 2 for the mark and 2 for each of 8 characters, since its zero
    // bytes would otherwise end it.
    const Case cases[] = {
        {"not code page 932", "00:\x82\r\n", "1行目: 文字コードが違います"},
        {"not code page 932 on line 2", line2.readAll(), "2行目: 文字コードが違います"},
        {"missing", {}, "ファイルがありません"},
        // テスト in UTF-8 is no code page 932 text: its last byte leads a pair of nothing.
        {"UTF-8", "00:a.tab\r\n01:\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.tab\r\n",
         "2行目: UTF-8 で書かれたファイルのようです"},
        {"UTF-8 byte order mark",
         "\xEF\xBB\xBF"
         "00:a.tab\r\n",
         "1行目: UTF-8 で書かれたファイルのようです"},
        {"UTF-16",
         QByteArray("\xFF\xFE"
                    "0\0"
                    "0\0:\0a\0.\0t\0a\0b\0",
                    18),
         "1行目: UTF-16 で書かれたファイルのようです"},
    };
    // An open row and old names are set up so that a load which fails halfway would show: the file
    // must be refused before the row is closed or the names are replaced.
    DoFileNew();
    state().ProjectFile = "old.tbp";
    state().RirekiList[0] = "old.tbp";
    for (const Case& c : cases) {
        // Removes what the case before wrote; without this the "missing" case would find a file.
        QFile::remove(project);
        if (!c.bytes.isEmpty()) work.write(QStringLiteral("曲/歌.tbp"), c.bytes);
        work.messages.shown.clear();

        DoFileProjectOpen(project);

        ASSERT_EQ(work.messages.shown.size(), 1u) << c.name;
        EXPECT_TRUE(work.messages.shown[0].text.contains(project)) << c.name;
        EXPECT_TRUE(work.messages.shown[0].text.contains(QString::fromUtf8(c.why)))
            << work.messages.shown[0].text.toStdString();
        EXPECT_FALSE(windows.rows[0]->unloaded) << c.name;
        EXPECT_EQ(openCaptions(), QStringList{"1段目"}) << c.name;
        EXPECT_EQ(state().ProjectFile, QStringLiteral("old.tbp")) << c.name;
        EXPECT_EQ(state().RirekiList[0], QStringLiteral("old.tbp")) << c.name;
        EXPECT_EQ(state().ProjectLoading, 0) << c.name;
        EXPECT_TRUE(main.Enabled) << c.name;
    }
}

TEST_F(ProjectFileTest, BadLinesAreNamedInOneMessageAndTheGoodOnesOpen) {
    // Two good lines stand among four bad ones: files that are not there, a line with no path, and
    // a drive path that names nothing here.
    writeProject({"00:a.tab", "01:notes.txt", "02", "03:gone.tab", QStringLiteral("04:b♭.tab"),
                  "05:D:\\other\\c.tab"});

    DoFileProjectOpen(project);

    EXPECT_EQ(openCaptions(), (QStringList{"1段目", "2段目"}));
    EXPECT_EQ(tagOf(0), "00" + folder + "/a.tab");
    // The fifth line becomes row 01, because a refused line takes up no row place.
    EXPECT_EQ(tagOf(1), "01" + folder + QStringLiteral("/b♭.tab"));
    ASSERT_EQ(work.messages.shown.size(), 1u);
    const QString text = work.messages.shown[0].text;
    EXPECT_TRUE(text.contains(project));
    // Line numbers in the message count from 1 over the whole file, good lines included.
    for (const char* bad : {"2行目「01:notes.txt」", "3行目「02」", "4行目「03:gone.tab」",
                            "6行目「05:D:\\other\\c.tab」"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(bad))) << bad;
    }
    // The closing bracket belongs to the search text: it would follow the path only if the good
    // line "00:a.tab" had been quoted as a bad one.
    EXPECT_FALSE(text.contains(QStringLiteral("a.tab」")));
    EXPECT_EQ(state().ProjectFile, project);
}

// A line's file is a row whatever its name ends in; what is not a regular file is refused
// before any row is made, and what the TAB reader refuses stays an empty untitled row.
TEST_F(ProjectFileTest, ALineOpensAnyRegularFileThatTheTabReaderTakes) {
    work.copyFixture("worked_example.tab", QStringLiteral("曲/歌.txt"));
    work.write(QStringLiteral("曲/notes.txt"), "just text\r\n");
    // A folder whose name ends like a row file, to show that the kind of entry decides and not its
    // name.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub.tab")));
    writeProject({QStringLiteral("00:歌.txt"), "01:sub.tab", "02:notes.txt"});

    DoFileProjectOpen(project);

    EXPECT_EQ(openCaptions(), (QStringList{"1段目", "2段目"}));
    EXPECT_EQ(tagOf(0), "00" + folder + QStringLiteral("/歌.txt"));
    EXPECT_GT(state().TabData[0].SyosetsuData[0].OnpuCount, 0);
    // notes.txt was a regular file, so its row was made before the reader refused it. It holds
    // index 01 since the folder on the line before got no row.
    EXPECT_EQ(tagOf(1), QStringLiteral("01none"));
    // Two messages in this order: the first collects the lines refused beforehand, the second
    // comes from reading the one file that failed later.
    ASSERT_EQ(work.messages.shown.size(), 2u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("2行目「01:sub.tab」")));
    EXPECT_TRUE(work.messages.shown[1].text.contains(folder + "/notes.txt"));
}

// A line saved as UTF-8 whose bytes are code page 932 as well names no file: it is said to be
// UTF-8 and quoted as its writer meant it. A control character is quoted visibly, and blanks
// after a path are dropped as the record files drop them after an item.
TEST_F(ProjectFileTest, ALineIsQuotedForWhatItIsAndTrailingBlanksAreDropped) {
    // The file exists under the name that the UTF-8 reading of the line gives. That only one row
    // opens below shows that this reading serves the message and is not used to find a file.
    work.copyFixture("worked_example.tab", QStringLiteral("曲/イン.tab"));
    QByteArray bytes = "00:a.tab \t\r\n";
    bytes += QStringLiteral("01:イン.tab\r\n").toUtf8();  // as code page 932: 01:繧､繝ｳ.tab
    // The explicit length of 11 keeps the bytes after the embedded zero, which would otherwise end
    // the text at "02:b".
    bytes += QByteArray("02:b\0.tab\r\n", 11);
    work.write(QStringLiteral("曲/歌.tbp"), bytes);

    DoFileProjectOpen(project);

    EXPECT_EQ(openCaptions(), QStringList{"1段目"});
    EXPECT_EQ(tagOf(0), "00" + folder + "/a.tab");
    ASSERT_EQ(work.messages.shown.size(), 1u);
    const QString text = work.messages.shown[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("2行目「01:イン.tab」: UTF-8 で書かれた行のようです")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("3行目「02:b<U+0000>.tab」: ファイルのパスとして読めません")))
        << text.toStdString();
}

// The lines past the tenth row are named in one message, with how many they are.
TEST_F(ProjectFileTest, LinesPastTheRowLimitAreNamedOnce) {
    QStringList lines;
    // Gives the indexes 00 to 11, all for the same file: naming one file repeatedly is allowed, so
    // only the limit of ten rows stops the load, and 12 - 10 = 2 lines are left over.
    for (int i = 0; i < 12; ++i) lines << QStringLiteral("%1:a.tab").arg(i, 2, 10, QChar('0'));
    writeProject(lines);

    DoFileProjectOpen(project);

    EXPECT_EQ(openCaptions().size(), 10);
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_EQ(
        work.messages.shown[0].text,
        ExpandMsgText("@0029") + QStringLiteral("\r\nﾌﾟﾛｼﾞｪｸﾄの残りの 2 行は開きませんでした。"));
}

TEST_F(ProjectFileTest, ARowFileThatCannotBeReadStaysUntitledAndTheNextLinesOpen) {
    // Text that the TAB reader refuses, in a file that does exist, so the failure comes only after
    // the row was made.
    work.write(QStringLiteral("曲/broken.tab"), "\"TAB\",9\r\n");
    writeProject({"00:a.tab", "01:broken.tab", QStringLiteral("02:b♭.tab")});
    DoFileProjectOpen(project);
    EXPECT_EQ(openCaptions(), (QStringList{"1段目", "2段目", "3段目"}));
    EXPECT_EQ(tagOf(1), QStringLiteral("01none"));
    // The failed row keeps its place, so the third line gets index 02. This differs from a line
    // refused before opening, which leaves no gap.
    EXPECT_EQ(tagOf(2), "02" + folder + QStringLiteral("/b♭.tab"));
    EXPECT_EQ(work.messages.shown.size(), 1u);
}

// A row that fails in its drawing is reported and left empty and untitled; the load goes on
// and the main window is usable again at its end.
TEST_F(ProjectFileTest, ARowWhoseDrawingFailsIsReportedAndTheWindowEnabledAgain) {
    writeProject({"00:a.tab", QStringLiteral("01:b♭.tab")});
    // Lets just one redraw fail. It hits the first row, and the second row then shows that the
    // failure did not end the load.
    windows.drawing.reDrawFailures = 1;
    DoFileProjectOpen(project);
    EXPECT_EQ(openCaptions(), (QStringList{"1段目", "2段目"}));
    EXPECT_EQ(tagOf(0), QStringLiteral("00none"));
    // The notes were already read when the drawing failed; they must be gone again, or the
    // untitled row would hold music from a file it no longer names.
    EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuCount, 0);
    EXPECT_EQ(tagOf(1), "01" + folder + QStringLiteral("/b♭.tab"));
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(folder + QStringLiteral("/a.tab")));
    EXPECT_TRUE(main.Enabled);
    EXPECT_TRUE(main.sbStatusBar.Caption.isEmpty());
    EXPECT_EQ(state().ProjectLoading, 0);
}

TEST_F(ProjectFileTest, ComposingLoadsWithoutDrawingAndArmsTheTimer) {
    writeProject({"00:a.tab"});
    // What the file dialog hands back in place of a user's choice.
    main.dialogAnswers = {project};
    DoProjectToGakufu();
    EXPECT_EQ(openCaptions(), QStringList{"1段目"});
    // The rows are loaded but not drawn; the armed timer, with its tag at "0", is what this call
    // leaves for the composing that follows.
    EXPECT_TRUE(windows.drawing.named("ReDrawTAB").empty());
    EXPECT_TRUE(main.Timer1.Enabled);
    EXPECT_EQ(main.Timer1.Tag, QStringLiteral("0"));
    EXPECT_EQ(state().ProjectFile, project);
    // Opening for composing sets the current project but does not enter it in the recent list,
    // unlike DoFileProjectOpen.
    EXPECT_TRUE(state().RirekiList[0].isEmpty());

    // Cancelled: every row closed, nothing composed.
    main.Timer1.Enabled = false;
    // The timer was switched off by hand just before, so finding it off afterwards proves that the
    // cancelled call did not arm it again.
    DoProjectToGakufu();
    EXPECT_TRUE(openCaptions().isEmpty());
    EXPECT_FALSE(main.Timer1.Enabled);
}

TEST_F(ProjectFileTest, AddingAsksAndAppendsTheRowLine) {
    writeProject({"00:a.tab"});
    state().ProjectFile = project;
    const QString song = folder + QStringLiteral("/b♭.tab");

    // A row without a file cannot be added: one notice appears, and no question is asked, so no
    // answer is queued.
    AddProjectFile("00", "none");
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_EQ(work.messages.shown[0].text, ExpandMsgText("@0022"));
    EXPECT_EQ(work.messages.shown[0].style, 64);

    // Answer 7 leaves the project as it is, and answer 6 further down carries the change out. Each
    // call asks once, so one answer is queued before each.
    work.messages.answer(7);
    AddProjectFile("01", song);
    EXPECT_EQ(projectLines(), QStringList{"00:a.tab"});

    work.messages.answer(6);
    AddProjectFile("01", song);
    work.messages.answer(6);
    AddProjectFile("01", song);  // the same file twice gives two lines
    EXPECT_EQ(projectLines(), (QStringList{"00:a.tab", "01:" + song, "01:" + song}));
    // Two additions, two refreshes: the declined call must not refresh the list.
    EXPECT_EQ(main.count("RefreshProjectList"), 2);
    const QByteArray bytes = work.read(QStringLiteral("曲/歌.tbp"));
    EXPECT_TRUE(bytes.endsWith(*codepage::toCp932(QStringLiteral("/曲/b♭.tab\r\n"))));
    // The folder name is part of the added path, so its UTF-8 bytes would appear here if the line
    // had been written in the wrong encoding.
    EXPECT_FALSE(bytes.contains(QStringLiteral("曲").toUtf8()));

    // A path that no project line can hold is refused.
    work.messages.shown.clear();
    work.messages.answer(6);
    // A tab inside a path would make a line that ParseProjectLine rejects on the next load, so it
    // is not written.
    AddProjectFile("02", folder + "/a\tb.tab");
    EXPECT_EQ(projectLines().size(), 3);
    // The question and then the refusal; the check on the path comes after the answer.
    EXPECT_EQ(work.messages.shown.size(), 2u);
}

TEST_F(ProjectFileTest, DeletingRemovesOnlyTheLinesOfTheRowsOwnFile) {
    const QString a = folder + "/a.tab";
    // Lines are matched by the full path they lead to, not by name or index. For the row on a.tab
    // that means 00, 03 (relative, joined to the project folder) and 04, while /elsewhere/a.tab
    // has the same name but is another file.
    writeProject({"00:" + a, "01:b.tab", "", "02:/elsewhere/a.tab", "03:a.tab", "04:" + a});
    state().ProjectFile = project;
    DoFileNew();
    // Gives the row its file name without loading anything; the name is all that the deletion
    // looks at.
    windows.rows.back()->BindFile(a);

    work.messages.answer(7);
    DoEditDelProject();
    // Declining keeps both the lines and the row open.
    EXPECT_EQ(projectLines().size(), 6);
    EXPECT_EQ(openCaptions().size(), 1);

    work.messages.answer(6);
    DoEditDelProject();
    // Six lines less three matches; the blank line and the order of the rest are kept.
    EXPECT_EQ(projectLines(), (QStringList{"01:b.tab", "", "02:/elsewhere/a.tab"}));
    EXPECT_TRUE(openCaptions().isEmpty());
    EXPECT_EQ(main.count("RefreshProjectList"), 1);

    // A relative line goes with its row; a row without a file leaves the project as it was.
    EXPECT_TRUE(state().ProjectFile.isEmpty());  // the last row closed ends the project
    // Set again because closing the last row cleared it, and without a current project there would
    // be nothing to delete from.
    state().ProjectFile = project;
    DoFileNew();
    windows.rows.back()->BindFile(folder + "/b.tab");
    work.messages.answer(6);
    DoEditDelProject();
    EXPECT_EQ(projectLines(), (QStringList{"", "02:/elsewhere/a.tab"}));
    state().ProjectFile = project;
    DoFileNew();
    work.messages.answer(6);
    DoEditDelProject();
    // An untitled row has no path to match, so the file is untouched, yet the row itself is still
    // closed.
    EXPECT_EQ(projectLines(), (QStringList{"", "02:/elsewhere/a.tab"}));
    EXPECT_TRUE(openCaptions().isEmpty());
}

TEST_F(ProjectFileTest, TheListShowsTheOpenRowOfEachLineByItsFullPath) {
    // Without a current project the list is empty, and no file is read or reported.
    EXPECT_TRUE(ProjectListItems().empty());  // no project

    QDir(folder).mkdir("other");
    work.copyFixture("worked_example.tab", QStringLiteral("曲/other/a.tab"));
    const QString a = folder + "/a.tab";
    const QString otherA = folder + "/other/a.tab";
    // Two lines end in the same file name in different folders, and two name files that no window
    // has open, one of them not even on disk. Lines without an open window are left out silently.
    writeProject({"00:other/a.tab", QStringLiteral("01:b♭.tab"), "02:" + a, "03:x.txt"});
    state().ProjectFile = project;
    DoFileNew();
    windows.rows.back()->BindFile(a);
    DoFileNew();
    windows.rows.back()->BindFile(otherA);
    DoFileNew();  // untitled: never listed

    // b♭.tab is not open; a.tab of the other folder is the second window, not the first.
    const std::vector<ProjectListItem> items = ProjectListItems();
    // The items follow the order of the project's lines, not of the windows: the first line leads
    // to the second window and the third line to the first.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, QStringLiteral("2段目"));
    EXPECT_EQ(items[0].file, otherA);
    EXPECT_EQ(items[0].window, windows.rows[1].get());
    EXPECT_EQ(items[1].caption, QStringLiteral("1段目"));
    EXPECT_EQ(items[1].window, windows.rows[0].get());
    EXPECT_TRUE(work.messages.shown.empty());

    // A project file that went away: no items, and a message naming it.
    QFile::remove(project);
    EXPECT_TRUE(ProjectListItems().empty());
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(project));
}

// A project whose folder cannot be synced after the rename holds the new line, and the message
// says that it may not be on the disk yet.
TEST_F(ProjectFileTest, AProjectSavedWithoutItsFolderSyncedSaysSo) {
    writeProject({"00:a.tab"});
    state().ProjectFile = project;
    const SystemFaultsCleared cleared;
    // Makes the sync of the folder fail with an I/O error. The new file is already in place under
    // its name by then, which is why the line is found below in spite of the failure.
    systemFaultsFailSync(QFile::encodeName(folder).constData(), EIO);
    work.messages.answer(6);
    AddProjectFile("01", folder + QStringLiteral("/b♭.tab"));
    EXPECT_EQ(projectLines(),
              (QStringList{"00:a.tab", "01:" + folder + QStringLiteral("/b♭.tab")}));
    // The first message is the question answered with 6, the second the warning.
    ASSERT_EQ(work.messages.shown.size(), 2u);
    const QString said = work.messages.shown[1].text;
    EXPECT_TRUE(said.contains(project)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("ディスクに書き込まれたことを確かめられません")))
        << said.toStdString();
    // The list is still refreshed, since the project does hold the new line.
    EXPECT_EQ(main.count("RefreshProjectList"), 1);
}

TEST_F(ProjectFileTest, NewProjectCreatesAnEmptyFile) {
    // Puts a line into the file first, so that the empty file checked later shows that an existing
    // project is replaced and not kept.
    writeProject({"00:a.tab"});
    // An empty name from the dialog stands for a cancelled choice, after which no project may be
    // current.
    main.dialogAnswers = {QString()};
    NewProjectFile();
    EXPECT_TRUE(state().ProjectFile.isEmpty());

    // Disabled beforehand so that the two checks at the end can only pass if creating the project
    // enables them.
    main.mnuEditAddProject.Enabled = main.mnuEditDelProject.Enabled = false;
    main.dialogAnswers = {project};
    NewProjectFile();
    EXPECT_EQ(main.dlgCommonDialog.Filter, QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ (*.tbp)|*.tbp"));
    EXPECT_EQ(state().ProjectFile, project);
    EXPECT_TRUE(QFile::exists(project));
    EXPECT_TRUE(work.read(QStringLiteral("曲/歌.tbp")).isEmpty());
    EXPECT_TRUE(main.mnuEditAddProject.Enabled);
    EXPECT_TRUE(main.mnuEditDelProject.Enabled);
    EXPECT_TRUE(openCaptions().isEmpty());
}

TEST_F(ProjectFileTest, RecentProjectsNewestFirstAndOpenedFromTheMenu) {
    // The paths lead nowhere on purpose: the list takes names without looking at the disk. Six
    // entries go into four places, so 1 and 2 drop out, and the repeated 5 is kept twice because
    // duplicates are not merged.
    for (const char* p : {"/p/1.tbp", "/p/2.tbp", "/p/3.tbp", "/p/4.tbp", "/p/5.tbp", "/p/5.tbp"}) {
        RerekiUpdate(p);
    }
    const QStringList captions{"1./p/5.tbp", "2./p/5.tbp", "3./p/4.tbp", "4./p/3.tbp"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(main.mnuFileMRU[i].Caption, captions[i]);
        EXPECT_TRUE(main.mnuFileMRU[i].Visible);
    }
    EXPECT_TRUE(main.mnuFileBar6.Visible);

    writeProject({"00:a.tab"});
    RerekiUpdate(project);
    // The menu index is the place in the recent list; 0 is the entry just added.
    mnuFileMRU_Click(0);
    EXPECT_EQ(state().ProjectFile, project);
    EXPECT_EQ(openCaptions(), QStringList{"1段目"});
}

// A project opened again is listed again at the top, however its path was written; its earlier
// entries stay until they are the oldest.
TEST_F(ProjectFileTest, AProjectOpenedAgainIsListedAgainAtTheTop) {
    writeProject({"00:a.tab"});
    const QString other = folder + QStringLiteral("/other.tbp");
    ASSERT_TRUE(QFile::copy(project, other));
    const QString link = work.path(QStringLiteral("link.tbp"));
    ASSERT_TRUE(QFile::link(project, link));
    // The same file in another spelling; together with the link this gives three different strings
    // for one project.
    const QString spelled = folder + QStringLiteral("/../曲/./歌.tbp");
    for (const QString& p : {project, other, spelled, link, project}) {
        DoFileProjectOpen(p);
        EXPECT_EQ(state().RirekiList[0], p);
    }
    // Five opens for four places: the entry from the first open has dropped out, and the same path
    // stands at the top from the last one.
    const QStringList expected{project, link, spelled, other};
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(state().RirekiList[i], expected[i]) << i;
        EXPECT_EQ(main.mnuFileMRU[i].Caption, QStringLiteral("%1.%2").arg(i + 1).arg(expected[i]));
    }
}

TEST_F(ProjectFileTest, EditingOpensTheProjectFileInTheTextEditor) {
    // With no current project the command must do nothing at all, hence the check that no call of
    // any kind was recorded.
    mnuEditFileProject_Click();
    EXPECT_EQ(main.calls.size(), 0u);
    state().ProjectFile = project;
    mnuEditFileProject_Click();
    EXPECT_EQ(main.count("OpenInTextEditor " + project), 1);
}

}  // namespace

// A project file far larger than any list of rows is refused before it is read, with its size;
// a long line is quoted in a few characters; an empty project opens and says that it is empty.
TEST_F(ProjectFileTest, HugeLongAndEmptyProjectsAreReportedInShortMessages) {
    // Twice the size limit, 2 * 1024 * 1024 = 2097152 bytes, which is the figure expected in the
    // message.
    work.write(QStringLiteral("曲/歌.tbp"), QByteArray(2 * 1024 * 1024, 'x'));
    DoFileProjectOpen(project);
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(project));
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("2097152 バイト")));
    EXPECT_TRUE(state().ProjectFile.isEmpty());

    work.messages.shown.clear();
    // About half the size limit, so the file is read and the refusal concerns the line, whose path
    // names no file.
    work.write(QStringLiteral("曲/歌.tbp"), "00:" + QByteArray(500000, 'x') + "\r\n");
    DoFileProjectOpen(project);
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("1行目「00:xxx")));
    // The message includes the project's path, whose length depends on the work folder, so the
    // bound allows for it and leaves 200 characters for everything else.
    EXPECT_LT(work.messages.shown[0].text.size(), project.size() + 200);

    work.messages.shown.clear();
    const QString empty = WorkFolder::fixture(QStringLiteral("bad/empty.tbp"));
    DoFileProjectOpen(empty);
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(empty));
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("行がありません")));
    // Unlike a refused file, an empty project becomes the current one, so rows can be added to it.
    EXPECT_EQ(state().ProjectFile, empty);
    EXPECT_TRUE(openCaptions().isEmpty());
}

// A project of exactly the size limit is read; one byte more is refused with both figures.
TEST_F(ProjectFileTest, AProjectOfTheSizeLimitIsReadAndOneByteMoreIsNot) {
    constexpr qsizetype kLimit = 1024 * 1024;
    QByteArray bytes = "00:a.tab\r\n";
    // The row line takes 10 bytes and 1048566 blanks fill the rest up to 1048576. The blanks form
    // a last line without a line end, which counts as empty and so brings no message.
    bytes += QByteArray(kLimit - bytes.size(), ' ');
    work.write(QStringLiteral("曲/歌.tbp"), bytes);
    DoFileProjectOpen(project);
    EXPECT_EQ(openCaptions(), QStringList{"1段目"});
    EXPECT_TRUE(work.messages.shown.empty());

    // One more blank makes 1048577 bytes; nothing else differs from the file that was just read,
    // so only the size can be the reason for the refusal.
    work.write(QStringLiteral("曲/歌.tbp"), bytes + ' ');
    DoFileProjectOpen(project);
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(
        QStringLiteral("（1048577 バイト。読めるのは 1048576 バイトまでです）")))
        << work.messages.shown[0].text.toStdString();
}
