#include "documents/tab_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QList>
#include <algorithm>
#include <memory>
#include <random>

#include "documents/record_file.h"
#include "platform/codepage.h"
#include "support/fake_row_window.h"
#include "work_folder.h"

namespace {

class TabFileTest : public ::testing::Test {
protected:
    TabFileTest() {
        state().SyosetsuCount = 4;
        state().MeterType = 22;
        state().LineCnt = 3;
        windows.main.VScroll1.Value = 5;
    }

    // A new row window for row dan, current, with the settings' measure layout.
    FakeRowWindow& newRow(int dan = 0) {
        ScoreState& s = state();
        s.TabData[dan].SyosetsuCnt = s.SyosetsuCount;
        FakeRowWindow& row = windows.openRow(dan);
        s.DanKey[dan] = "C";
        for (int m = 0; m <= 8; ++m) {
            s.DanPos[dan].SyosetsuPos[m].Left = static_cast<int16_t>(600 + 1500 * m);
            s.DanPos[dan].SyosetsuPos[m].Width = 1500;
        }
        return row;
    }

    // Text of the only message shown so far.
    QString onlyMessage() const {
        return work.messages.shown.size() == 1 ? work.messages.shown[0].text : QString();
    }

    static QByteArray lines(const QList<QByteArray>& items) {
        QByteArray out;
        for (const QByteArray& line : items) out += line + "\r\n";
        return out;
    }

    // A four-string note record line: measure, count, note number, value code of string 1.
    static QByteArray noteLine(int m, int count, int n, int code, int attr = 0) {
        QByteArray line = QByteArray::number(m) + ",0," + QByteArray::number(count) + "," +
                          QByteArray::number(n) + "," + QByteArray::number(attr) + ",0,0,0,0,0";
        line += ",255,1,0,0,0,0,0," + QByteArray::number(code);
        for (int k = 2; k <= 4; ++k) line += ",0,0,0,0,0,0,0,0";
        return line;
    }

    static QByteArray measureLine(int items = 42) {
        QByteArray line = "\"\"";
        for (int i = 1; i < items; ++i) line += ",\"\"";
        return line;
    }

