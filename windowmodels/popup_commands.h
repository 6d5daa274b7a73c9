#pragma once
// The commands of the row window's pop-up menus and of the Edit menu, on the current row: note
// value, fret, semitone, sharp and flat notation, the palette's boxes, to rest, note copy and
// paste, clearing a measure, deleting a decoration mark, undo and the measure copy dialog.
// They change a stored note only through the note checked in the palette (its selection), or,
// after a select-tool press on an empty TAB place, a new note where that press was.

#include <cstdint>

class frmDocument;

// Note menu (menuPopUp2).
void menuPupRhythm_Click(int index);
// Item 0 clears the fret of the string under the press; item i selects fret i - 1 on it.
void menuPupFletNo_Click(int index);
void menuPupFlet_Clear_Click();
void menuPupNoteAugu_Click();
void menuPupNoteFlat_Click();
void menuPupNoteAttr_Click();
void menuPupNoteFuten_Click();
void menuPupNoteSlar_Click();
void menuPupNoteSlar2_Click();
void menuPupNoteFubi_Click();
void menuPupNoteFubiRenketsu_Click();
void menuPupNoteChgKyufu_Click();
void menuPupNoteCopy_Click();
void menuPupNotePaste_Click();

// Row menu (menuPopUp1) and the Edit menu's measure items: empties measure index of the
// current row (only a measure the row has, only with a row window open).
void menuPupDeleteSyousetsu_Click(int index);
// Measure copy (Edit ｺﾋﾟｰ, the tool bar's Copy, the row menu's copy): with a row window open,
// the measure copy dialog of the frame commands installed (frameCommands()).
void mnuEditCopy_Click();
// Edit 元に戻す: the undo copy of the current row back, redrawn; nothing without an open row
// window or a copy taken in it.
void mnuEditUndo_Click();
// Cut, paste and paste special: the placeholder message only.
void mnuEditNotProvided_Click();

// Mark menu (menuPopUp3): the mark a right release opened the menu on, and its deletion (the
// mark is hidden, so the TAB file leaves it out).
void SetRepMarkIndex(const frmDocument* window, int16_t index);
void menuPupRepDel_Click();
