#pragma once
// The platform layer's process-wide state in one place: what the checked files keep (the save
// record folder and the switches tests set), the message box and file dialog services installed
// and the stacking counter of the controls. The program's one reset (resetState) gives it its
// start state through resetPlatformState(), all but the services: those are what the process runs
// the program with (the program's main installs the widget ones, a test its doubles, each for its
// whole life), so they stay as installed.

#include <QString>
#include <QtGlobal>

namespace msgbox {
class MessageBoxService;
}
namespace filedlg {
class FileDialogService;
}

struct CheckedFileState {
    // The room a write may take, bytes; -1: what the disk has (a test's full disk).
    qint64 spaceLeft = -1;
    // Tests: a save stops just before its rename, as a killed program leaves it.
    bool stopBeforeRename = false;
    // Tests: writes fail as on a file or a file system that cannot be written.
    bool readOnlyForTests = false;
    bool readOnlyFileSystem = false;
    // Where saves in progress are recorded; none: they are not recorded.
    QString recordFolder;
};

struct PlatformState {
    CheckedFileState checkedFiles;
    // The installed services; none: the default one.
    msgbox::MessageBoxService* messageBox = nullptr;
    filedlg::FileDialogService* fileDialog = nullptr;
    // The stacking number last given to a control.
    int lastZOrder = 0;
};

PlatformState& platformState();
void resetPlatformState();
