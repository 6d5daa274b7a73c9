#pragma once
// The Edit menu's undo, copy, placeholders and measure deletion, and the row windows' links to
// the main window (TAB-area picking), registered with the main window by item name.

class MainWindow;

// Registers "mnuEditUndo", "mnuEditCopy", "mnuEditCut", "mnuEditPaste", "mnuEditPasteSpecial"
// and "mnuEditDeleteSyosetsu(0)" .. "(7)", and sends a row window's TAB-area picking to the
// component commands.
void RegisterEditCommands(MainWindow& window);
