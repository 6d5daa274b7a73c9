#include "documents/settings_file.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QList>

#include "platform/profile.h"
#include "victim_folder.h"
#include "work_folder.h"

namespace {

const QString kBroken =
    QStringLiteral("Iniファイルの設定が壊れています。\r\n正しい内容を問い合わせてください。");

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { work.copyFixture("settings.ini", "Morvel.ini"); }

    void set(const QString& section, const QString& key, const QString& value) {
        ASSERT_TRUE(profile::writeString(work.path("Morvel.ini"), section, key, value));
    }

    // Drops every line of the key (in any section).
    void remove(const QByteArray& key) {
        QList<QByteArray> kept;
        for (const QByteArray& line : work.read("Morvel.ini").split('\n')) {
            if (!line.startsWith(key + '=')) kept << line;
        }
        work.write("Morvel.ini", kept.join('\n'));
    }

    QString stored(const QString& section, const QString& key) {
        return profile::readString(work.path("Morvel.ini"), section, key).value_or("<none>");
    }

    WorkFolder work;
    ScoreState& s = state();
};

TEST_F(SettingsTest, ReadsFontsInstrumentTuningsAndRecentProjects) {
    LoadSettei();
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(s.ChordFontSize, 10);
    EXPECT_EQ(s.FletFontSize, 14);
    EXPECT_EQ(s.GakkiCode, 0);
    EXPECT_EQ(s.LineCnt, 5);
    const int16_t guitar[] = {28, 23, 19, 14, 9, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.UserTuning[1][i], guitar[i]);
    EXPECT_EQ(s.UserTuning[0][0], 19);
    EXPECT_EQ(s.UserTuning[2][4], 4);
    EXPECT_EQ(s.RirekiList[0], QStringLiteral("/曲/a.tbp"));
    EXPECT_EQ(s.RirekiList[1], QStringLiteral("/b.tbp"));
    EXPECT_EQ(s.RirekiList[2], QString());
    EXPECT_EQ(s.FletFormMove, 0);
    EXPECT_EQ(s.RhythmReDraw, -1);
}

TEST_F(SettingsTest, InstrumentCodeGivesStringCountAndMenuItem) {
    struct Case {
        int16_t code, lineCnt, item;
    };
    const Case cases[] = {{0, 5, 0},  {6, 5, 0},  {12, 5, 0}, {14, 5, 0}, {99, 5, 0},
                          {1, 3, 1},  {3, 3, 3},  {4, 3, 4},  {98, 3, 1}, {22, 4, 6},
                          {21, 4, 5}, {97, 4, 5}, {5, 4, 5},  {15, 4, 5}, {-1, 4, 5}};
    for (const Case& c : cases) {
        const GakkiLayout layout = GakkiLayoutOf(c.code);
        EXPECT_EQ(layout.lineCnt, c.lineCnt) << c.code;
        EXPECT_EQ(layout.gakkiIndex, c.item) << c.code;
    }
    set("TAB", "Gakki", "22");
    LoadSettei();
    EXPECT_EQ(s.LineCnt, 4);
    EXPECT_EQ(s.GakkiIndex, 6);
}

TEST_F(SettingsTest, FontSizesAreReadOnlyWhileTheChordFontSizeIsZero) {
    s.ChordFontSize = 12;
    s.FletFontSize = 16;
    set("TAB", "FontSize", "abc");
    LoadSettei();
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(s.ChordFontSize, 12);
    EXPECT_EQ(s.FletFontSize, 16);
}

TEST_F(SettingsTest, ABadFontSizeStopsTheFirstLoadBeforeAnythingElse) {
    s.RhythmPos = 1;
    s.GakkiCode = 3;
    const DanPosRec layoutBefore = s.DanPos[0];
    set("TAB", "FontSize", "abc");
    LoadSettei();
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_EQ(work.messages.shown[0].text, kBroken);
    EXPECT_EQ(work.messages.shown[0].title, QStringLiteral("Morvel"));
    EXPECT_EQ(s.GakkiCode, 3);
    EXPECT_EQ(s.DanPos[0], layoutBefore);
    EXPECT_EQ(s.TabData[0].SyosetsuData[0].KugiriFlag, 0);
}

