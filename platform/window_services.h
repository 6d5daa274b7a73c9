#pragma once
// Services of the real windows that lower folders reach without knowing the main window: the
// main window as parent of tool windows and dialogs, and the common file dialogs, which tests
// replace with a script.

#include <QString>

class QWidget;

// The main window widget, or nullptr (tests without one, tools).
QWidget* mainWidget();
void setMainWidget(QWidget* widget);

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
