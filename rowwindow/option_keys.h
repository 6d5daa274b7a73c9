#pragma once
// The keyboard of the palette and its aids: an option group (a fret row, the note values, the
// rests) is one Tab stop, the chosen option, and Left and Right choose the option beside it as
// a click does; Return and the keypad's Enter press a focused button as Space does. The same on
// every style, whatever Qt's own arrow handling of grouped buttons does.

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;

// Left and Right on an option of group choose the next enabled, shown option in the group's
// order (a click on it) and move the focus to it; at either end nothing happens. Home and End
// choose the first and the last such option. Up and Down do the same unless the group is one of
// stacked rows. Options for which canChoose is false are passed over (a click still reaches them).
void ChooseWithArrows(QButtonGroup* group,
                      std::function<bool(const QAbstractButton*)> canChoose = {});

// Option groups stacked as rows, top first: Up and Down on an option move the focus to the Tab
// stop of the nearest usable row above or below, choosing nothing; at the top and bottom
// nothing happens.
void StackRows(const std::vector<QButtonGroup*>& rows);

// Only the chosen option of group (the first enabled, shown one when none is chosen) takes
// the focus by Tab; the others take it by a click. Call it after every change of the choice.
void KeepOneTabStop(QButtonGroup* group);

// Return and Enter on button, while it has the focus, click it once.
void PressWithEnter(QAbstractButton* button);