// Each bad or missing key stops the load there: what came before it is read, what comes after
// keeps its value.
TEST_F(SettingsTest, MissingOrBadKeysStopTheLoadWhereTheyStand) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // nullptr: the key is removed
        bool gakkiRead;
        bool layoutRead;
    };
    const Case cases[] = {
        {"TAB", "Gakki", nullptr, false, false},
        {"TAB", "Gakki", "", false, false},
        {"TAB", "Gakki", "40000", false, false},
        {"TUNING", "Settei02", nullptr, true, false},
        {"TUNING", "Settei02", "1,2,x", true, false},
        {"TUNING", "Settei03", "1,2,3,4,5,6,7,8,9", true, false},
        {"POSITION1", "DanTop", nullptr, true, false},
        {"POSITION1", "DanInterval2", "8px", true, false},
        {"POSITION1", "DanLeft", "3000", true, false},  // 45000 twips: past an Integer
    };
    for (const Case& c : cases) {
        work.copyFixture("settings.ini", "Morvel.ini");
        resetState();
        applyStartDefaults();
        ScoreState& st = state();
        st.RhythmPos = 1;
        st.GakkiCode = 3;
        work.messages.shown.clear();
        if (c.value) {
            set(c.section, c.key, c.value);
        } else {
            remove(c.key);
        }
        LoadSettei();
        SCOPED_TRACE(std::string(c.key) + "=" + (c.value ? c.value : "<missing>"));
        ASSERT_EQ(work.messages.shown.size(), 1u);
        EXPECT_EQ(work.messages.shown[0].text, kBroken);
        EXPECT_EQ(st.GakkiCode, c.gakkiRead ? 0 : 3);
        EXPECT_EQ(st.DanPos[0].SyosetsuPos[1].Left, c.layoutRead ? 2100 : 0);
        EXPECT_EQ(st.TabData[0].SyosetsuData[0].KugiriFlag, 0);
    }
}

TEST_F(SettingsTest, RowLayoutInTwipsWithMeasuresSharedEvenly) {
    s.RhythmPos = 1;
    s.DanIndex = 2;
    LoadSettei();
    EXPECT_TRUE(work.messages.shown.empty());
    for (int r = 0; r <= 10; ++r) {
        const DanPosRec& row = s.DanPos[r];
        SCOPED_TRACE(r);
        EXPECT_EQ(row.AreaTab, (PosRect{300, 600, 900, 6000}));  // top, left, height, width
        EXPECT_EQ(row.Area5Sen, (PosRect{120, 600, 480, 6000}));
        EXPECT_EQ(row.IntervalTab, 180);
        EXPECT_EQ(row.Interval5Sen, 120);
        const int16_t lefts[] = {600, 2100, 3600, 5100};
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(row.SyosetsuPos[m], (PosRect{300, lefts[m], 900, 1500}));
        }
        EXPECT_EQ(row.SyosetsuPos[4].Left, 6600);
    }
}

