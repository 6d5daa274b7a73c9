// Saves cut by a power failure at every moment, after the model of support/
// system_faults_power_cut.h (a folder keeps the names of its last sync, a file the bytes of
// its last sync), each state then settled by the real start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>

#include "documents/program_start.h"
#include "documents/recovery.h"
#include "new_rows_fixture.h"
#include "platform/checked_file.h"
#include "support/system_faults.h"
#include "support/system_faults_power_cut.h"

namespace {

class PowerCutTest : public ::testing::Test, public NewRowsFixture {
protected:
    void TearDown() override {
        checkedfile::setSaveRecordFolder(QString());
        systemFaultsClear();
    }
    // The start on the disk a power cut left in state; false when it cannot be made.
    bool startAfter(const PowerCutLog& log, const PowerCutState& state) {
        QString why;
        if (!log.restore(state, why)) {
            ADD_FAILURE() << why.toStdString();
            return false;
        }
        work.messages.shown.clear();
        // The run flag of a normal end: the offer to restore rows is not what is tried here,
        // only what the start says of the save the cut came into.
        QSettings(UserSettingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Settings/") + RunFlagKey(), QStringLiteral("0"));
        CheckRecovery();
        return true;
    }
    // Saves bytes to path between the log's marks "saving" and "returned", then stops the log
    // and lifts the faults; false when the save failed.
    static bool loggedSave(PowerCutLog& log, const QString& path, const QByteArray& bytes,
                           QString& error) {
        log.mark("saving");
        const bool saved = checkedfile::replaceFile(path, bytes, error);
        log.mark("returned");
        log.stop();
        systemFaultsClear();
        return saved;
    }
    std::string said() const {
        QStringList texts;
        for (const auto& shown : work.messages.shown) texts << shown.text;
        return texts.join('\n').toStdString();
    }
};

// A save of a row's file, by a new file renamed over it or written in place, with unnamed files
// or without them: at every moment a power cut leaves the old content or the new, never both
// nor a part, with nothing beside it and nothing said; once the save has said it is done, the
// new content.
TEST_F(PowerCutTest, ASaveLeavesTheOldOrTheNewAndTheNewOnceItIsDone) {
    const QByteArray old = "old content\r\n";
    const QByteArray fresh = "new and much longer content\r\n";
    for (const bool inPlace : {false, true}) {
        for (const bool unnamed : {true, false}) {
            SCOPED_TRACE(std::string(inPlace ? "in place" : "replaced") +
                         (unnamed ? "" : ", no unnamed files"));
            const QString rows = work.path("rows");
            QDir(rows).removeRecursively();
            QDir().mkpath(rows);
            const QString song = rows + "/song.tab";
            work.write("rows/song.tab", old);
            if (inPlace) {
                ASSERT_EQ(::link(QFile::encodeName(song).constData(),
                                 QFile::encodeName(rows + "/other.tab").constData()),
                          0);
            }
            checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
            PowerCutLog log(work.path("."));
            if (!unnamed) {
                systemFaultsRefuseUnnamedFiles(QFile::encodeName(rows).constData(), EOPNOTSUPP);
            }
            log.syncAll();
            QString error;
            ASSERT_TRUE(loggedSave(log, song, fresh, error)) << error.toStdString();
            const std::vector<PowerCutState> states = log.states();
            ASSERT_GE(states.size(), 4u);
            for (size_t i = 0; i < states.size(); ++i) {
                SCOPED_TRACE(i);
                if (!startAfter(log, states[i])) break;
                const QByteArray now = work.read("rows/song.tab");
                if (states[i].marks.contains("returned")) {
                    EXPECT_EQ(now, fresh);
                } else {
                    EXPECT_TRUE(now == old || now == fresh) << now.toStdString();
                }
                const QStringList beside = QDir(rows).entryList(QDir::Files | QDir::Hidden);
                EXPECT_EQ(beside, inPlace ? (QStringList{"other.tab", "song.tab"})
                                          : QStringList{"song.tab"});
                if (inPlace) {
                    EXPECT_EQ(work.read("rows/other.tab"), now);
                }
                EXPECT_TRUE(work.messages.shown.empty()) << said();
            }
        }
    }
}

// A save in place whose end is not sure (its folder refuses the sync after the backup's removal,
// and the record's folder the sync of the record that says the backup is only to be removed):
// where a power cut then brings the old content back, the save said that it might.
TEST_F(PowerCutTest, ASaveInPlaceWhoseEndIsNotSureSaysSo) {
    const QByteArray old = "old content\r\n";
    const QByteArray fresh = "new and much longer content\r\n";
    const QString rows = work.path("rows");
    QDir().mkpath(rows);
    const QString song = rows + "/song.tab";
    work.write("rows/song.tab", old);
    ASSERT_EQ(::link(QFile::encodeName(song).constData(),
                     QFile::encodeName(rows + "/other.tab").constData()),
              0);
    const QString records = work.path("Recovery/saving");
    checkedfile::setSaveRecordFolder(records);
    PowerCutLog log(work.path("."));
    log.syncAll();
    // The first sync of each goes through: the folder's after the backup is named, the record
    // folder's after the record is written.
    systemFaultsFailLaterSync(QFile::encodeName(QFileInfo(rows).canonicalFilePath()).constData(), 1,
                              EIO);
    systemFaultsFailLaterSync(
        QFile::encodeName(QFileInfo(work.path("Recovery")).canonicalFilePath() + "/saving")
            .constData(),
        1, EIO);
    QString error;
    ASSERT_TRUE(loggedSave(log, song, fresh, error)) << error.toStdString();
    const std::vector<PowerCutState> states = log.states();
    ASSERT_FALSE(states.empty());
    ASSERT_TRUE(startAfter(log, states.back()));
    if (work.read("rows/song.tab") != fresh) {
        EXPECT_TRUE(error.contains(QStringLiteral("保存前の内容に戻ることがあります")))
            << error.toStdString();
    }
}

// Two recovery copies of a row, one after the other: at every moment a power cut leaves the
// copy written last or the one being written, and nothing else in the folder.
TEST_F(PowerCutTest, ARecoveryCopyLeavesThePreviousCopyOrTheNewOne) {
    const QString copy = work.path("Recovery/#rec00.tab");
    checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
    PowerCutLog log(work.path("."));
    log.syncAll();
    log.mark("first");
    QString error;
    ASSERT_TRUE(checkedfile::replaceOwnFile(copy, "first\r\n", error, checkedfile::Flush::Copy))
        << error.toStdString();
    log.mark("first returned");
    ASSERT_TRUE(checkedfile::replaceOwnFile(copy, "second\r\n", error, checkedfile::Flush::Copy))
        << error.toStdString();
    log.mark("second returned");
    log.stop();
    const std::vector<PowerCutState> states = log.states();
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        if (!startAfter(log, states[i])) break;
        const QStringList left = QDir(work.path("Recovery")).entryList(QDir::Files | QDir::Hidden);
        const QByteArray now = work.read("Recovery/#rec00.tab");
        if (states[i].marks.contains("second returned")) {
            EXPECT_EQ(now, "second\r\n");
        } else if (states[i].marks.contains("first returned")) {
            EXPECT_TRUE(now == "first\r\n" || now == "second\r\n") << now.toStdString();
        } else {
            EXPECT_TRUE(left.isEmpty() || now == "first\r\n") << now.toStdString();
        }
        EXPECT_LE(left.size(), 1) << left.join(' ').toStdString();
        EXPECT_TRUE(work.messages.shown.empty()) << said();
    }
}

}  // namespace
