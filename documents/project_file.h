#pragma once
// Project files (*.tbp): one line per row of a piece, "NN:path", NN the two-digit row index
// (00 to 09) and path a TAB file, absolute or relative to the project file's folder; code page
// 932 with CRLF. Also the recent-project list of the File menu and the project commands of the
// main window. The current folder is never changed: paths are resolved explicitly.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class frmDocument;

struct ProjectLine {
    int16_t index;  // the number in the first two characters, -1 when they hold none
    QString path;   // as written: the line from its fourth character on
    QString file;   // the full path it names (filled by LoadProjectLines)
};

// A line: two characters of row index and a separator, then the path (the first three
// characters are not used to find the file). nullopt when the path is empty or holds a control
// character; any name is a row's file, whatever its extension.
std::optional<ProjectLine> ParseProjectLine(const QString& line);
// The full path of a line's file: an absolute path as it stands, otherwise the project folder
// joined with the path ("\" taken as a folder separator).
QString ProjectRowPath(const QString& linePath, const QString& projectFolder);
// True when two paths name the same file (resolved, links followed when both exist).
bool IsSameFile(const QString& a, const QString& b);
// All lines of a project file, decoded; nullopt when it cannot be read or is not code page 932.
std::optional<QStringList> ReadProjectLines(const QString& path);
// The same with the reason in error (a file too large, not code page 932, not readable).
std::optional<QStringList> ReadProjectLines(const QString& path, QString& error);
// The rows of a project file with their full paths; empty lines are skipped. A line that names
// no TAB file, or a file that does not exist, is left out, and all such lines are named in one
// message. nullopt, reported with a message naming the file, when it cannot be read.
std::optional<std::vector<ProjectLine>> LoadProjectLines(const QString& path);

// One item of the project list: an open row window of a project line, with its caption and
// the file it is bound to.
struct ProjectListItem {
    frmDocument* window;
    QString caption;
    QString file;
};
// The items of the project list: for each line of the open project, in order, the first open
// row window (in the order they were opened) bound to the same file; a line whose file is not
// open gives none. Empty with no project; a project file that cannot be read is reported with
// a message naming it and gives none.
std::vector<ProjectListItem> ProjectListItems();

// New project: save dialog; the chosen file is created empty (an existing one emptied) and
// becomes ProjectFile; the add and delete items of the Edit menu are enabled.
void NewProjectFile();
// Offers to add a saved row (sNo its two-digit index, sFile its TAB file) to the open project.
void AddProjectFile(const QString& sNo, const QString& sFile);
// Removes the current row's lines from the project and closes the row, after asking.
void DoEditDelProject();
// Closes every row and opens the rows of a project: path, or the one chosen in the open dialog
// when path is empty. A project file that cannot be used is reported and nothing of the
// project is taken (the rows stay open when path was given).
void DoFileProjectOpen(const QString& path);
// Closes every row, opens the rows of the project chosen in the open dialog without drawing
// them and arms the main window's timer to compose them into the score.
void DoProjectToGakufu();
// Puts path (unless empty) first in the recent-project list, shows the list in the File menu
// and writes it to the settings file.
void RerekiUpdate(const QString& path);
// Opens the recent project of File menu item index (0 to 3).
void mnuFileMRU_Click(int index);
// Opens the project file in the system's text editor.
void mnuEditFileProject_Click();
