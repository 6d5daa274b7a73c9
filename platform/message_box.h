#pragma once
// The message-box service: the program shows a QMessageBox, tests install a script.
// Styles and answers use the classic codes: style = buttons (0 OK, 1 OK/Cancel,
// 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel) + icon (16 stop,
// 32 question, 48 warning, 64 information); answers 1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes, 7 No.

#include <QString>

namespace msgbox {

enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
enum Style : int { OkOnly = 0, YesNoQuestion = 36, OkInformation = 64 };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int show(const QString& text, int style, const QString& title) = 0;
};

// The service in use; without one installed, boxes answer as if their default button
// was pressed (OK, Yes) so that nothing hangs without a screen.
MessageBoxService& service();
void setService(MessageBoxService* service);

// The first button of a style: what a box answers when nobody is asked.
int defaultAnswer(int style);

}  // namespace msgbox
