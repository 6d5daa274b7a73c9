#include "documents/interface_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTimer>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "documents/record_file.h"
#include "victim_folder.h"
#include "work_folder.h"

namespace {

// A note on string 1 at a fret, a quarter note.
void putNote(DanRec& row, int m, int n, uint8_t fret) {
    SyosetsuRec& measure = row.SyosetsuData[m];
    measure.OnpuCount = static_cast<int16_t>(std::max<int>(measure.OnpuCount, n));
    OnpuRec& note = measure.OnpuData[n];
    note.OnpuNo = static_cast<int16_t>(n);
    note.Exist[1] = 255;
    note.Flet[1] = fret;
    note.OnpuType[1] = 2;
}

QList<QByteArray> recordLines(const QByteArray& bytes) {
    QList<QByteArray> out = bytes.split('\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

class InterfaceFileTest : public ::testing::Test {
protected:
    InterfaceFileTest() {
        ScoreState& s = state();
        s.LineCnt = 5;
        s.SyosetsuCount = 2;
    }

    WorkFolder work;
};

TEST_F(InterfaceFileTest, EachRowIsWrittenWithItsOwnMeasuresAndTheCurrentRowStays) {
    ScoreState& s = state();
    s.DanCount = 3;
    s.DanIndex = 1;
    s.TabData[0].SyosetsuCnt = 2;
    s.TabData[1].SyosetsuCnt = 2;
    s.TabData[2].SyosetsuCnt = 4;
    putNote(s.TabData[0], 0, 1, 3);
    putNote(s.TabData[0], 1, 1, 5);
    putNote(s.TabData[2], 3, 1, 7);  // a measure past the current row's count of 2
    putNote(s.TabData[5], 0, 1, 9);  // a row not listed
    ASSERT_TRUE(WriteInterfaceFile({0, 1, 2}));
    const QList<QByteArray> lines = recordLines(work.read("Interface.tab"));
    ASSERT_EQ(lines.size(), 3);
    const char* starts[] = {"0,0,1,1,", "1,0,1,1,", "3,2,1,1,"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].startsWith(starts[i])) << lines[i].constData();
        EXPECT_EQ(lines[i].count(',') + 1, 58);
    }
    EXPECT_EQ(s.DanIndex, 1);
}

// A row closed in between keeps its notes in the store; the rows listed are numbered by their
// place in the list, as the component plays and names them.
TEST_F(InterfaceFileTest, OnlyTheListedRowsAreWrittenNumberedInTheirOrder) {
    ScoreState& s = state();
    for (int r : {0, 1, 2}) {
        s.TabData[r].SyosetsuCnt = 1;
        putNote(s.TabData[r], 0, 1, static_cast<uint8_t>(r + 3));
    }
    ASSERT_TRUE(WriteInterfaceFile({0, 2}));
    const QList<QByteArray> lines = recordLines(work.read("Interface.tab"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("0,0,1,1,")) << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith("0,1,1,1,")) << lines[1].constData();
    EXPECT_EQ(lines[1].split(',')[11], "5");  // string 1's fret: row 2's note
}

TEST_F(InterfaceFileTest, AScoreWithoutNotesReplacesTheFileWithAnEmptyOne) {
    work.write("Interface.tab", "old\r\n");
    state().DanCount = 2;
    ASSERT_TRUE(WriteInterfaceFile({0, 1}));
    EXPECT_EQ(work.read("Interface.tab"), QByteArray());
}

TEST_F(InterfaceFileTest, AWriteThatFailsIsReported) {
    QDir(work.path("")).mkdir("Interface.tab");
    state().DanCount = 1;
    EXPECT_FALSE(WriteInterfaceFile({0}));
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains("Interface.tab"));
}

