#pragma once
// What the tool windows of the main window share with it: placed by code clear of what they
// must not hide, given the keyboard when a person's command shows them, Escape back to the
// current row; and the Tab order of the main window, in which the current row is one stop.

class QPoint;
class QSize;
class QWidget;

// The size of a tool window with its frame. Until the window manager has framed it, the frame is
// taken to be the main window's.
QSize FrameSizeOf(const QWidget* window);
// Moves a tool window so that its frame's top-left corner is at `at` (screen pixels), the frame
// known or still to come.
void MoveFrameTo(QWidget* window, QPoint at);

// Shows `window` with its frame's top-left corner at the spot nearest to `wanted` (screen
// pixels) that is wholly on the screen and clear of the frame's bars, the current row and the
// other tool windows, as far as the screen has room.
void ShowToolWindowAt(QWidget* window, QPoint wanted);
// Brings a shown window up with the keyboard focus in it: on the control that had it last, or
// on the first one that Tab reaches.
void GiveFocusTo(QWidget* window);
// The keyboard focus on the current row window, its main window active.
void FocusCurrentRow();
// Escape in `window` gives the keyboard back to the current row.
void ReturnToRowOnEscape(QWidget* window);
// Ctrl+Tab and Ctrl+Shift+Tab on `control` (a list that would take them for itself) go to the
// program's window switching.
void LeaveCtrlTabToTheProgram(QWidget* control);
// Moves the focus from `from` to the next (or previous) Tab stop of its main window, of whose
// child windows only the active one's controls are stops; false when there is none.
bool MoveFocusInFrame(QWidget* from, bool next);
