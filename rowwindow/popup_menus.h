#pragma once
// The three pop-up menus of the row windows, hidden top-level menus of the main window: the row
// menu menuPopUp1, the note menu menuPopUp2 and the mark menu menuPopUp3, every item a QAction
// named by its control name. Their commands are those of windowmodels/popup_commands.h.

#include <QPoint>
#include <QString>

class QMenu;

// The pop-up menu n (1, 2 or 3), made on first use as a child of the main widget.
QMenu* PopUpMenu(int n);
// Shows pop-up menu n at a screen position; its items show the state of their plain data.
void ShowPopUpMenu(int n, const QPoint& globalPos);
// The menu's item by control name ("menuPupFletNo(3)", "menuPupNoteCopy"), or nullptr.
class QAction;
QAction* PopUpAction(const QString& name);

// The accidental mode items menuHanon(0..2) (hidden): item i checked, HanonMode = i + 1, and
// the staff-note tool, while in use, shows that mode's pointer.
void menuHanon_Click(int index);
