#pragma once
// The start and the end of the editor: the checks of the working folder, the first state, the
// load and unload of the main window, and the per-user settings (the main window's place and
// the run flag that tells a crashed run from a normal end).

#include <QString>
#include <QVariant>
#include <cstdint>

class frmMain;

// Per-user settings: organisation and application "Morvel", group "Settings"; values as text.
QString GetUserSetting(const QString& key, const QString& defaultValue);
// False when the per-user settings could not be written.
bool SaveUserSetting(const QString& key, const QString& value);
// A per-user number; the default when the key is missing or does not hold a whole number.
int32_t GetUserNumber(const QString& key, int32_t defaultValue);

// The run flag of the working folder: "1" while the program runs there, "0" after a normal end.
// Each program folder has its own, known by its device and inode, so that a copy in another
// folder neither hides a crash here nor reports one that did not happen, and the same folder
// reached by another path (a link, a bind mount) is the same. A flag kept under the folder's
// path by an earlier version is read too, and dropped at the next write.
int16_t ReadRunFlag();
// The per-user key of the working folder's run flag, in the group "Settings".
QString RunFlagKey();
// False when it could not be written.
bool WriteRunFlag(int16_t value);
// Where the per-user settings are kept; empty when there is no per-user folder (user_config.h).
QString UserSettingsFile();
// What a start says when the per-user settings cannot be written: the file, or, without a home
// folder, what is not kept (nothing is read or written then, never at the root of the disk).
QString UnwritableUserSettings();

// Why the program may not run where it was started: the path of its program folder or of the
// working folder is not UTF-8 (a folder named in code page 932 bytes, say), so that every path
// made from it would name a look-alike instead; each such folder is named as it reads in code
// page 932. Read from the system's bytes, before anything else is read, written or loaded.
// Empty when it may.
QString FolderPathRefusal();

// The checks of the working folder (the current folder). False when Morvel.ini is missing,
// another running copy holds the folder's lock (Morvel.lock) or no lock can be made there: the
// message has been shown and the program is to end without touching anything. Else the folder is
// locked for this copy, programFolder becomes the folder whose component this copy runs
// (own_component.h), the component is made once from it (its registration set back to it when it
// names another) and the Recovery folder is created when missing; neither reports anything.
bool CheckSystem(const QString& programFolder);

// The first editing state: start values, the settings file, the instrument menu, the recent
// projects.
void InitSetei(frmMain& window);

// The main window's load: its place from the per-user settings, InitSetei, commands that need a
// row disabled.
void MDIForm_Load(frmMain& window);

// The main window's unload (after every row window closed): its place unless minimised, the run
// flag cleared, the Recovery folder emptied, the working folder's lock released.
void MDIForm_Unload(frmMain& window);
// Lets the working folder go for another copy of the program.
void ReleaseProgramLock();
// True while this copy holds the working folder's lock: no other running copy writes there.
bool ProgramFolderLocked();

// The start: false when the program is to end at once (no settings file). Otherwise the main
// window is loaded and shown, the start values are set, the restore offer of an abnormal end
// is made (which sets the run flag) and, on a screen that is not 15 twips per pixel, the
// small-fonts advice is shown.
bool StartProgram(frmMain& window, const QString& programFolder);

// The small-fonts advice.
QString SmallFontsAdvice();