    WorkFolder work;
    FakeWindows windows;
};

TEST_F(TabFileTest, WorkedExampleReadsIntoTheRowAndWritesBackTheSameBytes) {
    FakeRowWindow& row = newRow();
    ASSERT_TRUE(ReadTabFile(WorkFolder::fixture("worked_example.tab")));
    EXPECT_TRUE(work.messages.shown.empty());
    const ScoreState& s = state();
    EXPECT_EQ(s.SyosetsuCount, 2);
    EXPECT_EQ(s.TabData[0].SyosetsuCnt, 2);
    EXPECT_EQ(windows.main.VScroll1.Value, 7);
    EXPECT_EQ(s.MeterType, 22);
    EXPECT_TRUE(windows.main.mnuSeteiMeter[22].Checked);

    const DanRec& dan = s.TabData[0];
    EXPECT_EQ(dan.SyosetsuData[0].ChordName[0], QStringLiteral("C"));
    EXPECT_EQ(dan.SyosetsuData[1].ChordName[0], QStringLiteral("G7"));
    EXPECT_EQ(s.DanPos[0].SyosetsuPos[0].Left, 600);
    EXPECT_EQ(s.DanPos[0].SyosetsuPos[0].Width, 3000);
    EXPECT_EQ(s.DanPos[0].SyosetsuPos[1].Left, 3600);
    EXPECT_EQ(s.DanPos[0].SyosetsuPos[2].Left, 6600);
    EXPECT_EQ(dan.SyosetsuData[0].SyosetsuFlag[2], -1);
    EXPECT_EQ(dan.SyosetsuData[0].SyosetsuFlag[7], 0);
    EXPECT_EQ(dan.SyosetsuData[1].SyosetsuFlag[7], -1);

    const OnpuRec& chord = dan.SyosetsuData[0].OnpuData[1];
    EXPECT_EQ(dan.SyosetsuData[0].OnpuCount, 1);
    EXPECT_EQ(chord.Flet[1], 3);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(chord.Exist[k], 255);
    EXPECT_EQ(chord.OnpuTick[4], 24);
    EXPECT_TRUE(IsKyufu(dan.SyosetsuData[1].OnpuData[1]));
    EXPECT_EQ(s.LabPosMax, 4);
    EXPECT_EQ(s.KyufuMax, 1);

    ASSERT_EQ(row.labText.count(), 2);
    EXPECT_EQ(row.labText[1].Caption, QStringLiteral("Intro"));
    EXPECT_EQ(row.labText[1].Left, 1200);
    EXPECT_EQ(row.labText[1].Width, 1500);
    EXPECT_EQ(row.labText[1].font.Size, 9);
    ASSERT_EQ(row.picRepMark.count(), 2);
    EXPECT_EQ(row.picRepMark[1].Tag, QStringLiteral("0"));
    EXPECT_TRUE(row.picRepMark[1].Visible);
    EXPECT_EQ(row.picRepMark[1].Top, 150);
    EXPECT_EQ(windows.drawing.named("CopyPictureRepMark").size(), 1u);

    ASSERT_TRUE(WriteTabFile(work.path("back.tab")));
    QFile original(WorkFolder::fixture("worked_example.tab"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(work.read("back.tab"), original.readAll());
}

// A row with texts in Japanese, chord names with "♭" and notes on every string, written and
// read back into a new row, for four, five and six strings.
TEST_F(TabFileTest, RowsOfFourFiveAndSixStringsComeBackWhole) {
    for (int16_t lineCnt : {3, 4, 5}) {
        SCOPED_TRACE(lineCnt);
        ScoreState& s = state();
        s.LineCnt = lineCnt;
        s.SyosetsuCount = 3;
        s.MeterType = 12;
        FakeRowWindow& source = newRow(0);
        s.DanKey[0] = QStringLiteral("B♭");
        DanRec& dan = s.TabData[0];
        dan.SyosetsuCnt = 3;
        dan.RepStartFlag = -1;
        dan.SyosetsuData[1].ChordName[0] = QStringLiteral("B♭m7");
        dan.SyosetsuData[1].ChordName[1] = QStringLiteral("E♭");
        dan.SyosetsuData[2].SyosetsuFlag[0] = dan.SyosetsuData[2].SyosetsuFlag[1] = -1;
        dan.SyosetsuData[2].SyosetsuFlag[7] = -1;
        for (int n = 1; n <= 3; ++n) {
            OnpuRec& note = dan.SyosetsuData[2].OnpuData[n];
            note.OnpuNo = static_cast<int16_t>(n);
            note.OnpuAttr = 0x48;
            note.RenpuType = 1;
            note.RenpuMark = 255;
            for (int k = 1; k <= lineCnt + 1; ++k) {
                note.Exist[k] = 255;
                note.Flet[k] = static_cast<uint8_t>(n + k);
                note.OnpuType[k] = 7;
                note.OnpuTick[k] = 8;  // a third of a quarter
                note.Efect[k] = 0x80;
            }
        }
        dan.SyosetsuData[2].OnpuCount = 3;
        s.DanPos[0].SyosetsuPos[1].Left = 2345;
        LabelControl& text = source.labText.load(1);
        text.move(1200.5, 300, 1500, 255);
        text.Caption = QStringLiteral("ｲﾝﾄﾛ, 歌 ♭");
        text.font.Size = 9.75;
        const DanRec written = dan;
        ASSERT_TRUE(WriteTabFile(work.path("row.tab")));

        windows.rows.clear();
        windows.restart();
        state().LineCnt = lineCnt;
        state().SyosetsuCount = 3;
        FakeRowWindow& target = newRow(1);
        ASSERT_TRUE(ReadTabFile(work.path("row.tab")));
        EXPECT_TRUE(work.messages.shown.empty());
        EXPECT_EQ(state().TabData[1], written);
        EXPECT_EQ(state().DanKey[1], QStringLiteral("B♭"));
        EXPECT_EQ(state().MeterType, 12);
        EXPECT_EQ(state().DanPos[1].SyosetsuPos[1].Left, 2345);
        EXPECT_EQ(state().DanPos[1].SyosetsuPos[0].Width, 2345 - 600);
        ASSERT_EQ(target.labText.count(), 2);
        EXPECT_EQ(target.labText[1].Caption, QStringLiteral("ｲﾝﾄﾛ, 歌 ♭"));
        EXPECT_EQ(target.labText[1].Left, 1200.5);
        EXPECT_EQ(target.labText[1].font.Size, 9.75);
        EXPECT_EQ(state().LabPosMax, 3 * (lineCnt + 1));
        windows.rows.clear();
        windows.restart();
    }
}

TEST_F(TabFileTest, HeaderlessFilesAreLegacyAndUseTheMeasuresInForce) {
    newRow();
    state().DanPos[0].SyosetsuPos[0].Left = 777;
    ASSERT_TRUE(ReadTabFile(WorkFolder::fixture("headerless.tab")));
    EXPECT_TRUE(work.messages.shown.empty());
    const ScoreState& s = state();
    const DanRec& dan = s.TabData[0];
    EXPECT_EQ(s.SyosetsuCount, 4);
    EXPECT_EQ(windows.main.VScroll1.Value, 5);
    EXPECT_EQ(s.DanKey[0], QStringLiteral("C"));
    // Measure 0 has no position and an empty flag string: the settings' place, the bar set.
    EXPECT_EQ(s.DanPos[0].SyosetsuPos[0].Left, 777);
    EXPECT_EQ(dan.SyosetsuData[0].SyosetsuFlag[2], -1);
    EXPECT_EQ(dan.SyosetsuData[0].SyosetsuFlag[3], -1);
    EXPECT_EQ(dan.SyosetsuData[3].SyosetsuFlag[3], -1);
    // Measure 1's flag string "10000000": the row's repeat start, every measure flag clear.
    EXPECT_EQ(dan.RepStartFlag, -1);
    EXPECT_EQ(dan.SyosetsuData[1].SyosetsuFlag[2], 0);
    EXPECT_EQ(s.DanPos[0].SyosetsuPos[1].Left, 2000);
    EXPECT_EQ(s.DanPos[0].SyosetsuPos[1].Width, 2000);
    EXPECT_EQ(s.DanPos[0].SyosetsuPos[4].Left, 8000);
    EXPECT_EQ(dan.SyosetsuData[0].ChordName[0], QStringLiteral("Am"));
    EXPECT_EQ(dan.SyosetsuData[0].OnpuData[1].OnpuAttr, 0xE0);  // tie, slur, dotted
    EXPECT_EQ(dan.SyosetsuData[0].OnpuData[1].OnpuTick[1], 18);
    EXPECT_EQ(dan.SyosetsuData[0].OnpuData[2].OnpuAttr, 0x0C);  // join beams, stems down
    EXPECT_EQ(s.LabPosMax, 8);
}

TEST_F(TabFileTest, VersionTextDecidesTheNoteRecordFormat) {
    struct Case {
        const char* version;
        uint8_t attr;  // of a note record whose item 4 is 1
    };
    const Case cases[] = {{"303", 0x01}, {"31", 0x01},   {"301", 0x01},
                          {"300", 0x80}, {"1000", 0x80}, {"", 0x80}};
    for (const Case& c : cases) {
        windows.rows.clear();
        windows.restart();
        state().LineCnt = 3;
        state().SyosetsuCount = 1;
        newRow();
        work.write("v.tab",
                   lines({"\"TAB\",1,0,\"\",0,,\"\",\"\",\"\",\"" + QByteArray(c.version) + "\"",
                          measureLine(), noteLine(0, 1, 1, 2, 1)}));
        ASSERT_TRUE(ReadTabFile(work.path("v.tab"))) << c.version;
        EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuData[1].OnpuAttr, c.attr) << c.version;
        EXPECT_EQ(state().DanKey[0], QStringLiteral("C"));
        EXPECT_EQ(state().MeterType, 22);
    }
}

TEST_F(TabFileTest, AnEmptyFileReadsNothingAndSaysNothing) {
    newRow();
    work.write("empty.tab", QByteArray());
    EXPECT_TRUE(ReadTabFile(work.path("empty.tab")));
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuCount, 0);
}

// A bad file is reported with its name and leaves the row, the window and the settings as
// they were.
TEST_F(TabFileTest, BadFilesChangeNothingAndNameTheFile) {
    QByteArray sixStringNote = "0,0,1,1,0,0,0,0,0,0";
    for (int k = 1; k <= 6; ++k) sixStringNote += ",255,0,0,0,0,0,0,2";
    const QByteArray header = "\"TAB\",2,1,\"G\",1,12,\"\",\"\",\"\",\"303\"";
    const QByteArray text = "\"TEXT\",1,2,3,4,\"x\",9";
    const QByteArray mark = "\"REP\",1,2,3,4,\"3\"";
    const QByteArray measures = measureLine();
    const std::pair<const char*, QByteArray> cases[] = {
        {"count 9", lines({"\"TAB\",9,0,\"C\",0,22,\"\",\"\",\"\",\"303\""})},
        {"count 0", lines({"\"TAB\",0,0,\"C\",0,22,\"\",\"\",\"\",\"303\""})},
        {"count x", lines({"\"TAB\",\"x\",0,\"C\",0,22,\"\",\"\",\"\",\"303\""})},
        {"meter", lines({"\"TAB\",2,0,\"C\",0,5,\"\",\"\",\"\",\"303\""})},
        {"mark kind", lines({header, text, "\"REP\",1,2,3,4,\"9\"", measures})},
        {"no text line", lines({header, mark, mark, measures})},
        {"font size", lines({header, "\"TEXT\",1,2,3,4,\"x\",-1", mark, measures})},
        {"position",
         lines({header, text, mark, measureLine(20) + ",\"x\"" + measureLine(22).mid(2)})},
        {"measure 8", lines({header, text, mark, measures, noteLine(8, 1, 1, 2)})},
        {"note 25", lines({header, text, mark, measures, noteLine(0, 25, 25, 2)})},
        {"note past count", lines({header, text, mark, measures, noteLine(0, 2, 3, 2)})},
        {"rest code", lines({header, text, mark, measures, noteLine(0, 1, 1, 26)})},
        {"byte", lines({header, text, mark, measures, noteLine(0, 1, 1, 2, 300)})},
        {"six strings", lines({header, text, mark, measures, sixStringNote})},
        {"cut short", lines({header, text, mark, measures, noteLine(0, 1, 1, 2).left(30)})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        windows.rows.clear();
        windows.restart();
        state().LineCnt = 3;
        state().SyosetsuCount = 4;
        state().MeterType = 22;
        windows.main.VScroll1.Value = 5;
        FakeRowWindow& row = newRow();
        state().TabData[0].SyosetsuData[0].ChordName[0] = "keep";
        const auto before = std::make_unique<ScoreState>(state());
        work.messages.shown.clear();
        work.write("bad.tab", bytes);
        EXPECT_FALSE(ReadTabFile(work.path("bad.tab")));
        EXPECT_TRUE(onlyMessage().contains(work.path("bad.tab"))) << onlyMessage().toStdString();
        EXPECT_EQ(state().TabData, before->TabData);
        EXPECT_EQ(state().DanPos, before->DanPos);
        EXPECT_EQ(state().DanKey, before->DanKey);
        EXPECT_EQ(state().SyosetsuCount, 4);
        EXPECT_EQ(state().MeterType, 22);
        EXPECT_EQ(state().AskSaveFlag, before->AskSaveFlag);
        EXPECT_EQ(windows.main.VScroll1.Value, 5);
        EXPECT_EQ(row.labText.count(), 1);
        EXPECT_EQ(row.picRepMark.count(), 1);
    }
    work.messages.shown.clear();
    EXPECT_FALSE(ReadTabFile(work.path("missing.tab")));
    EXPECT_TRUE(onlyMessage().contains(work.path("missing.tab")));
}

TEST_F(TabFileTest, OnlyTheNewMeasureCountReloadsTheSettings) {
    newRow();
    state().SyosetsuCount = 2;
    windows.main.VScroll1.Value = 7;
    ASSERT_TRUE(ReadTabFile(WorkFolder::fixture("worked_example.tab")));
    EXPECT_EQ(windows.main.count("LoadSettei"), 0);

    windows.rows.clear();
    state().SyosetsuCount = 4;
    windows.main.VScroll1.Value = 5;
    newRow(1);
    ASSERT_TRUE(ReadTabFile(WorkFolder::fixture("worked_example.tab")));
    EXPECT_EQ(windows.main.count("LoadSettei"), 1);
    EXPECT_EQ(state().SyosetsuCount, 2);
}

TEST_F(TabFileTest, FlagStrings) {
    newRow();
    SyosetsuRec& measure = state().TabData[0].SyosetsuData[2];
    for (int i = 0; i < 8; ++i) measure.SyosetsuFlag[i] = -1;
    SetSyosetsuFlagStr(2, QString());
    EXPECT_EQ(GetSyosetsuFlagStr(2), QStringLiteral("01111111"));
    SetSyosetsuFlagStr(2, QStringLiteral("1"));
    EXPECT_EQ(state().TabData[0].RepStartFlag, -1);
    EXPECT_EQ(GetSyosetsuFlagStr(2), QStringLiteral("10000000"));
    EXPECT_EQ(measure.SyosetsuFlag[6], -1);  // not carried by the string
    SetSyosetsuFlagStr(2, QStringLiteral("0x1"));
    EXPECT_EQ(measure.SyosetsuFlag[1], -1);
    EXPECT_EQ(IsFlagOn("1"), -1);
    EXPECT_EQ(IsFlagOn("x"), 0);
}

// Every text and mark the row holds is written, shown or not (a mark is hidden while it is burnt
// into the picture); a deleted mark is no longer loaded.
TEST_F(TabFileTest, WritesEveryTextAndMarkAndKeepsQuotesOut) {
    FakeRowWindow& row = newRow();
    state().SyosetsuCount = 1;
    row.labText.load(1).Caption = QStringLiteral("say \"hi\"");
    row.labText.load(2).Visible = false;
    row.labText.load(4).Caption = QStringLiteral("after a gap");
    row.picRepMark.load(1).Tag = "1";
    row.picRepMark[1].Visible = false;
    row.picRepMark.load(3).Tag = "3";
    row.picRepMark[3].Visible = true;
    state().TabData[0].SyosetsuData[0].ChordName[0] = QStringLiteral("A\"m");
    ASSERT_TRUE(WriteTabFile(work.path("marks.tab")));
    const QList<QByteArray> written = work.read("marks.tab").split('\n');
    EXPECT_TRUE(written[0].startsWith("\"TAB\",1,3,\"C\",2,"));
    EXPECT_TRUE(written[1].contains("\"say 'hi'\""));
    EXPECT_TRUE(written[3].contains("\"after a gap\""));
    EXPECT_TRUE(written[4].startsWith("\"REP\"") && written[4].contains("\"1\""));
    EXPECT_TRUE(written[5].startsWith("\"REP\"") && written[5].contains("\"3\""));
    EXPECT_TRUE(written[6].startsWith("\"A'm\","));

    windows.rows.clear();
    FakeRowWindow& back = newRow(1);
    ASSERT_TRUE(ReadTabFile(work.path("marks.tab")));
    EXPECT_EQ(back.labText.count(), 4);
    EXPECT_EQ(back.picRepMark.count(), 3);
    EXPECT_EQ(state().TabData[1].SyosetsuData[0].ChordName[0], QStringLiteral("A'm"));
}

// The text dialog takes any size of up to three digits, 0 included: a row holding such a label
// must read back.
TEST_F(TabFileTest, TextLabelsOfEverySizeTheDialogTakesReadBack) {
    for (double size : {0.0, 999.0}) {
        SCOPED_TRACE(size);
        windows.rows.clear();
        FakeRowWindow& source = newRow(0);
        LabelControl& text = source.labText.load(1);
        text.Caption = QStringLiteral("x");
        text.font.Size = size;
        ASSERT_TRUE(WriteTabFile(work.path("size.tab")));

        windows.rows.clear();
        FakeRowWindow& target = newRow(1);
        ASSERT_TRUE(ReadTabFile(work.path("size.tab"))) << onlyMessage().toStdString();
        ASSERT_EQ(target.labText.count(), 2);
        EXPECT_EQ(target.labText[1].font.Size, size);
    }
}

TEST_F(TabFileTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    newRow();
    QDir(work.path("")).mkdir("folder.tab");
    EXPECT_FALSE(WriteTabFile(work.path("folder.tab")));
    EXPECT_TRUE(onlyMessage().contains(work.path("folder.tab")));
    work.messages.shown.clear();
    EXPECT_FALSE(WriteTabFile(work.path("no/such/folder/row.tab")));
    EXPECT_EQ(work.messages.shown.size(), 1u);
}

TEST_F(TabFileTest, OpenRebuildsTheControlsAndRedrawsUnlessTold) {
    FakeRowWindow& row = newRow();
    ASSERT_TRUE(OpenTabFile(0, WorkFolder::fixture("worked_example.tab")));
    EXPECT_EQ(row.labPos.count(), 5);
    EXPECT_EQ(row.picKyufu.count(), 2);
    EXPECT_EQ(row.labInx[0].count(), 2);
    EXPECT_EQ(row.labChord.count(), 5);
    EXPECT_EQ(windows.drawing.named("PutKugiriAll").size(), 1u);
    ASSERT_EQ(windows.drawing.named("ReDrawTAB").size(), 1u);
    EXPECT_EQ(windows.drawing.redrawScopes[0], RedrawScope::WholeRow);

    // A bad file leaves the row's controls as they were.
    work.write("bad.tab", "\"TAB\",9\r\n");
    EXPECT_FALSE(OpenTabFile(1, work.path("bad.tab")));
    EXPECT_EQ(row.labPos.count(), 5);
    EXPECT_EQ(row.picKyufu.count(), 2);
    EXPECT_EQ(windows.drawing.named("ReDrawTAB").size(), 1u);

    state().GakufuLoading = -1;
    windows.rows.clear();
    newRow(1);
    EXPECT_TRUE(OpenTabFile(0, WorkFolder::fixture("worked_example.tab")));
    EXPECT_EQ(windows.drawing.named("ReDrawTAB").size(), 1u);
}

// The smallest files of each kind that the drawing or the writer could not take: each is refused
// with the line that is wrong, and the new row stays as it was. A record read across line ends
// names its first line and the line where the fault showed: which of them is wrong the reader
// cannot tell, and a blank line read as an item belongs to the record.
struct RefusedFile {
    const char* name;
    const char* lines;
    const char* why;
};
void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

class RefusedTabFile : public TabFileTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedTabFile, IsReportedWithItsLineAndChangesNothing) {
    const RefusedFile& c = GetParam();
    FakeRowWindow& row = newRow();
    const auto before = std::make_unique<ScoreState>(state());
    const QString path = WorkFolder::fixture(QStringLiteral("bad/") + c.name);
    EXPECT_FALSE(ReadTabFile(path));
    const QString message = onlyMessage();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\r\n%1 行目: ").arg(QString::fromUtf8(c.lines))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.why))) << message.toStdString();
    EXPECT_EQ(state().TabData, before->TabData);
    EXPECT_EQ(state().DanPos, before->DanPos);
    EXPECT_EQ(state().SyosetsuCount, 4);
    EXPECT_EQ(row.labText.count(), 1);
    EXPECT_EQ(row.picRepMark.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    SmallestFiles, RefusedTabFile,
    ::testing::Values(
        RefusedFile{"duplicate_note.tab", "4", "音符番号 1 が二度あります"},
        RefusedFile{"note_count_differs.tab", "4", "音符の数 3 が 3 行目の 2 と違います"},
        RefusedFile{"note_gap.tab", "3", "音符番号 2 がありません"},
        RefusedFile{"measure_beyond_row.tab", "3", "小節番号 7 はこの段の小節 0〜0"},
        RefusedFile{"huge_text_coordinate.tab", "2", "大きすぎます"},
        RefusedFile{"huge_mark_coordinate.tab", "2", "大きすぎます"},
        RefusedFile{"nan_coordinate.tab", "2", "数値でない"},
        RefusedFile{"negative_width.tab", "2", "小節 1 の幅 -3000"},
        RefusedFile{"quote_in_item.tab", "2", "\""},
        RefusedFile{"line_break_in_item.tab", "2", "閉じていません"},
        RefusedFile{"text_size_on_second_text.tab", "3", "文字の大きさ -5"},
        RefusedFile{"mark_kind_on_second_mark.tab", "3", "記号の種類 9"},
        RefusedFile{"text_count_beyond_texts.tab", "3", "項目数が 7 ではありません"},
        RefusedFile{"utf8_byte_order_mark.tab", "1", "Shift_JIS（コードページ 932）"},
        RefusedFile{"utf8_byte_order_mark_before_code_page_932.tab", "1", "UTF-8 で書かれた"},
        RefusedFile{"utf16_byte_order_mark.tab", "1", "UTF-16 で書かれた"},
        RefusedFile{"utf8_caption.tab", "2", "UTF-8 で書かれた"},
        RefusedFile{"control_character_in_chord.tab", "2", "制御文字"},
        RefusedFile{"header_of_nine_items.tab", "1〜2", "項目数が 10 ではありません"},
        RefusedFile{"short_note_before_note.tab", "3〜4", "項目数が 42 ではありません"},
        RefusedFile{"short_note_before_bad_item.tab", "3〜4", "整数でない項目があります（x）"},
        RefusedFile{"blank_line_between_text_and_mark.tab", "3〜4", "項目数が 6 ではありません"},
        RefusedFile{"blank_lines_before_bad_note.tab", "3〜5", "途中でファイルが終わって"},
        RefusedFile{"lf_cr_before_note.tab", "3〜4", "項目数が 42 ではありません"},
        RefusedFile{"blank_line_before_measures.tab", "2〜3", "項目数が 42 ではありません"}),
    [](const auto& info) {
        std::string name = info.param.name;
        return name.substr(0, name.find('.'));
    });

// What a row window holds of a row read from a file, exactly.
struct ReadBack {
    int16_t count;
    DanRec row;
    std::vector<PosRect> measures;
    std::vector<std::vector<double>> texts;
    std::vector<std::vector<double>> marks;
    QStringList captions;
    bool operator==(const ReadBack&) const = default;
};

ReadBack readBack(FakeRowWindow& window) {
    const ScoreState& s = state();
    ReadBack r{s.SyosetsuCount, s.TabData[0], {}, {}, {}, {}};
    for (int m = 0; m <= s.SyosetsuCount; ++m) {
        const PosRect& pos = s.DanPos[0].SyosetsuPos[m];
        r.measures.push_back({0, pos.Left, 0, m < s.SyosetsuCount ? pos.Width : int16_t(0)});
    }
    window.labText.forEach([&](int i, LabelControl& c) {
        if (i == 0) return;
        r.texts.push_back({c.Top, c.Left, c.Height, c.Width, c.font.Size});
        r.captions << c.Caption;
    });
    window.picRepMark.forEach([&](int i, PictureControl& c) {
        if (i > 0) r.marks.push_back({c.Top, c.Left, c.Height, c.Width});
    });
    return r;
}

class TakenTabFile : public TabFileTest, public ::testing::WithParamInterface<const char*> {};

// Saving a row read from a file and reading it again gives the same row, to the last digit.
TEST_P(TakenTabFile, ReadsBackTheSameAfterASave) {
    FakeRowWindow& first = newRow();
    ASSERT_TRUE(ReadTabFile(WorkFolder::fixture(GetParam()))) << onlyMessage().toStdString();
    const ReadBack read = readBack(first);
    ASSERT_TRUE(WriteTabFile(work.path("saved.tab")));

    windows.rows.clear();
    windows.restart();
    state().LineCnt = 3;
    state().SyosetsuCount = 4;
    windows.main.VScroll1.Value = 5;
    FakeRowWindow& second = newRow();
    ASSERT_TRUE(ReadTabFile(work.path("saved.tab"))) << onlyMessage().toStdString();
    EXPECT_EQ(readBack(second), read);
    EXPECT_TRUE(work.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TakenTabFile,
                         ::testing::Values("worked_example.tab", "headerless.tab",
                                           "zero_position.tab", "precise_coordinates.tab"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// A measure position of 0 takes the settings' left edge; the width is measured to the next edge
// the file gives, as it will be once the row is saved.
TEST_F(TabFileTest, AZeroPositionTakesTheSettingsEdgeAndTheWidthToTheNext) {
    newRow();
    ASSERT_TRUE(ReadTabFile(WorkFolder::fixture("zero_position.tab")));
    const DanPosRec& pos = state().DanPos[0];
    EXPECT_EQ(pos.SyosetsuPos[0].Left, 600);
    EXPECT_EQ(pos.SyosetsuPos[0].Width, 1400);
    EXPECT_EQ(pos.SyosetsuPos[1].Left, 2000);
    EXPECT_EQ(pos.SyosetsuPos[2].Left, 3600);
    EXPECT_EQ(pos.SyosetsuPos[1].Width, 1600);
}

// Positions and sizes are single precision in the file: reading keeps what the writer writes.
TEST_F(TabFileTest, CoordinatesAreTakenInSinglePrecision) {
    FakeRowWindow& row = newRow();
    ASSERT_TRUE(ReadTabFile(WorkFolder::fixture("precise_coordinates.tab")));
    EXPECT_EQ(row.labText[1].Top, static_cast<double>(300.123456789f));
    EXPECT_EQ(row.labText[1].Left, 1200.0);
    EXPECT_EQ(row.labText[1].font.Size, static_cast<double>(9.1f));
    EXPECT_EQ(row.picRepMark[1].Top, static_cast<double>(150.3333333f));
    ASSERT_TRUE(WriteTabFile(work.path("saved.tab")));
    EXPECT_TRUE(
        work.read("saved.tab").contains("\"TEXT\",300.12344,1200,255.5,1500,\"Intro\",9.1"));
}

// A failure anywhere in opening ends in a message naming the file, and the row and its window
// go back to the new, empty row: nothing half drawn, nothing of the file left to save.
TEST_F(TabFileTest, AFailedDrawingLeavesTheEmptyRowAndSaysWhy) {
    FakeRowWindow& row = newRow();
    const DanRec empty = state().TabData[0];
    const DanPosRec layout = state().DanPos[0];
    windows.drawing.reDrawFailures = 1;
    const QString path = WorkFolder::fixture("worked_example.tab");
    EXPECT_FALSE(OpenTabFile(0, path));
    EXPECT_TRUE(onlyMessage().contains(path));
    EXPECT_TRUE(onlyMessage().contains(QStringLiteral("column marker 0/0 does not exist")));
    EXPECT_EQ(state().TabData[0], empty);
    EXPECT_EQ(state().DanPos[0], layout);
    EXPECT_EQ(state().SyosetsuCount, 4);
    EXPECT_EQ(windows.main.VScroll1.Value, 5);
    EXPECT_EQ(row.labText.count(), 1);
    EXPECT_EQ(row.picRepMark.count(), 1);
    EXPECT_EQ(row.labPos.count(), 1);
    EXPECT_EQ(row.picKyufu.count(), 1);
    // The empty row is drawn again in place of the half-drawn one.
    EXPECT_EQ(windows.drawing.named("ReDrawTAB").size(), 2u);
}

TEST(TabFileNames, GetFileName) {
    EXPECT_EQ(GetFileName("C:\\a\\b.tab"), QStringLiteral("b.tab"));
    EXPECT_EQ(GetFileName("b.tab"), QStringLiteral("b.tab"));
    EXPECT_EQ(GetFileName("/home/u/曲/c.tab"), QStringLiteral("c.tab"));
    EXPECT_EQ(GetFileName("C:\\a\\"), QString());
}

}  // namespace

// A file far larger than any row is refused before it is read, with its name and size; an item
// of a megabyte is quoted in a few characters.
TEST_F(TabFileTest, HugeFilesAndItemsAreRefusedWithAShortMessage) {
    newRow();
    work.write("huge.tab", QByteArray(24 * 1024 * 1024, ' '));
    EXPECT_FALSE(ReadTabFile(work.path("huge.tab")));
    QString message = onlyMessage();
    EXPECT_TRUE(message.contains(work.path("huge.tab"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("25165824 バイト"))) << message.toStdString();

    work.messages.shown.clear();
    work.write("long.tab", "\"TAB\",1,1,\"C\",0,22,\"\",\"\",\"\",\"303\"\r\n\"TEXT\"," +
                               QByteArray(1024 * 1024, '7') + "x,0,0,0,\"a\",9\r\n");
    EXPECT_FALSE(ReadTabFile(work.path("long.tab")));
    message = onlyMessage();
    EXPECT_TRUE(message.contains(QStringLiteral("2 行目: 数値でない項目があります（7777")))
        << message.left(300).toStdString();
    EXPECT_LT(message.size(), work.path("long.tab").size() + 200);
}

// A label caption never carries a control character into the file: the reader would refuse it.
TEST_F(TabFileTest, ControlCharactersOfACaptionAreWrittenAsBlanks) {
    FakeRowWindow& source = newRow(0);
    source.labText.load(1).Caption = QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c\x7f");
    ASSERT_TRUE(WriteTabFile(work.path("controls.tab")));
    windows.rows.clear();
    FakeRowWindow& target = newRow(1);
    ASSERT_TRUE(ReadTabFile(work.path("controls.tab"))) << onlyMessage().toStdString();
    EXPECT_EQ(target.labText[1].Caption, QStringLiteral("a b c "));
}

namespace {

// Every character of code page 932 that the reader's converter knows: the double-byte table with
// its NEC and IBM extensions and the user-defined area, and the half-width kana.
QStringList codePage932Characters() {
    codepage::Decoder decoder;
    QStringList characters;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
            if (auto text = decoder.decode(QByteArray(bytes, 2))) characters << *text;
        }
    }
    for (int kana = 0xA1; kana <= 0xDF; ++kana) {
        characters << *decoder.decode(QByteArray(1, static_cast<char>(kana)));
    }
    return characters;
}

}  // namespace

// Whatever text of the code page a label holds, the row written with it reads back with the same
// caption. A caption alone in its file, so that the file's bytes can be valid UTF-8 as a whole
// (a level-2 kanji with a second byte of 0x80 to 0xBF, then kana or a full-width digit).
TEST_F(TabFileTest, EveryTextOfTheCodePageReadsBackAsWritten) {
    const QStringList characters = codePage932Characters();
    ASSERT_GT(characters.size(), 9000);
    // NEC special characters, NEC-selected and IBM extensions, the user-defined area, kana.
    for (const QString c : {"①", "纊", "ⅰ", "\uE000", "ｱ"})
        ASSERT_TRUE(characters.contains(c)) << c.toStdString();
    QStringList captions{QStringLiteral("箏１"), QStringLiteral("爛ア"), QStringLiteral("箏ｱ")};
    QStringList shuffled = characters;
    std::mt19937 random(932);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::uniform_int_distribution<int> length(1, 3);
    for (qsizetype i = 0; i < shuffled.size();) {
        const qsizetype n = std::min<qsizetype>(length(random), shuffled.size() - i);
        captions << shuffled.mid(i, n).join(QString());
        i += n;
    }
    QStringList lost;
    for (const QString& caption : captions) {
        windows.rows.clear();
        newRow(0).labText.load(1).Caption = caption;
        const QByteArray bytes = TabFileBytes();
        windows.rows.clear();
        FakeRowWindow& target = newRow(0);
        const bool read = ReadTabFileBytes(bytes, QStringLiteral("label.tab"));
        if (!read || target.labText.count() != 2 || target.labText[1].Caption != caption) {
            lost << caption + QLatin1Char(' ') + codepage::toCp932Lenient(caption).toHex(' ');
        }
        if (lost.size() >= 10) break;
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.join(QLatin1Char('\n')).toStdString() << "\n"
                                << onlyMessage().toStdString();
}

// A file of exactly the size limit is read; one byte more is refused with both figures.
TEST_F(TabFileTest, AFileOfTheSizeLimitIsReadAndOneByteMoreIsNot) {
    constexpr qsizetype kLimit = 20768624;
    QFile example(WorkFolder::fixture("worked_example.tab"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray bytes = example.readAll();
    bytes += QByteArray(kLimit - bytes.size(), ' ');
    work.write("limit.tab", bytes);
    newRow();
    ASSERT_TRUE(ReadTabFile(work.path("limit.tab"))) << onlyMessage().toStdString();
    EXPECT_EQ(state().SyosetsuCount, 2);

    work.write("over.tab", bytes + ' ');
    windows.rows.clear();
    newRow(1);
    EXPECT_FALSE(ReadTabFile(work.path("over.tab")));
    EXPECT_TRUE(onlyMessage().contains(
        QStringLiteral("（20768625 バイト。読めるのは 20768624 バイトまでです）")))
        << onlyMessage().toStdString();
}

// The fullest row the format can count is read, written (its mark tags quoted, so longer than
// it was read) and read again the same.
TEST_F(TabFileTest, TheFullestRowIsWrittenAndReadBack) {
    work.write("fullest.tab", FullestTabRow());
    FakeRowWindow& first = newRow();
    ASSERT_TRUE(ReadTabFile(work.path("fullest.tab"))) << onlyMessage().toStdString();
    const ReadBack read = readBack(first);
    ASSERT_TRUE(WriteTabFile(work.path("saved.tab"))) << onlyMessage().toStdString();
    EXPECT_GT(work.read("saved.tab").size(), FullestTabRow().size());

    windows.rows.clear();
    FakeRowWindow& second = newRow(1);
    ASSERT_TRUE(ReadTabFile(work.path("saved.tab"))) << onlyMessage().toStdString();
    EXPECT_EQ(readBack(second).texts, read.texts);
    EXPECT_EQ(readBack(second).marks.size(), 32767u);
    EXPECT_EQ(state().TabData[1].SyosetsuData[7].OnpuCount, 24);
}

// A row that the reader would refuse for its size is not written, whether the save checked the
// place first (as every save a person makes does) or not: the message gives the size and the
// limit, and the file saved before stays as it was.
TEST_F(TabFileTest, ARowPastTheSizeLimitIsNotWrittenAndTheFileStays) {
    for (const bool checked : {false, true}) {
        work.messages.shown.clear();
        windows.rows.clear();
        FakeRowWindow& row = newRow();
        ASSERT_TRUE(ReadTabFileBytes(
            lines({"\"TAB\",1,1,\"C\",0,22,\"\",\"\",\"\",\"303\"", "\"TEXT\",1,2,3,4,\"x\",9"}),
            QStringLiteral("small.tab")));
        ASSERT_TRUE(WriteTabFile(work.path("row.tab")));
        const QByteArray saved = work.read("row.tab");
        row.labText[1].Caption = QString(20768624, QLatin1Char('x'));
        const checkedfile::SaveCheck check = checkedfile::checkBeforeSave(work.path("row.tab"));
        EXPECT_FALSE(WriteTabFile(work.path("row.tab"), checked ? &check : nullptr)) << checked;
        EXPECT_EQ(work.read("row.tab"), saved) << checked;
        const QString message = onlyMessage();
        EXPECT_TRUE(message.contains(work.path("row.tab"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("行が最大 %1 バイトになり、TABファイルの上限 "
                                                    "20768624 バイトを超えます")
                                         .arg(saved.size() - 1 + 20768624)))
            << message.toStdString();
    }
}

// A measure wider than a file holds, or ending before it starts, is not written: the reader
// would refuse the file.
TEST_F(TabFileTest, ARowWithAMeasureTheReaderRefusesIsNotWritten) {
    struct Case {
        int16_t lefts[3];
        const char* fault;
    };
    const Case cases[] = {
        {{-32167, 1500, 3600}, "小節 1 の幅 33667 は使えません（位置 -32167 から 1500）"},
        {{600, 3600, 3000}, "小節 2 の幅 -600 は使えません（位置 3600 から 3000）"},
    };
    for (const Case& c : cases) {
        work.messages.shown.clear();
        windows.rows.clear();
        newRow();
        ASSERT_TRUE(ReadTabFileBytes(lines({"\"TAB\",2,0,\"C\",0,22,\"\",\"\",\"\",\"303\""}),
                                     QStringLiteral("two.tab")));
        ASSERT_TRUE(WriteTabFile(work.path("row.tab")));
        const QByteArray saved = work.read("row.tab");
        for (int m = 0; m <= 2; ++m)
            state().DanPos[state().DanIndex].SyosetsuPos[m].Left = c.lefts[m];
        EXPECT_FALSE(WriteTabFile(work.path("row.tab")));
        EXPECT_EQ(work.read("row.tab"), saved);
        EXPECT_TRUE(onlyMessage().contains(QString::fromUtf8(c.fault)))
            << onlyMessage().toStdString();
    }
}

// A row of more texts or marks than the header counts is not written, and its count is never
// written wrapped: the 32768th text would have read as -32768.
TEST_F(TabFileTest, ARowOfMoreTextsOrMarksThanTheHeaderCountsIsNotWritten) {
    for (const bool marks : {false, true}) {
        work.messages.shown.clear();
        windows.rows.clear();
        FakeRowWindow& row = newRow();
        ASSERT_TRUE(WriteTabFile(work.path("row.tab")));
        const QByteArray saved = work.read("row.tab");
        for (int i = 1; i <= 32768; ++i) {
            if (marks) {
                row.picRepMark.load(i).Visible = true;
                row.picRepMark[i].Tag = "0";
            } else {
                row.labText.load(i);
            }
        }
        EXPECT_TRUE(TabFileBytes().startsWith(marks ? "\"TAB\",4,0,\"C\",32768,"
                                                    : "\"TAB\",4,32768,\"C\",0,"));
        EXPECT_FALSE(WriteTabFile(work.path("row.tab")));
        EXPECT_EQ(work.read("row.tab"), saved);
        EXPECT_TRUE(onlyMessage().contains(
            QStringLiteral("TABファイルに書けるのはどちらも 32767 個までです")))
            << onlyMessage().toStdString();
    }
}

// 32767 texts of 187-byte captions at 9 points and 32767 marks whose tags the file leaves bare:
// 7,896,890 bytes, within what every reader took (7,921,648); the writer quotes the tags, 2 bytes
// more a mark, and writes the row read all the same, though past that.
TEST_F(TabFileTest, ARowReadIsWrittenBackThoughTheWriterQuotesWhatTheFileLeftBare) {
    QByteArray bytes = "\"TAB\",8,32767,\"C\",32767,22,\"\",\"\",\"\",\"303\"\r\n";
    const QByteArray caption(187, 'M');
    for (int i = 0; i < 32767; ++i) bytes += "\"TEXT\",100,200,300,400,\"" + caption + "\",9\r\n";
    for (int i = 0; i < 32767; ++i) bytes += "\"REP\",100,200,300,400,8\r\n";
    ASSERT_EQ(bytes.size(), 7896890);
    FakeRowWindow& first = newRow();
    ASSERT_TRUE(ReadTabFileBytes(bytes, QStringLiteral("bare.tab"))) << onlyMessage().toStdString();
    const ReadBack read = readBack(first);
    ASSERT_TRUE(WriteTabFile(work.path("saved.tab"))) << onlyMessage().toStdString();
    EXPECT_GT(work.read("saved.tab").size(), 7921648 + 32767);

    windows.rows.clear();
    FakeRowWindow& second = newRow();
    ASSERT_TRUE(ReadTabFile(work.path("saved.tab"))) << onlyMessage().toStdString();
    EXPECT_EQ(readBack(second), read);
}

// The fullest row the reader takes, as the writer writes it, is written back byte for byte and
// read again; a byte more is refused by both. The limit holds the row with its notes' staff
// positions as drawing could fill them, which this row, never drawn, leaves empty.
TEST_F(TabFileTest, TheFullestRowTheReaderTakesIsWrittenAndReadAgain) {
    work.write("fullest.tab", FullestTabRow());
    FakeRowWindow& first = newRow();
    ASSERT_TRUE(ReadTabFile(work.path("fullest.tab"))) << onlyMessage().toStdString();
    // Longer captions fill the row up to the limit.
    const qsizetype room = 20768624 - TabFileMostBytes(TabFileBytes());
    ASSERT_GT(room, 0);
    for (int i = 1; i <= 32767; ++i) {
        first.labText[i].Caption += QString(room / 32767 + (i == 1 ? room % 32767 : 0), 'W');
    }
    ASSERT_TRUE(WriteTabFile(work.path("limit.tab"))) << onlyMessage().toStdString();
    const QByteArray fullest = work.read("limit.tab");
    ASSERT_EQ(TabFileMostBytes(fullest), 20768624);
    ASSERT_LT(fullest.size(), 20768624);
    const ReadBack read = readBack(first);

    windows.rows.clear();
    FakeRowWindow& again = newRow();
    ASSERT_TRUE(ReadTabFile(work.path("limit.tab"))) << onlyMessage().toStdString();
    EXPECT_EQ(readBack(again), read);
    ASSERT_TRUE(WriteTabFile(work.path("again.tab"))) << onlyMessage().toStdString();
    EXPECT_EQ(work.read("again.tab"), fullest);

    // A byte more: the row is not written, and the file is not read.
    again.labText[1].Caption += 'W';
    EXPECT_FALSE(WriteTabFile(work.path("over.tab")));
    EXPECT_TRUE(onlyMessage().contains(QStringLiteral("上限 20768624 バイトを超えます")))
        << onlyMessage().toStdString();
    QByteArray longer = fullest;
    longer.insert(longer.indexOf("WWW"), 'W');
    work.messages.shown.clear();
    windows.rows.clear();
    newRow();
    EXPECT_FALSE(ReadTabFileBytes(longer, QStringLiteral("over.tab")));
    EXPECT_TRUE(
        onlyMessage().contains(QStringLiteral("この段は書き込むと最大 20768625 バイトになり、"
                                              "TABファイルの上限 20768624 バイトを超えます")))
        << onlyMessage().toStdString();
}

// A file of the size every reader took, with numbers that the writer writes longest ("-1e-45" is
// written with 45 decimals), bare items and LF line ends, is read and written back.
TEST_F(TabFileTest, AFileOfTheOldLimitGrowingMostWhenWrittenIsStillReadAndWritten) {
    constexpr qsizetype kAlwaysRead = 7921648;
    const QByteArray tiny = "-1e-45";
    QByteArray head = "TAB,8,32767,C,32767,,,,,\n";
    QByteArray marks;
    for (int i = 0; i < 32767; ++i)
        marks += "REP," + tiny + "," + tiny + "," + tiny + "," + tiny + ",8\n";
    const QByteArray textStart = "TEXT," + tiny + "," + tiny + "," + tiny + "," + tiny + ",";
    const QByteArray size = "1e-45";  // not negative
    const qsizetype bare =
        head.size() + marks.size() + 32767 * (textStart.size() + 1 + size.size() + 1);
    const qsizetype caption = (kAlwaysRead - bare) / 32767;
    QByteArray bytes = head;
    for (int i = 0; i < 32767; ++i) {
        const qsizetype extra = i == 0 ? (kAlwaysRead - bare) % 32767 : 0;
        bytes += textStart + QByteArray(caption + extra, 'M') + "," + size + "\n";
    }
    bytes += marks;
    ASSERT_EQ(bytes.size(), kAlwaysRead);
    newRow();
    ASSERT_TRUE(ReadTabFileBytes(bytes, QStringLiteral("old.tab"))) << onlyMessage().toStdString();
    ASSERT_TRUE(WriteTabFile(work.path("saved.tab"))) << onlyMessage().toStdString();
    const qsizetype written = work.read("saved.tab").size();
    EXPECT_GT(written, 20000000);
    EXPECT_LE(written, 20768624);
    windows.rows.clear();
    newRow();
    ASSERT_TRUE(ReadTabFile(work.path("saved.tab"))) << onlyMessage().toStdString();
}

// A number beyond what its item holds is said to be out of range, however many digits it has.
TEST_F(TabFileTest, NumbersBeyondTheirRangeAreSaidToBeSo) {
    const QByteArray digits(10000, '9');
    const QByteArray tiny = "0." + QByteArray(9998, '0') + "1";
    const QByteArray header = "\"TAB\",1,1,\"C\",0,22,\"\",\"\",\"\",\"303\"";
    const QByteArray noText = "\"TAB\",1,0,\"C\",0,22,\"\",\"\",\"\",\"303\"";
    const auto text = [](const QByteArray& top) { return "\"TEXT\"," + top + ",0,0,0,\"a\",9"; };
    const std::pair<QByteArray, const char*> cases[] = {
        {lines({header, text(digits)}), "2 行目: 値 99999"},
        {lines({header, text("-" + digits)}), "が大きすぎます"},
        {lines({header, text(tiny)}), "2 行目: 値 0.0000"},
        {lines({header, text(tiny)}), "は 0 に近すぎて範囲外です"},
        {lines({"\"TAB\"," + digits + ",0,\"C\",0,22,\"\",\"\",\"\",\"303\""}),
         "1 行目: 小節数 99999"},
        {lines({noText, measureLine(), noteLine(0, 1, 1, 2, 32768)}),
         "3 行目: 整数 32768 が -32768〜32767 の範囲にありません"},
        {lines({noText, measureLine(), "0,0,1,1," + digits}), "-32768〜32767 の範囲にありません"},
    };
    for (const auto& [bytes, why] : cases) {
        work.messages.shown.clear();
        windows.rows.clear();
        newRow();
        EXPECT_FALSE(ReadTabFileBytes(bytes, QStringLiteral("range.tab")));
        EXPECT_TRUE(onlyMessage().contains(QString::fromUtf8(why))) << why << "\n"
                                                                    << onlyMessage().toStdString();
    }
}
