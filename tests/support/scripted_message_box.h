#pragma once
// A message-box service for tests: answers come from a script, every box is recorded.

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <deque>
#include <vector>

#include "platform/message_box.h"

struct ShownMessage {
    QString text;
    int style;
    QString title;
};

class ScriptedMessageBox : public msgbox::MessageBoxService {
public:
    ScriptedMessageBox() { msgbox::setService(this); }
    ~ScriptedMessageBox() override { msgbox::setService(nullptr); }

    // Answers given to the next boxes, in order; without one a box answers its default.
    void answer(int code) { answers_.push_back(code); }

    int show(const QString& text, int style, const QString& title) override {
        shown.push_back({text, style, title});
        const QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr && QThread::currentThread() != app->thread()) offMainThread = true;
        if (answers_.empty()) return msgbox::defaultAnswer(style);
        const int code = answers_.front();
        answers_.pop_front();
        return code;
    }

    std::vector<ShownMessage> shown;
    // A box was asked for off the program's first thread.
    bool offMainThread = false;

private:
    std::deque<int> answers_;
};