// Each layout code reads its own section, and only the staff layouts 1 and 2 its staff keys.
TEST_F(SettingsTest, EveryLayoutCodeReadsItsOwnSection) {
    struct Case {
        int16_t layout, left, tabTop, interval, staffTop, staffInterval;
    };
    const Case cases[] = {{1, 40, 20, 12, 8, 8},
                          {2, 40, 21, 12, 9, 7},
                          {3, 40, 30, 10, 0, 0},
                          {4, 50, 40, 12, 0, 0},
                          {5, 40, 50, 11, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        s.DanPos[0].Area5Sen.Top = 0;
        s.DanPos[0].Interval5Sen = 0;
        s.RhythmPos = c.layout;
        LoadSettei();
        EXPECT_TRUE(work.messages.shown.empty());
        EXPECT_EQ(s.DanPos[0].AreaTab.Left, c.left * 15);
        EXPECT_EQ(s.DanPos[0].AreaTab.Top, c.tabTop * 15);
        EXPECT_EQ(s.DanPos[0].IntervalTab, c.interval * 15);
        EXPECT_EQ(s.DanPos[0].Area5Sen.Top, c.staffTop * 15);
        EXPECT_EQ(s.DanPos[0].Interval5Sen, c.staffInterval * 15);
        EXPECT_EQ(s.DanPos[0].SyosetsuPos[4].Left, c.left * 15 * 11);  // left + 10 x left
    }
}

TEST_F(SettingsTest, MeasureLeftsRoundStepByStep) {
    SetTwipsPerPixel(1, 1);
    s.RhythmPos = 3;
    s.SyosetsuCount = 3;
    set("POSITION3", "DanLeft", "0");
    set("POSITION3", "DanWidth", "1000");
    LoadSettei();
    const DanPosRec& row = s.DanPos[0];
    EXPECT_EQ(row.SyosetsuPos[0].Left, 0);
    EXPECT_EQ(row.SyosetsuPos[1].Left, 333);
    EXPECT_EQ(row.SyosetsuPos[2].Left, 666);
    EXPECT_EQ(row.SyosetsuPos[2].Width, 333);
    EXPECT_EQ(row.SyosetsuPos[3].Left, 1000);
}

TEST_F(SettingsTest, LayoutsWithoutAStaffDoNotReadTheStaffKeys) {
    s.RhythmPos = 3;
    s.DanPos[0].Area5Sen.Top = 77;
    s.DanPos[0].Interval5Sen = 5;
    LoadSettei();  // the fixture's DanTop2 and DanInterval2 of POSITION3 are not numbers
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(s.DanPos[0].AreaTab.Top, 450);
    EXPECT_EQ(s.DanPos[0].Area5Sen.Top, 77);
    EXPECT_EQ(s.DanPos[0].Interval5Sen, 5);
    EXPECT_EQ(s.DanPos[0].AreaTab.Height, 5 * 150);
}

TEST_F(SettingsTest, NoLayoutCodeReadsNoLayout) {
    remove("DanTop");
    LoadSettei();
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(s.DanPos[0].AreaTab.Top, 0);
    EXPECT_EQ(s.TabData[0].SyosetsuData[0].KugiriFlag, 0);
}

TEST_F(SettingsTest, BarLinesComeBackAndDefaultsApplyOnlyOnce) {
    s.RhythmPos = 1;
    SyosetsuRec& repeated = s.TabData[3].SyosetsuData[1];
    repeated.SyosetsuFlag[0] = repeated.SyosetsuFlag[1] = -1;
    repeated.SyosetsuFlag[2] = -1;
    repeated.SyosetsuFlag[3] = 0;
    LoadSettei();
    EXPECT_EQ(repeated.SyosetsuFlag[0], -1);
    EXPECT_EQ(repeated.SyosetsuFlag[3], 0);
    for (int r = 0; r <= 9; ++r) {
        for (int m = 0; m < 4; ++m) EXPECT_EQ(s.TabData[r].SyosetsuData[m].KugiriFlag, -1);
    }
    const SyosetsuRec& fresh = s.TabData[9].SyosetsuData[3];
    const int16_t defaults[] = {0, 0, -1, -1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fresh.SyosetsuFlag[i], defaults[i]) << i;
    EXPECT_EQ(s.TabData[0].SyosetsuData[4].KugiriFlag, 0);
}

TEST_F(SettingsTest, TheComponentKeepsItsEditFlags) {
    s.FletFormMove = -1;
    s.RhythmReDraw = 0;
    LoadSettei(SetteiReader::Component);
    EXPECT_EQ(s.FletFormMove, -1);
    EXPECT_EQ(s.RhythmReDraw, 0);
    EXPECT_EQ(s.LineCnt, 5);
}

// The first four entries of up to eight are taken; more than eight is a broken list, as in any
// list of the file.
TEST_F(SettingsTest, RecentListsThatAreMissingOrOfEightAreNoErrorAndLongerOnesAre) {
    remove("MruList");
    LoadSettei();
    EXPECT_TRUE(work.messages.shown.empty());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.RirekiList[i], QString()) << i;

    set("RIREKI", "MruList", "/a,/b,/c,/d,/e,/f,/g,/h");
    LoadSettei();
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(s.RirekiList[3], QStringLiteral("/d"));

    set("RIREKI", "MruList", "/a,/b,/c,/d,/e,/f,/g,/h,/i");
    LoadSettei();
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_EQ(work.messages.shown[0].text, kBroken);
}

