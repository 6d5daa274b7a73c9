#pragma once
// The platform layer's process-wide state in one place: what the checked files keep (the save
// record folder), the message box and file dialog services installed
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
