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

struct ProjectLine {
    int16_t index;  // the row index written with the line
    QString path;   // as written
};

// A line "NN:path"; nullopt when NN is not a row index 00 to 09, the colon is missing, or the
// path does not name a TAB file (*.tab).
std::optional<ProjectLine> ParseProjectLine(const QString& line);
// The full path of a line's file: an absolute path as it stands, otherwise the project folder
// joined with the path ("\" taken as a folder separator).
QString ProjectRowPath(const QString& linePath, const QString& projectFolder);
// All lines of a project file, decoded; nullopt when it cannot be read or is not code page 932.
std::optional<QStringList> ReadProjectLines(const QString& path);
// The rows of a project file, every line checked before any is used (empty lines are skipped).
// A file that cannot be read or holds a bad line is reported with a message naming it: nullopt.
std::optional<std::vector<ProjectLine>> LoadProjectLines(const QString& path);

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