// An entry that the list cannot hold once read (a lone CR, bytes that are not code page 932)
// would keep every later save of the settings from being written: it is left out.
TEST_F(SettingsTest, RecentEntriesThatCannotBeWrittenBackAreLeftOut) {
    remove("MruList");
    QByteArray ini = work.read("Morvel.ini");
    ini.replace("[RIREKI]", "[RIREKI]\r\nMruList=/a\rb.tbp,/b.tbp,/\x82.tbp");
    work.write("Morvel.ini", ini);
    LoadSettei();
    EXPECT_EQ(s.RirekiList[0], QString());
    EXPECT_EQ(s.RirekiList[1], QStringLiteral("/b.tbp"));
    EXPECT_EQ(s.RirekiList[2], QString());
    EXPECT_TRUE(PutIniRireki());
    EXPECT_TRUE(work.messages.shown.empty());
}

// A recent entry is used only as an absolute path: a relative one names a file only by the
// folder the program runs in, and "+!sh x.tbp" handed to an editor would be taken as a command.
TEST_F(SettingsTest, RelativeRecentEntriesAreLeftOutAndNeverAdded) {
    set("RIREKI", "MruList", "+!sh x.tbp,/home/u/a.tbp,b.tbp,-c.tbp");
    LoadSettei();
    EXPECT_EQ(s.RirekiList[0], QString());
    EXPECT_EQ(s.RirekiList[1], QStringLiteral("/home/u/a.tbp"));
    EXPECT_EQ(s.RirekiList[2], QString());
    EXPECT_EQ(s.RirekiList[3], QString());
    EXPECT_FALSE(PushRireki(QStringLiteral("+!sh x.tbp")));
    EXPECT_EQ(s.RirekiList[0], QString());
    EXPECT_TRUE(PushRireki(QStringLiteral("/home/u/b.tbp")));
    EXPECT_TRUE(PutIniRireki());
    EXPECT_EQ(stored("RIREKI", "MruList"), QStringLiteral("/home/u/b.tbp,,/home/u/a.tbp,"));
}

// Morvel.ini as a link (to a file of another folder) is neither read nor written through: the
// write is refused with one message naming it, and the file it points to stays as it was.
TEST_F(SettingsTest, ALinkUnderTheSettingsFilesNameIsNeitherReadNorWrittenThrough) {
    VictimFolder victim;
    QFile::remove(work.path("Morvel.ini"));
    ASSERT_TRUE(QFile::copy(WorkFolder::fixture("settings.ini"), victim.path("settings.ini")));
    ASSERT_TRUE(VictimFolder::link(victim.path("settings.ini"), work.path("Morvel.ini")));
    const QByteArray before = work.read("Morvel.ini");
    LoadSettei();
    EXPECT_EQ(s.ChordFontSize, 0);  // nothing was read
    work.messages.shown.clear();
    s.GakkiCode = 98;
    EXPECT_FALSE(PutIniGakki());
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("シンボリックリンク")));
    EXPECT_TRUE(work.messages.shown[0].text.contains(work.path("Morvel.ini")));
    EXPECT_EQ(work.read("Morvel.ini"), before);
    EXPECT_TRUE(QFileInfo(work.path("Morvel.ini")).isSymLink());
}

