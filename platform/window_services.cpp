/*
 * Holds the main window, the focus fallback and the default file dialogs for the whole process. A
 * caller gets its dialogs from service(), which prefers the one installed in platformState(). The
 * default one parents each dialog to mainWidget(), converts the filter text with qtNameFilters and
 * holds a FocusReturn while the dialog runs.
 */
#include "platform/window_services.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>

#include "platform/platform_state.h"

namespace {

// Turns null by itself when the widget is destroyed, so mainWidget() leaves no dangling pointer.
QPointer<QWidget> mainWidgetPointer;

class WidgetFileDialogService : public filedlg::FileDialogService {
public:
    QString openFile(const QString& title, const QString& folder,
                     const QString& filter) override {
        // Must be built before the dialog opens, while the earlier window is still the active one.
        const FocusReturn focusReturn;
        return QFileDialog::getOpenFileName(mainWidget(), title, folder,
                                            filedlg::qtNameFilters(filter));
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& name) override {
        const QString start = name.isEmpty() ? folder : QDir(folder).filePath(name);
        const FocusReturn focusReturn;
        return QFileDialog::getSaveFileName(mainWidget(), title, start,
                                            filedlg::qtNameFilters(filter));
    }
};

WidgetFileDialogService widgetService;

}  // namespace

namespace {
std::function<void()> focusFallback;
}  // namespace

void FocusReturn::setFallback(std::function<void()> fallback) {
    focusFallback = std::move(fallback);
}

// Clearing both pointers sends the destructor to the fallback.
FocusReturn::FocusReturn()
    : window_(QApplication::activeWindow()), control_(QApplication::focusWidget()) {
    // The menu bar only passed the command on.
    if (qobject_cast<QMenuBar*>(control_.data())) window_ = control_ = nullptr;
}

FocusReturn::~FocusReturn() {
    if (!window_ || !window_->isVisible()) {
        if (focusFallback) focusFallback();
        return;
    }
    window_->raise();
    window_->activateWindow();
    // The control may have been deleted, moved to another window, hidden or disabled meanwhile;
    // then only the window is activated.
    if (control_ && control_->window() == window_ && control_->isVisible() &&
        control_->isEnabled()) {
        control_->setFocus(Qt::ActiveWindowFocusReason);
    }
}

QWidget* mainWidget() { return mainWidgetPointer.data(); }
void setMainWidget(QWidget* widget) { mainWidgetPointer = widget; }

namespace filedlg {

FileDialogService& service() {
    FileDialogService* installed = platformState().fileDialog;
    return installed ? *installed : widgetService;
}
// The pointer is only borrowed; null brings the default dialogs back.
void setService(FileDialogService* service) { platformState().fileDialog = service; }

QString qtNameFilters(const QString& classicFilter) {
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes whole pairs, so a last description without a pattern is dropped: "Text|*.txt;*.csv"
    // gives "Text (*.txt *.csv)". A description that already has a parenthesis goes through
    // unchanged and its pattern is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (description.contains(QLatin1Char('(')) ? description
                                                           : description + " (" + patterns + ")");
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace filedlg
