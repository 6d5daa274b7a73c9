#include "documents/open_save.h"

#include <QDir>
#include <QFileInfo>

#include "core/messages.h"
#include "core/score_store.h"
#include "documents/project_file.h"
#include "documents/row_windows.h"
#include "documents/save_dialog.h"
#include "documents/tab_file.h"
#include "platform/checked_file.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/open_row_windows.h"

namespace {

const QString kNoFile = QStringLiteral("none");
constexpr int kYes = 6;

// Puts the current folder back when the command ends, however it ends.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() : folder_(QDir::currentPath()) {}
    ~KeepCurrentFolder() { restore(); }
    KeepCurrentFolder(const KeepCurrentFolder&) = delete;
    KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;
    void restore() const { QDir::setCurrent(folder_); }

private:
    QString folder_;
};

void showNotice(const QString& text) { ShowMsg(text, QStringLiteral("0")); }

void openInto(QString& path, KeepCurrentFolder& folder) {
    ScoreState& s = state();
    frmMain& main = mainWindow();
    if (path.isEmpty()) {
        main.dlgCommonDialog.InitDir = s.LastFolder;
        main.dlgCommonDialog.Filter = TabFileFilter();
        if (!main.ShowOpen() || main.dlgCommonDialog.FileName.isEmpty()) return;
        path = main.dlgCommonDialog.FileName;
        s.LastFolder = QFileInfo(path).absolutePath();
    }
    folder.restore();
    frmDocument* window = DoFileNew();
    if (window == nullptr) return;
    // A file that could not be read is not bound to the row, so that saving the row later
    // cannot overwrite it with what little was read.
    if (!OpenTabFile(0, path)) return;
    window->BindFile(path);
    if (!s.ProjectFile.isEmpty()) AddProjectFile(window->RowDigits(), path);
}

// The question before a save over what changed at path.
QString overwriteQuestion(const QString& path, const SeenChange& change) {
    const QString file = QDir::toNativeSeparators(path);
    QString text;
    if (!change.otherFolderFile.isEmpty()) {
        text = QStringLiteral(
                   "「%1」の入っているフォルダーは、この段が読み込んだか保存した後に、"
                   "別のフォルダーに置き換わっています。上書きすると「%2」に書き込みます。\r\n")
                   .arg(file, QDir::toNativeSeparators(change.otherFolderFile));
    } else if (change.missing) {
        text = QStringLiteral(
                   "「%1」は、この段が読み込んだか保存した後に、ほかのプログラムか"
                   "別の段で削除されたか名前を変えられています。\r\n")
                   .arg(file);
    } else {
        text = QStringLiteral(
                   "「%1」は、この段が読み込んだか保存した後に、ほかのプログラムか"
                   "別の段で変更されています。\r\n")
                   .arg(file);
    }
    if (!change.linkTarget.isEmpty()) {
        text += QStringLiteral(
                    "今は「%1」を指すシンボリックリンクです。上書きすると「%1」に"
                    "書き込みます。\r\n")
                    .arg(QDir::toNativeSeparators(change.linkTarget));
    }
    text += QStringLiteral("上書きすると、その変更は失われます。上書きしますか？");
    return text;
}

// What stands at a path as a question about it saw it: where the save would go and what the
// file holds.
struct Standing {
    checkedfile::SaveCheck check;
    checkedfile::FileIdentity identity;
    std::optional<QByteArray> digest;
    friend bool operator==(const Standing&, const Standing&) = default;
};

Standing standingAt(const QString& path) {
    return {checkedfile::checkBeforeSave(path), checkedfile::identityAt(path),
            ContentDigestAt(path)};
}

// Asks before a save over what changed at path since the row last read or wrote it; true to go
// on, with checked what the write must still find there. No cancels as a cancelled dialog does:
// nothing is written and the row stays as it is. Yes agrees to what the question saw: a change
// made while it was open is asked about again.
bool overwriteAgreed(const QString& path, checkedfile::SaveCheck& checked) {
    for (;;) {
        checked = checkedfile::checkBeforeSave(path);
        const std::optional<SeenChange> change = ChangedSinceSeen(path);
        if (!change) return true;
        const Standing asked = standingAt(path);
        if (ShowMsg(overwriteQuestion(path, *change), QStringLiteral("36")) != kYes) return false;
        if (standingAt(path) == asked) {
            checked = asked.check;
            return true;
        }
    }
}

// The file being written is named in file, for the message of a failure that ends the save.
bool saveCurrent(QString& file) {
    ScoreState& s = state();
    frmDocument& window = currentRowWindow();
    QString name = window.BoundFile();
    if (name == kNoFile) name.clear();
    if (name.isEmpty() || s.AskSaveFlag == kTrue) {
        name = AskSavePath(TabFileFilter(), name);
        if (name.isEmpty()) return false;
    }
    file = name;
    checkedfile::SaveCheck checked;
    if (!overwriteAgreed(name, checked) || !WriteTabFile(name, &checked)) return false;
    if (window.BoundFile() != kNoFile) return true;
    window.BindFile(name);
    if (s.ProjectFile.isEmpty()) return true;
    file = s.ProjectFile;
    AddProjectFile(window.RowDigits(), name);
    return true;
}

}  // namespace

QString TabFileFilter() { return QStringLiteral("TABﾌｧｲﾙ (*.tab)|*.tab"); }

void DoFileOpen(QString& path) {
    KeepCurrentFolder folder;
    try {
        openInto(path, folder);
    } catch (const std::exception& e) {
        // Ends the command; a row window already made stays open.
        ShowMsg(checkedfile::exceptionReason(e), QStringLiteral("16"));
    }
}

bool SaveTabFile() {
    KeepCurrentFolder folder;
    QString file;
    try {
        return saveCurrent(file);
    } catch (const std::exception& e) {
        // Said, never swallowed: the row and its file stay as they were.
        const QString reason = checkedfile::exceptionReason(e);
        ShowMsg(file.isEmpty() ? QStringLiteral("保存できませんでした。\r\n%1").arg(reason)
                               : QStringLiteral("「%1」に書き込めませんでした。\r\n%2")
                                     .arg(QDir::toNativeSeparators(file), reason));
        return false;
    }
}

void mnuFileOpen_Click() {
    ScoreState& s = state();
    s.WizardMode = 1;
    if (s.ProjectFile.isEmpty()) {
        mainWindow().CheckSetei();
        return;
    }
    QString path;
    DoFileOpen(path);
}

void mnuFileSave_Click() {
    if (!CheckDanForm(1)) return;
    if (mainWindow().GakufuIsActive()) {
        mnuFileSaveAs_Click();
        return;
    }
    ScoreState& s = state();
    s.AskSaveFlag = 0;
    mnuFileTABSave_Click();
    s.AskSaveFlag = kTrue;
}

void mnuFileTABSave_Click() {
    if (CheckDanForm(1)) mainWindow().SaveTabFile();
}

void mnuFileSaveAs_Click() {
    if (CheckDanForm(1)) mainWindow().SaveImgFile();
}

void mnuFileProperties_Click() {
    showNotice(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨの表示処理をここに記述します !"));
}

void mnuFilePageSetup_Click() {
    KeepCurrentFolder folder;
    mainWindow().ShowPrinter();
}

void mnuFilePrintPreview_Click() {
    showNotice(QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰの表示処理をここに記述します !"));
}

void mnuFilePrint_Click() {
    showNotice(QStringLiteral("ただいま製作中につきしばらくお待ちください。m（_ _）m"));
}