TEST_F(SettingsTest, WritersPutTheirKeysAndLoadReadsThemBack) {
    s.GakkiCode = 98;
    s.UserTuning[0][0] = 21;
    s.UserTuning[1][5] = 2;
    PutIniGakki();
    PutIniTuning();
    EXPECT_EQ(stored("TAB", "Gakki"), QStringLiteral("98"));
    EXPECT_EQ(stored("TUNING", "Settei01"), QStringLiteral("21,0,0,0,0,0"));
    EXPECT_EQ(stored("TUNING", "Settei02"), QStringLiteral("0,0,0,0,0,2"));
    // The value field is 256 characters wide.
    EXPECT_TRUE(work.read("Morvel.ini").contains("Gakki=98" + QByteArray(254, ' ') + "\r\n"));
    resetState();
    LoadSettei();
    EXPECT_EQ(state().GakkiCode, 98);
    EXPECT_EQ(state().LineCnt, 3);
    EXPECT_EQ(state().UserTuning[0][0], 21);
}

// A file whose settings, written back in the writers' fields, come to the reader's limit is taken
// and written back; one byte more is refused when read, naming the file, so that no file read
// can fail to be written. The writers grow the fixture's short values to their fields.
TEST_F(SettingsTest, AFileIsTakenOnlyWhenItsSettingsCanBeWrittenBack) {
    const QByteArray base = work.read("Morvel.ini") + "[LIMIT]\r\nKey=";
    work.write("Morvel.ini", base + "\r\n");
    LoadSettei();
    ASSERT_TRUE(work.messages.shown.empty());
    ASSERT_TRUE(PutIniGakki() && PutIniTuning() && PutIniRireki());
    const qint64 growth = work.read("Morvel.ini").size() - (base.size() + 2);
    ASSERT_GT(growth, 0);
    const qint64 limit = profile::kMaxFileBytes;
    for (const qint64 writtenBack : {limit - 1, limit, limit + 1}) {
        SCOPED_TRACE(writtenBack);
        const qint64 filler = writtenBack - growth - base.size() - 2;
        const QByteArray file = base + QByteArray(filler, 'v') + "\r\n";
        work.write("Morvel.ini", file);
        work.messages.shown.clear();
        resetState();
        LoadSettei();
        if (writtenBack > limit) {
            ASSERT_EQ(work.messages.shown.size(), 1u);
            EXPECT_TRUE(work.messages.shown[0].text.contains(work.path("Morvel.ini")));
            EXPECT_TRUE(work.messages.shown[0].text.contains(QString::number(writtenBack)));
            continue;
        }
        EXPECT_TRUE(work.messages.shown.empty());
        EXPECT_TRUE(PutIniGakki() && PutIniTuning() && PutIniRireki());
        EXPECT_EQ(work.read("Morvel.ini").size(), writtenBack);
        EXPECT_TRUE(work.messages.shown.empty());
    }
}

TEST_F(SettingsTest, RecentListIsWrittenWithEmptyEntriesAndCutAtTheField) {
    LoadSettei();
    s.RirekiList[0] = "A";
    s.RirekiList[1] = "B";
    s.RirekiList[2] = s.RirekiList[3] = QString();
    PutIniRireki();
    EXPECT_EQ(stored("RIREKI", "MruList"), QStringLiteral("A,B,,"));

    s.RirekiList[0] = QString(200, QLatin1Char('x'));
    s.RirekiList[1] = QString(200, QLatin1Char('y'));
    PutIniRireki();
    // Written cut at 256 characters, read cut at 254 bytes.
    EXPECT_TRUE(work.read("Morvel.ini").contains(',' + QByteArray(55, 'y') + "\r\n"));
    EXPECT_EQ(stored("RIREKI", "MruList"), QString(200, 'x') + ',' + QString(53, 'y'));
}

