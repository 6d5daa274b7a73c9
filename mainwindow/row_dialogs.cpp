#include "mainwindow/row_dialogs.h"

#include "mainwindow/chord_dialog.h"
#include "mainwindow/copy_dialog.h"
#include "mainwindow/key_dialog.h"
#include "mainwindow/main_window.h"
#include "mainwindow/rep_mark.h"
#include "mainwindow/settings_menus.h"
#include "mainwindow/text_dialog.h"
#include "rowwindow/row_window.h"
#include "windowmodels/popup_commands.h"
#include "windowmodels/window_layer.h"

void RegisterRowDialogCommands(MainWindow& window) {
    // The wizard's key and chord buttons reach the same dialogs through these.
    services().showKeyDialog = ShowKeyDialog;
    services().showMeasureChordsDialog = ShowMeasureChordsDialog;
    window.setCommand(QStringLiteral("mnuSeteiSyosetsu"), [] { mnuSeteiSyosetsu_Click(); });
    window.setCommand(QStringLiteral("mnuSeteiKey"), [] { mnuSeteiKey_Click(); });
    window.setCommand(QStringLiteral("mnuEditItyou"), ShowTranspositionDialog);
    window.setCommand(QStringLiteral("mnuEditRepMark"), ShowMarkPicker);
    window.addCommand(QStringLiteral("UnloadToolWindows"), UnloadMarkPicker);
    // The Edit menu's and the row pop-up's copy command shows the measure copy dialog.
    setMeasureCopyDialog(ShowCopyDialog);
    RowWindow::setTextDialog([](RowWindow& row, int index) { ShowTextDialog(row, index); });
}
