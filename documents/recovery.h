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

// How SaveRecoveryTabFile writes the copy.
enum class RecoveryWrite {
    // Handed to the recovery writer (documents/recovery_writer.h), which writes it on its own
    // thread while the edit goes on; a failure is said once the writer is done with it.
    Queued,
    // Written before the call returns, after the copies handed on before it.
    Now,
};

// Writes the current row to its recovery file and clears RecoveryFlag. A failed write keeps the
// previous recovery file and is reported once, until a write succeeds again; the edit that asked
// for it stays done. True when the copy was handed to the writer (Queued) or written (Now);
// false when there is no current row's copy or it could not be.
bool SaveRecoveryTabFile(RecoveryWrite how = RecoveryWrite::Queued);

// Waits until every recovery copy handed on is written or has failed, and says a failure as
// SaveRecoveryTabFile does, on this thread, before it returns. Whatever reads, removes or lists
// the recovery copies waits for them first; so does resetState() (core/program_state.h).
void FinishRecoveryCopies();

// Deletes every file of the Recovery folder, ignoring errors; the folder stays.
void DelRecoveryFiles();

// The start-up offer: first the temporaries that saves of a killed run left beside their files
// are removed when their file is as new, or else named; then, when the per-user run flag is set,
// asks whether to restore the rows and on Yes opens each recovery file into a new row; then sets
// the run flag and clears RestorePending.
void CheckRecovery();
