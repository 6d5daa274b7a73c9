#include "platform/text_editor.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Editors and a terminal that only write down the arguments they were given, one a line.
class TextEditorTest : public ::testing::Test {
protected:
    TextEditorTest() : previous_(QDir::currentPath()), path_(qgetenv("PATH")) {
        QDir(dir_.path()).mkdir("bin");
        for (const char* program : {"vim", "mousepad", "x-terminal-emulator"}) {
            const QString script = bin(program);
            QFile file(script);
            if (!file.open(QIODevice::WriteOnly)) continue;
            file.write(
                "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" "
                "\"$0.args\"\n");
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(dir_.filePath("bin")) + ':' + path_);
        qunsetenv("VISUAL");
        QDir::setCurrent(dir_.path());
    }
    ~TextEditorTest() override {
        QDir::setCurrent(previous_);
        qputenv("PATH", path_);
        qunsetenv("EDITOR");
    }

    QString bin(const char* program) const {
        return dir_.filePath(QStringLiteral("bin/") + program);
    }

    // The arguments the program was started with, once it has written them.
    QStringList arguments(const char* program) const {
        QFile file(bin(program) + ".args");
        const QDeadlineTimer deadline(20000);
        while (!file.exists() && !deadline.hasExpired()) QThread::msleep(20);
        if (!file.open(QIODevice::ReadOnly)) return {"<not started>"};
        return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QString previous_;
    QByteArray path_;
    QTemporaryDir dir_;
};

// A project named like an editor command ("+!sh x.tbp", found relative to the working folder)
// reaches the editor as an absolute path after "--": never as a command or an option. A
// terminal editor is started in the desktop's terminal, where it can show itself.
TEST_F(TextEditorTest, ThePathIsAbsoluteAfterDoubleDashAndATerminalEditorGetsATerminal) {
    const QString project = dir_.filePath("+!sh x.tbp");
    qputenv("EDITOR", "vim");
    ASSERT_TRUE(platform::openInTextEditor("+!sh x.tbp"));
    EXPECT_EQ(arguments("x-terminal-emulator"), (QStringList{"-e", "vim", "--", project}));

    qputenv("EDITOR", QFile::encodeName(bin("mousepad")) + " --disable-server");
    ASSERT_TRUE(platform::openInTextEditor("+!sh x.tbp"));
    EXPECT_EQ(arguments("mousepad"), (QStringList{"--disable-server", "--", project}));
}

}  // namespace
