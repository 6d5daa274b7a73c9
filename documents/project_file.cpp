#include "documents/project_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <functional>

#include "core/messages.h"
#include "core/score_store.h"
#include "documents/record_file.h"
#include "documents/row_windows.h"
#include "documents/save_dialog.h"
#include "documents/settings_file.h"
#include "documents/tab_file.h"
#include "platform/checked_file.h"
#include "platform/codepage.h"
#include "windowmodels/busy.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_window_registry.h"

namespace {

constexpr int kYes = 6;
constexpr int16_t kTrue = -1;
// Far above any project the writer writes (one line of a path per row).
constexpr qint64 kMaxProjectFileBytes = 1024 * 1024;

QString projectFilter() { return QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ (*.tbp)|*.tbp"); }

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

void reportUnreadable(const QString& path, const QString& why) {
    ShowMsg(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ「%1」を読めませんでした。\r\n%2").arg(path, why));
}

// The lines of a project file as stored and as read in code page 932.
struct ProjectText {
    QList<QByteArray> stored;
    QStringList lines;
};

std::optional<ProjectText> readProjectText(const QString& path, QString& error) {
    const std::optional<QByteArray> bytes =
        checkedfile::readFile(path, kMaxProjectFileBytes, error);
    if (!bytes) return std::nullopt;
    if (const auto foreign = codepage::foreignEncoding(*bytes)) {
        error = QStringLiteral(
                    "%1行目: %2 で書かれたファイルのようです。"
                    "ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙはコードページ 932 で読みます。")
                    .arg(foreign->line)
                    .arg(QLatin1String(foreign->name));
        return std::nullopt;
    }
    ProjectText text;
    text.stored = codepage::splitLines(*bytes);
    codepage::Decoder decoder;
    for (qsizetype i = 0; i < text.stored.size(); ++i) {
        const std::optional<QString> line = decoder.decode(text.stored[i]);
        if (!line) {
            error =
                QStringLiteral("%1行目: 文字コードが違います（コードページ 932 で読めません）。")
                    .arg(i + 1);
            return std::nullopt;
        }
        text.lines << *line;
    }
    return text;
}

// A stored line that is UTF-8 with characters beyond ASCII: read as code page 932 it names
// something else.
bool looksUtf8(const QByteArray& stored) {
    const bool ascii = std::all_of(stored.begin(), stored.end(),
                                   [](char c) { return static_cast<uchar>(c) < 0x80; });
    return !ascii && stored.isValidUtf8();
}

// The reason a project file could not be read: error, or that there is no file.
QString unreadableWhy(const QString& path, const QString& error) {
    return QFile::exists(path) ? error : QStringLiteral("ファイルがありません。");
}

// Writes the lines whole, CRLF after each; false (file unchanged, reported with the reason) when
// a line has no code page 932 form or the file cannot be written.
bool writeProjectLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    QString error;
    for (const QString& line : lines) {
        const std::optional<QByteArray> encoded = codepage::toCp932(line);
        if (!encoded) {
            error = QStringLiteral("「%1」はこの文字コードで書けません。").arg(line);
            break;
        }
        bytes += *encoded + "\r\n";
    }
    const bool written = error.isEmpty() && checkedfile::replaceFile(path, bytes, error);
    return ReportWrite(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ"), path, written, error);
}

// What a project load changes of the main window while it runs, given back however it ends:
// the windows refuse commands, the pointer is the hourglass, the status bar says so.
class ProjectLoading {
public:
    ProjectLoading() {
        mainWindow().sbStatusBar.Caption = QStringLiteral("TAB譜ﾌｧｲﾙをロード中です");
        state().ProjectLoading = kTrue;
    }
    ~ProjectLoading() {
        if (frmMain* main = frmMainInstance()) main->sbStatusBar.Caption = QString();
        state().ProjectLoading = 0;
    }
    ProjectLoading(const ProjectLoading&) = delete;
    ProjectLoading& operator=(const ProjectLoading&) = delete;

private:
    BusyScope busy_;
};

// A project load: a failure that stops it is reported once the window is given back; the rows
// opened so far stay.
void runProjectLoad(const std::function<void()>& load) {
    QString failure;
    {
        ProjectLoading loading;
        try {
            load();
        } catch (const std::exception& e) {
            failure = checkedfile::exceptionReason(e);
        }
    }
    if (!failure.isEmpty())
        ShowMsg(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを最後まで開けませんでした。\r\n%1").arg(failure));
    if (frmMain* main = frmMainInstance()) main->menuWindowFlet_Click();
}

// Opens each line's file into a new row. A row whose file cannot be read stays open, empty and
// untitled; the lines after it are still opened. The lines past the row limit are named in one
// message.
void loadProjectRows(const std::vector<ProjectLine>& lines, int16_t noRedraw) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const ProjectLine& line = lines[i];
        if (RowLimitReached()) {
            ShowMsg(ExpandMsgText(QStringLiteral("@0029")) +
                        QStringLiteral("\r\nﾌﾟﾛｼﾞｪｸﾄの残りの %1 行は開きませんでした。")
                            .arg(lines.size() - i),
                    QStringLiteral("0"));
            return;
        }
        frmDocument* window = DoFileNew();
        // No new window: the row limit, already reported.
        if (window == nullptr) continue;
        if (!OpenTabFile(noRedraw, line.file)) continue;
        // The window keeps its own row index: the line's index could name the record of
        // another open row.
        window->BindFile(line.file);
    }
}

}  // namespace

std::optional<ProjectLine> ParseProjectLine(const QString& line) {
    // Blanks after the path are dropped, as the record files drop them after an item.
    QString path = line.mid(3);
    while (path.endsWith(QLatin1Char(' ')) || path.endsWith(QLatin1Char('\t'))) path.chop(1);
    if (path.isEmpty()) return std::nullopt;
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control) return std::nullopt;
    }
    bool number = false;
    const int index = line.left(2).toInt(&number);
    return ProjectLine{static_cast<int16_t>(number && index >= 0 ? index : -1), path, QString()};
}