TEST_F(SettingsTest, AListThatWasNotReadIsNotWrittenBackEmpty) {
    remove("Gakki");
    LoadSettei();
    ASSERT_EQ(work.messages.shown.size(), 1u);
    const QByteArray before = work.read("Morvel.ini");
    PutIniRireki();
    EXPECT_EQ(work.read("Morvel.ini"), before);
}

TEST_F(SettingsTest, APathWithACommaIsNotAddedToTheRecentList) {
    LoadSettei();
    EXPECT_FALSE(PushRireki("/a,b.tbp"));
    EXPECT_EQ(s.RirekiList[0], QStringLiteral("/曲/a.tbp"));
    EXPECT_TRUE(PushRireki("/new.tbp"));
    EXPECT_EQ(s.RirekiList[0], QStringLiteral("/new.tbp"));
    EXPECT_EQ(s.RirekiList[1], QStringLiteral("/曲/a.tbp"));
    EXPECT_EQ(s.RirekiList[2], QStringLiteral("/b.tbp"));
}

// A path that the settings file cannot hold (a character without a code page 932 form, or a
// line break) would stop the whole list from being written; it is not added.
TEST_F(SettingsTest, APathTheSettingsFileCannotHoldIsNotAddedToTheRecentList) {
    LoadSettei();
    for (const QString& path : {QStringLiteral("/home/u/café.tbp"), QStringLiteral("/tmp/a\nb.tbp"),
                                QStringLiteral("/tmp/a\rb.tbp")}) {
        EXPECT_FALSE(PushRireki(path)) << path.toStdString();
    }
    EXPECT_TRUE(PushRireki(QStringLiteral("/home/u/曲♭.tbp")));
    PutIniRireki();
    EXPECT_EQ(stored("RIREKI", "MruList"), QStringLiteral("/home/u/曲♭.tbp,/曲/a.tbp,/b.tbp,"));
}

TEST_F(SettingsTest, GetIniValueConvertsOrLeavesTheTargetAlone) {
    const QString ini = work.path("Morvel.ini");
    set("TAB", "Number", " 12 ");
    set("TAB", "Text", "abc");
    set("TAB", "Big", "32768");
    int16_t value = 7;
    EXPECT_TRUE(GetIniValue(ini, "TAB", "Number", value));
    EXPECT_EQ(value, 12);
    for (const char* key : {"Text", "Big", "Missing"}) {
        value = 7;
        EXPECT_FALSE(GetIniValue(ini, "TAB", key, value)) << key;
        EXPECT_EQ(value, 7) << key;
    }
    QString text;
    EXPECT_TRUE(GetIniValue(ini, "TAB", "Missing", text));
    EXPECT_EQ(text, QString(QChar(0)));
}

// The settings file that ships with the program loads without a complaint in every layout,
// and its layouts fit the 641 x 297 pixel row picture with six TAB lines.
TEST(ShippedSettings, EveryLayoutLoadsAndFitsTheRowPicture) {
    WorkFolder work;
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(MORVEL_PROGRAM_FOLDER "/Morvel.ini"), work.path("Morvel.ini")));
    ScoreState& s = state();
    for (int16_t layout = 1; layout <= 5; ++layout) {
        s.RhythmPos = layout;
        LoadSettei();
        ASSERT_TRUE(work.messages.shown.empty()) << layout;
        const DanPosRec& row = s.DanPos[0];
        EXPECT_GT(row.AreaTab.Left, 0) << layout;
        EXPECT_LE(row.AreaTab.Left + row.AreaTab.Width, 641 * 15) << layout;
        EXPECT_GT(row.IntervalTab, 0) << layout;
        EXPECT_LT(row.AreaTab.Top + 5 * row.IntervalTab, 297 * 15) << layout;
        if (layout <= 2) {
            EXPECT_GT(row.Area5Sen.Top, 0) << layout;
            EXPECT_LT(row.Area5Sen.Top + row.Area5Sen.Height, row.AreaTab.Top) << layout;
        }
    }
    EXPECT_EQ(s.LineCnt, 5);
}

}  // namespace
