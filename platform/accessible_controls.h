#pragma once
// Controls that a person reaches without a mouse: a button that shows only a picture is named
// for assistive technology and gets the same words as its tool tip; every button takes the
// accessibility actions Press and Toggle as one click, as a left press and release or the Space
// key give, so a handler bound to clicked runs once whichever way the button is used. A tool tip
// that says the name again is no description (it would be read twice), and page tabs are named
// for what they are, their current page being their value.

#include <QList>
#include <functional>

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QString;
class QTabBar;
class QWidget;

// Gives a picture button its accessible name and its tool tip.
void NamePictureButton(QAbstractButton* button, const QString& name);
// The same for an action shown as a tool-bar button.
void NamePictureButton(QAction* action, const QString& name);

// A caption as it is read: without its access mark ("(&Z)" or a single '&').
QString WithoutAccessMark(const QString& caption);
// Names a control by its label's text, without the access mark; an editable combo box's edit
// field gets the same name (make the box editable first).
void NameControl(QWidget* control, const QString& label);

// A widget that holds the options of one choice, or controls that go together, read as a group
// named name; its checkable buttons of one exclusive button group read as radio buttons.
void NameOptionGroup(QWidget* holder, const QString& name);

// Makes Press and Toggle on every button of the program one click, at once. Call it before the
// first window is made: a button asked about earlier keeps Qt's own answer. Calls after the
// first do nothing.
void ClickOnAccessibleActions();

// A control that is no button but acts on a left press (a box to drag from or to drop on): Space
// and Enter while it has the focus, and the accessibility action Press, run activate once. It
// takes the focus by Tab and by a click.
void ActivateOnKeyAndAction(QWidget* control, std::function<void()> activate);
// Space and Enter alone, for a control whose own accessibility (a list with its items) stays.
void ActivateOnKeys(QWidget* control, std::function<void()> activate);

// A push button of a dialog, named and captioned. Return and Enter press it while it has the
// focus; the dialog's default button acts only while no other push button has it. Make a
// button the default once it is in its dialog: only then does the dialog keep it as its own.
QPushButton* dialogButton(const QString& name, const QString& caption);

// A slider whose value runs against what it sets (a count kept as min + max − count): read and
// set by assistive technology as that count, and moved by the keys the way the count goes: Up
// and Right raise it, Down and Left lower it, Home and End give its lowest and highest.
void ReadReversed(QAbstractSlider* slider);

// Of a set of exclusive options only the checked one takes the focus by Tab (the first enabled,
// shown one when none is checked); the others take it by a click or the arrow keys.
void KeepOneTabStop(const QList<QAbstractButton*>& options);
// The same for every group of radio buttons of window (a button group, or the auto-exclusive
// buttons of one parent), now and whenever the focus enters one of them. Call it once the
// window's options are made and checked.
void TabToCheckedOptions(QWidget* window);

// A holder of a dialog's buttons (its row of commands), read as a group named for them.
void NameButtonRow(QWidget* holder);

// Names a bar of page tabs; the page tab that has the focus is announced as the focused object,
// with its name and its place among the tabs, when the bar takes the focus as well.
void NamePageTabs(QTabBar* bar, const QString& name);

// A label that shows a value: read by the name given, the text it shows as its description.
void NameDisplay(QLabel* label, const QString& name);

// A picture shown only for its look (the program's icon beside its name): left out of what a
// screen reader reads of its window. Call it once the widget is in its window.
void HideFromReader(QWidget* decoration);

// The first item that can be chosen becomes the menu's current one (a menu of its own stays
// closed), as for a menu opened from the keyboard.
void FocusFirstItem(QMenu* menu);

// The menu bar of the active window takes the keyboard (its first menu current, none open) as
// after Alt pressed and released alone; called while it has the keyboard, it gives it back.
void MenuBarFromKeyboard(QMenuBar* bar);