QString ProjectRowPath(const QString& linePath, const QString& projectFolder) {
    // A drive path ("D:\...") as files from other systems hold it stands as written.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
    if (QDir::isAbsolutePath(linePath) || drive.match(linePath).hasMatch()) return linePath;
    QString relative = linePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(projectFolder + QLatin1Char('/') + relative);
}

bool IsSameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

std::optional<QStringList> ReadProjectLines(const QString& path) {
    QString error;
    return ReadProjectLines(path, error);
}

std::optional<QStringList> ReadProjectLines(const QString& path, QString& error) {
    std::optional<ProjectText> text = readProjectText(path, error);
    if (!text) return std::nullopt;
    return std::move(text->lines);
}

std::optional<std::vector<ProjectLine>> LoadProjectLines(const QString& path) {
    QString error;
    const std::optional<ProjectText> project = readProjectText(path, error);
    if (!project) {
        reportUnreadable(path, unreadableWhy(path, error));
        return std::nullopt;
    }
    const QStringList& lines = project->lines;
    const QString folder = folderOf(path);
    std::vector<ProjectLine> rows;
    QStringList bad;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& text = lines[i];
        if (text.trimmed().isEmpty()) continue;
        std::optional<ProjectLine> line = ParseProjectLine(text);
        if (line) line->file = ProjectRowPath(line->path, folder);
        if (line && QFileInfo(line->file).isFile()) {
            rows.push_back(*line);
            continue;
        }
        const QByteArray& stored = project->stored[i];
        // A line saved as UTF-8 is named for what it is, quoted as its writer meant it.
        const bool utf8 = looksUtf8(stored);
        const QString where = QStringLiteral("%1行目「%2」")
                                  .arg(i + 1)
                                  .arg(QuotedPiece(utf8 ? QString::fromUtf8(stored) : text));
        if (utf8) {
            bad << where + QStringLiteral(
                               ": UTF-8 で書かれた行のようです"
                               "（ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙはコードページ 932 で読みます）。");
        } else if (!line) {
            bad << where + QStringLiteral(": ファイルのパスとして読めません。");
        } else {
            bad << where + QStringLiteral(": ファイルがありません。");
        }
    }
    // A message stays short however many lines are wrong.
    constexpr qsizetype kListed = 10;
    if (bad.size() > kListed) {
        const qsizetype more = bad.size() - kListed;
        bad.resize(kListed);
        bad << QStringLiteral("ほか %1 行").arg(more);
    }
    if (!bad.isEmpty()) {
        ShowMsg(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ「%1」の次の行は開けませんでした。\r\n%2")
                    .arg(path, bad.join(QStringLiteral("\r\n"))));
    } else if (rows.empty()) {
        // An empty project is opened, so that rows can be added to it, but not in silence.
        ShowMsg(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ「%1」にはTABファイルの行がありません。").arg(path));
    }
    return rows;
}

std::vector<ProjectListItem> ProjectListItems() {
    std::vector<ProjectListItem> items;
    const QString project = state().ProjectFile;
    if (project.isEmpty()) return items;
    QString error;
    const std::optional<QStringList> lines = ReadProjectLines(project, error);
    if (!lines) {
        reportUnreadable(project, unreadableWhy(project, error));
        return items;
    }
    const QString folder = folderOf(project);
    for (const QString& text : *lines) {
        const std::optional<ProjectLine> line = ParseProjectLine(text);
        if (!line) continue;
        const QString file = ProjectRowPath(line->path, folder);
        for (frmDocument* window : loadedRowWindows()) {
            const QString bound = window->BoundFile();
            if (bound == QStringLiteral("none") || !IsSameFile(bound, file)) continue;
            if (IsDanFormCaption(window->Caption)) {
                items.push_back({window, window->Caption, bound});
            }
            break;
        }
    }
    return items;
}

void NewProjectFile() {
    frmMain& main = mainWindow();
    const QString path = AskSavePath(projectFilter(), QString());
    if (path.isEmpty() || !writeProjectLines(path, {})) return;
    state().ProjectFile = path;
    main.mnuEditAddProject.Enabled = true;
    main.mnuEditDelProject.Enabled = true;
}

