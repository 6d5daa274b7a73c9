#pragma once
// Whole-file writes that either replace the file with every byte given or leave it as it was,
// and reads that refuse anything but a regular file. Every writer of the program goes through
// here: a buffered QSaveFile can commit an empty file after a write failed on a full disk, so
// each step is checked and the new file's size is compared before it takes the old one's place.

#include <QByteArray>
#include <QString>
#include <optional>

namespace checkedfile {

// Replaces path by bytes through a temporary file beside it. False, with the reason in error,
// when any step fails; the old file then stays as it was. A path that names something other
// than a regular file is refused before anything is written.
bool replaceFile(const QString& path, const QByteArray& bytes, QString& error);

// The bytes of a regular file; nullopt, with the reason in error, when it cannot be read. A
// FIFO, device or folder is refused before it is opened, so that reading never blocks.
std::optional<QByteArray> readFile(const QString& path, QString& error);

// Tests only: every write of more than bytes bytes fails as on a full disk (after writing that
// many into its temporary file); a negative value lifts it.
void setSpaceLeftForTests(qint64 bytes);

}  // namespace checkedfile