// The component's side: the records go into its own store, without triplet data.
TEST_F(InterfaceFileTest, TheComponentStoresEveryRecordOfTheFile) {
    ScoreState& s = state();
    s.DanCount = 3;
    putNote(s.TabData[0], 0, 1, 3);
    putNote(s.TabData[2], 1, 2, 4);
    s.TabData[2].SyosetsuData[1].OnpuData[2].RenpuType = 2;
    s.TabData[2].SyosetsuData[1].OnpuData[2].OnpuAttr = 0x20;
    s.TabData[0].SyosetsuCnt = s.TabData[2].SyosetsuCnt = 2;
    ASSERT_TRUE(WriteInterfaceFile({0, 1, 2}));

    resetState();
    ScoreState& c = state();
    c.LineCnt = 5;
    int waits = 0;
    ReadInterfaceFile([&](int) { ++waits; });
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(c.TabData[0].SyosetsuData[0].OnpuData[1].Flet[1], 3);
    const OnpuRec& note = c.TabData[2].SyosetsuData[1].OnpuData[2];
    EXPECT_EQ(c.TabData[2].SyosetsuData[1].OnpuCount, 2);
    EXPECT_EQ(note.Exist[1], 255);
    EXPECT_EQ(note.OnpuTick[1], 36);  // dotted quarter
    EXPECT_EQ(note.RenpuType, 0);
    EXPECT_EQ(c.DanIndex, 2);
}

TEST_F(InterfaceFileTest, StaffItemsAndTechniqueBitsComeOnlyWithAStaffPitch) {
    QByteArray line = "0,0,1,1,0,0,0,0,0,0";
    line += ",5,2,0,4,8,64,0,2";  // sounds (5), no staff pitch: the cache and bits stay
    line += ",0,0,12,-2,128,32,0,3";
    for (int k = 3; k <= 6; ++k) line += ",0,0,0,0,0,0,0,0";
    work.write("Interface.tab", line + "\r\n");
    OnpuRec& note = state().TabData[0].SyosetsuData[0].OnpuData[1];
    note.Line5Sen[1] = 7;
    note.Efect[1] = 0x80;
    ReadInterfaceFile([](int) {});
    EXPECT_EQ(note.Exist[1], 255);
    EXPECT_EQ(note.Line5Sen[1], 7);
    EXPECT_EQ(note.Efect[1], 0x80);
    EXPECT_EQ(note.Exist[2], 0);
    EXPECT_EQ(note.Pitch5Sen[2], 12);
    EXPECT_EQ(note.Line5Sen[2], -2);
    EXPECT_EQ(note.Efect[2], 32);
}

TEST_F(InterfaceFileTest, AMissingFileIsAwaitedFourTimesThenReported) {
    std::vector<int> waits;
    ReadInterfaceFile([&](int ms) { waits.push_back(ms); });
    EXPECT_EQ(waits, (std::vector<int>{1000, 1000, 1000, 1000}));
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains("Interface.tab"));
}

// The thread sleeps while it waits for the file: no window event (a close of the main window)
// runs inside the component's call.
TEST_F(InterfaceFileTest, TheWaitForTheFileRunsNoWindowEvents) {
    char name[] = "documents_tests";
    char* argv[] = {name, nullptr};
    int argc = 1;
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance()) app.emplace(argc, argv);
    ScoreState& s = state();
    s.DanCount = 1;
    putNote(s.TabData[0], 0, 1, 3);
    s.TabData[0].SyosetsuCnt = 1;
    ASSERT_TRUE(WriteInterfaceFile({0}));
    const QString path = InterfaceFilePath();
    ASSERT_TRUE(QFile::rename(path, path + ".later"));
    // The file arrives while the reader waits, from another thread.
    std::thread writer([path] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QFile::rename(path + ".later", path);
    });
    bool eventRan = false;
    QTimer::singleShot(0, [&] { eventRan = true; });
    s.TabData[0].SyosetsuData[0].OnpuCount = 0;
    ReadInterfaceFile();
    writer.join();
    EXPECT_FALSE(eventRan);
    EXPECT_EQ(s.TabData[0].SyosetsuData[0].OnpuCount, 1);
    EXPECT_TRUE(work.messages.shown.empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(eventRan);
}

