#pragma once
// The TAB file (*.tab), also the content of the recovery files: one row of the score with its
// header (measures per row, key, meter, version), text labels, decoration marks, the measure
// string record and one note record per note. Text labels and marks live as controls of the
// row window (CurDanForm); the rest is the current row of the score store (DanIndex).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/checked_file.h"

// Version text this program writes in the header.
inline constexpr const char* kTabFileVersion = "303";

// A change at a path since the current row last read from it or wrote to it.
struct SeenChange {
    // Where the path leads when it is a symbolic link; empty otherwise.
    QString linkTarget;
    // Nothing stands at the path now.
    bool missing = false;
    // Where a save would write when the path's folder is now another folder than the one the
    // row read or wrote in (swapped for a link, or another folder moved to its name); empty
    // otherwise.
    QString otherFolderFile;
};
// Set when what stands at path is not what the current row last read from it or wrote to it
// (ReadTabFile, WriteTabFile): another file or link there, a link leading elsewhere, nothing
// at all, other bytes, more bytes than a TAB file may have, bytes that cannot be read, or a
// folder other than the one it was in. Unset when the row never did.
std::optional<SeenChange> ChangedSinceSeen(const QString& path);
// A digest of what the file at path holds, read no further than a TAB file can be; none when it
// cannot be read or is larger.
std::optional<QByteArray> ContentDigestAt(const QString& path);

// The text of the current row as WriteTabFile writes it.
QByteArray TabFileBytes();
// The most bytes the current row, bytes as TabFileBytes wrote it, takes when written again after
// a drawing has filled its notes' staff positions: what the size limit holds.
qint64 TabFileMostBytes(const QByteArray& bytes);
// Empty when ReadTabFile takes bytes, the current row as TabFileBytes wrote it: no more texts
// or marks than the header counts, no measure wider than a file holds, no more bytes than a row
// may take, however drawing the row again fills its notes' staff positions (ReadTabFile takes a
// file only when the row it makes is written back within that). Otherwise why they are not
// written, with the figures and the limit.
QString TabFileRefusal(const QByteArray& bytes);
// Writes the current row to path, replacing the file only when the whole file was written; a row
// that TabFileRefusal refuses is not written at all, and the file stays as it was.
// A failure is reported with a message naming the file and gives false. The row remembers
// what it wrote (ChangedSinceSeen). With checked, the file is written only where checked saw it
// (checkedfile::replaceCheckedFile).
bool WriteTabFile(const QString& path, const checkedfile::SaveCheck* checked = nullptr);

// Reads path into the current row and its window, which should be new (an empty row, no texts
// and no marks). The whole file is read and checked first; a file that cannot be read, or is
// not a valid TAB file for the instrument in force, or makes a row that the writer would refuse
// (TabFileRefusal), is reported with a message naming it and changes nothing: false. The caller
// binds the file to the row only on true.
bool ReadTabFile(const QString& path);
// The same for the bytes of a file; path names it in the message.
bool ReadTabFileBytes(const QByteArray& bytes, const QString& path);

// Empties the window's note controls, reads the file, rebuilds the controls and, unless
// noRedraw is set or a project is being composed, redraws the row. The result of ReadTabFile.
bool OpenTabFile(int16_t noRedraw, const QString& path);

// The eight-character flag string of measure m of the current row: RepStartFlag of the row,
// SyosetsuFlag 0 to 5, SyosetsuFlag 7; "1" for a flag that is -1, else "0".
QString GetSyosetsuFlagStr(int16_t m);
// Sets the flags of measure m from such a string; an empty string changes nothing, a short
// one clears the flags past its end.
void SetSyosetsuFlagStr(int16_t m, const QString& flags);
// -1 for "1", else 0.
int16_t IsFlagOn(const QString& ch);

// The part of path after its last folder separator ("\" or "/"), or the whole path.
QString GetFileName(const QString& path);
