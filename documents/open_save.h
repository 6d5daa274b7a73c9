#pragma once
// Opening a TAB file into a new row and saving the current row to its TAB file, with the File
// menu's Open, Save, TAB save and score save and the placeholder commands. Every command keeps
// the current folder as it found it.

#include <QString>

// Opens path into a new row window; an empty path is chosen in the open dialog first and written
// back. The row is bound to the file only when the file was read.
void DoFileOpen(QString& path);

// Saves the current row: to its file, or, when it has none or every save asks (AskSaveFlag -1),
// to a name chosen in the save dialog. A row without a file is bound to the name once written.
// False when nothing was written (cancelled, refused or failed, the failure reported).
bool SaveTabFile();

// The filter of the TAB file dialogs.
QString TabFileFilter();

void mnuFileOpen_Click();
void mnuFileSave_Click();
void mnuFileTABSave_Click();
void mnuFileSaveAs_Click();
void mnuFileProperties_Click();
void mnuFilePageSetup_Click();
void mnuFilePrintPreview_Click();
void mnuFilePrint_Click();
