// Qt's own texts in the program (file dialogs, message box buttons, the standard context
// menus) read in Japanese, as the rest of the program does.

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "mainwindow/program_fixture.h"

namespace {

bool isJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||  // kana
               (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);    // kanji
    });
}

class QtTexts : public ProgramFixture {};

TEST_F(QtTexts, FileDialogsSpeakJapanese) {
    ASSERT_TRUE(start());
    QFileDialog dialog(main.get());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_TRUE(isJapanese(dialog.windowTitle())) << dialog.windowTitle().toStdString();
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto* label = dialog.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(isJapanese(label->text())) << label->text().toStdString();
    }
}

// The file dialog's list names a folder's type in Japanese: Qt asks for the type under a context
// its catalogue keeps under the file dialog's.
TEST_F(QtTexts, TheFileDialogNamesAFoldersTypeInJapanese) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("songs")));
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(folder.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.index(path("songs")).isValid(); }, 10000));
    const QString type = model.type(model.index(path("songs")));
    EXPECT_TRUE(isJapanese(type)) << type.toStdString();
    (void)root;
}

TEST_F(QtTexts, MessageBoxButtonsSpeakJapanese) {
    ASSERT_TRUE(start());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Morvel"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, main.get());
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        ASSERT_NE(box.button(b), nullptr);
        EXPECT_TRUE(isJapanese(box.button(b)->text())) << box.button(b)->text().toStdString();
    }
}

TEST_F(QtTexts, TheTextContextMenuSpeaksJapanese) {
    ASSERT_TRUE(start());
    QLineEdit edit(main.get());
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    int texts = 0;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        ++texts;
        EXPECT_TRUE(isJapanese(a->text())) << a->text().toStdString();
    }
    EXPECT_GT(texts, 0);
}

}  // namespace
