#pragma once
// Services of the real windows that lower folders reach without knowing the main window: the
// main window as parent of tool windows and dialogs, and the common file dialogs, which tests
// replace with a script.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// The main window widget, or nullptr (tests without one, tools).
QWidget* mainWidget();
void setMainWidget(QWidget* widget);

// Gives the focus back to the window that had it before a modal box or dialog, and to its
// control, when it goes: the window system brings back neither a tool window nor the control.
// Where that window went meanwhile, or the focus was on the menu bar that started the command,
// the fallback set with setFallback takes the focus (the main window's current row).
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    static void setFallback(std::function<void()> fallback);

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

namespace filedlg {

// Filters are given as the classic "description|pattern|description|pattern" text.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen path, or an empty text when cancelled.
    virtual QString openFile(const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& folder, const QString& filter,
                             const QString& name) = 0;
};

// The service in use: QFileDialog unless a test installed its own.
FileDialogService& service();
void setService(FileDialogService* service);

// "TABﾌｧｲﾙ (*.tab)|*.tab" as a Qt name filter list ("TABﾌｧｲﾙ (*.tab)").
QString qtNameFilters(const QString& classicFilter);

}  // namespace filedlg
