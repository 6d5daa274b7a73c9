#pragma once
// The message-box service of the program: a modal QMessageBox.

#include <QObject>

#include "platform/message_box.h"

namespace msgbox {

// A question whose buttons hold no Cancel (Yes/No, Abort/Retry/Ignore) is answered only by one
// of its buttons: Escape and the window's close button do nothing there, also in the boxes Qt
// shows itself (the file dialog's question before it replaces a file).
class AnswerOnlyByButton : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class WidgetMessageBoxService : public MessageBoxService {
public:
    // Watches every box of the application while it lives.
    WidgetMessageBoxService();
    ~WidgetMessageBoxService() override;
    WidgetMessageBoxService(const WidgetMessageBoxService&) = delete;
    WidgetMessageBoxService& operator=(const WidgetMessageBoxService&) = delete;

    int show(const QString& text, int style, const QString& title) override;

private:
    AnswerOnlyByButton answerOnlyByButton_;
};

}  // namespace msgbox
