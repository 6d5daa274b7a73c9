#pragma once
// The project list: a tool window of the main window listing the open rows of the open project
// (caption and TAB file), each item bound to its own row window; a click brings that window to
// the front.

#include <QPointer>
#include <QWidget>
#include <vector>

class MainWindow;
class QPushButton;
class QTreeWidget;

class vxProjectList : public QWidget {
public:
    explicit vxProjectList(QWidget* parent = nullptr);

    QTreeWidget* list() const { return ListProject_; }

    // Clears the list and fills it from the project file and the open row windows.
    void RefreshProjectList();
    void cmdRefresh_Click();
    // The selected item's window comes to the front and becomes the current row; an item whose
    // window has closed does nothing.
    void ListProject_Click();

private:
    QTreeWidget* ListProject_ = nullptr;
    QPushButton* cmdRefresh_ = nullptr;
    // The window of each item, by the item's place; a closed window leaves a null.
    std::vector<QPointer<QWidget>> windows_;
};

// The loaded project list, or nullptr.
vxProjectList* projectListInstance();
// Loads the project list (its list filled) without showing it.
vxProjectList& loadProjectList();
// Closes and releases the project list when it is loaded.
void unloadProjectList();
// The Window menu's project list: loaded, placed at the right edge of the screen below the
// decoration window and clear of the current row and the other tool windows, shown without
// taking the focus (the menu item gives it).
void menuWindowProject_Click();

// Registers "menuWindowProject", the list's unload with the other tool windows
// ("UnloadToolWindows") and the main window's RefreshProjectList.
void RegisterProjectCommands(MainWindow& window);
