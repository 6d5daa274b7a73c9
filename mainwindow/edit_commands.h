#pragma once
// The Edit menu's undo, copy, placeholders and measure deletion, registered with the main window
// by item name.

class MainWindow;

// Registers "mnuEditUndo", "mnuEditCopy", "mnuEditCut", "mnuEditPaste", "mnuEditPasteSpecial"
// and "mnuEditDeleteSyosetsu(0)" .. "(7)".
void RegisterEditCommands(MainWindow& window);
