/*
 * Gives the main window one callable for each Edit menu item name, which forwards to the click
 * handler for that item.
 */
#include "mainwindow/edit_commands.h"

#include "mainwindow/main_window.h"
#include "windowmodels/popup_commands.h"

void RegisterEditCommands(MainWindow& window) {
    window.setCommand(QStringLiteral("mnuEditUndo"), [] { mnuEditUndo_Click(); });
    window.setCommand(QStringLiteral("mnuEditCopy"), [] { mnuEditCopy_Click(); });
    for (const char* name : {"mnuEditCut", "mnuEditPaste", "mnuEditPasteSpecial"}) {
        window.setCommand(QString::fromLatin1(name), [] { mnuEditNotProvided_Click(); });
    }
    for (int i = 0; i <= 7; ++i) {
        // i is captured by value, because the loop variable is gone when the item is chosen.
        window.setCommand(QStringLiteral("mnuEditDeleteSyosetsu(%1)").arg(i),
                          [i] { menuPupDeleteSyousetsu_Click(i); });
    }
}
