#pragma once
// Crash recovery: while the user edits, each edited row is kept in a recovery file of the
// Recovery folder of the working folder ("#rec" + the row's recovery number + ".tab", an ordinary
// TAB file). A normal end deletes them; after an abnormal end the per-user run flag is still set
// and the next start offers to restore the rows from the files that are left.

#include <QString>

// WorkFolder + "/Recovery".
QString RecoveryFolder();
// The recovery file of recovery number seq: at least two digits (7 gives #rec07.tab).
QString RecoveryFilePath(int seq);
// The recovery file of the current row window, from its RecoverySeq; empty when there is no
// current row or it has no recovery number yet.
QString CurrentRecoveryFilePath();

// Writes the current row to its recovery file and clears RecoveryFlag. A failed write keeps the
// previous recovery file and is reported once, until a write succeeds again; the edit that asked
// for it stays done. False on failure.
bool SaveRecoveryTabFile();

// Deletes every file of the Recovery folder, ignoring errors; the folder stays.
void DelRecoveryFiles();

// The start-up offer: first the temporaries that saves of a killed run left beside their files
// are removed when their file is as new, or else named; then, when the per-user run flag is set,
// asks whether to restore the rows and on Yes opens each recovery file into a new row; then sets
// the run flag and clears RestorePending.
void CheckRecovery();