// Rows 0 to 10 fit the store. A bad record ends the reading; the records before it stay.
TEST_F(InterfaceFileTest, ABadRecordEndsTheReadingAndKeepsTheRecordsBeforeIt) {
    ScoreState& s = state();
    s.DanCount = 1;
    putNote(s.TabData[0], 0, 1, 3);
    s.TabData[0].SyosetsuCnt = 1;
    ASSERT_TRUE(WriteInterfaceFile({0}));
    const QByteArray row0 = work.read("Interface.tab");
    const QByteArray rest = row0.mid(3);  // the record after its measure and row items
    work.write("Interface.tab", row0 + "0,10" + rest + "0,11" + rest + "0,1" + rest);

    resetState();
    state().LineCnt = 5;
    ReadInterfaceFile([](int) {});
    ASSERT_EQ(work.messages.shown.size(), 1u);
    const QString message = work.messages.shown[0].text;
    EXPECT_TRUE(message.contains("Interface.tab")) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\r\n3 行目: "))) << message.toStdString();
    EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuData[1].Flet[1], 3);
    EXPECT_EQ(state().TabData[10].SyosetsuData[0].OnpuData[1].Flet[1], 3);
    EXPECT_EQ(state().TabData[1].SyosetsuData[0].OnpuCount, 0);
    EXPECT_EQ(state().DanIndex, 10);
}

TEST_F(InterfaceFileTest, ASecondFileLeavesWhatItDoesNotMention) {
    ScoreState& s = state();
    s.DanCount = 1;
    s.TabData[0].SyosetsuCnt = 2;
    putNote(s.TabData[0], 1, 1, 3);
    ASSERT_TRUE(WriteInterfaceFile({0}));
    ReadInterfaceFile([](int) {});
    work.write("Interface.tab", QByteArray());
    s.TabData[0].SyosetsuData[1].OnpuData[1].Flet[1] = 3;
    ReadInterfaceFile([](int) {});
    EXPECT_EQ(s.TabData[0].SyosetsuData[1].OnpuCount, 1);
    EXPECT_EQ(s.TabData[0].SyosetsuData[1].OnpuData[1].Flet[1], 3);
}

}  // namespace

// A measure that says two notes and holds only note 2 is stored as read: the component only
// plays it, and the empty slot sounds nothing.
TEST_F(InterfaceFileTest, AMeasureWithANoteLeftOutIsStoredAsRead) {
    QFile fixture(WorkFolder::fixture("bad/interface_note_left_out.tab"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    work.write("Interface.tab", fixture.readAll());
    state().LineCnt = 5;
    ReadInterfaceFile([](int) {});
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuCount, 2);
    EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuData[2].Flet[6], 5);
    EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuData[1].Exist[6], 0);

    // The same measure of two rows is two measures.
    resetState();
    ScoreState& s = state();
    s.LineCnt = 5;
    s.DanCount = 2;
    for (int dan = 0; dan < 2; ++dan) {
        putNote(s.TabData[dan], 0, 1, static_cast<uint8_t>(dan + 3));
        s.TabData[dan].SyosetsuCnt = 1;
    }
    ASSERT_TRUE(WriteInterfaceFile({0, 1}));
    work.messages.shown.clear();
    ReadInterfaceFile([](int) {});
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(state().TabData[1].SyosetsuData[0].OnpuData[1].Flet[1], 4);
}

// Interface.tab is the program's own file: a link left under its name, to a file or to none,
// is neither written through nor read; one message names it.
TEST_F(InterfaceFileTest, ALinkUnderItsNameIsNeitherWrittenThroughNorRead) {
    VictimFolder victim;
    state().DanCount = 1;
    for (const char* target : {"notes.txt", "new.tab"}) {
        SCOPED_TRACE(target);
        QFile::remove(work.path("Interface.tab"));
        ASSERT_TRUE(VictimFolder::link(victim.path(target), work.path("Interface.tab")));
        work.messages.shown.clear();
        EXPECT_FALSE(WriteInterfaceFile({0}));
        ASSERT_EQ(work.messages.shown.size(), 1u);
        EXPECT_TRUE(work.messages.shown[0].text.contains(work.path("Interface.tab")));
        EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("シンボリックリンク")));
        EXPECT_TRUE(victim.intact());
        EXPECT_TRUE(QFileInfo(work.path("Interface.tab")).isSymLink());
    }
    work.messages.shown.clear();
    ReadInterfaceFile([](int) {});
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("シンボリックリンク")));
}
