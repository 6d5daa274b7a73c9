/*
 * Connects command names, and the row windows' text dialog hook, to the functions that open each
 * dialog.
 */
#include "mainwindow/row_dialogs.h"

#include "mainwindow/key_dialog.h"
#include "mainwindow/main_window.h"
#include "mainwindow/rep_mark.h"
#include "mainwindow/settings_menus.h"
#include "mainwindow/text_dialog.h"
#include "rowwindow/row_window.h"

void RegisterRowDialogCommands(MainWindow& window) {
    window.setCommand(QStringLiteral("mnuSeteiSyosetsu"), [] { mnuSeteiSyosetsu_Click(); });
    window.setCommand(QStringLiteral("mnuSeteiKey"), [] { mnuSeteiKey_Click(); });
    window.setCommand(QStringLiteral("mnuEditItyou"), ShowTranspositionDialog);
    window.setCommand(QStringLiteral("mnuEditRepMark"), ShowMarkPicker);
    // Added, not set: the project list registers its own unload under this name, and closing the
    // tool windows has to run both.
    window.addCommand(QStringLiteral("UnloadToolWindows"), UnloadMarkPicker);
    RowWindow::setTextDialog([](RowWindow& row, int index) { ShowTextDialog(row, index); });
}
