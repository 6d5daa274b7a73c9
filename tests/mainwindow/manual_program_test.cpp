// ﾍﾙﾌﾟ → ﾏﾆｭｱﾙ clicked on the X platform, as on a person's desktop: Qt's desktop services look
// for xdg-open in PATH and start it with the page's URL. An opener of the test's own, first in
// PATH, records what it is given.

#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "program_fixture.h"

namespace {

const QString kManualPage = QStringLiteral("ﾏﾆｭｱﾙ/Index.html");

class Manual : public ProgramFixture {
protected:
    static void SetUpTestSuite() {
        path_ = qgetenv("PATH");
        QFile script(opener().filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$MORVEL_OPENER_LOG.part\"\n"
            "/bin/mv \"$MORVEL_OPENER_LOG.part\" \"$MORVEL_OPENER_LOG\"\n");
    }
    static void TearDownTestSuite() { qputenv("PATH", path_); }

    // The desktop services keep the opener they found for the rest of the process: one opener,
    // in one folder, for the whole process.
    static QTemporaryDir& opener() {
        static QTemporaryDir folder;
        return folder;
    }

    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        qputenv("MORVEL_OPENER_LOG", QFile::encodeName(path("opener.log")));
        openerRuns(true);
    }

    // The opener first in PATH, runnable or not; nothing else there can open a page.
    static void openerRuns(bool runs) {
        QFile script(opener().filePath(QStringLiteral("xdg-open")));
        QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
        if (runs) mode |= QFile::ExeOwner;
        ASSERT_TRUE(script.setPermissions(mode));
        qputenv("PATH", QFile::encodeName(opener().path()));
    }

    void putManual() {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("ﾏﾆｭｱﾙ")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MORVEL_PROGRAM_FOLDER "/") + kManualPage,
                                path(kManualPage)));
    }

    // ﾍﾙﾌﾟ, then ﾏﾆｭｱﾙ, with the mouse.
    void clickManual() {
        QMenuBar* bar = main->menuBar();
        QMenu* help = main->findChild<QMenu*>(QStringLiteral("mnuHelp"));
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(help->menuAction()).center());
        QTRY_VERIFY(help->isVisible());
        QAction* manual = main->action(QStringLiteral("mnuHelpManual"));
        ASSERT_NE(manual, nullptr);
        QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(manual).center());
        QApplication::processEvents();
    }

    // What the opener was given, one argument a line; empty when it did not run.
    QStringList openerArguments(int waitMs) {
        QFile log(path("opener.log"));
        (void)QTest::qWaitFor([&] { return log.exists(); }, waitMs);
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    static QByteArray path_;
};

QByteArray Manual::path_;

TEST_F(Manual, ThePageOfTheCurrentFolderGoesToTheOpenerAsAnAbsoluteFileUrl) {
    ASSERT_TRUE(start());
    putManual();
    clickManual();
    const QStringList arguments = openerArguments(10000);
    ASSERT_EQ(arguments.size(), 1);
    const QUrl url = QUrl::fromEncoded(arguments[0].toLatin1());
    EXPECT_EQ(url.scheme(), QStringLiteral("file"));
    EXPECT_EQ(url.toLocalFile(), QDir(folder.path()).absoluteFilePath(kManualPage));
    for (const ShownMessage& m : box.shown) ADD_FAILURE() << m.text.toStdString();
}

TEST_F(Manual, AMissingPageIsNamedAndNothingIsOpened) {
    ASSERT_TRUE(start());
    clickManual();
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, QStringLiteral("ﾏﾆｭｱﾙのページがありません。\r\n") +
                                     QDir(folder.path()).absoluteFilePath(kManualPage));
    EXPECT_TRUE(openerArguments(500).isEmpty());
}

TEST_F(Manual, WithoutAnOpenerThePersonIsTold) {
    ASSERT_TRUE(start());
    putManual();
    openerRuns(false);
    clickManual();
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, QStringLiteral("ﾏﾆｭｱﾙを開くプログラムが見つかりません。\r\n") +
                                     QDir(folder.path()).absoluteFilePath(kManualPage));
    EXPECT_TRUE(openerArguments(500).isEmpty());
}

}  // namespace