void AddProjectFile(const QString& sNo, const QString& sFile) {
    if (sFile == QStringLiteral("none")) {
        ShowMsg(QStringLiteral("@0022"), QStringLiteral("64"));
        return;
    }
    if (ShowMsg(QStringLiteral("@0023"), QStringLiteral("36")) != kYes) return;
    const QString line = sNo + QLatin1Char(':') + sFile;
    const QString& project = state().ProjectFile;
    // Only a line that opening the project accepts is written.
    if (!ParseProjectLine(line) || sFile.contains(QLatin1Char('\r')) ||
        sFile.contains(QLatin1Char('\n'))) {
        ShowMsg(QStringLiteral("「%1」はﾌﾟﾛｼﾞｪｸﾄの行に書けないため、ﾌﾟﾛｼﾞｪｸﾄに追加できません。")
                    .arg(sFile));
        return;
    }
    QStringList lines;
    if (QFile::exists(project)) {
        QString error;
        const std::optional<QStringList> old = ReadProjectLines(project, error);
        if (!old) {
            reportUnreadable(project, error);
            return;
        }
        lines = *old;
    }
    lines << line;
    if (!writeProjectLines(project, lines)) return;
    mainWindow().RefreshProjectList();
}

void DoEditDelProject() {
    ScoreState& s = state();
    if (CurDanForm() == nullptr || s.ProjectFile.isEmpty()) return;
    if (ShowMsg(QStringLiteral("@0028"), QStringLiteral("36")) != kYes) return;
    const QString project = s.ProjectFile;
    QString error;
    const std::optional<QStringList> lines = ReadProjectLines(project, error);
    if (!lines) {
        reportUnreadable(project, unreadableWhy(project, error));
        return;
    }
    // The row's own file only: a file of the same name in another folder is another row.
    const QString rowFile = CurDanForm()->BoundFile();
    const QString folder = folderOf(project);
    QStringList kept;
    for (const QString& text : *lines) {
        const std::optional<ProjectLine> line = ParseProjectLine(text);
        const bool isRow = line && rowFile != QStringLiteral("none") &&
                           IsSameFile(ProjectRowPath(line->path, folder), rowFile);
        if (!isRow) kept << text;
    }
    // The row stays open when the project cannot be written, so that nothing is lost.
    if (kept != *lines && !writeProjectLines(project, kept)) return;
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    if (CurDanForm() != nullptr) CurDanForm()->Unload();
    mainWindow().RefreshProjectList();
}

void DoFileProjectOpen(const QString& path) {
    runProjectLoad([&] {
        ScoreState& s = state();
        frmMain& main = mainWindow();
        QString file = path;
        std::optional<std::vector<ProjectLine>> lines;
        if (!file.isEmpty()) {
            // Checked before the open rows are closed, so a bad file leaves them as they were.
            lines = LoadProjectLines(file);
            // A row that stays open (its save cancelled or failed) cancels the open.
            if (lines && !InitDoc()) lines.reset();
        } else if (InitDoc()) {
            main.dlgCommonDialog.InitDir = s.LastFolder;
            main.dlgCommonDialog.Filter = projectFilter();
            if (main.ShowOpen()) {
                file = main.dlgCommonDialog.FileName;
                lines = LoadProjectLines(file);
            }
        }
        if (!lines) return;
        s.LastFolder = folderOf(file);
        s.ProjectFile = file;
        RerekiUpdate(file);
        loadProjectRows(*lines, 0);
        s.GakufuLoading = 0;
    });
}

void DoProjectToGakufu() {
    runProjectLoad([] {
        ScoreState& s = state();
        frmMain& main = mainWindow();
        // A row that stays open (its save cancelled or failed) cancels the composition.
        if (!InitDoc()) return;
        main.dlgCommonDialog.Filter = projectFilter();
        if (!main.ShowOpen()) return;
        const QString file = main.dlgCommonDialog.FileName;
        const auto lines = LoadProjectLines(file);
        if (!lines) return;
        s.ProjectFile = file;
        loadProjectRows(*lines, 1);
        main.Timer1.Tag = QStringLiteral("0");
        main.Timer1.Enabled = true;
    });
}

void RerekiUpdate(const QString& path) {
    ScoreState& s = state();
    frmMain& main = mainWindow();
    // A path the list cannot hold is left out, so the list can still be written.
    if (!path.isEmpty()) PushRireki(path);
    int k = 0;
    for (int i = 0; i <= 3; ++i) {
        if (s.RirekiList[i].isEmpty()) continue;
        ++k;
        main.mnuFileMRU[i].Caption = QStringLiteral("%1.%2").arg(k).arg(s.RirekiList[i]);
        main.mnuFileMRU[i].Visible = true;
    }
    if (k > 0) main.mnuFileBar6.Visible = true;
    PutIniRireki();
}

void mnuFileMRU_Click(int index) {
    if (index < 0 || index > 3) return;
    const QString path = mainWindow().mnuFileMRU[index].Caption.mid(2);
    if (!path.isEmpty()) DoFileProjectOpen(path);
}

void mnuEditFileProject_Click() {
    const QString& project = state().ProjectFile;
    if (!project.isEmpty()) mainWindow().OpenInTextEditor(project);
}
