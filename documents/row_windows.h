#pragma once
// Row windows: making a new one bound to the next row, the tools that come with a new row, and
// the File menu's New, Close, Close all and Save all.

class frmDocument;

// Makes a row window for the next row number and makes it the current row. Past row 10 it
// refuses with message 29 and gives nullptr; a row background that cannot be read closes the
// new window again and gives nullptr.
frmDocument* LoadNewDoc();
// True when LoadNewDoc would refuse for the row limit.
bool RowLimitReached();

// A new row with its bar lines, and unless a project is loading the palette and the mark
// picker. nullptr when no row window was made.
frmDocument* DoFileNew();

// Closes every row window, last opened first, each with its own close handling, and empties
// the score store. False, with the store kept, when a row stayed open because its save was
// cancelled or failed; the rows closed before it stay closed.
bool InitDoc();

// Which open rows a settings reload draws again.
enum class RowsRedrawn {
    Changed,  // those whose layout or bar flags the reload changed
    All,      // every one: a new layout code draws differently where its positions do not
};
// Where the measures of the open rows stand after a settings reload.
enum class MeasurePlaces {
    FromSettings,  // laid out evenly again, as a new row lays them out
    Kept,          // where each row had them: the places it saves, from its file or its bar lines
};

// Reads the settings again (LoadSettei), which lays out the measures of every row anew, and
// draws again, once each, the open rows that need it, so that what a row shows is what it saves;
// drawnByCaller is left to the caller, which draws it itself.
void LoadSetteiDrawingRows(const frmDocument* drawnByCaller,
                           RowsRedrawn which = RowsRedrawn::Changed,
                           MeasurePlaces places = MeasurePlaces::FromSettings);

// The File menu.
void mnuFileNew_Click();
void mnuFileClose_Click();
// Asks whether each row is to be asked about saving, then closes the rows and the score window;
// a row whose save is cancelled or fails stays open and ends the command.
void mnuFileCloseAll_Click();
// Closes the rows while a row is the active window, each asking whether to save it; a row whose
// save is cancelled or fails stays open and ends the command.
void mnuFileSaveAll_Click();
