/*
 * Checks the about box through its widgets: the texts it shows, the keys that close it, and when
 * its system information button starts a program. Each test builds a DialogsFixture before the
 * box, and the last one reads back from it the commands and messages that a click caused. That
 * test also points MORVEL_REGISTRY at a temporary hive, so the values it registers stay out of the
 * user's own settings.
 */
#include "mainwindow/about_box.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "dialogs_fixture.h"
#include "platform/registry.h"
#include "support/lookups.h"

namespace {

QString labelText(const frmAbout& box, const char* name) { return Child<QLabel>(box, name).text(); }

TEST(AboutBox, ShowsItsTexts) {
    DialogsFixture f;
    frmAbout box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 Morvel"));
    EXPECT_EQ(labelText(box, "lblTitle"), QStringLiteral("Morvel"));
    EXPECT_EQ(labelText(box, "lblVersion"), QStringLiteral("Version 3.0.3"));
    EXPECT_EQ(labelText(box, "lblDescription"),
              QStringLiteral("Morvelへようこそ！\n\nMorvelは、ウクレレとギターに対応した\n"
                             "Morvelソフトです。\n"));
    EXPECT_EQ(labelText(box, "lblDisclaimer"), QStringLiteral("警告: ..."));
    EXPECT_EQ(Child<QPushButton>(box, "cmdOK").text(), QStringLiteral("OK"));
    EXPECT_EQ(Child<QPushButton>(box, "cmdSysInfo").text(), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));
}

TEST(AboutBox, EnterAndEscClose) {
    // A key press hides the box, so each key gets a new one that is shown first; otherwise the
    // second check would pass on a box already closed.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        DialogsFixture f;
        frmAbout box;
        box.show();
        QTest::keyClick(&box, key);
        EXPECT_FALSE(box.isVisible());
    }
}

// The registry of a test, in its own hive file.
class TestHive {
public:
    // Keeps the earlier value before replacing it, so that the destructor can put it back for the
    // tests that follow.
    TestHive() : previous_(qgetenv("MORVEL_REGISTRY")) {
        qputenv("MORVEL_REGISTRY", dir.filePath("registry.ini").toUtf8());
    }
    ~TestHive() { qputenv("MORVEL_REGISTRY", previous_); }
    // Creates an executable file beside the hive file and returns its full path, so that a
    // registered path names a program that exists.
    QString program(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write("#!/bin/sh\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QTemporaryDir dir;

private:
    QByteArray previous_;
};

TEST(AboutBox, SystemInformationStartsOnlyARegisteredProgramFile) {
    const QString none = QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません");
    enum class Registered { Nothing, Path, PathWithArguments, FolderWithout, FolderWith };
    struct Case {
        Registered registered;
        bool starts;  // whether the starter is asked (and succeeds)
        bool starterFails;
    };
    const Case cases[] = {
        {Registered::Nothing, false, false},
        {Registered::Path, true, false},
        {Registered::Path, true, true},
        {Registered::PathWithArguments, false, false},
        {Registered::FolderWithout, false, false},
        {Registered::FolderWith, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.registered));
        SCOPED_TRACE(c.starterFails);
        DialogsFixture f;
        // A new hive for each case keeps a value registered by one case from being found by the
        // next.
        TestHive hive;
        QString expected;
        switch (c.registered) {
            case Registered::Nothing:
                break;
            case Registered::Path:
                expected = hive.program("sysinfo");
                registry::writeValue(kSysInfoKey, "PATH", expected);
                break;
            case Registered::PathWithArguments:
                // The program itself exists, but the value as a whole, ending in "sysinfo --all",
                // names no file, so no start is expected.
                registry::writeValue(kSysInfoKey, "PATH", hive.program("sysinfo") + " --all");
                break;
            case Registered::FolderWithout:
                registry::writeValue(kSysInfoFolderKey, "MSINFO", hive.dir.path());
                break;
            case Registered::FolderWith:
                // Only the folder is registered here; the expected command is that folder joined
                // with MSINFO32.EXE.
                expected = hive.program("MSINFO32.EXE");
                registry::writeValue(kSysInfoFolderKey, "MSINFO", hive.dir.path());
                break;
        }
        f.windows.startFails = c.starterFails;
        frmAbout box;
        box.show();
        QTest::mouseClick(&Child<QPushButton>(box, "cmdSysInfo"), Qt::LeftButton);

        EXPECT_EQ(f.windows.commands,
                  c.starts ? QStringList{"startProgram " + expected} : QStringList{});
        // With a registered path and a failing starter, starts and starterFails are both true: the
        // command is recorded and the message still appears.
        const bool told = !c.starts || c.starterFails;
        EXPECT_EQ(f.messages(), told ? QStringList{none} : QStringList{});
        EXPECT_TRUE(box.isVisible());
    }
}

}  // namespace
